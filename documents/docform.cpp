// The widget side shared by the document forms: layout helpers, the header read-only mode, the
// line buttons, the pickers, the line menus, the keys and the close guard.
#include "documents/docform.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "basicdata/chgoodsform.h"
#include "basicdata/tchcusfacform.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/mainform.h"
#include "core/mainglobals.h"
#include "core/nonsharedata.h"
#include "core/querypform.h"
#include "core/rounding.h"
#include "core/sharedroutines.h"
#include "core/systemsettings.h"
#include "documents/docprint.h"
#include "documents/docquery.h"
#include "documents/qrypaymform.h"
#include "documents/typeddocno.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/refocus.h"

// Builds a navigator with a single visible button on `source`; because confirmation is off, its
// delete button removes the line without asking.
DBNavigator* OneButtonNavigator(QWidget* parent, const char* name, TDataSource* source,
                                TNavigateBtn button) {
    auto* nav = new DBNavigator(parent);
    nav->setObjectName(QString::fromUtf8(name));
    nav->SetDataSource(source);
    nav->SetVisibleButtons({button});
    nav->SetConfirmDelete(false);
    return nav;
}

namespace {
// The filter is parented to `from`, so it is deleted with that widget; only Return and keypad
// Enter are consumed, and all other events pass through.
class EnterFilter : public QObject {
  public:
    EnterFilter(QWidget* from, QWidget* to) : QObject(from), to_(to) {
        from->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // TabFocusReason makes the move look like a Tab, so exit handlers that check the reason,
        // such as the one chainPayTermFocus sets on DBEditW17, treat Enter the same way.
        to_->setFocus(Qt::TabFocusReason);
        return true;
    }

  private:
    QWidget* to_;
};
}  // namespace

// Returns no handle: the filter lives as long as `from`, and calling this twice installs two
// filters.
void EnterMovesTo(QWidget* from, QWidget* to) { new EnterFilter(from, to); }

