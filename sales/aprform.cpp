// The estimate sheet's form and the goods window: widgets and the handlers that call the sheet's
// rules.
#include "sales/aprform.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "basicdata/tchcusfac1form.h"
#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/rounding.h"
#include "core/sharedroutines.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"
#include "sales/outdataform.h"
#include "sales/quoteform.h"

namespace {

// The column count comes from the heads; sgSheet is made with none and gets its columns in
// ShowSheet.
QTableWidget* NewGrid(QWidget* parent, const char* name, const QStringList& heads,
                      const QString& hint) {
    auto* g = new QTableWidget(0, static_cast<int>(heads.size()), parent);
    g->setObjectName(QString::fromUtf8(name));
    g->setHorizontalHeaderLabels(heads);
    // Cells are never edited in place; all changes go through double-click handlers that rebuild
    // the grid.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setToolTip(hint);
    return g;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

// A new item per call; the table takes it over in place of any item already in that cell.
void Cell(QTableWidget* g, int row, int col, const QString& text) {
    g->setItem(row, col, new QTableWidgetItem(text));
}

// The dual-list choice of the categories: shown names on the right, the others on the left.
QStringList ChooseInDialog(QWidget* parent, const QStringList& shown, const QStringList& others,
                           bool& ok) {
    // The dialog lives on the stack, so its lists and buttons go when the function returns.
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("觀看欄位選擇"));
    auto* grid = new QGridLayout(&d);
    grid->addWidget(new QLabel(QStringLiteral("不觀看的欄位"), &d), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("觀看欄位"), &d), 0, 2);
    auto* left = new QListWidget(&d);
    auto* right = new QListWidget(&d);
    left->addItems(others);
    right->addItems(shown);
    auto* moves = new QVBoxLayout;
    auto* toRight = new QPushButton(QStringLiteral(">"), &d);
    auto* toLeft = new QPushButton(QStringLiteral("<"), &d);
    moves->addWidget(toRight);
    moves->addWidget(toLeft);
    grid->addWidget(left, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(right, 1, 2);
    auto move = [](QListWidget* from, QListWidget* to) {
        // takeItem returns null when no row is current, so a click with nothing selected moves
        // nothing; a moved name is appended at the end of the other list.
        if (QListWidgetItem* item = from->takeItem(from->currentRow())) to->addItem(item);
    };
    QObject::connect(toRight, &QPushButton::clicked, &d, [=] { move(left, right); });
    QObject::connect(toLeft, &QPushButton::clicked, &d, [=] { move(right, left); });
    auto* buttons = new QDialogButtonBox(&d);
    buttons->addButton(QStringLiteral("確認"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("求助"), QDialogButtonBox::HelpRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    grid->addWidget(buttons, 2, 0, 1, 3);
    // The right list is returned even on cancel; callers must look at ok before using it.
    ok = d.exec() == QDialog::Accepted;
    QStringList chosen;
    for (int i = 0; i < right->count(); ++i) chosen << right->item(i)->text();
    return chosen;
}

}  // namespace

// --- the goods window

TSTForm::TSTForm(QWidget* parent) : TForm(parent) {
    setObjectName(QStringLiteral("STForm"));
    SetCaption(QStringLiteral("STForm"));
    auto* layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setMinimumSize(200, 150);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    lblNo = new QLabel(this);
    lblName = new QLabel(this);
    lblPrice = new QLabel(this);
    lblPrice2 = new QLabel(this);
    layout->addWidget(Image1);
    layout->addWidget(Memo1);
    for (QLabel* l : {lblNo, lblName, lblPrice, lblPrice2}) layout->addWidget(l);
}

void TSTForm::ShowGoods(int goodsId) {
    const WaitCursor wait;
    TDatabase& db = *ProgramContext().database;
    const auto pic =
        OpenBound(db, QStringLiteral("SELECT PIC FROM PIC1 WHERE PICID = :ID"), {{"ID", goodsId}});
    QPixmap image;
    // A missing picture leaves an empty pixmap, which clears the image of the goods shown before.
    if (!pic->IsEmpty()) image.loadFromData(pic->Fields()[0]->AsVariant().toByteArray());
    Image1->setPixmap(image);
    const auto g = OpenBound(db,
                             QStringLiteral("SELECT NOTE, GOODSNO, GOODSNAME, PRICE3, PRICE3A FROM "
                                            "GOODS WHERE GOODSID = :ID"),
                             {{"ID", goodsId}});
    // With no goods row the text and labels keep what the previous goods showed.
    if (g->IsEmpty()) return;
    Memo1->setPlainText(g->FieldByName("NOTE")->AsString());
    lblNo->setText(QStringLiteral("產品編號：") + g->FieldByName("GOODSNO")->AsString());
    lblName->setText(QStringLiteral("產品名稱：") + g->FieldByName("GOODSNAME")->AsString());
    lblPrice->setText(QStringLiteral("零售價：") + g->FieldByName("PRICE3")->AsString());
    lblPrice2->setText(QStringLiteral("會員價：") + g->FieldByName("PRICE3A")->AsString());
}

// --- the estimate sheet

TAPRForm::TAPRForm(QWidget* parent)
    : TForm(parent), sheet_(std::make_unique<TEstimateSheet>(ProgramContext())) {
    setObjectName(QStringLiteral("APRForm"));
    SetCaption(QStringLiteral("估價單"));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QGridLayout;
    edtNo = NewNamed<QLineEdit>("edtNo", this);
    edtDate = NewNamed<QLineEdit>("edtDate", this);
    edtDate->setInputMask(QStringLiteral("999/99/99;_"));
    edtCusNo = NewNamed<QLineEdit>("edtCusNo", this);
    edtCusNo->setReadOnly(true);
    edtCusName = new QLineEdit(this);
    edtCusName->setReadOnly(true);
    btnCus = Button(this, "btnCus", QStringLiteral("..."));
    edtValid = NewNamed<QLineEdit>("edtValid", this);
    edtValid->setInputMask(QStringLiteral("999/99/99;_"));
    memRemark = NewNamed<QPlainTextEdit>("memRemark", this);
    memRemark->setMaximumHeight(50);
    AddCaptioned(head, 0, 0, QStringLiteral("估價單號"), edtNo);
    AddCaptioned(head, 0, 2, QStringLiteral("估價日期"), edtDate);
    AddCaptioned(head, 0, 4, QStringLiteral("廠商/客戶編號"), edtCusNo);
    head->addWidget(btnCus, 0, 6);
    head->addWidget(edtCusName, 0, 7);
    AddCaptioned(head, 1, 0, QStringLiteral("有效日期"), edtValid);
    head->addWidget(new QLabel(QStringLiteral("備註"), this), 1, 2);
    head->addWidget(memRemark, 1, 3, 1, 5);
    btnNew = Button(this, "btnNew", QStringLiteral("新增單據"));
    btnToSlip = Button(this, "btnToSlip", QStringLiteral("存成銷貨單"));
    btnToQuote = Button(this, "btnToQuote", QStringLiteral("存成報價單"));
    // The four price kinds as radio buttons in two columns.
    rgKind = NewNamed<QGroupBox>("rgKind", this);
    // Button ids are the kind indexes, which idToggled hands to KindChanged.
    kindGroup_ = new QButtonGroup(rgKind);
    auto* kinds = new QGridLayout(rgKind);
    const QStringList kindNames = TEstimateSheet::KindNames();
    for (int k = 0; k < kindNames.size(); ++k) {
        auto* radio = new QRadioButton(kindNames[k], rgKind);
        kindGroup_->addButton(radio, k);
        // Two per row: kind 3 goes to row 1, column 1.
        kinds->addWidget(radio, k / 2, k % 2);
    }
    auto* handOver = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnNew, btnToSlip, btnToQuote, rgKind}) {
        handOver->addWidget(w);
        w->setVisible(false);  // shown by the staff key chord
    }
    handOver->addStretch(1);
    layout->addLayout(head);
    layout->addLayout(handOver);

