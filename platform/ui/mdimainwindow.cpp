// The multiple-document main window and its window commands.
#include "platform/ui/mdimainwindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/tform.h"

namespace {
// The window that takes in the forms the registry makes; the newest main window.
MdiMainWindow* home = nullptr;
}  // namespace

MdiMainWindow::MdiMainWindow(QWidget* parent) : QMainWindow(parent) {
    home = this;
    FormRegistry::SetAdopter([](TForm* form) {
        if (home && !form->OwnWindow()) home->AdoptChildForm(form);
    });
    area_ = NewNamed<QMdiArea>("ClientArea", this);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    menuBar();
    connect(area_, &QMdiArea::subWindowActivated, this, &MdiMainWindow::subWindowActivated);
    if (Application* app = Application::Instance()) {
        if (!app->OnHint)
            app->OnHint = [this] {
                if (Application* a = Application::Instance()) ShowHint(a->Hint());
            };
    }
}

MdiMainWindow::~MdiMainWindow() {
    if (home == this) home = nullptr;
    // The client area still signals while it is torn down, after this object is gone.
    disconnect(area_, nullptr, this, nullptr);
    if (Application* app = Application::Instance()) app->OnHint = nullptr;
    // Children go before the window: their destroy handlers may still look at it.
    for (TForm* f : ChildForms()) f->Free();
}

void MdiMainWindow::ShowHint(const QString& hint) { statusBar()->showMessage(hint); }

bool MdiMainWindow::event(QEvent* event) {
    // Asked before any shortcut of the key runs, when no control of the window in front kept the
    // key: a key the menu binds too is done by the window in front when it binds it, and no
    // shortcut of the menu runs. Other keys take their usual way.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence sequence(key->keyCombination());
        if (menuBinds(sequence) && frontTakes(sequence)) {
            key->accept();
            return true;
        }
    }
    if (event->type() == QEvent::StatusTip) {
        if (Application* app = Application::Instance())
            app->SetHint(static_cast<QStatusTipEvent*>(event)->tip());
        else
            ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool MdiMainWindow::menuBinds(const QKeySequence& key) const {
    for (QAction* a : actions())
        if (a->isEnabled() && a->shortcuts().contains(key)) return true;
    return false;
}

bool MdiMainWindow::frontTakes(const QKeySequence& key) {
    TForm* front = ActiveChildForm();
    QWidget* focus = QApplication::focusWidget();
    if (!front || !focus || (focus != front && !front->isAncestorOf(focus))) return false;
    // An action of the control in focus or of a widget holding it, as the shortcut's own
    // context would find it.
    for (QWidget* w = focus; w; w = w == front ? nullptr : w->parentWidget()) {
        for (QAction* a : w->actions()) {
            if (!a->isEnabled() || !a->shortcuts().contains(key)) continue;
            if (a->shortcutContext() == Qt::WidgetShortcut && w != focus) continue;
            a->trigger();
            return true;
        }
    }
    return OnFrontKey && OnFrontKey(focus, key);
}

void MdiMainWindow::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    TCloseAction action = caFree;
    if (!CloseChildren()) {
        event->ignore();
        return;
    }
    const bool ok = Application::Guard([&] {
        if (OnCloseQuery) OnCloseQuery(canClose);
        if (canClose && OnClose) OnClose(action);
    });
    if (!ok || !canClose || action == caNone) {
        event->ignore();
        return;
    }
    event->accept();
}

QList<TForm*> MdiMainWindow::ChildForms() const {
    QList<TForm*> forms;
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder))
        if (auto* f = qobject_cast<TForm*>(sub->widget())) forms << f;
    return forms;
}

