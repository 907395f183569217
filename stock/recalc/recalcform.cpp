// The verification form.
#include "stock/recalc/recalcform.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/mprogresswnd.h"
#include "core/paperselform.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/report/datasetreportsource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportitem.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/standardactions.h"
#include "platform/ui/waitcursor.h"
#include "reports/gridsheet.h"
#include "stock/prints/stockprint.h"
#include "stock/recalc/showcalccostform.h"

namespace {

void Msg(const QString& text) { ShowMsg(text, kProductName, 1); }

// The mask for every quantity and cost figure on this form: the grid's Qty and Cost columns, and
// all number columns and totals of the printed list. For example, 1234.5 shows as 1,234.5.
const char* const kQtyFormat = "#,##0.###";

// Keeps what is typed in upper case.
void UpperCase(QLineEdit* edit) {
    // textEdited fires only for the user's typing, not for setText, so writing the upper-cased
    // text back does not set off this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        // setText puts the cursor at the end; restoring the old position lets typing in the middle
        // of the text carry on where it was.
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
}

// Enables the controls again however the run ends.
struct Reenable {
    // Runs in the destructor, so the controls come back both on a normal return and when the
    // recalculation throws. undo must be set, and both uses in this file set it.
    std::function<void()> undo;
    ~Reenable() { undo(); }
};

}  // namespace

