// Customer goods rows: defaults, goods lookups, price suggestions and package expansion.
#include "basicdata/cusgoodsrules.h"

#include <QStringList>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/query.h"

namespace {

// The column name is concatenated into the SQL, so field must be a column name. Only the first
// row's first value is read. An empty SYSTEMS gives an invalid QVariant, which converts to 0 with
// toInt and to an empty string with toString.
QVariant systemsValue(TDatabase& db, const QString& field) {
    auto q = OpenBound(db, QStringLiteral("SELECT ") + field + QStringLiteral(" FROM SYSTEMS"));
    return q->IsEmpty() ? QVariant() : q->Fields()[0]->AsVariant();
}

}  // namespace

// The order matches the PriceSlots indices: 0 history, 1 retail, 2 member, 3 wholesale.
const QStringList& CusGoodsRules::SlotNames() {
    static const QStringList names = {QStringLiteral("歷史價"), QStringLiteral("零售價"),
                                      QStringLiteral("會員價"), QStringLiteral("批發價")};
    return names;
}

CusGoodsRules::CusGoodsRules(TDatabase& db, TDataSet& cusGoods) : db_(db), cusGoods_(cusGoods) {
    // The handlers capture this, so the rules object must outlive cusGoods_ firing them.
    cusGoods_.OnNewRecord = [this](TDataSet* ds) { CusGoodsNewRecord(ds); };
    cusGoods_.BeforePost = [this](TDataSet* ds) { CusGoodsBeforePost(ds); };
    // TOTAL is filled only when the dataset has that field; for example, QtyU 3 and PriceU 12.5
    // give 37.5.
    cusGoods_.OnCalcFields = [](TDataSet* ds) {
        if (TField* total = ds->FindField(QStringLiteral("TOTAL")))
            total->SetValue(ds->FieldByName("QtyU")->AsFloat() *
                            ds->FieldByName("PriceU")->AsFloat());
    };
}

int CusGoodsRules::NextSubNo(int cusfacId) {
    const double highest =
        ScalarBound(db_, QStringLiteral("SELECT MAX(SubNo) FROM CusGoods WHERE CusfacID=:ID"),
                    {{QStringLiteral("ID"), cusfacId}});
    // For example, a highest SubNo of 4 gives 5; no rows, or a maximum of 0, gives 1.
    return highest > 0 ? static_cast<int>(highest) + 1 : 1;
}

void CusGoodsRules::CusGoodsNewRecord(TDataSet* ds) {
    // Without CurrentCusfacId the row belongs to partner 0 and is numbered among that partner's
    // rows.
    const int cusfacId = CurrentCusfacId ? CurrentCusfacId() : 0;
    ds->FieldByName("SubNo")->SetValue(NextSubNo(cusfacId));
    // The warehouse comes from SYSTEMS.STOREID, and is 0 when SYSTEMS is empty. UnitID 3 is the
    // small unit in ComputeSlots' numbering.
    ds->FieldByName("StoreID")->SetValue(systemsValue(db_, QStringLiteral("STOREID")).toInt());
    ds->FieldByName("QtyU")->SetValue(1);
    ds->FieldByName("PriceU")->SetValue(0);
    ds->FieldByName("CusfacID")->SetValue(cusfacId);
    ds->FieldByName("UnitID")->SetValue(3);
}

void CusGoodsRules::CusGoodsBeforePost(TDataSet* ds) {
    TField* id = ds->FieldByName("GoodsID");
    const QString number = ds->FieldByName("GoodsNo")->AsString();
    // A row with neither a goods id nor a number saves as it is.
    if (id->IsNull() && number.isEmpty()) return;
    // When the id and the number name the same goods, the row saves unchanged without a lookup.
    if (!id->IsNull() &&
        ScalarBound(db_,
                    QStringLiteral("SELECT COUNT(*) FROM GOODS WHERE GOODSID=:ID AND GOODSNO=:NO"),
                    {{QStringLiteral("ID"), id->AsVariant()}, {QStringLiteral("NO"), number}}) > 0)
        return;
    // The number was typed over an earlier fill and the picker left: the row takes the goods of
    // the number it shows, or is not saved.
    const auto goods = RowBound(
        db_, QStringLiteral("SELECT GOODSID, GOODSNAME, FORMATA FROM GOODS WHERE GOODSNO=:NO"),
        {{QStringLiteral("NO"), number}});
    // When no goods has the number, the message is shown and Abort stops the save, leaving the row
    // in editing.
    if (!goods) {
        ProgramContext().tell(QStringLiteral("無此產品!"));
        Abort();
    }
    // Only the id, name and Formata are replaced; Unit, UnitID and PriceU keep the values filled
    // for the earlier goods.
    id->SetValue(goods->at(0));
    ds->FieldByName("GoodsName")->SetValue(goods->at(1));
    ds->FieldByName("Formata")->SetValue(goods->at(2));
}

