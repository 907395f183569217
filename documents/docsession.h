// TDocSession: one document being typed on a connection, and the short write transaction that
// stores it.
//
// Why a work copy: a person typing a document must not hold the company database's write lock,
// or every other workstation waits for them. The header being typed lives in its form's row
// buffer until save. The lines live in a temporary copy of the lines table on this connection
// (SQLite's TEMP tables are private to a connection and writing them locks nothing in the company
// file). Everything the rules need of the document while it is typed (totals, the next line
// number, line counts) is read from that copy under the name LinesTable(). Cached updates in the
// datasets were the other choice; they would have hidden the typed lines from the rules' SQL.
//
// States: browsing (no copy) -> adding | editing (copy open) -> browsing again by save or delete
// (each one short write transaction) or by cancel (nothing was written).
// The copy's table stays for the connection's life, emptied as the next document begins: making
// it costs more than a save's every other statement.
// Inside one program only one document session per connection is open at a time; a second form
// is refused with the system's message. On a server the copy outlives the server's session: the
// connection made anew writes its rows back (their row ids and line numbers too, which the lines
// grid holds), so the lines typed before a restart are saved after it, as typed and once. Only a
// copy whose rows could not come back (the connection says so, RowsLost) holds nothing any more:
// its save is refused, and it keeps no other form out. Another workstation's short write is
// waited for (the busy timeout) and otherwise reported as such.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class TDatabase;

class TDocSession {
  public:
    TDocSession(TDatabase& db, QString linesTable, QString noField);
    ~TDocSession();
    TDocSession(const TDocSession&) = delete;
    TDocSession& operator=(const TDocSession&) = delete;

    // Opens the work copy with the stored lines of storedNo (none for a new document). False,
    // with nothing opened, while another form of this program holds a session on the database.
    bool Begin(const QString& storedNo);
    // Closes the work copy (its rows go when the next document begins); the stored tables are as
    // the last write left them.
    void End();
    bool IsOpen() const { return open_; }
    // The lines of the document being typed: the work copy while open, else the stored table.
    QString LinesTable() const;
    // The number the document is stored under (empty for a new one).
    const QString& StoredNo() const { return storedNo_; }
    // A line of the work copy read from the store (a typed one is not).
    bool CameFromStore(qint64 sqno) const { return storedSqnos_.contains(sqno); }

    // Inside the write transaction: the stored lines of StoredNo() become the work copy's lines,
    // all under newNo. Lines that came from the store keep their SQNO; new ones get fresh ones.
    // Refused (dbeConnectionLost, nothing written) when the work copy's rows were lost with a
    // session the server ended since Begin: it came back without the lines typed, and writing it
    // would store the document without them, or delete a stored document's lines.
    void WriteLines(const QString& newNo);

  private:
    void prepareWorkTable();
    // The work copy still holds what was written into it since Begin.
    bool holdsWorkCopy() const;

    TDatabase& db_;
    QString linesTable_;
    QString noField_;
    QString workTable_;
    QString storedNo_;
    QSet<qint64> storedSqnos_;
    QStringList columns_;  // of the work table, SQNO left out
    int rowsLost_ = 0;     // of the work table when it was emptied at Begin
    bool open_ = false;
};

// Runs work in one short write transaction on db: committed when it returns, rolled back when it
// throws (the exception goes on). A database held by another workstation is waited for up to the
// busy timeout, then refused with "其他工作站正在寫入資料，請稍後再試!" after the rollback.
void WriteTransaction(TDatabase& db, const std::function<void()>& work);
// The start of such a write, for one that ends elsewhere (a save ends after its header row).
void WriteTransactionBegin(TDatabase& db);
