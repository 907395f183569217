// The monthly sales and purchase statistics forms and their sheets.
#include "analyses/monthly/monthlyforms.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "core/corecontext.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "platform/report/pagesetup.h"
#include "platform/report/reportband.h"
#include "platform/report/reportfont.h"
#include "platform/ui/formregistry.h"
#include "reports/conditions.h"
#include "reports/sheet.h"

namespace {

// Whole-number mask with thousands grouping. The sales grid uses it for every column except YM,
// and AddCaptioned uses it for every printed figure.
const QString kWhole = QStringLiteral("#,##0");

// A spin edit whose text keeps its leading zeros ("089", "05").
class PaddedSpinBox : public QSpinBox {
  public:
    // setRange runs in the body, after digits_ is set, so any text the range change produces is
    // already padded.
    PaddedSpinBox(int digits, int min, int max, QWidget* parent)
        : QSpinBox(parent), digits_(digits) {
        setRange(min, max);
    }

  protected:
    // Pads with zeros to digits_ places, never cutting. With 3 digits, 89 shows as "089". With 2
    // digits, 5 shows as "05". With 3 digits, 1234 stays "1234".
    QString textFromValue(int value) const override {
        return QStringLiteral("%1").arg(value, digits_, 10, QLatin1Char('0'));
    }

  private:
    int digits_;
};

// One unnamed tab whose column fields are the row fields QueryMonthlySales returns, in the same
// order. YM has no mask because it is the "YYY/MM" text.
std::vector<ReportTab> OutmonthTabs() {
    return {{QString(),
             {{"YM", "年  月", {}},
              {"Out_Sale", "銷售金額", kWhole},
              {"Back_Sale", "銷退金額", kWhole},
              {"OB_Sale", "小  計  一.", kWhole},
              {"Sale_Qty", "數  量  一.", kWhole},
              {"Sale_Radio", "毛  利  一", kWhole},
              {"Out_Retail", "門市銷售", kWhole},
              {"Back_Retail", "門市銷退", kWhole},
              {"OB_Retail", "小  計  二.", kWhole},
              {"Retail_Qty", "數  量  二.", kWhole},
              {"Retail_Radio", "毛  利  二.", kWhole},
              {"SumQty", "總數量", kWhole},
              {"SumMoney", "總  淨  額", kWhole},
              {"TotalTax", "總  稅  額", kWhole},
              {"TotalMoney", "總  金  額", kWhole},
              {"SumRadio", "總  毛  利", kWhole}}}};
}

// The sheet's heading: title, condition line, print date, page number; returns its height.
double AddMonthlyHeading(Report& r, double width, const QString& title, const QString& range) {
    // Lays out two bands. The column header holds the title (y 0, height 8) and, at y 9, the
    // condition line on the left half and the print date on the right half. The page header holds
    // only the page number.
    ReportBand& head = r.columnHeader();
    ReportFont big;
    big.pointSize = 14;
    big.bold = true;
    head.addLabel(0, 0, width, 8, title, big, Qt::AlignCenter).name = QStringLiteral("TITLE");
    head.addLabel(0, 9, width / 2, 5, range);
    head.addLabel(width / 2, 9, width / 2, 5, QStringLiteral("列印日期：") + ReportToday(), {},
                  Qt::AlignRight | Qt::AlignVCenter);
    // The second line starts at 9 and is 5 high, so 15 leaves one unit below it.
    head.height = 15;
    ReportBand& page = r.pageHeader();
    // Placed at width - 40 with width 40, so the page number's right edge meets the sheet width.
    page.addSystemValue(width - 40, 0, 40, 5, ReportItem::System::PageNumber,
                        QStringLiteral("頁數："), {}, Qt::AlignRight | Qt::AlignVCenter);
    page.height = 6;
    return head.height;
}

// A caption with the row's field under the mask beside it.
void AddCaptioned(ReportBand& band, double x, double y, const QString& caption,
                  const QString& field) {
    // A caption 26 wide with its field 30 wide to its right, so one pair spans 56. Pairs at x 4,
    // 67 and 130 end at 60, 123 and 186, all within the 190 sheet width.
    band.addLabel(x, y, 26, 5, caption);
    band.addField(x + 26, y, 30, 5, field, kWhole, {}, Qt::AlignRight | Qt::AlignVCenter).name =
        field;
}

}  // namespace

