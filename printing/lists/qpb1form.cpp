// The stock goods list form.
#include "printing/lists/qpb1form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/displayformats.h"
#include "core/sharedroutines.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/text/formatfloat.h"
#include "printing/lists/listpickers.h"
#include "reports/csvtext.h"
#include "reports/sheet.h"
#include "reports/sheetoutput.h"

namespace {

const std::vector<LayoutRow>& conditionRows() {
    static const std::vector<LayoutRow> rows = {
        {QStringLiteral("產品編號"), LayoutControl::TextRange, "GOODSNO"},
        {QStringLiteral("存放位置"), LayoutControl::PickerRange, "PLACE"},
        {QStringLiteral("產品類別"), LayoutControl::PickerRange, "TYPE"},
        {QStringLiteral("產品名稱"), LayoutControl::Edit, "NAME"},
        {QStringLiteral("採購人員"), LayoutControl::Combo, "BUYER"},
        {QStringLiteral("倉　　庫"), LayoutControl::Combo, "STORE"},
        {QStringLiteral("列印包含停用產品"), LayoutControl::Check, "STOPPED"},
        {QStringLiteral("報表選擇"),
         LayoutControl::Radio,
         "REPORT",
         2,
         {QStringLiteral("庫存產品資料表"), QStringLiteral("庫存盤點表")}},
    };
    return rows;
}

std::vector<GridColumn> gridColumns() {
    return {{"GOODSNO", QStringLiteral("產品編號"), {}},
            {"GOODSNAME", QStringLiteral("產品名稱"), {}},
            {"TYPEA", QStringLiteral("類別"), {}},
            {"FORMATA", QStringLiteral("規格"), {}},
            {"STOCKQTY", QStringLiteral("庫存量"), QtyFmt},
            {"GOODSCOST", QStringLiteral("成本"), MoneyFmt},
            {"TVALUE", QStringLiteral("金額"), "#,##0"},
            {"PLACENAME", QStringLiteral("存放位置"), {}}};
}

}  // namespace

const std::vector<GridColumn>& TQPB1FORM::ColumnChoices() {
    static const std::vector<GridColumn> choices = {
        {"GOODSNO", QStringLiteral("產品編號"), {}},
        {"GOODSNAME", QStringLiteral("產品名稱"), {}},
        {"TYPEA", QStringLiteral("類別"), {}},
        {"FORMATA", QStringLiteral("規格"), {}},
        {"STARTQTY", QStringLiteral("期初量"), "#,##0.##"},
        {"STOCKQTY", QStringLiteral("庫存量"), "#,##0.##"},
        {"GOODSCOST", QStringLiteral("進貨價"), "#,##0.##"},
        {"NAMEA", QStringLiteral("倉管採購"), {}},
        {"STORENAME", QStringLiteral("倉庫名稱"), {}},
        {"WHEREA", QStringLiteral("存放位置"), {}},
        {"STOCKSAFE", QStringLiteral("安全存量"), "#,##0.##"},
        {"STOCKMAX", QStringLiteral("最高存量"), "#,##0.##"},
        {"STARTDATE", QStringLiteral("期初日期"), {}},
        {"STOCKDATE", QStringLiteral("盤點日期"), {}},
        {"STOCKRENUM", QStringLiteral("盤點數量"), "#,##0.##"},
        {"OUTDATE", QStringLiteral("最後銷貨日"), {}},
        {"INDATE", QStringLiteral("最後進貨日"), {}},
        {"STARTBILLQTY", QStringLiteral("發票期初存量"), "#,##0.##"},
        {"NOWBILLQTY", QStringLiteral("發票帳面存量"), "#,##0.##"}};
    return choices;
}

TQPB1FORM::TQPB1FORM(QWidget* parent)
    : StockListForm("QPB1FORM", QStringLiteral("列印條件"), conditionRows(),
                    {{QStringLiteral("庫存產品資料表"), gridColumns()}}, {"B1", 2, 1, 7, true},
                    parent) {
    // The same hint goes on both ends of the goods number range, side 0 and side 1 of the GOODSNO
    // control.
    Conditions->control("GOODSNO")->setToolTip(QStringLiteral("請注意產品編號的順序"));
    Conditions->control("GOODSNO", 1)->setToolTip(QStringLiteral("請注意產品編號的順序"));
    // The buyer combo starts with kAllBuyers, followed by every BUYER name in BUYERID order.
    Conditions->setItems("BUYER", QStringList{kAllBuyers} +
                                      LookupList(db(), QStringLiteral("SELECT NAMEA FROM BUYER "
                                                                      "ORDER BY BUYERID")));
    Conditions->setItems("STORE", warehouses());
    // A PLACE pick opens the place picker, and any other field opens the goods type picker. A
    // cancelled pick leaves the field as it was. Otherwise the picker's shown text goes into the
    // field and its id is kept as the field's value.
    Conditions->onPick = [this](const QString& field, int side) {
        Picked p;
        if (!PickForList(field == "PLACE" ? ListPicker::Place : ListPicker::GoodsType, p)) return;
        Conditions->setPicked(field, side, p.shown, p.id);
    };
    // Only tab 0 offers the right-click column choice. Every switch goes through SwitchColumn with
    // the column's place and the chosen entry of ColumnChoices.
    offerColumnChoices(0, ColumnChoices(),
                       [this](int column, int entry) { SwitchColumn(column, entry); });
}

