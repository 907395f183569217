// The sales slip's rules: checks, customer entry, goods lookup and fill with package contents,
// the stock question, the tax-inclusive price conversion, finishing and restoring, and the work
// after a save, cancel and delete.
//
// Invariants kept here: the stock of a goods in a warehouse lacks the quantity of every finished
// slip line, the customer's sales amount holds every finished slip, and a sales-order or lend
// line's open quantity lacks the lines of finished slips copied from it. A restored slip has all
// of these given back, inside its transaction, until it is saved again or cancelled.
#include "sales/outdatarules.h"

#include <QScopedValueRollback>
#include <cmath>
#include <vector>

#include "core/boundstatement.h"
#include "core/rocdate.h"
#include "core/rounding.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/dataset/query.h"
#include "sales/packagecontents.h"

namespace {

TDocNames OutdataNames() {
    TDocNames s;
    s.headerTable = QStringLiteral("OUTDATA");
    s.linesTable = QStringLiteral("OUTDATAS");
    s.noField = QStringLiteral("OUTNO");
    s.dateField = QStringLiteral("OUTDATE");
    s.rightsCaption = QStringLiteral("銷貨單(&S)");
    s.payWayField = QStringLiteral("GETWAY");
    s.payDayField = QStringLiteral("GETDAY");
    s.failedWriteShowsError = true;
    s.lineGoodsHonoursStop = false;
    s.partnerLetter = QStringLiteral("C");
    s.texts.formCaption = QStringLiteral("銷貨單");
    s.texts.docWord = QStringLiteral("銷貨單");
    s.texts.finishedEditRefusal =
        QStringLiteral("銷售單已完成結算，必須先行\r\n還原後方可修改資料!!");
    s.texts.payWayRefusal = QStringLiteral("付款條件尚未輸入,請輸入! ");
    s.texts.restoreQuestion = QStringLiteral("是否確定還原？");
    s.texts.failedWriteText = QStringLiteral("資料寫入失敗，系統自動還原！");
    s.texts.noGoodsRefusal = QStringLiteral("無此產品!");
    s.texts.partnerLetterRefusal =
        QStringLiteral("銷貨單的客戶第一個字必須為 C ,不可以是 F ,!!!!!!");
    s.partnerTerms = {QStringLiteral("NAME1"), QStringLiteral("TRADDRESS"),
                      QStringLiteral("BILLCORP"), QStringLiteral("BIADDRESS"),
                      QStringLiteral("UNIFORM")};
    s.partnerKeys = {QStringLiteral("SALESID")};
    s.texts.creditQuestion = QStringLiteral("此客戶的使用額度己超過安全額度,是否繼續？");
    s.texts.typedOrderLineRefusal =
        QStringLiteral("訂購單必需用(代入訂購單)不得自行輸入,請另外新增一新單號!!");
    s.texts.typedLendLineRefusal =
        QStringLiteral("借出單必需用(代入借出單)不得自行輸入,請另外新增一新單號!!");
    s.historyPriceField = QStringLiteral("OUTPRICE");
    s.returnsTable = QStringLiteral("OUTDATB");
    s.returnLinesTable = QStringLiteral("OUTDATBS");
    s.returnNoField = QStringLiteral("OUTBNO");
    return s;
}

bool IsPackageType(const QString& type) {
    return type == QStringLiteral("S") || type == QStringLiteral("G");
}

}  // namespace

TOutdataRules::TOutdataRules(const CoreContext& ctx) : TDocRules(ctx, OutdataNames()) {}

// --- header

void TOutdataRules::NewHeaderDefaults() {
    TDatabase& db = *ctx_.database;
    Table1.SetFieldValue(QStringLiteral("SALETYPE"), QStringLiteral("N"));
    Table1.SetFieldValue(QStringLiteral("TAX"),
                         ReadSystemsValue(db, QStringLiteral("OUTTAX")).toDouble());
    defaultOnlySalesperson();
    // The box is unticked for the new slip; its prices are not to be converted by that.
    noTaxPrice_ = false;
    taxConversionPending_ = false;
    if (salesView.noTaxPriceChanged) salesView.noTaxPriceChanged(false);
}

