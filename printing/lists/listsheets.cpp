// The stock list sheets.
#include "printing/lists/listsheets.h"

#include "platform/report/reportband.h"
#include "platform/report/reportfont.h"
#include "reports/sheet.h"

namespace {

// This quantity mask shows thousands separators and up to two decimals. Amounts (TVALUE) use
// "#,##0" instead.
const QString kQtyMask = QStringLiteral("#,##0.##");

std::unique_ptr<ReportSheet> newSheet(const ReportRows& rows, const QString& caption,
                                      const PageSetup& page) {
    auto s = std::make_unique<ReportSheet>();
    s->rows = rows;
    s->report.caption = caption;
    s->report.page = page;
    // The sheet still prints its headings and titles when rows is empty. bind is called only after
    // the rows, caption and page are set.
    s->report.printWhenEmpty = true;
    s->bind();
    return s;
}

double width(const ReportSheet& s) { return s.report.page.contentWidth(); }

// Titles over fields in the widths given, each title in its font, the rule under them.
void columns(ReportSheet& s, const std::vector<SheetColumn>& cols,
             const std::vector<ReportFont>& fonts = {}) {
    // The header band is 10 high and each detail row 5.5. The rule goes at 5.5, under the titles
    // and across the width that AddSheetColumns reports for the columns it placed.
    ReportBand& head = s.report.columnHeader();
    head.height = 10;
    s.report.detail().height = 5.5;
    const double w = AddSheetColumns(head, 0, s.report.detail(), 0, cols);
    // Fonts are applied to the title items by position, up to whichever of the two lists is
    // shorter.
    for (size_t i = 0; i < fonts.size() && i < head.items().size(); ++i)
        head.items()[i]->font = fonts[i];
    AddEqualsRule(head, 5.5, w);
}

}  // namespace

std::unique_ptr<ReportSheet> StockListSheet(const ReportRows& rows,
                                            const std::vector<ListColumn>& grid,
                                            const QString& title) {
    auto s = newSheet(rows, QStringLiteral("庫存產品資料表"),
                      PageSetup::a4().withMargins(10, 10, 10, 10));
    s->report.pageHeader().height = AddListHeading(s->report.pageHeader(), width(*s), title);
    static const double widths[] = {28, 40, 18, 24, 18, 18, 22, 22};
    // The last three print the cost, the amount and the place whatever their columns show.
    static const char* fixed[] = {"GOODSCOST", "TVALUE", "PLACENAME"};
    std::vector<SheetColumn> cols;
    std::vector<ReportFont> fonts;
    // At most eight columns print, and a shorter grid prints fewer. Positions 0 to 4 take the
    // grid's field, and positions 5 to 7 take fixed[i - 5]. For example, i = 6 prints TVALUE under
    // grid column 6's title.
    for (size_t i = 0; i < 8 && i < grid.size(); ++i) {
        const QString field = i < 5 ? grid[i].field : QString::fromLatin1(fixed[i - 5]);
        // A numeric field gets a mask: TVALUE gets "#,##0" and the quantities get kQtyMask. For
        // example, STOCKQTY shown in grid column 2 prints as "#,##0.##". Any other field has no
        // mask.
        const bool number = field == "GOODSCOST" || field == "TVALUE" || field == "STOCKQTY" ||
                            field == "STARTQTY" || field == "STOCKSAFE" || field == "STOCKMAX" ||
                            field == "STOCKRENUM" || field.endsWith("BILLQTY");
        cols.push_back(
            {grid[i].title, field, widths[i],
             number ? (field == "TVALUE" ? QStringLiteral("#,##0") : kQtyMask) : QString()});
        fonts.push_back(SheetFont(grid[i].font));
    }
    columns(*s, cols, fonts);
    // The detail fields take the same fonts as their titles, by position. A position with no
    // detail item is skipped.
    for (size_t i = 0; i < fonts.size(); ++i)
        if (ReportItem* f = s->report.detail().items().size() > i
                                ? s->report.detail().items()[i].get()
                                : nullptr)
            f->font = fonts[i];
    ReportBand& sum = s->report.summary();
    sum.height = 7;
    // The two totals sit side by side on one 7-high line: the stock quantity at x 0 and the amount
    // at x 90.
    sum.addSum(0, 1, 80, 5, s->report.detail(), "STOCKQTY", kQtyMask).text =
        QStringLiteral("合計庫存量：");
    sum.addSum(90, 1, 100, 5, s->report.detail(), "TVALUE", QStringLiteral("#,##0")).text =
        QStringLiteral("合計庫存金額：");
    return s;
}

