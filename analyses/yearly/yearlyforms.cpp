// The yearly tables, the company's yearly gross profit and the purchase cost analysis.
#include "analyses/yearly/yearlyforms.h"

#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/displayformats.h"
#include "core/rounding.h"
#include "core/sharedroutines.h"
#include "platform/db/databaseerror.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/formregistry.h"
#include "reports/chartoverlay.h"
#include "reports/conditions.h"
#include "reports/sheetoutput.h"

namespace {

// This puts the mask first, as `FormatFloat` takes it, so every total in this code reads
// `Fmt(mask, value)`.
QString Fmt(const QString& mask, double v) { return FormatFloat(mask, v); }

}  // namespace

YearlyChartForm::YearlyChartForm(const QString& name, const QString& caption,
                                 const std::vector<LayoutRow>& conditions,
                                 std::vector<ReportTab> tabs, const QString& chartCaption,
                                 ChartPlace place, QWidget* parent)
    : StatReportForm(name, caption, conditions, std::move(tabs), parent) {
    // The chart button takes the place of the text button in the button row; its click runs
    // `ChartClick`.
    TextButton->hide();
    ChartButton = addButton(chartCaption);
    const bool above = place == ChartPlace::AboveGrid;
    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("ChartArea"));
    area->setFrameShape(QFrame::StyledPanel);
    // The stack holds the caption label and the chart view. `setChartShown` switches between them,
    // and `QStackedLayout` hides the widget that is not current, which is what `Chart()` tests.
    auto* stack = new QStackedLayout(area);
    auto* label =
        new QLabel(above ? QStringLiteral("圖表顯示區") : QStringLiteral("圖型顯示區"), area);
    label->setAlignment(Qt::AlignCenter);
    chartCaption_ = label;
    chartView_ = new QChartView(area);
    stack->addWidget(chartCaption_);
    stack->addWidget(chartView_);
    // The grid's index is read before the grid moves into the splitter, so the splitter lands
    // where the grid stood, with stretch 1.
    const int at = layout_->indexOf(static_cast<QWidget*>(Tabs));
    auto* split = new QSplitter(above ? Qt::Vertical : Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    layout_->insertWidget(at, split, 1);
    // With the chart on top, the lower pane holds the grid and the "查詢條件" group. The Query, Chart
    // and Exit buttons move into that group. `conditionsGroup_` is set only on this path, and
    // `BuyCostForm` relies on it.
    if (above) {
        area->setMinimumHeight(185);
        split->addWidget(area);
        auto* lower = new QWidget(split);
        auto* row = new QHBoxLayout(lower);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(Tabs, 1);
        auto* group = conditionsGroup_ = new QGroupBox(QStringLiteral("查詢條件"), lower);
        auto* inGroup = new QVBoxLayout(group);
        inGroup->addWidget(Conditions);
        for (QPushButton* b : {QueryButton, ChartButton, ExitButton}) inGroup->addWidget(b);
        inGroup->addStretch();
        row->addWidget(group);
        split->addWidget(lower);
        // The chart pane starts at its 185-pixel minimum and the grid pane gets the rest of the
        // height.
        split->setSizes({185, 400});
    } else {
        split->addWidget(Tabs);
        split->addWidget(area);
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 1);
        // Half the width each: the grid's wide hint would leave the chart a strip where thirteen
        // months' names and marks cannot stand.
        split->setSizes({1, 1});
    }
    // A new form shows the caption until a chart is built.
    setChartShown(false);
    connect(ChartButton, &QPushButton::clicked, this, [this] { ChartClick(); });
}

// This is null whenever the caption is showing, both before the first chart and after a query has
// hidden it. `printChoice` uses that to print an empty chart.
QChart* YearlyChartForm::Chart() const {
    return chartView_->isHidden() ? nullptr : chartView_->chart();
}

void YearlyChartForm::setChartShown(bool shown) {
    static_cast<QStackedLayout*>(chartView_->parentWidget()->layout())
        ->setCurrentWidget(shown ? static_cast<QWidget*>(chartView_) : chartCaption_);
}

