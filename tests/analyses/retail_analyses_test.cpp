// The store's hour-slot and weekday analyses on hand-made retail slips: the slots and their
// order, the weekday columns and their titles, and what the sheets print.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QSpinBox>
#include <QTableWidget>

#include "analyses/retail/retailanalyses.h"
#include "analyses/retail/retailforms.h"
#include "platform/report/report.h"
#include "platform/report/reportband.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportitem.h"
#include "platform/ui/layouttable.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "printedpages.h"
#include "reportfixture.h"
#include "reports/sheetoutput.h"

namespace {

class RetailAnalysisTest : public ReportFixture {
  protected:
    void TearDown() override {
        SheetOutput::PreviewHook = {};
        ReportFixture::TearDown();
    }
    // A slip of one line; an empty date is a slip not yet completed.
    void slip(const QString& no, const QString& date, int hour, double money, int goods = 901,
              double lineMoney = -1) {
        exec("INSERT INTO RETAILS (SALENO, SALEDATE, TIMENO, MONEYA) VALUES (:N, :D, :H, :M)",
             {{"N", no}, {"D", date}, {"H", hour}, {"M", money}});
        exec("INSERT INTO RETAILSS (SALENO, GOODSID, MONEYA) VALUES (:N, :G, :M)",
             {{"N", no}, {"G", goods}, {"M", lineMoney < 0 ? money : lineMoney}});
    }
};

TEST_F(RetailAnalysisTest, HourSlotsRankedByTheirTakings) {
    slip("A1", "095/01/02", 9, 100);
    slip("A2", "095/01/03", 9, 50);
    slip("A3", "095/01/03", 18, 400);
    slip("A6", "095/01/04", 12, 20);
    slip("A4", "094/12/31", 9, 1000);  // before the range
    slip("A5", "", 10, 777);           // not completed
    struct Case {
        const char *from, *to;
        int h1, h2;
        QStringList takings;  // TIMENO=MONEYA of the slots with sales, as listed
    } cases[] = {
        {"095/01/01", "095/01/31", 0, 24, {"18=400", "9=150", "12=20"}},
        {"   /  /  ", "   /  /  ", 0, 24, {"9=1150", "18=400", "12=20"}},
        {"095/01/01", "095/01/31", 8, 18, {"9=150", "12=20"}},
        {"095/01/01", "095/01/31", 5, 5, {}},
    };
    for (const Case& c : cases) {
        const ReportRows rows = QueryHourSlots(*db_, c.from, c.to, c.h1, c.h2);
        ASSERT_EQ(rows.size(), std::max(0, c.h2 - c.h1)) << c.from << c.h1;
        QStringList takings;
        std::vector<int> empty;
        for (int r = 0; r < rows.size(); ++r) {
            const QString slot =
                QString("%1=%2").arg(rows.number(r, "TIMENO")).arg(rows.number(r, "MONEYA"));
            if (rows.number(r, "MONEYA") != 0) {
                // Highest first: no slot with sales after one without.
                EXPECT_TRUE(empty.empty()) << slot.toStdString();
                takings << slot;
            } else {
                empty.push_back(int(rows.number(r, "TIMENO")));
            }
        }
        EXPECT_EQ(takings, c.takings) << c.from << c.h1;
        // Every other slot of the span is there at 0, at the end.
        EXPECT_EQ(int(empty.size()), std::max(0, c.h2 - c.h1) - int(c.takings.size()));
        EXPECT_TRUE(std::is_sorted(empty.begin(), empty.end()));
    }
    const ReportRows all = QueryHourSlots(*db_, "095/01/01", "095/01/31", 0, 24);
    EXPECT_EQ(all.text(0, "REM"), "18:00:00 ~ 18:59:59");
    EXPECT_EQ(all.text(1, "REM"), "09:00:00 ~ 09:59:59");
    EXPECT_EQ(all.text(3, "REM"), "00:00:00 ~ 00:59:59");
}

TEST_F(RetailAnalysisTest, TheHourSheetCarriesItsHeadingAndTotal) {
    slip("A1", "095/01/02", 9, 100);
    slip("A2", "095/01/02", 11, 300);
    std::unique_ptr<TQPD3FORM> form(CreateForm<TQPD3FORM>());
    form->Conditions->setText("DATE", "095/01/01", 0);
    form->SpinEdit1->setValue(8);
    form->SpinEdit2->setValue(18);
    std::vector<PrintedPage> pages;
    const ReportItem* amount = nullptr;
    const ReportItem* slot = nullptr;
    SheetOutput::PreviewHook = [&](ReportDocument& d) {
        pages = Pages(d, LineBands::AlsoDetail);
        for (const auto& item : d.report().detail().items()) {
            if (item->name == "MONEYA") amount = item.get();
            if (item->name == "REM") slot = item.get();
        }
        ASSERT_TRUE(amount && slot);
        // The amount prints right aligned and the slot's text left aligned: a gap keeps
        // "100" and "09:00:00 ~ 09:59:59" from reading as one.
        EXPECT_GE(slot->rect.left() - amount->rect.right(), 4.0);
    };
    form->PrintClick();  // runs the query first
    // The grid ranks the slots by their takings: the one with sales first, then the others.
    ASSERT_EQ(form->Grids[0]->rowCount(), 10);
    QStringList hours;
    for (int r = 0; r < 10; ++r) hours << form->Grids[0]->item(r, 0)->text();
    EXPECT_EQ(hours, (QStringList{"11", "9", "8", "10", "12", "13", "14", "15", "16", "17"}));
    EXPECT_EQ(form->Grids[0]->item(0, 1)->text(), "300");
    EXPECT_EQ(form->Grids[0]->item(1, 1)->text(), "100");
    ASSERT_EQ(pages.size(), 1u);
    const QStringList& t = pages[0].texts;
    EXPECT_EQ(pages[0].lines, 10);
    // The sheet lists them in the same order, each amount apart from its slot's text.
    const int first = t.indexOf("11:00:00 ~ 11:59:59");
    const int second = t.indexOf("09:00:00 ~ 09:59:59");
    const int third = t.indexOf("08:00:00 ~ 08:59:59");
    EXPECT_TRUE(first >= 0 && first < second && second < third) << t.join('|').toStdString();
    EXPECT_TRUE(
        t.contains("製表日期：95/01/20　　製表人員：" + LoginUserName + "　　檔案名稱：D4　　"))
        << t.join('|').toStdString();
    EXPECT_TRUE(t.contains(LoginCompName + "【 時段銷售分析表 】"));
    EXPECT_TRUE(t.contains("期　　間：095/01/01～   /  /  "));
    EXPECT_TRUE(t.contains("銷售時間： 8 時起至 18 時止"));
    EXPECT_TRUE(t.contains("合計：400"));
}

// The slot's number stands centred under its centred title, and the rule of "＝" under the
// titles reaches across the band as the sheet's font draws it, short of it by less than one sign.
TEST_F(RetailAnalysisTest, TheHourSheetCentresItsSlotsUnderARuleAcrossTheBand) {
    slip("A1", "095/01/02", 9, 100);
    std::unique_ptr<TQPD3FORM> form(CreateForm<TQPD3FORM>());
    bool seen = false;
    SheetOutput::PreviewHook = [&](ReportDocument& d) {
        seen = true;
        const double width = d.report().page.contentWidth();
        const ReportItem* title = nullptr;
        const ReportItem* rule = nullptr;
        for (const auto& item : d.report().columnHeader().items()) {
            if (item->text == "時段") title = item.get();
            if (item->text.startsWith(QChar(0xFF1D))) rule = item.get();
        }
        const ReportItem* slot = nullptr;
        for (const auto& item : d.report().detail().items())
            if (item->name == "TIMENO") slot = item.get();
        ASSERT_TRUE(title && rule && slot);
        EXPECT_TRUE(title->alignment & Qt::AlignHCenter);
        EXPECT_TRUE(slot->alignment & Qt::AlignHCenter);
        EXPECT_DOUBLE_EQ(title->rect.center().x(), slot->rect.center().x());
        // Measured as the PDF draws it, at 600 dots an inch.
        QImage page(1, 1, QImage::Format_Mono);
        page.setDotsPerMeterX(int(600 / 0.0254));
        page.setDotsPerMeterY(int(600 / 0.0254));
        const QFontMetricsF metrics(rule->font.toQFont(), &page);
        auto mm = [&](const QString& t) { return metrics.horizontalAdvance(t) * 25.4 / 600; };
        EXPECT_EQ(rule->rect.left(), 0);
        EXPECT_GE(rule->rect.width(), width);
        EXPECT_LE(mm(rule->text), width);
        EXPECT_GT(mm(rule->text), width - mm(QString(QChar(0xFF1D))));
    };
    form->PrintClick();
    EXPECT_TRUE(seen);
}

TEST_F(RetailAnalysisTest, WeekdayColumnsFromTheStartDate) {
    // 095/01/04 is a Wednesday; eight days reach the next Wednesday.
    slip("W1", "095/01/04", 10, 999, 901, 100);  // the line amount counts, not the slip total
    slip("W2", "095/01/11", 10, 30, 902);
    slip("W3", "095/01/05", 10, 7, 901);
    slip("W4", "095/01/10", 10, 5, 902);
    slip("W5", "095/01/12", 10, 1000, 901);  // after the range
    const ReportRows totals = QueryWeekdays(*db_, QDate(2006, 1, 4), QDate(2006, 1, 11));
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals.number(0, "W1"), 130);  // two Wednesdays
    EXPECT_EQ(totals.number(0, "W2"), 7);
    EXPECT_EQ(totals.number(0, "W7"), 5);
    EXPECT_TRUE(totals.value(0, "W3").isNull());
    double week = 0;
    for (int c = 1; c <= 7; ++c) week += totals.number(0, QString("W%1").arg(c));
    EXPECT_EQ(week, totals.number(0, "TOT"));
    EXPECT_EQ(ScalarBound(*db_, "SELECT COUNT(*) FROM temp.D4TEMP"), 2);  // a row per goods