// Returns silently when the form is neither open nor registered. The question defaults to No, and
// any answer other than Yes throws through Abort, which also ends the caller's operation.
// Otherwise the open form is reused or a new one is created, `locate` positions it, and it is
// shown maximized.
void CallUpForm(const QString& formName, const QString& question,
                const std::function<void(TForm*)>& locate) {
    if (!TForm::FindForm(formName) && !FormRegistry::Registered(formName)) return;
    if (MessageBox(question, kProductName, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        Abort();
    TForm* source = TForm::FindForm(formName);
    if (!source) source = FormRegistry::Create(formName);
    if (!source) return;
    locate(source);
    source->SetWindowState(wsMaximized);
    source->Show();
}

// Formats are chosen by substring, so a field such as TMP_PRICEU takes the money format and
// TMP_QTYU takes the quantity format. Only GOODSNO gets the ellipsis button that opens the goods
// picker.
std::vector<DBGridColumn> LineColumns(std::initializer_list<TLineColumn> list) {
    std::vector<DBGridColumn> out;
    for (const TLineColumn& k : list) {
        DBGridColumn c(QString::fromUtf8(k.field), QString::fromUtf8(k.title), k.width);
        c.ReadOnly = !k.editable;
        const QString f = c.FieldName;
        if (f == QStringLiteral("GOODSNO")) c.ButtonStyle = cbsEllipsis;
        if (f.contains(QStringLiteral("PRICE"))) c.DisplayFormat = MoneyFmt;
        if (f.contains(QStringLiteral("QTYU"))) c.DisplayFormat = QtyFmt;
        out.push_back(c);
    }
    return out;
}

// The view callbacks read DBEditW1, DBEditW18 and DBLookupComboBox2 when they are called, not now,
// because the layout helpers create those widgets later.
TDocForm::TDocForm(QWidget* parent, std::unique_ptr<TDocRules> rules, TDocFormNames names)
    : TForm(parent), rules_(std::move(rules)), names_(std::move(names)) {
    SetName(names_.formName);
    SetCaption(names_.caption);
    SetKeyPreview(true);
    rules_->view.setReadOnlyMode = [this](bool ro) { SetReadOnlyMode(ro); };
    rules_->view.focusSourceNo = [this] { DBEditW1->setFocus(); };
    rules_->view.focusNumber = [this] { DBEditW18->setFocus(); };
    rules_->view.focusPayWay = [this] { DBLookupComboBox2->setFocus(); };
    rules_->view.lineButtonsChanged = [this] {
        // A typed number stays open only until the document's first line is saved.
        DBEditW18->SetReadOnly(true);
        updateLineButtons();
    };

    priceMenu_ = new QMenu(this);
    priceMenu_->setObjectName(names_.priceMenu);
    // Adds one empty item per price caption. pricePopup writes the texts just before the menu
    // shows, and connectTwoGrids may reroute the triggers to its own handler.
    for (int slot = 0; slot < names_.priceCaptions.size(); ++slot) {
        QAction* item = priceMenu_->addAction(QString());
        connect(item, &QAction::triggered, this,
                [this, slot] { Application::Guard([this, slot] { pmiHistoryClick(slot); }); });
    }
    connect(priceMenu_, &QMenu::aboutToShow, this, [this] { pricePopup(); });

    // Closing frees the form unless FormClose switches the action to caNone because the rules
    // refuse.
    SetDefaultCloseAction(caFree);
    OnActivate = [this] { FormActivate(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
}

TDocForm::~TDocForm() {
    // Clears the main form's pointer to this form's lines, but only when this form was the last to
    // set it in FormActivate.
    if (MainForm && MainForm->UnitLines == &Table2()) MainForm->UnitLines = nullptr;
    // The rules close their tables after the form's own parts are gone: no handler of the form
    // may answer those last events.
    for (TDataSource* s : {&rules_->DataSource1, &rules_->DataSource2}) {
        // Removing the handlers stops events raised later by the rules' tables from reaching
        // widgets that are already destroyed.
        s->OnDataChange = nullptr;
        s->OnStateChange = nullptr;
        s->OnUpdateData = nullptr;
    }
}

QPushButton* TDocForm::NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

void TDocForm::addTopBar(QVBoxLayout* layout, QWidget* extra) {
    auto* bar = new QHBoxLayout;
    DBNavigator971 = new DBNavigator(this);
    DBNavigator971->setObjectName(QStringLiteral("DBNavigator971"));
    DBNavigator971->SetDataSource(&rules_->DataSource1);
    DBNavigator971->SetConfirmDelete(false);
    // The hints follow the navigator's button order, from first to refresh.
    DBNavigator971->SetHints({"第一筆(Ctrl+F)", "上一筆(Ctrl+P)", "下一筆(Ctrl+N)", "尾筆(Ctrl+L)",
                              "新增(F8)", "刪除", "編輯", "確定(F12)", "取消", "更新"});
    bar->addWidget(DBNavigator971);
    ToolbarButton971 = NewButton(this, "ToolbarButton971", QStringLiteral("結束"));
    ToolbarButton971->setToolTip(QStringLiteral("結束"));
    bar->addWidget(ToolbarButton971);
    // The optional widget is set off by 24 pixels on each side, between the exit button and the
    // key hint.
    if (extra) {
        bar->addSpacing(24);
        bar->addWidget(extra);
        bar->addSpacing(24);
    }
    // AskReplyForm finds this label by its leading "F8" and hides it.
    bar->addWidget(new QLabel(QStringLiteral("F8 新增  F12 確定"), this));
    bar->addStretch(1);
    layout->addLayout(bar);
}

// Creates every button in the row; the form's own button goes just after the finish button, and
// with a null `ownName` it is skipped and null is returned.
QPushButton* TDocForm::addButtonRow(QVBoxLayout* layout, const char* ownName,
                                    const QString& ownCaption) {
    BitBtn1 = NewButton(this, "BitBtn1", QStringLiteral("多功查詢"));
    BitBtn4 = NewButton(this, "BitBtn4", names_.queryCaption);
    BitBtn2 = NewButton(this, "BitBtn2", names_.sourceCopyCaption);
    BitBtn3 = NewButton(this, "BitBtn3", names_.lendCopyCaption);
    finishButton_ =
        NewButton(this, names_.finishButton.toUtf8().constData(), QStringLiteral("還原"));
    QPushButton* own = ownName ? NewButton(this, ownName, ownCaption) : nullptr;
    BitBtn5 = NewButton(this, "BitBtn5", names_.printCaption);
    BitBtn6 = NewButton(this, "BitBtn6", QStringLiteral("舊式列印格式"));
    bnQryGetM = NewButton(this, "bnQryGetM", names_.settledCaption);
    bnCntOKM = NewButton(this, "bnCntOKM", QStringLiteral("已沖金額重算"));
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {BitBtn1, BitBtn4, BitBtn2, BitBtn3, finishButton_, own, BitBtn5, BitBtn6,
                           bnQryGetM, bnCntOKM})
        if (b) row->addWidget(b);
    row->addStretch(1);
    layout->addLayout(row);
    // Disabled until their forms exist: the field-choice query, the copy-ins and the prints.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn5, BitBtn6}) b->setEnabled(false);
    return own;
}

// The line grid takes the spare width, and the new-line button and the three one-button navigators
// stack to its right. updateLineButtons decides whether they are enabled.
void TDocForm::addLines(QVBoxLayout* layout) {
    auto* linesRow = new QHBoxLayout;
    DBGRIDW1 = new TDBGRIDW(this);
    DBGRIDW1->setObjectName(QStringLiteral("DBGRIDW1"));
    DBGRIDW1->SetDataSource(&rules_->DataSource2);
    DBGRIDW1->SetEntryField(QStringLiteral("GOODSNO"));
    linesRow->addWidget(DBGRIDW1, 1);
    auto* lineBar = new QVBoxLayout;
    ToolbarButton972 = NewButton(this, "ToolbarButton972", QStringLiteral("新增明細"));
    DBNavigator978 = OneButtonNavigator(this, "DBNavigator978", &rules_->DataSource2, nbDelete);
    DBNavigator977 = OneButtonNavigator(this, "DBNavigator977", &rules_->DataSource2, nbPost);
    DBNavigator976 = OneButtonNavigator(this, "DBNavigator976", &rules_->DataSource2, nbCancel);
    lineBar->addWidget(ToolbarButton972);
    lineBar->addWidget(DBNavigator978);
    lineBar->addWidget(DBNavigator977);
    lineBar->addWidget(DBNavigator976);
    lineBar->addStretch(1);
    linesRow->addLayout(lineBar);
    layout->addLayout(linesRow, 1);
}

// The edit is bound to the header. Only enabled edits join headerEdits_, so a disabled footer edit
// is never touched by SetReadOnlyMode.
TDBEditW* TDocForm::addFooterEdit(QHBoxLayout* row, const QString& caption, const char* name,
                                  const char* field, bool enabled) {
    auto* label = new QLabel(caption, this);
    row->addWidget(label);
    auto* e = new TDBEditW(this);
    label->setBuddy(e);  // "稅率(&R)": Alt+R goes to the box, the letter underlined
    if (name) e->setObjectName(QString::fromUtf8(name));
    e->SetDataSource(&rules_->DataSource1);
    e->SetDataField(QString::fromUtf8(field));
    e->setEnabled(enabled);
    if (enabled) headerEdits_.push_back(e);
    row->addWidget(e);
    return e;
}

// Columns follow the order of `fields`: an unknown name is dropped, and a name listed twice gives
// two columns. STORENM takes its width from `storeWidth` and its choices from `storeNames`.
void TDocForm::setLineColumns(const QStringList& fields, int storeWidth,
                              const QStringList& storeNames) {
    struct Column {
        const char* field;
        const char* caption;
        int width;
    };
    static const Column known[] = {
        {"STORENM", "倉庫", 0},
        {"GOODSNO", "產品編號", 110},
        {"CFGOODSNO", "廠商產品編號", 110},
        {"GOODSNAME", "產品名稱", 160},
        {"UNIT", "單位", 50},
        {"QTYU", "數量", 70},
        {"PRICEU", "單價", 80},
        {"TPRICE", "總計", 90},
        {"NOTE", "備註", 90},
        {"Qtyt3", "退貨量(小單位)", 100},
        {"GOODSCOST", "成本", 70},
        {"DISCOUNT", "明細折扣(%)", 90},
        {"FORMATA", "產品規格", 120},
    };
    // Fields that are not in this list become read-only columns.
    static const QStringList editable = {"STORENM", "GOODSNO",  "CFGOODSNO", "QTYU",
                                         "PRICEU",  "DISCOUNT", "NOTE"};
    std::vector<DBGridColumn> columns;
    for (const QString& field : fields) {
        for (const Column& k : known) {
            if (field != QLatin1String(k.field)) continue;
            const bool store = field == QStringLiteral("STORENM");
            DBGridColumn c(field, QString::fromUtf8(k.caption), store ? storeWidth : k.width);
            c.ReadOnly = !editable.contains(field);
            if (field == QStringLiteral("GOODSNO")) c.ButtonStyle = cbsEllipsis;
            if (store) c.PickList = storeNames;
            if (field == QStringLiteral("PRICEU") || field == QStringLiteral("TPRICE"))
                c.DisplayFormat = MoneyFmt;
            if (field == QStringLiteral("QTYU")) c.DisplayFormat = QtyFmt;
            columns.push_back(c);
        }
    }
    DBGRIDW1->SetColumns(columns);
    DBGRIDW1->ApplyColumns();
}

// Resets the placement cursor to row 0, column 0 of `panel`. Every later place and header* call
// lands on this panel until the next beginHeader.
QGridLayout* TDocForm::beginHeader(QWidget* panel, bool fitSpans) {
    headerPanel_ = panel;
    headerGrid_ = new QGridLayout(panel);
    fitSpans_ = fitSpans;
    headerRow_ = headerCol_ = 0;
    return headerGrid_;
}

// A header row holds 8 grid columns, and each cell takes its label column plus `span`. For
// example, at column 6 with span 3 and fitSpans false, the label goes to 6 and the widget to 7–9;
// the cursor moves to 10, so the next cell wraps. With fitSpans, 6+1+3=10>8 wraps before placing.
void TDocForm::place(const QString& caption, QWidget* w, int span) {
    if (headerCol_ >= 8 || (fitSpans_ && headerCol_ + 1 + span > 8)) {
        headerCol_ = 0;
        ++headerRow_;
    }
    auto* label = new QLabel(caption, headerPanel_);
    label->setBuddy(w);
    headerGrid_->addWidget(label, headerRow_, headerCol_);
    headerGrid_->addWidget(w, headerRow_, headerCol_ + 1, 1, span);
    headerCol_ += 1 + span;
}

// The narrow, disabled edit shows the way's code, and the lookup beside it shows the way's name;
// both are bound to `wayField`, and together they fill one header cell.
void TDocForm::placePayTerms(QWidget* panel, TDataSource* ways, const char* wayField,
                             const char* daysField) {
    auto* payCell = new QWidget(panel);
    auto* payRow = new QHBoxLayout(payCell);
    payRow->setContentsMargins(0, 0, 0, 0);
    auto* wayCode = headerEdit("DBEditW19", wayField, false);
    wayCode->setMaximumWidth(30);
    payRow->addWidget(wayCode);
    DBLookupComboBox2 = headerLookup("DBLookupComboBox2", wayField, ways, "WAYNO", "WAYNAME");
    payRow->addWidget(DBLookupComboBox2, 1);
    place(QStringLiteral("付款方式"), payCell);
    DBEditW17 = headerEdit("DBEditW17", daysField);
    place(QStringLiteral("到貨後日數 〔月結日〕"), DBEditW17);
}

// Changeable edits are collected for SetReadOnlyMode; the others are disabled for good.
TDBEditW* TDocForm::headerEdit(const char* name, const char* field, bool changeable) {
    auto* e = new TDBEditW(headerPanel_);
    if (name) e->setObjectName(QString::fromUtf8(name));
    e->SetDataSource(&rules_->DataSource1);
    e->SetDataField(QString::fromUtf8(field));
    if (changeable)
        headerEdits_.push_back(e);
    else
        e->setEnabled(false);
    return e;
}

// Lookups, sale-type boxes and memos always join headerEdits_, so the read-only mode switches them
// too.
DBLookupComboBox* TDocForm::headerLookup(const char* name, const char* field, TDataSource* list,
                                         const char* key, const char* shown) {
    auto* box = new DBLookupComboBox(headerPanel_);
    box->setObjectName(QString::fromUtf8(name));
    box->SetDataSource(&rules_->DataSource1);
    box->SetDataField(QString::fromUtf8(field));
    box->SetListSource(list);
    box->SetKeyField(QString::fromUtf8(key));
    box->SetListField(QString::fromUtf8(shown));
    headerEdits_.push_back(box);
    return box;
}

DBComboBox* TDocForm::headerSaleType(const QStringList& items, const QString& hint) {
    auto* box = new DBComboBox(headerPanel_);
    box->setObjectName(QStringLiteral("DBComboBox1"));
    box->SetDataSource(&rules_->DataSource1);
    box->SetDataField(QStringLiteral("SALETYPE"));
    box->SetItems(items);
    box->setToolTip(hint);
    headerEdits_.push_back(box);
    return box;
}

DBMemo* TDocForm::headerMemo(const char* name, int maxHeight) {
    auto* note = new DBMemo(headerPanel_);
    if (name) note->setObjectName(QString::fromUtf8(name));
    note->SetDataSource(&rules_->DataSource1);
    note->SetDataField(QStringLiteral("NOTE"));
    note->setMaximumHeight(maxHeight);
    headerEdits_.push_back(note);
    return note;
}

// Assigns DBEditW4, SpeedButton1, PartnerName and SpeedButton2, which connectCommon and
// showPartnerName use later.
QWidget* TDocForm::partnerCell(const QString& termsCaption) {
    DBEditW4 = headerEdit("DBEditW4", "CUSFACNO");
    auto* partner = new QWidget(headerPanel_);
    auto* partnerRow = new QHBoxLayout(partner);
    partnerRow->setContentsMargins(0, 0, 0, 0);
    partnerRow->addWidget(DBEditW4);
    SpeedButton1 = NewButton(partner, "SpeedButton1", QStringLiteral("..."));
    SpeedButton1->setMaximumWidth(30);
    partnerRow->addWidget(SpeedButton1);
    PartnerName = new QLabel(partner);
    partnerRow->addWidget(PartnerName, 1);
    SpeedButton2 = NewButton(partner, "SpeedButton2", termsCaption);
    partnerRow->addWidget(SpeedButton2);
    // Enter or Tab from the partner's number goes on to the next box to fill: the buttons beside
    // it are for the mouse (a key typed on one would go nowhere), and a click on "..." is no
    // leaving of the number that would open a second picker.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    return partner;
}

// The reply grid shares the line data source with DBGRIDW1. beginHeader moves the placement cursor
// to the terms panel, so DBLookupComboBox2 and DBEditW17 are recreated there. The lookup reads
// payWaysSource_, so setUpPayWaysAndStores must run first.
TDBGRIDW* TDocForm::addReplySide(QVBoxLayout* layout, std::vector<DBGridColumn> columns,
                                 const char* wayField, const char* dayField,
                                 const QString& dayCaption,
                                 const std::function<void(QWidget* terms)>& moreTerms) {
    layout->addWidget(new QLabel(QStringLiteral("回覆"), this));
    auto* reply = new QHBoxLayout;
    auto* grid = new TDBGRIDW(this);
    grid->setObjectName(QStringLiteral("DBGRIDW2"));
    grid->SetDataSource(&docRules().DataSource2);
    grid->SetColumns(std::move(columns));
    grid->ApplyColumns();
    reply->addWidget(grid, 1);
    auto* terms = new QWidget(this);
    beginHeader(terms, false);
    DBLookupComboBox2 =
        headerLookup("DBLookupComboBox2", wayField, payWaysSource_, "WAYNO", "WAYNAME");
    place(QStringLiteral("付款方式"), DBLookupComboBox2);
    DBEditW17 = headerEdit("DBEditW17", dayField);
    place(dayCaption, DBEditW17);
    if (moreTerms) moreTerms(terms);
    reply->addWidget(terms);
    layout->addLayout(reply, 1);
    return grid;
}

// Callbacks that are not given fall back to LineMenuKey, LineMenuMouse and PriceChosen.
// connectCommon runs first because the loop below then replaces the key and mouse handlers it put
// on DBGRIDW1.
void TDocForm::connectTwoGrids(TDBGRIDW* reply, std::function<void(TDBGRIDW*)> menuKey,
                               std::function<void(TDBGRIDW*, const QPoint&)> menuMouse,
                               std::function<void(int)> priceChosen) {
    if (!menuKey) menuKey = [this](TDBGRIDW* grid) { LineMenuKey(grid); };
    if (!menuMouse)
        menuMouse = [this](TDBGRIDW* grid, const QPoint& at) { LineMenuMouse(grid, at); };
    if (!priceChosen) priceChosen = [this](int slot) { PriceChosen(slot); };
    connectCommon();
    // Both grids have their own menus: the asked side above, the reply below.
    for (TDBGRIDW* grid : {DBGRIDW1, reply}) {
        grid->OnKeyUp = [grid, menuKey](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Space) Application::Guard([grid, menuKey] { menuKey(grid); });
        };
        grid->OnMouseUp = [grid, menuMouse](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
            Application::Guard([grid, menuMouse, x, y] {
                menuMouse(grid, grid->viewport()->mapToGlobal(QPoint(x, y)));
            });
        };
    }
    // The constructor's connections to pmiHistoryClick are removed, so a price choice goes only to
    // `priceChosen`, which writes to twoGridPriceTarget_.
    const QList<QAction*> prices = priceMenu_->actions();
    for (int slot = 0; slot < prices.size(); ++slot) {
        disconnect(prices[slot], &QAction::triggered, this, nullptr);
        connect(prices[slot], &QAction::triggered, this, [slot, priceChosen] {
            Application::Guard([slot, priceChosen] { priceChosen(slot); });
        });
    }
    TDocRules& rules = docRules();
    // With auto-edit off, typing into a header box does not put the header into edit state.
    rules.DataSource1.SetAutoEdit(false);
    rules.DataSource2.OnStateChange = [this](TDataSource*) { updateLineButtons(); };
    // On every header change, the partner name is refreshed, the reply grid becomes editable only
    // while the header is being edited, and the line buttons follow.
    rules.DataSource1.OnDataChange = [this, reply](TDataSource*, TField*) {
        showPartnerName();
        reply->SetReadOnly(!docRules().HeaderEditing());
        updateLineButtons();
    };
}

// Wires the handlers that every document form shares. It must run after the layout helpers,
// because it dereferences the widgets they create.
void TDocForm::connectCommon() {
    connect(ToolbarButton971, &QPushButton::clicked, this, [this] { Close(); });
    onClick(ToolbarButton972, [this] { ToolbarButton972Click(); });
    onClick(SpeedButton1, [this] { SpeedButton1Click(); });
    onClick(SpeedButton2, [this] { SpeedButton2Click(); });
    DBEditW4->OnExit = [this] { DBEditW4Exit(); };
    DBEditW18->OnExit = [this] { DBEditW18Exit(); };
    // Any AfterInsert handler set before runs first, and the focus step follows.
    rules_->Table1.AfterInsert = [this, before = rules_->Table1.AfterInsert](TDataSet* ds) {
        if (before) before(ds);
        // A number the user types (kind 4) is the only one the number edit takes, and only on a
        // new document until its first line.
        if (rules_->DocNoKind == QStringLiteral("4")) {
            DBEditW18->SetReadOnly(false);
            DBEditW18->setFocus();
        } else {
            DBEditW1->setFocus();
        }
    };
    DBGRIDW1->OnColExit = [this] { DBGRIDW1ColExit(); };
    DBGRIDW1->OnEditButtonClick = [this] { DBGRIDW1EditButtonClick(); };
    DBGRIDW1->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        DBGRIDW1MouseUp(x, y);
    };
    DBGRIDW1->OnKeyUp = [this](int& key, Qt::KeyboardModifiers) { DBGRIDW1KeyUp(key); };
    onClick(BitBtn6, [this] { BitBtn6Click(); });
}

namespace {

// The slip print dialog's caption for a document form's number field; whether a click brings an
// open dialog forward (the sales slip) or opens another one (the rest).
struct SlipPrintOpener {
    const char* noField;
    const char* caption;
    bool reuse;
};
// Only the sales slip reuses an open dialog; the other kinds open a new one on each click.
constexpr SlipPrintOpener kSlipPrintOpeners[] = {
    {"INNO", "進貨單列印條件", false},
    {"INBNO", "進退單列印條件", false},
    {"OUTNO", "銷貨單列印條件", true},
    {"OUTBNO", "銷退單列印條件", false},
};
const QString kSlipPrintForm = QStringLiteral("QPG4FORM");

const SlipPrintOpener* SlipPrintOpenerOf(const QString& noField) {
    for (const SlipPrintOpener& o : kSlipPrintOpeners)
        if (noField == QLatin1String(o.noField)) return &o;
    return nullptr;
}

}  // namespace

// Forms whose number field has no entry in the table do nothing. When several open dialogs match,
// the last one listed wins. ShowSlip is called by name, so a dialog class without an invokable
// ShowSlip(QString) shows nothing.
void TDocForm::BitBtn6Click() {
    const SlipPrintOpener* opener = SlipPrintOpenerOf(names_.noField);
    if (!opener) return;
    const QString caption = QString::fromUtf8(opener->caption);
    // Only a dialog of this kind is reused: a receiving's dialog given a sales number would print
    // whatever receiving carries that number.
    TForm* dialog = nullptr;
    if (opener->reuse)
        for (TForm* f : TForm::Forms())
            if (f->Name() == kSlipPrintForm && f->Caption() == caption) dialog = f;
    if (!dialog) {
        dialog = FormRegistry::Create(kSlipPrintForm);
        if (!dialog) return;
        dialog->SetCaption(caption);
    }
    if (MainForm) MainForm->AddChildForm(dialog);
    dialog->SetWindowState(wsMaximized);
    dialog->Show();
    QMetaObject::invokeMethod(dialog, "ShowSlip",
                              Q_ARG(QString, Table1().FieldValue(names_.noField).toString()));
}

// Every handler connected here runs under Application::Guarded.
void TDocForm::onClick(QAbstractButton* button, std::function<void()> handler) {
    connect(button, &QAbstractButton::clicked, this, Application::Guarded(std::move(handler)));
}

// The finish button is visible only with the finish right; SetReadOnlyMode decides whether it is
// enabled.
void TDocForm::applyRights() {
    const TDocRights& r = rules_->rights;
    DBNavigator971->SetButtonEnabled(nbInsert, r.insert);
    DBNavigator971->SetButtonEnabled(nbDelete, r.remove);
    DBNavigator971->SetButtonEnabled(nbEdit, r.edit);
    finishButton_->setVisible(r.finish);
}

// Runs on every activation: it rereads the setting, reopens any closed table, reenables the slip
// print only when its dialog is registered, binds the unit handler again, and makes this form's
// lines the main form's UnitLines.
void TDocForm::FormActivate() {
    // SYSTEMS.CHANGUNIT switches the unit menu; any other value leaves it as it was.
    const QString v = ReadSystemsText(*ProgramContext().database, QStringLiteral("CHANGUNIT"));
    if (v == QStringLiteral("N")) unitMenuOn_ = false;
    if (v == QStringLiteral("Y")) unitMenuOn_ = true;
    if (!Table1().Active()) Table1().Open();
    if (!Table2().Active()) Table2().Open();
    if (SlipPrintOpenerOf(names_.noField))
        BitBtn6->setEnabled(FormRegistry::Registered(kSlipPrintForm));
    bindLineFields();
    if (MainForm) MainForm->UnitLines = &Table2();
}

void TDocForm::bindLineFields() {
    // The fields are made when the lines open: the unit handler goes on each time.
    if (TField* unit = Table2().FindField(QStringLiteral("UNITID")))
        unit->OnChange = [this](TField*) { Table2UNITIDChange(); };
}

// DBEditW18 stays read-only whatever `readOnly` is; only AfterInsert for a typed number kind
// unlocks it.
void TDocForm::SetReadOnlyMode(bool readOnly) {
    readOnly_ = readOnly;
    for (QWidget* w : headerEdits_) {
        if (auto* e = qobject_cast<DBEdit*>(w))
            e->SetReadOnly(readOnly || w == DBEditW18);
        else if (auto* m = qobject_cast<DBMemo*>(w))
            m->SetReadOnly(readOnly);
        else if (auto* c = qobject_cast<DBComboBox*>(w))
            c->SetReadOnly(readOnly);
        else if (auto* l = qobject_cast<DBLookupComboBox*>(w))
            l->SetReadOnly(readOnly);
    }
    QList<TNavigateBtn> visible = {nbFirst, nbPrior, nbNext,   nbLast,   nbInsert,
                                   nbEdit,  nbPost,  nbCancel, nbRefresh};
    // Index 5 puts delete between insert and edit, matching the hint order in addTopBar.
    if (!readOnly) visible.insert(5, nbDelete);
    DBNavigator971->SetVisibleButtons(visible);
    // The finish button works only in read-only mode, while the partner buttons work only outside
    // it.
    finishButton_->setEnabled(readOnly);
    SpeedButton1->setEnabled(!readOnly);
    SpeedButton2->setEnabled(!readOnly);
    updateLineButtons();
}

// The new-line button needs an edited header, the lines right, and no line being edited. The line
// navigators ignore that last condition, and the grid ignores the right as well.
void TDocForm::updateLineButtons() {
    const bool open = rules_->HeaderEditing() && rules_->rights.lines;
    const bool lineOpen = rules_->LineEditing();
    ToolbarButton972->setEnabled(open && !lineOpen);
    for (DBNavigator* n : {DBNavigator978, DBNavigator977, DBNavigator976}) n->setEnabled(open);
    DBGRIDW1->SetReadOnly(!rules_->HeaderEditing());
}

// The box is left empty when the header table is closed, or when it has no document and no header
// is being edited. Otherwise the total is shown with thousands separators and no decimals.
void TDocForm::showTotal(QLineEdit* box) {
    const bool any = Table1().Active() && (!Table1().IsEmpty() || rules_->HeaderEditing());
    box->setText(any ? FormatFloat(QStringLiteral("#,##0"), rules_->TotalM()) : QString());
}

void TDocForm::chainPayTermFocus() {
    // Tab or Enter goes on to the source number, once Qt has finished moving the focus to the
    // next box; a click into the lines keeps the cell clicked.
    DBEditW17->OnExit = [this] {
        if (DBEditW17->ExitReason() == Qt::TabFocusReason) Refocus::Later(DBEditW1);
    };
    DBLookupComboBox2->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) DBEditW17->setFocus();
    };
}

