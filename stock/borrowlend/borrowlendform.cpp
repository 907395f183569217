// The lines grid and the neighbour-form buttons of the borrow and lend forms.
#include "stock/borrowlend/borrowlendform.h"

#include <QHBoxLayout>
#include <QMenu>

#include "basicdata/tchcusfac1form.h"
#include "basicdata/tchcusfacform.h"
#include "core/bindtable.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainform.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/newnamed.h"

// The rules object passes to the base here; the form reaches it later through Rules() and
// SlipRules().
TBorrowLendForm::TBorrowLendForm(QWidget* parent, std::unique_ptr<TBorrowSlipBase> rules,
                                 TStockFormNames names)
    : TStockSlipForm(parent, std::move(rules), std::move(names)) {}

void TBorrowLendForm::addSlipLines(const QString& returnedCaption, bool partnerCode,
                                   bool lendStore) {
    addLines(true);
    addStoreColumn(QStringLiteral("倉庫"), 90);
    // Only GOODSNO takes input for goods, through typing or the ellipsis picker; the name, format
    // and unit are read-only because TakeGoods and convertQty fill them.
    DBGrid1->AddColumn(QStringLiteral("GOODSNO"), QStringLiteral("產品編號"), 110).ButtonStyle =
        cbsEllipsis;
    DBGrid1->AddColumn(QStringLiteral("GOODSNAME"), QStringLiteral("產品名稱"), 180).ReadOnly =
        true;
    DBGrid1->AddColumn(QStringLiteral("FORMATA"), QStringLiteral("產品規格"), 120).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("UNIT"), QStringLiteral("單位"), 50).ReadOnly = true;
    // QTYU is the quantity in the line's chosen unit; convertQty derives QTY, in the smallest
    // unit, from it.
    DBGrid1->AddColumn(QStringLiteral("QTYU"), QStringLiteral("數量"), 70);
    DBGrid1->AddColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 100);
    if (partnerCode)
        DBGrid1->AddColumn(QStringLiteral("CFGOODSNO"), QStringLiteral("廠商產品編號"), 110);
    // The outstanding column exists only when a caption is given; the return-out form passes none.
    if (!returnedCaption.isEmpty())
        DBGrid1->AddColumn(QStringLiteral("RETURNQTY"), returnedCaption, 100).ReadOnly = true;
    // ApplyColumns comes after every AddColumn, so the optional columns are included.
    DBGrid1->ApplyColumns();
    // The lend forms offer the goods of the line's warehouse; the borrow forms any goods.
    auto pickStore = [this, lendStore] {
        // The lambda is evaluated at each pick, so it follows the current line's STOREID; -1 is
        // passed when goods are not tied to a warehouse.
        return lendStore ? Table2().FieldValue(QStringLiteral("STOREID")).toInt() : -1;
    };
    pickGoodsFrom(pickStore);
}

// An open form of that name is reused, and otherwise created from the registry; an unregistered
// name returns nullptr, which callers test.
TForm* TBorrowLendForm::showForm(const QString& name, const QString& no) {
    TForm* form = TForm::FindForm(name);
    if (!form) form = FormRegistry::Create(name);
    if (!form) return nullptr;
    // LocateSlip is invoked by name, and only when a number is given.
    if (!no.isEmpty()) QMetaObject::invokeMethod(form, "LocateSlip", Q_ARG(QString, no));
    form->SetWindowState(wsMaximized);
    form->Show();
    return form;
}

// --- partner picker and trading terms

void TBorrowLendForm::placePartner(bool customers) {
    // The partner number, its two buttons and the name label are placed in that order, each
    // through place().
    TDBEditW* partnerEdit = headerEdit("PartnerEdit", "CUSFACNO");
    place(QStringLiteral("廠商/客戶編號"), partnerEdit);
    place(QString(), partnerButtons(customers));
    // Leaving the partner box runs PartnerLeft, which opens the picker for an unknown number.
    connect(partnerEdit, &QLineEdit::editingFinished, this, [this, partnerEdit] {
        Application::Guard([this, partnerEdit] { PartnerLeft(partnerEdit->text()); });
    });
    // After + the clerk types the partner first, without a click; a number typed by hand
    // (numbering kind "4") comes before it.
    Table1().AfterInsert = [this, partnerEdit, before = Table1().AfterInsert](TDataSet* ds) {
        // The earlier AfterInsert runs first, so a hook the rules set on Table1 is kept.
        if (before) before(ds);
        if (Rules().DocNoKind == QStringLiteral("4"))
            NoEdit->setFocus();
        else
            partnerEdit->setFocus();
    };
    PartnerName = NewNamed<QLabel>("PartnerName", this);
    place(QString(), PartnerName);
}