// Beyond `setChartShown(false)`, this also puts an empty chart in the view. Only
// `YearlyTableForm::query` calls it; the other two forms' queries only switch to the caption.
void YearlyChartForm::hideChart() {
    setChartShown(false);
    chartView_->setChart(new QChart);  // the series of the last chart go with its chart
}

// A form with a single figure passes an empty list, so the y-axis box is hidden and `Figure()`
// stays -1. For example, `BuyCostForm` gets -1, `max(0, -1)` gives 0, and PRICE is charted.
void YearlyChartForm::ChartClick() {
    std::unique_ptr<TChpictureForm> dialog(CreateForm<TChpictureForm>());
    const std::vector<ChartFigure> figs = figures();
    QStringList names;
    for (const ChartFigure& f : figs) names << f.name;
    dialog->SetFigures(figs.size() > 1 ? names : QStringList{});
    // When a hook is set, it answers the dialog in place of `ShowModal`.
    if (PictureHook)
        PictureHook(*dialog);
    else
        dialog->ShowModal();
    // Aborting the dialog also removes any chart that was shown before.
    if (!dialog->Chosen) {
        hideChart();
        return;
    }
    const ChartFigure& fig = figs.at(size_t(std::max(0, dialog->Figure())));
    // The clamp maps an unchecked type (-1) to Bar. Ids 0, 1 and 2 pick Bar, Line and Pie.
    static const ChartKind kinds[] = {ChartKind::Bar, ChartKind::Line, ChartKind::Pie};
    // The x values come from the first field of tab 0, which is YM or BUYDATE. There is one
    // series, the chosen figure's field. `lastSpec_` keeps the whole spec for `printChoice`.
    lastSpec_ = ChartSpec{Caption() + QStringLiteral("統計圖"),
                          xTitle(),
                          fig.axis,
                          kinds[std::clamp(dialog->ChartType(), 0, 2)],
                          Rows(0).fields.value(0),
                          {{fig.field, fig.name}}};
    // The marks every chart of the program shows, and the room they need.
    lastSpec_.marks = true;
    QChart* chart = BuildChart(lastSpec_, Rows(0));
    AddChartOverlay(chart, 0);
    chartView_->setChart(chart);
    setChartShown(true);
}

// Choice 0 returns the sheet that `figuresSheet` builds. Choice 1 prints the chart here and
// returns null, as does a cancelled dialog.
std::unique_ptr<ReportSheet> YearlyChartForm::printChoice(
    const std::function<std::unique_ptr<ReportSheet>()>& figuresSheet) {
    std::unique_ptr<TChprintForm> dialog(CreateForm<TChprintForm>());
    if (PrintChoiceHook)
        PrintChoiceHook(*dialog);
    else
        dialog->ShowModal();
    if (!dialog->Chosen) return nullptr;
    if (dialog->Choice() == 0) return figuresSheet();
    // The chart area as it stands, built or not.
    ChartSpec spec = lastSpec_;
    // If no chart is shown, the series are cleared, so the printed page has the frame and titles
    // of `lastSpec_` with no data. A spec that was never built still prints as it defaults.
    if (!Chart()) spec.series.clear();
    ChartWindow picture(spec, Rows(0));
    auto sheet = picture.Sheet();
    ShowSheet(sheet->report, SheetTarget::Print, this);
    ShowMsg(QStringLiteral("列印完成"), kProductName, 1);
    return nullptr;
}

// ---- the four yearly tables