void TDocForm::showPartnerName() {
    const QVariant id =
        Table1().Active() ? Table1().FieldValue(QStringLiteral("CUSFACID")) : QVariant();
    // Header data changes fire often; the name is read again only for another partner.
    if (partnerNameShown_ && id == shownPartnerId_) return;
    partnerNameShown_ = true;
    shownPartnerId_ = id;
    QString name;
    if (!id.isNull() && id.isValid()) {
        const auto q =
            OpenBound(*ProgramContext().database,
                      QStringLiteral("SELECT CORP FROM CUSFAC WHERE CUSFACID = :ID"), {{"ID", id}});
        if (!q->IsEmpty()) name = q->Fields()[0]->AsString();
    }
    PartnerName->setText(name);
}

// The rules decide: when CanClose is false, the form stays open.
void TDocForm::FormClose(TCloseAction& action) { action = rules_->CanClose() ? caFree : caNone; }

void TDocForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    // F8 appends a new header and its first line, then sets the focus to the partner number.
    // Setting key to 0 keeps the key from going further.
    if (key == Qt::Key_F8) {
        key = 0;
        Table1().Append();
        Table2().Append();
        DBEditW4->setFocus();
    } else if (key == Qt::Key_F12) {
        key = 0;
        // An EAbort from the save is swallowed, so the form stays as the rules left it; other
        // exceptions pass on.
        try {
            rules_->SaveAll();
        } catch (const EAbort&) {
        }
    }
}

