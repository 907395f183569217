// The dismantling work order form: the header, "產生成品", the issue and return rows with "領" and
// "退", "結案", and the button that opens the receipt slips.
#include "stock/workorders/decompform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/bindtable.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "core/systemsettings.h"
#include "documents/docform.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/newnamed.h"
#include "stock/workorders/assemblyrules.h"
#include "stock/workorders/workorderparts.h"
#include "stock/workorders/workslipform.h"

namespace {
// Order list used both by the receipt slip's order lookup (orderSql) and by the query button, so
// both show the same number, date, goods name and note. The inner join on GOODSID leaves out any
// order whose goods row is missing.
const QString kDecompOrderSql = QStringLiteral(
    "SELECT DECOMPNO,DECOMPDATE,GOODSNAME,DECOMP.NOTE FROM DECOMP,GOODS WHERE "
    "DECOMP.GOODSID=GOODS.GOODSID");
}  // namespace

// Builds the receipt slip form for a dismantling order. It fills the generic slip form's names
// with the DECIN/DECINS tables and captions. Its four actions are the receipt steps of
// TDecompRules: start inserts an unconfirmed DECIN header, fill copies the order's parts into
// DECINS, confirm books them, and cancel deletes an unconfirmed slip.
TWorkSlipForm* NewDecinForm() {
    // Each action lambda holds a copy of this shared pointer, so the rules object lives as long as
    // the slip form's actions rather than only as long as this function.
    auto rules = std::make_shared<TDecompRules>(ProgramContext());
    TWorkSlipNames n;
    n.formName = QStringLiteral("DECINFORM");
    n.caption = QStringLiteral("拆解入庫單");
    n.headerTable = QStringLiteral("DECIN");
    n.linesTable = QStringLiteral("DECINS");
    n.noField = QStringLiteral("DECINNO");
    n.dateField = QStringLiteral("DECINDATE");
    n.orderField = QStringLiteral("DECOMPNO");
    n.orderDateField = QStringLiteral("DECOMPDATE");
    n.orderGroup = QStringLiteral("拆解加工單號");
    n.orderButton = QStringLiteral("查詢拆解單");
    n.noCaption = QStringLiteral("入庫單號");
    n.dateCaption = QStringLiteral("入庫日期");
    n.newCaption = QStringLiteral("新增入庫單");
    n.confirmCaption = QStringLiteral("確認入庫單");
    n.cancelCaption = QStringLiteral("取消入庫單");
    n.fillCaption = QStringLiteral("代入拆解成品");
    n.storeCaption = QStringLiteral("存入之倉庫");
    n.goodsCaption = QStringLiteral("成品之產品編號");
    n.nameCaption = QStringLiteral("成品名稱");
    n.openText = QStringLiteral("請先確認入庫單");
    n.orderFormName = QStringLiteral("DECOMPFORM");
    n.orderNoCaption = QStringLiteral("加工單號");
    n.orderDateCaption = QStringLiteral("拆解日期");
    n.orderNameCaption = QStringLiteral("成品之產品");
    n.orderSql = kDecompOrderSql;
    n.slipOrderCaption = QStringLiteral("拆解單號");
    TWorkSlipActions a;
    a.start = [rules](const QString& order) { return rules->StartReceipt(order); };
    a.fill = [rules](const QString& slip) { return rules->FillReceipt(slip); };
    a.confirm = [rules](const QString& slip) { return rules->ConfirmReceipt(slip); };
    a.cancel = [rules](const QString& slip) { rules->CancelReceipt(slip); };
    return new TWorkSlipForm(nullptr, n, a);
}

