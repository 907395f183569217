// The period lists and date statistics forms and their sheets.
#include "analyses/period/periodforms.h"

#include <QComboBox>
#include <QPushButton>

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/report/reportband.h"
#include "platform/report/reportitem.h"
#include "platform/ui/formregistry.h"
#include "reports/conditions.h"

namespace {

// Display format for amounts shown as whole numbers with thousands grouping. The subtotal and sum
// columns use it where QtyFmt and MoneyFmt are not wanted.
const QString kWhole = QStringLiteral("#,##0");
// Every sheet of the period lists and date statistics.
const QString kPageCaption = QStringLiteral("頁　數：");

// Builds the one-row conditions layout that most forms here share: a date range keyed "DATE".
// Every query and header below reads its start and end back through Conditions->text with index 0
// and index 1.
std::vector<LayoutRow> Dates(const QString& caption) {
    return {{caption, LayoutControl::DateRange, QStringLiteral("DATE"), 2}};
}

}  // namespace

// ---- 銷退貨明細

SalesPeriodForm::SalesPeriodForm(QWidget* parent)
    : StatReportForm(QStringLiteral("TimeOutDataFORM"), QStringLiteral("銷退貨明細"),
                     Dates(QStringLiteral("資料期間")),
                     {{QStringLiteral("銷退貨"),
                       {{"OUTNO", "銷退單號", {}},
                        {"OUTDATE", "銷退日期", {}},
                        {"GOODSNO", "產品編號", {}},
                        {"GOODSNAME", "產品名稱", {}},
                        {"UNIT", "單位", {}},
                        {"QTY", "數量", QtyFmt},
                        {"PRICE", "單價", MoneyFmt},
                        {"Scount", "小計", kWhole},
                        {"CUSFACNO", "客戶編號", {}},
                        {"CORP", "公司名稱", {}}}},
                      {QStringLiteral("門市"),
                       {{"SALENO", "零售單號", {}},
                        {"SALEDATE", "零售日期", {}},
                        {"GOODSNO", "產品編號", {}},
                        {"GOODSNAME", "產品名稱", {}},
                        {"QTY", "數量", QtyFmt},
                        {"PRICE", "價格", MoneyFmt},
                        {"PERCENT", "折扣", {}},
                        {"MONEYA", "小計", kWhole}}}},
                     parent) {
    // Keeps the tab bar showing so the user can switch between the sales grid (tab 0) and the
    // store grid (tab 1).
    Tabs->setTabBarAutoHide(false);
    // The single print button gives way to the two buttons added below. sheet() picks its columns
    // by tab index, so each of those buttons selects its grid before printing.
    PrintButton->hide();
    // The sales, the store's and both together, a line each.
    placeTotals(
        {},
        {CurrTotal(QStringLiteral("銷貨淨額："), [this] { return result_.net; }),
         CurrTotal(QStringLiteral("銷貨稅額："), [this] { return result_.tax; }),
         CurrTotal(QStringLiteral("銷貨總額："), [this] { return result_.net + result_.tax; }),
         CurrTotal(QStringLiteral("門市淨額："), [this] { return result_.retailNet; }),
         CurrTotal(QStringLiteral("門市稅額："), [this] { return result_.retailTax; }),
         CurrTotal(QStringLiteral("門市總額："),
                   [this] { return result_.retailNet + result_.retailTax; }),
         CurrTotal(QStringLiteral("總  淨  額："),
                   [this] { return result_.net + result_.retailNet; }),
         CurrTotal(QStringLiteral("總  稅  額："),
                   [this] { return result_.tax + result_.retailTax; }),
         CurrTotal(
             QStringLiteral("總  金  額："),
             [this] { return result_.net + result_.tax + result_.retailNet + result_.retailTax; })},
        3);
    SalesButton = addButton(QStringLiteral("銷退"));
    RetailButton = addButton(QStringLiteral("門市"));
    // Selects tab 0 first and only then calls PrintClick, so the print starts with the sales and
    // returns grid current. RetailButton does the same with tab 1.
    connect(SalesButton, &QPushButton::clicked, this, [this] {
        Tabs->setCurrentIndex(0);
        PrintClick();
    });
    connect(RetailButton, &QPushButton::clicked, this, [this] {
        Tabs->setCurrentIndex(1);
        PrintClick();
    });
}

