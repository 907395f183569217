// The sales order's rules: the kind's names and checks on the document engine, the open
// quantities of the lines, and the refusals once a line was shipped.
#include "sales/orderarules.h"

#include <QScopedValueRollback>
#include <cmath>
#include <utility>
#include <vector>

#include "core/boundstatement.h"
#include "core/confirmations.h"
#include "core/docno.h"
#include "core/rocdate.h"
#include "core/rocdatefield.h"
#include "core/sharedroutines.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "documents/typeddocno.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "sales/outdatarules.h"

namespace {

// Every table, field, caption and message the base engine reads for an order is fixed here. The
// pay-way check at finishing is off, because HeaderSaveChecks runs CheckPayWay at every save.
TDocNames OrderaNames() {
    TDocNames s;
    s.headerTable = QStringLiteral("ORDERA");
    s.linesTable = QStringLiteral("ORDERS");
    s.noField = QStringLiteral("ORDERNO");
    s.dateField = QStringLiteral("ORDERDATE");
    s.rightsCaption = QStringLiteral("訂購單(&O)");
    s.payWayField = QStringLiteral("GETWAY");
    s.payDayField = QStringLiteral("GETDAY");
    s.finishes = false;
    s.remembersPartnerCodes = false;
    s.lineGoodsHonoursStop = false;
    s.finishChecksPayWay = false;  // checked at every save instead
    s.partnerTerms = {QStringLiteral("NAME1"), QStringLiteral("TRADDRESS"),
                      QStringLiteral("BILLCORP"), QStringLiteral("BIADDRESS"),
                      QStringLiteral("UNIFORM")};
    s.partnerKeys = {QStringLiteral("SALESID")};
    // Read for the customer's price memory when goods are filled in; an order writes none.
    s.historyPriceField = QStringLiteral("OUTPRICE");
    s.texts.formCaption = QStringLiteral("訂購單");
    s.texts.docWord = QStringLiteral("訂購單");
    s.texts.payWayRefusal = QStringLiteral("付款條件尚未輸入,請輸入! ");
    s.texts.noGoodsRefusal = QStringLiteral("無此產品!");
    s.texts.tradingTermsDone.clear();
    return s;
}

}  // namespace

// The rounding settings are read once, when the rules are built, and TotalM rounds with them, so a
// settings change shows only in rules built afterwards.
TOrderaRules::TOrderaRules(const CoreContext& ctx) : TDocRules(ctx, OrderaNames()) {
    rounding_ = ReadRoundingSettings(*ctx.database);
}

TOrderaRules::~TOrderaRules() {
    // A form being destroyed hears nothing more of its rules.
    view = View{};
    DataSource1.OnDataChange = nullptr;
    DataSource2.OnDataChange = nullptr;
    try {
        Discard();
    } catch (...) {
    }
}

void TOrderaRules::Discard() {
    // discarding_ stays true until this function leaves, by return or by exception, so
    // CancelQuestion skips its confirmation for these cancels. The line's pending edit is
    // cancelled before the header's.
    const QScopedValueRollback<bool> quiet(discarding_, true);
    if (LineEditing()) Table2.Cancel();
    if (HeaderEditing()) Table1.Cancel();
}

void TOrderaRules::CancelQuestion() {
    // Only a cancel the user starts asks a question; cancels made by Discard pass silently.
    if (!discarding_) ConfirmCancel();
}

double TOrderaRules::TotalM() const {
    // Total = (1 + TAX/100) × MONEYA − DISCOUNT, rounded by the stored settings. For example, TAX
    // 5, MONEYA 1000 and DISCOUNT 30 give 1.05 × 1000 − 30 = 1020 before rounding.
    return RoundMoney(rounding_, (headerFloat(QStringLiteral("TAX")) / 100 + 1) *
                                         headerFloat(QStringLiteral("MONEYA")) -
                                     headerFloat(QStringLiteral("DISCOUNT")));
}

// --- numbers

