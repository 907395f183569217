// TForm: a form of the program: a widget shown as a multiple-document child of the main window or
// as a modal dialog, with the form events, close actions and modal results forms rely on.
//
// Events are std::function members that a form assigns in its constructor
// (OnCreate = [this] { FormCreate(); };). OnCreate runs after construction, when the form is made
// through CreateForm<T>() or the form registry; an exception there frees the form again.
// Handlers run through the application's exception path: an EAbort in OnClose or OnCloseQuery
// refuses the close without a message.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/ui/messagebox.h"

class QAbstractButton;
class QEventLoop;
class QMdiSubWindow;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// Set on a main window's area while it closes all its children: none is brought forward then.
inline constexpr char kClosingAll[] = "closingAll";
// Where a form that is a window of its own appears when shown.
enum TPosition { poDesigned, poScreenCenter };

class TForm : public QWidget {
    Q_OBJECT
  public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption);
    int Tag() const;
    void SetTag(int tag);
    // A component owned by the form, by name, ignoring case.
    QObject* FindComponent(const QString& name) const;
    template <class T>
    T* Component(const QString& name) const {
        return qobject_cast<T*>(FindComponent(name));
    }

    // Keys reach OnKeyDown / OnKeyPress before the focused control when set; a handler that sets
    // the key to 0 consumes it.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }

    // The close action offered to OnClose (children of the main window start with caFree: every
    // child window frees itself when closed unless its OnClose says otherwise;
    // other forms with caHide).
    TCloseAction DefaultCloseAction() const { return defaultCloseAction_; }
    void SetDefaultCloseAction(TCloseAction a) { defaultCloseAction_ = a; }

    // A form opened through the main window becomes its child unless it is marked as a window of
    // its own (shown as a normal top-level window).
    bool OwnWindow() const { return ownWindow_; }
    void SetOwnWindow(bool v) { ownWindow_ = v; }

    // Where the form appears when shown as a window of its own (a modal form, say).
    TPosition Position() const { return position_; }
    void SetPosition(TPosition p) { position_ = p; }

    // Help context of the form (F1 opens the help file there); 0 for none.
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int c) { helpContext_ = c; }

    // --- showing
    void Show();
    void Hide();
    void Close();
    // The close at the end of the program: the close query and OnClose run as for Close, and a
    // form that does not refuse is freed now, whatever action OnClose chose. False when it
    // refused (and stays open).
    bool CloseAndFree();
    void BringToFront();
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    QMdiSubWindow* SubWindow() const;
    bool IsMdiChild() const { return SubWindow() != nullptr; }
    // On screen for the user: shown or minimised, and not on its way to being freed.
    bool IsOpenWindow() const;
    // Free has begun (or a deferred free is under way).
    bool Destroying() const { return destroying_ || freePending_; }

    // --- modal
    int ShowModal();
    bool Modal() const { return modalLoop_ != nullptr; }
    int ModalResult() const { return modalResult_; }
    // A result other than mrNone closes a modal form (unless its close query refuses).
    void SetModalResult(int result);
    // A button whose click sets the form's modal result.
    void SetButtonModalResult(QAbstractButton* button, int result);

    // Runs OnCreate once (CreateForm and the form registry call it).
    void DoCreate();
    // Frees the form now: OnDestroy runs first, while everything of the derived form still
    // stands (a plain delete runs it from the base destructor, after the derived members are
    // gone). The close action caFree, the main window and the application free forms this way.
    void Free();

    // --- events
    std::function<void()> OnCreate;
    std::function<void()> OnShow;
    std::function<void()> OnHide;
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void(TCloseAction& action)> OnClose;
    std::function<void()> OnDestroy;
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QChar& key)> OnKeyPress;
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyUp;

    // Every form alive, in creation order; and one of them by name, ignoring case.
    static QList<TForm*> Forms();
    static TForm* FindForm(const QString& name);

    // Used by the main window when its active child changes.
    void DoActivate();
    void DoDeactivate();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    friend class KeyPreviewFilter;
    bool previewKey(QEvent* event);
    // The close query and OnClose; false when either refuses or raises.
    bool queryClose(TCloseAction& action);
    void doDestroy();

    bool created_ = false;
    bool keyPreview_ = false;
    bool ownWindow_ = false;
    bool destroying_ = false;
    bool freePending_ = false;  // closed with caFree, deleted from the event loop
    TCloseAction defaultCloseAction_ = caHide;
    int helpContext_ = 0;
    TPosition position_ = poDesigned;
    int modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
    QPointer<QWidget> caller_;  // the window a modal form was called from
};

// Makes a form and runs its OnCreate; a failing OnCreate frees the form and the error goes on.
template <class T, class... Args>
T* CreateForm(Args&&... args) {
    T* form = new T(std::forward<Args>(args)...);
    try {
        form->DoCreate();
    } catch (...) {
        form->Free();
        throw;
    }
    return form;
}