std::unique_ptr<ReportSheet> StockCountSheet(const ReportRows& rows) {
    auto s =
        newSheet(rows, QStringLiteral("庫存盤點表"), PageSetup::a4().withMargins(10, 10, 10, 10));
    s->report.pageHeader().height =
        AddListHeading(s->report.pageHeader(), width(*s), QStringLiteral("庫存產品盤點單"));
    // The last two columns have no field, so they print blank for the counted quantity and the
    // note.
    columns(*s, {{QStringLiteral("產品編號"), "GOODSNO", 30, {}},
                 {QStringLiteral("產品名稱"), "GOODSNAME", 50, {}},
                 {QStringLiteral("存放位置"), "PLACENAME", 30, {}},
                 {QStringLiteral("帳面存量"), "STOCKQTY", 25, kQtyMask},
                 {QStringLiteral("盤點數量"), {}, 25, {}},
                 {QStringLiteral("備註"), {}, 30, {}}});
    // A second rule: the count sheet's double line.
    AddEqualsRule(s->report.columnHeader(), 7.5, width(*s));
    // The header is raised from 10 to 12 so that this second rule at 7.5 fits under the first one
    // at 5.5.
    s->report.columnHeader().height = 12;
    // The dotted line under each row starts at 110, which is the sum of the first three widths (30
    // + 50 + 30), so it runs under the book quantity and the blank columns.
    s->report.detail().addLine(110, 5, width(*s), 5, Qt::DotLine);
    return s;
}

std::unique_ptr<ReportSheet> UnsoldSheet(const ReportRows& rows,
                                         const std::vector<ListColumn>& grid, const QString& title,
                                         const QString& fileCode) {
    auto s =
        newSheet(rows, QStringLiteral("滯銷產品分析"), PageSetup::a4().withMargins(10, 10, 10, 10));
    s->report.pageHeader().height =
        AddListHeading(s->report.pageHeader(), width(*s), title, fileCode);
    // Grid columns 1 to 7 and 9: the price is not printed.
    struct Printed {
        size_t grid;
        const char* field;
        double width;
        const char* mask;
    };
    // Grid index 7 is skipped, and TVALUE is taken from grid index 8.
    static const Printed printed[] = {{0, "GOODSNO", 26, ""},        {1, "GOODSNAME", 40, ""},
                                      {2, "OUTDATE", 20, ""},        {3, "TYPEA", 20, ""},
                                      {4, "DELAYDAYS", 18, "#,##0"}, {5, "STOCKRENUM", 20, "#,##0"},
                                      {6, "GOODSCOST", 20, "#,##0"}, {8, "TVALUE", 26, "#.##"}};
    std::vector<SheetColumn> cols;
    std::vector<ReportFont> fonts;
    for (const Printed& p : printed) {
        // When the grid has fewer columns than p.grid, the field still prints but with an empty
        // title and a default font.
        const ListColumn* g = p.grid < grid.size() ? &grid[p.grid] : nullptr;
        cols.push_back({g ? g->title : QString(), QString::fromLatin1(p.field), p.width,
                        QString::fromLatin1(p.mask)});
        fonts.push_back(g ? SheetFont(g->font) : ReportFont());
    }
    columns(*s, cols, fonts);
    ReportBand& sum = s->report.summary();
    sum.height = 7;
    sum.addSum(0, 1, 80, 5, s->report.detail(), "STOCKRENUM", QStringLiteral("#,##0")).text =
        QStringLiteral("合計庫存量：");
    sum.addSum(90, 1, 100, 5, s->report.detail(), "TVALUE", QStringLiteral("#,##0.##")).text =
        QStringLiteral("合計庫存金額：");
    return s;
}

std::unique_ptr<ReportSheet> LedgerSheet(const ReportRows& rows, const QString& company,
                                         const LedgerHeading& h) {
    auto s =
        newSheet(rows, QStringLiteral("進銷存明細表"), PageSetup::a4().withMargins(10, 10, 10, 10));
    ReportBand& head = s->report.pageHeader();
    const double w = width(*s);
    // The heading's returned height is not used here. The band is sized at 27 below so that it
    // holds the period at 15 and the goods line at 21, each 5 high.
    AddListHeading(head, w, company + QStringLiteral("【進銷存明細表】"));
    // The heading is cut from the "yyy/mm" text: characters 0 to 2 give the year and characters 4
    // and 5 give the month. So "113/05" to "113/07" reads 113年05月～113年07月.
    const QString period = h.fromMonth.mid(0, 3) + QStringLiteral("年") + h.fromMonth.mid(4, 2) +
                           QStringLiteral("月～") + h.toMonth.mid(0, 3) + QStringLiteral("年") +
                           h.toMonth.mid(4, 2) + QStringLiteral("月");
    head.addLabel(0, 15, 60, 5, period).name = QStringLiteral("PERIOD");
    head.addLabel(0, 21, 60, 5, QStringLiteral("產品編號：") + h.goodsNo).name =
        QStringLiteral("GOODSNO");
    head.addLabel(62, 21, 100, 5, QStringLiteral("產品名稱：") + h.goodsName).name =
        QStringLiteral("GOODSNAME");
    head.height = 27;
    const std::vector<SheetColumn> cols = {{QStringLiteral("日期"), "T1", 20, {}},
                                           {QStringLiteral("類別"), "T2", 18, {}},
                                           {QStringLiteral("單據"), "T3", 22, {}},
                                           {QStringLiteral("倉庫"), "T4", 34, {}},
                                           {QStringLiteral("期初存量(月初)"), "T5", 24, kQtyMask},
                                           {QStringLiteral("進項數量"), "T6", 24, kQtyMask},
                                           {QStringLiteral("銷項數量"), "T7", 24, kQtyMask},
                                           {QStringLiteral("期末存量"), "T8", 24, kQtyMask}};
    columns(*s, cols);
    s->report.summary().height = 7;
    // The 94 spans the first four columns (20 + 18 + 22 + 34), and the blank 24 sits under the
    // opening quantity. Only the incoming (T6) and outgoing (T7) quantities are totalled, and the
    // closing quantity (T8) has no total.
    AddSheetSums(s->report.summary(), 1, s->report.detail(),
                 {{QString(), {}, 94, {}},
                  {QString(), {}, 24, {}},
                  {QString(), "T6", 24, kQtyMask},
                  {QString(), "T7", 24, kQtyMask}},
                 QStringLiteral("總計："), kQtyMask);
    return s;
}

