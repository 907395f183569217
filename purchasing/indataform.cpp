// The receiving form: its widgets, their layout and the handlers that call the receiving's rules.
#include "purchasing/indataform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "basicdata/tchcusfacform.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/nonsharedata.h"
#include "core/sharedroutines.h"
#include "documents/qrypaymform.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "purchasing/buyform.h"
#include "purchasing/indatabform.h"
#include "purchasing/purchasingprints.h"
#include "purchasing/qpg45form.h"
#include "purchasing/queryaform.h"

namespace {

// Gathers the receiving form's names for PurchaseDocForm: DocFormNames takes the form name,
// caption, header table, number field, date field and partner word, and the fields set after it
// name the price menu, the finish button and the captions of the quick-query, both copy-in, print
// and settled-amount buttons.
TDocFormNames ReceivingNames() {
    TDocFormNames n = DocFormNames("INDATAFORM", "進貨單", "INDATA", "INNO", "INDATE", "廠商");
    n.priceMenu = QStringLiteral("pmPrice1");
    n.priceCaptions = VendorSide::PriceCaptions();
    n.finishButton = QStringLiteral("bbtnInFinish");
    n.queryCaption = QStringLiteral(" 簡易查詢");
    n.sourceCopyCaption = QStringLiteral("代入採購單");
    n.lendCopyCaption = QStringLiteral("代入借入單");
    n.printCaption = QStringLiteral("列印 (&P)");
    n.settledCaption = QStringLiteral("應付已沖查詢");
    return n;
}

}  // namespace

