// The server's dialect proved by what it does: each statement shape runs on a file database and on
// a server database holding the same rows, and both must give the file's result (or both refuse).
// The same for the statements' own answers (bound values read back, the test hooks), which each
// engine implements apart. Needs the test server.
#include "platform/db/server/pgdialect.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/store.h"

namespace {

using zelvar::db::Handle;
using zelvar::db::Stmt;
using zelvar::db::toStorage;

class DialectResults : public DbFixture {
  protected:
    Engine engine() const override { return Engine::Server; }

    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        const QString fileFolder = tmp.path() + "/file";
        AliasConfig::Add("FILEDB", fileFolder);
        TDatabase::CreateDatabase(fileFolder);
        file_ = std::make_unique<TDatabase>("FILE", "FILEDB");
        file_->Open();
        server_ = std::make_unique<TDatabase>("SERVER", "ZELVAR");
        server_->Open();
        for (Handle* h : engines()) {
            h->exec("CREATE TABLE T (K INTEGER PRIMARY KEY, A INTEGER, B INTEGER, X REAL, N TEXT)");
            h->exec(
                "INSERT INTO T (K, A, B, X, N) VALUES (1, 3, NULL, 2.5, 'abc'), (2, 4, 7, -2.5, "
                "'a_c'), (3, NULL, 1, 0.5, 'a%c'), (4, 9, 2, 1.5, 'ABC'), (5, 5, 5, 3.25, "
                "'bxc'), (6, 0, 0, NULL, '12.5kg'), (7, 1, 1, 0, ' -3.7x'), (8, 2, 2, 7, ''), "
                "(9, 3, 3, 8, NULL), (10, 6, 6, 9, 'Z\\'), (11, 7, 7, 10, 'Z\\%')");
        }
    }
    void TearDown() override {
        file_.reset();
        server_.reset();
        DbFixture::TearDown();
    }

    std::vector<Handle*> engines() {
        return {&file_->ensureStore()->main(), &server_->ensureStore()->main()};
    }

    // Every row as "type:value|...", one line each; the error's kind when the engine refuses.
    static QString run(Handle& h, const QString& sql, const std::vector<QVariant>& values) {
        try {
            Stmt s(h, sql);
            for (size_t i = 0; i < values.size(); ++i) s.bind(static_cast<int>(i) + 1, values[i]);
            QString out;
            while (s.step()) {
                for (int c = 0; c < s.columnCount(); ++c) {
                    switch (s.columnType(c)) {
                        case zelvar::db::ColumnType::Null:
                            out += "null";
                            break;
                        case zelvar::db::ColumnType::Integer:
                            out += "i:" + QString::number(s.int64(c));
                            break;
                        case zelvar::db::ColumnType::Real:
                            out += "r:" + QString::number(s.real(c), 'g', 15);
                            break;
                        default:
                            out += "t:" + s.text(c);
                    }
                    out += '|';
                }
                out += '\n';
            }
            return out;
        } catch (const EDatabaseError& e) {
            return QStringLiteral("refused %1").arg(e.Code());
        }
    }

    std::unique_ptr<TDatabase> file_;
    std::unique_ptr<TDatabase> server_;
};

struct Shape {
    const char* what;
    const char* sql;
    std::vector<QVariant> values;
};

