// The settings form: one tab of settings, one of numbering schemes, the navigator and the close
// that rebuilds the display formats.
#include "core/systemsform.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/dbchoice.h"
#include "core/displayformats.h"
#include "core/nonsharedata.h"
#include "core/sharedroutines.h"
#include "core/twopages.h"
#include "platform/ui/application.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/newnamed.h"

namespace {

QList<DBChoice::Item> yesNo(bool noFirst = false) {
    if (noFirst) return {{"N", "N"}, {"Y", "Y"}};
    return {{"Y", "Y"}, {"N", "N"}};
}

QList<DBChoice::Item> same(const QStringList& values) {
    QList<DBChoice::Item> items;
    for (const QString& v : values) items << DBChoice::Item{v, v};
    return items;
}

}  // namespace

TSYSTEMSFORM::TSYSTEMSFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("SYSTEMSFORM"));
    SetCaption(QStringLiteral("參數設定"));
    SetHelpContext(1);
    // With auto-edit off, typing into a bound control does not put SYSTEMS or PAPERKEY into edit
    // mode. A row changes only after the navigator's edit button, and Post or Cancel end it.
    DataSource1.SetAutoEdit(false);
    DataSource2.SetAutoEdit(false);
    // Without the shared data module neither source gets a data set, and the four navigator
    // actions then do nothing, since each checks DataSet() first.
    if (NonShareData) {
        DataSource1.SetDataSet(&NonShareData->SYSTEMS);
        DataSource2.SetDataSet(&NonShareData->PAPERKEY);
    }

    auto* layout = new QVBoxLayout(this);
    auto* bar = NewNamed<QToolBar>("DBNavigator971", this);
    // Each action runs its handler through Application::Guard. The handler is copied into the
    // slot, so it outlives this lambda. The object name is kept on the action, apart from its
    // shown text.
    auto button = [&](const char* name, const QString& hint, std::function<void()> fn) {
        QAction* a = bar->addAction(hint);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, [fn] { Application::Guard(fn); });
    };
    button("nbEdit", QStringLiteral("編輯"), [this] { NavEdit(); });
    button("nbPost", QStringLiteral("確定"), [this] { NavPost(); });
    button("nbCancel", QStringLiteral("取消"), [this] { NavCancel(); });
    button("nbRefresh", QStringLiteral("更新"), [this] { NavRefresh(); });
    bar->addSeparator();
    button("ToolbarButton971", QStringLiteral("結束"), [this] { Close(); });
    layout->addWidget(bar);

    PageControl1 = NewTwoPages(this, TabSheet1, QStringLiteral("基本參數"), TabSheet2,
                               QStringLiteral("單據編號"));
    layout->addWidget(PageControl1);
    // Both builders lay their controls out into TabSheet1 and TabSheet2, so they run only after
    // NewTwoPages has made the two tabs.
    buildSettingsTab();
    buildNumberingTab();

    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this] { Application::Guard([this] { PageControl1Change(); }); });
    // OnActivate and OnShow both run FormActivate, so every time the form is shown or activated it
    // returns to the first tab with the navigator on SYSTEMS.
    OnCreate = [this] { FormCreate(); };
    OnActivate = [this] { FormActivate(); };
    OnShow = [this] { FormActivate(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
}

// The left form layout takes the combo boxes and edits with their captions. The right column takes
// the radio groups and the two group boxes. Each helper binds its control to one field of SYSTEMS
// through DataSource1. It names the control after the field with a kind prefix ("cb", "ed", "rg").
void TSYSTEMSFORM::buildSettingsTab() {
    auto* grid = new QGridLayout(TabSheet1);
    auto* left = new QFormLayout;
    auto* right = new QVBoxLayout;
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    auto choice = [&](const char* field, const QString& caption,
                      const QList<DBChoice::Item>& items) {
        auto* c = new DBChoice(DBChoice::ComboBox, caption, items, TabSheet1);
        c->setObjectName(QStringLiteral("cb") + QString::fromLatin1(field));
        c->SetDataSource(&DataSource1);
        c->SetDataField(QString::fromLatin1(field));
        left->addRow(caption, c);
        return c;
    };
    auto edit = [&](const char* field, const QString& caption) {
        auto* e = new DBEdit(TabSheet1);
        e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
        e->SetDataSource(&DataSource1);
        e->SetDataField(QString::fromLatin1(field));
        left->addRow(caption, e);
        return e;
    };
    auto radios = [&](const char* field, const QString& caption,
                      const QList<DBChoice::Item>& items) {
        auto* c = new DBChoice(DBChoice::RadioGroup, caption, items, TabSheet1);
        c->setObjectName(QStringLiteral("rg") + QString::fromLatin1(field));
        c->SetDataSource(&DataSource1);
        c->SetDataField(QString::fromLatin1(field));
        right->addWidget(c);
        return c;
    };
    choice("CHOICEF", QStringLiteral("對象為客戶時是否可挑選廠商"), yesNo());
    choice("CHOICEC", QStringLiteral("對象為廠商時是否可挑選客戶"), yesNo());
    choice("SHOWMARK", QStringLiteral("是否顯示劣客或劣商標記"), yesNo());
    choice("STOPC", QStringLiteral("是否使用停用客戶"), yesNo());
    choice("STOPF", QStringLiteral("是否使用停用廠商"), yesNo());
    choice("STOPP", QStringLiteral("是否使用停用產品"), yesNo());
    choice("CHANGUNIT", QStringLiteral("是否使用大中小三種單位"), yesNo());
    choice("ISOUTFORMUSE", QStringLiteral("銷貨單是否套表"), yesNo());
    // CusGd is the one yes/no choice that lists "N" before "Y".
    choice("CusGd", QStringLiteral("是否使用客戶之固定銷售產品"), yesNo(true));
    edit("DISCOUNT", QStringLiteral("會員折扣 ％"));
    // Created empty. fillStoreChoice swaps it for a control holding the stores once FormCreate
    // runs.
    StoreChoice = choice("STOREID", QStringLiteral("預設倉庫"), {});
    // MFRAC and QFRAC are what ReadRoundingSettings reads and what FormClose rebuilds the display
    // formats from.
    edit("MFRAC", QStringLiteral("金額部分之小數位數"));
    edit("QFRAC", QStringLiteral("數量部分之小數位數"));
    const QStringList methods = {QStringLiteral("四捨五入"), QStringLiteral("無條件進位"),
                                 QStringLiteral("無條件捨去")};
    radios("MROUND", QStringLiteral("金額部分之小數進位方式"), same(methods));
    radios("QROUND", QStringLiteral("數量部分之小數進位方式"), same(methods));
    // The stored text is the caption itself. It must stay the same text as kFixedCost,
    // kWeightedAverageCost and kLatestCost, which ReadCostType's result is defined against.
    radios("COSTTYPE", QStringLiteral("成本計算方式"),
           same({QStringLiteral("固定成本"), QStringLiteral("加權平均成本"),
                 QStringLiteral("最新成本")}));
    // The price kinds store a digit rather than the caption: "0" to "3" for sales, "0" to "2" for
    // receipts.
    radios("OutPiKind", QStringLiteral("銷貨單預設帶入金額"),
           {{QStringLiteral("歷史價"), "0"},
            {QStringLiteral("零售價"), "1"},
            {QStringLiteral("會員價"), "2"},
            {QStringLiteral("批發價"), "3"}});
    radios("InPiKind", QStringLiteral("進貨單預設帶入金額"),
           {{QStringLiteral("歷史價"), "0"},
            {QStringLiteral("批發價"), "1"},
            {QStringLiteral("最新價"), "2"}});
    radios("GoodsNo_Is_BarCode", QStringLiteral("產品編號是否為條碼"),
           {{QStringLiteral("否"), "N"}, {QStringLiteral("是"), "Y"}});

    auto* store = new QGroupBox(QStringLiteral("門市選項"), TabSheet1);
    auto* storeLayout = new QFormLayout(store);
    auto* money = NewNamed<DBEdit>("edCHAMONEY", store);
    money->SetDataSource(&DataSource1);
    money->SetDataField(QStringLiteral("CHAMONEY"));
    storeLayout->addRow(QStringLiteral("信任額度"), money);
    // The two check boxes write the text "False" or "True" into their fields, not a boolean.
    for (auto [field, caption] :
         {std::pair{"OPENMONEY", "打開錢櫃"}, std::pair{"HASINV", "具發票機"}}) {
        auto* c = new DBChoice(DBChoice::CheckBox, QString::fromUtf8(caption),
                               {{"False", "False"}, {"True", "True"}}, store);
        c->setObjectName(QStringLiteral("ck") + QString::fromLatin1(field));
        c->SetDataSource(&DataSource1);
        c->SetDataField(QString::fromLatin1(field));
        storeLayout->addRow(c);
    }
    right->addWidget(store);
    auto* tax = new QGroupBox(QStringLiteral("稅率設定"), TabSheet1);
    auto* taxLayout = new QFormLayout(tax);
    for (auto [field, caption] :
         {std::pair{"InTax", "進項稅率 %"}, std::pair{"OutTax", "銷項稅率 %"}}) {
        auto* e = new DBEdit(tax);
        e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
        e->SetDataSource(&DataSource1);
        e->SetDataField(QString::fromLatin1(field));
        taxLayout->addRow(QString::fromUtf8(caption), e);
    }
    right->addWidget(tax);
    right->addStretch();
}

// The grid edits PAPERKEY through DataSource2. KEYNM is read-only, so only the scheme (AKIND,
// picked from the list) and the custom code of each document can change.
void TSYSTEMSFORM::buildNumberingTab() {
    auto* layout = new QHBoxLayout(TabSheet2);
    DBGrid1 = NewNamed<DBGrid>("DBGrid1", TabSheet2);
    DBGridColumn no("KEYNM", QStringLiteral("單據"), 160);
    no.ReadOnly = true;
    DBGridColumn kind("AKIND", QStringLiteral("編號方式"), 260);
    kind.PickList = {
        QStringLiteral("年2碼月日+流水號"),     QStringLiteral("年2碼月日+流水號"),
        QStringLiteral("年月+流水號"),          QStringLiteral("月日+流水號"),
        QStringLiteral("使用者自行輸入"),       QStringLiteral("自訂1碼+年2碼+月1碼+日+流水號"),
        QStringLiteral("自訂1碼+年2碼+流水號"), QStringLiteral("年2碼月日+流水號+自訂1碼")};
    DBGridColumn custom("Custom", QStringLiteral("自訂碼"), 70);
    // The custom code is one character: the 26 capital letters, then the 10 digits.
    for (char c = 'A'; c <= 'Z'; ++c) custom.PickList << QString(QChar(c));
    for (char c = '0'; c <= '9'; ++c) custom.PickList << QString(QChar(c));
    DBGrid1->SetColumns({no, kind, custom});
    DBGrid1->SetDataSource(&DataSource2);
    layout->addWidget(DBGrid1, 1);
    auto* note = NewNamed<QLabel>("Panel1", TabSheet2);
    note->setText(QStringLiteral(
        "<p "
        "style='font-size:20pt'>請注意</"
        "p><p>備註：所謂年１碼或年２碼的年<br>是指民國年而不是指西元年.<br>"
        "例如：民國90年則年1碼為0<br>民國90年則年2碼則為90<br>民國91年則年1碼則為1<br>"
        "民國91年則年2碼則為91</p>"));
    layout->addWidget(note);
}

// The stores are walked with bound controls disabled and the bookmark restored afterwards. STORE
// thus keeps its current row for other users and is not repainted per row. An inactive STORE gives
// an empty list.
void TSYSTEMSFORM::fillStoreChoice() {
    QList<DBChoice::Item> items;
    if (NonShareData && NonShareData->STORE.Active()) {
        TTable& store = NonShareData->STORE;
        const TBookmark mark = store.GetBookmark();
        store.DisableControls();
        for (store.First(); !store.Eof(); store.Next())
            items << DBChoice::Item{store.FieldByName("STORENAME")->AsString(),
                                    store.FieldByName("STOREID")->AsString()};
        store.GotoBookmark(mark);
        store.EnableControls();
    }
    // The items are given when a DBChoice is constructed, so a new control replaces the empty one.
    // It keeps the old one's object name and STOREID binding.
    auto* replacement =
        new DBChoice(DBChoice::ComboBox, QString(), items, StoreChoice->parentWidget());
    replacement->setObjectName(StoreChoice->objectName());
    replacement->SetDataSource(&DataSource1);
    replacement->SetDataField(QStringLiteral("STOREID"));
    // replaceWidget searches nested layouts by default, so it finds the control inside the left
    // form layout within the tab's grid. The row caption stays, as it belongs to the form layout.
    StoreChoice->parentWidget()->layout()->replaceWidget(StoreChoice, replacement);
    delete StoreChoice;
    StoreChoice = replacement;
}

// The store list is filled only here, once per form. A store added while the form is open shows up
// only when the form is opened again.
void TSYSTEMSFORM::FormCreate() {
    LogFormUse(Caption());
    fillStoreChoice();
}

void TSYSTEMSFORM::FormActivate() {
    if (!NonShareData) return;
    if (!NonShareData->SYSTEMS.Active()) NonShareData->SYSTEMS.Open();
    if (!NonShareData->PAPERKEY.Active()) NonShareData->PAPERKEY.Open();
    // Switching to tab 0 fires currentChanged, which already points the navigator at DataSource1.
    // The next line covers the case where the tab was already 0 and no signal comes, including the
    // first activation while navSource_ is still null.
    if (PageControl1->currentIndex() != 0) PageControl1->setCurrentIndex(0);
    navSource_ = &DataSource1;
}

void TSYSTEMSFORM::PageControl1Change() {
    // Any tab other than TabSheet2 maps to the SYSTEMS source.
    navSource_ = PageControl1->currentWidget() == TabSheet2 ? &DataSource2 : &DataSource1;
}

// All four navigator actions do nothing when there is no source or the source has no data set.
void TSYSTEMSFORM::NavEdit() {
    if (navSource_ && navSource_->DataSet()) navSource_->DataSet()->Edit();
}

void TSYSTEMSFORM::NavPost() {
    if (navSource_ && navSource_->DataSet()) navSource_->DataSet()->Post();
}

void TSYSTEMSFORM::NavCancel() {
    if (navSource_ && navSource_->DataSet()) navSource_->DataSet()->Cancel();
}

void TSYSTEMSFORM::NavRefresh() {
    if (navSource_ && navSource_->DataSet()) navSource_->DataSet()->Refresh();
}

void TSYSTEMSFORM::FormClose(TCloseAction& action) {
    // A pending edit is dropped, so the formats are built from what is stored.
    for (TDataSource* s : {&DataSource1, &DataSource2}) {
        TDataSet* ds = s->DataSet();
        if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
    }
    // The formats are rebuilt only when SYSTEMS is open and holds a row; otherwise the current
    // formats stay.
    if (NonShareData && NonShareData->SYSTEMS.Active() && !NonShareData->SYSTEMS.IsEmpty())
        BuildDisplayFormats(NonShareData->SYSTEMS.FieldByName("MFRAC")->AsInteger(),
                            NonShareData->SYSTEMS.FieldByName("QFRAC")->AsInteger());
    // caFree: the form is destroyed on close, so the next opening builds it anew.
    action = caFree;
}
