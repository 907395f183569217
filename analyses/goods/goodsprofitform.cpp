// The gross-profit statistics form, its pop-up menu and the drill-down window.
#include "analyses/goods/goodsprofitform.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "core/paperselform.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "platform/report/pagesetup.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/formregistry.h"
#include "reports/conditions.h"
#include "reports/csvtext.h"
#include "reports/sheetoutput.h"

namespace {

// The share and the margin are kept in percent already: the masks only add the sign.
const QString kShareFmt = QStringLiteral("#0.##%");
const QString kMarginFmt = QStringLiteral("#,##0.00%");

// Their order matches ProfitOrder's values, because order() casts the radio index straight to it.
const QStringList kOrders = {QStringLiteral("數量排序"), QStringLiteral("金額排序"),
                             QStringLiteral("毛利排序"), QStringLiteral("產品編號")};

}  // namespace

// The grid's fields match the rows QueryGoodsProfit returns. The sixth column (Srote) has its
// title replaced by ShareTitle after each query.
GoodsProfitForm::GoodsProfitForm(QWidget* parent)
    : StatReportForm(
          QStringLiteral("AllGoodsdateForm"), QStringLiteral("產品期間金額毛利統計"),
          {{QStringLiteral("資料區間"), LayoutControl::DateRange, QStringLiteral("DATE"), 2},
           {QStringLiteral("排序方式"), LayoutControl::Radio, QStringLiteral("ORDER"), 2, kOrders}},
          {{QString(),
            {{"GOODSNO", "產品編號", {}},
             {"GOODSNAME", "產品名稱", {}},
             {"SQTY", "數量", QtyFmt},
             {"SPRICE", "金額", MoneyFmt},
             {"Sumvalue", "毛利", MoneyFmt},
             {"Srote", "數量比率", kShareFmt},
             {"PRSTrote", "產品毛利率", kMarginFmt}}}},
          parent) {
    TextButton->setText(QStringLiteral("轉成文字檔"));
    const QString fine = QStringLiteral("#,##0.####");
    // The tax and total lines are given no mask here, unlike the four lines above them.
    placeTotals({},
                {{QStringLiteral("累計數量："), [this] { return result_.sq; }, fine},
                 {QStringLiteral("累計淨額："), [this] { return result_.net; }, fine},
                 {QStringLiteral("累計毛利："), [this] { return result_.sst; }, fine},
                 {QStringLiteral("帳面折扣："), [this] { return result_.discount; }, fine},
                 {QStringLiteral("累計稅額："), [this] { return result_.tax; }},
                 {QStringLiteral("累計總額："), [this] { return result_.net + result_.tax; }}},
                3);
    // A click on an ordering runs the query again at once.
    Conditions->onChange = [this](const QString& field) {
        // isVisible keeps the condition setup before the form is shown from starting a query.
        if (field == QStringLiteral("ORDER") && isVisible()) QueryClick();
    };
    // Both dates default to today. The scratch table is emptied so no lines of an earlier run
    // remain for a drill-down.
    OnShow = [this] {
        const QString today = NormRocDate(DateStrToRoc(ProgramContext().today()));
        Conditions->setText(QStringLiteral("DATE"), today, 0);
        Conditions->setText(QStringLiteral("DATE"), today, 1);
        inSnapshot([] { ResetScratch(db(), ScratchTable::GoodsSumValue); });
    };
    QTableWidget* grid = Grids[0];
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is fetched on each request, so its third action is retitled for the current
    // ordering.
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        PopupMenu()->popup(grid->viewport()->mapToGlobal(at));
    });
}

ProfitOrder GoodsProfitForm::order() const {
    // An index outside 0..3 is clamped, so a negative index becomes Quantity and a larger one
    // GoodsNo.
    return ProfitOrder(std::clamp(Conditions->index(QStringLiteral("ORDER")), 0, 3));
}

QString GoodsProfitForm::check() {
    // Clearing the scratch table before validating means a rejected query also leaves no lines.
    // Modes 1 and 6 of the drill-down then ask for a query instead of explaining the shown rows.
    inSnapshot([] { ResetScratch(db(), ScratchTable::GoodsSumValue); });
    if (IsBlankDate(Conditions->text(QStringLiteral("DATE"), 0)))
        return QStringLiteral("開始日期不可為空白 !");
    if (IsBlankDate(Conditions->text(QStringLiteral("DATE"), 1)))
        return QStringLiteral("結束日期不可為空白 !");
    return {};
}

std::vector<ReportRows> GoodsProfitForm::query(ReportProgress&) {
    // lastOrder_ fixes the ordering of the shown result. The menu, the sheet and the drill-down
    // use it rather than the radio, which may have changed since.
    lastOrder_ = order();
    inSnapshot([&] { result_ = QueryGoodsProfit(db(), period(), lastOrder_); });
    // Column 5 is Srote, whose meaning follows the ordering.
    tabs_[0].columns[5].title = ShareTitle(lastOrder_);
    return {result_.rows};
}

