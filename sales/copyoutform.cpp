// The slip copying form: widgets and the handlers that call the copying rules.
#include "sales/copyoutform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "basicdata/tchcusfac1form.h"
#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "sales/outdatarules.h"

namespace {

// Makes a read-only grid with one column per heading, where a click selects one whole row; rows
// are added later with setRowCount and SetRow.
QTableWidget* NewGrid(QWidget* parent, const char* name, const QStringList& heads) {
    auto* g = new QTableWidget(0, static_cast<int>(heads.size()), parent);
    g->setObjectName(QString::fromUtf8(name));
    g->setHorizontalHeaderLabels(heads);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// Writes cells left to right into a row that must already exist, one new item per cell; the grid
// takes ownership of each item, and columns past cells.size() keep whatever they held.
void SetRow(QTableWidget* g, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) g->setItem(row, c, new QTableWidgetItem(cells[c]));
}

// Push button carrying an object name, so findChild can find it by that name.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

}  // namespace

// The form is laid out in bands from top to bottom: the source slip bar, the source header and
// line grids, the target condition row, the customer search grid, the selection bar and the work
// list. `slip` is held by reference, so those rules must outlive this form.
TCopyOutFORM::TCopyOutFORM(TOutdataRules& slip, QWidget* parent) : TForm(parent), slip_(slip) {
    setObjectName(QStringLiteral("CopyOutFORM"));
    SetCaption(QStringLiteral("銷單複製作業"));
    auto* layout = new QVBoxLayout(this);

    auto* sourceBar = new QHBoxLayout;
    sourceBar->addWidget(new QLabel(QStringLiteral("銷貨單資料來源"), this));
    sourceBar->addWidget(new QLabel(QStringLiteral("銷貨單號："), this));
    edtOutNo = NewNamed<QLineEdit>("edtOutNo", this);
    // Read-only: the number comes from SourceOutNo when the form is shown.
    edtOutNo->setReadOnly(true);
    sourceBar->addWidget(edtOutNo);
    btnQuery = Button(this, "btnQuery", QStringLiteral("查詢"));
    btnexit = Button(this, "btnexit", QStringLiteral("離開"));
    sourceBar->addWidget(btnQuery);
    sourceBar->addWidget(btnexit);
    sourceBar->addStretch(1);
    layout->addLayout(sourceBar);

    auto* source = new QHBoxLayout;
    DBGridM =
        NewGrid(this, "DBGridM",
                {QStringLiteral("銷貨單號"), QStringLiteral("銷貨日期"), QStringLiteral("客戶編號"),
                 QStringLiteral("客戶名稱"), QStringLiteral("統編"), QStringLiteral("聯絡人"),
                 QStringLiteral("業務員"), QStringLiteral("銷貨種類"), QStringLiteral("收款方式"),
                 QStringLiteral("天數"), QStringLiteral("稅率"), QStringLiteral("未稅金額"),
                 QStringLiteral("已沖金額"), QStringLiteral("折讓"), QStringLiteral("備註"),
                 QStringLiteral("總額")});
    DBGridD =
        NewGrid(this, "DBGridD",
                {QStringLiteral("產品編號"), QStringLiteral("產品名稱"), QStringLiteral("數量"),
                 QStringLiteral("單價"), QStringLiteral("明細折扣"), QStringLiteral("明細備註")});
    // Stretch 3:2 gives the header grid three fifths of the width.
    source->addWidget(DBGridM, 3);
    source->addWidget(DBGridD, 2);
    layout->addLayout(source, 1);

    auto* cond = new QHBoxLayout;
    cond->addWidget(new QLabel(QStringLiteral("選擇目的客戶條件"), this));
    cbSelFields = NewNamed<QComboBox>("cbSelFields", this);
    cbSelFields->addItems(
        {QStringLiteral("客戶編號"), QStringLiteral("客戶名稱"), QStringLiteral("業務人員")});
    cond->addWidget(cbSelFields);
    edtText1 = NewNamed<QLineEdit>("edtText1", this);
    edtText2 = NewNamed<QLineEdit>("edtText2", this);
    auto* tilde = new QLabel(QStringLiteral("～"), this);
    edtText = NewNamed<QComboBox>("edtText", this);
    StopCheck = NewNamed<QCheckBox>("StopCheck", QStringLiteral("不含停用客戶"), this);
    BtnQryCus = Button(this, "BtnQryCus", QStringLiteral("查詢"));
    spCus1 = Button(this, "spCus1", QStringLiteral("..."));
    spCus2 = Button(this, "spCus2", QStringLiteral("..."));
    // All eight widgets are added here, and cbSelFieldsChange decides which of them are visible
    // for the chosen condition.
    for (QWidget* w : std::initializer_list<QWidget*>{edtText1, spCus1, tilde, edtText2, spCus2,
                                                      edtText, StopCheck, BtnQryCus})
        cond->addWidget(w);
    cond->addStretch(1);
    layout->addLayout(cond);
    // Customer numbers are upper-cased while typed; textEdited fires only on user edits, so this
    // setText does not trigger it again.
    connect(edtText1, &QLineEdit::textEdited, this,
            [this](const QString& t) { edtText1->setText(t.toUpper()); });
    connect(edtText2, &QLineEdit::textEdited, this,
            [this](const QString& t) { edtText2->setText(t.toUpper()); });
    // With the range shown, leaving the first box copies its number into the second: typing A001
    // gives the range A001 to A001, a single customer.
    connect(edtText1, &QLineEdit::editingFinished, this, [this] {
        if (edtText2->isVisible()) edtText2->setText(edtText1->text());
    });

    DBGridS =
        NewGrid(this, "DBGridS",
                {QStringLiteral("客戶編號"), QStringLiteral("客戶名稱"), QStringLiteral("聯絡人"),
                 QStringLiteral("業務員"), QStringLiteral("電話"), QStringLiteral("傳真"),
                 QStringLiteral("公司住址"), QStringLiteral("送貨住址"), QStringLiteral("統編"),
                 QStringLiteral("發票抬頭")});
    layout->addWidget(DBGridS, 1);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("已選取客戶："), this));
    lblCount = NewNamed<QLabel>("lblCount", QStringLiteral("0 筆"), this);
    bar->addWidget(lblCount);
    SpeedButton1 = Button(this, "SpeedButton1", QStringLiteral("全部清除"));
    sbntALL = Button(this, "sbntALL", QStringLiteral("全部選取"));
    btnCopy = Button(this, "btnCopy", QStringLiteral("開始複製"));
    bar->addWidget(SpeedButton1);
    bar->addWidget(sbntALL);
    bar->addWidget(btnCopy);
    bar->addStretch(1);
    layout->addLayout(bar);

    DBGridT =
        NewGrid(this, "DBGridT",
                {QStringLiteral("客戶編號"), QStringLiteral("客戶名稱"), QStringLiteral("聯絡人"),
                 QStringLiteral("電話"), QStringLiteral("公司住址"), QStringLiteral("送貨住址"),
                 QStringLiteral("發票抬頭"), QStringLiteral("統編")});
    layout->addWidget(DBGridT, 1);

    // Each click runs the handler inside Application::Guard; the member pointer lets one lambda
    // serve all five buttons.
    auto guarded = [this](QPushButton* b, void (TCopyOutFORM::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { Application::Guard([this, handler] { (this->*handler)(); }); });
    };
    guarded(btnQuery, &TCopyOutFORM::btnQueryClick);
    guarded(BtnQryCus, &TCopyOutFORM::BtnQryCusClick);
    guarded(sbntALL, &TCopyOutFORM::sbntALLClick);
    guarded(SpeedButton1, &TCopyOutFORM::SpeedButton1Click);
    guarded(btnCopy, &TCopyOutFORM::btnCopyClick);
    // Closing is refused while slip_.LineEditing() reports a slip line still in edit.
    connect(btnexit, &QPushButton::clicked, this, [this] {
        if (slip_.LineEditing()) {
            ShowMessage(QStringLiteral("資料複製尚未完成 , 不可離開!!!"));
            return;
        }
        Close();
    });
    // Each picker fills its own box, so one picks the start of the range and the other the end.
    connect(spCus1, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { PickCustomer(edtText1); }); });
    connect(spCus2, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { PickCustomer(edtText2); }); });
    // Enter moves on: from the first box to the second when shown, else to "查詢".
    connect(edtText1, &QLineEdit::returnPressed, this, [this] {
        if (edtText2->isVisible())
            edtText2->setFocus();
        else
            BtnQryCus->setFocus();
    });
    connect(edtText2, &QLineEdit::returnPressed, this, [this] { BtnQryCus->setFocus(); });
    // Any change of condition clears the boxes and resets the visible inputs.
    connect(cbSelFields, &QComboBox::currentIndexChanged, this, [this] { cbSelFieldsChange(); });
    connect(DBGridS, &QTableWidget::cellDoubleClicked, this,
            [this] { Application::Guard([this] { DBGridSDblClick(); }); });
    // Removing a row from the work list reads no database and is not wrapped in Guard.
    connect(DBGridT, &QTableWidget::cellDoubleClicked, this, [this] { DBGridTDblClick(); });
    // FormShow is hooked to OnShow.
    OnShow = [this] { FormShow(); };
}

