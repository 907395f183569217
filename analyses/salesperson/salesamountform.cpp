// The salesperson statistics forms and their sheets: what differs between the four members is
// stated in the tables below.
#include "analyses/salesperson/salesamountform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "basicdata/chsalesform.h"
#include "core/displayformats.h"
#include "core/rounding.h"
#include "platform/db/dataset/field.h"
#include "platform/ui/formregistry.h"

namespace {

const QString kWhole = QStringLiteral("#,##0");
const QString kPercent = QStringLiteral("#,##0.00%");

struct KindText {
    const char* name;
    const char* caption;
    bool salesperson;  // one salesperson's figures, chosen in the salesperson edit
    bool ordered;      // has "排序方式"
};

// Maps each kind to its registry and form name, its caption, whether it needs a chosen salesperson
// and whether it offers the order choice. A value outside the four cases gets a zeroed entry.
KindText TextOf(SalesAmountKind k) {
    switch (k) {
        case SalesAmountKind::Date:
            return {"SaleDateAmtForm", "業務日期銷售統計", true, false};
        case SalesAmountKind::Goods:
            return {"SaleGoodsAmtForm", "業務商品銷售統計", true, true};
        case SalesAmountKind::Customer:
            return {"SaleCustAmtForm", "業務客戶銷售統計", true, true};
        case SalesAmountKind::Salesperson:
            return {"SaleMoneyAmtForm", "業務業績毛利統計", false, true};
    }
    return {};
}

// The date range is always shown. The ORDER radio exists only on ordered kinds; its index 0, 1, 2
// maps in query() to quantity, amount and profit.
std::vector<LayoutRow> ConditionRows(SalesAmountKind k) {
    std::vector<LayoutRow> rows = {
        {QStringLiteral("資料區間"), LayoutControl::DateRange, QStringLiteral("DATE"), 2}};
    if (TextOf(k).ordered)
        rows.push_back(
            {QStringLiteral("排序方式"),
             LayoutControl::Radio,
             QStringLiteral("ORDER"),
             2,
             {QStringLiteral("數  量"), QStringLiteral("金  額"), QStringLiteral("毛  利")}});
    return rows;
}

// The Date kind has its own five columns. The other three append QTY, Stotal, their profit field,
// NS and rate after two key columns: Goods uses NQTY as its profit field, while Customer and
// Salesperson use Sumvalue.
std::vector<ReportTab> AmountTabs(SalesAmountKind k) {
    // The three grouped members share their figure columns; the profit field differs.
    auto figures = [](std::vector<GridColumn> cols, const char* profit) {
        cols.push_back({"QTY", "數    量", QtyFmt});
        cols.push_back({"Stotal", "銷售金額", "#,###"});
        cols.push_back({profit, "毛       利  ", "#,###"});
        cols.push_back({"NS", "毛利率", kPercent});
        cols.push_back({"rate", "毛利比率", kPercent});
        return std::vector<ReportTab>{{QString(), cols}};
    };
    switch (k) {
        case SalesAmountKind::Date:
            return {{QString(),
                     {{"OUTDATE", "日   期", {}},
                      {"QTY", "數    量", QtyFmt},
                      {"Stotal", "金   額", kWhole},
                      {"NSrote", "銷售比率", kWhole},
                      {"rate", "毛利率", kPercent}}}};
        case SalesAmountKind::Goods:
            return figures({{"GOODSNO", "產品編號", {}}, {"GOODSNAME", "產 品 名 稱", {}}}, "NQTY");
        case SalesAmountKind::Customer:
            return figures({{"CUSFACNO", "客戶編號", {}}, {"CORP", "公 司 名 稱", {}}}, "Sumvalue");
        case SalesAmountKind::Salesperson:
            return figures({{"SALESID", "業務員編號", {}}, {"NAMEA", "業務員名稱", {}}},
                           "Sumvalue");
    }
    return {};
}

}  // namespace

