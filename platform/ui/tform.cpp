// TForm: form events, close actions, modal loop and key preview on top of QWidget.
#include "platform/ui/tform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "platform/ui/application.h"
#include "platform/ui/component.h"
#include "platform/ui/serverwaitnotice.h"

namespace {

// A form's child window that goes (the form freed, or shown modally) leaves its area at once:
// left to the area until it is deleted, it upsets the order the area activates its windows in,
// and the window in front is put back to its normal size and another one brought forward.
// A maximised one in front that goes leaves the last one before it in front, maximised again
// (the area restored it when the other came over it, and would leave it small, its keys' buttons
// cut), unless the main window is closing them all.
void leaveArea(QMdiSubWindow* sub) {
    if (QMdiArea* area = sub->mdiArea()) {
        QMdiSubWindow* active = area->activeSubWindow();
        const bool frontMaximised = sub->isMaximized() && (!active || active == sub);
        area->removeSubWindow(sub);
        if (active && active != sub && area->activeSubWindow() != active) {
            area->setActiveSubWindow(active);
        } else if (frontMaximised && !area->property(kClosingAll).toBool()) {
            const auto order = area->subWindowList(QMdiArea::ActivationHistoryOrder);
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                if ((*it)->isHidden() || (*it)->isMinimized()) continue;
                (*it)->showMaximized();
                area->setActiveSubWindow(*it);
                break;
            }
        }
    }
    sub->deleteLater();
}
QList<TForm*>& allForms() {
    static QList<TForm*> forms;
    return forms;
}

// The window a modal form is called from: the active one, else the one holding the focus, else
// the first visible top-level window.
QWidget* callerWindow(const QWidget* self) {
    if (QWidget* w = QApplication::activeWindow(); w && w != self) return w;
    if (QWidget* f = QApplication::focusWidget(); f && f->window() != self) return f->window();
    // A main window before any other: the forms are called from it.
    QWidget* any = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == self || !w->isVisible() || w->isMinimized() || w->windowType() == Qt::Popup)
            continue;
        if (w->inherits("QMainWindow")) return w;
        if (!any) any = w;
    }
    return any;
}
}  // namespace

// Sees key events before the focused control so that a form with KeyPreview gets them first.
class KeyPreviewFilter : public QObject {
  public:
    static void ensureInstalled() {
        static KeyPreviewFilter* filter = nullptr;
        if (!filter && qApp) {
            filter = new KeyPreviewFilter(qApp);
            qApp->installEventFilter(filter);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        if (sending_) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        // Only the first delivery: a key the control ignores travels up to its parents as the
        // same event object.
        // The address alone does not tell: the next key's event may reuse the same storage.
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (event == lastEvent_ && keyEvent->key() == lastKey_ && type == lastType_ &&
            lastReceiver_ && lastReceiver_ != widget && widget->isAncestorOf(lastReceiver_))
            return false;
        lastEvent_ = event;
        lastKey_ = keyEvent->key();
        lastType_ = type;
        lastReceiver_ = widget;
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (auto* form = qobject_cast<TForm*>(w)) {
                if (!form->KeyPreview()) return false;
                sending_ = true;
                const bool consumed = form->previewKey(event);
                sending_ = false;
                if (consumed) return true;
                // A key changed by the handler is delivered in place of the original.
                auto* key = static_cast<QKeyEvent*>(event);
                if (replaced_) {
                    QKeyEvent copy(type, replacement_, key->modifiers(), replacementText_);
                    replaced_ = false;
                    sending_ = true;
                    QCoreApplication::sendEvent(widget, &copy);
                    sending_ = false;
                    return true;
                }
                return false;
            }
        }
        return false;
    }
    static void replace(int key, const QString& text) {
        replaced_ = true;
        replacement_ = key;
        replacementText_ = text;
    }

