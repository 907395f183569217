// The period-report frame.
#include "reports/periodreportform.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/sharedroutines.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"
#include "reports/conditions.h"
#include "reports/sheetoutput.h"

// Looks up each column's field once through ReportRows::column, so a field the rows lack gives
// empty cells; setRowCount drops surplus rows and setItem replaces the old items, so every query
// refills the same grid.
void FillGrid(QTableWidget* grid, const std::vector<GridColumn>& columns, const ReportRows& rows) {
    grid->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const GridColumn& c : columns) titles << c.title;
    grid->setHorizontalHeaderLabels(titles);
    grid->setRowCount(rows.size());
    for (int c = 0; c < int(columns.size()); ++c) {
        const GridColumn& col = columns[size_t(c)];
        const int field = rows.column(col.field);
        for (int r = 0; r < rows.size(); ++r) {
            // A row shorter than the field list yields a null value, shown as empty text.
            const QVariant v = field < 0 ? QVariant() : rows.rows[size_t(r)].value(field);
            // With a mask a non-null value is formatted as a number; a null stays empty text, but
            // the cell is still right-aligned.
            auto* item = new QTableWidgetItem(col.mask.isEmpty() || v.isNull()
                                                  ? v.toString()
                                                  : FormatFloat(col.mask, v.toDouble()));
            if (!col.mask.isEmpty()) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
}

QTableWidget* NewReportGrid(QWidget* parent, const std::vector<GridColumn>& columns) {
    auto* grid = new QTableWidget(0, int(columns.size()), parent);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Filling with no rows sets the header titles and leaves zero rows until the first query.
    FillGrid(grid, columns, {});
    return grid;
}

ReportProgress::ReportProgress(QWidget* parent, const QString& text, int steps) {
    // No dialog is made when there are no steps or when CancelHook is set, so a hook-driven run
    // never opens a window; step() then only counts and asks the hook.
    if (steps <= 0 || CancelHook) return;
    dialog_ = new QProgressDialog(text, QStringLiteral("取消"), 0, steps, parent);
    dialog_->setWindowModality(Qt::WindowModal);
    // Modal to the form, and shown only when the work is still running after 500 ms.
    dialog_->setMinimumDuration(500);
}

ReportProgress::~ReportProgress() { delete dialog_; }

bool ReportProgress::step() {
    ++done_;
    // Once set, cancelled_ is never cleared by a later step.
    if (CancelHook && CancelHook(done_)) cancelled_ = true;
    if (dialog_) {
        // Clamped to the maximum, since a member may call step() more times than querySteps()
        // announced.
        dialog_->setValue(std::min(done_, dialog_->maximum()));
        if (dialog_->wasCanceled()) cancelled_ = true;
    }
    return !cancelled_;
}

PeriodReportForm::PeriodReportForm(const QString& name, const QString& caption,
                                   const std::vector<LayoutRow>& conditions, int conditionColumns,
                                   std::vector<ReportTab> tabs, QWidget* parent)
    : TForm(parent), tabs_(std::move(tabs)) {
    SetName(name);
    SetCaption(caption);
    resize(1000, 640);
    layout_ = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout_->addLayout(top);
    Conditions = new LayoutPanel(conditions, conditionColumns, this);
    top->addWidget(Conditions, 1);
    // The button column ends in a stretch; addButton inserts before that stretch, so a member's
    // buttons sit below the frame's four.
    auto* buttons = buttons_ = new QVBoxLayout;
    top->addLayout(buttons);
    QueryButton = new QPushButton(QStringLiteral("查詢"), this);
    PrintButton = new QPushButton(QStringLiteral("列印"), this);
    TextButton = new QPushButton(QStringLiteral("轉文字檔"), this);
    ExitButton = new QPushButton(QStringLiteral("離開"), this);
    for (QPushButton* b : {QueryButton, PrintButton, TextButton, ExitButton}) buttons->addWidget(b);
    buttons->addStretch();
    connect(QueryButton, &QPushButton::clicked, this, [this] { QueryClick(); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(TextButton, &QPushButton::clicked, this, [this] { TextClick(); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { Close(); });
    // Runs after layout_ exists, so the tabs and the totals label go below the conditions and the
    // buttons.
    addTabs();
}

PeriodReportForm::PeriodReportForm(const QString& name, const QString& caption, QWidget* parent)
    : TForm(parent) {
    SetName(name);
    SetCaption(caption);
    resize(1000, 640);
    layout_ = new QVBoxLayout(this);
    // The bar frame leaves Conditions, the frame's buttons, Tabs and Totals null; placeGrids adds
    // the grids and the totals line later, below whatever the member has placed.
    bar_ = new QWidget(this);
    bar_->setLayout(new QHBoxLayout);
    bar_->layout()->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(bar_);
}

PeriodReportForm::PeriodReportForm(const QString& name, const QString& caption,
                                   const std::vector<LayoutRow>& conditions,
                                   const LayoutPanel::EditFactory& newEdit, QWidget* parent)
    : PeriodReportForm(name, caption, parent) {
    // Built on the bar constructor, then the conditions are put above the bar at index 0, and a
    // stretch goes at the end that addNote keeps last.
    Conditions = new LayoutPanel(conditions, 1, this, newEdit);
    for (const LayoutRow& row : conditions) Conditions->setWide(row.field);
    layout_->insertWidget(0, Conditions);
    layout_->addStretch(1);
}

void PeriodReportForm::addTabs() {
    Tabs = new QTabWidget(this);
    // One grid per ReportTab in order, so Grids[i], tabs_[i] and rows_[i] all belong to the same
    // tab.
    for (int i = 0; i < int(tabs_.size()); ++i) {
        QTableWidget* grid = NewReportGrid(this, tabs_[size_t(i)].columns);
        Grids.push_back(grid);
        Tabs->addTab(tabPage(i, grid), tabs_[size_t(i)].title);
    }
    // A single grid needs no tab bar.
    Tabs->setTabBarAutoHide(true);
    layout_->addWidget(Tabs, 1);
    Totals = NewNamed<QLabel>("Totals", this);
    layout_->addWidget(Totals);
    // Gives each tab an empty ReportRows, so showRows can index rows_ by tab before any query.
    rows_.resize(tabs_.size());
}

QWidget* PeriodReportForm::tabPage(int, QTableWidget* grid) { return grid; }

TotalsPanel* PeriodReportForm::placeTotals(const QString& title, std::vector<PanelTotal> totals,
                                           int perLine) {
    TotalsBox = new TotalsPanel(title, std::move(totals), perLine, this);
    // Placed right after the totals label, which is then hidden; Totals must exist, so addTabs or
    // placeGrids must have run first.
    layout_->insertWidget(layout_->indexOf(Totals) + 1, TotalsBox);
    Totals->hide();
    return TotalsBox;
}

TotalsPanel* PeriodReportForm::placeTotals(const QString& title, const QStringList& captions,
                                           int perLine) {
    std::vector<PanelTotal> totals;
    // Each caption gets an empty value entry that totals() is left to fill.
    for (const QString& c : captions) totals.push_back({c, {}});
    return placeTotals(title, std::move(totals), perLine);
}

void PeriodReportForm::placeGrids(std::vector<ReportTab> tabs, const QString& totals) {
    tabs_ = std::move(tabs);
    addTabs();
    Totals->setText(totals);
}

QHBoxLayout* PeriodReportForm::addRow() {
    auto* row = new QHBoxLayout;
    layout_->addLayout(row);
    return row;
}

void PeriodReportForm::resetRows() {
    rows_.assign(tabs_.size(), {});
    queried_ = false;
    showRows();
    if (Totals) Totals->clear();
    if (TotalsBox) TotalsBox->clear();
}

const ReportRows& PeriodReportForm::Rows(int tab) const {
    static const ReportRows none;
    // An out-of-range tab gets a shared empty ReportRows.
    return tab >= 0 && tab < int(rows_.size()) ? rows_[size_t(tab)] : none;
}

void PeriodReportForm::QueryClick() {
    // An impossible or half-typed date would only bound the query to nothing and show zeros.
    QString refusal;
    // Blank dates pass; the first other text that names no day refuses the query before check() is
    // asked, and the message names it.
    for (const QString& typed : Conditions ? Conditions->dateTexts() : QStringList())
        if (!IsBlankDate(typed) && !NamesADay(typed)) {
            refusal = typed + QStringLiteral("是無效的民國日期");
            break;
        }
    if (refusal.isEmpty()) refusal = check();
    if (!refusal.isEmpty()) {
        ShowMsg(refusal, kProductName, 1);
        return;
    }
    std::vector<ReportRows> result;
    {
        // The scope ends the wait cursor and destroys the progress dialog before the grids are
        // touched.
        WaitCursor wait;
        ReportProgress progress(this, Caption(), querySteps());
        result = query(progress);
        if (progress.cancelled()) return;  // the grids keep the last complete result
    }
    // Pads with empty ReportRows when query returned fewer than one per tab, an empty vector
    // included, and drops any extra, so showRows can index every tab.
    result.resize(tabs_.size());
    rows_ = std::move(result);
    queried_ = true;
    showRows();
    if (Totals) Totals->setText(totals(rows_));
    if (TotalsBox) TotalsBox->refresh();
}

void PeriodReportForm::showRows() {
    for (size_t i = 0; i < Grids.size(); ++i) FillGrid(Grids[i], tabs_[i].columns, rows_[i]);
    gridsFilled();
}

void PeriodReportForm::offerColumnChoices(int tab, const std::vector<GridColumn>& choices,
                                          std::function<void(int, int)> chosen) {
    // tab is not checked and must be a valid index of Grids.
    QTableWidget* grid = Grids[size_t(tab)];
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid, choices, chosen](const QPoint& at) {
                const int column = grid->columnAt(at.x());
                // A click beyond the last column hits no column and shows no menu.
                if (column < 0) return;
                QMenu menu(this);
                for (size_t i = 0; i < choices.size(); ++i)
                    menu.addAction(choices[i].title, this,
                                   [chosen, column, i] { chosen(column, int(i)); });
                menu.exec(grid->viewport()->mapToGlobal(at));
            });
}

bool PeriodReportForm::replaceColumn(int tab, int column, const std::vector<GridColumn>& choices,
                                     int entry) {
    std::vector<GridColumn>& columns = tabs_[size_t(tab)].columns;
    // Copies the whole entry, mask included, then refills every grid from the last rows without
    // querying again.
    if (column < 0 || column >= int(columns.size())) return false;
    if (entry < 0 || entry >= int(choices.size())) return false;
    columns[size_t(column)] = choices[size_t(entry)];
    showRows();
    return true;
}

QPushButton* PeriodReportForm::addButton(const QString& caption) {
    if (bar_) {
        auto* b = new QPushButton(caption, bar_);
        bar_->layout()->addWidget(b);
        return b;
    }
    auto* b = new QPushButton(caption, this);
    // count() - 1 is the stretch that the first constructor put at the end.
    buttons_->insertWidget(buttons_->count() - 1, b);
    return b;
}

QPushButton* PeriodReportForm::addButton(const QString& caption, std::function<void()> clicked) {
    QPushButton* b = addButton(caption);
    connect(b, &QPushButton::clicked, this, std::move(clicked));
    return b;
}

QWidget* PeriodReportForm::addButtonBox(const QString& title) {
    auto* box = new QGroupBox(title, bar_);
    box->setLayout(new QHBoxLayout);
    bar_->layout()->addWidget(box);
    return box;
}

QPushButton* PeriodReportForm::addButton(QWidget* box, const QString& caption,
                                         std::function<void()> clicked) {
    auto* b = new QPushButton(caption, box);
    box->layout()->addWidget(b);
    connect(b, &QPushButton::clicked, this, std::move(clicked));
    return b;
}

QLabel* PeriodReportForm::addNote(const QString& text) {
    auto* note = new QLabel(text, this);
    // Inserted before the trailing stretch, so notes stack in call order between the bar and the
    // stretch.
    layout_->insertWidget(layout_->count() - 1, note);
    return note;
}

QPushButton* PeriodReportForm::addExitButton(const QString& caption) {
    return addButton(caption, [this] { Close(); });
}

bool PeriodReportForm::ensureQueried() {
    // queried_ stays false when the query was refused or cancelled, and the caller then outputs
    // nothing; after one complete query the last rows are reused.
    if (!queried_) QueryClick();
    return queried_;
}

void PeriodReportForm::PrintClick() {
    if (!ensureQueried()) return;
    // Outputs the sheet of the tab on top, as a preview.
    if (auto s = sheet(Tabs->currentIndex())) ShowSheet(s->report, SheetTarget::Preview, this);
}

void PeriodReportForm::TextClick() {
    if (ensureQueried()) saveText(Tabs->currentIndex());
}

void PeriodReportForm::saveText(int tab) {
    if (auto s = sheet(tab)) SaveSheetText(s->report, this);
}
