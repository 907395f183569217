// The report forms of receivables and payables. Each button gathers the conditions, runs the
// rules again (no form keeps an earlier result for its preview) and shows or outputs the sheet.
#include "accounts/accountreportforms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "accounts/agingreport.h"
#include "accounts/receivablereport.h"
#include "basicdata/tchcusfac1form.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "core/systemsettings.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/maskedit.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"

namespace {

// Every form below uses the program-wide database held by ProgramContext.
TDatabase& db() { return *ProgramContext().database; }

void warn(const QString& text) { MessageBox(text, QStringLiteral("警告"), MB_OK); }

// Whole amounts with thousands separators, e.g. 1234567 shows as "1,234,567".
QString money(double v) { return FormatFloat(QStringLiteral("#,##0"), v); }

// The day may stay blank: the month's own closing day is meant.
const QString kMonthDayMask = QStringLiteral("!999/99/00;1;_");

// The default mask needs a full year, month and day. kMonthDayMask is passed where the day may
// stay blank. Each box is capped at 100 pixels wide.
MaskEdit* newDate(QWidget* parent, const QString& mask = QStringLiteral("!999/99/99;1;")) {
    auto* e = new MaskEdit(parent);
    e->SetEditMask(mask);
    e->setMaximumWidth(100);
    return e;
}

// Opens the customer picker; true with id, number and name when one is chosen.
bool pickCustomer(QVariant& id, QString& no, QString& name) {
    // The picker is created, shown modally, and read for Chosen and its current Query1 row. All of
    // this happens before Free releases it, so the fields must be read first.
    auto* picker = new TCHCUSFAC1FORM;
    picker->DoCreate();
    picker->ShowModal();
    const bool chosen = picker->Chosen;
    if (chosen) {
        id = picker->Query1.FieldByName(QStringLiteral("CUSFACID"))->AsInteger();
        no = picker->Query1.FieldByName(QStringLiteral("CUSFACNO"))->AsString();
        name = picker->Query1.FieldByName(QStringLiteral("CORP"))->AsString();
    }
    picker->Free();
    return chosen;
}

// A button that opens the picker and writes the chosen customer's number and name into the
// edits; they are read when it is clicked, so they may be made after the button.
QPushButton* customerButton(QWidget* form, const QString& caption, QLineEdit* const* noEdit,
                            QLineEdit* const* nameEdit) {
    auto* pick = new QPushButton(caption, form);
    // The lambda captures the addresses of the form's edit members, not the edits, so it uses
    // whichever edits exist when the button is clicked. form is the connection's context, so the
    // connection ends with the form.
    QObject::connect(pick, &QPushButton::clicked, form, [noEdit, nameEdit] {
        QVariant id;
        QString no, name;
        // A cancelled picker leaves both edits as they were.
        if (!pickCustomer(id, no, name)) return;
        (*noEdit)->setText(no);
        (*nameEdit)->setText(name);
    });
    return pick;
}

// The sales people of the list boxes, by number.
void fillSales(QComboBox* box) {
    // Each item shows NAMEA and carries SALESID as its data, which the queries read through
    // currentData().
    auto q = OpenBound(db(), QStringLiteral("SELECT SALESID, NAMEA FROM SALES ORDER BY SALESID"));
    for (q->First(); !q->Eof(); q->Next())
        box->addItem(q->Fields()[1]->AsString(), q->Fields()[0]->AsVariant());
}

}  // namespace

// ---- 應收帳款查詢 / 應付帳款查詢

