// The chart condition forms and the chart window over a work table.
#include "analyses/charts/chartforms.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>

#include "basicdata/chgoodsform.h"
#include "basicdata/tchcusfac1form.h"
#include "basicdata/tchcusfacform.h"
#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/layouttable.h"
#include "platform/ui/waitcursor.h"
#include "reports/periodreportform.h"

namespace {

// The program's shared database, which every click handler reads and writes through.
TDatabase& Db() { return *ProgramContext().database; }

// The grid shows the work table's Title, Xtxt and Y columns, with Y formatted with thousands
// separators and up to two decimals.
const std::vector<GridColumn> kGridColumns = {
    {"Title", "名稱", {}}, {"Xtxt", "Ｘ軸說明", {}}, {"Y", "數值", "#,##0.##"}};

// What the chart window draws over the shared chart builder: the bubbles, whose size grows
// with the square root of their value (so their area follows it).
void SizeBubbles(QChart* chart, double largest) {
    // Without a positive largest value there is no scale, so the markers keep their default size.
    if (!chart || largest <= 0) return;
    for (QAbstractSeries* s : chart->series()) {
        auto* scatter = qobject_cast<QScatterSeries*>(s);
        if (!scatter) continue;
        const QList<QPointF> points = scatter->points();
        double widest = 0;
        for (int i = 0; i < points.size(); ++i) {
            // Sizes run from 6 to 50. With largest 100, a value of 25 gives 6 + 44 × 0.5 = 28 and
            // a value of 100 gives 50; a negative value is treated as 0 and gets size 6.
            const double size = 6 + 44 * std::sqrt(std::max(0.0, points[i].y()) / largest);
            scatter->setPointConfiguration(i, QXYSeries::PointConfiguration::Size, size);
            widest = std::max(widest, size);
        }
        // The axes leave room for the widest bubble at their ends.
        if (widest > 0) scatter->setMarkerSize(widest);
    }
}

}  // namespace

// Turns the work table's one row per point into one row per X, with an L<line> column per line. It
// then builds a ChartSpec for the chosen kind and adds the 3D, depth and marks controls to the
// window.
ChartWindow* NewChartTableWindow(int number, const QString& caption, const QString& chartKind,
                                 const ReportRows& table, QWidget* parent) {
    // One row per X position, one field per line: the shape the chart builder draws.
    ReportRows rows;
    rows.fields = QStringList{QStringLiteral("X"), QStringLiteral("XTXT")};
    std::map<int, int> rowOfX;
    std::map<int, QString> titles;
    double largest = 0;
    // First pass: the map collects every X in ascending order, and titles keeps the first title
    // seen for each line.
    for (int r = 0; r < table.size(); ++r) {
        const int x = int(table.number(r, QStringLiteral("X")));
        const int line = int(table.number(r, QStringLiteral("Lineid")));
        if (!rowOfX.count(x)) {
            rowOfX[x] = -1;
        }
        titles.emplace(line, table.text(r, QStringLiteral("Title")));
    }
    // Rows are appended in ascending X order, and each map entry then holds its row's index.
    for (auto& [x, row] : rowOfX) {
        row = rows.append();
        rows.set(row, QStringLiteral("X"), x);
    }
    for (int r = 0; r < table.size(); ++r) {
        const int row = rowOfX[int(table.number(r, QStringLiteral("X")))];
        if (rows.text(row, QStringLiteral("XTXT")).isEmpty())
            rows.set(row, QStringLiteral("XTXT"), table.text(r, QStringLiteral("Xtxt")));
        const double y = table.number(r, QStringLiteral("Y"));
        largest = std::max(largest, y);
        rows.set(row, QStringLiteral("L%1").arg(int(table.number(r, QStringLiteral("Lineid")))), y);
    }
    // Any text other than line, pie or point draws bars.
    ChartKind kind = ChartKind::Bar;
    if (chartKind == QLatin1String("line"))
        kind = ChartKind::Line;
    else if (chartKind == QLatin1String("pie"))
        kind = ChartKind::Pie;
    else if (chartKind == QLatin1String("point"))
        kind = ChartKind::Scatter;
    // A scatter chart places its points by the numeric X; the other kinds use the XTXT labels as
    // categories.
    ChartSpec spec{caption,
                   QString(),
                   QString(),
                   kind,
                   kind == ChartKind::Scatter ? QStringLiteral("X") : QStringLiteral("XTXT"),
                   {}};
    // One series per line, in ascending line number, named by that line's title.
    for (const auto& [line, title] : titles)
        spec.series.push_back({QStringLiteral("L%1").arg(line), title});
    // With a single line, each point gets its own colour instead of one colour for the whole
    // series.
    spec.colourEach = titles.size() == 1;
    spec.marks = true;
    if (kind == ChartKind::Scatter) spec.labelField = QStringLiteral("XTXT");
    auto* w = new ChartWindow(spec, rows, parent);
    w->SetName(QStringLiteral("DBGRAPH%1FORM").arg(number));
    // "標記": the value marks, ticked when the window opens.
    auto* marks = new QCheckBox(QStringLiteral("標記"), w);
    marks->setObjectName(QStringLiteral("CheckBox2"));
    marks->setChecked(true);
    // "3D" and its depth in percent: ticked at 20 when the window opens.
    auto* threeD = new QCheckBox(QStringLiteral("3D"), w);
    threeD->setObjectName(QStringLiteral("CheckBox1"));
    threeD->setChecked(true);
    auto* depth = new QSpinBox(w);
    depth->setObjectName(QStringLiteral("SpinEdit1"));
    depth->setRange(1, 100);
    depth->setSingleStep(10);
    depth->setValue(20);
    // The controls go into the window's first row, right after its series boxes, and only when
    // that first item is a box layout.
    if (auto* bar = qobject_cast<QBoxLayout*>(w->layout()->itemAt(0)->layout())) {
        int at = int(w->SeriesBoxes.size());
        for (QWidget* c : std::initializer_list<QWidget*>{
                 threeD, depth, new QLabel(QStringLiteral("%"), w), marks})
            bar->insertWidget(at++, c);
    }
    // Depth is 0 when 3D is unticked, otherwise the spin box's percent. Both controls call this
    // same function.
    auto depthChosen = [w, threeD, depth] {
        w->SetDepth(threeD->isChecked() ? depth->value() : 0);
    };
    QObject::connect(threeD, &QCheckBox::toggled, w, depthChosen);
    QObject::connect(depth, &QSpinBox::valueChanged, w, depthChosen);
    // Bubble sizing applies only to scatter charts whose largest value is positive.
    const double bubbles = kind == ChartKind::Scatter ? largest : 0;
    if (bubbles > 0) w->SetDecorator([bubbles](QChart* chart) { SizeBubbles(chart, bubbles); });
    QObject::connect(marks, &QCheckBox::toggled, w, [w](bool on) { w->SetMarks(on); });
    // Applies the initial 3D state (ticked, depth 20) once, because neither control has emitted a
    // change yet.
    depthChosen();
    return w;
}

