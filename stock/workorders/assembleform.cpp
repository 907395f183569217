// The assembly work order form: the header, "產生原料", the receipts of the product, "結案", and
// the buttons that open its issue and return slips.
#include "stock/workorders/assembleform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "basicdata/chgoodsform.h"
#include "core/bindtable.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "core/systemsettings.h"
#include "documents/docform.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/newnamed.h"
#include "stock/prints/printcondform.h"
#include "stock/workorders/workorderparts.h"
#include "stock/workorders/workslipform.h"

namespace {

// Both queries join ASSE to GOODS in the WHERE clause, so an order whose GOODSID has no GOODS row
// is not listed. withGoodsId adds Asse.GoodsId as a fifth column; the issue slip asks for it, and
// the quick query at 829 does not.
QString AsseOrderSql(bool withGoodsId) {
    return withGoodsId
               ? QStringLiteral(
                     "SELECT ASSENO,ASSEDATE,GOODSNAME,ASSE.NOTE,Asse.GoodsId FROM ASSE,GOODS "
                     "WHERE ASSE.GOODSID=GOODS.GOODSID")
               : QStringLiteral(
                     "SELECT ASSENO,ASSEDATE,GOODSNAME,ASSE.NOTE FROM ASSE,GOODS WHERE "
                     "ASSE.GOODSID=GOODS.GOODSID");
}

// Builds the issue or the return slip of an assembly order. kind supplies the tables, number and
// date fields and the open text, and issue picks the captions and print form.
TWorkSlipForm* NewAsseSlipForm(const TAsseSlipKind& kind, bool issue) {
    // One rules object is shared by every action lambda below, so it lives on after this function
    // returns.
    auto rules = std::make_shared<TAssemblyRules>(ProgramContext());
    TWorkSlipNames n;
    n.formName = issue ? QStringLiteral("ASSEGETFORM") : QStringLiteral("ASSEBAKFORM");
    n.caption = issue ? QStringLiteral("組合領料單") : QStringLiteral("組合退料單");
    n.headerTable = kind.headerTable;
    n.linesTable = kind.linesTable;
    n.noField = kind.noField;
    n.dateField = kind.dateField;
    n.orderField = QStringLiteral("ASSENO");
    n.orderDateField = QStringLiteral("ASSEDATE");
    n.orderGroup = QStringLiteral("組合加工單號");
    n.orderButton = QStringLiteral("查詢組合單");
    n.noCaption = issue ? QStringLiteral("領料單號") : QStringLiteral("退料單號");
    n.dateCaption = issue ? QStringLiteral("領料日期") : QStringLiteral("退料日期");
    n.newCaption = issue ? QStringLiteral("新增領料單") : QStringLiteral("新增退料單");
    n.confirmCaption = issue ? QStringLiteral("確認領料單") : QStringLiteral("確認退料單");
    n.cancelCaption = issue ? QStringLiteral("取消領料單") : QStringLiteral("取消退料單");
    n.fillCaption = QStringLiteral("代入組合原料");
    n.storeCaption = issue ? QStringLiteral("領出之倉庫") : QStringLiteral("存入之倉庫");
    n.goodsCaption = QStringLiteral("原料之產品編號");
    n.nameCaption = QStringLiteral("原料名稱");
    n.openText = kind.openText;
    n.orderFormName = QStringLiteral("ASSEFORM");
    n.costColumns = true;
    // Only the issue slip gets a print form; the return slip's printForm stays unset.
    if (issue) n.printForm = QStringLiteral("QPC3FORM");
    n.orderNoCaption = QStringLiteral("加工單號");
    n.orderDateCaption = QStringLiteral("組合日期");
    n.orderNameCaption = QStringLiteral("成品之產品");
    n.orderSql = AsseOrderSql(issue);
    n.slipOrderCaption = QStringLiteral("組合單號");
    TWorkSlipActions a;
    // start receives an order number and creates a slip; fill, confirm and cancel receive a slip
    // number. Each passes the kind on to the rules.
    a.start = [rules, &kind](const QString& order) { return rules->StartSlip(kind, order); };
    a.fill = [rules, &kind](const QString& slip) { return rules->FillSlip(kind, slip); };
    a.confirm = [rules, &kind](const QString& slip) { return rules->ConfirmSlip(kind, slip); };
    a.cancel = [rules, &kind](const QString& slip) { rules->CancelSlip(kind, slip); };
    // lineCost looks up a goods' cost by id for the slip's cost columns.
    a.lineCost = [rules](int goodsId) { return rules->LineCost(goodsId); };
    return new TWorkSlipForm(nullptr, n, a);
}

}  // namespace