namespace {

// One title per term tab, in kTermTabs order. The constructor and totals() index both lists
// together over 0..4.
const QStringList kTabTitles = {QStringLiteral("現    金"), QStringLiteral("貨到幾日"),
                                QStringLiteral("月    結"), QStringLiteral("其    他"),
                                QStringLiteral("Local L/C")};

// r picks the receivable field names and captions over the payable ones. Example: receivable Days
// gives date, number, GETDAY, MONEYA, TAXMONEY, DISCOUNT, OKMONEY, GMONEY and MUSTGET, with TAX
// after GETDAY. Receivable Monthly has neither GETDAY nor TAX.
std::vector<GridColumn> termColumns(bool r, TermTab tab) {
    const QString io = r ? QStringLiteral("銷/退") : QStringLiteral("進/退");
    std::vector<GridColumn> c = {{r ? "OUTDATE" : "INDATE", io + "貨日", {}},
                                 {r ? "OUTNO" : "INNO", io + "貨單號", {}}};
    if (tab == TermTab::Days) c.push_back({r ? "GETDAY" : "PAYDAY", "到貨後日數", "#,##0"});
    // The tax rate shows on every payable tab and on every receivable tab except Monthly.
    if (!r || tab != TermTab::Monthly) c.push_back({"TAX", "稅率", "#,##0"});
    // Payable amounts keep up to five decimals; receivable amounts are whole.
    c.push_back({"MONEYA", io + "貨金額", r ? "#,##0" : "#,##0.#####"});
    c.push_back({"TAXMONEY", r && tab == TermTab::Other ? io + "稅額" : io + "貨稅額", "#,##0"});
    c.push_back({"DISCOUNT", io + "貨折讓", "#,##0"});
    c.push_back({"OKMONEY", r ? "已收金額" : "已付金額", "#,##0"});
    c.push_back({r ? "GMONEY" : "PMONEY", r ? "未收金額" : "未付金額", "#,##0"});
    if (tab == TermTab::Days)
        c.push_back({r ? "MUSTGET" : "MUSTPAY", r ? "是否需收款" : "是否需付款", {}});
    return c;
}

// The fields a receivable tab sums under its grid, in the order they show.
const char* const kTabSumFields[] = {"MONEYA", "TAXMONEY", "DISCOUNT", "OKMONEY", "GMONEY"};

// The strip under a grid that holds each sum right-aligned under the column it sums: placed
// again whenever the columns move, change width or scroll, and when it is shown or resized.
class ColumnSums : public QWidget {
  public:
    // Labels are made in kTabSumFields order, which totals() relies on when it fills them by
    // index. Each label remembers the grid column of its field, found by name among columns.
    ColumnSums(QWidget* parent, QTableWidget* grid, const std::vector<GridColumn>& columns)
        : QWidget(parent), grid_(grid) {
        auto* caption = new QLabel(QStringLiteral("合計："), this);
        caption->move(0, 0);
        for (const char* f : kTabSumFields) {
            const auto at = std::find_if(columns.begin(), columns.end(),
                                         [f](const GridColumn& c) { return c.field == f; });
            auto* label = new QLabel(this);
            label->setObjectName(QStringLiteral("SUM_") + QLatin1String(f));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sums_.push_back({int(at - columns.begin()), label});
        }
        // The strip is one text line high, measured from the caption.
        setMinimumHeight(caption->sizeHint().height());
        QHeaderView* header = grid->horizontalHeader();
        // Resizing, moving, geometry changes and horizontal scrolling all shift where a column
        // sits, so each one places the labels again.
        connect(header, &QHeaderView::sectionResized, this, [this] { place(); });
        connect(header, &QHeaderView::sectionMoved, this, [this] { place(); });
        connect(header, &QHeaderView::geometriesChanged, this, [this] { place(); });
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    }
    // Returned in kTabSumFields order, the same order the labels were made.
    std::vector<QLabel*> labels() const {
        std::vector<QLabel*> l;
        for (const auto& s : sums_) l.push_back(s.label);
        return l;
    }
    void place() {
        const QHeaderView* header = grid_->horizontalHeader();
        for (const auto& s : sums_) {
            const int width = header->sectionSize(s.column);
            // The column's right edge is mapped from viewport coordinates into the parent, then
            // made relative to this strip by subtracting x(). Example: a column at viewport 100
            // and 80 wide, with the viewport at 30 in the parent and the strip at x 10, ends at
            // 100+80+30-10 = 200.
            const int right =
                grid_->viewport()
                    ->mapTo(parentWidget(),
                            QPoint(header->sectionViewportPosition(s.column) + width, 0))
                    .x() -
                x();
            // Never narrower than its figure, so a narrow column shows the whole sum.
            const int w = std::max(width, s.label->sizeHint().width());
            // The label's right edge meets the column's right edge. A label wider than its column
            // grows to the left.
            s.label->setGeometry(right - w, 0, w, height());
            // A hidden column hides its sum as well.
            s.label->setVisible(!grid_->isColumnHidden(s.column));
        }
    }

  protected:
    // Placing again on resize and on show covers layouts done before the header had its final
    // geometry.
    void resizeEvent(QResizeEvent*) override { place(); }
    void showEvent(QShowEvent*) override { place(); }

  private:
    struct Sum {
        int column;
        QLabel* label;
    };
    QTableWidget* grid_;
    std::vector<Sum> sums_;
};

}  // namespace