void TOutdataRules::HeaderSaveChecks() {
    TDatabase& db = *ctx_.database;
    CheckPayWay();
    partner_.CheckPayDays();
    const QString kind = headerString(QStringLiteral("SALETYPE"));
    if (kind != QStringLiteral("O") && kind != QStringLiteral("L") && kind != QStringLiteral("N")) {
        ctx_.tell(QStringLiteral("請輸入銷貨種類!"));
        Abort();
    }
    const QVariant customer = CheckCustomerAndSalesPerson(
        ctx_, db, partner_, Table1.FieldValue(QStringLiteral("SALESID")));
    partner_.CheckLetter();
    // The number typed is what the slip posts to, whatever id an earlier entry left.
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), customer);
    Table1.SetFieldValue(QStringLiteral("YM"), headerString(QStringLiteral("OUTDATE")).left(6));
}

void TOutdataRules::CreditCheck() {
    if (!CopyMode) TDocRules::CreditCheck();
}

// --- finishing and restoring

TPostings TOutdataRules::Postings(const TDocSnapshot& doc) const {
    const QVariantMap& h = doc.header;
    const QString kind = h.value(QStringLiteral("SALETYPE")).toString();
    const QString sourceNo = h.value(QStringLiteral("ORDERNO")).toString();
    // A slip of an order takes its quantities off the order's backlog, one of a lend off what is
    // still out on the lend.
    QString backlog;
    if (kind == QStringLiteral("O"))
        backlog = QStringLiteral(
            "UPDATE ORDERS SET QTYWAIT = QTYWAIT - :Q WHERE ORDERNO = :N AND STOREID = :S AND "
            "SUBNO = :U AND GOODSID = :G");
    else if (kind == QStringLiteral("L"))
        backlog = QStringLiteral(
            "UPDATE LENDS SET RETURNQTY = RETURNQTY - :Q WHERE LENDNO = :N AND STOREID = :S AND "
            "SUBNO = :U AND GOODSID = :G");
    TPostings out;
    TPosting amount{TPosting::SellAmount};
    amount.cusfacId = h.value(QStringLiteral("CUSFACID")).toInt();
    amount.amount = h.value(QStringLiteral("MONEYA")).toDouble();
    out.push_back(amount);
    for (auto it = doc.lines.rbegin(); it != doc.lines.rend(); ++it) {
        const QVariantMap& l = *it;
        TPosting p{TPosting::StockQty};
        p.storeId = l.value(QStringLiteral("STOREID")).toInt();
        p.goodsId = l.value(QStringLiteral("GOODSID")).toInt();
        p.qty = -l.value(QStringLiteral("QTY")).toDouble();
        out.push_back(p);
        TPosting date = p;
        date.kind = TPosting::StockDate;
        date.dateField = QStringLiteral("OUTDATE");
        date.date = h.value(QStringLiteral("OUTDATE")).toString();
        out.push_back(date);
        if (!backlog.isEmpty()) {
            TPosting b{TPosting::Backlog};
            b.sql = backlog;
            b.qty = l.value(QStringLiteral("QTY")).toDouble();
            b.key = {{"N", sourceNo},
                     {"S", p.storeId},
                     {"U", l.value(QStringLiteral("SN1")).toString()},
                     {"G", p.goodsId}};
            out.push_back(b);
        }
    }
    return out;
}

void TOutdataRules::Restored() {
    restoredPartner_ = Table1.FieldValue(QStringLiteral("CUSFACID"));
    justRestored_ = true;
}

void TOutdataRules::SessionEnded() {
    justRestored_ = false;
    acceptedShortage_.clear();
    restoredPartner_ = QVariant();
}

void TOutdataRules::AfterSaveRecalc() {
    const QVariant partner = Table1.FieldValue(QStringLiteral("CUSFACID"));
    if (!partner.isNull()) RecalcCusAmount(ctx_, partner.toInt());
    // A slip saved for another customer leaves the former one's totals behind.
    const QVariant former = storedPartner();
    if (!former.isNull() && former.toInt() != partner.toInt())
        RecalcCusAmount(ctx_, former.toInt());
}

void TOutdataRules::AfterDeleteRecalc(const QString&, const QString&, const QVariant& partnerId) {
    if (!partnerId.isNull()) RecalcCusAmount(ctx_, partnerId.toInt());
}

// --- customer

