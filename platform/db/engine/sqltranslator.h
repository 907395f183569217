// SqlTranslator: the one place where the program's local SQL (the desktop engine's dialect) becomes
// SQLite SQL. Pure text to text; what needs help at run time is done by functions registered on
// every handle (zelvar_char, zelvar_scalar, ...; see sqlfunctions.h).
//
// What it does, each in one rule:
//   - table names with ".db" in any case, quoted or not ("History.db", SALES.db) -> HISTORY, SALES
//   - double-quoted strings that are not table or column names (= "N") -> string literals 'N'
//   - a qualified column left of SET (UPDATE OUTDATA SET OUTDATA.SALESID = ...) -> SALESID
//   - ALTER TABLE t ADD a type, ADD b type -> one ALTER TABLE per column plus our catalog rows;
//     the type words: CHAR(n), FLOAT, FLOAT(p,s), INTEGER, SMALLINT, BOOLEAN, TIMESTAMP, BLOB,
//     DATE, TIME, MONEY, MEMO
//   - the logical literals TRUE / FALSE -> 1 / 0 (SQLite's own); a logical field compared with
//     the texts 'True' / 'False' compares with 1 / 0 (the callers name the logical fields)
//   - LIKE keeps "%" and "_"; case: LIKE ignores the case of ASCII letters (the query dialogs
//     turn what the user types into capitals and expect to find the stored text in any case);
//     "=" and the other comparisons compare in binary order (Minguo dates, document numbers)
//   - a scalar subquery that returns more than one row is an error, as it was
//   - "/" always divides in floating point (whole numbers stay real: CAST(x AS NUMERIC)/10000)
//   - CAST(x AS NUMERIC | FLOAT) -> REAL; CAST(x AS CHAR(n)) cuts at n bytes of Big5 on a
//     character boundary; CAST(x AS INTEGER | SMALLINT) truncates
//   - SUBSTRING(x FROM a FOR b) -> substr(x, a, b); TRIM(BOTH|LEADING|TRAILING c FROM x)
//   - a number glued to a keyword (<>0And, 1AND) gets its blank back
//   - FULL [OUTER] JOIN and RIGHT JOIN pass through (SQLite 3.39 or later runs them)
// Column names that occur twice in a joined result get "_1", "_2" (done when a result is read; see
// query.cpp), not here.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/engine/statementshape.h"

class SqlTranslator {
  public:
    // The SQLite text of one statement of the engine's dialect. ALTER TABLE with several ADD
    // clauses gives several statements separated by ";\n". logicalColumns: names (capitals) of the
    // logical fields of the tables involved; a comparison of one with the text 'True' / 'False'
    // then compares with the stored 1 / 0.
    static QString translate(const QString& sql, const QSet<QString>& logicalColumns = {});
    // A filter text ("GOODSTYPE='N'", "COUNTERID=1AND RETAILID=5") as an SQLite condition.
    static QString translateFilter(const QString& filter, const QSet<QString>& logicalColumns = {});
    // The statements of translate() one by one.
    static QStringList translateStatements(const QString& sql,
                                           const QSet<QString>& logicalColumns = {});

    // What the first statement of a text does (statementshape.h), read once: the facts it is
    // routed by (which handle writes it) come from here, as the server engine's do.
    static zelvar::db::StatementShape describe(const QString& sql);
    enum class Kind { Select, Insert, Update, Delete, Alter, Create, Drop, Other };
    static Kind kindOf(const zelvar::db::StatementShape& shape);
    static Kind kindOf(const QString& sql) { return kindOf(describe(sql)); }
    // The table a write statement changes (UPDATE x, INSERT INTO x, DELETE FROM x, a WITH's part
    // that writes), makes, drops, alters or indexes, normalised (capitals, no ".db", no schema;
    // "TEMP" for one named in the TEMP schema); empty for a SELECT.
    static QString targetTable(const zelvar::db::StatementShape& shape);
    static QString targetTable(const QString& sql) { return targetTable(describe(sql)); }
    // Every table name in FROM / JOIN / UPDATE / INTO clauses, normalised.
    static QStringList tablesOf(const QString& sql);
    // ":NAME" parameters in order of first appearance (one name used twice appears once).
    static QStringList parameterNames(const QString& sql);
    // A table name as the catalog keeps it: capitals, no ".db", no quotes.
    static QString normalizeTableName(const QString& name);
};