  private:
    explicit KeyPreviewFilter(QObject* parent) : QObject(parent) {}
    static inline bool sending_ = false;
    static inline const QEvent* lastEvent_ = nullptr;
    static inline int lastKey_ = 0;
    static inline QEvent::Type lastType_ = QEvent::None;
    static inline QPointer<QWidget> lastReceiver_;
    static inline bool replaced_ = false;
    static inline int replacement_ = 0;
    static inline QString replacementText_;
};

TForm::TForm(QWidget* parent) : QWidget(parent) {
    allForms().append(this);
    KeyPreviewFilter::ensureInstalled();
}

TForm::~TForm() {
    doDestroy();
    allForms().removeAll(this);
}

void TForm::doDestroy() {
    if (destroying_) return;
    destroying_ = true;
    if (modalLoop_) modalLoop_->quit();
    if (OnDestroy) Application::Guard(OnDestroy);
    // Its controls reach its handlers no more while it is taken down: a window closed as it is
    // deleted moves the focus out of a box, whose handler would run on a form already half gone.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void TForm::Free() {
    doDestroy();
    QMdiSubWindow* sub = SubWindow();
    delete this;
    // The child window that held the form goes with it.
    if (sub) leaveArea(sub);
}

QList<TForm*> TForm::Forms() { return allForms(); }

TForm* TForm::FindForm(const QString& name) {
    for (TForm* f : allForms())
        if (!f->Destroying() && f->objectName().compare(name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
}

void TForm::SetCaption(const QString& caption) {
    setWindowTitle(caption);
    if (QMdiSubWindow* sub = SubWindow()) sub->setWindowTitle(caption);
}

int TForm::Tag() const { return ::Tag(this); }

void TForm::SetTag(int tag) { ::SetTag(this, tag); }

QObject* TForm::FindComponent(const QString& name) const { return ::FindComponent(this, name); }

QMdiSubWindow* TForm::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void TForm::DoCreate() {
    if (created_) return;
    created_ = true;
    if (OnCreate) OnCreate();
}

void TForm::Show() {
    if (QMdiSubWindow* sub = SubWindow()) {
        show();
        sub->show();
    } else {
        show();
    }
    BringToFront();
}

void TForm::Hide() {
    if (QMdiSubWindow* sub = SubWindow())
        sub->hide();
    else
        hide();
}

void TForm::Close() {
    if (QMdiSubWindow* sub = SubWindow())
        sub->close();
    else
        close();
}

void TForm::BringToFront() {
    if (QMdiSubWindow* sub = SubWindow()) {
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        sub->raise();
    } else {
        raise();
        activateWindow();
    }
}

bool TForm::IsOpenWindow() const {
    if (Destroying()) return false;
    // Shown, whether or not the main window around it is on screen yet.
    const QWidget* frame = SubWindow() ? static_cast<const QWidget*>(SubWindow()) : this;
    return frame->isMinimized() || (!frame->isHidden() && !isHidden());
}

TWindowState TForm::WindowState() const {
    const QWidget* w = SubWindow() ? static_cast<const QWidget*>(SubWindow()) : this;
    if (w->isMinimized()) return wsMinimized;
    if (w->isMaximized()) return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
    QWidget* w = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
    switch (state) {
        case wsMaximized:
            w->showMaximized();
            break;
        case wsMinimized:
            w->showMinimized();
            break;
        case wsNormal:
            w->showNormal();
            break;
    }
}

int TForm::ShowModal() {
    if (modalLoop_) return mrNone;
    if (QMdiSubWindow* sub = SubWindow()) {
        // A child window cannot be modal: take the form out of the main window first.
        sub->setWidget(nullptr);
        setParent(nullptr);
        leaveArea(sub);
    }
    setWindowFlag(Qt::Dialog, true);
    setWindowModality(Qt::ApplicationModal);
    caller_ = callerWindow(this);
    modalResult_ = mrNone;
    QEventLoop loop;
    modalLoop_ = &loop;
    QPointer<TForm> self(this);
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    if (!self) return mrCancel;
    modalLoop_ = nullptr;
    setWindowModality(Qt::NonModal);
    if (isVisible()) hide();
    return modalResult_;
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (result != mrNone && modalLoop_) close();
}

void TForm::SetButtonModalResult(QAbstractButton* button, int result) {
    connect(button, &QAbstractButton::clicked, this,
            [this, result] { Application::Guard([&] { SetModalResult(result); }); });
}

void TForm::DoActivate() {
    if (OnActivate) Application::Guard(OnActivate);
}

void TForm::DoDeactivate() {
    if (OnDeactivate) Application::Guard(OnDeactivate);
}

bool TForm::queryClose(TCloseAction& action) {
    bool canClose = true;
    const bool ok = Application::Guard([&] {
        if (OnCloseQuery) OnCloseQuery(canClose);
        if (canClose && OnClose) OnClose(action);
    });
    return ok && canClose && action != caNone;
}

bool TForm::CloseAndFree() {
    TCloseAction action = defaultCloseAction_;
    if (!queryClose(action)) return false;
    Free();
    return true;
}

void TForm::closeEvent(QCloseEvent* event) {
    TCloseAction action = modalLoop_ ? caHide : defaultCloseAction_;
    if (!queryClose(action)) {
        event->ignore();
        modalResult_ = mrNone;
        return;
    }
    if (action == caMinimize && !modalLoop_) {
        event->ignore();
        SetWindowState(wsMinimized);
        return;
    }
    event->accept();
    if (modalLoop_) {
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        modalLoop_->quit();
    }
    // Freed from the event loop, as the close may come from one of the form's own handlers.
    if (action == caFree) {
        freePending_ = true;
        deleteLater();
    }
}

void TForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous() && isWindow() && modalLoop_ && caller_) {
        // A picker or dialog stands over the window that called it, not at the screen's corner.
        move(caller_->frameGeometry().center() - rect().center());
    } else if (!event->spontaneous() && isWindow() && position_ == poScreenCenter) {
        if (const QScreen* screen = QApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
    if (!event->spontaneous() && OnShow) Application::Guard(OnShow);
}

void TForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous() && !destroying_ && OnHide) Application::Guard(OnHide);
}

