// The period detail screen of the store: the lines of a sale-date period, their totals and sheet.
#include "retail/queries/dirretaildatelistform.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "reports/conditions.h"
#include "retail/queries/retailqueries.h"

namespace {
const QString kMoney = QStringLiteral("#,##0");
// The English locale gives comma thousands separators, and 'f' with 0 decimals rounds to whole
// units, so 1234567.6 becomes "1,234,568".
QString Money(double v) { return QLocale(QLocale::English).toString(v, 'f', 0); }
}  // namespace

// The DATE range is the only condition, and the single tab "明細" shows TaxValue, which
// ReadRetailDateList computes rather than reads from a table.
TDirRetailDateListForm::TDirRetailDateListForm(QWidget* parent)
    : PeriodReportForm(
          QStringLiteral("DirRetailDateListForm"), QStringLiteral("門市期間明細"),
          {{QStringLiteral("資料區期"), LayoutControl::DateRange, QStringLiteral("DATE")}}, 1,
          {{QStringLiteral("明細"),
            {{"SALENO", "銷售單號", {}},
             {"GOODSNO", "產品編號", {}},
             {"GOODSNAME", "產品名稱", {}},
             {"PRICE", "單 價", kMoney},
             {"QTY", "數 量", kMoney},
             {"PERCENT", "折扣率", "0"},
             {"MONEYA", "金 額", kMoney},
             {"NOTE", "備 註", {}},
             {"TaxValue", "稅額", kMoney}}}},
          parent) {
    SetDefaultCloseAction(caFree);
    QueryButton->setText(QStringLiteral("執行查詢"));
    PrintButton->setText(QStringLiteral("報表列印"));
    TextButton->hide();
    // Every open of this screen is logged under its caption, and closing always frees the form.
    OnCreate = [this] { LogFormUse(Caption()); };
    OnClose = [](TCloseAction& action) { action = caFree; };
}

// Each blank side of the range gets today's ROC date written into its box. The query, totals and
// sheet then read identical dates from the boxes.
void TDirRetailDateListForm::fillEmptyDates() {
    for (int side : {0, 1})
        if (IsBlankDate(Conditions->text(QStringLiteral("DATE"), side)))
            if (auto* box =
                    qobject_cast<QLineEdit*>(Conditions->control(QStringLiteral("DATE"), side)))
                box->setText(RocToday(ProgramContext().today()));
}

std::vector<ReportRows> TDirRetailDateListForm::query(ReportProgress&) {
    // This must run before the DATE texts are read below, or a blank side would reach the query
    // empty.
    fillEmptyDates();
    return {ReadRetailDateList(*ProgramContext().database,
                               Conditions->text(QStringLiteral("DATE"), 0),
                               Conditions->text(QStringLiteral("DATE"), 1))};
}

QString TDirRetailDateListForm::totals(const std::vector<ReportRows>& rows) {
    // With no result set an empty ReportRows is summed, so every total prints as 0.
    const TRetailDateTotals t = RetailDateTotals(rows.empty() ? ReportRows() : rows[0]);
    return QStringLiteral("資料區間銷售淨額：%1    稅額：%2    總額：%3")
        .arg(Money(t.net), Money(t.tax), Money(t.total()));
}

std::unique_ptr<ReportSheet> TDirRetailDateListForm::sheet(int) {
    // Rows(0) comes from the last query, but the heading's period is read from the boxes now.
    // Dates edited after the query therefore show in the heading without changing the rows.
    return BuildRetailDateListSheet(Rows(0), Caption(), Conditions->text(QStringLiteral("DATE"), 0),
                                    Conditions->text(QStringLiteral("DATE"), 1));
}