TWorkSlipForm* NewAsseGetForm() { return NewAsseSlipForm(TAsseSlipKind::Issue(), true); }
TWorkSlipForm* NewAsseBakForm() { return NewAsseSlipForm(TAsseSlipKind::Return(), false); }

// The order matters: tables are bound and every handler is set before the layout is built, and the
// tables open only at the end (844), so the first UpdateState sees widgets that already exist.
TASSEFORM::TASSEFORM(QWidget* parent) : TForm(parent), rules_(ProgramContext()) {
    StartWorkForm(*this, QStringLiteral("ASSEFORM"), QStringLiteral("組合加工單"), stores_);
    const QString dbName = ProgramContext().database->DatabaseName();
    // ASSE is the header. ASSES (materials) and ASSEIN (receipts) are both tied through
    // DataSource1 on ASSENO, so they follow the current order.
    BindTable(Table1, dbName, QStringLiteral("ASSE"), QStringLiteral("ASSENO"));
    BindTable(Table2, dbName, QStringLiteral("ASSES"), QStringLiteral("ASSENO"), &DataSource1,
              QStringLiteral("ASSENO"));
    BindTable(Table3, dbName, QStringLiteral("ASSEIN"), QStringLiteral("ASSENO"), &DataSource1,
              QStringLiteral("ASSENO"));

    // A new order takes the next ASSENO from the rules, today's date and a FINISHQTY of 0.
    Table1.OnNewRecord = [this](TDataSet*) {
        Table1.SetFieldValue(QStringLiteral("ASSENO"),
                             rules_.NextNumber(QStringLiteral("ASSE"), QStringLiteral("ASSENO")));
        Table1.SetFieldValue(QStringLiteral("ASSEDATE"), rules_.Today());
        Table1.SetFieldValue(QStringLiteral("FINISHQTY"), 0);
    };
    // The date is normalized only when RocDateFilled accepts it, so a blank date is stored as it
    // is. GOODSNO is then copied from GOODS only when the GOODSID is a type 'B' goods; otherwise
    // the typed number stays.
    Table1.BeforePost = [this](TDataSet*) {
        const QString date = Table1.FieldValue(QStringLiteral("ASSEDATE")).toString();
        if (RocDateFilled(date))
            Table1.SetFieldValue(QStringLiteral("ASSEDATE"), NormRocDate(date.trimmed()));
        auto g = OpenBound(
            *ProgramContext().database,
            QStringLiteral("SELECT GOODSNO FROM GOODS WHERE GOODSID = :G AND GOODSTYPE = 'B'"),
            {{QStringLiteral("G"), Table1.FieldValue(QStringLiteral("GOODSID"))}});
        if (!g->IsEmpty())
            Table1.SetFieldValue(QStringLiteral("GOODSNO"), g->Fields()[0]->AsVariant());
    };
    // Only an open order without materials or receipts can be deleted; it has nothing to take
    // along.
    Table1.BeforeDelete = [this](TDataSet*) {
        // Abort throws out of the handler, which cancels the delete.
        const QString no = CurrentOrderNo();
        if (closed() || rules_.MaterialCount(no) > 0 || rules_.ReceiptCount(no) > 0) Abort();
    };
    // Every move, post, cancel, insert and edit of the header reruns UpdateState, so edits and
    // buttons always match the current order and its state.
    Table1.AfterScroll = [this](TDataSet*) { UpdateState(); };
    Table1.AfterPost = [this](TDataSet*) { UpdateState(); };
    Table1.AfterCancel = [this](TDataSet*) { UpdateState(); };
    Table1.AfterInsert = [this](TDataSet*) { UpdateState(); };
    Table1.AfterEdit = [this](TDataSet*) { UpdateState(); };
    // Material lines are made by "產生原料" only; the user edits their remark.
    Table2.BeforeInsert = [](TDataSet*) { Abort(); };
    // Deleting is refused the same way, so material rows change only through the rules.
    Table2.BeforeDelete = [](TDataSet*) { Abort(); };
    // Adds a calculated name field to the materials; each calc pass fills it from the line's
    // goods.
    AddGoodsNameField(Table2);
    Table2.OnCalcFields = [this](TDataSet*) { FillGoodsName(Table2); };
    // A new receipt row gets the current order number, the default store and the next ASSEINNO. It
    // has no ASSEINDATE until it is stored.
    Table3.OnNewRecord = [this](TDataSet*) {
        Table3.SetFieldValue(QStringLiteral("ASSENO"), CurrentOrderNo());
        SetDefaultStore(Table3);
        Table3.SetFieldValue(
            QStringLiteral("ASSEINNO"),
            rules_.NextNumber(QStringLiteral("ASSEIN"), QStringLiteral("ASSEINNO")));
    };
    // A receipt is stored only with its stock, by the post button; a stored one is never changed.
    Table3.BeforePost = [this](TDataSet*) {
        // A direct post of a new row is always refused; new receipts are written only by
        // PostReceipt, reached from the post button at 792.
        if (Table3.State() == dsInsert) Abort();
        // A stored row may be posted only when QTY is unchanged. For example, stored 10 and edited
        // to 12 shows the message and aborts, while a change to NOTE alone passes.
        if (Table3.FieldValue(QStringLiteral("QTY")) !=
            Table3.FieldByName(QStringLiteral("QTY"))->OldValue()) {
            ShowMsg(
                QStringLiteral("數量在存檔就不能再修改，若真的要修改，請刪除此筆後再新建一筆!!"),
                kProductName, 1);
            Abort();
        }
    };
    Table3.BeforeDelete = [this](TDataSet*) {
        if (Table3.State() != dsInsert) Abort();  // the delete button goes through the rules
    };
    Table3.AfterScroll = [this](TDataSet*) { UpdateState(); };
    AddStoreNameField(Table3, stores_);

    // Small helpers that give the buttons, the click handlers and the bound edits their common
    // setup.
    auto button = [this](const char* name, const QString& caption) {
        return NewPlainButton(this, name, caption);
    };
    auto onClick = [this](QPushButton* b, std::function<void()> handler) {
        OnWorkClick(this, b, std::move(handler));
    };
    auto edit = [this](const char* name, const char* field, TDataSource* source) {
        return WorkEdit(this, name, QString::fromLatin1(field), source);
    };

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    DBNavigator1 = WorkOrderNavigator(this, &DataSource1);
    bar->addWidget(DBNavigator1);
    ExitButton = button("ExitButton", QStringLiteral("結束"));
    ExitButton->setToolTip(QStringLiteral("結束"));
    bar->addWidget(ExitButton);
    bar->addStretch(1);
    layout->addLayout(bar);

    // place puts the caption at col and the widget at col+1, so each pair takes two columns. Row 1
    // puts GoodsButton at col 2 and the name across cols 3–4, so the quantity pair starts at col
    // 5.
    auto* header = new QGridLayout;
    NoEdit = edit("NoEdit", "ASSENO", &DataSource1);
    DateEdit = edit("DateEdit", "ASSEDATE", &DataSource1);
    PlanEdit = edit("PlanEdit", "FINISHDATE1", &DataSource1);
    CloseDateEdit = edit("CloseDateEdit", "FINISHDATE2", &DataSource1);
    GoodsNoEdit = edit("GoodsNoEdit", "GOODSNO", &DataSource1);
    GoodsButton = button("GoodsButton", QStringLiteral("..."));
    GoodsName = NewNamed<QLabel>("GoodsName", this);
    QtyEdit = edit("QtyEdit", "QTY", &DataSource1);
    FinishQtyEdit = edit("FinishQtyEdit", "FINISHQTY", &DataSource1);
    NoteMemo = WorkNoteMemo(this, &DataSource1);
    // These two stay read-only whatever the state; UpdateState never changes them.
    CloseDateEdit->SetReadOnly(true);
    FinishQtyEdit->SetReadOnly(true);
    auto place = [&](int row, int col, const QString& caption, QWidget* w, int span = 1) {
        header->addWidget(new QLabel(caption, this), row, col);
        header->addWidget(w, row, col + 1, 1, span);
    };
    place(0, 0, QStringLiteral("組合單號"), NoEdit);
    place(0, 2, QStringLiteral("組合日期"), DateEdit);
    place(0, 4, QStringLiteral("預計完成日期"), PlanEdit);
    place(0, 6, QStringLiteral("結案日期"), CloseDateEdit);
    place(1, 0, QStringLiteral("成品之產品"), GoodsNoEdit);
    header->addWidget(GoodsButton, 1, 2);
    header->addWidget(GoodsName, 1, 3, 1, 2);
    place(1, 5, QStringLiteral("生產數量"), QtyEdit);
    place(2, 0, QStringLiteral("完成數量"), FinishQtyEdit);
    place(2, 2, QStringLiteral("備 註"), NoteMemo, 5);
    layout->addLayout(header);

    auto* buttons = new QHBoxLayout;
    QueryButton = button("QueryButton", QStringLiteral("執行查詢"));
    MakeButton = button("MakeButton", QStringLiteral("產生原料"));
    GetButton = button("GetButton", QStringLiteral("領料單"));
    BackButton = button("BackButton", QStringLiteral("退料單"));
    CloseButton = button("CloseButton", QStringLiteral("結案"));
    PrintButton = button("PrintButton", QStringLiteral("列　印"));
    // Printing is possible only if QPC2FORM is registered when this form is built, which
    // registerPrintForms does.
    PrintButton->setEnabled(FormRegistry::Registered(QStringLiteral("QPC2FORM")));
    for (QPushButton* b :
         {QueryButton, MakeButton, GetButton, BackButton, CloseButton, PrintButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    Pages = NewNamed<QTabWidget>("Pages", this);
    auto* materials = new QWidget(Pages);
    auto* mLayout = new QVBoxLayout(materials);
    // Every material column is read-only except NOTE, matching the material-line rules at 669.
    MaterialGrid = AddOrderLinesGrid(materials, mLayout, QStringLiteral("Material"), &DataSource2);
    MaterialGrid->AddColumn(QStringLiteral("GOODSNO"), QStringLiteral("原料之產品編號"), 110)
        .ReadOnly = true;
    MaterialGrid->AddColumn(QStringLiteral("GOODSNAMEL"), QStringLiteral("原料名稱"), 180)
        .ReadOnly = true;
    MaterialGrid->AddColumn(QStringLiteral("QTY"), QStringLiteral("應領量"), 70).ReadOnly = true;
    MaterialGrid->AddColumn(QStringLiteral("STOCKCOST"), QStringLiteral("成本"), 70).ReadOnly =
        true;
    MaterialGrid->AddColumn(QStringLiteral("TRUEQTY"), QStringLiteral("實領量"), 70).ReadOnly =
        true;
    MaterialGrid->AddColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 100);
    MaterialGrid->ApplyColumns();
    auto* costRow = new QHBoxLayout;
    // The order's total COST is shown on the materials page and is never typed.
    CostEdit = edit("CostEdit", "COST", &DataSource1);
    CostEdit->SetReadOnly(true);
    costRow->addWidget(new QLabel(QStringLiteral("總 成 本"), materials));
    costRow->addWidget(CostEdit);
    costRow->addStretch(1);
    mLayout->addLayout(costRow);
    Pages->addTab(materials, QStringLiteral("原料"));

    auto* receipts = new QWidget(Pages);
    auto* rRow = new QHBoxLayout(receipts);
    auto* rBar = new QVBoxLayout;
    ReceiptInsert = OneButtonNavigator(receipts, "ReceiptInsert", &DataSource3, nbInsert);
    ReceiptDelete = OneButtonNavigator(receipts, "ReceiptDelete", &DataSource3, nbDelete);
    ReceiptPost = OneButtonNavigator(receipts, "ReceiptPost", &DataSource3, nbPost);
    ReceiptCancel = OneButtonNavigator(receipts, "ReceiptCancel", &DataSource3, nbCancel);
    // A receipt is deleted without a confirmation prompt.
    ReceiptDelete->SetConfirmDelete(false);
    // A new row is handed to PostReceipt, and Abort then stops the navigator's own post. In edit
    // state the normal post runs and meets the QTY check at 683.
    ReceiptPost->BeforeAction = [this](TNavigateBtn) {
        if (Table3.State() != dsInsert) return;
        PostReceipt();
        Abort();
    };
    // A stored row is deleted through the rules, and Abort stops the navigator. An unsaved row
    // falls through to the navigator's delete, which the BeforeDelete at 691 allows.
    ReceiptDelete->BeforeAction = [this](TNavigateBtn) {
        if (Table3.State() == dsInsert) return;
        DeleteReceipt();
        Abort();
    };
    for (DBNavigator* n : {ReceiptInsert, ReceiptDelete, ReceiptPost, ReceiptCancel})
        rBar->addWidget(n);
    rBar->addStretch(1);
    rRow->addLayout(rBar);
    ReceiptGrid = NewNamed<TDBGRIDW>("ReceiptGrid", receipts);
    ReceiptGrid->SetDataSource(&DataSource3);
    // The warehouse column is chosen by name from the store names in stores_.
    const QStringList storeNames = StoreNames(stores_);
    ReceiptGrid->AddColumn(QStringLiteral("ASSEINNO"), QStringLiteral("入庫單號"), 100);
    // The receipt date is never typed here.
    ReceiptGrid->AddColumn(QStringLiteral("ASSEINDATE"), QStringLiteral("入庫日期"), 90).ReadOnly =
        true;
    ReceiptGrid->AddColumn(QStringLiteral("STORENM"), QStringLiteral("存入之倉庫"), 90).PickList =
        storeNames;
    ReceiptGrid->AddColumn(QStringLiteral("QTY"), QStringLiteral("數量"), 70);
    ReceiptGrid->AddColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 100);
    ReceiptGrid->ApplyColumns();
    rRow->addWidget(ReceiptGrid, 1);
    Pages->addTab(receipts, QStringLiteral("入庫單"));
    layout->addWidget(Pages, 1);

    onClick(MakeButton, [this] { MakeClick(); });
    onClick(CloseButton, [this] { CloseClick(); });
    onClick(GetButton, [this] { SlipClick(true); });
    onClick(BackButton, [this] { SlipClick(false); });
    onClick(GoodsButton, [this] { PickProduct(); });
    // Saves a pending header first, then opens the quick query starting at the current number.
    // Only when it returns true is the header moved to the key it leaves.
    onClick(QueryButton, [this] {
        if (Table1.State() != dsBrowse) Table1.Post();
        QString key = CurrentOrderNo();
        if (RunQuickQuery(
                {QStringLiteral("加工單號"), QStringLiteral("組合日期"),
                 QStringLiteral("成品之產品"), QStringLiteral("ASSENO"), QStringLiteral("ASSEDATE"),
                 QStringLiteral("GOODSNAME"), AsseOrderSql(false)},
                key))
            Table1.Locate(QStringLiteral("ASSENO"), key);
    });
    connect(PrintButton, &QPushButton::clicked, this, &TASSEFORM::PrintClick);
    // A typed product number is resolved when the edit loses focus or Enter is pressed;
    // Application::Guard wraps the handler.
    connect(GoodsNoEdit, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { productTyped(); }); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { Close(); });
    // On each activation the order and its rows are reread.
    OnActivate = [this] { Reread(); };

    resize(900, 600);
    LogFormUse(Caption());
    Table1.Open();
    Table2.Open();
    Table3.Open();
    // Opens on the last order in the table's order, on the materials tab.
    Table1.Last();
    Pages->setCurrentIndex(0);
    UpdateState();
}

