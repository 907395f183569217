// Layout arithmetic: pages, page numbers per group, sums per group and in total, paging rules.
#include <gtest/gtest.h>

#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportsink.h"

namespace {

// Records, per page, the bands placed and the texts of their items as printed.
class RecordingSink : public ReportSink {
  public:
    struct Placed {
        ReportBand::Kind kind;
        double top;
        QStringList texts;
    };
    std::vector<std::vector<Placed>> pages;

    void beginPage(const ReportContext&) override { pages.emplace_back(); }
    void placeBand(const ReportBand& band, double top, const ReportContext& context,
                   Layer layer) override {
        if (layer == Layer::Drawings) return;
        Placed placed{band.kind(), top, {}};
        for (const auto& item : band.items()) {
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
    int count(int page, ReportBand::Kind kind) const {
        int n = 0;
        for (const auto& placed : pages.at(page)) n += placed.kind == kind;
        return n;
    }
};

// Documents with lines: document numbers and their line counts.
struct Documents {
    MemoryDataSource headers{{"DOCNO", "CORP"}};
    MemoryDataSource lines{{"DOCNO", "SUBNO", "QTY", "PRICE"}};

    explicit Documents(const std::vector<std::pair<QString, int>>& docs) {
        for (const auto& [number, count] : docs) {
            headers.addRow({number, "CORP " + number});
            for (int i = 1; i <= count; ++i) lines.addRow({number, i, double(i), 10.0});
        }
        lines.linkTo(&headers, "DOCNO", "DOCNO");
    }
};

// A slip in the manner of the document print screens: one group per document that starts a
// page and restarts page numbers, its header on each page, at most eight lines a page, the
// "以下空白" footer after the last line and the totals on the document's last page only.
void buildSlip(Report& report, Documents& docs) {
    report.page = PageSetup::custom(216, 140).withMargins(0, 6.35, 6.35, 6.35);
    report.setSource(&docs.headers);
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
    ReportItem& total =
        report.background().addSum(150, 100, 40, 5, report.subDetail(), "QTY", "#,##0");
    total.scope = ReportItem::Scope::MasterRow;
    total.text = "總計：";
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
    for (int page : {6, 0, 3, 1, 5, 2, 4}) {
        RecordingSink one;
        document.renderPage(page, one);
        ASSERT_EQ(one.pages.size(), 1u);
        EXPECT_EQ(one.texts(0), all.texts(page)) << page;
    }
}
