// The sales return form: widgets, their layout and the handlers that call the return's rules.
#include "sales/outdatbform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "basicdata/tchcusfac1form.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/application.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "sales/outdataform.h"
#include "sales/qrygetmform.h"
#include "sales/saleslists.h"
#include "sales/salesprints.h"

namespace {

TDocFormNames ReturnNames() {
    TDocFormNames n =
        DocFormNames("OUTDATBFORM", "銷退單", "OUTDATB", "OUTBNO", "OUTBDATE", "客戶");
    n.priceMenu = QStringLiteral("pmPrice");
    n.priceCaptions = CustomerSide::PriceCaptions();
    n.finishButton = QStringLiteral("bbtnOutBFinish");
    n.queryCaption = QStringLiteral("簡易查詢");
    n.sourceCopyCaption = QStringLiteral("代入銷貨單");
    n.printCaption = QStringLiteral("列印");
    n.settledCaption = QStringLiteral("應收已沖查詢");
    return n;
}

}  // namespace

// Builds the return form in layout order: bar and header, button row, lines grid, footer totals,
// then the grid columns. lists_ is prepared before buildHeader binds its lookups to
// lists_.salesSource and lists_.payWaySource. The handlers are connected only after every widget
// they name exists.
TOUTDATBFORM::TOUTDATBFORM(QWidget* parent) : SalesDocForm(parent, ReturnNames()) {
    SetHelpContext(24);
    lists_.Prepare(ProgramContext().database->DatabaseName(), Table2());

    QVBoxLayout* layout = addBarAndHeader([this](QWidget* header) { buildHeader(header); });
    addButtonRow(layout);
    // finishButton_ only exists once addButtonRow has run, so this alias and the click connection
    // below must follow that call.
    bbtnOutBFinish = finishButton_;
    // No lend note is returned.
    BitBtn3->setVisible(false);
    // BitBtn2 is the "代入銷貨單" import (BitBtn2Click).
    BitBtn2->setEnabled(true);
    BitBtn1->setEnabled(true);
    BitBtn5->setEnabled(true);
    addLines(layout);

    auto* totals = new QHBoxLayout;
    addFooterEdit(totals, QStringLiteral("稅率(&R) ％"), "DBEditW13", "TAX", true);
    addFooterEdit(totals, QStringLiteral("單據折讓金額(&D)"), "DBEditW14", "DISCOUNT", true);
    // Typed, it lasts until the next line change works it out again; the save always does.
    addFooterEdit(totals, QStringLiteral("明細金額"), "DBEditW15", "MONEYA", true);
    // The total edit is kept so it can be handed to followRules at the end of the constructor.
    TDBEditW* total = addFooterEdit(totals, QStringLiteral("總金額"), "DBEditW16", "TOTALM", false);
    totals->addStretch(1);
    layout->addLayout(totals);

    const QStringList storeNames = lists_.StoreNames();
    // The STORENM column is given the warehouse names that lists_ read.
    setLineColumns({"STORENM", "GOODSNO", "GOODSNAME", "UNIT", "QTYU", "PRICEU", "TPRICE", "NOTE",
                    "DISCOUNT", "CFGOODSNO", "FORMATA"},
                   70, storeNames);

    connectCommon();
    onClick(bbtnOutBFinish, [this] { bbtnOutBFinishClick(); });
    onClick(BitBtn2, [this] { BitBtn2Click(); });
    // BitBtn4 runs the quick query, whose handler is named BitBtn3Click.
    onClick(BitBtn4, [this] { BitBtn3Click(); });
    onClick(bnCntOKM, [this] { bnCntOKMClick(); });
    connectDocQuery(OutdatbQueryKind);
    connectDocPrint(OutdatbPrintKind);
    // Opens the receivable settlement query for this return's OUTBNO.
    onClick(bnQryGetM, [this] {
        showSettlement(new TQryGetMForm, Table1().FieldValue(QStringLiteral("OUTBNO")).toString(),
                       1);
    });
    DBEditW1->OnDblClick = [this] { DBEditW1DblClick(); };

    // showCustomerLookups is the callback passed with the total edit, so the three customer boxes
    // are refreshed along with the rules' view.
    followRules(total, [this] { showCustomerLookups(); });
    // FormCreate does the opening work (lists, rules, line binding, rights) when the form is
    // created, not in the constructor.
    OnCreate = [this] { FormCreate(); };
}

