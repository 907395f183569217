// Tables as the forms use them: navigation in an index order, key search, ranges, locate, filters,
// bookmarks and the master-detail link.
#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/datasource.h"

namespace {

// Each case gets a fresh GOODS table of five rows, once on the embedded engine and once on the
// test server.
class Tables : public OnBothEngines<> {
  protected:
    void SetUp() override {
        DbFixture::SetUp();
        // A skipped server run has no database, so it must stop here before any table is created.
        if (IsSkipped()) return;
        createGoods();
        TTable t;
        // The cases open the table again as "zelvar"/"GOODS", so one table is reached by different
        // spellings of the alias and the name.
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("goods.db");
        t.Open();
        const char* names[] = {"蘋果", "banana", "Cherry", "apple pie", "梨子"};
        // Row i gets GOODSID 10-i, GOODSNO Gi, PRICE 1.5*i (0, 1.5, 3, 4.5, 6) and type N on even
        // i, B on odd i. So GOODSID order runs G4..G0, the reverse of GOODSNO order.
        for (int i = 0; i < 5; ++i) {
            t.Append();
            t.FieldByName("GOODSID")->SetAsInteger(10 - i);
            t.FieldByName("GOODSNO")->SetAsString(QString("G%1").arg(i));
            t.FieldByName("GOODSNAME")->SetAsString(QString::fromUtf8(names[i]));
            t.FieldByName("PRICE")->SetAsFloat(1.5 * i);
            t.FieldByName("GOODSTYPE")->SetAsString(i % 2 ? "B" : "N");
            t.Post();
        }
    }

    // Reads one field of every row from First to Eof and leaves the cursor at Eof. Cases that
    // check RecNo afterwards move the cursor first.
    static QStringList column(TDataSet& ds, const QString& field) {
        QStringList out;
        ds.First();
        while (!ds.Eof()) {
            out << ds.FieldByName(field)->AsString();
            ds.Next();
        }
        return out;
    }
};

}  // namespace

TEST_P(Tables, PrimaryOrderAndIndexOrders) {
    TTable t;
    t.SetDatabaseName("zelvar");
    t.SetTableName("GOODS");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 5);
    // The primary index on GOODSID lists 6..10, the reverse of the order the rows were appended
    // in.
    EXPECT_EQ(column(t, "GOODSID"), QStringList({"6", "7", "8", "9", "10"}));
    t.SetIndexName("PM_GOODNO");
    EXPECT_EQ(column(t, "GOODSNO"), QStringList({"G0", "G1", "G2", "G3", "G4"}));
    t.SetIndexFieldNames("GOODSNAME");
    // In binary order "Cherry" would sort before "apple pie". Getting "apple pie" first shows that
    // the GOODSNAME order ignores case.
    EXPECT_EQ(column(t, "GOODSNAME").first(), "apple pie");
    t.Last();
    // Last leaves the cursor on the fifth row with Eof already true, not one step past it.
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 5);
    t.Prior();
    EXPECT_EQ(t.RecNo(), 4);
    t.First();
    EXPECT_TRUE(t.Bof());
    // MoveBy returns the number of rows actually moved. Three steps from row 1 land on row 4.
    EXPECT_EQ(t.MoveBy(3), 3);
    EXPECT_EQ(t.RecNo(), 4);
}

TEST_P(Tables, FindKeyFindNearestAndRanges) {
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("GOODS");
    t.SetIndexName("PM_GOODNO");
    t.Open();
    // G3 is the row appended with i=3, so its GOODSID is 10-3=7.
    EXPECT_TRUE(t.FindKey({"G3"}));
    EXPECT_EQ(t.FieldByName("GOODSID")->AsInteger(), 7);
    // A failed FindKey leaves the cursor where it was, still on GOODSID 7.
    EXPECT_FALSE(t.FindKey({"G9"}));
    EXPECT_EQ(t.FieldByName("GOODSID")->AsInteger(), 7);
    // "G25" sorts after "G2" and before "G3" as text, so the nearest key at or after it is G3.
    t.FindNearest({"G25"});
    EXPECT_EQ(t.FieldByName("GOODSNO")->AsString(), "G3");
    t.Next();
    EXPECT_EQ(t.FieldByName("GOODSNO")->AsString(), "G4");
    t.Prior();
    t.Prior();
    EXPECT_EQ(t.FieldByName("GOODSNO")->AsString(), "G2");
    // Both bounds are inclusive, so G1..G3 give three rows.
    t.SetRange({"G1"}, {"G3"});
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(column(t, "GOODSNO"), QStringList({"G1", "G2", "G3"}));
    t.CancelRange();
    EXPECT_EQ(t.RecordCount(), 5);
    // Between SetRangeStart/SetRangeEnd and ApplyRange, field assignments set the range bounds
    // instead of the record. Equal bounds leave exactly one row.
    t.SetRangeStart();
    t.FieldByName("GOODSNO")->SetAsString("G2");
    t.SetRangeEnd();
    t.FieldByName("GOODSNO")->SetAsString("G2");
    t.ApplyRange();
    EXPECT_EQ(t.RecordCount(), 1);
    // SetKey works the same way for a search key. GotoKey finds G2 inside the applied range.
    t.SetKey();
    t.FieldByName("GOODSNO")->SetAsString("G2");
    EXPECT_TRUE(t.GotoKey());
}