void TDocForm::DBEditW4Exit() {
    // The picker taking the focus is no leaving of the edit.
    if (!rules_->HeaderEditing() || pickingPartner_) return;
    // UpdateRecord moves the typed text into the field before the partner check reads it.
    Table1().UpdateRecord();
    if (!PartnerEntered(Table1().FieldValue(QStringLiteral("CUSFACNO")).toString())) {
        // The control the click or key moved to has the focus already: it gets it back once
        // the picker closes, so the click that left the box is not lost.
        QPointer<QWidget> next = QApplication::focusWidget();
        SpeedButton1Click();
        if (next && next != DBEditW4 && isAncestorOf(next) && next->isEnabled() &&
            next->isVisible())
            Refocus::Later(next);
    }
    showPartnerName();
}

void TDocForm::DBEditW18Exit() {
    // Only a number typed by the user can collide; the numbering gives unused ones.
    if (Table1().State() != dsInsert) return;
    Table1().UpdateRecord();
    if (rules_->DocNoTaken(Table1().FieldValue(names_.noField).toString()))
        RefuseTakenDocNo(ProgramContext());
}

void TDocForm::SpeedButton1Click() {
    // Abort throws, so without header editing the picker never opens.
    if (!rules_->HeaderEditing()) {
        ShowMsg(QStringLiteral("請先進入編輯模式方可修改!"), kProductName, 1);
        Abort();
    }
    TCHCUSFACFORM* picker = NewPartnerPicker();
    picker->Prefill(Table1().FieldValue(QStringLiteral("CUSFACNO")).toString());
    // While the modal picker holds the focus, pickingPartner_ makes DBEditW4Exit ignore the focus
    // change. It is reset, and the picker freed, on both the normal path and the exception path.
    pickingPartner_ = true;
    try {
        picker->ShowModal();
        pickingPartner_ = false;
        if (picker->Chosen) PartnerPicked(picker->Query1);
    } catch (...) {
        pickingPartner_ = false;
        picker->Free();
        throw;
    }
    picker->Free();
    showPartnerName();
}