void TOutdataRules::PartnerChosen(const QVariant& cusfacId) {
    if (!HeaderEditing()) return;
    partner_.Apply(cusfacId, true);
    PartnerApplied();
}

void TOutdataRules::PartnerApplied() {
    TDatabase& db = *ctx_.database;
    const QVariant cusfacId = Table1.FieldValue(QStringLiteral("CUSFACID"));
    if (!HeaderEditing() || cusfacId.isNull() ||
        ReadSystemsText(db, QStringLiteral("CusGd")) != QStringLiteral("Y"))
        return;
    if (ScalarBound(db,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OUTNO = :NO").arg(LinesTable()),
                    {{"NO", docNo()}}) > 0 ||
        LineEditing())
        return;
    auto rows = OpenBound(db,
                          QStringLiteral("SELECT StoreID, GoodsID, GoodsNo, GoodsName, Formata, "
                                         "UnitID, Unit, QtyU, PriceU, Note FROM CusGoods WHERE "
                                         "CusfacID = :C ORDER BY SubNo"),
                          {{"C", cusfacId}});
    for (rows->First(); !rows->Eof(); rows->Next()) {
        Table2.Append();
        for (const char* f : {"STOREID", "GOODSID", "GOODSNO", "GOODSNAME", "FORMATA", "UNITID",
                              "UNIT", "QTYU", "PRICEU", "NOTE"})
            Table2.SetFieldValue(QString::fromUtf8(f),
                                 rows->FieldByName(QString::fromUtf8(f))->AsVariant());
        Table2.SetFieldValue(
            QStringLiteral("GOODSCOST"),
            ScalarBound(db, QStringLiteral("SELECT GOODSCOST FROM GOODS WHERE GOODSID = :G"),
                        {{"G", rows->FieldByName("GOODSID")->AsVariant()}}));
        Table2.Post();
    }
}

// --- goods of a line

