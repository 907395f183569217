// The server's dialect from SQLite's SQL, text to text: each rule on the statements that need it.
// What the server then does with them is proved by the suites that run on both engines.
#include "platform/db/pgdialect.h"

#include <gtest/gtest.h>

#include "platform/db/databaseerror.h"

namespace {

using zelvar::db::pg::translate;

struct Case {
    const char* sqlite;
    const char* server;
};

TEST(ServerDialect, StatementsAsTheServerWantsThem) {
    const Case cases[] = {
        // one parameter per name, in order of first use; "?" one each
        {"SELECT * FROM T WHERE A = :A AND B = ? AND C = :a",
         "SELECT * FROM T WHERE A = $1 AND B = $2 AND C = $1"},
        // quoted names fold as the server folds unquoted ones; schemas of one database go
        {"SELECT \"GOODSNO\" FROM main.\"GOODS\" JOIN temp.W ON 1 = 1",
         "SELECT \"goodsno\" FROM \"goods\" JOIN pg_temp.W ON 1 = 1"},
        // NULL sorts first ascending, last descending, as in SQLite
        {"SELECT A FROM T ORDER BY A, B DESC LIMIT 5",
         "SELECT A FROM T ORDER BY A NULLS FIRST, B DESC NULLS LAST LIMIT 5"},
        // COMPANY is a table, not a schema
        {"SELECT * FROM USERA,COMPANY WHERE USERA.COMPID=COMPANY.COMPID",
         "SELECT * FROM USERA,COMPANY WHERE USERA.COMPID=COMPANY.COMPID"},
        // SQLite's no limit
        {"SELECT A FROM (SELECT A FROM T LIMIT -1) AS m",
         "SELECT A FROM (SELECT A FROM T LIMIT ALL) AS m"},
        // case-insensitive comparison and order: both sides in lower case
        {"SELECT 1 FROM T WHERE \"N\" COLLATE NOCASE > ? ORDER BY \"N\" COLLATE NOCASE",
         "SELECT 1 FROM T WHERE lower(CAST(\"n\" AS TEXT))  > lower(CAST($1 AS TEXT)) ORDER BY "
         "lower(CAST(\"n\" AS TEXT)) NULLS FIRST"},
        {"SELECT 1 FROM T WHERE A IS ? AND B IS NOT ? AND C IS NULL",
         "SELECT 1 FROM T WHERE A IS NOT DISTINCT FROM $1 AND B IS DISTINCT FROM $2 AND C IS NULL"},
        {"SELECT IFNULL(A, 0), total(B), max(A, B), max(C) FROM T WHERE N LIKE 'a%'",
         "SELECT COALESCE(A, 0), COALESCE(SUM(B), 0), GREATEST(A, B), max(C) FROM T WHERE N "
         "ILIKE 'a%'"},
        {"SELECT CAST(A AS INTEGER), CAST(B AS REAL) FROM T",
         "SELECT CAST(trunc(CAST(A AS DOUBLE PRECISION)) AS BIGINT), CAST(B AS DOUBLE PRECISION) "
         "FROM T"},
        // a number standing as a condition; the logical literals where a value stands
        {"UPDATE T SET F = TRUE WHERE NOT (0)", "UPDATE T SET F = 1 WHERE NOT ((1 = 0))"},
        // a subquery in FROM gets a name; a bare rowid in a select list keeps its name
        {"SELECT * FROM (SELECT rowid, A FROM T) WHERE A > 1",
         "SELECT * FROM (SELECT rowid AS \"ROWID\", A FROM T) AS zelvar_d1 WHERE A > 1"},
        {"SELECT CAST(json_extract(m.value, '$[1]') AS REAL) FROM json_each(:M) m",
         "SELECT CAST((CAST(m.value AS JSON) ->> 1) AS DOUBLE PRECISION) FROM "
         "json_array_elements_text(CAST($1 AS JSON)) m"},
        {"PRAGMA main.user_version", "SELECT version FROM zelvar_schema"},
        {"PRAGMA user_version = 3", "UPDATE zelvar_schema SET version = 3"},
        {"INSERT OR IGNORE INTO T (A) VALUES (1)",
         "INSERT  INTO T (A) VALUES (1) ON CONFLICT DO NOTHING"},
        // the layer's declared types, and the row id every table has there
        {"CREATE TEMP TABLE W (A CHAR(10) COLLATE BIG5, B MONEY_REAL, C INTEGER, D LOGICAL_INT)",
         "CREATE TEMP TABLE W (A TEXT COLLATE zelvar_big5, B DOUBLE PRECISION, C BIGINT, D "
         "SMALLINT, rowid BIGSERIAL)"},
    };
    for (const Case& c : cases) {
        const auto t = translate(QString::fromUtf8(c.sqlite));
        ASSERT_EQ(t.statements.size(), 1) << c.sqlite;
        EXPECT_EQ(t.statements.first().toStdString(), std::string(c.server)) << c.sqlite;
    }
}

// The columns declared in Big5 order (C.CORP, C.NOTE) are ordered, ranged and MIN/MAXed by their
// keys wherever the statement names them; another table's column of the same name, a code and a
// equality keep the plain order.
TEST(ServerDialect, Big5ColumnsOrderAndRangeByTheirKeys) {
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
        EXPECT_EQ(translate(QString::fromUtf8(c.sqlite), {}, big5).statements.join(";"),
                  QString::fromUtf8(c.server))
            << c.sqlite;
}

TEST(ServerDialect, ParametersKeepTheirSqliteNames) {
    const auto t = translate("UPDATE T SET A = :NEW WHERE K = ? AND B = :new");
    ASSERT_EQ(t.parameters.size(), 2u);
    EXPECT_EQ(t.parameters[0], ":NEW");
    EXPECT_EQ(t.parameters[1], "");
    EXPECT_TRUE(t.write);
    EXPECT_FALSE(translate("SELECT 1").write);
}

TEST(ServerDialect, ReplaceUpdatesByTheTablesKeyAndATableMadeFromAQueryGetsItsRowId) {
    const auto key = [](const QString& table) {
        return table == "t" ? QStringList{"k"} : QStringList{};
    };
    EXPECT_EQ(translate("INSERT OR REPLACE INTO T (K, A) VALUES (1, 2)", key).statements.first(),
              "INSERT  INTO T (K, A) VALUES (1, 2) ON CONFLICT (\"k\") DO UPDATE SET \"a\" = "
              "EXCLUDED.\"a\"");
    EXPECT_EQ(translate("REPLACE INTO T (K, A) VALUES (1, 2)", key).insertTarget, "t");
    // Without a key the statement cannot mean what it meant: refused, not run half-right.
    EXPECT_THROW(translate("REPLACE INTO U (K) VALUES (1)", key), EDatabaseError);

    const auto made = translate("CREATE TEMP TABLE X AS SELECT A FROM T");
    EXPECT_EQ(made.statements, (QStringList{"CREATE TEMP TABLE X AS SELECT A FROM T",
                                            "ALTER TABLE X ADD COLUMN rowid BIGSERIAL"}));
    EXPECT_TRUE(made.schemaChange);
}

}  // namespace