// Builds four columns above the result grid: dates and entities, layouts and styles, periods, and
// figures. number picks the member whose entities, figures and captions fill them.
ChartConditionForm::ChartConditionForm(int number, QWidget* parent)
    : TForm(parent), member_(ChartMember(number)) {
    SetName(QStringLiteral("GRAPH%1FORM").arg(number));
    SetCaption(member_.caption);
    resize(1000, 680);
    OnCreate = [this] { LogFormUse(Caption()); };
    // Each activation moves the figure list back to its first figure.
    OnActivate = [this] {
        if (ListBox3->count()) ListBox3->setCurrentRow(0);
    };
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);

    // Dates and entities.
    auto* left = new QVBoxLayout;
    top->addLayout(left, 2);
    // The vendor chart labels its range differently. The control name DATE is what every handler
    // reads.
    Dates = new LayoutPanel({{number == 2 ? QStringLiteral("期間統計") : QStringLiteral("資料區間"),
                              LayoutControl::DateRange, QStringLiteral("DATE")}},
                            1, this);
    left->addWidget(Dates);
    auto* entityRow = new QHBoxLayout;
    left->addLayout(entityRow);
    entityRow->addWidget(new QLabel(member_.entityCaption, this));
    // Members 1 to 3 add one picked entity at a time. Members 4 to 6 fill the whole list at once.
    const bool picked = number <= 3;
    EntityButton = new QPushButton(picked ? QStringLiteral("增加") : QStringLiteral("所有"), this);
    auto* remove = new QPushButton(QStringLiteral("移除"), this);
    auto* clear = new QPushButton(QStringLiteral("清除"), this);
    entityRow->addWidget(EntityButton);
    entityRow->addWidget(remove);
    entityRow->addWidget(clear);
    RankButton = nullptr;
    // The buyer chart has no ranking button, and RankedEntities has no case for it either.
    if (number != 5) {
        RankButton = new QPushButton(number == 2   ? QStringLiteral("進貨金額前10名")
                                     : number == 6 ? QStringLiteral("銷貨金額排序")
                                                   : QStringLiteral("銷貨金額前10名"),
                                     this);
        entityRow->addWidget(RankButton);
        connect(RankButton, &QPushButton::clicked, this, [this] { RankClick(); });
    }
    entityRow->addStretch();
    auto* listRow = new QHBoxLayout;
    left->addLayout(listRow);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    listRow->addWidget(ListBox1, 1);
    auto* arrows = new QVBoxLayout;
    listRow->addLayout(arrows);
    auto* up = new QPushButton(QStringLiteral("▲"), this);
    auto* down = new QPushButton(QStringLiteral("▼"), this);
    arrows->addWidget(up);
    arrows->addWidget(down);
    arrows->addStretch();
    connect(EntityButton, &QPushButton::clicked, this, [this] { EntityClick(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveClick(); });
    connect(clear, &QPushButton::clicked, ListBox1, &QListWidget::clear);
    connect(up, &QPushButton::clicked, this, [this] { MoveClick(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveClick(1); });

    // Layouts.
    auto* layouts = new QVBoxLayout;
    top->addLayout(layouts, 1);
    RadioButton2 = new QRadioButton(QStringLiteral("以欄位為X軸，固定時間"), this);
    RadioButton1 = new QRadioButton(QStringLiteral("以時間為X軸，固定欄位"), this);
    RadioButton3 = new QRadioButton(QStringLiteral("固定") + member_.entityCaption, this);
    // Every toggle calls layoutChanged, so one switch fires it twice: once for the button turning
    // off and once for the button turning on.
    for (QRadioButton* r : {RadioButton2, RadioButton1, RadioButton3}) {
        layouts->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this] { layoutChanged(); });
    }
    auto* styleBox = new QGroupBox(QStringLiteral("圖形樣式"), this);
    auto* styleLayout = new QVBoxLayout(styleBox);
    for (const char* s : {"長條圖", "曲線圖", "餅形圖", "泡泡圖"}) {
        Styles.push_back(new QRadioButton(QString::fromUtf8(s), styleBox));
        styleLayout->addWidget(Styles.back());
    }
    // The order of the style buttons must match the kinds table in ChartKindText.
    Styles.front()->setChecked(true);
    layouts->addWidget(styleBox);
    auto* showButton = new QPushButton(QStringLiteral("顯示圖形"), this);
    auto* generate = new QPushButton(QStringLiteral("產生圖形資料"), this);
    layouts->addWidget(showButton);
    layouts->addWidget(generate);
    layouts->addStretch();
    connect(showButton, &QPushButton::clicked, this, [this] { ShowClick(); });
    connect(generate, &QPushButton::clicked, this, [this] { GenerateClick(); });

    // Periods.
    auto* periods = new QVBoxLayout;
    top->addLayout(periods, 1);
    auto* periodRow = new QHBoxLayout;
    periods->addLayout(periodRow);
    periodRow->addWidget(new QLabel(QStringLiteral("時間"), this));
    PeriodClear = new QPushButton(QStringLiteral("清除"), this);
    YearButton = new QPushButton(QStringLiteral("年"), this);
    MonthButton = new QPushButton(QStringLiteral("月"), this);
    for (QPushButton* b : {PeriodClear, YearButton, MonthButton}) periodRow->addWidget(b);
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    periods->addWidget(ListBox2, 1);
    connect(PeriodClear, &QPushButton::clicked, ListBox2, &QListWidget::clear);
    connect(YearButton, &QPushButton::clicked, this, [this] { YearClick(); });
    connect(MonthButton, &QPushButton::clicked, this, [this] { MonthClick(); });

    // Figures.
    auto* figures = new QVBoxLayout;
    top->addLayout(figures, 1);
    figures->addWidget(new QLabel(QStringLiteral("欄位"), this));
    ListBox3 = new QListWidget(this);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    // The figure list holds the member's figures in their order, so its current row is the figure
    // index ChartPoints expects.
    for (const ChartFigureDef& f : member_.figures) ListBox3->addItem(f.name);
    ListBox3->setCurrentRow(0);
    figures->addWidget(ListBox3, 1);

    DBGRIDW1 = NewReportGrid(this, kGridColumns);
    DBGRIDW1->setObjectName(QStringLiteral("DBGRIDW1"));
    outer->addWidget(DBGRIDW1, 1);

    RadioButton2->setChecked(true);
    layoutChanged();
}

