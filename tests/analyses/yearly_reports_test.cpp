// The yearly tables and the company chart forms: the thirteen-month range, a customer's month
// from a discounted sale and a return, retail in the goods table, the chart and print dialogs,
// a failing query, and a chart rendered offscreen.
#include <gtest/gtest.h>

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QXYSeries>

#include "analyses/yearly/yearlyforms.h"
#include "chartpictures.h"
#include "platform/db/sqlite/sqlitehandle.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "printedpages.h"
#include "reportfixture.h"
#include "reports/sheetoutput.h"

namespace {

// Returns the title of the chart's first vertical axis, or an empty string when it has none, so a
// pie chart (no axes) compares as empty instead of reading from an empty list.
QString YAxisTitle(QChart* chart) {
    const auto axes = chart->axes(Qt::Vertical);
    return axes.isEmpty() ? QString() : axes.first()->titleText();
}

// Each typed date gives its own year and month as the start and the same month a year later as the
// end, which spans thirteen months. The three-digit year carries over, so 099/12 ends at 100/12
// and 100/01 at 101/01. A date left blank gives "%" at both ends.
TEST(YearRange, ThirteenMonthsFromTheStartMonthAndNoneWhenBlank) {
    struct Case {
        const char* typed;
        const char* start;
        const char* end;
    } cases[] = {{"089/05/01", "089/05", "090/05"},
                 {"099/12/15", "099/12", "100/12"},
                 {"100/01/31", "100/01", "101/01"},
                 {"   /  /  ", "%", "%"}};
    for (const Case& c : cases) {
        const YearRange r = YearRangeOf(c.typed);
        // The typed text streamed after each expectation names the failing case in the test
        // output.
        EXPECT_EQ(r.start, c.start) << c.typed;
        EXPECT_EQ(r.end, c.end) << c.typed;
    }
}

// Every test starts with one goods item. TearDown empties the four static hooks so that a hook one
// test sets cannot script the dialogs or the output of the next.
class YearlyTest : public ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        addGoods({"甲品"});
    }
    void TearDown() override {
        YearlyChartForm::PictureHook = {};
        YearlyChartForm::PrintChoiceHook = {};
        SheetOutput::PreviewHook = {};
        SheetOutput::PrintHook = {};
        ReportFixture::TearDown();
    }
    // The customer's month 089/05: 10 at 100, discount 90, cost 70, tax 5; 2 of it returned.
    void customerMonth() {
        // Netting the 10 sold against the 2 returned gives a quantity of 8. At price 100 with
        // discount 90 that is 8×100×0.9 = 720. Less the cost of 8×70 = 560 it leaves 160, and tax
        // 5 on 720 is 36; these are the figures the next test expects.
        slip({.no = "S1", .date = "089/05/03", .tax = 5});
        line("OUTDATAS", "OUTNO", "S1", "G1", 10, 100, 90, 0, 0, 70);
        ret({.no = "R1", .date = "089/05/20", .tax = 5});
        line("OUTDATBS", "OUTBNO", "R1", "G1", 2, 100, 90, 0, 0, 70);
        // 090/06 is one month past the range's end of 090/05, so this slip must not add a row; the
        // query below expects exactly one.
        slip({.no = "S2", .date = "090/06/01"});  // a month after the range
        line("OUTDATAS", "OUTNO", "S2", "G1", 1, 1);
    }
    // Opens the customer sales table for C001, with start date 089/05/01 typed into the
    // conditions.
    YearlyTableForm* customerForm() {
        auto* form = CreateForm<YearlyTableForm>(YearlyKind::CustomerSales);
        form->findChild<QLineEdit*>("EditsCustNo")->setText("C001");
        form->Conditions->setText("EditYM", "089/05/01");
        return form;
    }
};

