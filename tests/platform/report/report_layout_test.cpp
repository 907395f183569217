// Layout arithmetic: pages, page numbers per group, sums per group and in total, paging rules.
#include <gtest/gtest.h>

#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportsink.h"
#include "qstringprinter.h"

namespace {

// Records, per page, the bands placed and the texts of their items as printed.
class RecordingSink : public ReportSink {
  public:
    // One band as placed: its kind, its top position and the texts of its visible text items.
    struct Placed {
        ReportBand::Kind kind;
        double top;
        QStringList texts;
    };
    // One list per page; beginPage opens a page and placeBand appends to the last one, so bands
    // are recorded only after beginPage.
    std::vector<std::vector<Placed>> pages;

    void beginPage(const ReportContext&) override { pages.emplace_back(); }
    void placeBand(const ReportBand& band, double top, const ReportContext& context,
                   Layer layer) override {
        // Drawings placements are not recorded, so counts and texts come only from the other
        // layers.
        if (layer == Layer::Drawings) return;
        Placed placed{band.kind(), top, {}};
        for (const auto& item : band.items()) {
            // Hidden items are left out, so an item made invisible by beforePrint does not appear
            // among the page's texts.
            if (item->visible && item->isText()) placed.texts << context.textOf(*item, band);
        }
        pages.back().push_back(placed);
    }
    // Every text printed on a page, in order.
    QStringList texts(int page) const {
        QStringList all;
        for (const auto& placed : pages.at(page)) all << placed.texts;
        return all;
    }
    // Adds the bool comparison as 0 or 1 to count the bands of one kind on a page.
    int count(int page, ReportBand::Kind kind) const {
        int n = 0;
        for (const auto& placed : pages.at(page)) n += placed.kind == kind;
        return n;
    }
};

// Documents with lines: document numbers and their line counts.
struct Documents {
    // Header rows carry a document number and vendor; line rows carry their document number, line
    // number, quantity and price.
    MemoryDataSource headers{{"DOCNO", "CORP"}};
    MemoryDataSource lines{{"DOCNO", "SUBNO", "QTY", "PRICE"}};

    explicit Documents(const std::vector<std::pair<QString, int>>& docs) {
        for (const auto& [number, count] : docs) {
            headers.addRow({number, "CORP " + number});
            // Line i has QTY i and PRICE 10, so a document of n lines has a QTY total of n(n+1)/2,
            // e.g. 45 for nine lines.
            for (int i = 1; i <= count; ++i) lines.addRow({number, i, double(i), 10.0});
        }
        // Links lines to headers on DOCNO so the sub-detail rows are those of the current header
        // row.
        lines.linkTo(&headers, "DOCNO", "DOCNO");
    }
};

// A slip in the manner of the document print screens: one group per document that starts a
// page and restarts page numbers, its header on each page, at most eight lines a page, the
// "以下空白" footer after the last line and the totals on the document's last page only.
void buildSlip(Report& report, Documents& docs) {
    report.page = PageSetup::custom(216, 140).withMargins(0, 6.35, 6.35, 6.35);
    report.setSource(&docs.headers);
    // Eight sub-detail rows at most a page, which sets the page count per document.
    report.setSubDetailSource(&docs.lines, 8);
    ReportGroup& document = report.addGroup("DOCNO");
    document.restartPageNumbers = true;
    document.repeatHeader = true;
    document.header.height = 31.5;
    document.header.addField(0, 3.2, 40, 5, "DOCNO").text = "單號：";
    document.header.addSystemValue(150, 3.2, 40, 5, ReportItem::System::GroupPageOfCount, "頁數：");
    report.subDetail().height = 6.085;
    report.subDetail().addField(0, 0, 20, 6, "SUBNO");
    report.subDetail().addExpression(
        100, 0, 30, 6,
        [](const ReportDataSource& s) {
            return s.value("QTY").toDouble() * s.value("PRICE").toDouble();
        },
        "#,##0");
    report.subDetailFooter().height = 6;
    report.subDetailFooter().addLabel(60, 0, 40, 6, "以下空白");
    // The total sits on the background band at a fixed position, summing QTY over the sub-detail
    // rows.
    ReportItem& total =
        report.background().addSum(150, 100, 40, 5, report.subDetail(), "QTY", "#,##0");
    // MasterRow scope sums only the current header row's lines, so each document gets its own
    // total instead of a running one.
    total.scope = ReportItem::Scope::MasterRow;
    total.text = "總計：";
    // Shows the total only on the group's last page; returning true lets the background band print
    // on every page.
    report.background().beforePrint = [&total](const ReportContext& c) {
        total.visible = c.isLastPageOfGroup();
        return true;
    };
}

}  // namespace

