// The conditional customer and vendor list form.
#include "printing/partnerlists/custprint.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/waitcursor.h"
#include "printing/partnerlists/duallist.h"
#include "printing/partnerlists/printcolumns.h"
#include "reports/gridsheet.h"
#include "reports/periodreportform.h"
#include "reports/reportsheet.h"
#include "reports/sheetoutput.h"

namespace {

// Shown when run catches a failed query.
const QString kQueryFailed = QStringLiteral("查詢系統出現問題 !! 請重新執行系統或索引重建");
const QString kNoColumns = QStringLiteral("上無列印欄位! 請選擇列印欄位");
// The operator box's label switches between these two as it is checked; checked means and.
const QString kOr = QStringLiteral("條件使用（或）");
const QString kAnd = QStringLiteral("條件使用（且）");
// ColumnsClick compares the button's text with these two to know whether it is opening or
// confirming the column choice.
const QString kChooseColumns = QStringLiteral("列印欄位選擇");
const QString kConfirmColumns = QStringLiteral("選擇確認");

// One grid column per PartnerColumns entry, in the same order, so a grid column index is also an
// index into PartnerColumns.
std::vector<GridColumn> gridColumns() {
    std::vector<GridColumn> out;
    for (const PartnerColumn& c : PartnerColumns())
        out.push_back({QString::fromLatin1(c.field), c.title, {}});
    return out;
}

// Puts a caption in column 0 and a read-only box spanning columns 1 to 3 on the given row; the
// boxes only display confirmed conditions.
QLineEdit* summaryBox(QGridLayout* grid, int row, const QString& caption, QWidget* parent) {
    grid->addWidget(new QLabel(caption, parent), row, 0);
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    grid->addWidget(e, row, 1, 1, 3);
    return e;
}

// Applies the converter to each entry in order, turning chosen list entries into the codes the
// conditions need.
QStringList mapped(const QStringList& entries, QString (*of)(const QString&)) {
    QStringList out;
    for (const QString& e : entries) out << of(e);
    return out;
}

}  // namespace