TEST_F(DialectResults, EveryShapeGivesTheFilesResultOnTheServer) {
    const Shape shapes[] = {
        {"max and min of two are NULL with a NULL argument",
         "SELECT K, max(A, B), min(A, B), max(A, B, 6) FROM T ORDER BY K",
         {}},
        {"round of a half goes away from zero",
         "SELECT K, round(X), round(X, 1) FROM T ORDER BY K",
         {}},
        {"GLOB: * and ? are wildcards, % and _ are not, case counts",
         "SELECT K FROM T WHERE N GLOB 'a*' ORDER BY K",
         {}},
        {"GLOB of a bound pattern", "SELECT K FROM T WHERE N GLOB ? ORDER BY K", {"a_?"}},
        {"GLOB of one character", "SELECT K FROM T WHERE N NOT GLOB '?x?' ORDER BY K", {}},
        {"CAST of a text that is no number, or begins with one",
         "SELECT K, CAST(N AS INTEGER), CAST(N AS REAL), CAST(X AS INTEGER) FROM T ORDER BY K",
         {}},
        {"CAST of a bound text", "SELECT CAST(? AS REAL), CAST(? AS INTEGER)", {"4.5 kg", "x"}},
        {"CAST of bound texts that are numbers whole, or nearly",
         "SELECT CAST(? AS REAL), CAST(? AS REAL), CAST(? AS REAL), CAST(? AS REAL), CAST(? AS "
         "INTEGER), CAST(? AS REAL)",
         {"-12.5", "1e3", " 7", "+2", "-3.9", "5."}},
        {"INSERT OR with nothing after it", "INSERT OR", {}},
        {"INSERT OR IGNORE keeps the first row",
         "INSERT OR IGNORE INTO T (K, A) VALUES (1, 100)",
         {}},
        {"NULL first ascending, last descending", "SELECT K FROM T ORDER BY A, X DESC", {}},
        {"LIKE ignores the case of ASCII letters, IS compares NULLs",
         "SELECT K FROM T WHERE N LIKE 'a%' AND A IS NOT ? ORDER BY K",
         {QVariant()}},
        {"LIKE of a bound prefix, with its wildcard escaped; NOT LIKE of a qualified name",
         "SELECT K FROM T WHERE N LIKE ? ESCAPE '\\' AND T.N NOT LIKE 'Ab_' ORDER BY K",
         {"A\\_%"}},
        {"LIKE of a number, and of a pattern made of a parameter and a string",
         "SELECT K FROM T WHERE X LIKE '_.5' OR N LIKE :P || '%' ORDER BY K",
         {"b"}},
        {"LIKE of a pattern joined of strings and a parameter in capitals, and of a joined text",
         "SELECT K FROM T WHERE N LIKE '%' || ? || '%' OR N || 'Z' LIKE '_Xcz' ORDER BY K",
         {"AB"}},
        {"a backslash in a LIKE without ESCAPE is a character",
         "SELECT K FROM T WHERE N LIKE ? OR N LIKE 'z\\_' ORDER BY K",
         {"Z\\"}},
        {"a backslash in a pattern joined of a parameter, and in a negated and a nested LIKE",
         "SELECT K, CASE WHEN N LIKE '%\\' THEN 1 ELSE 0 END FROM T WHERE (N LIKE :P || '%') "
         "AND N NOT LIKE lower(:P) || '_' ORDER BY K",
         {"z\\"}},
        {"IFNULL and total", "SELECT IFNULL(max(A), 0), total(B), total(A * 0.5) FROM T", {}},
        {"a number standing as a condition; the logical literals",
         "SELECT K, TRUE FROM T WHERE NOT (0) AND K < 3 ORDER BY K",
         {}},
        {"a BETWEEN's bounds are values, not conditions",
         "SELECT K FROM T WHERE K BETWEEN 2 AND 4 AND 1 OR A BETWEEN 5 AND (7) ORDER BY K",
         {}},
        {"a subquery in FROM without a name; no limit",
         "SELECT K FROM (SELECT K, A FROM T LIMIT -1) WHERE A > 3 ORDER BY K",
         {}},
        {"json arrays bound as text",
         "SELECT CAST(json_extract(m.value, '$[1]') AS REAL) FROM json_each(:M) m",
         {"[[1, 2.5], [3, 4]]"}},
        {"case-insensitive comparison",
         "SELECT K FROM T WHERE N COLLATE NOCASE = ? ORDER BY K",
         {"abc"}},
    };
    for (const Shape& s : shapes) {
        const QString onFile = run(*engines()[0], s.sql, s.values);
        const QString onServer = run(*engines()[1], s.sql, s.values);
        EXPECT_EQ(onServer.toStdString(), onFile.toStdString()) << s.what << "\n" << s.sql;
    }
    // The shapes that refuse do so on the file too: the table above compares them.
    EXPECT_EQ(run(*engines()[1], "INSERT OR", {}), QStringLiteral("refused %1").arg(dbeSqlError));
}

