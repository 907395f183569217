// LightStatement: one statement of the program's SQL run straight on its folder's handle, for
// rules and postings that read a few values and write some.
//
// Why not a TQuery: a query dataset builds field objects, a row of QVariants per result row and a
// name hash, and settles its types, before the first value is read; a rule that reads one price
// pays that on every line. Here the translation of a text, its kind, the table it writes and its
// parameter names are worked out once per text and kept by the store (Store::compiled), the
// prepared statement comes from the handle's cache, parameters are bound by index and the row is
// read in place as plain values. Forms keep binding to datasets.
//
// Writes behave as TQuery::ExecSQL's: through the handle of the table they change, long texts
// refused (dbeValueTooLong), a text of several statements all or none, the written table's
// version bumped so open cursors see the change.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/store.h"

class TDatabase;

namespace zelvar::db {

class Handle;
class Stmt;

class LightStatement {
  public:
    // A SELECT, INSERT, UPDATE or DELETE in the engine's dialect with ":NAME" parameters; any
    // other kind raises dbeSqlError (structure changes go through TQuery::ExecSQL).
    LightStatement(TDatabase& db, const QString& text);
    ~LightStatement();
    // One statement in SQLite's own dialect, untranslated (json_each, UPDATE ... FROM), for the
    // layers' grouped writes; target names the table it writes (empty for a SELECT).
    struct Native {
        QString target;
        // The columns it writes, when it names them: only those have their lengths checked.
        QStringList columns = {};
    };
    LightStatement(TDatabase& db, const QString& sqliteText, const Native& native);
    // Whether a text is of a kind this path runs (a structure change is not).
    static bool serves(TDatabase& db, const QString& text);
    LightStatement(const LightStatement&) = delete;
    LightStatement& operator=(const LightStatement&) = delete;

    // The value of a parameter (any case) in every statement of the text that names it. A name
    // no statement has raises dbeInvalidParameter when the statement runs.
    void bind(const QString& name, const QVariant& value);
    // The values of the text's unnamed parameters (?), in the order they stand: for texts of many
    // generated parameters (a VALUES list of rows), where names would cost more to look up than
    // the statement to run. Their number must match.
    void bindUnnamed(std::vector<QVariant> values) { unnamed_ = std::move(values); }
    // Runs a text that returns no rows; the rows it changed. What a statement returned (an
    // INSERT or UPDATE ... RETURNING) is kept: its first value in returned(), its every row (by
    // the stored types) in returnedRows().
    int exec();
    const QVariant& returned() const { return returned_; }
    const std::vector<QVariantList>& returnedRows() const { return returnedRows_; }
    // Steps a SELECT: true while a row is ready (the first call runs it).
    bool next();
    // Sends this SELECT, bound, with the next write of the connection's own work tables on a
    // server, in one round trip, for the same SELECT run right after that write (a line stored
    // and the total it changes). Nothing on the file.
    void readAlongNextWrite();
    // Sends this SELECT, bound, with the connection's next read on a server, in one round trip,
    // for the same SELECT run right after it (a header and its lines). Nothing on the file.
    void readAlongNextRead();
    int columnCount() const;
    QString columnName(int i) const;
    bool isNull(int i) const;
    std::int64_t int64(int i) const;
    double real(int i) const;
    QString text(int i) const;
    QVariant value(int i) const;  // by the stored type; NULL as an invalid QVariant
    // A column of a stored table as its field type keeps it (a date as a QDate, a logical field
    // as a bool), as a query's field would give it; other columns by the stored type.
    QVariant typedValue(int i);

  private:
    void bindAll(Stmt& s, size_t statement);
    // This SELECT, bound, handed to the engine to send along (a Stmt's readAlong...).
    void readAlong(void (Stmt::*along)());
    void checkAllUsed() const;

    Store* store_;
    std::shared_ptr<Store::Compiled> compiled_;
    std::vector<std::pair<QString, QVariant>> values_;  // names in capitals
    std::vector<bool> used_;
    std::vector<QVariant> unnamed_;
    QStringList writes_;  // a native statement's columns; empty: any
    std::unique_ptr<Stmt> select_;
    std::vector<int> types_;  // TFieldType by column, worked out at the first typedValue()
    QVariant returned_;
    std::vector<QVariantList> returnedRows_;
};

}  // namespace zelvar::db
