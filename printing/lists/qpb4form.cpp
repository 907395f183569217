// The unsold-goods form.
#include "printing/lists/qpb4form.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/corecontext.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "platform/text/formatfloat.h"
#include "printing/lists/listpickers.h"
#include "reports/conditions.h"
#include "reports/sheet.h"

namespace {

// The keys here are the names Conditions_ reads. GOODSNO is a picker range, but the constructor
// makes both of its edits writable.
const std::vector<LayoutRow>& conditionRows() {
    static const std::vector<LayoutRow> rows = {
        {QStringLiteral("產品編號"), LayoutControl::PickerRange, "GOODSNO"},
        {QStringLiteral("類別選擇"), LayoutControl::PickerRange, "TYPE"},
        {QStringLiteral("存放位置"), LayoutControl::PickerRange, "PLACE"},
        {QStringLiteral("採購人員"), LayoutControl::Edit, "BUYER"},
        {QStringLiteral("倉　　庫"), LayoutControl::Combo, "STORE"},
        {QStringLiteral("滯銷起算日期"), LayoutControl::Date, "SINCE"},
        {QStringLiteral("列印包含停用產品"), LayoutControl::Check, "STOPPED"},
    };
    return rows;
}

// DELAYDAYS is shown as whole days, and TVALUE uses "#.##", unlike the totals line, which has no
// decimals.
std::vector<GridColumn> gridColumns() {
    return {{"GOODSNO", QStringLiteral("產品編號"), {}},
            {"GOODSNAME", QStringLiteral("產品名稱"), {}},
            {"OUTDATE", QStringLiteral("最近銷貨"), {}},
            {"TYPEA", QStringLiteral("類別"), {}},
            {"DELAYDAYS", QStringLiteral("滯銷天數"), "0"},
            {"STOCKRENUM", QStringLiteral("目前存量"), QtyFmt},
            {"GOODSCOST", QStringLiteral("成本價"), MoneyFmt},
            {"PRICE2", QStringLiteral("售價"), MoneyFmt},
            {"TVALUE", QStringLiteral("總成本"), "#.##"}};
}

}  // namespace

TQPB4FORM::TQPB4FORM(QWidget* parent)
    : StockListForm("QPB4FORM", QStringLiteral("未銷貨記錄"), conditionRows(),
                    {{QStringLiteral("滯銷產品分析"), gridColumns()}}, {"B4", 2, 35, 8, false},
                    parent) {
    // The extra button only resets the panel, through ClearClick.
    ClearButton = addButton(QStringLiteral("清除條件"));
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearClick(); });
    Conditions->setItems("STORE", warehouses());
    // The picker follows the field: GOODSNO opens goods, PLACE opens places, and anything else
    // opens goods types. A cancelled pick changes nothing.
    Conditions->onPick = [this](const QString& field, int side) {
        const ListPicker kind = field == "GOODSNO" ? ListPicker::Goods
                                : field == "PLACE" ? ListPicker::Place
                                                   : ListPicker::GoodsType;
        Picked p;
        if (!PickForList(kind, p)) return;
        Conditions->setPicked(field, side, p.shown, p.id);
    };
    // The goods numbers may be typed as well as picked.
    for (int side = 0; side < 2; ++side)
        if (auto* e = qobject_cast<QLineEdit*>(Conditions->control("GOODSNO", side)))
            e->setReadOnly(false);
}

// Every condition control goes back to its empty state, including a goods number that was typed
// rather than picked.
void TQPB4FORM::ClearClick() { Conditions->clear(); }

// The goods numbers are taken as text, so a typed number counts just as a picked one does. Type
// and place use the picked ids, and the since date is the date control's text.
UnsoldConditions TQPB4FORM::Conditions_() const {
    UnsoldConditions c;
    c.warehouse = Conditions->text("STORE");
    c.goodsFrom = Conditions->text("GOODSNO", 0);
    c.goodsTo = Conditions->text("GOODSNO", 1);
    c.typeFrom = Conditions->value("TYPE", 0);
    c.typeTo = Conditions->value("TYPE", 1);
    c.placeFrom = Conditions->value("PLACE", 0);
    c.placeTo = Conditions->value("PLACE", 1);
    c.buyer = Conditions->text("BUYER");
    c.sinceDate = Conditions->text("SINCE");
    c.includeStopped = Conditions->checked("STOPPED");
    return c;
}

// The screen read counts the days from today's date in the program context. Running the same
// conditions on another day can change DELAYDAYS.
std::vector<ReportRows> TQPB4FORM::query(ReportProgress&) {
    return {ReadUnsold(db(), Conditions_(), UnsoldUse::Screen, ProgramContext().today())};
}

// TVALUE is summed over every screen row; 1234.5 gives "累計總成本  1,235".
QString TQPB4FORM::totals(const std::vector<ReportRows>& rows) {
    return QStringLiteral("累計總成本  ") +
           FormatFloat(QStringLiteral("#,##0"), rows[0].sum("TVALUE"));
}

// The sheet and its text export list the same rows: the warehouse's, without the screen's type
// and place ranges.
std::unique_ptr<ReportSheet> TQPB4FORM::sheet(int) {
    // The Sheet use reads again with today's date and passes FileCode along to the sheet.
    return UnsoldSheet(ReadUnsold(db(), Conditions_(), UnsoldUse::Sheet, ProgramContext().today()),
                       listColumns(), CompanyName(db()) + TitleEdit->text(), FileCode);
}
