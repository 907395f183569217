// The hand-overs of a period, both dates required.
#include "retail/queries/dirturnoverform.h"

#include <QPushButton>

#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "reports/conditions.h"
#include "retail/queries/retailqueries.h"

namespace {
const QString kMoney = QStringLiteral("#,##0");
}

// Both print and text buttons are hidden and sheet returns nullptr, so this screen only lists the
// hand-overs on the grid.
TDirTurnOverForm::TDirTurnOverForm(QWidget* parent)
    : PeriodReportForm(
          QStringLiteral("DirTurnOverForm"), QStringLiteral("查詢門市交班作業"),
          {{QStringLiteral("查詢日期"), LayoutControl::DateRange, QStringLiteral("DATE")}}, 1,
          {{QStringLiteral("交班"),
            {{"TurnDate", "交班日期", {}},
             {"TurnTime", "交班時間", {}},
             {"TurnName", "門市人員", {}},
             {"ShouldMoney", "櫃台應有總額", kMoney},
             {"RealMoney", "實際盤點額", kMoney},
             {"BalMoney", "盤差金額", kMoney},
             {"TraMoney", "入會計金額", kMoney},
             {"HoldMoney", "入會計後櫃台持有金額", kMoney},
             {"SaMoney", "該班零售總額", kMoney},
             {"MoMoney", "該班零用總額", kMoney}}}},
          parent) {
    SetDefaultCloseAction(caFree);
    PrintButton->hide();
    TextButton->hide();
    OnCreate = [this] { LogFormUse(Caption()); };
    OnClose = [](TCloseAction& action) { action = caFree; };
}

// The check returns the message text, with focus moved to the first date box, when either side is
// blank. It returns empty only when both dates are filled.
QString TDirTurnOverForm::check() {
    if (IsBlankDate(Conditions->text(QStringLiteral("DATE"), 0)) ||
        IsBlankDate(Conditions->text(QStringLiteral("DATE"), 1))) {
        if (QWidget* first = Conditions->control(QStringLiteral("DATE"), 0)) first->setFocus();
        return QStringLiteral("請輸入欲查詢之日期");
    }
    return {};
}

std::vector<ReportRows> TDirTurnOverForm::query(ReportProgress&) {
    // The dates go through as typed; ReadTurnOvers bounds them with DateBound and an inclusive
    // BETWEEN.
    return {ReadTurnOvers(*ProgramContext().database, Conditions->text(QStringLiteral("DATE"), 0),
                          Conditions->text(QStringLiteral("DATE"), 1))};
}