// Goods with a stock row in the warehouse, or packages valid today; `condition` picks the goods.
int FindOfferedGoods(TDatabase& db, const QDate& today, const QString& condition,
                     const QVariant& key, int storeId) {
    // Asked of the one goods row: a list of the warehouse's stock or of every package would be
    // read whole for each goods typed.
    QString sql = QStringLiteral(
                      "SELECT GOODSID FROM GOODS WHERE (%1) AND (EXISTS (SELECT 1 FROM STOCK WHERE "
                      "STOREID = :S AND STOCK.GOODSID = GOODS.GOODSID) OR (GOODSTYPE IN ('S', 'G') "
                      "AND STARTDATE <= :T1 AND OVERDATE >= :T2))")
                      .arg(condition);
    if (StoppedGoodsRefused(db)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    const QString day = RocToday(today);
    const auto g = OpenBound(db, sql, {{"K", key}, {"S", storeId}, {"T1", day}, {"T2", day}});
    return g->IsEmpty() ? -1 : g->Fields()[0]->AsInteger();
}

int FindOfferedGoodsNo(const CoreContext& ctx, const QString& goodsNo, int storeId) {
    return FindOfferedGoods(*ctx.database, ctx.today(), QStringLiteral("GOODSNO = :K"), goodsNo,
                            storeId);
}

int FindOfferedGoodsByCfNo(const CoreContext& ctx, int cusfacId, const QString& cfGoodsNo,
                           int storeId) {
    const int id = FindGoodsByCfNo(ctx, cusfacId, cfGoodsNo);
    if (id < 0) return -1;
    return FindOfferedGoods(*ctx.database, ctx.today(), QStringLiteral("GOODSID = :K"), id,
                            storeId);
}

namespace {

const QString kSalesPersonSql = QStringLiteral("SELECT SALESID FROM SALES WHERE SALESID = :ID");

}  // namespace

void CheckSalesPerson(const CoreContext& ctx, TDatabase& db, const QVariant& salesId) {
    if (salesId.isNull()) {
        ctx.tell(QStringLiteral("沒有輸入業務員!!!!!!"));
        Abort();
    }
    if (!RowBound(db, kSalesPersonSql, {{"ID", salesId}})) {
        ctx.tell(QStringLiteral("業務員代號有誤!!!!!!"));
        Abort();
    }
}

QVariant CheckCustomerAndSalesPerson(const CoreContext& ctx, TDatabase& db, PartnerTerms& partner,
                                     const QVariant& salesId) {
    // On a server the salesperson's read goes with the customer's, in one round trip.
    if (!salesId.isNull()) {
        zelvar::db::LightStatement s(db, kSalesPersonSql);
        s.bind(QStringLiteral("ID"), salesId);
        s.readAlongNextRead();
    }
    const QVariant customer = partner.CheckExists();
    CheckSalesPerson(ctx, db, salesId);
    return customer;
}

int TOutdataRules::FindGoodsNo(const QString& goodsNo, int storeId) {
    return FindOfferedGoodsNo(ctx_, goodsNo, storeId);
}

int TOutdataRules::FindGoodsByCfNo(const QString& cfGoodsNo, int storeId) {
    return FindOfferedGoodsByCfNo(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(),
                                  cfGoodsNo, storeId);
}

int TOutdataRules::LineStoreId() const {
    return Table2.Active() ? Table2.FieldValue(QStringLiteral("STOREID")).toInt() : 0;
}

bool TOutdataRules::IsContentLine() const {
    if (!Table2.Active()) return false;
    const QString cf = Table2.FieldValue(QStringLiteral("CFGOODSNO")).toString();
    return IsContentMarker(cf);
}

void TOutdataRules::FillGoodsLine(int goodsId, bool withContents) {
    TDatabase& db = *ctx_.database;
    QString type;
    if (!goodsLine_.Fill(goodsId, PriceSlots, type)) return;
    if (IsPackageType(type)) {
        Table2.SetFieldValue(QStringLiteral("PRICEU"), static_cast<double>(PriceSlots[1]));
        Table2.SetFieldValue(QStringLiteral("SQ2"), 1);
        if (withContents) appendContentLines(goodsId, type);
        return;
    }
    const QString kindText = ReadSystemsText(db, QStringLiteral("OutPiKind"));
    bool ok = false;
    const int kind = kindText.trimmed().toInt(&ok);
    // A kind that names no slot leaves the price as entered.
    if (ok && kind >= 0 && kind <= 3)
        Table2.SetFieldValue(QStringLiteral("PRICEU"), static_cast<double>(PriceSlots[kind]));
}

void TOutdataRules::appendContentLines(int packageId, const QString& type) {
    // Content leaves the warehouse the package is sold from.
    const QVariant storeId = Table2.FieldValue(QStringLiteral("STOREID"));
    for (const TPackagePart& p : PackageContents(*ctx_.database, packageId, type)) {
        Table2.Append();  // saves the package line first
        Table2.SetFieldValue(QStringLiteral("STOREID"), storeId);
        SetPartGoods(Table2, p);
        Table2.SetFieldValue(QStringLiteral("NOTE"), p.note);
        Table2.SetFieldValue(QStringLiteral("QTYU"), RoundQty(ctx_, p.qty));
        Table2.SetFieldValue(QStringLiteral("SQ2"), 0);
        Table2.Post();
    }
}

void TOutdataRules::UnitChanged() {
    if (!Table2.Active() || Table2.FieldValue(QStringLiteral("GOODSID")).toInt() == 0) return;
    const int id =
        FindGoodsNo(Table2.FieldValue(QStringLiteral("GOODSNO")).toString(), LineStoreId());
    if (id < 0) {
        ctx_.tell(QStringLiteral("找不到此產品編號或者已經沒有庫存!!"));
        Abort();
    }
    // The unit name and the suggestions follow the new unit; a package keeps the content lines
    // it already has.
    FillGoodsLine(id, false);
}

// --- lines

void TOutdataRules::LineNewDefaults() {
    Table2.SetFieldValue(QStringLiteral("QTYT1"), 0);
    Table2.SetFieldValue(QStringLiteral("QTYT2"), 1);
    Table2.SetFieldValue(QStringLiteral("PRICEU"), 0);
    Table2.SetFieldValue(QStringLiteral("SQ2"), 1);
    Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
}

namespace {

// The stock a line of (store, goods) may take, as columns of a statement that names both by the
// expressions given: the stored quantity, 1 when the pair has a stock row (goods without one are
// not checked), and with `stored` this slip's own stored quantity (bound as :STORED), given back
// when the save reverts it.
QStringList stockColumns(const QString& store, const QString& goods, bool stored) {
    QStringList c{QStringLiteral("(SELECT s.STOCKQTY FROM STOCK s WHERE s.STOREID = %1 AND "
                                 "s.GOODSID = %2 LIMIT 1)")
                      .arg(store, goods),
                  QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM STOCK s WHERE s.STOREID = %1 "
                                 "AND s.GOODSID = %2) THEN 1 ELSE 0 END")
                      .arg(store, goods)};
    if (stored)
        c << QStringLiteral(
                 "(SELECT SUM(o.QTY) FROM OUTDATAS o WHERE o.OUTNO = :STORED AND "
                 "o.STOREID = %1 AND o.GOODSID = %2)")
                 .arg(store, goods);
    return c;
}

}  // namespace