// Everything the choices offer is read once here: the warehouses, the cost method, and the type
// and place lists. A later change in those tables shows only in a newly made form. Each combo's
// item index is kept in line with a parallel id list, which runQuery and AddSingleGoodsNo use to
// turn a position into an id.
TRECALCFORM::TRECALCFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("RECALCFORM"));
    SetCaption(QStringLiteral("產品重算數量及成本畫面"));
    SetHelpContext(32);
    SetDefaultCloseAction(caFree);
    TDatabase& db = *ProgramContext().database;
    Query1.SetDatabaseName(db.DatabaseName());

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("請選擇倉庫"), this));
    cbStoreChoice = NewNamed<QComboBox>("cbStoreChoice", this);
    cbStoreChoice->addItem(QStringLiteral("全部倉庫"));
    // Index 0 of cbStoreChoice is "全部倉庫". This entry only keeps storeIds_ in line with the combo
    // and is never turned into a filter, since runQuery and AddSingleGoodsNo read ids only for
    // indexes above 0.
    storeIds_ << QStringLiteral("999");
    auto stores = OpenBound(db, QStringLiteral("SELECT STOREID, STORENAME FROM STORE"));
    for (stores->First(); !stores->Eof(); stores->Next()) {
        storeIds_ << stores->Fields()[0]->AsString();
        cbStoreChoice->addItem(stores->Fields()[1]->AsString());
    }
    top->addWidget(cbStoreChoice);
    // The method is read from the first SYSTEMS row once; btnReCostClick and ShowCostTrace decide
    // by this copy for as long as the form lives.
    CostType =
        OpenBound(db, QStringLiteral("SELECT COSTTYPE FROM SYSTEMS"))->Fields()[0]->AsString();
    lblCostType =
        NewNamed<QLabel>("lblCostType", QStringLiteral("目前成本的計算方式：") + CostType, this);
    top->addWidget(lblCostType);
    top->addStretch(1);
    layout->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* pnlChoice = NewNamed<QGroupBox>("pnlChoice", QStringLiteral("請選擇重算範圍"), this);
    auto* grid = new QGridLayout(pnlChoice);
    auto radio = [this](const char* name, const char* caption) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), this);
        r->setObjectName(QString::fromLatin1(name));
        connect(r, &QRadioButton::clicked, this, [this] { rangeClicked(); });
        return r;
    };
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        UpperCase(e);
        return e;
    };
    auto combo = [this](const char* name, const QString& sql, QStringList& ids) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        auto q = OpenBound(*ProgramContext().database, sql);
        for (q->First(); !q->Eof(); q->Next()) {
            ids << q->Fields()[0]->AsString();
            c->addItem(q->Fields()[1]->AsString());
        }
        // Nothing is chosen at first, so currentIndex stays -1 until the user picks an item, and
        // CheckRecalcConditions turns that into a refusal.
        c->setCurrentIndex(-1);
        return c;
    };
    rbAllGoods = radio("rbAllGoods", "全部產品");
    rbGoodsName = radio("rbGoodsName", "產品名稱");
    rbGoodsType = radio("rbGoodsType", "產品類別");
    rbStorePlace = radio("rbStorePlace", "存放位置");
    rbLikeNo = radio("rbLikeNo", "產品編號");
    rbSingleNo = radio("rbSingleNo", "單一產品編號");
    edtGoodsName = edit("edtGoodsName");
    QStringList typeIds, placeIds;
    cbGoodsType1 =
        combo("cbGoodsType1", QStringLiteral("SELECT TYPEID, TYPEA FROM PHRASE01"), typeIds);
    // Only the first type combo's ids are kept, and runQuery looks up the positions of both type
    // combos in typeIds_. Both reads of PHRASE01 must therefore list their rows in the same order.
    // The place combos share placeIds_ the same way.
    typeIds_ = typeIds;
    typeIds.clear();
    cbGoodsType2 =
        combo("cbGoodsType2", QStringLiteral("SELECT TYPEID, TYPEA FROM PHRASE01"), typeIds);
    cbStorePlace1 = combo("cbStorePlace1",
                          QStringLiteral("SELECT PLACEID, PLACENAME FROM STOREPLACE"), placeIds);
    placeIds_ = placeIds;
    placeIds.clear();
    cbStorePlace2 = combo("cbStorePlace2",
                          QStringLiteral("SELECT PLACEID, PLACENAME FROM STOREPLACE"), placeIds);
    edtLikeNo = edit("edtLikeNo");
    edtGoodsNo = edit("edtGoodsNo");
    cbGoodsNo = NewNamed<QComboBox>("cbGoodsNo", this);
    cbGoodsName = NewNamed<QComboBox>("cbGoodsName", this);
    lblCBCnt = NewNamed<QLabel>("lblCBCnt", this);
    grid->addWidget(rbAllGoods, 0, 0);
    grid->addWidget(rbGoodsName, 1, 0);
    grid->addWidget(edtGoodsName, 1, 1, 1, 3);
    AddRangeRow(grid, 2, rbGoodsType, cbGoodsType1, cbGoodsType2);
    AddRangeRow(grid, 3, rbStorePlace, cbStorePlace1, cbStorePlace2);
    grid->addWidget(rbLikeNo, 4, 0);
    grid->addWidget(edtLikeNo, 4, 1, 1, 3);
    grid->addWidget(rbSingleNo, 5, 0);
    grid->addWidget(edtGoodsNo, 5, 1);
    grid->addWidget(cbGoodsNo, 5, 2);
    grid->addWidget(cbGoodsName, 5, 3);
    grid->addWidget(lblCBCnt, 5, 4);
    body->addWidget(pnlChoice, 1);

    auto* buttons = new QVBoxLayout;
    auto button = [this, buttons](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnExeSQL = button("btnExeSQL", "執行查詢");
    btnReQTY = button("btnReQTY", "重算庫存數量");
    btnReCost = button("btnReCost", "重算成本");
    btnPrint = button("btnPrint", "列    印");
    btnText = button("btnText", "轉成文字檔");
    btnExit = button("btnExit", "離 開");
    lblChoiceCnt = NewNamed<QLabel>("lblChoiceCnt", this);
    buttons->addWidget(lblChoiceCnt);
    buttons->addStretch(1);
    body->addLayout(buttons);
    layout->addLayout(body);

    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(&DataSource1);
    // The field names are the column aliases RecalcListSql gives, so the grid binds to them by
    // name.
    const char* columns[][2] = {
        {"StoreName", "倉庫名稱"}, {"GoodsNo", "產品編號"},   {"GoodsName", "產品名稱"},
        {"StartQty", "期初數量"},  {"NewCost", "期初成本"},   {"AllQty", "不分倉庫量"},
        {"StockQty", "倉庫數量"},  {"GoodsCost", "單位成本"},
    };
    for (const auto& c : columns) {
        DBGridColumn& col =
            DBGrid1->AddColumn(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]), 100);
        col.ReadOnly = true;
        // Picks the five figure columns (StartQty, NewCost, AllQty, StockQty, GoodsCost); the text
        // columns keep no mask.
        if (QByteArray(c[0]).contains("Qty") || QByteArray(c[0]).contains("Cost"))
            col.DisplayFormat = QString::fromLatin1(kQtyFormat);
    }
    DBGrid1->ApplyColumns();
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    layout->addWidget(DBGrid1, 1);

    pmSubMenu = NewNamed<QMenu>("pmSubMenu", this);
    pmSubMenu->addAction(QStringLiteral("這個產品的成本計算方法"), this,
                         [this] { Application::Guard([this] { ShowCostTrace(); }); });
    pmSubMenu->addAction(QStringLiteral("在指定倉庫的出入庫情形"), this,
                         [this] { Application::Guard([this] { ShowMovements(); }); });
    // Copy, cut and paste act on the focused edit, as the main window's edit menu does.
    auto* editActions = new StandardActions(this);
    pmSubMenu->addSeparator();
    pmSubMenu->addAction(editActions->EditCopy);
    pmSubMenu->addAction(editActions->EditPaste);
    pmSubMenu->addAction(editActions->EditCut);
    editActions->UpdateOnShow(pmSubMenu);
    // The popup's entries act on Query1's current record, not on the point that was clicked.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmSubMenu->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    // Calls each handler through a member pointer, so every button except Exit runs inside
    // Application::Guard.
    auto click = [this](QPushButton* b, void (TRECALCFORM::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { Application::Guard([this, handler] { (this->*handler)(); }); });
    };
    click(btnExeSQL, &TRECALCFORM::btnExeSQLClick);
    click(btnReQTY, &TRECALCFORM::btnReQTYClick);
    click(btnReCost, &TRECALCFORM::btnReCostClick);
    click(btnPrint, &TRECALCFORM::btnPrintClick);
    click(btnText, &TRECALCFORM::btnTextClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { Close(); });
    connect(edtGoodsNo, &QLineEdit::returnPressed, this,
            [this] { Application::Guard([this] { AddSingleGoodsNo(); }); });
    // Return in the name field only moves focus to the query button; the query runs when that
    // button is pressed.
    connect(edtGoodsName, &QLineEdit::returnPressed, btnExeSQL, [this] { btnExeSQL->setFocus(); });
    connect(cbStoreChoice, QOverload<int>::of(&QComboBox::activated), rbAllGoods,
            [this] { rbAllGoods->setFocus(); });
    connect(cbGoodsType1, QOverload<int>::of(&QComboBox::activated), cbGoodsType2,
            [this] { cbGoodsType2->setFocus(); });
    connect(cbStorePlace1, QOverload<int>::of(&QComboBox::activated), cbStorePlace2,
            [this] { cbStorePlace2->setFocus(); });
    // setChecked does not emit clicked, so rangeClicked is called directly to set the enabled
    // state for the all-goods range.
    rbAllGoods->setChecked(true);
    rangeClicked();
    resize(1000, 640);
}