TEST_F(YearlyTest, ACustomersMonthNetsTheReturnWithItsGrossProfitAndTax) {
    customerMonth();
    const YearlyFigures r =
        QueryYearly(*db_, YearlyKind::CustomerSales, "C001", {"089/05", "090/05"});
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.text(0, "YM"), "089/05");
    EXPECT_DOUBLE_EQ(r.rows.number(0, "QTY"), 8);
    EXPECT_DOUBLE_EQ(r.rows.number(0, "Stotal"), 720);
    EXPECT_DOUBLE_EQ(r.rows.number(0, "Sumvalue"), 160);
    EXPECT_DOUBLE_EQ(r.tax, 36);
    // An empty customer number gives no rows. So does "%" with a "%" range: the blank-range result
    // is not treated as matching everything.
    EXPECT_EQ(QueryYearly(*db_, YearlyKind::CustomerSales, "", {"089/05", "090/05"}).rows.size(),
              0);
    EXPECT_EQ(QueryYearly(*db_, YearlyKind::CustomerSales, "%", {"%", "%"}).rows.size(), 0);
}

// In 089/05 the 5 sold plus the 3 of retail sale P1 make 8. P2 has an empty sale date and its 9
// are left out. The return in 089/06 makes a second row of -1, and its Sumvalue is -(10 − 4) = -6.
TEST_F(YearlyTest, TheGoodsTableCountsCompletedRetailSales) {
    slip({.no = "S1", .date = "089/05/03"});
    line("OUTDATAS", "OUTNO", "S1", "G1", 5, 10);
    exec("INSERT INTO RETAILS (SALENO, SALEDATE) VALUES ('P1', '089/05/09'), ('P2', '')");
    exec(
        "INSERT INTO RETAILSS (SALENO, GOODSNO, QTY, PRICE, PERCENT, GOODSCOST) VALUES ('P1', "
        "'G1', 3, 10, 100, 4), ('P2', 'G1', 9, 10, 100, 4)");
    ret({.no = "R1", .date = "089/06/01"});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 1, 10, 100, 0, 0, 4);
    const YearlyFigures r = QueryYearly(*db_, YearlyKind::GoodsSales, "G1", {"089/05", "090/05"});
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_DOUBLE_EQ(r.rows.number(0, "QTY"), 8);
    EXPECT_DOUBLE_EQ(r.rows.number(1, "QTY"), -1);
    EXPECT_DOUBLE_EQ(r.rows.number(1, "Sumvalue"), -6);
}

// The first query fills one row; the blank start must then empty the grid rather than leave that
// earlier row in place.
TEST_F(YearlyTest, ABlankStartListsNothingAlsoAfterAnEarlierQuery) {
    customerMonth();
    auto* form = customerForm();
    form->QueryClick();
    EXPECT_EQ(form->Grids[0]->rowCount(), 1);
    form->Conditions->setText("EditYM", "   /  /  ");
    form->QueryClick();
    EXPECT_EQ(form->Grids[0]->rowCount(), 0);
    form->Free();
}

