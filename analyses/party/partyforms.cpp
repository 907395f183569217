// The party reports' forms and sheets.
#include "analyses/party/partyforms.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/boundstatement.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "core/paperselform.h"
#include "core/rounding.h"
#include "platform/db/dataset/query.h"
#include "platform/report/pagesetup.h"
#include "platform/ui/formregistry.h"

namespace {

// Whole-number mask with thousands grouping, used for the subtotal, amount and count columns
// below.
const QString kWhole = QStringLiteral("#,##0");

// Any side other than Customer takes the vendor captions, columns and form names throughout this
// file.
bool Customers(PartySide s) { return s == PartySide::Customer; }

// One date-range row whose control is named DATE; period() and the typed texts on the all-parties
// sheet read it.
std::vector<LayoutRow> DateRow() {
    return {{QStringLiteral("日期"), LayoutControl::DateRange, QStringLiteral("DATE"), 2}};
}

// ---- lines of one party

std::vector<ReportTab> LineTabs(PartySide side) {
    const bool c = Customers(side);
    // Both sides use the same field names, OUTNO and OUTDATE included, and only the titles change,
    // so the vendor rows must carry those same fields.
    return {{QString(),
             {{"OUTNO", c ? "銷退貨編號" : "進退單號", {}},
              {"OUTDATE", c ? "銷退貨日期" : "進退日期", {}},
              {"GOODSNO", "產品編號", {}},
              {"GOODSNAME", "產品名稱", {}},
              {"UNIT", "單位", {}},
              {"QTY", "數量", QtyFmt},
              {"PRICE", "單價", MoneyFmt},
              {"Scount", "小計", kWhole},
              {"NOTE", "備註", {}}}}};
}

// Adds a payment-way combo named WAY after the dates. The combo starts empty, and the constructor
// fills its items.
std::vector<LayoutRow> LineConditions(PartySide side) {
    auto rows = DateRow();
    rows.push_back({Customers(side) ? QStringLiteral("收款方式") : QStringLiteral("付款方式"),
                    LayoutControl::Combo, QStringLiteral("WAY")});
    return rows;
}

}  // namespace

PartyLinesForm::PartyLinesForm(PartySide side, QWidget* parent)
    : StatReportForm(Customers(side) ? QStringLiteral("OBDIRFORM") : QStringLiteral("INDIRFORM"),
                     Customers(side) ? QStringLiteral("單一客戶期間銷退貨明細")
                                     : QStringLiteral("單一廠商期間進退貨明細"),
                     LineConditions(side), LineTabs(side), parent),
      side_(side) {
    // The totals lambdas read result_ each time they are shown. The first two labels and the last
    // take the sales or receiving prefix.
    const QString io = Customers(side) ? QStringLiteral("銷售") : QStringLiteral("進貨");
    placeTotals({},
                {{io + QStringLiteral("淨額："), [this] { return result_.net; }},
                 {io + QStringLiteral("稅額："), [this] { return result_.tax; }},
                 {QStringLiteral("帳面折扣："), [this] { return result_.discount; }},
                 {io + QStringLiteral("總額："), [this] { return result_.total(); }}},
                4);
    addPartyRow(Customers(side));
    // A number typed and entered shows whose it is, and the sheet prints that name; a number of
    // nobody (or a pattern) leaves no other party's name beside it.
    connect(party_->number, &QLineEdit::returnPressed, this, [this] {
        if (lookUpParty()) return;
        for (QLineEdit* e : {party_->corp, party_->contact, party_->phone}) e->clear();
    });
    // Every way of the payment-way table in table order, then 全部.
    QStringList names;
    // wayNos_ and names grow together, so combo index i selects wayNos_[i]. Ways come in ROWID
    // order.
    for (auto q =
             OpenBound(db(), QStringLiteral("SELECT WAYNO, WAYNAME FROM PAYWAYS ORDER BY ROWID"));
         !q->Eof(); q->Next()) {
        wayNos_ << q->FieldByName(QStringLiteral("WAYNO"))->AsString();
        names << q->FieldByName(QStringLiteral("WAYNAME"))->AsString();
    }
    // The appended "%" pairs with 全部 as the last item, which is preset. A new form therefore
    // queries every way.
    wayNos_ << QStringLiteral("%");
    names << QStringLiteral("全部");
    Conditions->setItems(QStringLiteral("WAY"), names);
    Conditions->setIndex(QStringLiteral("WAY"), int(names.size()) - 1);
}