    auto* body = new QHBoxLayout;
    sgType = NewGrid(this, "sgType", {QStringLiteral("產品類別")},
                     QStringLiteral("按兩下可以改變觀看欄位"));
    // The tooltip says double-click deletes; SheetDblClick hands the row to the sheet's Lower.
    sgSheet = NewGrid(this, "sgSheet", {}, QStringLiteral("按兩下可以刪除"));
    sgGoods =
        NewGrid(this, "sgGoods",
                {QStringLiteral("規格"), QStringLiteral("產品名稱"), QStringLiteral("零售價")},
                QStringLiteral("按兩下可以增加數量"));
    auto* middle = new QVBoxLayout;
    middle->addWidget(sgSheet, 1);
    auto* fileBar = new QHBoxLayout;
    btnSave = Button(this, "btnSave", QStringLiteral("儲存資料"));
    btnLoad = Button(this, "btnLoad", QStringLiteral("載入資料"));
    btnClear = Button(this, "btnClear", QStringLiteral("清除資料"));
    btnPrint = Button(this, "btnPrint", QStringLiteral("報表列印"));
    for (QPushButton* b : {btnSave, btnLoad, btnClear, btnPrint}) fileBar->addWidget(b);
    middle->addLayout(fileBar);
    body->addWidget(sgType, 1);
    body->addLayout(middle, 3);
    body->addWidget(sgGoods, 2);
    layout->addLayout(body, 1);