// The order matters: the header panel is built inside addBarAndHeader, then the button row, the
// line grid and the totals row are stacked below it.
TINDATAFORM::TINDATAFORM(QWidget* parent) : PurchaseDocForm(parent, ReceivingNames()) {
    setUpPayWaysAndStores();

    QVBoxLayout* layout = addBarAndHeader([this](QWidget* header) { buildHeader(header); });

    addButtonRow(layout);
    // bbtnInFinish is read from finishButton_ only after addButtonRow, and its click handler is
    // connected further down, so both refer to the button of that row.
    bbtnInFinish = finishButton_;

    addLines(layout);

    auto* totals = new QHBoxLayout;
    addFooterEdit(totals, QStringLiteral("稅率(&R)"), nullptr, "TAX", true);
    addFooterEdit(totals, QStringLiteral("單據折讓金額(&D)"), nullptr, "DISCOUNT", true);
    // MONEYA is only shown here, read-only, while TAX and DISCOUNT stay editable in the footer.
    addFooterEdit(totals, QStringLiteral("明細金額"), nullptr, "MONEYA", false)->SetReadOnly(true);
    TotalM = addTotalBox(totals);
    layout->addLayout(totals);

    setLineColumns({"STORENM", "GOODSNO", "CFGOODSNO", "GOODSNAME", "UNIT", "QTYU", "PRICEU",
                    "TPRICE", "NOTE", "Qtyt3", "DISCOUNT", "FORMATA"},
                   80, warehouseNames());

    connectCommon();
    onClick(bbtnInFinish, [this] { bbtnInFinishClick(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    connectDocQuery(IndataQueryKind);
    connectDocPrint(IndataPrintKind);
    onClick(bnQryGetM, [this] { bnQryGetMClick(); });
    onClick(bnCntOKM, [this] { bnCntOKMClick(); });
    onClick(BitBtn2, [this] { BitBtn2Click(); });
    onClick(BitBtn3, [this] { BitBtn3Click(); });
    DBEditW1->OnDblClick = Application::Guarded([this] { DBEditW1DblClick(); });
    chainPayTermFocus();

    followRules(TotalM);

    // FormCreate is set as OnCreate last, after every widget and handler above exists, because it
    // enables and disables those buttons.
    OnCreate = [this] { FormCreate(); };
}

TINDATAFORM::~TINDATAFORM() = default;

void TINDATAFORM::buildHeader(QWidget* panel) {
    beginHeader(panel, false);
    DBEditW18 = headerEdit("DBEditW18", "INNO");
    place(QStringLiteral("進貨單號"), DBEditW18);
    place(QStringLiteral("進貨日期"), headerEdit("DBEditW2", "INDATE"));
    SaleTypeBox = headerSaleType({"O", "N", "L"},
                                 QStringLiteral("'N'.直接進貨，'O'.採購進貨，'L'.借貨轉進貨"));
    place(QStringLiteral("進貨種類"), SaleTypeBox);
    DBEditW1 = headerEdit("DBEditW1", "BUYNO");
    DBEditW1->setToolTip(QStringLiteral("按兩下可叫出採購單"));
    place(QStringLiteral("採購單/借貨單號"), DBEditW1);

    place(QStringLiteral("廠商/客戶編號"), partnerCell(QStringLiteral("紀錄交易狀況")), 3);
    DBLookupComboBox2 =
        headerLookup("DBLookupComboBox2", "PAYWAY", payWaysSource_, "WAYNO", "WAYNAME");
    place(QStringLiteral("付款方式"), DBLookupComboBox2);
    DBEditW17 = headerEdit("DBEditW17", "PAYDAY");
    place(QStringLiteral("到貨後日數"), DBEditW17);
    placeEdits({{"交貨地點", "DBEditW5", "ADDRESS2", 3},
                {"發票號碼", "DBEditW6", "BILLNO"},
                {"統一編號", "DBEditW7", "UNIFORM"},
                {"發票名稱", "DBEditW8", "BILLCORP", 3},
                {"發票地址", "DBEditW9", "BIADDRESS", 3},
                {"連絡人", "DBEditW10", "NAME1"},
                {"採購人", "DBEditW11", "BUYNAME1"},
                {"收料人", "DBEditW12", "GETNAME1"},
                {"已沖金額", nullptr, "OKMONEY"},
                {"傳票號碼", nullptr, "VOUCHERNO"}});
    place(QStringLiteral("備註"), headerMemo(nullptr, 48), 5);
}

void TINDATAFORM::FormCreate() {
    // CopyingIn is cleared before the rules open their tables.
    Rules().CopyingIn = false;
    LogFormUse(Caption());
    Rules().Open(LoginUserID, LoginCompID);
    applyRights();
    // Quick query, print and the other always-on buttons are enabled whatever the user's rights.
    BitBtn4->setEnabled(true);
    BitBtn1->setEnabled(true);
    BitBtn5->setEnabled(true);
    BitBtn2->setEnabled(Rules().rights.insert);  // the copy-in starts a new receiving
    BitBtn3->setEnabled(Rules().rights.insert);
    showPartnerName();
}

void TINDATAFORM::SpeedButton2Click() { Rules().RecordTradingTerms(); }

// Maps the picked vendor row onto the header: the vendor's GETWAY and GETDAY become the
// receiving's PAYWAY and PAYDAY, through PartnerChosen, which overwrites all five fields.
void TINDATAFORM::PartnerPicked(TQuery& q) {
    Rules().PartnerChosen(q.FieldByName(QStringLiteral("CUSFACID"))->AsVariant(),
                          q.FieldByName(QStringLiteral("CUSFACNO"))->AsString(),
                          q.FieldByName(QStringLiteral("NAME1"))->AsString(),
                          q.FieldByName(QStringLiteral("GETWAY"))->AsString(),
                          q.FieldByName(QStringLiteral("GETDAY"))->AsVariant());
}

// Finish and restore share this button; it does nothing when there is no stored receiving and none
// is being typed.
void TINDATAFORM::bbtnInFinishClick() {
    if (Table1().IsEmpty() && !Rules().HeaderEditing()) return;  // no document to finish
    Rules().bbtnFinishClick();
    // A restored document stands open on its current line.
    if (Rules().HeaderEditing() && Rules().rights.lines && !Rules().LineEditing()) {
        // An EAbort from Edit, a refused line edit, is swallowed so that the restore itself still
        // stands; any other exception passes on.
        try {
            Table2().Edit();
        } catch (const EAbort&) {
        }
    }
}

void TINDATAFORM::BitBtn4Click() {
    QString key;
    // When the quick query is cancelled nothing moves; otherwise the header table moves to the
    // receiving whose INNO matches the key.
    if (showQuickQuery(key)) Table1().Locate(QStringLiteral("INNO"), key);
}

void TINDATAFORM::bnQryGetMClick() {
    // The settlement query opens on the INNO of the header row the form stands on.
    showSettlement(new TQryPayMForm, Table1().FieldValue(QStringLiteral("INNO")).toString());
}

void TINDATAFORM::bnCntOKMClick() {
    if (Table1().IsEmpty() && !Rules().HeaderEditing()) return;
    // Recounts the settled amount from PMONEYI by INNO, guarded like the finish button so there is
    // a document to count for.
    Rules().RecountOkMoney(QStringLiteral("PMONEYI"), QStringLiteral("INNO"));
}

void TINDATAFORM::pmPrice1Popup() { pricePopup(); }

std::optional<QString> TINDATAFORM::copyInNo(bool editing,
                                             const std::function<std::optional<QString>()>& shown,
                                             const QString& missing) {
    // Three questions by state: not editing warns that a new receiving will be added, editing with
    // goods lines warns that lines exist, otherwise a plain confirmation; MB_DEFBUTTON2 makes "No"
    // the default, so Enter declines.
    const QString question =
        !editing ? QStringLiteral("目前的單號不在編輯狀態,即將新增一單號,確定要代入？")
        : linesHoldGoods() ? QStringLiteral("警告!已有進貨單明細,確定要代入？")
                           : QStringLiteral("確定要代入？");
    if (MessageBox(question, kProductName, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return std::nullopt;
    // A new header is appended before BUYNO is read, so a number typed there after the append is
    // not yet possible and the source form's current row is normally used.
    if (!editing) Table1().Append();
    QString no = Table1().FieldValue(QStringLiteral("BUYNO")).toString().trimmed();
    if (no.isEmpty()) {
        const std::optional<QString> standing = shown();
        // With no number anywhere, the freshly appended header is cancelled so no empty receiving
        // is left, and Abort ends the click.
        if (!standing) {
            ShowMsg(missing, kProductName, 1);
            if (!editing) Table1().Cancel();
            Abort();
        }
        no = *standing;
    }
    // The form is brought to the front before the copy-in fills it, since the number may have come
    // from the source's own form.
    BringToFront();
    return no;
}

void TINDATAFORM::BitBtn2Click() {
    // The order the user stands on in its own form.
    const std::optional<QString> no = copyInNo(
        Rules().HeaderEditing(),
        []() -> std::optional<QString> {
            // Only an open purchase-order form with a current row supplies a number; otherwise the
            // caller shows the refusal message.
            auto* order = qobject_cast<TBUYFORM*>(TForm::FindForm(QStringLiteral("BUYFORM")));
            if (!order || order->Table1().IsEmpty()) return std::nullopt;
            return order->Table1().FieldValue(QStringLiteral("BUYNO")).toString();
        },
        QStringLiteral("請先進入採購單的畫面並移到欲代入的那筆"));
    if (no) Rules().CopyInOrder(*no);
}

void TINDATAFORM::DBEditW1DblClick() {
    // SALETYPE chooses the form: "O" opens the order form, "L" the borrow-in form, and any other
    // kind, "N" included, gets the message and Abort, so CallUpForm is never reached with an empty
    // form name.
    const QString kind = Table1().FieldValue(QStringLiteral("SALETYPE")).toString();
    QString formName, question;
    if (kind == QStringLiteral("O")) {
        formName = QStringLiteral("BUYFORM");
        question = QStringLiteral("確定要叫出採購單畫面？");
    } else if (kind == QStringLiteral("L")) {
        formName = QStringLiteral("BORROWFORM");
        question = QStringLiteral("確定要叫出借入單畫面？");
    } else {
        ShowMessage(QStringLiteral("請輸入進貨種類,電腦才知道要叫出採購單或者是借入單"));
        Abort();
    }
    // The borrow-in form is a sibling's, reached by its name.
    CallUpForm(formName, question, [this](TForm* source) {
        const QString no = Table1().FieldValue(QStringLiteral("BUYNO")).toString().trimmed();
        // An order form is located by its BUYNO directly; any other form is asked by the slot name
        // LocateSlip; a blank number leaves the called form where it stands.
        if (auto* order = qobject_cast<TBUYFORM*>(source); order && !no.isEmpty())
            order->Table1().Locate(QStringLiteral("BUYNO"), no);
        else if (!no.isEmpty())
            QMetaObject::invokeMethod(source, "LocateSlip", Q_ARG(QString, no));
    });
}

void TINDATAFORM::BitBtn3Click() {
    TIndataRules& rules = Rules();
    // editing is captured before copyInNo, because copyInNo may append a new header and change
    // HeaderEditing.
    const bool editing = rules.HeaderEditing();
    // The borrow slip the user stands on in its own form (a sibling's form, known by name).
    const std::optional<QString> no = copyInNo(
        editing,
        []() -> std::optional<QString> {
            QString shown;
            // A missing form, or one without ShownSlipNo, leaves shown empty, which becomes the
            // refusal.
            if (TForm* borrow = TForm::FindForm(QStringLiteral("BORROWFORM")))
                QMetaObject::invokeMethod(borrow, "ShownSlipNo", Q_RETURN_ARG(QString, shown));
            if (shown.isEmpty()) return std::nullopt;
            return shown;
        },
        QStringLiteral("請先進入單的畫面並移到欲代入的那筆"));
    if (!no) return;
    try {
        rules.CopyInBorrow(*no);
    } catch (...) {
        // If this click started the header (not editing before, editing now) and no line was
        // posted when CopyInBorrow failed, the empty new header is cancelled before the exception
        // passes on; an already edited receiving is left as it was.
        if (!editing && rules.HeaderEditing() && Table2().IsEmpty()) Table1().Cancel();
        throw;
    }
}
