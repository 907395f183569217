// The sales order form: widgets, their layout and the handlers that call the order's rules.
#include "sales/orderaform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "basicdata/tchcusfac1form.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "sales/quotecopy.h"
#include "sales/quoteform.h"
#include "sales/saleslists.h"
#include "sales/salesprints.h"

namespace {

// Enter in a combo box moves the focus to a fixed next control.
TDocFormNames OrderNames() {
    // Names for the shared document form: table ORDERA keyed by ORDERNO and dated by ORDERDATE,
    // the partner titled 客戶; the captions below are set for the shared buttons and menu.
    TDocFormNames n =
        DocFormNames("ORDERAFORM", "訂購單", "ORDERA", "ORDERNO", "ORDERDATE", "客戶");
    n.priceMenu = QStringLiteral("pmPrice");
    n.finishButton = QStringLiteral("bbtnFinish");
    n.queryCaption = QStringLiteral("執行查詢");
    n.sourceCopyCaption = QStringLiteral("代入報價單");
    n.printCaption = QStringLiteral("列　　印");
    return n;
}

}  // namespace

TORDERAFORM::TORDERAFORM(QWidget* parent) : SalesDocForm(parent, OrderNames()) {
    SetHelpContext(22);

    // The lists are prepared on the program's database against the lines table here and opened
    // later in FormCreate.
    lists_.Prepare(ProgramContext().database->DatabaseName(), Table2());

    // The header panel is filled by buildHeader through this callback.
    QVBoxLayout* layout = addBarAndHeader([this](QWidget* header) { buildHeader(header); });
    BitBtn7 = addButtonRow(layout, "BitBtn7", QStringLiteral("銷貨單"));
    // Of the shared row the order has the simple query, the quotation copy-in and the print.
    for (QPushButton* b : {BitBtn1, BitBtn3, finishButton_, BitBtn6, bnQryGetM, bnCntOKM})
        b->setVisible(false);
    addLines(layout);

    auto* totals = new QHBoxLayout;
    addFooterEdit(totals, QStringLiteral("單據折扣(金額)"), "DBEditW14", "DISCOUNT", true);
    addFooterEdit(totals, QStringLiteral("稅率 %"), "DBEditW13", "TAX", true);
    addFooterEdit(totals, QStringLiteral("明細金額"), "DBEditW15", "MONEYA", false);
    TDBEditW* total = addFooterEdit(totals, QStringLiteral("總金額"), "DBEditW16", "TOTALM", false);
    totals->addStretch(1);
    layout->addLayout(totals);
    setColumns();

    connectCommon();
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    onClick(BitBtn7, [this] { BitBtn7Click(); });
    onClick(BitBtn2, [this] { BitBtn2Click(); });
    // Printing goes through the shared handler with the order's print kind.
    connectDocPrint(OrderaPrintKind);
    // Leaving DBEditW17 returns the focus to the order date, but only while the header is being
    // edited.
    DBEditW17->OnExit = [this] {
        if (Rules().HeaderEditing()) DBEditW1->setFocus();
    };
    // A typed number is checked as it is left, against saved orders (and lines an earlier
    // program left under a number).
    DBEditW18->OnExit = [this] {
        // Only a new order under numbering kind "4" is checked.
        if (Table1().State() != dsInsert || Rules().DocNoKind != QStringLiteral("4")) return;
        // UpdateRecord moves the typed text into ORDERNO before it is read; a blank number is not
        // checked.
        Table1().UpdateRecord();
        if (!Table1().FieldValue(QStringLiteral("ORDERNO")).toString().trimmed().isEmpty())
            Rules().CheckTypedNumber();
    };
    DBGRIDW1->OnDblClick = [this] { DBGRIDW1DblClick(); };
    // There is no price menu: the price column opens nothing.
    DBGRIDW1->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        TField* f = DBGRIDW1->SelectedField();
        if (f && f->FieldName().toUpper() == QStringLiteral("PRICEU")) return;
        DBGRIDW1MouseUp(x, y);
    };
    DBGRIDW1->OnKeyUp = [this](int& key, Qt::KeyboardModifiers) {
        TField* f = DBGRIDW1->SelectedField();
        if (f && f->FieldName().toUpper() == QStringLiteral("PRICEU")) return;
        DBGRIDW1KeyUp(key);
    };
    // Closing is allowed in any state: a new order goes with its lines, changes are dropped.
    OnClose = [this](TCloseAction& action) {
        // caFree lets the form be freed on close, whatever state the rules are in.
        action = caFree;
        Rules().Discard();
    };

    followRules(total);

    // FormCreate runs from OnCreate, after the constructor has built every widget it touches.
    OnCreate = [this] { FormCreate(); };
}

TORDERAFORM::~TORDERAFORM() = default;