TOUTDATBFORM::~TOUTDATBFORM() = default;

// Places the header cells in grid order. Number, source slip, date and salesperson come first,
// then the customer cell, pay terms, invoice fields, contact, settled amount, voucher and memo.
void TOUTDATBFORM::buildHeader(QWidget* panel) {
    beginHeader(panel, true)->setContentsMargins(0, 0, 0, 0);
    DBEditW18 = headerEdit("DBEditW18", "OUTBNO");
    place(QStringLiteral("銷退單號"), DBEditW18);
    DBEditW1 = headerEdit("DBEditW1", "OUTNO");
    DBEditW1->setToolTip(QStringLiteral("按兩下可叫出 銷貨單"));
    place(QStringLiteral("銷貨單號"), DBEditW1);
    DBEditW2 = headerEdit("DBEditW2", "OUTBDATE");
    place(QStringLiteral("銷退日期"), DBEditW2);
    DBLookupComboBox1 =
        headerLookup("DBLookupComboBox1", "SALESID", &lists_.salesSource, "SALESID", "NAMEA");
    place(QStringLiteral("業務員"), DBLookupComboBox1);

    // The customer cell's button records the trading terms (SpeedButton2Click calls
    // RecordTradingTerms). The name beside the number is display only.
    QWidget* partner = partnerCell(QStringLiteral("記錄交易狀況"));
    PartnerName->setObjectName(QStringLiteral("CUSFACNM"));
    PartnerName->setEnabled(false);
    SpeedButton2->setToolTip(QStringLiteral("記錄交易狀況"));
    place(QStringLiteral("廠商/客戶編號"), partner, 5);

    placePayTerms(panel, &lists_.payWaySource, "PAYWAY", "PAYDAY");

    place(QStringLiteral("發票號碼"), headerEdit("DBEditW6", "BILLNO"));
    // Looked up from the customer, never stored on the return: boxes that show but take no typing.
    auto lookupBox = [panel](const char* name) {
        auto* box = new QLineEdit(panel);
        box->setObjectName(QString::fromUtf8(name));
        box->setReadOnly(true);
        box->setEnabled(false);  // greyed as the other boxes the user does not type in
        return box;
    };
    Uniform = lookupBox("UNIFORM");
    place(QStringLiteral("統一編號"), Uniform);
    TrAddress = lookupBox("TRADDRESS");
    place(QStringLiteral("交貨地點"), TrAddress, 3);
    place(QStringLiteral("發票名稱"), headerEdit("DBEditW8", "BILLCORP"), 3);
    BiAddress = lookupBox("BIADDRESS");
    place(QStringLiteral("發票地址"), BiAddress, 3);
    place(QStringLiteral("連絡人"), headerEdit("DBEditW10", "NAME1"));
    place(QStringLiteral("已沖金額"), headerEdit("DBEditW11", "OKMONEY", false));
    place(QStringLiteral("傳票號碼"), headerEdit("DBEditW12", "VOUCHERNO", false));
    place(QStringLiteral("備註"), headerMemo("DBMemo1", 40), 5);
}

void TOUTDATBFORM::FormCreate() {
    // Clears any import flag left from earlier use, so typed lines are checked as typed from the
    // first save on.
    Rules().CopyingIn = false;
    // The lists are opened before the rules, and the line fields are bound only after the rules'
    // tables are open.
    lists_.Open();
    Rules().Open(LoginUserID, LoginCompID);
    bindLineFields();
    // Without "新增" only the new button goes; the import stays.
    applyRights();
    // The formats apply only where the field exists. MONEYA shows up to four decimals (1234.5678
    // as 1,234.5678), while TOTALM shows none.
    if (TField* f = Table1().FindField(QStringLiteral("MONEYA")))
        f->SetDisplayFormat(QStringLiteral("#,##0.####"));
    if (TField* f = Table1().FindField(QStringLiteral("TOTALM")))
        f->SetDisplayFormat(QStringLiteral("#,##0"));
    LogFormUse(Caption());
    showPartnerName();
    showCustomerLookups();
    updateLineButtons();
}

