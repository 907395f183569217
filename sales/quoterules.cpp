// The quotation's rules: defaults, save checks, the quoted side followed by the reply on a new
// line, the content lines of packages and their deletion with the head, and the quotation as a
// sales order copies it.
#include "sales/quoterules.h"

#include <QScopedValueRollback>

#include "core/boundstatement.h"
#include "core/confirmations.h"
#include "core/rocdate.h"
#include "core/rounding.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "sales/packagecontents.h"

namespace {

// The header table is QUOTE and the lines are QUOTES keyed by QUOTENO, with no partner terms.
TDocNames QuoteNames() {
    TDocNames s;
    s.headerTable = QStringLiteral("QUOTE");
    s.linesTable = QStringLiteral("QUOTES");
    s.noField = QStringLiteral("QUOTENO");
    s.dateField = QStringLiteral("QUOTEDATE");
    s.rightsCaption = QStringLiteral("報價單(&E)");
    s.payWayField = QStringLiteral("GETWAY");
    s.payDayField = QStringLiteral("GETDAY");
    s.historyPriceField = QStringLiteral("OUTPRICE");
    s.partnerTerms = {};
    s.texts.formCaption = QStringLiteral("報價單");
    s.texts.docWord = QStringLiteral("報價單");
    s.texts.payWayRefusal = QStringLiteral("付款方式尚未輸入,請輸入! ");
    s.texts.finishedEditRefusal =
        QStringLiteral("單據已完成結算，必須先行\r\n還原後方可修改資料！");
    return s;
}

}  // namespace

// Any BeforeCancel already installed is kept and runs after the confirmation.
TQuoteRules::TQuoteRules(const CoreContext& ctx) : TDocRules(ctx, QuoteNames()) {
    followAskedByReply();
    // A cancel is asked first; a new quotation's lines live only in the session and go with it.
    auto engineBeforeCancel = Table1.BeforeCancel;
    Table1.BeforeCancel = [this, engineBeforeCancel](TDataSet* ds) {
        ConfirmCancel(ctx_);
        if (engineBeforeCancel) engineBeforeCancel(ds);
    };
}

// VALIDDATE defaults to today, passed through DateStrToRoc and NormRocDate.
void TQuoteRules::NewHeaderDefaults() {
    Table1.SetFieldValue(QStringLiteral("VALIDDATE"), NormRocDate(DateStrToRoc(ctx_.today())));
}

// A nonblank VALIDDATE is normalized and a blank one stays blank. CUSFACID is then replaced by
// what CheckExists returns.
void TQuoteRules::HeaderSaveChecks() {
    CheckPayWay();
    const QString valid = headerString(QStringLiteral("VALIDDATE"));
    if (!valid.trimmed().isEmpty())
        Table1.SetFieldValue(QStringLiteral("VALIDDATE"), NormRocDate(valid));
    partner_.CheckPayDays();
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), partner_.CheckExists());
}

// New lines start with unit id 3, no package head (SGID 0), quantity 1 and price 0, on both the
// quoted and the reply side.
void TQuoteRules::LineNewDefaults() {
    Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
    Table2.SetFieldValue(QStringLiteral("SGID"), 0);
    Table2.SetFieldValue(QStringLiteral("TMP_QTYU"), 1);
    Table2.SetFieldValue(QStringLiteral("QTYU"), 1);
    Table2.SetFieldValue(QStringLiteral("TMP_PRICEU"), 0);
    Table2.SetFieldValue(QStringLiteral("PRICEU"), 0);
}

// Only the goods number is checked at save, and the inserting flag is not used. Abort stops the
// post after the message.
void TQuoteRules::LineSaveChecks(bool) {
    // The goods number as it is offered: a package only while valid.
    if (findGoods(QStringLiteral("GOODSNO = :K"),
                  Table2.FieldValue(QStringLiteral("GOODSNO")).toString()) < 0) {
        ctx_.tell(QStringLiteral("無此產品或己經停用!"));
        Abort();
    }
}