namespace {

// The `goods` flag selects the goods-number row. Otherwise `customers` chooses between the
// customer and vendor party rows, as the comment says. `name` is also the key under which
// `RegisterYearlyForms` registers the form.
struct KindText {
    const char* name;
    const char* caption;
    bool customers;  // the party row: customers or vendors; goods otherwise
    bool goods;
    const char* startCaption;
    const char* chartCaption;
};

KindText TextOf(YearlyKind k) {
    switch (k) {
        case YearlyKind::CustomerSales:
            return {"YearCusOutFORM", "客戶年度銷售表", true, false, "起始日期", "顯示"};
        case YearlyKind::VendorPurchases:
            return {"YearFacInFORM", "廠商年度進貨表", false, false, "起始日期", "顯示"};
        case YearlyKind::GoodsSales:
            return {"YearGoodsOFORM", "產品年度銷貨表", false, true, "資料區間", "圖表"};
        case YearlyKind::GoodsPurchases:
            return {"YearGoodsIFORM", "產品年度進貨表", false, true, "資料區間", "圖表"};
    }
    return {};
}

// The field names must match the aliases of the final SELECT in `QueryYearly` (YM, QTY, Stotal,
// Sumvalue, Taxvalue); a column whose name matches none would stay empty.
std::vector<ReportTab> YearlyTabs(YearlyKind k) {
    switch (k) {
        case YearlyKind::CustomerSales:
            return {{QString(),
                     {{"YM", "年月", {}},
                      {"QTY", "銷貨數量", "#,##0"},
                      {"Stotal", "營 業 額", "#,##0"},
                      {"Sumvalue", "Sumvalue", "#,##0"}}}};
        case YearlyKind::VendorPurchases:
            return {{QString(),
                     {{"YM", "年月", {}},
                      {"QTY", "進貨數量", "#,###"},
                      {"Stotal", "營 業 額", "#,###"}}}};
        case YearlyKind::GoodsSales:
            return {{QString(),
                     {{"YM", "年月", {}},
                      {"QTY", "數 量", "#,###"},
                      {"Stotal", "銷貨金額", "#,###"},
                      {"Sumvalue", "毛 利 額", "0.####"}}}};
        case YearlyKind::GoodsPurchases:
            return {{QString(),
                     {{"YM", "年月", {}},
                      {"QTY", "進貨數量", "#,###"},
                      {"Stotal", "進貨金額", "#,###"},
                      {"Taxvalue", "稅  額", "0.####"}}}};
    }
    return {};
}

}  // namespace

// Every kind gets the single date row EditYM and a chart beside the grid.
YearlyTableForm::YearlyTableForm(YearlyKind kind, QWidget* parent)
    : YearlyChartForm(QString::fromLatin1(TextOf(kind).name),
                      QString::fromUtf8(TextOf(kind).caption),
                      {{QString::fromUtf8(TextOf(kind).startCaption), LayoutControl::Date,
                        QStringLiteral("EditYM")}},
                      YearlyTabs(kind), QString::fromUtf8(TextOf(kind).chartCaption),
                      ChartPlace::BesideGrid, parent),
      kind_(kind) {
    // The goods kinds filter by goods number and the others by a customer or vendor party row.
    if (TextOf(kind).goods)
        addGoodsNumberRow(QStringLiteral("Chosegoodno"), QStringLiteral("chosegoodname"));
    else
        addPartyRow(
            TextOf(kind).customers, false,
            TextOf(kind).customers ? QStringLiteral("客戶名稱") : QStringLiteral("廠商名稱"));
    Conditions->control(QStringLiteral("EditYM"))->setToolTip(QStringLiteral("請輸入年月日"));
    // The number of labels here matches the number of values `totals` sets for the same kind: 4,
    // 4, 3 and 4.
    switch (kind) {
        case YearlyKind::CustomerSales:
            placeTotals({},
                        {QStringLiteral("營業淨額："), QStringLiteral("總毛利："),
                         QStringLiteral("營業稅額："), QStringLiteral("營業總額：")},
                        4);
            break;
        case YearlyKind::VendorPurchases:
            placeTotals({},
                        {QStringLiteral("進貨數量："), QStringLiteral("進貨淨額："),
                         QStringLiteral("進貨稅額："), QStringLiteral("進貨總額：")},
                        4);
            break;
        case YearlyKind::GoodsSales:
            placeTotals(
                QStringLiteral("銷貨總計:"),
                {QStringLiteral("總數量"), QStringLiteral("銷貨總額"), QStringLiteral("毛利總額")},
                3);
            break;
        case YearlyKind::GoodsPurchases:
            placeTotals({},
                        {QStringLiteral("總數量："), QStringLiteral("進貨淨額："),
                         QStringLiteral("進貨稅額："), QStringLiteral("進貨總額：")},
                        4);
            break;
    }
}