void TDocForm::DBGRIDW1ColExit() {
    // Acts only while both the header and a line are being edited.
    if (!rules_->HeaderEditing() || !rules_->LineEditing()) return;
    TField* field = DBGRIDW1->SelectedField();
    if (!field) return;
    const QString column = field->FieldName().toUpper();
    if (column == QStringLiteral("GOODSNO")) {
        // A new line starts here: passing its empty number on to the warehouse or a note is no
        // request for the picker (the save still refuses a goods line without goods).
        if (field->AsString().trimmed().isEmpty() && !lineHasGoods()) return;
        // A known number fills the line at once; an unknown one opens the goods picker.
        const int id = FindLineGoods(column, field->AsString());
        if (id >= 0)
            FillLine(id);
        else
            pickGoods();
    } else if (column == QStringLiteral("CFGOODSNO")) {
        // The partner's own code: an unknown one leaves the line as it is.
        const int id = FindLineGoods(column, field->AsString());
        if (id >= 0) FillLine(id);
    }
}

// The ellipsis button puts the current line into edit state first, so that FillLine has a record
// to write to.
void TDocForm::DBGRIDW1EditButtonClick() {
    if (!rules_->HeaderEditing()) return;
    if (!rules_->LineEditing()) Table2().Edit();
    pickGoods();
}

