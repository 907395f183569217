// The hour-slot and weekday analysis forms.
#include "analyses/retail/retailforms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "analyses/retail/retailanalyses.h"
#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "platform/ui/formregistry.h"
#include "reports/conditions.h"

namespace {

// The frame's buttons under the analyses' own captions.
void StoreButtons(PeriodReportForm& f) {
    // Both analysis constructors call this first, putting the analyses' captions on the frame's
    // four buttons.
    f.QueryButton->setText(QStringLiteral("執行查詢"));
    f.PrintButton->setText(QStringLiteral("列　　印"));
    f.TextButton->setText(QStringLiteral("存　　檔"));
    f.ExitButton->setText(QStringLiteral("離　　開"));
}

}  // namespace

TQPD3FORM::TQPD3FORM(QWidget* parent)
    : StatReportForm(
          QStringLiteral("QPD3FORM"), QStringLiteral("時段銷售分析表"),
          {{QStringLiteral("銷售日期"), LayoutControl::DateRange, QStringLiteral("DATE")}},
          {{QString(),
            {{"TIMENO", "時段", {}}, {"MONEYA", "實收金額", "#,##0.##"}, {"REM", "時段說明", {}}}}},
          parent) {
    StoreButtons(*this);
    // This builds the hour row: two spin boxes limited to 0..24, with the second starting at 24 so
    // the default spans the whole day. It goes in at position 1 of the form's layout.
    auto* hours = new QWidget(this);
    auto* row = new QHBoxLayout(hours);
    row->setContentsMargins(0, 0, 0, 0);
    SpinEdit1 = new QSpinBox(hours);
    SpinEdit2 = new QSpinBox(hours);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    for (QSpinBox* s : {SpinEdit1, SpinEdit2}) {
        s->setRange(0, 24);
        s->setMinimumWidth(60);
    }
    SpinEdit2->setValue(24);
    row->addWidget(new QLabel(QStringLiteral("銷售時間"), hours));
    row->addWidget(SpinEdit1);
    row->addWidget(new QLabel(QStringLiteral("～"), hours));
    row->addWidget(SpinEdit2);
    row->addStretch();
    layout_->insertWidget(1, hours);
}

std::vector<ReportRows> TQPD3FORM::query(ReportProgress&) {
    // The date texts go through unchanged; QueryHourSlots treats a blank one as no bound.
    return {QueryHourSlots(db(), Conditions->text(QStringLiteral("DATE"), 0),
                           Conditions->text(QStringLiteral("DATE"), 1), SpinEdit1->value(),
                           SpinEdit2->value())};
}

// After each fill the columns are widened to their contents so the long REM slot text shows whole.
void TQPD3FORM::gridsFilled() { Grids[0]->resizeColumnsToContents(); }

std::unique_ptr<ReportSheet> TQPD3FORM::sheet(int) {
    // The sheet takes the rows of the last query and the dates and hours as they stand in the
    // edits at print time.
    return HourSlotSheet(Rows(0), {Conditions->text(QStringLiteral("DATE"), 0),
                                   Conditions->text(QStringLiteral("DATE"), 1), SpinEdit1->value(),
                                   SpinEdit2->value()});
}

namespace {

std::vector<GridColumn> WeekColumns(const QStringList& titles) {
    // W1..W7 take the given titles; titles.value gives an empty title when there are fewer. The
    // constructor's WeekColumns({}) therefore starts with untitled day columns until setTitles
    // runs.
    std::vector<GridColumn> columns;
    for (int c = 0; c < 7; ++c)
        columns.push_back(
            {QStringLiteral("W%1").arg(c + 1), titles.value(c), QStringLiteral("#,##0")});
    columns.push_back({QStringLiteral("TOT"), QStringLiteral("合計"), QStringLiteral("#,##0")});
    return columns;
}

}  // namespace

TQPD4FORM::TQPD4FORM(QWidget* parent)
    : StatReportForm(
          QStringLiteral("QPD4FORM"), QStringLiteral("一週銷售分析表"),
          {{QStringLiteral("銷售日期區間"), LayoutControl::DateRange, QStringLiteral("DATE")}},
          {{QString(), WeekColumns({})}}, parent) {
    StoreButtons(*this);
    // Both dates default to today, and the first titles follow today's weekday without "總計".
    const QDate today = ProgramContext().today();
    Conditions->setText(QStringLiteral("DATE"), RocToday(today), 0);
    Conditions->setText(QStringLiteral("DATE"), RocToday(today), 1);
    setTitles(WeekdayTitles(today, false));
}

QStringList TQPD4FORM::Titles() const {
    QStringList t;
    // Reads the titles back from the grid's columns, so the sheet prints whatever heads the grid
    // shows. After a query with both dates, these carry "總計".
    for (int c = 0; c < 7; ++c) t << tabs_[0].columns[size_t(c)].title;
    return t;
}

void TQPD4FORM::setTitles(const QStringList& titles) {
    tabs_[0].columns = WeekColumns(titles);
    showRows();
}

std::vector<ReportRows> TQPD4FORM::query(ReportProgress&) {
    const QString from = Conditions->text(QStringLiteral("DATE"), 0);
    const QString to = Conditions->text(QStringLiteral("DATE"), 1);
    // Without both dates the table is not refilled: the grid shows what it holds.
    if (IsBlankDate(from) || IsBlankDate(to)) return {WeekdayTotals(db())};
    // The first date decides the column order: W1 is its weekday. The titles are switched before
    // the rows are returned, so grid and sheet agree.
    const QDate first = RocStrToDate(NormRocDate(from.trimmed()));
    tabs_[0].columns = WeekColumns(WeekdayTitles(first, true));
    return {QueryWeekdays(db(), first, RocStrToDate(NormRocDate(to.trimmed())))};
}

std::unique_ptr<ReportSheet> TQPD4FORM::sheet(int) {
    return WeekdaySheet(Rows(0), Titles(), Conditions->text(QStringLiteral("DATE"), 0),
                        Conditions->text(QStringLiteral("DATE"), 1));
}

void RegisterRetailAnalysisForms() {
    FormRegistry::Register(QStringLiteral("QPD3FORM"), [] { return new TQPD3FORM; });
    FormRegistry::Register(QStringLiteral("QPD4FORM"), [] { return new TQPD4FORM; });
}
