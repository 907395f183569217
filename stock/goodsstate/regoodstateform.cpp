// The goods state classification form and its print.
#include "stock/goodsstate/regoodstateform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/application.h"
#include "platform/ui/formlayoutstore.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/layouttable.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"
#include "stock/goodsstate/duallistdlg.h"

namespace {

// Shows an information box with only an OK button, titled kProductName; every notice and refusal
// of this form goes through it.
void Say(const QString& text) { MessageBox(text, kProductName, MB_OK | MB_ICONINFORMATION); }

// Enter in a choice moves the focus on, as the form's keyboard order asks.
class EnterMoves : public QObject {
  public:
    EnterMoves(QObject* parent, std::vector<std::pair<QWidget*, QWidget*>> moves)
        : QObject(parent), moves_(std::move(moves)) {
        for (const auto& [from, to] : moves_) from->installEventFilter(this);
    }
    // Only Return or keypad Enter on a watched source is taken: the focus jumps to the widget
    // paired with it, and returning true keeps the key from the source. Every other key or event
    // passes on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // When a source is listed more than once, the first pair naming it wins.
        for (const auto& [from, to] : moves_)
            if (from == watched) {
                to->setFocus();
                return true;
            }
        return false;
    }

  private:
    std::vector<std::pair<QWidget*, QWidget*>> moves_;
};

// The grid's columns: title, width in pixels.
const struct {
    const char* title;
    int width;
} kColumns[] = {{"倉庫名稱", 90},  {"運算前狀態", 80}, {"產品編號", 110},
                {"產品名稱", 180}, {"庫存數量", 80},   {"銷售總數量", 80},
                {"閒置天數", 70},  {"運算結果", 90},   {"運算後狀態", 80}};

}  // namespace