std::unique_ptr<ReportSheet> GoodsProfitForm::sheet(int) {
    StatSheetSpec spec;
    spec.title = QStringLiteral("產品期間銷貨金額毛利統計表");
    spec.pageCaption = QStringLiteral("頁　數：");
    spec.headerLines = {QStringLiteral("期間：") + Conditions->text(QStringLiteral("DATE"), 0) +
                        QStringLiteral(" ~  ") + Conditions->text(QStringLiteral("DATE"), 1)};
    spec.columns = {
        {"產品編號", "GOODSNO", 26, {}},       {"產品名稱", "GOODSNAME", 50, {}},
        {"數  量", "SQTY", 20, QtyFmt},        {"金  額", "SPRICE", 24, MoneyFmt},
        {"毛  利", "Sumvalue", 24, MoneyFmt},  {ShareTitle(lastOrder_), "Srote", 20, kShareFmt},
        {"毛利率", "PRSTrote", 20, kMarginFmt}};
    // The net and the total use sp, the same value result_.net holds.
    spec.summary = {{"總數量:", result_.sq},   {"帳面折扣：", result_.discount},
                    {"總毛利：", result_.sst}, {"淨  額：", result_.sp},
                    {"稅  額：", result_.tax}, {"總  額：", result_.sp + result_.tax}};
    return BuildStatSheet(spec, result_.rows);
}

void GoodsProfitForm::saveText(int tab) {
    exportCsv(tab, QStringLiteral("產品期間金額毛利明細表.txt"), true);
}

QMenu* GoodsProfitForm::PopupMenu() {
    // Built once; later calls only retitle the third action.
    if (!menu_) {
        menu_ = new QMenu(this);
        menu_->addAction(QStringLiteral("查詢此產品的【數量】及【金額】明細"), this,
                         [this] { Explain(1); });
        menu_->addAction(QStringLiteral("查詢這筆【毛利】的計算方法 "), this,
                         [this] { Explain(2); });
        // Its text is set below on every call; it opens the share that matches the shown ordering
        // (modes 3 to 5).
        menu_->addAction(QString(), this, [this] {
            Explain(lastOrder_ == ProfitOrder::Quantity ? 3
                    : lastOrder_ == ProfitOrder::Amount ? 4
                                                        : 5);
        });
        menu_->addAction(QStringLiteral("查詢這筆【產品毛利率】的計算方法"), this,
                         [this] { Explain(6); });
    }
    menu_->actions().at(2)->setText(QStringLiteral("查詢這筆【") + ShareTitle(lastOrder_) +
                                    QStringLiteral("】的計算方法"));
    return menu_;
}

void GoodsProfitForm::Explain(int mode) {
    // currentRow is −1 when no row is selected.
    const int row = Grids[0]->currentRow();
    if (result_.rows.size() == 0 || row < 0) {
        ShowMsg(QStringLiteral("目前尚未有資料可供查詢"), kProductName, 1);
        return;
    }
    // Only modes 1 and 6 check first, writing owed lines as they do. Modes 3 to 5 have
    // QueryGoodsDrill write them, and mode 2 reads the documents directly.
    if ((mode == 1 || mode == 6) && !GoodsProfitLinesExist(db())) {
        ShowMsg(mode == 1
                    ? QStringLiteral("你必須執行《查詢》後，才能看的到其數量及金額的明細.....")
                    : QStringLiteral("你必須執行《查詢》後，才能看的到產品毛利率的計算方法....."),
                kProductName, 1);
        return;
    }
    // The unique_ptr destroys the window when Explain returns, after ShowModal or the hook is done
    // with it.
    std::unique_ptr<TShowGoodsForm> w(CreateForm<TShowGoodsForm>());
    w->Mode = mode;
    w->GoodsNo = result_.rows.text(row, "GOODSNO");
    w->GoodsName = result_.rows.text(row, "GOODSNAME");
    // The period matters only for mode 2, the only mode that reads the document tables.
    w->Period = period();
    if (mode >= 3 && mode <= 5)
        w->SetCaption(QStringLiteral("查詢【") + ShareTitle(lastOrder_) +
                      QStringLiteral("】的計算方法"));
    w->Fill();
    // Tests set ShowHook to receive the filled window instead of a modal dialog.
    if (ShowHook)
        ShowHook(*w);
    else
        w->ShowModal();
}

// ---- the drill-down window