// The picker lists through a local query, filtered to the line's store and prefilled with the
// line's goods number. The chosen id is read from that query before the picker is freed, and the
// line is filled only when a row was chosen.
void TDocForm::pickGoods() {
    TQuery query;
    query.SetDatabaseName(ProgramContext().database->DatabaseName());
    auto* picker = CreateForm<TCHGOODSFORM>();
    picker->DataSource1.SetDataSet(&query);
    picker->StoreFilter = LineStore();
    if (Table2().Active() && Table2().FindField(QStringLiteral("GOODSNO")))
        picker->Prefill(Table2().FieldValue(QStringLiteral("GOODSNO")).toString());
    try {
        picker->ShowModal();
    } catch (...) {
        picker->Free();
        throw;
    }
    const bool chosen = picker->Chosen && query.Active() && !query.IsEmpty();
    const int goodsId = chosen ? query.FieldByName(QStringLiteral("GOODSID"))->AsInteger() : -1;
    picker->Free();
    if (chosen) FillLine(goodsId);
}

// A null or zero GOODSID counts as no goods.
bool TDocForm::lineHasGoods() {
    if (!Table2().Active()) return false;
    TField* goods = Table2().FieldByName(QStringLiteral("GOODSID"));
    return !goods->IsNull() && goods->AsInteger() != 0;
}

