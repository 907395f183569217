// The purchase inquiry's rules: defaults, save checks, the asked side followed by the reply on a
// new line, and the inquiry as a purchase order copies it.
#include "purchasing/queryarules.h"

#include "core/boundstatement.h"
#include "core/sharedroutines.h"
#include "core/stockupdates.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "purchasing/purchasegoods.h"

namespace {

// Table and field names for the shared document rules. INPRICE is the field the price history
// reads. The partner carries no extra terms (partnerTerms is empty). The refusal text is shown
// when a finished inquiry is edited.
TDocNames QueryaNames() {
    TDocNames s;
    s.headerTable = QStringLiteral("QUERYA");
    s.linesTable = QStringLiteral("QUERYS");
    s.noField = QStringLiteral("QUERYNO");
    s.dateField = QStringLiteral("QUERYDATE");
    s.rightsCaption = QStringLiteral("詢價單(&V)");
    s.finishChecksPayWay = false;  // an inquiry may have no payment term
    s.historyPriceField = QStringLiteral("INPRICE");
    s.partnerTerms = {};
    s.texts.formCaption = QStringLiteral("詢價單");
    s.texts.docWord = QStringLiteral("詢價單");
    s.texts.finishedEditRefusal =
        QStringLiteral("單據已完成結算，必須先行\r\n還原後方可修改資料！");
    return s;
}

}  // namespace

// Registers with the shared rules that the asked side of a line is followed by its reply.
TQueryaRules::TQueryaRules(const CoreContext& ctx) : TDocRules(ctx, QueryaNames()) {
    followAskedByReply();
}

// Matches the Y/N choice of the form's MUSTBILL combo box.
void TQueryaRules::NewHeaderDefaults() {
    Table1.SetFieldValue(QStringLiteral("MUSTBILL"), QStringLiteral("N"));
}

// The typed number is checked first, then the vendor's pay days, then that the vendor exists. A
// refusal aborts the save before the later checks run.
void TQueryaRules::HeaderSaveChecks() {
    checkTypedDocNo();
    partner_.CheckPayDays();
    partner_.CheckExists();
}

// Both sides start equal: quantity 1 and price 0, so a fresh line's amount is 1 × 0 = 0 on each
// side.
void TQueryaRules::LineNewDefaults() {
    Table2.SetFieldValue(QStringLiteral("TMP_QTYU"), 1);
    Table2.SetFieldValue(QStringLiteral("QTYU"), 1);
    Table2.SetFieldValue(QStringLiteral("TMP_PRICEU"), 0);
    Table2.SetFieldValue(QStringLiteral("PRICEU"), 0);
}

// Copies the picked vendor's id, number and payment term into the header. The vendor's getWay and
// getDay become the inquiry's PAYWAY and PAYDAY.
void TQueryaRules::PartnerChosen(const QVariant& cusfacId, const QString& cusfacNo,
                                 const QString& getWay, const QVariant& getDay) {
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), cusfacId);
    Table1.SetFieldValue(QStringLiteral("CUSFACNO"), cusfacNo);
    Table1.SetFieldValue(QStringLiteral("PAYWAY"), getWay);
    Table1.SetFieldValue(QStringLiteral("PAYDAY"), getDay);
}

// Fill writes its price suggestion into PRICEU, so the reply is saved first. For a line being
// edited, the saved reply is put back and the suggestion moves to the asked price. For example,
// with a reply of 50 and a suggestion of 42, PRICEU stays 50 and TMP_PRICEU becomes 42. When the
// line is not in edit, PRICEU keeps what Fill wrote.
void TQueryaRules::FillGoodsLine(int goodsId) {
    const QVariant reply = Table2.FieldValue(QStringLiteral("PRICEU"));
    goodsLine_.Fill(goodsId, PriceSlots);
    if (!LineEditing()) return;
    const QVariant suggested = Table2.FieldValue(QStringLiteral("PRICEU"));
    Table2.SetFieldValue(QStringLiteral("PRICEU"), reply);
    // A new line's reply follows the asked price; a stored line keeps its own.
    Table2.SetFieldValue(QStringLiteral("TMP_PRICEU"), suggested);
}

int TQueryaRules::FindGoodsNo(const QString& goodsNo) { return FindPurchaseGoodsNo(ctx_, goodsNo); }

// The vendor code is looked up for the header's current vendor (CUSFACID).
int TQueryaRules::FindGoodsByVendorCode(const QString& cfGoodsNo) {
    return FindPurchaseGoodsByVendorCode(
        ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(), cfGoodsNo);
}

// Returns an empty map when the header table is closed, or empty and not being edited. IsEmpty
// needs a non-const table, hence the const_cast.
QVariantMap TQueryaRules::CurrentHeader() const {
    QVariantMap h;
    if (!Table1.Active() || (const_cast<TTable&>(Table1).IsEmpty() && !HeaderEditing())) return h;
    for (const char* f : {"QUERYNO", "CUSFACID", "CUSFACNO", "PAYWAY", "PAYDAY", "MUSTBILL"})
        h.insert(QString::fromUtf8(f), Table1.FieldValue(QString::fromUtf8(f)));
    return h;
}

// An empty header gives no lines. The lines are read from the lines table for the header's
// QUERYNO, in SQNO order.
std::vector<QVariantMap> TQueryaRules::CurrentLines() const {
    std::vector<QVariantMap> out;
    const QVariantMap h = CurrentHeader();
    if (h.isEmpty()) return out;
    auto q = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT SUBNO, GOODSID, GOODSNO, CFGOODSNO, GOODSNAME, "
                                      "FORMATA, UNITID, UNIT, PRICEU, QTYU, NOTE FROM %1 WHERE "
                                      "QUERYNO = :NO ORDER BY SQNO")
                           .arg(LinesTable()),
                       {{"NO", h.value(QStringLiteral("QUERYNO"))}});
    // Each row becomes a map keyed by column name.
    for (q->First(); !q->Eof(); q->Next()) out.push_back(RowByName(*q));
    return out;
}