// Construction order matters here. The goods filter is set before its table opens, and the
// handlers are wired before the four tables open. The buttons, grids and editors must exist before
// the final UpdateState, which reads them.
TDECOMPFORM::TDECOMPFORM(QWidget* parent) : TForm(parent), rules_(ProgramContext()) {
    StartWorkForm(*this, QStringLiteral("DECOMPFORM"), QStringLiteral("拆解加工單"), stores_);
    const QString dbName = ProgramContext().database->DatabaseName();
    BindTable(goodsB_, dbName, QStringLiteral("GOODS"));
    // Only goods of type B pass the filter, so GoodsBox lists only those goods.
    goodsB_.OnFilterRecord = [this](TDataSet*, bool& accept) {
        accept = goodsB_.FieldValue(QStringLiteral("GOODSTYPE")).toString() == QStringLiteral("B");
    };
    goodsB_.SetFiltered(true);
    goodsB_.Open();
    BindTable(Table1, dbName, QStringLiteral("DECOMP"), QStringLiteral("DECOMPNO"));
    struct Detail {
        TTable* table;
        const char* name;
    };
    // Each detail table follows DataSource1 through DECOMPNO. It therefore holds only the rows of
    // the current order and changes along with it when Table1 scrolls.
    for (const Detail& d :
         {Detail{&Table2, "DECOMPS"}, Detail{&Table3, "DECGET"}, Detail{&Table4, "DECBACK"}}) {
        d.table->SetDatabaseName(dbName);
        d.table->SetTableName(QString::fromLatin1(d.name));
        d.table->SetIndexFieldNames(QStringLiteral("DECOMPNO"));
        d.table->SetMasterSource(&DataSource1);
        d.table->SetMasterFields(QStringLiteral("DECOMPNO"));
    }

    // A new order starts dated today, with a finished quantity of zero. It is numbered by rules_
    // from the DECOMP/DECOMPNO sequence.
    Table1.OnNewRecord = [this](TDataSet*) {
        Table1.SetFieldValue(QStringLiteral("DECOMPDATE"), rules_.Today());
        Table1.SetFieldValue(
            QStringLiteral("DECOMPNO"),
            rules_.NextNumber(QStringLiteral("DECOMP"), QStringLiteral("DECOMPNO")));
        Table1.SetFieldValue(QStringLiteral("TRUEQTY"), 0);
    };
    // A filled ROC date is normalized from its trimmed text, and a blank one is left alone.
    // GOODSNO is then copied from the goods row of the chosen GOODSID, so the number follows a
    // pick made in GoodsBox. When no goods row matches, the stored GOODSNO stays as it was.
    Table1.BeforePost = [this](TDataSet*) {
        const QString date = Table1.FieldValue(QStringLiteral("DECOMPDATE")).toString();
        if (RocDateFilled(date))
            Table1.SetFieldValue(QStringLiteral("DECOMPDATE"), NormRocDate(date.trimmed()));
        const QVariant no =
            goodsB_.Lookup(QStringLiteral("GOODSID"), Table1.FieldValue(QStringLiteral("GOODSID")),
                           QStringLiteral("GOODSNO"));
        if (no.isValid() && !no.isNull()) Table1.SetFieldValue(QStringLiteral("GOODSNO"), no);
    };
    // An order can't be deleted once it is closed or has any part, issue or return row. RowCount
    // adds the three counts, so an order with two generated parts gives 2 and the delete is
    // aborted before the confirmation is asked.
    Table1.BeforeDelete = [this](TDataSet*) {
        const QString no = CurrentOrderNo();
        if (rules_.Closed(no) || rules_.RowCount(no) > 0) Abort();
        ConfirmDelete();
    };
    // Every move or state change of the header re-runs UpdateState, which decides what may be
    // edited.
    Table1.AfterScroll = [this](TDataSet*) { UpdateState(); };
    Table1.AfterPost = [this](TDataSet*) { UpdateState(); };
    Table1.AfterCancel = [this](TDataSet*) { UpdateState(); };
    Table1.AfterInsert = [this](TDataSet*) { UpdateState(); };
    Table1.AfterEdit = [this](TDataSet*) { UpdateState(); };
    // Part rows can't be added or removed by hand; they come from GenerateParts.
    Table2.BeforeInsert = [](TDataSet*) { Abort(); };
    Table2.BeforeDelete = [](TDataSet*) { Abort(); };
    // Each part row gets a goods name computed in OnCalcFields by FillGoodsName.
    AddGoodsNameField(Table2);
    Table2.OnCalcFields = [this](TDataSet*) { FillGoodsName(Table2); };
    // Issue rows (DECGET) and return rows (DECBACK) get the same rules, differing only in their
    // number field and numbering key.
    setUpRows(Table3, QStringLiteral("DECGETNO"), QStringLiteral("DECGET"));
    setUpRows(Table4, QStringLiteral("DECBACKNO"), QStringLiteral("DECBACK"));

    auto button = &NewPlainButton;
    auto onClick = [this](QPushButton* b, std::function<void()> handler) {
        OnWorkClick(this, b, std::move(handler));
    };
    auto edit = [this](const char* name, const char* field) {
        return WorkEdit(this, name, QString::fromLatin1(field), &DataSource1);
    };
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    DBNavigator1 = WorkOrderNavigator(this, &DataSource1);
    bar->addWidget(DBNavigator1);
    ExitButton = button(this, "ExitButton", QStringLiteral("結束"));
    ExitButton->setToolTip(QStringLiteral("結束"));
    bar->addWidget(ExitButton);
    bar->addStretch(1);
    layout->addLayout(bar);

    auto* header = new QGridLayout;
    NoEdit = edit("NoEdit", "DECOMPNO");
    DateEdit = edit("DateEdit", "DECOMPDATE");
    PlanEdit = edit("PlanEdit", "FINISHDATE1");
    CloseDateEdit = edit("CloseDateEdit", "FINISHDATE2");
    // The close date and the finished quantity are written by the rules (Close, Apply,
    // ConfirmReceipt), so they are shown here but not typed.
    CloseDateEdit->SetReadOnly(true);
    GoodsNoEdit = edit("GoodsNoEdit", "GOODSNO");
    // GoodsBox and GoodsNoEdit both set the order's goods. The box writes GOODSID directly, the
    // editor writes it through the editingFinished lookup below, and BeforePost copies GOODSNO
    // back from GOODSID.
    GoodsBox = NewNamed<DBLookupComboBox>("GoodsBox", this);
    GoodsBox->SetDataSource(&DataSource1);
    GoodsBox->SetDataField(QStringLiteral("GOODSID"));
    GoodsBox->SetListSource(&goodsBSource_);
    GoodsBox->SetKeyField(QStringLiteral("GOODSID"));
    GoodsBox->SetListField(QStringLiteral("GOODSNAME"));
    QtyEdit = edit("QtyEdit", "QTY");
    TrueQtyEdit = edit("TrueQtyEdit", "TRUEQTY");
    TrueQtyEdit->SetReadOnly(true);
    NoteMemo = WorkNoteMemo(this, &DataSource1);
    // Puts a caption in column col and its editor in col+1, spanning span columns. The header uses
    // eight columns, so the note's span of 7 fills row 2 after its caption.
    auto place = [&](int row, int col, const QString& caption, QWidget* w, int span = 1) {
        header->addWidget(new QLabel(caption, this), row, col);
        header->addWidget(w, row, col + 1, 1, span);
    };
    place(0, 0, QStringLiteral("拆解單號"), NoEdit);
    place(0, 2, QStringLiteral("拆解日期"), DateEdit);
    place(0, 4, QStringLiteral("預計完成日期"), PlanEdit);
    place(0, 6, QStringLiteral("結案日期"), CloseDateEdit);
    place(1, 0, QStringLiteral("拆解之產品"), GoodsNoEdit);
    // The goods name box has no caption of its own and sits beside GoodsNoEdit, in columns 2 and
    // 3.
    header->addWidget(GoodsBox, 1, 2, 1, 2);
    place(1, 4, QStringLiteral("拆解數量"), QtyEdit);
    place(1, 6, QStringLiteral("完成數量"), TrueQtyEdit);
    place(2, 0, QStringLiteral("備　　註"), NoteMemo, 7);
    layout->addLayout(header);

    auto* buttons = new QHBoxLayout;
    QueryButton = button(this, "QueryButton", QStringLiteral("執行查詢"));
    MakeButton = button(this, "MakeButton", QStringLiteral("產生成品"));
    ReceiptButton = button(this, "ReceiptButton", QStringLiteral("入庫單"));
    CloseButton = button(this, "CloseButton", QStringLiteral("結案"));
    for (QPushButton* b : {QueryButton, MakeButton, ReceiptButton, CloseButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Tab 0 holds the parts, tab 1 the issues and tab 2 the returns. MakeClick and the end of
    // construction select tabs by these indexes.
    Pages = NewNamed<QTabWidget>("Pages", this);
    auto* parts = new QWidget(Pages);
    auto* pLayout = new QVBoxLayout(parts);
    // Only the note of a part can be edited; the quantities come from GenerateParts and
    // ConfirmReceipt.
    PartGrid = AddOrderLinesGrid(parts, pLayout, QStringLiteral("Part"), &DataSource2);
    PartGrid->AddColumn(QStringLiteral("GOODSNO"), QStringLiteral("原料之產品編號"), 110).ReadOnly =
        true;
    PartGrid->AddColumn(QStringLiteral("GOODSNAMEL"), QStringLiteral("原料名稱"), 180).ReadOnly =
        true;
    PartGrid->AddColumn(QStringLiteral("QTY"), QStringLiteral("應產量"), 70).ReadOnly = true;
    PartGrid->AddColumn(QStringLiteral("TRUEQTY"), QStringLiteral("實產量"), 70).ReadOnly = true;
    PartGrid->AddColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 100);
    PartGrid->ApplyColumns();
    auto* costRow = new QHBoxLayout;
    // Total cost and loss belong to the DECOMP row and are written by Close, so both are
    // read-only.
    TDBEditW* cost = edit("CostEdit", "COST");
    TDBEditW* lost = edit("LostEdit", "LOSTMONEY");
    for (TDBEditW* e : {cost, lost}) e->SetReadOnly(true);
    costRow->addWidget(new QLabel(QStringLiteral("總 成 本"), parts));
    costRow->addWidget(cost);
    costRow->addWidget(new QLabel(QStringLiteral("拆解損耗金額"), parts));
    costRow->addWidget(lost);
    costRow->addStretch(1);
    pLayout->addLayout(costRow);
    Pages->addTab(parts, QStringLiteral("成品"));

    const QStringList storeNames = StoreNames(stores_);
    // Builds the issue or return tab for rows/source: an apply button ("領" or "退"), four
    // one-button navigators and a grid. It then stores the button, grid and insert navigator in
    // the members that UpdateState uses.
    auto rowsPage = [&](TTable& rows, TDataSource* source, bool issue) {
        auto* page = new QWidget(Pages);
        auto* row = new QHBoxLayout(page);
        auto* side = new QVBoxLayout;
        QPushButton* apply = button(page, issue ? "IssueButton" : "ReturnButton",
                                    issue ? QStringLiteral("領") : QStringLiteral("退"));
        apply->setToolTip(issue ? QStringLiteral("領料") : QStringLiteral("退料"));
        side->addWidget(apply);
        DBNavigator* insert =
            OneButtonNavigator(page, issue ? "IssueInsert" : "ReturnInsert", source, nbInsert);
        DBNavigator* del =
            OneButtonNavigator(page, issue ? "IssueDelete" : "ReturnDelete", source, nbDelete);
        DBNavigator* post =
            OneButtonNavigator(page, issue ? "IssuePost" : "ReturnPost", source, nbPost);
        DBNavigator* cancel =
            OneButtonNavigator(page, issue ? "IssueCancel" : "ReturnCancel", source, nbCancel);
        // Deleting skips the navigator's confirmation. An applied row is still kept by the
        // BeforeDelete handler set in setUpRows.
        del->SetConfirmDelete(false);
        // Before the post button acts, postRow drops any row that lacks a quantity or a warehouse.
        // Abort then stops the post, which has nothing left to save.
        post->BeforeAction = [this, &rows](TNavigateBtn) {
            if (!postRow(rows)) Abort();
        };
        for (DBNavigator* n : {insert, del, post, cancel}) side->addWidget(n);
        side->addStretch(1);
        row->addLayout(side);
        auto* grid = new TDBGRIDW(page);
        grid->setObjectName(issue ? QStringLiteral("IssueGrid") : QStringLiteral("ReturnGrid"));
        grid->SetDataSource(source);
        grid->AddColumn(issue ? QStringLiteral("DECGETNO") : QStringLiteral("DECBACKNO"),
                        issue ? QStringLiteral("領料單號") : QStringLiteral("退料單號"), 100);
        // The date is the mark of an applied row: only "領" and "退" write it.
        grid->AddColumn(issue ? QStringLiteral("DECGETDATE") : QStringLiteral("DECBACKDATE"),
                        issue ? QStringLiteral("領料日期") : QStringLiteral("退料日期"), 90)
            .ReadOnly = true;
        // The warehouse is picked by name from the stores table; the name field itself is added by
        // AddStoreNameField in setUpRows.
        grid->AddColumn(QStringLiteral("STORENM"),
                        issue ? QStringLiteral("領出之倉庫") : QStringLiteral("存入之倉庫"), 90)
            .PickList = storeNames;
        grid->AddColumn(QStringLiteral("QTY"), QStringLiteral("數量"), 70);
        grid->AddColumn(QStringLiteral("GOODSCOST"), QStringLiteral("成本"), 70).ReadOnly = true;
        grid->AddColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 100);
        grid->ApplyColumns();
        row->addWidget(grid, 1);
        onClick(apply, [this, issue] { ApplyRow(issue); });
        (issue ? IssueButton : ReturnButton) = apply;
        (issue ? IssueGrid : ReturnGrid) = grid;
        (issue ? IssueInsert : ReturnInsert) = insert;
        Pages->addTab(page, issue ? QStringLiteral("領料單") : QStringLiteral("退料單"));
    };
    // Issues come first and returns second, which gives them tabs 1 and 2.
    rowsPage(Table3, &DataSource3, true);
    rowsPage(Table4, &DataSource4, false);
    layout->addWidget(Pages, 1);

    onClick(MakeButton, [this] { MakeClick(); });
    onClick(CloseButton, [this] { CloseClick(); });
    onClick(ReceiptButton, [this] { ReceiptClick(); });
    // A pending header edit is saved before the query so it is not lost. key goes in as the
    // current order number; when RunQuickQuery returns true, it comes back as the chosen number to
    // locate.
    onClick(QueryButton, [this] {
        if (Table1.State() != dsBrowse) Table1.Post();
        QString key = CurrentOrderNo();
        if (RunQuickQuery(
                {QStringLiteral("拆解單號"), QStringLiteral("拆解日期"),
                 QStringLiteral("拆解之產品"), QStringLiteral("DECOMPNO"),
                 QStringLiteral("DECOMPDATE"), QStringLiteral("GOODSNAME"), kDecompOrderSql},
                key))
            Table1.Locate(QStringLiteral("DECOMPNO"), key);
    });
    // Typing a goods number sets GOODSID only while the header is being edited. A number that
    // finds no goods row leaves GOODSID unchanged.
    connect(GoodsNoEdit, &QLineEdit::editingFinished, this, [this] {
        Application::Guard([this] {
            if (Table1.State() == dsBrowse) return;
            const QVariant id =
                goodsB_.Lookup(QStringLiteral("GOODSNO"), GoodsNoEdit->text().trimmed(),
                               QStringLiteral("GOODSID"));
            if (id.isValid() && !id.isNull()) Table1.SetFieldValue(QStringLiteral("GOODSID"), id);
        });
    });
    connect(ExitButton, &QPushButton::clicked, this, [this] { Close(); });
    // Re-reading on activation shows data written while the form was not active, such as by a
    // confirmed receipt slip.
    OnActivate = [this] { Reread(); };

    resize(900, 600);
    LogFormUse(Caption());
    // The tables open only after all handlers are set. The form then starts on the last order and
    // on the return tab (index 2).
    for (TTable* t : {&Table1, &Table2, &Table3, &Table4}) t->Open();
    Table1.Last();
    Pages->setCurrentIndex(2);
    UpdateState();
}

