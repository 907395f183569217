// The ledger and monthly stock report form.
#include "printing/lists/qpb10form.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/waitcursor.h"
#include "printing/lists/listpickers.h"
#include "reports/sheet.h"
#include "reports/sheetoutput.h"

namespace {

TDatabase& db() { return *ProgramContext().database; }

const QString kLedger = QStringLiteral("進銷存明細表");
const QString kMonthly = QStringLiteral("進產銷存月報表");

// This gives the current month as "yyy/mm": the year minus 1911, zero-padded to three digits, and
// the month padded to two. This is the form that the sheet headings cut.
QString currentMonth() {
    const QDate d = ProgramContext().today();
    return QStringLiteral("%1/%2")
        .arg(d.year() - 1911, 3, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'));
}

// Each kind keeps its rows in its own work table, so a built ledger and a built monthly report can
// coexist.
QString tableOf(StockReportKind kind) {
    return kind == StockReportKind::Ledger ? QStringLiteral("B10TEMP") : QStringLiteral("B13TEMP");
}

}  // namespace

TQPB10FORM::TQPB10FORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("QPB10FORM"));
    SetCaption(QStringLiteral("進銷存明細表&月報表"));
    resize(760, 300);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("查詢‧列印條件"), this);
    auto* inGroup = new QVBoxLayout(group);
    Conditions = new LayoutPanel(
        {{QStringLiteral("報表種類"), LayoutControl::Radio, "KIND", 1, {kLedger, kMonthly}},
         {QStringLiteral("年        月："), LayoutControl::MonthRange, "MONTH"},
         {QStringLiteral("倉　　庫："), LayoutControl::Combo, "STORE"},
         {QStringLiteral("產        品："), LayoutControl::TextRange, "GOODS"}},
        1, group);
    inGroup->addWidget(Conditions);
    auto* names = new QHBoxLayout;
    FromName = new QLabel(group);
    ToName = new QLabel(group);
    names->addWidget(FromName);
    names->addWidget(ToName);
    inGroup->addLayout(names);
    layout->addWidget(group);
    auto* bar = new QHBoxLayout;
    RunButton = new QPushButton(QStringLiteral("查詢‧列印"), this);
    SaveButton = new QPushButton(QStringLiteral("存　　檔"), this);
    ExitButton = new QPushButton(QStringLiteral("離　　開"), this);
    for (QPushButton* b : {RunButton, SaveButton, ExitButton}) bar->addWidget(b);
    layout->addLayout(bar);
    connect(RunButton, &QPushButton::clicked, this, [this] { RunClick(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { Close(); });

    // The all-warehouses entry comes first, followed by every warehouse name in STOREID order.
    Conditions->setItems("STORE", QStringList{kAllWarehouses} +
                                      LookupList(db(), QStringLiteral("SELECT STORENAME FROM "
                                                                      "STORE ORDER BY STOREID")));
    for (int side = 0; side < 2; ++side) {
        QWidget* e = Conditions->control("GOODS", side);
        e->setToolTip(QStringLiteral("點二下快速查詢(請注產品編號的順序)"));
        // Both goods edits are watched so that a double-click opens the goods picker.
        e->installEventFilter(this);
    }
    Conditions->onChange = [this](const QString& field) {
        if (field == "KIND") ChooseKind(Kind());
    };
    // Both months start blank; the choice shows the ledger's controls.
    Conditions->control("GOODS", 1)->hide();
    findChild<QWidget*>("GOODSJoiner")->hide();
    ToName->hide();
}

StockReportKind TQPB10FORM::Kind() const {
    return Conditions->index("KIND") == 1 ? StockReportKind::Monthly : StockReportKind::Ledger;
}

void TQPB10FORM::ChooseKind(StockReportKind kind) {
    const bool monthly = kind == StockReportKind::Monthly;
    // The radio is set only when it differs, so a call made from the radio's own onChange leaves
    // it alone.
    if (Kind() != kind) Conditions->setIndex("KIND", monthly ? 1 : 0);
    // The monthly report has no warehouse and only one month, but it takes a goods range. The
    // ledger has a month range and a single goods.
    Conditions->control("STORE")->parentWidget()->setVisible(!monthly);
    Conditions->control("MONTH", 1)->setVisible(!monthly);
    findChild<QWidget*>("MONTHJoiner")->setVisible(!monthly);
    Conditions->control("GOODS", 1)->setVisible(monthly);
    findChild<QWidget*>("GOODSJoiner")->setVisible(monthly);
    ToName->setVisible(monthly);
    // Today's month goes into the from-month for the monthly report and into the to-month for the
    // ledger. The other edit keeps what it holds.
    Conditions->setText("MONTH", currentMonth(), monthly ? 0 : 1);
}

StockReportInput TQPB10FORM::Input() const {
    StockReportInput in;
    in.kind = Kind();
    in.fromMonth = Conditions->text("MONTH", 0);
    in.toMonth = Conditions->text("MONTH", 1);
    in.warehouse = Conditions->text("STORE");
    in.fromGoods = Conditions->text("GOODS", 0).trimmed();
    // The ledger leaves toGoods empty even if the hidden edit still holds text from a monthly
    // choice.
    if (in.kind == StockReportKind::Monthly) in.toGoods = Conditions->text("GOODS", 1).trimmed();
    return in;
}

bool TQPB10FORM::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int side = 0; side < 2; ++side)
            if (watched == Conditions->control("GOODS", side)) {
                PickGoods(side);
                // The double-click is consumed, so the edit does not also handle it.
                return true;
            }
    return TForm::eventFilter(watched, event);
}