TCustPrint::TCustPrint(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("CustPrint"));
    SetCaption(QStringLiteral("條件選擇查詢視窗"));
    // Closing frees the form rather than just hiding it.
    OnClose = [](TCloseAction& action) { action = caFree; };
    resize(1000, 640);
    auto* top = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    top->addLayout(left);
    auto* conditions = new QGroupBox(QStringLiteral("選擇列印條件"), this);
    auto* cg = new QGridLayout(conditions);
    NumberCheck = new QCheckBox(QStringLiteral("客戶編號"), conditions);
    NumberButton = new QPushButton(QStringLiteral("..."), conditions);
    CompositeCheck = new QCheckBox(QStringLiteral("複合條件"), conditions);
    CompositeButton = new QPushButton(QStringLiteral("..."), conditions);
    OperatorCheck = new QCheckBox(kOr, conditions);
    BadCheck = new QCheckBox(QStringLiteral("列印劣商"), conditions);
    StoppedCheck = new QCheckBox(QStringLiteral("停用客戶"), conditions);
    OverLimitCheck = new QCheckBox(QStringLiteral("超過額度客戶"), conditions);
    ClearButton = new QPushButton(QStringLiteral("..."), conditions);
    cg->addWidget(NumberCheck, 0, 0);
    cg->addWidget(NumberButton, 0, 1);
    cg->addWidget(CompositeCheck, 1, 0);
    cg->addWidget(CompositeButton, 1, 1);
    cg->addWidget(OperatorCheck, 2, 0, 1, 2);
    cg->addWidget(BadCheck, 3, 0, 1, 2);
    cg->addWidget(StoppedCheck, 4, 0, 1, 2);
    cg->addWidget(OverLimitCheck, 5, 0, 1, 2);
    AddCaptioned(cg, 6, 0, QStringLiteral("清除所有條件"), ClearButton);
    for (QPushButton* b : {NumberButton, CompositeButton, ClearButton}) b->setMaximumWidth(30);
    left->addWidget(conditions);

    auto* summary = new QGroupBox(this);
    auto* sg = new QGridLayout(summary);
    sg->addWidget(new QLabel(QStringLiteral("編號從"), summary), 0, 0);
    RangeFromBox = new QLineEdit(summary);
    sg->addWidget(RangeFromBox, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("至"), summary), 0, 2);
    RangeToBox = new QLineEdit(summary);
    sg->addWidget(RangeToBox, 0, 3);
    for (QLineEdit* e : {RangeFromBox, RangeToBox}) e->setReadOnly(true);
    NumbersBox = summaryBox(sg, 1, QStringLiteral("客戶編號"), summary);
    AreaBox = summaryBox(sg, 2, QStringLiteral("區域選擇"), summary);
    SalesBox = summaryBox(sg, 3, QStringLiteral("業務人員"), summary);
    TradeBox = summaryBox(sg, 4, QStringLiteral("行業別"), summary);
    WayBox = summaryBox(sg, 5, QStringLiteral("結帳方式"), summary);
    GradeBox = summaryBox(sg, 6, QStringLiteral("客戶級別"), summary);
    LivingBox = summaryBox(sg, 7, QStringLiteral("居住地區"), summary);
    left->addWidget(summary);
    QueryButton = new QPushButton(QStringLiteral("執行查詢"), this);
    PreviewButton = new QPushButton(QStringLiteral("列印預覽"), this);
    PrintButton = new QPushButton(QStringLiteral("執行列印"), this);
    ExitButton = new QPushButton(QStringLiteral("結束程式"), this);
    for (QPushButton* b : {QueryButton, PreviewButton, PrintButton, ExitButton}) left->addWidget(b);
    left->addStretch();

    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    auto* bar = new QHBoxLayout;
    Progress = new QProgressBar(this);
    ConfirmButton = new QPushButton(QStringLiteral("條件設定確認"), this);
    ColumnsButton = new QPushButton(kChooseColumns, this);
    bar->addWidget(Progress, 1);
    bar->addWidget(ConfirmButton);
    bar->addWidget(ColumnsButton);
    right->addLayout(bar);

    Pages = new QTabWidget(this);
    auto* numberPage = new QWidget(Pages);
    auto* np = new QGridLayout(numberPage);
    FromList = new QListWidget(numberPage);
    ToList = new QListWidget(numberPage);
    MultiCheck = new QCheckBox(QStringLiteral("複選"), numberPage);
    // The multi-pick list stays hidden until 複選 is checked and hides again when it is cleared.
    NumberPick = new DualList(numberPage);
    AddCaptioned(np, 0, 0, QStringLiteral("從"), new QLabel(QStringLiteral("至"), numberPage));
    np->addWidget(MultiCheck, 0, 2);
    np->addWidget(FromList, 1, 0);
    np->addWidget(ToList, 1, 1);
    np->addWidget(NumberPick, 1, 2);
    NumberPick->hide();
    connect(MultiCheck, &QCheckBox::toggled, NumberPick, &QWidget::setVisible);
    Pages->addTab(numberPage, QStringLiteral("客戶編號"));
    // These six pages follow the number page in this order, so each page's tab index is its
    // position here plus one; showPages selects tabs by those indexes.
    for (auto [list, title] : {std::pair{&AreaPick, "區域選擇"},
                               {&SalesPick, "業務人員"},
                               {&TradePick, "行業別"},
                               {&WayPick, "結帳方式"},
                               {&GradePick, "客戶等級"},
                               {&ColumnPick, "欄位選擇"}}) {
        *list = new DualList(Pages);
        Pages->addTab(*list, QString::fromUtf8(title));
    }
    // Entries begin with a two-digit column index. The addition is refused, and the reason shown,
    // when CheckAddColumns returns a message for the current chosen count.
    ColumnPick->canAdd = [this](const QStringList& adding) {
        std::vector<int> indexes;
        for (const QString& e : adding) indexes.push_back(e.left(2).toInt());
        const QString refusal = CheckAddColumns(ColumnPick->Chosen->count(), indexes);
        if (refusal.isEmpty()) return true;
        ShowMsg(refusal, kProductName, 1);
        return false;
    };
    // The pages stay hidden until a ... button or the column choice opens them.
    Pages->hide();
    right->addWidget(Pages, 1);
    Grid = NewReportGrid(this, gridColumns());
    // This works because the grid's columns follow PartnerColumns order.
    for (int c = 0; c < int(PartnerColumns().size()); ++c)
        Grid->setColumnWidth(c, PartnerColumns()[size_t(c)].widthPx);
    right->addWidget(Grid, 2);

    connect(NumberCheck, &QCheckBox::clicked, this, [this] { NumberCheckClick(); });
    connect(CompositeCheck, &QCheckBox::clicked, this, [this] { CompositeCheckClick(); });
    connect(NumberButton, &QPushButton::clicked, this, [this] { NumberPagesClick(); });
    connect(CompositeButton, &QPushButton::clicked, this, [this] { CompositePagesClick(); });
    connect(OperatorCheck, &QCheckBox::clicked, this, [this] { OperatorClick(); });
    connect(ConfirmButton, &QPushButton::clicked, this, [this] { ConfirmClick(); });
    connect(QueryButton, &QPushButton::clicked, this, [this] { QueryClick(); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearClick(); });
    connect(ColumnsButton, &QPushButton::clicked, this, [this] { ColumnsClick(); });
    // Preview and print both call PrintClick, which always shows a preview.
    connect(PreviewButton, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { Close(); });

    // Starting state: no mode is chosen, so both ... buttons are off, the operator box and confirm
    // button are hidden, and querying stays off until conditions are confirmed.
    NumberButton->setEnabled(false);
    CompositeButton->setEnabled(false);
    OperatorCheck->hide();
    ConfirmButton->hide();
    QueryButton->setEnabled(false);
    EnsurePrintColumns(PrintColumnsFileName());
    // The grid starts on every partner, as 清除所有條件 leaves it.
    run(AllPartnersStatement());
}