// The receivable form gets query, preview and print buttons. The payable form's second button,
// despite its print caption, runs PreviewClick. Only the receivable form has the kind radios, the
// brief box and the salesperson list.
TMoneyQueryForm::TMoneyQueryForm(bool receivable, QWidget* parent)
    : PeriodReportForm(receivable ? "INMONEYFORM" : "OUTMONEYFORM",
                       receivable ? QStringLiteral("應收帳款查詢") : QStringLiteral("應付帳款查詢"),
                       parent),
      receivable_(receivable) {
    if (receivable) {
        addButton(QStringLiteral("查詢"), [this] { QueryClick(); });
        addButton(QStringLiteral("預覽"), [this] { PreviewClick(); });
        addButton(QStringLiteral("列印"), [this] { PrintClick(); });
    } else {
        addButton(QStringLiteral("執行查詢"), [this] { QueryClick(); });
        addButton(QStringLiteral("列   印"), [this] { PreviewClick(); });
    }
    addExitButton(QStringLiteral("離開"));
    QHBoxLayout* c = addRow();
    if (receivable) {
        DetailRadio = new QRadioButton(QStringLiteral("應收明細帳報表"), this);
        LedgerRadio = new QRadioButton(QStringLiteral("應收總計帳報表"), this);
        // The ledger is the starting kind. The button group makes the two radios exclusive.
        LedgerRadio->setChecked(true);
        BriefBox = new QCheckBox(QStringLiteral("舊式明細簡表"), this);
        auto* kinds = new QButtonGroup(this);
        kinds->addButton(DetailRadio);
        kinds->addButton(LedgerRadio);
        c->addWidget(DetailRadio);
        c->addWidget(LedgerRadio);
        c->addWidget(BriefBox);
        auto* all = new QPushButton(QStringLiteral("所有客戶"), this);
        connect(all, &QPushButton::clicked, this, [this] { AllCustomersClick(); });
        c->addWidget(all);
    } else {
        AllVendorsBox = new QCheckBox(QStringLiteral("所有廠商"), this);
        // Starts checked. A click, whether it checks or unchecks the box, clears the chosen vendor
        // through AllCustomersClick.
        AllVendorsBox->setChecked(true);
        connect(AllVendorsBox, &QCheckBox::clicked, this, [this] { AllCustomersClick(); });
        c->addWidget(AllVendorsBox);
    }
    CusNoEdit = new QLineEdit(this);
    // Both edits are read-only, so the party changes only through the picker or the clear, which
    // keeps CusfacId and the shown number and name in step.
    CusNoEdit->setReadOnly(true);
    CusNameEdit = new QLineEdit(this);
    CusNameEdit->setReadOnly(true);
    auto* pick = new QPushButton(QStringLiteral("快速查詢"), this);
    connect(pick, &QPushButton::clicked, this, [this] { PickClick(); });
    c->addWidget(CusNoEdit);
    c->addWidget(CusNameEdit);
    c->addWidget(pick);
    if (receivable) {
        c->addWidget(new QLabel(QStringLiteral("業務員"), this));
        SalesBox = new QComboBox(this);
        // The empty first item carries null data, so an untouched box passes a null salesId to the
        // query.
        SalesBox->addItem(QString(), QVariant());
        fillSales(SalesBox);
        c->addWidget(SalesBox);
    }
    QHBoxLayout* d = addRow();
    d->addWidget(new QLabel(QStringLiteral("日期"), this));
    Date1 = newDate(this);
    Date2 = newDate(this);
    d->addWidget(Date1);
    d->addWidget(new QLabel(QStringLiteral("～"), this));
    d->addWidget(Date2);
    d->addWidget(new QLabel(QStringLiteral("已沖銷是否顯示？"), this));
    ShowYes = new QRadioButton(QStringLiteral("是"), this);
    ShowNo = new QRadioButton(QStringLiteral("否"), this);
    // Settled documents are hidden until 是 is chosen.
    ShowNo->setChecked(true);
    d->addWidget(ShowYes);
    d->addWidget(ShowNo);
    d->addStretch();
    std::vector<ReportTab> tabs;
    // Builds five tabs, pairing kTabTitles[i] with kTermTabs[i].
    for (int i = 0; i < 5; ++i)
        tabs.push_back({kTabTitles[i], termColumns(receivable, kTermTabs[i])});
    placeGrids(std::move(tabs), QStringLiteral("總計："));
    // Only the receivable form gets the separate totals panel. The payable form's totals come back
    // as the text that totals() returns.
    if (receivable) {
        // The grand totals as a panel of their own, one line each, the figures in a column.
        GrandTotals = placeTotals(QStringLiteral("總計："),
                                  {QStringLiteral("銷貨總淨額："), QStringLiteral("銷貨總稅額："),
                                   QStringLiteral("銷貨總金額："), QStringLiteral("折讓總金額："),
                                   QStringLiteral("已收總金額："), QStringLiteral("未收總金額：")})
                          ->Lines();
    }
    LogFormUse(Caption());
}

QWidget* TMoneyQueryForm::tabPage(int tab, QTableWidget* grid) {
    // A payable tab is the bare grid, so TabTotals and placeSums_ stay empty.
    if (!receivable_) return grid;
    // A receivable page stacks the disabled select-all box, the grid and a ColumnSums strip. Pages
    // are built in tab order, so TabTotals and placeSums_ are indexed by tab.
    auto* page = new QWidget(this);
    auto* pl = new QVBoxLayout(page);
    // Shown as the screen always had it, never enabled: the query only reads.
    auto* all = new QCheckBox(QStringLiteral("全選"), page);
    all->setEnabled(false);
    pl->addWidget(all);
    SelectAllBoxes.push_back(all);
    pl->addWidget(grid);
    auto* sums = new ColumnSums(page, grid, tabs_[size_t(tab)].columns);
    pl->addWidget(sums);
    TabTotals.push_back(sums->labels());
    placeSums_.push_back([sums] { sums->place(); });
    return page;
}