// The shown name is used when there is one; otherwise the typed number is. The result goes into
// the printed header line.
QString YearlyTableForm::entityText() const {
    const bool goods = TextOf(kind_).goods;
    const QString name = goods ? goods_->name->text() : party_->corp->text();
    const QString number = goods ? goods_->number->text() : party_->number->text();
    return name.isEmpty() ? number : name;
}

// The chart is dropped first, so it never shows figures from an earlier query. For the goods kinds
// a blank date only moves the focus; the query still runs with `YearRangeOf`'s answer.
std::vector<ReportRows> YearlyTableForm::query(ReportProgress&) {
    hideChart();
    const QString typed = Conditions->text(QStringLiteral("EditYM"));
    const QString entity = TextOf(kind_).goods ? goods_->number->text() : party_->number->text();
    if (TextOf(kind_).goods && IsBlankDate(typed))
        Conditions->control(QStringLiteral("EditYM"))->setFocus();
    try {
        // On a database error `result_` is emptied, so the grid and the totals show nothing from
        // the query that failed.
        inSnapshot([&] { result_ = QueryYearly(db(), kind_, entity, YearRangeOf(typed)); });
    } catch (const EDatabaseError&) {
        MessageBox(QStringLiteral("操作錯誤,請重新輸入資料區間!"), QStringLiteral("資料存取錯誤"),
                   MB_OKCANCEL | MB_ICONERROR);
        Conditions->control(QStringLiteral("EditYM"))->setFocus();
        result_ = {};
    }
    return {result_.rows};
}

// The totals come from `result_`, not from the rows passed in. For example, a net of 1000 and tax
// of 50 show 1050 as the gross total.
QString YearlyTableForm::totals(const std::vector<ReportRows>&) {
    const YearlyFigures& r = result_;
    switch (kind_) {
        case YearlyKind::CustomerSales:
            TotalsBox->setValues({Fmt("#,##0", r.stotal), Fmt("#,##0", r.sumvalue),
                                  Fmt("#,##0", r.tax), Fmt("#,##0", r.stotal + r.tax)});
            break;
        case YearlyKind::VendorPurchases:
        case YearlyKind::GoodsPurchases:
            TotalsBox->setValues({Fmt("#,##0", r.qty), Fmt("#,##0", r.stotal), Fmt("#,##0", r.tax),
                                  Fmt("#,##0", r.stotal + r.tax)});
            break;
        case YearlyKind::GoodsSales:
            // The goods sales figures are rounded to 4 decimals before formatting, and the two
            // amounts get the "元" suffix.
            TotalsBox->setValues({Fmt("#,###", RoundDec(4, r.qty)),
                                  Fmt("#,###", RoundDec(4, r.stotal)) + QStringLiteral("元"),
                                  Fmt("#,###", RoundDec(4, r.sumvalue)) + QStringLiteral("元")});
            break;
    }
    return {};
}