void TQPB10FORM::PickGoods(int side) {
    // This stays -1, which means no warehouse filter, when all warehouses are chosen or the name
    // matches no STORE row.
    int store = -1;
    if (Conditions->text("STORE") != kAllWarehouses) {
        auto q = OpenBound(db(), QStringLiteral("SELECT STOREID FROM STORE WHERE STORENAME = :N"),
                           {{QStringLiteral("N"), Conditions->text("STORE")}});
        if (!q->IsEmpty()) store = q->Fields()[0]->AsInteger();
    }
    Picked p;
    // After a cancel, the edit and its name label keep their earlier values.
    if (!PickForList(ListPicker::Goods, p, store)) return;
    Conditions->setText("GOODS", p.shown, side);
    (side == 0 ? FromName : ToName)->setText(p.name);
}

bool TQPB10FORM::build() {
    const StockReportInput in = Input();
    QString refusal;
    ReportRows rows;
    {
        // The wait cursor covers only the check and the queries, and it is gone before any refusal
        // message shows.
        WaitCursor wait;
        // An empty refusal means the input passed. goods_ then supplies the ledger query's goods
        // and store ids, and later the heading's goods number and name.
        refusal = CheckStockReport(db(), in, goods_);
        if (refusal.isEmpty())
            rows = in.kind == StockReportKind::Ledger
                       ? BuildLedgerRows(db(), in.fromMonth, in.toMonth, goods_.goodsId,
                                         goods_.storeId)
                       : BuildMonthlyRows(db(), in.fromMonth, in.fromGoods, in.toGoods);
    }
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return false;
    }
    // The rows are stored in the kind's work table, and only then is the kind marked built, so a
    // later save can export them without querying again.
    SaveWorkRows(db(), tableOf(in.kind), rows);
    built_[int(in.kind)] = true;
    return true;
}

std::unique_ptr<ReportSheet> TQPB10FORM::sheetOfWorkTable() {
    const StockReportInput in = Input();
    // The sheet is always built from the work table's rows, so the preview and a later export show
    // the same rows. The heading takes the months as they are currently typed.
    const ReportRows rows = ReadWorkRows(db(), tableOf(in.kind));
    const QString company = CompanyName(db());
    if (in.kind == StockReportKind::Monthly) return MonthlySheet(rows, company, in.fromMonth);
    return LedgerSheet(rows, company, {in.fromMonth, in.toMonth, goods_.goodsNo, goods_.goodsName});
}

void TQPB10FORM::RunClick() {
    if (!build()) return;
    auto s = sheetOfWorkTable();
    // Every run rebuilds the rows before previewing.
    ShowSheet(s->report, SheetTarget::Preview, this);
}

void TQPB10FORM::SaveClick() {
    // A kind that has already been built is exported from its stored rows without a new query. An
    // unbuilt kind is built first, and a refusal stops the save.
    if (!built_[int(Kind())] && !build()) return;
    const QString file = SheetOutput::AskSaveName(this);
    // Cancelling the file dialog ends the save with nothing written.
    if (file.isEmpty()) return;
    auto s = sheetOfWorkTable();
    QString error;
    if (!ExportSheetText(s->report, file, &error)) ShowMsg(error, kProductName, 1);
}
