// The receivable and payable reports over a small book computed by hand: the term tabs and their
// totals, the detail report's opening balance and pages, the aging buckets, the unsettled, customer
// and monthly accounts, the salesperson's receivables with cost and profit, the maturing cheques
// and the text export.
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <map>

#include "accounts/agingreport.h"
#include "accounts/collectionreport.h"
#include "accounts/receivablereport.h"
#include "core/displayformats.h"
#include "core/systemsettings.h"
#include "platform/db/sqlite/sqlitehandle.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportsink.h"
#include "platform/report/textexporter.h"
#include "reportfixture.h"

namespace {

// Collects one field's text from every row, in row order, so order and content can be compared in
// one list.
QStringList column(const ReportRows& rows, const QString& field) {
    QStringList l;
    for (int i = 0; i < rows.size(); ++i) l << rows.text(i, field);
    return l;
}

// The texts a sheet prints, page by page, each as the reader sees it (caption and value).
class PageTexts : public ReportSink {
  public:
    // One list per page, filled in the order the items print.
    std::vector<QStringList> pages;
    // Opening a list at each page start lets placeBand always append to pages.back().
    void beginPage(const ReportContext&) override { pages.emplace_back(); }
    void placeBand(const ReportBand& band, double, const ReportContext& c, Layer layer) override {
        // Only texts are collected: the drawings layer and hidden items are skipped.
        if (layer == Layer::Drawings) return;
        for (const auto& item : band.items())
            if (item->isText() && item->visible) pages.back() << c.textOf(*item, band);
    }
};

}  // namespace

class AccountReportsTest : public ReportFixture {
  protected:
    // Queries one tab with the stored rounding settings and a fixed today, so the due flags do not
    // depend on the clock.
    ReportRows tab(TermTab t, MoneyQueryConditions c = {}) {
        return QueryTermTab(*db_, c, t, ReadRoundingSettings(*db_), QDate(2006, 1, 20));
    }
    int pages(AccountSheet& s) {
        ReportDocument d(s.report);
        d.prepare();
        return d.pageCount();
    }
    // Prepares and renders the sheet into PageTexts, giving what each page prints.
    std::vector<QStringList> printed(AccountSheet& s) {
        ReportDocument d(s.report);
        d.prepare();
        PageTexts sink;
        d.render(sink);
        return sink.pages;
    }
    // The text export of the prepared document, used to look for totals in the output.
    QString text(AccountSheet& s) {
        ReportDocument d(s.report);
        d.prepare();
        return TextExporter::toText(d);
    }
};

TEST_F(AccountReportsTest, TermTabsListReturnsNegatedOnTheirOwnTermAndDropSettledOnNo) {
    slip({.no = "S1", .date = "095/01/02", .way = "C", .moneyA = 100, .tMoney = 100});
    slip({.no = "S2", .date = "095/01/03", .way = "C", .moneyA = 50, .tMoney = 50, .okMoney = 50});
    ret({.no = "R1", .date = "095/01/04", .way = "C", .moneyA = 30, .tMoney = 30});
    slip({.no = "S3", .date = "095/01/05", .way = "X", .moneyA = 10, .tMoney = 10});
    slip({.no = "S4", .date = "095/01/06", .way = "", .moneyA = 10, .tMoney = 10});
    ret({.no = "R2",
         .date = "095/01/07",
         .cus = 202,
         .way = "C",
         .moneyA = 5,
         .tMoney = 5,
         .salesId = 12});

    // By default S2, settled since okMoney equals tMoney, is left out. S3 goes to Other and S4
    // goes to no tab.
    ReportRows cash = tab(TermTab::Cash);
    EXPECT_EQ(column(cash, "OUTNO"), QStringList({"R2", "R1", "S1"}));  // newest first
    // R1 sits in row 1 with both its total and its open amount negated.
    EXPECT_DOUBLE_EQ(cash.number(1, "TMONEY"), -30);
    EXPECT_DOUBLE_EQ(cash.number(1, "GMONEY"), -30);
    MoneyQueryConditions all;
    all.showSettled = true;
    // With showSettled, S2 comes back and the cash tab has four rows.
    EXPECT_EQ(tab(TermTab::Cash, all).size(), 4);
    EXPECT_EQ(column(tab(TermTab::Other), "OUTNO"), QStringList({"S3"}));  // empty letter: no tab
    // The salesperson bounds slips only; returns of every salesperson stay.
    MoneyQueryConditions bySales;
    bySales.salesId = 12;
    EXPECT_EQ(column(tab(TermTab::Cash, bySales), "OUTNO"), QStringList({"R2", "R1"}));
    // A typed short year is padded before it bounds the dates; a blank box is no bound.
    MoneyQueryConditions period;
    // "95/01/04" is padded and drops S1, dated 095/01/02.
    period.dateFrom = "95/01/04";
    period.dateTo = "   /  /  ";
    EXPECT_EQ(column(tab(TermTab::Cash, period), "OUTNO"), QStringList({"R2", "R1"}));
    // Open amounts on cash: 100 - 30 - 5 = 65.
    EXPECT_DOUBLE_EQ(SumTermTab(cash, TermTab::Cash, true).open, 65);
}