QString CusGoodsRules::stopLine() const {
    // Only the setting "N" hides goods whose STOPMARK is not 'False'. Any other value, empty
    // included, lists them.
    return systemsValue(db_, QStringLiteral("STOPP")).toString() == QStringLiteral("N")
               ? QStringLiteral(" AND ( STOPMARK= 'False' )")
               : QString();
}

// The date goes through the replaceable Today function and is converted by DateStrToRoc into the
// string that STARTDATE and OVERDATE are compared with.
QString CusGoodsRules::today() const { return DateStrToRoc(Today()); }

void CusGoodsRules::OpenGoodsByNumber(TQuery& goods, const QString& number, int storeId) {
    goods.Close();
    goods.SQL().Clear();
    // The goods must have exactly this number and either be stocked in the warehouse or be an S or
    // G package valid today. The stop line is added after the closing parenthesis, so it applies
    // to both branches.
    goods.SQL().Add(QStringLiteral(
        "SELECT GoodsID,GoodsNo,GoodsName,Formata,GoodsCost,Price3,Price3a,Price2,Unit12,Unit23,"
        "GOODSTYPE,STARTDATE,OVERDATE FROM GOODS WHERE ( GOODSNO = :GOODSNO ) "));
    goods.SQL().Add(
        QStringLiteral(" AND ( GOODSID IN (SELECT GOODSID FROM STOCK WHERE STOREID= "
                       ":STOREID) OR "));
    goods.SQL().Add(QStringLiteral(
        "       GOODSID IN (SELECT GOODSID FROM GOODS WHERE GOODSTYPE IN ('S','G') AND STARTDATE "
        "<= :TODAY1 AND OVERDATE >= :TODAY2 ))"));
    if (const QString stop = stopLine(); !stop.isEmpty()) goods.SQL().Add(stop);
    goods.ParamByName("GOODSNO")->SetAsString(number);
    goods.ParamByName("STOREID")->SetAsInteger(storeId);
    // Both date parameters get the same value; each place the date appears has its own parameter
    // name.
    goods.ParamByName("TODAY1")->SetAsString(today());
    goods.ParamByName("TODAY2")->SetAsString(today());
    goods.Open();
}

void CusGoodsRules::OpenGoodsForPicker(TQuery& goods, int storeId) {
    goods.Close();
    goods.SQL().Clear();
    // Unlike the lookup by number, the picker requires stock in the warehouse and a valid date
    // range for every goods, packages included.
    goods.SQL().Add(QStringLiteral(
        "SELECT GoodsID,GoodsNo,GoodsName,Formata,GoodsCost,Price3,Price3a,Price2,       "
        "Unit12,Unit23,GOODSTYPE,STARTDATE,OVERDATE FROM GOODS WHERE GOODSID IN (SELECT GOODSID "
        "FROM STOCK WHERE STOREID=:STOREID)        AND STARTDATE <= :TODAY1        AND OVERDATE "
        ">= :TODAY2 "));
    if (const QString stop = stopLine(); !stop.isEmpty()) goods.SQL().Add(stop);
    goods.ParamByName("STOREID")->SetAsInteger(storeId);
    goods.ParamByName("TODAY1")->SetAsString(today());
    goods.ParamByName("TODAY2")->SetAsString(today());
    goods.Open();
}

void CusGoodsRules::ComputeSlots(PriceSlots& prices, int unitId, double price3, double price3a,
                                 double price2, double unit12, double unit23, double historyL,
                                 double historyM, double historyS) {
    // A factor of 0 counts as 1: a conversion never divides by it nor zeroes a price with it.
    const double u12 = unit12 != 0 ? unit12 : 1;
    const double u23 = unit23 != 0 ? unit23 : 1;
    // Example with unit12 12, unit23 10, price3 5 and price2 40: unit 1 gives retail 600 and
    // wholesale 480, unit 2 gives 50 and 40, unit 3 gives 5 and 4. price2 is scaled from the
    // middle size, while the history slot takes the stored price of the matching size unconverted.
    switch (unitId) {
        case 1:
            prices[1] = static_cast<float>(price3 * u23 * u12);
            prices[2] = static_cast<float>(price3a * u23 * u12);
            prices[0] = static_cast<float>(historyL);
            prices[3] = static_cast<float>(price2 * u12);
            break;
        case 2:
            prices[1] = static_cast<float>(price3 * u23);
            prices[2] = static_cast<float>(price3a * u23);
            prices[0] = static_cast<float>(historyM);
            prices[3] = static_cast<float>(price2);
            break;
        case 3:
            prices[1] = static_cast<float>(price3);
            prices[2] = static_cast<float>(price3a);
            prices[0] = static_cast<float>(historyS);
            prices[3] = static_cast<float>(price2 / u23);
            break;
        default:
            break;
    }
}