// When none of the three buttons is checked, the first layout is reported.
PointLayout ChartConditionForm::Layout() const {
    if (RadioButton1->isChecked()) return PointLayout::PeriodsOnX;
    if (RadioButton3->isChecked()) return PointLayout::FixedEntity;
    return PointLayout::FiguresOnX;
}

void ChartConditionForm::SetLayout(PointLayout layout) {
    (layout == PointLayout::PeriodsOnX    ? RadioButton1
     : layout == PointLayout::FixedEntity ? RadioButton3
                                          : RadioButton2)
        ->setChecked(true);
}

void ChartConditionForm::layoutChanged() {
    // Periods matter only in the second and third layouts, so the period list and its buttons are
    // disabled in the first.
    const bool periods = !RadioButton2->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{ListBox2, PeriodClear, YearButton, MonthButton})
        w->setEnabled(periods);
}

// The index of the checked style button picks the kind; when none is checked the chart is a bar
// chart.
QString ChartConditionForm::ChartKindText() const {
    static const char* const kinds[] = {"bar", "line", "pie", "point"};
    for (size_t i = 0; i < Styles.size(); ++i)
        if (Styles[i]->isChecked()) return QString::fromLatin1(kinds[i]);
    return QStringLiteral("bar");
}

// The caption is the title followed by the typed range in brackets. The second layout adds the
// current figure, and the third adds the selected entity, or the first entity when none is
// selected.
QString ChartConditionForm::ChartCaption() const {
    QString caption = member_.title + QStringLiteral("(") + Dates->text(QStringLiteral("DATE"), 0) +
                      QStringLiteral("～") + Dates->text(QStringLiteral("DATE"), 1) +
                      QStringLiteral(")");
    if (Layout() == PointLayout::PeriodsOnX && ListBox3->currentItem())
        caption += QStringLiteral("-") + ListBox3->currentItem()->text();
    if (Layout() == PointLayout::FixedEntity && ListBox1->count()) {
        const int row = ListBox1->currentRow() >= 0 ? ListBox1->currentRow() : 0;
        caption += QStringLiteral("-") + ListBox1->item(row)->text();
    }
    return caption;
}