void TMoneyQueryForm::AllCustomersClick() {
    // A null CusfacId makes the next query and sheet cover every party.
    CusfacId = QVariant();
    CusNoEdit->clear();
    CusNameEdit->clear();
}

void TMoneyQueryForm::PickClick() {
    QVariant id;
    QString no, name;
    if (!pickCustomer(id, no, name)) return;
    CusfacId = id;
    CusNoEdit->setText(no);
    CusNameEdit->setText(name);
    // Picking a vendor unticks the all-vendors box. That box exists only on the payable form, so
    // receivables skip this.
    if (AllVendorsBox) AllVendorsBox->setChecked(false);
}

// The conditions are read from the widgets and the rounding settings from the database on every
// query. One query then runs per term tab in kTermTabs order, so rows[i] belongs to tab i.
std::vector<ReportRows> TMoneyQueryForm::query(ReportProgress&) {
    MoneyQueryConditions c;
    c.receivable = receivable_;
    c.cusfacId = CusfacId;
    if (SalesBox) c.salesId = SalesBox->currentData();
    c.dateFrom = Date1->Text();
    c.dateTo = Date2->Text();
    c.showSettled = ShowYes->isChecked();
    const RoundingSettings rounding = ReadRoundingSettings(db());
    std::vector<ReportRows> rows;
    for (TermTab tab : kTermTabs)
        rows.push_back(QueryTermTab(db(), c, tab, rounding, ProgramContext().today()));
    return rows;
}

QString TMoneyQueryForm::totals(const std::vector<ReportRows>& rows) {
    TermTotals grand;
    // Each tab's totals are added into grand, whichever form this is.
    for (int i = 0; i < 5; ++i) {
        const TermTotals t = SumTermTab(rows[size_t(i)], kTermTabs[i], receivable_);
        if (receivable_) {
            const double sums[] = {t.moneyA, t.taxMoney, t.discount, t.okMoney, t.open};
            // Fills the tab's five labels in kTabSumFields order, then places them again because
            // the new texts change the labels' widths.
            for (size_t k = 0; k < 5; ++k) TabTotals[size_t(i)][k]->setText(money(sums[k]));
            placeSums_[size_t(i)]();
        }
        grand += t;
    }
    if (receivable_) {
        // Six figures in the order of the panel's lines: net, tax, gross, discount, received and
        // open.
        const double sums[] = {grand.moneyA,   grand.taxMoney, grand.gross,
                               grand.discount, grand.okMoney,  grand.open};
        for (size_t k = 0; k < 6; ++k) GrandTotals[k].value->setText(money(sums[k]));
        // The receivable totals live in the panel, so no summary text is returned.
        return {};
    }
    // Only the payable form reaches here. Its line uses the five-decimal net amount and tMoney as
    // the total.
    const QString io = receivable_ ? QStringLiteral("銷貨") : QStringLiteral("進貨");
    return QStringLiteral("總計：  ") + io + QStringLiteral("總淨額：") +
           (receivable_ ? money(grand.moneyA) : FormatFloat("#,##0.#####", grand.moneyA)) + "  " +
           io + QStringLiteral("總稅額：") + money(grand.taxMoney) + "  " + io +
           QStringLiteral("總金額：") + money(receivable_ ? grand.gross : grand.tMoney) +
           QStringLiteral("  折讓總金額：") + money(grand.discount) +
           (receivable_ ? QStringLiteral("  已收總金額：") : QStringLiteral("  已付總金額：")) +
           money(grand.okMoney) +
           (receivable_ ? QStringLiteral("  未收總金額：") : QStringLiteral("  未付總金額：")) +
           money(grand.open);
}

// The conditions are read from the widgets on each click. Payables always get the payable detail.
// Receivables get the ledger or the detail by the radios, and the brief box picks the detail's
// layout.
void TMoneyQueryForm::report(SheetTarget output) {
    DetailReportInput in;
    in.receivable = receivable_;
    in.cusfacId = CusfacId;
    in.dateFrom = Date1->Text();
    in.dateTo = Date2->Text();
    in.showSettled = ShowYes->isChecked();
    std::unique_ptr<AccountSheet> sheet;
    {
        // The wait cursor covers building the sheet only, not showing it.
        WaitCursor wait;
        if (!receivable_)
            sheet = BuildPayableDetail(db(), in);
        else if (LedgerRadio->isChecked())
            sheet = BuildReceivableLedger(db(), in);
        else if (DetailRadio->isChecked())
            sheet = BuildReceivableDetail(
                db(), in, BriefBox->isChecked() ? DetailLayout::Brief : DetailLayout::Full);
    }
    // The sheet stays null only when no kind radio is checked.
    if (!sheet) {
        ShowMsg(QStringLiteral("請先選取欲列印報表種類."), kProductName, 1);
        return;
    }
    // The brief layout is always shown in the preview, from which it prints.
    if (receivable_ && DetailRadio->isChecked() && BriefBox->isChecked())
        output = SheetTarget::Preview;
    ShowSheet(sheet->report, output, this);
}

