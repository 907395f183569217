// The sales slip form: widgets, their layout and the handlers that call the slip's rules.
#include "sales/outdataform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "basicdata/tchcusfac1form.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/mainform.h"
#include "core/mainglobals.h"
#include "core/querypform.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "sales/copyoutform.h"
#include "sales/orderaform.h"
#include "sales/qrygetmform.h"
#include "sales/saleslists.h"
#include "sales/salesprints.h"

namespace {

// Enter in a combo box moves the focus to a fixed next control.
TDocFormNames SlipNames() {
    // These are the names, captions and price menu the shared document form reads for the slip,
    // including the captions of the copy-in, query, print and settlement buttons.
    TDocFormNames n = DocFormNames("OUTDATAFORM", "銷貨單", "OUTDATA", "OUTNO", "OUTDATE", "客戶");
    n.priceMenu = QStringLiteral("pmPrice");
    n.priceCaptions = CustomerSide::PriceCaptions();
    n.finishButton = QStringLiteral("bbtnOutFinish");
    n.queryCaption = QStringLiteral("簡易查詢");
    n.sourceCopyCaption = QStringLiteral("代入訂購單");
    n.lendCopyCaption = QStringLiteral("代入借出單");
    n.printCaption = QStringLiteral("列印");
    n.settledCaption = QStringLiteral("應收已沖查詢");
    return n;
}

}  // namespace