// CALCCOST is cleared on every showing, so ShowCostTrace refuses until a cost recalculation has
// run again.
void TRECALCFORM::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // A trace left from an earlier run would describe costs that may have changed since.
    ExecBound(*ProgramContext().database, QStringLiteral("DELETE FROM CALCCOST"));
    cbStoreChoice->setFocus();
}

// Enables only the inputs of the checked range. The others keep their contents and runQuery still
// reads them, but RecalcListSql uses only the inputs of the chosen range.
void TRECALCFORM::rangeClicked() {
    edtGoodsName->setEnabled(rbGoodsName->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(cbGoodsType1), static_cast<QWidget*>(cbGoodsType2)})
        w->setEnabled(rbGoodsType->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(cbStorePlace1), static_cast<QWidget*>(cbStorePlace2)})
        w->setEnabled(rbStorePlace->isChecked());
    edtLikeNo->setEnabled(rbLikeNo->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(edtGoodsNo), static_cast<QWidget*>(cbGoodsNo),
                       static_cast<QWidget*>(cbGoodsName)})
        w->setEnabled(rbSingleNo->isChecked());
}

// Collects the controls into conditions, lets CheckRecalcConditions refuse them, and reopens
// Query1 on the statement RecalcListSql builds. "全部產品" sets no range, so c.range keeps the value
// it was constructed with.
bool TRECALCFORM::runQuery() {
    TRecalcConditions c;
    const int store = cbStoreChoice->currentIndex();
    // Index 0 leaves storeId null, which RecalcListSql takes as every warehouse.
    if (store > 0) c.storeId = storeIds_.value(store).toInt();
    if (rbGoodsName->isChecked()) c.range = TRecalcRange::GoodsName;
    if (rbGoodsType->isChecked()) c.range = TRecalcRange::GoodsType;
    if (rbStorePlace->isChecked()) c.range = TRecalcRange::StorePlace;
    if (rbLikeNo->isChecked()) c.range = TRecalcRange::GoodsNoPrefix;
    if (rbSingleNo->isChecked()) c.range = TRecalcRange::SingleGoodsNo;
    c.goodsName = edtGoodsName->text();
    // Positions are kept even when they are -1, so the check can tell that a combo is unchosen;
    // ids are looked up only for a chosen combo.
    c.type1Pos = cbGoodsType1->currentIndex();
    c.type2Pos = cbGoodsType2->currentIndex();
    if (c.type1Pos >= 0) c.type1Id = typeIds_.value(c.type1Pos).toInt();
    if (c.type2Pos >= 0) c.type2Id = typeIds_.value(c.type2Pos).toInt();
    c.place1Pos = cbStorePlace1->currentIndex();
    c.place2Pos = cbStorePlace2->currentIndex();
    if (c.place1Pos >= 0) c.place1Id = placeIds_.value(c.place1Pos).toInt();
    if (c.place2Pos >= 0) c.place2Id = placeIds_.value(c.place2Pos).toInt();
    c.goodsNoPrefix = edtLikeNo->text();
    // The single goods numbers are the ones collected in cbGoodsNo by AddSingleGoodsNo, not the
    // text in edtGoodsNo.
    for (int i = 0; i < cbGoodsNo->count(); ++i) c.goodsNos << cbGoodsNo->itemText(i);
    const QString refusal = CheckRecalcConditions(c);
    if (!refusal.isEmpty()) {
        Msg(refusal);
        return false;
    }
    BoundParams params;
    const QString sql = RecalcListSql(c, params);
    WaitCursor wait;
    // The query is closed before its text changes. Parameters are bound by name after the text is
    // set, because RecalcListSql chose the names.
    Query1.Close();
    Query1.SQL().Clear();
    Query1.SQL().Add(sql);
    for (const auto& [name, value] : params) Query1.ParamByName(name)->SetValue(value);
    Query1.Open();
    lblChoiceCnt->setText(QStringLiteral("共有") + QString::number(Query1.RecordCount()) +
                          QStringLiteral("筆"));
    return true;
}