// Drops handlers that call back into the form, so no UpdateState or name calculation runs while
// members are being destroyed.
TDECOMPFORM::~TDECOMPFORM() {
    Table1.AfterScroll = nullptr;
    Table1.AfterPost = nullptr;
    Table1.AfterCancel = nullptr;
    Table2.OnCalcFields = nullptr;
    Table3.AfterScroll = nullptr;
    Table4.AfterScroll = nullptr;
}

// Shared by Table3 and Table4. It fills new rows, blocks changes to applied rows, blocks new rows
// on an empty or closed order, and costs each row before it is saved.
void TDECOMPFORM::setUpRows(TTable& rows, const QString& noField, const QString& docKey) {
    // A new row belongs to the current order and gets the default warehouse. It is numbered from
    // the docKey/noField sequence, e.g. DECGET/DECGETNO for issues.
    rows.OnNewRecord = [this, &rows, noField, docKey](TDataSet*) {
        rows.SetFieldValue(QStringLiteral("DECOMPNO"), CurrentOrderNo());
        SetDefaultStore(rows);
        rows.SetFieldValue(noField, rules_.NextNumber(docKey, noField));
    };
    // An applied row is final.
    auto applied = [&rows] {
        return rows.FieldValue(QStringLiteral("FINISH")).toString() == QStringLiteral("Y");
    };
    rows.BeforeEdit = [applied](TDataSet*) {
        if (applied()) Abort();
    };
    rows.BeforeDelete = [applied](TDataSet*) {
        if (applied()) Abort();
    };
    // No row may be added when there is no order or when the order is closed.
    rows.BeforeInsert = [this](TDataSet*) {
        if (Table1.IsEmpty() || rules_.Closed(CurrentOrderNo())) Abort();
    };
    // The row's cost is its quantity times the order goods' unit cost (GOODSCOST / UNIT23),
    // rounded. For example, cost 120 and UNIT23 12 with quantity 3 give 30. If the order is not
    // found, RowCost returns an invalid value and GOODSCOST is left unchanged.
    rows.BeforePost = [this, &rows](TDataSet*) {
        const QVariant cost =
            rules_.RowCost(CurrentOrderNo(), rows.FieldValue(QStringLiteral("QTY")).toDouble());
        if (cost.isValid()) rows.SetFieldValue(QStringLiteral("GOODSCOST"), cost);
    };
    rows.AfterScroll = [this](TDataSet*) { UpdateState(); };
    AddStoreNameField(rows, stores_);
}