// Drives the real chart dialog twice, then replaces it with a hook to show that aborting removes
// an existing chart and that an offscreen render has ink.
TEST_F(YearlyTest, TheChartDialogChartsTheFirstFigureUnlessAnotherIsChosenAndAbortShowsNone) {
    customerMonth();
    auto* form = customerForm();
    form->show();
    form->QueryClick();
    // The dialog as the user meets it: 確定 without touching the figures charts the first one,
    // without a word; a figure chosen, 確定 draws that one.
    ScriptedMessageBoxes boxes;
    QStringList seen;
    // A zero-delay timer runs only once the event loop turns. The test relies on ChartClick below
    // waiting on the dialog, so the lambda finds it already visible.
    QTimer::singleShot(0, [&] {
        TChpictureForm* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TChpictureForm*>(w); p && p->isVisible()) d = p;
        ASSERT_NE(d, nullptr);
        seen << d->Caption();
        QPushButton* ok = nullptr;
        QList<QRadioButton*> radios;
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == "確定") ok = b;
        for (QRadioButton* r : d->RadioGroup2->findChildren<QRadioButton*>()) radios << r;
        ASSERT_TRUE(ok);
        ASSERT_EQ(radios.size(), 3);
        for (QRadioButton* r : radios) EXPECT_FALSE(r->isChecked());
        ok->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(radios[0]->isChecked());
    });
    // Should the dialog not close, it is abandoned rather than left waiting.
    QTimer::singleShot(5000, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TChpictureForm*>(w); p && p->isVisible()) p->AbortClick();
    });
    form->ChartClick();
    EXPECT_EQ(seen, QStringList{"選擇圖型"});
    // No message box may appear when OK is pressed without a choice.
    EXPECT_EQ(boxes.Texts(), QStringList{});
    ASSERT_NE(form->Chart(), nullptr);
    EXPECT_EQ(form->Chart()->title(), "客戶年度銷售表統計圖");
    ASSERT_EQ(form->Chart()->series().size(), 1);
    EXPECT_EQ(YAxisTitle(form->Chart()), "數量");

    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TChpictureForm*>(w); p && p->isVisible()) {
                // The second radio button is chosen before OK; the expected axis title below
                // follows from that choice.
                p->RadioGroup2->findChildren<QRadioButton*>().value(1)->click();  // 營業額
                for (QPushButton* b : p->findChildren<QPushButton*>())
                    if (b->text() == "確定") b->click();
            }
    });
    form->ChartClick();
    ASSERT_NE(form->Chart(), nullptr);
    EXPECT_EQ(YAxisTitle(form->Chart()), "營業額");

    // From here the hook replaces the interactive dialog. An abort leaves the form with no chart
    // at all, even though one was drawn just before.
    YearlyChartForm::PictureHook = [](TChpictureForm& d) { d.AbortClick(); };
    form->ChartClick();
    EXPECT_EQ(form->Chart(), nullptr);

    // A chart drawn offscreen is not blank.
    YearlyChartForm::PictureHook = [](TChpictureForm& d) {
        d.SetFigure(1);
        d.OkClick();
    };
    form->ChartClick();
    auto* view = form->findChild<QChartView*>();
    // Both the view and the chart are sized to 600×400, so the render fills exactly the image.
    view->resize(600, 400);
    view->chart()->resize(600, 400);
    QImage image(600, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view->render(&painter, QRectF(0, 0, 600, 400), view->rect());
    painter.end();
    // Sampling every fourth pixel each way checks 150×100 = 15000 points; more than 100 that are
    // not white means something was drawn.
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++coloured;
    EXPECT_GT(coloured, 100);
    // Figure 1 set through the hook gives the same axis title as picking the second radio button
    // by hand.
    EXPECT_EQ(YAxisTitle(form->Chart()), "營業額");
    form->Free();
}

// Where a widget stands in the form's window.
QRect Placed(QWidget* w, QWidget* form) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); }

// Returns the first label whose text matches exactly, or null when none does.
QLabel* AreaCaption(QWidget* form, const QString& text) {
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->text() == text) return l;
    return nullptr;
}

// Before a chart exists, the caption marks the empty area to the right of the grid inside a
// splitter. After charting, the view takes its place beside the grid and the caption hides.
TEST_F(YearlyTest, TheChartAreaStandsBesideTheGridOfAYearlyTable) {
    customerMonth();
    auto* form = customerForm();
    form->resize(1000, 640);
    form->show();
    // Processing events lets the layout settle, so the geometry measured next is the one on
    // screen.
    QApplication::processEvents();
    QLabel* caption = AreaCaption(form, "圖型顯示區");
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());  // the empty area names itself until a chart is built
    const QRect grid = Placed(form->Grids[0], form);
    EXPECT_GE(Placed(caption, form).left(), grid.right());
    // The caption's grandparent must be a splitter.
    EXPECT_NE(qobject_cast<QSplitter*>(caption->parentWidget()->parentWidget()), nullptr);

    form->QueryClick();
    YearlyChartForm::PictureHook = [](TChpictureForm& d) {
        d.SetFigure(0);
        d.OkClick();
    };
    form->ChartClick();
    QApplication::processEvents();
    auto* view = form->findChild<QChartView*>();
    ASSERT_NE(form->Chart(), nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(caption->isVisible());
    const QRect chart = Placed(view, form);
    // The left edge must be at or past the grid's right edge, and the top above the grid's bottom:
    // beside the grid, not under it.
    EXPECT_GE(chart.left(), grid.right());  // right of the grid, not under it
    EXPECT_LT(chart.top(), grid.bottom());
    form->Free();
}