void TRECALCFORM::btnExeSQLClick() { runQuery(); }

// Checks the typed number against the chosen warehouse, or against all goods when index 0 is
// chosen, then appends it with its name to the two parallel combos. A number is reported as
// unknown before it is reported as a repeat; for example, typing A1 a second time gives
// "A1產品編號己重複！".
void TRECALCFORM::AddSingleGoodsNo() {
    const QString number = edtGoodsNo->text();
    QStringList already;
    for (int i = 0; i < cbGoodsNo->count(); ++i) already << cbGoodsNo->itemText(i);
    const int store = cbStoreChoice->currentIndex();
    QString name;
    const QString refusal = CheckSingleGoodsNo(
        *ProgramContext().database,
        store > 0 ? QVariant(storeIds_.value(store).toInt()) : QVariant(), number, already, name);
    if (!refusal.isEmpty()) {
        Msg(refusal);
        return;
    }
    cbGoodsNo->addItem(number);
    cbGoodsName->addItem(name);
    // Shows the new pair in both combos; the count label tells how many numbers runQuery will
    // match.
    cbGoodsNo->setCurrentIndex(cbGoodsNo->count() - 1);
    cbGoodsName->setCurrentIndex(cbGoodsName->count() - 1);
    lblCBCnt->setText(QString::number(cbGoodsNo->count()));
    edtGoodsNo->setFocus();
    edtGoodsNo->setCursorPosition(0);
}

// Walks every record of the list to take the store, goods and opening quantity, then moves back to
// the record that was current so the grid keeps its position. The position is restored only for a
// positive RecNo.
std::vector<TStockRow> TRECALCFORM::listRows() {
    std::vector<TStockRow> rows;
    const int current = Query1.RecNo();
    for (Query1.First(); !Query1.Eof(); Query1.Next())
        rows.push_back({Query1.FieldByName(QStringLiteral("StoreID"))->AsInteger(),
                        Query1.FieldByName(QStringLiteral("GoodsID"))->AsInteger(),
                        Query1.FieldByName(QStringLiteral("StartQty"))->AsFloat()});
    if (current > 0) Query1.SetRecNo(current);
    return rows;
}

void TRECALCFORM::setControlsEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{btnExeSQL, btnReQTY, btnReCost, btnPrint,
                                                      btnText, DBGrid1, btnExit})
        w->setEnabled(on);
}