std::vector<ReportRows> PartyLinesForm::query(ReportProgress&) {
    const int i = Conditions->index(QStringLiteral("WAY"));
    // An index outside wayNos_, such as -1 with nothing chosen, also falls back to "%", so the
    // query always gets a way.
    const QString way = i >= 0 && i < wayNos_.size() ? wayNos_.at(i) : QStringLiteral("%");
    inSnapshot(
        [&] { result_ = QueryPartyLines(db(), side_, period(), party_->number->text(), way); });
    return {result_.rows};
}

std::unique_ptr<ReportSheet> PartyLinesForm::sheet(int) {
    const bool c = Customers(side_);
    StatSheetSpec spec;
    spec.company = LoginCompName;
    spec.title =
        c ? QStringLiteral("單一客戶銷退貨明細報表") : QStringLiteral("單一廠商進退貨明細報表");
    const QString who = c ? QStringLiteral("客戶") : QStringLiteral("廠商");
    // The header prints the name, phone and contact fields as they stand when the sheet is built,
    // not as they were at query time.
    spec.headerLines = {who + QStringLiteral("名稱：") + party_->corp->text() +
                            QStringLiteral("　　電    話：") + party_->phone->text(),
                        who + QStringLiteral("代號：") + party_->number->text() +
                            QStringLiteral("　　聯絡人：") + party_->contact->text()};
    spec.columns = {{c ? "銷/退單號" : "進退單號", "OUTNO", 22, {}},
                    {c ? "日  期" : "進退日期", "OUTDATE", 18, {}},
                    {"產品編號", "GOODSNO", 24, {}},
                    {c ? "產品名稱" : "產     品     名     稱", "GOODSNAME", 40, {}},
                    {c ? "單位" : "單  位", "UNIT", 10, {}},
                    {c ? "數量" : "數  量", "QTY", 16, QtyFmt},
                    {c ? "單價" : "單  價", "PRICE", 16, MoneyFmt},
                    {c ? "小計" : "小  計", "Scount", 18, kWhole},
                    {c ? "備註" : "備       註", "NOTE", 26, {}}};
    // The customer sheet uses a side margin of 8, the vendor sheet 10.
    spec.sideMargin = c ? 8 : 10;
    if (c) {
        // The customer sheet rounds its totals to whole units and prints the total of the
        // rounded values.
        const double net = RoundDec(0, result_.net), tax = RoundDec(0, result_.tax),
                     discount = RoundDec(0, result_.discount);
        spec.summaryTitle = QStringLiteral("【合   計】");
        spec.summary = {{"銷售淨額：", net},
                        {"銷售稅額：", tax},
                        {"帳面折扣：", discount},
                        {"銷售總額：", tax + net - discount}};
    } else {
        spec.summaryTitle = QStringLiteral("【合  計】");
        // The vendor summary prints the unrounded figures, with the total from result_.total().
        spec.summary = {{"進貨淨額：", result_.net},
                        {"進貨稅額：", result_.tax},
                        {"帳面折扣：", result_.discount},
                        {"進貨總額：", result_.total()}};
    }
    return BuildStatSheet(spec, result_.rows);
}

// Writes the tab as CSV text into a file named after the form's caption, with a ".txt" ending.
void PartyLinesForm::saveText(int tab) { exportCsv(tab, Caption() + QStringLiteral(".txt")); }

// ---- lines of one party and goods

namespace {

std::vector<ReportTab> GoodsLineTabs(PartySide side) {
    // Both sides get nine columns. The vendor list adds the Formata specification after the name;
    // the customer list adds the discount rate before the subtotal.
    const bool c = Customers(side);
    std::vector<GridColumn> cols = {{"OUTNO", c ? "銷退貨編號" : "進退貨編號", {}},
                                    {"OUTDATE", c ? "銷退貨日期" : "進退貨日期", {}},
                                    {"GOODSNO", "產品編號", {}},
                                    {"GOODSNAME", "產品名稱", {}}};
    if (!c) cols.push_back({"Formata", "產品規格", {}});
    cols.push_back({"UNIT", "單位", {}});
    cols.push_back({"QTY", "數量", QtyFmt});
    cols.push_back({"PRICE", "單價", MoneyFmt});
    if (c) cols.push_back({"DISCOUNT", "折扣率%", {}});
    cols.push_back({"Scount", "小計", kWhole});
    return {{QString(), cols}};
}

}  // namespace