// Reads the dates and runs both statements inside one inSnapshot call. The rows come back in tab
// order, sales first and retail second, matching the tab list passed to the constructor and the
// index sheet() tests.
std::vector<ReportRows> SalesPeriodForm::query(ReportProgress&) {
    // The raw date texts are kept at query time so the sheet header names the period the figures
    // came from, even if the user edits the conditions before printing.
    start_ = Conditions->text(QStringLiteral("DATE"), 0);
    end_ = Conditions->text(QStringLiteral("DATE"), 1);
    inSnapshot([&] {
        // The store lines get a separate period, made by passing "999/99/99" to period. The sales
        // and returns use period() alone. The totals lambdas set up in the constructor read
        // result_, so they show these figures once it is assigned.
        result_ = QuerySalesPeriodLines(db(), period(), period(QStringLiteral("999/99/99")));
    });
    return {result_.sales, result_.retail};
}

std::unique_ptr<ReportSheet> SalesPeriodForm::sheet(int tab) {
    // Both sheets read the figures of the last query through this reference.
    const SalesPeriodLines& r = result_;
    StatSheetSpec spec;
    spec.pageCaption = kPageCaption;
    spec.headerLines = {QStringLiteral("資料期間：") + start_ + QStringLiteral(" ~") + end_};
    // Tab 0 gives the sales and returns sheet; any other index gives the store sheet.
    if (tab == 0) {
        spec.title = Caption() + QStringLiteral("報表～銷退單");
        spec.columns = {{"銷/退單號", "OUTNO", 20, {}},     {"日 期", "OUTDATE", 18, {}},
                        {"產品編號", "GOODSNO", 22, {}},    {"產  品  名  稱", "GOODSNAME", 36, {}},
                        {"單位", "UNIT", 10, {}},           {"數   量", "QTY", 16, QtyFmt},
                        {"單   價", "PRICE", 16, MoneyFmt}, {"小   計", "Scount", 18, kWhole},
                        {"公 司 名 稱", "CORP", 34, {}}};
    } else {
        spec.title = Caption() + QStringLiteral("報表～門市");
        spec.columns = {{"零售單號", "SALENO", 22, {}},  {"日 期", "SALEDATE", 20, {}},
                        {"產品編號", "GOODSNO", 24, {}}, {"產  品  名  稱", "GOODSNAME", 44, {}},
                        {"數    量", "QTY", 18, QtyFmt}, {"單   價", "PRICE", 18, MoneyFmt},
                        {"折  扣", "PERCENT", 12, {}},   {"小     計", "MONEYA", 22, kWhole}};
    }
    // Both sheets carry the same nine figures, all derived from four sums. With net 1000, tax 50,
    // retailNet 200 and retailTax 10, they read 1050 for the sales total, 210 for the store total,
    // 1200 net, 60 tax and 1260 overall.
    spec.summary = {{"銷售淨額：", r.net},
                    {"銷售稅額：", r.tax},
                    {"銷售總額：", r.net + r.tax},
                    {"門市淨額：", r.retailNet},
                    {"門市稅額：", r.retailTax},
                    {"門市總額：", r.retailNet + r.retailTax},
                    {"總淨額：", r.net + r.retailNet},
                    {"總稅額：", r.tax + r.retailTax},
                    {"總金額：", r.net + r.tax + r.retailNet + r.retailTax}};
    // The rows chosen here follow the same tab test as the columns above, so the columns name
    // fields of the rows they lay out.
    return BuildStatSheet(spec, tab == 0 ? r.sales : r.retail);
}

// Whatever tab is passed, grid 0 (the sales and returns lines) is written to the named text file.
void SalesPeriodForm::saveText(int) { exportCsv(0, QStringLiteral("期間銷退貨明細.txt")); }

// ---- 進退貨明細 and 採購期間進貨明細