// A browsing table has nothing to post, so it passes. A null QTY, or a STOREID that reads as 0 (a
// null one included), cancels the row and returns false. A quantity of 0 passes here and is
// refused later by Apply.
bool TDECOMPFORM::postRow(TTable& rows) {
    if (rows.State() == dsBrowse) return true;
    if (rows.FieldValue(QStringLiteral("QTY")).isNull() ||
        rows.FieldValue(QStringLiteral("STOREID")).toInt() == 0) {
        rows.Cancel();
        return false;
    }
    return true;
}

// Skipped while the header is inactive or being edited, so a refresh can't throw away typed
// changes. The current order number is kept across Refresh and found again. Detail tables that are
// mid-edit are left alone.
void TDECOMPFORM::Reread() {
    if (!Table1.Active() || Table1.State() != dsBrowse) return;
    const QString at = CurrentOrderNo();
    Table1.Refresh();
    if (!at.isEmpty()) Table1.Locate(QStringLiteral("DECOMPNO"), at);
    for (TTable* t : {&Table2, &Table3, &Table4})
        if (t->State() == dsBrowse) t->Refresh();
    UpdateState();
}

// Shows the parts tab and saves a pending header so GenerateParts reads the stored goods and
// quantity. It then hands GenerateParts' result and Reread to RereadAfterWrite.
void TDECOMPFORM::MakeClick() {
    Pages->setCurrentIndex(0);
    if (Table1.State() != dsBrowse) Table1.Post();
    RereadAfterWrite(rules_.GenerateParts(CurrentOrderNo()), [this] { Reread(); });
}