PartyGoodsLinesForm::PartyGoodsLinesForm(PartySide side, QWidget* parent)
    : StatReportForm(
          Customers(side) ? QStringLiteral("OnePrcdirFORM") : QStringLiteral("OneinprcFORM"),
          Customers(side) ? QStringLiteral("單一客戶期間產品銷退貨明細")
                          : QStringLiteral("單一廠商期間產品進退貨明細"),
          DateRow(), GoodsLineTabs(side), parent),
      side_(side) {
    const bool c = Customers(side);
    // The totals read result_ when shown: quantity, net, tax, and net plus tax as the total.
    placeTotals({},
                {{c ? QStringLiteral("銷售總數量：") : QStringLiteral("進貨數量："),
                  [this] { return result_.qty; }},
                 {c ? QStringLiteral("銷售淨額：") : QStringLiteral("進貨淨額："),
                  [this] { return result_.net; }},
                 {QStringLiteral("稅額："), [this] { return result_.tax; }},
                 {c ? QStringLiteral("銷售總額：") : QStringLiteral("進貨總額："),
                  [this] { return result_.tax + result_.net; }}},
                4);
    addPartyRow(Customers(side));
    addGoodsRow();
    TextButton->hide();
    // Only the vendor form uppercases the number and acts on leaving it. The customer number is
    // looked up only through the party row's own handling.
    if (!Customers(side)) {
        party_->number->setObjectName(QStringLiteral("edCusNo"));
        // setText does not emit textEdited, so uppercasing here does not call this lambda again.
        connect(party_->number, &QLineEdit::textEdited, this,
                [this](const QString& t) { party_->number->setText(t.toUpper()); });
        connect(party_->number, &QLineEdit::editingFinished, this, [this] { VendorNumberExit(); });
    }
}

// Runs on Enter or when focus leaves the number. A found vendor fills the row; otherwise
// OpenPicker runs if one is set, and the pick button is clicked if not.
void PartyGoodsLinesForm::VendorNumberExit() {
    if (lookUpParty()) return;
    if (OpenPicker)
        OpenPicker();
    else
        party_->pick->click();
}

std::vector<ReportRows> PartyGoodsLinesForm::query(ReportProgress&) {
    // The number and the goods condition are read inside the snapshot call, together with the
    // query they feed.
    inSnapshot([&] {
        result_ = QueryPartyGoodsLines(db(), side_, period(), party_->number->text(),
                                       goods_->condition());
    });
    return {result_.rows};
}

std::unique_ptr<ReportSheet> PartyGoodsLinesForm::sheet(int) {
    const bool c = Customers(side_);
    StatSheetSpec spec;
    spec.company = LoginCompName;
    // The customer sheet returns here with the page BuildStatSheet sets. Only the vendor sheet
    // asks for a paper.
    if (c) {
        spec.title = QStringLiteral("產品出貨明細表");
        spec.headerLines = {QStringLiteral("客戶名稱：") + party_->corp->text() +
                                QStringLiteral("　　客戶代號：") + party_->number->text(),
                            QStringLiteral("聯絡人：") + party_->contact->text() +
                                QStringLiteral("　　電話：") + party_->phone->text()};
        spec.columns = {{"銷/退單號", "OUTNO", 22, {}},     {"日   期", "OUTDATE", 18, {}},
                        {"產品編號", "GOODSNO", 24, {}},    {"產  品  名  稱", "GOODSNAME", 44, {}},
                        {"單 位", "UNIT", 10, {}},          {"數   量", "QTY", 16, QtyFmt},
                        {"單   價", "PRICE", 16, MoneyFmt}, {"折扣", "DISCOUNT", 12, kWhole},
                        {"小   計", "Scount", 20, kWhole}};
        spec.sideMargin = 8;
        spec.summaryTitle = QStringLiteral("【產品合計】");
        spec.summary = {{"數 量：", result_.qty},
                        {"淨 額：", result_.net},
                        {"稅 額：", result_.tax},
                        {"總 額：", result_.tax + result_.net}};
        return BuildStatSheet(spec, result_.rows);
    }
    // The vendor list prints on the paper chosen first: A4 or continuous (the default page).
    const QString paper = ChoosePaperKind({});
    spec.title = Caption();
    spec.headerLines = {QStringLiteral("廠商代號:") + party_->number->text() +
                            QStringLiteral("　　廠商名稱:") + party_->corp->text(),
                        QStringLiteral("聯絡人:") + party_->contact->text() +
                            QStringLiteral("　　電話:") + party_->phone->text()};
    spec.columns = {{"進退單號", "OUTNO", 22, {}},   {"進退日期", "OUTDATE", 18, {}},
                    {"產品編號", "GOODSNO", 24, {}}, {"產品名稱", "GOODSNAME", 40, {}},
                    {"產品規格", "Formata", 24, {}}, {"單位", "UNIT", 10, {}},
                    {"數量", "QTY", 16, QtyFmt},     {"單價", "PRICE", 16, MoneyFmt},
                    {"小計", "Scount", 18, kWhole}};
    spec.summaryTitle = QString();
    spec.summary = {{"進貨數量：", result_.qty},
                    {"淨額：", result_.net},
                    {"稅額：", result_.tax},
                    {"進貨總額：", result_.tax + result_.net}};
    auto s = BuildStatSheet(spec, result_.rows);
    // The page is set after BuildStatSheet and replaces its page. "A4" gives 210 by 297; any other
    // answer gives 216 by 279 with other margins.
    s->report.page = paper == QStringLiteral("A4")
                         ? PageSetup::custom(210, 297).withMargins(6, 30, 6.35, 6.35)
                         : PageSetup::custom(216, 279).withMargins(0, 36, 6.35, 6.35);
    return s;
}