TEST_F(AccountReportsTest, CashAndMonthlyTabsRoundEachRowBeforeSumming) {
    // Every way gets two slips of 10.5.
    for (const QString way : {"C", "M", "A", "L", "X"}) {
        slip({.no = way + "1", .date = "095/01/02", .way = way, .moneyA = 10.5, .tMoney = 10.5});
        slip({.no = way + "2", .date = "095/01/03", .way = way, .moneyA = 10.5, .tMoney = 10.5});
    }
    const struct {
        TermTab tab;
        double moneyA;
    } cases[] = {{TermTab::Cash, 22},
                 {TermTab::Monthly, 22},
                 {TermTab::Days, 21},
                 {TermTab::LocalLC, 21},
                 {TermTab::Other, 21}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SumTermTab(tab(c.tab), c.tab, true).moneyA, c.moneyA) << int(c.tab);
}

TEST_F(AccountReportsTest, DaysTabSaysWhetherTheMoneyIsDue) {
    slip({.no = "A1", .date = "095/01/10", .way = "A", .tMoney = 1});  // + 10 days = today
    slip({.no = "A2", .date = "095/01/11", .way = "A", .tMoney = 1});
    // Gives both slips ten days, so the fixed today separates them.
    exec("UPDATE OUTDATA SET GETDAY = 10");
    ReportRows rows = tab(TermTab::Days);
    // Only A1 has reached its tenth day on the fixed today. A2 falls due a day later.
    EXPECT_EQ(column(rows, "MUSTGET"), QStringList({"否", "是"}));
}

TEST_F(AccountReportsTest, PayablesListOldestFirstWithTheirReturnsNegated) {
    receiving(
        {.no = "I2", .date = "095/01/05", .cus = 301, .way = "M", .moneyA = 100, .tMoney = 105});
    receiving({.no = "I1",
               .date = "095/01/01",
               .cus = 301,
               .way = "M",
               .moneyA = 10.4,
               .tax = 5,
               .tMoney = 11});
    // IB1 is a return of goods received, written straight into INDATAB.
    exec(
        "INSERT INTO INDATAB (INBNO, INBDATE, CUSFACID, CUSFACNO, GETWAY, MONEYA, TAX, DISCOUNT, "
        "TMONEY, OKMONEY) VALUES ('IB1', '095/01/03', 301, 'F001', 'M', 20, 0, 0, 20, 0)");
    MoneyQueryConditions c;
    c.receivable = false;
    ReportRows rows = tab(TermTab::Monthly, c);
    // Oldest first by date: I1 (01/01), IB1 (01/03), I2 (01/05).
    EXPECT_EQ(column(rows, "INNO"), QStringList({"I1", "IB1", "I2"}));
    EXPECT_DOUBLE_EQ(rows.number(0, "TAXMONEY"), 1);  // 0.52 half up
    // IB1's 20 is negated.
    EXPECT_DOUBLE_EQ(rows.number(1, "PMONEY"), -20);
    // The payable sum keeps 10.4 as it is: 10.4 - 20 + 100 = 90.4.
    EXPECT_DOUBLE_EQ(SumTermTab(rows, TermTab::Monthly, false).moneyA, 90.4);  // unrounded
}

