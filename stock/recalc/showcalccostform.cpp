// The cost trace and movement list view.
#include "stock/recalc/showcalccostform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/paperselform.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/report/datasetreportsource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/application.h"
#include "platform/ui/newnamed.h"
#include "reports/gridsheet.h"
#include "stock/prints/stockprint.h"
#include "stock/recalc/recalcrules.h"

namespace {

// Finds the screen title for a field. NOWAMT and NOWQTY change meaning with the mode: in mode 1
// NOWAMT is the opening cost, and in mode 4 NOWQTY is the running balance. In other modes they
// read as the purchase amount and quantity. A field not in the table shows its own name.
QString TitleOf(const QString& field, int mode) {
    static const QHash<QString, QString> titles = {
        {"SQNO", "序號"},
        {"SQNO_NEW", "序號"},
        {"TITLE", "計算來源"},
        {"INNO", "進貨單號"},
        {"INDATE", "進貨日期"},
        {"NOWALL", "進貨小計"},
        {"CALCNOTE", "這筆平均成本的計算方式"},
        {"AVGQTY", "目前庫存"},
        {"AVGCOST", "目前平均成本"},
        {"STORENAME", "倉庫名稱"},
        {"SNO", "單號"},
        {"SDATE", "單據日期"},
        {"INQTY", "進項數量"},
        {"OUTQTY", "銷項數量"},
    };
    if (field == QLatin1String("NOWAMT"))
        return mode == 1 ? QStringLiteral("期初成本") : QStringLiteral("進貨金額");
    if (field == QLatin1String("NOWQTY"))
        return mode == 4 ? QStringLiteral("目前數量") : QStringLiteral("進貨數量");
    return titles.value(field, field);
}

// Only these fields get the number display format in Build; a field missing here shows raw.
bool IsNumber(const QString& field) {
    static const QStringList numbers = {"NOWQTY",  "NOWAMT", "NOWALL", "AVGQTY",
                                        "AVGCOST", "INQTY",  "OUTQTY"};
    return numbers.contains(field);
}

}  // namespace

// Each button runs its handler inside Application::Guard. The grid is read-only but its columns
// can be dragged, and printing and export follow the order on screen.
TShowCalcCostForm::TShowCalcCostForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("ShowCalcCostForm"));
    SetCaption(QStringLiteral("成本計算方式"));
    Query1.SetDatabaseName(ProgramContext().database->DatabaseName());
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(&DataSource1);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background-color: red; color: white; font-family: 新細明體; "
        "font-size: 10pt; }"));
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    layout->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    btnPrint = NewNamed<QPushButton>("btnPrint", QStringLiteral("列印"), this);
    btnPrint->setToolTip(QStringLiteral(
        "若你覺得列印出來每個欄位之間距及寬度不滿意，\r\n可自行調整此畫面的寬度及左右順序，列印"
        "的間距\r\n，寬度及左右順序會隨著畫面的變動而變動..........."));
    btnText = NewNamed<QPushButton>("btnText", QStringLiteral("轉成文字檔"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnText);
    layout->addLayout(buttons);
    connect(btnPrint, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { btnPrintClick(); }); });
    connect(btnText, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { btnTextClick(); }); });
    resize(900, 520);
}

// Build runs only at the first showing, so ViewMode, ViewGoodsID and ViewStoreID must be set
// before the form is shown. Later showings keep the grid as it was.
void TShowCalcCostForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    if (!built_) Application::Guard([this] { Build(); });
}