// ---- one party's goods totals

namespace {

std::vector<ReportTab> GoodsTotalTabs(PartySide side) {
    // Only the customer grid starts with the goods number; the vendor grid has one column fewer.
    const bool c = Customers(side);
    std::vector<GridColumn> cols;
    if (c) cols.push_back({"GOODSNO", "產品編號", {}});
    cols.push_back({"GOODSNAME", "產品名稱", {}});
    cols.push_back({"Sqty", "總數量", QtyFmt});
    cols.push_back({"Sagv", "平均單價", MoneyFmt});
    cols.push_back({"Sstotal", "總金額", kWhole});
    cols.push_back({"Srote", c ? "產品銷售額比率" : "產品進貨比率", {}});
    return {{QString(), cols}};
}

}  // namespace

PartyGoodsTotalsForm::PartyGoodsTotalsForm(PartySide side, QWidget* parent)
    : StatReportForm(
          Customers(side) ? QStringLiteral("Onecusoutform") : QStringLiteral("Onefacform"),
          Customers(side) ? QStringLiteral("單一客戶期間產品銷退貨統計")
                          : QStringLiteral("單一廠商期間產品進退貨統計"),
          DateRow(), GoodsTotalTabs(side), parent),
      side_(side) {
    placeTotals({},
                {{Customers(side) ? QStringLiteral("淨額：") : QStringLiteral("淨計："),
                  [this] { return result_.ss; }},
                 {QStringLiteral("稅額："), [this] { return result_.tax; }},
                 {QStringLiteral("總額："), [this] { return result_.ss + result_.tax; }}},
                3);
    addPartyRow(Customers(side), false);
    TextButton->hide();
    // For customers, any change to the number clears the name. That way the sheet never prints an
    // earlier party's name beside a new number.
    if (Customers(side))
        connect(party_->number, &QLineEdit::textChanged, this, [this] { party_->corp->clear(); });
}

// An empty party number empties the GoodsSumValue scratch table and returns the prompt; a number
// given returns an empty string.
QString PartyGoodsTotalsForm::check() {
    if (!party_->number->text().isEmpty()) return {};
    inSnapshot([&] { ResetScratch(db(), ScratchTable::GoodsSumValue); });
    return Customers(side_) ? QStringLiteral("請指明欲查詢之客戶名稱")
                            : QStringLiteral("請指明欲查詢之廠商");
}

std::vector<ReportRows> PartyGoodsTotalsForm::query(ReportProgress&) {
    // The period is kept with the query, so the sheet header prints the dates the rows came from,
    // even after the dates are edited.
    bound_ = period();
    inSnapshot([&] { result_ = QueryPartyGoods(db(), side_, bound_, party_->number->text()); });
    return {result_.rows};
}