// Texts compare, order and change case in bytes on the server as on the file, whatever the locale
// of the server's database (the test command runs these on a cluster of another locale too):
// codes in byte order, only ASCII letters folded, a full-width letter found as typed; and a column
// in Big5 order (a collation of its own there) beside any other text column.
TEST_F(DialectResults, TextsCompareAsOnTheFileWhateverTheDatabasesLocale) {
    for (Handle* h : engines()) {
        h->exec(
            "CREATE TABLE C (K INTEGER PRIMARY KEY, CODE CHAR(10), NAME CHAR(20) COLLATE BIG5)");
        h->exec(
            "INSERT INTO C (K, CODE, NAME) VALUES (1, 'A-2', 'A-2'), (2, 'a1', '名Ａ1'), (3, 'A1', "
            "'名ａｂｃ5'), (4, 'B', 'Éa'), (5, '9', 'éa'), (6, ':', 'Ωω'), (7, '0', 'ω'), (8, "
            "'_x', 'x'), (9, 'Ａ', 'Ａ'), (10, 'ａ', 'a')");
    }
    const Shape shapes[] = {
        {"codes in byte order", "SELECT CODE FROM C ORDER BY CODE", {}},
        {"the greatest and the least code", "SELECT MAX(CODE), MIN(CODE) FROM C", {}},
        {"a range of codes", "SELECT K FROM C WHERE CODE BETWEEN ? AND ? ORDER BY K", {"A", "a"}},
        {"codes after one typed", "SELECT K FROM C WHERE CODE > ? ORDER BY K", {"Z"}},
        {"a full-width letter found as typed, not folded",
         "SELECT K FROM C WHERE NAME LIKE ? ORDER BY K",
         {"%Ａ%"}},
        {"a prefix of a code in full-width", "SELECT K FROM C WHERE CODE LIKE ? || '%'", {"ａ"}},
        {"only ASCII letters change case",
         "SELECT K, lower(NAME), upper(NAME), lower(?) FROM C ORDER BY K",
         {"ÉΩＡ"}},
        {"a comparison ignoring the case of ASCII letters only",
         "SELECT K FROM C WHERE CODE COLLATE NOCASE = ? ORDER BY K",
         {"Ａ"}},
        {"a Big5 column compared with a code",
         "SELECT C1.K FROM C C1 JOIN C C2 ON C1.NAME = C2.CODE ORDER BY C1.K",
         {}},
        {"a Big5 column and a code in one list",
         "SELECT COUNT(*) FROM (SELECT NAME FROM C UNION SELECT CODE FROM C)",
         {}},
        {"a Big5 column and a code in one CASE",
         "SELECT K FROM C WHERE CASE WHEN K > 5 THEN NAME ELSE CODE END = ? ORDER BY K",
         {"x"}},
    };
    for (const Shape& s : shapes) {
        const QString onFile = run(*engines()[0], s.sql, s.values);
        const QString onServer = run(*engines()[1], s.sql, s.values);
        EXPECT_EQ(onServer.toStdString(), onFile.toStdString()) << s.what << "\n" << s.sql;
    }
}

