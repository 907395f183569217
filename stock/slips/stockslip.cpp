// The rules the stock slips share: session, numbering, the save and delete writes, and finishing
// and restoring by the slip's own button.
#include "stock/slips/stockslip.h"

#include <utility>

#include "core/boundstatement.h"
#include "core/confirmations.h"
#include "core/docno.h"
#include "core/rocdate.h"
#include "core/rocdatefield.h"
#include "documents/typeddocno.h"
#include "platform/db/abort.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"

namespace {

const QString kTransactionRefusal =
    QStringLiteral("其它相關表單的交易尚在進行中...\r\n請先完成其它表單交易動作");

bool IsEditState(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

}  // namespace

QVariant DefaultStore(TDatabase& db) {
    const auto sys = OpenBound(db, QStringLiteral("SELECT STOREID FROM SYSTEMS"));
    return sys->IsEmpty() ? QVariant() : sys->Fields()[0]->AsVariant();
}

void CheckLineGoods(const CoreContext& ctx, TDatabase& db, TTable& lines) {
    const auto g = OpenBound(db, QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO = :NO"),
                             {{"NO", lines.FieldValue(QStringLiteral("GOODSNO")).toString()}});
    if (g->IsEmpty()) {
        ctx.tell(QStringLiteral("無此產品!"));
        Abort();
    }
    lines.SetFieldValue(QStringLiteral("GOODSID"), g->Fields()[0]->AsVariant());
}

TStockSlipRules::TStockSlipRules(const CoreContext& ctx, TStockSlipNames names)
    : ctx_(ctx),
      names_(std::move(names)),
      session_(*ctx.database, names_.linesTable, names_.noField) {
    const QString dbName = ctx_.database->DatabaseName();
    Table1.SetDatabaseName(dbName);
    Table1.SetTableName(names_.headerTable);
    Table1.SetIndexFieldNames(names_.dateField);
    Table2.SetDatabaseName(dbName);
    Table2.SetTableName(names_.linesTable);
    Table2.SetIndexFieldNames(names_.noField);
    Table2.SetMasterSource(&DataSource1);
    Table2.SetMasterFields(names_.noField);

    Table1.BeforeInsert = [this](TDataSet*) {
        if (!rights.insert) Abort();
    };
    Table1.OnNewRecord = [this](TDataSet*) { Table1NewRecord(); };
    Table1.BeforeEdit = [this](TDataSet*) { Table1BeforeEdit(); };
    Table1.BeforePost = [this](TDataSet*) { Table1BeforePost(); };
    Table1.AfterPost = [this](TDataSet*) { Table1AfterPost(); };
    Table1.BeforeCancel = [this](TDataSet*) { Table1BeforeCancel(); };
    Table1.AfterCancel = [this](TDataSet*) { Table1AfterCancel(); };
    Table1.BeforeDelete = [this](TDataSet*) { Table1BeforeDelete(); };
    Table1.AfterDelete = [this](TDataSet*) { Table1AfterDelete(); };
    Table1.AfterScroll = [this](TDataSet*) { stateChanged(); };
    Table1.AfterInsert = [this](TDataSet*) { stateChanged(); };
    Table1.AfterEdit = [this](TDataSet*) { stateChanged(); };
    Table1.OnPostError = [this](TDataSet*, EDatabaseError& e, TDataAction& action) {
        action = daFail;
        failedWrite();
        tellFailedWrite(e);
    };
    Table1.OnDeleteError = [this](TDataSet*, EDatabaseError&, TDataAction& action) {
        action = daFail;
        failedWrite();
    };
    Table1.OnRowWritten = [this](TDataSet*) {
        if (writing_ == Writing::Save) headerWritten();
        if (writing_ == Writing::Delete) {
            writing_ = Writing::None;
            try {
                // A kind that lets a finished slip go takes its postings back with it.
                if (deleted_.header.value(names_.finishField).toString() == names_.finishedValue)
                    RevertPostings(ctx_, Postings(deleted_));
                AfterDeleteWrite(deleted_);
            } catch (...) {
                failedWrite();
                throw;
            }
            ctx_.database->Commit();
        }
    };
    Table2.OnNewRecord = [this](TDataSet*) { Table2NewRecord(); };
    Table2.BeforeInsert = [this](TDataSet*) { Table2BeforeEdit(true); };
    Table2.BeforeEdit = [this](TDataSet*) { Table2BeforeEdit(false); };
    Table2.BeforePost = [this](TDataSet*) { Table2BeforePost(); };
    Table2.BeforeDelete = [this](TDataSet*) { Table2BeforeDelete(); };
}

TStockSlipRules::~TStockSlipRules() {
    // A form closed by force drops the slip being typed: nothing of it was written.
    Table2.BeforeCancel = nullptr;
    Table1.BeforeCancel = nullptr;
    Table1.AfterCancel = nullptr;
    Table1.AfterScroll = nullptr;
    Table1.AfterInsert = nullptr;
    Table1.AfterEdit = nullptr;
    try {
        if (IsEditState(Table2)) Table2.Cancel();
        if (IsEditState(Table1)) Table1.Cancel();
    } catch (...) {
    }
    session_.End();
}

void TStockSlipRules::Open(const QString& userId, const QString& compId) {
    if (!names_.rightsCaption.isEmpty())
        rights = ReadDocRights(*ctx_.database, userId, compId, names_.rightsCaption);
    Table2.SetReadOnly(!rights.lines);
    Table1.Open();
    Table2.Open();
    UseRocDateEntry(Table1.FieldByName(names_.dateField));
    Table1.Last();
    stateChanged();
}

bool TStockSlipRules::HeaderEditing() const { return IsEditState(Table1); }
bool TStockSlipRules::LineEditing() const { return IsEditState(Table2); }

QString TStockSlipRules::headerString(const QString& field) const {
    return Table1.Active() ? Table1.FieldValue(field).toString() : QString();
}
double TStockSlipRules::headerFloat(const QString& field) const {
    return Table1.Active() ? Table1.FieldValue(field).toDouble() : 0;
}
QString TStockSlipRules::DocNo() const { return headerString(names_.noField); }
bool TStockSlipRules::Finished() const {
    return headerString(names_.finishField) == names_.finishedValue;
}

int TStockSlipRules::LineCount() const {
    return static_cast<int>(ScalarBound(
        *ctx_.database,
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :NO").arg(LinesTable(), names_.noField),
        {{"NO", DocNo()}}));
}

void TStockSlipRules::stateChanged() {
    if (view.stateChanged) view.stateChanged();
}

TDocSnapshot TStockSlipRules::snapshot(const QString& no) const {
    return ReadSnapshot(*ctx_.database, names_.headerTable, names_.linesTable, names_.noField, no);
}

bool TStockSlipRules::DocNoTaken(const QString& no) const {
    return DocNoInTable(*ctx_.database, names_.headerTable, names_.noField, no);
}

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

void TStockSlipRules::beginSession(const QString& storedNo) {
    if (!session_.Begin(storedNo)) {
        ctx_.tell(kTransactionRefusal);
        Abort();
    }
    ShowLinesFrom(Table2, session_.LinesTable());
}

void TStockSlipRules::endSession() {
    session_.End();
    ShowLinesFrom(Table2, QString());
}

// --- header

void TStockSlipRules::Table1NewRecord() {
    beginSession(QString());
    storedFinished_ = false;
    try {
        Table1.SetFieldValue(names_.dateField, NormRocDate(DateStrToRoc(ctx_.today())));
        if (!names_.newFinishValue.isEmpty())
            Table1.SetFieldValue(names_.finishField, names_.newFinishValue);
        QString result;
        GetDocNo(ctx_, names_.headerTable, names_.noField, result);
        DocNoKind = result.left(1);
        Table1.SetFieldValue(names_.noField, result.mid(1, 9));
        NewHeaderDefaults();
    } catch (...) {
        endSession();
        throw;
    }
}

void TStockSlipRules::Table1BeforeEdit() {
    if (!HeaderEditAllowed()) Abort();
    storedFinished_ = Finished();
    DocNoKind.clear();
    beginSession(DocNo());
}

void TStockSlipRules::Table1BeforePost() {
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
    if (typed && no != session_.StoredNo() && DocNoTaken(no)) RefuseTakenDocNo(ctx_);
    HeaderSaveChecks();
    try {
        WriteTransactionBegin(*ctx_.database);
        writing_ = Writing::Save;
        // A drawn number another workstation saved meanwhile is drawn again.
        if (Table1.State() == dsInsert && DocNoTaken(DocNo())) {
            QString result;
            GetDocNo(ctx_, names_.headerTable, names_.noField, result);
            if (result.size() >= 2) Table1.SetFieldValue(names_.noField, result.mid(1, 9));
        }
        if (storedFinished_) RevertPostings(ctx_, Postings(snapshot(session_.StoredNo())));
        session_.WriteLines(DocNo());
    } catch (const EDatabaseError& e) {
        failedWrite();
        tellFailedWrite(e);
        throw;
    } catch (...) {
        failedWrite();
        throw;
    }
}

void TStockSlipRules::headerWritten() {
    writing_ = Writing::None;
    try {
        if (Finished()) ApplyPostings(ctx_, Postings(snapshot(DocNo())));
        AfterSaveWrite();
        ctx_.database->Commit();
    } catch (const EDatabaseError&) {
        throw;  // the post's error event rolls back
    } catch (...) {
        failedWrite();
        throw;
    }
}

void TStockSlipRules::failedWrite() {
    writing_ = Writing::None;
    if (ctx_.database->InTransaction()) ctx_.database->Rollback();
}

void TStockSlipRules::tellFailedWrite(const EDatabaseError& error) {
    // Another workstation's write is told as such: waiting is the remedy, not a retyping.
    if (names_.failedWriteText.isEmpty() || error.Code() == dbeLocked) return;
    ctx_.refuse(names_.failedWriteText);
    Abort();
}

void TStockSlipRules::Table1AfterPost() {
    endSession();
    stateChanged();
}

void TStockSlipRules::Table1BeforeCancel() {
    if (IsEditState(Table2)) Table2.Cancel();
}

// Nothing of a typed slip was written: the session's copy goes, with every line typed under a
// never-saved number.
void TStockSlipRules::Table1AfterCancel() {
    endSession();
    Table1.Refresh();
    stateChanged();
}

void TStockSlipRules::DeleteQuestion() { ConfirmDelete(ctx_); }

void TStockSlipRules::Table1BeforeDelete() {
    if (!rights.remove || !DeleteAllowed()) Abort();
    DeleteQuestion();
    if (IsEditState(Table2)) Table2.Cancel();
    const QString deletedNo = session_.IsOpen() ? session_.StoredNo() : DocNo();
    try {
        WriteTransactionBegin(*ctx_.database);
        writing_ = Writing::Delete;
        deleted_ = snapshot(deletedNo);
        ExecBound(
            *ctx_.database,
            QStringLiteral("DELETE FROM %1 WHERE %2 = :NO").arg(names_.linesTable, names_.noField),
            {{"NO", deletedNo}});
    } catch (...) {
        failedWrite();
        throw;
    }
}

void TStockSlipRules::DeleteSlip() {
    if (Table1.State() == dsInsert) {
        Table1.Cancel();
        return;
    }
    if (Table1.State() == dsEdit) Table1.Cancel();
    if (Table1.IsEmpty()) return;
    Table1.Delete();
}

void TStockSlipRules::Table1AfterDelete() {
    if (session_.IsOpen())
        endSession();
    else {
        Table2.Close();
        Table2.Open();
    }
    stateChanged();
}

// --- finishing

void TStockSlipRules::bbtnFinishClick() {
    if (!rights.finish) Abort();
    if (IsEditState(Table2)) Table2.Post();
    if (!Finished()) {
        if (!ask(names_.finishQuestion)) return;
        if (!HeaderEditing()) {
            if (Table1.IsEmpty()) return;
            finishStored();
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
    if (HeaderEditing()) Table1.Post();
    restoreStored();
    AfterRestore();
}

void TStockSlipRules::finishStored() {
    TDatabase& db = *ctx_.database;
    const QString no = DocNo();
    WriteTransaction(db, [&] {
        // Another workstation may have finished it meanwhile: then nothing moves twice.
        if (ExecBound(db,
                      QStringLiteral("UPDATE %1 SET %2 = :Y WHERE %3 = :NO AND "
                                     "COALESCE(%2, '') <> :Y")
                          .arg(names_.headerTable, names_.finishField, names_.noField),
                      {{"Y", names_.finishedValue}, {"NO", no}}) == 0)
            return;
        ApplyPostings(ctx_, Postings(snapshot(no)));
    });
    Table1.Refresh();
    stateChanged();
}

void TStockSlipRules::restoreStored() {
    TDatabase& db = *ctx_.database;
    const QString no = DocNo();
    WriteTransaction(db, [&] {
        const TDocSnapshot stored = snapshot(no);
        if (ExecBound(db,
                      QStringLiteral("UPDATE %1 SET %2 = 'N' WHERE %3 = :NO AND %2 = :Y")
                          .arg(names_.headerTable, names_.finishField, names_.noField),
                      {{"Y", names_.finishedValue}, {"NO", no}}) == 0)
            return;
        RevertPostings(ctx_, Postings(stored));
    });
    Table1.Refresh();
    stateChanged();
}

bool TStockSlipRules::ask(const QString& question) const {
    if (names_.yesNoQuestions)
        return ctx_.askYesNo(question, kProductName, false);
    return ctx_.askOkCancel(question);
}

// --- lines

std::pair<QString, QString> PrefixBounds(const QString& text) {
    // The highest code point sorts after every character that may follow the prefix.
    static const QString highest = QString::fromUcs4(U"\U0010FFFF", 1);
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
    if (loading_) return;
    LineBeforeDelete();
}

void TStockSlipRules::Table2NewRecord() { LineNewDefaults(); }

void TStockSlipRules::Table2BeforeEdit(bool /*inserting*/) {
    // Lines change only inside an open, unfinished slip.
    if (!HeaderEditing() || Finished()) Abort();
    RefuseMissingDocNo(ctx_, DocNo());
}

void TStockSlipRules::Table2BeforePost() {
    if (!HeaderEditing()) Abort();
    RefuseMissingDocNo(ctx_, DocNo());
    Table2.SetFieldValue(names_.noField, DocNo());
    LineSaveChecks(Table2.State() == dsInsert);
}
