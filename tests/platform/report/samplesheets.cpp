// Sample sheets of the report tests.
#include "samplesheets.h"

#include "platform/report/reportcontext.h"
#include "platform/report/reporttitle.h"

// Row i (from 0) has code M plus i+1 in four digits (M0001), a name cycling through four, quantity
// 10(i+1), cost 1234.5, quantity taken 9.5(i+1), and "急件" as note on the first row only. Three
// rows give quantities 10, 20, 30 and taken 9.5, 19, 28.5.
MaterialSheet::MaterialSheet(int rows) {
    const char* names[] = {"螺絲", "鋁板", "電源線", "外殼"};
    for (int i = 0; i < rows; ++i) {
        lines.addRow({QStringLiteral("M%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                      QString::fromUtf8(names[i % 4]), QStringLiteral("個"), 10.0 * (i + 1), 1234.5,
                      9.5 * (i + 1), i == 0 ? QStringLiteral("急件") : QString()});
    }
    // The caption names saved files; the print date is fixed rather than taken from the clock.
    report.caption = QStringLiteral("產品生產單");
    report.page = PageSetup::a4();
    report.printDate = QStringLiteral("99/1/5");
    // The report keeps pointing at this object's lines, so rows the tests add after construction
    // are still printed.
    report.setSource(&lines);

    ReportBand& head = report.pageHeader();
    // The title spans the page's content width. It names its main label TITLE, which the tests
    // look up and clear.
    ReportTitle::addTo(head, report.page.contentWidth(), QStringLiteral("範例實業有限公司"),
                       QStringLiteral("產 品 生 產 單"), QStringLiteral("99/1/5"),
                       QStringLiteral("王小明"), QStringLiteral("C2"));
    head.addLabel(0, 15, 80, 5, QStringLiteral("生產單號：A99010001"));
    head.addLine(0, 21, 190, 21);
    head.height = 22;

    const ReportFont font(QStringLiteral("新細明體"), 9);
    ReportBand& columns = report.columnHeader();
    columns.height = 9;
    const struct {
        double x, w;
        const char* caption;
    } heads[] = {{0, 25, "原料編號"},  {26, 40, "原料名稱"},  {67, 12, "單位"},
                 {80, 25, "應領數量"}, {106, 25, "成　　本"}, {132, 25, "實 領 量"},
                 {158, 32, "備　　註"}};
    for (const auto& h : heads)
        columns.addLabel(h.x, 0, h.w, 5, QString::fromUtf8(h.caption), font);
    // Forty of one full-width character under the column heads act as the rule. The label is named
    // RULE.
    columns.addLabel(0, 5, 190, 4, QString(40, QChar(0xFF1D)), font).name = "RULE";

    ReportBand& detail = report.detail();
    detail.height = 6;
    detail.addField(0, 0.5, 25, 5, "GOODSNO", {}, font);
    detail.addField(26, 0.5, 40, 5, "GOODSNAME", {}, font);
    detail.addField(67, 0.5, 12, 5, "UNIT3", {}, font);
    // The "#,##0.##" mask prints whole quantities with no decimal point and keeps up to two
    // decimals otherwise.
    detail.addField(80, 0.5, 25, 5, "QTY", "#,##0.##", font, Qt::AlignRight | Qt::AlignVCenter);
    detail
        .addField(106, 0.5, 25, 5, "STOCKCOST", "#,##0.##", font, Qt::AlignRight | Qt::AlignVCenter)
        .name = "COST";
    detail.addField(132, 0.5, 25, 5, "TRUEQTY", "#,##0.##", font,
                    Qt::AlignRight | Qt::AlignVCenter);
    detail.addField(158, 0.5, 32, 5, "NOTE", {}, font);
    detail.addLine(0, 5.8, 190, 5.8);

    ReportBand& foot = report.pageFooter();
    foot.height = 18;
    foot.addLine(0, 0.5, 190, 0.5, Qt::DashLine);
    foot.addLabel(0, 2, 100, 5, QStringLiteral("備註：第一行附註"), font);
    ReportItem& cost =
        foot.addExpression(120, 2, 70, 5, {}, "#,##0.##", font, Qt::AlignRight | Qt::AlignVCenter);
    // Making this a Sum turns the expression into a running total over the detail band's rows
    // instead of a single value.
    cost.kind = ReportItem::Kind::Sum;
    cost.summedBand = &detail;
    // Each row adds cost times quantity taken. For three rows that is 1234.5 x 57 = 70366.5, the
    // total the workbook test expects.
    cost.expression = [](const ReportDataSource& s) {
        return s.value("STOCKCOST").toDouble() * s.value("TRUEQTY").toDouble();
    };
    // The caption printed before the total, which the workbook carries inside the cell's number
    // format.
    cost.text = QStringLiteral("總成本    ：");
    cost.name = "COSTTOTAL";
    // A second total, the sum of quantities taken, with its own caption.
    foot.addSum(120, 7, 70, 5, detail, "TRUEQTY", "#,##0.##", font).text =
        QStringLiteral("材料數量：");
    foot.addLine(0, 12.5, 190, 12.5);
    // A full-width label of signature captions, named SIGNTXT.
    foot.addLabel(0, 13, 190, 5,
                  QStringLiteral("經理：　　　　　　　　　　生管：　　　　　　　　　　倉管："),
                  font)
        .name = "SIGNTXT";
}

// One header row per entry of lineCounts, numbered A001, A002 and so on. Each has count lines with
// quantity i, price 100 and discount 95.
ReceivingSlips::ReceivingSlips(const std::vector<int>& lineCounts) {
    int number = 0;
    for (int count : lineCounts) {
        const QString no = QStringLiteral("A%1").arg(++number, 3, 10, QLatin1Char('0'));
        double total = 0;
        for (int i = 1; i <= count; ++i) {
            lines.addRow({no, QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')),
                          QStringLiteral("產品%1").arg(i), QStringLiteral("箱"), double(i), 100.0,
                          95.0});
            // The slip total is the sum of i x 100 x 0.95. For two lines that is (1 + 2) x 95 =
            // 285, with 14.25 tax and 299.25 including tax.
            total += i * 100.0 * 0.95;
        }
        headers.addRow({no, QStringLiteral("大同貿易"), QStringLiteral("099/01/05"), total,
                        total * 0.05, total * 1.05});
    }
    // Links lines to headers on INNO, so each header row is reported with only its own lines.
    lines.linkTo(&headers, "INNO", "INNO");

    report.caption = QStringLiteral("進貨單");
    // A 216 x 140 mm page with no margin at the left.
    report.page = PageSetup::custom(216, 140).withMargins(0, 6.35, 6.35, 6.35);
    report.printDate = QStringLiteral("99/1/5");
    report.setSource(&headers);
    // The headers drive the report, and the linked lines print in the sub-detail, eight to a page.
    // So 9 lines take two pages.
    report.setSubDetailSource(&lines, 8);

    const ReportFont label(QStringLiteral("標楷體"), 10);
    const ReportFont value(QStringLiteral("新細明體"), 10);
    ReportGroup& document = report.addGroup("INNO");
    // Restarting page numbers per INNO is what gives "頁數" per slip: 1/2, 2/2, 1/1. Repeating the
    // header puts the slip's head on each of its pages.
    document.restartPageNumbers = true;
    document.repeatHeader = true;
    ReportBand& head = document.header;
    head.height = 31.2;
    head.addLabel(0, 0, 203, 6,
                  ReportTitle::title(QStringLiteral("範例實業"), QStringLiteral("進貨單")),
                  ReportFont(QStringLiteral("標楷體"), 14, true), Qt::AlignCenter);
    head.addField(0, 8, 60, 5, "INNO", {}, value).text = QStringLiteral("進貨單號：");
    head.addSystemValue(70, 8, 60, 5, ReportItem::System::Date, QStringLiteral("列印日期："),
                        value);
    head.addSystemValue(150, 8, 50, 5, ReportItem::System::GroupPageOfCount,
                        QStringLiteral("頁數："), value);
    head.addField(0, 14, 100, 5, "CORP", {}, value).text = QStringLiteral("貴寶號：");
    head.addField(110, 14, 60, 5, "INDATE", {}, value).text = QStringLiteral("進貨日期：");

    // The frame: column heads, ruled grid for eight lines, totals box.
    ReportBand& frame = report.background();
    // The background band is drawn on every page: an outer box, seven column rules and a line
    // under the column heads.
    frame.addFrame(0, 24.1, 196.3, 55.5);
    const double rules[] = {26.7, 76.7, 87.8, 102.7, 125.7, 137.8, 167.5};
    for (double x : rules) frame.addLine(x, 24.1, x, 79.6);
    frame.addLine(0, 31.2, 196.3, 31.2);
    const struct {
        double x;
        const char* caption;
    } heads[] = {{1, "產品編號"}, {28, "產品名稱"}, {78, "單位"},   {89, "數量"},
                 {104, "單價"},   {127, "折扣"},    {140, "金 額"}, {169, "備  註"}};
    for (const auto& h : heads)
        frame.addLabel(h.x, 25, 24, 5, QString::fromUtf8(h.caption),
                       ReportFont(QStringLiteral("標楷體"), 11));
    // A second box under the grid holds the totals and their captions.
    frame.addFrame(0, 79.6, 196.3, 24.1);
    frame.addLabel(100, 81, 25, 5, QStringLiteral("總金額："), label);
    frame.addField(125, 81, 30, 5, "MONEYA", "#,##0.##", value, Qt::AlignRight | Qt::AlignVCenter)
        .name = "MONEYA";
    frame.addLabel(100, 86, 25, 5, QStringLiteral("加值稅："), label);
    frame.addField(125, 86, 30, 5, "TAXMONEY", "#,##0", value, Qt::AlignRight | Qt::AlignVCenter)
        .name = "TAXMONEY";
    frame.addLabel(100, 91, 25, 5, QStringLiteral("含稅總計："), label);
    frame.addField(125, 91, 30, 5, "TMONEY", "#,##0", value, Qt::AlignRight | Qt::AlignVCenter)
        .name = "TMONEY";
    // The totals print on the document's last page only; their captions on every page.
    frame.beforePrint = [this](const ReportContext& c) {
        for (const char* name : {"MONEYA", "TAXMONEY", "TMONEY"})
            report.item(name)->visible = c.isLastPageOfGroup();
        return true;
    };

    ReportBand& line = report.subDetail();
    // Eight lines of this height fill the ruled grid between 31.2 and 79.6 mm.
    line.height = 6.085;
    line.addField(1.9, 0.5, 25.1, 5, "GOODSNO", {}, value);
    line.addField(28.3, 0.5, 47.6, 5, "GOODSNAME", {}, value);
    line.addField(78.3, 0.5, 9, 5, "UNIT", {}, value);
    line.addField(88, 0.5, 14.2, 5, "QTYU", "#,##0.##", value, Qt::AlignRight | Qt::AlignVCenter);
    line.addField(103, 0.5, 22, 5, "PRICEU", "#,##0.##", value, Qt::AlignRight | Qt::AlignVCenter);
    line.addField(126, 0.5, 11, 5, "DISCOUNT", "0%", value, Qt::AlignRight | Qt::AlignVCenter);
    line.addExpression(
        138, 0.5, 29, 5,
        [](const ReportDataSource& s) {
            // Amount = price x quantity x discount / 100. For the third line that is 100 x 3 x 95
            // / 100 = 285.
            return s.value("PRICEU").toDouble() * s.value("QTYU").toDouble() *
                   s.value("DISCOUNT").toDouble() / 100;
        },
        "#,##0.##", value);
    // The footer after a slip's last line prints "以下空白" at the same height as a line.
    report.subDetailFooter().height = 6.085;
    report.subDetailFooter().addLabel(60, 0.5, 40, 5, QStringLiteral("以下空白"),
                                      ReportFont(QStringLiteral("新細明體"), 12, true, true));
}
