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
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "sales/salesprints.h"

namespace {

// Returns the first column of the first row. A query with no rows gives a null QString, which
// callers then compare with N or Y or turn into 0 through toInt.
QString ScalarText(const QString& sql) {
    const auto q = OpenBound(*ProgramContext().database, sql);
    return q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
}

// The price menu takes the customer side's four captions, one per SalePrices slot.
TDocFormNames QuoteNames() {
    TDocFormNames n = DocFormNames("QUOTEFORM", "報價單", "QUOTE", "QUOTENO", "QUOTEDATE", "客戶");
    n.priceMenu = QStringLiteral("pmPrice1");
    n.priceCaptions = CustomerSide::PriceCaptions();
    n.finishButton = QStringLiteral("bbtnFinish");
    n.queryCaption = QStringLiteral("多功查詢");
    n.printCaption = QStringLiteral("列印報價");
    return n;
}

AskReplyTexts QuoteTexts() {
    AskReplyTexts t;
    t.finishCaption = QStringLiteral("還    原");
    t.orderCaption = QStringLiteral("訂購單");
    t.orderForm = QStringLiteral("ORDERAFORM");
    // The order button is for those who hold any permission row of the sales order.
    t.orderRight = QStringLiteral("訂購單(&O)");
    return t;
}

}  // namespace

TQUOTEFORM::TQUOTEFORM(QWidget* parent) : AskReplyForm(parent, QuoteNames(), QuoteTexts()) {
    layOut(true,
           LineColumns({{"GOODSNO", "產品編號", 110, true},
                        {"CFGOODSNO", "廠商產品編號", 110, true},
                        {"GOODSNAME", "產品名稱", 160, false},
                        {"FORMATA", "產品規格", 120, false},
                        {"GOODSCOST", "成本", 80, true},
                        {"UNIT", "單位", 50, false},
                        {"TMP_QTYU", "報價量", 70, true},
                        {"TMP_PRICEU", "報價單價", 80, true},
                        {"TMP_TPRICE", "報價小計", 90, false},
                        {"NOTE", "備註", 90, true}}),
           LineColumns({{"UNIT", "單位", 50, false},
                        {"QTYU", "可供貨量", 80, true},
                        {"PRICEU", "單價", 80, true},
                        {"TPRICE", "小計", 90, false}}),
           "GETWAY", "GETDAY", QStringLiteral("到貨後日數〔月結日〕"), {},
           {[this](TDBGRIDW* grid) { LineMenuKey(grid); },
            [this](TDBGRIDW* grid, const QPoint& at) { LineMenuMouse(grid, at); },
            [this](int slot) { PriceChosen(slot); }});
    connectDocQuery(QuoteQueryKind);
    OnCreate = [this] { FormCreate(); };
}

TQUOTEFORM::~TQUOTEFORM() = default;

void TQUOTEFORM::FormCreate() {
    AskReplyForm::FormCreate();
    // BitBtn1 is enabled after the shared FormCreate has run, whatever state that left it in.
    BitBtn1->setEnabled(true);
}

TForm* TQUOTEFORM::newOrderForm() { return FormRegistry::Create(QStringLiteral("ORDERAFORM")); }

// slot must lie in 0..3, matching the four items of the price menu.
double TQUOTEFORM::PriceSlot(int slot) { return Rules().SalePrices[static_cast<size_t>(slot)]; }

// changeUnit_ changes only when CHANGUNIT is exactly N or Y. Any other value, or no SYSTEMS row,
// keeps the previous setting, which is true at start.
void TQUOTEFORM::FormActivate() {
    TDocForm::FormActivate();
    const QString v = ScalarText(QStringLiteral("SELECT CHANGUNIT FROM SYSTEMS"));
    if (v == QStringLiteral("N")) changeUnit_ = false;
    if (v == QStringLiteral("Y")) changeUnit_ = true;
}

// The grid decides the columns: DBGRIDW1 works on the quoted TMP_QTYU/TMP_PRICEU, any other grid
// on the reply QTYU/PRICEU. The unit or quantity column opens the main window's unit popup only
// when unitMenu is set. The price column opens the price menu and records which column PriceChosen
// must write. The line is put into edit first so either menu can write to it.
void TQUOTEFORM::openMenu(TDBGRIDW* grid, const QString& column, const QPoint& at, bool unitMenu) {
    const bool upper = grid == DBGRIDW1;
    const QString qty = upper ? QStringLiteral("TMP_QTYU") : QStringLiteral("QTYU");
    const QString price = upper ? QStringLiteral("TMP_PRICEU") : QStringLiteral("PRICEU");
    if (unitMenu && (column == QStringLiteral("UNIT") || column == qty) && MainForm) {
        if (!Rules().LineEditing()) Table2().Edit();
        MainForm->PopupUnitsOf(Table2(), at);
    } else if (column == price) {
        if (!Rules().LineEditing()) Table2().Edit();
        priceTarget_ = price;
        priceMenu_->popup(at);
    }
}

void TQUOTEFORM::LineMenuKey(TDBGRIDW* grid) {
    // Needs an edited header, a line with goods and a selected field. The menu opens at a fixed
    // point, not at the cursor.
    if (!Rules().HeaderEditing() || !lineHasGoods() || !grid->SelectedField()) return;
    // The price menu answers the space key whatever the settings say.
    openMenu(grid, grid->SelectedField()->FieldName().toUpper(), QPoint(467, 290), changeUnit_);
}

// Unlike the key path, this returns when unit changes are off, so the price menu cannot be reached
// by mouse either.
void TQUOTEFORM::LineMenuMouse(TDBGRIDW* grid, const QPoint& at) {
    if (!Rules().HeaderEditing() || !changeUnit_ || !lineHasGoods() || !grid->SelectedField())
        return;
    openMenu(grid, grid->SelectedField()->FieldName().toUpper(), at, true);
}

// MFRAC is read anew on each choice and is 0 when SYSTEMS has no row; the value goes into the
// column openMenu last recorded.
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

// The header check keeps the Refresh from running over a pending edit. The Refresh lets quotations
// saved elsewhere be found.
bool TQUOTEFORM::LocateQuote(const QString& no) {
    if (no.isEmpty() || Rules().HeaderEditing()) return false;
    Table1().Refresh();
    return Table1().Locate(QStringLiteral("QUOTENO"), no);
}
