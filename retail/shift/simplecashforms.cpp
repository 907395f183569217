// The simple point of sale's counter-cash and hand-over screens.
#include "retail/shift/simplecashforms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "retail/shift/cashmovespanel.h"
#include "retail/shift/handoverpanel.h"
#include "retail/shift/shiftcash.h"

namespace {
// Shown by the hand-over screen's close query when the hand-over has not been counted yet, and the
// close is then refused.
const QString kNotCounted = QStringLiteral("交班作業尚未完成,離開動作被迫中止");
// Asked by the hand-over screen's OnFix before it returns to the entry screen; answering no leaves
// the hand-over screen as it is.
const QString kBackToEntry = QStringLiteral("確定要進入門市零售畫面修改嗎?");
}  // namespace

// An open screen of that name is reused before a new one is made, and only a name the registry
// knows is created; otherwise the result is null and every caller here then skips showing
// anything.
TForm* OpenByName(const QString& name) {
    TForm* f = TForm::FindForm(name);
    if (!f && FormRegistry::Registered(name)) f = FormRegistry::Create(name);
    return f;
}

// Copies the same five property names that TSRETAIL::SignedIn sets on the entry screen, so each
// screen passes the shift on to the next one it opens.
void PassShift(const QObject& from, QObject& to) {
    for (const char* p : {"CounterId", "RetailId", "StoreId", "PrinterPort", "DrawerPort"})
        to.setProperty(p, from.property(p));
}

TCHANGEAForm::TCHANGEAForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("CHANGEAForm"));
    SetCaption(QStringLiteral("CHANGEAForm"));
    SetDefaultCloseAction(caFree);
    auto* layout = new QVBoxLayout(this);
    CashPanel = new CashMovesPanel(this);
    layout->addWidget(CashPanel);
    EndButton = new QPushButton(QStringLiteral("結      束"), this);
    layout->addWidget(EndButton, 0, Qt::AlignRight);
    // The button only asks the form to close; the close query and OnClose below do the rest of the
    // work.
    connect(EndButton, &QPushButton::clicked, this, [this] { Close(); });
    OnCreate = [this] { LogFormUse(Caption()); };
    // Start runs only on the first show: a later show keeps the same TShiftCash, so the shift
    // properties must be set before the form is first shown.
    OnShow = [this] {
        if (!cash_) Start();
    };
    // An edit still open on the cash panel is cancelled, not saved, and closing is never refused
    // here.
    OnCloseQuery = [this](bool& canClose) {
        if (CashPanel->Editing()) CashPanel->CancelClick();
        canClose = true;
    };
    // Once this screen closes, the hand-over screen opens on the same shift. Start is called
    // before Show, so that screen's OnShow finds cash_ already set and does not start a second
    // time.
    OnClose = [this](TCloseAction& action) {
        action = caFree;
        TForm* turn = OpenByName(QStringLiteral("RTTURNFORM"));
        if (!turn) return;
        PassShift(*this, *turn);
        if (auto* t = qobject_cast<TRTTURNFORM*>(turn)) t->Start();
        turn->Show();
        turn->SetWindowState(wsMaximized);
    };
}

// The body runs before the cash_ member is destroyed, and CashPanel is a child widget that is
// destroyed after it. Detaching the panel here means it never holds a pointer to a destroyed
// TShiftCash.
TCHANGEAForm::~TCHANGEAForm() { CashPanel->SetRules(nullptr); }

// Each call replaces the TShiftCash with one built from the current properties; a property that
// was never set reads as 0 through toInt.
void TCHANGEAForm::Start() {
    cash_ = std::make_unique<TShiftCash>(ProgramContext(), property("CounterId").toInt(),
                                         property("RetailId").toInt(), true);
    CashPanel->SetRules(cash_.get());
}

TRTTURNFORM::TRTTURNFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("RTTURNFORM"));
    SetCaption(QStringLiteral("櫃台交班作業"));
    SetDefaultCloseAction(caFree);
    auto* layout = new QVBoxLayout(this);
    auto* cashier = new QHBoxLayout;
    cashier->addWidget(CashierId = new QLabel(this));
    cashier->addWidget(CashierName = new QLabel(this));
    cashier->addStretch();
    layout->addLayout(cashier);
    TurnPanel = new HandOverPanel(this);
    layout->addWidget(TurnPanel);
    // Signing in only closes the form; OnClose then writes the hand-over and reopens the sign-in
    // screen, as long as the close query lets the close through.
    TurnPanel->OnSignIn = [this] { Close(); };
    // Returning to the entry screen opens it with the same shift. Dropping cash_ afterwards makes
    // the close query skip its count check and makes OnClose skip the hand-over row and the
    // sign-in screen.
    TurnPanel->OnFix = [this] {
        if (!ProgramContext().askYesNo(kBackToEntry)) return;
        if (TForm* entry = OpenByName(QStringLiteral("RTSSForm"))) {
            PassShift(*this, *entry);
            entry->Show();
            entry->SetWindowState(wsMaximized);
        }
        // Back to the entry screen: the shift goes on, so nothing is handed over.
        cash_.reset();
        // The panel is stopped after cash_ is gone, so it is not used again before this screen
        // closes.
        TurnPanel->Stop();
        Close();
    };
    OnCreate = [this] { LogFormUse(Caption()); };
    OnShow = [this] {
        if (!cash_) Start();
    };
    // The close is refused only while a TShiftCash exists and its hand-over is not counted; the
    // OnFix path has already cleared cash_, so it always gets through.
    OnCloseQuery = [this](bool& canClose) {
        if (cash_ && !cash_->handOverCounted) {
            ProgramContext().refuse(kNotCounted);
            canClose = false;
        }
    };
    // With no cash_ (the OnFix path, or a form that was never started) nothing is written and the
    // sign-in screen is not opened. Otherwise the hand-over row is written first, and then SRETAIL
    // is shown without any shift properties.
    OnClose = [this](TCloseAction& action) {
        action = caFree;
        if (!cash_) return;
        TurnPanel->WriteHandOver();
        TurnPanel->Stop();
        if (TForm* signIn = OpenByName(QStringLiteral("SRETAIL"))) {
            signIn->Show();
            signIn->SetWindowState(wsMaximized);
        }
    };
}

TRTTURNFORM::~TRTTURNFORM() = default;

// The cashier labels come from the counter and retail ids. Because of the LEFT JOIN, a user with
// no USERA row still shows an id with an empty name; with no row at all, both labels are empty,
// and with several rows the first one is shown.
void TRTTURNFORM::Start() {
    const int counter = property("CounterId").toInt(), retail = property("RetailId").toInt();
    cash_ = std::make_unique<TShiftCash>(ProgramContext(), counter, retail, true);
    auto q = OpenBound(*ProgramContext().database,
                       QStringLiteral("SELECT u.USERID, a.NAMEA FROM RETAILU u LEFT JOIN USERA a "
                                      "ON a.USERID = u.USERID WHERE u.CounterId = :C AND "
                                      "u.RETAILID = :R"),
                       {{"C", counter}, {"R", retail}});
    CashierId->setText(q->IsEmpty() ? QString() : q->Fields()[0]->AsString());
    CashierName->setText(q->IsEmpty() ? QString() : q->Fields()[1]->AsString());
    // The panel is started last, once both labels have been filled.
    TurnPanel->Start(cash_.get());
}
