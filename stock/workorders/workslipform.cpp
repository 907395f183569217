// The slip forms of the work orders: browsing the slips of an order, and one open slip at a time.
#include "stock/workorders/workslipform.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/bindtable.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "documents/docform.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "platform/db/sqlquote.h"
#include "platform/ui/application.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/postedcall.h"
#include "stock/prints/printcondform.h"
#include "stock/workorders/assemblyrules.h"
#include "stock/workorders/workorderparts.h"

TWorkSlipForm::TWorkSlipForm(QWidget* parent, TWorkSlipNames names, TWorkSlipActions actions)
    : TForm(parent), names_(std::move(names)), actions_(std::move(actions)) {
    StartWorkForm(*this, names_.formName, names_.caption, stores_);
    const QString dbName = ProgramContext().database->DatabaseName();
    BindTable(Table1, dbName, names_.headerTable, names_.noField);
    Table1.OnFilterRecord = [this](TDataSet*, bool& accept) {
        // With no order chosen every slip shows. A change of orderNo_ takes effect only when the
        // table is refreshed, which SetOrderNo does.
        accept = orderNo_.isEmpty() || Table1.FieldValue(names_.orderField).toString() == orderNo_;
    };
    Table1.SetFiltered(true);
    Table1.BeforeInsert = [](TDataSet*) { Abort(); };  // slips are opened by their button only
    Table1.BeforeDelete = [](TDataSet*) { Abort(); };
    // A blank date is posted as typed; a filled one is trimmed and normalized first.
    Table1.BeforePost = [this](TDataSet*) {
        const QString date = Table1.FieldValue(names_.dateField).toString();
        if (RocDateFilled(date))
            Table1.SetFieldValue(names_.dateField, NormRocDate(date.trimmed()));
    };
    Table1.AfterScroll = [this](TDataSet*) { UpdateState(); };
    // The lines are linked to the current slip through DataSource1 on the slip number, so
    // scrolling Table1 swaps them.
    BindTable(Table2, dbName, names_.linesTable, names_.noField, &DataSource1, names_.noField);
    // Lines come from the order only: the fill writes them, nobody adds or removes one here.
    Table2.BeforeInsert = [](TDataSet*) { Abort(); };
    Table2.BeforeDelete = [](TDataSet*) { Abort(); };
    // Only the open slip's lines can be edited. On any other slip, or with none open, the edit is
    // aborted.
    Table2.BeforeEdit = [this](TDataSet*) {
        if (openSlip_.isEmpty() || Table1.FieldValue(names_.noField).toString() != openSlip_)
            Abort();
    };
    // The cost is taken from lineCost at each post. An invalid result keeps the stored GOODSCOST.
    Table2.BeforePost = [this](TDataSet*) {
        if (!actions_.lineCost) return;
        const QVariant cost =
            actions_.lineCost(Table2.FieldValue(QStringLiteral("GOODSID")).toInt());
        if (cost.isValid()) Table2.SetFieldValue(QStringLiteral("GOODSCOST"), cost);
    };
    AddGoodsNameField(Table2);
    if (names_.costColumns) Table2.AddCalcField(QStringLiteral("SumCost"), ftFloat);
    Table2.OnCalcFields = [this](TDataSet*) {
        FillGoodsName(Table2);
        // For example, GOODSCOST 12.5 with QTY 4 gives a SumCost of 50.
        if (names_.costColumns)
            Table2.SetFieldValue(QStringLiteral("SumCost"),
                                 Table2.FieldValue(QStringLiteral("GOODSCOST")).toDouble() *
                                     Table2.FieldValue(QStringLiteral("QTY")).toDouble());
    };
    // stores_ was opened by StartWorkForm at the top, so the lookup and the pick list below find
    // their rows.
    AddStoreNameField(Table2, stores_);

    auto button = [this](const char* name, const QString& caption) {
        return NewPlainButton(this, name, caption);
    };
    auto onClick = [this](QPushButton* b, std::function<void()> handler) {
        OnWorkClick(this, b, std::move(handler));
    };
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    DBNavigator1 = NewNamed<DBNavigator>("DBNavigator1", this);
    DBNavigator1->SetDataSource(&DataSource1);
    // Only the moving buttons are shown; inserting and deleting slips abort anyway.
    DBNavigator1->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
    DBNavigator1->SetHints({"第一筆", "上一筆", "下一筆", "尾筆"});
    bar->addWidget(DBNavigator1);
    NewButton = button("NewButton", names_.newCaption);
    ConfirmButton = button("ConfirmButton", names_.confirmCaption);
    CancelButton = button("CancelButton", names_.cancelCaption);
    ExitButton = button("ExitButton", QStringLiteral("結束"));
    ExitButton->setToolTip(QStringLiteral("結束"));
    for (QPushButton* b : {NewButton, ConfirmButton, CancelButton, ExitButton}) bar->addWidget(b);
    bar->addStretch(1);
    layout->addLayout(bar);

    auto* group = new QGroupBox(names_.orderGroup, this);
    auto* groupRow = new QHBoxLayout(group);
    OrderLabel = NewNamed<QLabel>("OrderLabel", group);
    OrderButton = button("OrderButton", names_.orderButton);
    groupRow->addWidget(OrderLabel, 1);
    groupRow->addWidget(OrderButton);
    layout->addWidget(group);

    auto* header = new QGridLayout;
    NoEdit = WorkEdit(this, "NoEdit", names_.noField, &DataSource1);
    DateEdit = WorkEdit(this, "DateEdit", names_.dateField, &DataSource1);
    NoteMemo = WorkNoteMemo(this, &DataSource1);
    AddCaptioned(header, 0, 0, names_.noCaption, NoEdit);
    AddCaptioned(header, 0, 2, names_.dateCaption, DateEdit);
    header->addWidget(new QLabel(QStringLiteral("備　　註"), this), 1, 0);
    header->addWidget(NoteMemo, 1, 1, 1, 3);
    QueryButton = button("QueryButton", QStringLiteral("執行查詢"));
    FillButton = button("FillButton", names_.fillCaption);
    header->addWidget(QueryButton, 0, 4);
    header->addWidget(FillButton, 0, 5);
    // PrintButton stays null when no print form is named. When one is named but not registered,
    // the button shows but is disabled.
    if (!names_.printForm.isEmpty()) {
        PrintButton = button("PrintButton", QStringLiteral("列　　印"));
        PrintButton->setEnabled(FormRegistry::Registered(names_.printForm));
        connect(PrintButton, &QPushButton::clicked, this, &TWorkSlipForm::PrintClick);
        header->addWidget(PrintButton, 0, 6);
    }
    layout->addLayout(header);

    auto* lines = new QHBoxLayout;
    auto* lineBar = new QVBoxLayout;
    LinePost = OneButtonNavigator(this, "LinePost", &DataSource2, nbPost);
    LineCancel = OneButtonNavigator(this, "LineCancel", &DataSource2, nbCancel);
    lineBar->addWidget(LinePost);
    lineBar->addWidget(LineCancel);
    lineBar->addStretch(1);
    lines->addLayout(lineBar);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetDataSource(&DataSource2);
    DBGrid1->AddColumn(QStringLiteral("STORENM"), names_.storeCaption, 90).PickList =
        StoreNames(stores_);
    DBGrid1->AddColumn(QStringLiteral("GOODSNO"), names_.goodsCaption, 110).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("GOODSNAMEL"), names_.nameCaption, 180).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("QTY"), QStringLiteral("數量"), 70);
    if (names_.costColumns) {
        DBGrid1->AddColumn(QStringLiteral("GOODSCOST"), QStringLiteral("成本"), 70).ReadOnly = true;
        DBGrid1->AddColumn(QStringLiteral("SumCost"), QStringLiteral("合計成本"), 80).ReadOnly =
            true;
    }
    DBGrid1->AddColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 100);
    DBGrid1->ApplyColumns();
    lines->addWidget(DBGrid1, 1);
    layout->addLayout(lines, 1);

    onClick(NewButton, [this] { NewSlip(); });
    onClick(FillButton, [this] { FillSlip(); });
    onClick(ConfirmButton, [this] { ConfirmSlip(); });
    onClick(CancelButton, [this] { CancelSlip(); });
    onClick(OrderButton, [this] { ChooseOrder(); });
    onClick(QueryButton, [this] {
        QString key = Table1.FieldValue(names_.noField).toString();
        // The lookup lists only the slips of the current order, with the order number quoted into
        // the statement. A chosen key moves the cursor to that slip.
        if (RunQuickQuery({names_.noCaption, names_.dateCaption, names_.slipOrderCaption,
                           names_.noField, names_.dateField, names_.orderField,
                           QStringLiteral("SELECT %1,%2,%3,NOTE FROM %4 WHERE %3=%5")
                               .arg(names_.noField, names_.dateField, names_.orderField,
                                    names_.headerTable, QuotedStr(orderNo_))},
                          key))
            Table1.Locate(names_.noField, key);
    });
    connect(ExitButton, &QPushButton::clicked, this, [this] { Close(); });
    // While a slip is open, caNone keeps the form; otherwise it is freed on close.
    OnClose = [this](TCloseAction& action) {
        if (!openSlip_.isEmpty()) {
            ShowMsg(names_.openText, kProductName, 1);
            action = caNone;
            return;
        }
        action = caFree;
    };
    // Each activation reads the slips again, so changes made from other forms show.
    OnActivate = [this] { reread(); };

    resize(820, 560);
    LogFormUse(Caption());
    Table1.Open();
    Table2.Open();
    // The order on the order form, when it is open; otherwise the user picks one once shown.
    QString current;
    // The order form is asked by name through Qt's meta-object call. current stays empty when
    // there is no such form or the call fails.
    if (TForm* order = TForm::FindForm(names_.orderFormName))
        QMetaObject::invokeMethod(order, "CurrentOrderNo", Q_RETURN_ARG(QString, current));
    if (!current.isEmpty())
        SetOrderNo(current);
    else
        PostCall(this, [this] {
            // Deferred until the constructor has returned. An order set before then is kept, and
            // cancelling the lookup closes the form.
            if (orderNo_.isEmpty() && !ChooseOrder()) Close();
        });
    UpdateState();
}

