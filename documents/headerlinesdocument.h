// HeaderLinesDocument: the one skeleton of every document kept as a header row and lines that
// follow it (the trading kinds, the sales order, the stock slips, borrow and lend): its tables,
// the rights of the user, the document session, the number, the snapshot, and the save and the
// delete, each written as one function inside one short write transaction. A kind composes it
// with its own parts (partner and terms, goods lines, settlement guards, a finish button) through
// the hooks below; it never opens a write of its own for a save.
//
// States (the header dataset's, and the session with it):
//
//   browsing --Append--> adding      the session opens empty; date and number drawn
//   browsing --Edit----> editing     EditChecks first; the session opens with the stored lines
//   adding | editing --Post--> browsing
//       SaveChecks (every question is asked here, before anything is written), then one write:
//       SettleWrite (the number another workstation took meanwhile, the kind's guards), the
//       stored document's postings reverted when it was finished, the lines, the header row, the
//       saved document's postings applied when it is finished, SaveWritten; commit.
//   adding | editing --Cancel--> browsing   the session is dropped: nothing was written
//   browsing --finish | restore button--> browsing   (a kind finished by a button: one write of
//       the finish field and the postings, or their inverse)
//   browsing | editing --Delete--> browsing
//       DeleteChecks, then one write: a finished document's postings reverted, lines, header,
//       DeleteWritten; commit.
//
// A write that fails is rolled back whole: the header stays adding or editing as typed, open for
// another save or a cancel (WriteFailed tells the user). A check that stops the save inside the
// write (SettleWrite) rolls back as well (WriteAbandoned). Once its commit is answered the save
// stands: what fails after it (the lines read again) is told as a screen not refreshed.
//
// Invariant: the stored tables hold only saved documents, each with all of its lines, and the
// movements of every document stored finished (its postings), and nothing else.
#pragma once

#include <QString>
#include <functional>

#include "core/corecontext.h"
#include "documents/docsession.h"
#include "documents/postings.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"

class EDatabaseError;

// The tables and fields of a kind.
struct DocumentTables {
    QString headerTable;    // "INDATA"
    QString linesTable;     // "INDATAS"
    QString noField;        // "INNO"
    QString dateField;      // "INDATE"
    QString rightsCaption;  // "進貨單(&N)" (permission rows); empty: the kind applies no rights
    QString finishField = QStringLiteral("FINISH");
    QString finishedValue = QStringLiteral("Y");
};

// The tables and fields of a kind from its names (TDocNames, TStockSlipNames).
template <class Names>
DocumentTables TablesOf(const Names& names) {
    DocumentTables t;
    t.headerTable = names.headerTable;
    t.linesTable = names.linesTable;
    t.noField = names.noField;
    t.dateField = names.dateField;
    t.rightsCaption = names.rightsCaption;
    return t;
}

// The buttons a user's permission rows leave.
struct TDocRights {
    bool insert = true;
    bool remove = true;
    bool edit = true;
    bool finish = true;
    bool lines = true;
};

// The permission rows of one user and company for one menu caption. A row whose right is empty
// or only blanks grants the whole function.
TDocRights ReadDocRights(TDatabase& db, const QString& userId, const QString& compId,
                         const QString& caption);

// A header of `table` already holds this number in `noField`.
bool DocNoInTable(TDatabase& db, const QString& table, const QString& noField, const QString& no);
// The lines grid reads `storage` (a session's work copy), or its own stored table when empty.
void ShowLinesFrom(TTable& lines, const QString& storage);

// Documents held in memory (plain structs, as the settlement vouchers) are written by the engine
// as well. The save is one write: a new document's number another workstation saved since it was
// drawn is drawn again first (a typed one is refused with the system's text, after the
// rollback), then `write` stores the document whole under the number, which is returned.
QString SaveHeldDocument(const CoreContext& ctx, const DocumentTables& tables, const QString& no,
                         bool isNew, bool typedNumber,
                         const std::function<void(const QString& no)>& write);
// Its delete, or another write of it (a till's shift signed in): `work` in one write.
void WriteHeldDocument(const CoreContext& ctx, const std::function<void()>& work);

// Told when a save's commit was answered and what shows the stored document again failed (the
// server's session ended just after the commit, say): the save stands, only the screen lags.
extern const QString kStoredNotShown;
// After the commit that stored a document: `refresh` shows it again. A database failure in it
// is told with kStoredNotShown, never as the save's own failure, and false is returned.
bool RefreshStored(const CoreContext& ctx, const std::function<void()>& refresh);

class HeaderLinesDocument {
  public:
    HeaderLinesDocument(const CoreContext& ctx, DocumentTables tables);
    virtual ~HeaderLinesDocument();
    HeaderLinesDocument(const HeaderLinesDocument&) = delete;
    HeaderLinesDocument& operator=(const HeaderLinesDocument&) = delete;