TEST(ReportLayout, SubDetailLimitGivesPagesPerDocument) {
    struct Case {
        int lines;
        int pages;
    };
    // Pages are the lines divided by eight rounded up, with at least one: 25 gives 8, 8, 8, 1 on
    // four pages, 16 fills two pages with no empty third, and 0 still gives one page.
    for (const Case c : {Case{25, 4}, Case{8, 1}, Case{9, 2}, Case{0, 1}, Case{16, 2}}) {
        Documents docs({{"A001", c.lines}});
        Report report;
        buildSlip(report, docs);
        ReportDocument document(report);
        document.prepare();
        EXPECT_EQ(document.pageCount(), c.pages) << c.lines << " lines";
    }
}

TEST(ReportLayout, PagesRestartPerDocumentWithTotalsOnItsLastPage) {
    Documents docs({{"A001", 9}, {"A002", 3}, {"A003", 25}});
    Report report;
    buildSlip(report, docs);
    ReportDocument document(report);
    RecordingSink sink;
    document.render(sink);
    // Nine lines take two pages, three take one, twenty-five take four.
    ASSERT_EQ(document.pageCount(), 2 + 1 + 4);
    ASSERT_EQ(sink.pages.size(), 7u);

    const QStringList expectedPages = {"頁數：1/2", "頁數：2/2", "頁數：1/1", "頁數：1/4",
                                       "頁數：2/4", "頁數：3/4", "頁數：4/4"};
    const QStringList expectedDocs = {"單號：A001", "單號：A001", "單號：A002", "單號：A003",
                                      "單號：A003", "單號：A003", "單號：A003"};
    for (int page = 0; page < 7; ++page) {
        const QStringList texts = sink.texts(page);
        EXPECT_TRUE(texts.contains(expectedPages[page])) << page << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(expectedDocs[page])) << page << texts.join('|').toStdString();
    }
    // The line counts per page and the footer after the last line only.
    const std::vector<int> lines = {8, 1, 3, 8, 8, 8, 1};
    const std::vector<int> footers = {0, 1, 1, 0, 0, 0, 1};
    for (int page = 0; page < 7; ++page) {
        EXPECT_EQ(sink.count(page, ReportBand::Kind::SubDetail), lines[page]) << page;
        EXPECT_EQ(sink.count(page, ReportBand::Kind::SubDetailFooter), footers[page]) << page;
    }
    // Totals: 1+..+9 = 45, 1+2+3 = 6, 1+..+25 = 325, each on its document's last page.
    EXPECT_FALSE(sink.texts(0).join('|').contains("總計"));
    // The totals show only on pages 1, 2 and 6, the last pages of the three documents.
    EXPECT_TRUE(sink.texts(1).contains("總計：45"));
    EXPECT_TRUE(sink.texts(2).contains("總計：6"));
    EXPECT_FALSE(sink.texts(5).join('|').contains("總計"));
    EXPECT_TRUE(sink.texts(6).contains("總計：325"));
}

TEST(ReportLayout, PagesDrawnAloneMatchPagesDrawnInOrder) {
    Documents docs({{"A001", 9}, {"A002", 3}, {"A003", 25}});
    Report report;
    buildSlip(report, docs);
    ReportDocument document(report);
    RecordingSink all;
    document.render(all);
    // Each page drawn alone must yield exactly one page with the same texts, page numbers and
    // totals as in the full run, in any order.
    for (int page : {6, 0, 3, 1, 5, 2, 4}) {
        RecordingSink one;
        document.renderPage(page, one);
        ASSERT_EQ(one.pages.size(), 1u);
        EXPECT_EQ(one.texts(0), all.texts(page)) << page;
    }
}

namespace {

// Sales rows by customer: a list with a title, page and column headers, a group per customer
// with its sums in the group footer, the grand total in the summary, and a page footer.
struct SalesList {
    MemoryDataSource rows{{"CUSNO", "GOODSNO", "QTY", "AMOUNT"}};
    Report report;