// For both company forms, the caption area is at least 185 pixels tall and ends at or above the
// grid's top. The conditions and the query, chart and exit buttons all sit in one group box to the
// right of the grid.
TEST_F(YearlyTest, TheCompanyFormsShowTheirChartAboveTheGridAndTheirConditionsInAGroup) {
    // Both forms are cast to their common base so that one list holds them.
    for (YearlyChartForm* form : {static_cast<YearlyChartForm*>(CreateForm<CompanyYearForm>()),
                                  static_cast<YearlyChartForm*>(CreateForm<BuyCostForm>())}) {
        // Failures are labelled with the form's caption, so the two passes can be told apart.
        SCOPED_TRACE(form->Caption().toStdString());
        form->resize(1000, 640);
        form->show();
        QApplication::processEvents();
        QLabel* caption = AreaCaption(form, "圖表顯示區");
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(caption->isVisible());
        EXPECT_GE(caption->parentWidget()->height(), 185);
        const QRect grid = Placed(form->Grids[0], form);
        EXPECT_LE(Placed(caption->parentWidget(), form).bottom(), grid.top());
        QGroupBox* group = nullptr;
        for (QGroupBox* g : form->findChildren<QGroupBox*>())
            if (g->title() == "查詢條件") group = g;
        ASSERT_NE(group, nullptr);
        for (QWidget* w : std::initializer_list<QWidget*>{form->Conditions, form->QueryButton,
                                                          form->ChartButton, form->ExitButton})
            EXPECT_TRUE(group->isAncestorOf(w));
        EXPECT_GE(Placed(group, form).left(), grid.right());
        form->Free();
    }
}

// Print choice 0 previews the figures as a single page carrying the axis heading and the table's
// title. Choice 1 prints once and then reports completion in a message box.
TEST_F(YearlyTest, PrintingTheFiguresOrTheChart) {
    customerMonth();
    auto* form = customerForm();
    form->QueryClick();
    std::vector<PrintedPage> pages;
    // The preview hook captures the pages of the document instead of showing it.
    SheetOutput::PreviewHook = [&](ReportDocument& d) { pages = Pages(d, LineBands::AlsoDetail); };
    YearlyChartForm::PrintChoiceHook = [](TChprintForm& d) {
        EXPECT_EQ(d.Caption(), "列印選擇");
        d.SetChoice(0);
        d.Chosen = true;
    };
    form->PrintClick();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].texts.contains("年月(X軸)"));
    EXPECT_TRUE(pages[0].texts.contains("客戶年度銷售表統計資料"));

    int printed = 0;
    SheetOutput::PrintHook = [&](ReportDocument&) { ++printed; };
    YearlyChartForm::PrintChoiceHook = [](TChprintForm& d) {
        d.SetChoice(1);
        d.Chosen = true;
    };
    ScriptedMessageBoxes boxes;
    form->PrintClick();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(boxes.Texts(), QStringList{"列印完成"});
    form->Free();
}

