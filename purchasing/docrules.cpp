// The shared document rules: rights, transaction, numbering, lines, totals, finish and restore,
// cancel and delete, and the failed write.
#include "purchasing/docrules.h"

#include <QDateTime>
#include <cmath>
#include <utility>

#include "core/boundstatement.h"
#include "core/docno.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/rounding.h"
#include "core/sharedroutines.h"
#include "core/stockupdates.h"
#include "platform/db/abort.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"

namespace {

const QString kTransactionRefusal =
    QStringLiteral("其它相關表單的交易尚在進行中...\r\n請先完成其它表單交易動作");
const QString kNoDocNo = QStringLiteral("錯誤!缺少單據編號!");
const QString kReturnedLine = QStringLiteral("錯誤!此筆資料已退貨過，不允許修改！！!");

void Msg(const QString& text) { ShowMsg(text, kProductName, 1); }

bool IsEditState(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

}  // namespace

// Reads every rights row this user has for this form in this company. A single blank row yields
// default-constructed rights. Otherwise each right is granted only by a row holding exactly its
// text, and duplicate rows change nothing.
TDocRights ReadDocRights(TDatabase& db, const QString& userId, const QString& compId,
                         const QString& caption) {
    auto q = OpenBound(db,
                       QStringLiteral("SELECT POWERA FROM POWERA WHERE USERID = :U AND COMPID = :C "
                                      "AND FORMID = :F"),
                       {{"U", userId}, {"C", compId}, {"F", caption}});
    QStringList rows;
    for (q->First(); !q->Eof(); q->Next()) rows << q->Fields()[0]->AsString();
    for (const QString& r : rows)
        if (r.trimmed().isEmpty()) return TDocRights{};
    TDocRights r;
    r.insert = rows.contains(QStringLiteral("新增"));
    r.remove = rows.contains(QStringLiteral("刪除"));
    r.edit = rows.contains(QStringLiteral("修改"));
    r.finish = rows.contains(QStringLiteral("完成及還原"));
    r.lines = rows.contains(QStringLiteral("增修細項"));
    return r;
}

// Line letters: a document with no lines starts at "0". Otherwise only the first character of the
// highest letter is advanced by one code point, so "0" gives "1" and "A" gives "B".
QString NextSubNo(const QString& highest) {
    if (highest.isEmpty()) return QStringLiteral("0");
    return QString(QChar(highest.at(0).unicode() + 1));
}

// Turns the quantity and price typed in the chosen unit into the smallest unit. A zero factor
// counts as 1. Example: unit 1, qtyU 2, unit12 10, unit23 12 gives qty 240 and price priceU/120.
// Any other unit id leaves qty and price as the caller passed them.
void ConvertToSmallUnit(int unitId, double qtyU, double priceU, double unit12, double unit23,
                        double& qty, double& price) {
    if (unit12 == 0) unit12 = 1;
    if (unit23 == 0) unit23 = 1;
    switch (unitId) {
        case 1:
            qty = qtyU * unit23 * unit12;
            price = priceU / unit23 / unit12;
            break;
        case 2:
            qty = qtyU * unit23;
            price = priceU / unit23;
            break;
        case 3:
            qty = qtyU;
            price = priceU;
            break;
        default:
            break;
    }
}

// Tax is added to the line sum before the discount is taken off. Example: tax 5, moneyA 1000,
// discount 20 gives 1.05*1000-20 = 1030, passed through RoundDec at 0 places.
double DocTotal(double taxPercent, double moneyA, double discount) {
    return RoundDec(0, (taxPercent / 100 + 1) * moneyA - discount);
}

// The lines table is tied to the header through DataSource1 on the number field, so Table2 shows
// only the current header's lines. TOTALM and TPRICE are calculated fields filled by the
// OnCalcFields handlers below.
TDocRules::TDocRules(const CoreContext& ctx, TDocNames names)
    : ctx_(ctx), names_(std::move(names)) {
    const QString dbName = ctx_.database->DatabaseName();
    Table1.SetDatabaseName(dbName);
    Table1.SetTableName(names_.headerTable);
    Table1.SetIndexFieldNames(names_.dateField);
    Table1.AddCalcField(QStringLiteral("TOTALM"), ftFloat);
    Table2.SetDatabaseName(dbName);
    Table2.SetTableName(names_.linesTable);
    Table2.SetIndexFieldNames(names_.noField);
    Table2.SetMasterSource(&DataSource1);
    Table2.SetMasterFields(names_.noField);
    Table2.AddCalcField(QStringLiteral("TPRICE"), ftFloat);

    Table1.BeforeInsert = [this](TDataSet*) { Table1BeforeInsert(); };
    Table1.OnNewRecord = [this](TDataSet*) { Table1NewRecord(); };
    Table1.BeforeEdit = [this](TDataSet*) { Table1BeforeEdit(); };
    Table1.BeforePost = [this](TDataSet*) { Table1BeforePost(); };
    Table1.AfterPost = [this](TDataSet*) { Table1AfterPost(); };
    Table1.BeforeCancel = [this](TDataSet*) { Table1BeforeCancel(); };
    Table1.AfterCancel = [this](TDataSet*) { Table1AfterCancel(); };
    Table1.BeforeDelete = [this](TDataSet*) { Table1BeforeDelete(); };
    Table1.AfterDelete = [this](TDataSet*) { Table1AfterDelete(); };
    Table1.OnCalcFields = [this](TDataSet*) { Table1CalcFields(); };
    Table1.AfterScroll = [this](TDataSet*) { CurFinish = headerString(QStringLiteral("FINISH")); };
    // A rejected write: the transaction is gone, so the header must not stay in editing.
    Table1.OnPostError = [this](TDataSet*, EDatabaseError& e, TDataAction& action) {
        action = daFail;
        failedWrite(e.Message());
    };
    // An edit that the database rejects is handled like a rejected post.
    Table1.OnEditError = Table1.OnPostError;

    Table2.OnNewRecord = [this](TDataSet*) { Table2NewRecord(); };
    Table2.BeforeInsert = [this](TDataSet*) { Table2BeforeEdit(true); };
    Table2.BeforeEdit = [this](TDataSet*) { Table2BeforeEdit(false); };
    Table2.BeforePost = [this](TDataSet*) { Table2BeforePost(); };
    Table2.AfterPost = [this](TDataSet*) { Table2AfterPost(); };
    Table2.BeforeDelete = [this](TDataSet*) { Table2BeforeDelete(); };
    Table2.AfterDelete = [this](TDataSet*) { Table2AfterDelete(); };
    Table2.BeforeCancel = [this](TDataSet*) { Table2BeforeCancel(); };
    Table2.AfterCancel = [this](TDataSet*) { Table2AfterCancel(); };
    Table2.OnCalcFields = [this](TDataSet*) { Table2CalcFields(); };
}

// The cancel handlers are cleared first, so these forced cancels skip the rollback recalculation,
// the refresh and the orphan-line delete. The line is cancelled before the header.
TDocRules::~TDocRules() {
    // A form closed by force (program end) drops its open document.
    Table2.BeforeCancel = nullptr;
    Table2.AfterCancel = nullptr;
    Table1.BeforeCancel = nullptr;
    Table1.AfterCancel = nullptr;
    if (IsEditState(Table2)) Table2.Cancel();
    if (IsEditState(Table1)) Table1.Cancel();
    rollbackIfOpen();
}

// Rights are read before the tables open, so the lines are read-only from the start when the lines
// right is missing. Last() lands on the latest document by the date index. The saved total,
// partner and number are cleared so that finish() skips its comparisons until a restore captures
// them.
void TDocRules::Open(const QString& userId, const QString& compId) {
    rights = ReadDocRights(*ctx_.database, userId, compId, names_.rightsCaption);
    Table2.SetReadOnly(!rights.lines);
    Table1.Open();
    Table2.Open();
    Table1.Last();
    CurFinish = headerString(QStringLiteral("FINISH"));
    SavedTotal = 0;
    SavedPartnerNo.clear();
    SavedDocNo.clear();
    PostIdle = QStringLiteral("Y");
    setReadOnlyMode(true);
}

bool TDocRules::HeaderEditing() const { return IsEditState(Table1); }
bool TDocRules::LineEditing() const { return IsEditState(Table2); }

// Both accessors give an empty string or 0 while the header table is closed, so callers need no
// Active() check.
QString TDocRules::headerString(const QString& field) const {
    return Table1.Active() ? Table1.FieldValue(field).toString() : QString();
}
double TDocRules::headerFloat(const QString& field) const {
    return Table1.Active() ? Table1.FieldValue(field).toDouble() : 0;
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

// ownTransaction_ is set only when the start succeeds. If another form holds a transaction, the
// user is told, the view goes read-only, and Abort() stops the insert or edit that called this.
void TDocRules::startTransaction() {
    try {
        ctx_.database->StartTransaction();
        ownTransaction_ = true;
    } catch (const EDatabaseError&) {
        Msg(kTransactionRefusal);
        setReadOnlyMode(true);
        Abort();
    }
}

// Clearing the flag before the rollback means a second call, such as from AfterCancel after
// failedWrite, does nothing.
void TDocRules::rollbackIfOpen() {
    if (!ownTransaction_) return;  // another form's transaction is none of ours
    ownTransaction_ = false;
    if (ctx_.database->InTransaction()) ctx_.database->Rollback();
}

void TDocRules::commitIfOpen() {
    if (!ownTransaction_) return;
    ownTransaction_ = false;
    if (ctx_.database->InTransaction()) ctx_.database->Commit();
}

// Closing and reopening re-reads the lines from the database under the header's current number.
void TDocRules::reopenLines() {
    Table2.Close();
    Table2.Open();
}

// --- header

void TDocRules::Table1BeforeInsert() { setReadOnlyMode(false); }

// The transaction starts at the new record so that every line written before the header is saved
// falls inside it. GetDocNo returns a kind character followed by the number, and the number is the
// next 9 characters. If any default fails, the transaction is rolled back and the insert is
// abandoned.
void TDocRules::Table1NewRecord() {
    startTransaction();
    linesWritten_ = false;
    redrawnDocNo_.clear();
    try {
        Table1.SetFieldValue(names_.dateField, NormRocDate(DateStrToRoc(ctx_.today())));
        Table1.SetFieldValue(QStringLiteral("FINISH"), QStringLiteral("N"));
        QString result;
        GetDocNo(ctx_, names_.headerTable, names_.noField, result);
        DocNoKind = result.left(1);
        Table1.SetFieldValue(names_.noField, result.mid(1, 9));
        Table1.SetFieldValue(QStringLiteral("TMONEY"), 0);
        Table1.SetFieldValue(QStringLiteral("OKMONEY"), 0);
        NewHeaderDefaults();
    } catch (...) {
        rollbackIfOpen();
        setReadOnlyMode(true);
        throw;
    }
    CurFinish = QStringLiteral("N");
}

// A finished document can only be changed after restore(), which clears CurFinish before it calls
// Edit().
void TDocRules::Table1BeforeEdit() {
    if (CurFinish == QStringLiteral("Y")) {
        Msg(names_.finishedEditRefusal);
        Abort();
    }
    startTransaction();
    setReadOnlyMode(false);
}

// The hooks run in a fixed order: pending line, zero defaults, date, subclass checks, number,
// totals, credit, finishing. PostIdle "N" lets the finishing steps touch lines that were returned.
// If the document is not yet finished, saving it finishes it, and answering No to the question
// abandons the save.
void TDocRules::Table1BeforePost() {
    try {
        // A line still being entered belongs to the document: saved first (an untouched new line
        // is dropped), never lost when the lines are read again after the save.
        if (IsEditState(Table2)) Table2.CheckBrowseMode();
        // Null tax or discount would make TotalM and the stored TMONEY meaningless, so both become
        // 0.
        if (Table1.FieldValue(QStringLiteral("TAX")).isNull())
            Table1.SetFieldValue(QStringLiteral("TAX"), 0);
        if (Table1.FieldValue(QStringLiteral("DISCOUNT")).isNull())
            Table1.SetFieldValue(QStringLiteral("DISCOUNT"), 0);
        const QString date = headerString(names_.dateField);
        if (!date.trimmed().isEmpty()) Table1.SetFieldValue(names_.dateField, NormRocDate(date));
        HeaderSaveChecks();
        if (Table1.State() == dsInsert) {
            // Only a new header can redraw its number. If the number is still taken after that,
            // for example a typed number of kind "4", the save is refused.
            const QString no = redrawTakenDocNo();
            if (no != docNo()) Table1.SetFieldValue(names_.noField, no);
            if (DocNoTaken(docNo())) {
                ShowMessage(QStringLiteral("單號重覆!!此單號已經被使用了!!"));
                Abort();
            }
        }
        RecalcMoneyA();
        CreditCheck();
        PostIdle = QStringLiteral("N");
        if (headerString(QStringLiteral("FINISH")) != QStringLiteral("Y")) finish();
    } catch (const EAbort&) {
        // An abandoned save keeps returned lines locked.
        PostIdle = QStringLiteral("Y");
        throw;
    } catch (const EDatabaseError& e) {
        // The finishing statements failed part-way: nothing of them may stay.
        PostIdle = QStringLiteral("Y");
        failedWrite(e.Message());
        throw;
    }
}

// inFailedWrite_ stops re-entry while the cancels below run. The rollback comes first, so the
// cancel handlers find no transaction of ours. The guard is reset even if a cancel throws.
void TDocRules::failedWrite(const QString& error) {
    if (inFailedWrite_) return;
    inFailedWrite_ = true;
    if (names_.failedWriteShowsError && !error.isEmpty()) ShowMessage(error);
    Msg(names_.failedWriteText);
    rollbackIfOpen();
    // No transaction is left to save or cancel into: the header leaves editing and is read again.
    try {
        if (IsEditState(Table2)) Table2.Cancel();
        Table1.Cancel();
    } catch (...) {
        inFailedWrite_ = false;
        throw;
    }
    inFailedWrite_ = false;
}

// The commit comes before the recalculation and the re-read. The re-read shows the lines under the
// number the header was finally saved with.
void TDocRules::Table1AfterPost() {
    commitIfOpen();
    setReadOnlyMode(true);
    CurFinish = headerString(QStringLiteral("FINISH"));
    AfterSaveRecalc();
    PostIdle = QStringLiteral("Y");
    reopenLines();
}

// The source fields and partner are read before the cancel puts the header back, because
// AfterRollbackRecalc needs the values that were being edited.
void TDocRules::Table1BeforeCancel() {
    savedKind_ = headerString(SourceKindField());
    savedSourceNo_ = headerString(SourceNoField());
    savedPartner_ = Table1.FieldValue(QStringLiteral("CUSFACID"));
    if (IsEditState(Table2)) Table2.Cancel();
}

// After the rollback, Refresh re-reads the header as stored. The DELETE then removes every line
// whose number belongs to no header at all, across the whole lines table, not just this document.
void TDocRules::Table1AfterCancel() {
    rollbackIfOpen();
    Table1.Refresh();
    CurFinish = headerString(QStringLiteral("FINISH"));
    PostIdle = QStringLiteral("Y");
    setReadOnlyMode(true);
    AfterRollbackRecalc(savedKind_, savedSourceNo_, savedPartner_);
    ctx_.database->Execute(QStringLiteral("DELETE FROM %1 WHERE %1.%2 NOT IN ( SELECT DISTINCT "
                                          "%3.%2 FROM %3 )")
                               .arg(names_.linesTable, names_.noField, names_.headerTable));
    reopenLines();
}

// Deletion is refused once a voucher number exists or any amount has been settled. The lines are
// deleted one by one through Table2, so each line's delete hooks run. Because of the master link,
// IsEmpty() becomes true once this header has no lines left.
void TDocRules::Table1BeforeDelete() {
    if (!headerString(QStringLiteral("VOUCHERNO")).trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("會計己經產生傳票編號,不得再刪除!!!!"));
        Abort();
    }
    if (headerFloat(QStringLiteral("OKMONEY")) > 0) {
        ShowMessage(QStringLiteral("己經沖過帳,不得再刪除!!!!"));
        Abort();
    }
    ConfirmDelete();
    savedKind_ = headerString(SourceKindField());
    savedSourceNo_ = headerString(SourceNoField());
    if (IsEditState(Table2)) Table2.Cancel();
    Table2.First();
    while (!Table2.IsEmpty()) Table2.Delete();
    savedPartner_ = Table1.FieldValue(QStringLiteral("CUSFACID"));
}

// Commits only a transaction this object started itself.
void TDocRules::Table1AfterDelete() {
    commitIfOpen();
    setReadOnlyMode(true);
    CurFinish = headerString(QStringLiteral("FINISH"));
    AfterRollbackRecalc(savedKind_, savedSourceNo_, savedPartner_);
}

void TDocRules::Table1CalcFields() { Table1.SetFieldValue(QStringLiteral("TOTALM"), TotalM()); }

// True when any header row already carries this number.
bool TDocRules::DocNoTaken(const QString& no) const {
    return !OpenBound(*ctx_.database,
                      QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :NO")
                          .arg(names_.noField, names_.headerTable),
                      {{"NO", no}})
                ->IsEmpty();
}

// Another workstation may have saved the drawn number since it was drawn: the number is drawn
// again while this document has written nothing under it. Its first write takes the database's
// write lock until the save, so no other document can take the number after that; a typed
// number (kind "4") is the user's and stays refused instead.
QString TDocRules::redrawTakenDocNo() {
    // The current number is kept in three cases: a line was already written under it, it was typed
    // (kind "4"), or it is still free. A GetDocNo result shorter than 2 characters also keeps it.
    if (linesWritten_ || DocNoKind == QStringLiteral("4") || !DocNoTaken(docNo())) return docNo();
    QString result;
    GetDocNo(ctx_, names_.headerTable, names_.noField, result);
    return result.size() < 2 ? docNo() : result.mid(1, 9);
}

// The sum is taken from the stored lines of this number, so unsaved line edits are not counted.
// Example: qty 3, price 10, discount 90 gives 27. TMONEY stores the same total that TOTALM shows.
void TDocRules::RecalcMoneyA() {
    if (!HeaderEditing()) return;
    const double sum =
        ScalarBound(*ctx_.database,
                    QStringLiteral("SELECT SUM(QTY*PRICE*DISCOUNT/100) FROM %1 WHERE %2 = :NO")
                        .arg(names_.linesTable, names_.noField),
                    {{"NO", docNo()}});
    Table1.SetFieldValue(QStringLiteral("MONEYA"), RoundDec(4, sum));
    Table1.SetFieldValue(QStringLiteral("TMONEY"), TotalM());
}

void TDocRules::CheckPayWay() {
    if (headerString(names_.payWayField).trimmed().isEmpty()) {
        Msg(names_.payWayRefusal);
        if (view.focusPayWay) view.focusPayWay();
        Abort();
    }
}

// The one button toggles the state: a finished document is restored, an open one is finished. Both
// directions need a pay way.
void TDocRules::bbtnFinishClick() {
    CheckPayWay();
    if (headerString(QStringLiteral("FINISH")) == QStringLiteral("Y"))
        restore();
    else
        finish();
}

// The comparisons use the values captured by restore(). A SavedTotal of 0 means nothing was
// captured, so the amount checks are skipped. Example: okMoney 500, SavedTotal 500, total 480 is
// refused because the document is fully settled. When called from BeforePost, the header is
// already in edit.
void TDocRules::finish() {
    if (FinishSuppressed()) {
        if (view.focusSourceNo) view.focusSourceNo();
        return;
    }
    if (MessageBox(QStringLiteral("是否確定完成？"), kProductName,
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        Abort();
    const QString voucher = headerString(QStringLiteral("VOUCHERNO")).trimmed();
    const double okMoney = headerFloat(QStringLiteral("OKMONEY"));
    const double total = TotalM();
    const QString word = names_.docWord;
    auto refuse = [](const QString& text) {
        ShowMessage(text);
        Abort();
    };
    if (!voucher.isEmpty() && SavedTotal != 0 && total != SavedTotal)
        refuse(QStringLiteral("會計己經產生傳票編號,不得再修改金額!!!!"));
    if (!voucher.isEmpty() && partnerNo() != SavedPartnerNo)
        refuse(QStringLiteral("會計己經產生傳票編號,不得再改客戶編號!!!!"));
    if (!voucher.isEmpty() && docNo() != SavedDocNo)
        refuse(QStringLiteral("會計己經產生傳票編號,不得再改%1號!!!!").arg(word));
    if (okMoney > 0 && partnerNo() != SavedPartnerNo)
        refuse(QStringLiteral("己經沖過帳,不得再改客戶編號!!!!"));
    if (okMoney > 0 && docNo() != SavedDocNo)
        refuse(QStringLiteral("己經沖過帳,不得再改%1號!!!!").arg(word));
    if (okMoney >= SavedTotal && okMoney != 0 && SavedTotal != 0 && total != SavedTotal)
        refuse(QStringLiteral("己經沖帳完成,不得再修改金額!!"));
    // Setting FINISH from the button opens an edit, which starts its own transaction.
    if (!HeaderEditing()) Table1.Edit();
    Table1.SetFieldValue(QStringLiteral("FINISH"), QStringLiteral("Y"));
    setReadOnlyMode(true);
    CurFinish = QStringLiteral("Y");
    FinishEffects();
    if (view.focusSourceNo) view.focusSourceNo();
}

// The saved total, partner and number are captured before the edit, so a later finish can tell
// whether they changed. CurFinish must be "N" before Edit(), because Table1BeforeEdit refuses
// finished documents. It is put back if the edit fails.
void TDocRules::restore() {
    if (FinishSuppressed()) return;
    if (MessageBox(names_.restoreQuestion, kProductName,
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    SavedTotal = TotalM();
    SavedPartnerNo = partnerNo();
    SavedDocNo = docNo();
    CurFinish = QStringLiteral("N");
    try {
        if (!HeaderEditing()) Table1.Edit();
    } catch (...) {
        CurFinish = headerString(QStringLiteral("FINISH"));
        throw;
    }
    Table1.SetFieldValue(QStringLiteral("FINISH"), QStringLiteral("N"));
    setReadOnlyMode(false);
    try {
        // A database error while undoing the finishing effects rolls the whole document back
        // through failedWrite before the error goes on.
        RestoreEffects();
    } catch (const EDatabaseError& e) {
        failedWrite(e.Message());
        throw;
    }
    if (view.focusSourceNo) view.focusSourceNo();
}

// The line is posted before the header, because the header's post recalculates totals from stored
// lines. If either post fails, a pending line edit is dropped.
void TDocRules::SaveAll() {
    try {
        if (IsEditState(Table2)) Table2.Post();
        if (IsEditState(Table1)) Table1.Post();
    } catch (...) {
        if (IsEditState(Table2)) Table2.Cancel();
        throw;
    }
}

bool TDocRules::CanClose() const {
    if (!HeaderEditing()) return true;
    Msg(QStringLiteral("單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開"));
    return false;
}

// Pending edits are posted first, because the update below writes OKMONEY straight to the stored
// header. The settled amounts for this number are summed and written in one transaction. Errors
// are shown and not passed on.
void TDocRules::RecountOkMoney(const QString& settledTable, const QString& settledNoField) {
    if (IsEditState(Table2)) Table2.Post();
    if (IsEditState(Table1)) Table1.Post();
    if (MessageBox(QStringLiteral("確定要重算已沖金額？"), kProductName,
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        Abort();
    try {
        const QString no = docNo();
        WithTransaction(*ctx_.database, [&] {
            const double sum =
                ScalarBound(*ctx_.database,
                            QStringLiteral("SELECT SUM(MONEYA) FROM %1 WHERE %2 = :NO")
                                .arg(settledTable, settledNoField),
                            {{"NO", no}});
            ExecBound(*ctx_.database,
                      QStringLiteral("UPDATE %1 SET OKMONEY = :SUM WHERE %2 = :NO")
                          .arg(names_.headerTable, names_.noField),
                      {{"SUM", sum}, {"NO", no}});
        });
    } catch (const EDatabaseError& e) {
        ShowMessage(QStringLiteral("計算已沖金額發生錯誤!") + e.Message());
    }
}

// --- lines

void TDocRules::Table2NewRecord() {
    // The store comes from the SYSTEMS row when one exists. DISCOUNT 100 means the full price,
    // QTYT3 0 means nothing returned, and the line starts at one of unit 1.
    const auto sys = OpenBound(*ctx_.database, QStringLiteral("SELECT STOREID FROM SYSTEMS"));
    if (!sys->IsEmpty())
        Table2.SetFieldValue(QStringLiteral("STOREID"), sys->Fields()[0]->AsVariant());
    Table2.SetFieldValue(QStringLiteral("DISCOUNT"), 100);
    Table2.SetFieldValue(QStringLiteral("QTYT3"), 0);
    Table2.SetFieldValue(QStringLiteral("QTYU"), 1);
    Table2.SetFieldValue(QStringLiteral("UNITID"), 1);
    LineNewDefaults();
    if (view.lineButtonsChanged) view.lineButtonsChanged();
}

// Lines change only while the header is in edit and has a number. A returned line (QTYT3 > 0) is
// refused unless the header save is running, when PostIdle is "N".
void TDocRules::Table2BeforeEdit(bool inserting) {
    if (!HeaderEditing()) Abort();  // lines change only inside an open document
    if (docNo().trimmed().isEmpty()) {
        Msg(kNoDocNo);
        Abort();
    }
    // A new line is no change of the line the cursor stands on.
    if (!inserting && Table2.FieldValue(QStringLiteral("QTYT3")).toDouble() > 0 &&
        PostIdle == QStringLiteral("Y")) {
        Msg(kReturnedLine);
        Abort();
    }
}

// The line is stamped with the number the header will carry. A redrawn number is only remembered
// here and given to the header in Table2AfterPost. The goods number must exist, and stopped goods
// are excluded when this document honours SYSTEMS.STOPP = "N".
void TDocRules::Table2BeforePost() {
    if (!HeaderEditing()) return;
    const bool inserting = Table2.State() == dsInsert;
    LineSaveChecks(inserting);
    if (docNo().trimmed().isEmpty()) {
        Msg(kNoDocNo);
        Abort();
    }
    // The header takes a redrawn number once the line is written: changing it now would make
    // the lines follow the header and drop the line being saved.
    const QString no = Table1.State() == dsInsert ? redrawTakenDocNo() : docNo();
    if (no != docNo()) redrawnDocNo_ = no;
    Table2.SetFieldValue(names_.noField, no);
    LineSourceLink();
    QString sql = QStringLiteral("SELECT GOODSID, UNIT12, UNIT23 FROM GOODS WHERE GOODSNO = :NO");
    const auto stopp = OpenBound(*ctx_.database, QStringLiteral("SELECT STOPP FROM SYSTEMS"));
    if (names_.lineGoodsHonoursStop && !stopp->IsEmpty() &&
        stopp->Fields()[0]->AsString() == QStringLiteral("N"))
        sql += QStringLiteral(" AND STOPMARK = 'False'");
    const auto goods = OpenBound(*ctx_.database, sql,
                                 {{"NO", Table2.FieldValue(QStringLiteral("GOODSNO")).toString()}});
    if (goods->IsEmpty()) {
        ShowMessage(names_.noGoodsRefusal);
        Abort();
    }
    // Copied-in lines keep the line letter they came with. Only lines typed by hand get the next
    // letter after the highest stored one.
    if (inserting && !CopyingIn) {
        const auto top = OpenBound(*ctx_.database,
                                   QStringLiteral("SELECT MAX(SUBNO) FROM %1 WHERE %2 = :NO")
                                       .arg(names_.linesTable, names_.noField),
                                   {{"NO", docNo()}});
        Table2.SetFieldValue(QStringLiteral("SUBNO"),
                             NextSubNo(top->IsEmpty() ? QString() : top->Fields()[0]->AsString()));
    }
    double qty = Table2.FieldValue(QStringLiteral("QTY")).toDouble();
    double price = Table2.FieldValue(QStringLiteral("PRICE")).toDouble();
    ConvertToSmallUnit(Table2.FieldValue(QStringLiteral("UNITID")).toInt(),
                       Table2.FieldValue(QStringLiteral("QTYU")).toDouble(),
                       Table2.FieldValue(QStringLiteral("PRICEU")).toDouble(),
                       goods->FieldByName("UNIT12")->AsFloat(),
                       goods->FieldByName("UNIT23")->AsFloat(), qty, price);
    // A vendor goods code typed on the line is remembered for this vendor and goods id.
    const QString cf = Table2.FieldValue(QStringLiteral("CFGOODSNO")).toString();
    if (!cf.trimmed().isEmpty())
        SaveCfGoodsNo(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(),
                      Table2.FieldValue(QStringLiteral("GOODSID")).toInt(), cf);
    for (const char* f : {"PRICEU", "QTYU"})
        Table2.SetFieldValue(QString::fromUtf8(f),
                             RoundDec(6, Table2.FieldValue(QString::fromUtf8(f)).toDouble()));
    Table2.SetFieldValue(QStringLiteral("QTY"), RoundDec(6, qty));
    Table2.SetFieldValue(QStringLiteral("PRICE"), RoundDec(6, price));
    LineConvertedChecks();
}

// Once a line is stored, the number can no longer be redrawn. After the header takes the redrawn
// number, the master link re-reads the lines under it, and the cursor goes to the last line.
void TDocRules::Table2AfterPost() {
    if (!HeaderEditing()) return;
    linesWritten_ = true;
    if (!redrawnDocNo_.isEmpty()) {
        Table1.SetFieldValue(names_.noField, std::exchange(redrawnDocNo_, QString()));
        Table2.Last();
    }
    RecalcMoneyA();
    LineAfterPost();
    if (view.lineButtonsChanged) view.lineButtonsChanged();
}

// Returned lines can never be deleted. The header's source fields are captured before the delete,
// for LineSourceRecalc afterwards.
void TDocRules::Table2BeforeDelete() {
    if (Table2.FieldValue(QStringLiteral("QTYT3")).toDouble() > 0) {
        Msg(kReturnedLine);
        Abort();
    }
    lineKind_ = headerString(SourceKindField());
    lineSourceNo_ = headerString(SourceNoField());
    LineBeforeDelete();
}

void TDocRules::Table2AfterDelete() {
    LineAfterDelete();
    RecalcMoneyA();
    LineSourceRecalc(lineKind_, lineSourceNo_);
}

void TDocRules::Table2BeforeCancel() {
    lineKind_ = headerString(SourceKindField());
    lineSourceNo_ = headerString(SourceNoField());
}

void TDocRules::Table2AfterCancel() {
    LineSourceRecalc(lineKind_, lineSourceNo_);
    RecalcMoneyA();
    if (view.lineButtonsChanged) view.lineButtonsChanged();
}

void TDocRules::Table2CalcFields() {
    // Shown only: the discount is rounded to a whole percent here, the sums use it unrounded.
    const double d = std::nearbyint(Table2.FieldValue(QStringLiteral("DISCOUNT")).toDouble());
    Table2.SetFieldValue(
        QStringLiteral("TPRICE"),
        RoundDec(6, Table2.FieldValue(QStringLiteral("QTY")).toDouble() *
                        Table2.FieldValue(QStringLiteral("PRICE")).toDouble() * d / 100));
}