std::unique_ptr<ReportSheet> YearlyTableForm::sheet(int) {
    // The figures sheet is built only when "列印選擇" picks the figures, from `result_` as the last
    // query left it.
    return printChoice([this] {
        const YearlyFigures& r = result_;
        StatSheetSpec spec;
        spec.title = Caption() + QStringLiteral("統計資料");
        const char* entityCaption = kind_ == YearlyKind::CustomerSales     ? "客戶名稱"
                                    : kind_ == YearlyKind::VendorPurchases ? "廠商名稱："
                                                                           : "產品名稱：";
        spec.headerLines = {QString::fromUtf8(entityCaption) + entityText()};
        switch (kind_) {
            case YearlyKind::CustomerSales:
                spec.columns = {{"年月(X軸)", "YM", 30, {}},
                                {"數   量", "QTY", 36, "#,##0"},
                                {"銷售金額", "Stotal", 40, "#,##0"},
                                {"毛  利", "Sumvalue", 40, "#,##0"}};
                spec.summaryTitle = QStringLiteral("【總  計】");
                // Gross is `stotal + tax`, the same sum that `totals` shows.
                spec.summary = {{"銷售淨額：", r.stotal},
                                {"總毛利", r.sumvalue},
                                {"銷售稅額：", r.tax},
                                {"銷售總額：", r.stotal + r.tax}};
                break;
            case YearlyKind::VendorPurchases:
                spec.columns = {{"年月(X軸)", "YM", 30, {}},
                                {"數   量", "QTY", 36, "#,###"},
                                {"進貨金額", "Stotal", 40, "#,###"}};
                spec.summaryTitle = QStringLiteral("【總   計】");
                spec.pageCaption = QStringLiteral("頁　數：");
                spec.summary = {{"進貨淨額：", r.stotal},
                                {"進貨數量：", r.qty},
                                {"進貨稅額：", r.tax},
                                {"進貨總額：", r.stotal + r.tax}};
                break;
            case YearlyKind::GoodsSales:
                spec.columns = {{"年月(X軸)", "YM", 30, {}},
                                {"數   量", "QTY", 36, "#,###"},
                                {"銷貨金額", "Stotal", 40, "#,###"},
                                {"毛     利", "Sumvalue", 40, "#,###"}};
                spec.summary = {
                    {"總數量：", r.qty}, {"總銷售金額：", r.stotal}, {"總毛利金額：", r.sumvalue}};
                break;
            case YearlyKind::GoodsPurchases:
                spec.columns = {{"年月(X軸)", "YM", 30, {}},
                                {"數   量", "QTY", 36, "#,##0"},
                                {"進貨金額", "Stotal", 40, "#,##0"},
                                {"進貨稅額", "Taxvalue", 40, "#,##0"}};
                spec.summaryTitle = QStringLiteral("總  計  :");
                spec.summary = {{"總數量：", r.qty},
                                {"進貨總淨額：", r.stotal},
                                {"總稅額：", r.tax},
                                {"進貨總金額：", r.stotal + r.tax}};
                break;
        }
        // The columns name the fields of `r.rows`, as the grid's tab does.
        return BuildStatSheet(spec, r.rows);
    });
}

// The field of each figure must be a column of `Rows(0)`, since `ChartClick` charts it by name.
// With more than one figure the dialog lists them in this order.
std::vector<ChartFigure> YearlyTableForm::figures() const {
    switch (kind_) {
        case YearlyKind::CustomerSales:
            return {{"數量", "QTY", "數量"},
                    {"營業額", "Stotal", "營業額"},
                    {"毛利", "Sumvalue", "毛利"}};
        case YearlyKind::VendorPurchases:
            return {{"數量", "QTY", "數量"}, {"營業額", "Stotal", "營業額"}};
        case YearlyKind::GoodsSales:
            return {{"數量", "QTY", "數量"},
                    {"銷貨總額", "Stotal", "銷貨總額"},
                    {"毛利", "Sumvalue", "毛 利"}};
        case YearlyKind::GoodsPurchases:
            return {{"數量", "QTY", "數量"}, {"進貨總額", "Stotal", "進貨總額"}};
    }
    return {};
}

QString YearlyTableForm::xTitle() const {
    return kind_ == YearlyKind::CustomerSales ? QStringLiteral("年 月") : QStringLiteral("年月");
}

// ---- the company's yearly gross profit

CompanyYearForm::CompanyYearForm(QWidget* parent)
    : YearlyChartForm(
          QStringLiteral("ComyearlistForm"), QStringLiteral("公司年度進銷貨毛利表"),
          {{QStringLiteral("資料區間"), LayoutControl::DateRange, QStringLiteral("DATE"), 2}},
          {{QString(),
            {{"YM", "年 月", {}},
             {"IStotal", "進銷總額", MoneyFmt},
             {"Stotal", "銷貨總額", MoneyFmt},
             {"Sumvalue", "毛   利", MoneyFmt}}}},
          QStringLiteral("圖表"), ChartPlace::AboveGrid, parent) {
    // The print button is hidden because `sheet` returns null for this form.
    PrintButton->hide();
    placeTotals(
        QStringLiteral("總     額"),
        {QStringLiteral("進額累計："), QStringLiteral("銷售淨計："), QStringLiteral("累計毛利：")},
        3);
}

