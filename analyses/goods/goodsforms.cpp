// The goods reports' forms and sheets.
#include "analyses/goods/goodsforms.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/formregistry.h"
#include "reports/conditions.h"

namespace {

const QString kWhole = QStringLiteral("#,##0");

bool Sales(GoodsSide s) { return s == GoodsSide::Sales; }

std::vector<LayoutRow> DateRow(const QString& caption = QStringLiteral("日期")) {
    return {{caption, LayoutControl::DateRange, QStringLiteral("DATE"), 2}};
}

std::vector<ReportTab> LineTabs(GoodsSide side) {
    if (Sales(side))
        return {{QString(),
                 {{"IO", " 銷/ 退", {}},
                  {"OUTNO", "銷退貨編號", {}},
                  {"OUTDATE", "銷退貨日期", {}},
                  {"UNIT", "單位", {}},
                  {"QTY", "數量", QtyFmt},
                  {"PRICE", "單價", MoneyFmt},
                  {"Scount", "小計", kWhole},
                  {"CORP", "公司名稱", {}}}}};
    return {{QString(),
             {{"InNO", "進退貨編號", {}},
              {"InDate", "進退貨日期", {}},
              {"GoodsName", "產品名稱", {}},
              {"Unit", "單位", {}},
              {"Qty", "數量", QtyFmt},
              {"Price", "單價", MoneyFmt},
              {"Scount", "小計", kWhole},
              {"Corp", "公司名稱", {}}}}};
}

}  // namespace

// The first argument is both the form's name and its key in RegisterGoodsReportForms, so the two
// must stay equal. The totals labels hold lambdas that read result_ each time they are shown, so
// they always show the last query's figures. The trailing 4 or 2 matches the number of totals
// given.
GoodsLinesForm::GoodsLinesForm(GoodsSide side, QWidget* parent)
    : StatReportForm(
          Sales(side) ? QStringLiteral("OneGoodsdirFORM") : QStringLiteral("OneinGoodsFORM"),
          Sales(side) ? QStringLiteral("單一產品期間銷退貨明細")
                      : QStringLiteral("單一產品期間進貨明細"),
          DateRow(QStringLiteral("日期起訖")), LineTabs(side), parent),
      side_(side) {
    // The sales side shows four totals, and the gross figure is computed in its lambda as net plus
    // tax. The purchase side shows two totals under one caption, and its amount carries no tax.
    if (Sales(side))
        placeTotals({},
                    {{QStringLiteral("銷售總數量："), [this] { return result_.qty; }},
                     {QStringLiteral("銷售淨額："), [this] { return result_.net; }},
                     {QStringLiteral("銷售稅額："), [this] { return result_.tax; }},
                     {QStringLiteral("銷售總額："), [this] { return result_.net + result_.tax; }}},
                    4);
    else
        placeTotals(QStringLiteral("進貨總計:"),
                    {{QStringLiteral("總數量"), [this] { return result_.qty; }},
                     {QStringLiteral("總金額"), [this] { return result_.net; }}},
                    2);
    addGoodsRow(false, true);
}

// The tab argument is unused. A single ReportRows is returned, so the grid has one tab.
std::vector<ReportRows> GoodsLinesForm::query(ReportProgress&) {
    // The goods condition is the last pick; typing changes only the name shown.
    const QString goods = goods_->name->text().trimmed().isEmpty() ? QString() : goods_->goodsNo;
    // The purchase list's open start is the first day of year 1.
    StatPeriod bound = period();
    // Only the purchase list replaces the open start. The sales list passes the period as period()
    // gives it.
    if (!Sales(side_) && bound.start == kOpenStart) bound.start = QStringLiteral("001/01/01");
    // result_ is replaced as a whole inside the snapshot, so the totals lambdas and sheet() read
    // the same generation.
    inSnapshot([&] { result_ = QueryGoodsLines(db(), side_, bound, goods); });
    return {result_.rows};
}