PurchasePeriodForm::PurchasePeriodForm(bool orders, QWidget* parent)
    : StatReportForm(orders ? QStringLiteral("BuyTimeDataFORM") : QStringLiteral("TimeInDataFORM"),
                     orders ? QStringLiteral("採購期間進貨明細") : QStringLiteral("進退貨明細"),
                     Dates(QStringLiteral("資料區間")),
                     orders ? std::vector<ReportTab>{{QString(),
                                                      {{"BuyNO", "採購單編號", {}},
                                                       {"BuyDATE", "採購日期", {}},
                                                       {"GOODSNAME", "產品名稱", {}},
                                                       {"UNIT", "單位", {}},
                                                       {"QTY", "數量", QtyFmt},
                                                       {"PRICE", "單價", MoneyFmt},
                                                       {"Scount", "小計", {}},
                                                       {"CORP", "廠商名稱", {}}}}}
                            : std::vector<ReportTab>{{QString(),
                                                      {{"INNO", "進退貨編號", {}},
                                                       {"inDATE", "進退貨日期", {}},
                                                       {"GOODSNAME", "產品名稱", {}},
                                                       {"UNIT", "單位", {}},
                                                       {"QTY", "數量", QtyFmt},
                                                       {"PRICE", "單價", MoneyFmt},
                                                       {"DISCOUNT", "折扣", {}},
                                                       {"Scount", "小計", kWhole},
                                                       {"CORP", "公司名稱", {}}}}},
                     parent),
      orders_(orders) {
    // The orders variant hides the text export and shows two totals under a title; the purchases
    // variant shows four. Each lambda reads its member only when the totals are shown, so they
    // follow the latest query.
    if (orders) {
        TextButton->hide();
        placeTotals(QStringLiteral("採購總計:"),
                    {CurrTotal(QStringLiteral("總數量"), [this] { return ordersResult_.qty; }),
                     CurrTotal(QStringLiteral("總金額"), [this] { return ordersResult_.amount; })},
                    2);
    } else {
        // The last total is derived: net 800 with tax 40 shows 840.
        placeTotals({},
                    {CurrTotal(QStringLiteral("總數量："), [this] { return purchases_.qty; }),
                     CurrTotal(QStringLiteral("淨額："), [this] { return purchases_.net; }),
                     CurrTotal(QStringLiteral("稅額："), [this] { return purchases_.tax; }),
                     CurrTotal(QStringLiteral("總額："),
                               [this] { return purchases_.net + purchases_.tax; })},
                    4);
    }
}

// Only the member for this variant is filled. The other keeps whatever it held before, and nothing
// in this form reads it.
std::vector<ReportRows> PurchasePeriodForm::query(ReportProgress&) {
    start_ = Conditions->text(QStringLiteral("DATE"), 0);
    end_ = Conditions->text(QStringLiteral("DATE"), 1);
    inSnapshot([&] {
        if (orders_)
            ordersResult_ = QueryOrderPeriodLines(db(), period());
        else
            purchases_ = QueryPurchasePeriodLines(db(), period());
    });
    // There is one grid, so one set of rows is returned, taken from the same variant's result.
    return {orders_ ? ordersResult_.rows : purchases_.rows};
}

