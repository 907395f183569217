// Special-sale and gift packages: defaults, save checks, contents, sums, stop and delete.
#include "basicdata/packagerules.h"

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/systemsettings.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/query.h"

void PackageRules::refuse(const QString& text) const {
    // The special-sale form shows a plain box, the gift form its message helper; both look the
    // same.
    if (IsGift())
        ProgramContext().tell(text);
    else
        ProgramContext().tell(text);
}

// The package type comes from the rules' own type. Start and end dates are both today's date text,
// so a new package is valid for one day until the user changes them. GOODSID stays 0 until the
// save assigns one.
void PackageRules::Table1NewRecord(TDataSet* ds) {
    ds->FieldByName("GOODSID")->SetValue(0);
    ds->FieldByName("GOODSTYPE")->SetAsString(QString(type_));
    ds->FieldByName("STOPMARK")->SetAsString(QStringLiteral("False"));
    const QString today = NormRocDate(DateStrToRoc(Today()));
    ds->FieldByName("STARTDATE")->SetAsString(today);
    ds->FieldByName("OVERDATE")->SetAsString(today);
}

// Checks run in this order: an empty number edit, then the period, then for inserts only a
// duplicate number, the new id and the member price. Edits stop after the period check.
void PackageRules::Table1BeforePost(TDataSet* ds, const QString& numberText) {
    if (numberText.trimmed().isEmpty()) {
        refuse(QStringLiteral("缺少產品編號!"));
        Abort();
    }
    const QString number = ds->FieldByName("GOODSNO")->AsString();
    const QString start = ds->FieldByName("STARTDATE")->AsString().trimmed();
    const QString over = ds->FieldByName("OVERDATE")->AsString().trimmed();
    // An unfilled date edit holds only its mask's separators.
    auto empty = [](const QString& d) { return QString(d).remove('/').trimmed().isEmpty(); };
    // The two dates are compared as text, character by character, so both must be in the same
    // fixed-width form. On the gift form OnPeriodRefused runs before the abort.
    if (empty(start) || empty(over) || start > over) {
        refuse(number + QStringLiteral("產品特賣期間錯誤！"));
        if (IsGift() && OnPeriodRefused) OnPeriodRefused();
        Abort();
    }
    if (ds->State() != dsInsert) return;
    if (!OpenBound(db_, QStringLiteral("select goodsno from goods where goodsno=:NO"),
                   {{QStringLiteral("NO"), number}})
             ->IsEmpty()) {
        ProgramContext().tell(number + QStringLiteral("產品編號已存在！"));
        Abort();
    }
    // The new id is MAX(GOODSID) + 1. The member price is set from PRICE3 only here, on insert.
    const double maxNo =
        ScalarBound(db_, QStringLiteral("select max(GOODSid) as maxno from GOODS"));
    ds->FieldByName("GOODSID")->SetValue(static_cast<int>(maxNo) + 1);
    ds->FieldByName("PRICE3A")->SetValue(MemberPrice(ds->FieldByName("PRICE3")->AsFloat()));
}

void PackageRules::ContentNewRecord(TDataSet* ds, bool gift) const {
    ds->FieldByName("QTY")->SetValue(0);
    // Gift rows keep their cost in GOODSCOST and content rows in STOCKCOST.
    ds->FieldByName(gift ? QStringLiteral("GOODSCOST") : QStringLiteral("STOCKCOST"))->SetValue(0);
}

// An unknown goods id leaves the row untouched. A known one puts the row into edit mode first, and
// withCost false keeps the row's existing cost.
void PackageRules::FillContentFromGoods(TDataSet* row, int goodsId, bool withCost, bool gift) {
    auto goods =
        OpenBound(db_, QStringLiteral("SELECT GOODSNO, GOODSCOST FROM GOODS WHERE GOODSID=:ID"),
                  {{QStringLiteral("ID"), goodsId}});
    if (goods->IsEmpty()) return;
    if (row->State() != dsEdit && row->State() != dsInsert) row->Edit();
    row->FieldByName("GOODSID")->SetValue(goodsId);
    row->FieldByName("GOODSNO")->SetAsString(goods->FieldByName("GOODSNO")->AsString());
    if (withCost)
        row->FieldByName(gift ? QStringLiteral("GOODSCOST") : QStringLiteral("STOCKCOST"))
            ->SetValue(RoundMoney(ProgramContext(), goods->FieldByName("GOODSCOST")->AsFloat()));
}