void TORDERAFORM::buildHeader(QWidget* panel) {
    beginHeader(panel, true)->setContentsMargins(0, 0, 0, 0);
    DBEditW18 = headerEdit("DBEditW18", "ORDERNO");
    place(QStringLiteral("訂購單號"), DBEditW18);
    DBEditW1 = headerEdit("DBEditW1", "ORDERDATE");
    place(QStringLiteral("訂購日期"), DBEditW1);
    DBLookupComboBox1 =
        headerLookup("DBLookupComboBox1", "SALESID", &lists_.salesSource, "SALESID", "NAMEA");
    place(QStringLiteral("業務"), DBLookupComboBox1);
    place(QStringLiteral("交貨日期"), headerEdit("DBEditW2", "GETDATE"));

    QWidget* partner = partnerCell(QString());
    // Here SpeedButton2 writes the partner back to its master file, through SpeedButton2Click.
    SpeedButton2->setText(QStringLiteral("寫回"));
    SpeedButton2->setToolTip(QStringLiteral("將客戶/廠商資料寫回客戶/廠商主檔"));
    PartnerName->setObjectName(QStringLiteral("CUSFACNM"));
    place(QStringLiteral("廠商/客戶編號"), partner, 5);

    placeEdits({{"交貨地點", "DBEditW5", "TRADDRESS", 3},
                {"統一編號", "DBEditW7", "UNIFORM"},
                {"連絡人", "DBEditW10", "NAME1"},
                {"發票名稱", "DBEditW8", "BILLCORP", 3},
                {"發票地址", "DBEditW9", "BIADDRESS", 3}});

    // Payment way and day are bound to GETWAY and GETDAY, the way chosen from lists_.payWaySource.
    placePayTerms(panel, &lists_.payWaySource, "GETWAY", "GETDAY");
    place(QStringLiteral("備註"), headerMemo("DBMemo1", 40), 3);

    // Enter in the salesperson combo goes to DBEditW4, and in DBLookupComboBox2 to DBEditW17,
    // whose exit then goes on to the date.
    EnterMovesTo(DBLookupComboBox1, DBEditW4);
    EnterMovesTo(DBLookupComboBox2, DBEditW17);
}

void TORDERAFORM::setColumns() {
    std::vector<DBGridColumn> columns = LineColumns({
        {"STORENM", "倉庫", 70, true},
        {"GOODSNO", "產品編號", 110, true},
        {"GOODSNAME", "產品名稱", 160, false},
        {"UNIT", "單位", 50, false},
        {"QTYU", "數量", 70, true},
        {"PRICEU", "單價", 80, true},
        {"TPRICE", "總價", 90, false},
        {"NOTE", "備註", 90, true},
        {"DISCOUNT", "明細折扣(%)", 90, true},
        {"CFGOODSNO", "廠商產品編號", 110, true},
        {"FORMATA", "產品規格", 120, false},
        {"QTYWAIT", "未交貨量", 80, false},
        {"MARKCANCEL", "未交貨取消", 80, true},
    });
    for (DBGridColumn& c : columns) {
        // The warehouse column picks by store name, the cancel mark offers only "*", and the
        // outstanding quantity shows in the quantity format.
        if (c.FieldName == QStringLiteral("STORENM")) c.PickList = lists_.StoreNames();
        if (c.FieldName == QStringLiteral("MARKCANCEL")) c.PickList = {QStringLiteral("*")};
        if (c.FieldName == QStringLiteral("QTYWAIT")) c.DisplayFormat = QtyFmt;
    }
    DBGRIDW1->SetColumns(columns);
    DBGRIDW1->ApplyColumns();
}

void TORDERAFORM::FormCreate() {
    // CopyingIn starts false for each new form.
    Rules().CopyingIn = false;
    lists_.Open();
    // Lists open before the rules, and line fields are bound after; applyRights runs before the
    // lines below, which then set BitBtn4, BitBtn5 and BitBtn2 themselves.
    Rules().Open(LoginUserID, LoginCompID);
    bindLineFields();
    applyRights();
    BitBtn4->setEnabled(true);
    BitBtn5->setEnabled(true);
    // Copying a quotation in needs the insert right.
    BitBtn2->setEnabled(Rules().rights.insert);
    // The slip button is for those who may use the sales slip at all.
    const auto slipRight = OpenBound(
        *ProgramContext().database,
        QStringLiteral(
            "SELECT POWERA FROM POWERA WHERE USERID = :U AND COMPID = :C AND FORMID = :F"),
        {{"U", LoginUserID}, {"C", LoginCompID}, {"F", QStringLiteral("銷貨單(&S)")}});
    // Any matching POWERA row enables the button, whatever its value; the form id is the slip's
    // menu caption.
    BitBtn7->setEnabled(!slipRight->IsEmpty());
    // "#,##0" shows amounts with thousands separators and no decimals; tax and discount show as
    // whole numbers.
    if (TField* f = Table1().FindField(QStringLiteral("MONEYA")))
        f->SetDisplayFormat(QStringLiteral("#,##0"));
    if (TField* f = Table1().FindField(QStringLiteral("TOTALM")))
        f->SetDisplayFormat(QStringLiteral("#,##0"));
    for (const char* name : {"TAX", "DISCOUNT"})
        if (TField* f = Table1().FindField(QString::fromLatin1(name)))
            f->SetDisplayFormat(QStringLiteral("#0"));
    LogFormUse(Caption());
    showPartnerName();
    updateLineButtons();
}