// Has no text export button. The frame's condition panel gives way to a year spin and a month
// spin, which both default to today's month.
TTimeOutmonthFORM::TTimeOutmonthFORM(QWidget* parent)
    : StatReportForm(QStringLiteral("TimeOutmonthFORM"), QStringLiteral("月份銷售統計"), {},
                     OutmonthTabs(), parent) {
    TextButton->hide();
    enterMovesFocus();
    auto* group = new QGroupBox(QStringLiteral("選取資料起始年月"), this);
    auto* row = new QHBoxLayout(group);
    // The year is three digits, from 80 to 999, counted as the Gregorian year minus 1911, as the
    // default below sets it. Padding makes the text match TwelveMonths' "YYY" form, e.g. 90 shows
    // as "090".
    YearChose = new PaddedSpinBox(3, 80, 999, group);
    YearChose->setObjectName(QStringLiteral("YearChose"));
    MonthChose = new PaddedSpinBox(2, 1, 12, group);
    MonthChose->setObjectName(QStringLiteral("MonthChose"));
    row->addWidget(YearChose);
    row->addWidget(new QLabel(QStringLiteral("年"), group));
    row->addWidget(MonthChose);
    row->addWidget(new QLabel(QStringLiteral("月"), group));
    row->addStretch();
    // The year and month stand where the frame's condition panel would.
    Conditions->hide();
    // The group goes first, with stretch 1, into the box layout that is the frame layout's first
    // item.
    static_cast<QBoxLayout*>(layout_->itemAt(0)->layout())->insertWidget(0, group, 1);
    const QDate today = ProgramContext().today();
    // For a today in May 2001 this gives 90 and 5, shown as "090" and "05".
    YearChose->setValue(today.year() - 1911);
    MonthChose->setValue(today.month());
}

std::vector<ReportRows> TTimeOutmonthFORM::query(ReportProgress&) {
    // The spin values are read before the snapshot, so the rows and the labels below come from the
    // same year and month.
    const int year = YearChose->value(), month = MonthChose->value();
    ReportRows rows;
    inSnapshot([&] { rows = QueryMonthlySales(db(), year, month); });
    // The start label uses the padded spin texts, while the end label is unpadded. From 90/5 the
    // start is "090/05" and TwelveMonthsEndLabel gives "91/4", since a month other than 1 moves to
    // year + 1 and month - 1. The labels are kept with the query so the sheet prints the range its
    // rows belong to, even after the spins change.
    startLabel_ = YearChose->text() + QLatin1Char('/') + MonthChose->text();
    endLabel_ = TwelveMonthsEndLabel(year, month);
    return {rows};
}

std::unique_ptr<ReportSheet> TTimeOutmonthFORM::sheet(int) {
    auto sheet = std::make_unique<ReportSheet>();
    sheet->rows = Rows(0);
    Report& r = sheet->report;
    // A4 is 210 wide, so margins of 10 on each side leave the 190 used as width below.
    r.page = PageSetup::a4().withMargins(10, 10, 10, 10);
    const double width = 190;
    AddMonthlyHeading(
        r, width, Caption() + QStringLiteral("報表"),
        QStringLiteral("資料區間：") + startLabel_ + QStringLiteral("至") + endLabel_);
    // Per month: the month, the sales and the retail columns, then the month's totals.
    ReportBand& d = r.detail();
    // The detail band prints one month per row: the year-month label at the top, then three
    // captioned columns of five figures each.
    d.addLabel(0, 1, 14, 5, QStringLiteral("年月："));
    d.addField(14, 1, 20, 5, QStringLiteral("YM")).name = QStringLiteral("YM");
    // The sales and retail columns follow the grid's two groups. The third column gathers the
    // month's totals in a different order from the grid.
    const struct {
        const char* caption;
        const char* field;
    } sales[] = {{"銷售金額：", "Out_Sale"},
                 {"銷退金額：", "Back_Sale"},
                 {"小  計  一：", "OB_Sale"},
                 {"數  量  一：", "Sale_Qty"},
                 {"毛  利  一：", "Sale_Radio"}},
      retail[] = {{"門市銷售：", "Out_Retail"},
                  {"門市銷退：", "Back_Retail"},
                  {"小  計  二：", "OB_Retail"},
                  {"數  量  二：", "Retail_Qty"},
                  {"毛  利  三：", "Retail_Radio"}},
      month[] = {{"總  淨  額：", "SumMoney"},
                 {"總  金  額：", "TotalMoney"},
                 {"總  毛  利：", "SumRadio"},
                 {"總  數  量：", "SumQty"},
                 {"總  稅  額：", "TotalTax"}};
    for (int i = 0; i < 5; ++i) {
        // Rows fall at y 7, 12.5, 18, 23.5 and 29. The last row ends at 34, leaving room for the
        // rule at 35.5 inside the band's 37.
        const double y = 7 + 5.5 * i;
        // Captions are Chinese text and need UTF-8 decoding; field names are plain ASCII.
        AddCaptioned(d, 4, y, QString::fromUtf8(sales[i].caption),
                     QString::fromLatin1(sales[i].field));
        AddCaptioned(d, 67, y, QString::fromUtf8(retail[i].caption),
                     QString::fromLatin1(retail[i].field));
        AddCaptioned(d, 130, y, QString::fromUtf8(month[i].caption),
                     QString::fromLatin1(month[i].field));
    }
    d.addLine(0, 35.5, width, 35.5);
    d.height = 37;
    // Binding comes after every band is laid out, so the named fields can meet the rows set above.
    sheet->bind();
    return sheet;
}