void CusGoodsRules::computeSlots(int goodsId, int unitId, double price3, double price3a,
                                 double price2, double unit12, double unit23) {
    // The customer is read from the current row's CusfacID, not from CurrentCusfacId.
    const int cusfacId = cusGoods_.FieldByName("CusfacID")->AsInteger();
    auto history = OpenBound(
        db_,
        QStringLiteral("SELECT OUTPRICEL, OUTPRICEM, OUTPRICE FROM HISTORY WHERE CUSFACID=:C AND "
                       "GOODSID=:G"),
        {{QStringLiteral("C"), cusfacId}, {QStringLiteral("G"), goodsId}});
    // With no HISTORY row for this customer and goods, the history slot gets 0.
    const bool hasHistory = !history->IsEmpty();
    auto h = [&](const char* f) {
        return hasHistory ? history->FieldByName(QString::fromLatin1(f))->AsFloat() : 0.0;
    };
    ComputeSlots(slots_, unitId, price3, price3a, price2, unit12, unit23, h("OUTPRICEL"),
                 h("OUTPRICEM"), h("OUTPRICE"));
}

void CusGoodsRules::RefreshSlots() {
    // The slots are cleared first, so every early return leaves all four at 0.
    slots_ = {};
    // A closed or empty dataset gives zeros, except while a new row is being inserted.
    if (!cusGoods_.Active() || (cusGoods_.IsEmpty() && cusGoods_.State() != dsInsert)) return;
    const int goodsId = cusGoods_.FieldByName("GoodsID")->AsInteger();
    auto goods = OpenBound(
        db_,
        QStringLiteral(
            "SELECT PRICE3, PRICE3A, PRICE2, UNIT12, UNIT23 FROM GOODS WHERE GOODSID=:ID"),
        {{QStringLiteral("ID"), goodsId}});
    // A goods id with no GOODS row, such as a new row with no goods yet, leaves the zeros.
    if (goods->IsEmpty()) return;
    computeSlots(goodsId, cusGoods_.FieldByName("UnitID")->AsInteger(),
                 goods->Fields()[0]->AsFloat(), goods->Fields()[1]->AsFloat(),
                 goods->Fields()[2]->AsFloat(), goods->Fields()[3]->AsFloat(),
                 goods->Fields()[4]->AsFloat());
}

bool CusGoodsRules::isPackage(const QString& type) {
    return type == QStringLiteral("S") || type == QStringLiteral("G");
}

void CusGoodsRules::setSuggestedPrice(const QString& goodsType) {
    // A package is priced at its retail price; other goods at the slot the settings name.
    int slot = 1;
    if (!isPackage(goodsType)) {
        const int kind = systemsValue(db_, QStringLiteral("OutPiKind")).toString().toInt();
        // Example: OutPiKind "2" picks the member price; text outside 0 to 3, which includes empty
        // text since it converts to 0, gives the history slot.
        slot = kind >= 0 && kind <= 3 ? kind : 0;
    }
    cusGoods_.FieldByName("PriceU")->SetValue(static_cast<double>(slots_[slot]));
}

void CusGoodsRules::ChangeUnit(int unitId) {
    // A unit outside 1 to 3 changes nothing, not even the dataset's state.
    if (unitId < 1 || unitId > 3) return;
    const int goodsId = cusGoods_.FieldByName("GoodsID")->AsInteger();
    auto goods = OpenBound(db_,
                           QStringLiteral("SELECT UNIT%1, PRICE3, PRICE3A, PRICE2, UNIT12, UNIT23, "
                                          "GOODSTYPE FROM GOODS WHERE GOODSID=:ID")
                               .arg(unitId),
                           {{QStringLiteral("ID"), goodsId}});
    if (goods->IsEmpty()) return;
    // Edit is called only from browsing, so a row being inserted stays an insert.
    if (cusGoods_.State() != dsEdit && cusGoods_.State() != dsInsert) cusGoods_.Edit();
    cusGoods_.FieldByName("UnitID")->SetValue(unitId);
    cusGoods_.FieldByName("Unit")->SetAsString(goods->Fields()[0]->AsString());
    computeSlots(goodsId, unitId, goods->Fields()[1]->AsFloat(), goods->Fields()[2]->AsFloat(),
                 goods->Fields()[3]->AsFloat(), goods->Fields()[4]->AsFloat(),
                 goods->Fields()[5]->AsFloat());
    // Only the row's own unit and price: a package's contents were added when it was picked.
    setSuggestedPrice(goods->Fields()[6]->AsString());
}