    TTable Table1;  // header
    TTable Table2;  // lines of the current header
    TDataSource DataSource1{&Table1};
    TDataSource DataSource2{&Table2};

    TDocRights rights;
    QString DocNoKind;  // the kind digit of the drawn number; "4": the user types it

    // Reads the rights, opens both tables (lines read-only without "增修細項") on the last
    // document.
    void Open(const QString& userId, const QString& compId);

    bool HeaderEditing() const;
    bool LineEditing() const;
    // The lines of the document on screen: the session's work copy while one is typed.
    QString LinesTable() const { return session_.LinesTable(); }
    // A document of the kind is stored under this number.
    virtual bool DocNoTaken(const QString& no) const;

  protected:
    const CoreContext& ctx_;
    DocumentTables tables_;
    TDocSession session_;

    // The stored document of this kind under a number.
    TDocSnapshot snapshot(const QString& no) const;
    // The number the header holds (empty without one).
    QString headerNo() const;
    // Closes the session; the lines show the stored table again.
    void endSession();
    // A new header's salesperson when the shop has exactly one.
    void defaultOnlySalesperson();
    // The stored document on screen finished, or restored, by a button of its own: its finish
    // field and its postings (or their exact inverse) in one write. One another workstation
    // finished or restored meanwhile moves nothing twice. The header shows the stored row after.
    void finishStored();
    void restoreStored();
    // Any other write of the stored document on screen by a button of its own (a count's
    // completion): `work` in one short write, the header showing the stored row after.
    void writeStored(const std::function<void()>& work);

    // --- hooks of the kinds, in the order of the states above
    // After the tables opened on the last document.
    virtual void Opened() {}
    // The next number as GetDocNo gives it (kind digit first, "4" when typed): at a new header,
    // and again inside the save's write when another workstation took it.
    virtual QString DrawDocNo() const;
    // A new header, once its session is open and its date and number are set; after a new
    // header failed to start (its session is closed again).
    virtual void NewHeader() {}
    virtual void NewHeaderRefused() {}
    // Before an edit opens the session (an abort refuses it); after it opened.
    virtual void EditChecks() {}
    virtual void EditStarted() {}
    // Every check and question of the save, before the write begins; an abort stops the save.
    virtual void SaveChecks() {}
    // First inside the save's write: what other workstations stored since the checks.
    virtual void SettleWrite() {}
    // Whether the stored document of the session is finished (its postings are reverted at the
    // save) and whether the saved one is (they are applied).
    virtual bool StoredFinished() const { return false; }
    virtual bool SavedFinished() const { return false; }
    // Whether a stored document is finished: by default its finish field holds the finished
    // value.
    virtual bool IsFinished(const TDocSnapshot& doc) const;
    // What finishing the stored document moves; reverted exactly by restore and delete.
    virtual TPostings Postings(const TDocSnapshot& /*doc*/) const { return {}; }
    // Inside the save's write, after header, lines and postings: what the kind rebuilds.
    virtual void SaveWritten(const TDocSnapshot& /*saved*/) {}
    // After the commit of a save; after a cancel dropped the session.
    virtual void Saved() {}
    virtual void Cancelled() {}
    // Before a cancel (a question may abort it).
    virtual void CancelChecks() {}
    // Every check and question of the delete, before the write begins.
    virtual void DeleteChecks() {}
    // Inside the delete's write, once the rows are gone (a finished document's postings are
    // already reverted).
    virtual void DeleteWritten(const TDocSnapshot& /*deleted*/) {}
    virtual void Deleted() {}
    // A write that failed was rolled back; one a check stopped inside the write was too.
    virtual void WriteFailed(const EDatabaseError& /*error*/) {}
    // Set by WriteFailed when it showed the error's own message.
    bool errorTold_ = false;
    virtual void WriteAbandoned() {}
    // Rolls back a write still open, without a failure of its own.
    void rollBack();

  private:
    enum class Writing { None, Save, Delete };

    void beginSession(const QString& storedNo);
    // The write of a save or delete begins: `work` runs inside it; the commit follows the header
    // row (rowWritten), a failure rolls it back.
    void startWrite(Writing writing, const std::function<void()>& work);
    void failedWrite(EDatabaseError& error);
    void abandonedWrite();
    void rowWritten();
    // The number changed while the header is typed: the work copy's lines follow.
    void numberChanged();

    void headerNewRecord();
    void headerBeforeEdit();
    void headerBeforePost();
    void headerAfterPost();
    void headerBeforeCancel();
    void headerAfterCancel();
    void headerBeforeDelete();
    void headerAfterDelete();

    TDocSnapshot deleted_;  // the stored document a delete is removing
    Writing writing_ = Writing::None;
    // The save's or delete's commit was answered: nothing after it may fail the save.
    bool committed_ = false;
    // A new header takes its first number: its session has no lines yet.
    bool numberingNewHeader_ = false;
};