// The columns declared in Big5 order (C.CORP, C.NOTE) are ordered, ranged and MIN/MAXed by their
// keys wherever the statement names them; another table's column of the same name, a code and a
// equality keep the plain order.
TEST(ServerDialect, Big5ColumnsOrderAndRangeByTheirKeys) {
    struct Case {
        const char* sqlite;
        const char* server;
    };
    const auto big5 = [](const QString& table) {
        return table == "cusfac" ? QStringList{"corp", "note"} : QStringList();
    };
    const Case cases[] = {
        {"SELECT CORP FROM CUSFAC ORDER BY CORP DESC, CUSFACNO",
         "SELECT CORP COLLATE \"C\" FROM CUSFAC ORDER BY zelvar_big5key(CORP) DESC NULLS LAST, "
         "CUSFACNO NULLS FIRST"},
        {"SELECT \"CORP\" FROM \"CUSFAC\" WHERE \"CORP\" = ? ORDER BY \"CORP\", rowid",
         "SELECT \"corp\" COLLATE \"C\" FROM \"cusfac\" WHERE \"corp\" COLLATE \"C\" = $1 ORDER BY "
         "zelvar_big5key(\"corp\") NULLS FIRST, rowid NULLS FIRST"},
        {"SELECT C.CORP FROM SALEH H JOIN CUSFAC C ON C.CUSFACID = H.CUSFACID WHERE C.CORP >= :A "
         "AND H.CORP < :B ORDER BY H.CORP",
         "SELECT C.CORP COLLATE \"C\" FROM SALEH H JOIN CUSFAC C ON C.CUSFACID = H.CUSFACID WHERE "
         "zelvar_big5key(C.CORP) >= zelvar_big5key(CAST($1 AS TEXT)) AND H.CORP < $2 ORDER BY "
         "H.CORP NULLS FIRST"},
        {"SELECT 1 FROM CUSFAC WHERE CORP NOT BETWEEN ? AND ? OR ? > NOTE",
         "SELECT 1 FROM CUSFAC WHERE zelvar_big5key(CORP) NOT BETWEEN "
         "zelvar_big5key(CAST($1 AS TEXT)) AND zelvar_big5key(CAST($2 AS TEXT)) OR "
         "zelvar_big5key(CAST($3 AS TEXT)) > zelvar_big5key(NOTE)"},
        {"SELECT MIN(CORP) || '/' || max(CORP), MIN(CUSFACNO) FROM CUSFAC",
         "SELECT zelvar_big5min(CORP COLLATE \"C\") || '/' || zelvar_big5max(CORP COLLATE \"C\"), "
         "MIN(CUSFACNO) FROM CUSFAC"},
        // the server orders a DISTINCT or compound SELECT by what it selects only: outside
        {"SELECT DISTINCT C.CORP FROM CUSFAC C ORDER BY C.CORP LIMIT 3",
         "SELECT * FROM (SELECT DISTINCT C.CORP COLLATE \"C\" FROM CUSFAC C ) AS zelvar_sorted "
         "ORDER BY "
         "zelvar_big5key(CORP) NULLS FIRST LIMIT 3"},
        {"SELECT CORP FROM CUSFAC UNION SELECT NAMEA FROM SALES ORDER BY 1",
         "SELECT CORP COLLATE \"C\" FROM CUSFAC UNION SELECT NAMEA FROM SALES ORDER BY 1 NULLS "
         "FIRST"},
        // elsewhere read in "C", as every other text column is: never where it is a target, an
        // alias or a grouping
        {"UPDATE CUSFAC SET CORP = ?, NOTE = CORP WHERE NOTE LIKE 'a%'",
         "UPDATE CUSFAC SET CORP = $1, NOTE = CORP COLLATE \"C\" WHERE NOTE COLLATE \"C\" ILIKE "
         "'a%' COLLATE \"C\" ESCAPE ''"},
        {"INSERT INTO CUSFAC (CORP, NOTE) SELECT C.CORP CORP, NOTE AS NOTE FROM CUSFAC C GROUP BY "
         "CORP, NOTE",
         "INSERT INTO CUSFAC (CORP, NOTE) SELECT C.CORP COLLATE \"C\" CORP, NOTE COLLATE \"C\" AS "
         "NOTE FROM CUSFAC C GROUP BY CORP, NOTE"},
        {"SELECT CUSFACNO FROM CUSFAC ORDER BY CUSFACNO",
         "SELECT CUSFACNO FROM CUSFAC ORDER BY "
         "CUSFACNO NULLS FIRST"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            zelvar::db::pg::translate(QString::fromUtf8(c.sqlite), {}, big5).statements.join(";"),
            QString::fromUtf8(c.server))
            << c.sqlite;
}

// Only the first statement of a text is prepared, on either engine: its parameters are the
// text's, and the value bound for it reaches it.
// The two engines' statements answer the layer alike: a value bound into a column of each declared
// type comes back as the field type keeps it, with the same kind of cell and the same text.
TEST_F(DialectResults, BoundValuesComeBackAlikeOnBothEngines) {
    using zelvar::db::ColumnType;
    struct Case {
        const char* column;
        QVariant bound;
        TFieldType type;
        ColumnType kind;
        QVariant expected;
    };
    const QByteArray bytes("\0\1\xff", 3);
    const QDateTime stamp(QDate(2024, 2, 29), QTime(8, 9, 10));
    const Case cases[] = {
        {"I", 42, ftInteger, ColumnType::Integer, 42},
        {"I", QVariant::fromValue<qint64>(5000000000), ftUnknown, ColumnType::Integer,
         QVariant::fromValue<qint64>(5000000000)},
        {"R", 2.5, ftFloat, ColumnType::Real, 2.5},
        {"R", 3, ftCurrency, ColumnType::Real, 3.0},
        {"S", QString::fromUtf8("名稱 abc"), ftString, ColumnType::Text,
         QString::fromUtf8("名稱 abc")},
        {"S", QVariant(), ftString, ColumnType::Null, QVariant()},
        {"D", QDate(2024, 2, 29), ftDate, ColumnType::Text, QDate(2024, 2, 29)},
        {"M", QTime(12, 34, 56), ftTime, ColumnType::Text, QTime(12, 34, 56)},
        {"M", stamp, ftDateTime, ColumnType::Text, stamp},
        {"L", true, ftBoolean, ColumnType::Integer, true},
        {"B", bytes, ftBlob, ColumnType::Blob, bytes},
    };
    for (Handle* h : engines())
        h->exec(
            "CREATE TABLE V (I INTEGER, R FLOAT, S CHAR(20), D DATE_TEXT, M MEMO_TEXT, "
            "L LOGICAL_INT, B BLOB)");
    for (const Case& c : cases) {
        for (Handle* h : engines()) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2 on the %3")
                    .arg(c.column, c.bound.toString(),
                         h == engines()[0] ? QStringLiteral("file") : QStringLiteral("server"))
                    .toStdString());
            h->exec("DELETE FROM V");
            {
                Stmt w(*h, QStringLiteral("INSERT INTO V (%1) VALUES (:VALUE)").arg(c.column));
                EXPECT_FALSE(w.readOnly());
                ASSERT_EQ(w.parameterCount(), 1);
                EXPECT_EQ(w.parameterName(1), ":VALUE");
                w.bind(1, c.bound);
                EXPECT_FALSE(w.step());
            }
            Stmt r(*h, QStringLiteral("SELECT %1 FROM V").arg(c.column));
            EXPECT_TRUE(r.readOnly());
            ASSERT_TRUE(r.step());
            EXPECT_EQ(r.columnType(0), c.kind);
            EXPECT_EQ(r.value(0, c.type), c.expected);
            EXPECT_TRUE(r.cell(0, c.type) == zelvar::db::Value(c.expected));
            if (c.kind == ColumnType::Text) {
                EXPECT_EQ(r.utf8(0).toByteArray(), toStorage(c.bound).toString().toUtf8());
            }
            EXPECT_FALSE(r.step());
        }
    }
}

