// Deleting expired documents: for every kind, one document before and one after the cut-off;
// the recalculated stock of every warehouse is the oracle, and only the earlier document goes.
#include <map>

#include "documents/stockmovements.h"
#include "maintenance/expireddeletion.h"
#include "platform/db/engine/handle.h"
#include "startfixture.h"
#include "stock/recalc/recalcrules.h"

namespace {

// The cut-off and both document dates are "year/month/day" texts of the same width; kBefore comes
// before kCutoff and kAfter after it, so only the documents dated kBefore fall at or before the
// cut-off.
const QString kCutoff = QStringLiteral("098/06/31");
const QString kBefore = QStringLiteral("098/05/10");
const QString kAfter = QStringLiteral("098/07/01");

// Each test starts from the fixture's database with the store tables ensured, STOCK reset to four
// fixed openings, and the two order rows that later documents name.
class ExpiryDeletion : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        // The store's tables, as the retail data model gives them, until the store registers
        // its own, and the verification slips, which no form of the program writes.
        auto ensure = [&](const char* name, std::vector<FieldDef> fields) {
            // A table that is already registered keeps its own definition. Only missing tables are
            // added, each with an auto-increment SQNO primary key placed first.
            if (SchemaRegistry::Find(QString::fromLatin1(name))) return;
            TableDef t;
            t.name = QString::fromLatin1(name);
            t.fields = std::move(fields);
            t.fields.insert(t.fields.begin(), FieldDef("SQNO", ftAutoInc));
            t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary)};
            SchemaRegistry::Register(t);
        };
        ensure("RETAILS", {{"SALENO", ftString, 10},
                           {"SALEDATE", ftString, 10},
                           {"STOREID", ftInteger},
                           {"RETAILID", ftInteger}});
        ensure("RETAILSS", {{"SALENO", ftString, 10},
                            {"GOODSID", ftFloat},
                            {"QTY", ftFloat},
                            {"PRICE", ftFloat},
                            {"GOODSCOST", ftFloat}});
        ensure("RETAILU", {{"RETAILID", ftInteger}, {"STARTDATE", ftString, 10}});
        ensure("CHANGEA", {{"RETAILID", ftInteger}, {"CHANGEDATE", ftString, 10}});
        ensure("RECALC", {{"RECALCNO", ftString, 10}, {"RECALCDATE", ftString, 10}});
        ensure("RECALCS", {{"RECALCNO", ftString, 10}, {"GOODSID", ftFloat}});
        // Runs after every ensure call, so each table registered above exists in the database
        // before any row is written.
        SchemaRegistry::CreateMissing(*db_);
        // STOCK is emptied so the four rows below are the only openings: warehouse 1 holds 100 of
        // goods 1 and 7 of goods 2, and warehouse 2 holds 50 of goods 1 and none of goods 2.
        exec("DELETE FROM STOCK");
        exec("INSERT INTO STORE (STOREID, STORENO, STORENAME) VALUES (2, '002', '分倉')");
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STARTQTY, STOCKQTY) VALUES (1, 1, 100, 0), "
            "(2, 1, 50, 0), (1, 2, 7, 0), (2, 2, 0, 0)");
        // The orders the issues, returns and receipts name, dated after the cut-off.
        row("DECOMP", {{"DECOMPNO", "ORD"}, {"DECOMPDATE", kAfter}, {"GOODSID", 1}});
        // Both orders are numbered ORD, the number that document() gives to every document naming
        // an order that is not itself.
        row("ASSE", {{"ASSENO", "ORD"}, {"ASSEDATE", kAfter}, {"GOODSID", 1}});
    }

    // Inserts a row with the given values in the columns the table has; required fields the
    // values leave out get a filler.
    void row(const QString& table, const std::map<QString, QVariant>& values) {
        const TableDef* def = SchemaRegistry::Find(table);
        ASSERT_NE(def, nullptr) << table.toStdString();
        QStringList cols, marks;
        BoundParams params;
        // Field names are upper-cased before lookup, so keys in values must be upper-case. A key
        // that matches no column of the table is ignored, which lets one map serve tables of every
        // kind.
        for (const FieldDef& f : def->fields) {
            const QString up = f.name.toUpper();
            QVariant v;
            // A required column with no given value gets "X" for a string and 0 for any other
            // type, so the insert does not fail on columns the test does not care about.
            if (values.count(up))
                v = values.at(up);
            else if (f.required)
                v = f.type == ftString ? QVariant(QStringLiteral("X")) : QVariant(0);
            else
                continue;
            cols << f.name;
            marks << QLatin1Char(':') + up;
            params.emplace_back(up, v);
        }
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, cols.join(", "), marks.join(", ")),
             params);
    }

    // One document of the kind: its header (finished) and, when it has lines, one line moving
    // qty of goods 1 in warehouse 1.
    void document(const DocumentKind& k, const QString& no, const QString& date, double qty) {
        // The map is a superset of the header columns of all kinds, and row() keeps only those the
        // table has. A work order or assembly header carries its own number, and every other
        // header names ORD.
        std::map<QString, QVariant> h = {{k.number, no},
                                         {k.date, date},
                                         {"FINISH", "Y"},
                                         {"SURE", "Y"},
                                         {"STOREID", 1},
                                         {"GOODSID", 1},
                                         {"QTY", qty},
                                         {"SOURCE", 1},
                                         {"TARGET", 2},
                                         {"DECOMPNO", k.header == "DECOMP" ? no : "ORD"},
                                         {"ASSENO", k.header == "ASSE" ? no : "ORD"}};
        row(k.header, h);
        // Each lines table gets one line under the same number. ADJQTY is set as well as QTY, for
        // line tables that carry the quantity in that column.
        for (const QString& lines : k.lines)
            row(lines,
                {{k.number, no}, {"STOREID", 1}, {"GOODSID", 1}, {"QTY", qty}, {"ADJQTY", qty}});
        // Each table in alsoDated gets one row holding only the document date, so the test can
        // check that rows dated up to the cut-off are removed.
        for (const auto& [table, dateField] : k.alsoDated)
            row(table, {{dateField.toUpper(), date}});
    }

    // Every STOCK row's quantity as the recalculation computes it.
    std::map<std::pair<int, int>, double> recalculated() {
        std::map<std::pair<int, int>, double> out;
        // Each result starts from the row's current STARTQTY. A deleted document whose movement is
        // folded into the opening therefore leaves the figure unchanged, while a missed or doubled
        // fold changes it.
        auto q = OpenBound(*db_, "SELECT STOREID, GOODSID, STARTQTY FROM STOCK");
        for (q->First(); !q->Eof(); q->Next()) {
            const int s = q->Fields()[0]->AsInteger(), g = q->Fields()[1]->AsInteger();
            out[{s, g}] = RecalculatedQty(*db_, s, g, q->Fields()[2]->AsFloat());
        }
        return out;
    }
    double opening(int store, int goods) {
        return scalar("SELECT STARTQTY FROM STOCK WHERE STOREID = :S AND GOODSID = :G",
                      {{"S", store}, {"G", goods}})
            .toDouble();
    }
    // Counts header rows only. linesOf sums the matching rows over every lines table of the kind,
    // so a kind without lines tables gives 0.
    int rowsOf(const DocumentKind& k, const QString& no) {
        return scalar(
                   QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :N").arg(k.header, k.number),
                   {{"N", no}})
            .toInt();
    }
    int linesOf(const DocumentKind& k, const QString& no) {
        int n = 0;
        for (const QString& lines : k.lines)
            n +=
                scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :N").arg(lines, k.number),
                       {{"N", no}})
                    .toInt();
        return n;
    }
};