// The tab index is ignored because there is only one tab. The goods number in the header comes
// from the first result row, and with no rows it is empty.
std::unique_ptr<ReportSheet> GoodsLinesForm::sheet(int) {
    StatSheetSpec spec;
    // The field name has to match the side's casing, "GOODSNO" for sales and "GoodsNo" for
    // purchases, as in LineTabs.
    const QString firstNo = result_.rows.size()
                                ? result_.rows.text(0, Sales(side_) ? "GOODSNO" : "GoodsNo")
                                : QString();
    if (Sales(side_)) {
        spec.title = QStringLiteral("產品銷退貨明細表");
        // The sales header takes the name from whatever the name box holds now, not from the rows.
        // A name typed after the query therefore appears on the sheet.
        spec.headerLines = {QStringLiteral("產 品 名 稱：") + goods_->name->text() +
                            QStringLiteral("　　產 品 編 號：") + firstNo};
        spec.columns = {
            {"銷退單編號", "OUTNO", 26, {}},    {"銷退單日期", "OUTDATE", 22, {}},
            {"數    量", "QTY", 22, QtyFmt},    {"單    價", "PRICE", 22, MoneyFmt},
            {"小    計", "Scount", 24, kWhole}, {"公     司     名     稱", "CORP", 74, {}}};
        spec.summaryTitle = QStringLiteral("產 品 合 計 :");
        spec.summary = {{"數 量：", result_.qty},
                        {"淨 額：", result_.net},
                        {"稅 額：", result_.tax},
                        {"總 額：", result_.net + result_.tax}};
    } else {
        // The purchase header takes both the number and the name from row 0, so both are empty
        // when there are no rows.
        const QString firstName =
            result_.rows.size() ? result_.rows.text(0, "GoodsName") : QString();
        spec.title = QStringLiteral("產 品 進 退 貨 明 細 表");
        spec.headerLines = {QStringLiteral("產品編號：") + firstNo +
                            QStringLiteral("　　產品名稱：") + firstName};
        spec.columns = {{"進退貨單編號", "InNO", 26, {}}, {"進退貨單日期", "InDate", 24, {}},
                        {"數  量", "Qty", 22, QtyFmt},    {"單   價", "Price", 22, MoneyFmt},
                        {"小  計", "Scount", 24, kWhole}, {"公  司  名  稱", "Corp", 72, {}}};
        spec.summaryTitle = QStringLiteral("產 品 合 計 :");
        // The purchase summary has no tax line, and its total is the net figure.
        spec.summary = {{"數 量：", result_.qty}, {"總 額：", result_.net}};
    }
    return BuildStatSheet(spec, result_.rows);
}

void GoodsLinesForm::saveText(int tab) {
    exportCsv(tab, Sales(side_) ? QStringLiteral("單一產品期間銷退貨明細.txt")
                                : QStringLiteral("單一產品期間進退貨明細.txt"));
}

// ---- daily totals of one goods item

namespace {

// Both sides use the same field names, and only the titles change with the side. So query results
// on either side must supply OUTDATE, sqty, sStotal, sNQTY, sNStotal and sSUM.
std::vector<ReportTab> DayTabs(GoodsSide side) {
    const bool s = Sales(side);
    return {{QString(),
             {{"OUTDATE", "日 期", {}},
              {"sqty", s ? "銷貨數量" : "進貨數量", QtyFmt},
              {"sStotal", s ? "銷貨金額" : "進貨金額", "#,###"},
              {"sNQTY", s ? "銷退數量" : "進退數量", QtyFmt},
              {"sNStotal", s ? "銷退金額" : "進退金額", "#,###"},
              {"sSUM", "合  計", "#,###"}}}};
}

}  // namespace

GoodsDaysForm::GoodsDaysForm(GoodsSide side, QWidget* parent)
    : StatReportForm(
          Sales(side) ? QStringLiteral("OnegoodsForm") : QStringLiteral("OnegoodsinForm"),
          Sales(side) ? QStringLiteral("單一產品期間銷退貨統計")
                      : QStringLiteral("單一產品期間進退貨統計"),
          DateRow(QStringLiteral("資料區間")), DayTabs(side), parent),
      side_(side) {
    // Hiding the text button removes the text export from both daily forms.
    TextButton->hide();
    if (Sales(side))
        placeTotals(
            {},
            {{QStringLiteral("數量總計："), [this] { return result_.qty; }},
             {QStringLiteral("銷售淨額："), [this] { return result_.amount; }},
             {QStringLiteral("銷售稅額："), [this] { return result_.tax; }},
             {QStringLiteral("銷售總額："), [this] { return result_.amount + result_.tax; }}},
            4);
    else
        placeTotals({},
                    {{QStringLiteral("數量總計："), [this] { return result_.qty; }},
                     {QStringLiteral("金額總計："), [this] { return result_.amount; }}},
                    2);
    if (Sales(side)) {
        // Only the sales number box is upper-cased as the user types. It also looks the number up
        // when editing finishes, but only while the box has focus or the form is visible, so no
        // unknown-number message appears while the form is hidden.
        addGoodsNumberRow(QStringLiteral("ChGoodsNo"), QStringLiteral("ChGoodsName"));
        connect(goods_->number, &QLineEdit::textEdited, this,
                [this](const QString& t) { goods_->number->setText(t.toUpper()); });
        connect(goods_->number, &QLineEdit::editingFinished, this, [this] {
            if (goods_->number->hasFocus() || isVisible()) GoodsNumberExit();
        });
        // Both dates start at today.
        const QString today = NormRocDate(DateStrToRoc(ProgramContext().today()));
        Conditions->setText(QStringLiteral("DATE"), today, 0);
        Conditions->setText(QStringLiteral("DATE"), today, 1);
    } else {
        // The purchase side uses other control names and has no edit handlers. Its number box text
        // goes straight to query() as a pattern.
        addGoodsNumberRow(QStringLiteral("CHGOODSNAMENO"), QStringLiteral("EditChgoods"));
        ExitButton->setText(QStringLiteral("離  開"));
    }
}

