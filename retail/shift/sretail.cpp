// The simple point of sale's sign-in screen.
#include "retail/shift/sretail.h"

#include <QVBoxLayout>

#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/ui/formregistry.h"
#include "retail/shift/countersigninpanel.h"
#include "retail/shift/shiftrules.h"

// shift_ is built in the initializer list, so it exists before the constructor body hands *shift_
// to the sign-in panel by reference.
TSRETAIL::TSRETAIL(QWidget* parent)
    : TForm(parent), shift_(std::make_unique<TShiftRules>(ProgramContext())) {
    SetName(QStringLiteral("SRETAIL"));
    SetCaption(QStringLiteral("門市系統簽入"));
    SetDefaultCloseAction(caFree);
    auto* layout = new QVBoxLayout(this);
    SignInPanel = new CounterSignInPanel(*shift_, true, this);
    layout->addWidget(SignInPanel);
    SignInPanel->OnSignedIn = [this] { SignedIn(); };
    OnCreate = [this] { FormCreate(); };
    OnClose = [](TCloseAction& action) { action = caFree; };
}

TSRETAIL::~TSRETAIL() = default;

// Resetting the panel on creation means every new sign-in screen starts with empty entries.
void TSRETAIL::FormCreate() {
    LogFormUse(Caption());
    SignInPanel->Reset();
}

// The entry screen takes the shift through its properties.
void TSRETAIL::SignedIn() {
    // This is the same lookup as OpenByName. The five shift properties are set before Show, so the
    // entry screen can read them when it is first shown. The sign-in screen closes whether or not
    // an entry screen could be found.
    TForm* entry = TForm::FindForm(QStringLiteral("RTSSForm"));
    if (!entry && FormRegistry::Registered(QStringLiteral("RTSSForm")))
        entry = FormRegistry::Create(QStringLiteral("RTSSForm"));
    if (entry) {
        entry->setProperty("CounterId", shift_->CounterId());
        entry->setProperty("RetailId", shift_->RetailId());
        entry->setProperty("StoreId", shift_->StoreId());
        entry->setProperty("PrinterPort", SignInPanel->PrinterPort());
        entry->setProperty("DrawerPort", SignInPanel->DrawerPort());
        entry->Show();
        entry->SetWindowState(wsMaximized);
    }
    Close();
}
