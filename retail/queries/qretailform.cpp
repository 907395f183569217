// The store query screen: the shift list, its drill-down into one shift and the counter cash
// sheet of the shifts listed.
#include "retail/queries/qretailform.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/ui/messagebox.h"
#include "retail/queries/retailqueries.h"
#include "retail/shift/shiftrules.h"

namespace {

const QString kMoney = QStringLiteral("#,##0");

// Db dereferences the database pointer without checking it. CounterChoices checks it first because
// it runs while the constructor's arguments are built.
TDatabase& Db() { return *ProgramContext().database; }

QStringList CounterChoices() {
    // The leading empty entry lets a counter combo be left blank. ReadShiftList applies a counter
    // range only when both names are given.
    QStringList names{QString()};
    if (ProgramContext().database) names << TShiftRules(ProgramContext()).CounterNames();
    return names;
}

// The tab order must match the Tab enum (shift, slips, cash, hand-over), because query and the
// slots index rows and grids by those values. The untitled PRODUCTn columns after each count, and
// COUNTTOTAL, are filled by ReadHandOver.
std::vector<ReportTab> Tabs() {
    return {
        {QStringLiteral("員工簽入記錄"),
         {{"COUNTERNAME", "收銀台", {}},
          {"RETAILID", "登錄ID", "0"},
          {"STARTDATE", "登錄日期", {}},
          {"STARTTIME", "登錄時間", {}},
          {"MONEYA", "期初金額", kMoney},
          {"SALEMONEY", "零售金額", kMoney},
          {"COUNTERMONEY", "櫃台金額", kMoney},
          {"PREVID", "前次登錄ID", "0"},
          {"PREVSALE", "前次零售金額", kMoney},
          {"PREVMONEY", "前次結餘金額", kMoney},
          {"USERNAME", "收銀員", {}},
          {"STORENAME", "倉庫", {}},
          {"NOTE", "備註", {}}}},
        {QStringLiteral("零售單"),
         {{"SALENO", "零售單號", {}},
          {"OLDSALENO", "原零售單", {}},
          {"NEWSALENO", "新零售單", {}},
          {"SALEDATE", "銷售日期", {}},
          {"SALETIME", "銷售時間", {}},
          {"SALENAME", "銷售員", {}},
          {"MONEYA", "總金額", kMoney},
          {"FREEMONEY", "折讓金額", kMoney},
          {"MONEY1", "現金", kMoney},
          {"MONEY5", "刷卡", kMoney},
          {"MONEY9", "找零", kMoney}}},
        {QStringLiteral("零用金管理"),
         {{"CHANGEID", "序號", "0"},
          {"CHANGEDATE", "日期", {}},
          {"CHANGETIME", "時間", {}},
          {"SUBJECT", "收支種類", {}},
          {"MONEYTYPE", "金額類別", {}},
          {"INMONEY", "收入", kMoney},
          {"OUTMONEY", "支出", kMoney},
          {"REMARK", "收發原因", {}},
          {"NOTE", "備註", {}}}},
        {QStringLiteral("交班盤點"),
         {{"TurnName", "收銀員", {}},        {"CMoney", "現金持有", kMoney},
          {"VMoney", "刷卡持有", kMoney},    {"BMoney", "票據持有", kMoney},
          {"OMoney", "其他持有", kMoney},    {"CheckVisa", "刷卡金額", kMoney},
          {"CheckBill", "支票金額", kMoney}, {"CheckOther", "其他金額", kMoney},
          {"CheckC1", "1,000元*", "0"},      {"PRODUCT1", "", "#,###"},
          {"CheckC2", "500元*", "0"},        {"PRODUCT2", "", "#,###"},
          {"CheckC3", "100元*", "0"},        {"PRODUCT3", "", "#,###"},
          {"CheckC4", "50元*", "0"},         {"PRODUCT4", "", "#,###"},
          {"CheckC5", "10元*", "0"},         {"PRODUCT5", "", "#,###"},
          {"CheckC6", "5元*", "0"},          {"PRODUCT6", "", "#,###"},
          {"CheckC7", "1元*", "0"},          {"PRODUCT7", "", "#,###"},
          {"COUNTTOTAL", "共計", "#,###"}}},
    };
}

}  // namespace

// The counter combos' name lists are read once, here, so counters added later appear only in a
// newly opened screen.
TQRETAILFORM::TQRETAILFORM(QWidget* parent)
    : PeriodReportForm(
          QStringLiteral("QRETAILFORM"), QStringLiteral("門市系統查詢"),
          {{QStringLiteral("登錄日期"), LayoutControl::DateRange, QStringLiteral("DATE"), 2},
           {QStringLiteral("收銀台"), LayoutControl::Combo, QStringLiteral("COUNTER1"), 1,
            CounterChoices()},
           {QStringLiteral("至"), LayoutControl::Combo, QStringLiteral("COUNTER2"), 1,
            CounterChoices()}},
          2, ::Tabs(), parent) {
    SetDefaultCloseAction(caFree);
    QueryButton->setText(QStringLiteral("查    詢"));
    TextButton->hide();
    // EndShiftButton must exist before showDetailTabs below enables or disables it.
    EndShiftButton = addButton(QStringLiteral("結束查詢"));
    connect(EndShiftButton, &QPushButton::clicked, this, [this] { EndShiftClick(); });
    QPushButton* oldSlip = addButton(QStringLiteral("原零售單"));
    QPushButton* newSlip = addButton(QStringLiteral("新零售單"));
    connect(oldSlip, &QPushButton::clicked, this,
            [this] { JumpSlip(QStringLiteral("OLDSALENO")); });
    connect(newSlip, &QPushButton::clicked, this,
            [this] { JumpSlip(QStringLiteral("NEWSALENO")); });
    // Double-clicking a row of the shift list drills into that shift; the column is ignored.
    connect(Grids[ShiftTab], &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { OpenShift(row); });
    // The tab bar stays visible even while only the shift tab is shown.
    Tabs->setTabBarAutoHide(false);
    showDetailTabs(false);
    OnCreate = [this] { LogFormUse(Caption()); };
    OnClose = [](TCloseAction& action) { action = caFree; };
}