void TORDERAFORM::SetReadOnlyMode(bool readOnly) {
    TDocForm::SetReadOnlyMode(readOnly);
    // An order has no finished state: its navigator keeps every button, delete included.
    DBNavigator971->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit,
                                       nbPost, nbCancel, nbRefresh});
}

void TORDERAFORM::SpeedButton2Click() { Rules().WriteBackCustomer(); }

void TORDERAFORM::PartnerPicked(TQuery& chosen) {
    Rules().PartnerChosen(chosen.FieldByName(QStringLiteral("CUSFACID"))->AsVariant());
}

int TORDERAFORM::LineStore() const {
    // The rules behind docRules are cast to TOrderaRules to read the line's store id.
    return static_cast<const TOrderaRules&>(docRules()).LineStoreId();
}

void TORDERAFORM::Table2UNITIDChange() { Rules().UnitChanged(); }

void TORDERAFORM::BitBtn4Click() {
    QString key;
    const bool chosen = showQuickQuery(key);
    // Refreshing and locating happen only when nothing is being edited, so orders saved by others
    // appear without disturbing an edit.
    if (!Rules().HeaderEditing()) Table1().Refresh();
    if (chosen && !Rules().HeaderEditing()) Table1().Locate(QStringLiteral("ORDERNO"), key);
    DBEditW1->setFocus();
}

void TORDERAFORM::BitBtn2Click() {
    // The default button is No; any answer but Yes leaves the order untouched.
    if (MessageBox(QStringLiteral("確定要代入？"), kProductName,
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    auto* quote = qobject_cast<TQUOTEFORM*>(TForm::FindForm(QStringLiteral("QUOTEFORM")));
    // The source is the open quotation form's current header; no such form, or an empty header,
    // gives the error.
    const QVariantMap source = quote ? quote->Rules().CurrentHeader() : QVariantMap();
    if (source.isEmpty()) {
        ShowMessage(QStringLiteral("錯誤! 無報價單!"));
        return;
    }
    // Grid painting is paused during the copy and turned back on both after it and before an
    // exception is passed on.
    DBGRIDW1->setUpdatesEnabled(false);
    try {
        CopyQuoteIntoOrder(*ProgramContext().database, Rules(), source,
                           quote->Rules().CurrentLines());
    } catch (...) {
        DBGRIDW1->setUpdatesEnabled(true);
        throw;
    }
    DBGRIDW1->setUpdatesEnabled(true);
}

void TORDERAFORM::BitBtn7Click() {
    // A modified order being edited is posted before the slip form shows.
    if (Rules().HeaderEditing() && Table1().Modified()) Table1().Post();
    TForm* slip = TForm::FindForm(QStringLiteral("OUTDATAFORM"));
    // An open slip form is reused; otherwise one is created, and if that fails nothing shows.
    if (!slip) slip = FormRegistry::Create(QStringLiteral("OUTDATAFORM"));
    if (!slip) return;
    slip->SetWindowState(wsMaximized);
    slip->Show();
}

void TORDERAFORM::DBGRIDW1DblClick() {
    TField* f = DBGRIDW1->SelectedField();
    // Only a double-click on the cancel-mark column acts.
    if (f && f->FieldName().toUpper() == QStringLiteral("MARKCANCEL")) Rules().ToggleCancelMark();
}

bool TORDERAFORM::LocateOrder(const QString& no) {
    if (no.isEmpty()) return false;
    // While editing, only a saved order in edit under the same number matches; a new order being
    // inserted never does, and the table is not moved.
    if (Rules().HeaderEditing())
        return Table1().State() == dsEdit &&
               Table1().FieldValue(QStringLiteral("ORDERNO")).toString() == no;
    // The order already shown is compared first, sparing a refresh.
    if (Table1().FieldValue(QStringLiteral("ORDERNO")).toString() == no) return true;
    // Orders saved meanwhile by others are found too.
    Table1().Refresh();
    return Table1().Locate(QStringLiteral("ORDERNO"), no);
}

QString TORDERAFORM::ShownOrderNo() {
    // Empty when no saved order is shown: the table is closed, a new order is being inserted, or
    // there are no orders.
    if (!Table1().Active() || Table1().State() == dsInsert || Table1().IsEmpty()) return {};
    return Table1().FieldValue(QStringLiteral("ORDERNO")).toString();
}