void TShowCalcCostForm::Build() {
    // built_ is set before any work, so a mode outside 1 to 4, or a Build that stops partway, is
    // not retried on a later showing.
    built_ = true;
    TDatabase& db = *ProgramContext().database;
    QString sql, hint;
    // Modes 1 to 3 read the one goods' cost trace and show more columns at each step. Mode 4 first
    // rebuilds CALCSTOCK for the warehouse and goods, then lists that table whole. Any other mode
    // returns with the grid left empty.
    switch (ViewMode) {
        case 1:
            sql = QStringLiteral(
                "SELECT SQNO, TITLE, NOWAMT FROM CALCCOST WHERE GOODSID = :G "
                "ORDER BY SQNO");
            hint = QStringLiteral("固定成本是以一律以期初成本為成本");
            break;
        case 2:
            sql = QStringLiteral(
                "SELECT SQNO, TITLE, INNO, INDATE, NOWQTY, NOWAMT, NOWALL FROM "
                "CALCCOST WHERE GOODSID = :G ORDER BY SQNO");
            hint = QStringLiteral("有進貨單以最後一筆為最新成本，無進貨單則以期初成本為最新成本");
            break;
        case 3:
            sql = QStringLiteral(
                "SELECT SQNO, TITLE, INNO, INDATE, NOWQTY, NOWAMT, NOWALL, "
                "CALCNOTE, AVGQTY, AVGCOST FROM CALCCOST WHERE GOODSID = :G "
                "ORDER BY SQNO");
            hint = QStringLiteral(
                "((上筆目前數量Ｘ上筆平均成本)＋(這次進貨數量Ｘ這次進貨單價))/"
                "(上筆目前數量＋這次進貨數量)＝這次的平均成本");
            break;
        case 4:
            // Both ids are kept as text; toInt turns a text that is not a number into 0.
            BuildMovementList(db, ViewStoreID.toInt(), ViewGoodsID.toInt());
            sql = QStringLiteral(
                "SELECT SQNO_NEW, STORENAME, TITLE, SNO, SDATE, INQTY, OUTQTY, "
                "NOWQTY FROM CALCSTOCK ORDER BY SQNO_NEW");
            break;
        default:
            return;
    }
    Query1.Close();
    Query1.SQL().Clear();
    Query1.SQL().Add(sql);
    // Only the three CALCCOST statements carry the :G parameter; the CALCSTOCK statement has none.
    if (ViewMode != 4) Query1.ParamByName(QStringLiteral("G"))->SetValue(ViewGoodsID.toInt());
    Query1.Open();
    std::vector<DBGridColumn> columns;
    // Columns come from the opened query's fields, so each mode's grid matches its SELECT list.
    // Names are upper-cased to match the title table. CALCNOTE is 320 wide and every other column
    // 100, and colours alternate starting with pale yellow at column 0.
    for (int i = 0; i < Query1.FieldCount(); ++i) {
        const QString field = Query1.Fields()[i]->FieldName().toUpper();
        DBGridColumn c(field, TitleOf(field, ViewMode),
                       field == QLatin1String("CALCNOTE") ? 320 : 100);
        c.ReadOnly = true;
        if (IsNumber(field)) c.DisplayFormat = QStringLiteral("#,##0.####");
        c.Color = i % 2 == 0 ? QColor(255, 255, 204) : QColor(Qt::yellow);
        columns.push_back(c);
    }
    DBGrid1->SetColumns(columns);
    DBGrid1->ApplyColumns();
    // In mode 4 the hint is empty, which clears the grid's tooltip.
    DBGrid1->setToolTip(hint);
}

void TShowCalcCostForm::btnPrintClick() {
    const QString paper = ChoosePaperKind(choosePaper);
    // An empty paper kind means the choice was cancelled; a closed query means Build never opened
    // one.
    if (paper.isEmpty() || !Query1.Active()) return;
    // The paper chosen does not change this sheet: it follows the grid on A4.
    PreviewDataSetReport(
        Query1,
        [&](Report& report) { BuildGridReport(report, GridColumnsOnScreen(DBGrid1), Caption()); },
        this, QStringLiteral("ShowCalcCostPreview"));
}

void TShowCalcCostForm::btnTextClick() {
    // The export reads the grid's on-screen columns and offers this file name to chooseFile.
    ExportGridText(this, DBGrid1, Query1, QStringLiteral("成本計算方式.txt"), chooseFile);
}