TShowGoodsForm::TShowGoodsForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("ShowGoodsForm"));
    SetOwnWindow(true);
    SetPosition(poScreenCenter);
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* lines = new QVBoxLayout;
    GoodsNoLine = new QLabel(this);
    GoodsNameLine = new QLabel(this);
    lines->addWidget(GoodsNoLine);
    lines->addWidget(GoodsNameLine);
    top->addLayout(lines, 1);
    auto* print = new QPushButton(QStringLiteral("列印"), this);
    print->setToolTip(QStringLiteral("列印的間距、寬度及順序依畫面上欄位的排列"));
    auto* text = new QPushButton(QStringLiteral("轉成文字檔"), this);
    top->addWidget(print);
    top->addWidget(text);
    layout->addLayout(top);
    Grid = new QTableWidget(this);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Movable sections let the user reorder columns, and PrintColumns prints in that order.
    Grid->horizontalHeader()->setSectionsMovable(true);
    Grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: red; color: white; font-family: "
                       "\"新細明體\"; font-size: 10pt; }"));
    layout->addWidget(Grid, 1);
    TotalsLine = new QLabel(this);
    FormulaLine = new QLabel(this);
    layout->addWidget(TotalsLine);
    layout->addWidget(FormulaLine);
    connect(print, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(text, &QPushButton::clicked, this, [this] { TextClick(); });
}

// Mode, GoodsNo, GoodsName and Period must be set before this runs.
void TShowGoodsForm::Fill() {
    TotalsLine->clear();
    FormulaLine->clear();
    drill_ = QueryGoodsDrill(*ProgramContext().database, Mode, GoodsNo, GoodsName, Period);
    Grid->setColumnCount(drill_.fields.size());
    Grid->setHorizontalHeaderLabels(drill_.titles);
    Grid->setRowCount(drill_.rows.size());
    for (int c = 0; c < drill_.fields.size(); ++c) {
        // Columns alternate between two yellows by their logical index.
        const QColor colour = c % 2 == 0 ? QColor(255, 255, 0) : QColor(255, 255, 204);
        for (int r = 0; r < drill_.rows.size(); ++r) {
            const QVariant v = drill_.rows.value(r, drill_.fields.at(c));
            // Numbers are recognised by their variant type, shown with up to four decimals and
            // right-aligned. That alignment is what PrintColumns later reads to tell numeric
            // columns.
            const bool number = v.typeId() == QMetaType::Double ||
                                v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
            auto* item = new QTableWidgetItem(number ? FormatFloat("#,##0.####", v.toDouble())
                                                     : v.toString());
            if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setBackground(colour);
            Grid->setItem(r, c, item);
        }
    }
    // The goods labels stay empty when the drill-down found no rows.
    if (drill_.rows.size()) {
        GoodsNoLine->setText(QStringLiteral("產品編號：") + GoodsNo);
        GoodsNameLine->setText(QStringLiteral("產品名稱：") + GoodsName);
    }
    TotalsLine->setText(drill_.totals);
    FormulaLine->setText(drill_.formula);
    Grid->setToolTip(drill_.hint);
}

std::vector<SheetColumn> TShowGoodsForm::PrintColumns() const {
    std::vector<SheetColumn> cols;
    const QHeaderView* h = Grid->horizontalHeader();
    // Walks the visual order, so printing follows the columns as the user arranged them.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (h->isSectionHidden(logical)) continue;
        bool number = false;
        for (int r = 0; r < drill_.rows.size() && !number; ++r)
            if (Grid->item(r, logical) &&
                (Grid->item(r, logical)->textAlignment() & Qt::AlignRight))
                number = true;
        // Screen pixels at 96 per inch, and the 5-pixel gap after each column.
        const double mm = (h->sectionSize(logical) + 5) * 25.4 / 96;
        cols.push_back({drill_.titles.at(logical), drill_.fields.at(logical), mm,
                        number ? QStringLiteral("#,##0.####") : QString()});
    }
    return cols;
}

void TShowGoodsForm::PrintClick() {
    // The "DOT" paper gets a 216 × 279 mm page and every other choice A4, both with 6.35 mm
    // margins.
    const QString paper = ChoosePaperKind({});
    ReportSheet s;
    s.rows = drill_.rows;
    s.report.page = paper == QStringLiteral("DOT")
                        ? PageSetup::custom(216, 279).withMargins(6.35, 6.35, 6.35, 6.35)
                        : PageSetup::a4().withMargins(6.35, 6.35, 6.35, 6.35);
    // The last argument is 10 screen pixels at 96 per inch, in millimetres.
    AddSheetColumns(s.report.columnHeader(), 0, s.report.detail(), 0, PrintColumns(),
                    10 * 25.4 / 96);
    s.bind();
    ShowSheet(s.report, SheetTarget::Preview, this);
}

void TShowGoodsForm::TextClick() {
    std::vector<QStringList> lines;
    // Exports in field order, not in the on-screen column order that printing follows.
    for (int r = 0; r < drill_.rows.size(); ++r) {
        QStringList values;
        for (const QString& f : drill_.fields) values << drill_.rows.text(r, f);
        lines.push_back(values);
    }
    SaveCsvExport(this, GoodsDrillFileName(Mode, GoodsNo, GoodsName), drill_.titles, lines,
                  CsvCleanDrop);
}

void RegisterGoodsProfitForms() {
    // The registered name is the name the form's constructor gives itself.
    FormRegistry::Register(QStringLiteral("AllGoodsdateForm"), [] { return new GoodsProfitForm; });
}