    // Rows per customer, in order; AMOUNT is 10 per row, QTY the row's number within its customer.
    explicit SalesList(const std::vector<std::pair<QString, int>>& customers) {
        for (const auto& [customer, count] : customers) {
            for (int i = 1; i <= count; ++i)
                rows.addRow({customer, QString("G%1").arg(i), i, 10.0});
        }
        // 100 mm of content: 10 page header, 10 page footer, rows of 10.
        report.page = PageSetup::custom(100, 120).withMargins(10, 10, 0, 0);
        report.setSource(&rows);
        report.title().height = 10;
        report.title().addLabel(0, 0, 100, 10, "TITLE");
        report.pageHeader().height = 10;
        report.pageHeader().addSystemValue(0, 0, 50, 5, ReportItem::System::PageOfCount, "P");
        report.columnHeader().height = 0;  // a band of no height still prints
        report.columnHeader().addLabel(0, 0, 10, 0, "COLS");
        report.detail().height = 10;
        report.detail().addField(0, 0, 20, 10, "GOODSNO");
        ReportGroup& customer = report.addGroup("CUSNO");
        customer.header.height = 10;
        customer.header.addField(0, 0, 20, 10, "CUSNO").text = "H:";
        customer.footer.height = 10;
        // Group footer sums restart per customer: C1 gives S:30 and Q:1+2+3 = 6.
        customer.footer.addSum(0, 0, 20, 10, report.detail(), "AMOUNT", "#,##0").text = "S:";
        customer.footer.addSum(30, 0, 20, 10, report.detail(), "QTY").text = "Q:";
        report.summary().height = 10;
        // The summary sums AMOUNT over all rows: ten rows of 10 give T:100.
        report.summary().addSum(0, 0, 20, 10, report.detail(), "AMOUNT", "#,##0").text = "T:";
        report.pageFooter().height = 10;
        report.pageFooter().addSystemValue(0, 0, 20, 10, ReportItem::System::PageNumber, "F");
        ReportItem& pageSum = report.pageFooter().addSum(20, 0, 20, 10, report.detail(), "AMOUNT");
        // Page scope sums only the detail rows placed on that page, so it restarts on each page.
        pageSum.scope = ReportItem::Scope::Page;
        pageSum.text = "PS:";
    }
};

// Every page's texts followed by a "|" marker, so the joined string shows where each page ends.
QStringList allTexts(const RecordingSink& sink) {
    QStringList texts;
    for (size_t page = 0; page < sink.pages.size(); ++page) texts << sink.texts(int(page)) << "|";
    return texts;
}

}  // namespace

TEST(ReportLayout, GroupSumsAndTotalFollowTheRows) {
    // 80 mm for the body: 8 slots of 10 a page (the title takes one on the first page).
    SalesList list({{"C1", 3}, {"C2", 6}, {"C3", 1}});
    ReportDocument document(list.report);
    RecordingSink sink;
    document.render(sink);
    // Eight bands a page: TITLE, H:C1, three rows, the C1 footer, H:C2, a row; five rows, the
    // C2 footer, H:C3, a row; the C3 footer and the summary.
    const QString expected =
        "P1/3 COLS TITLE H:C1 G1 G2 G3 S:30 Q:6 H:C2 G1 F1 PS:40 | "
        "P2/3 COLS G2 G3 G4 G5 G6 S:60 Q:21 H:C3 G1 F2 PS:60 | "
        "P3/3 COLS S:10 Q:1 T:100 F3 PS:0 |";
    EXPECT_EQ(allTexts(sink).join(' '), expected);
}

TEST(ReportLayout, NewPagePerGroupKeepsPageNumbersUnlessRestarted) {
    for (bool restart : {false, true}) {
        SalesList list({{"C1", 2}, {"C2", 2}});
        // The only group, the customer group added by SalesList's constructor.
        ReportGroup& customer = *list.report.groups()[0];
        // Each customer starts a page, so two customers of two rows give exactly two pages.
        customer.newPage = true;
        customer.restartPageNumbers = restart;
        list.report.pageHeader().addSystemValue(50, 0, 50, 5, ReportItem::System::GroupPageOfCount,
                                                "G");
        ReportDocument document(list.report);
        RecordingSink sink;
        document.render(sink);
        ASSERT_EQ(sink.pages.size(), 2u);
        // Restarting group page numbers leaves the report's own page numbering running: the second
        // page is still P2/2.
        EXPECT_TRUE(sink.texts(1).contains("P2/2"));
        // Restarted, C2's page counts as 1 of 1; otherwise the group page count runs across both
        // customers as 2 of 2.
        EXPECT_TRUE(sink.texts(1).contains(restart ? "G1/1" : "G2/2"))
            << sink.texts(1).join(' ').toStdString();
        EXPECT_TRUE(sink.texts(1).contains("H:C2"));
    }
}