    // Every button handler runs inside Application::Guard, so a thrown error ends only that click.
    auto guarded = [this](QPushButton* b, void (TAPRForm::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { Application::Guard([this, handler] { (this->*handler)(); }); });
    };
    guarded(btnCus, &TAPRForm::CustomerClick);
    guarded(btnClear, &TAPRForm::btnClearClick);
    guarded(btnNew, &TAPRForm::btnNewClick);
    guarded(btnSave, &TAPRForm::btnSaveClick);
    guarded(btnLoad, &TAPRForm::btnLoadClick);
    guarded(btnPrint, &TAPRForm::btnPrintClick);
    guarded(btnToQuote, &TAPRForm::btnToQuoteClick);
    guarded(btnToSlip, &TAPRForm::btnToSlipClick);
    // idToggled fires for the button turned off too; only the one turned on changes the kind, so a
    // switch calls KindChanged once.
    connect(kindGroup_, &QButtonGroup::idToggled, this, [this](int k, bool on) {
        if (on) KindChanged(k);
    });
    connect(sgType, &QTableWidget::cellClicked, this,
            [this](int row, int) { Application::Guard([this, row] { CategoryClicked(row); }); });
    connect(sgType, &QTableWidget::cellDoubleClicked, this,
            [this] { Application::Guard([this] { ChooseCategories(); }); });
    connect(sgGoods, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        Application::Guard([this, row, col] { GoodsDblClick(row, col); });
    });
    connect(sgSheet, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { Application::Guard([this, row] { SheetDblClick(row); }); });

    // Overwrite confirmation is left to btnSaveClick, which asks its own question.
    AskSavePath = [this](const QString& title) {
        return QFileDialog::getSaveFileName(this, title, QStringLiteral("default.god"),
                                            QStringLiteral("產品資料檔(*.god)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    AskOpenPath = [this](const QString& title) {
        return QFileDialog::getOpenFileName(this, title, QString(),
                                            QStringLiteral("產品資料檔(*.god)"));
    };
    // Ask*, like PreviewHook, are replaceable members, so the file and category questions can be
    // answered without a dialog.
    AskCategories = [this](const QStringList& shown, const QStringList& others, bool& ok) {
        return ChooseInDialog(this, shown, others, ok);
    };
    // The staff key chords answer on any control of the form.
    for (const auto& [keys, handler] :
         {std::pair{QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), &TAPRForm::ToggleCost},
          std::pair{QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H), &TAPRForm::ToggleHandOver}}) {
        // WidgetWithChildrenShortcut makes the chords work while any child control has focus.
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, h = handler] { (this->*h)(); });
    }
    OnCreate = [this] { FormCreate(); };
}