// Builds every control and fills the lookup lists from the database, then wires the signals. It
// then sets today's date and runs DateExit, so the range panel shows at once when that date
// parses; the saved thresholds are attached last.
TReGoodStateForm::TReGoodStateForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("ReGoodStateForm"));
    SetCaption(QStringLiteral("產品狀態更新作業"));
    SetDefaultCloseAction(caFree);
    TDatabase& db = *ProgramContext().database;
    // Object names matter here: FormLayoutStore at the end finds the stored EditW and CheckBox
    // values by these names.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto combo = [&](const char* name) {
        return static_cast<QComboBox*>(named(new QComboBox(this), name));
    };
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    cbStoreChoice = combo("cbStoreChoice");
    ComboBox1 = combo("ComboBox1");
    // storeIds_ is kept index for index with both warehouse combos. Its first key pairs with the
    // 全部倉庫 entry, then comes one key per STORE row, so storeIds_.value(currentIndex()) gives the
    // key of the selected entry.
    storeIds_ << 999;
    for (QComboBox* c : {cbStoreChoice, ComboBox1}) c->addItem(QStringLiteral("全部倉庫"));
    const LookupRows stores =
        LookupKeyed(db, QStringLiteral("SELECT STOREID, STORENAME FROM STORE ORDER BY STOREID"));
    storeIds_ << stores.keys;
    for (QComboBox* c : {cbStoreChoice, ComboBox1}) c->addItems(stores.texts);
    edtStDate = static_cast<QLineEdit*>(named(new QLineEdit(this), "edtStDate"));
    // The mask takes three digits, two and two, separated by slashes; DateExit then checks that
    // the text reads as a real date.
    edtStDate->setInputMask(QStringLiteral("999/99/99;_"));
    ComboBox5 = combo("ComboBox5");
    ComboBox6 = combo("ComboBox6");
    for (QComboBox* c : {ComboBox5, ComboBox6}) c->addItems(GoodsStateChoices());
    AddRangeRow(top, 0, new QLabel(QStringLiteral("請選擇倉庫"), this), cbStoreChoice, ComboBox1);
    AddCaptioned(top, 0, 4, QStringLiteral("請輸入日期"), edtStDate);
    AddRangeRow(top, 1, new QLabel(QStringLiteral("請選擇狀態"), this), ComboBox5, ComboBox6);
    layout->addLayout(top);

    // The range panel.
    pnlChoice = NewNamed<QGroupBox>("pnlChoice", QStringLiteral("請選擇重算範圍"), this);
    auto* range = new QGridLayout(pnlChoice);
    auto radio = [&](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, pnlChoice);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    rbGoodsName = radio("rbGoodsName", QStringLiteral("產品名稱"));
    rbGoodsType = radio("rbGoodsType", QStringLiteral("產品類別"));
    rbStorePlace = radio("rbStorePlace", QStringLiteral("存放位置"));
    rbGoodsNoRange = radio("rbGoodsNoRange", QStringLiteral("連續編號"));
    rbGoodsNoList = radio("rbGoodsNoList", QStringLiteral("不連續編號"));
    rbGoodsName->setChecked(true);
    edtGoodsName = static_cast<QLineEdit*>(named(new QLineEdit(pnlChoice), "edtGoodsName"));
    btnNames = NewPlainButton(this, "btnNames", QStringLiteral("....."));
    btnNames->setToolTip(QStringLiteral("選擇產品名稱"));
    ComboBox2 = combo("ComboBox2");
    cbGoodsType1 = combo("cbGoodsType1");
    cbGoodsType2 = combo("cbGoodsType2");
    const LookupRows types =
        LookupKeyed(db, QStringLiteral("SELECT TypeID, TYPEA FROM PHRASE01 ORDER BY TypeID"));
    // typeIds_ and placeIds_ follow their combos row for row with no leading extra entry, so a
    // combo index addresses them directly.
    typeIds_ = types.keys;
    for (QComboBox* c : {cbGoodsType1, cbGoodsType2}) c->addItems(types.texts);
    cbStorePlace1 = combo("cbStorePlace1");
    cbStorePlace2 = combo("cbStorePlace2");
    const LookupRows places = LookupKeyed(
        db, QStringLiteral("SELECT PlaceID, PlaceName FROM STOREPLACE ORDER BY PlaceID"));
    placeIds_ = places.keys;
    for (QComboBox* c : {cbStorePlace1, cbStorePlace2}) c->addItems(places.texts);
    // No type or place starts chosen, so conditions sees index -1 and refuses until both ends are
    // picked.
    for (QComboBox* c : {cbGoodsType1, cbGoodsType2, cbStorePlace1, cbStorePlace2})
        c->setCurrentIndex(-1);
    ComboBox3 = combo("ComboBox3");
    ComboBox4 = combo("ComboBox4");
    // Only goods that have STOCK rows, are of type N or B and have a non-empty name are offered.
    // The same list feeds both ends of the number range and the number chooser.
    auto goods = OpenBound(
        db, QStringLiteral("SELECT GOODSNO, GOODSNAME FROM GOODS WHERE GOODSID IN (SELECT GOODSID "
                           "FROM STOCK) AND (GOODSTYPE = 'N' OR GOODSTYPE = 'B') AND GOODSNAME "
                           "<> '' ORDER BY GOODSNO"));
    // goodsNos_ and goodsNosNames_ stay parallel, one entry per query row, while goodsNames_ keeps
    // each name once in the order first seen. For example, rows (A01, Bolt) and (A02, Bolt) give
    // two numbers but one name.
    for (goods->First(); !goods->Eof(); goods->Next()) {
        goodsNos_ << goods->Fields()[0]->AsString();
        goodsNosNames_ << goods->Fields()[1]->AsString();
        if (!goodsNames_.contains(goodsNosNames_.last())) goodsNames_ << goodsNosNames_.last();
    }
    ComboBox3->addItems(goodsNos_);
    ComboBox4->addItems(goodsNos_);
    edtGoodsNo = static_cast<QLineEdit*>(named(new QLineEdit(pnlChoice), "edtGoodsNo"));
    edtGoodsNo->setMaxLength(13);
    btnNos = NewPlainButton(this, "btnNos", QStringLiteral("....."));
    btnNos->setToolTip(QStringLiteral("選擇產品編號"));
    cbGoodsNo = combo("cbGoodsNo");
    cbGoodsName = combo("cbGoodsName");
    lblCBCnt = new QLabel(pnlChoice);
    range->addWidget(rbGoodsName, 0, 0);
    range->addWidget(edtGoodsName, 0, 1);
    range->addWidget(btnNames, 0, 2);
    range->addWidget(ComboBox2, 0, 3, 1, 2);
    AddRangeRow(range, 1, rbGoodsType, cbGoodsType1, cbGoodsType2);
    AddRangeRow(range, 2, rbStorePlace, cbStorePlace1, cbStorePlace2);
    AddRangeRow(range, 3, rbGoodsNoRange, ComboBox3, ComboBox4);
    range->addWidget(rbGoodsNoList, 4, 0);
    range->addWidget(edtGoodsNo, 4, 1);
    range->addWidget(btnNos, 4, 2);
    range->addWidget(cbGoodsNo, 4, 3);
    range->addWidget(cbGoodsName, 4, 4);
    range->addWidget(lblCBCnt, 4, 5);
    layout->addWidget(pnlChoice);
    // The range panel stays hidden until DateExit accepts the date.
    pnlChoice->setVisible(false);

    // Each radio button enables only its own inputs.
    const std::vector<std::pair<QRadioButton*, std::vector<QWidget*>>> inputs = {
        {rbGoodsName, {edtGoodsName, btnNames, ComboBox2}},
        {rbGoodsType, {cbGoodsType1, cbGoodsType2}},
        {rbStorePlace, {cbStorePlace1, cbStorePlace2}},
        {rbGoodsNoRange, {ComboBox3, ComboBox4}},
        {rbGoodsNoList, {edtGoodsNo, btnNos, cbGoodsNo, cbGoodsName}},
    };
    // The lambda holds its own copy of the table, so it still works after the constructor returns.
    // Each toggle re-enables all five groups by their checked state, and the direct call sets the
    // first state, where only the product name inputs are on.
    auto enableInputs = [inputs] {
        for (const auto& [r, ws] : inputs)
            for (QWidget* w : ws) w->setEnabled(r->isChecked());
    };
    for (const auto& entry : inputs)
        connect(entry.first, &QRadioButton::toggled, this, enableInputs);
    enableInputs();

    // The settings.
    GroupBox1 = NewNamed<QGroupBox>("GroupBox1", QStringLiteral("判斷條件設定"), this);
    auto* settings = new QGridLayout(GroupBox1);
    auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // An empty box still passes this validator, since the pattern allows zero digits.
    for (int i = 0; i < 9; ++i) {
        EditW[i] = new QLineEdit(GroupBox1);
        EditW[i]->setObjectName(QStringLiteral("EditW%1").arg(i + 1));
        EditW[i]->setValidator(digits);
    }
    const char* checks[] = {"計算暢銷", "計算普通", "計算滯銷", "計算呆料", "計算停用"};
    for (int i = 0; i < 5; ++i) {
        CheckBox[i] = new QCheckBox(QString::fromUtf8(checks[i]), GroupBox1);
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        CheckBox[i]->setChecked(true);
    }
    auto label = [this](const char* t) { return new QLabel(QString::fromUtf8(t), GroupBox1); };
    // Grid placement gives each box its meaning: EditW[0] is the 暢銷 lower bound and
    // EditW[1]/EditW[4] bound 普通. EditW[2]/EditW[5] bound 滯銷 and EditW[3] bounds 呆料; EditW[7] and
    // EditW[8] are the 停用 idle days and stock, and EditW[6] holds the average days.
    settings->addWidget(label("暢銷：  銷售數量＞＝"), 0, 0);
    settings->addWidget(EditW[0], 0, 1);
    settings->addWidget(CheckBox[0], 0, 4);
    settings->addWidget(label("普通：  銷售數量＞＝"), 1, 0);
    settings->addWidget(EditW[1], 1, 1);
    settings->addWidget(label("＜"), 1, 2);
    settings->addWidget(EditW[4], 1, 3);
    settings->addWidget(CheckBox[1], 1, 4);
    settings->addWidget(label("滯銷：  銷售數量＞＝"), 2, 0);
    settings->addWidget(EditW[2], 2, 1);
    settings->addWidget(label("＜"), 2, 2);
    settings->addWidget(EditW[5], 2, 3);
    settings->addWidget(CheckBox[2], 2, 4);
    settings->addWidget(label("呆料：  銷售數量＜"), 3, 0);
    settings->addWidget(EditW[3], 3, 1);
    settings->addWidget(CheckBox[3], 3, 4);
    settings->addWidget(label("停用： 閒置天數＞＝"), 4, 0);
    settings->addWidget(EditW[7], 4, 1);
    settings->addWidget(label("庫存量＜＝"), 4, 2);
    settings->addWidget(EditW[8], 4, 3);
    settings->addWidget(CheckBox[4], 4, 4);
    settings->addWidget(label("銷售平均天數設定"), 5, 0);
    settings->addWidget(EditW[6], 5, 1);
    btnSetDone = NewPlainButton(this, "btnSetDone", QStringLiteral("設定完畢"));
    settings->addWidget(btnSetDone, 5, 4);
    GroupBox1->setVisible(false);
    layout->addWidget(GroupBox1);
    // Each upper bound follows the lower bound of the state above it.
    connect(EditW[0], &QLineEdit::textEdited, this,
            [this](const QString& t) { EditW[4]->setText(t); });
    // For example, typing 50 into EditW[1] sets EditW[5] to 50, so 滯銷 ends just below where 普通
    // starts. textEdited is emitted only for user typing, so values restored from storage are not
    // copied.
    connect(EditW[1], &QLineEdit::textEdited, this,
            [this](const QString& t) { EditW[5]->setText(t); });
    // The 呆料 bound follows the 滯銷 lower bound in the same way: typing 20 into EditW[2] makes 滯銷
    // start at 20 and 呆料 cover sales below 20.
    connect(EditW[2], &QLineEdit::textEdited, this,
            [this](const QString& t) { EditW[3]->setText(t); });

    auto* buttons = new QHBoxLayout;
    btnReQTY = NewPlainButton(this, "btnReQTY", QStringLiteral("參數設定"));
    btnReCost = NewPlainButton(this, "btnReCost", QStringLiteral("產品狀態重估"));
    Button1 = NewPlainButton(this, "Button1", QStringLiteral("寫回資料庫"));
    Button2 = NewPlainButton(this, "Button2", QStringLiteral("列印"));
    btnExit = NewPlainButton(this, "btnExit", QStringLiteral("離 開"));
    lblChoiceCnt = NewNamed<QLabel>("lblChoiceCnt", this);
    for (QPushButton* b : {btnReQTY, btnReCost, Button1, Button2, btnExit}) buttons->addWidget(b);
    buttons->addWidget(lblChoiceCnt);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Write-back and print stay off until ReCostClick has filled Rows.
    Button1->setEnabled(false);
    Button2->setEnabled(false);

    // Several rows can be selected at once; PrintClick turns the selection into a list of goods
    // numbers.
    DBGrid1 = NewNamed<QTableWidget>("DBGrid1", this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::MultiSelection);
    DBGrid1->setColumnCount(static_cast<int>(std::size(kColumns)));
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        DBGrid1->setHorizontalHeaderItem(
            i, new QTableWidgetItem(QString::fromUtf8(kColumns[i].title)));
        DBGrid1->setColumnWidth(i, kColumns[i].width);
    }
    layout->addWidget(DBGrid1, 1);

    // Every button click runs through Application::Guard. btnReQTY only reveals the settings box
    // and puts the focus on the first threshold.
    auto guarded = [this](QPushButton* b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [f] { Application::Guard(f); });
    };
    guarded(btnReQTY, [this] {
        GroupBox1->setVisible(true);
        EditW[0]->setFocus();
    });
    guarded(btnSetDone, [this] { SetDoneClick(); });
    guarded(btnReCost, [this] { ReCostClick(); });
    guarded(Button1, [this] { WriteBackClick(); });
    guarded(Button2, [this] { PrintClick(); });
    guarded(btnExit, [this] { Close(); });
    guarded(btnNames, [this] { NamesChooserClick(); });
    guarded(btnNos, [this] { NumbersChooserClick(); });
    // Leaving the date box re-runs DateExit, which keeps the focus there while the date does not
    // parse.
    connect(edtStDate, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { DateExit(); }); });
    connect(edtGoodsName, &QLineEdit::returnPressed, this,
            [this] { Application::Guard([this] { GoodsNameEnter(); }); });
    connect(edtGoodsNo, &QLineEdit::returnPressed, this,
            [this] { Application::Guard([this] { GoodsNoEnter(); }); });
    // The number and name combos hold parallel lists, so picking in one selects the same position
    // in the other.
    connect(cbGoodsNo, &QComboBox::activated, cbGoodsName, &QComboBox::setCurrentIndex);
    connect(cbGoodsName, &QComboBox::activated, cbGoodsNo, &QComboBox::setCurrentIndex);

    // Enter in the first widget of each pair moves to the second: a range start goes to its end,
    // and the last input of each range goes to the re-evaluation button. The filter is parented to
    // the form.
    new EnterMoves(this, {{cbStoreChoice, edtStDate},
                          {cbGoodsType1, cbGoodsType2},
                          {cbStorePlace1, cbStorePlace2},
                          {cbGoodsNo, cbGoodsName},
                          {cbGoodsType2, btnReCost},
                          {cbStorePlace2, btnReCost},
                          {ComboBox2, btnReCost},
                          {ComboBox4, btnReCost},
                          {cbGoodsName, btnReCost}});
    // DateExit is called directly because setText does not emit editingFinished.
    edtStDate->setText(RocToday(ProgramContext().today()));
    DateExit();
    OnShow = [this] { cbStoreChoice->setFocus(); };
    // The nine thresholds and five checks are stored under "objectName.property" keys, which match
    // the names given in the settings loops.
    QStringList stored;
    for (int i = 1; i <= 9; ++i) stored << QStringLiteral("EditW%1.Text").arg(i);
    for (int i = 1; i <= 5; ++i) stored << QStringLiteral("CheckBox%1.Checked").arg(i);
    FormLayoutStore(this, stored).Attach();
    resize(1000, 700);
}

