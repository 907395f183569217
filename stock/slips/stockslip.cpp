// The rules the stock slips share on the skeleton: numbering checks, the slip's save and delete
// checks, and finishing and restoring by the slip's own button.
#include "stock/slips/stockslip.h"

#include <utility>

#include "core/boundstatement.h"
#include "core/confirmations.h"
#include "core/docno.h"
#include "core/rocdate.h"
#include "core/rocdatefield.h"
#include "documents/typeddocno.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"

namespace {

// True in edit or insert state. A line still being typed has to be posted or checked before the
// header save or the finish goes on, and a line in browse state needs neither.
bool IsEditState(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

}  // namespace

// Takes the first row of SYSTEMS. With no row it gives a null QVariant, and NewHeaderDefaults then
// writes that null into both SOURCE and TARGET.
QVariant DefaultStore(TDatabase& db) {
    const auto sys = OpenBound(db, QStringLiteral("SELECT STOREID FROM SYSTEMS"));
    return sys->IsEmpty() ? QVariant() : sys->Fields()[0]->AsVariant();
}

// An unknown goods number tells the message, and Abort() stops the line's post. Otherwise GOODSID
// is set from the number's first row, so the stored id always follows the typed GOODSNO, even
// after TakeGoods.
void CheckLineGoods(const CoreContext& ctx, TDatabase& db, TTable& lines) {
    const auto g = OpenBound(db, QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO = :NO"),
                             {{"NO", lines.FieldValue(QStringLiteral("GOODSNO")).toString()}});
    if (g->IsEmpty()) {
        ctx.tell(QStringLiteral("無此產品!"));
        Abort();
    }
    lines.SetFieldValue(QStringLiteral("GOODSID"), g->Fields()[0]->AsVariant());
}

namespace {

// The skeleton's tables are what TablesOf builds from the names, plus the finish field and the
// value that marks a slip finished.
DocumentTables SlipTables(const TStockSlipNames& names) {
    DocumentTables t = TablesOf(names);
    t.finishField = names.finishField;
    t.finishedValue = names.finishedValue;
    return t;
}

}  // namespace

// SlipTables(names) runs in the base initialiser, before names is moved into names_, so it still
// reads the caller's values. Header inserts need rights.insert. Header scroll, insert and edit
// refresh the view. The line events go to the private Table2 handlers.
TStockSlipRules::TStockSlipRules(const CoreContext& ctx, TStockSlipNames names)
    : HeaderLinesDocument(ctx, SlipTables(names)), names_(std::move(names)) {
    Table1.BeforeInsert = [this](TDataSet*) {
        if (!rights.insert) Abort();
    };
    Table1.AfterScroll = [this](TDataSet*) { stateChanged(); };
    Table1.AfterInsert = [this](TDataSet*) { stateChanged(); };
    Table1.AfterEdit = [this](TDataSet*) { stateChanged(); };
    Table2.OnNewRecord = [this](TDataSet*) { Table2NewRecord(); };
    Table2.BeforeInsert = [this](TDataSet*) { Table2BeforeEdit(true); };
    Table2.BeforeEdit = [this](TDataSet*) { Table2BeforeEdit(false); };
    Table2.BeforePost = [this](TDataSet*) { Table2BeforePost(); };
    Table2.BeforeDelete = [this](TDataSet*) { Table2BeforeDelete(); };
}

// An inactive header reads as an empty string, and as 0 through headerFloat. DocNo then gives an
// empty number, and Finished compares the empty text with finishedValue.
QString TStockSlipRules::headerString(const QString& field) const {
    return Table1.Active() ? Table1.FieldValue(field).toString() : QString();
}
double TStockSlipRules::headerFloat(const QString& field) const {
    return Table1.Active() ? Table1.FieldValue(field).toDouble() : 0;
}
QString TStockSlipRules::DocNo() const { return headerString(names_.noField); }
// The buffer's value decides. With the defaults, FINISH "Y" gives true, and "N" or null gives
// false.
bool TStockSlipRules::Finished() const {
    return headerString(names_.finishField) == names_.finishedValue;
}

// Counts stored rows in the database, not the lines buffer, so a line not yet posted is not
// counted. For the transfer slip it counts the rows of MOVES WHERE MOVENO = :NO.
int TStockSlipRules::LineCount() const {
    return static_cast<int>(ScalarBound(
        *ctx_.database,
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :NO").arg(LinesTable(), names_.noField),
        {{"NO", DocNo()}}));
}

// The view callbacks may be unset, so each one is checked before it is called.
void TStockSlipRules::stateChanged() {
    if (view.stateChanged) view.stateChanged();
}

// Only a new slip is checked. A blank number passes here and is left to the save's missing-number
// refusal.
bool TStockSlipRules::NumberLeft() {
    if (Table1.State() != dsInsert) return true;
    const QString no = DocNo();
    if (no.trimmed().isEmpty() || !DocNoTaken(no)) return true;
    ctx_.tell(DocNoTakenText());
    if (view.focusNumber) view.focusNumber();
    return false;
}

int TStockSlipRules::FindGoodsNo(const QString& goodsNo) const {
    const auto g =
        OpenBound(*ctx_.database, QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO = :NO"),
                  {{"NO", goodsNo}});
    return g->IsEmpty() ? -1 : g->Fields()[0]->AsInteger();
}

// --- header

void TStockSlipRules::NewHeader() {
    // A new slip has nothing stored, so StoredFinished reports unfinished. The finish field is set
    // only when newFinishValue is not empty.
    storedFinished_ = false;
    if (!names_.newFinishValue.isEmpty())
        Table1.SetFieldValue(names_.finishField, names_.newFinishValue);
    NewHeaderDefaults();
}

// Records the stored slip's finished state before editing, so the save can compare StoredFinished
// with SavedFinished.
void TStockSlipRules::EditChecks() {
    if (!HeaderEditAllowed()) Abort();
    storedFinished_ = Finished();
    DocNoKind.clear();
}

void TStockSlipRules::SaveChecks() {
    // A line still being entered belongs to the slip: saved first (an untouched new line is
    // dropped).
    if (IsEditState(Table2)) Table2.CheckBrowseMode();
    const QString no = DocNo();
    RefuseMissingDocNo(ctx_, no);
    HeaderDateChecks();
    NormalizeHeaderDate(ctx_, Table1, names_.dateField);
    // A typed number is the user's: one another slip holds is refused before anything moves. A
    // drawn one that another workstation saved meanwhile is drawn again inside the write.
    const bool typed = DocNoKind == QStringLiteral("4") || Table1.State() != dsInsert;
    // The comparison with session_.StoredNo() keeps an edited slip from being refused for holding
    // its own number. Editing A1 and keeping A1 skips the lookup, while changing it to an existing
    // A2 is refused.
    if (typed && no != session_.StoredNo() && DocNoTaken(no)) RefuseTakenDocNo(ctx_);
    HeaderSaveChecks();
}

// A drawn number another workstation saved meanwhile is drawn again.
void TStockSlipRules::SettleWrite() {
    // Only an insert whose number got taken is redrawn. From the drawn result the first character
    // is dropped and at most nine after it are kept. A result shorter than two characters leaves
    // the taken number in place.
    if (Table1.State() != dsInsert || !DocNoTaken(DocNo())) return;
    const QString result = DrawDocNo();
    if (result.size() >= 2) Table1.SetFieldValue(names_.noField, result.mid(1, 9));
}

void TStockSlipRules::DeleteQuestion() { ConfirmDelete(ctx_); }

void TStockSlipRules::DeleteChecks() {
    // Both the delete right and the kind's DeleteAllowed are needed before the question is asked.
    if (!rights.remove || !DeleteAllowed()) Abort();
    DeleteQuestion();
}

// A slip never saved is only cancelled, since nothing is stored. Cancelling an edit first makes
// Delete act on the stored record.
void TStockSlipRules::DeleteSlip() {
    if (Table1.State() == dsInsert) {
        Table1.Cancel();
        return;
    }
    if (Table1.State() == dsEdit) Table1.Cancel();
    if (Table1.IsEmpty()) return;
    Table1.Delete();
}

void TStockSlipRules::WriteFailed(const EDatabaseError& error) {
    // Another workstation's write is told as such: waiting is the remedy, not a retyping. A lost
    // connection is told as the server engine says it: a commit whose answer never came may have
    // stored the slip, which "restored" would deny.
    if (!HeaderEditing() || names_.failedWriteText.isEmpty() || error.Code() == dbeLocked ||
        error.Code() == dbeConnectionLost || error.Code() == dbeOutcomeUnknown)
        return;
    ctx_.refuse(names_.failedWriteText);
    Abort();
}

// --- finishing

void TStockSlipRules::bbtnFinishClick() {
    if (!rights.finish) Abort();
    // Posting a pending line runs its checks first. If they abort, the finish stops there.
    if (IsEditState(Table2)) Table2.Post();
    if (!Finished()) {
        if (!ask(names_.finishQuestion)) return;
        // A stored slip goes through finishStored. An empty header has nothing to finish.
        if (!HeaderEditing()) {
            if (Table1.IsEmpty()) return;
            finishStored();
            stateChanged();
            return;
        }
        // A slip being typed is finished by its save: one write.
        const QVariant before = Table1.FieldValue(names_.finishField);
        Table1.SetFieldValue(names_.finishField, names_.finishedValue);
        try {
            Table1.Post();
        } catch (...) {
            if (HeaderEditing()) Table1.SetFieldValue(names_.finishField, before);
            throw;
        }
        return;
    }
    if (!ask(names_.restoreQuestion)) return;
    // A pending header edit is saved first, so restoreStored works on the stored slip as edited.
    if (HeaderEditing()) Table1.Post();
    restoreStored();
    stateChanged();
    AfterRestore();
}

bool TStockSlipRules::ask(const QString& question) const {
    // Yes/No opens with No preselected. Otherwise the question is OK/Cancel.
    if (names_.yesNoQuestions) return ctx_.askYesNo(question, kProductName, false);
    return ctx_.askOkCancel(question);
}

// --- lines

std::pair<QString, QString> PrefixBounds(const QString& text) {
    // The highest code point sorts after every character that may follow the prefix.
    static const QString highest = QString::fromUcs4(U"\U0010FFFF", 1);
    // With "AB" the bounds are "AB" and "AB" followed by U+10FFFF, so "ABC" falls inside and "AC"
    // does not. Empty text spans from "" upward.
    return {text, text + highest};
}

int TStockSlipRules::FirstGoodsLike(const QString& text) const {
    const auto [from, below] = PrefixBounds(text);
    const auto q = OpenBound(*ctx_.database,
                             QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO >= :LO AND "
                                            "GOODSNO < :HI ORDER BY GOODSNO LIMIT 1"),
                             {{"LO", from}, {"HI", below}});
    return q->IsEmpty() ? -1 : q->Fields()[0]->AsInteger();
}