// Scans the displayed rows for a non-zero GOODSID, then falls back to the current record, which
// may not be saved yet. Lines with no GOODSID field count as holding goods whenever they are not
// empty.
bool TDocForm::linesHoldGoods() {
    if (!Table2().Active()) return false;
    TField* goods = Table2().FindField(QStringLiteral("GOODSID"));
    if (!goods) return !Table2().IsEmpty();
    const int rows = Table2().DisplayRowCount();
    for (int row = 0; row < rows; ++row)
        if (Table2().ValueAtRow(row, goods).toInt() != 0) return true;
    return lineHasGoods();
}

void TDocForm::openLineMenu(const QString& column, const QPoint& at) {
    if (!rules_->LineEditing()) Table2().Edit();
    // The unit menu also needs the setting to be on and a main form; the price column always gets
    // the price menu.
    if (column == QStringLiteral("UNIT") && unitMenuOn_ && MainForm) {
        popupUnitMenu(at);
    } else if (column == QStringLiteral("PRICEU")) {
        priceMenu_->popup(at);
    }
}

void TDocForm::DBGRIDW1MouseUp(int x, int y) {
    // A mouse click opens no menu at all, not even the price menu, while the unit menu is off.
    if (!rules_->HeaderEditing() || !unitMenuOn_ || !lineHasGoods()) return;
    TField* field = DBGRIDW1->SelectedField();
    if (!field) return;
    openLineMenu(field->FieldName().toUpper(), DBGRIDW1->viewport()->mapToGlobal(QPoint(x, y)));
}

void TDocForm::DBGRIDW1KeyUp(int key) {
    if (key != Qt::Key_Space || !rules_->HeaderEditing() || !lineHasGoods()) return;
    TField* field = DBGRIDW1->SelectedField();
    if (!field) return;
    const QString column = field->FieldName().toUpper();
    // The menus open at fixed screen points, as the grid has no cell position to offer.
    if (unitMenuOn_ && (column == QStringLiteral("UNIT") || column == QStringLiteral("QTYU")))
        openLineMenu(QStringLiteral("UNIT"), QPoint(402, 290));
    else if (column == QStringLiteral("PRICEU"))
        openLineMenu(column, QPoint(467, 290));
}

// The upper grid's quantity and price columns are TMP_QTYU and TMP_PRICEU, while the reply grid's
// are QTYU and PRICEU. For example, PRICEU on the upper grid opens nothing. twoGridPriceTarget_
// records which price field PriceChosen must write.
void TDocForm::openTwoGridMenu(TDBGRIDW* grid, const QString& column, const QPoint& at,
                               bool unitMenu) {
    const bool upper = grid == DBGRIDW1;
    const QString qty = upper ? QStringLiteral("TMP_QTYU") : QStringLiteral("QTYU");
    const QString price = upper ? QStringLiteral("TMP_PRICEU") : QStringLiteral("PRICEU");
    if (unitMenu && (column == QStringLiteral("UNIT") || column == qty) && MainForm) {
        if (!rules_->LineEditing()) Table2().Edit();
        popupUnitMenu(at);
    } else if (column == price) {
        if (!rules_->LineEditing()) Table2().Edit();
        twoGridPriceTarget_ = price;
        priceMenu_->popup(at);
    }
}

void TDocForm::LineMenuKey(TDBGRIDW* grid) {
    if (!rules_->HeaderEditing() || !lineHasGoods() || !grid->SelectedField()) return;
    // The price menu answers the space key whatever the settings say.
    openTwoGridMenu(grid, grid->SelectedField()->FieldName().toUpper(), QPoint(467, 290),
                    unitMenuOn_);
}

void TDocForm::LineMenuMouse(TDBGRIDW* grid, const QPoint& at) {
    if (!rules_->HeaderEditing() || !unitMenuOn_ || !lineHasGoods() || !grid->SelectedField())
        return;
    openTwoGridMenu(grid, grid->SelectedField()->FieldName().toUpper(), at, true);
}

// The chosen price is rounded to the decimals in SYSTEMS.MFRAC, which are read at each choice; a
// non-numeric value reads as 0 decimals.
void TDocForm::PriceChosen(int slot) {
    if (!rules_->LineEditing()) Table2().Edit();
    Table2().SetFieldValue(
        twoGridPriceTarget_,
        RoundDec(ReadSystemsText(*ProgramContext().database, QStringLiteral("MFRAC")).toInt(),
                 PriceSlot(slot)));
}

// A line without goods is left as it is. A goods number no longer found shows `notFound` and
// throws EAbort, which ends the caller's operation.
void TDocForm::refillLineGoods(const QString& notFound) {
    if (!lineHasGoods()) return;
    const int id = FindLineGoods(QStringLiteral("GOODSNO"),
                                 Table2().FieldValue(QStringLiteral("GOODSNO")).toString());
    if (id < 0) {
        ShowMessage(notFound);
        throw EAbort();
    }
    FillLine(id);
}

void TDocForm::pricePopup() {
    const QList<QAction*> items = priceMenu_->actions();
    // The two bounds guard against a different number of captions and menu items. Each item shows
    // its caption followed by the slot's price in the money format.
    for (int slot = 0; slot < names_.priceCaptions.size() && slot < items.size(); ++slot)
        items[slot]->setText(names_.priceCaptions[slot] + FormatFloat(MoneyFmt, PriceSlot(slot)));
}

// Unlike PriceChosen, this writes PRICEU unrounded.
void TDocForm::pmiHistoryClick(int slot) {
    if (!rules_->LineEditing()) Table2().Edit();
    Table2().SetFieldValue(QStringLiteral("PRICEU"), PriceSlot(slot));
}

// Appends a line and moves the focus to the grid, where typing starts in GOODSNO, the grid's entry
// field.
void TDocForm::ToolbarButton972Click() {
    Table2().Append();
    DBGRIDW1->setFocus();
}

