// The store's tables in an older database: the upgrade makes those it lacks with their shipped
// rows and keeps a shop's own counters; the hand-over table is keyed by counter too.
#include <gtest/gtest.h>

#include "platform/db/schema/schemaregistry.h"
#include "startfixture.h"

namespace {

using RetailUpgrade = StartFixture;

TEST_F(RetailUpgrade, AnOlderDatabaseGainsTheStoreTablesWithTheirShippedRows) {
    if (onServer()) GTEST_SKIP() << "an older program's database is a file";
    EXPECT_EQ(rows("SELECT Id, Name FROM RECEIVECOUNTER ORDER BY Id"), "0|收銀台|\n1|補單台|\n");
    // An older database without the store's own tables; the shop named its counters its way.
    runAsAnotherProgram({"DROP TABLE RETAILU", "DROP TABLE CHANGEA", "DROP TABLE RETAILS",
                         "DROP TABLE RETAILSS", "DROP TABLE TURNOVER", "DROP TABLE PHRASE08",
                         "DROP TABLE PHRASE09",
                         "DELETE FROM zelvar_fields WHERE tbl IN ('RETAILU', 'CHANGEA', "
                         "'RETAILS', 'RETAILSS', 'TURNOVER', 'PHRASE08', 'PHRASE09')",
                         "DELETE FROM zelvar_indexes WHERE tbl IN ('RETAILU', 'CHANGEA', "
                         "'RETAILS', 'RETAILSS', 'TURNOVER', 'PHRASE08', 'PHRASE09')",
                         "UPDATE RECEIVECOUNTER SET Name = '一號櫃台' WHERE Id = 0"});
    SchemaRegistry::Upgrade(*db_);
    EXPECT_EQ(rows("SELECT Id, Name FROM RECEIVECOUNTER ORDER BY Id"), "0|一號櫃台|\n1|補單台|\n");
    EXPECT_EQ(rows("SELECT Id, Subject FROM PHRASE08 ORDER BY Id"),
              "1|收入現金|\n2|支出現金|\n3|收入刷卡|\n4|收入支票|\n");
    EXPECT_EQ(rows("SELECT Id, Name FROM PHRASE09 ORDER BY Id"),
              "B|票據|\nC|現金|\nO|其他|\nV|刷卡|\n");
    for (const char* table : {"RETAILU", "CHANGEA", "RETAILS", "RETAILSS", "TURNOVER"})
        EXPECT_EQ(count(table), 0) << table;

    // Two counters whose shifts carry one number each keep their hand-over.
    exec(
        "INSERT INTO TURNOVER (CounterId, RETAILID, TurnId, RealMoney) VALUES (0, 5, 1, 100), "
        "(1, 5, 1, 200)");
    EXPECT_EQ(count("TURNOVER"), 2);
    EXPECT_THROW(exec("INSERT INTO TURNOVER (CounterId, RETAILID, TurnId) VALUES (1, 5, 1)"),
                 EDatabaseError);
}

}  // namespace