void CusGoodsRules::ApplySlot(int slot) {
    if (slot < 0 || slot > 3) return;
    // Only a browsing row is put into edit; a row already in edit or insert is written directly.
    if (cusGoods_.State() == dsBrowse) cusGoods_.Edit();
    cusGoods_.FieldByName("PriceU")->SetValue(static_cast<double>(slots_[slot]));
}

void CusGoodsRules::FillGoodsLine(TDataSet& goods) {
    if (cusGoods_.State() != dsEdit && cusGoods_.State() != dsInsert) cusGoods_.Edit();
    const int goodsId = goods.FieldByName("GoodsID")->AsInteger();
    for (const char* f : {"GoodsID", "GoodsNo", "GoodsName", "Formata"})
        cusGoods_.FieldByName(QString::fromLatin1(f))
            ->SetValue(goods.FieldByName(QString::fromLatin1(f))->AsVariant());

    const int unitId = cusGoods_.FieldByName("UnitID")->AsInteger();
    // A UnitID outside 1 to 3 leaves Unit as it was.
    if (unitId >= 1 && unitId <= 3) {
        auto unit =
            OpenBound(db_, QStringLiteral("SELECT UNIT%1 FROM GOODS WHERE GOODSID=:ID").arg(unitId),
                      {{QStringLiteral("ID"), goodsId}});
        cusGoods_.FieldByName("Unit")->SetAsString(unit->IsEmpty() ? QString()
                                                                   : unit->Fields()[0]->AsString());
    }

    computeSlots(goodsId, unitId, goods.FieldByName("Price3")->AsFloat(),
                 goods.FieldByName("Price3a")->AsFloat(), goods.FieldByName("Price2")->AsFloat(),
                 goods.FieldByName("Unit12")->AsFloat(), goods.FieldByName("Unit23")->AsFloat());

    const QString type = goods.FieldByName("GOODSTYPE")->AsString();
    setSuggestedPrice(type);
    // A plain goods ends here, with the row left in editing and not yet saved.
    if (!isPackage(type)) return;

    // Each content row is a new row of its own; appending saves the row before it. A row shows
    // its goods' own number, the one its save checks.
    auto addRows = [&](const QString& sql) {
        // The content rows receive only the four identity fields; quantity, price, unit and SubNo
        // come from CusGoodsNewRecord.
        auto rows = OpenBound(db_, sql, {{QStringLiteral("ID"), goodsId}});
        for (rows->First(); !rows->Eof(); rows->Next()) {
            cusGoods_.Append();
            for (const char* f : {"GoodsID", "GoodsNo", "GoodsName", "Formata"})
                cusGoods_.FieldByName(QString::fromLatin1(f))
                    ->SetValue(rows->FieldByName(QString::fromLatin1(f))->AsVariant());
        }
    };
    // An S package adds its GiftBuy contents; a G package adds its GiftBuy contents and then its
    // Gifts contents.
    addRows(QStringLiteral(
        "SELECT GiftBuy.GoodsID, Goods.GoodsNo, GiftBuy.Qty, GiftBuy.StockCost, Goods.GoodsName, "
        "Goods.Formata FROM GiftBuy, Goods WHERE GiftBuy.GoodsID = Goods.GoodsID AND "
        "GiftBuy.GiftID=:ID ORDER BY GiftBuy.SQNO"));
    if (type == QStringLiteral("G"))
        addRows(QStringLiteral(
            "SELECT Gifts.GoodsID, Goods.GoodsNo, Gifts.Qty, Gifts.GoodsCost, Goods.GoodsName, "
            "Goods.Formata FROM Gifts, Goods WHERE Gifts.GoodsID = Goods.GoodsID AND "
            "Gifts.GiftID=:ID ORDER BY Gifts.SQNO"));
    // Saves the last appended row, or the package row itself when it has no contents.
    cusGoods_.Post();
}