// Unless a copy drives the slip, the stock of the line's warehouse, and a new line's number in the
// slip (last): read with its goods row, a typed line costs a server one round trip less for each.
LineReads TOutdataRules::LineReadsAtSave(bool inserting) const {
    LineReads r;
    if (!CopyMode) {
        const bool stored = storedFinished();
        r.columns =
            stockColumns(QStringLiteral(":LINESTORE"), QStringLiteral("GOODS.GOODSID"), stored);
        r.params.emplace_back("LINESTORE", Table2.FieldValue(QStringLiteral("STOREID")).toInt());
        if (stored) r.params.emplace_back("STORED", session_.StoredNo());
    }
    if (inserting) {
        r.columns
            << QStringLiteral("(SELECT MAX(SQ1) FROM %1 WHERE OUTNO = :SQ1NO)").arg(LinesTable());
        r.params.emplace_back("SQ1NO", docNo());
    }
    return r;
}

void TOutdataRules::LineSourceLink() {
    Table2.SetFieldValue(QStringLiteral("InputNo"), Table1.FieldValue(QStringLiteral("ORDERNO")));
    if (Table2.State() == dsInsert)
        Table2.SetFieldValue(QStringLiteral("SQ1"), 1 + LineReadValues().last().toDouble());
}

double TOutdataRules::availableStock(bool& hasRow) const {
    const QVariantList& read = LineReadValues();
    hasRow = read.at(1).toInt() != 0;
    if (!hasRow) return 0;
    return read.at(0).toDouble() + (storedFinished() ? read.at(2).toDouble() : 0.0);
}

bool TOutdataRules::askShortage(double have) const {
    if (ctx_.askOkCancel(QStringLiteral("庫存量不足！現量為%1，仍確定此銷售量？")
                             .arg(QString::number(have, 'g', 15))))
        return true;
    ctx_.tell(QStringLiteral("儲存動作被中止!"));
    return false;
}

void TOutdataRules::LineConvertedChecks() {
    if (CopyMode) return;
    const int storeId = Table2.FieldValue(QStringLiteral("STOREID")).toInt();
    const int goodsId = Table2.FieldValue(QStringLiteral("GOODSID")).toInt();
    bool hasRow = false;
    const double have = availableStock(hasRow);
    if (!hasRow) return;  // goods without a stock row here are not checked
    if (have >= Table2.FieldValue(QStringLiteral("QTY")).toDouble()) return;
    if (!askShortage(have)) Abort();
    acceptedShortage_.insert({storeId, goodsId});
}

// Another workstation may have sold the stock since a line was typed: a line that no longer fits
// is asked about again, unless its shortage was accepted already.
void TOutdataRules::LinesChecksAtSave() {
    if (CopyMode) return;
    struct Line {
        int storeId, goodsId;
        double qty, have;
        bool hasRow;
    };
    // Each line with the stock of its pair (stockColumns, as a typed line reads it), in one
    // statement, read whole before any is asked about (no dataset: plain values).
    const bool stored = storedFinished();
    zelvar::db::LightStatement q(
        *ctx_.database,
        QStringLiteral("SELECT w.STOREID, w.GOODSID, w.QTY, %1 FROM %2 w WHERE w.OUTNO = :NO "
                       "ORDER BY w.SQNO")
            .arg(stockColumns(QStringLiteral("COALESCE(w.STOREID, 0)"),
                              QStringLiteral("COALESCE(w.GOODSID, 0)"), stored)
                     .join(QStringLiteral(", ")),
                 LinesTable()));
    q.bind(QStringLiteral("NO"), docNo());
    if (stored) q.bind(QStringLiteral("STORED"), session_.StoredNo());
    std::vector<Line> lines;
    while (q.next())
        lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(),
                         q.value(3).toDouble() + (stored ? q.value(5).toDouble() : 0.0),
                         q.value(4).toInt() != 0});
    for (const auto& [storeId, goodsId, qty, have, hasRow] : lines) {
        if (acceptedShortage_.count({storeId, goodsId})) continue;
        if (!hasRow || have >= qty) continue;
        if (!askShortage(have)) Abort();
        acceptedShortage_.insert({storeId, goodsId});
    }
}