TOUTDATAFORM::TOUTDATAFORM(QWidget* parent) : SalesDocForm(parent, SlipNames()) {
    SetHelpContext(23);
    pmPrice = priceMenu_;
    // The rules report a changed no-tax-price state through this callback. The box is set under a
    // QSignalBlocker, so the change is not sent back as a toggle. The callback reads
    // CKBNoTaxPrice, which is created below, so the rules must not call it before then.
    Rules().salesView.noTaxPriceChanged = [this](bool checked) {
        const QSignalBlocker block(CKBNoTaxPrice);
        CKBNoTaxPrice->setChecked(checked);
    };

    // The lists are prepared before any widget is built, because the header's lookups bind to
    // their sources.
    lists_.Prepare(ProgramContext().database->DatabaseName(), Table2());

    // The price box and the key hint sit on the bar: the button row below is full.
    CKBNoTaxPrice = NewNamed<QCheckBox>("CKBNoTaxPrice", QStringLiteral("計算未含稅單價"), this);
    // buildHeader runs inside addBarAndHeader, which also puts the price box on the bar.
    QVBoxLayout* layout =
        addBarAndHeader([this](QWidget* header) { buildHeader(header); }, CKBNoTaxPrice);

    bnCopyOut = addButtonRow(layout, "bnCopyOut", QStringLiteral("銷單複製"));
    // The shared form builds the finish button; this alias is what the click handler below is
    // wired to.
    bbtnOutFinish = finishButton_;

    addLines(layout);

    auto* totals = new QHBoxLayout;
    // The tax edit is kept as DBEditW13 because its read-only state is recomputed on enter, on
    // exit and on a price-box click.
    DBEditW13 = addFooterEdit(totals, QStringLiteral("稅率(&R) ％"), "DBEditW13", "TAX", true);
    addFooterEdit(totals, QStringLiteral("單據折讓金額(&D)"), "DBEditW14", "DISCOUNT", true);
    addFooterEdit(totals, QStringLiteral("明細金額"), "DBEditW15", "MONEYA", false);
    TDBEditW* total = addFooterEdit(totals, QStringLiteral("總金額"), "DBEditW16", "TOTALM", false);
    totals->addStretch(1);
    layout->addLayout(totals);

    const QStringList storeNames = lists_.StoreNames();
    setLineColumns({"STORENM", "GOODSNO", "GOODSNAME", "UNIT", "QTYU", "PRICEU", "TPRICE", "Qtyt3",
                    "NOTE", "DISCOUNT", "CFGOODSNO", "FORMATA"},
                   70, storeNames);

    // Handlers are wired only after every widget exists: the common ones first, then the slip's
    // own buttons and edits.
    connectCommon();
    onClick(bbtnOutFinish, [this] { bbtnOutFinishClick(); });
    onClick(BitBtn2, [this] { BitBtn2Click(); });
    onClick(BitBtn3, [this] { BitBtn3Click(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    onClick(bnCopyOut, [this] { bnCopyOutClick(); });
    connectDocQuery(OutdataQueryKind);
    connectDocPrint(OutdataPrintKind);
    onClick(bnQryGetM, [this] { bnQryGetMClick(); });
    onClick(bnCntOKM, [this] { bnCntOKMClick(); });
    onClick(CKBNoTaxPrice, [this] { CKBNoTaxPriceClick(); });
    DBEditW13->OnEnter = [this] { DBEditW13Enter(); };
    DBEditW13->OnExit = [this] { DBEditW13Exit(); };
    DBEditW1->OnDblClick = [this] { DBEditW1DblClick(); };
    // Leaving DBEditW17 sends the focus to the order number, but only while the header is being
    // edited.
    DBEditW17->OnExit = [this] {
        if (Rules().HeaderEditing()) DBEditW1->setFocus();
    };

    followRules(total);

    // FormCreate runs from OnCreate, after construction; that is where the data is opened.
    OnCreate = [this] { FormCreate(); };
}

TOUTDATAFORM::~TOUTDATAFORM() = default;

void TOUTDATAFORM::buildHeader(QWidget* panel) {
    beginHeader(panel, true)->setContentsMargins(0, 0, 0, 0);
    DBEditW18 = headerEdit("DBEditW18", "OUTNO");
    place(QStringLiteral("銷貨單號"), DBEditW18);
    // There are three sales kinds: N direct, O from an order, and L from a lend note.
    // DBEditW1DblClick picks the form to call up by this value.
    DBComboBox1 = headerSaleType({"N", "O", "L"},
                                 QStringLiteral("'N'.直接銷貨，'O'.採購銷貨，'L'.借貨轉銷貨"));
    place(QStringLiteral("銷貨種類"), DBComboBox1);
    DBEditW1 = headerEdit("DBEditW1", "ORDERNO");
    DBEditW1->setToolTip(QStringLiteral("按兩下可叫出訂購單"));
    place(QStringLiteral("訂購單/借出單號"), DBEditW1);
    DBEditW2 = headerEdit("DBEditW2", "OUTDATE");
    place(QStringLiteral("銷貨日期"), DBEditW2);

    DBLookupComboBox1 =
        headerLookup("DBLookupComboBox1", "SALESID", &lists_.salesSource, "SALESID", "NAMEA");
    auto* salesCell = new QWidget(panel);
    auto* salesRow = new QHBoxLayout(salesCell);
    salesRow->setContentsMargins(0, 0, 0, 0);
    salesRow->addWidget(DBLookupComboBox1, 1);
    // The sales kind again, for reading beside the salesperson.
    auto* kindShown = headerEdit("DBEditW3", "SALETYPE", false);
    kindShown->setMaximumWidth(30);
    salesRow->addWidget(kindShown);
    place(QStringLiteral("業務員"), salesCell);

    QWidget* partner = partnerCell(QStringLiteral("記錄交易狀況"));
    DBEditW4->setToolTip(QStringLiteral("可用Enter 鍵選擇"));
    // Customer numbers are upper case whatever is typed.
    connect(DBEditW4, &QLineEdit::textEdited, DBEditW4, [this](const QString& text) {
        const QString upper = text.toUpper();
        // The text is rewritten only when toUpper changes it. The cursor is put back because
        // setText moves it to the end.
        if (upper == text) return;
        const int at = DBEditW4->cursorPosition();
        DBEditW4->setText(upper);
        DBEditW4->setCursorPosition(at);
    });
    PartnerName->setObjectName(QStringLiteral("CUSFACNM"));
    // The customer name is shown but never edited.
    PartnerName->setEnabled(false);
    SpeedButton2->setToolTip(QStringLiteral("記錄交易狀況"));
    place(QStringLiteral("廠商/客戶編號"), partner, 5);

    placePayTerms(panel, &lists_.payWaySource, "GETWAY", "GETDAY");

    place(QStringLiteral("發票號碼"), headerEdit("DBEditW6", "BILLNO"));
    place(QStringLiteral("統一編號"), headerEdit("DBEditW7", "UNIFORM"));
    place(QStringLiteral("交貨地點"), headerEdit("DBEditW5", "TRADDRESS"), 3);
    place(QStringLiteral("發票名稱"), headerEdit("DBEditW8", "BILLCORP"), 3);
    place(QStringLiteral("發票地址"), headerEdit("DBEditW9", "BIADDRESS"), 3);
    place(QStringLiteral("連絡人"), headerEdit("DBEditW10", "NAME1"));
    place(QStringLiteral("已沖金額"), headerEdit("DBEditW11", "OKMONEY", false));
    place(QStringLiteral("傳票號碼"), headerEdit("DBEditW12", "VOUCHERNO", false));
    place(QStringLiteral("備註"), headerMemo("DBMemo1", 40), 5);

    // Enter from each combo box goes to a fixed control: sales kind to the order number,
    // salesperson to the customer number, and the second lookup to DBEditW17.
    EnterMovesTo(DBComboBox1, DBEditW1);
    EnterMovesTo(DBLookupComboBox1, DBEditW4);
    EnterMovesTo(DBLookupComboBox2, DBEditW17);
}

void TOUTDATAFORM::FormCreate() {
    // Start-up runs in this order: copy flag cleared, lists opened, rules opened for the logged-in
    // user and company, line fields bound, rights applied. The buttons below read the rights, so
    // they come after applyRights.
    Rules().CopyingIn = false;
    lists_.Open();
    Rules().Open(LoginUserID, LoginCompID);
    bindLineFields();
    applyRights();
    // Both copy-in buttons are shown only to users who may insert slips.
    BitBtn2->setVisible(Rules().rights.insert);
    BitBtn3->setVisible(Rules().rights.insert);
    // Copies need drawn numbers.
    bnCopyOut->setEnabled(SlipCopyAllowed(*ProgramContext().database));
    BitBtn2->setEnabled(true);
    // The print screen is offered to those who may print slips.
    const auto printRight = OpenBound(
        *ProgramContext().database,
        QStringLiteral(
            "SELECT POWERA FROM POWERA WHERE USERID = :U AND COMPID = :C AND FORMID = :F"),
        {{"U", LoginUserID}, {"C", LoginCompID}, {"F", QStringLiteral("銷貨單列印(&G)")}});
    BitBtn5->setVisible(!printRight->IsEmpty());
    BitBtn5->setEnabled(true);
    BitBtn1->setEnabled(true);
    BitBtn4->setEnabled(true);
    // Display formats are set only where the field exists. Line money shows up to four decimals,
    // and the total shows as a whole number with separators.
    if (TField* f = Table1().FindField(QStringLiteral("MONEYA")))
        f->SetDisplayFormat(QStringLiteral("#,##0.####"));
    if (TField* f = Table1().FindField(QStringLiteral("TOTALM")))
        f->SetDisplayFormat(QStringLiteral("#,##0"));
    LogFormUse(Caption());
    showPartnerName();
    updateLineButtons();
}

void TOUTDATAFORM::FormActivate() {
    // A copy that drove the form ends with it.
    Rules().CopyMode = false;
    TDocForm::FormActivate();
}

void TOUTDATAFORM::SetReadOnlyMode(bool readOnly) {
    // The base decides read-only first. Then the number edit opens for kind 4, the tax edit is
    // shut when the rules say so, and the price box follows readOnly.
    TDocForm::SetReadOnlyMode(readOnly);
    // A typed number (kind 4) is the only number the user enters.
    if (!readOnly && Rules().DocNoKind == QStringLiteral("4")) DBEditW18->SetReadOnly(false);
    if (!readOnly && Rules().TaxEditReadOnly()) DBEditW13->SetReadOnly(true);
    CKBNoTaxPrice->setEnabled(!readOnly);
}

void TOUTDATAFORM::SpeedButton2Click() { Rules().RecordTradingTerms(); }

void TOUTDATAFORM::PartnerPicked(TQuery& chosen) {
    Rules().PartnerChosen(chosen.FieldByName(QStringLiteral("CUSFACID"))->AsVariant());
}

int TOUTDATAFORM::LineStore() const {
    // The line's warehouse comes from the rules, reached through docRules as TOutdataRules.
    return static_cast<const TOutdataRules&>(docRules()).LineStoreId();
}

double TOUTDATAFORM::PriceSlot(int slot) { return Rules().PriceSlots[static_cast<size_t>(slot)]; }

void TOUTDATAFORM::pmPricePopup() { pricePopup(); }

void TOUTDATAFORM::Table2UNITIDChange() { Rules().UnitChanged(); }

void TOUTDATAFORM::CKBNoTaxPriceClick() {
    Rules().NoTaxPriceClick(CKBNoTaxPrice->isChecked());
    // Toggling the box can change whether tax may be typed, so the edit's read-only state is
    // recomputed. The edit stays read-only while the whole form is.
    DBEditW13->SetReadOnly(readOnly_ || Rules().TaxEditReadOnly());
}

void TOUTDATAFORM::DBEditW13Enter() {
    // On entering, the rule is re-read only while the header is being edited; otherwise the edit
    // keeps its state.
    if (Rules().HeaderEditing()) DBEditW13->SetReadOnly(Rules().TaxEditReadOnly());
}

void TOUTDATAFORM::DBEditW13Exit() {
    // On leaving, the typed tax goes to the rules first, and then read-only is recomputed as in
    // CKBNoTaxPriceClick.
    Rules().TaxEditExit();
    DBEditW13->SetReadOnly(readOnly_ || Rules().TaxEditReadOnly());
}

void TOUTDATAFORM::DBEditW1DblClick() {
    // The sales kind picks the form: O calls up the order form and L the lend note form. Any other
    // kind shows a message, and Abort stops before any form is called up.
    const QString kind = Table1().FieldValue(QStringLiteral("SALETYPE")).toString();
    QString formName, question;
    if (kind == QStringLiteral("O")) {
        formName = QStringLiteral("ORDERAFORM");
        question = QStringLiteral("確定要叫出訂購單畫面？");
    } else if (kind == QStringLiteral("L")) {
        formName = QStringLiteral("LENDFORM");
        question = QStringLiteral("確定要叫出借出單畫面？");
    } else {
        ShowMessage(QStringLiteral("請輸入銷貨種類,電腦才知道要叫出訂購單或者是借出單"));
        Abort();
    }
    // The lend note form is a sibling's, reached by its name.
    CallUpForm(formName, question, [this](TForm* source) {
        // With an empty number the form is only called up. Otherwise the number locates the order
        // through LocateOrder, or the slip on any other form through its LocateSlip slot, called
        // by name.
        const QString no = DBEditW1->text().trimmed();
        if (auto* order = qobject_cast<TORDERAFORM*>(source); order && !no.isEmpty())
            order->LocateOrder(no);
        else if (!no.isEmpty())
            QMetaObject::invokeMethod(source, "LocateSlip", Q_ARG(QString, no));
    });
}

void TOUTDATAFORM::BitBtn3Click() {
    // The grid is disabled while the copy runs. It is enabled again both on success and on an
    // exception, which is then passed on.
    DBGRIDW1->setEnabled(false);
    // The lend slip typed, else the one the user stands on in its own form (a sibling's form,
    // known by name).
    auto source = [this]() -> QString {
        // ORDERNO also holds the lend slip number, and a typed number is used as it is.
        const QString typed = Table1().FieldValue(QStringLiteral("ORDERNO")).toString().trimmed();
        if (!typed.isEmpty()) return typed;
        QString shown;
        if (TForm* lend = TForm::FindForm(QStringLiteral("LENDFORM")))
            QMetaObject::invokeMethod(lend, "ShownSlipNo", Q_RETURN_ARG(QString, shown));
        // With no typed number and no slip shown, the user gets a message and the lambda returns
        // an empty number.
        if (shown.isEmpty())
            ShowMsg(QStringLiteral("請先進入借出單的畫面並移到欲代入的那筆"), kProductName, 1);
        return shown;
    };
    try {
        const bool copied = Rules().CopyInLend(source);
        DBGRIDW1->setEnabled(true);
        // The form comes forward only when a copy was made.
        if (copied) BringToFront();
    } catch (...) {
        DBGRIDW1->setEnabled(true);
        throw;
    }
}

void TOUTDATAFORM::bbtnOutFinishClick() { Rules().bbtnFinishClick(); }

void TOUTDATAFORM::BitBtn4Click() {
    QString key;
    const bool chosen = showQuickQuery(key);
    // Slips saved meanwhile by others show up; a slip being entered is not dropped for it.
    if (!Rules().HeaderEditing()) Table1().Refresh();
    // Locate runs only when the query returned a choice.
    if (chosen) Table1().Locate(QStringLiteral("OUTNO"), key);
    DBEditW1->setFocus();
}

// The settlement window gets the slip number as shown in the number edit.
void TOUTDATAFORM::bnQryGetMClick() { showSettlement(new TQryGetMForm, DBEditW18->text()); }

void TOUTDATAFORM::bnCntOKMClick() { Rules().RecountSettled(); }

void TOUTDATAFORM::BitBtn2Click() {
    // The controls stay still while the copy drives both tables.
    DBGRIDW1->setEnabled(false);
    auto source = [this]() -> QString {
        // UpdateRecord moves the edits' text into the record, so a number just typed into DBEditW1
        // is read.
        Table1().UpdateRecord();
        const QString typed = Table1().FieldValue(QStringLiteral("ORDERNO")).toString().trimmed();
        auto* order = qobject_cast<TORDERAFORM*>(TForm::FindForm(QStringLiteral("ORDERAFORM")));
        if (!typed.isEmpty()) {
            // A typed number opens the order form if it is not open yet. The number must then be
            // found there with LocateOrder; otherwise the user gets a message and the lambda
            // returns an empty number.
            if (!order)
                order =
                    qobject_cast<TORDERAFORM*>(FormRegistry::Create(QStringLiteral("ORDERAFORM")));
            if (!order || !order->LocateOrder(typed)) {
                ShowMsg(QStringLiteral("找不到你所輸入的訂購單號"), kProductName, 1);
                return {};
            }
            return typed;
        }
        // With no typed number, the order shown on an open order form is used. If there is no
        // form, or it shows no saved order, the user gets a message and the lambda returns an
        // empty number.
        const QString shown = order ? order->ShownOrderNo() : QString();
        if (shown.isEmpty())
            ShowMsg(QStringLiteral("請先進入訂購單的畫面並移到欲代入的那筆"), kProductName, 1);
        return shown;
    };
    try {
        const bool copied = Rules().CopyInOrder(source);
        DBGRIDW1->setEnabled(true);
        if (copied) BringToFront();
    } catch (...) {
        DBGRIDW1->setEnabled(true);
        throw;
    }
}

void TOUTDATAFORM::bnCopyOutClick() {
    // A copy is made only from a stored slip: nothing happens while editing or when there is no
    // slip.
    if (Rules().HeaderEditing() || Table1().IsEmpty()) return;
    auto* copy = CreateForm<TCopyOutFORM>(Rules());
    copy->SourceOutNo = Table1().FieldValue(QStringLiteral("OUTNO")).toString();
    copy->SetWindowState(wsMaximized);
    // ShowModal blocks until the copy window closes, and the window is freed right after.
    copy->ShowModal();
    copy->Free();
}