void TQPB1FORM::SwitchColumn(int column, int entry) {
    replaceColumn(0, column, ColumnChoices(), entry);
}

// Goods numbers, name prefix, buyer and warehouse are read as the text on screen. Place and type
// are read as the ids kept by their pickers, not as their shown names.
StockListConditions TQPB1FORM::Conditions_() const {
    StockListConditions c;
    c.warehouse = Conditions->text("STORE");
    c.goodsFrom = Conditions->text("GOODSNO", 0);
    c.goodsTo = Conditions->text("GOODSNO", 1);
    c.placeFrom = Conditions->value("PLACE", 0);
    c.placeTo = Conditions->value("PLACE", 1);
    c.typeFrom = Conditions->value("TYPE", 0);
    c.typeTo = Conditions->value("TYPE", 1);
    c.namePrefix = Conditions->text("NAME");
    c.buyer = Conditions->text("BUYER");
    c.includeStopped = Conditions->checked("STOPPED");
    return c;
}

// Index 1 is the second radio choice, 庫存盤點表. Index 0, the goods list, is the other case.
bool TQPB1FORM::CountSheetChosen() const { return Conditions->index("REPORT") == 1; }

// The screen's single result set. The statement's SQL is echoed to textsql.txt before it runs.
std::vector<ReportRows> TQPB1FORM::query(ReportProgress&) {
    const ReportStatement s = StockListStatement(db(), Conditions_(), false);
    EchoStatement(s.sql, QStringLiteral("textsql.txt"));
    return {ReadRows(db(), s.sql, s.params)};
}

// This relies on query having returned exactly one result set. TVALUE is summed over every row and
// shown without decimals: 1234567.8 gives "金額總計  1,234,568".
QString TQPB1FORM::totals(const std::vector<ReportRows>& rows) {
    return QStringLiteral("金額總計  ") +
           FormatFloat(QStringLiteral("#,##0"), rows[0].sum("TVALUE"));
}

// Neither sheet reuses the rows on screen. Both read again with the panel's current conditions, so
// a condition changed after the last run shows up in the sheet. The count sheet reads with the
// flag true, while the list uses the same statement as the screen.
std::unique_ptr<ReportSheet> TQPB1FORM::sheet(int) {
    if (CountSheetChosen()) return StockCountSheet(ReadStockList(db(), Conditions_(), true));
    const ReportStatement s = StockListStatement(db(), Conditions_(), false);
    EchoStatement(s.sql, QStringLiteral("qpb10.txt"));
    return StockListSheet(ReadRows(db(), s.sql, s.params), listColumns(),
                          CompanyName(db()) + TitleEdit->text());
}

void TQPB1FORM::saveText(int tab) {
    if (CountSheetChosen()) {
        // The count sheet is exported as its own report's text. A failed write shows the message
        // that ExportSheetText returned.
        const QString file = SheetOutput::AskSaveName(this, QStringLiteral("庫存盤點表.txt"),
                                                      QStringLiteral("文字檔 (*.TXT)"));
        if (file.isEmpty()) return;
        auto s = sheet(tab);
        QString error;
        if (!ExportSheetText(s->report, file, &error)) ShowMsg(error, kProductName, 1);
        return;
    }
    const QString file = SheetOutput::AskSaveName(this, QStringLiteral("庫存產品資料報表.txt"),
                                                  QStringLiteral("所有檔案 (*)"));
    if (file.isEmpty()) return;
    // The result on screen, each grid column's field unformatted.
    const ReportRows& rows = Rows(0);
    QStringList titles;
    for (const GridColumn& c : tabs_[0].columns) titles << c.title;
    std::vector<QStringList> lines;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList line;
        for (const GridColumn& c : tabs_[0].columns) line << rows.text(r, c.field);
        lines.push_back(line);
    }
    // If the write fails, the user is told and AfterExport is skipped.
    if (!WriteCsvText(file, titles, lines, CsvCleanBlank)) {
        ShowMsg(QStringLiteral("無法寫入檔案") + file, kProductName, 1);
        return;
    }
    AfterExport(file);
    ShowMsg(QStringLiteral("已經將資料轉到") + file + QStringLiteral("了"), kProductName, 1);
}