TEST(ReportLayout, HeadersAndFootersOnFirstAndLastPageWhenAsked) {
    struct Case {
        bool headerFirst, footerLast;
        int headers, footers;
    };
    for (const Case c : {Case{true, true, 2, 2}, Case{false, true, 1, 2}, Case{true, false, 2, 1},
                         Case{false, false, 1, 1}}) {
        // Nine rows take two pages in every case, so the headers and footers each appear on one or
        // two pages.
        SalesList list({{"C1", 9}});
        list.report.pageHeaderOnFirstPage = c.headerFirst;
        list.report.pageFooterOnLastPage = c.footerLast;
        ReportDocument document(list.report);
        RecordingSink sink;
        document.render(sink);
        ASSERT_EQ(sink.pages.size(), 2u);
        int headers = 0, footers = 0;
        for (int page = 0; page < 2; ++page) {
            headers += sink.count(page, ReportBand::Kind::PageHeader);
            footers += sink.count(page, ReportBand::Kind::PageFooter);
            EXPECT_EQ(sink.count(page, ReportBand::Kind::ColumnHeader), 1);
        }
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(footers, c.footers);
        // Without its header the first page has 10 mm more for rows.
        EXPECT_EQ(sink.count(0, ReportBand::Kind::Detail), c.headerFirst ? 6 : 7);
    }
}

TEST(ReportLayout, EmptySourcePrintsNothingOrOnePage) {
    for (bool printWhenEmpty : {false, true}) {
        SalesList list({});
        // With no rows the report yields no page, or one page when printWhenEmpty is set.
        list.report.printWhenEmpty = printWhenEmpty;
        ReportDocument document(list.report);
        RecordingSink sink;
        document.render(sink);
        EXPECT_EQ(document.pageCount(), printWhenEmpty ? 1 : 0);
        if (printWhenEmpty) {
            // The single empty page still prints the title, the column header, a zero summary and
            // a zero page sum.
            EXPECT_EQ(allTexts(sink).join(' '), "P1/1 COLS TITLE T:0 F1 PS:0 |");
        }
    }
}

TEST(ReportLayout, ItemsHiddenAndMovedPerPage) {
    SalesList list({{"C1", 9}});
    // The first item added to the page footer: the page number prefixed with F.
    ReportItem& number = *list.report.pageFooter().items().front();
    list.report.pageFooter().beforePrint = [&number](const ReportContext& c) {
        // Runs before each page footer prints: the number moves to 10 mm times the page number and
        // is hidden on the last page.
        number.rect.moveLeft(c.pageNumber() * 10);
        number.visible = !c.isLastPage();
        return true;
    };
    struct Sink : RecordingSink {
        std::vector<double> lefts;
        void placeBand(const ReportBand& band, double top, const ReportContext& c,
                       Layer layer) override {
            RecordingSink::placeBand(band, top, c, layer);
            // Records the item's left edge as placed, after beforePrint has moved it.
            if (band.kind() == ReportBand::Kind::PageFooter)
                lefts.push_back(band.items().front()->rect.left());
        }
    } sink;
    ReportDocument document(list.report);
    document.render(sink);
    EXPECT_EQ(sink.lefts, (std::vector<double>{10, 20}));
    EXPECT_TRUE(sink.texts(0).contains("F1"));
    EXPECT_FALSE(sink.texts(1).contains("F2"));
    // The page sum still prints on the last page: three rows of 10 remain there after six on page
    // 1.
    EXPECT_TRUE(sink.texts(1).contains("PS:30"));
}

TEST(ReportLayout, NestedGroupsCloseInnerFirstAndOpenOuterFirst) {
    MemoryDataSource rows({"CUSNO", "DATE", "AMOUNT"});
    const std::vector<std::tuple<const char*, const char*, double>> data = {
        {"C1", "D1", 1}, {"C1", "D1", 2}, {"C1", "D2", 4}, {"C2", "D2", 8}, {"C2", "D3", 16}};
    // Amounts are powers of two so each sum shows which rows it took: C1's 1+2+4 = 7, D1's 1+2 =
    // 3.
    for (const auto& [customer, date, amount] : data) rows.addRow({customer, date, amount});
    Report report;
    report.page = PageSetup::a4();
    report.setSource(&rows);
    report.detail().height = 5;
    ReportGroup& customer = report.addGroup("CUSNO");
    // Added after the customer group, the date group sits inside it.
    ReportGroup& date = report.addGroup("DATE");
    for (ReportGroup* group : {&customer, &date}) {
        const QString key = group == &customer ? "CUSNO" : "DATE";
        group->header.height = 5;
        group->header.addField(0, 0, 20, 5, key).text = "<";
        group->footer.height = 5;
        group->footer.addSum(0, 0, 20, 5, report.detail(), "AMOUNT").text = key + ">";
    }
    report.summary().height = 5;
    report.summary().addSum(0, 0, 20, 5, report.detail(), "AMOUNT").text = "T:";
    ReportDocument document(report);
    RecordingSink sink;
    document.render(sink);
    ASSERT_EQ(sink.pages.size(), 1u);
    // The key changes of the second group alone close and open only it.
    EXPECT_EQ(sink.texts(0).join(' '),
              "<C1 <D1 DATE>3 <D2 DATE>4 CUSNO>7 <C2 <D2 DATE>8 <D3 DATE>16 CUSNO>24 T:31");
}
