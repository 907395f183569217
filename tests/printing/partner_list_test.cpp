// The conditional customer and vendor list: the statement its modes, operator and flags make,
// its value lists, and the print-column file.
#include <gtest/gtest.h>

#include <QFile>

#include "partnersfixture.h"
#include "platform/text/big5.h"
#include "printing/partnerlists/partnerconditions.h"
#include "printing/partnerlists/printcolumns.h"

namespace {

class PartnerList : public PartnersFixture {
  protected:
    // Builds the statement for the conditions, runs it with its bound parameters and returns
    // CUSFACNO in row order.
    QStringList listed(const PartnerConditions& c) {
        const ReportStatement s = PartnerListStatement(c);
        const ReportRows rows = ReadRows(*db_, s.sql, s.params);
        QStringList out;
        for (int r = 0; r < rows.size(); ++r) out << rows.text(r, "CUSFACNO");
        return out;
    }
};

// An empty range together with no picked numbers selects everyone, as the "number mode with
// nothing chosen" case shows.
PartnerConditions Numbers(QString from, QString to, QStringList picked = {}) {
    PartnerConditions c;
    c.mode = PartnerMode::Number;
    c.rangeFrom = from;
    c.rangeTo = to;
    c.numbers = picked;
    return c;
}

// The chosen values join with OR unless useAnd is set.
PartnerConditions Composite(QStringList areas, QStringList sales, bool useAnd = false) {
    PartnerConditions c;
    c.mode = PartnerMode::Composite;
    c.areas = areas;
    c.salespeople = sales;
    c.useAnd = useAnd;
    return c;
}

TEST_F(PartnerList, ModesOperatorAndFlagsChooseThePartners) {
    // A vendor saved without a salesperson, nothing else filled either.
    exec("INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP) VALUES (6, 'F003', '無業務廠商')");
    // Copies the conditions, applies the change and returns the copy, so a table entry can set
    // fields that the helpers do not take.
    auto with = [](PartnerConditions c, auto change) {
        change(c);
        return c;
    };
    const struct {
        const char* name;
        PartnerConditions c;
        QStringList expected;
    } cases[] = {
        // C003's salesperson is not in SALES and F003 has none: both are listed all the same.
        {"no condition", {}, {"C001", "C002", "C003", "F001", "F002", "F003"}},
        {"number range", Numbers("C002", "F001"), {"C002", "C003", "F001"}},
        {"picked numbers", Numbers({}, {}, {"C001", "F002"}), {"C001", "F002"}},
        {"number mode with nothing chosen",
         Numbers({}, {}),
         {"C001", "C002", "C003", "F001", "F002", "F003"}},
        {"areas A and B or a salesperson",
         Composite({"A", "B"}, {QStringLiteral("李業務")}),
         {"C001", "C002", "C003", "F001", "F002"}},
        {"areas A and B", Composite({"A", "B"}, {}), {"C001", "C002", "C003", "F002"}},
        {"two areas at once", Composite({"A", "B"}, {QStringLiteral("李業務")}, true), {}},
        {"an area and a salesperson at once",
         Composite({"A"}, {QStringLiteral("王業務")}, true),
         {"C001", "F002"}},
        {"a quote in a value", Composite({"O'Hare"}, {}), {"F001"}},
        {"two grades",
         with(Composite({}, {}),
              [](auto& c) {
                  c.grades = {"A", "B"};
              }),
         {"C001", "C002", "C003", "F001", "F002"}},
        {"a grade", with(Composite({}, {}), [](auto& c) { c.grades = {"B"}; }), {"C002", "F002"}},
        {"a way and a trade under AND",
         with(Composite({}, {}, true),
              [](auto& c) {
                  c.ways = {"C"};
                  c.trades = {QStringLiteral("零售")};
              }),
         {"C001", "C003", "F002"}},
        {"stopped alone", with({}, [](auto& c) { c.stopped = true; }), {"C002", "F002"}},
        {"bad alone", with({}, [](auto& c) { c.bad = true; }), {"F001"}},
        {"over the limit alone", with({}, [](auto& c) { c.overLimit = true; }), {"F001"}},
        {"stopped and bad", with({}, [](auto& c) { c.stopped = c.bad = true; }), {}},
        {"a flag narrows the chain",
         with(Composite({"A", "B"}, {}), [](auto& c) { c.stopped = true; }),
         {"C002", "F002"}},
        {"a flag narrows the range",
         with(Numbers("C001", "C002"), [](auto& c) { c.stopped = true; }),
         {"C002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.c), c.expected);
    }
    // Without any condition the statement has no WHERE.
    EXPECT_FALSE(PartnerListStatement({}).sql.contains("WHERE"));
    // Their salesperson's name is empty.
    const ReportStatement all = PartnerListStatement({});
    const ReportRows rows = ReadRows(*db_, all.sql, all.params);
    QStringList names;
    for (int r = 0; r < rows.size(); ++r) names << rows.text(r, "SALENAME");
    // Names follow the row order C001 to F003; C003's salesperson 9 has no SALES row and F003 has
    // none at all.
    EXPECT_EQ(names, (QStringList{QStringLiteral("王業務"), QStringLiteral("李業務"), QString(),
                                  QStringLiteral("李業務"), QStringLiteral("王業務"), QString()}));
}

TEST_F(PartnerList, ValueListsAndTheirEntries) {
    const QStringList numbers = PartnerNumberEntries(*db_);
    ASSERT_EQ(numbers.size(), 3);  // the customers; F001 and F002 are vendors
    EXPECT_EQ(numbers[0], QStringLiteral("C001    大華公司____"));
    // A short number is not followed by the name's start; a full one is whole.
    EXPECT_EQ(NumberOfEntry(numbers[0]), "C001");
    EXPECT_EQ(NumberOfEntry(QStringLiteral("C12345678    大華公司____")), "C12345678");
    // Each area appears once, even though A belongs to three partners.
    EXPECT_EQ(AreaEntries(*db_), (QStringList{"A", "B", "O'Hare"}));
    EXPECT_EQ(SalespersonEntries(*db_).size(), 2);
    const QStringList ways = WayEntries(*db_);
    ASSERT_TRUE(ways.contains(QStringLiteral("M   -> 月結")));
    // The way is the text before the padding, so "M   -> 月結" gives M.
    EXPECT_EQ(WayOfEntry(QStringLiteral("M   -> 月結")), "M");
    EXPECT_TRUE(GradeEntries(*db_).contains(QStringLiteral("A   -> 甲等")));
    // A grade code can be longer than one character, as A+ is.
    EXPECT_EQ(GradeOfEntry(QStringLiteral("A+   -> 協力  優")), "A+");
}

TEST_F(PartnerList, TheColumnFileRoundTrip) {
    const QString file = PrintColumnsFileName();
    // The column file lives under the installation's registry folder inside the temporary
    // directory.
    EXPECT_TRUE(file.startsWith(dir_.path() + "/registry/"));
    // A file that does not exist reads as no columns.
    EXPECT_TRUE(ReadPrintColumns(file).empty());

    EnsurePrintColumns(file);
    EXPECT_EQ(ReadPrintColumns(file), (std::vector<int>{0, 1, 2}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each line is a two-digit index, two spaces and the heading, ended by CR LF and written in
    // UTF-8.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("00  客戶編號\r\n01  公司名稱\r\n02  負責人\r\n"));
    f.close();

    // Kept in the order given; an existing file is left alone.
    ASSERT_TRUE(WritePrintColumns(file, {27, 7, 0}));
    EnsurePrintColumns(file);
    EXPECT_EQ(ReadPrintColumns(file), (std::vector<int>{27, 7, 0}));

    // A file written in Big5 still reads; lines naming no column are skipped.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(big5::encodeCrLf(
        QStringLiteral("06  服務聯絡電話\n\nxx  亂碼\n28  不存在\n22  交易總額\n")));
    f.close();
    // The blank line, the line without a number and index 28 are dropped, while 6 and 22 are kept
    // in file order.
    EXPECT_EQ(ReadPrintColumns(file), (std::vector<int>{6, 22}));
}

TEST_F(PartnerList, AddingColumnsStopsAtNineAndAtThePaperWidth) {
    const struct {
        int chosen;
        std::vector<int> adding;
        QString refusal;
    } cases[] = {
        {3, {3, 4, 5, 7, 8, 10}, {}},
        {3, {3, 4, 5, 7, 8, 10, 11}, kTooManyColumns},
        {9, {2}, kTooManyColumns},
        // 70 + 170 + 150 + 150 + 64 + 64, each with 5: 698.
        {0, {0, 1, 6, 9, 2, 3}, {}},
        {0, {0, 1, 6, 9, 2, 3, 4}, kTooWide},
    };
    for (const auto& c : cases) {
        // Each case is traced by how many columns it adds.
        SCOPED_TRACE(c.adding.size());
        EXPECT_EQ(CheckAddColumns(c.chosen, c.adding), c.refusal);
    }
}

}  // namespace