void TMoneyQueryForm::PreviewClick() { report(SheetTarget::Preview); }
void TMoneyQueryForm::PrintClick() { report(SheetTarget::Print); }

// ---- 應收帳款帳齡分析表

namespace {
// titles gives the captions of M1..M4; value() returns an empty caption for a missing title
// instead of failing. M5 is the row total.
std::vector<GridColumn> agingColumns(const QStringList& titles) {
    return {{"CUSFACNO", "客戶編號", {}},     {"CORP", "客戶名稱", {}},
            {"NAMEA", "負責業務", {}},        {"M1", titles.value(0), "#,##0"},
            {"M2", titles.value(1), "#,##0"}, {"M3", titles.value(2), "#,##0"},
            {"M4", titles.value(3), "#,##0"}, {"M5", "合計金額", "#,##0"}};
}
}  // namespace

TQPI5FORM::TQPI5FORM(QWidget* parent)
    : PeriodReportForm("QPI5FORM", QStringLiteral("應收帳款帳齡分析表"), parent) {
    bar_->layout()->addWidget(new QLabel(QStringLiteral("分析日期"), this));
    DateEdit = newDate(this);
    // The analysis date starts at today, normalised by NormRocDate to fit the mask.
    DateEdit->SetText(NormRocDate(ReportToday()));
    bar_->layout()->addWidget(DateEdit);
    addButton(QStringLiteral("執行查詢"), [this] { QueryClick(); });
    addButton(QStringLiteral("列　　印"), [this] { PrintClick(); });
    addButton(QStringLiteral("存　　檔"), [this] { SaveClick(); });
    addExitButton(QStringLiteral("離　　開"));
    // The column titles come from the starting date, before the grid is built.
    titles_ = AgingMonthsOf(DateEdit->Text()).titles();
    placeGrids({{{}, agingColumns(titles_)}}, QStringLiteral("總計"));
    Grid = Grids[0];
    // The last analysis run, from any workstation, shows before a query.
    FillGrid(Grid, tabs_[0].columns, ReadAging(db()));
}

std::vector<ReportRows> TQPI5FORM::query(ReportProgress&) {
    // The months come from the date box. When they yield no a, the previous titles are kept.
    const AgingMonths months = AgingMonthsOf(DateEdit->Text());
    if (!months.a.isEmpty()) titles_ = months.titles();
    // RunAging runs with those months, and the grid then shows what ReadAging returns.
    RunAging(db(), months);
    // The columns are rebuilt so the grid's headers follow the titles.
    tabs_[0].columns = agingColumns(titles_);
    return {ReadAging(db())};
}

QString TQPI5FORM::totals(const std::vector<ReportRows>& rows) {
    const ReportRows& r = rows[0];
    // M1..M5 are summed in column order.
    return QStringLiteral("總計  %1  %2  %3  %4  %5")
        .arg(money(r.sum("M1")), money(r.sum("M2")), money(r.sum("M3")), money(r.sum("M4")),
             money(r.sum("M5")));
}

std::unique_ptr<AccountSheet> TQPI5FORM::sheet() {
    // The rows are read again from the database, not taken from the grid, and titles_ is used as
    // last set.
    return BuildAgingSheet(db(), ReadAging(db()), titles_, DateEdit->Text());
}

// This button only previews; printing happens from the preview window.
void TQPI5FORM::PrintClick() { ShowSheet(sheet()->report, SheetTarget::Preview, this); }
// A cancelled dialog writes nothing, and SaveSheetText reports its own write errors.
void TQPI5FORM::SaveClick() { SaveSheetText(sheet()->report, this); }

// ---- 未結帳款資料報表

TZ2FORM::TZ2FORM(QWidget* parent)
    : PeriodReportForm("Z2FORM", QStringLiteral("未結帳款資料報表"), parent) {
    addButton(QStringLiteral("預覽 列印"), [this] { PreviewClick(); });
    addButton(QStringLiteral("存　　檔"), [this] { SaveClick(); });
    addExitButton(QStringLiteral("離　　開"));
    layout_->addStretch();
}

void TZ2FORM::PreviewClick() {
    // The preview and the saved file use different row readers: UnsettledRows here and
    // UnsettledSavedRows in SaveClick. The last argument tells the builder which one it got.
    auto s = BuildUnsettledSheet(db(), UnsettledRows(db()), false);
    ShowSheet(s->report, SheetTarget::Preview, this);
}