// The tab argument is ignored because both variants have a single grid. The orders branch titles
// its sheet from Caption(); the purchases branch uses a fixed title.
std::unique_ptr<ReportSheet> PurchasePeriodForm::sheet(int) {
    StatSheetSpec spec;
    spec.pageCaption = kPageCaption;
    spec.headerLines = {QStringLiteral("資料區間：") + start_ + QStringLiteral(" ~  ") + end_};
    if (orders_) {
        spec.title = Caption() + QStringLiteral("報表");
        spec.columns = {
            {"採購單編號", "BuyNO", 22, {}},         {"採購日期", "BuyDATE", 20, {}},
            {"產  品  名  稱", "GOODSNAME", 44, {}}, {"單   位", "UNIT", 12, {}},
            {"數   量", "QTY", 18, QtyFmt},          {"單   價", "PRICE", 18, MoneyFmt},
            {"小   計", "Scount", 20, kWhole},       {"廠  商  名  稱", "CORP", 36, {}}};
        // The orders sheet sums only quantity and amount, using the totals QueryOrderPeriodLines
        // computed.
        spec.summaryTitle = QStringLiteral("資料區間合計:");
        spec.summary = {{"數量 :", ordersResult_.qty}, {"總金額：", ordersResult_.amount}};
        return BuildStatSheet(spec, ordersResult_.rows);
    }
    // GOODSNO is laid out here although the grid omits it. QueryPurchasePeriodLines selects it, so
    // the field exists in the rows.
    spec.title = QStringLiteral("期間進退單明細表");
    spec.columns = {{"進/退單號", "INNO", 20, {}},
                    {"日  期", "inDATE", 18, {}},
                    {"產  品  編  號", "GOODSNO", 24, {}},
                    {"產   品   名   稱", "GOODSNAME", 40, {}},
                    {"單位", "UNIT", 10, {}},
                    {"數  量", "QTY", 16, QtyFmt},
                    {"單  價", "PRICE", 16, MoneyFmt},
                    {"小  計", "Scount", 18, kWhole},
                    {"公司名稱", "CORP", 28, {}}};
    spec.summaryTitle = QStringLiteral("【合   計】");
    // Net on its own is not printed, only quantity, tax, and their total with net. Net 800 with
    // tax 40 prints 40 and 840.
    spec.summary = {{"數量：", purchases_.qty},
                    {"稅額：", purchases_.tax},
                    {"總額：", purchases_.net + purchases_.tax}};
    return BuildStatSheet(spec, purchases_.rows);
}

// Unlike SalesPeriodForm, the tab is passed through. The button that triggers the export stays
// visible only for the purchases variant, since the orders variant hides TextButton.
void PurchasePeriodForm::saveText(int tab) { exportCsv(tab, QStringLiteral("期間進退貨明細.txt")); }

// ---- amounts per date

namespace {

// Builds the grid columns of either variant. The sales names are the aliases of the final select
// in QuerySalesByDate; the purchase names are the ones the purchase sheet below also binds.
std::vector<ReportTab> DateTabs(bool sales) {
    if (sales)
        return {{QString(),
                 {{"TempDate", "日      期   ", {}},
                  {"SumOS", "銷售金額", kWhole},
                  {"SumBS", "銷退金額", kWhole},
                  {"SumOBS", "小  計  一.", kWhole},
                  {"SumSalePro", "毛  利  一.", kWhole},
                  {"SumOR", "門市銷售", kWhole},
                  {"SumBR", "門市銷退", kWhole},
                  {"SumOBR", "小  計  二.", kWhole},
                  {"SumPro", "毛  利  二.", kWhole},
                  {"SumQty", "總數量", kWhole},
                  {"Money", "總      淨      額", kWhole},
                  {"SumMoney", "總  毛  利", kWhole},
                  {"SumTax", "總   稅   額", kWhole},
                  {"TotalMoney", "總金額(未含折扣及稅)", kWhole}}}};
    return {{QString(),
             {{"OUTDATE", "日 期", {}},
              {"sqty", "進貨數量", QtyFmt},
              {"sStotal", "進貨金額", kWhole},
              {"sNQTY", "進退數量", QtyFmt},
              {"sNStotal", "進退金額", kWhole},
              {"sSUM", "合  計", kWhole}}}};
}

}  // namespace

// The flag picks the form key, caption and grid columns. sales_ then steers query() and sheet()
// between the two layouts.
AmountsByDateForm::AmountsByDateForm(bool sales, QWidget* parent)
    : StatReportForm(sales ? QStringLiteral("TimeOutDateForm") : QStringLiteral("TimeInDateForm"),
                     sales ? QStringLiteral("銷退金額統計") : QStringLiteral("期間進退貨日期統計"),
                     Dates(QStringLiteral("資料區間")), DateTabs(sales), parent),
      sales_(sales) {
    // Neither variant offers text export.
    TextButton->hide();
    if (sales) {
        // The sales variant opens on today alone: the date is turned into an ROC date string,
        // normalised, and written as both start and end.
        const QString today = NormRocDate(DateStrToRoc(ProgramContext().today()));
        Conditions->setText(QStringLiteral("DATE"), today, 0);
        Conditions->setText(QStringLiteral("DATE"), today, 1);
    } else {
        // The purchase variant renames the query and print buttons and shows two totals read from
        // purchases_ after each query.
        QueryButton->setText(QStringLiteral("執行查詢"));
        PrintButton->setText(QStringLiteral("報表列印"));
        placeTotals({},
                    {{QStringLiteral("數量總計"), [this] { return purchases_.qty; }},
                     {QStringLiteral("金額總計"), [this] { return purchases_.amount; }}},
                    2);
    }
}