// The test hooks see the statements of both engines: the statement hook each one before it runs,
// the write fault a write inside a transaction, which then fails as a disk would.
TEST_F(DialectResults, TheTestHooksWatchBothEngines) {
    for (Handle* h : engines()) {
        QStringList seen;
        zelvar::db::SetStatementHookForTesting(
            [&](const QString& sql, const QStringList&) { seen << sql; });
        zelvar::db::SetWriteFaultForTesting(
            [](const QString& sql) { return sql.startsWith("UPDATE"); });
        h->begin();
        {
            Stmt read(*h, "SELECT K FROM T WHERE K = 1");
            EXPECT_TRUE(read.step());
        }
        try {
            Stmt write(*h, "UPDATE T SET A = 10 WHERE K = 1");
            write.step();
            ADD_FAILURE() << "the write went through";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeIoError);
        }
        h->rollback();
        zelvar::db::SetStatementHookForTesting({});
        zelvar::db::SetWriteFaultForTesting({});
        EXPECT_TRUE(seen.contains("SELECT K FROM T WHERE K = 1")) << seen.join('\n').toStdString();
        EXPECT_TRUE(seen.contains("UPDATE T SET A = 10 WHERE K = 1"));
    }
}

TEST_F(DialectResults, ATextOfSeveralStatementsTakesTheParametersOfItsFirst) {
    for (Handle* h : engines()) {
        Stmt s(*h, "UPDATE T SET A = :FIRST WHERE K = 1; UPDATE T SET B = :SECOND, X = :THIRD");
        ASSERT_EQ(s.parameterCount(), 1);
        EXPECT_EQ(s.parameterName(1), ":FIRST");
        s.bind(1, 42);
        s.step();
    }
    EXPECT_EQ(run(*engines()[1], "SELECT A, B FROM T WHERE K = 1", {}),
              run(*engines()[0], "SELECT A, B FROM T WHERE K = 1", {}));
}