// A year of one month charted as a line: no stroke to draw, so its point is drawn, on screen
// and in the printed picture, in the line's colour.
TEST_F(YearlyTest, ALineChartOfOneMonthDrawsItsPoint) {
    // The customer's data gives a single month in range, so the line series holds exactly one
    // point.
    customerMonth();
    auto* form = customerForm();
    form->resize(1000, 640);
    form->show();
    form->QueryClick();
    YearlyChartForm::PictureHook = [](TChpictureForm& d) {
        d.SetChartType(1);  // 曲線圖
        d.SetFigure(0);
        d.OkClick();
    };
    form->ChartClick();
    QApplication::processEvents();
    QChart* chart = form->Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->series().size(), 1);
    auto* line = qobject_cast<QXYSeries*>(chart->series()[0]);
    ASSERT_TRUE(line);
    ASSERT_EQ(line->count(), 1);
    auto* view = form->findChild<QChartView*>();
    const QImage screen = view->grab().toImage();
    // The data point is mapped to a chart position, then to the scene, then to a pixel of the
    // view.
    const QPoint at =
        view->mapFromScene(chart->mapToScene(chart->mapToPosition(line->at(0), line)));
    const QColor colour = line->color();
    int seen = 0;
    // Of the 7×7 = 49 pixels around the point, more than 10 must be within 16 of the series colour
    // in every channel.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QColor c = screen.pixelColor(at + QPoint(dx, dy));
            if (std::abs(c.red() - colour.red()) < 16 &&
                std::abs(c.green() - colour.green()) < 16 &&
                std::abs(c.blue() - colour.blue()) < 16)
                ++seen;
        }
    // On failure the message prints the expected colour and the pixel position checked.
    EXPECT_GT(seen, 10) << colour.name().toStdString() << " at " << at.x() << "," << at.y();
    form->Free();
}

// The chart of a yearly table in its panel beside the grid, as a user sees it on screen: each of
// thirteen months of nearly equal figures marked in a box of its own near its bar or point, the
// top one inside the plot, none over another; every month named whole under the axis; the
// figure's name standing on the left axis, read from the bottom up.
TEST_F(YearlyTest, TheChartMarksEveryMonthAndNamesItWhole) {
    // Thirteen monthly slips starting at 089/05. For m = 8 the month index is 12, giving year 90
    // and month 01, so 090/01/10; m = 12 gives 090/05/10. Quantities cycle 1000, 1001, 1002, so
    // the figures are nearly equal.
    for (int m = 0; m < 13; ++m) {
        const int month = 4 + m;  // from 089/05
        const QString no = QString("S%1").arg(m);
        const QString date = QString("%1/%2/10")
                                 .arg(89 + month / 12, 3, 10, QChar('0'))
                                 .arg(month % 12 + 1, 2, 10, QChar('0'));
        slip({.no = no, .date = date});
        line("OUTDATAS", "OUTNO", no, "G1", 1000 + m % 3, 1);
    }
    auto* form = customerForm();
    form->resize(1000, 640);
    form->show();
    form->QueryClick();
    ASSERT_EQ(form->Grids[0]->rowCount(), 13);
    // Chart types 0, 1 and 2 each chart figure 0. Type 1 is the line chart and type 2 has no axes.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        YearlyChartForm::PictureHook = [type](TChpictureForm& d) {
            d.SetChartType(type);
            d.SetFigure(0);  // 數量
            d.OkClick();
        };
        form->ChartClick();
        QApplication::processEvents();
        QChart* chart = form->Chart();
        ASSERT_NE(chart, nullptr);
        auto* view = form->findChild<QChartView*>();
        const QImage screen = view->grab().toImage();
        // With CHART_KEEP set, each screenshot is saved so it can be inspected.
        if (qEnvironmentVariableIsSet("CHART_KEEP"))
            screen.save(QString("/tmp/yearly-%1.png").arg(type));
        auto toPixel = [&](QPointF p) { return QPointF(view->mapFromScene(chart->mapToScene(p))); };
        // The helper is given the screenshot, the chart, the scene-to-pixel mapping and the count
        // of 13 marks to check.
        ExpectMarksStandApart(screen, 1, chart, toPixel, 13);
        if (type == 2) continue;  // a pie has no axes
        const QRectF plot = chart->plotArea();
        const TextFinder finder(screen);
        auto* x = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        ASSERT_TRUE(x);
        // The band under the plot runs from its bottom edge to the chart's full height and is
        // widened by 30 scene units on each side, so labels at the ends still fall inside it.
        const QRect under(toPixel(QPointF(plot.left() - 30, plot.bottom())).toPoint(),
                          toPixel(QPointF(plot.right() + 30, chart->size().height())).toPoint());
        // Each category must be found whole in that band, in the axis's label font and at its
        // label angle.
        for (const QString& month : x->categories())
            EXPECT_FALSE(
                finder.find(month, x->labelsFont(), 1, under, int(x->labelsAngle())).isEmpty())
                << month.toStdString();
        QAbstractAxis* y = chart->axes(Qt::Vertical).value(0);
        // The band left of the plot, between the plot's top and bottom; the title is searched at
        // -90 degrees, read bottom up.
        const QRect left(toPixel(QPointF(0, plot.top())).toPoint(),
                         toPixel(QPointF(plot.left(), plot.bottom())).toPoint());
        EXPECT_FALSE(finder.find("數量", y->titleFont(), 1, left, -90).isEmpty());
    }
    form->Free();
}

