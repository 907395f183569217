// The server's dialect proved by what it does: each statement shape runs on a file database and on
// a server database holding the same rows, and both must give the file's result (or both refuse).
// Needs the test server.
#include "platform/db/pgdialect.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/sqlitehandle.h"
#include "platform/db/store.h"

namespace {

using zelvar::db::Handle;
using zelvar::db::Stmt;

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
                "(9, 3, 3, 8, NULL)");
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
                        case SQLITE_NULL:
                            out += "null";
                            break;
                        case SQLITE_INTEGER:
                            out += "i:" + QString::number(s.int64(c));
                            break;
                        case SQLITE_FLOAT:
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
        {"INSERT OR with nothing after it", "INSERT OR", {}},
        {"INSERT OR IGNORE keeps the first row",
         "INSERT OR IGNORE INTO T (K, A) VALUES (1, 100)",
         {}},
        {"NULL first ascending, last descending", "SELECT K FROM T ORDER BY A, X DESC", {}},
        {"LIKE ignores the case of ASCII letters, IS compares NULLs",
         "SELECT K FROM T WHERE N LIKE 'a%' AND A IS NOT ? ORDER BY K",
         {QVariant()}},
        {"IFNULL and total", "SELECT IFNULL(max(A), 0), total(B), total(A * 0.5) FROM T", {}},
        {"a number standing as a condition; the logical literals",
         "SELECT K, TRUE FROM T WHERE NOT (0) AND K < 3 ORDER BY K",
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
         "SELECT CORP FROM CUSFAC ORDER BY zelvar_big5key(CORP) DESC NULLS LAST, CUSFACNO NULLS "
         "FIRST"},
        {"SELECT \"CORP\" FROM \"CUSFAC\" WHERE \"CORP\" = ? ORDER BY \"CORP\", rowid",
         "SELECT \"corp\" FROM \"cusfac\" WHERE \"corp\" = $1 ORDER BY "
         "zelvar_big5key(\"corp\") NULLS FIRST, rowid NULLS FIRST"},
        {"SELECT C.CORP FROM SALEH H JOIN CUSFAC C ON C.CUSFACID = H.CUSFACID WHERE C.CORP >= :A "
         "AND H.CORP < :B ORDER BY H.CORP",
         "SELECT C.CORP FROM SALEH H JOIN CUSFAC C ON C.CUSFACID = H.CUSFACID WHERE "
         "zelvar_big5key(C.CORP) >= zelvar_big5key(CAST($1 AS TEXT)) AND H.CORP < $2 ORDER BY "
         "H.CORP NULLS FIRST"},
        {"SELECT 1 FROM CUSFAC WHERE CORP NOT BETWEEN ? AND ? OR ? > NOTE",
         "SELECT 1 FROM CUSFAC WHERE zelvar_big5key(CORP) NOT BETWEEN "
         "zelvar_big5key(CAST($1 AS TEXT)) AND zelvar_big5key(CAST($2 AS TEXT)) OR "
         "zelvar_big5key(CAST($3 AS TEXT)) > zelvar_big5key(NOTE)"},
        {"SELECT MIN(CORP) || '/' || max(CORP), MIN(CUSFACNO) FROM CUSFAC",
         "SELECT zelvar_big5min(CORP) || '/' || zelvar_big5max(CORP), MIN(CUSFACNO) FROM CUSFAC"},
        // the server orders a DISTINCT or compound SELECT by what it selects only: outside
        {"SELECT DISTINCT C.CORP FROM CUSFAC C ORDER BY C.CORP LIMIT 3",
         "SELECT * FROM (SELECT DISTINCT C.CORP FROM CUSFAC C ) AS zelvar_sorted ORDER BY "
         "zelvar_big5key(CORP) NULLS FIRST LIMIT 3"},
        {"SELECT CORP FROM CUSFAC UNION SELECT NAMEA FROM SALES ORDER BY 1",
         "SELECT CORP FROM CUSFAC UNION SELECT NAMEA FROM SALES ORDER BY 1 NULLS FIRST"},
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

// A REPLACE needs the table's key on the server; a table without one is refused there rather
// than run half-right.
TEST(ServerDialect, AReplaceWithoutAKeyIsRefused) {
    const auto key = [](const QString&) { return QStringList{}; };
    EXPECT_THROW(zelvar::db::pg::translate("REPLACE INTO U (K) VALUES (1)", key), EDatabaseError);
}

}  // namespace
