// The progress window component: one window for the whole program, the owner disabled while open.
#include "core/mprogresswnd.h"

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "core/frmprogress.h"
#include "platform/ui/application.h"

namespace {
// The one progress window shared by every TmProgressWnd. QPointer becomes null if the form is
// deleted by some other path, so the checks below then see no window.
QPointer<TfrmProgress> g_window;
// The owner disabled for the current window. Close re-enables this owner, not its own owner_, so
// the instance that showed last decides which widget comes back.
QPointer<QWidget> g_owner;
}  // namespace

TmProgressWnd::TmProgressWnd(QWidget* owner) : QObject(owner), owner_(owner) {}

TmProgressWnd::~TmProgressWnd() { Close(); }

TfrmProgress* TmProgressWnd::Window() { return g_window.data(); }

void TmProgressWnd::Show() {
    if (open_) return;
    // A window left by another instance is deleted first, so the whole program keeps a single
    // progress window.
    if (g_window) delete g_window.data();
    g_owner = owner_;
    auto* form = new TfrmProgress(nullptr);
    g_window = form;
    form->SetCaption(caption_);
    // The height is the bar plus 20 pixels above and below: a 23-pixel bar gives 63.
    form->resize(width_, form->ProgressBar->height() + 40);
    form->ProgressBar->setGeometry(20, 20, form->width() - 40, form->ProgressBar->height());
    form->ProgressBar->setRange(min_, max_);
    if (cancellable_) {
        // Cancellable windows get 40 more pixels for the button row. With a 23-pixel bar the
        // window is 103 high, and the 80-wide button sits at y 53, its left at half the width
        // minus 40.
        form->resize(width_, form->ProgressBar->height() + 80);
        form->CancelButton->setGeometry(form->width() / 2 - 40, form->ProgressBar->height() + 30,
                                        80, 28);
        form->CancelButton->show();
    }
    // Without an owner the proposed position is 0,0. With one, a frame at left 100 and width 800
    // and a 256-wide form give left 100+400-128 = 372.
    int left = 0, top = 0;
    if (owner_) {
        const QRect o = owner_->frameGeometry();
        left = o.left() + o.width() / 2 - form->width() / 2;
        top = o.top() + o.height() / 2 - form->height() / 2;
    }
    if (OnPositionWindow) OnPositionWindow(left, top);
    form->move(left, top);
    form->show();
    // The owner is disabled only after the window is visible.
    if (owner_) owner_->setEnabled(false);
    open_ = true;
}

void TmProgressWnd::SetPosition(int value) {
    if (!open_ || !g_window) return;
    g_window->ProgressBar->setValue(value);
    // Pumping events lets the bar repaint, and lets a Cancel click arrive, while the caller's loop
    // runs.
    Application::ProcessMessages();
}

bool TmProgressWnd::Cancelled() const { return open_ && g_window && g_window->CancelPressed; }

void TmProgressWnd::SetCaption(const QString& caption) {
    if (!open_ || !g_window) {
        caption_ = caption;
        return;
    }
    g_window->SetCaption(caption);
    Application::ProcessMessages();
}

void TmProgressWnd::Close() {
    if (!open_) return;
    if (g_owner) g_owner->setEnabled(true);
    delete g_window.data();
    g_window = nullptr;
    open_ = false;
}