void TQRETAILFORM::showDetailTabs(bool shown) {
    // The three detail tabs show and hide together, and "結束查詢" is enabled only while they are
    // shown.
    for (int t : {SlipTab, CashTab, HandOverTab}) Tabs->setTabVisible(t, shown);
    EndShiftButton->setEnabled(shown);
}

QString TQRETAILFORM::check() {
    return CheckShiftQuery({Conditions->text(QStringLiteral("DATE"), 0),
                            Conditions->text(QStringLiteral("DATE"), 1),
                            Conditions->text(QStringLiteral("COUNTER1")),
                            Conditions->text(QStringLiteral("COUNTER2"))});
}

std::vector<ReportRows> TQRETAILFORM::query(ReportProgress&) {
    // The four entries are indexed by Tab; when not drilled, the three detail entries stay empty.
    // One read transaction covers the list and the detail so that they agree.
    std::vector<ReportRows> rows(4);
    WithReadTransaction(Db(), [&] {
        rows[ShiftTab] = ReadShiftList(Db(),
                                       {Conditions->text(QStringLiteral("DATE"), 0),
                                        Conditions->text(QStringLiteral("DATE"), 1),
                                        Conditions->text(QStringLiteral("COUNTER1")),
                                        Conditions->text(QStringLiteral("COUNTER2"))},
                                       counterId_, retailId_);
        // This return leaves only the lambda; query still returns all four entries.
        if (!Drilled()) return;
        rows[SlipTab] = ReadShiftSlips(Db(), counterId_, retailId_);
        rows[CashTab] = ReadShiftCash(Db(), counterId_, retailId_);
        rows[HandOverTab] = ReadHandOver(Db(), counterId_, retailId_);
    });
    return rows;
}

void TQRETAILFORM::OpenShift(int row) {
    // Once drilled, the list holds the one shift, so further double-clicks are ignored until
    // "結束查詢", as are rows outside the list.
    if (Drilled() || row < 0 || row >= Rows(ShiftTab).size()) return;
    // Both ids are taken from the current list before QueryClick reruns query with them, which
    // narrows the list and loads the detail tabs.
    counterId_ = Rows(ShiftTab).value(row, QStringLiteral("CounterId")).toInt();
    retailId_ = Rows(ShiftTab).value(row, QStringLiteral("RETAILID")).toInt();
    QueryClick();
    showDetailTabs(true);
    // The hand-over tab appears only when that shift has a TURNOVER row.
    Tabs->setTabVisible(HandOverTab, Rows(HandOverTab).size() > 0);
    Tabs->setCurrentIndex(SlipTab);
}

void TQRETAILFORM::EndShiftClick() {
    if (!Drilled()) return;
    if (MessageBox(QStringLiteral("確定要結束"), kProductName, MB_OKCANCEL) != IDOK) return;
    // Setting both ids to -1 makes Drilled false and lets ReadShiftList run unfiltered. The tab
    // switches to the shift list before the detail tabs are hidden.
    counterId_ = retailId_ = -1;
    Tabs->setCurrentIndex(ShiftTab);
    showDetailTabs(false);
    QueryClick();
}

// The link read from the current slip row is compared, trimmed, against the SALENO of the loaded
// slips, which belong to this shift only.
void TQRETAILFORM::JumpSlip(const QString& linkField) {
    QTableWidget* grid = Grids[SlipTab];
    const ReportRows& slips = Rows(SlipTab);
    const int current = grid->currentRow();
    if (current < 0 || current >= slips.size()) return;
    const QString target = slips.text(current, linkField).trimmed();
    if (target.isEmpty()) return;
    // Each matching row is selected in turn, so with duplicate slip numbers the last match ends up
    // selected.
    for (int r = 0; r < slips.size(); ++r)
        if (slips.text(r, QStringLiteral("SALENO")).trimmed() == target) grid->selectRow(r);
}

// The shift and cash tabs both print the counter cash sheet of every shift in the shift list,
// which is one shift when drilled. The other tabs return nullptr.
std::unique_ptr<ReportSheet> TQRETAILFORM::sheet(int tab) {
    if (tab != ShiftTab && tab != CashTab) return nullptr;
    std::unique_ptr<ReportSheet> s;
    WithReadTransaction(
        Db(), [&] { s = BuildCounterCashSheet(CounterCashSheetRows(Db(), Rows(ShiftTab))); });
    return s;
}
