// The full point of sale: its tabs, the sign-in and sign-out, and the guards around them.
#include "retail/till/retailform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/devices/devices.h"
#include "platform/ui/application.h"
#include "platform/ui/formlayoutstore.h"
#include "retail/shift/cashmovespanel.h"
#include "retail/shift/countersigninpanel.h"
#include "retail/shift/handoverpanel.h"
#include "retail/shift/shiftcash.h"
#include "retail/shift/shiftrules.h"
#include "retail/till/retailslippanel.h"
#include "retail/till/salerules.h"

namespace {
// Asked when the cashier leaves the slip tab while a slip is still being typed: yes saves the
// slip, no cancels it.
const QString kKeepOrSave = QStringLiteral("單據尚在編輯或新增狀態中，\r\n是否要儲存這筆交易？");
// Asked before any close that is not made from the sign-in tab.
const QString kLeaveQuestion = QStringLiteral("確定要簽出");
// Shown when a close is refused because the hand-over has not been counted.
const QString kNotCounted = QStringLiteral("交班作業尚未完成,離開動作被迫中止");
}  // namespace

// shift_ is built before the body runs, so the sign-in panel can take a reference to it.
TRETAILFORM::TRETAILFORM(QWidget* parent)
    : TForm(parent), shift_(std::make_unique<TShiftRules>(ProgramContext())) {
    SetName(QStringLiteral("RETAILFORM"));
    SetCaption(QStringLiteral("門市系統"));
    SetDefaultCloseAction(caFree);
    SetKeyPreview(true);
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    SignInPanel = new CounterSignInPanel(*shift_, false, this);
    SlipPanel = new RetailSlipPanel(this);
    auto* cash = new QWidget(this);
    auto* cashLayout = new QVBoxLayout(cash);
    SignOutButton = new QPushButton(QStringLiteral("簽      出"), cash);
    SignOutButton->setObjectName(QStringLiteral("SignOutButton"));
    AddTakingsButton = new QPushButton(QStringLiteral("加入零售金額"), cash);
    SettleButton = new QPushButton(QStringLiteral("結       算(&C)"), cash);
    HandOverButton = new QPushButton(QStringLiteral("櫃台交班"), cash);
    CashPanel = new CashMovesPanel(cash);
    cashLayout->addWidget(CashPanel);
    auto* cashButtons = new QHBoxLayout;
    for (QPushButton* b : {AddTakingsButton, SettleButton, HandOverButton, SignOutButton})
        cashButtons->addWidget(b);
    cashButtons->addStretch();
    cashLayout->addLayout(cashButtons);
    TurnPanel = new HandOverPanel(this);
    auto* turn = TurnPanel;
    // Each tab scrolls on its own: the tallest one (the hand-over's count) would otherwise set
    // the least height of them all, and the slip tab's grid would be cut off at the bottom of a
    // window of ordinary size instead of taking the height that is left.
    auto scrolled = [this](QWidget* page) {
        // Each area belongs to the form, and setWidgetResizable lets the page grow to fill the
        // area instead of keeping the size it asks for.
        auto* area = new QScrollArea(this);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setWidget(page);
        return area;
    };
    // The tabs are added in the order of the Page enum, so a tab index can be used directly as a
    // Page by showPages, VisiblePages, pageChanging and OnKeyDown.
    PageControl->addTab(scrolled(SignInPanel), QStringLiteral("員工簽入"));
    PageControl->addTab(scrolled(SlipPanel), QStringLiteral("零售單"));
    PageControl->addTab(scrolled(cash), QStringLiteral("櫃台金額管理"));
    PageControl->addTab(scrolled(turn), QStringLiteral("櫃台交班作業"));
    layout->addWidget(PageControl);

    // A single static QtSerialLine serves every drawer made here. Each call builds a new drawer on
    // the port read from DrawerPort at the time of the call, which is the port chosen at the
    // latest sign-in.
    SlipPanel->MakeDrawer = [this]() -> std::unique_ptr<CashDrawer> {
        static QtSerialLine line;
        return std::make_unique<SerialCashDrawer>(line, SerialDeviceFor(DrawerPort));
    };
    SignInPanel->OnSignedIn = [this] { SignedIn(); };
    connect(SignOutButton, &QPushButton::clicked, this,
            Application::Guarded([this] { SignOutClick(); }));
    // Even without a cash_, the panel is reloaded and the marks are synced again after the click.
    connect(AddTakingsButton, &QPushButton::clicked, this, Application::Guarded([this] {
                if (cash_) cash_->AddTakings();
                CashPanel->Reload();
                syncMarks();
            }));
    connect(SettleButton, &QPushButton::clicked, this, Application::Guarded([this] {
                if (cash_) cash_->Settle();
                CashPanel->Reload();
                syncMarks();
            }));
    connect(HandOverButton, &QPushButton::clicked, this,
            Application::Guarded([this] { HandOverClick(); }));
    // After a fix from the hand-over, the cashier is taken back to the slip and cash tabs with the
    // cash tab current, and the hand-over tab is hidden again.
    TurnPanel->OnFix = [this] {
        CashPanel->Reload();
        showPages({SlipPage, CashPage}, CashPage);
    };
    TurnPanel->OnSignIn = [this] { endShift(); };
    CashPanel->OnSaved = [this] { syncMarks(); };
    // The marks are read again on every click of the panel's confirm button, so HandOverCounted
    // keeps up with the count.
    connect(TurnPanel->ConfirmButton, &QPushButton::clicked, this, [this] { syncMarks(); });
    // Tab changes that showPages makes set guardingPage_, so pageChanging only questions changes
    // the user makes.
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int index) { Application::Guard([&] { pageChanging(index); }); });
    OnCreate = [this] { FormCreate(); };
    // Keys go to the slip panel only while the slip tab is current. A key the panel handles is set
    // to 0, so the form does nothing more with it.
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        if (PageControl->currentIndex() == SlipPage && SlipPanel->HandleKey(key, shift)) key = 0;
    };
    // A close from the sign-in tab goes through without a question. From any other tab the cashier
    // must confirm, and the marks are synced so that an uncounted hand-over refuses the close. An
    // open slip is then cancelled, not saved, and on the hand-over tab the hand-over row is
    // written.
    OnCloseQuery = [this](bool& canClose) {
        if (PageControl->currentIndex() == SignInPage) {
            shift_->Reset();  // the prepared shift row was never written
            return;
        }
        if (!ProgramContext().askOkCancel(kLeaveQuestion)) {
            canClose = false;
            return;
        }
        syncMarks();
        if (!HandOverCounted) {
            ProgramContext().refuse(kNotCounted);
            canClose = false;
            return;
        }
        if (sale_ && sale_->Editing()) sale_->Cancel();
        if (PageControl->currentIndex() == TurnPage) TurnPanel->WriteHandOver();
    };
    OnClose = [](TCloseAction& action) { action = caFree; };
    // The layout store keeps the line grid's column state under the name given here.
    FormLayoutStore(this, {QStringLiteral("LinesGrid.Columns")}).Attach();
}