std::vector<ReportRows> AmountsByDateForm::query(ReportProgress&) {
    // The sales variant keeps no start_ or end_ and its sheet reads the controls directly, so
    // writing the filled-in bounds back below also puts them in the printed header.
    if (sales_) {
        // Blank bounds are filled in where the user sees them.
        if (IsBlankDate(Conditions->text(QStringLiteral("DATE"), 0)))
            Conditions->setText(QStringLiteral("DATE"), QStringLiteral("001/01/01"), 0);
        if (IsBlankDate(Conditions->text(QStringLiteral("DATE"), 1)))
            Conditions->setText(QStringLiteral("DATE"), QStringLiteral("999/99/99"), 1);
        // The sales rows are not kept in a member; sheet() takes them back from grid 0 through
        // Rows(0).
        ReportRows rows;
        inSnapshot([&] { rows = QuerySalesByDate(db(), period()); });
        return {rows};
    }
    start_ = Conditions->text(QStringLiteral("DATE"), 0);
    end_ = Conditions->text(QStringLiteral("DATE"), 1);
    // The purchase period is built by passing "999/99/99" to period, as the store lines are in
    // SalesPeriodForm. The texts are stored first so the header matches this query.
    inSnapshot(
        [&] { purchases_ = QueryPurchasesByDate(db(), period(QStringLiteral("999/99/99"))); });
    return {purchases_.rows};
}

std::unique_ptr<ReportSheet> AmountsByDateForm::sheet(int) {
    // The purchase variant prints a plain column sheet headed with the dates saved at query time.
    if (!sales_) {
        StatSheetSpec spec;
        spec.pageCaption = kPageCaption;
        spec.title = QStringLiteral("期間進退單日期統計表");
        spec.headerLines = {QStringLiteral("資料區間：") + start_ + QStringLiteral(" ~  ") + end_};
        spec.columns = {{"日  期", "OUTDATE", 26, {}},        {"進貨數量", "sqty", 30, QtyFmt},
                        {"進貨金額", "sStotal", 32, kWhole},  {"進退數量", "sNQTY", 30, QtyFmt},
                        {"進退金額", "sNStotal", 32, kWhole}, {"合  計", "sSUM", 32, kWhole}};
        spec.summaryTitle = QStringLiteral("資料區間合計:");
        spec.summary = {{"數　量：", purchases_.qty}, {"總　額：", purchases_.amount}};
        return BuildStatSheet(spec, purchases_.rows);
    }
    // A block per date: sales on the left, the store on the right, the totals under them.
    StatSheetSpec spec;
    spec.pageCaption = kPageCaption;
    spec.title = Caption() + QStringLiteral("報表");
    // This header reads the controls at print time rather than saved texts. After query() those
    // controls include any bounds it filled in.
    spec.headerLines = {QStringLiteral("資料區間：") + Conditions->text(QStringLiteral("DATE"), 0) +
                        QStringLiteral(" ~  ") + Conditions->text(QStringLiteral("DATE"), 1)};
    // spec.columns is left empty. The detail band is filled by hand below, using the grid's tab 0
    // rows as data.
    auto s = BuildStatSheet(spec, Rows(0));
    ReportBand& d = s->report.detail();
    // Each block opens with the date of its row; every cell is 5 units tall.
    d.addLabel(0, 0, 22, 5, QStringLiteral("資料日期："));
    d.addField(22, 0, 30, 5, QStringLiteral("TempDate"));
    // Cells sit in two columns, x 0 for sales and x 95 for the store, stepping 5 units from y 6 to
    // y 21. The combined totals follow at y 27, 32 and 37, leaving a gap of one unit after the
    // first four rows.
    const struct {
        const char* caption;
        const char* field;
        double x, y;
    } cells[] = {{"銷售金額：", "SumOS", 0, 6},       {"銷退金額：", "SumBS", 0, 11},
                 {"小  計  一：", "SumOBS", 0, 16},   {"毛  利  一：", "SumSalePro", 0, 21},
                 {"門市銷售金額：", "SumOR", 95, 6},  {"門市銷退金額：", "SumBR", 95, 11},
                 {"小  計  二：", "SumOBR", 95, 16},  {"毛  利  二：", "SumPro", 95, 21},
                 {"總 淨 額：", "Money", 0, 27},      {"總 稅 額：", "SumTax", 95, 27},
                 {"總 金 額：", "TotalMoney", 0, 32}, {"總 數 量：", "SumQty", 95, 32},
                 {"總 毛 利：", "SumMoney", 0, 37}};
    // Each cell is a 30-wide caption with its field 30 units to its right, 50 wide and right
    // aligned. A left cell thus spans x 0 to 80 and a right cell x 95 to 175.
    for (const auto& c : cells) {
        d.addLabel(c.x, c.y, 30, 5, QString::fromUtf8(c.caption));
        // Captions are decoded as UTF-8 since they hold Chinese text; field names are plain ASCII.
        d.addField(c.x + 30, c.y, 50, 5, QString::fromLatin1(c.field), kWhole, {},
                   Qt::AlignRight | Qt::AlignVCenter);
    }
    // The note repeats the grid's remark on TotalMoney, whose cell sits on this same row, y 32.
    d.addLabel(150, 32, 40, 5, QStringLiteral("(未含折扣及稅)"));
    // Runs once every label and field has been added to the detail band.
    s->bind();
    return s;
}