TForm* MdiMainWindow::FindChildForm(const QString& name) const {
    for (TForm* f : ChildForms())
        if (f->objectName().compare(name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
}

TForm* MdiMainWindow::ActiveChildForm() const {
    QMdiSubWindow* sub = area_->activeSubWindow();
    return sub ? qobject_cast<TForm*>(sub->widget()) : nullptr;
}

void MdiMainWindow::AddChildForm(TForm* form) {
    AdoptChildForm(form);
    form->SetWindowState(wsMaximized);
    form->Show();
    // Keys reach a form only through a widget of its own that has the focus: while none of its
    // controls can take it (all disabled until a document is added, say), the form holds it.
    QWidget* focus = QApplication::focusWidget();
    if (focus != form && !form->isAncestorOf(focus)) form->setFocus(Qt::OtherFocusReason);
}

void MdiMainWindow::AdoptChildForm(TForm* form) {
    if (!form->SubWindow()) {
        form->SetDefaultCloseAction(caFree);
        QMdiSubWindow* sub = area_->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->setWindowTitle(form->windowTitle());
        // A frame without an icon shows the toolkit's logo, which a maximised child puts at the
        // left of the menu bar.
        if (!form->testAttribute(Qt::WA_SetWindowIcon) && QApplication::windowIcon().isNull()) {
            QPixmap blank(16, 16);
            blank.fill(Qt::transparent);
            sub->setWindowIcon(QIcon(blank));
        }
        connect(form, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    }
}

TForm* MdiMainWindow::OpenChildForm(const QString& name) {
    TForm* form = TForm::FindForm(name);
    if (!form) form = FormRegistry::Create(name);
    if (!form) return nullptr;
    if (form->OwnWindow()) {
        form->Show();
        return form;
    }
    AddChildForm(form);
    return form;
}

void MdiMainWindow::Cascade() { area_->cascadeSubWindows(); }

void MdiMainWindow::Tile() { area_->tileSubWindows(); }

void MdiMainWindow::ArrangeIcons() {
    // Minimised children line up along the bottom edge, left to right.
    int x = 0;
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized()) continue;
        const QSize s = sub->size();
        sub->move(x, area_->viewport()->height() - s.height());
        x += s.width();
    }
}

void MdiMainWindow::MinimizeAll() {
    const auto subs = area_->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) (*it)->showMinimized();
}

void MdiMainWindow::CloseActive() {
    if (TForm* form = ActiveChildForm())
        form->Close();
    else if (QMdiSubWindow* sub = area_->activeSubWindow())
        sub->close();
}

void MdiMainWindow::CloseAll() {
    const auto subs = area_->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) (*it)->close();
}

bool MdiMainWindow::CloseChildren() {
    const QList<TForm*> forms = ChildForms();
    area_->setProperty(kClosingAll, true);
    bool closed = true;
    for (auto it = forms.rbegin(); closed && it != forms.rend(); ++it)
        closed = (*it)->CloseAndFree();
    area_->setProperty(kClosingAll, false);
    return closed;
}

void MdiMainWindow::SetWindowMenu(QMenu* menu) {
    windowMenu_ = menu;
    connect(menu, &QMenu::aboutToShow, this, &MdiMainWindow::fillWindowMenu);
}

void MdiMainWindow::fillWindowMenu() {
    for (QAction* a : windowListActions_) {
        windowMenu_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const auto subs = area_->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty()) return;
    windowListActions_ << windowMenu_->addSeparator();
    int n = 1;
    for (QMdiSubWindow* sub : subs) {
        if (!sub->isVisible() && !sub->isMinimized()) continue;
        QAction* a =
            windowMenu_->addAction(QStringLiteral("&%1 %2").arg(n++).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == area_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (!sub) return;
            if (sub->isMinimized()) sub->showNormal();
            area_->setActiveSubWindow(sub);
        });
        windowListActions_ << a;
    }
}

void MdiMainWindow::subWindowActivated(QMdiSubWindow* window) {
    TForm* next = window ? qobject_cast<TForm*>(window->widget()) : nullptr;
    if (next == activeForm_) return;
    if (activeForm_) activeForm_->DoDeactivate();
    activeForm_ = next;
    if (next) next->DoActivate();
}
