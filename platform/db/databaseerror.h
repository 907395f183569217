// EDatabaseError, the one exception of the database layer: every failure of the engine (a missing
// table or alias, a wrong field name, a key violation, a lock held by another workstation, an SQL
// statement SQLite refuses, a transaction already open) is raised as this class, with a code and a
// message in the user's terms. What the engine itself said (the server's or its client library's
// own text, which names sockets and addresses) is its detail: shown to nobody, it goes to the
// database-error record. The silent abort is EAbort (abort.h), distinct from it.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Error codes. The numbers are ours; the messages say what happened in the user's terms.
enum TDbErrorCode {
    dbeGeneral = 1,
    dbeTableNotFound = 2,      // no such table (TableName, SQL)
    dbeFieldNotFound = 3,      // FieldByName of a name the dataset lacks
    dbeAliasNotFound = 4,      // alias not configured
    dbeDatabaseNotFound = 5,   // the alias's folder or its database file does not exist
    dbeKeyViolation = 6,       // a unique or primary index refused a duplicate
    dbeRequired = 7,           // a required field is blank at Post
    dbeLocked = 8,             // another workstation holds the database; waited, gave up
    dbeInTransaction = 9,      // StartTransaction while the connection is in a transaction
    dbeNoTransaction = 10,     // Commit or Rollback without a transaction
    dbeSqlError = 11,          // SQLite refused the statement (syntax, unknown column, ...)
    dbeReadOnly = 12,          // writing a read-only dataset or field, or a read-only file
    dbeTableInUse = 13,        // exclusive access refused: another dataset has the table open
    dbeNotActive = 14,         // an operation that needs an open dataset on a closed one
    dbeNotEditing = 15,        // a field assignment outside dsEdit / dsInsert
    dbeEmptyDataSet = 16,      // Edit / Delete on an empty dataset that cannot do it
    dbeConversion = 17,        // a value that cannot be read as the field's type
    dbeValueTooLong = 18,      // an SQL statement stored a text longer than its alpha field
    dbeSubqueryRows = 19,      // a scalar subquery returned more than one row
    dbeTableExists = 20,       // CreateTable of a table that exists
    dbeIndexNotFound = 21,     // IndexName or DeleteIndex of an unknown index
    dbeRecordNotFound = 22,    // GotoBookmark / refresh of a row another user deleted
    dbeInvalidParameter = 23,  // unknown :NAME in ParamByName
    dbeDamaged = 24,           // the file is empty, damaged, or not one of our databases
    dbeNewerDatabase = 25,     // the database was written by a newer program
    dbeDiskFull = 26,          // the disk is full: nothing of the statement was written
    dbeIoError = 27,           // the disk failed to read or write the file
    dbeConnectionLost = 28,    // the server ended the session: nothing of the action was kept
    dbeStopped = 29,           // the user stopped a statement the server was working on
    dbeOutcomeUnknown = 30,    // the session ended with a COMMIT's answer: stored or not, unknown
};

class EDatabaseError : public std::exception {
  public:
    EDatabaseError(int code, const QString& message, const QString& detail = QString())
        : code_(code), message_(message), detail_(detail), utf8_(message.toUtf8()) {}
    explicit EDatabaseError(const QString& message) : EDatabaseError(dbeGeneral, message) {}

    int Code() const { return code_; }
    int ErrorCode() const { return code_; }
    const QString& Message() const { return message_; }
    // The engine's own words on it (empty when the message says all): for the error record.
    const QString& Detail() const { return detail_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    // The user has been told this error where it happened: a handler further out records it but
    // shows it no more.
    bool Told() const { return told_; }
    void MarkTold() { told_ = true; }

  private:
    int code_;
    QString message_;
    QString detail_;
    QByteArray utf8_;
    bool told_ = false;
};

// A value a field cannot take (letters for a number, a date that is none). The message names the
// field by its caption; a control that knows the caption the user sees (a grid column's title)
// names it so with Renamed.
class EFieldValueError : public EDatabaseError {
  public:
    // pattern holds "%1" where the caption goes.
    EFieldValueError(const QString& pattern, const QString& caption)
        : EDatabaseError(dbeConversion, pattern.arg(caption)), pattern_(pattern) {}
    EFieldValueError Renamed(const QString& caption) const { return {pattern_, caption}; }

  private:
    QString pattern_;
};

// Raises EDatabaseError (the engine's DatabaseError routine).
[[noreturn]] void DatabaseError(const QString& message, int code = dbeGeneral);