TAPRForm::~TAPRForm() = default;

void TAPRForm::FormCreate() {
    // Checking kind 0 fires idToggled, so the sheet gets kind 0 and is shown before the number is
    // drawn.
    kindGroup_->button(0)->setChecked(true);
    sheet_->NewNumber();
    edtDate->setText(sheet_->Date);
    edtNo->setText(sheet_->Number);
    // The number may be typed only when the sheet's NumberKind is "4"; otherwise it stays as
    // drawn.
    edtNo->setReadOnly(sheet_->NumberKind != QStringLiteral("4"));
    LogFormUse(Caption());
    ShowSheet();
    // Saved categories are shown directly; without them the user is asked to choose first.
    if (sheet_->LoadCategories())
        ReadCategories();
    else
        ChooseCategories();
    // The form opens by asking for the customer.
    CustomerClick();
}

void TAPRForm::ReadCategories() {
    // Rows follow the sheet's category list one to one, which CategoryClicked relies on.
    sgType->setRowCount(static_cast<int>(sheet_->Categories.size()));
    for (int r = 0; r < sgType->rowCount(); ++r)
        Cell(sgType, r, 0, sheet_->Categories[static_cast<size_t>(r)].name);
}

void TAPRForm::ChooseCategories() {
    QStringList shown, others;
    for (const TGoodsType& t : sheet_->Categories) shown << t.name;
    // The left list gets every category not already shown, compared by name.
    for (const TGoodsType& t : sheet_->AllCategories())
        if (!shown.contains(t.name)) others << t.name;
    // Asks again until the sheet accepts the choice; cancel returns without touching the
    // categories or the grid.
    for (;;) {
        bool ok = false;
        const QStringList chosen = AskCategories(shown, others, ok);
        if (!ok) return;
        if (sheet_->ChooseCategories(chosen)) break;
    }
    ReadCategories();
}

void TAPRForm::CategoryClicked(int row) {
    // Clicks outside the category list are ignored.
    if (row < 0 || row >= static_cast<int>(sheet_->Categories.size())) return;
    // goods_ is replaced here and is what GoodsDblClick indexes, so the goods grid and goods_ stay
    // in step.
    goods_ = sheet_->CategoryGoods(sheet_->Categories[static_cast<size_t>(row)].typeId);
    sgGoods->setRowCount(static_cast<int>(goods_.size()));
    for (int r = 0; r < sgGoods->rowCount(); ++r) {
        // Column 0 holds the same text on every row; double-clicking it opens the goods window
        // instead of adding.
        Cell(sgGoods, r, 0, QStringLiteral("規格"));
        Cell(sgGoods, r, 1, goods_[static_cast<size_t>(r)].goodsName);
        Cell(sgGoods, r, 2, goods_[static_cast<size_t>(r)].retail);
    }
}

void TAPRForm::GoodsDblClick(int row, int column) {
    if (row < 0 || row >= static_cast<int>(goods_.size())) return;
    const int id = goods_[static_cast<size_t>(row)].goodsId.toInt();
    if (column == 0) {
        // An open goods window is reused; one is created only when none is found.
        auto* st = qobject_cast<TSTForm*>(TForm::FindForm(QStringLiteral("STForm")));
        if (!st) st = CreateForm<TSTForm>();
        st->ShowGoods(id);
        st->Show();
        return;
    }
    // The header is read first, so edits in the header fields reach the sheet before it changes.
    readHeader();
    // Adding leaves the cost view, so the sheet shows in its four columns again.
    costView_ = false;
    sheet_->AddGoods(id);
    ShowSheet();
}

void TAPRForm::SheetDblClick(int row) {
    costView_ = false;
    // Row 0 is the head, the last row the total.
    if (row < 1 || row > static_cast<int>(sheet_->Rows.size())) return;
    // Grid row r is sheet row r-1: with three goods, rows 1 to 3 map to 0 to 2, while the head row
    // and total row n+1 are ignored.
    sheet_->Lower(row - 1);
    ShowSheet();
}