// Members are destroyed in reverse order, Table2 before Table1. A scroll or calculation fired
// while the tables close would otherwise call UpdateState or FillGoodsName on a table already
// gone.
TWorkSlipForm::~TWorkSlipForm() {
    Table1.AfterScroll = nullptr;
    Table2.OnCalcFields = nullptr;
}

bool TWorkSlipForm::ChooseOrder() {
    // The lookup starts at the current order. A cancelled lookup changes nothing.
    QString key = orderNo_;
    if (!RunQuickQuery({names_.orderNoCaption, names_.orderDateCaption, names_.orderNameCaption,
                        names_.orderField, names_.orderDateField, QStringLiteral("GOODSNAME"),
                        names_.orderSql},
                       key))
        return false;
    SetOrderNo(key);
    return true;
}

void TWorkSlipForm::SetOrderNo(const QString& orderNo) {
    if (!openSlip_.isEmpty()) return;  // the open slip keeps its order
    orderNo_ = orderNo;
    OrderLabel->setText(orderNo_);
    // The refresh applies the new filter; Last then lands on the order's last slip.
    Table1.Refresh();
    Table1.Last();
    UpdateState();
}

// Fill and confirm call this first, so the rules read from the database what the screen shows. The
// lines are posted before the header.
void TWorkSlipForm::postEdits() {
    if (Table2.State() != dsBrowse) Table2.Post();
    if (Table1.State() != dsBrowse) {
        Table1.Post();
        // A number typed over the drawn one (before any line) names the open slip from now on.
        if (!openSlip_.isEmpty()) openSlip_ = Table1.FieldValue(names_.noField).toString();
    }
}