// A copy of all nine threshold texts and five check states, indexed as the arrays are. Both the
// settings checks and the evaluation read this copy rather than the widgets.
TGoodsStateSettings TReGoodStateForm::Settings() const {
    TGoodsStateSettings s;
    for (int i = 0; i < 9; ++i) s.edit[i] = EditW[i]->text();
    for (int i = 0; i < 5; ++i) s.check[i] = CheckBox[i]->isChecked();
    return s;
}

// On refusal the message is shown and the focus goes to the named box; r.focusBox is taken as
// 1-based, matching EditW1..EditW9. On success the settings box hides and the focus moves on to
// re-evaluation.
bool TReGoodStateForm::SetDoneClick() {
    if (const TSettingsRefusal r = CheckStateSettings(Settings())) {
        Say(r.message);
        EditW[r.focusBox - 1]->setFocus();
        return false;
    }
    GroupBox1->setVisible(false);
    btnReCost->setFocus();
    return true;
}

// An unparsable date keeps the focus in the box and leaves the panel as it is. A valid one reveals
// the range panel, which nothing in this form hides again.
void TReGoodStateForm::DateExit() {
    if (!ReadRocDate(edtStDate->text()).isValid()) {
        edtStDate->setFocus();
        return;
    }
    pnlChoice->setVisible(true);
}