TEST_F(AccountReportsTest,
       DetailReportOpensWithEarlierOpenDocumentsAndKeepsCustomersWithoutSalesperson) {
    // S1, S0 and R1 fall before the period start and feed only the opening balance.
    slip({.no = "S1", .date = "094/12/01", .moneyA = 1000, .tMoney = 1000});
    slip({.no = "S0", .date = "094/11/01", .moneyA = 500, .tMoney = 500, .okMoney = 500});
    ret({.no = "R1", .date = "094/12/10", .moneyA = 200, .tMoney = 200});
    slip({.no = "S2", .date = "095/01/10", .moneyA = 300, .tMoney = 300});
    slip({.no = "S3", .date = "095/01/11", .cus = 202, .moneyA = 70, .tMoney = 70});
    slip({.no = "S4", .date = "095/01/12", .cus = 203, .moneyA = 30, .tMoney = 30});
    ret({.no = "R2", .date = "095/01/13", .moneyA = 50, .tMoney = 50});
    line("OUTDATAS", "OUTNO", "S2", "G1", 3, 100);
    line("OUTDATAS", "OUTNO", "S2", "G0", 1, 0);  // unpriced lines never print
    line("OUTDATBS", "OUTBNO", "R2", "G1", 1, 50);

    DetailReportInput in;
    in.dateFrom = "095/01/01";
    auto sheet = BuildReceivableDetail(*db_, in, DetailLayout::Full);
    const ReportRows& r = sheet->rows;
    // Only in-period documents are listed, and R2 comes before the slips.
    EXPECT_EQ(column(r, "OUTID"), QStringList({"R2", "S2", "S3", "S4"}));
    // S3's and S4's customers have no salesperson, yet they stay with a blank name.
    EXPECT_EQ(column(r, "SALESNAME"), QStringList({"王業務", "王業務", "", ""}));
    // C001's opening: S1's 1000 less R1's 200 = 800. S0 is fully collected and adds nothing.
    EXPECT_DOUBLE_EQ(r.number(0, "OPENING"), 800);
    // C001's period open amount is 300 - 50 = 250, and its party total is 800 + 250 = 1050.
    EXPECT_DOUBLE_EQ(r.number(0, "UNPAID"), 250);
    EXPECT_DOUBLE_EQ(r.number(0, "PARTYTOTAL"), 1050);
    EXPECT_DOUBLE_EQ(sheet->openingTotal, 800);
    // Open over all customers: 250 + 70 + 30 = 350.
    EXPECT_DOUBLE_EQ(sheet->unpaidTotal, 350);
    // G0's line, priced 0, is left out, and R2's line is negated.
    EXPECT_EQ(column(sheet->lines, "DOCKEY"), QStringList({"RR2", "SS2"}));
    EXPECT_DOUBLE_EQ(sheet->lines.number(0, "QTY"), -1);
    EXPECT_DOUBLE_EQ(sheet->lines.number(0, "AMOUNT"), -50);
    // One page per customer; the summary closes the run of all customers.
    EXPECT_EQ(pages(*sheet), 3);
    // The summary's total: the opening 800 plus the open 350.
    EXPECT_TRUE(text(*sheet).contains(QStringLiteral("總金額：1,150")));

    DetailReportInput one = in;
    one.cusfacId = 201;
    auto mine = BuildReceivableDetail(*db_, one, DetailLayout::Full);
    EXPECT_EQ(pages(*mine), 1);
    // With one customer chosen, there is no summary band.
    EXPECT_FALSE(mine->report.summary().enabled);
    // Without a start date nothing is brought forward.
    auto open = BuildReceivableDetail(*db_, DetailReportInput{}, DetailLayout::Brief);
    EXPECT_DOUBLE_EQ(open->openingTotal, 0);
}