void TWorkSlipForm::reread() {
    if (!Table1.Active()) return;
    // The number is kept because Refresh may move the cursor; an empty number skips the locate.
    const QString at = Table1.FieldValue(names_.noField).toString();
    Table1.Refresh();
    if (!at.isEmpty()) Table1.Locate(names_.noField, at);
    Table2.Refresh();
    UpdateState();
}

void TWorkSlipForm::NewSlip() {
    // This does nothing while a slip is open or before an order is chosen. An empty number from
    // start means a refusal, and the form stays as it was.
    if (!openSlip_.isEmpty() || orderNo_.isEmpty()) return;
    const QString slip = actions_.start(orderNo_);
    if (slip.isEmpty()) return;
    openSlip_ = slip;
    Table1.Refresh();
    Table1.Locate(names_.noField, slip);
    UpdateState();
    NoEdit->setFocus();
}

void TWorkSlipForm::FillSlip() {
    if (openSlip_.isEmpty()) return;
    postEdits();
    // The lines are reread only when the fill reports success.
    if (actions_.fill(openSlip_)) Table2.Refresh();
    UpdateState();
}

void TWorkSlipForm::ConfirmSlip() {
    if (openSlip_.isEmpty()) return;
    postEdits();
    if (!actions_.confirm(openSlip_)) return;  // a slip without lines stays open
    // Once confirmed, the slip is no longer open, so navigation and closing come back. The order
    // form, if open, rereads to show the applied amounts.
    openSlip_.clear();
    reread();
    if (TForm* order = TForm::FindForm(names_.orderFormName))
        QMetaObject::invokeMethod(order, "Reread");
}

void TWorkSlipForm::CancelSlip() {
    if (openSlip_.isEmpty()) return;
    // Pending edits are dropped first, so nothing of the slip remains to be posted after it is
    // cancelled.
    if (Table2.State() != dsBrowse) Table2.Cancel();
    if (Table1.State() != dsBrowse) Table1.Cancel();
    actions_.cancel(openSlip_);
    openSlip_.clear();
    reread();
}

void TWorkSlipForm::UpdateState() {
    const bool open = !openSlip_.isEmpty();
    // The buttons follow two states. With no open slip, navigation, query, order choice and new
    // are enabled. With a slip open, only that slip's controls are enabled.
    NewButton->setEnabled(!open && !orderNo_.isEmpty());
    QueryButton->setEnabled(!open);
    OrderButton->setEnabled(!open);
    ConfirmButton->setEnabled(open);
    CancelButton->setEnabled(open);
    FillButton->setEnabled(open);
    DBNavigator1->setEnabled(!open);
    const bool hasLines = open && !Table2.IsEmpty();
    // For example, an open slip with no lines lets its number be retyped; once a fill has stored
    // lines, the number is read-only.
    NoEdit->SetReadOnly(!open || hasLines);  // the lines follow the number they were filled under
    DateEdit->SetReadOnly(!open);
    NoteMemo->SetReadOnly(!open);
    DBGrid1->SetReadOnly(!open);
    LinePost->setEnabled(open);
    LineCancel->setEnabled(open);
}

void TWorkSlipForm::PrintClick() {
    // This prints the slip under the cursor, which may be any browsed slip, not only the open one.
    OpenStockPrintForm(names_.printForm, Table1.FieldValue(names_.noField).toString());
}