// Refuses a list that is not open or is empty. Up to limit rows go ahead without asking; more rows
// bring a Yes/No question whose default is No.
bool TRECALCFORM::confirmMany(int limit) {
    if (!Query1.Active() || Query1.IsEmpty()) {
        Msg(QStringLiteral("沒有資料可供重新計算!!!"));
        return false;
    }
    if (Query1.RecordCount() <= limit) return true;
    return MessageBox(QStringLiteral("你所執行的筆數太多,會執行很久,是否真的執行!!"), kProductName,
                      MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2) == IDYES;
}

// Takes the rows first, then disables the controls for the run. The progress callback returns
// false once the user cancels, and RecalcStockQty stops after the batch it is writing. The
// completion message appears only when every row was written, but the list is queried again in
// every case so it shows what was written.
void TRECALCFORM::btnReQTYClick() {
    if (!confirmMany(kQtyRowsWithoutQuestion)) return;
    const std::vector<TStockRow> rows = listRows();
    setControlsEnabled(false);
    Reenable again{[this] { setControlsEnabled(true); }};
    TmProgressWnd progress(this);
    progress.SetCaption(QStringLiteral("重算庫存數量"));
    progress.SetMax(static_cast<int>(rows.size()));
    progress.SetCancellable(true);
    progress.Show();
    const int done = RecalcStockQty(*ProgramContext().database, rows, [&](int n, int) {
        progress.SetPosition(n);
        return !progress.Cancelled();
    });
    progress.Close();
    if (done == static_cast<int>(rows.size()))
        Msg(QStringLiteral("您所選擇的範圍庫存數量己經重算完成了"));
    // runQuery reads the controls as they are now, not as they were when the list was queried, and
    // it may refuse them.
    runQuery();
}

void TRECALCFORM::btnReCostClick() {
    // The method is checked before the row-count question, so an unusable method is reported at
    // once.
    const TCostMethod method = CostMethodOf(CostType);
    if (method == TCostMethod::Unknown) {
        Msg(QStringLiteral("目前成本的計算方式「") + CostType +
            QStringLiteral("」不是固定成本、最新成本或加權平均成本，無法重算成本!"));
        return;
    }
    if (!confirmMany(kCostRowsWithoutQuestion)) return;
    // Adjacent rows of one goods collapse into one entry, so the progress and the completion check
    // count goods, not rows.
    const std::vector<int> goods = GoodsOfRows(listRows());
    setControlsEnabled(false);
    Reenable again{[this] { setControlsEnabled(true); }};
    TmProgressWnd progress(this);
    progress.SetCaption(QStringLiteral("重算成本"));
    progress.SetMax(static_cast<int>(goods.size()));
    progress.SetCancellable(true);
    progress.Show();
    const int done = RecalcGoodsCost(*ProgramContext().database, method, goods, [&](int n, int) {
        progress.SetPosition(n);
        return !progress.Cancelled();
    });
    progress.Close();
    if (done == static_cast<int>(goods.size()))
        Msg(QStringLiteral("您所選擇的範圍成本己經重算完成了"));
    runQuery();
}

