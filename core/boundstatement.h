// Statements with bound parameters on one connection, and a transaction scope that joins the
// caller's transaction when one is open. Every number and text of the shared routines reaches SQL
// through these, never pasted into the statement text.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TDatabase;
class TQuery;

using BoundParams = std::vector<std::pair<QString, QVariant>>;

// Runs an UPDATE, INSERT or DELETE; returns the rows it changed.
int ExecBound(TDatabase& db, const QString& sql, const BoundParams& params = {});

// Runs an INSERT ... RETURNING; returns the first value it returned (null for none).
QVariant InsertBound(TDatabase& db, const QString& sql, const BoundParams& params = {});

// The first row of a SELECT as plain values by column position (integers as qint64, NULL as an
// invalid QVariant); none when it has no row. No dataset is built: for rules that read a value or
// two of a row, on paths that run per line.
std::optional<QVariantList> RowBound(TDatabase& db, const QString& sql,
                                     const BoundParams& params = {});

// A table of `rows` rows of unnamed parameters as SQL: "(VALUES (CAST(? AS REAL), CAST(? AS
// TEXT)), ...) AS alias", its columns named column1, column2, ... on either engine, each cast to
// its type ("REAL", "TEXT") so that both read the values alike. For grouped writes that carry
// many rows (the values bound with LightStatement::bindUnnamed, row by row); a statement binds at
// most kValuesRowsAtOnce rows.
QString ValuesRows(int rows, const QStringList& types, const QString& alias);
constexpr int kValuesRowsAtOnce = 400;

// Opens a SELECT as a dataset; the caller reads the rows.
std::unique_ptr<TQuery> OpenBound(TDatabase& db, const QString& sql,
                                  const BoundParams& params = {});

// The first field of the first row as a number; 0 for no row or NULL (an empty sum).
double ScalarBound(TDatabase& db, const QString& sql, const BoundParams& params = {});

// Sends a SELECT with the next write of the connection's own work tables (a form's work copy) on
// a server, in that write's round trip, for the same SELECT with the same values run right after
// it: a line stored and the total it changes, one round trip. Nothing on the file.
void ReadAlongNextWrite(TDatabase& db, const QString& sql, const BoundParams& params = {});

// The current row of an open query, each value under its field's upper-case name.
QVariantMap RowByName(TQuery& q);

// Runs work inside the connection's open transaction, or inside one of its own that commits when
// work returns and rolls back when it throws, so that a read and the write that follows from it
// are never split by another workstation's write.
void WithTransaction(TDatabase& db, const std::function<void()>& work);

// Runs work in the transaction just begun and commits it; any failure, the commit's too, rolls it
// back and goes on to the caller.
void CommitOrRollBack(TDatabase& db, const std::function<void()>& work);

// Runs work inside one read snapshot of the database (or inside the connection's open
// transaction): a report's statements never see a document that another workstation finished
// half-way through the report. Nothing of the company tables may be written in it.
void WithReadTransaction(TDatabase& db, const std::function<void()>& work);

// Reads a SELECT row by row as the engine returns it, keeping nothing: names gets the result's
// column names once, row each row's values (null as an invalid QVariant). For reports over many
// rows, where a dataset's buffers would copy every value again. spare: room kept in each row for
// the values the caller appends to it (a row grown afterwards is allocated again).
void ReadBound(TDatabase& db, const QString& sql, const BoundParams& params,
               const std::function<void(const QStringList& names)>& names,
               const std::function<void(QVariantList&& row)>& row, int spare = 0);
