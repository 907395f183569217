// TfrmDBEngineErrMsg: the hidden form that owns the error recorder and hooks the application's
// database-error path, so that every database error reaching it is recorded before it is shown.
#pragma once

#include <functional>

#include "platform/ui/tform.h"

class EDatabaseError;
class TDravDBErrReg;

class TfrmDBEngineErrMsg : public TForm {
    Q_OBJECT
  public:
    explicit TfrmDBEngineErrMsg(QWidget* owner = nullptr);
    ~TfrmDBEngineErrMsg() override;

    // Keeps the application's current database-error hook and installs this form's in its place.
    void HookException();
    // Records the error (sender: the control that was working, or nullptr), then runs the hook
    // that was installed before. A failure to record never hides the error itself.
    void HandleException(QObject* sender, const EDatabaseError& error);
    // Only records it (for an error shown otherwise). The record's message is the engine's own
    // detail when the error carries one, else the error's message.
    void Record(QObject* sender, const EDatabaseError& error);

    // The recorder; nullptr when it could not be created (a broken registry).
    TDravDBErrReg* Recorder() const { return recorder_; }

    // The name a record carries for an error raised by sender.
    static QString SenderName(const QObject* sender);

  private:
    void FormCreate();
    void FormDestroy();

    TDravDBErrReg* recorder_ = nullptr;
    bool hooked_ = false;
    std::function<void(const EDatabaseError&)> previous_;
};