// ---- 業務期間銷售明細

SalespersonLinesForm::SalespersonLinesForm(QWidget* parent)
    : StatReportForm(
          QStringLiteral("SaleTimeDataForm"), QStringLiteral("業務期間銷售明細"),
          {{QStringLiteral("業務員"), LayoutControl::Combo, QStringLiteral("cbSalesName")},
           {QStringLiteral("日期"), LayoutControl::DateRange, QStringLiteral("DATE"), 2},
           {QStringLiteral("排列順序"),
            LayoutControl::Combo,
            QStringLiteral("cbOrder"),
            1,
            {QStringLiteral("銷退單日期"), QStringLiteral("銷退單編號"), QStringLiteral("產品"),
             QStringLiteral("小計"), QStringLiteral("客戶")}}},
          {{QString(),
            {{"OUTNO", "銷退單編號", {}},
             {"OUTDATE", "銷退單日期", {}},
             {"GOODSNAME", "產品名稱", {}},
             {"UNIT", "單位", {}},
             {"QTY", "數量", QtyFmt},
             {"PRICE", "單價", MoneyFmt},
             {"Scount", "小計", kWhole},
             {"CORP", "公司名稱", {}}}}},
          parent) {
    // Text export is hidden. The conditions hold a salesperson combo, the date range, and a combo
    // of five sort orders whose index QuerySalespersonLines maps to its ORDER BY.
    TextButton->hide();
    // The combos are looked up by the same keys the layout above declares.
    cbSalesName = qobject_cast<QComboBox*>(Conditions->control(QStringLiteral("cbSalesName")));
    cbOrder = qobject_cast<QComboBox*>(Conditions->control(QStringLiteral("cbOrder")));
    // Both combos accept typing, so check() and query() match the typed text against the items
    // rather than trusting the current index.
    cbSalesName->setEditable(true);
    cbOrder->setEditable(true);
    // Names and IDs are read in ROWID order into two lists kept in step: item i of the combo
    // belongs to salesIds_[i], which query() relies on.
    QStringList names;
    for (auto q =
             OpenBound(db(), QStringLiteral("SELECT SALESID, NAMEA FROM SALES ORDER BY ROWID"));
         !q->Eof(); q->Next()) {
        names << q->FieldByName(QStringLiteral("NAMEA"))->AsString();
        salesIds_ << q->FieldByName(QStringLiteral("SALESID"))->AsInteger();
    }
    cbSalesName->addItems(names);
    // No salesperson is preselected, so check() refuses to run until one is picked or typed.
    cbSalesName->setCurrentIndex(-1);
    cbSalesName->setEditText(QString());
    // The dates start out covering the whole range, 001/01/01 to 999/12/31.
    Conditions->setText(QStringLiteral("DATE"), QStringLiteral("001/01/01"), 0);
    Conditions->setText(QStringLiteral("DATE"), QStringLiteral("999/12/31"), 1);
    placeTotals({},
                {{QStringLiteral("數量總計"), [this] { return result_.qty; }},
                 {QStringLiteral("金額總計"), [this] { return result_.amount; }}},
                2);
}