// ---- purchases

TTimeInmonthFORM::TTimeInmonthFORM(QWidget* parent)
    : StatReportForm(QStringLiteral("TimeInmonthFORM"), QStringLiteral("月份進貨統計"),
                     {{QStringLiteral("資料區間"), LayoutControl::Date, QStringLiteral("EditYM")}},
                     {{QString(),
                       {{"YM", "年月", {}},
                        {"QTY", "進貨數量", QtyFmt},
                        {"Stotal", "進貨金額", "#,###"},
                        {"NQTY", "退貨數量", QtyFmt},
                        {"NStotal", "退貨金額", "#,###"},
                        {"NS", "合  計", "#,###"},
                        {"Tax", "稅    額", "#,###"}}}},
                     parent) {
    // Like the sales form, this one has no text export button. The totals lambdas read result_
    // whenever they are shown, so they always give the last query's figures, and the total is net
    // plus tax.
    TextButton->hide();
    enterMovesFocus();
    placeTotals({},
                {{QStringLiteral("總數量："), [this] { return result_.qty; }},
                 {QStringLiteral("進貨淨額："), [this] { return result_.net; }},
                 {QStringLiteral("進貨稅額："), [this] { return result_.tax; }},
                 {QStringLiteral("進貨總額："), [this] { return result_.net + result_.tax; }}},
                4);
}

std::vector<ReportRows> TTimeInmonthFORM::query(ReportProgress&) {
    // The condition is read as typed; YearRangeOf turns it into the start and end bounds.
    const QString typed = Conditions->text(QStringLiteral("EditYM"));
    // A blank start still runs: "%" bounds let no month through.
    if (IsBlankDate(typed)) Conditions->control(QStringLiteral("EditYM"))->setFocus();
    const YearRange range = YearRangeOf(typed);
    inSnapshot([&] { result_ = QueryMonthlyPurchases(db(), range); });
    // The sheet never prints the range of an earlier query over this one's empty rows.
    range_ = IsBlankDate(typed) ? YearRange{} : range;
    return {result_.rows};
}

std::unique_ptr<ReportSheet> TTimeInmonthFORM::sheet(int) {
    StatSheetSpec spec;
    spec.title = Caption() + QStringLiteral("報表");
    spec.headerLines = {QStringLiteral("資料區間：") + range_.start + QStringLiteral(" ~  ") +
                        range_.end};
    // The sheet leaves out the grid's Tax column; the tax appears only in the summary, with the
    // total computed as net plus tax as in the form's totals.
    spec.columns = {{"日 期", "YM", 24, {}},
                    {"進貨數量", "QTY", 30, QtyFmt},
                    {"進貨金額", "Stotal", 34, "#,###"},
                    {"退貨數量", "NQTY", 30, QtyFmt},
                    {"退貨金額", "NStotal", 34, "#,###"},
                    {"合  計", "NS", 34, "#,###"}};
    spec.summaryTitle = QStringLiteral("資料區間合計:");
    spec.summary = {{"數　量：", result_.qty},
                    {"淨　額：", result_.net},
                    {"稅　額：", result_.tax},
                    {"總　額：", result_.net + result_.tax}};
    return BuildStatSheet(spec, result_.rows);
}

// Each registered name equals the name the form passes to StatReportForm, so both forms can be
// opened by that name.
void RegisterMonthlyForms() {
    FormRegistry::Register(QStringLiteral("TimeOutmonthFORM"),
                           [] { return new TTimeOutmonthFORM; });
    FormRegistry::Register(QStringLiteral("TimeInmonthFORM"), [] { return new TTimeInmonthFORM; });
}