// Reads TRADDRESS, UNIFORM and BIADDRESS of the header's CUSFACID and shows them. With the header
// table closed or no customer, all three boxes are cleared.
void TOUTDATBFORM::showCustomerLookups() {
    const QVariant id =
        Table1().Active() ? Table1().FieldValue(QStringLiteral("CUSFACID")) : QVariant();
    // The query is skipped only when the customer is unchanged and an address is already shown. A
    // customer with an empty TRADDRESS is therefore read again on every call.
    if (id == shownCustomer_ && !TrAddress->text().isEmpty()) return;
    shownCustomer_ = id;
    QString tr, uniform, bi;
    if (!id.isNull() && id.isValid()) {
        const auto q = OpenBound(
            *ProgramContext().database,
            QStringLiteral("SELECT TRADDRESS, UNIFORM, BIADDRESS FROM CUSFAC WHERE CUSFACID = :ID"),
            {{"ID", id}});
        if (!q->IsEmpty()) {
            tr = q->Fields()[0]->AsString();
            uniform = q->Fields()[1]->AsString();
            bi = q->Fields()[2]->AsString();
        }
    }
    TrAddress->setText(tr);
    Uniform->setText(uniform);
    BiAddress->setText(bi);
}

void TOUTDATBFORM::SpeedButton2Click() { Rules().RecordTradingTerms(); }

// The rules ignore the pick unless the header is being edited.
void TOUTDATBFORM::PartnerPicked(TQuery& chosen) {
    Rules().PartnerChosen(chosen.FieldByName(QStringLiteral("CUSFACID"))->AsVariant());
}

// Gives 0 while the lines table is closed.
int TOUTDATBFORM::LineStore() const {
    const TTable& lines = docRules().Table2;
    return lines.Active() ? lines.FieldValue(QStringLiteral("STOREID")).toInt() : 0;
}

// Returns the price suggestion the rules stored in that slot at the last goods fill. The slot
// number is used as an index without a range check.
double TOUTDATBFORM::PriceSlot(int slot) { return Rules().PriceSlots[static_cast<size_t>(slot)]; }

void TOUTDATBFORM::Table2UNITIDChange() { Rules().UnitChanged(); }

// Opens the sales slip screen after a Yes. No (the default button) aborts silently. An open sales
// slip form is reused, otherwise one is created; it then moves to the typed OUTNO when one is
// typed.
void TOUTDATBFORM::DBEditW1DblClick() {
    if (MessageBox(QStringLiteral("確定要叫出銷貨單畫面？"), kProductName,
                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        Abort();
    auto* slip = qobject_cast<TOUTDATAFORM*>(TForm::FindForm(QStringLiteral("OUTDATAFORM")));
    if (!slip)
        slip = qobject_cast<TOUTDATAFORM*>(FormRegistry::Create(QStringLiteral("OUTDATAFORM")));
    if (!slip) return;
    const QString no = DBEditW1->text().trimmed();
    if (!no.isEmpty()) slip->Table1().Locate(QStringLiteral("OUTNO"), no);
    slip->SetWindowState(wsMaximized);
    slip->Show();
}

void TOUTDATBFORM::bbtnOutBFinishClick() { Rules().FinishClick(); }

// With no slip number typed and no sales slip screen open, an empty number reaches ImportSlip,
// which shows its own message.
void TOUTDATBFORM::BitBtn2Click() {
    // The number typed, else the slip the sales slip screen stands on.
    QString no = DBEditW1->text().trimmed();
    if (no.isEmpty())
        if (auto* slip =
                qobject_cast<TOUTDATAFORM*>(TForm::FindForm(QStringLiteral("OUTDATAFORM"))))
            no = slip->Table1().FieldValue(QStringLiteral("OUTNO")).toString();
    // The form stays disabled during the import so it cannot be started twice. On an exception it
    // is re-enabled before the exception goes on.
    setEnabled(false);
    try {
        Rules().ImportSlip(no);
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
}

// Moves to the return whose OUTBNO the quick query gives; a cancelled query moves nothing.
void TOUTDATBFORM::BitBtn3Click() {
    QString key;
    if (showQuickQuery(key)) Table1().Locate(QStringLiteral("OUTBNO"), key);
}

// Recounts the settled amounts on the return's receivable settlement lines.
void TOUTDATBFORM::bnCntOKMClick() { Rules().RecountSettled(); }
