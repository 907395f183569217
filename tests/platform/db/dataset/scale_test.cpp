// Cursors on a large table: the first rows, the last row, key search and locate land right; a
// cursor's memory does not grow with the rows it reads; two cursors reading the same table in
// turns, and writes in the middle of a scan, keep every cursor correct.
#include <malloc.h>

#include "dbfixture.h"

namespace {

constexpr int kRows = 120000;

class Scale : public OnBothEngines<> {
  protected:
    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        createGoods();
        TDatabase* db = TDatabase::ForName("ZELVAR");
        db->StartTransaction();
        exec(QString(
                 "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i < %1) "
                 "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, PRICE, QTY, GOODSTYPE) "
                 "SELECT i, 'G' || substr(CAST(1000000000 + (i * 7919) % 1000003 AS CHAR(10)), 2), "
                 "'name ' || i, i * 1.5, i % 100, "
                 "CASE WHEN i % 3 = 0 THEN 'B' ELSE 'N' END FROM c")
                 .arg(kRows));
        db->Commit();
    }
};

}  // namespace

// How fast against raw SQLite is bench/db (open_first100, findkey, locate); here that every way
// of moving lands on the right row of a large table.
TEST_P(Scale, FirstRowsLastRowKeysAndLocateOnALargeTable) {
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("GOODS");
    t.SetIndexName("PM_GOODNO");
    t.Open();
    int scanned = 0;
    QString lastNo;
    while (!t.Eof()) {
        const QString no = t.FieldByName("GOODSNO")->AsString();
        ASSERT_LT(lastNo, no);
        lastNo = no;
        ++scanned;
        t.Next();
    }
    EXPECT_EQ(scanned, kRows);
    t.Close();
    t.Open();
    for (int i = 0; i < 100; ++i) t.Next();
    EXPECT_EQ(t.RecNo(), 101);
    t.Last();
    EXPECT_EQ(t.FieldByName("GOODSNO")->AsString(), lastNo);
    t.Prior();
    EXPECT_FALSE(t.Eof());
    EXPECT_LT(t.FieldByName("GOODSNO")->AsString(), lastNo);
    for (int i = 1; i <= 200; ++i) {
        const QString no =
            QString::asprintf("G%09d", static_cast<int>((i * 577L * 7919) % 1000003));
        ASSERT_TRUE(t.FindKey({no}));
        ASSERT_EQ(t.FieldByName("GOODSNO")->AsString(), no);
    }
    t.Close();
    t.SetIndexName("");
    t.Open();
    for (int i = 1; i <= 200; ++i)
        ASSERT_TRUE(t.Locate(
            "GOODSNO", QString::asprintf("G%09d", static_cast<int>((i * 593L * 7919) % 1000003))));
    EXPECT_EQ(t.FieldByName("GOODSID")->AsInteger(), 200 * 593);
    // Jumping to a row by its number and reading a far row for a grid.
    t.SetRecNo(100000);
    EXPECT_EQ(t.FieldByName("GOODSID")->AsInteger(), 100000);
    EXPECT_EQ(t.ValueAtRow(kRows - 1, t.FieldByName("GOODSID")).toInt(), kRows);
    EXPECT_EQ(t.FieldByName("GOODSID")->AsInteger(), 100000);
    EXPECT_EQ(t.RecordCount(), kRows);
}

// A cursor keeps a window of rows, not the rows it has passed: the heap in use after reading
// every row (the page cache already warm from a first pass) stays far below the table's size.
TEST_P(Scale, MemoryDoesNotGrowWithTheRowsRead) {
    const auto heapInUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return static_cast<qint64>(m.uordblks + m.hblkhd);
    };
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("GOODS");
    t.SetIndexName("PM_GOODNO");
    for (int pass = 0; pass < 2; ++pass) {
        const qint64 before = heapInUse();
        t.Open();
        int rows = 0;
        while (!t.Eof()) {
            rows += !t.FieldByName("GOODSNAME")->AsString().isEmpty();
            t.Next();
        }
        EXPECT_EQ(rows, kRows);
        // Holding every row read would take tens of megabytes (six values per row).
        if (pass == 1) {
            EXPECT_LT(heapInUse() - before, 2 * 1024 * 1024);
        }
        t.Close();
    }
}

TEST_P(Scale, TwoCursorsInTurnsAndWritesDuringAScan) {
    TTable a, b;
    for (TTable* t : {&a, &b}) {
        t->SetDatabaseName("ZELVAR");
        t->SetTableName("GOODS");
        t->Open();
    }
    b.SetIndexName("PM_GOODNO");
    QString lastNo;
    for (int i = 1; i <= 3000; ++i) {
        ASSERT_EQ(a.FieldByName("GOODSID")->AsInteger(), i < 1500 ? i : i + 1);
        const QString no = b.FieldByName("GOODSNO")->AsString();
        ASSERT_LT(lastNo, no);
        lastNo = no;
        a.Next();
        b.Next();
        if (i == 1000) {
            // A write on the same table while both read on.
            exec("UPDATE GOODS SET PRICE = 0 WHERE GOODSID = 2000");
            exec("DELETE FROM GOODS WHERE GOODSID = 1500");
        }
        if (i == 1499) {
            // 1500 is gone: the cursor went from 1499 to 1501, and back and forth again.
            ASSERT_EQ(a.FieldByName("GOODSID")->AsInteger(), 1501);
            a.Prior();
            ASSERT_EQ(a.FieldByName("GOODSID")->AsInteger(), 1499);
            a.Next();
        }
        if (i == 1998) {
            EXPECT_EQ(a.FieldByName("PRICE")->AsFloat(), 0.0);  // row 2000, updated
        }
        if (i == 2500) {
            TDatabase* db = TDatabase::ForName("ZELVAR");
            db->StartTransaction();
            a.Edit();
            a.FieldByName("PRICE")->SetAsFloat(-1);
            a.Post();
            db->Rollback();
            a.Refresh();
            EXPECT_EQ(a.FieldByName("PRICE")->AsFloat(),
                      a.FieldByName("GOODSID")->AsInteger() * 1.5);
        }
    }
}

ZELVAR_ON_BOTH_ENGINES(Scale);