void TOutdataRules::SavedLine(const QVariantMap& line) {
    BoundParams params = {{"D", prices_.TodayRoc()},
                          {"Q", line.value(QStringLiteral("QTY")).toDouble()},
                          {"DI", line.value(QStringLiteral("DISCOUNT")).toDouble()}};
    QString set = QStringLiteral("OUTDATE = :D, QTYBASE = :Q, DISCOUNT = :DI");
    const QString cf = line.value(QStringLiteral("CFGOODSNO")).toString();
    if (!cf.trimmed().isEmpty() && !IsContentMarker(cf)) {
        set += QStringLiteral(", CFGOODSNO = :CF");
        params.emplace_back("CF", cf);
    }
    prices_.Write(Table1.FieldValue(QStringLiteral("CUSFACID")), line, set, params);
}

void TOutdataRules::LineBeforeDelete() {
    if (deletingContents_) return;
    deletedMain_ = !IsContentLine();
    if (deletedMain_) deletedSq1_ = Table2.FieldValue(QStringLiteral("SQ1")).toDouble();
}

void TOutdataRules::LineAfterDelete() {
    // Only a package (or ordinary) line takes the content lines that follow it along; deleting
    // one content line leaves its siblings.
    if (deletingContents_ || !deletedMain_) return;
    const QScopedValueRollback<bool> guard(deletingContents_, true);
    while (!Table2.IsEmpty() && IsContentLine() &&
           Table2.FieldValue(QStringLiteral("SQ1")).toDouble() >= deletedSq1_)
        Table2.Delete();
}

// --- copy-in of a sales order

bool TOutdataRules::copyIn(const std::function<QString()>& source,
                           const std::function<bool(const QString&)>& copy) {
    const bool editing = HeaderEditing();
    const bool hasLines =
        editing &&
        ScalarBound(*ctx_.database,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OUTNO = :NO").arg(LinesTable()),
                    {{"NO", docNo()}}) > 0;
    const QString question =
        !editing ? QStringLiteral("目前的單號不在編輯狀態,即將新增一單號,確定要代入？")
        : hasLines ? QStringLiteral("警告!已有銷貨單明細,確定要代入？")
                   : QStringLiteral("確定要代入？");
    if (!ctx_.askYesNo(question, kProductName, false)) return false;
    if (!editing) Table1.Append();
    const QString no = source();
    if (!no.isEmpty() && copy(no)) return true;
    if (!editing && HeaderEditing()) Table1.Cancel();
    return false;
}

std::unique_ptr<TQuery> TOutdataRules::copySource(const QString& sql, const QString& no,
                                                  const QString& missing) {
    auto source = OpenBound(*ctx_.database, sql, {{"N", no}});
    if (!source->IsEmpty()) return source;
    ctx_.tell(missing);
    return nullptr;
}

void TOutdataRules::takeCopiedHeader(TQuery& source, const QString& no, const QString& saleType) {
    if (LineEditing()) Table2.Cancel();
    if (Table1.State() == dsEdit) {
        const QScopedValueRollback<bool> all(deletingContents_, true);
        while (!Table2.IsEmpty()) {
            Table2.First();
            Table2.Delete();
        }
    }
    for (int i = 0; i < source.FieldCount(); ++i)
        Table1.SetFieldValue(source.Fields()[i]->FieldName(), source.Fields()[i]->AsVariant());
    Table1.SetFieldValue(QStringLiteral("ORDERNO"), no);
    Table1.SetFieldValue(QStringLiteral("SALETYPE"), saleType);
}