TRETAILFORM::~TRETAILFORM() = default;

// Whether cost may be shown is decided once, when the form is created, from the default cashier,
// not from whoever signs in later.
void TRETAILFORM::FormCreate() {
    LogFormUse(Caption());
    CashCounted = Settled = HandOverCounted = false;
    SignInPanel->Reset();
    SlipPanel->SetCostAllowed(
        UserCanAgree(*ProgramContext().database, DefaultCashier(*ProgramContext().database)));
    showPages({SignInPage}, SignInPage);
}

// Each visible tab index is cast straight to a Page, which works only because the tabs were added
// in enum order.
QList<TRETAILFORM::Page> TRETAILFORM::VisiblePages() const {
    QList<Page> pages;
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->isTabVisible(i)) pages << static_cast<Page>(i);
    return pages;
}

// guardingPage_ is held while tabs are hidden and the current tab is set, so the currentChanged
// signals these changes raise do not reach pageChanging's question.
void TRETAILFORM::showPages(std::initializer_list<Page> pages, Page current) {
    guardingPage_ = true;
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, std::find(pages.begin(), pages.end(), i) != pages.end());
    PageControl->setCurrentIndex(current);
    guardingPage_ = false;
}

// Each sign-in builds new sale and cash rules for the signed-in counter, retail and store, and
// hands them to the panels, replacing the previous ones. The marks start again from false, and the
// cashier lands on the slip tab.
void TRETAILFORM::SignedIn() {
    DrawerPort = SignInPanel->DrawerPort();
    sale_ = std::make_unique<TSaleRules>(
        ProgramContext(), TTillShift{shift_->CounterId(), shift_->RetailId(), shift_->StoreId()});
    SlipPanel->SetRules(sale_.get());
    cash_ = std::make_unique<TShiftCash>(ProgramContext(), shift_->CounterId(), shift_->RetailId());
    CashCounted = Settled = HandOverCounted = false;
    CashPanel->SetRules(cash_.get());
    showPages({SlipPage, CashPage}, SlipPage);
}