// Every INSERT statement that mentions TEMPTIME fails. The query must then show exactly one box
// with the form's own text and caption.
TEST_F(YearlyTest, AFailingQuerySaysSoInTheFormsWords) {
    customerMonth();
    auto* form = customerForm();
    zelvar::db::SetWriteFaultForTesting(
        [](const QString& sql) { return sql.contains("TEMPTIME") && sql.startsWith("INSERT"); });
    ScriptedMessageBoxes boxes;
    form->QueryClick();
    // The fault is cleared before any ASSERT can return early, so no later statement in the test
    // or in TearDown is hit by it.
    zelvar::db::SetWriteFaultForTesting({});
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, "操作錯誤,請重新輸入資料區間!");
    EXPECT_EQ(boxes.Shown()[0].caption, "資料存取錯誤");
    form->Free();
}

// A purchase of 2 at 50 in 089/03 and a sale of 1 at 80, cost 50, in 089/04 give one row per
// month. Each row leaves the other side's total null. The purchase total is 100 and the gross
// profit is 80 − 50 = 30. Empty bounds still give both rows.
TEST_F(YearlyTest, TheCompanyYearAndThePurchaseCost) {
    exec(
        "INSERT INTO INDATA (INNO, INDATE, CUSFACNO, TAX, DISCOUNT) VALUES ('I1', '089/03/02', "
        "'F001', 0, 0)");
    exec(
        "INSERT INTO INDATAS (INNO, GOODSNO, QTY, PRICE, DISCOUNT) VALUES ('I1', 'G1', 2, 50, "
        "100)");
    slip({.no = "S1", .date = "089/04/02"});
    line("OUTDATAS", "OUTNO", "S1", "G1", 1, 80, 100, 0, 0, 50);
    const CompanyYear c = QueryCompanyYear(*db_, "089/01", "089/12");
    ASSERT_EQ(c.rows.size(), 2);
    EXPECT_TRUE(c.rows.value(0, "Stotal").isNull());
    EXPECT_TRUE(c.rows.value(1, "IStotal").isNull());
    EXPECT_DOUBLE_EQ(c.istotal, 100);
    EXPECT_DOUBLE_EQ(c.sumvalue, 30);
    EXPECT_EQ(QueryCompanyYear(*db_, "", "").rows.size(), 2);

    // Queried through the form with only G1 filled in, the purchase cost form finds nothing and
    // says so in a single box.
    auto* form = CreateForm<BuyCostForm>();
    form->findChild<QLineEdit*>("CHGOODSNAMENO")->setText("G1");
    ScriptedMessageBoxes boxes;
    form->QueryClick();
    EXPECT_EQ(boxes.Texts(), QStringList{"無符合查詢條件之資料,請重新輸入"});
    form->Free();
}

}  // namespace