void TZ2FORM::SaveClick() {
    auto s = BuildUnsettledSheet(db(), UnsettledSavedRows(db()), true);
    SaveSheetText(s->report, this);
}

// ---- 客戶帳款資料查詢

namespace {
// Shared as the offset check box caption by TZ3FORM and TZ4FORM.
const QString kOffsetCaption = QStringLiteral("\"銷退金額\" 抵扣 \"銷貨金額\"");
}

TZ3FORM::TZ3FORM(QWidget* parent)
    : PeriodReportForm("Z3FORM", QStringLiteral("客戶帳款資料查詢"), parent) {
    QHBoxLayout* c = addRow();
    c->addWidget(new QLabel(QStringLiteral("客戶編號"), this));
    CusNoEdit = new QLineEdit(this);
    c->addWidget(CusNoEdit);
    // These are the addresses of the members. CusNameEdit is only created two lines later, which
    // works because customerButton reads through them only on a click.
    c->addWidget(customerButton(this, QStringLiteral("快速查詢"), &CusNoEdit, &CusNameEdit));
    c->addWidget(new QLabel(QStringLiteral("客戶名稱"), this));
    CusNameEdit = new QLineEdit(this);
    CusNameEdit->setReadOnly(true);
    c->addWidget(CusNameEdit);
    OffsetBox = new QCheckBox(kOffsetCaption, this);
    c->addWidget(OffsetBox);
    addButton(QStringLiteral("查詢列印"), [this] { PrintClick(); });
    addButton(QStringLiteral("存　　檔"), [this] { SaveClick(); });
    addExitButton(QStringLiteral("離　　開"));
    layout_->addStretch();
}

std::unique_ptr<AccountSheet> TZ3FORM::sheet() {
    ReportRows rows;
    // CustomerAccountRows fills rows and returns a message when it refuses, or an empty string on
    // success.
    const QString refusal =
        CustomerAccountRows(db(), CusNoEdit->text(), OffsetBox->isChecked(), rows);
    if (!refusal.isEmpty()) {
        // A refusal is shown as a warning, and no sheet is built.
        warn(refusal);
        return nullptr;
    }
    return BuildCustomerAccountSheet(db(), rows);
}

void TZ3FORM::PrintClick() {
    // A null sheet, after a refusal, shows nothing beyond the warning.
    if (auto s = sheet()) ShowSheet(s->report, SheetTarget::Preview, this);
}
void TZ3FORM::SaveClick() {
    if (auto s = sheet()) SaveSheetText(s->report, this);
}

// ---- 月份帳款資料查詢

TZ4FORM::TZ4FORM(QWidget* parent)
    : PeriodReportForm("Z4FORM", QStringLiteral("月份帳款資料查詢"), parent) {
    QHBoxLayout* c = addRow();
    c->addWidget(new QLabel(QStringLiteral("帳款日期起訖"), this));
    // The month-day mask lets the day stay blank. Enter in the first date moves on to the second.
    Date1 = newDate(this, kMonthDayMask);
    Date2 = newDate(this, kMonthDayMask);
    Date1->SetEnterAsTab(true);
    c->addWidget(Date1);
    c->addWidget(new QLabel(QStringLiteral("~~"), this));
    c->addWidget(Date2);
    OffsetBox = new QCheckBox(kOffsetCaption, this);
    c->addWidget(OffsetBox);
    c->addStretch();
    addButton(QStringLiteral("查詢列印"), [this] { PrintClick(); });
    addButton(QStringLiteral("存　檔"), [this] { SaveClick(); });
    addExitButton(QStringLiteral("離　開"));
    layout_->addStretch();
}

// requireDates is true for printing and false for saving, so MonthlyAccountRows may refuse blank
// dates for one and not the other.
std::unique_ptr<AccountSheet> TZ4FORM::sheet(bool requireDates) {
    ReportRows rows;
    const QString refusal = MonthlyAccountRows(db(), Date1->Text(), Date2->Text(),
                                               OffsetBox->isChecked(), requireDates, rows);
    if (!refusal.isEmpty()) {
        warn(refusal);
        return nullptr;
    }
    // The sheet's head takes both dates through DateBound, so a blank date comes out empty.
    return BuildMonthlyAccountSheet(db(), rows, DateBound(Date1->Text()), DateBound(Date2->Text()));
}

void TZ4FORM::PrintClick() {
    if (auto s = sheet(true)) ShowSheet(s->report, SheetTarget::Preview, this);
}
void TZ4FORM::SaveClick() {
    if (auto s = sheet(false)) SaveSheetText(s->report, this);
}

// ---- 業務應收款查詢