void ChartConditionForm::GenerateClick() {
    // An empty entity list would produce no points, so generation stops with a message.
    if (ListBox1->count() == 0) {
        ShowMsg(QStringLiteral("查詢資料條件不足!! 請選擇客戶資料"), kProductName, 1);
        return;
    }
    WaitCursor wait;
    // Selecting the first row makes request.selected a valid index for the third layout.
    if (ListBox1->currentRow() < 0) ListBox1->setCurrentRow(0);
    ChartRequest request;
    request.layout = Layout();
    for (int i = 0; i < ListBox1->count(); ++i) request.entities << ListBox1->item(i)->text();
    request.selected = ListBox1->currentRow();
    // When there is no current figure, 0 is sent, meaning the first figure.
    request.figure = std::max(0, ListBox3->currentRow());
    for (int i = 0; i < ListBox2->count(); ++i) request.periods << ListBox2->item(i)->text();
    request.from = Dates->text(QStringLiteral("DATE"), 0);
    request.to = Dates->text(QStringLiteral("DATE"), 1);
    // The points are summed before the table is emptied: a failing statement leaves the last
    // chart whole.
    const std::vector<ChartPoint> points = ChartPoints(Db(), member_, request);
    WriteChartTable(Db(), member_.number, points);
    // Records that a generation ran, so ShowClick draws an empty table instead of refusing.
    generated_ = true;
    showTable();
}

void ChartConditionForm::showTable() {
    // Refills the grid from the work table written by the last generation.
    FillGrid(DBGRIDW1, kGridColumns, ReadChartTable(Db(), member_.number));
}

void ChartConditionForm::ShowClick() {
    // The third layout names its entity in the title; without one there is nothing to fix.
    if (Layout() == PointLayout::FixedEntity && ListBox1->count() == 0) {
        ShowMsg(QStringLiteral("查詢資料條件不足!! 請選擇客戶資料"), kProductName, 1);
        return;
    }
    // Before any generation the work table has nothing to draw: the chart would be empty axes
    // without a word. A generation that wrote no point (no periods listed) draws its empty chart.
    const ReportRows table = ReadChartTable(Db(), member_.number);
    if (table.size() == 0 && !generated_) {
        ShowMsg(QStringLiteral("無圖形資料，請先按「產生圖形資料」"), kProductName, 1);
        return;
    }
    // The window is owned here and destroyed when ShowClick returns, after ShowModal or the hook
    // has finished.
    std::unique_ptr<ChartWindow> window(
        NewChartTableWindow(member_.number, ChartCaption(), ChartKindText(), table));
    window->SetOwnWindow(true);
    // When ChartHook is set, it receives the window instead of the window being shown modally.
    if (ChartHook)
        ChartHook(*window);
    else
        window->ShowModal();
}

