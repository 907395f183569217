// The purchase order form: its widgets, their layout and the handlers that call the order's rules.
#include "purchasing/buyform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "basicdata/tchcusfacform.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "purchasing/indataform.h"
#include "purchasing/purchasingprints.h"
#include "purchasing/queryaform.h"

namespace {

// The names and captions the shared document form looks up for an order: its tables, number and
// date fields, the vendor-side price captions, and the menu and button names.
TDocFormNames OrderNames() {
    TDocFormNames n = DocFormNames("BUYFORM", "採購單", "BUY", "BUYNO", "BUYDATE", "廠商");
    n.priceMenu = QStringLiteral("pmPrice1");
    n.priceCaptions = VendorSide::PriceCaptions();
    n.finishButton = QStringLiteral("bbtnFinish");
    n.queryCaption = QStringLiteral("執行查詢");
    n.sourceCopyCaption = QStringLiteral("代入詢價單");
    n.printCaption = QStringLiteral("列印");
    return n;
}

// A Yes/No question with No as the default button, so pressing Enter declines.
bool Asked(const QString& question) {
    return MessageBox(question, kProductName, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

// Builds the header, button row, lines grid and footer, then wires the handlers. FormCreate is
// only stored in OnCreate here and runs later, after every widget exists.
TBUYFORM::TBUYFORM(QWidget* parent) : PurchaseDocForm(parent, OrderNames()) {
    setUpPayWaysAndStores();
    QVBoxLayout* layout = addBarAndHeader([this](QWidget* header) { buildHeader(header); });

    BitBtn7 = addButtonRow(layout, "BitBtn7", QStringLiteral("進貨單"));
    // bbtnFinish is the shared finish button under this form's name; here it is labelled as
    // restore.
    bbtnFinish = finishButton_;
    bbtnFinish->setText(QStringLiteral("還   原"));
    // Not on this form: the field-choice query, the borrow copy-in, the settlement buttons; the
    // print screen arrives with the document prints.
    for (QPushButton* b : {BitBtn1, BitBtn3, BitBtn6, bnQryGetM, bnCntOKM}) b->setVisible(false);
    addLines(layout);

    auto* totals = new QHBoxLayout;
    addFooterEdit(totals, QStringLiteral("單據折扣(金額)"), "DBEditW13", "DISCOUNT", true);
    addFooterEdit(totals, QStringLiteral("稅率%"), "DBEditW14", "TAX", true);
    addFooterEdit(totals, QStringLiteral("明細金額"), "DBEditW15", "MONEYA", false)
        ->SetReadOnly(true);
    TotalM = addTotalBox(totals);
    layout->addLayout(totals);

    std::vector<DBGridColumn> grid = LineColumns({
        {"STORENM", "倉庫", 80, true},
        {"GOODSNO", "產品編號", 110, true},
        {"CFGOODSNO", "廠商產品編號", 110, true},
        {"GOODSNAME", "產品名稱", 160, false},
        {"UNIT", "單位", 50, false},
        {"QTYU", "數量", 70, true},
        {"PRICEU", "單價", 80, true},
        {"TPRICE", "總價", 90, false},
        {"QTYWAIT", "未進貨數量(小單位)", 120, false},
        {"NOTE", "備註", 90, true},
        {"DISCOUNT", "明細折扣(%)", 90, true},
        {"FORMATA", "產品規格", 120, false},
        {"MARKCANCEL", "未進貨取消", 80, true},
    });
    // The warehouse column gets the warehouse names as its pick list, the cancel-mark column a
    // single "*" choice, and the open-quantity column the quantity format. Every other column
    // keeps what LineColumns gave it.
    for (DBGridColumn& c : grid) {
        if (c.FieldName == QStringLiteral("STORENM")) c.PickList = warehouseNames();
        if (c.FieldName == QStringLiteral("MARKCANCEL")) c.PickList = {QStringLiteral("*")};
        if (c.FieldName == QStringLiteral("QTYWAIT")) c.DisplayFormat = QtyFmt;
    }
    DBGRIDW1->SetColumns(grid);
    DBGRIDW1->ApplyColumns();

    connectCommon();
    onClick(bbtnFinish, [this] { bbtnFinishClick(); });
    onClick(BitBtn2, [this] { BitBtn2Click(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    connectDocPrint(BuyPrintKind);
    onClick(BitBtn7, [this] { BitBtn7Click(); });
    DBGRIDW1->OnDblClick = Application::Guarded([this] { DBGRIDW1DblClick(); });
    chainPayTermFocus();

    followRules(TotalM, false);
    OnCreate = [this] { FormCreate(); };
}

TBUYFORM::~TBUYFORM() = default;

void TBUYFORM::buildHeader(QWidget* panel) {
    beginHeader(panel, false);
    DBEditW18 = headerEdit("DBEditW18", "BUYNO");
    place(QStringLiteral("採購單號"), DBEditW18);
    // The date takes the focus where a receiving has its source number.
    DBEditW1 = headerEdit("DBEditW2", "BUYDATE");
    place(QStringLiteral("採購日期"), DBEditW1);
    place(QStringLiteral("採購人"), headerEdit("DBEditW11", "BUYNAME1"));
    place(QStringLiteral("廠商/客戶編號"), partnerCell(QStringLiteral("寫回")), 3);
    SpeedButton2->setToolTip(QStringLiteral("將客戶/廠商資料寫回客戶/廠商主檔"));
    placeEdits({{"交貨日期", "DBEditW3", "GETDATE"},
                {"交貨地點", "DBEditW5", "ADDRESS2", 3},
                {"發票名稱", "DBEditW8", "BILLCORP", 3},
                {"發票地址", "DBEditW9", "BIADDRESS", 3},
                {"統一編號", "DBEditW7", "UNIFORM"},
                {"連絡人", "DBEditW10", "NAME1"},
                {"收料人", "DBEditW12", "GETNAME1"}});
    DBLookupComboBox2 =
        headerLookup("DBLookupComboBox2", "PAYWAY", payWaysSource_, "WAYNO", "WAYNAME");
    place(QStringLiteral("付款方式"), DBLookupComboBox2);
    DBEditW17 = headerEdit("DBEditW17", "PAYDAY");
    place(QStringLiteral("到貨後日數〔月結日〕"), DBEditW17);
    place(QStringLiteral("備註"), headerMemo(nullptr, 48), 5);
}

// Rights are applied first, then some buttons are set one by one. Restore and query are always
// usable. The copy-in needs the insert right. The receiving button needs any permission row on the
// receiving menu caption.
void TBUYFORM::FormCreate() {
    Rules().CopyingIn = false;
    LogFormUse(Caption());
    Rules().Open(LoginUserID, LoginCompID);
    applyRights();
    bbtnFinish->setVisible(true);  // whoever may open an order may restore it
    BitBtn4->setEnabled(true);
    BitBtn5->setEnabled(true);
    BitBtn2->setEnabled(Rules().rights.insert);
    BitBtn7->setEnabled(HoldsAnyRight(QStringLiteral("進貨單(&N)")));
    showPartnerName();
}

void TBUYFORM::SpeedButton2Click() { Rules().RecordTradingTerms(); }

void TBUYFORM::PartnerPicked(TQuery& q) {
    Rules().PartnerChosen(q.FieldByName(QStringLiteral("CUSFACID"))->AsVariant(),
                          q.FieldByName(QStringLiteral("CUSFACNO"))->AsString(),
                          q.FieldByName(QStringLiteral("NAME1"))->AsString(),
                          q.FieldByName(QStringLiteral("GETWAY"))->AsString(),
                          q.FieldByName(QStringLiteral("GETDAY"))->AsVariant());
}

void TBUYFORM::bbtnFinishClick() {
    // With no orders listed and no header being edited there is nothing to restore, so the rules
    // are not called.
    if (Table1().IsEmpty() && !Rules().HeaderEditing()) return;
    Rules().bbtnFinishClick();
}

void TBUYFORM::BitBtn4Click() {
    QString key;
    // The list is reloaded only when no header is being edited. A key chosen in the quick query
    // then moves the list to that order.
    if (!Rules().HeaderEditing()) Table1().Refresh();
    if (showQuickQuery(key)) Table1().Locate(QStringLiteral("BUYNO"), key);
    DBEditW1->setFocus();
}

void TBUYFORM::BitBtn2Click() {
    TBuyRules& rules = Rules();
    const bool editing = rules.HeaderEditing();
    // Three wordings. When not editing, a new header will be appended. When editing with goods
    // lines present, the user is warned that lines exist. Otherwise a plain confirmation is shown.
    const QString question =
        !editing ? QStringLiteral("目前的單號不在編輯狀態,即將新增一單號,確定要代入？")
        : linesHoldGoods() ? QStringLiteral("警告!已有採購單明細,確定要代入？")
                           : QStringLiteral("確定要代入？");
    if (!Asked(question)) return;
    if (!editing) Table1().Append();
    // The source is the current record of an open inquiry form. A closed form and an empty header
    // both end in the message and cancel below.
    auto* inquiry = qobject_cast<TQUERYAFORM*>(TForm::FindForm(QStringLiteral("QUERYAFORM")));
    const QVariantMap source = inquiry ? inquiry->Rules().CurrentHeader() : QVariantMap();
    if (source.isEmpty()) {
        ShowMsg(QStringLiteral("請先進入詢價單的畫面並移到欲代入的那筆"), kProductName, 1);
        // The usual cancel, with its question: a new header goes, an edited one is rolled back.
        Table1().Cancel();
        // Abort leaves the handler, so the copy below runs only with an inquiry form and a
        // non-empty header.
        Abort();
    }
    // Grid painting is off during the copy. It is turned back on whether the copy finishes or
    // throws, and a throw is then passed on.
    DBGRIDW1->setUpdatesEnabled(false);
    try {
        rules.CopyInquiry(source, inquiry->Rules().CurrentLines());
    } catch (...) {
        DBGRIDW1->setUpdatesEnabled(true);
        throw;
    }
    DBGRIDW1->setUpdatesEnabled(true);
}

void TBUYFORM::BitBtn7Click() {
    // An edited, modified header is posted before the receiving form is shown. An open receiving
    // form is reused rather than a second one created.
    if (Rules().HeaderEditing() && Table1().Modified()) Table1().Post();
    auto* receiving = qobject_cast<TINDATAFORM*>(TForm::FindForm(QStringLiteral("INDATAFORM")));
    if (!receiving) receiving = CreateForm<TINDATAFORM>();
    receiving->SetWindowState(wsMaximized);
    receiving->Show();
}

// A double-click toggles the cancel mark only on the MARKCANCEL column and only while the header
// is being edited; anywhere else it does nothing.
void TBUYFORM::DBGRIDW1DblClick() {
    TField* f = DBGRIDW1->SelectedField();
    if (!f || f->FieldName() != QStringLiteral("MARKCANCEL") || !Rules().HeaderEditing()) return;
    Rules().ToggleCancelMark();
}