std::unique_ptr<ReportSheet> MonthlySheet(const ReportRows& rows, const QString& company,
                                          const QString& month) {
    auto s = newSheet(rows, QStringLiteral("進產銷存月報表"),
                      PageSetup::letter(true).withMargins(2, 10, 10, 2));
    ReportBand& head = s->report.pageHeader();
    const double w = width(*s);
    AddListHeading(head, w, company + QStringLiteral("【進產銷存月報表】"));
    // Only fromMonth's month is shown, centred across the full width. It uses the same "yyy/mm"
    // cuts as the ledger.
    head.addLabel(0, 15, w, 5,
                  month.mid(0, 3) + QStringLiteral("年") + month.mid(4, 2) + QStringLiteral("月"),
                  {}, Qt::AlignCenter)
        .name = QStringLiteral("MONTH");
    head.addLine(0, 21, w, 21);
    head.height = 22;
    struct Col {
        const char* title;
        const char* field;
    };
    // The columns print in this order, so scrapped goods (T23) comes before T20 to T22. There are
    // 21 columns.
    static const Col numbers[] = {
        {"期初\n存貨", "T3"},  {"本期\n進貨", "T4"},   {"本期\n進退貨", "T5"},
        {"本期\n銷貨", "T6"},  {"本期\n銷退貨", "T7"}, {"組合\n領料", "T8"},
        {"組合\n退料", "T9"},  {"組合\n入庫", "T10"},  {"拆解\n領料", "T11"},
        {"拆解\n退料", "T12"}, {"拆解\n入庫", "T13"},  {"門市\n零售", "T14"},
        {"借入", "T15"},       {"借出", "T16"},        {"調撥", "T17"},
        {"調整", "T18"},       {"收發", "T19"},        {"報廢", "T23"},
        {"倉管\n庫存", "T20"}, {"帳面\n存貨", "T21"},  {"實盤\n存貨", "T22"}};
    ReportBand& titles = s->report.columnHeader();
    ReportBand& detail = s->report.detail();
    titles.height = 14;
    detail.height = 5;
    ReportFont small(QStringLiteral("新細明體"), 8);
    // The goods number and name take x 0 to 59, and the 21 quantity columns start at 60.
    titles.addLabel(0, 0, 21, 9, QStringLiteral("品號"), small);
    titles.addLabel(22, 0, 37, 9, QStringLiteral("品名規格"), small);
    detail.addField(0, 0, 21, 5, "T1", {}, small).name = "T1";
    detail.addField(22, 0, 37, 5, "T2", {}, small).name = "T2";
    double x = 60;
    // The remaining width is shared equally. For example, 270 of content width gives (270 - 60) /
    // 21 = 10 per column. Each item is drawn 0.5 narrower to leave a gap.
    const double cw = (w - x) / std::size(numbers);
    for (const Col& c : numbers) {
        ReportItem& t = titles.addLabel(x, 0, cw - 0.5, 9, QString::fromUtf8(c.title), small,
                                        Qt::AlignRight | Qt::AlignBottom);
        // Titles such as "期初\n存貨" wrap onto two lines inside the 9-high label. The rule at 9.5 and
        // the 14-high band sit below them.
        t.wordWrap = true;
        detail
            .addField(x, 0, cw - 0.5, 5, c.field, kQtyMask, small,
                      Qt::AlignRight | Qt::AlignVCenter)
            .name = c.field;
        x += cw;
    }
    AddEqualsRule(titles, 9.5, w);
    return s;
}