SalesAmountForm::SalesAmountForm(SalesAmountKind kind, QWidget* parent)
    : StatReportForm(QString::fromLatin1(TextOf(kind).name),
                     QString::fromUtf8(TextOf(kind).caption), ConditionRows(kind), AmountTabs(kind),
                     parent),
      kind_(kind) {
    // The text-save button is hidden on every kind, so these forms only show and print.
    TextButton->hide();
    enterMovesFocus();
    // The Date kind totals its quantity from result_.qty and its amount from the rows' Stotal; the
    // others show result_.total and result_.profit. Each lambda captures this and reads result_
    // when called, so it reflects the latest query.
    if (kind == SalesAmountKind::Date)
        placeTotals({},
                    {CurrTotal(QStringLiteral("數量總計"), [this] { return result_.qty; }),
                     CurrTotal(QStringLiteral("金額總計"),
                               [this] { return result_.rows.sum(QStringLiteral("Stotal")); })},
                    2);
    else
        placeTotals({},
                    {{QStringLiteral("銷售額總計"), [this] { return result_.total; }},
                     {QStringLiteral("毛利總計"), [this] { return result_.profit; }}},
                    2);
    // The Salesperson kind returns here, leaving SalesName and SalesPick null. check() then skips
    // the salesperson test, and sheet() prints an empty name.
    if (!TextOf(kind).salesperson) return;
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    SalesName = new QLineEdit(box);
    SalesName->setObjectName(QStringLiteral("chosecusname"));
    SalesName->setMaximumWidth(160);
    SalesPick = new QPushButton(QStringLiteral("..."), box);
    SalesPick->setMaximumWidth(30);
    row->addWidget(new QLabel(QStringLiteral("業務員"), box));
    row->addWidget(SalesName);
    row->addWidget(SalesPick);
    row->addStretch();
    layout_->insertWidget(1, box);
    connect(SalesPick, &QPushButton::clicked, this, [this] { PickSalesperson(); });
    // A name typed over a picked one is looked up again, never run under the old id.
    connect(SalesName, &QLineEdit::textEdited, this, [this] { picked_.reset(); });
}

void SalesAmountForm::PickSalesperson() {
    std::unique_ptr<TCHSalesFORM> picker(CreateForm<TCHSalesFORM>());
    // When PickHook is set it answers the picker in place of the modal dialog.
    if (PickHook)
        PickHook(*picker);
    else
        picker->ShowModal();
    // Nothing changes unless a row was chosen and is current. Otherwise NAMEA fills the edit and
    // SALESID is kept. Qt's setText does not emit textEdited, so the kept id survives this write.
    if (!picker->Chosen || !picker->Query1.Active() || picker->Query1.IsEmpty()) return;
    SalesName->setText(picker->Query1.FieldByName(QStringLiteral("NAMEA"))->AsString());
    picked_ = picker->Query1.FieldByName(QStringLiteral("SALESID"))->AsInteger();
}

QString SalesAmountForm::check() {
    if (!SalesName) return {};
    if (SalesName->text().trimmed().isEmpty()) return QStringLiteral("請指明欲查詢之業務員");
    std::optional<int> id = picked_;
    // An id from the picker is used as is; only a typed name is looked up with FindSalesperson.
    if (!id) id = FindSalesperson(db(), SalesName->text());
    // Nobody of that name: nothing runs, rather than someone else's figures under the name.
    if (!id) return QStringLiteral("無此業務人員");
    // salesId_ changes only on success, and stays 0 on the Salesperson kind, whose form has no
    // edit.
    salesId_ = *id;
    return {};
}

std::vector<ReportRows> SalesAmountForm::query(ReportProgress&) {
    // The bound period is kept in period_ so the sheet's range line shows the dates this query ran
    // with.
    period_ = period(QStringLiteral("999/99/99"));
    // Kinds without ORDER use index 0, which means Quantity. Index 2 selects Profit.
    const int o = TextOf(kind_).ordered ? Conditions->index(QStringLiteral("ORDER")) : 0;
    const SalesOrder order = o == 1   ? SalesOrder::Amount
                             : o == 2 ? SalesOrder::Profit
                                      : SalesOrder::Quantity;
    // result_ is replaced as a whole inside inSnapshot, and the totals lambdas read it from then
    // on.
    inSnapshot([&] { result_ = QuerySalesAmounts(db(), kind_, period_, salesId_, order); });
    // The next query looks the name up again.
    picked_.reset();
    return {result_.rows};
}