// Each show resets the condition to the customer number range and empties the work list. The
// source slip is loaded from SourceOutNo only while edtOutNo is empty, so a later show keeps the
// slip already loaded. Results in DBGridS and found_ are left as they were.
void TCopyOutFORM::FormShow() {
    cbSelFields->setCurrentIndex(0);
    cbSelFieldsChange();
    if (edtOutNo->text().isEmpty()) {
        edtOutNo->setText(SourceOutNo);
        btnQueryClick();
    }
    work_.clear();
    showWork();
}

// Both source grids are cleared first, so an unknown number leaves them empty and the lines query
// is never run. The header query returns sixteen columns in the same order as DBGridM's sixteen
// headings. Its left joins keep the slip listed even when its customer, salesperson or payment way
// has no matching row.
void TCopyOutFORM::btnQueryClick() {
    TDatabase& db = *ProgramContext().database;
    const auto h = OpenBound(
        db,
        QStringLiteral("SELECT O.OUTNO, O.OUTDATE, O.CUSFACNO, C.CORP, O.UNIFORM, O.NAME1, "
                       "S.NAMEA, O.SALETYPE, P.WAYNAME, O.GETDAY, O.TAX, O.MONEYA, O.OKMONEY, "
                       "O.DISCOUNT, O.NOTE, O.TMONEY FROM OUTDATA AS O LEFT JOIN CUSFAC AS C ON "
                       "O.CUSFACID = C.CUSFACID LEFT JOIN SALES AS S ON O.SALESID = S.SALESID "
                       "LEFT JOIN PAYWAYS AS P ON O.GETWAY = P.WAYNO WHERE O.OUTNO = :NO"),
        {{"NO", edtOutNo->text()}});
    DBGridM->setRowCount(0);
    DBGridD->setRowCount(0);
    if (h->IsEmpty()) return;
    DBGridM->setRowCount(1);
    QStringList cells;
    for (int i = 0; i < h->FieldCount(); ++i) cells << h->Fields()[i]->AsString();
    SetRow(DBGridM, 0, cells);
    // The inner join with GOODS leaves out lines whose goods no longer exist. The six columns
    // match DBGridD, in SUBNO order.
    const auto d = OpenBound(
        db,
        QStringLiteral("SELECT L.GOODSNO, L.GOODSNAME, L.QTY, L.PRICE, L.DISCOUNT, L.NOTE FROM "
                       "OUTDATAS L INNER JOIN GOODS G ON G.GOODSID = L.GOODSID WHERE L.OUTNO = :NO "
                       "ORDER BY L.SUBNO"),
        {{"NO", edtOutNo->text()}});
    for (d->First(); !d->Eof(); d->Next()) {
        const int row = DBGridD->rowCount();
        DBGridD->setRowCount(row + 1);
        QStringList line;
        for (int i = 0; i < d->FieldCount(); ++i) line << d->Fields()[i]->AsString();
        SetRow(DBGridD, row, line);
    }
    DBGridM->setFocus();
}

