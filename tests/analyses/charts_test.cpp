// The statistics charts: the period list and its bounds, the points of the three layouts on
// hand-made documents, the ranking, the buyer's warehouse, salesclerks by name, and the
// condition form with its chart window driven offscreen.
#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QProcess>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtMath>
#include <cstdint>
#include <functional>
#include <set>

#include "analyses/charts/chartforms.h"
#include "chartpictures.h"
#include "planrecorder.h"
#include "platform/report/reportdocument.h"
#include "platform/ui/layouttable.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "reportfixture.h"
#include "reports/chartoverlay.h"
#include "reports/sheetoutput.h"

namespace {

TEST(ChartPeriods, YearsAndMonthsOfATypedRange) {
    struct Case {
        const char *from, *to;
        QStringList years, months;
    } cases[] = {
        {"089/11/05",
         "091/02/10",
         {"89年", "90年", "91年"},
         QStringList{"89年11月", "89年12月"} +
             QStringList{"90年1月", "90年2月", "90年3月", "90年4月", "90年5月", "90年6月",
                         "90年7月", "90年8月", "90年9月", "90年10月", "90年11月", "90年12月"} +
             QStringList{"91年1月", "91年2月"}},
        {"099/12/31", "100/01/01", {"99年", "100年"}, {"99年12月", "100年1月"}},
        {"095/03/20", "095/03/01", {"95年"}, {"95年3月"}},  // the days play no part
        {"095/05/01", "094/05/01", {}, {}},                 // backwards: empty, no message
    };
    for (const Case& c : cases) {
        EXPECT_EQ(*YearPeriods(c.from, c.to), c.years) << c.from;
        EXPECT_EQ(*MonthPeriods(c.from, c.to), c.months) << c.from;
    }
    EXPECT_FALSE(YearPeriods("   /  /  ", "095/01/01"));
    EXPECT_FALSE(MonthPeriods("095/01/01", "   /  /  "));

    const ChartPeriod may = PeriodBounds("89年5月");
    EXPECT_EQ(may.from, "089/05/01");
    EXPECT_EQ(may.to, "089/05/31");
    const ChartPeriod year = PeriodBounds("100年");
    EXPECT_EQ(year.from, "100/01/01");
    EXPECT_EQ(year.to, "100/12/31");
}

class ChartTest : public ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        addGoods({"甲品", "乙品"});
    }
    void TearDown() override {
        ChartConditionForm::ChartHook = {};
        ReportFixture::TearDown();
    }
    // A sales slip of one line; an empty date is an undated slip.
    void sale(const QString& no, const QString& date, int cus, int goods, double qty, double price,
              double cost = 0, int store = 1, double moneyA = 0, int salesId = 11) {
        exec(
            "INSERT INTO OUTDATA (OUTNO, OUTDATE, CUSFACID, SALESID, MONEYA, FINISH) VALUES (:N, "
            ":D, :C, :S, :M, 'Y')",
            {{"N", no},
             {"D", date.isEmpty() ? QVariant() : QVariant(date)},
             {"C", cus},
             {"S", salesId},
             {"M", moneyA ? moneyA : qty * price}});
        exec(
            "INSERT INTO OUTDATAS (OUTNO, STOREID, GOODSID, QTY, PRICE, GOODSCOST) VALUES (:N, :W, "
            ":G, :Q, :P, :C)",
            {{"N", no}, {"W", store}, {"G", goods}, {"Q", qty}, {"P", price}, {"C", cost}});
    }
    void salesReturn(const QString& no, const QString& date, int cus, double qty) {
        exec("INSERT INTO OUTDATB (OUTBNO, OUTBDATE, CUSFACID, FINISH) VALUES (:N, :D, :C, 'Y')",
             {{"N", no}, {"D", date}, {"C", cus}});
        exec("INSERT INTO OUTDATBS (OUTBNO, GOODSID, QTY, PRICE) VALUES (:N, 901, :Q, 100)",
             {{"N", no}, {"Q", qty}});
    }
    void receiving(const QString& no, const QString& date, int store, int goods, double qty,
                   double price) {
        exec("INSERT INTO INDATA (INNO, INDATE, CUSFACID, FINISH) VALUES (:N, :D, 301, 'Y')",
             {{"N", no}, {"D", date}});
        exec("INSERT INTO INDATAS (INNO, STOREID, GOODSID, QTY, PRICE) VALUES (:N, :W, :G, :Q, :P)",
             {{"N", no}, {"W", store}, {"G", goods}, {"Q", qty}, {"P", price}});
    }
    // Customer 201 in 89 and 90, with a return and an undated slip; customer 202 buys nothing.
    void customerBook() {
        sale("S1", "089/05/03", 201, 901, 10, 100, 70);
        sale("S2", "089/11/30", 201, 902, 2, 50, 20);
        sale("S3", "090/03/01", 201, 901, 1, 100, 70);
        sale("S4", "", 201, 901, 99, 99);  // undated: never counts
        salesReturn("R1", "089/06/01", 201, 3);
    }
    static QString Points(const std::vector<ChartPoint>& points) {
        QStringList out;
        for (const ChartPoint& p : points)
            out << QStringLiteral("%1/%2 %3 %4=%5")
                       .arg(p.line)
                       .arg(p.x)
                       .arg(p.title, p.xtxt)
                       .arg(p.y);
        return out.join('\n');
    }
};