// The query runs even for an empty number, but an empty number still returns false. On a miss,
// goodsNo, goodsName_ and the name box keep their previous values.
bool GoodsDaysForm::lookUp(const QString& no) {
    auto q =
        OpenBound(db(), QStringLiteral("SELECT GOODSNO, GOODSNAME FROM GOODS WHERE GOODSNO = :N"),
                  {{QStringLiteral("N"), no}});
    if (no.isEmpty() || q->IsEmpty()) return false;
    goods_->goodsNo = q->FieldByName(QStringLiteral("GOODSNO"))->AsString();
    goodsName_ = q->FieldByName(QStringLiteral("GOODSNAME"))->AsString();
    goods_->name->setText(goodsName_);
    return true;
}

// On failure a message is shown and the focus goes back to the number box. The caller learns the
// result from the return value.
bool GoodsDaysForm::GoodsNumberExit() {
    if (lookUp(goods_->number->text())) return true;
    ShowMsg(QStringLiteral("輸入的產品編號找不到!!"), kProductName, 1);
    goods_->number->setFocus();
    return false;
}

// A pick records the shown name on both sides. Only the sales side then moves the focus: to the
// start date after a pick, or back to the number box otherwise.
void GoodsDaysForm::goodsPicked(bool chosen) {
    if (chosen) goodsName_ = goods_->name->text();
    if (!Sales(side_)) return;
    if (chosen)
        Conditions->control(QStringLiteral("DATE"), 0)->setFocus();
    else
        goods_->number->setFocus();
}

// The purchase side is never checked. The sales side first looks up the typed number again, so a
// number typed without leaving the box still resolves. An unknown number is reported before any
// missing date.
QString GoodsDaysForm::check() {
    if (!Sales(side_)) return {};
    if (!lookUp(goods_->number->text())) return QStringLiteral("輸入的產品編號找不到!!");
    if (IsBlankDate(Conditions->text(QStringLiteral("DATE"), 0)))
        return QStringLiteral("沒有輸入的開始日期!!");
    if (IsBlankDate(Conditions->text(QStringLiteral("DATE"), 1)))
        return QStringLiteral("沒有輸入的截止日期!!");
    return {};
}

// Sales filters by the goodsNo found by lookUp, while purchases pass the raw typed text. The open
// end differs by side. goodsName_ changes on the purchase side only when the name box is
// non-empty; otherwise the sheet keeps the earlier name.
std::vector<ReportRows> GoodsDaysForm::query(ReportProgress&) {
    const bool s = Sales(side_);
    const QString pattern = s ? goods_->goodsNo : goods_->number->text();
    if (!s && !goods_->name->text().isEmpty()) goodsName_ = goods_->name->text();
    inSnapshot([&] {
        result_ = QueryGoodsDays(db(), side_, period(s ? kOpenEnd : QStringLiteral("999/99/99")),
                                 pattern);
    });
    // After a sales query the focus returns to the number box, ready for the next goods item.
    if (s) goods_->number->setFocus();
    return {result_.rows};
}

// The tab index is ignored. The header name is goodsName_, which comes from the last lookup, pick
// or purchase query rather than from the rows.
std::unique_ptr<ReportSheet> GoodsDaysForm::sheet(int) {
    const bool s = Sales(side_);
    StatSheetSpec spec;
    spec.title =
        s ? QStringLiteral("產品期間銷退貨統計表") : QStringLiteral("單一產品期間進退貨統計");
    spec.headerLines = {QStringLiteral("產品名稱：") + goodsName_};
    spec.columns = {{s ? "銷退日期" : "日 期", "OUTDATE", 26, {}},
                    {s ? "銷貨數量" : "進貨數量", "sqty", 30, QtyFmt},
                    {s ? "銷貨金額" : "進貨金額", "sStotal", 30, "#,###"},
                    {s ? "銷退數量" : "進退數量", "sNQTY", 30, QtyFmt},
                    {s ? "銷退金額" : "進退金額", "sNStotal", 30, "#,###"},
                    {s ? "合    計" : "合  計", "sSUM", 30, "#,###"}};
    if (s)
        spec.summary = {{"數量總計：", result_.qty},
                        {"銷售淨額：", result_.amount},
                        {"銷售稅額：", result_.tax},
                        {"銷售總額：", result_.amount + result_.tax}};
    else
        spec.summary = {{"數量總計：", result_.qty}, {"金額總計：", result_.amount}};
    return BuildStatSheet(spec, result_.rows);
}