// Condition index 0 is the customer number range (both boxes and both pickers), 1 is the name
// (first box only), and 2 is the salesperson (combo only). Only index 2 reloads the salesperson
// list, and salesIds_ is kept parallel to the combo's items, so item i stands for salesIds_[i].
void TCopyOutFORM::cbSelFieldsChange() {
    const int c = cbSelFields->currentIndex();
    edtText1->setVisible(c != 2);
    edtText2->setVisible(c == 0);
    spCus1->setVisible(c == 0);
    spCus2->setVisible(c == 0);
    edtText->setVisible(c == 2);
    edtText1->clear();
    edtText2->clear();
    if (c != 2) return;
    edtText->clear();
    salesIds_.clear();
    auto q = OpenBound(*ProgramContext().database,
                       QStringLiteral("SELECT SALESID, NAMEA FROM SALES ORDER BY SALESID"));
    for (q->First(); !q->Eof(); q->Next()) {
        salesIds_.push_back(q->Fields()[0]->AsInteger());
        edtText->addItem(q->Fields()[1]->AsString());
    }
    edtText->setCurrentIndex(0);
}

// The salesperson id falls back to 0 when the combo has no current item (index -1) or its index is
// outside salesIds_, for example before condition 2 was ever chosen.
std::vector<TCopyTarget> TCopyOutFORM::search() {
    const int c = cbSelFields->currentIndex();
    const int i = edtText->currentIndex();
    return FindCopyTargets(*ProgramContext().database, c, edtText1->text(), edtText2->text(),
                           i >= 0 && i < static_cast<int>(salesIds_.size()) ? salesIds_[i] : 0,
                           StopCheck->isChecked());
}

