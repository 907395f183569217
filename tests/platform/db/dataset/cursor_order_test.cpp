// The keyset cursor against SQLite's own ORDER BY: every index kind (ascending, descending,
// case-insensitive, several fields, none) with repeated keys and blanks, walked forward and
// backward across many pages, with RecNo, bookmarks and FindNearest on the way.
#include "dbfixture.h"

namespace {

// Kept well above the 400, 549 and 650 positions that check() visits.
constexpr int kRows = 700;

class CursorOrder : public OnBothEngines<> {
  protected:
    void SetUp() override {
        DbFixture::SetUp();
        // When the fixture skips this engine, no table is created.
        if (IsSkipped()) return;
        createTable(
            "T", {{"ID", ftInteger}, {"A", ftString, 10}, {"N", ftFloat}, {"B", ftString, 10}},
            {IndexDef("", "ID", ixPrimary), IndexDef("BYA", "A"),
             IndexDef("BYADESC", "A", ixDescending), IndexDef("BYACI", "A", ixCaseInsensitive),
             IndexDef("BYNB", "N;B"), IndexDef("BYNBDESC", "N;B", ixDescending)});
        TDatabase* db = TDatabase::ForName("ZELVAR");
        db->StartTransaction();
        // A is NULL when i is a multiple of 11. Otherwise it is 'k' or 'K', by the parity of i,
        // followed by i % 37, so keys repeat and differ only by case. For example, i = 2 gives
        // 'k2' and i = 39 gives 'K2', equal under NOCASE. N is NULL on multiples of 13 and
        // otherwise 0 to 6. B is NULL on multiples of 5 and otherwise 'b0' to 'b2'.
        exec(QString("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i < %1) "
                     "INSERT INTO T SELECT i, "
                     "CASE WHEN i % 11 = 0 THEN NULL WHEN i % 2 = 0 THEN 'k' || (i % 37) ELSE 'K' "
                     "|| (i % 37) END, "
                     "CASE WHEN i % 13 = 0 THEN NULL ELSE i % 7 END, "
                     "CASE WHEN i % 5 = 0 THEN NULL ELSE 'b' || (i % 3) END FROM c")
                 .arg(kRows));
        db->Commit();
    }

    // Reads the reference order from SQLite's own ORDER BY. Since keys repeat, callers end the
    // order with rowid so that ties have a single answer the cursor must match.
    QList<int> expected(const QString& orderBy) {
        TQuery q;
        q.SetDatabaseName("ZELVAR");
        q.SQL().Add("SELECT ID FROM T ORDER BY " + orderBy);
        q.Open();
        QList<int> ids;
        while (!q.Eof()) {
            ids << q.Fields()[0]->AsInteger();
            q.Next();
        }
        return ids;
    }

    void check(const QString& indexName, const QString& orderBy) {
        SCOPED_TRACE(indexName.toStdString());
        const QList<int> want = expected(orderBy);
        // The later indexes up to 650 need all 700 rows to be there.
        ASSERT_EQ(want.size(), kRows);
        TTable t;
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("T");
        t.SetIndexName(indexName);
        t.Open();
        QList<int> forward;
        while (!t.Eof()) {
            forward << t.FieldByName("ID")->AsInteger();
            if (forward.size() == 333) {
                // RecNo counts from 1, so the 333rd row read is RecNo 333.
                EXPECT_EQ(t.RecNo(), 333);
            }
            t.Next();
        }
        EXPECT_EQ(forward, want);
        QList<int> backward;
        t.Last();
        while (!t.Bof()) {
            // Prepending while walking back rebuilds the forward order, so the list compares
            // directly with want.
            backward.prepend(t.FieldByName("ID")->AsInteger());
            t.Prior();
        }
        EXPECT_EQ(backward, want);
        // From the middle, both ways, after a jump.
        t.SetRecNo(400);
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), want[399]);
        const TBookmark b = t.GetBookmark();
        t.MoveBy(150);
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), want[549]);
        t.MoveBy(-300);
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), want[249]);
        t.GotoBookmark(b);
        EXPECT_EQ(t.RecNo(), 400);
        // Prior after returning to the bookmark gives row 399, want[398]. This checks that the
        // cursor can step back from a jumped-to position.
        t.Prior();
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), want[398]);
        // ValueAtRow counts from 0, so row 650 is want[650], and reading it does not move the
        // cursor.
        EXPECT_EQ(t.ValueAtRow(650, t.FieldByName("ID")).toInt(), want[650]);
    }
};

}  // namespace

TEST_P(CursorOrder, EveryIndexKindMatchesOrderBy) {
    check("", "ID");
    check("BYA", "A, rowid");
    // DESC applies to A only; ties still follow rowid upward.
    check("BYADESC", "A DESC, rowid");
    check("BYACI", "A COLLATE NOCASE, rowid");
    check("BYNB", "N, B, rowid");
    check("BYNBDESC", "N DESC, B DESC, rowid");
}

TEST_P(CursorOrder, StoredOrderWithoutIndexAndFieldNameOrders) {
    // Removing every third ID leaves gaps in the stored rows.
    exec("DELETE FROM T WHERE ID % 3 = 0");
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("T");
    t.SetIndexFieldNames("B");  // no index begins with B: an order of its own
    t.Open();
    QList<int> ids;
    while (!t.Eof()) {
        ids << t.FieldByName("ID")->AsInteger();
        t.Next();
    }
    // The whole list must match, NULL B values first, as in SQLite's ascending order.
    EXPECT_EQ(ids, expected("B, rowid").mid(0));
    t.SetIndexFieldNames("N");  // the leading field of BYNB
    t.First();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), expected("N, rowid").first());
}

TEST_P(CursorOrder, FindNearestOnSeveralFields) {
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("T");
    t.SetIndexName("BYNB");
    t.Open();
    // Seeks the first row at or after N = 3, B = 'b1z'. Since 'b1z' sorts after 'b1' and before
    // 'b2', the cursor stops on N = 3, B = 'b2'.
    t.FindNearest({3, "b1z"});
    EXPECT_EQ(t.FieldByName("N")->AsInteger(), 3);
    EXPECT_EQ(t.FieldByName("B")->AsString(), "b2");
    // N never exceeds 6, so the search key 6.5 lands past the end, or else on a larger N.
    t.FindNearest({6.5});
    EXPECT_TRUE(t.Eof() || t.FieldByName("N")->AsFloat() > 6.5);
}

ZELVAR_ON_BOTH_ENGINES(CursorOrder);