// A day of reports prepares many different statements; what the cache forgets is released on
// the server rather than kept in the session till the program ends.
TEST_F(DialectResults, TheStatementCacheReleasesOnTheServerWhatItForgets) {
    Handle& h = *engines()[1];
    for (int i = 0; i < 1500; ++i)
        run(h, QStringLiteral("SELECT K + %1 FROM T WHERE K = 1").arg(i), {});
    const QString prepared = run(h, "SELECT count(*) FROM pg_prepared_statements", {});
    EXPECT_LT(prepared.section(':', 1).section('|', 0, 0).toInt(), 600) << prepared.toStdString();
}

// A report makes its scratch table "if not exists" on every run: once it is there, the text
// changes nothing and the statements prepared meanwhile stay prepared.
TEST_F(DialectResults, AScratchTableMadeAgainKeepsThePreparedStatements) {
    Handle& h = *engines()[1];
    const QString make = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS SCRATCH (A INTEGER)");
    run(h, make, {});
    run(h, "SELECT N AS MARKED FROM T WHERE K = 2", {});
    const QString prepared = QStringLiteral(
        "SELECT count(*) FROM pg_prepared_statements WHERE lower(statement) LIKE '%as' || ' "
        "marked%'");
    EXPECT_EQ(run(h, prepared, {}), "i:1|\n");
    run(h, make, {});
    run(h, "INSERT INTO temp.SCRATCH (A) VALUES (1)", {});
    EXPECT_EQ(run(h, prepared, {}), "i:1|\n");
    EXPECT_EQ(run(h, "SELECT A FROM temp.SCRATCH", {}), "i:1|\n");
}

// An order by the Big5 key holds when the server splits a read among parallel workers (a large
// table does; the setting forces it on this small one).
TEST_F(DialectResults, ABig5OrderHoldsInAParallelPlan) {
    Handle& h = *engines()[1];
    // Its exception blocks make the key unfit for any parallel plan.
    EXPECT_EQ(run(h, "SELECT proparallel FROM pg_proc WHERE proname = 'zelvar_big5key'", {}),
              "t:u|\n");
    run(h, "SELECT set_config('force_parallel_mode', 'on', false)", {});
    EXPECT_EQ(run(h, "SELECT N FROM T WHERE K IN (1, 2) ORDER BY zelvar_big5key(N)", {}),
              "t:a_c|\nt:abc|\n");
}

// A REPLACE needs the table's key on the server; a table without one is refused there rather
// than run half-right.
TEST(ServerDialect, AReplaceWithoutAKeyIsRefused) {
    const auto key = [](const QString&) { return QStringList{}; };
    EXPECT_THROW(zelvar::db::pg::translate("REPLACE INTO U (K) VALUES (1)", key), EDatabaseError);
}