// Lays out the list sheet: the title, print date and page number in the page header, one column
// per list field, and five totals in the summary. Each column starts where the last one ended
// (0+20=20, 20+24=44 … 172+25=197), which matches the 197-wide title and rules.
void BuildRecalcReport(Report& report, const QString& paperKind, const QString& printDate) {
    report.caption = QStringLiteral("產品庫存成本明細表");
    report.printDate = printDate;
    // "DOT" takes a 216 by 279 page with a larger top margin; any other kind takes A4.
    report.page = paperKind == QStringLiteral("DOT")
                      ? PageSetup::custom(216, 279).withMargins(0, 36, 6.35, 6.35)
                      : PageSetup::a4().withMargins(6, 30, 6.35, 6.35);
    const QString fmt = QString::fromLatin1(kQtyFormat);
    ReportBand& head = report.pageHeader();
    head.height = 24;
    const ReportFont titleFont(QStringLiteral("新細明體"), 14, true);
    head.addLabel(0, 1, 197, 8, report.caption, titleFont, Qt::AlignCenter);
    head.addSystemValue(0, 11, 80, 5, ReportItem::System::Date, QStringLiteral("列印日期： "));
    head.addSystemValue(150, 11, 47, 5, ReportItem::System::PageNumber, QStringLiteral("頁次："),
                        {}, Qt::AlignRight | Qt::AlignVCenter);
    ReportBand& detail = report.detail();
    detail.height = 5.5;
    AddListColumns(head, 17, detail,
                   {{"倉庫別", "StoreName", 0, 20, false},
                    {"產品編號", "GoodsNo", 20, 24, false},
                    {"產品名稱", "GoodsName", 44, 40, false},
                    {"期初量", "StartQty", 84, 18, true},
                    {"期初成本", "NewCost", 102, 20, true},
                    {"不分倉庫量", "AllQty", 122, 25, true},
                    {"倉庫數量", "StockQty", 147, 25, true},
                    {"單位成本", "GoodsCost", 172, 25, true}},
                   fmt);
    // The rule under the titles, which sit at 17, lies just inside the header's height of 24.
    head.addLine(0, 23.5, 197, 23.5);
    ReportBand& sum = report.summary();
    sum.height = 32;
    sum.addLine(0, 1, 197, 1);
    const struct {
        const char* label;
        const char* field;
    } totals[] = {{"期初數量合計：", "StartQty"},
                  {"期初成本合計：", "NewCost"},
                  {"不分倉庫量合計：", "AllQty"},
                  {"倉庫數量合計：", "StockQty"},
                  {"單位成本合計：", "GoodsCost"}};
    // Totals are placed 5.5 apart starting at 3: 3, 8.5, 14, 19.5 and 25. The last one ends at 30,
    // inside the summary height of 32, and each sums its detail field with the same mask.
    double y = 3;
    for (const auto& t : totals) {
        sum.addLabel(100, y, 45, 5, QString::fromUtf8(t.label), {},
                     Qt::AlignRight | Qt::AlignVCenter);
        sum.addSum(147, y, 50, 5, detail, QString::fromLatin1(t.field), fmt);
        y += 5.5;
    }
}

// An empty paper kind means the choice was cancelled; without an open list there is nothing to
// print.
void TRECALCFORM::btnPrintClick() {
    const QString paper = ChoosePaperKind(choosePaper);
    if (paper.isEmpty() || !Query1.Active()) return;
    PreviewDataSetReport(
        Query1,
        [&](Report& report) {
            BuildRecalcReport(report, paper, DateStrToRoc(ProgramContext().today()));
        },
        this, QStringLiteral("RecalcPreview"));
}

void TRECALCFORM::btnTextClick() {
    ExportGridText(this, DBGrid1, Query1, QStringLiteral("產品庫存及成本明細表.txt"), chooseFile);
}

// The trace exists only after a cost recalculation since the form was shown, because showEvent and
// RecalcGoodsCost both clear CALCCOST. The view gets the current row's goods and a mode taken from
// the cost method read when the form was made: 1 for fixed, 2 for latest, 3 for anything else.
void TRECALCFORM::ShowCostTrace() {
    TDatabase& db = *ProgramContext().database;
    if (ScalarBound(db, QStringLiteral("SELECT COUNT(*) FROM CALCCOST")) == 0) {
        Msg(QStringLiteral("你必需按重算成本後，才能看的到其計算方法....."));
        return;
    }
    if (!Query1.Active() || Query1.IsEmpty()) return;
    const TCostMethod method = CostMethodOf(CostType);
    auto* view = CreateForm<TShowCalcCostForm>();
    view->ViewMode = method == TCostMethod::Fixed ? 1 : method == TCostMethod::Latest ? 2 : 3;
    view->ViewGoodsID = Query1.FieldByName(QStringLiteral("GoodsID"))->AsString();
    view->chooseFile = chooseFile;
    view->ShowModal();
    view->Free();
}

// Opens the view in mode 4 on the current row's warehouse and goods. Eof is checked as well,
// because the current record's fields are read.
void TRECALCFORM::ShowMovements() {
    if (!Query1.Active() || Query1.IsEmpty() || Query1.Eof()) {
        Msg(QStringLiteral("請先查詢出重算的範圍!!!"));
        return;
    }
    auto* view = CreateForm<TShowCalcCostForm>();
    view->ViewMode = 4;
    view->ViewStoreID = Query1.FieldByName(QStringLiteral("StoreID"))->AsString();
    view->ViewGoodsID = Query1.FieldByName(QStringLiteral("GoodsID"))->AsString();
    view->chooseFile = chooseFile;
    view->ShowModal();
    view->Free();
}