std::unique_ptr<ReportSheet> SalesAmountForm::sheet(int) {
    StatSheetSpec spec;
    // The sheet title is the form's caption followed by "報表". The person line uses the edit's
    // current text.
    spec.title = Caption() + QStringLiteral("報表");
    const QString person =
        QStringLiteral("業務人員：") + (SalesName ? SalesName->text() : QString());
    const QString range =
        QStringLiteral("資料區間：") + period_.start + QStringLiteral(" ~  ") + period_.end;
    const SalesAmounts& r = result_;
    auto figures = [](std::vector<SheetColumn> cols, const char* qty, const char* amount,
                      const char* profitTitle, const char* profit, const char* margin) {
        cols.push_back({qty, "QTY", 20, QtyFmt});
        cols.push_back({amount, "Stotal", 26, "#,###"});
        cols.push_back({profitTitle, profit, 24, "#,###"});
        cols.push_back({margin, "NS", 20, kPercent});
        cols.push_back({"毛利比率", "rate", 20, kPercent});
        return cols;
    };
    switch (kind_) {
        case SalesAmountKind::Date:
            spec.headerLines = {person, range};
            spec.columns = {{"日     期", "OUTDATE", 30, {}},
                            {"銷貨數量", "QTY", 30, QtyFmt},
                            {"銷貨金額", "Stotal", 34, kWhole},
                            {"銷售比率", "NSrote", 30, kWhole},
                            {"毛 利 率", "rate", 30, kPercent}};
            spec.summaryTitle = QStringLiteral("資料區間合計:");
            // The Date summary rounds its quantity and amount to four decimals with RoundDec.
            spec.summary = {{"數 量：", RoundDec(4, r.qty)},
                            {"總 額：", RoundDec(4, r.rows.sum(QStringLiteral("Stotal")))}};
            break;
        case SalesAmountKind::Goods:
            spec.headerLines = {person};
            spec.columns = figures(
                {{"產品編號", "GOODSNO", 30, {}}, {"產   品   名   稱", "GOODSNAME", 50, {}}},
                "數   量", "銷售金額", "毛  利", "NQTY", "毛 利 率");
            spec.summaryTitle = QStringLiteral("總計:");
            spec.summary = {{"總銷售額：", r.total}, {"總毛利：", r.profit}};
            break;
        case SalesAmountKind::Customer:
            spec.headerLines = {person};
            spec.columns =
                figures({{"客戶編號", "CUSFACNO", 24, {}}, {"客   戶   名   稱", "CORP", 56, {}}},
                        "數   量", "銷 售 金 額", "毛   利", "Sumvalue", "毛 利 率");
            // Customer sets no summaryTitle, so its sheet keeps the spec's default.
            spec.summary = {{"總銷售額：", r.total}, {"總毛利：", r.profit}};
            break;
        case SalesAmountKind::Salesperson:
            spec.headerLines = {range};
            spec.columns =
                figures({{"業務員編號", "SALESID", 30, {}}, {"業務員名稱", "NAMEA", 50, {}}},
                        "數  量", "銷貨金額", "毛  利", "Sumvalue", "毛利率");
            spec.summaryTitle = QStringLiteral("資料區間合計:");
            spec.summary = {{"銷售總額：", r.total}, {"銷售總毛利：", r.profit}};
            break;
    }
    return BuildStatSheet(spec, r.rows);
}

void RegisterSalesAmountForms() {
    // Each kind is registered under its own name. The lambda captures k by value, so each factory
    // builds its own kind.
    for (SalesAmountKind k : {SalesAmountKind::Date, SalesAmountKind::Goods,
                              SalesAmountKind::Customer, SalesAmountKind::Salesperson})
        FormRegistry::Register(QString::fromLatin1(TextOf(k).name),
                               [k] { return new SalesAmountForm(k); });
}