// isHidden reflects the pages' own hidden flag, so the answer is right even before the form itself
// is shown, when isVisible would be false.
bool TCustPrint::pagesShown() const { return !Pages->isHidden(); }

// Shows only the listed tabs and opens the first of them. The list must not be empty, since its
// first element is read.
void TCustPrint::showPages(std::initializer_list<int> pages) {
    for (int i = 0; i < Pages->count(); ++i)
        Pages->setTabVisible(i, std::find(pages.begin(), pages.end(), i) != pages.end());
    Pages->setCurrentIndex(*pages.begin());
    Pages->show();
}

void TCustPrint::hidePages() { Pages->hide(); }

// Empties every summary box; callers reset kept_ separately.
void TCustPrint::clearSummary() {
    for (QLineEdit* e : {RangeFromBox, RangeToBox, NumbersBox, AreaBox, SalesBox, TradeBox, WayBox,
                         GradeBox, LivingBox})
        e->clear();
}

// Query, preview, print and column choice are switched together; they stay off while conditions
// are being picked.
void TCustPrint::setActionsEnabled(bool on) {
    for (QPushButton* b : {QueryButton, PreviewButton, PrintButton, ColumnsButton})
        b->setEnabled(on);
}

// Number mode and composite mode exclude each other. Checking one unchecks and disables the other
// and turns off column choice; unchecking restores them and closes any open pages.
void TCustPrint::NumberCheckClick() {
    if (NumberCheck->isChecked()) {
        RangeFromBox->clear();
        RangeToBox->clear();
        CompositeCheck->setChecked(false);
        CompositeCheck->setEnabled(false);
        NumberButton->setEnabled(true);
        ColumnsButton->setEnabled(false);
    } else {
        ColumnsButton->setEnabled(true);
        CompositeCheck->setEnabled(true);
        NumberButton->setEnabled(false);
        hidePages();
        ConfirmButton->hide();
    }
}

// Mirrors NumberCheckClick; unchecking also hides the operator box.
void TCustPrint::CompositeCheckClick() {
    if (CompositeCheck->isChecked()) {
        NumberCheck->setEnabled(false);
        ColumnsButton->setEnabled(false);
        CompositeButton->setEnabled(true);
    } else {
        NumberCheck->setEnabled(true);
        ColumnsButton->setEnabled(true);
        CompositeButton->setEnabled(false);
        hidePages();
        OperatorCheck->hide();
        ConfirmButton->hide();
    }
}

// Each fill advances the bar by one, so the five fills in CompositePagesClick take it from 0 to
// its maximum of 5.
void TCustPrint::fill(DualList* list, const QStringList& entries) {
    list->reset(entries);
    Progress->setValue(Progress->value() + 1);
}