bool TOutdataRules::CopyInOrder(const std::function<QString()>& source) {
    return copyIn(source, [this](const QString& no) { return copyOrder(no); });
}

bool TOutdataRules::copyOrder(const QString& no) {
    TDatabase& db = *ctx_.database;
    const auto order = copySource(QStringLiteral("SELECT CUSFACID, CUSFACNO, TRADDRESS, UNIFORM, "
                                                 "BILLCORP, BIADDRESS, NAME1, SALESID, GETWAY, "
                                                 "GETDAY, TAX, MONEYA, DISCOUNT FROM ORDERA WHERE "
                                                 "ORDERNO = :N"),
                                  no, QStringLiteral("找不到你所輸入的訂購單號"));
    if (!order) return false;

    const QScopedValueRollback<bool> copying(CopyingIn, true);
    takeCopiedHeader(*order, no, QStringLiteral("O"));

    auto lines = OpenBound(db,
                           QStringLiteral("SELECT O.STOREID, O.SUBNO, O.GOODSID, O.GOODSNO, "
                                          "O.CFGOODSNO, O.GOODSNAME, O.FORMATA, O.UNIT, O.NOTE, "
                                          "O.QTYWAIT, O.PRICE, O.DISCOUNT, G.GOODSCOST AS COST "
                                          "FROM ORDERS O LEFT JOIN GOODS G ON G.GOODSNO = "
                                          "O.GOODSNO WHERE O.ORDERNO = :N ORDER BY O.SUBNO, "
                                          "O.SQNO"),
                           {{"N", no}});
    for (lines->First(); !lines->Eof(); lines->Next()) {
        auto value = [&](const char* f) {
            return lines->FieldByName(QString::fromUtf8(f))->AsVariant();
        };
        Table2.Append();
        // Set before the goods, so no unit change fills the line anew.
        Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
        for (const char* f : {"STOREID", "SUBNO", "GOODSID", "GOODSNO", "CFGOODSNO", "GOODSNAME",
                              "FORMATA", "UNIT", "NOTE", "DISCOUNT"})
            Table2.SetFieldValue(QString::fromUtf8(f), value(f));
        // Halves to the even number, as the open quantity was always rounded here.
        Table2.SetFieldValue(QStringLiteral("QTYU"), std::nearbyint(value("QTYWAIT").toDouble()));
        Table2.SetFieldValue(QStringLiteral("PRICEU"), value("PRICE"));
        Table2.SetFieldValue(QStringLiteral("SN1"), value("SUBNO"));
        if (!value("COST").isNull())
            Table2.SetFieldValue(QStringLiteral("GOODSCOST"), value("COST"));
        Table2.Post();
    }
    reopenLines();
    return true;
}

// --- tax-inclusive price conversion

void TOutdataRules::NoTaxPriceClick(bool checked) {
    noTaxPrice_ = checked;
    taxConversionPending_ = true;
    if (justRestored_) {
        justRestored_ = false;
        return;
    }
    TaxEditExit();
}

void TOutdataRules::TaxEditExit() {
    const QVariant tax = Table1.Active() ? Table1.FieldValue(QStringLiteral("TAX")) : QVariant();
    if (tax.isNull() || tax.toString().trimmed().isEmpty()) return;
    const int rate = static_cast<int>(std::trunc(tax.toDouble()));
    if (taxConversionPending_ && rate != 0 && HeaderEditing()) {
        convertPrices(noTaxPrice_, rate);
        taxConversionPending_ = false;
    }
}

bool TOutdataRules::TaxEditReadOnly() const {
    return HeaderEditing() && noTaxPrice_ &&
           static_cast<int>(std::trunc(headerFloat(QStringLiteral("TAX")))) != 0;
}

void TOutdataRules::convertPrices(bool toNet, double rate) {
    const double factor = rate / 100 + 1;
    if (LineEditing()) Table2.Post();
    for (Table2.First(); !Table2.Eof(); Table2.Next()) {
        Table2.Edit();
        for (const char* f : {"PRICE", "PRICEU"}) {
            const QString name = QString::fromUtf8(f);
            const double v = Table2.FieldValue(name).toDouble();
            Table2.SetFieldValue(name, RoundDec(4, toNet ? v / factor : v * factor));
        }
        Table2.Post();
    }
}