TEST_F(AccountReportsTest, LedgerKeepsDocumentsWhoseTermIsNotAPaymentWay) {
    // Adds way C only if PAYWAYS does not already hold it.
    exec(
        "INSERT INTO PAYWAYS (WAYNO, WAYNAME) SELECT 'C', '現金' WHERE NOT EXISTS (SELECT 1 "
        "FROM PAYWAYS WHERE WAYNO = 'C')");
    slip({.no = "S1", .date = "095/01/02", .way = "C", .moneyA = 100, .tax = 5, .tMoney = 105});
    // Way Q has no PAYWAYS row, yet S2 stays with an empty WAYNAME.
    slip({.no = "S2", .date = "095/01/03", .way = "Q", .moneyA = 10, .tMoney = 10});
    auto sheet = BuildReceivableLedger(*db_, DetailReportInput{});
    EXPECT_EQ(column(sheet->rows, "OUTNO"), QStringList({"S1", "S2"}));
    EXPECT_EQ(sheet->rows.text(1, "WAYNAME"), "");
    // 105 + 10 = 115.
    EXPECT_DOUBLE_EQ(sheet->unpaidTotal, 115);
}

// Each of the three sheets heads its pages and its parties with its own captions, and the detail
// sheet prints its lines in the settings' quantity and money formats.
TEST_F(AccountReportsTest, ReceivableSheetsPrintTheirOwnCaptionsAndFormats) {
    // The global formats are saved and restored before any assertion, so a failed ASSERT cannot
    // leave them changed for later tests.
    const QString money = MoneyFmt, qty = QtyFmt, moneyOpt = MoneyFmtOpt, qtyOpt = QtyFmtOpt;
    // With these formats, a quantity of 1 prints as 1.000 and money keeps two decimals, as 12.35.
    BuildDisplayFormats(2, 3);
    exec("UPDATE CUSFAC SET TELNUM1 = '02-1234', UNIFORM = '12345678' WHERE CUSFACID = 201");
    slip({.no = "S1", .date = "095/01/02", .moneyA = 12.35, .tMoney = 12.35});
    line("OUTDATAS", "OUTNO", "S1", "G1", 1, 12.35);
    DetailReportInput in;
    in.cusfacId = 201;
    const auto brief = printed(*BuildReceivableDetail(*db_, in, DetailLayout::Brief));
    const auto full = printed(*BuildReceivableDetail(*db_, in, DetailLayout::Full));
    const auto ledger = printed(*BuildReceivableLedger(*db_, in));
    MoneyFmt = money, QtyFmt = qty, MoneyFmtOpt = moneyOpt, QtyFmtOpt = qtyOpt;
    ASSERT_EQ(brief.size(), 1u);
    ASSERT_EQ(full.size(), 1u);
    ASSERT_EQ(ledger.size(), 1u);
    const QString today = ReportToday();
    // For each sheet: the texts its page must show and the texts of other sheets' captions it must
    // not show.
    const struct {
        const char* sheet;
        const QStringList& page;
        QStringList shown, notShown;
    } cases[] = {
        {"brief",
         brief[0],
         {"客戶應收明細表", "頁次：1/1", "製表日期：" + today, "客戶編號：C001", "客戶名稱：客戶甲",
          "統一編號：12345678", "業務員：王業務", "電話：02-1234", "品              號",
          "品                                            名", "數          量",
          "單                價", "折扣(%)", "金                   額"},
         {"客戶代號：C001", "公司名稱：客戶甲", "負責業務：王業務", "電 話：02-1234"}},
        {"detail",
         full[0],
         {"客戶應收帳款明細表", "頁    次 :1", "製表日期 :" + today, "客戶代號：C001",
          "公司名稱：客戶甲", "負責業務：王業務", "電 話：02-1234", "1.000", "12.35"},
         {"12"}},
        {"ledger", ledger[0], {"客戶應收帳款總帳報表", "頁　　次：1", "製表日期：" + today}, {}},
    };
    for (const auto& c : cases) {
        for (const QString& t : c.shown)
            EXPECT_TRUE(c.page.contains(t))
                << c.sheet << ": " << t.toStdString() << " in " << c.page.join(" | ").toStdString();
        for (const QString& t : c.notShown)
            EXPECT_FALSE(c.page.contains(t)) << c.sheet << ": " << t.toStdString();
    }
    // The brief layout's spaced-out titles fit their columns whole.
    auto briefSheet = BuildReceivableDetail(*db_, in, DetailLayout::Brief);
    // A 1x1 image at 72 dpi serves as the paint device, so font advances come in points. The
    // factor 25.4 / 72 turns them into millimetres.
    QImage points(1, 1, QImage::Format_Mono);
    points.setDotsPerMeterX(int(72 / 0.0254));
    points.setDotsPerMeterY(int(72 / 0.0254));
    int titles = 0;
    // Labels with double spaces in the first group header are the spaced-out titles. Exactly five
    // are expected.
    for (const auto& item : briefSheet->report.groups().front()->header.items())
        if (item->kind == ReportItem::Kind::Label && item->text.contains("  ")) {
            ++titles;
            const double mm =
                QFontMetricsF(item->font.toQFont(), &points).horizontalAdvance(item->text) * 25.4 /
                72;
            // Each title must fit its column with at least 2 mm to spare.
            EXPECT_LE(mm, item->rect.width() - 2) << item->text.toStdString();
        }
    EXPECT_EQ(titles, 5);
    // The line's price and amount both print with the money decimals.
    EXPECT_EQ(full[0].count("12.35"), 2) << full[0].join(" | ").toStdString();
}

