// The quotation form: its widgets, their layout and the handlers that call its rules.
#include "sales/quoteform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "basicdata/tchcusfac1form.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/mainform.h"
#include "core/mainglobals.h"
#include "core/rounding.h"
#include "core/sharedroutines.h"
#include "documents/docprint.h"
#include "platform/db/abort.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "sales/salesprints.h"

namespace {

QString ScalarText(const QString& sql) {
    const auto q = OpenBound(*ProgramContext().database, sql);
    return q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
}

TDocFormNames QuoteNames() {
    TDocFormNames n;
    n.formName = QStringLiteral("QUOTEFORM");
    n.caption = QStringLiteral("報價單");
    n.noField = QStringLiteral("QUOTENO");
    n.priceMenu = QStringLiteral("pmPrice1");
    n.priceCaptions = {QStringLiteral("歷史價   "), QStringLiteral("零售價   "),
                       QStringLiteral("會員價   "), QStringLiteral("批發價   ")};
    n.finishButton = QStringLiteral("bbtnFinish");
    n.queryCaption = QStringLiteral("多功查詢");
    n.printCaption = QStringLiteral("列印報價");
    n.queryNoCaption = QStringLiteral("報價單號");
    n.queryDateCaption = QStringLiteral("報價日期");
    n.queryNameCaption = QStringLiteral("客戶");
    n.queryDateField = QStringLiteral("QUOTEDATE");
    n.querySql = QStringLiteral(
        "SELECT QUOTENO,QUOTEDATE,CORP,QUOTE.NOTE FROM QUOTE,CUSFAC WHERE "
        "QUOTE.CUSFACID=CUSFAC.CUSFACID ");
    return n;
}

}  // namespace