bool PackageRules::FillContentByPrefix(TDataSet* row, const QString& prefix, bool gift) {
    // Only ordinary and assembled goods match, taken in number order: prefix "12" becomes "12%",
    // and the lowest matching number is used.
    auto goods = OpenBound(db_,
                           QStringLiteral("SELECT * FROM GOODS WHERE GOODSNO LIKE :GOODSNO AND "
                                          "(GOODSTYPE='N' OR GOODSTYPE='B') ORDER BY GOODSNO"),
                           {{QStringLiteral("GOODSNO"), prefix + QStringLiteral("%")}});
    if (goods->IsEmpty()) return false;
    FillContentFromGoods(row, goods->FieldByName("GOODSID")->AsInteger(), true, gift);
    return true;
}

// The existing GOODSID is kept only when the goods it names still has the number shown in the row.
// Otherwise the id is looked up again from that number.
void PackageRules::ContentBeforePost(TDataSet* row) {
    TField* id = row->FieldByName("GOODSID");
    const QString number = row->FieldByName("GOODSNO")->AsString();
    // The goods a line was filled with stands only while its number is the one shown: a fill from
    // an earlier text, overtyped since, must not move another goods' stock.
    if (!id->IsNull() &&
        ScalarBound(db_,
                    QStringLiteral("SELECT COUNT(*) FROM GOODS WHERE GOODSID=:ID AND GOODSNO=:NO"),
                    {{QStringLiteral("ID"), id->AsVariant()}, {QStringLiteral("NO"), number}}) > 0)
        return;
    const int goodsId = ContentGoodsId(number);
    if (goodsId == 0) {
        ProgramContext().tell(QStringLiteral("無此產品!"));
        Abort();
    }
    id->SetValue(goodsId);
}

int PackageRules::ContentGoodsId(const QString& number) {
    const auto goods = RowBound(db_,
                                QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO=:NO AND "
                                               "(GOODSTYPE='N' OR GOODSTYPE='B')"),
                                {{QStringLiteral("NO"), number}});
    // No matching row gives 0, which ContentBeforePost refuses.
    return goods ? goods->at(0).toInt() : 0;
}

bool PackageRules::AnyGoodsWithPrefix(const QString& prefix) {
    // Unlike the content lookups, this matches goods of any type.
    return !OpenBound(db_, QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO LIKE :GOODSNO"),
                      {{QStringLiteral("GOODSNO"), prefix + QStringLiteral("%")}})
                ->IsEmpty();
}

// For example, contents of 2 × 30 and 1 × 15 give 75; on the gift form the gifts' QTY × GOODSCOST
// is added on top.
double PackageRules::SetCost(int packageId) {
    const BoundParams id = {{QStringLiteral("ID"), packageId}};
    double cost = ScalarBound(
        db_, QStringLiteral("SELECT SUM(QTY * STOCKCOST) FROM GIFTBUY WHERE GIFTID=:ID"), id);
    if (IsGift())
        cost += ScalarBound(
            db_, QStringLiteral("SELECT SUM(QTY * GOODSCOST) FROM GIFTS WHERE GIFTID=:ID"), id);
    return cost;
}

double PackageRules::MemberPrice(double price3) {
    // The discount is read from SYSTEMS on each call: a discount of 95 and a price of 200 give
    // RoundMoney(190).
    const double discount = ScalarBound(db_, QStringLiteral("SELECT DISCOUNT FROM SYSTEMS"));
    return RoundMoney(ProgramContext(), discount * price3 / 100);
}

void PackageRules::StopSpecialSale(int goodsId, const QString& goodsNo) {
    // The update needs both the id and the number to match, and only the type changes; dates and
    // prices stay as they were.
    ExecBound(db_,
              QStringLiteral("UPDATE GOODS SET GOODSTYPE='N' WHERE GOODSID=:ID AND GOODSNO=:NO"),
              {{QStringLiteral("ID"), goodsId}, {QStringLiteral("NO"), goodsNo}});
}

void PackageRules::DeletePackage(int goodsId) {
    const BoundParams id = {{QStringLiteral("ID"), goodsId}};
    // Dependent rows go first and the package row last. GIFTS rows are deleted only for gift
    // packages.
    WithTransaction(db_, [&] {
        ExecBound(db_, QStringLiteral("DELETE FROM PIC1 WHERE PICID=:ID"), id);
        if (IsGift()) ExecBound(db_, QStringLiteral("DELETE FROM GIFTS WHERE GIFTID=:ID"), id);
        ExecBound(db_, QStringLiteral("DELETE FROM GIFTBUY WHERE GIFTID=:ID"), id);
        ExecBound(db_, QStringLiteral("DELETE FROM HISTORY WHERE GOODSID=:ID"), id);
        ExecBound(db_, QStringLiteral("DELETE FROM GOODS WHERE GOODSID=:ID"), id);
    });
}