// Saves a pending header first, so Close reads the stored quantities it compares.
void TDECOMPFORM::CloseClick() {
    if (Table1.State() != dsBrowse) Table1.Post();
    RereadAfterWrite(rules_.Close(CurrentOrderNo()), [this] { Reread(); });
}

// The steps run in order: save the header, drop an incomplete row, save the rest so it has a
// stored SQNO, then apply that SQNO. An empty table or a dropped row ends it before any stock
// moves.
void TDECOMPFORM::ApplyRow(bool issue) {
    TTable& rows = issue ? Table3 : Table4;
    if (Table1.State() != dsBrowse) Table1.Post();
    if (!postRow(rows)) return;
    if (rows.State() != dsBrowse) rows.Post();
    if (rows.IsEmpty()) return;
    const int sqno = rows.FieldValue(QStringLiteral("SQNO")).toInt();
    RereadAfterWrite(issue ? rules_.Issue(sqno) : rules_.Return(sqno), [this] { Reread(); });
}

// Saves a pending header, then shows the DECINFORM slip form built by NewDecinForm for the current
// order, along with the text asking to confirm the receipt slip first.
void TDECOMPFORM::ReceiptClick() {
    if (Table1.State() != dsBrowse) Table1.Post();
    ShowWorkSlip(QStringLiteral("DECINFORM"), NewDecinForm, QStringLiteral("請先確認入庫單"),
                 CurrentOrderNo());
}