// A WITH is a write when one of its parts writes: it then takes the write lock and a transaction
// of its own, and is never run again after the session ends.
TEST(ServerDialect, AWithThatWritesIsAWrite) {
    struct Case {
        const char* sql;
        bool write;
    };
    for (const Case& c :
         {Case{"WITH X AS (SELECT K FROM U) SELECT * FROM X", false},
          Case{"WITH X AS (SELECT K FROM U), Y AS (SELECT (K) FROM X) SELECT * FROM Y", false},
          Case{"WITH X AS (SELECT K FROM U) INSERT INTO T (K) SELECT K FROM X", true},
          Case{"WITH X AS (DELETE FROM U RETURNING K) SELECT * FROM X", true},
          Case{"WITH RECURSIVE X AS (SELECT 1) UPDATE T SET N = 'a' WHERE K IN (SELECT * FROM X)",
               true},
          Case{"SELECT * FROM T", false}, Case{"(SELECT K FROM T)", false},
          Case{"DELETE FROM T", true}}) {
        EXPECT_EQ(zelvar::db::pg::translate(QString::fromUtf8(c.sql)).write, c.write) << c.sql;
    }
}

// What the server engine decides by (its lock, its own transaction, a work copy's replay after
// a lost session, the length check) comes from the statement's words, a WITH's parts included.
TEST(ServerDialect, EveryStatementIsDescribedByWhatItDoes) {
    using Verb = zelvar::db::pg::Shape::Verb;
    struct Case {
        const char* sql;
        Verb verb;
        const char* table;
        bool temporary, withWrites, inPart, returning, everyRow;
        const char* qualifier;
    };
    const Case cases[] = {
        {"SELECT * FROM T", Verb::Read, "", false, false, false, false, false, ""},
        {"(SELECT K FROM T)", Verb::Read, "", false, false, false, false, false, ""},
        {"WITH X AS (SELECT K FROM U) SELECT * FROM X", Verb::Read, "", false, false, false, false,
         false, ""},
        {"WITH X AS (SELECT K FROM U) INSERT INTO T (K) SELECT K FROM X", Verb::Insert, "t", false,
         true, false, false, false, "T"},
        {"WITH X AS (DELETE FROM U RETURNING K) SELECT * FROM X", Verb::Delete, "u", false, true,
         true, true, false, "U"},
        {"WITH RECURSIVE X(N) AS (SELECT 1) UPDATE \"T\" AS A SET N = 'a' RETURNING K",
         Verb::Update, "t", false, true, false, true, false, "A"},
        {"UPDATE temp.W SET N = 1 WHERE K = 2", Verb::Update, "w", true, false, false, false, false,
         "W"},
        {"DELETE FROM temp.W", Verb::Delete, "w", true, false, false, false, true, "W"},
        {"DELETE FROM W WHERE K = 1", Verb::Delete, "w", false, false, false, false, false, "W"},
        {"INSERT OR IGNORE INTO temp.W (K) VALUES (:K)", Verb::Insert, "w", true, false, false,
         false, false, "W"},
        {"CREATE TEMP TABLE IF NOT EXISTS W (K INTEGER)", Verb::Create, "w", true, false, false,
         false, false, ""},
        {"CREATE INDEX I ON temp.W (K)", Verb::Create, "w", true, false, false, false, false, ""},
        {"DROP TABLE IF EXISTS temp.W", Verb::Drop, "w", true, false, false, false, false, ""},
        {"ALTER TABLE W ADD COLUMN N CHAR(4)", Verb::Alter, "w", false, false, false, false, false,
         ""},
        {"ROLLBACK TO zelvar_stmt", Verb::RollbackTo, "", false, false, false, false, false, ""},
        {"ROLLBACK", Verb::Rollback, "", false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        const auto t = zelvar::db::pg::translate(QString::fromUtf8(c.sql));
        ASSERT_FALSE(t.shapes.empty()) << c.sql;
        const auto& s = t.shape();
        EXPECT_EQ(s.verb, c.verb) << c.sql;
        EXPECT_EQ(s.table, QString::fromUtf8(c.table)) << c.sql;
        EXPECT_EQ(s.temporary, c.temporary) << c.sql;
        EXPECT_EQ(s.withWrites, c.withWrites) << c.sql;
        EXPECT_EQ(s.inPart, c.inPart) << c.sql;
        EXPECT_EQ(s.returning, c.returning) << c.sql;
        EXPECT_EQ(s.everyRow, c.everyRow) << c.sql;
        if (*c.qualifier) EXPECT_EQ(s.qualifier.toUpper(), QString::fromUtf8(c.qualifier)) << c.sql;
    }
}

// A statement the engine cannot tell a read from a write of is not run.
TEST(ServerDialect, WhatCannotBeDescribedIsRefused) {
    for (const char* sql : {"ATTACH DATABASE 'x.db' AS X", "DETACH X", "WITH X AS (SELECT 1)",
                            "WITH X AS SELECT 1 SELECT 2", "GRANT ALL ON T TO PUBLIC"}) {
        try {
            zelvar::db::pg::translate(QString::fromUtf8(sql));
            ADD_FAILURE() << "described: " << sql;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeSqlError) << sql;
        }
    }
}

