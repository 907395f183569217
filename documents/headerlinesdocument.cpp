// The header/lines skeleton: the dataset events of the header, the session, and the save and
// delete writes with their failure handling.
#include "documents/headerlinesdocument.h"

#include <QScopedValueRollback>
#include <utility>

#include "core/boundstatement.h"
#include "core/docno.h"
#include "core/rocdate.h"
#include "core/rocdatefield.h"
#include "documents/typeddocno.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"

namespace {

const QString kTransactionRefusal =
    QStringLiteral("其它相關表單的交易尚在進行中...\r\n請先完成其它表單交易動作");

bool IsEditState(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

QString docNoInTableSql(const QString& table, const QString& noField) {
    return QStringLiteral("SELECT 1 FROM %2 WHERE %1 = :NO LIMIT 1").arg(noField, table);
}

}  // namespace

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

bool DocNoInTable(TDatabase& db, const QString& table, const QString& noField, const QString& no) {
    // A light statement's one row, not a query's cursor: on a server a cursor costs the save
    // more round trips inside its write transaction.
    return RowBound(db, docNoInTableSql(table, noField), {{"NO", no}}).has_value();
}

void ShowLinesFrom(TTable& lines, const QString& storage) {
    lines.Close();
    lines.SetStorageTable(storage);
    lines.Open();
}

QString SaveHeldDocument(const CoreContext& ctx, const DocumentTables& tables, const QString& no,
                         bool isNew, bool typedNumber,
                         const std::function<void(const QString& no)>& write) {
    TDatabase& db = *ctx.database;
    QString saved = no;
    WriteTransaction(db, [&] {
        if (isNew && DocNoInTable(db, tables.headerTable, tables.noField, saved)) {
            if (typedNumber) {
                db.Rollback();
                ctx.refuse(DocNoTakenText());
                Abort();
            }
            QString result;
            GetDocNo(ctx, tables.headerTable, tables.noField, result);
            if (result.size() >= 2) saved = result.mid(1, 9);
        }
        write(saved);
    });
    return saved;
}

void WriteHeldDocument(const CoreContext& ctx, const std::function<void()>& work) {
    WriteTransaction(*ctx.database, work);
}

const QString kStoredNotShown = QStringLiteral("單據已經存入，但畫面無法更新。");

bool RefreshStored(const CoreContext& ctx, const std::function<void()>& refresh) {
    try {
        refresh();
        return true;
    } catch (const EDatabaseError&) {
        ctx.tell(kStoredNotShown);
        return false;
    }
}

HeaderLinesDocument::HeaderLinesDocument(const CoreContext& ctx, DocumentTables tables)
    : ctx_(ctx),
      tables_(std::move(tables)),
      session_(*ctx.database, tables_.linesTable, tables_.noField) {
    const QString dbName = ctx_.database->DatabaseName();
    Table1.SetDatabaseName(dbName);
    Table1.SetTableName(tables_.headerTable);
    Table1.SetIndexFieldNames(tables_.dateField);
    Table2.SetDatabaseName(dbName);
    Table2.SetTableName(tables_.linesTable);
    Table2.SetIndexFieldNames(tables_.noField);
    Table2.SetMasterSource(&DataSource1);
    Table2.SetMasterFields(tables_.noField);

    Table1.OnNewRecord = [this](TDataSet*) { headerNewRecord(); };
    Table1.BeforeEdit = [this](TDataSet*) { headerBeforeEdit(); };
    Table1.BeforePost = [this](TDataSet*) { headerBeforePost(); };
    Table1.AfterPost = [this](TDataSet*) { headerAfterPost(); };
    Table1.BeforeCancel = [this](TDataSet*) { headerBeforeCancel(); };
    Table1.AfterCancel = [this](TDataSet*) { headerAfterCancel(); };
    Table1.BeforeDelete = [this](TDataSet*) { headerBeforeDelete(); };
    Table1.AfterDelete = [this](TDataSet*) { headerAfterDelete(); };
    // A rejected write is rolled back whole; the header stays as typed, open for save or cancel.
    Table1.OnPostError = [this](TDataSet*, EDatabaseError& e, TDataAction& action) {
        action = daFail;
        failedWrite(e);
    };
    Table1.OnDeleteError = [this](TDataSet*, EDatabaseError& e, TDataAction& action) {
        action = daFail;
        failedWrite(e);
    };
    // An edit that cannot start (the stored row is gone, the server with it) leaves no session:
    // held, it would refuse every other document of the workstation as still being typed.
    Table1.OnEditError = [this](TDataSet*, EDatabaseError&, TDataAction& action) {
        action = daFail;
        endSession();
    };
    Table1.OnRowWritten = [this](TDataSet*) { rowWritten(); };
}

HeaderLinesDocument::~HeaderLinesDocument() {
    // A form closed by force (program end) drops its open document: nothing of it was written.
    Table2.BeforeCancel = nullptr;
    Table2.AfterCancel = nullptr;
    Table1.BeforeCancel = nullptr;
    Table1.AfterCancel = nullptr;
    Table1.AfterScroll = nullptr;
    try {
        if (IsEditState(Table2)) Table2.Cancel();
        if (IsEditState(Table1)) Table1.Cancel();
    } catch (...) {
    }
    session_.End();
}

void HeaderLinesDocument::Open(const QString& userId, const QString& compId) {
    if (!tables_.rightsCaption.isEmpty())
        rights = ReadDocRights(*ctx_.database, userId, compId, tables_.rightsCaption);
    Table2.SetReadOnly(!rights.lines);
    Table1.Open();
    Table2.Open();
    // The date is typed through the Minguo mask and checked as it is set.
    UseRocDateEntry(Table1.FieldByName(tables_.dateField));
    TField* number = Table1.FieldByName(tables_.noField);
    number->OnChange = [this, previous = number->OnChange](TField* f) {
        if (previous) previous(f);
        numberChanged();
    };
    Table1.Last();
    Opened();
}

bool HeaderLinesDocument::HeaderEditing() const { return IsEditState(Table1); }
bool HeaderLinesDocument::LineEditing() const { return IsEditState(Table2); }

QString HeaderLinesDocument::headerNo() const {
    return Table1.Active() ? Table1.FieldValue(tables_.noField).toString() : QString();
}

bool HeaderLinesDocument::DocNoTaken(const QString& no) const {
    return DocNoInTable(*ctx_.database, tables_.headerTable, tables_.noField, no);
}

QString HeaderLinesDocument::DrawDocNo() const {
    QString result;
    GetDocNo(ctx_, tables_.headerTable, tables_.noField, result);
    return result;
}

bool HeaderLinesDocument::IsFinished(const TDocSnapshot& doc) const {
    return doc.header.value(tables_.finishField).toString() == tables_.finishedValue;
}

TDocSnapshot HeaderLinesDocument::snapshot(const QString& no) const {
    return ReadSnapshot(*ctx_.database, tables_.headerTable, tables_.linesTable, tables_.noField,
                        no);
}

void HeaderLinesDocument::beginSession(const QString& storedNo) {
    if (!session_.Begin(storedNo)) {
        ctx_.tell(kTransactionRefusal);
        Cancelled();
        Abort();
    }
    ShowLinesFrom(Table2, session_.LinesTable());
}

void HeaderLinesDocument::endSession() {
    session_.End();
    ShowLinesFrom(Table2, QString());
}

void HeaderLinesDocument::defaultOnlySalesperson() {
    // Two rows tell whether there is only one; read as one row, which on a server is a plain
    // read rather than a cursor in a transaction of its own.
    const auto sales = RowBound(
        *ctx_.database,
        QStringLiteral("SELECT MIN(SALESID), COUNT(*) FROM (SELECT SALESID FROM SALES LIMIT 2) S"));
    if (sales && sales->at(1).toLongLong() == 1)
        Table1.SetFieldValue(QStringLiteral("SALESID"), sales->at(0));
}

// Lines are typed under the header's number; a number changed after them (a typed one) takes
// them along, so the totals, the grid and the save see them under the number they are saved with.
void HeaderLinesDocument::numberChanged() {
    if (!session_.IsOpen() || !HeaderEditing() || numberingNewHeader_) return;
    ExecBound(*ctx_.database,
              QStringLiteral("UPDATE %1 SET %2 = :NO").arg(session_.LinesTable(), tables_.noField),
              {{"NO", headerNo()}});
}

// --- adding and editing

void HeaderLinesDocument::headerNewRecord() {
    beginSession(QString());
    try {
        Table1.SetFieldValue(tables_.dateField, NormRocDate(DateStrToRoc(ctx_.today())));
        const QString result = DrawDocNo();
        DocNoKind = result.left(1);
        {
            // The session just began with no lines: none to take along to the first number.
            const QScopedValueRollback<bool> first(numberingNewHeader_, true);
            Table1.SetFieldValue(tables_.noField, result.mid(1, 9));
        }
        NewHeader();
    } catch (...) {
        endSession();
        NewHeaderRefused();
        throw;
    }
}

void HeaderLinesDocument::headerBeforeEdit() {
    EditChecks();
    beginSession(headerNo());
    EditStarted();
}

// --- the save

void HeaderLinesDocument::headerBeforePost() {
    try {
        SaveChecks();
    } catch (const EDatabaseError& e) {
        failedBy(e);
        throw;
    }
    // A new document's number is checked again first thing in the write (SettleWrite): on a
    // server that read goes with the write's start.
    if (Table1.State() == dsInsert)
        ReadAlongNextWrite(*ctx_.database, docNoInTableSql(tables_.headerTable, tables_.noField),
                           {{"NO", headerNo()}});
    // Every question is answered: the write starts here and ends with the commit once the header
    // row is written (rowWritten), all in one short transaction.
    startWrite(Writing::Save, [&] {
        SettleWrite();
        if (StoredFinished()) RevertPostings(ctx_, Postings(snapshot(session_.StoredNo())));
        session_.WriteLines(headerNo());
    });
}

void HeaderLinesDocument::startWrite(Writing writing, const std::function<void()>& work) {
    try {
        committed_ = false;
        WriteTransactionBegin(*ctx_.database);
        writing_ = writing;
        work();
    } catch (EDatabaseError& e) {
        failedWrite(e);
        throw;
    } catch (...) {
        abandonedWrite();
        throw;
    }
}

void HeaderLinesDocument::rowWritten() {
    const Writing writing = std::exchange(writing_, Writing::None);
    if (writing == Writing::None) return;
    try {
        if (writing == Writing::Save) {
            const TDocSnapshot saved = snapshot(headerNo());
            if (SavedFinished()) ApplyPostings(ctx_, Postings(saved));
            SaveWritten(saved);
        } else {
            DeleteWritten(deleted_);
        }
        ctx_.database->Commit();
        committed_ = true;
    } catch (const EDatabaseError&) {
        throw;  // the dataset's error event rolls back
    } catch (...) {
        abandonedWrite();
        throw;
    }
}

// The save is stored: the lines show the stored table again. Once the commit was answered, a
// failure of what follows (the server's session ended just after it) is told as a screen not
// refreshed, never as the save's.
void HeaderLinesDocument::headerAfterPost() {
    const auto after = [&] {
        endSession();
        Saved();
    };
    if (!std::exchange(committed_, false)) {
        after();
        return;
    }
    if (RefreshStored(ctx_, after)) return;
    session_.End();
    try {
        Saved();
    } catch (const EDatabaseError&) {
    }
}

void HeaderLinesDocument::failedBy(const EDatabaseError& error) {
    // The typed lines went with the server's session: the document can only be cancelled, and
    // it keeps no other form out meanwhile (the session may be made again only later).
    if (error.Code() == dbeConnectionLost) session_.WorkCopyLost();
}

void HeaderLinesDocument::failedWrite(EDatabaseError& error) {
    writing_ = Writing::None;
    rollBack();
    failedBy(error);
    errorTold_ = false;
    WriteFailed(error);
    // Told there: the error goes on out of the click without a second box.
    if (std::exchange(errorTold_, false)) error.MarkTold();
}

void HeaderLinesDocument::abandonedWrite() {
    writing_ = Writing::None;
    rollBack();
    WriteAbandoned();
}

// A rollback that fails (the session ended meanwhile) leaves the failure that caused it to be
// told: the server keeps nothing of a transaction whose session ended.
void HeaderLinesDocument::rollBack() {
    try {
        if (ctx_.database->InTransaction()) ctx_.database->Rollback();
    } catch (const EDatabaseError&) {
    }
}

// --- finishing by a button

void HeaderLinesDocument::writeStored(const std::function<void()>& work) {
    WriteTransaction(*ctx_.database, work);
    Table1.Refresh();
}

void HeaderLinesDocument::finishStored() {
    TDatabase& db = *ctx_.database;
    const QString no = headerNo();
    writeStored([&] {
        if (ExecBound(db,
                      QStringLiteral("UPDATE %1 SET %2 = :Y WHERE %3 = :NO AND "
                                     "COALESCE(%2, '') <> :Y")
                          .arg(tables_.headerTable, tables_.finishField, tables_.noField),
                      {{"Y", tables_.finishedValue}, {"NO", no}}) == 0)
            return;
        ApplyPostings(ctx_, Postings(snapshot(no)));
    });
}

void HeaderLinesDocument::restoreStored() {
    TDatabase& db = *ctx_.database;
    const QString no = headerNo();
    writeStored([&] {
        const TDocSnapshot stored = snapshot(no);
        if (ExecBound(db,
                      QStringLiteral("UPDATE %1 SET %2 = 'N' WHERE %3 = :NO AND %2 = :Y")
                          .arg(tables_.headerTable, tables_.finishField, tables_.noField),
                      {{"Y", tables_.finishedValue}, {"NO", no}}) == 0)
            return;
        RevertPostings(ctx_, Postings(stored));
    });
}

// --- cancel

void HeaderLinesDocument::headerBeforeCancel() {
    CancelChecks();
    if (IsEditState(Table2)) Table2.Cancel();
}

// Nothing of a typed document was written: the session's copy goes, the stored one stays.
void HeaderLinesDocument::headerAfterCancel() {
    endSession();
    Table1.Refresh();
    Cancelled();
}

// --- delete

void HeaderLinesDocument::headerBeforeDelete() {
    try {
        DeleteChecks();
    } catch (const EDatabaseError& e) {
        failedBy(e);
        throw;
    }
    if (IsEditState(Table2)) Table2.Cancel();
    const QString deletedNo = session_.IsOpen() ? session_.StoredNo() : headerNo();
    // One write: a finished document's postings are reverted with its lines and header.
    startWrite(Writing::Delete, [&] {
        deleted_ = snapshot(deletedNo);
        if (IsFinished(deleted_)) RevertPostings(ctx_, Postings(deleted_));
        ExecBound(*ctx_.database,
                  QStringLiteral("DELETE FROM %1 WHERE %2 = :NO")
                      .arg(tables_.linesTable, tables_.noField),
                  {{"NO", deletedNo}});
    });
}

void HeaderLinesDocument::headerAfterDelete() {
    if (session_.IsOpen()) {
        endSession();
    } else {
        Table2.Close();
        Table2.Open();
    }
    Deleted();
}