void TAPRForm::KindChanged(int kind) {
    // A negative id means no button, so the kind stays.
    if (kind < 0) return;
    sheet_->SetKind(kind);
    ShowSheet();
}

void TAPRForm::ShowSheet() {
    const int n = static_cast<int>(sheet_->Rows.size());
    // The cost view adds cost and profit columns to the four others.
    const int cols = costView_ ? 6 : 4;
    sgSheet->clear();
    sgSheet->setColumnCount(cols);
    // One head row, n goods rows and one total row; the column heads are written as cells because
    // the table's own header is hidden.
    sgSheet->setRowCount(n + 2);
    sgSheet->horizontalHeader()->setVisible(false);
    const QString kind = TEstimateSheet::KindNames()[sheet_->Kind];
    const QStringList heads = {QStringLiteral("產品編號"), QStringLiteral("產品名稱"),
                               QStringLiteral("數量"),     kind,
                               QStringLiteral("成本"),     QStringLiteral("盈利")};
    for (int c = 0; c < cols; ++c) Cell(sgSheet, 0, c, heads[c]);
    double costSum = 0, profitSum = 0;
    for (int i = 0; i < n; ++i) {
        const TEstimateRow& r = sheet_->Rows[static_cast<size_t>(i)];
        Cell(sgSheet, i + 1, 0, r.goodsNo);
        Cell(sgSheet, i + 1, 1, r.goodsName);
        Cell(sgSheet, i + 1, 2, QString::number(r.qty, 'g', 15));
        Cell(sgSheet, i + 1, 3, sheet_->PriceText(i));
        if (!costView_) continue;
        // The price is read back from its text, so text that is not a number counts as 0.
        const double price = sheet_->PriceText(i).toDouble();
        const double cost = r.cost.toDouble();
        Cell(sgSheet, i + 1, 4, r.cost);
        Cell(sgSheet, i + 1, 5, QString::number(price - cost, 'g', 15));
        // A row with empty cost adds nothing to the cost total but still adds its whole price to
        // the profit: qty 2, price 100, cost 60 gives profit cell 40, cost sum +120, profit sum
        // +80.
        if (!r.cost.isEmpty()) costSum += r.qty * cost;
        profitSum += r.qty * (price - cost);
    }
    // The total text goes under the price column; in the cost view both sums are rounded by
    // RoundQty.
    Cell(sgSheet, n + 1, 3, sheet_->TotalText());
    if (costView_) {
        Cell(sgSheet, n + 1, 4,
             QStringLiteral("合計：") +
                 QString::number(RoundQty(ProgramContext(), costSum), 'g', 15));
        Cell(sgSheet, n + 1, 5,
             QStringLiteral("合計：") +
                 QString::number(RoundQty(ProgramContext(), profitSum), 'g', 15));
    }
    // The goods grid is hidden while costs show and comes back with the normal view.
    sgGoods->setVisible(!costView_);
}

void TAPRForm::readHeader() {
    sheet_->Number = edtNo->text().trimmed();
    sheet_->Date = edtDate->text();
    // A date with only its separators left after dropping the mask's '_' counts as no date; any
    // other text is kept as it is.
    sheet_->ValidDate = edtValid->text().remove(QLatin1Char('_')) == QStringLiteral("//")
                            ? QString()
                            : edtValid->text();
    sheet_->Remark = memRemark->toPlainText();
}