namespace {
const std::vector<GridColumn> kSalesColumns = {{"CUSFACNO", "客戶編號", {}},
                                               {"CORP", "客戶名稱", {}},
                                               {"OUTIO", "種類", {}},
                                               {"OUTNO", "銷/退 貨單號", {}},
                                               {"OUTDATE", "銷/退貨日期", {}},
                                               {"TMONEY", "單據總額", "#,##0"},
                                               {"OKMONEY", "單據已沖金額", "#,##0"},
                                               {"GMONEY", "單據未收金額", "#,##0"},
                                               {"OUTCOST", "單據成本", "#,##0"},
                                               {"SUMVALUE", "單據毛利", "#,##0"}};
}

TQrySalGForm::TQrySalGForm(QWidget* parent)
    : PeriodReportForm("QrySalGForm", QStringLiteral("業務應收款查詢"), parent) {
    bar_->layout()->addWidget(new QLabel(QStringLiteral("業務員"), this));
    SalesBox = new QComboBox(this);
    bar_->layout()->addWidget(SalesBox);
    bar_->layout()->addWidget(new QLabel(QStringLiteral("日  期"), this));
    Date1 = newDate(this, kMonthDayMask);
    Date2 = newDate(this, kMonthDayMask);
    Date1->SetEnterAsTab(true);
    // Enter in the second date runs the query directly.
    Date2->OnEnter = [this] { QueryClick(); };
    bar_->layout()->addWidget(Date1);
    bar_->layout()->addWidget(new QLabel(QStringLiteral(" ～"), this));
    bar_->layout()->addWidget(Date2);
    addButton(QStringLiteral("查詢"), [this] { QueryClick(); });
    addButton(QStringLiteral("列印"), [this] { PrintClick(); });
    addExitButton(QStringLiteral("離開"));
    HideCostBox = new QCheckBox(QStringLiteral("不顯示成本及毛利"), this);
    ShowSettledBox = new QCheckBox(QStringLiteral("顯示己沖畢帳款"), this);
    bar_->layout()->addWidget(HideCostBox);
    bar_->layout()->addWidget(ShowSettledBox);
    placeGrids({{{}, kSalesColumns}});
    Grid = Grids[0];
}

// Each time the window shows it starts again from today and the current salespeople.
void TQrySalGForm::showEvent(QShowEvent* event) {
    // The base show handling runs first; then the dates, salespeople and rows are reset.
    PeriodReportForm::showEvent(event);
    FormShow();
}

void TQrySalGForm::FormShow() {
    const QString today = NormRocDate(ReportToday());
    Date1->SetText(today);
    Date2->SetText(today);
    // Clearing and refilling picks up salespeople added since. The list has no empty item, so the
    // first salesperson becomes current whenever any exist.
    SalesBox->clear();
    fillSales(SalesBox);
    resetRows();
}

std::vector<ReportRows> TQrySalGForm::query(ReportProgress&) {
    SalesReceivableInput in;
    // No salesperson chosen lists nobody's documents rather than everybody's.
    in.salesId = SalesBox->currentIndex() >= 0 ? SalesBox->currentData() : QVariant(-1);
    // The name is stored with the query, so a later print labels the sheet with the salesperson
    // queried, not one chosen since.
    salesName_ = SalesBox->currentText();
    in.dateFrom = Date1->Text();
    in.dateTo = Date2->Text();
    in.showSettled = ShowSettledBox->isChecked();
    return {SalesReceivableRows(db(), in)};
}

QString TQrySalGForm::totals(const std::vector<ReportRows>& rows) {
    const ReportRows& r = rows[0];
    // Three sums over the last query's rows: document totals, gross profit and amounts still open.
    return QStringLiteral("銷貨總額：%1    毛利總額：%2    未收總額：%3")
        .arg(money(r.sum("TMONEY")), money(r.sum("SUMVALUE")), money(r.sum("GMONEY")));
}

void TQrySalGForm::PrintClick() {
    // Prints Rows(0), the last query's rows, with salesName_ from that query. The dates and the
    // hide-cost box are read as they are now.
    auto s = BuildSalesReceivableSheet(Rows(0), salesName_, Date1->Text(), Date2->Text(),
                                       HideCostBox->isChecked());
    ShowSheet(s->report, SheetTarget::Preview, this);
}

// ---- 到期支票資料報表

namespace {
// amount is the caption of the MONEYA column, which follows the amount kind.
const std::vector<GridColumn> chequeColumns(const QString& amount) {
    return {{"DATE1", "收票日", {}}, {"CHECKDATE", "到期日", {}}, {"CHECKNO", "支票號碼", {}},
            {"BANK", "銀行", {}},    {"MONEYA", amount, "#,##0"}, {"CORP", "公司名稱", {}}};
}
}  // namespace