// Lines under a number without its header are an order an earlier program is typing (it stored
// lines as they were posted): the number stays theirs.
bool TOrderaRules::DocNoTaken(const QString& no) const {
    // A number counts as taken when the base check finds it or when any ORDERS row carries it;
    // LIMIT 1 stops at the first such line.
    return TDocRules::DocNoTaken(no) ||
           !OpenBound(*ctx_.database,
                      QStringLiteral("SELECT 1 FROM ORDERS WHERE ORDERNO = :N LIMIT 1"),
                      {{"N", no}})
                ->IsEmpty();
}

QString TOrderaRules::DrawDocNo() const {
    // The base number is drawn first, and a result shorter than two characters comes back
    // unchanged without looking at the lines.
    const QString result = TDocRules::DrawDocNo();
    if (result.size() < 2) return result;
    QString fromLines;
    GetDocNo(ctx_, names_.linesTable, names_.noField, fromLines);
    // The lines' number wins only when it has the same length and sorts after the drawn one,
    // because strings compare character by character. Drawn A0012 and lines A0015 give A0015,
    // while a lines number of another length is ignored.
    return fromLines.size() == result.size() && fromLines > result ? fromLines : result;
}

void TOrderaRules::CheckTypedNumber() {
    // This class's DocNoTaken is passed in, so a typed number also collides with lines left
    // without a header. The view's focusNumber callback is handed over with it.
    CheckTypedDocNo(
        ctx_, Table1, names_.noField, [this](const QString& no) { return DocNoTaken(no); },
        view.focusNumber);
}

// --- header

void TOrderaRules::NewHeaderDefaults() {
    // A new order starts with no discount and no tax, so TotalM is MONEYA rounded until those are
    // typed.
    Table1.SetFieldValue(QStringLiteral("DISCOUNT"), 0);
    Table1.SetFieldValue(QStringLiteral("TAX"), 0);
    defaultOnlySalesperson();
}

void TOrderaRules::HeaderSaveChecks() {
    // The checks run in this order, and any refusal stops the save: payment term, then customer
    // and salesperson, then a typed number for a new order, then a missing number.
    CheckPayWay();
    const QVariant customer = CheckCustomerAndSalesPerson(
        ctx_, *ctx_.database, partner_, Table1.FieldValue(QStringLiteral("SALESID")));
    // The number typed is the customer the order is for, whatever id an earlier entry left.
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), customer);
    // A typed number is checked only on an insert under numbering kind 4; a stored order keeps the
    // number it has.
    if (Table1.State() == dsInsert && DocNoKind == QStringLiteral("4")) CheckTypedNumber();
    RefuseMissingDocNo(ctx_, docNo());
}

void TOrderaRules::HeaderDeleteConfirmed() {
    // QTY − QTYWAIT summed over the order's lines is what has already left on slips. The open
    // session's stored number is preferred, and docNo() is used otherwise.
    const double shipped = ScalarBound(
        *ctx_.database, QStringLiteral("SELECT SUM(QTY - QTYWAIT) FROM ORDERS WHERE ORDERNO = :N"),
        {{"N", session_.IsOpen() ? session_.StoredNo() : docNo()}});
    // Quantities are fractions: what is left of a sum of them may not be exactly 0.
    if (std::fabs(shipped) > 1e-9) {
        // Any shipped sum beyond 1e-9 refuses the delete, and Abort stops it. For example, a line
        // with QTY 10 and QTYWAIT 6 has 4 shipped and blocks the delete.
        ctx_.refuse(QStringLiteral("已有銷貨無法刪除"));
        Abort();
    }
}