void TBorrowLendForm::placeSales() {
    // sales_ is opened once, at construction, and feeds the drop-down's list through salesSource_.
    BindTable(sales_, ProgramContext().database->DatabaseName(), QStringLiteral("SALES"));
    sales_.Open();
    auto* box = NewNamed<DBLookupComboBox>("SalesBox", this);
    box->SetDataSource(&Rules().DataSource1);
    box->SetDataField(QStringLiteral("SALESID"));
    box->SetListSource(&salesSource_);
    box->SetKeyField(QStringLiteral("SALESID"));
    box->SetListField(QStringLiteral("NAMEA"));
    // The drop-down joins the other header editors in headerEdits_, which the forms' UpdateState
    // walks.
    headerEdits_.push_back(box);
    place(QStringLiteral("負責業務"), box);
}

void TBorrowLendForm::showPartnerName() {
    // Without a label, or with the header closed, the label keeps its text.
    if (!PartnerName || !Table1().Active()) return;
    const QVariant id = Table1().FieldValue(QStringLiteral("CUSFACID"));
    QString corp;
    // A null CUSFACID, or one with no CUSFAC row, clears the label.
    if (!id.isNull()) {
        const auto q =
            OpenBound(*ProgramContext().database,
                      QStringLiteral("SELECT CORP FROM CUSFAC WHERE CUSFACID = :ID"), {{"ID", id}});
        if (!q->IsEmpty()) corp = q->Fields()[0]->AsString();
    }
    PartnerName->setText(corp);
}

QWidget* TBorrowLendForm::partnerButtons(bool customers) {
    // customers_ is kept for PickPartnerClick, which chooses the picker by it.
    customers_ = customers;
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    PickPartnerButton = newButton("PickPartnerButton", QStringLiteral("..."));
    PickPartnerButton->setMaximumWidth(30);
    RecordTermsButton = newButton("RecordTermsButton", QStringLiteral("記錄"));
    RecordTermsButton->setToolTip(QStringLiteral("記錄交易狀況"));
    // Enter and Tab after the partner's number go on to the next box to fill, not to these.
    PickPartnerButton->setFocusPolicy(Qt::NoFocus);
    RecordTermsButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(PickPartnerButton);
    row->addWidget(RecordTermsButton);
    row->addStretch(1);
    onClick(PickPartnerButton, [this] { PickPartnerClick(); });
    onClick(RecordTermsButton, [this] { SlipRules().RecordTradingTerms(); });
    return box;
}

void TBorrowLendForm::PickPartnerClick() {
    // Outside editing, the message is shown and Abort stops the click.
    if (!Rules().HeaderEditing()) {
        ShowMsg(QStringLiteral("請先進入編輯模式方可修改!"), kProductName, 1);
        Abort();
    }
    // The flag blocks a second picker while the modal one is open, including the PartnerLeft
    // triggered when the picker takes the focus.
    if (pickingPartner_) return;
    // Customers get TCHCUSFAC1FORM; vendors get TCHCUSFACFORM limited to the vendor kind.
    TCHCUSFACFORM* picker = customers_ ? CreateForm<TCHCUSFAC1FORM>()
                                       : CreateForm<TCHCUSFACFORM>(PartnerKind::Vendor());
    pickingPartner_ = true;
    QVariant chosen;
    try {
        picker->ShowModal();
        if (picker->Chosen && picker->Query1.Active() && !picker->Query1.IsEmpty())
            chosen = picker->Query1.FieldByName(QStringLiteral("CUSFACID"))->AsVariant();
    } catch (...) {
        // On an exception the flag is cleared and the picker freed before rethrowing, just as on
        // the normal path below.
        pickingPartner_ = false;
        picker->Free();
        throw;
    }
    pickingPartner_ = false;
    picker->Free();
    // A cancelled or empty pick leaves the header as it was, but UpdateState still runs.
    if (chosen.isValid()) SlipRules().PartnerChosen(chosen);
    UpdateState();
}