TEST_F(AccountReportsTest, AgingBucketsFollowTheAnalysisMonth) {
    const struct {
        const char* date;
        QStringList titles;
    } cases[] = {{"095/01/15", {"094/11前", "094/11", "094/12", "095/01"}},
                 {"095/02/28", {"094/12前", "094/12", "095/01", "095/02"}},
                 {"95/03/01", {"095/01前", "095/01", "095/02", "095/03"}}};
    // Titles are the three months ending with the analysis month, plus a bucket for everything
    // before them. "95/03/01" is padded first.
    for (const auto& c : cases) EXPECT_EQ(AgingMonthsOf(c.date).titles(), c.titles) << c.date;
}

TEST_F(AccountReportsTest, AgingSpreadsOpenAmountsPerCustomerAndSalesperson) {
    slip({.no = "S1", .date = "094/10/31", .tMoney = 100});
    slip({.no = "S2", .date = "094/11/30", .tMoney = 200, .okMoney = 50});
    slip({.no = "S3", .date = "095/01/31", .tMoney = 400, .finish = "N"});
    slip({.no = "S4", .date = "095/02/01", .tMoney = 999});  // after the analysis month
    slip({.no = "S5", .date = "094/12/05", .tMoney = 80, .salesId = 12});
    ret({.no = "R1", .date = "094/12/20", .cus = 202, .tMoney = 300});
    slip({.no = "S6", .date = "095/01/02", .cus = 203, .tMoney = 60, .okMoney = 60});
    // For 095/01 the buckets are M1 before 094/11, M2 094/11, M3 094/12 and M4 095/01. M5 is the
    // row's total.
    RunAging(*db_, AgingMonthsOf("095/01/15"));
    ReportRows rows = ReadAging(*db_);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(column(rows, "CUSFACNO"), QStringList({"C001", "C001", "C002", "C003"}));
    const double expected[4][5] = {
        {100, 150, 0, 400, 650}, {0, 0, 80, 0, 80}, {0, 0, -300, 0, -300}, {0, 0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        for (int m = 0; m < 5; ++m)
            EXPECT_DOUBLE_EQ(rows.number(i, QString("M%1").arg(m + 1)), expected[i][m]) << i << m;
    EXPECT_EQ(rows.text(1, "NAMEA"), "李業務");
    // Another run starts again; a blank date leaves nothing.
    RunAging(*db_, AgingMonthsOf("   /  /  "));
    EXPECT_EQ(ReadAging(*db_).size(), 0);
}

TEST_F(AccountReportsTest, UnsettledShowsGrossDiscountCollectedAndOpen) {
    slip({.no = "S1", .date = "095/01/02", .discount = 50, .tMoney = 1050, .okMoney = 600});
    slip({.no = "S2", .date = "095/01/03", .tMoney = 70, .okMoney = 70});
    ret({.no = "R1", .date = "095/01/04", .tMoney = 100});
    slip({.no = "S3", .date = "095/02/03", .cus = 202, .tMoney = 0.4, .finish = "N"});
    ReportRows rows = UnsettledRows(*db_);
    // S2, fully collected, is left out. R1 forms its own 095/01 row.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(column(rows, "YM"), QStringList({"095/01", "095/01", "095/02"}));
    // S1: gross 1050 + 50 discount = 1100, collected 600, open 1100 - 50 - 600 = 450.
    const double first[] = {1100, 50, 600, 450};
    const char* fields[] = {"SUM_TMONEY", "SUM_DISCOUNT", "SUM_OKMONEY", "NOT_RECI"};
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(rows.number(0, fields[k]), first[k]);
    EXPECT_DOUBLE_EQ(rows.number(1, "NOT_RECI"), -100);
    // The saved file: finished slips only, and no row that nets to 0 in whole units.
    ReportRows saved = UnsettledSavedRows(*db_);
    // Unfinished S3 is dropped, and its 0.4 would round to 0 anyway.
    EXPECT_EQ(column(saved, "NOT_RECI"), QStringList({"450"}));
}

TEST_F(AccountReportsTest, CustomerReportNamesMissingAndUnknownCustomers) {
    ReportRows rows;
    // A blank number and an unknown number are refused with different messages.
    EXPECT_EQ(CustomerAccountRows(*db_, "  ", false, rows), "需有客戶編號");
    EXPECT_EQ(CustomerAccountRows(*db_, "C999", false, rows), "查無此客戶編號");
    slip({.no = "S1", .date = "095/01/02", .tMoney = 500});
    slip({.no = "S2", .date = "095/01/03", .tMoney = 700, .finish = "N"});
    ret({.no = "R1", .date = "095/01/04", .tMoney = 200});
    // With offsetting the return counts: 500 - 200 = 300. Without it only S1's 500 counts.
    // Unfinished S2 counts in neither case.
    for (const auto& [offset, expected] : {std::pair{true, 300.0}, std::pair{false, 500.0}}) {
        ASSERT_EQ(CustomerAccountRows(*db_, "C001", offset, rows), "");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_DOUBLE_EQ(rows.number(0, "SUM_TMONEY"), expected);
    }
}

TEST_F(AccountReportsTest, MonthlyReportBringsForwardWhatWasOpenBeforeThePeriod) {
    ReportRows rows;
    // A blank start date is refused, and an empty book is refused with a message of its own.
    EXPECT_EQ(MonthlyAccountRows(*db_, "   /  /  ", "095/01/31", false, true, rows),
              "請先輸入月份及結帳日");
    EXPECT_EQ(MonthlyAccountRows(*db_, "095/01/01", "095/01/31", false, true, rows),
              "查無資料可供列印");
    slip({.no = "S1", .date = "094/12/01", .tMoney = 1000, .okMoney = 400});
    slip({.no = "S2", .date = "094/12/02", .tMoney = 5000, .finish = "N"});
    slip({.no = "S3", .date = "094/12/03", .cus = 202, .tMoney = 100.6});
    slip({.no = "S4", .date = "094/12/04", .cus = 203, .tMoney = 80, .okMoney = 80});
    ret({.no = "R1", .date = "095/01/05", .cus = 202, .moneyA = 100, .tax = 5, .tMoney = 105});
    ASSERT_EQ(MonthlyAccountRows(*db_, "095/01/01", "095/01/31", false, true, rows), "");
    EXPECT_EQ(column(rows, "CUSFACNO"), QStringList({"C001", "C002"}));
    // C001 brings forward S1's open 1000 - 400 = 600. Unfinished S2 is not counted, and settled
    // C003 gets no row.
    EXPECT_DOUBLE_EQ(rows.number(0, "SUM_BEMONEY"), 600);
    EXPECT_DOUBLE_EQ(rows.number(0, "NOT_RECI"), 600);
    // C002's 100.6 is brought forward as 101.
    EXPECT_DOUBLE_EQ(rows.number(1, "SUM_BEMONEY"), 101);
    ASSERT_EQ(MonthlyAccountRows(*db_, "095/01/01", "095/01/31", true, true, rows), "");
    EXPECT_DOUBLE_EQ(rows.number(1, "SUM_TMONEY"), -105);
    // With the fourth flag set, R1's -105 counts in the period: 101 - 105 = -4.
    EXPECT_DOUBLE_EQ(rows.number(1, "NOT_RECI"), -4);
}

TEST_F(AccountReportsTest, SalespersonReceivablesCarryCostAndProfit) {
    slip({.no = "S1", .date = "095/01/02", .tMoney = 10500, .okMoney = 4000});
    line("OUTDATAS", "OUTNO", "S1", "G1", 24, 50, 100, 2, 600, 40);
    slip({.no = "S2", .date = "095/01/03", .tMoney = 300, .okMoney = 300});
    ret({.no = "R1", .date = "095/01/04", .tMoney = 2100, .okMoney = 500});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 4, 500);
    slip({.no = "S3", .date = "095/01/05", .tMoney = 99, .salesId = 12});
    SalesReceivableInput in;
    in.salesId = 11;
    in.dateFrom = "95/01/01";
    ReportRows rows = SalesReceivableRows(*db_, in);
    // S2 is settled and S3 belongs to salesperson 12, so both are left out.
    EXPECT_EQ(column(rows, "OUTNO"), QStringList({"S1", "R1"}));
    // S1's open amount: 10500 - 4000 = 6500.
    EXPECT_DOUBLE_EQ(rows.number(0, "GMONEY"), 6500);
    EXPECT_DOUBLE_EQ(rows.number(0, "OUTCOST"), 960);
    EXPECT_DOUBLE_EQ(rows.number(0, "SUMVALUE"), 240);
    EXPECT_DOUBLE_EQ(rows.number(1, "TMONEY"), -2000);
    EXPECT_DOUBLE_EQ(rows.number(1, "GMONEY"), -1500);
    in.showSettled = true;
    // Settled S2 joins S1 and R1.
    EXPECT_EQ(SalesReceivableRows(*db_, in).size(), 3);
    in.salesId = 7;
    EXPECT_EQ(SalesReceivableRows(*db_, in).size(), 0);
}

TEST_F(AccountReportsTest, ADepositChequeMovesToOtherOnceASettlementTakesIt) {
    exec(
        "INSERT INTO PREGETT (PREGETTNO, PREGETDATE, CUSFACID, MONEYA, FREEMONEY) VALUES "
        "('D1', '095/01/02', 201, 500, 500)");
    exec(
        "INSERT INTO PREGETTS (PREGETTNO, MONEYTYPE, MONEYA, BANK, CHECKNO, CHECKDATE) VALUES "
        "('D1', 'C', 500, '台銀', 'AB123', '095/03/01')");
    exec("INSERT INTO GMONEY (GETMONEYNO, GETMONEYDATE, CUSFACID) VALUES ('G1', '095/01/05', 201)");
    exec(
        "INSERT INTO GMONEYG (GETMONEYNO, MONEYTYPE, MONEYA) VALUES ('G1', 'M', 80), ('G1', 'M', "
        "80)");
    ChequeQuery q;
    ReportRows cheques = QueryCheques(*db_, q);
    // The deposit cheque with free money lists under the default kind.
    EXPECT_EQ(column(cheques, "CHECKNO"), QStringList({"AB123"}));
    q.kind = ChequeQuery::Kind::Cash;
    EXPECT_EQ(QueryCheques(*db_, q).sum("MONEYA"), 160);  // identical lines both count

    // Once the deposit's free money is used up and a settlement line names D1, the cheque leaves
    // the cheque kind.
    exec("UPDATE PREGETT SET FREEMONEY = 0");
    exec(
        "INSERT INTO GMONEYG (GETMONEYNO, MONEYTYPE, MONEYA, BANK, CHECKNO, CHECKDATE, "
        "PregettNO) VALUES ('G1', 'R', 500, '台銀', 'AB123', '095/03/01', 'D1')");
    q.kind = ChequeQuery::Kind::Cheque;
    EXPECT_EQ(QueryCheques(*db_, q).size(), 0);
    q.kind = ChequeQuery::Kind::Other;
    ReportRows other = QueryCheques(*db_, q);
    EXPECT_EQ(column(other, "CHECKNO"), QStringList({"AB123"}));
    // Under Other, the cheque carries the settlement's date, 095/01/05.
    EXPECT_EQ(other.text(0, "DATE1"), "095/01/05");
    // The party's number matches from its start, its wildcards only themselves.
    q.partyNo = "C0";
    EXPECT_EQ(QueryCheques(*db_, q).size(), 1);
    q.partyNo = "%";
    // "%" matches only itself, not every party.
    EXPECT_EQ(QueryCheques(*db_, q).size(), 0);
}

// The detail report's lines: the returns' first, then by document number and by the order the
// lines were written, whatever order the documents were written in; unpriced lines left out.
TEST_F(AccountReportsTest, DetailLinesComeReturnsFirstThenByNumberAndLine) {
    // S2 is written before S1, and the lines are written out of document order.
    slip({.no = "S2", .date = "095/01/05", .moneyA = 50, .tMoney = 50});
    slip({.no = "S1", .date = "095/01/06", .moneyA = 50, .tMoney = 50});
    ret({.no = "R1", .date = "095/01/07", .moneyA = 4, .tMoney = 4});
    line("OUTDATAS", "OUTNO", "S2", "G2", 1, 10);
    line("OUTDATAS", "OUTNO", "S1", "G1", 1, 10);
    line("OUTDATAS", "OUTNO", "S2", "G3", 1, 10);
    line("OUTDATBS", "OUTBNO", "R1", "G4", 1, 4);
    line("OUTDATAS", "OUTNO", "S1", "G5", 1, 10);
    line("OUTDATAS", "OUTNO", "S1", "G0", 1, 0);
    DetailReportInput in;
    in.cusfacId = 201;
    AccountSheet sheet;
    // Fills the sheet's rows and lines without building a report.
    ReadDetailReport(*db_, in, sheet);
    QStringList order;
    for (int i = 0; i < sheet.lines.size(); ++i)
        order << sheet.lines.text(i, "DOCKEY") + "/" + sheet.lines.text(i, "GOODSNO");
    // R1 comes first, then S1's lines in write order (G1, G5), then S2's (G2, G3). G0, priced 0,
    // is missing.
    EXPECT_EQ(order, QStringList({"RR1/G4", "SS1/G1", "SS1/G5", "SS2/G2", "SS2/G3"}));
    EXPECT_DOUBLE_EQ(sheet.lines.number(0, "AMOUNT"), -4);
}

// The reports and queries of one customer read that customer's documents by its own index, not
// every document of the period by date (a customer with a few slips waits as long as the shop's
// whole period otherwise).
TEST_F(AccountReportsTest, OneCustomersReportsReadItsDocumentsByItsIndex) {
    slip({.no = "S1", .date = "094/12/01", .moneyA = 1000, .tMoney = 1000});
    slip({.no = "S2", .date = "095/01/10", .cus = 202, .moneyA = 300, .tMoney = 300});
    ret({.no = "R1", .date = "095/01/13", .moneyA = 50, .tMoney = 50});
    line("OUTDATAS", "OUTNO", "S1", "G1", 3, 100);
    std::map<QString, QStringList> plans;
    // Records each statement's query plan under its SQL text. A repeated statement keeps its last
    // plan.
    zelvar::db::SetStatementHookForTesting(
        [&](const QString& sql, const QStringList& plan) { plans[sql] = plan; });
    DetailReportInput in;
    in.cusfacId = 201;
    in.dateFrom = "094/01/01";
    AccountSheet sheet;
    ReadDetailReport(*db_, in, sheet);
    BuildReceivableLedger(*db_, in);
    MoneyQueryConditions c;
    c.cusfacId = 201;
    for (TermTab t : {TermTab::Cash, TermTab::Days}) tab(t, c);
    ReportRows rows;
    CustomerAccountRows(*db_, "C001", true, rows);
    // The hook captures local variables, so it is cleared before they go out of scope.
    zelvar::db::SetStatementHookForTesting({});
    // Only S1 and R1 belong to customer 201.
    EXPECT_EQ(sheet.rows.size(), 2);
    // A document table is read by its partner index (or by document number, for the lines).
    QStringList scans;
    // Collects every scan or search of OUTDATA or OUTDATB that names neither an index containing
    // _CUSFAC nor one with PK_.
    static const QRegularExpression read(QStringLiteral("^(SCAN|SEARCH) (OUTDATA|OUTDATB)\\b"));
    for (const auto& [sql, plan] : plans)
        for (const QString& line : plan)
            if (read.match(line).hasMatch() && !line.contains("_CUSFAC") && !line.contains("PK_"))
                scans << line + " by: " + sql;
    EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
}