// Recomputes what may be edited. The number, date, goods and quantity are open only while editing
// an order that has no rows and isn't closed. For example, after 產生成品 adds parts, hasRows locks
// them even in edit, while the planned date stays editable until closing. 產生成品 needs an order with
// no rows; 結案 and new issue or return rows need an open order.
void TDECOMPFORM::UpdateState() {
    const QString no = CurrentOrderNo();
    const bool editing = Table1.State() != dsBrowse;
    const bool empty = Table1.IsEmpty();
    const bool isClosed = !empty && rules_.Closed(no);
    const bool hasRows = !no.isEmpty() && rules_.RowCount(no) > 0;
    const bool planFree = editing && !hasRows && !isClosed;
    for (TDBEditW* e : {NoEdit, DateEdit, GoodsNoEdit, QtyEdit}) e->SetReadOnly(!planFree);
    GoodsBox->SetReadOnly(!planFree);
    PlanEdit->SetReadOnly(isClosed);
    DBNavigator1->SetVisibleButtons(WorkOrderButtons(!isClosed && !hasRows));
    MakeButton->setEnabled(!empty && !isClosed && !hasRows);
    CloseButton->setEnabled(!empty && !isClosed);
    IssueInsert->setEnabled(!empty && !isClosed);
    ReturnInsert->setEnabled(!empty && !isClosed);
    // A current row counts as applied only when its table is open, browsing and non-empty and the
    // row has FINISH Y. Such a row makes its grid read-only and disables its apply button.
    auto final = [](TTable& t) {
        return t.Active() && t.State() == dsBrowse && !t.IsEmpty() &&
               t.FieldValue(QStringLiteral("FINISH")).toString() == QStringLiteral("Y");
    };
    IssueGrid->SetReadOnly(final(Table3));
    ReturnGrid->SetReadOnly(final(Table4));
    IssueButton->setEnabled(!final(Table3));
    ReturnButton->setEnabled(!final(Table4));
}