// Adds the typed name to ComboBox2 only if GOODS has exactly that name and the combo does not list
// it yet. Either refusal shows a message and leaves the combo unchanged; an added name becomes
// current.
void TReGoodStateForm::GoodsNameEnter() {
    const QString text = edtGoodsName->text();
    auto found = OpenBound(*ProgramContext().database,
                           QStringLiteral("SELECT GOODSNAME FROM GOODS WHERE GOODSNAME = :N"),
                           {{"N", text}});
    if (found->IsEmpty()) return Say(text + QStringLiteral(" 這個產品名稱找不到！"));
    if (ComboBox2->findText(text) >= 0) return Say(text + QStringLiteral(" 這個產品名稱己重複！"));
    ComboBox2->addItem(text);
    ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
}

// With a specific warehouse chosen (index above 0), the number must be stocked in that warehouse;
// with 全部倉庫, any N or B goods with that number counts. The name found is appended to cbGoodsName
// in step with cbGoodsNo, and the cursor goes back to the start for the next entry.
void TReGoodStateForm::GoodsNoEnter() {
    const QString no = edtGoodsNo->text();
    TDatabase& db = *ProgramContext().database;
    std::unique_ptr<TQuery> found;
    if (cbStoreChoice->currentIndex() > 0)
        found = OpenBound(db,
                          QStringLiteral("SELECT GOODS.GOODSNAME FROM STOCK JOIN GOODS ON "
                                         "GOODS.GOODSID = STOCK.GOODSID WHERE (GOODS.GOODSTYPE = "
                                         "'N' OR GOODS.GOODSTYPE = 'B') AND STOCK.STOREID = :S AND "
                                         "GOODS.GOODSNO = :N"),
                          {{"S", storeIds_.value(cbStoreChoice->currentIndex())}, {"N", no}});
    else
        found = OpenBound(db,
                          QStringLiteral("SELECT GOODSNAME FROM GOODS WHERE (GOODSTYPE = 'N' OR "
                                         "GOODSTYPE = 'B') AND GOODSNO = :N"),
                          {{"N", no}});
    if (found->IsEmpty()) return Say(no + QStringLiteral("產品編號找不到！"));
    if (cbGoodsNo->findText(no) >= 0) return Say(no + QStringLiteral("產品編號己重複！"));
    cbGoodsNo->addItem(no);
    cbGoodsName->addItem(found->Fields()[0]->AsString());
    cbGoodsNo->setCurrentIndex(cbGoodsNo->count() - 1);
    cbGoodsName->setCurrentIndex(cbGoodsName->count() - 1);
    lblCBCnt->setText(QString::number(cbGoodsNo->count()));
    edtGoodsNo->setFocus();
    edtGoodsNo->setCursorPosition(0);
}

