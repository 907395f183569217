// The purchase return form: its widgets, their layout and the handlers that call the return's
// rules.
#include "purchasing/indatabform.h"

#include <QHBoxLayout>
#include <QLabel>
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
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/messagebox.h"
#include "purchasing/indataform.h"
#include "purchasing/purchasingprints.h"

namespace {

// Starts from the shared names of this return (table INDATAB, number INBNO, date INBDATE, partner
// word 廠商) and overrides only the captions this form shows differently; the lend copy caption is
// set empty.
TDocFormNames ReturnNames() {
    TDocFormNames n = DocFormNames("INDATABFORM", "進退單", "INDATAB", "INBNO", "INBDATE", "廠商");
    n.priceMenu = QStringLiteral("pmPrice1");
    n.priceCaptions = VendorSide::PriceCaptions();
    n.finishButton = QStringLiteral("bbtnInBFinish");
    n.queryCaption = QStringLiteral("簡易查詢");
    n.sourceCopyCaption = QStringLiteral("代入進貨單");
    n.lendCopyCaption = QString();
    n.printCaption = QStringLiteral("列　　印");
    n.settledCaption = QStringLiteral("應付已沖查詢");
    return n;
}

// MB_DEFBUTTON2 makes No the default button, so pressing Enter declines; only an IDYES answer
// gives true.
bool Asked(const QString& question) {
    return MessageBox(question, kProductName, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

TINDATABFORM::TINDATABFORM(QWidget* parent) : PurchaseDocForm(parent, ReturnNames()) {
    // Runs before the header is built, and the header's GETWAY lookup reads payWaysSource_.
    setUpPayWaysAndStores();

    QVBoxLayout* layout = addBarAndHeader([this](QWidget* header) { buildHeader(header); });
    addButtonRow(layout);
    // finishButton_ is created by addButtonRow, so this alias has to come after that call.
    bbtnInBFinish = finishButton_;
    // No borrow note is returned against.
    BitBtn3->setVisible(false);
    addLines(layout);

    auto* totals = new QHBoxLayout;
    addFooterEdit(totals, QStringLiteral("稅率(&R)"), nullptr, "TAX", true);
    addFooterEdit(totals, QStringLiteral("單據折讓金額(&D)"), nullptr, "DISCOUNT", true);
    addFooterEdit(totals, QStringLiteral("明細金額"), nullptr, "MONEYA", true);
    TotalM = addTotalBox(totals);
    layout->addLayout(totals);

    setLineColumns({"STORENM", "GOODSNO", "GOODSNAME", "UNIT", "QTYU", "PRICEU", "TPRICE", "NOTE",
                    "GOODSCOST", "DISCOUNT", "CFGOODSNO", "FORMATA"},
                   80, warehouseNames());

    connectCommon();
    onClick(bbtnInBFinish, [this] { bbtnInBFinishClick(); });
    onClick(BitBtn2, [this] { BitBtn2Click(); });
    // BitBtn4 runs the quick query handler named BitBtn3Click; BitBtn3 itself is hidden above.
    onClick(BitBtn4, [this] { BitBtn3Click(); });
    connectDocQuery(IndatabQueryKind);
    connectDocPrint(IndatabPrintKind);
    onClick(bnCntOKM, [this] { bnCntOKMClick(); });
    onClick(bnQryGetM, [this] {
        // The settlement query opens on the current return's INBNO.
        showSettlement(new TQryPayMForm, Table1().FieldValue(QStringLiteral("INBNO")).toString(),
                       1);
    });
    DBEditW1->OnDblClick = Application::Guarded([this] { DBEditW1DblClick(); });

    followRules(TotalM);

    // FormCreate runs at creation, after every widget above exists, so the rules open their tables
    // only then.
    OnCreate = [this] { FormCreate(); };
}

TINDATABFORM::~TINDATABFORM() = default;

void TINDATABFORM::buildHeader(QWidget* panel) {
    beginHeader(panel, false);
    DBEditW18 = headerEdit("DBEditW18", "INBNO");
    place(QStringLiteral("進退單號"), DBEditW18);
    place(QStringLiteral("進退日期"), headerEdit("DBEditW2", "INBDATE"));
    DBEditW1 = headerEdit("DBEditW1", "INNO");
    DBEditW1->setToolTip(QStringLiteral("按兩下可叫出 進貨單"));
    place(QStringLiteral("進貨單號"), DBEditW1);
    place(QStringLiteral("廠商/客戶編號"), partnerCell(QStringLiteral("記錄交易狀況")), 3);
    DBLookupComboBox2 =
        headerLookup("DBLookupComboBox2", "GETWAY", payWaysSource_, "WAYNO", "WAYNAME");
    place(QStringLiteral("退款方式"), DBLookupComboBox2);
    DBEditW17 = headerEdit("DBEditW17", "GETDAY");
    DBEditW17->setToolTip(QStringLiteral("〔月結日〕"));
    place(QStringLiteral("到貨後日數"), DBEditW17);
    placeEdits({{"交貨地點", "DBEditW5", "TRADDRESS", 3},
                {"發票號碼", "DBEditW6", "BILLNO"},
                {"統一編號", "DBEditW7", "UNIFORM"},
                {"發票名稱", "DBEditW8", "BILLCORP", 3},
                {"發票地址", "DBEditW9", "BIADDRESS", 3},
                {"連絡人", "DBEditW10", "NAME1"},
                {"採購人", "DBEditW11", "BUYNAME1"},
                {"已沖金額", nullptr, "OKMONEY"},
                {"傳票號碼", nullptr, "VOUCHERNO"}});
    place(QStringLiteral("備註"), headerMemo(nullptr, 48), 5);
}

void TINDATABFORM::FormCreate() {
    Rules().CopyingIn = false;
    // CopyingIn is cleared first; Open then reads the permission rows, opens both tables and moves
    // to the last return.
    Rules().Open(LoginUserID, LoginCompID);
    // The explicit enables below override what applyRights set for these buttons, whatever the
    // rights say.
    applyRights();
    BitBtn2->setEnabled(true);  // the copy-in starts a new return even without "新增"
    BitBtn4->setEnabled(true);
    BitBtn1->setEnabled(true);
    BitBtn5->setEnabled(true);
    BitBtn6->setEnabled(false);  // the slip print dialog is not here yet
    showPartnerName();
    LogFormUse(Caption());
}

void TINDATABFORM::SpeedButton2Click() { Rules().RecordTradingTerms(); }

void TINDATABFORM::PartnerPicked(TQuery& q) {
    // Only the chosen row's CUSFACID is handed to the rules.
    Rules().PartnerChosen(q.FieldByName(QStringLiteral("CUSFACID"))->AsVariant());
}

int TINDATABFORM::lineStore() const {
    // Table2() is not const, hence the cast; a line without a warehouse reads as 0, because a null
    // QVariant converts to 0.
    return const_cast<TINDATABFORM*>(this)->Table2().FieldValue(QStringLiteral("STOREID")).toInt();
}

int TINDATABFORM::LineStore() const { return lineStore(); }

void TINDATABFORM::bbtnInBFinishClick() {
    // With no return shown and none being typed, there is nothing to finish or restore.
    if (Table1().IsEmpty() && !Rules().HeaderEditing()) return;
    // An unfinished return met while browsing is edited and saved, so it is finished the normal
    // way with its postings.
    if (!Rules().HeaderEditing() && Rules().CurFinish != QStringLiteral("Y")) {
        Table1().Edit();
        Rules().SaveAll();
        return;
    }
    // Here the header is either being edited or already finished: the rules finish an unfinished
    // header or, after their question, restore a finished one.
    Rules().bbtnFinishClick();
    // A restore leaves the header in editing; the current line is then put in edit too when the
    // user may change lines, and a refused line edit (EAbort) still keeps the restored header
    // open.
    if (Rules().HeaderEditing() && Rules().rights.lines && !Rules().LineEditing()) {
        try {
            Table2().Edit();
        } catch (const EAbort&) {
        }
    }
}

void TINDATABFORM::BitBtn2Click() {
    TIndatabRules& rules = Rules();
    const bool editing = rules.HeaderEditing();
    // Three questions: when not editing, a new return is appended; when editing with goods already
    // in the lines, the user is warned, because the copy-in drops those lines.
    const QString question =
        !editing ? QStringLiteral("目前的單號不在編輯狀態,即將新增一單號,確定要代入？")
        : linesHoldGoods() ? QStringLiteral("警告!已有進退單明細,確定要代入？")
                           : QStringLiteral("確定要代入？");
    if (!Asked(question)) return;
    // The header is appended before INNO is read; an empty INNO falls back to the receiving form
    // below.
    if (!editing) Table1().Append();
    QString no = Table1().FieldValue(QStringLiteral("INNO")).toString().trimmed();
    if (no.isEmpty()) {
        // The receiving the user stands on in its own form.
        auto* receiving = qobject_cast<TINDATAFORM*>(TForm::FindForm(QStringLiteral("INDATAFORM")));
        if (!receiving || receiving->Table1().IsEmpty()) {
            ShowMsg(QStringLiteral("請先進入進貨單的畫面並移到欲代入的那筆"), kProductName, 1);
            // Only a header this click appended is cancelled; Abort then ends the click.
            if (!editing) Table1().Cancel();
            Abort();
        }
        no = receiving->Table1().FieldValue(QStringLiteral("INNO")).toString();
    }
    // CopyIn refuses an unknown number and otherwise replaces the return's lines with what is
    // still left to return.
    rules.CopyIn(no);
}

void TINDATABFORM::BitBtn3Click() {
    QString key;
    // Nothing moves when the query is dismissed; otherwise the return with the chosen INBNO is
    // located.
    if (showQuickQuery(key)) Table1().Locate(QStringLiteral("INBNO"), key);
}

void TINDATABFORM::bnCntOKMClick() {
    if (Table1().IsEmpty() && !Rules().HeaderEditing()) return;
    // OKMONEY is recounted from the PMONEYIB voucher lines that carry this return's INBNO.
    Rules().RecountOkMoney(QStringLiteral("PMONEYIB"), QStringLiteral("INBNO"));
}

void TINDATABFORM::DBEditW1DblClick() {
    if (!Asked(QStringLiteral("確定要叫出進貨單畫面？"))) return;
    auto* receiving = qobject_cast<TINDATAFORM*>(TForm::FindForm(QStringLiteral("INDATAFORM")));
    // The receiving form is reused when it is already open and created otherwise; it moves to this
    // return's receiving only when INNO is not blank.
    if (!receiving) receiving = CreateForm<TINDATAFORM>();
    const QString no = Table1().FieldValue(QStringLiteral("INNO")).toString().trimmed();
    if (!no.isEmpty()) receiving->Table1().Locate(QStringLiteral("INNO"), no);
    receiving->SetWindowState(wsMaximized);
    receiving->Show();
}

void TINDATABFORM::Table2UNITIDChange() {
    refillLineGoods(QStringLiteral("找不到此產品編號或者已經沒有庫存!!"));
}