void TForm::keyPressEvent(QKeyEvent* event) {
    // Escape that no control of a modal form took is its cancel: nothing chosen.
    if (modalLoop_ && event->key() == Qt::Key_Escape &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        SetModalResult(mrCancel);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm::event(QEvent* event) {
    if (event->type() == QEvent::DeferredDelete) {
        doDestroy();
        QPointer<QMdiSubWindow> sub = SubWindow();
        const bool result = QWidget::event(event);  // deletes the form
        if (sub) leaveArea(sub);
        return result;
    }
    // An activation delivered while a wait on the server is shown runs nothing: the form's
    // handlers read the database, whose connection is in the middle of the action's statement,
    // and a failure there would be told as a second answer to that action.
    if (isWindow() && !ServerWaitTold()) {
        if (event->type() == QEvent::WindowActivate) DoActivate();
        if (event->type() == QEvent::WindowDeactivate) DoDeactivate();
    }
    return QWidget::event(event);
}

bool TForm::previewKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    int code = key->key();
    const int original = code;
    if (event->type() == QEvent::KeyRelease) {
        if (OnKeyUp) Application::Guard([&] { OnKeyUp(code, key->modifiers()); });
        return code == 0;
    }
    if (OnKeyDown) Application::Guard([&] { OnKeyDown(code, key->modifiers()); });
    if (code == 0) return true;
    QString text = key->text();
    if (OnKeyPress && !text.isEmpty()) {
        QChar c = text.at(0);
        const QChar before = c;
        Application::Guard([&] { OnKeyPress(c); });
        if (c.isNull()) return true;
        if (c != before) {
            KeyPreviewFilter::replace(code, QString(c));
            return false;
        }
    }
    if (code != original) KeyPreviewFilter::replace(code, QString());
    return false;
}