// The length check of a guarded table goes on the part that writes it, in the name the
// statement gives the table, and leaves the statement's own rows to the caller.
TEST(ServerDialect, TheLengthCheckGoesOnThePartThatWritesTheTable) {
    const auto check = [](const QString& q) { return q + ".n"; };
    struct Case {
        const char* sql;
        const char* checked;
        bool ownRows;
    };
    for (const Case& c : {
             Case{"INSERT INTO t (n) VALUES ($1);",
                  "INSERT INTO t (n) VALUES ($1) RETURNING t.n AS zelvar_len", false},
             Case{"UPDATE t AS a SET n = $1 RETURNING k",
                  "UPDATE t AS a SET n = $1 RETURNING k, a.n AS zelvar_len", true},
             Case{"WITH x AS (SELECT 1) UPDATE t SET n = 'a'",
                  "WITH x AS (SELECT 1) UPDATE t SET n = 'a' RETURNING t.n AS zelvar_len", false},
             Case{"WITH x AS (UPDATE t SET n = 'a' RETURNING k) SELECT k FROM x",
                  "WITH x AS (UPDATE t SET n = 'a' RETURNING k, t.n AS zelvar_len) SELECT k FROM x",
                  true},
             Case{"UPDATE u SET n = 'a'", "", false},
             Case{"SELECT * FROM t", "", false},
         }) {
        bool ownRows = false;
        EXPECT_EQ(zelvar::db::pg::returningAlso(QString::fromUtf8(c.sql), "t", check, &ownRows),
                  QString::fromUtf8(c.checked))
            << c.sql;
        if (*c.checked) EXPECT_EQ(ownRows, c.ownRows) << c.sql;
    }
}

// Only rows given as VALUES return their row ids (a form's new row wants its own): an INSERT of
// a SELECT sent every row id of a 500,000-row fill back over the connection.
TEST(ServerDialect, OnlyAnInsertOfValuesReturnsItsRowIds) {
    struct Case {
        const char* sql;
        bool values;
    };
    for (const Case& c : {Case{"INSERT INTO T (K, N) VALUES (1, 'a')", true},
                          Case{"INSERT INTO T VALUES (1, 'a')", true},
                          Case{"INSERT OR IGNORE INTO pg_temp.W (K) VALUES (:K)", true},
                          Case{"INSERT INTO T (K, N) SELECT K, N FROM U", false},
                          Case{"INSERT INTO T SELECT * FROM U WHERE K IN (SELECT K FROM V)", false},
                          Case{"UPDATE T SET N = (SELECT N FROM U)", false}}) {
        const auto t = zelvar::db::pg::translate(QString::fromUtf8(c.sql));
        EXPECT_EQ(t.shape().values, c.values) << c.sql;
    }
}

}  // namespace