TEST_F(ExpiryDeletion, EveryKindKeepsTheRecalculatedStockAndDeletesOnlyTheEarlierDocument) {
    // Kinds are numbered from 1 for DeleteExpiredKind and map to ExpiredKinds()[n - 1]. The NEW
    // documents of earlier kinds stay in the database while later kinds run, and the numbers carry
    // n so they stay unique.
    for (int n = 1; n <= static_cast<int>(ExpiredKinds().size()); ++n) {
        SCOPED_TRACE(n);
        const DocumentKind& k = ExpiredKinds()[static_cast<size_t>(n - 1)];
        document(k, "OLD" + QString::number(n), kBefore, 10);
        document(k, "NEW" + QString::number(n), kAfter, 3);
        // The snapshot is taken after both documents exist, so it includes the old document's
        // movement, which the deletion must fold into the opening.
        const auto before = recalculated();
        DeleteExpiredKind(*db_, n, kCutoff);
        EXPECT_EQ(recalculated(), before) << k.item.toStdString();
        EXPECT_EQ(rowsOf(k, "OLD" + QString::number(n)), 0);
        EXPECT_EQ(linesOf(k, "OLD" + QString::number(n)), 0);
        EXPECT_EQ(rowsOf(k, "NEW" + QString::number(n)), 1);
        EXPECT_EQ(linesOf(k, "NEW" + QString::number(n)), static_cast<int>(k.lines.size()));
        // Date fields are compared as text with <= against the cut-off, so any row dated kBefore
        // must be gone.
        for (const auto& [table, dateField] : k.alsoDated)
            EXPECT_EQ(
                scalar(
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 <= :C").arg(table, dateField),
                    {{"C", kCutoff}})
                    .toInt(),
                0);
    }
}