namespace {

// All texts of a combo in order; empty for an empty combo.
QStringList Items(const QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
}

}  // namespace

// Asks first, then lets the user split `all` into unwanted and chosen, the chosen ones into `box`;
// false when the user declined to choose.
bool TReGoodStateForm::chooseInto(QComboBox* box, const QStringList& all, const QString& what) {
    // Any answer but Yes returns false before a dialog is created, leaving box untouched.
    if (MessageBox(
            QStringLiteral("目前有 %1 個%2\r\n您確定要執行%2選擇嗎?").arg(all.size()).arg(what),
            kProductName, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return false;
    auto* dlg = CreateForm<TDualListDlg>();
    dlg->SrcLabel->setText(QStringLiteral("不需要的") + what);
    dlg->DstLabel->setText(QStringLiteral("選擇的") + what);
    // Items already in box start on the chosen side and every other entry of all goes on the
    // unwanted side, so each item appears on one side only.
    const QStringList chosen = Items(box);
    QStringList rest;
    for (const QString& n : all)
        if (!chosen.contains(n)) rest << n;
    dlg->SetItems(rest, chosen);
    // runChooser replaces the modal show when set. box is replaced only when the dialog reports
    // acceptance, yet true is returned either way once the user said Yes.
    runChooser ? runChooser(dlg) : void(dlg->ShowModal());
    if (dlg->DualListAccepted) {
        box->clear();
        box->addItems(dlg->DstItems());
    }
    // Freed on every path once created.
    dlg->Free();
    return true;
}

void TReGoodStateForm::NamesChooserClick() {
    chooseInto(ComboBox2, goodsNames_, QStringLiteral("產品名稱"));
}

// The old lists are read before chooseInto clears the box. Names are then rebuilt from
// goodsNos_/goodsNosNames_; a number outside that list, such as one entered in edtGoodsNo, keeps
// the name it had before, or an empty name if it had none.
void TReGoodStateForm::NumbersChooserClick() {
    const QStringList oldNos = Items(cbGoodsNo), oldNames = Items(cbGoodsName);
    if (!chooseInto(cbGoodsNo, goodsNos_, QStringLiteral("產品編號"))) return;
    cbGoodsName->clear();
    for (const QString& no : Items(cbGoodsNo)) {
        const int at = goodsNos_.indexOf(no);
        cbGoodsName->addItem(at >= 0 ? goodsNosNames_[at] : oldNames.value(oldNos.indexOf(no)));
    }
    lblCBCnt->setText(QString::number(cbGoodsNo->count()));
}

// refused starts true, so each early return reports a refusal; `return Say(...), c` shows the
// message and then returns c. Keys are compared as numbers, so "3" to "10" passes because 3 < 10,
// and a reversed pair is reported before a missing one.
TStateConditions TReGoodStateForm::conditions(bool& refused) {
    refused = true;
    TStateConditions c;
    c.storePos1 = cbStoreChoice->currentIndex();
    c.storePos2 = ComboBox1->currentIndex();
    // value() gives an empty QVariant for an index outside storeIds_, such as -1 when nothing is
    // selected.
    c.storeId1 = storeIds_.value(c.storePos1);
    c.storeId2 = storeIds_.value(c.storePos2);
    c.stateFrom = ComboBox5->currentText();
    c.stateTo = ComboBox6->currentText();
    if (rbGoodsName->isChecked()) {
        c.range = TStateRange::GoodsName;
        c.names = Items(ComboBox2);
        if (c.names.isEmpty()) return Say(QStringLiteral("產品名稱沒有輸入!")), c;
    } else if (rbGoodsType->isChecked()) {
        c.range = TStateRange::GoodsType;
        const int a = cbGoodsType1->currentIndex(), b = cbGoodsType2->currentIndex();
        if (a >= 0 && b >= 0 && typeIds_[a].toInt() > typeIds_[b].toInt())
            return Say(QStringLiteral("產品類別順序顛倒!")), c;
        if (a < 0 || b < 0) return Say(QStringLiteral("產品類別沒有選擇.....!")), c;
        c.from = typeIds_[a];
        c.to = typeIds_[b];
    } else if (rbStorePlace->isChecked()) {
        c.range = TStateRange::StorePlace;
        const int a = cbStorePlace1->currentIndex(), b = cbStorePlace2->currentIndex();
        if (a >= 0 && b >= 0 && placeIds_[a].toInt() > placeIds_[b].toInt())
            return Say(QStringLiteral("存放位置順序顛倒!")), c;
        if (a < 0 || b < 0) return Say(QStringLiteral("存放位置選項沒有輸入!")), c;
        c.from = placeIds_[a];
        c.to = placeIds_[b];
    } else if (rbGoodsNoRange->isChecked()) {
        c.range = TStateRange::GoodsNoRange;
        c.from = ComboBox3->currentText();
        c.to = ComboBox4->currentText();
        // This range is compared character by character as text, so from "A9" to "A10" counts as
        // reversed.
        if (c.from.toString() > c.to.toString()) return Say(QStringLiteral("連續編號順序顛倒!")), c;
    } else {
        c.range = TStateRange::GoodsNoList;
        // The unconnected list carries goods numbers in names.
        c.names = Items(cbGoodsNo);
        if (c.names.isEmpty()) return Say(QStringLiteral("不連續編號沒有輸入內容...!")), c;
    }
    refused = false;
    return c;
}

// Settings, today and whether retail sales exist are read once before the loop, so every row is
// evaluated against the same values. GoodsStateListSql fills params from the conditions, and the
// order clause is appended; there is one Row per record, in query order.
std::vector<TReGoodStateForm::Row> TReGoodStateForm::readRows(const TStateConditions& c) {
    TDatabase& db = *ProgramContext().database;
    const TGoodsStateSettings s = Settings();
    const QDate today = ProgramContext().today();
    const bool withRetail = HasRetailSales(db);
    BoundParams params;
    auto q = OpenBound(db, GoodsStateListSql(c, params) + GoodsStateOrder(), params);
    std::vector<Row> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        Row r;
        auto text = [&](const char* f) {
            return q->FieldByName(QString::fromLatin1(f))->AsString();
        };
        r.indate = text("indate");
        r.storename = text("storename");
        r.stopMark = text("StopMark");
        r.goodsNo = text("GoodsNo");
        r.goodsName = text("GoodsName");
        r.storeId = q->FieldByName(QStringLiteral("StoreID"))->AsVariant();
        r.goodsId = q->FieldByName(QStringLiteral("GoodsID"))->AsVariant();
        r.stockQty = q->FieldByName(QStringLiteral("StockQTY"))->AsFloat();
        r.eval = EvaluateGoodsState(db, s, r.indate, r.goodsId, r.stockQty, r.stopMark, today,
                                    withRetail);
        rows.push_back(r);
    }
    return rows;
}

// Write and print are turned off first, so a refused run cannot write back or print the previous
// Rows.
void TReGoodStateForm::ReCostClick() {
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    // The evaluation divides by the period's days: it needs every setting, whether or not
    // "設定完畢" was pressed.
    if (const TSettingsRefusal r = CheckSettingsForEvaluation(Settings())) {
        // The settings box is shown again so that the focused threshold is visible, even after
        // 設定完畢 hid it.
        GroupBox1->setVisible(true);
        Say(r.message);
        EditW[r.focusBox - 1]->setFocus();
        return;
    }
    bool refused = false;
    const TStateConditions c = conditions(refused);
    if (refused) return;
    // The busy cursor lasts until the method returns.
    WaitCursor wait;
    // Rows is replaced only after both checks pass; a refusal leaves the old rows on screen with
    // write and print disabled.
    Rows = readRows(c);
    showRows();
    Button1->setEnabled(true);
    Button2->setEnabled(true);
}

// clearContents keeps the header items, and setRowCount then sizes the grid to the new list. The
// cells follow the order of kColumns, numbers show up to 15 significant digits, and columns 4 to 7
// are right-aligned.
void TReGoodStateForm::showRows() {
    DBGrid1->clearContents();
    DBGrid1->setRowCount(static_cast<int>(Rows.size()));
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i) {
        const Row& r = Rows[i];
        const QString cells[] = {r.storename,
                                 r.stopMark,
                                 r.goodsNo,
                                 r.goodsName,
                                 QString::number(r.stockQty, 'g', 15),
                                 QString::number(r.eval.sumQty, 'g', 15),
                                 QString::number(r.eval.idleDays),
                                 r.eval.finnum,
                                 r.eval.state};
        for (int k = 0; k < 9; ++k) {
            auto* item = new QTableWidgetItem(cells[k]);
            if (k >= 4 && k <= 7) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, k, item);
        }
    }
    lblChoiceCnt->setText(QStringLiteral("共有%1筆").arg(Rows.size()));
}