    // One day fills the first column only; a backward range leaves the table empty.
    const ReportRows oneDay = QueryWeekdays(*db_, QDate(2006, 1, 5), QDate(2006, 1, 5));
    EXPECT_EQ(oneDay.number(0, "W1"), 7);
    EXPECT_TRUE(oneDay.value(0, "W2").isNull());
    EXPECT_TRUE(
        QueryWeekdays(*db_, QDate(2006, 1, 11), QDate(2006, 1, 4)).value(0, "TOT").isNull());

    EXPECT_EQ(WeekdayTitles(QDate(2006, 1, 4), true),
              (QStringList{"星期(三)總計", "星期(四)總計", "星期(五)總計", "星期(六)總計",
                           "星期(日)總計", "星期(一)總計", "星期(二)總計"}));
}

TEST_F(RetailAnalysisTest, TheWeekdayFormTitlesAndSheet) {
    slip("W1", "095/01/04", 10, 100);
    std::unique_ptr<TQPD4FORM> form(CreateForm<TQPD4FORM>());
    // Opened on today (095/01/20, a Friday) without "總計".
    EXPECT_EQ(form->Conditions->text("DATE", 0), "095/01/20");
    EXPECT_EQ(form->Titles().first(), "星期(五)");
    form->Conditions->setText("DATE", "095/01/04", 0);
    form->Conditions->setText("DATE", "095/01/10", 1);
    form->QueryClick();
    EXPECT_EQ(form->Titles().first(), "星期(三)總計");
    EXPECT_EQ(form->Grids[0]->horizontalHeaderItem(0)->text(), "星期(三)總計");
    EXPECT_EQ(form->Grids[0]->item(0, 0)->text(), "100");

    std::vector<PrintedPage> pages;
    SheetOutput::PreviewHook = [&](ReportDocument& d) { pages = Pages(d, LineBands::AlsoDetail); };
    form->PrintClick();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].texts.contains("星期(二)總計"));
    EXPECT_TRUE(pages[0].texts.contains("期　　間：095/01/04至095/01/10"));
    EXPECT_TRUE(pages[0].texts.contains(LoginCompName + "【 一週銷售分析表 】"));

    // A date that names no day is refused before anything is read.
    form->Conditions->setText("DATE", "095/02/30", 1);
    ScriptedMessageBoxes boxes;
    form->QueryClick();
    EXPECT_EQ(boxes.Texts(), QStringList{"095/02/30是無效的民國日期"});
    EXPECT_EQ(form->Grids[0]->item(0, 0)->text(), "100");
}

}  // namespace