std::unique_ptr<ReportSheet> PartyGoodsTotalsForm::sheet(int) {
    const bool c = Customers(side_);
    StatSheetSpec spec;
    if (c) spec.company = LoginCompName;
    const QString who = c ? QStringLiteral("客戶") : QStringLiteral("廠商");
    spec.title =
        c ? QStringLiteral("客戶期間產品銷退貨統計表") : QStringLiteral("廠商期間產品進退貨統計表");
    spec.headerLines = {who + QStringLiteral("代號：") + party_->number->text() +
                            QStringLiteral("　　期間：") + bound_.start + QStringLiteral(" ~  ") +
                            bound_.end,
                        who + QStringLiteral("名稱：") + party_->corp->text()};
    // The ratio column prints with mask "0"; the vendor sheet omits the goods number, as its grid
    // does.
    spec.columns = {{c ? "產  品  名  稱" : "產   品   名   稱", "GOODSNAME", 60, {}},
                    {"總  數  量", "Sqty", 28, QtyFmt},
                    {c ? "平  均  單  價" : "平 均 單 價", "Sagv", 30, MoneyFmt},
                    {"總  金  額", "Sstotal", 30, kWhole},
                    {c ? "產 品 銷 售 比 率" : "產品進額比率", "Srote", 30, "0"}};
    spec.summaryTitle = c ? QStringLiteral("【產 品 合 計】") : QStringLiteral("【產品合計】");
    spec.summary = {{c ? "銷售淨額 : " : "淨 額 : ", result_.ss},
                    {c ? "稅額 : " : "稅 額 : ", result_.tax},
                    {c ? "銷售總額 : " : "總 額 : ", result_.ss + result_.tax}};
    return BuildStatSheet(spec, result_.rows);
}

// ---- every party

namespace {

std::vector<ReportTab> AllTabs(PartySide side) {
    const bool c = Customers(side);
    // Column 4's title here fits the preset second ordering, and every query retitles it to match
    // the chosen order.
    return {{QString(),
             {{"CUSFACNO", c ? "客戶編號" : "廠商編號", {}},
              {"CORP", c ? "公司名稱" : "廠商名稱", {}},
              {"ST", c ? "銷售金額" : "總數量", kWhole},
              {"SV", c ? "毛利金額" : "總金額", kWhole},
              {"rote", c ? "毛利比率" : "進貨總額比率", c ? "0" : "0.00"}}}};
}

std::vector<LayoutRow> AllConditions(PartySide side) {
    auto rows = DateRow();
    const bool c = Customers(side);
    // Two orderings: the first sorts customers by sales amount and vendors by quantity; the second
    // sorts by gross profit or purchase total.
    rows.push_back({QStringLiteral("排序"), LayoutControl::Radio, QStringLiteral("ORDER"), 2,
                    c ? QStringList{"銷貨金額排序", "毛利金額排序"}
                      : QStringList{"數量排序", "進貨總額排序"}});
    return rows;
}

}  // namespace

AllPartiesForm::AllPartiesForm(PartySide side, QWidget* parent)
    : StatReportForm(
          Customers(side) ? QStringLiteral("AllcustdirForm") : QStringLiteral("AllfacdirForm"),
          Customers(side) ? QStringLiteral("全部客戶期間銷貨毛利統計")
                          : QStringLiteral("全部廠商期間進貨統計"),
          AllConditions(side), AllTabs(side), parent),
      side_(side) {
    const bool c = Customers(side);
    placeTotals({},
                {{c ? QStringLiteral("累計銷售淨額：") : QStringLiteral("累  計  數  量："),
                  [this] { return result_.ssale; }},
                 {c ? QStringLiteral("累計毛利金額：") : QStringLiteral("累計進貨淨額："),
                  [this] { return result_.smoney; }},
                 {c ? QStringLiteral("累計銷售稅額：") : QStringLiteral("累計進貨稅額："),
                  [this] { return result_.tax; }},
                 {QStringLiteral("累計帳面折扣："), [this] { return result_.discount; }},
                 {c ? QStringLiteral("累計銷售總額：") : QStringLiteral("累計進貨總額："),
                  [this] { return result_.total(); }}},
                3);
    // Index 1 is the second ordering, matching the column 4 title AllTabs gives before any query.
    Conditions->setIndex(QStringLiteral("ORDER"), 1);  // the second ordering is preset
    TextButton->hide();
}