// Returns the message to show, or an empty string when all three conditions are usable.
QString SalespersonLinesForm::check() {
    // A name typed that is not in the list is refused like an empty one.
    if (cbSalesName->currentText().isEmpty() ||
        cbSalesName->findText(cbSalesName->currentText()) < 0)
        return QStringLiteral("請指明欲查詢之業務員");
    // Both bounds must be entered; unlike AmountsByDateForm, this form does not fill in blanks.
    if (IsBlankDate(Conditions->text(QStringLiteral("DATE"), 0)))
        return QStringLiteral("沒有輸入起始日期!!");
    if (IsBlankDate(Conditions->text(QStringLiteral("DATE"), 1)))
        return QStringLiteral("沒有輸入結束日期!!");
    return {};
}

std::vector<ReportRows> SalespersonLinesForm::query(ReportProgress&) {
    // The chosen name's position indexes salesIds_. check() has already refused names not in the
    // list, so findText gives a valid index here.
    const int id = salesIds_.value(cbSalesName->findText(cbSalesName->currentText()));
    // A typed order that is not among the five options gives -1, which QuerySalespersonLines turns
    // into the date order. Picking 小計 gives 3, which sorts by subtotal.
    const int order = cbOrder->findText(cbOrder->currentText());
    inSnapshot([&] { result_ = QuerySalespersonLines(db(), id, period(), order); });
    return {result_.rows};
}

std::unique_ptr<ReportSheet> SalespersonLinesForm::sheet(int) {
    StatSheetSpec spec;
    spec.pageCaption = kPageCaption;
    spec.title = QStringLiteral("業務期間銷售明細表");
    // Both header lines read the controls at print time: the salesperson's name and the date
    // range.
    spec.headerLines = {QStringLiteral("業務員：") + cbSalesName->currentText(),
                        QStringLiteral("資料區間：") + Conditions->text(QStringLiteral("DATE"), 0) +
                            QStringLiteral(" ~  ") + Conditions->text(QStringLiteral("DATE"), 1)};
    spec.columns = {{"銷/退單號", "OUTNO", 22, {}},          {"日     期", "OUTDATE", 20, {}},
                    {"產　品　名　稱", "GOODSNAME", 44, {}}, {"單 位", "UNIT", 12, {}},
                    {"數　量", "QTY", 18, QtyFmt},           {"單　價", "PRICE", 18, MoneyFmt},
                    {"小　計", "Scount", 20, kWhole},        {"公 司 名 稱", "CORP", 36, {}}};
    spec.summaryTitle = QStringLiteral("產品合計:");
    spec.summary = {{"數　量：", result_.qty}, {"總　額：", result_.amount}};
    return BuildStatSheet(spec, result_.rows);
}

// Maps each form key to a factory. The keys match the ones the constructors pass to
// StatReportForm, and the boolean arguments pick the variant of the two shared classes.
void RegisterPeriodForms() {
    FormRegistry::Register(QStringLiteral("TimeOutDataFORM"), [] { return new SalesPeriodForm; });
    FormRegistry::Register(QStringLiteral("TimeInDataFORM"),
                           [] { return new PurchasePeriodForm(false); });
    FormRegistry::Register(QStringLiteral("BuyTimeDataFORM"),
                           [] { return new PurchasePeriodForm(true); });
    FormRegistry::Register(QStringLiteral("TimeOutDateForm"),
                           [] { return new AmountsByDateForm(true); });
    FormRegistry::Register(QStringLiteral("TimeInDateForm"),
                           [] { return new AmountsByDateForm(false); });
    FormRegistry::Register(QStringLiteral("SaleTimeDataForm"),
                           [] { return new SalespersonLinesForm; });
}