// The sheet as it shows: the four columns without the head row, the price column ending with
// the total text.
void TAPRForm::btnPrintClick() {
    readHeader();
    // The data rows are the sheet's rows plus one last row holding only the total text.
    const int n = static_cast<int>(sheet_->Rows.size());
    MemoryDataSource rows({QStringLiteral("NO"), QStringLiteral("NAME"), QStringLiteral("QTY"),
                           QStringLiteral("PRICE")});
    for (int i = 0; i < n; ++i) {
        const TEstimateRow& r = sheet_->Rows[static_cast<size_t>(i)];
        rows.addRow(
            {r.goodsNo, r.goodsName, QString::number(r.qty, 'g', 15), sheet_->PriceText(i)});
    }
    rows.addRow({QString(), QString(), QString(), sheet_->TotalText()});

    const ReportFont text(QStringLiteral("新細明體"), 10);
    const ReportFont heading(QStringLiteral("標楷體"), 14, true);
    // 210 mm of paper less two 6.35 mm margins is 197.3, and the column widths 40, 87, 25 and 45
    // add up to 197.
    const double width = 197;
    Report report;
    report.caption = QStringLiteral("估價單");
    report.page = PageSetup::custom(210, 297).withMargins(6.35, 6.35, 6.35, 6.35);
    report.printDate = DateStrToRoc(ProgramContext().today());
    report.setSource(&rows);
    // On the page header, so the column heads follow it (a title band would come after them).
    ReportBand& title = report.pageHeader();
    title.height = 36;
    title.addLabel(0, 0, width, 8, LoginCompName, ReportFont(QStringLiteral("標楷體"), 16, true),
                   Qt::AlignHCenter | Qt::AlignVCenter);
    title.addLabel(0, 9, width, 7, QStringLiteral("估價單"), heading,
                   Qt::AlignHCenter | Qt::AlignVCenter);
    title.addLabel(0, 17, 120, 7, QStringLiteral("客戶:") + sheet_->CustomerName, heading);
    title.addSystemValue(0, 25, 80, 5, ReportItem::System::Date, QStringLiteral("製表日期："),
                         text);
    title.addLabel(90, 25, 80, 5, QStringLiteral("有效日期：") + sheet_->ValidDate, text);
    title.addLine(0, 35, width, 35);
    const struct {
        double x, w;
        QString head, field;
        bool right;
    } cols[] = {
        {0, 40, QStringLiteral("產品編號"), QStringLiteral("NO"), false},
        {40, 87, QStringLiteral("產品名稱"), QStringLiteral("NAME"), false},
        {127, 25, QStringLiteral("數量"), QStringLiteral("QTY"), true},
        {152, 45, TEstimateSheet::KindNames()[sheet_->Kind], QStringLiteral("PRICE"), true}};
    ReportBand& heads = report.columnHeader();
    heads.height = 7;
    ReportBand& detail = report.detail();
    detail.height = 6;
    for (const auto& c : cols) {
        const Qt::Alignment align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // Each head and field is 1 mm narrower than its column, leaving a gap between columns.
        heads.addLabel(c.x, 0.5, c.w - 1, 5, c.head, text, align);
        detail.addField(c.x, 0.5, c.w - 1, 5, c.field, {}, text, align);
    }
    heads.addLine(0, 6.5, width, 6.5);
    ReportDocument document(report);
    // With PreviewHook set, the document goes to the hook and no preview window opens.
    if (PreviewHook) {
        PreviewHook(document);
        return;
    }
    ReportPreview preview(document, this);
    preview.setWindowTitle(report.caption);
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

void TAPRForm::CustomerClick() {
    auto* picker = CreateForm<TCHCUSFAC1FORM>();
    picker->ShowModal();
    // The customer changes only on a choice; cancelling keeps the previous customer.
    if (picker->Chosen) {
        TQuery& q = picker->Query1;
        sheet_->CustomerId = q.FieldByName(QStringLiteral("CUSFACID"))->AsString();
        sheet_->CustomerNo = q.FieldByName(QStringLiteral("CUSFACNO"))->AsString();
        sheet_->CustomerName = q.FieldByName(QStringLiteral("CORP"))->AsString();
        edtCusNo->setText(sheet_->CustomerNo);
        edtCusName->setText(sheet_->CustomerName);
    }
    // The picker is freed whether a customer was chosen or not.
    picker->Free();
}

void TAPRForm::btnClearClick() {
    costView_ = false;
    sheet_->Clear();
    ShowSheet();
}

void TAPRForm::btnNewClick() {
    sheet_->NewNumber();
    edtDate->setText(sheet_->Date);
    // A new sheet's valid date starts as its own date.
    edtValid->setText(sheet_->Date);
    edtNo->setText(sheet_->Number);
    edtNo->setReadOnly(sheet_->NumberKind != QStringLiteral("4"));
    // The customer is cleared before the rows, so cancelling the picker leaves a sheet with no
    // customer.
    sheet_->CustomerId.clear();
    sheet_->CustomerNo.clear();
    sheet_->CustomerName.clear();
    edtCusNo->clear();
    edtCusName->clear();
    btnClearClick();
    CustomerClick();
}

void TAPRForm::btnSaveClick() {
    const QString path = AskSavePath(QStringLiteral("產品資料儲存"));
    if (path.isEmpty()) return;
    // An existing file is overwritten only after a yes; the file dialog itself does not ask.
    if (QFileInfo::exists(path) && MessageBox(QStringLiteral("檔案已經存在,\r\n確定要覆蓋嗎?"),
                                              kProductName, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    sheet_->SaveFile(path);
}

void TAPRForm::btnLoadClick() {
    const QString path = AskOpenPath(QStringLiteral("產品資料開啟"));
    if (path.isEmpty()) return;
    costView_ = false;
    // The grid is redrawn only when the load succeeds; the cost view is left either way.
    if (sheet_->LoadFile(path)) ShowSheet();
}

void TAPRForm::btnToQuoteClick() {
    const WaitCursor wait;
    readHeader();
    // An empty number means no quotation was made, and no form is opened.
    const QString no = sheet_->ToQuotation();
    if (no.isEmpty()) return;
    // An open quotation form is reused, otherwise one is made through the registry; if neither
    // gives one, nothing is shown.
    auto* quote = qobject_cast<TQUOTEFORM*>(TForm::FindForm(QStringLiteral("QUOTEFORM")));
    if (!quote)
        quote = qobject_cast<TQUOTEFORM*>(FormRegistry::Create(QStringLiteral("QUOTEFORM")));
    if (!quote) return;
    quote->LocateQuote(no);
    quote->SetWindowState(wsMaximized);
    quote->Show();
}

void TAPRForm::btnToSlipClick() {
    readHeader();
    auto* slip = qobject_cast<TOUTDATAFORM*>(TForm::FindForm(QStringLiteral("OUTDATAFORM")));
    if (!slip)
        slip = qobject_cast<TOUTDATAFORM*>(FormRegistry::Create(QStringLiteral("OUTDATAFORM")));
    if (!slip) return;
    // On an error the slip form is still enabled and shown, then the error is thrown on to the
    // click's Guard.
    try {
        sheet_->ToSalesSlip(slip->Rules());
    } catch (...) {
        slip->setEnabled(true);
        slip->SetWindowState(wsMaximized);
        slip->Show();
        throw;
    }
    slip->setEnabled(true);
    slip->SetWindowState(wsMaximized);
    slip->Show();
}

void TAPRForm::ToggleCost() {
    // The cost view opens only when the sheet has rows; closing it is always allowed.
    if (!costView_ && sheet_->Rows.empty()) return;
    costView_ = !costView_;
    ShowSheet();
}

void TAPRForm::ToggleHandOver() {
    // The cost view is left before the buttons are shown or hidden.
    if (costView_) {
        costView_ = false;
        ShowSheet();
    }
    // Each widget flips on its own, so all four stay in step only as long as nothing else changes
    // one of them.
    for (QWidget* w : std::initializer_list<QWidget*>{btnNew, btnToSlip, btnToQuote, rgKind})
        w->setVisible(!w->isVisible());
}

void TAPRForm::keyPressEvent(QKeyEvent* e) {
    // Escape only leaves the cost view; otherwise the key goes to TForm as usual.
    if (e->key() == Qt::Key_Escape && costView_) {
        costView_ = false;
        ShowSheet();
        return;
    }
    TForm::keyPressEvent(e);
}
