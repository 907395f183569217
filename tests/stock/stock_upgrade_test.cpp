// A database of the program before the stock slips' headers existed is brought forward: the
// transfer and other goods in and out headers and the new indexes are made, every row is kept.
#include <gtest/gtest.h>

#include "platform/db/schemaregistry.h"
#include "startfixture.h"

namespace {

using StockUpgrade = StartFixture;

TEST_F(StockUpgrade, AnOlderDatabaseGainsTheSlipHeadersAndKeepsItsRows) {
    // The older database, as another program left it.
    runAsAnotherProgram({"DROP TABLE MOVEA", "DROP TABLE GOODSIO",
                         "DROP INDEX IF EXISTS \"ADJUST$ADJUST_RECOUNTNO\"",
                         "DROP INDEX IF EXISTS \"PHRASE02$PHRASE02_REMARK\"",
                         "DELETE FROM zelvar_fields WHERE tbl IN ('MOVEA', 'GOODSIO')",
                         "DELETE FROM zelvar_indexes WHERE tbl IN ('MOVEA', 'GOODSIO') OR name IN "
                         "('ADJUST_RECOUNTNO', 'PHRASE02_REMARK')"});
    ASSERT_EQ(
        scalar("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%ADJUST_RECOUNTNO'").toInt(),
        0);
    exec("INSERT INTO MOVES (MOVENO, GOODSID, QTY) VALUES ('M1', 1, 2)");
    exec("INSERT INTO ADJUST (QTYADJNO, RECOUNTNO, SURE) VALUES ('A1', 'C1', 'Y')");
    SchemaRegistry::Upgrade(*db_);
    EXPECT_EQ(count("MOVEA"), 0);
    EXPECT_EQ(count("GOODSIO"), 0);
    EXPECT_EQ(count("MOVES"), 1);
    EXPECT_EQ(scalar("SELECT RECOUNTNO FROM ADJUST").toString(), "C1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE "
                     "'%ADJUST_RECOUNTNO'")
                  .toInt(),
              1);
}

}  // namespace
