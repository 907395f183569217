// Internal: SQLite's SQL, as the layer and SqlTranslator write it, in the server's dialect. The
// layer keeps one SQL: every statement for the server goes through here on its way to libpq, so
// that the code above never knows which engine runs it.
//
// What changes, one rule each:
//   - parameters ?, :NAME -> $1, $2, ... (one name used twice is one parameter, as in SQLite)
//   - quoted names -> lower case (the server folds unquoted names; tables and columns live in
//     lower case there and read back in capitals)
//   - main. / auto. / company. go (one database); temp. -> pg_temp.
//   - IFNULL -> COALESCE; total(x) -> COALESCE(SUM(x), 0) as a real; max/min of several ->
//     GREATEST / LEAST, NULL when an argument is; group_concat -> string_agg; instr -> strpos;
//     the text functions take their first argument as text; round(x) and round(x, n) round x as
//     numeric (a half away from zero); zelvar_single(x) -> (x) (the server refuses a second row
//     of a scalar subquery itself); upper and lower change ASCII letters only (in "C")
//   - CAST(x AS REAL) -> DOUBLE PRECISION of the number x begins with (0 for none, as SQLite);
//     CAST(x AS INTEGER) truncates that
//   - GLOB -> LIKE with * and ? as % and _ (and LIKE's own wildcards escaped)
//   - only the first statement of a text is prepared: its parameters are the text's
//   - x LIKE p -> lower(x) LIKE lower(p), both in "C" (SQLite's LIKE ignores the case of ASCII
//     letters only; the search indexes are made on the same expression), ILIKE in "C" where
//     either side is more than a name, a parameter or a string; == -> =
//   - a LIKE without ESCAPE gets ESCAPE '' (SQLite's has no escape character, the server's a
//     backslash)
//   - ORDER BY: NULL first ascending and last descending, as SQLite orders them
//   - INSERT OR IGNORE -> ON CONFLICT DO NOTHING; INSERT OR REPLACE / REPLACE INTO -> ON
//     CONFLICT (key) DO UPDATE, the key asked of the caller
//   - CREATE TABLE: the layer's declared types -> the server's, a text column in "C" (bytes, as
//     SQLite compares, whatever the database's locale), COLLATE goes (BIG5 becomes our
//     zelvar_big5, the mark the Big5 order reads), and a table made without one gets the hidden row
//     id column every table of ours has there (rowid); CREATE TABLE ... AS adds it after
//   - a bare rowid in a select list reads as "ROWID" (a rowid column that * brings is hidden)
//   - json_each(x) -> json_array_elements_text(x); json_extract(v, '$[n]') -> v ->> n (texts:
//     the statements cast what they read)
//   - a number standing as a condition (WHERE 0, NOT (1), CASE WHEN 1) -> (1 = 0) / (1 = 1);
//     TRUE / FALSE where a value stands -> 1 / 0; CASE $1 WHEN 10: $1 read as a number
//   - a unary + goes (SQLite's no-op that keeps a column off its index)
//   - a JOIN without ON or USING -> CROSS JOIN; INTEGER PRIMARY KEY numbers its rows (BIGSERIAL)
//   - a IS b -> a IS NOT DISTINCT FROM b; x COLLATE NOCASE -> lower case on both sides
//   - a subquery in FROM gets the name the server wants
//   - PRAGMA user_version reads and writes the one-row version table
//   - a column declared in Big5 order is ordered, ranged and MIN/MAXed by its Big5 bytes, and
//     read in "C" elsewhere (pgbig5order.h), the columns asked of the caller
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "platform/db/engine/statementshape.h"

namespace zelvar::db::pg {

// What one statement of the server's dialect does, read from its words (a WITH's parts
// included): the server engine takes its locks, transactions, replays and checks from this. The
// file's routing reads the same description of the layer's SQL (SqlTranslator::describe).
using Shape = StatementShape;

// The shape of the first statement of a text in the server's dialect; Verb::Unknown for what it
// cannot read.
Shape describe(const QString& serverSql);

// Each statement of a text of the server's dialect with its shape (Verb::Unknown for what it
// cannot read), for the connection's own texts.
std::vector<std::pair<QString, Shape>> describeEach(const QString& serverSql);

// statement with extra(qualifier) AS zelvar_len added to the RETURNING of its part (itself, a
// WITH's main statement or part) that inserts into or updates table; empty when none does.
// ownRows: whether the statement's rows are still the caller's (not only that column).
QString returningAlso(const QString& statement, const QString& table,
                      const std::function<QString(const QString& qualifier)>& extra,
                      bool* ownRows = nullptr);

struct Text {
    QStringList statements;
    // One for each statement.
    std::vector<Shape> shapes;
    // By $n - 1: ":NAME" as SQLite names the parameter, or "" for "?".
    std::vector<QString> parameters;
    bool schemaChange = false;  // CREATE / DROP / ALTER: prepared statements may be stale
    bool write = false;         // anything but a read (a WITH that writes is a write)
    const Shape& shape() const { return shapes.front(); }
};

// The columns (lower case) of the primary or first unique key of a table, for ON CONFLICT.
using KeyOf = std::function<QStringList(const QString& table)>;

// The columns (lower case) of a table declared in Big5 order.
using Big5Of = std::function<QStringList(const QString& table)>;

Text translate(const QString& sqlite, const KeyOf& keyOf = {}, const Big5Of& big5Of = {});

}  // namespace zelvar::db::pg