// Writes the evaluated state of every row in Rows, not only the selected ones, dated today in ROC
// form; declining the question writes nothing.
void TReGoodStateForm::WriteBackClick() {
    if (MessageBox(QStringLiteral("確定要把重估後的狀態寫回資料庫嗎?"), kProductName,
                   MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    std::vector<TStateWrite> writes;
    for (const Row& r : Rows) writes.push_back({r.storeId, r.goodsId, r.eval.state});
    WriteGoodsStates(*ProgramContext().database, writes, RocToday(ProgramContext().today()));
    Say(QStringLiteral("寫回資料庫動作完成"));
}

// Adds one source row per Row, in the field order declared in PrintClick. It then lays out a
// letter page: company and title, date and page number, headings at 21 mm, a rule at 26 mm and a
// 5.5 mm detail line per row.
void TReGoodStateForm::BuildPrint(Report& report, MemoryDataSource& source,
                                  const std::vector<Row>& rows) {
    for (const Row& r : rows)
        source.addRow({r.storename, r.stopMark, r.goodsNo, r.goodsName, r.stockQty, r.eval.sumQty,
                       r.eval.idleDays, r.eval.finnum, r.eval.state});
    report.caption = QStringLiteral("狀態重估單");
    report.page = PageSetup::letter().withMargins(6.35, 6.35, 6.35, 6.35);
    report.printDate = DateStrToRoc(ProgramContext().today());
    report.setSource(&source);
    // Usable width: 215.9 - 12.7 = 203.2 mm.
    const double width = 215.9 - 2 * 6.35;
    ReportBand& title = report.pageHeader();
    title.height = 26;
    title.addLabel(0, 0, width, 7, LoginCompName, ReportFont(QStringLiteral("新細明體"), 12, true),
                   Qt::AlignCenter);
    title.addLabel(0, 7, width, 7, QStringLiteral("狀態重估單"),
                   ReportFont(QStringLiteral("新細明體"), 14, true), Qt::AlignCenter);
    title.addSystemValue(0, 15, 80, 5, ReportItem::System::Date, QStringLiteral("製表日期："));
    title.addSystemValue(width - 40, 15, 40, 5, ReportItem::System::PageNumber,
                         QStringLiteral("頁數："), {}, Qt::AlignRight | Qt::AlignVCenter);
    // Each column as wide as in the grid, scaled to the paper, 2 mm apart.
    double pixels = 0;
    for (int i = 0; i < DBGrid1->columnCount(); ++i) pixels += DBGrid1->columnWidth(i);
    // Grid pixel widths are scaled into what remains after a 2 mm gap before, between and after
    // the columns. With the initial widths totalling 860 px over nine columns, (203.2 - 20) / 860
    // ≈ 0.213 mm per pixel, so the 90 px first column prints about 19.2 mm wide; max avoids
    // dividing by zero.
    const double scale = (width - 2 * (DBGrid1->columnCount() + 1)) / std::max(pixels, 1.0);
    // Same order as kColumns, so each heading sits over its field.
    const char* fields[] = {"storename", "StopMark", "GoodsNo", "GoodsName", "StockQTY",
                            "sumqty",    "emday",    "finnum",  "statename2"};
    ReportBand& detail = report.detail();
    detail.height = 5.5;
    double x = 2;
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        const double w = DBGrid1->columnWidth(i) * scale;
        const Qt::Alignment align =
            i >= 4 && i <= 7 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        title.addLabel(x, 21, w, 5, DBGrid1->horizontalHeaderItem(i)->text(), {}, align);
        detail.addField(x, 0, w, 5.5, QString::fromLatin1(fields[i]), {}, {}, align);
        x += w + 2;
    }
    title.addLine(0, 26, width, 26);
}

// With no rows selected, the rows on screen are printed. Otherwise conditions is read from the
// controls as they are now, and the selected goods numbers are re-read across every warehouse of
// the range; a refusal there prints nothing.
void TReGoodStateForm::PrintClick() {
    std::vector<Row> rows;
    QStringList selected;
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        selected << Rows[index.row()].goodsNo;
    if (selected.isEmpty()) {
        rows = Rows;
    } else {
        // The chosen goods in every warehouse of the range.
        bool refused = false;
        TStateConditions c = conditions(refused);
        if (refused) return;
        // The same goods number selected in several rows is passed once per selected row.
        c.selectedGoodsNos = selected;
        rows = readRows(c);
    }
    Report report;
    MemoryDataSource source({"storename", "StopMark", "GoodsNo", "GoodsName", "StockQTY", "sumqty",
                             "emday", "finnum", "statename2"});
    BuildPrint(report, source, rows);
    ReportDocument document(report);
    // When onPrint is set it takes the document, and no preview is shown.
    if (onPrint) return onPrint(document);
    ReportPreview preview(document, this);
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}