void TCustPrint::NumberPagesClick() {
    // With the pages open, the button cancels: it unchecks number mode and runs the same handler a
    // manual uncheck would.
    if (pagesShown()) {
        NumberCheck->setChecked(false);
        NumberCheckClick();
        return;
    }
    // Earlier confirmed conditions are dropped before a new number choice begins.
    kept_ = {};
    kept_.mode = PartnerMode::Number;
    clearSummary();
    FromList->clear();
    ToList->clear();
    setActionsEnabled(false);
    ConfirmButton->show();
    WaitCursor wait;
    const QStringList entries = PartnerNumberEntries(*ProgramContext().database);
    // The maximum is at least 1, because a 0 to 0 range would show a busy indicator. The value is
    // set straight to the count, which fills the bar, or shows 0 of 1 when there are no entries.
    Progress->setRange(0, std::max<int>(1, entries.size()));
    Progress->setValue(entries.size());
    // Both lists get the same entries, so a row position names the same number in either list.
    FromList->addItems(entries);
    ToList->addItems(entries);
    NumberPick->reset(entries);
    showPages({NumberPage});
}

void TCustPrint::CompositePagesClick() {
    // As in NumberPagesClick, a second click with the pages open cancels composite mode.
    if (pagesShown()) {
        CompositeCheck->setChecked(false);
        CompositeCheckClick();
        return;
    }
    kept_ = {};
    kept_.mode = PartnerMode::Composite;
    clearSummary();
    // Only querying is turned off here; CompositeCheckClick has already disabled the column
    // choice.
    QueryButton->setEnabled(false);
    OperatorCheck->show();
    ConfirmButton->show();
    WaitCursor wait;
    TDatabase& db = *ProgramContext().database;
    Progress->setRange(0, 5);
    Progress->setValue(0);
    fill(AreaPick, AreaEntries(db));
    fill(SalesPick, SalespersonEntries(db));
    fill(TradePick, TradeEntries(db));
    fill(WayPick, WayEntries(db));
    fill(GradePick, GradeEntries(db));
    showPages({AreaPage, SalesPage, TradePage, WayPage, GradePage});
}

void TCustPrint::OperatorClick() {
    OperatorCheck->setText(OperatorCheck->isChecked() ? kAnd : kOr);
}

// Confirming closes the pages and re-enables the actions, then stores the choice in kept_
// according to the mode and mirrors it in the summary boxes.
void TCustPrint::ConfirmClick() {
    setActionsEnabled(true);
    hidePages();
    OperatorCheck->hide();
    ConfirmButton->hide();
    if (kept_.mode == PartnerMode::Number) {
        const int from = FromList->currentRow(), to = ToList->currentRow();
        // A selection in both lists makes a range: From row 7 and To row 2 give the entry at row 2
        // as start and the one at row 7 as end. Otherwise the 複選 list supplies separate numbers,
        // even when nothing is chosen there.
        if (from >= 0 && to >= 0) {
            // The smaller list position is the start, whichever list it was chosen in.
            const QString a = NumberOfEntry(FromList->item(std::min(from, to))->text());
            const QString b = NumberOfEntry(ToList->item(std::max(from, to))->text());
            kept_.rangeFrom = a;
            kept_.rangeTo = b;
            RangeFromBox->setText(a);
            RangeToBox->setText(b);
        } else {
            kept_.numbers = mapped(NumberPick->chosen(), NumberOfEntry);
            NumbersBox->setText(kept_.numbers.join(QStringLiteral(", ")));
        }
    } else if (kept_.mode == PartnerMode::Composite) {
        kept_.areas = AreaPick->chosen();
        kept_.salespeople = SalesPick->chosen();
        kept_.trades = TradePick->chosen();
        // Ways and grades are stored as the codes their entries map to, while the summary boxes
        // show the entries as chosen.
        kept_.ways = mapped(WayPick->chosen(), WayOfEntry);
        kept_.grades = mapped(GradePick->chosen(), GradeOfEntry);
        const QString sep = QStringLiteral(", ");
        AreaBox->setText(AreaPick->chosen().join(sep));
        SalesBox->setText(SalesPick->chosen().join(sep));
        TradeBox->setText(TradePick->chosen().join(sep));
        WayBox->setText(WayPick->chosen().join(sep));
        GradeBox->setText(GradePick->chosen().join(sep));
    }
    // Both modes end here: their checks are cleared and enabled again, and the ... buttons stay
    // off until a mode is checked.
    for (QCheckBox* c : {NumberCheck, CompositeCheck}) {
        c->setChecked(false);
        c->setEnabled(true);
    }
    NumberButton->setEnabled(false);
    CompositeButton->setEnabled(false);
}