// Clears the scroll, post, cancel and calc handlers so that moves or calculations during teardown
// do not reach this form's widgets.
TASSEFORM::~TASSEFORM() {
    Table1.AfterScroll = nullptr;
    Table1.AfterPost = nullptr;
    Table1.AfterCancel = nullptr;
    Table2.OnCalcFields = nullptr;
    Table3.AfterScroll = nullptr;
}

// Asks the rules about the current order number.
bool TASSEFORM::closed() const { return rules_.Closed(CurrentOrderNo()); }

// Skips the reread while the header is inactive or being edited, so typing is not lost. After
// Refresh it moves back to the same ASSENO, and it refreshes receipts only when no receipt is
// being edited.
void TASSEFORM::Reread() {
    if (!Table1.Active() || Table1.State() != dsBrowse) return;
    const QString at = CurrentOrderNo();
    Table1.Refresh();
    if (!at.isEmpty()) Table1.Locate(QStringLiteral("ASSENO"), at);
    Table2.Refresh();
    if (Table3.State() == dsBrowse) Table3.Refresh();
    UpdateState();
}

void TASSEFORM::MakeClick() {
    // The checks read the edits' text, not the fields.
    if (GoodsNoEdit->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("產品編號沒有輸入!!!"), kProductName, 1);
        GoodsNoEdit->setFocus();
        return;
    }
    // The quantity must parse to more than 0. "", "0" and "abc" all give 0 and stop with the
    // message.
    if (!(QtyEdit->text().toDouble() > 0)) {
        ShowMsg(QStringLiteral("生產數量沒有輸入!!!"), kProductName, 1);
        QtyEdit->setFocus();
        return;
    }
    // Posts the header first so the rules work on the saved product and quantity; the form rereads
    // after the write.
    if (Table1.State() != dsBrowse) Table1.Post();
    RereadAfterWrite(rules_.GenerateMaterials(CurrentOrderNo()), [this] { Reread(); });
}