// Inside the save's write: a slip another workstation finished while the order was typed has
// moved the stored lines, not the work copy's; every open quantity is counted again from the slips.
void TOrderaRules::AfterSaveRecalc() {
    TDatabase& db = *ctx_.database;
    const QString no = docNo();
    // Every stored line of the order is read with the same key fields ShippedQty matches on.
    const auto lines =
        OpenBound(db,
                  QStringLiteral("SELECT SQNO, STOREID, GOODSID, SUBNO, QTY, QTYWAIT "
                                 "FROM ORDERS WHERE ORDERNO = :N"),
                  {{"N", no}});
    // Changes are gathered first and written after the scan, so no update runs while the cursor
    // over the same rows is still being read.
    std::vector<std::pair<QVariant, double>> moved;
    for (lines->First(); !lines->Eof(); lines->Next()) {
        const double open = lines->FieldByName("QTY")->AsFloat() -
                            ShippedQty(db, no, lines->FieldByName("STOREID")->AsVariant(),
                                       lines->FieldByName("GOODSID")->AsVariant(),
                                       lines->FieldByName("SUBNO")->AsString());
        // The comparison is exact, so any drift is rewritten. QTY 10 with 4 shipped gives an open
        // quantity of 6, and a stored QTYWAIT of 8 is set to 6.
        if (open != lines->FieldByName("QTYWAIT")->AsFloat())
            moved.emplace_back(lines->FieldByName("SQNO")->AsVariant(), open);
    }
    // Each changed line is updated by its SQNO alone.
    for (const auto& [sqno, open] : moved)
        ExecBound(db, QStringLiteral("UPDATE ORDERS SET QTYWAIT = :W WHERE SQNO = :S"),
                  {{"W", open}, {"S", sqno}});
}

// --- customer

void TOrderaRules::PartnerChosen(const QVariant& cusfacId) {
    // A pick from the picker is ignored outside editing.
    if (!HeaderEditing()) return;
    partner_.Apply(cusfacId, true);
}

void TOrderaRules::WriteBackCustomer() { RecordTradingTerms(); }

// --- lines

double TOrderaRules::ShippedQty(TDatabase& db, const QString& orderNo, const QVariant& storeId,
                                const QVariant& goodsId, const QString& subNo) {
    // Only finished slips (FINISH = 'Y') of kind 'O' count. They are matched on order number,
    // warehouse and goods, and on the slip line's SN1 against the order line's SUBNO. Two such
    // slip lines of 3 and 2 give 5.
    return ScalarBound(db,
                       QStringLiteral("SELECT SUM(L.QTY) FROM OUTDATA H JOIN OUTDATAS L ON "
                                      "L.OUTNO = H.OUTNO WHERE H.SALETYPE = 'O' AND H.FINISH = "
                                      "'Y' AND H.ORDERNO = :N AND L.STOREID = :S AND L.GOODSID = "
                                      ":G AND L.SN1 = :U"),
                       {{"N", orderNo}, {"S", storeId}, {"G", goodsId}, {"U", subNo}});
}

// A new line starts on unit 3, one of the three units UnitChanged accepts.
void TOrderaRules::LineNewDefaults() { Table2.SetFieldValue(QStringLiteral("UNITID"), 3); }

void TOrderaRules::LineSaveChecks(bool /*inserting*/) {
    // The cancel mark is "*" or nothing, whatever was typed into the column.
    const QString mark = Table2.FieldValue(QStringLiteral("MARKCANCEL")).toString().trimmed();
    // After trimming, ' * ' becomes '*' and is kept, while 'x' or '**' becomes empty.
    Table2.SetFieldValue(QStringLiteral("MARKCANCEL"),
                         mark == QStringLiteral("*") ? mark : QString());
}

// Shown as the line is typed; counted again at the save (SavedLine).
void TOrderaRules::LineConvertedChecks() {
    // Open quantity = QTY − ShippedQty for this line's key. For example, QTY 12 with 5 shipped
    // shows 7.
    Table2.SetFieldValue(
        QStringLiteral("QTYWAIT"),
        Table2.FieldValue(QStringLiteral("QTY")).toDouble() -
            ShippedQty(*ctx_.database, docNo(), Table2.FieldValue(QStringLiteral("STOREID")),
                       Table2.FieldValue(QStringLiteral("GOODSID")),
                       Table2.FieldValue(QStringLiteral("SUBNO")).toString()));
}