void TStockSlipRules::TakeGoods(int goodsId) {
    const auto g = OpenBound(*ctx_.database,
                             QStringLiteral("SELECT GOODSID, GOODSNO, GOODSNAME FROM GOODS WHERE "
                                            "GOODSID = :G"),
                             {{"G", goodsId}});
    // An unknown id leaves the line untouched. Otherwise the line enters edit state, and GOODSNAME
    // is filled only when the lines table has that field.
    if (g->IsEmpty()) return;
    if (!LineEditing()) Table2.Edit();
    Table2.SetFieldValue(QStringLiteral("GOODSID"), g->FieldByName("GOODSID")->AsVariant());
    Table2.SetFieldValue(QStringLiteral("GOODSNO"), g->FieldByName("GOODSNO")->AsVariant());
    if (Table2.FindField(QStringLiteral("GOODSNAME")))
        Table2.SetFieldValue(QStringLiteral("GOODSNAME"), g->FieldByName("GOODSNAME")->AsVariant());
}

void TStockSlipRules::LineBeforeDelete() {
    if (!HeaderEditing() || Finished()) Abort();
}

void TStockSlipRules::Table2BeforeDelete() {
    // Lines deleted by the slip's own load skip the user's delete checks.
    if (loading_) return;
    LineBeforeDelete();
}

void TStockSlipRules::Table2NewRecord() { LineNewDefaults(); }

void TStockSlipRules::Table2BeforeEdit(bool /*inserting*/) {
    // Lines change only inside an open, unfinished slip.
    if (!HeaderEditing() || Finished()) Abort();
    // A line cannot even start without a header number.
    RefuseMissingDocNo(ctx_, DocNo());
}

void TStockSlipRules::Table2BeforePost() {
    if (!HeaderEditing()) Abort();
    RefuseMissingDocNo(ctx_, DocNo());
    // Each posted line takes the header's current number, so its rows are counted and found under
    // the slip's number.
    Table2.SetFieldValue(names_.noField, DocNo());
    LineSaveChecks(Table2.State() == dsInsert);
}