// found_ is replaced, and DBGridS row r shows found_[r]; DBGridSDblClick relies on that order. The
// fax column is left blank, and the salesperson column shows the numeric id.
void TCopyOutFORM::BtnQryCusClick() {
    found_ = search();
    DBGridS->setRowCount(static_cast<int>(found_.size()));
    for (int r = 0; r < static_cast<int>(found_.size()); ++r) {
        const TCopyTarget& t = found_[static_cast<size_t>(r)];
        SetRow(DBGridS, r,
               {t.cusfacNo, t.corp, t.name1, QString::number(t.salesId), t.telNum1, QString(),
                t.address, t.trAddress, t.uniform, t.billCorp});
    }
    DBGridS->setFocus();
}

// Appends the current search row to the work list. Nothing checks for duplicates, so a customer
// added twice stays in the list twice and gets two copies.
void TCopyOutFORM::DBGridSDblClick() {
    const int row = DBGridS->currentRow();
    if (found_.empty() || row < 0 || row >= static_cast<int>(found_.size())) {
        ShowMessage(QStringLiteral("沒有任何資料可選取"));
        return;
    }
    work_.push_back(found_[static_cast<size_t>(row)]);
    showWork();
}

// After the confirmation, the work list is replaced by a fresh search on the current conditions.
// Rows shown in DBGridS from an earlier search are not used.
void TCopyOutFORM::sbntALLClick() {
    if (MessageBox(QStringLiteral("這樣會全部清掉已選取的資料?"), kProductName,
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    work_ = search();
    if (work_.empty()) ShowMessage(QStringLiteral("沒有資料可選取"));
    showWork();
    DBGridT->setFocus();
}

// After the confirmation, the work list is emptied.
void TCopyOutFORM::SpeedButton1Click() {
    if (MessageBox(QStringLiteral("這樣會全部清掉已選取資料?"), kProductName,
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    work_.clear();
    showWork();
}

// Grid rows map to work_ by index, because showWork rebuilds the grid in the list's order.
void TCopyOutFORM::DBGridTDblClick() {
    const int row = DBGridT->currentRow();
    if (row < 0 || row >= static_cast<int>(work_.size())) return;
    work_.erase(work_.begin() + row);
    showWork();
}

// Rebuilds the whole work grid and the count label: three entries give "3 筆". This grid puts
// billCorp before uniform, the reverse of DBGridS.
void TCopyOutFORM::showWork() {
    DBGridT->setRowCount(static_cast<int>(work_.size()));
    for (int r = 0; r < static_cast<int>(work_.size()); ++r) {
        const TCopyTarget& t = work_[static_cast<size_t>(r)];
        SetRow(DBGridT, r,
               {t.cusfacNo, t.corp, t.name1, t.telNum1, t.address, t.trAddress, t.billCorp,
                t.uniform});
    }
    lblCount->setText(QString::number(work_.size()) + QStringLiteral(" 筆"));
}

// After the confirmation, the slip in edtOutNo is copied to each work-list customer in order, and
// CopySlipToCustomers reports the count or the failure. Table1 is then refreshed so it can show
// the new slips. The work list is kept, so pressing again makes another set of copies.
void TCopyOutFORM::btnCopyClick() {
    if (MessageBox(QStringLiteral("確定開始複製資料?"), kProductName,
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    CopySlipToCustomers(*ProgramContext().database, slip_, edtOutNo->text(), work_);
    slip_.Table1.Refresh();
}

// The picker is modal, and its current CUSFACNO is used only when Chosen is set. The condition is
// switched to the number range before setText, because that switch runs cbSelFieldsChange, which
// clears both boxes; in the other order the picked number would be wiped. The picker is freed in
// both cases.
void TCopyOutFORM::PickCustomer(QLineEdit* box) {
    auto* picker = CreateForm<TCHCUSFAC1FORM>();
    picker->ShowModal();
    if (picker->Chosen) {
        const QString no = picker->Query1.FieldByName(QStringLiteral("CUSFACNO"))->AsString();
        if (cbSelFields->currentIndex() != 0) cbSelFields->setCurrentIndex(0);
        box->setText(no);
    }
    picker->Free();
}