// Reads the rows into rows_, which PrintClick later prints, and then fills the grid. A
// std::exception clears rows_ and the grid before the message, so printing never uses the previous
// result.
void TCustPrint::run(const ReportStatement& statement) {
    WaitCursor wait;
    try {
        rows_ = ReadRows(*ProgramContext().database, statement.sql, statement.params);
    } catch (const std::exception&) {
        rows_ = {};
        FillGrid(Grid, gridColumns(), rows_);
        ShowMsg(kQueryFailed, kProductName, 1);
        return;
    }
    FillGrid(Grid, gridColumns(), rows_);
}

void TCustPrint::QueryClick() {
    // kept_ holds the confirmed conditions. The operator and the three flag boxes are read at
    // query time, so changing them needs no confirm.
    PartnerConditions c = kept_;
    c.useAnd = OperatorCheck->isChecked();
    c.bad = BadCheck->isChecked();
    c.stopped = StoppedCheck->isChecked();
    c.overLimit = OverLimitCheck->isChecked();
    run(PartnerListStatement(c));
}

// The three flag boxes keep their state; only the confirmed conditions and the summary are
// dropped.
void TCustPrint::ClearClick() {
    kept_ = {};
    clearSummary();
    run(AllPartnersStatement());
}

void TCustPrint::ColumnsClick() {
    // The button's text tells which step runs. Opening is refused while other pages are open or a
    // mode is checked.
    if (ColumnsButton->text() == kChooseColumns) {
        if (pagesShown() || NumberCheck->isChecked() || CompositeCheck->isChecked()) return;
        ColumnsButton->setText(kConfirmColumns);
        NumberCheck->setEnabled(false);
        CompositeCheck->setEnabled(false);
        QStringList all, stored;
        // The available list holds every column except the stored ones, which go to the chosen
        // list in their stored order.
        for (int i = 0; i < int(PartnerColumns().size()); ++i) all << PartnerColumnEntry(i);
        for (int i : ReadPrintColumns(PrintColumnsFileName())) stored << PartnerColumnEntry(i);
        for (const QString& s : stored) all.removeAll(s);
        ColumnPick->reset(all);
        ColumnPick->Chosen->addItems(stored);
        showPages({ColumnPage});
        return;
    }
    hidePages();
    NumberCheck->setEnabled(true);
    CompositeCheck->setEnabled(true);
    ColumnsButton->setText(kChooseColumns);
    // Only a confirmed, non-empty choice replaces the stored one.
    std::vector<int> chosen;
    // Each entry starts with its two-digit column index, and those indexes are what gets written.
    for (const QString& e : ColumnPick->chosen()) chosen.push_back(e.left(2).toInt());
    if (!chosen.empty() && !WritePrintColumns(PrintColumnsFileName(), chosen))
        ShowMsg(QStringLiteral("無法寫入檔案") + PrintColumnsFileName(), kProductName, 1);
}

void TCustPrint::PrintClick() {
    // The columns come from the file, not from the grid, which shows every column.
    std::vector<int> columns = ReadPrintColumns(PrintColumnsFileName());
    if (columns.empty()) {
        ShowMsg(kNoColumns, kProductName, 1);
        return;
    }
    // The sheet has room for nine columns.
    if (columns.size() > 9) columns.resize(9);
    std::vector<GridColumnView> views;
    // Each stored index picks a PartnerColumns entry for the field, title and width.
    for (int i : columns) {
        const PartnerColumn& c = PartnerColumns()[size_t(i)];
        GridColumnView v;
        v.field = QString::fromLatin1(c.field);
        v.title = c.title;
        v.widthPx = c.widthPx;
        views.push_back(v);
    }
    ReportSheet sheet;
    // The sheet prints the rows of the last run; no new query is made.
    sheet.rows = rows_;
    BuildGridReport(sheet.report, views, Caption(), 0);
    // An empty result still produces a page.
    sheet.report.printWhenEmpty = true;
    sheet.bind();
    ShowSheet(sheet.report, SheetTarget::Preview, this);
}