// ---- purchase totals of every goods item

GoodsPurchasesForm::GoodsPurchasesForm(QWidget* parent)
    : StatReportForm(
          QStringLiteral("AllGoodsForm"), QStringLiteral("全部產品期間進退貨明細"),
          {{QStringLiteral("資料區間"), LayoutControl::DateRange, QStringLiteral("DATE"), 2},
           {QStringLiteral("排序方式"),
            LayoutControl::Radio,
            QStringLiteral("ORDER"),
            2,
            {QStringLiteral("數量排序"), QStringLiteral("金額排序")}}},
          {{QString(),
            {{"GOODSNO", "產品編號", {}},
             {"GOODSNAME", "產品名稱", {}},
             {"SQTY", "數量", "#,###"},
             {"SPRICE", "金額", "#,###"},
             {"Srote", "數量比率", "0.00"}}}},
          parent) {
    // Only the two cumulative totals, sq and sp, are shown. As on GoodsDaysForm, there is no text
    // export.
    TextButton->hide();
    placeTotals({},
                {{QStringLiteral("累計數量："), [this] { return result_.sq; }},
                 {QStringLiteral("累計金額："), [this] { return result_.sp; }}},
                2);
}

std::vector<ReportRows> GoodsPurchasesForm::query(ReportProgress&) {
    // Index 1 of the ORDER radio group is "金額排序". Any other index, including the first, sorts by
    // quantity.
    const bool byAmount = Conditions->index(QStringLiteral("ORDER")) == 1;
    inSnapshot([&] {
        result_ = QueryGoodsPurchases(db(), period(QStringLiteral("999/99/99")), byAmount);
    });
    // The ratio column's title follows the chosen order. It is set after the query, so the grid
    // column (index 4, "Srote") and the sheet both use the title of the order just run.
    shareTitle_ = byAmount ? QStringLiteral("金額比率") : QStringLiteral("數量比率");
    tabs_[0].columns[4].title = shareTitle_;
    return {result_.rows};
}

std::unique_ptr<ReportSheet> GoodsPurchasesForm::sheet(int) {
    StatSheetSpec spec;
    spec.title = QStringLiteral("產品進退金額統計報表");
    spec.pageCaption = QStringLiteral("頁　數：");
    // The period line shows the two date texts exactly as entered, not the bounds that period()
    // passed to the query.
    spec.headerLines = {QStringLiteral("期間：") + Conditions->text(QStringLiteral("DATE"), 0) +
                        QStringLiteral(" ~  ") + Conditions->text(QStringLiteral("DATE"), 1)};
    spec.columns = {{"產   品   名   稱", "GOODSNAME", 80, {}},
                    {"數    量", "SQTY", 30, "#,###"},
                    {"金    額", "SPRICE", 34, "#,###"},
                    {shareTitle_, "Srote", 26, "0.00"}};
    spec.summary = {{"總數量：", result_.sq}, {"總金額：", result_.sp}};
    return BuildStatSheet(spec, result_.rows);
}

// Each key matches the form name its constructor passes to StatReportForm. Each factory call
// builds a new form, and the two single-goods classes are registered once per side.
void RegisterGoodsReportForms() {
    FormRegistry::Register(QStringLiteral("OneGoodsdirFORM"),
                           [] { return new GoodsLinesForm(GoodsSide::Sales); });
    FormRegistry::Register(QStringLiteral("OneinGoodsFORM"),
                           [] { return new GoodsLinesForm(GoodsSide::Purchases); });
    FormRegistry::Register(QStringLiteral("OnegoodsForm"),
                           [] { return new GoodsDaysForm(GoodsSide::Sales); });
    FormRegistry::Register(QStringLiteral("OnegoodsinForm"),
                           [] { return new GoodsDaysForm(GoodsSide::Purchases); });
    FormRegistry::Register(QStringLiteral("AllGoodsForm"), [] { return new GoodsPurchasesForm; });
}