void TBorrowLendForm::PartnerLeft(const QString& cusfacNo) {
    // The picker taking the focus is no leaving of the box.
    if (!Rules().HeaderEditing() || pickingPartner_) return;
    // PartnerEntered returns false only for a number with no CUSFAC row; only then does the picker
    // open.
    if (!SlipRules().PartnerEntered(cusfacNo)) PickPartnerClick();
}

// --- unit pop-up

void TBorrowLendForm::bindUnitMenu() {
    // By default the menu is the main window's PopupUnitsOf over this form's lines; without a main
    // window, nothing is shown.
    ShowUnitMenu = [this](const QPoint& at) {
        if (!MainForm) return;
        MainForm->PopupUnitsOf(Table2(), at);
    };
    DBGrid1->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        TField* f = DBGrid1->SelectedField();
        // The mouse opens the menu on the UNIT column only; the space key works on any column, and
        // openUnitMenu then keeps only UNIT and QTYU.
        if (f && f->FieldName().toUpper() == QStringLiteral("UNIT"))
            Application::Guard([&] {
                openUnitMenu(QStringLiteral("UNIT"),
                             DBGrid1->viewport()->mapToGlobal(QPoint(x, y)));
            });
    };
    DBGrid1->OnKeyUp = [this](int& key, Qt::KeyboardModifiers) {
        TField* f = DBGrid1->SelectedField();
        if (key != Qt::Key_Space || !f) return;
        // The grid offers no cell position: the menu opens at a fixed point.
        Application::Guard([&] { openUnitMenu(f->FieldName().toUpper(), QPoint(402, 290)); });
    };
    bindUnitChange();
    unitMenuActivate();
    // The earlier OnActivate is chained; each activation then re-reads CHANGUNIT, rebinds UNITID's
    // OnChange, and points the main window's UnitLines at this form's lines.
    auto activate = OnActivate;
    OnActivate = [this, activate] {
        if (activate) activate();
        unitMenuActivate();
        bindUnitChange();
        if (MainForm) MainForm->UnitLines = &Table2();
    };
}

void TBorrowLendForm::bindUnitChange() {
    // The lines' fields are made anew when they reopen: bound again before each use.
    if (TField* unit = Table2().FindField(QStringLiteral("UNITID")))
        unit->OnChange = [this](TField*) {
            // A unit chosen from the menu reaches UnitChanged through this handler, wrapped in
            // Application::Guard.
            Application::Guard([this] { SlipRules().UnitChanged(); });
        };
}

void TBorrowLendForm::unitMenuActivate() {
    // Any value but "N" or "Y" leaves the menu as it was.
    const auto q =
        OpenBound(*ProgramContext().database, QStringLiteral("SELECT CHANGUNIT FROM SYSTEMS"));
    // With no SYSTEMS row, UnitMenuOn keeps its value, which is true at first.
    if (q->IsEmpty()) return;
    const QString v = q->Fields()[0]->AsString();
    if (v == QStringLiteral("N")) UnitMenuOn = false;
    if (v == QStringLiteral("Y")) UnitMenuOn = true;
}

void TBorrowLendForm::openUnitMenu(const QString& column, const QPoint& at) {
    if (column != QStringLiteral("UNIT") && column != QStringLiteral("QTYU")) return;
    if (!UnitMenuOn || !Rules().HeaderEditing() || !Table2().Active()) return;
    const QVariant goods = Table2().FieldValue(QStringLiteral("GOODSID"));
    // A line with no goods, or GOODSID 0, gets no menu.
    if (goods.isNull() || goods.toInt() == 0) return;
    // The line is put in edit so the chosen unit is written into the current row; the handler is
    // bound again because the edit may follow a reopening.
    if (!Rules().LineEditing()) Table2().Edit();
    bindUnitChange();
    if (ShowUnitMenu) ShowUnitMenu(at);
}
