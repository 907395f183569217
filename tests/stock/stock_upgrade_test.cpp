// A database of the program before the stock slips' headers existed is brought forward: the
// transfer and other goods in and out headers and the new indexes are made, every row is kept.
// One before the report indexes (lines by goods, money by date, ...) gains them the same way.
#include <gtest/gtest.h>

#include "platform/db/schema/schemaregistry.h"
#include "startfixture.h"

namespace {

using StockUpgrade = StartFixture;

// The older database is made by dropping the two header tables and two indexes, and also deleting
// their rows in zelvar_fields and zelvar_indexes, so the upgrade finds neither the tables nor any
// record of them.
TEST_F(StockUpgrade, AnOlderDatabaseGainsTheSlipHeadersAndKeepsItsRows) {
    if (onServer()) GTEST_SKIP() << "an older program's database is a file";
    // The older database, as another program left it.
    runAsAnotherProgram({"DROP TABLE MOVEA", "DROP TABLE GOODSIO",
                         "DROP INDEX IF EXISTS \"ADJUST$ADJUST_RECOUNTNO\"",
                         "DROP INDEX IF EXISTS \"PHRASE02$PHRASE02_REMARK\"",
                         "DELETE FROM zelvar_fields WHERE tbl IN ('MOVEA', 'GOODSIO')",
                         "DELETE FROM zelvar_indexes WHERE tbl IN ('MOVEA', 'GOODSIO') OR name IN "
                         "('ADJUST_RECOUNTNO', 'PHRASE02_REMARK')"});
    // The index is confirmed gone before the upgrade, so an index found afterwards can only have
    // been made by the upgrade.
    ASSERT_EQ(
        scalar("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%ADJUST_RECOUNTNO'").toInt(),
        0);
    exec("INSERT INTO MOVES (MOVENO, GOODSID, QTY) VALUES ('M1', 1, 2)");
    // RECOUNTNO is the column the ADJUST_RECOUNTNO index covers; reading it back after the upgrade
    // shows that building the index kept the row.
    exec("INSERT INTO ADJUST (QTYADJNO, RECOUNTNO, SURE) VALUES ('A1', 'C1', 'Y')");
    SchemaRegistry::Upgrade(*db_);
    // The recreated header tables start empty, while MOVES keeps the row stored before the
    // upgrade.
    EXPECT_EQ(count("MOVEA"), 0);
    EXPECT_EQ(count("GOODSIO"), 0);
    EXPECT_EQ(count("MOVES"), 1);
    EXPECT_EQ(scalar("SELECT RECOUNTNO FROM ADJUST").toString(), "C1");
    // Stored index names carry the table as a prefix, as in ADJUST$ADJUST_RECOUNTNO, so the match
    // is by suffix.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE "
                     "'%ADJUST_RECOUNTNO'")
                  .toInt(),
              1);
}

TEST_F(StockUpgrade, AnOlderDatabaseGainsTheReportIndexesAndKeepsItsRows) {
    if (onServer()) GTEST_SKIP() << "an older program's database is a file";
    // Each pair is a table and one of its indexes, stored as table$index, as in
    // OUTDATA$OUTDATA_SALES. OUTDATA, OUTDATB and LENDRS each appear twice, each time with a
    // different index.
    const std::pair<const char*, const char*> indexes[] = {
        {"OUTDATA", "OUTDATA_SALES"},       {"OUTDATB", "OUTDATB_SALES"},
        {"OUTDATAS", "OUTDATAS_GOODSID"},   {"OUTDATBS", "OUTDATBS_GOODSID"},
        {"INDATAS", "INDATAS_GOODSID"},     {"INDATABS", "INDATABS_GOODSID"},
        {"GMONEY", "GMONEY_DATE"},          {"PMONEY", "PMONEY_DATE"},
        {"PREGETT", "PREGETT_DATE"},        {"PREPAYT", "PREPAYT_DATE"},
        {"PREGET", "PREGET_DATE"},          {"PREPAY", "PREPAY_DATE"},
        {"GMONEYG", "GMONEYG_CHECKDATE"},   {"PMONEYG", "PMONEYG_CHECKDATE"},
        {"PREGETTS", "PREGETTS_CHECKDATE"}, {"PREPAYTS", "PREPAYTS_CHECKDATE"},
        {"PREGETS", "PREGETS_CHECKDATE"},   {"PREPAYS", "PREPAYS_CHECKDATE"},
        {"MOVES", "MOVES_GOODSID"},         {"GOODSIOS", "GOODSIOS_GOODSID"},
        {"ADJUSTS", "ADJUSTS_GOODSID"},     {"ASSE", "ASSE_GOODSID"},
        {"ASSEGETS", "ASSEGETS_GOODSID"},   {"ASSEBAKS", "ASSEBAKS_GOODSID"},
        {"DECINS", "DECINS_GOODSID"},       {"DECOMP", "DECOMP_GOODSID"},
        {"LEND", "LEND_CUSFACNO"},          {"OUTDATA", "OUTDATA_CUSFACNO"},
        {"OUTDATB", "OUTDATB_CUSFACNO"},    {"INDATA", "INDATA_CUSFACNO"},
        {"INDATAB", "INDATAB_CUSFACNO"},    {"LENDRS", "LENDRS_GOODSNO"},
        {"LENDSTOCK", "LENDSTOCK_PERIOD"},  {"BORROWS", "BORROWS_GOODSID"},
        {"BORROWRS", "BORROWRS_GOODSID"},   {"LENDS", "LENDS_GOODSID"},
        {"LENDRS", "LENDRS_GOODSID"}};
    // An index counts as present only when exactly one index of the full table$index name is in
    // sqlite_master; the name is bound as a parameter.
    auto present = [&](const char* table, const char* index) {
        return scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :N",
                      {{"N", QStringLiteral("%1$%2").arg(table, index)}})
                   .toInt() == 1;
    };
    QStringList older, names;
    for (const auto& [table, index] : indexes) {
        // Every index must exist in the fresh installation first, so that each DROP INDEX below
        // has something to remove.
        ASSERT_TRUE(present(table, index)) << index;
        older << QStringLiteral("DROP INDEX \"%1$%2\"").arg(table, index);
        names << QStringLiteral("'%1'").arg(index);
    }
    // The registry's record is deleted by the short name alone, as in 'OUTDATA_SALES'.
    older << "DELETE FROM zelvar_indexes WHERE name IN (" + names.join(", ") + ")";
    // The statements are joined with "; " into one script and passed as one entry; the UTF-8 bytes
    // stay alive in script while constData is used.
    const QByteArray script = older.join(QStringLiteral("; ")).toUtf8();
    runAsAnotherProgram({script.constData()});
    exec("INSERT INTO OUTDATAS (OUTNO, GOODSID, QTY) VALUES ('S1', 7, 2)");
    // Every index is confirmed missing, so each one found after the upgrade was made by it.
    for (const auto& [table, index] : indexes) ASSERT_FALSE(present(table, index)) << index;
    SchemaRegistry::Upgrade(*db_);
    for (const auto& [table, index] : indexes) EXPECT_TRUE(present(table, index)) << index;
    // The row stored before the upgrade still reads back with its quantity.
    EXPECT_EQ(scalar("SELECT QTY FROM OUTDATAS WHERE OUTNO = 'S1' AND GOODSID = 7").toInt(), 2);
}

}  // namespace