TEST_F(ExpiryDeletion, AllKindsAtOnceKeepTheRecalculatedStock) {
    for (const DocumentKind& k : ExpiredKinds()) {
        document(k, "OLD", kBefore, 10);
        document(k, "NEW", kAfter, 3);
    }
    const auto before = recalculated();
    std::vector<int> seen;
    // Kind 0 asks for every kind in one run. The callback records each kind number as it is
    // reached, and that order must equal AllKindsOrder.
    DeleteExpiredDocuments(*db_, 0, kCutoff, [&](int k) { seen.push_back(k); });
    EXPECT_EQ(seen, AllKindsOrder());
    EXPECT_EQ(recalculated(), before);
    for (const DocumentKind& k : ExpiredKinds()) {
        EXPECT_EQ(rowsOf(k, "OLD"), 0) << k.header.toStdString();
        EXPECT_EQ(rowsOf(k, "NEW"), 1) << k.header.toStdString();
    }
}

TEST_F(ExpiryDeletion, FoldsFinishedReceivingsAndTransfersIntoTheOpening) {
    // R1 is finished and R2 is not, and both are dated before the cut-off. Goods 2 in warehouse 1
    // opens at 7, so folding R1 alone gives 7 + 10 = 17, and R2's 6 is not added.
    row("INDATA", {{"INNO", "R1"}, {"INDATE", kBefore}, {"FINISH", "Y"}});
    row("INDATAS", {{"INNO", "R1"}, {"STOREID", 1}, {"GOODSID", 2}, {"QTY", 10}});
    row("INDATA", {{"INNO", "R2"}, {"INDATE", kBefore}, {"FINISH", "N"}});
    row("INDATAS", {{"INNO", "R2"}, {"STOREID", 1}, {"GOODSID", 2}, {"QTY", 6}});
    // Kind 16 is ExpiredKinds()[15], whose header is INDATA, as the count below checks.
    DeleteExpiredKind(*db_, 16, kCutoff);
    EXPECT_EQ(opening(1, 2), 17);  // only the finished one
    EXPECT_EQ(opening(2, 2), 0);   // a warehouse without old documents keeps its opening
    EXPECT_EQ(count("INDATA"), 0);

    // A finished transfer of 4 of goods 1 folds as a minus at the source and a plus at the target:
    // 100 - 4 = 96 in warehouse 1 and 50 + 4 = 54 in warehouse 2.
    row("MOVEA",
        {{"MOVENO", "M1"}, {"MOVEDATE", kBefore}, {"FINISH", "Y"}, {"SOURCE", 1}, {"TARGET", 2}});
    row("MOVES", {{"MOVENO", "M1"}, {"GOODSID", 1}, {"QTY", 4}});
    DeleteExpiredKind(*db_, 23, kCutoff);
    EXPECT_EQ(opening(1, 1), 96);
    EXPECT_EQ(opening(2, 1), 54);
}