TQPI4FORM::TQPI4FORM(QWidget* parent)
    : PeriodReportForm("QPI4FORM", QStringLiteral("到期支票資料報表"), parent) {
    addButton(QStringLiteral("查詢"), [this] { QueryClick(); });
    addButton(QStringLiteral("預覽"), [this] { PreviewClick(); });
    addButton(QStringLiteral("列印"), [this] { PrintClick(); });
    addExitButton(QStringLiteral("離開"));
    QHBoxLayout* c = addRow();
    c->addWidget(new QLabel(QStringLiteral("票據種類"), this));
    SideBox = new QComboBox(this);
    SideBox->addItems({QStringLiteral("應收"), QStringLiteral("應付")});
    c->addWidget(SideBox);
    c->addWidget(new QLabel(QStringLiteral("排序"), this));
    OrderBox = new QComboBox(this);
    OrderBox->addItems({QStringLiteral("到期日"), QStringLiteral("收票日")});
    c->addWidget(OrderBox);
    c->addWidget(new QLabel(QStringLiteral("金額種類"), this));
    KindBox = new QComboBox(this);
    KindBox->addItems({QStringLiteral("支票"), QStringLiteral("現金"), QStringLiteral("其他")});
    c->addWidget(KindBox);
    c->addStretch();
    QHBoxLayout* d = addRow();
    DocDateLabel = new QLabel(QStringLiteral("收票日期："), this);
    d->addWidget(DocDateLabel);
    DocFrom = newDate(this);
    DocTo = newDate(this);
    DueFrom = newDate(this);
    DueTo = newDate(this);
    d->addWidget(DocFrom);
    d->addWidget(DocTo);
    d->addWidget(new QLabel(QStringLiteral("票到期日："), this));
    d->addWidget(DueFrom);
    d->addWidget(DueTo);
    d->addWidget(new QLabel(QStringLiteral("客戶編號"), this));
    CusNoEdit = new QLineEdit(this);
    d->addWidget(CusNoEdit);
    d->addWidget(new QLabel(QStringLiteral("客戶名稱"), this));
    CusNameEdit = new QLineEdit(this);
    d->addWidget(CusNameEdit);
    d->addWidget(customerButton(this, QStringLiteral("..."), &CusNoEdit, &CusNameEdit));
    placeGrids({{{}, chequeColumns(QStringLiteral("支票金額"))}}, QStringLiteral("總計"));
    Grid = Grids[0];
    Total = Totals;
    connect(SideBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index 0 of SideBox is the receivable side.
        DocDateLabel->setText(i == 0 ? QStringLiteral("收票日期：") : QStringLiteral("付票日期："));
    });
    connect(KindBox, &QComboBox::currentIndexChanged, this, [this](int) {
        // Column 4 is MONEYA in chequeColumns. Its header follows the kind box at once, before any
        // query runs.
        Grid->setHorizontalHeaderItem(
            4, new QTableWidgetItem(KindBox->currentText() + QStringLiteral("金額")));
    });
}

ChequeQuery TQPI4FORM::conditions() const {
    ChequeQuery q;
    // Combo indices map directly: SideBox 0 is receivable and OrderBox 0 is by due date. KindBox's
    // index is cast to ChequeQuery::Kind, so its item order must match that enum.
    q.receivable = SideBox->currentIndex() == 0;
    q.byDueDate = OrderBox->currentIndex() == 0;
    q.kind = ChequeQuery::Kind(KindBox->currentIndex());
    q.docFrom = DocFrom->Text();
    q.docTo = DocTo->Text();
    q.dueFrom = DueFrom->Text();
    q.dueTo = DueTo->Text();
    q.partyNo = CusNoEdit->text();
    q.partyName = CusNameEdit->text();
    return q;
}

std::vector<ReportRows> TQPI4FORM::query(ReportProgress&) {
    // The conditions are kept so output() prints the same statement the grid was filled from.
    last_ = conditions();
    // Rebuilt so the amount column's caption follows the kind chosen for this query.
    tabs_[0].columns = chequeColumns(KindBox->currentText() + QStringLiteral("金額"));
    return {QueryCheques(db(), last_)};
}

QString TQPI4FORM::totals(const std::vector<ReportRows>& rows) {
    return QStringLiteral("總計  ") + money(rows[0].sum("MONEYA"));
}

// The sheet prints the last query's statement, whatever the conditions show now; before the
// first query there is nothing to print.
void TQPI4FORM::output(SheetTarget target) {
    if (!Queried()) return;
    // The rows are queried again with last_, so the sheet shows the data as it is at print time,
    // under the last query's conditions.
    auto s = BuildChequeSheet(db(), last_, QueryCheques(db(), last_));
    // An empty result shows nothing, without a message.
    if (s->rows.size() == 0) return;
    ShowSheet(s->report, target, this);
}

void TQPI4FORM::PreviewClick() { output(SheetTarget::Preview); }
void TQPI4FORM::PrintClick() { output(SheetTarget::Print); }