void TASSEFORM::CloseClick() {
    if (Table1.State() != dsBrowse) Table1.Post();
    RereadAfterWrite(rules_.Close(CurrentOrderNo()), [this] { Reread(); });
}

// Copies the row's values before Cancel discards the unsaved row. The rules then write the receipt
// under the current order, and the reread shows the stored row.
void TASSEFORM::PostReceipt() {
    const QVariant store = Table3.FieldValue(QStringLiteral("STOREID"));
    const double qty = Table3.FieldValue(QStringLiteral("QTY")).toDouble();
    const QString no = Table3.FieldValue(QStringLiteral("ASSEINNO")).toString();
    const QString note = Table3.FieldValue(QStringLiteral("NOTE")).toString();
    Table3.Cancel();
    if (Table1.State() != dsBrowse) Table1.Post();
    RereadAfterWrite(rules_.AddReceipt(CurrentOrderNo(), no, store, qty, note),
                     [this] { Reread(); });
}

void TASSEFORM::DeleteReceipt() {
    // With no receipts there is nothing to delete. Otherwise the row is deleted by its SQNO
    // through the rules.
    if (Table3.IsEmpty()) return;
    if (Table1.State() != dsBrowse) Table1.Post();
    RereadAfterWrite(rules_.DeleteReceipt(Table3.FieldValue(QStringLiteral("SQNO")).toInt()),
                     [this] { Reread(); });
}