TQUOTEFORM::TQUOTEFORM(QWidget* parent) : SalesDocForm(parent, QuoteNames()) {
    setUpPayWaysAndStores(false);
    auto* layout = new QVBoxLayout(this);
    addTopBar(layout);
    // No function keys on this form: the bar's key hint goes.
    for (QLabel* hint : findChildren<QLabel*>())
        if (hint->text().startsWith(QStringLiteral("F8"))) hint->setVisible(false);
    auto* header = new QWidget(this);
    buildHeader(header);
    layout->addWidget(header);

    BitBtn7 = addButtonRow(layout, "BitBtn7", QStringLiteral("訂購單"));
    bbtnFinish = finishButton_;
    bbtnFinish->setText(QStringLiteral("還    原"));
    BitBtn6->setText(QStringLiteral("列印回覆"));
    // The field-choice query and the print sheets come later: their buttons stay disabled.
    for (QPushButton* b : {BitBtn2, BitBtn3, bnQryGetM, bnCntOKM}) b->setVisible(false);

    layout->addWidget(new QLabel(QStringLiteral("報價"), this));
    addLines(layout);
    DBGRIDW1->SetColumns(LineColumns({{"GOODSNO", "產品編號", 110, true},
                                      {"CFGOODSNO", "廠商產品編號", 110, true},
                                      {"GOODSNAME", "產品名稱", 160, false},
                                      {"FORMATA", "產品規格", 120, false},
                                      {"GOODSCOST", "成本", 80, true},
                                      {"UNIT", "單位", 50, false},
                                      {"TMP_QTYU", "報價量", 70, true},
                                      {"TMP_PRICEU", "報價單價", 80, true},
                                      {"TMP_TPRICE", "報價小計", 90, false},
                                      {"NOTE", "備註", 90, true}}));
    DBGRIDW1->ApplyColumns();

    DBGRIDW2 = addReplySide(layout,
                            LineColumns({{"UNIT", "單位", 50, false},
                                         {"QTYU", "可供貨量", 80, true},
                                         {"PRICEU", "單價", 80, true},
                                         {"TPRICE", "小計", 90, false}}),
                            "GETWAY", "GETDAY", QStringLiteral("到貨後日數〔月結日〕"));
    connectTwoGrids(
        DBGRIDW2, [this](TDBGRIDW* grid) { LineMenuKey(grid); },
        [this](TDBGRIDW* grid, const QPoint& at) { LineMenuMouse(grid, at); },
        [this](int slot) { PriceChosen(slot); });
    onClick(bbtnFinish, [this] { bbtnFinishClick(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    onClick(BitBtn1, [this] {
        const QString no = RunDocQuery(QuoteQueryKind());
        if (!no.isEmpty()) Table1().Locate(QStringLiteral("QUOTENO"), no);
        DBEditW1->setFocus();
    });
    // The sheet's dialog belongs to purchasing: reached by its registered name.
    onClick(BitBtn5, [this] {
        CallUpSheetDialog(QStringLiteral("QPG45FORM"), QStringLiteral("報價單列印報價條件"),
                          Table1().FieldValue(QStringLiteral("QUOTENO")).toString());
    });
    onClick(BitBtn6, [this] {
        CallUpSheetDialog(QStringLiteral("QPG45FORM"), QStringLiteral("報價單列印回覆條件"),
                          Table1().FieldValue(QStringLiteral("QUOTENO")).toString());
    });
    onClick(BitBtn7, [this] { BitBtn7Click(); });
    OnCreate = [this] { FormCreate(); };
}

TQUOTEFORM::~TQUOTEFORM() = default;

void TQUOTEFORM::buildHeader(QWidget* panel) {
    beginHeader(panel, false);
    DBEditW18 = headerEdit("DBEditW18", "QUOTENO");
    place(QStringLiteral("報價單號"), DBEditW18);
    DBEditW1 = headerEdit("DBEditW2", "QUOTEDATE");
    place(QStringLiteral("報價日期"), DBEditW1);
    place(QStringLiteral("廠商/客戶編號"), partnerCell(QString()), 3);
    SpeedButton2->setVisible(false);  // a quotation writes nothing back to the customer
    TDBEditW* valid = headerEdit("DBEditW3", "VALIDDATE");
    valid->OnExit = [this] { DBEditW1->setFocus(); };
    place(QStringLiteral("有效日期"), valid);
    place(QStringLiteral("備註"), headerMemo(nullptr, 48), 7);
}

void TQUOTEFORM::FormCreate() {
    Rules().CopyingIn = false;
    LogFormUse(Caption());
    Rules().Open(LoginUserID, LoginCompID);
    applyRights();
    bbtnFinish->setVisible(true);
    BitBtn4->setEnabled(true);
    // The order button is for those who hold any permission row of the sales order.
    BitBtn7->setEnabled(
        ScalarBound(*ProgramContext().database,
                    QStringLiteral("SELECT COUNT(*) FROM POWERA WHERE USERID = :U "
                                   "AND COMPID = :C AND FORMID = :F"),
                    {{"U", LoginUserID}, {"C", LoginCompID}, {"F", QStringLiteral("訂購單(&O)")}}) >
        0);
    BitBtn1->setEnabled(true);
    BitBtn5->setEnabled(true);
    BitBtn6->setEnabled(true);
    DBGRIDW2->SetReadOnly(true);
    showPartnerName();
}

void TQUOTEFORM::PartnerPicked(TQuery& q) {
    Rules().PartnerChosen(q.FieldByName(QStringLiteral("CUSFACID"))->AsVariant(),
                          q.FieldByName(QStringLiteral("CUSFACNO"))->AsString(),
                          q.FieldByName(QStringLiteral("GETWAY"))->AsString(),
                          q.FieldByName(QStringLiteral("GETDAY"))->AsVariant());
}

double TQUOTEFORM::PriceSlot(int slot) { return Rules().SalePrices[static_cast<size_t>(slot)]; }

void TQUOTEFORM::bbtnFinishClick() {
    if (Table1().IsEmpty() && !Rules().HeaderEditing()) return;
    Rules().bbtnFinishClick();
}

void TQUOTEFORM::BitBtn4Click() {
    QString key;
    if (!Rules().HeaderEditing()) Table1().Refresh();
    if (showQuickQuery(key)) Table1().Locate(QStringLiteral("QUOTENO"), key);
    DBEditW1->setFocus();
}

void TQUOTEFORM::BitBtn7Click() {
    if (Rules().HeaderEditing() && Table1().Modified()) Table1().Post();
    TForm* order = TForm::FindForm(QStringLiteral("ORDERAFORM"));
    if (!order) order = FormRegistry::Create(QStringLiteral("ORDERAFORM"));
    if (!order) return;
    order->SetWindowState(wsMaximized);
    order->Show();
}

void TQUOTEFORM::FormActivate() {
    TDocForm::FormActivate();
    const QString v = ScalarText(QStringLiteral("SELECT CHANGUNIT FROM SYSTEMS"));
    if (v == QStringLiteral("N")) changeUnit_ = false;
    if (v == QStringLiteral("Y")) changeUnit_ = true;
}

void TQUOTEFORM::openMenu(TDBGRIDW* grid, const QString& column, const QPoint& at, bool unitMenu) {
    const bool upper = grid == DBGRIDW1;
    const QString qty = upper ? QStringLiteral("TMP_QTYU") : QStringLiteral("QTYU");
    const QString price = upper ? QStringLiteral("TMP_PRICEU") : QStringLiteral("PRICEU");
    if (unitMenu && (column == QStringLiteral("UNIT") || column == qty) && MainForm) {
        if (!Rules().LineEditing()) Table2().Edit();
        MainForm->UnitLines = &Table2();
        MainForm->Lkupqty.Close();
        MainForm->Lkupqty.ParamByName(QStringLiteral("GOODSID"))
            ->SetValue(Table2().FieldValue(QStringLiteral("GOODSID")));
        MainForm->Lkupqty.Open();
        MainForm->pmUnit->popup(at);
    } else if (column == price) {
        if (!Rules().LineEditing()) Table2().Edit();
        priceTarget_ = price;
        priceMenu_->popup(at);
    }
}

void TQUOTEFORM::LineMenuKey(TDBGRIDW* grid) {
    if (!Rules().HeaderEditing() || !lineHasGoods() || !grid->SelectedField()) return;
    // The price menu answers the space key whatever the settings say.
    openMenu(grid, grid->SelectedField()->FieldName().toUpper(), QPoint(467, 290), changeUnit_);
}

void TQUOTEFORM::LineMenuMouse(TDBGRIDW* grid, const QPoint& at) {
    if (!Rules().HeaderEditing() || !changeUnit_ || !lineHasGoods() || !grid->SelectedField())
        return;
    openMenu(grid, grid->SelectedField()->FieldName().toUpper(), at, true);
}

void TQUOTEFORM::PriceChosen(int slot) {
    if (!Rules().LineEditing()) Table2().Edit();
    Table2().SetFieldValue(
        priceTarget_,
        RoundDec(ScalarText(QStringLiteral("SELECT MFRAC FROM SYSTEMS")).toInt(), PriceSlot(slot)));
}

void TQUOTEFORM::Table2UNITIDChange() {
    if (!lineHasGoods()) return;
    Rules().UnitChanged();
}

bool TQUOTEFORM::LocateQuote(const QString& no) {
    if (no.isEmpty() || Rules().HeaderEditing()) return false;
    Table1().Refresh();
    return Table1().Locate(QStringLiteral("QUOTENO"), no);
}