// A slip still open is saved first. If the save is refused, the slip stays in editing and the
// sign-out stops there. The marks are synced before SignOut, so it sees the current hand-over
// count; when SignOut returns false the shift stays open.
void TRETAILFORM::SignOutClick() {
    if (sale_ && sale_->Editing()) SlipPanel->SaveClick();
    if (sale_ && sale_->Editing()) return;  // refused: the slip stays on the screen
    syncMarks();
    if (!shift_->SignOut(HandOverCounted)) return;
    endShift();
}

// The marks follow the shift's money rules: a counter-cash row added clears them.
void TRETAILFORM::syncMarks() {
    // With no cash rules, as before a sign-in, the marks keep their values.
    if (!cash_) return;
    Settled = cash_->settled;
    HandOverCounted = cash_->handOverCounted;
    CashCounted = TurnPanel->CashCounted();
}

// StartHandOver can refuse, and then the tabs stay as they are. Otherwise the hand-over tab
// becomes the only visible one until a fix or a sign-in.
void TRETAILFORM::HandOverClick() {
    if (!cash_ || !cash_->StartHandOver()) return;
    TurnPanel->Start(cash_.get());
    showPages({TurnPage}, TurnPage);
}

// Back to the sign-in tab; the shift's rules are let go.
void TRETAILFORM::endShift() {
    // Both panels let go of the rules before the rules are destroyed, so neither panel holds a
    // pointer to them afterwards. The shift is reset before the sign-in panel.
    TurnPanel->Stop();
    CashPanel->SetRules(nullptr);
    SlipPanel->SetRules(nullptr);
    sale_.reset();
    cash_.reset();
    shift_->Reset();
    CashCounted = Settled = HandOverCounted = false;
    SignInPanel->Reset();
    showPages({SignInPage}, SignInPage);
}

// Leaving the slip tab while a slip is typed: it is saved or cancelled first.
void TRETAILFORM::pageChanging(int index) {
    // The question is skipped when the change is made in code, when the slip tab itself is chosen,
    // or when no slip is being typed.
    if (guardingPage_ || index == SlipPage || !sale_ || !sale_->Editing()) return;
    guardingPage_ = true;
    // The slip tab is made current again before the question, so after the answer the cashier is
    // still on the slip and must choose the other tab again.
    PageControl->setCurrentIndex(SlipPage);
    guardingPage_ = false;
    // A refused save leaves the slip in editing on the slip tab. The slip is redrawn whichever
    // answer was given.
    if (ProgramContext().askYesNo(kKeepOrSave))
        SlipPanel->SaveClick();
    else
        SlipPanel->CancelClick();
    SlipPanel->ShowSale();
}