TEST_F(ChartTest, PointsOfTheThreeLayoutsOneLinePerEntityOrFigure) {
    customerBook();
    const QStringList both = {"(201)客戶甲", "(202)客戶乙"};
    struct Case {
        const char* name;
        ChartRequest request;
        QStringList expected;
    } cases[] = {
        {"figures on X, the year 89",
         {PointLayout::FiguresOnX, both, -1, 0, {}, "089/01/01", "089/12/31"},
         {"1/1 (201)客戶甲 銷貨=12", "1/2 (201)客戶甲 銷退=3", "1/3 (201)客戶甲 借出貨=0",
          "1/4 (201)客戶甲 總金額=1100", "1/5 (201)客戶甲 毛利=360", "2/1 (202)客戶乙 銷貨=0",
          "2/2 (202)客戶乙 銷退=0", "2/3 (202)客戶乙 借出貨=0", "2/4 (202)客戶乙 總金額=0",
          "2/5 (202)客戶乙 毛利=0"}},
        {"figures on X, blank dates: every dated slip",
         {PointLayout::FiguresOnX, {"(201)客戶甲"}, -1, 0, {}, "   /  /  ", "   /  /  "},
         {"1/1 (201)客戶甲 銷貨=13", "1/2 (201)客戶甲 銷退=3", "1/3 (201)客戶甲 借出貨=0",
          "1/4 (201)客戶甲 總金額=1200", "1/5 (201)客戶甲 毛利=390"}},
        {"periods on X, the amount by month",
         {PointLayout::PeriodsOnX, both, -1, 3, {"89年5月", "89年11月", "90年3月"}, {}, {}},
         {"1/1 (201)客戶甲 89年5月=1000", "1/2 (201)客戶甲 89年11月=100",
          "1/3 (201)客戶甲 90年3月=100", "2/1 (202)客戶乙 89年5月=0", "2/2 (202)客戶乙 89年11月=0",
          "2/3 (202)客戶乙 90年3月=0"}},
        {"fixed entity: a line per figure of the selected customer",
         {PointLayout::FixedEntity, {"(202)客戶乙", "(201)客戶甲"}, 1, 0, {"89年", "90年"}, {}, {}},
         {"1/1 銷貨 89年=12", "1/2 銷貨 90年=1", "2/1 銷退 89年=3", "2/2 銷退 90年=0",
          "3/1 借出貨 89年=0", "3/2 借出貨 90年=0", "4/1 總金額 89年=1100", "4/2 總金額 90年=100",
          "5/1 毛利 89年=360", "5/2 毛利 90年=30"}},
        {"fixed entity with none selected takes the first",
         {PointLayout::FixedEntity, {"(202)客戶乙"}, -1, 0, {"89年"}, {}, {}},
         {"1/1 銷貨 89年=0", "2/1 銷退 89年=0", "3/1 借出貨 89年=0", "4/1 總金額 89年=0",
          "5/1 毛利 89年=0"}},
        {"no periods: no points", {PointLayout::PeriodsOnX, both, -1, 0, {}, {}, {}}, {}},
        {"one customer twice: two lines",
         {PointLayout::PeriodsOnX, {"(201)客戶甲", "(201)客戶甲"}, -1, 0, {"90年"}, {}, {}},
         {"1/1 (201)客戶甲 90年=1", "2/1 (201)客戶甲 90年=1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Points(ChartPoints(*db_, ChartMember(1), c.request)), c.expected.join('\n'))
            << c.name;
}

// A chart of customers or salespeople finds each slip's period once, then reads its lines:
// looking the period up for every line cost a third more than the sums themselves.
TEST_F(ChartTest, ADocumentKeyedChartFindsThePeriodPerSlipNotPerLine) {
    if (onServer()) GTEST_SKIP() << "the plans read are the file engine's";
    customerBook();
    PlanRecorder recorder;
    for (const int member : {1, 4})
        ChartPoints(*db_, ChartMember(member),
                    {PointLayout::PeriodsOnX,
                     {"(201)客戶甲", "(11)業務"},
                     -1,
                     3,
                     {"89年5月", "89年11月"},
                     {},
                     {}});
    int charts = 0;
    for (const auto& [sql, plan] : recorder.Plans()) {
        if (!sql.contains(QStringLiteral("SUM("))) continue;
        ++charts;
        const auto at = [&](const QString& start) {
            for (int i = 0; i < plan.size(); ++i)
                if (plan[i].startsWith(start)) return i;
            return -1;
        };
        const int periods = at(QStringLiteral("SCAN W")), lines = at(QStringLiteral("SEARCH L"));
        ASSERT_GE(periods, 0) << plan.join(" | ").toStdString();
        ASSERT_GE(lines, 0) << plan.join(" | ").toStdString();
        EXPECT_LT(periods, lines) << plan.join(" | ").toStdString();
    }
    EXPECT_EQ(charts, 2);
}

TEST_F(ChartTest, EachChartSumsItsOwnKey) {
    sale("S1", "089/05/03", 201, 901, 10, 100, 70, 1, 0, 12);
    sale("S2", "089/05/04", 202, 902, 4, 10, 0, 1, 0, 11);
    receiving("I1", "089/05/05", 1, 901, 7, 60);
    const ChartRequest request{PointLayout::FiguresOnX, {}, -1, 0, {}, "   /  /  ", "   /  /  "};
    struct Case {
        int member;
        const char* entity;
        QStringList values;  // the figures' values in order
    } cases[] = {
        {2, "(301)廠商甲", {"7", "0", "0", "420"}},
        {3, "(G1)甲品", {"7", "10", "420", "1000", "300"}},
        {3, "(G2)乙品", {"0", "4", "0", "40", "40"}},
        {4, "(12)李業務", {"10", "0", "0", "1000", "300"}},
    };
    for (const Case& c : cases) {
        ChartRequest r = request;
        r.entities = {c.entity};
        QStringList values;
        for (const ChartPoint& p : ChartPoints(*db_, ChartMember(c.member), r))
            values << QString::number(p.y);
        EXPECT_EQ(values, c.values) << c.member << c.entity;
    }
}

TEST_F(ChartTest, ABuyerCountsTheLinesOfHisOwnWarehouseOnly) {
    exec("INSERT INTO BUYER (BUYERID, NAMEA) VALUES (1, '採購一'), (2, '採購二')");
    // G1 is in buyer 1's charge in warehouse 1 and in buyer 2's in warehouse 2.
    exec("INSERT INTO STOCK (STOREID, GOODSID, BUYER) VALUES (1, 901, 1), (2, 901, 2)");
    sale("S1", "089/05/03", 201, 901, 10, 100, 0, 1);
    sale("S2", "090/05/03", 201, 901, 3, 100, 0, 2);
    sale("S3", "090/06/03", 201, 902, 50, 1, 0, 1);  // no STOCK row: nobody's
    receiving("I1", "089/01/02", 2, 901, 8, 10);
    EXPECT_EQ(AllEntities(*db_, 5, {}, {}), (QStringList{"(1)採購一", "(2)採購二"}));
    ChartRequest r{
        PointLayout::PeriodsOnX, {"(1)採購一", "(2)採購二"}, -1, 0, {"89年", "90年"}, {}, {}};
    EXPECT_EQ(Points(ChartPoints(*db_, ChartMember(5), r)),
              QStringList({"1/1 (1)採購一 89年=10", "1/2 (1)採購一 90年=0", "2/1 (2)採購二 89年=0",
                           "2/2 (2)採購二 90年=3"})
                  .join('\n'));
    r.figure = 5;  // 進貨
    EXPECT_EQ(ChartPoints(*db_, ChartMember(5), r)[2].y, 8);
}

TEST_F(ChartTest, SalesclerksGoByNameBoundSummingNamesakes) {
    // Two salespeople of one name, and a name with an apostrophe.
    exec(
        "INSERT INTO SALES (SALESID, NAMEA) VALUES (21, '陳小明'), (22, '陳小明'), (23, "
        "'O''Neil'), "
        "(24, '無業績')");
    auto retail = [&](const QString& no, const QString& date, int salesId, double money) {
        exec("INSERT INTO RETAILS (SALENO, SALEDATE, SalesID, MONEYA) VALUES (:N, :D, :S, :M)",
             {{"N", no}, {"D", date}, {"S", salesId}, {"M", money}});
    };
    retail("R1", "089/05/01", 21, 100);
    retail("R2", "089/05/02", 22, 50);
    retail("R3", "089/05/03", 23, 300);
    retail("R4", "", 24, 999);  // not completed
    retail("R5", "090/01/01", 22, 7);
    EXPECT_EQ(AllEntities(*db_, 6, "089/01/01", "089/12/31"), (QStringList{"陳小明", "O'Neil"}));
    EXPECT_EQ(AllEntities(*db_, 6, "   /  /  ", "   /  /  "), (QStringList{"陳小明", "O'Neil"}));
    EXPECT_EQ(RankedEntities(*db_, 6, "089/01/01", "089/12/31"), (QStringList{"O'Neil", "陳小明"}));
    const ChartRequest r{
        PointLayout::FiguresOnX, {"陳小明", "O'Neil"}, -1, 0, {}, "089/01/01", "089/12/31"};
    EXPECT_EQ(Points(ChartPoints(*db_, ChartMember(6), r)),
              QString("1/1 陳小明 金額=150\n2/1 O'Neil 金額=300"));
}

TEST_F(ChartTest, TheTopTenInOrderOfTheSumWithinTheRange) {
    for (int i = 0; i < 12; ++i) {
        const int id = 500 + i;
        exec("INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP) VALUES (:I, :N, :C)",
             {{"I", id}, {"N", QString("K%1").arg(i)}, {"C", QString("客%1").arg(i)}});
        sale(QString("T%1").arg(i), "089/05/01", id, 901, 1, 10 * (i + 1));
    }
    sale("OLD", "088/05/01", 500, 901, 1, 100000);  // outside the range
    const QStringList top = RankedEntities(*db_, 1, "089/01/01", "089/12/31");
    ASSERT_EQ(top.size(), 10);
    EXPECT_EQ(top.first(), "(511)客11");
    EXPECT_EQ(top.last(), "(502)客2");
    EXPECT_EQ(RankedEntities(*db_, 1, "   /  /  ", "   /  /  ").first(), "(500)客0");
}

TEST_F(ChartTest, GeneratingNeedsAnEntityAndTheChartShowsTheTable) {
    customerBook();
    std::unique_ptr<ChartConditionForm> form(CreateForm<ChartConditionForm>(1));
    form->Dates->setText("DATE", "089/01/01", 0);
    form->Dates->setText("DATE", "089/12/31", 1);
    form->ListBox1->addItems({"(201)客戶甲", "(202)客戶乙"});
    form->GenerateClick();
    EXPECT_EQ(form->DBGRIDW1->rowCount(), 10);

    // Without entities: the message and the table as it was.
    form->ListBox1->clear();
    {
        ScriptedMessageBoxes boxes;
        form->GenerateClick();
        EXPECT_EQ(boxes.Texts(), QStringList{"查詢資料條件不足!! 請選擇客戶資料"});
    }
    EXPECT_EQ(ReadChartTable(*db_, 1).size(), 10);

    int shown = 0;
    ChartConditionForm::ChartHook = [&](ChartWindow& w) {
        ++shown;
        EXPECT_EQ(w.Name(), "DBGRAPH1FORM");
        QChart* chart = w.View->chart();
        EXPECT_EQ(chart->title(), "客戶銷貨統計表(089/01/01～089/12/31)");
        auto* bars = qobject_cast<QBarSeries*>(chart->series().value(0));
        ASSERT_TRUE(bars);
        ASSERT_EQ(bars->count(), 2);  // a set per customer
        EXPECT_EQ(bars->barSets()[0]->label(), "(201)客戶甲");
        EXPECT_EQ(bars->barSets()[0]->at(3), 1100);
        EXPECT_TRUE(bars->isLabelsVisible());  // the marks, ticked on opening
        w.findChild<QCheckBox*>("CheckBox2")->setChecked(false);
        bars = qobject_cast<QBarSeries*>(w.View->chart()->series().value(0));
        ASSERT_TRUE(bars);
        EXPECT_FALSE(bars->isLabelsVisible());
        ASSERT_EQ(w.SeriesBoxes.size(), 2u);
        w.SeriesBoxes[0]->setChecked(false);
        bars = qobject_cast<QBarSeries*>(w.View->chart()->series().value(0));
        ASSERT_EQ(bars->count(), 1);
        EXPECT_EQ(bars->barSets()[0]->label(), "(202)客戶乙");
        EXPECT_FALSE(bars->isLabelsVisible());  // redrawn without marks
    };
    form->ShowClick();
    EXPECT_EQ(shown, 1);

    // The second layout names its figure, the third its entity.
    form->ListBox1->addItems({"(201)客戶甲"});
    form->ListBox3->setCurrentRow(3);
    form->SetLayout(PointLayout::PeriodsOnX);
    EXPECT_EQ(form->ChartCaption(), "客戶銷貨統計表(089/01/01～089/12/31)-總金額");
    form->SetLayout(PointLayout::FixedEntity);
    EXPECT_EQ(form->ChartCaption(), "客戶銷貨統計表(089/01/01～089/12/31)-(201)客戶甲");
}

TEST_F(ChartTest, TheGoodsChartNamesEachGoodsByItsNumber) {
    sale("S1", "089/05/03", 201, 901, 10, 100);
    sale("S2", "089/05/04", 201, 902, 1, 100);
    std::unique_ptr<ChartConditionForm> form(CreateForm<ChartConditionForm>(3));
    form->RankClick();
    ASSERT_EQ(form->ListBox1->count(), 2);
    EXPECT_EQ(form->ListBox1->item(0)->text(), "(G1)甲品");
    EXPECT_EQ(form->ListBox1->item(1)->text(), "(G2)乙品");
    form->GenerateClick();
    int shown = 0;
    ChartConditionForm::ChartHook = [&](ChartWindow& w) {
        ++shown;
        auto* bars = qobject_cast<QBarSeries*>(w.View->chart()->series().value(0));
        ASSERT_TRUE(bars);
        ASSERT_EQ(bars->count(), 2);
        EXPECT_EQ(bars->barSets()[0]->label(), "(G1)甲品");
        EXPECT_EQ(w.SeriesBoxes[1]->text(), "(G2)乙品");
        EXPECT_EQ(bars->barSets()[0]->at(1), 10);   // 銷貨數量
        EXPECT_EQ(bars->barSets()[1]->at(3), 100);  // 銷貨金額
    };
    form->ShowClick();
    EXPECT_EQ(shown, 1);
}

TEST_F(ChartTest, PeriodButtonsAndTheEntityList) {
    std::unique_ptr<ChartConditionForm> form(CreateForm<ChartConditionForm>(4));
    EXPECT_FALSE(form->ListBox2->isEnabled());
    form->SetLayout(PointLayout::PeriodsOnX);
    EXPECT_TRUE(form->YearButton->isEnabled());
    form->ListBox2->addItem("88年");
    {
        ScriptedMessageBoxes boxes;
        form->MonthClick();
        EXPECT_EQ(boxes.Texts(), QStringList{"資料區間錯誤"});
    }
    EXPECT_EQ(form->ListBox2->count(), 1);  // left as it was
    form->Dates->setText("DATE", "089/11/05", 0);
    form->Dates->setText("DATE", "090/01/10", 1);
    form->MonthClick();
    EXPECT_EQ(form->ListBox2->count(), 3);

    form->EntityClick();  // "所有": every salesperson, in number order
    const int n = form->ListBox1->count();
    ASSERT_EQ(n, int(ScalarBound(*db_, "SELECT COUNT(*) FROM SALES")));
    ASSERT_GE(n, 2);
    EXPECT_EQ(form->ListBox1->item(n - 1)->text(), "(12)李業務");
    form->ListBox1->setCurrentRow(n - 1);
    form->MoveClick(-1);
    EXPECT_EQ(form->ListBox1->item(n - 2)->text(), "(12)李業務");
    EXPECT_EQ(form->ListBox1->currentRow(), n - 2);
    form->ListBox1->setCurrentRow(0);
    const QString first = form->ListBox1->item(0)->text();
    form->MoveClick(-1);  // already first
    EXPECT_EQ(form->ListBox1->item(0)->text(), first);
    form->RemoveClick();
    EXPECT_EQ(form->ListBox1->count(), n - 1);
}

TEST_F(ChartTest, TheBubbleStyleSizesPointsByValue) {
    const std::vector<ChartPoint> points = {{1, 1, "a", "甲", 10}, {1, 2, "b", "甲", 1000}};
    WriteChartTable(*db_, 3, points);
    std::unique_ptr<ChartWindow> w(
        NewChartTableWindow(3, "產品統計表", "point", ReadChartTable(*db_, 3)));
    auto* scatter = qobject_cast<QScatterSeries*>(w->View->chart()->series().value(0));
    ASSERT_TRUE(scatter);
    ASSERT_EQ(scatter->count(), 2);
    const auto config = scatter->pointsConfiguration();
    const double small = config.value(0).value(QXYSeries::PointConfiguration::Size).toDouble();
    const double big = config.value(1).value(QXYSeries::PointConfiguration::Size).toDouble();
    EXPECT_GT(big, small * 3);
    // The picture and the printed sheet draw the same bubbles and marks as the screen.
    const QImage decorated = w->Render(QSize(600, 400));
    w->SetDecorator({});
    EXPECT_NE(w->Render(QSize(600, 400)), decorated);

    // A pie's marks carry the label and the share of the total.
    std::unique_ptr<ChartWindow> pie(
        NewChartTableWindow(3, "產品統計表", "pie", ReadChartTable(*db_, 3)));
    auto* slices = qobject_cast<QPieSeries*>(pie->View->chart()->series().value(0));
    ASSERT_TRUE(slices);
    ASSERT_EQ(slices->count(), 2);
    EXPECT_EQ(slices->slices()[1]->label(), "b 99.0%");
}

TEST_F(ChartTest, APieChartOfSeveralLinesDrawsAPiePerLine) {
    WriteChartTable(*db_, 1,
                    {{1, 1, "銷貨", "甲", 10},
                     {1, 2, "銷退", "甲", 30},
                     {2, 1, "銷貨", "乙", 5},
                     {2, 2, "銷退", "乙", 5}});
    std::unique_ptr<ChartWindow> w(
        NewChartTableWindow(1, "客戶銷貨統計表", "pie", ReadChartTable(*db_, 1)));
    const auto series = w->View->chart()->series();
    ASSERT_EQ(series.size(), 2);
    auto* first = qobject_cast<QPieSeries*>(series[0]);
    auto* second = qobject_cast<QPieSeries*>(series[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name(), "甲");
    EXPECT_EQ(second->name(), "乙");
    EXPECT_LT(first->horizontalPosition(), second->horizontalPosition());  // side by side
    ASSERT_EQ(second->count(), 2);
    EXPECT_EQ(first->slices()[1]->label(), "銷退 75.0%");
    EXPECT_EQ(second->slices()[0]->label(), "銷貨 50.0%");
    // Each category keeps its colour from pie to pie.
    EXPECT_EQ(first->slices()[0]->color(), second->slices()[0]->color());
    // The one legend names each category once by its colour, without a share that would be one
    // pie's only: each pie's shares are on its own slices.
    QStringList legend;
    for (QLegendMarker* m : w->View->chart()->legend()->markers())
        if (m->isVisible()) legend << m->label();
    EXPECT_EQ(legend, (QStringList{"銷貨", "銷退"}));
    w->SeriesBoxes[0]->setChecked(false);
    ASSERT_EQ(w->View->chart()->series().size(), 1);
    EXPECT_EQ(qobject_cast<QPieSeries*>(w->View->chart()->series()[0])->name(), "乙");
}

TEST_F(ChartTest, EveryKindOfChartHasItsThreeDViewWithTheChosenDepth) {
    WriteChartTable(*db_, 1, {{1, 1, "銷貨", "甲", 100}, {1, 2, "銷退", "甲", 50}});
    for (const char* kind : {"bar", "line", "pie", "point"}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<ChartWindow> w(
            NewChartTableWindow(1, "客戶銷貨統計表", kind, ReadChartTable(*db_, 1)));
        auto* box = w->findChild<QCheckBox*>("CheckBox1");
        auto* spin = w->findChild<QSpinBox*>("SpinEdit1");
        ASSERT_TRUE(box && spin);
        EXPECT_EQ(box->text(), "3D");
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(spin->value(), 20);
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 100);
        EXPECT_EQ(spin->singleStep(), 10);
        bool percentLabel = false;
        for (QLabel* l : w->findChildren<QLabel*>()) percentLabel |= l->text() == "%";
        EXPECT_TRUE(percentLabel);
        const QImage deep = w->Render(QSize(600, 400));
        spin->setValue(80);
        const QImage deeper = w->Render(QSize(600, 400));
        box->setChecked(false);
        const QImage flat = w->Render(QSize(600, 400));
        EXPECT_NE(deep, flat);
        EXPECT_NE(deeper, deep);
        // Unticked, the depth stays as chosen for the next tick.
        EXPECT_EQ(spin->value(), 80);
        box->setChecked(true);
        EXPECT_EQ(w->Render(QSize(600, 400)), deeper);
    }
}

TEST_F(ChartTest, ABarStandsOutWithASideInItsOwnColour) {
    WriteChartTable(*db_, 1, {{1, 1, "銷貨", "甲", 100}, {1, 2, "銷退", "甲", 50}});
    std::unique_ptr<ChartWindow> w(
        NewChartTableWindow(1, "客戶銷貨統計表", "bar", ReadChartTable(*db_, 1)));
    w->resize(900, 650);
    w->show();
    QApplication::processEvents();
    // Just right of the first bar, halfway up: the bar's side when in 3D, the plot when flat.
    auto sideOfFirstBar = [&] {
        QChart* chart = w->View->chart();
        auto* bars = qobject_cast<QAbstractBarSeries*>(chart->series().value(0));
        const QColor colour = bars->barSets()[0]->color();
        // One line: a set per category, stacked, each bar the whole width.
        EXPECT_TRUE(qobject_cast<QStackedBarSeries*>(bars));
        const double right = bars->barWidth() / 2;  // first category at 0
        const QPointF at = chart->mapToPosition(QPointF(right, 50), bars);
        const QPoint px = w->View->mapFromScene(chart->mapToScene(at)) + QPoint(3, 0);
        const QColor seen = w->View->grab().toImage().pixelColor(px);
        return std::pair{seen, colour};
    };
    const auto [deep, colour] = sideOfFirstBar();
    EXPECT_NEAR(deep.hueF(), colour.hueF(), 0.05) << deep.name().toStdString();
    EXPECT_LT(deep.valueF(), colour.valueF() + 0.01);  // a side in shade
    w->findChild<QCheckBox*>("CheckBox1")->setChecked(false);
    QApplication::processEvents();
    const auto [flat, unused] = sideOfFirstBar();
    EXPECT_LT(flat.saturationF(), 0.2) << flat.name().toStdString();
}

// Where the picture shows each point of a chart, and in what colour: the middle of a bar's lower
// half, a line's or a bubble's point, the middle of a slice.
struct Spot {
    QPointF at;
    QColor colour;
};

std::vector<Spot> Spots(QChart* chart) {
    std::vector<Spot> spots;
    for (QAbstractSeries* s : chart->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
            const auto sets = bars->barSets();
            const bool stacked = qobject_cast<QStackedBarSeries*>(bars);
            const double width = stacked ? bars->barWidth() : bars->barWidth() / sets.size();
            for (int k = 0; k < sets.size(); ++k)
                for (int i = 0; i < sets[k]->count(); ++i) {
                    if (sets[k]->at(i) == 0) continue;  // a stacked bar of another category
                    const double x =
                        i - bars->barWidth() / 2 + (stacked ? 0 : k) * width + width / 2;
                    spots.push_back({chart->mapToPosition(QPointF(x, sets[k]->at(i) / 4), bars),
                                     sets[k]->color()});
                }
        } else if (auto* xy = qobject_cast<QXYSeries*>(s)) {
            const auto config = xy->pointsConfiguration();
            for (int i = 0; i < xy->count(); ++i) {
                const QVariant c = config.value(i).value(QXYSeries::PointConfiguration::Color);
                spots.push_back({chart->mapToPosition(xy->at(i), xy),
                                 c.isValid() ? c.value<QColor>() : xy->color()});
            }
        } else if (auto* pie = qobject_cast<QPieSeries*>(s)) {
            // Flat, the circle Qt Charts draws; in 3D the tilted disc drawn in its place.
            const PieShape shape = DrawnPie(chart, pie);
            for (QPieSlice* slice : pie->slices())
                spots.push_back(
                    {shape.at(slice->startAngle() + slice->angleSpan() / 2, 0.6), slice->color()});
        }
    }
    return spots;
}

// Whether the picture shows the colour within a few pixels of the spot.
bool Shows(const QImage& image, const Spot& spot) {
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QColor seen = image.pixelColor(spot.at.toPoint() + QPoint(dx, dy));
            if (std::abs(seen.red() - spot.colour.red()) < 16 &&
                std::abs(seen.green() - spot.colour.green()) < 16 &&
                std::abs(seen.blue() - spot.colour.blue()) < 16)
                return true;
        }
    return false;
}

TEST_F(ChartTest, ThePictureToPrintAndSaveDrawsEveryPointFlatAndInThreeD) {
    const std::vector<ChartPoint> oneLine = {
        {1, 1, "一月", "甲", 100}, {1, 2, "二月", "甲", 40}, {1, 3, "三月", "甲", 70}};
    std::vector<ChartPoint> twoLines = oneLine;
    twoLines.insert(twoLines.end(),
                    {{2, 1, "一月", "乙", 30}, {2, 2, "二月", "乙", 90}, {2, 3, "三月", "乙", 10}});
    for (const auto& [lines, points] : {std::pair{1, oneLine}, std::pair{2, twoLines}}) {
        WriteChartTable(*db_, 1, points);
        for (const char* kind : {"bar", "line", "pie", "point"})
            for (bool threeD : {false, true}) {
                SCOPED_TRACE(QString("%1 line(s), %2%3")
                                 .arg(lines)
                                 .arg(kind)
                                 .arg(threeD ? ", 3D" : "")
                                 .toStdString());
                std::unique_ptr<ChartWindow> w(
                    NewChartTableWindow(1, "客戶銷貨統計表", kind, ReadChartTable(*db_, 1)));
                w->findChild<QCheckBox*>("CheckBox1")->setChecked(threeD);
                const QSize size(900, 560);
                const QImage picture = w->Render(size);
                std::unique_ptr<QChart> chart(w->PictureChart(size));
                const std::vector<Spot> spots = Spots(chart.get());
                EXPECT_EQ(spots.size(), points.size());
                std::set<QRgb> colours;
                for (const Spot& spot : spots) {
                    EXPECT_TRUE(Shows(picture, spot))
                        << spot.colour.name().toStdString() << " at " << spot.at.x() << ","
                        << spot.at.y() << ": "
                        << picture.pixelColor(spot.at.toPoint()).name().toStdString();
                    colours.insert(spot.colour.rgb());
                }
                // A chart of one line colours each point separately; with two lines each series
                // has one colour (a pie colours its slices always, by their category).
                const bool pie = QString(kind) == "pie";
                EXPECT_EQ(colours.size(), lines == 1 || pie ? 3u : 2u);
            }
    }
}

// A 3D pie is a tilted disc whose rim shows below its front, not the flat pie with a second one
// drawn behind it: just right of the flat circle the chart stays white, and
// the rim under the front is its slice's colour in shade, at the usual depth and the deepest.
TEST_F(ChartTest, AThreeDPieIsATiltedDiscNotASecondPieBehindIt) {
    WriteChartTable(
        *db_, 1, {{1, 1, "銷貨", "甲", 50}, {1, 2, "銷退", "甲", 30}, {1, 3, "借出貨", "甲", 20}});
    std::unique_ptr<ChartWindow> w(
        NewChartTableWindow(1, "客戶銷貨統計表", "pie", ReadChartTable(*db_, 1)));
    w->findChild<QCheckBox*>("CheckBox2")->setChecked(false);  // no marks beside the pie
    for (int depth : {20, 100}) {
        SCOPED_TRACE(depth);
        w->findChild<QSpinBox*>("SpinEdit1")->setValue(depth);
        const QSize size(800, 500);
        const QImage picture = w->Render(size);
        std::unique_ptr<QChart> chart(w->PictureChart(size));
        auto* pie = qobject_cast<QPieSeries*>(chart->series().value(0));
        ASSERT_TRUE(pie);
        const QRectF plot = chart->plotArea();
        const double r = std::min(plot.width(), plot.height()) / 2 * pie->pieSize();
        const QPointF c = plot.topLeft() + QPointF(plot.width() * pie->horizontalPosition(),
                                                   plot.height() * pie->verticalPosition());
        // A second pie, set back up and to the right, would show beside the first's right edge.
        for (double height : {-0.9, -0.6, -0.3, 0.0, 0.3})
            for (double out : {4.0, 12.0}) {
                const QPoint p = (c + QPointF(r + out, r * height)).toPoint();
                EXPECT_GE(qGray(picture.pixel(p)), 245) << height << " " << out;
            }
        const PieShape shape = DrawnPie(chart.get(), pie);
        EXPECT_LT(shape.ry, shape.rx * 0.8);
        EXPECT_GT(shape.thickness, 0);
        EXPECT_LE(2 * shape.ry + shape.thickness, 2 * r + 1);  // no higher than the flat pie
        QPieSlice* front = pie->slices().value(1);             // 180° to 288°
        const QPointF foot = shape.at(200);
        const QColor rim = picture.pixelColor((foot + QPointF(0, shape.thickness / 2)).toPoint());
        EXPECT_NEAR(rim.hueF(), front->color().hueF(), 0.05) << rim.name().toStdString();
        EXPECT_LT(rim.valueF(), front->color().valueF());
        EXPECT_GE(qGray(picture.pixel((foot + QPointF(0, shape.thickness + 6)).toPoint())), 245);
    }
}

// The printed chart's texts stand on the paper as large as on the screen: on the page rendered
// at 100 % (96 dots an inch), each value mark is a line of text whose digits are eight pixels
// high or more, not five.
TEST_F(ChartTest, ThePrintedChartsTextsAreLegibleOnThePage) {
    WriteChartTable(*db_, 3,
                    {{1, 1, "進貨數量", "甲品", 120},
                     {1, 2, "銷貨數量", "甲品", 80},
                     {1, 3, "進貨金額", "甲品", 40}});
    std::unique_ptr<ChartWindow> w(
        NewChartTableWindow(3, "產品統計表", "bar", ReadChartTable(*db_, 3)));
    auto sheet = w->Sheet();
    ReportDocument doc(sheet->report);
    doc.prepare();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("chart.pdf");
    QString error;
    ASSERT_TRUE(SheetOutput::ExportPdf(doc, pdf, &error)) << error.toStdString();
    QProcess raster;
    raster.start("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(raster.waitForFinished(60000));
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    if (qEnvironmentVariableIsSet("CHART_KEEP")) page.save("/tmp/printed-page.png");
    const std::vector<QRect> boxes = MarkBoxes(page);
    ASSERT_EQ(boxes.size(), 3u);
    for (const QRect& box : boxes) {
        int top = box.bottom(), bottom = box.top();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (qGray(page.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(bottom - top + 1, 8) << "mark at " << box.x() << "," << box.y();
        EXPECT_GE(box.height(), 14) << "mark at " << box.x() << "," << box.y();
    }
}

TEST_F(ChartTest, ABubbleChartLeavesRoomForItsBubblesAtTheEdges) {
    WriteChartTable(
        *db_, 1, {{1, 1, "一月", "甲", 1000}, {1, 2, "二月", "甲", 10}, {1, 3, "三月", "甲", 600}});
    std::unique_ptr<ChartWindow> w(
        NewChartTableWindow(1, "客戶銷貨統計表", "point", ReadChartTable(*db_, 1)));
    for (bool threeD : {false, true}) {
        SCOPED_TRACE(threeD);
        w->findChild<QCheckBox*>("CheckBox1")->setChecked(threeD);
        const QSize size(700, 450);
        const QImage picture = w->Render(size);
        std::unique_ptr<QChart> chart(w->PictureChart(size));
        auto* bubbles = qobject_cast<QScatterSeries*>(chart->series().value(0));
        ASSERT_TRUE(bubbles);
        const QRectF plot = chart->plotArea().adjusted(-1, -1, 1, 1);
        const auto config = bubbles->pointsConfiguration();
        for (int i = 0; i < bubbles->count(); ++i) {
            const double r =
                config.value(i).value(QXYSeries::PointConfiguration::Size).toDouble() / 2;
            const QPointF c = chart->mapToPosition(bubbles->at(i), bubbles);
            // The whole bubble inside the plot, the first and the last X and the top value too.
            EXPECT_TRUE(plot.contains(QRectF(c - QPointF(r, r), c + QPointF(r, r)))) << i;
            // And drawn whole: its colour just inside its right edge.
            const QColor colour =
                config.value(i).value(QXYSeries::PointConfiguration::Color).value<QColor>();
            EXPECT_TRUE(Shows(picture, {c + QPointF(std::max(0.0, r - 4), 0), colour})) << i;
        }
        // The axes keep their ticks on round values.
        auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
        ASSERT_TRUE(x);
        EXPECT_LT(x->min(), 1);
        EXPECT_GT(x->max(), 3);
        EXPECT_EQ(x->tickAnchor(), 0);
        EXPECT_EQ(x->tickInterval(), 1);
    }
    // The window on screen draws the same bubbles once it is up.
    w->resize(900, 650);
    w->show();
    QApplication::processEvents();
    QChart* chart = w->View->chart();
    auto* bubbles = qobject_cast<QScatterSeries*>(chart->series().value(0));
    ASSERT_TRUE(bubbles);
    const QImage screen = w->View->grab().toImage();
    for (int i = 0; i < bubbles->count(); ++i) {
        const QPointF at =
            w->View->mapFromScene(chart->mapToScene(chart->mapToPosition(bubbles->at(i), bubbles)));
        const QColor colour = bubbles->pointsConfiguration()
                                  .value(i)
                                  .value(QXYSeries::PointConfiguration::Color)
                                  .value<QColor>();
        EXPECT_TRUE(Shows(screen, {at, colour})) << i;
    }
}

// Each kind, flat and in 3D, of each set, in the saved picture, in the picture the printed sheet
// carries (drawn three times as sharp) and in the window, read back from the pixels: one box per
// value, each holding its value whole near its point, inside the picture, over no other box and no
// marker or bubble, the top one too.
void ExpectEveryMarkApart(
    TDatabase& db, const std::vector<std::pair<const char*, std::vector<ChartPoint>>>& sets) {
    QTemporaryDir dir;
    for (const auto& [set, points] : sets) {
        WriteChartTable(db, 1, points);
        for (const char* kind : {"bar", "line", "pie", "point"})
            for (bool threeD : {false, true}) {
                const QString name = QString("%1-%2%3").arg(kind, set).arg(threeD ? "-3d" : "");
                SCOPED_TRACE(name.toStdString());
                std::unique_ptr<ChartWindow> w(
                    NewChartTableWindow(1, "產品統計表", kind, ReadChartTable(db, 1)));
                w->findChild<QCheckBox*>("CheckBox1")->setChecked(threeD);
                const QString file = dir.path() + "/" + name + ".png";
                ASSERT_TRUE(w->SavePng(file));
                w->resize(1000, 700);
                w->show();
                QApplication::processEvents();
                // The picture the printed sheet carries, as it carries it.
                const auto sheet = w->Sheet();
                QImage printed;
                for (const auto& item : sheet->report.title().items())
                    if (!item->image.isNull()) printed = item->image;
                ASSERT_FALSE(printed.isNull());
                const QSize printedSize = printed.size() / 3;
                std::unique_ptr<QChart> savedChart(w->PictureChart(QImage(file).size()));
                std::unique_ptr<QChart> printedChart(w->PictureChart(printedSize));
                QChart* shown = w->View->chart();
                struct Source {
                    const char* what;
                    QImage picture;
                    qreal scale;
                    QChart* chart;
                    std::function<QPointF(QPointF)> toPixel;
                };
                const Source sources[] = {
                    {"saved", QImage(file), 1, savedChart.get(), [](QPointF p) { return p; }},
                    {"printed", printed, 3, printedChart.get(), [](QPointF p) { return p * 3; }},
                    {"window", w->View->grab().toImage(), 1, shown,
                     [&](QPointF p) {
                         return QPointF(w->View->mapFromScene(shown->mapToScene(p)));
                     }},
                };
                for (const Source& source : sources) {
                    SCOPED_TRACE(source.what);
                    if (qEnvironmentVariableIsSet("CHART_KEEP"))
                        source.picture.save(QString("/tmp/%1-%2.png").arg(name, source.what));
                    ExpectMarksStandApart(source.picture, source.scale, source.chart,
                                          source.toPixel, points.size());
                }
            }
    }
}

// One line and two.
TEST_F(ChartTest, EveryValueMarkStandsWholeApartFromTheOthersAndTheMarkers) {
    const std::vector<ChartPoint> oneLine = {{1, 1, "一月", "甲", 10},
                                             {1, 2, "二月", "甲", 60},
                                             {1, 3, "三月", "甲", 30},
                                             {1, 4, "四月", "甲", 100}};
    const std::vector<ChartPoint> twoLines = {{1, 1, "一月", "甲", 50}, {1, 2, "二月", "甲", 80},
                                              {1, 3, "三月", "甲", 60}, {2, 1, "一月", "乙", 30},
                                              {2, 2, "二月", "乙", 20}, {2, 3, "三月", "乙", 100}};
    ExpectEveryMarkApart(*db_, {{"one", oneLine}, {"two", twoLines}});
}

// Where the values of neighbouring points and of two lines nearly coincide, and where a pie has a
// heap of thin slices (CHART_KEEP=1 keeps the pictures in /tmp to look at).
TEST_F(ChartTest, MarksOfNearlyCoincidingValuesStandWholeApart) {
    // Two goods whose figures nearly meet, figure by figure and from figure to figure.
    std::vector<ChartPoint> close;
    const double first[] = {100, 101, 99, 100, 6, 5, 50, 51};
    const double second[] = {101, 100, 100, 99, 5, 6, 52, 50};
    const char* figures[] = {"進貨數量", "銷貨數量", "進貨金額", "銷貨金額",
                             "毛利",     "銷退數量", "借出數量", "借入數量"};
    for (int x = 0; x < 8; ++x) {
        close.push_back({1, x + 1, figures[x], "甲品", first[x]});
        close.push_back({2, x + 1, figures[x], "乙品", second[x]});
    }
    std::sort(close.begin(), close.end(),
              [](auto& a, auto& b) { return std::pair(a.line, a.x) < std::pair(b.line, b.x); });
    // One goods with a heap of thin slices beside a large one.
    const std::vector<ChartPoint> thin = {
        {1, 1, "進貨數量", "甲品", 1000}, {1, 2, "銷貨數量", "甲品", 12},
        {1, 3, "進貨金額", "甲品", 9},    {1, 4, "銷貨金額", "甲品", 7},
        {1, 5, "毛利", "甲品", 6},        {1, 6, "銷退數量", "甲品", 5}};
    ExpectEveryMarkApart(*db_, {{"close", close}, {"thin", thin}});
}

// A line of one point has no stroke to draw: its point is drawn, in the window and its pictures,
// flat and in 3D, alone or beside another line of one point.
TEST_F(ChartTest, ALineOfOnePointDrawsItsPoint) {
    for (int lines : {1, 2}) {
        std::vector<ChartPoint> points = {{1, 1, "一月", "甲", 40}};
        if (lines == 2) points.push_back({2, 1, "一月", "乙", 90});
        WriteChartTable(*db_, 1, points);
        for (bool threeD : {false, true}) {
            SCOPED_TRACE(
                QString("%1 line(s)%2").arg(lines).arg(threeD ? ", 3D" : "").toStdString());
            std::unique_ptr<ChartWindow> w(
                NewChartTableWindow(1, "客戶銷貨統計表", "line", ReadChartTable(*db_, 1)));
            w->findChild<QCheckBox*>("CheckBox1")->setChecked(threeD);
            const QSize size(800, 500);
            const QImage picture = w->Render(size);
            std::unique_ptr<QChart> chart(w->PictureChart(size));
            const std::vector<Spot> spots = Spots(chart.get());
            ASSERT_EQ(spots.size(), points.size());
            for (const Spot& spot : spots)
                EXPECT_TRUE(Shows(picture, spot)) << spot.colour.name().toStdString();
        }
    }
}

// "顯示圖形" with nothing generated says so instead of drawing empty axes; after a generation that
// wrote no point (the second layout without periods) it shows that generation's empty chart
// instead of asking for the generation just made.
TEST_F(ChartTest, ShowingBeforeGeneratingSaysSoAndAfterAnEmptyGenerationShowsTheEmptyChart) {
    std::unique_ptr<ChartConditionForm> form(CreateForm<ChartConditionForm>(1));
    form->ListBox1->addItems({"(201)客戶甲"});
    int shown = 0;
    ChartConditionForm::ChartHook = [&](ChartWindow&) { ++shown; };
    {
        ScriptedMessageBoxes boxes;
        form->ShowClick();
        EXPECT_EQ(boxes.Texts(), QStringList{"無圖形資料，請先按「產生圖形資料」"});
    }
    EXPECT_EQ(shown, 0);
    customerBook();
    form->GenerateClick();
    {
        ScriptedMessageBoxes boxes;
        form->ShowClick();
        EXPECT_EQ(boxes.Texts(), QStringList{});
    }
    EXPECT_EQ(shown, 1);

    form->SetLayout(PointLayout::PeriodsOnX);
    ASSERT_EQ(form->ListBox2->count(), 0);
    form->GenerateClick();
    EXPECT_EQ(ReadChartTable(*db_, 1).size(), 0);
    ChartConditionForm::ChartHook = [&](ChartWindow& w) {
        ++shown;
        EXPECT_EQ(w.View->chart()->title(), form->ChartCaption());
        EXPECT_TRUE(w.View->chart()->series().isEmpty() ||
                    qobject_cast<QAbstractBarSeries*>(w.View->chart()->series()[0])->count() == 0);
        EXPECT_TRUE(w.SeriesBoxes.empty());
    };
    {
        ScriptedMessageBoxes boxes;
        form->ShowClick();
        EXPECT_EQ(boxes.Texts(), QStringList{});
    }
    EXPECT_EQ(shown, 2);
}

// A bubble chart names its X values as the line chart does, under each bubble; and a bubble
// chart made flat on screen, without a resize, draws each bubble whole at its value.
TEST_F(ChartTest, ABubbleChartNamesItsXValuesAndTurnsFlatOnScreenWithItsBubblesInPlace) {
    WriteChartTable(*db_, 1,
                    {{1, 1, "銷貨數量", "甲", 1000},
                     {1, 2, "銷退數量", "甲", 10},
                     {1, 3, "銷貨金額", "甲", 600},
                     {2, 1, "銷貨數量", "乙", 300},
                     {2, 2, "銷退數量", "乙", 500},
                     {2, 3, "銷貨金額", "乙", 50}});
    std::unique_ptr<ChartWindow> w(
        NewChartTableWindow(1, "客戶銷貨統計表", "point", ReadChartTable(*db_, 1)));
    w->resize(900, 650);
    w->show();
    QApplication::processEvents();
    const QStringList names = {"銷貨數量", "銷退數量", "銷貨金額"};
    for (bool threeD : {true, false}) {
        SCOPED_TRACE(threeD ? "3D" : "flat");
        w->findChild<QCheckBox*>("CheckBox1")->setChecked(threeD);
        QApplication::processEvents();
        QChart* chart = w->View->chart();
        auto* x = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        ASSERT_TRUE(x);
        EXPECT_EQ(x->categoriesLabels(), names);
        const QImage screen = w->View->grab().toImage();
        auto pixel = [&](QPointF p) {
            return QPointF(w->View->mapFromScene(chart->mapToScene(p)));
        };
        const QRectF plot = chart->plotArea();
        const TextFinder finder(screen);
        for (int i = 0; i < names.size(); ++i) {
            // The name under its value, below the plot.
            const QPointF foot = chart->mapToPosition(QPointF(i + 1, 0), chart->series()[0]);
            const QRect area(pixel(QPointF(foot.x() - 60, plot.bottom())).toPoint(),
                             pixel(QPointF(foot.x() + 60, plot.bottom() + 40)).toPoint());
            EXPECT_FALSE(finder.find(names[i], x->labelsFont(), 1, area).isEmpty())
                << names[i].toStdString();
        }
        for (QAbstractSeries* s : chart->series()) {
            auto* bubbles = qobject_cast<QScatterSeries*>(s);
            ASSERT_TRUE(bubbles);
            const auto config = bubbles->pointsConfiguration();
            for (int i = 0; i < bubbles->count(); ++i) {
                const QPointF c = chart->mapToPosition(bubbles->at(i), bubbles);
                const double r =
                    config.value(i).value(QXYSeries::PointConfiguration::Size).toDouble() / 2;
                const QVariant colour = config.value(i).value(QXYSeries::PointConfiguration::Color);
                const QColor col = colour.isValid() ? colour.value<QColor>() : bubbles->color();
                EXPECT_TRUE(plot.adjusted(-1, -1, 1, 1)
                                .contains(QRectF(c - QPointF(r, r), c + QPointF(r, r))))
                    << bubbles->name().toStdString() << " " << i;
                // Its colour at its centre and just inside its left and right edges.
                for (double dx : {0.0, -(r - 4), r - 4})
                    EXPECT_TRUE(Shows(screen, {pixel(c + QPointF(dx, 0)), col}))
                        << bubbles->name().toStdString() << " " << i << " at " << dx;
            }
        }
    }
}

}  // namespace