// The captions are derived from `caption`: "詢價單" gives "詢價單號" and "詢價日期". The query lists number,
// date, partner name and note. It joins CUSFAC on CUSFACID and ends in a space, so conditions can
// be appended.
TDocFormNames DocFormNames(const char* formName, const char* caption, const char* table,
                           const char* noField, const char* dateField, const char* partnerWord) {
    TDocFormNames n;
    n.formName = QLatin1String(formName);
    n.caption = QString::fromUtf8(caption);
    n.noField = QLatin1String(noField);
    n.queryNoCaption = n.caption + QStringLiteral("號");
    n.queryDateCaption = n.caption.chopped(1) + QStringLiteral("日期");
    n.queryNameCaption = QString::fromUtf8(partnerWord);
    n.queryDateField = QLatin1String(dateField);
    n.querySql = QStringLiteral(
                     "SELECT %1.%2,%1.%3,CUSFAC.CORP,%1.NOTE FROM %1,CUSFAC WHERE "
                     "%1.CUSFACID=CUSFAC.CUSFACID ")
                     .arg(QLatin1String(table), n.noField, n.queryDateField);
    return n;
}

// `key` goes in as the dialog's starting key and comes back as its ResultKey even when nothing was
// chosen. The return value tells whether something was.
bool RunQuickQuery(const TQuickQuery& query, QString& key) {
    auto* dialog = CreateForm<TQUERYPFORM>();
    dialog->NoCaption = query.noCaption;
    dialog->DateCaption = query.dateCaption;
    dialog->NameCaption = query.nameCaption;
    dialog->KeyFieldName = query.keyField;
    dialog->DateFieldName = query.dateField;
    dialog->NameFieldName = query.nameField;
    dialog->ResultKey = key;
    dialog->Query1->SQL().Clear();
    dialog->Query1->SQL().Add(query.sql);
    try {
        dialog->ShowModal();
    } catch (...) {
        dialog->Free();
        throw;
    }
    const bool chosen = dialog->Chosen;
    key = dialog->ResultKey;
    dialog->Free();
    return chosen;
}

bool TDocForm::showQuickQuery(QString& key) {
    // The query starts from the number of the current document.
    key = Table1().FieldValue(names_.noField).toString();
    return RunQuickQuery(
        {names_.queryNoCaption, names_.queryDateCaption, names_.queryNameCaption, names_.noField,
         names_.queryDateField, QStringLiteral("CORP"), names_.querySql},
        key);
}

void TDocForm::connectDocQuery(TDocQueryKind (*kind)()) {
    // `kind` is called at each click, not at wiring time. An empty result leaves the current
    // document where it is.
    onClick(BitBtn1, [this, kind] {
        const QString no = RunDocQuery(kind());
        if (!no.isEmpty()) Table1().Locate(names_.noField, no);
        DBEditW1->setFocus();
    });
}

void TDocForm::connectDocPrint(TDocPrintKind (*kind)()) {
    onClick(BitBtn5,
            [this, kind] { RunDocPrint(kind(), Table1().FieldValue(names_.noField).toString()); });
}

// The header builder receives the panel before the panel is added, so its place calls fill that
// panel first.
QVBoxLayout* TDocForm::addBarAndHeader(const std::function<void(QWidget* header)>& buildHeader,
                                       QWidget* barExtra) {
    auto* layout = new QVBoxLayout(this);
    addTopBar(layout, barExtra);
    auto* header = new QWidget(this);
    buildHeader(header);
    layout->addWidget(header);
    return layout;
}

void TDocForm::placeEdits(std::initializer_list<HeaderCell> cells) {
    for (const HeaderCell& c : cells)
        place(QString::fromUtf8(c.caption), headerEdit(c.name, c.field, c.name != nullptr), c.span);
}

// MainForm must exist; both callers check it first.
void TDocForm::popupUnitMenu(const QPoint& at) { MainForm->PopupUnitsOf(Table2(), at); }

void TDocForm::showSettlement(TQryPayMForm* detail, const QString& docNo, int isReturn) {
    detail->DocNo = docNo;
    detail->IsReturn = isReturn;
    detail->ShowModal();
    detail->Free();
}

// Uses the shared data module's pay ways and stores when the module exists, or else opens the
// form's own tables on the program database.
void TDocForm::setUpPayWaysAndStores(bool linesHaveStore) {
    const QString dbName = ProgramContext().database->DatabaseName();
    if (NonShareData) {
        payWaysSource_ = &NonShareData->PAYWAYSRC;
        stores_ = &NonShareData->STORE;
    } else {
        ownPayWays_.SetDatabaseName(dbName);
        ownPayWays_.SetTableName(QStringLiteral("PAYWAYS"));
        ownPayWays_.Open();
        ownStores_.SetDatabaseName(dbName);
        ownStores_.SetTableName(QStringLiteral("STORE"));
        ownStores_.Open();
        payWaysSource_ = &ownPayWaysSource_;
        stores_ = &ownStores_;
    }
    // Only forms whose lines carry a store get the STORENM lookup field that setLineColumns can
    // show.
    if (!linesHaveStore) return;
    TField* store =
        Table2().AddLookupField(QStringLiteral("STORENM"), ftString, 20, QStringLiteral("STOREID"),
                                stores_, QStringLiteral("STOREID"), QStringLiteral("STORENAME"));
    // The warehouse is chosen by its name; the line keeps its id.
    store->OnChange = [this](TField* f) {
        const QVariant id =
            stores_->Lookup(QStringLiteral("STORENAME"), f->AsString(), QStringLiteral("STOREID"));
        // STOREID is written only when the name is found and the id differs, so choosing the same
        // store changes nothing.
        if (id.isValid() && id != Table2().FieldValue(QStringLiteral("STOREID")))
            Table2().SetFieldValue(QStringLiteral("STOREID"), id);
    };
}

bool HoldsAnyRight(const QString& caption) {
    // True when POWERA has at least one row for the signed-in user and company under this form
    // caption.
    return ScalarBound(*ProgramContext().database,
                       QStringLiteral("SELECT COUNT(*) FROM POWERA WHERE USERID = :U AND COMPID = "
                                      ":C AND FORMID = :F"),
                       {{"U", LoginUserID}, {"C", LoginCompID}, {"F", caption}}) > 0;
}