TEST_P(Tables, LocateCaseInsensitiveAndPartial) {
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("GOODS");
    t.Open();
    // "Cherry" (G2) matches only when case is ignored. The next call, with no options, fails.
    EXPECT_TRUE(t.Locate("GOODSNAME", "cherry", loCaseInsensitive));
    EXPECT_EQ(t.FieldByName("GOODSNO")->AsString(), "G2");
    EXPECT_FALSE(t.Locate("GOODSNAME", "cherry", 0));
    // The rows are scanned in GOODSID order: G4, G3, G2, G1, G0. The first name that starts with
    // "app" ignoring case is "apple pie", which is G3.
    EXPECT_TRUE(t.Locate("GOODSNAME", "APP", loCaseInsensitive | loPartialKey));
    EXPECT_EQ(t.FieldByName("GOODSNO")->AsString(), "G3");
    // A partial key also works on a CJK prefix: it matches the name of G4.
    EXPECT_TRUE(t.Locate("GOODSNAME", QString::fromUtf8("梨"), loPartialKey));
    EXPECT_EQ(t.FieldByName("GOODSNO")->AsString(), "G4");
    // Several fields are named with semicolons and their values are given as a list. Type B with
    // PRICE 1.5 is only row i=1, G1.
    EXPECT_TRUE(t.Locate("GOODSTYPE;PRICE", QVariantList{"B", 1.5}, 0));
    EXPECT_EQ(t.FieldByName("GOODSNO")->AsString(), "G1");
    // The row with GOODSNO G4 has GOODSID 10-4=6.
    EXPECT_EQ(t.Lookup("GOODSNO", "G4", "GOODSID").toInt(), 6);
}

TEST_P(Tables, FilterTextAndOnFilterRecord) {
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("GOODS");
    // The filter is set before Open. The rows of type N are i=0, 2 and 4, so three rows pass.
    t.SetFilter("GOODSTYPE='N'");
    t.SetFiltered(true);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 3);
    // The digit glued to AND still parses. GOODSID 7 is i=3, which is of type B, so one row
    // passes.
    t.SetFilter("GOODSID=7AND GOODSTYPE='B'");
    EXPECT_EQ(t.RecordCount(), 1);
    // With empty filter text only OnFilterRecord decides. Prices 3, 4.5 and 6 pass, which gives
    // GOODSIDs 6, 7 and 8, listed as G4, G3, G2.
    t.SetFilter("");
    t.OnFilterRecord = [](TDataSet* ds, bool& accept) {
        accept = ds->FieldByName("PRICE")->AsFloat() > 2;
    };
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(column(t, "GOODSNO"), QStringList({"G4", "G3", "G2"}));
}

TEST_P(Tables, BookmarksSurviveScrolling) {
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("GOODS");
    t.Open();
    // Two steps from the first row reach row 3, which has GOODSID 8.
    t.MoveBy(2);
    const TBookmark b = t.GetBookmark();
    t.Last();
    t.GotoBookmark(b);
    EXPECT_EQ(t.FieldByName("GOODSID")->AsInteger(), 8);
    EXPECT_EQ(t.RecNo(), 3);
}

TEST_P(Tables, MasterDetailFollowsTheMaster) {
    // The detail has a primary key of INNO;SUBNO. Head A has two lines, B has one and C has none.
    createTable("INDATAS", {{"INNO", ftString, 10}, {"SUBNO", ftString, 1}, {"QTY", ftFloat}},
                {IndexDef("", "INNO;SUBNO", ixPrimary)});
    exec("INSERT INTO INDATAS VALUES ('A', '0', 1)");
    exec("INSERT INTO INDATAS VALUES ('A', '1', 2)");
    exec("INSERT INTO INDATAS VALUES ('B', '0', 3)");
    createTable("INDATA", {{"INNO", ftString, 10}}, {IndexDef("", "INNO", ixPrimary)});
    exec("INSERT INTO INDATA VALUES ('A')");
    exec("INSERT INTO INDATA VALUES ('B')");
    exec("INSERT INTO INDATA VALUES ('C')");
    TTable head, lines;
    head.SetDatabaseName("ZELVAR");
    head.SetTableName("INDATA");
    // The detail follows the master's current INNO through this data source.
    TDataSource src(&head);
    lines.SetDatabaseName("ZELVAR");
    lines.SetTableName("INDATAS");
    lines.SetMasterSource(&src);
    lines.SetMasterFields("INNO");
    head.Open();
    lines.Open();
    // The detail starts on head A, which has two lines.
    EXPECT_EQ(lines.RecordCount(), 2);
    head.Next();
    EXPECT_EQ(lines.RecordCount(), 1);
    // Head B's only line has QTY 3.
    EXPECT_EQ(lines.FieldByName("QTY")->AsInteger(), 3);
    head.Next();
    EXPECT_TRUE(lines.IsEmpty());
    // Appending on head C's empty detail fills INNO from the master's current row.
    lines.Append();
    EXPECT_EQ(lines.FieldByName("INNO")->AsString(), "C");
    lines.FieldByName("SUBNO")->SetAsString("0");
    lines.Post();
    // The posted line is now the one line of C, and going back to A shows its two lines again.
    EXPECT_EQ(lines.RecordCount(), 1);
    head.First();
    EXPECT_EQ(lines.RecordCount(), 2);
    // While the master's controls are disabled the detail does not follow, but a new line still
    // takes the master's current number.
    head.DisableControls();
    head.Last();
    lines.Append();
    EXPECT_EQ(lines.FieldByName("INNO")->AsString(), "C");
    lines.Cancel();
    head.EnableControls();
    // Once controls are enabled again, the detail catches up with the master's position C, which
    // has the line posted above.
    EXPECT_EQ(lines.RecordCount(), 1);
}

// Instantiates every Tables case twice, named Embedded and Server.
ZELVAR_ON_BOTH_ENGINES(Tables);