std::vector<ReportRows> AllPartiesForm::query(ReportProgress&) {
    // mark_ stays empty while the query runs, then becomes "S" for the first ordering or "M" for
    // the second.
    const bool first = Conditions->index(QStringLiteral("ORDER")) == 0;
    mark_.clear();
    inSnapshot([&] { result_ = QueryAllParties(db(), side_, period(), first); });
    mark_ = first ? QStringLiteral("S") : QStringLiteral("M");
    const bool c = Customers(side_);
    // Retitles column 4 to the ordering just run. For example, a vendor query with the second
    // ordering shows 進貨總額比率.
    tabs_[0].columns[4].title =
        first ? (c ? QStringLiteral("銷售比率") : QStringLiteral("進貨數量比率"))
              : (c ? QStringLiteral("毛利比率") : QStringLiteral("進貨總額比率"));
    return {result_.rows};
}

std::unique_ptr<ReportSheet> AllPartiesForm::sheet(int) {
    const bool c = Customers(side_);
    // Unlike the goods totals form, this sheet prints the dates as typed when the sheet is built,
    // not as they were at query time.
    const StatPeriod typed{Conditions->text(QStringLiteral("DATE"), 0),
                           Conditions->text(QStringLiteral("DATE"), 1)};
    StatSheetSpec spec;
    spec.title =
        c ? QStringLiteral("客戶期間銷貨毛利統計表") : QStringLiteral("全部廠商進退貨統計表");
    spec.headerLines = {QStringLiteral("期間：") + typed.start + QStringLiteral(" ~  ") +
                        typed.end};
    spec.columns = {{c ? "客戶編號" : "廠商編號", "CUSFACNO", 24, {}},
                    {"公   司   名   稱", "CORP", 60, {}},
                    {c ? "銷 售 金 額" : "數   量", "ST", 30, kWhole},
                    {c ? "銷 售 毛 利" : "進貨淨額", "SV", 30, kWhole},
                    {tabs_[0].columns[4].title, "rote", 26, c ? "0" : "0.00"}};
    spec.summaryTitle = c ? QStringLiteral("【合   計】") : QStringLiteral("【 合     計 】");
    // ssale holds the customers' sales net but the vendors' quantity, so each side labels it
    // differently, and the summary order differs between sides.
    if (c)
        spec.summary = {{"累加銷售淨額 : ", result_.ssale},
                        {"累加銷售稅額 : ", result_.tax},
                        {"累計帳面折扣：", result_.discount},
                        {"累加毛利金額 : ", result_.smoney},
                        {"累加銷售總額 : ", result_.total()}};
    else
        spec.summary = {{"累加進貨數量: ", result_.ssale},
                        {"累加進貨淨額 : ", result_.smoney},
                        {"累加進貨稅額 : ", result_.tax},
                        {"累加帳面折扣：", result_.discount},
                        {"累加進貨總額 : ", result_.total()}};
    return BuildStatSheet(spec, result_.rows);
}

// Each name matches the form name its constructor passes for that side, so a name always opens the
// side it belongs to.
void RegisterPartyReportForms() {
    FormRegistry::Register(QStringLiteral("OBDIRFORM"),
                           [] { return new PartyLinesForm(PartySide::Customer); });
    FormRegistry::Register(QStringLiteral("INDIRFORM"),
                           [] { return new PartyLinesForm(PartySide::Vendor); });
    FormRegistry::Register(QStringLiteral("OnePrcdirFORM"),
                           [] { return new PartyGoodsLinesForm(PartySide::Customer); });
    FormRegistry::Register(QStringLiteral("OneinprcFORM"),
                           [] { return new PartyGoodsLinesForm(PartySide::Vendor); });
    FormRegistry::Register(QStringLiteral("Onecusoutform"),
                           [] { return new PartyGoodsTotalsForm(PartySide::Customer); });
    FormRegistry::Register(QStringLiteral("Onefacform"),
                           [] { return new PartyGoodsTotalsForm(PartySide::Vendor); });
    FormRegistry::Register(QStringLiteral("AllcustdirForm"),
                           [] { return new AllPartiesForm(PartySide::Customer); });
    FormRegistry::Register(QStringLiteral("AllfacdirForm"),
                           [] { return new AllPartiesForm(PartySide::Vendor); });
}