TEST_F(ExpiryDeletion, AWorkOrderStaysWhileAnIssueStillNamesIt) {
    // D1 is named by an issue dated after the cut-off, and D2 by nothing. Both work orders are
    // themselves dated before the cut-off.
    row("DECOMP", {{"DECOMPNO", "D1"}, {"DECOMPDATE", kBefore}, {"GOODSID", 2}});
    row("DECGET", {{"DECGETNO", "G1"},
                   {"DECOMPNO", "D1"},
                   {"DECGETDATE", kAfter},
                   {"STOREID", 1},
                   {"QTY", 5},
                   {"FINISH", "Y"}});
    row("DECOMP", {{"DECOMPNO", "D2"}, {"DECOMPDATE", kBefore}, {"GOODSID", 2}});
    const auto before = recalculated();
    DeleteExpiredKind(*db_, 4, kCutoff);
    EXPECT_EQ(recalculated(), before);
    // ORD from SetUp is left out of the query, so the result shows that D1 remains and D2 is gone.
    EXPECT_EQ(rows("SELECT DECOMPNO FROM DECOMP WHERE DECOMPNO <> 'ORD'"), "D1|\n");
    EXPECT_EQ(opening(1, 2), 7);  // the work orders themselves fold nothing
}

TEST_F(ExpiryDeletion, AFailingStatementRollsBackItsKindAlone) {
    document(ExpiredKinds()[15], "R1", kBefore, 10);  // 進貨單
    const QString before = tables({"STOCK", "INDATA", "INDATAS"});
    // The checks that follow require that every write to these tables failed at least once and
    // that the tables still changed in the end. The opening of goods 1 in warehouse 1 must become
    // 100 + 10 = 110.
    const int failures = failEveryWrite({"STOCK", "INDATA", "INDATAS"},
                                        [&] { DeleteExpiredKind(*db_, 16, kCutoff); });
    EXPECT_GE(failures, 3);  // the fold, the lines, the header
    EXPECT_NE(tables({"STOCK", "INDATA", "INDATAS"}), before);
    EXPECT_EQ(opening(1, 1), 110);
}

TEST_F(ExpiryDeletion, AFailureInTheAllKindsRunKeepsTheKindsAlreadyDone) {
    document(ExpiredKinds()[0], "IO", kBefore, 2);    // 收發單, deleted first
    document(ExpiredKinds()[15], "R1", kBefore, 10);  // 進貨單
    int seen = 0;
    // Only the first write whose SQL names INDATAS fails, so the receiving kind breaks partway
    // after the goods-in document of the first kind has already been deleted.
    zelvar::db::SetWriteFaultForTesting(
        [&](const QString& sql) { return sql.contains(QStringLiteral("INDATAS")) && ++seen == 1; });
    EXPECT_THROW(DeleteExpiredDocuments(*db_, 0, kCutoff), EDatabaseError);
    zelvar::db::SetWriteFaultForTesting({});
    // An empty GOODSIO and the 2 folded in (100 + 2 = 102) show that the first kind stayed
    // committed. INDATA and INDATAS keeping their rows, with no +10, show that the receiving kind
    // was rolled back.
    EXPECT_EQ(count("GOODSIO"), 0);
    EXPECT_EQ(count("INDATA"), 1);
    EXPECT_EQ(count("INDATAS"), 1);
    EXPECT_EQ(opening(1, 1), 102);  // the other goods-in folded, the receiving not
}

// The text is a three-digit year, a slash and a two-digit month, and day 31 is appended whatever
// the month's length. Month 00 is accepted and 13 is not; blanks, a letter or a blank year give an
// empty string.
TEST(ExpiryCutoff, MonthTexts) {
    const struct {
        const char* text;
        const char* cutoff;
    } cases[] = {{"098/06", "098/06/31"}, {"098/00", "098/00/31"}, {"098/12", "098/12/31"},
                 {"098/13", ""},          {"098/  ", ""},          {"   /  ", ""},
                 {"098/1a", ""},          {"   /05", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ExpiryCutoff(QString::fromLatin1(c.text)), QString::fromLatin1(c.cutoff))
            << c.text;
}

}  // namespace