// Takes YearPeriods or MonthPeriods. A blank date shows 資料區間錯誤 and leaves the current list as it
// is; otherwise the list is replaced.
void ChartConditionForm::fillPeriods(std::optional<QStringList> (*periods)(const QString&,
                                                                           const QString&)) {
    const auto list =
        periods(Dates->text(QStringLiteral("DATE"), 0), Dates->text(QStringLiteral("DATE"), 1));
    if (!list) {
        ShowMessage(QStringLiteral("資料區間錯誤"));
        return;
    }
    ListBox2->clear();
    ListBox2->addItems(*list);
}

void ChartConditionForm::YearClick() { fillPeriods(YearPeriods); }

void ChartConditionForm::MonthClick() { fillPeriods(MonthPeriods); }

// A new item goes before the current row, or at the end when nothing is selected.
void ChartConditionForm::insertEntity(const QString& item) {
    const int row = ListBox1->currentRow();
    ListBox1->insertItem(row >= 0 ? row : ListBox1->count(), item);
}

void ChartConditionForm::EntityClick() {
    const int n = member_.number;
    // Members 4 to 6 replace the list with all their entities for the typed range.
    if (n >= 4) {
        WaitCursor wait;
        ListBox1->clear();
        ListBox1->addItems(AllEntities(Db(), n, Dates->text(QStringLiteral("DATE"), 0),
                                       Dates->text(QStringLiteral("DATE"), 1)));
        return;
    }
    // Goods open a picker over all of GOODS, and the chosen row is read from the query after the
    // picker closes.
    if (n == 3) {
        TQuery query;
        query.SetDatabaseName(Db().DatabaseName());
        query.SQL().Add(QStringLiteral("SELECT * FROM GOODS"));
        query.Open();
        std::unique_ptr<TCHGOODSFORM> picker(CreateForm<TCHGOODSFORM>());
        picker->DataSource1.SetDataSet(&query);
        picker->ShowModal();
        // A cancelled pick, or an empty GOODS table, adds nothing.
        if (!picker->Chosen || query.IsEmpty()) return;
        insertEntity(
            QStringLiteral("(") + query.FieldByName(QStringLiteral("GOODSNO"))->AsString() +
            QStringLiteral(")") + query.FieldByName(QStringLiteral("GOODSNAME"))->AsString());
        return;
    }
    // Only members 1 and 2 reach this point: customers use TCHCUSFAC1FORM and vendors use
    // TCHCUSFACFORM.
    std::unique_ptr<TCHCUSFACFORM> picker(n == 1 ? new TCHCUSFAC1FORM : new TCHCUSFACFORM);
    picker->DoCreate();
    picker->ShowModal();
    if (!picker->Chosen) return;
    insertEntity(
        QStringLiteral("(") + picker->Query1.FieldByName(QStringLiteral("CUSFACID"))->AsString() +
        QStringLiteral(")") + picker->Query1.FieldByName(QStringLiteral("CORP"))->AsString());
}

// The ranking replaces the whole entity list.
void ChartConditionForm::RankClick() {
    WaitCursor wait;
    const QStringList items =
        RankedEntities(Db(), member_.number, Dates->text(QStringLiteral("DATE"), 0),
                       Dates->text(QStringLiteral("DATE"), 1));
    ListBox1->clear();
    ListBox1->addItems(items);
}

void ChartConditionForm::RemoveClick() {
    const int row = ListBox1->currentRow();
    // takeItem hands ownership of the item back, so it is deleted here.
    if (row >= 0) delete ListBox1->takeItem(row);
}

// Example: row 2 with step -1 moves the item to row 1 and keeps it selected. A move past either
// end is ignored.
void ChartConditionForm::MoveClick(int step) {
    const int row = ListBox1->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= ListBox1->count()) return;
    QListWidgetItem* item = ListBox1->takeItem(row);
    ListBox1->insertItem(to, item);
    ListBox1->setCurrentRow(to);
}

// Registers GRAPH1FORM to GRAPH6FORM, each building a ChartConditionForm for its own number.
void RegisterChartForms() {
    for (int n = 1; n <= 6; ++n)
        FormRegistry::Register(QStringLiteral("GRAPH%1FORM").arg(n),
                               [n] { return new ChartConditionForm(n); });
}