void TQuoteRules::PartnerChosen(const QVariant& cusfacId, const QString& cusfacNo,
                                const QString& getWay, const QVariant& getDay) {
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), cusfacId);
    Table1.SetFieldValue(QStringLiteral("CUSFACNO"), cusfacNo);
    Table1.SetFieldValue(QStringLiteral("GETWAY"), getWay);
    Table1.SetFieldValue(QStringLiteral("GETDAY"), getDay);
}

// condition is pasted into the SQL text while the key is bound as :K. Types S and G pass only when
// today, as a RocToday string, lies between STARTDATE and OVERDATE. When StoppedGoodsRefused
// holds, only rows with STOPMARK 'False' count. The first row's GOODSID is returned, or -1 when
// there is none.
int TQuoteRules::findGoods(const QString& condition, const QVariant& key) const {
    QString sql = QStringLiteral(
                      "SELECT GOODSID FROM GOODS WHERE (%1) AND (GOODSTYPE NOT IN ('S', 'G') OR "
                      "(STARTDATE <= :T1 AND OVERDATE >= :T2))")
                      .arg(condition);
    if (StoppedGoodsRefused(*ctx_.database)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    const QString day = RocToday(ctx_.today());
    const auto g = OpenBound(*ctx_.database, sql, {{"K", key}, {"T1", day}, {"T2", day}});
    return g->IsEmpty() ? -1 : g->Fields()[0]->AsInteger();
}

int TQuoteRules::FindGoodsNo(const QString& goodsNo) {
    return findGoods(QStringLiteral("GOODSNO = :K"), goodsNo);
}

// The customer code is resolved for the header's customer first. The id found then goes through
// the same validity filter as a goods number.
int TQuoteRules::FindGoodsByCfNo(const QString& cfGoodsNo) {
    const int id =
        ::FindGoodsByCfNo(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(), cfGoodsNo);
    return id < 0 ? -1 : findGoods(QStringLiteral("GOODSID = :K"), id);
}

// An inactive lines table never has a content line.
bool TQuoteRules::IsContentLine() const {
    if (!Table2.Active()) return false;
    const QString cf = Table2.FieldValue(QStringLiteral("CFGOODSNO")).toString();
    return IsContentMarker(cf);
}

// When Fill fails nothing else happens. OutPiKind must parse as an integer 0..3 to pick a slot;
// otherwise the price Fill left stays. For example, OutPiKind 3 with MFRAC 2 writes SalePrices[3]
// (批發價) through RoundDec(2, …) into TMP_PRICEU.
void TQuoteRules::FillGoodsLine(int goodsId, bool withContents) {
    QString type;
    if (!goodsLine_.Fill(goodsId, SalePrices, type)) return;
    const QString kindText = ReadSystemsText(*ctx_.database, QStringLiteral("OutPiKind"));
    bool ok = false;
    const int kind = kindText.trimmed().toInt(&ok);
    if (ok && kind >= 0 && kind <= 3) {
        const int frac = ReadSystemsText(*ctx_.database, QStringLiteral("MFRAC")).toInt();
        // The reply of a new line follows through the quoted price's change.
        Table2.SetFieldValue(QStringLiteral("TMP_PRICEU"),
                             RoundDec(frac, static_cast<double>(SalePrices[kind])));
    }
    if (withContents && (type == QStringLiteral("S") || type == QStringLiteral("G")))
        appendContentLines(goodsId, type);
}

// Lines with GOODSID 0 are skipped. A goods number no longer found, because it is stopped or
// outside its valid dates, aborts with a message before any refill.
void TQuoteRules::UnitChanged() {
    if (!Table2.Active() || Table2.FieldValue(QStringLiteral("GOODSID")).toInt() == 0) return;
    const int id = FindGoodsNo(Table2.FieldValue(QStringLiteral("GOODSNO")).toString());
    if (id < 0) {
        ctx_.tell(QStringLiteral("找不到此產品編號或者已經停用!!"));
        Abort();
    }
    // A package head keeps the content lines it already has.
    FillGoodsLine(id, false);
}

// Each part line gets the part's goods, its quantity through RoundQty into TMP_QTYU and SGID set
// to the package id, and is posted at once.
void TQuoteRules::appendContentLines(int packageId, const QString& type) {
    for (const TPackagePart& p : PackageContents(*ctx_.database, packageId, type)) {
        Table2.Append();  // saves the head line first
        SetPartGoods(Table2, p);
        Table2.SetFieldValue(QStringLiteral("TMP_QTYU"), RoundQty(ctx_, p.qty));
        Table2.SetFieldValue(QStringLiteral("SGID"), packageId);
        Table2.Post();
    }
}

// deletingContents_ lets LineAfterDelete remove content lines without this refusal. For a head
// whose type is S or G, its GOODSID is remembered for LineAfterDelete; any other goods clears
// deletedHead_. A goods number missing from GOODS aborts the delete.
void TQuoteRules::LineBeforeDelete() {
    if (deletingContents_) return;
    if (IsContentLine()) {
        ctx_.tell(QStringLiteral(
            "此筆為[特賣內容]或[贈品內容]不得刪除,請刪除此筆的帶頭產品,自然會刪除此明細"));
        Abort();
    }
    const auto g = OpenBound(*ctx_.database,
                             QStringLiteral("SELECT GOODSID, GOODSTYPE FROM GOODS WHERE GOODSNO = "
                                            ":NO"),
                             {{"NO", Table2.FieldValue(QStringLiteral("GOODSNO")).toString()}});
    if (g->IsEmpty()) {
        ctx_.tell(QStringLiteral("找不到此產品編號!!!!!!"));
        Abort();
    }
    const QString type = g->FieldByName("GOODSTYPE")->AsString();
    deletedHead_ = type == QStringLiteral("S") || type == QStringLiteral("G")
                       ? Table2.FieldValue(QStringLiteral("GOODSID"))
                       : QVariant();
}

// deletedHead_ is cleared before the loop, and the guard keeps the nested delete hooks from
// running this again. Starting at the row the cursor lands on, consecutive content lines whose
// SGID equals the head's id are deleted. The loop stops at another row, the end or an empty table.
void TQuoteRules::LineAfterDelete() {
    if (deletingContents_ || deletedHead_.isNull() || !deletedHead_.isValid()) return;
    const QScopedValueRollback<bool> guard(deletingContents_, true);
    const int head = deletedHead_.toInt();
    deletedHead_ = QVariant();
    // Only the content lines that follow the deleted head: another head of the same package keeps
    // its own.
    while (!Table2.IsEmpty() && !Table2.Eof() && IsContentLine() &&
           Table2.FieldValue(QStringLiteral("SGID")).toInt() == head)
        Table2.Delete();
}

// Returns an empty map when the header table is inactive, or empty and not being edited;
// CurrentLines then returns no lines.
QVariantMap TQuoteRules::CurrentHeader() const {
    QVariantMap h;
    if (!Table1.Active() || (const_cast<TTable&>(Table1).IsEmpty() && !HeaderEditing())) return h;
    for (const char* f : {"QUOTENO", "CUSFACID", "CUSFACNO", "GETWAY", "GETDAY"})
        h.insert(QString::fromUtf8(f), Table1.FieldValue(QString::fromUtf8(f)));
    return h;
}

// Lines are read back from the database ordered by SQNO, so only saved lines are returned, not
// unsaved edits on screen.
std::vector<QVariantMap> TQuoteRules::CurrentLines() const {
    std::vector<QVariantMap> out;
    const QVariantMap h = CurrentHeader();
    if (h.isEmpty()) return out;
    auto q = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT SUBNO, GOODSID, GOODSNO, CFGOODSNO, GOODSNAME, "
                                      "FORMATA, UNITID, UNIT, PRICEU, QTYU, NOTE, GOODSCOST FROM "
                                      "%1 WHERE QUOTENO = :NO ORDER BY SQNO")
                           .arg(LinesTable()),
                       {{"NO", h.value(QStringLiteral("QUOTENO"))}});
    for (q->First(); !q->Eof(); q->Next()) out.push_back(RowByName(*q));
    return out;
}