// Side 0 is the start of the range and side 1 its end. A blank side gives an empty month, which
// `QueryCompanyYear` replaces with an open bound.
std::vector<ReportRows> CompanyYearForm::query(ReportProgress&) {
    setChartShown(false);
    auto month = [this](int side) {
        const QString t = Conditions->text(QStringLiteral("DATE"), side);
        return IsBlankDate(t) ? QString() : DateBound(t).left(6);
    };
    inSnapshot([&] { result_ = QueryCompanyYear(db(), month(0), month(1)); });
    return {result_.rows};
}

QString CompanyYearForm::totals(const std::vector<ReportRows>&) {
    // The three totals are rounded to 4 decimals and then formatted, in the order of the labels
    // placed in the constructor.
    TotalsBox->setValues({Fmt("#,##0", RoundDec(4, result_.istotal)),
                          Fmt("#,##0", RoundDec(4, result_.stotal)),
                          Fmt("#,##0", RoundDec(4, result_.sumvalue))});
    return {};
}

std::vector<ChartFigure> CompanyYearForm::figures() const {
    return {{"進貨總額", "IStotal", "進貨總額"},
            {"銷貨總額", "Stotal", "銷售總額"},
            {"毛利", "Sumvalue", "毛利"}};
}

// ---- the purchase cost analysis

BuyCostForm::BuyCostForm(QWidget* parent)
    : YearlyChartForm(
          QStringLiteral("BuyCostForm"), QStringLiteral("採購產品成本分析表"),
          {{QStringLiteral("資料區間"), LayoutControl::DateRange, QStringLiteral("DATE"), 2}},
          {{QString(), {{"BUYDATE", "採購日期", {}}, {"PRICE", "價  格", "#,##0.00"}}}},
          QStringLiteral("圖表"), ChartPlace::AboveGrid, parent) {
    // This form prints nothing (`sheet` returns null), so its print button is hidden.
    PrintButton->hide();
    // The goods row is created first so that its container can be moved. This works because
    // `AboveGrid` has already set `conditionsGroup_`.
    addGoodsNumberRow(QStringLiteral("CHGOODSNAMENO"), QStringLiteral("EditChgoods"));
    // The goods stand with the dates in "查詢條件".
    static_cast<QVBoxLayout*>(conditionsGroup_->layout())
        ->insertWidget(0, goods_->number->parentWidget());
}

std::vector<ReportRows> BuyCostForm::query(ReportProgress&) {
    setChartShown(false);
    const StatPeriod p = period(QStringLiteral("999/99/99"));
    ReportRows rows;
    inSnapshot([&] { rows = QueryBuyCost(db(), goods_->number->text(), p.start, p.end); });
    // A query with no rows shows the message and puts the focus on the goods number; the empty
    // rows still go to the grid.
    if (rows.size() == 0) {
        ShowMsg(QStringLiteral("無符合查詢條件之資料,請重新輸入"), kProductName, 1);
        goods_->number->setFocus();
    }
    return {rows};
}

// There is one figure, so the dialog hides the y-axis choice; the empty axis title leaves the left
// axis untitled.
std::vector<ChartFigure> BuyCostForm::figures() const { return {{"價格", "PRICE", QString()}}; }

// Each form is registered under its form name, and each factory call makes a new form. The four
// table kinds share one class and differ only by the kind captured.
void RegisterYearlyForms() {
    for (YearlyKind k : {YearlyKind::CustomerSales, YearlyKind::VendorPurchases,
                         YearlyKind::GoodsSales, YearlyKind::GoodsPurchases})
        FormRegistry::Register(QString::fromLatin1(TextOf(k).name),
                               [k] { return new YearlyTableForm(k); });
    FormRegistry::Register(QStringLiteral("ComyearlistForm"), [] { return new CompanyYearForm; });
    FormRegistry::Register(QStringLiteral("BuyCostForm"), [] { return new BuyCostForm; });
}