void TOrderaRules::LineBeforeDelete() {
    // A line can be deleted only while the header is being edited.
    if (!HeaderEditing()) Abort();
    // Unlike ShippedQty, this check counts any kind-'O' slip with a non-empty OUTDATE that names
    // the line, finished or not. The first such slip found is named in the refusal.
    const auto slip = OpenBound(
        *ctx_.database,
        QStringLiteral("SELECT H.OUTNO FROM OUTDATA H JOIN OUTDATAS L ON L.OUTNO = H.OUTNO WHERE "
                       "H.SALETYPE = 'O' AND H.OUTDATE IS NOT NULL AND H.OUTDATE <> '' AND "
                       "H.ORDERNO = :N AND L.STOREID = :S AND L.GOODSID = :G AND L.SN1 = :U "
                       "LIMIT 1"),
        {{"N", session_.StoredNo()},
         {"S", Table2.FieldValue(QStringLiteral("STOREID"))},
         {"G", Table2.FieldValue(QStringLiteral("GOODSID"))},
         {"U", Table2.FieldValue(QStringLiteral("SUBNO")).toString()}});
    if (slip->IsEmpty()) return;
    ctx_.refuse(QStringLiteral("此筆明細資料己經轉入銷貨單,單號為") +
                slip->Fields()[0]->AsString() + QStringLiteral(",不得刪除!"));
    Abort();
}

int TOrderaRules::FindGoodsNo(const QString& goodsNo, int storeId) {
    return FindOfferedGoodsNo(ctx_, goodsNo, storeId);
}

int TOrderaRules::FindGoodsByCfNo(const QString& cfGoodsNo, int storeId) {
    // The customer's own code is searched under the header's CUSFACID, so a null customer searches
    // under 0.
    return FindOfferedGoodsByCfNo(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(),
                                  cfGoodsNo, storeId);
}

int TOrderaRules::LineStoreId() const {
    // This is 0 while the lines table is closed.
    return Table2.Active() ? Table2.FieldValue(QStringLiteral("STOREID")).toInt() : 0;
}

void TOrderaRules::FillGoodsLine(int goodsId) {
    std::array<float, 4> suggestions{};
    QString type;
    // When the base fill fails, the line is left as it was and no quantity or price is set.
    if (!goodsLine_.Fill(goodsId, suggestions, type)) return;
    const auto g = OpenBound(*ctx_.database,
                             QStringLiteral("SELECT PRICE2, PRICE3, UNIT23 FROM GOODS WHERE "
                                            "GOODSID = :G"),
                             {{"G", goodsId}});
    const double unit23 = g->FieldByName("UNIT23")->AsFloat();
    Table2.SetFieldValue(QStringLiteral("QTYU"), 1);
    // The small-unit price is PRICE2 / UNIT23 when UNIT23 is not zero, and PRICE3 otherwise. For
    // example, PRICE2 120 with UNIT23 12 gives 10.
    Table2.SetFieldValue(QStringLiteral("PRICEU"),
                         unit23 != 0 ? g->FieldByName("PRICE2")->AsFloat() / unit23
                                     : g->FieldByName("PRICE3")->AsFloat());
}

void TOrderaRules::UnitChanged() {
    if (!Table2.Active()) return;
    const QVariant goodsId = Table2.FieldValue(QStringLiteral("GOODSID"));
    if (goodsId.isNull()) return;
    int unitId = Table2.FieldValue(QStringLiteral("UNITID")).toInt();
    // The range check also limits the column built by arg to UNIT1, UNIT2 or UNIT3; for example,
    // unit 2 reads UNIT2.
    if (unitId < 1 || unitId > 3) return;
    const auto g = OpenBound(
        *ctx_.database, QStringLiteral("SELECT UNIT%1 FROM GOODS WHERE GOODSID = :G").arg(unitId),
        {{"G", goodsId}});
    if (g->IsEmpty()) return;
    // The line is put into edit only after a goods row was found, so a missing row changes
    // nothing.
    if (!LineEditing()) Table2.Edit();
    Table2.SetFieldValue(QStringLiteral("UNIT"), g->Fields()[0]->AsVariant());
}

void TOrderaRules::ToggleCancelMark() {
    // Nothing happens unless the header is in edit and the order has a line.
    if (!HeaderEditing() || Table2.IsEmpty()) return;
    if (!LineEditing()) Table2.Edit();
    // Only an exact '*' counts as marked; a mark holding anything else is replaced by '*'.
    const bool marked = Table2.FieldValue(QStringLiteral("MARKCANCEL")).toString() == "*";
    Table2.SetFieldValue(QStringLiteral("MARKCANCEL"), marked ? QString() : QStringLiteral("*"));
}