// Saves the header, then opens the issue or the return slip form for the current order with that
// kind's open text.
void TASSEFORM::SlipClick(bool issue) {
    if (Table1.State() != dsBrowse) Table1.Post();
    ShowWorkSlip(issue ? QStringLiteral("ASSEGETFORM") : QStringLiteral("ASSEBAKFORM"),
                 issue ? NewAsseGetForm : NewAsseBakForm,
                 issue ? TAsseSlipKind::Issue().openText : TAsseSlipKind::Return().openText,
                 CurrentOrderNo());
}

// Only in edit or insert state, and only for non-empty text. An exact type 'B' match sets GOODSID
// and GOODSNO together; any other text, e.g. a partial number, opens the picker instead.
void TASSEFORM::productTyped() {
    if (Table1.State() == dsBrowse) return;
    const QString typed = GoodsNoEdit->text().trimmed();
    if (typed.isEmpty()) return;
    auto g =
        OpenBound(*ProgramContext().database,
                  QStringLiteral(
                      "SELECT GOODSID, GOODSNO FROM GOODS WHERE GOODSNO = :NO AND GOODSTYPE = 'B'"),
                  {{QStringLiteral("NO"), typed}});
    if (g->IsEmpty()) {
        PickProduct();
        return;
    }
    Table1.SetFieldValue(QStringLiteral("GOODSID"), g->Fields()[0]->AsVariant());
    Table1.SetFieldValue(QStringLiteral("GOODSNO"), g->Fields()[1]->AsVariant());
    UpdateState();
}

