// The shared document rules: rights, the session, numbering, lines, totals, finish and restore,
// the save and delete writes, and the failed write.
#include "documents/docrules.h"

#include <QDateTime>
#include <QHash>
#include <QScopedValueRollback>
#include <algorithm>
#include <map>
#include <utility>

#include "core/boundstatement.h"
#include "core/confirmations.h"
#include "core/docno.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/rocdatefield.h"
#include "core/rounding.h"
#include "core/stockupdates.h"
#include "documents/headerfields.h"
#include "documents/typeddocno.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"

namespace {

bool IsEditState(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

}  // namespace

double DocTotal(double taxPercent, double moneyA, double discount) {
    return RoundDec(0, (taxPercent / 100 + 1) * moneyA - discount);
}

void TDocRules::followAskedByReply() {
    Table2.AddCalcField(QStringLiteral("TMP_TPRICE"), ftFloat);
    auto engineCalc = Table2.OnCalcFields;
    Table2.OnCalcFields = [this, engineCalc](TDataSet* ds) {
        engineCalc(ds);
        Table2.SetFieldValue(QStringLiteral("TMP_TPRICE"),
                             Table2.FieldValue(QStringLiteral("TMP_QTYU")).toDouble() *
                                 Table2.FieldValue(QStringLiteral("TMP_PRICEU")).toDouble());
    };
    auto previousAfterOpen = Table2.AfterOpen;
    Table2.AfterOpen = [this, previousAfterOpen](TDataSet* ds) {
        if (previousAfterOpen) previousAfterOpen(ds);
        // Bound once the fields exist.
        const std::pair<const char*, const char*> follows[] = {{"TMP_QTYU", "QTYU"},
                                                               {"TMP_PRICEU", "PRICEU"}};
        for (const auto& [asked, reply] : follows)
            if (TField* f = Table2.FindField(QString::fromUtf8(asked))) {
                const QString replyField = QString::fromUtf8(reply);
                f->OnChange = [this, replyField](TField* changed) {
                    if (Table2.State() == dsInsert)
                        Table2.SetFieldValue(replyField, changed->AsVariant());
                };
            }
    };
}

TDocRules::TDocRules(const CoreContext& ctx, TDocNames names)
    : HeaderLinesDocument(ctx, TablesOf(names)),
      names_(std::move(names)),
      prices_(ctx_, names_.historyPriceField),
      partner_(ctx_, Table1, names_),
      guards_(ctx_, names_.headerTable, names_.noField),
      returned_(ctx_, names_),
      line_(ctx_, Table2, names_) {
    Table1.AddCalcField(QStringLiteral("TOTALM"), ftFloat);
    Table2.AddCalcField(QStringLiteral("TPRICE"), ftFloat);

    Table1.BeforeInsert = [this](TDataSet*) { setReadOnlyMode(false); };
    Table1.OnCalcFields = [this](TDataSet*) { Table1CalcFields(); };
    Table1.AfterScroll = [this](TDataSet*) { CurFinish = finishFlag(); };

    Table2.OnNewRecord = [this](TDataSet*) { Table2NewRecord(); };
    Table2.BeforeInsert = [this](TDataSet*) { Table2BeforeEdit(true); };
    Table2.BeforeEdit = [this](TDataSet*) { Table2BeforeEdit(false); };
    Table2.BeforePost = [this](TDataSet*) { Table2BeforePost(); };
    Table2.AfterPost = [this](TDataSet*) { Table2AfterPost(); };
    Table2.BeforeDelete = [this](TDataSet*) { Table2BeforeDelete(); };
    Table2.AfterDelete = [this](TDataSet*) { Table2AfterDelete(); };
    Table2.AfterCancel = [this](TDataSet*) { Table2AfterCancel(); };
    Table2.OnCalcFields = [this](TDataSet*) { Table2CalcFields(); };
}

void TDocRules::Opened() {
    CurFinish = finishFlag();
    SavedTotal = 0;
    SavedPartnerNo.clear();
    SavedDocNo.clear();
    PostIdle = QStringLiteral("Y");
    setReadOnlyMode(true);
}

QString TDocRules::headerString(const QString& field) const { return HeaderText(Table1, field); }

double TDocRules::headerFloat(const QString& field) const { return HeaderNumber(Table1, field); }

void TDocRules::setHeaderIfPresent(const QString& field, const QVariant& value) {
    if (Table1.FindField(field)) Table1.SetFieldValue(field, value);
}

// A kind without a stored finished flag (an order, an inquiry) counts every stored document as
// finished: it is read-only until restored. While one is typed the flag lives here.
QString TDocRules::finishFlag() const {
    if (!names_.finishes) return QStringLiteral("N");
    if (Table1.FindField(QStringLiteral("FINISH"))) return headerString(QStringLiteral("FINISH"));
    if (HeaderEditing()) return typedFinish_;
    return Table1.Active() && !const_cast<TTable&>(Table1).IsEmpty() ? QStringLiteral("Y")
                                                                     : QString();
}
void TDocRules::setFinishFlag(const QString& flag) {
    if (!names_.finishes) return;
    if (Table1.FindField(QStringLiteral("FINISH")))
        Table1.SetFieldValue(QStringLiteral("FINISH"), flag);
    else
        typedFinish_ = flag;
}
QString TDocRules::docNo() const { return headerString(names_.noField); }
QString TDocRules::partnerNo() const { return headerString(QStringLiteral("CUSFACNO")); }

double TDocRules::TotalM() const {
    return DocTotal(headerFloat(QStringLiteral("TAX")), headerFloat(QStringLiteral("MONEYA")),
                    headerFloat(QStringLiteral("DISCOUNT")));
}

void TDocRules::setReadOnlyMode(bool readOnly) {
    if (view.setReadOnlyMode) view.setReadOnlyMode(readOnly);
}

void TDocRules::reopenLines() {
    Table2.Close();
    Table2.Open();
}

// --- header

void TDocRules::NewHeader() {
    linesSavedThisEdit_.clear();
    storedFinished_ = false;
    storedPartner_ = QVariant();
    setFinishFlag(QStringLiteral("N"));
    setHeaderIfPresent(QStringLiteral("TMONEY"), 0);
    setHeaderIfPresent(QStringLiteral("OKMONEY"), 0);
    NewHeaderDefaults();
    CurFinish = QStringLiteral("N");
}

void TDocRules::NewHeaderRefused() {
    setReadOnlyMode(true);
    SessionEnded();
}

void TDocRules::EditChecks() {
    if (CurFinish == QStringLiteral("Y")) {
        ctx_.tell(names_.texts.finishedEditRefusal);
        Abort();
    }
    storedFinished_ = finishFlag() == QStringLiteral("Y");
    typedFinish_ = finishFlag();
    storedPartner_ = Table1.FieldValue(QStringLiteral("CUSFACID"));
}

void TDocRules::EditStarted() {
    linesSavedThisEdit_.clear();
    setReadOnlyMode(false);
}

void TDocRules::SaveChecks() {
    finishBefore_.clear();  // known once the save reaches its finish
    partner_.ForgetBalance();
    try {
        // A line still being entered belongs to the document: saved first (an untouched new line
        // is dropped), never lost when the lines are read again after the save.
        if (IsEditState(Table2)) Table2.CheckBrowseMode();
        for (const char* name : {"TAX", "DISCOUNT"}) {
            const QString f = QString::fromUtf8(name);
            if (Table1.FindField(f) && Table1.FieldValue(f).isNull()) Table1.SetFieldValue(f, 0);
        }
        // A date set by other means than typing (a copy, an import) is checked here.
        NormalizeHeaderDate(ctx_, Table1, names_.dateField);
        HeaderSaveChecks();
        if (Table1.State() == dsInsert && DocNoKind == QStringLiteral("4") && DocNoTaken(docNo()))
            RefuseTakenDocNo(ctx_);
        RecalcMoneyA();
        CreditCheck();
        PostIdle = QStringLiteral("N");
        finishBefore_ = finishFlag();
        if (names_.finishes && finishBefore_ != QStringLiteral("Y")) {
            // The save finishes through the finish button's own steps, the term check first.
            if (names_.finishChecksPayWay) CheckPayWay();
            finish();
        }
        LinesChecksAtSave();
    } catch (const EAbort&) {
        // An abandoned save keeps returned lines locked; a finish it made is taken back.
        if (finishFlag() != finishBefore_)
            backToTyped();
        else
            PostIdle = QStringLiteral("Y");
        throw;
    }
}

void TDocRules::SettleWrite() {
    if (Table1.State() == dsInsert) settleDocNo();
    settleVoucherGuards();
}

// A number another workstation saved since it was drawn is drawn again; a typed number (kind
// "4") is the user's and is refused instead. Inside the write, so no one takes it after this.
void TDocRules::settleDocNo() {
    if (!DocNoTaken(docNo())) return;
    if (DocNoKind == QStringLiteral("4")) {
        ctx_.database->Rollback();
        RefuseTakenDocNo(ctx_);
    }
    const QString result = DrawDocNo();
    if (result.size() >= 2) Table1.SetFieldValue(names_.noField, result.mid(1, 9));
}

void TDocRules::SaveWritten(const TDocSnapshot& saved) {
    // One save, one moment: its lines are stamped alike (and their price memory goes together).
    saveMoment_ = QDateTime::currentDateTime();
    // The price memory of goods on one line only is written grouped after the lines; goods on
    // several lines keep the order of their lines' writes.
    QHash<QString, int> linesOfGoods;
    for (const QVariantMap& line : saved.lines)
        ++linesOfGoods[line.value(QStringLiteral("GOODSID")).toString()];
    prices_.BeginSave();
    for (const QVariantMap& line : saved.lines) {
        prices_.Hold(linesOfGoods.value(line.value(QStringLiteral("GOODSID")).toString()) == 1);
        const QString cf = line.value(QStringLiteral("CFGOODSNO")).toString();
        if (names_.remembersPartnerCodes && !cf.trimmed().isEmpty())
            SaveCfGoodsNo(ctx_, saved.header.value(QStringLiteral("CUSFACID")).toInt(),
                          line.value(QStringLiteral("GOODSID")).toInt(), cf);
        // The price memory follows the lines saved in this edit, as each line save wrote it:
        // an old document saved again untouched does not make its prices the latest.
        const qint64 sqno = line.value(QStringLiteral("SQNO")).toLongLong();
        if (!session_.CameFromStore(sqno) || linesSavedThisEdit_.contains(sqno)) SavedLine(line);
    }
    prices_.EndSave();
    RecalcReturnedQty();
    AfterSaveRecalc();
}

// Nothing of a stopped save is stored: the header is as typed before the save finished it, open
// for another save or a cancel.
void TDocRules::backToTyped() {
    PostIdle = QStringLiteral("Y");
    rollBack();
    if (!HeaderEditing() || finishBefore_.isEmpty()) return;
    setFinishFlag(finishBefore_);
    CurFinish = finishBefore_;
    setReadOnlyMode(false);
}

void TDocRules::WriteFailed(const EDatabaseError& error) {
    if (inFailedWrite_) return;
    const QScopedValueRollback<bool> guard(inFailedWrite_, true);
    // These say what happened and what to do in the user's terms already.
    const bool sessionEnded =
        error.Code() == dbeConnectionLost || error.Code() == dbeOutcomeUnknown;
    if (error.Code() == dbeLocked || sessionEnded) {
        ctx_.tell(error.Message());
        errorTold_ = true;
    } else {
        if (names_.failedWriteShowsError) ctx_.tell(error.Message());
        errorTold_ = names_.failedWriteShowsError;
        ctx_.tell(names_.texts.failedWriteText);
    }
    backToTyped();
    // The failure is the action's one answer: nothing after it tells another. A work copy that
    // went with the server's session has nothing to show again (its lines are read at the next
    // action); otherwise what the rollback took back of it (a number drawn again) shows again,
    // or the screen lags quietly until the next action.
    if (sessionEnded) return;
    try {
        Table2.Refresh();
    } catch (const EDatabaseError&) {
    }
}

void TDocRules::Saved() {
    setReadOnlyMode(true);
    CurFinish = finishFlag();
    PostIdle = QStringLiteral("Y");
    SessionEnded();
}

void TDocRules::Cancelled() {
    CurFinish = finishFlag();
    PostIdle = QStringLiteral("Y");
    setReadOnlyMode(true);
    SessionEnded();
}

void TDocRules::DeleteChecks() {
    const QString refusal = SettledDeleteRefusal(headerString(QStringLiteral("VOUCHERNO")),
                                                 headerFloat(QStringLiteral("OKMONEY")));
    if (!refusal.isEmpty()) {
        ctx_.tell(refusal);
        Abort();
    }
    ConfirmDelete(ctx_);
    HeaderDeleteConfirmed();
    const QString deletedNo = session_.IsOpen() ? session_.StoredNo() : docNo();
    // Every line is tested before anything is deleted.
    if (linesCarryReturns() && returned_.AnyReturned(deletedNo)) {
        ctx_.tell(ReturnedLineRefusal());
        Abort();
    }
    savedKind_ = headerString(SourceKindField());
    savedSourceNo_ = headerString(SourceNoField());
    savedPartner_ = Table1.FieldValue(QStringLiteral("CUSFACID"));
}

void TDocRules::DeleteWritten(const TDocSnapshot& /*deleted*/) {
    AfterDeleteRecalc(savedKind_, savedSourceNo_, savedPartner_);
}

void TDocRules::Deleted() {
    setReadOnlyMode(true);
    CurFinish = finishFlag();
    SessionEnded();
}

void TDocRules::Table1CalcFields() { Table1.SetFieldValue(QStringLiteral("TOTALM"), TotalM()); }

void TDocRules::checkTypedDocNo() {
    const bool inserting = Table1.State() == dsInsert;
    if (inserting && DocNoKind != QStringLiteral("4")) return;  // the numbering's own
    CheckTypedDocNo(ctx_, Table1, names_.noField, [&](const QString& no) {
        return (inserting || no != session_.StoredNo()) && DocNoTaken(no);
    });
}

void NormalizeHeaderDate(const CoreContext& ctx, TTable& header, const QString& field) {
    if (!header.Active() || !header.FindField(field)) return;
    const QString date = header.FieldValue(field).toString();
    // A document without a date falls out of every period report and date range.
    if (date.trimmed().isEmpty()) {
        ctx.tell(QStringLiteral("日期碼數不夠 ,請檢查輸入資料!"));
        Abort();
    }
    const QString norm = NormRocDate(date);
    if (!IsValidLongRocDate(norm)) {
        ctx.tell(norm + QStringLiteral("是無效的民國日期"));
        Abort();
    }
    header.SetFieldValue(field, norm);
}

double TDocRules::MoneyA(double linesSum) const { return RoundDec(4, linesSum); }

QString TDocRules::linesTotalSql() const {
    return QStringLiteral("SELECT SUM(QTY*PRICE*DISCOUNT/100) FROM %1 WHERE %2 = :NO")
        .arg(LinesTable(), names_.noField);
}

// The total a line's store or removal changes comes back in the same round trip on a server.
void TDocRules::readTotalAlong() {
    if (!HeaderEditing() || !Table1.FindField(QStringLiteral("MONEYA"))) return;
    ReadAlongNextWrite(*ctx_.database, linesTotalSql(), {{"NO", docNo()}});
}

void TDocRules::RecalcMoneyA() {
    if (!HeaderEditing() || !Table1.FindField(QStringLiteral("MONEYA"))) return;
    const double sum = ScalarBound(*ctx_.database, linesTotalSql(), {{"NO", docNo()}});
    Table1.SetFieldValue(QStringLiteral("MONEYA"), MoneyA(sum));
    setHeaderIfPresent(QStringLiteral("TMONEY"), TotalM());
}

bool TDocRules::PartnerEntered(const QString& cusfacNo) {
    if (!HeaderEditing()) return true;
    const QVariant id = partner_.IdOf(cusfacNo);
    if (id.isNull()) return false;
    partner_.Apply(id, false);
    PartnerApplied();
    return true;
}

void TDocRules::RecordTradingTerms() {
    if (!HeaderEditing()) {
        ctx_.tell(QStringLiteral("請先進入編輯模式方可修改!"));
        Abort();
    }
    partner_.WriteBack();
}

void TDocRules::CheckPayWay() { partner_.CheckPayWay(view.focusPayWay); }

// --- finishing helpers

void TDocRules::RecalcReturnedQty() {
    if (returned_.Recount(docNo()) && Table2.Active() && !LineEditing()) Table2.Refresh();
}

void TDocRules::dropAllLines() {
    if (LineEditing()) Table2.Cancel();
    for (Table2.First(); !Table2.IsEmpty();) Table2.Delete();
}

void TDocRules::bbtnFinishClick() {
    if (!names_.finishes) return;
    if (names_.finishChecksPayWay) CheckPayWay();
    if (finishFlag() == QStringLiteral("Y"))
        restore();
    else
        finish();
}

void TDocRules::finish() {
    if (FinishSuppressed()) {
        if (view.focusSourceNo) view.focusSourceNo();
        return;
    }
    if (!ctx_.askYesNo(names_.texts.finishQuestion, kProductName, false)) Abort();
    const QString refusal = guardRefusal(headerString(QStringLiteral("VOUCHERNO")).trimmed(),
                                         headerFloat(QStringLiteral("OKMONEY")));
    if (!refusal.isEmpty()) {
        ctx_.tell(refusal);
        Abort();
    }
    if (!HeaderEditing()) Table1.Edit();
    setFinishFlag(QStringLiteral("Y"));
    setReadOnlyMode(true);
    CurFinish = QStringLiteral("Y");
    Finished();
    if (view.focusSourceNo) view.focusSourceNo();
}

QString TDocRules::guardRefusal(const QString& voucher, double okMoney) const {
    return SettlementRefusal({SavedTotal, SavedPartnerNo, SavedDocNo},
                             {TotalM(), partnerNo(), docNo()}, voucher, okMoney,
                             names_.texts.docWord);
}

// Inside the save's write: a voucher another workstation saved meanwhile has written the stored
// header's voucher number and settled amount. The header keeps them (they are the vouchers', not
// the typist's) and the guards are asked again with them.
void TDocRules::settleVoucherGuards() {
    if (session_.StoredNo().isEmpty() || !Table1.FindField(QStringLiteral("OKMONEY")) ||
        !Table1.FindField(QStringLiteral("VOUCHERNO")))
        return;
    QVariant voucher, okMoney;
    if (!guards_.ReadStored(session_.StoredNo(), voucher, okMoney)) return;
    Table1.SetFieldValue(QStringLiteral("VOUCHERNO"), voucher);
    Table1.SetFieldValue(QStringLiteral("OKMONEY"), okMoney);
    if (finishFlag() != QStringLiteral("Y") || FinishSuppressed()) return;
    const QString refusal = guardRefusal(voucher.toString().trimmed(), okMoney.toDouble());
    if (refusal.isEmpty()) return;
    ctx_.database->Rollback();
    ctx_.tell(refusal);
    Abort();
}

void TDocRules::restore() {
    if (FinishSuppressed()) return;
    if (!ctx_.askYesNo(names_.texts.restoreQuestion, kProductName, false)) return;
    SavedTotal = TotalM();
    SavedPartnerNo = partnerNo();
    SavedDocNo = docNo();
    CurFinish = QStringLiteral("N");
    try {
        if (!HeaderEditing()) Table1.Edit();
    } catch (...) {
        CurFinish = finishFlag();
        throw;
    }
    setFinishFlag(QStringLiteral("N"));
    setReadOnlyMode(false);
    Restored();
    if (view.focusSourceNo) view.focusSourceNo();
}

void TDocRules::SaveAll() {
    try {
        if (IsEditState(Table2)) Table2.Post();
        if (IsEditState(Table1)) Table1.Post();
    } catch (...) {
        dropLineQuietly();
        throw;
    }
}

// The line change a failed save leaves is dropped; the failure is the save's one answer, so the
// total the drop reads again waits for the next action when it cannot be read.
void TDocRules::dropLineQuietly() {
    if (!IsEditState(Table2)) return;
    try {
        Table2.Cancel();
    } catch (const EDatabaseError&) {
    }
}

bool TDocRules::CanClose() const {
    if (!HeaderEditing()) return true;
    ctx_.tell(QStringLiteral("單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開"));
    return false;
}

void TDocRules::RecountOkMoney(const QString& settledTable, const QString& settledNoField) {
    if (IsEditState(Table2)) Table2.Post();
    if (IsEditState(Table1)) Table1.Post();
    if (!ctx_.askYesNo(QStringLiteral("確定要重算已沖金額？"), kProductName, false)) Abort();
    guards_.RecountOkMoney(docNo(), settledTable, settledNoField);
}

// --- lines

void TDocRules::Table2NewRecord() {
    line_.NewLineDefaults();
    LineNewDefaults();
    if (view.lineButtonsChanged) view.lineButtonsChanged();
}

void TDocRules::Table2BeforeEdit(bool inserting) {
    if (!HeaderEditing()) Abort();  // lines change only inside an open document
    RefuseMissingDocNo(ctx_, docNo());
    // A new line is no change of the line the cursor stands on.
    if (!inserting && PostIdle == QStringLiteral("Y")) line_.RefuseReturnedLine();
}

void TDocRules::Table2BeforePost() {
    if (!HeaderEditing()) return;
    const bool inserting = Table2.State() == dsInsert;
    refuseTypedSourceLine(inserting);
    LineSaveChecks(inserting);
    RefuseMissingDocNo(ctx_, docNo());
    Table2.SetFieldValue(names_.noField, docNo());
    lineReads_ = line_.Store(docNo(), inserting && !CopyingIn ? LinesTable() : QString(),
                             LineReadsAtSave(inserting));
    LineSourceLink();
    LineConvertedChecks();
    readTotalAlong();
}

// Lines of an order or lend document come only through the copy-in, which sets CopyingIn.
void TDocRules::refuseTypedSourceLine(bool inserting) {
    if (!inserting || CopyingIn) return;
    const QString kind = headerString(SourceKindField());
    const QString refusal = kind == QStringLiteral("O")   ? names_.texts.typedOrderLineRefusal
                            : kind == QStringLiteral("L") ? names_.texts.typedLendLineRefusal
                                                          : QString();
    if (refusal.isEmpty()) return;
    ctx_.tell(refusal);
    Abort();
}

void TDocRules::Table2AfterPost() {
    if (!HeaderEditing()) return;
    linesSavedThisEdit_.insert(Table2.FieldValue(QStringLiteral("SQNO")).toLongLong());
    RecalcMoneyA();
    if (view.lineButtonsChanged) view.lineButtonsChanged();
}

void TDocRules::Table2BeforeDelete() {
    line_.RefuseReturnedLine();
    LineBeforeDelete();
    readTotalAlong();
}

void TDocRules::Table2AfterDelete() {
    LineAfterDelete();
    RecalcMoneyA();
}

void TDocRules::Table2AfterCancel() {
    RecalcMoneyA();
    if (view.lineButtonsChanged) view.lineButtonsChanged();
}

void TDocRules::Table2CalcFields() { line_.ShowTotal(); }
