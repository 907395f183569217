// The database-error hook: builds the record from the error and the working form, appends it to
// the ring and passes the error on to be shown.
#include "core/dbengineerrmsg.h"

#include <QDateTime>

#include "core/dravdberrreg.h"
#include "platform/db/databaseerror.h"
#include "platform/registry/registry.h"
#include "platform/ui/application.h"

TfrmDBEngineErrMsg::TfrmDBEngineErrMsg(QWidget* owner) : TForm(owner) {
    SetName(QStringLiteral("frmDBEngineErrMsg"));
    SetCaption(QStringLiteral("DataBase Engine 錯誤訊息顯示"));
    OnCreate = [this] { FormCreate(); };
}

// The kept hook goes back even when it was none.
TfrmDBEngineErrMsg::~TfrmDBEngineErrMsg() { FormDestroy(); }

void TfrmDBEngineErrMsg::FormCreate() {
    if (recorder_) return;
    // Without a usable registry the program still runs; errors are then shown unrecorded.
    try {
        recorder_ = new TDravDBErrReg(this);
    } catch (const std::exception&) {
        recorder_ = nullptr;
    }
}

void TfrmDBEngineErrMsg::FormDestroy() {
    if (hooked_) {
        if (Application* app = Application::Instance()) app->OnDatabaseError = previous_;
        hooked_ = false;
    }
    delete recorder_;
    recorder_ = nullptr;
}

void TfrmDBEngineErrMsg::HookException() {
    Application* app = Application::Instance();
    if (!app || hooked_) return;
    previous_ = app->OnDatabaseError;
    app->OnDatabaseError = [this](const EDatabaseError& e) {
        HandleException(QApplication::focusWidget(), e);
    };
    hooked_ = true;
}

QString TfrmDBEngineErrMsg::SenderName(const QObject* sender) {
    if (!sender) return QStringLiteral("Application");
    for (const QObject* o = sender->parent(); o; o = o->parent())
        if (qobject_cast<const TForm*>(o)) return o->objectName();
    if (!sender->objectName().isEmpty()) return sender->objectName();
    return QString::fromLatin1(sender->metaObject()->className());
}

void TfrmDBEngineErrMsg::Record(QObject* sender, const EDatabaseError& error) {
    if (!recorder_ || QCoreApplication::closingDown()) return;
    try {
        TDBErrorRecord r;
        r.FormName = SenderName(sender);
        r.ErrorTime = TDBErrorRecord::ToErrorTime(QDateTime::currentDateTime());
        r.ErrorCode = error.Code();
        // What the engine itself said, when it said more than the user was told (a server's
        // reason for refusing a connection): that is what a diagnosis needs.
        r.ErrorMsg = error.Detail().isEmpty() ? error.Message() : error.Detail();
        r.Locked = false;
        recorder_->AddError(r);
    } catch (...) {
        // The database error is what the user must see, not the recorder's trouble.
    }
}

void TfrmDBEngineErrMsg::HandleException(QObject* sender, const EDatabaseError& error) {
    Record(sender, error);
    if (previous_) previous_(error);
}