// Refused on a closed order and in browse state, each with its own message.
void TASSEFORM::PickProduct() {
    if (closed()) {
        ShowMsg(QStringLiteral("已結案，不能再修改!"), kProductName, 1);
        return;
    }
    if (Table1.State() == dsBrowse) {
        ShowMsg(QStringLiteral("請先進入編輯模式方可修改!"), kProductName, 1);
        return;
    }
    TQuery query;
    query.SetDatabaseName(ProgramContext().database->DatabaseName());
    // The callback sets the picker's EditW3 to "B", the same type the other lookups here filter
    // on. Both fields are set only when a goods is chosen.
    if (PickGoods(query,
                  [](TCHGOODSFORM& picker) { picker.EditW3->setText(QStringLiteral("B")); })) {
        Table1.SetFieldValue(QStringLiteral("GOODSID"),
                             query.FieldByName(QStringLiteral("GOODSID"))->AsVariant());
        Table1.SetFieldValue(QStringLiteral("GOODSNO"),
                             query.FieldByName(QStringLiteral("GOODSNO"))->AsVariant());
    }
    UpdateState();
}

// UpdateState queries the material and receipt counts each time, so it follows writes made by the
// rules.
void TASSEFORM::UpdateState() {
    const QString no = CurrentOrderNo();
    const bool editing = Table1.State() != dsBrowse;
    const bool isClosed = !Table1.IsEmpty() && closed();
    const bool hasMaterials = !no.isEmpty() && rules_.MaterialCount(no) > 0;
    const bool hasRows = hasMaterials || (!no.isEmpty() && rules_.ReceiptCount(no) > 0);
    // Number, date, product and quantity are fixed once the materials follow them.
    const bool planFree = editing && !hasMaterials && !isClosed;
    for (TDBEditW* e : {NoEdit, DateEdit, GoodsNoEdit, QtyEdit}) e->SetReadOnly(!planFree);
    GoodsButton->setEnabled(planFree);
    PlanEdit->SetReadOnly(isClosed);
    // Navigator buttons depend on the same condition BeforeDelete enforces: an open order with no
    // materials and no receipts.
    DBNavigator1->SetVisibleButtons(WorkOrderButtons(!isClosed && !hasRows));
    // Materials can be made only while the order has no materials and no receipts.
    MakeButton->setEnabled(!Table1.IsEmpty() && !isClosed && !hasRows);
    CloseButton->setEnabled(!Table1.IsEmpty() && !isClosed);
    ReceiptInsert->setEnabled(!Table1.IsEmpty() && !isClosed);
    ReceiptDelete->setEnabled(!Table1.IsEmpty() && !isClosed);
    // A browsed receipt that has a date locks the grid and its post and cancel buttons. Insert and
    // edit states never count as dated.
    const bool dated =
        Table3.Active() && Table3.State() == dsBrowse && !Table3.IsEmpty() &&
        !Table3.FieldValue(QStringLiteral("ASSEINDATE")).toString().trimmed().isEmpty();
    ReceiptGrid->SetReadOnly(dated);
    ReceiptPost->setEnabled(!dated);
    ReceiptCancel->setEnabled(!dated);
    // The product name is looked up again on every call; an unknown GOODSID leaves the label
    // empty.
    auto g = OpenBound(*ProgramContext().database,
                       QStringLiteral("SELECT GOODSNAME FROM GOODS WHERE GOODSID = :G"),
                       {{QStringLiteral("G"), Table1.FieldValue(QStringLiteral("GOODSID"))}});
    GoodsName->setText(g->IsEmpty() ? QString() : g->Fields()[0]->AsString());
}

void TASSEFORM::PrintClick() {
    // Prints the current order's ASSENO through the QPC2FORM print conditions.
    OpenStockPrintForm(QStringLiteral("QPC2FORM"),
                       Table1.FieldValue(QStringLiteral("ASSENO")).toString());
}
