// Start-up of the empty main window until its first paint: the layer's main window with a title,
// a file and a window menu, three tool buttons sharing the menu's actions and a status bar,
// against a QMainWindow built with plain Qt calls to the same shape. Run with
// QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <cstdlib>

#include "bench/benchmain.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/mdimainwindow.h"

namespace {

// Notes the first paint of any widget of the window: the whole window is painted in that pass
// (a window covered by its children gets no paint event of its own).
class PaintWatch : public QObject {
  public:
    // Keeps only the top-level window to compare against; a paint of that window or of any widget
    // inside it counts.
    explicit PaintWatch(QWidget* window) : window_(window) {}
    bool painted = false;
    // Installed on the application, this filter sees every object's events but never consumes one,
    // since it always returns false, so painting goes on as usual; it only ever sets painted,
    // never clears it.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            if (auto* w = qobject_cast<QWidget*>(o); w && w->window() == window_) painted = true;
        return false;
    }

  private:
    QWidget* window_;
};

// Shows the window and pumps events until its first paint, then removes the filter before the
// stack object it points to goes away. The benchmark's timed work is therefore construction, show
// and first paint, not a fixed number of event passes.
void showAndPaint(QWidget* w) {
    PaintWatch watch(w);
    qApp->installEventFilter(&watch);
    w->show();
    // At most 1000 passes; a window still unpainted after them aborts the run, so no timing is
    // reported for a window that was never drawn.
    for (int i = 0; i < 1000 && !watch.painted; ++i) QCoreApplication::processEvents();
    qApp->removeEventFilter(&watch);
    if (!watch.painted) std::abort();
}

// Builds the same menus, entries and toolbar as layerWindow with direct Qt calls and no object
// names. The first and third tool buttons reuse the menu's close actions, so menu entry and button
// share one QAction each; the cascade button gets an action of its own.
QMainWindow* plainWindow() {
    auto* w = new QMainWindow;
    w->setWindowTitle(QStringLiteral("Merivo"));
    w->resize(1024, 768);
    QMenu* file = w->menuBar()->addMenu(QStringLiteral("基本檔案(&F)"));
    file->addAction(QStringLiteral("離開(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Q), w,
                    &QWidget::close);
    QMenu* windows = w->menuBar()->addMenu(QStringLiteral("視窗(&W)"));
    auto* area = new QMdiArea(w);
    w->setCentralWidget(area);
    windows->addAction(QStringLiteral("重疊顯示(&C)"), area, &QMdiArea::cascadeSubWindows);
    windows->addAction(QStringLiteral("非重疊顯示(&T)"), area, &QMdiArea::tileSubWindows);
    // These two entries have no receiver, so triggering them does nothing.
    windows->addAction(QStringLiteral("排列圖示(&A)"));
    windows->addAction(QStringLiteral("所有視窗縮到最小(&I)"));
    QAction* closeActive =
        windows->addAction(QStringLiteral("關閉視窗(&L)"), area, &QMdiArea::closeActiveSubWindow);
    QAction* closeAll =
        windows->addAction(QStringLiteral("關閉所有子視窗"), area, &QMdiArea::closeAllSubWindows);
    QToolBar* bar = w->addToolBar(QString());
    bar->setMovable(false);
    bar->addAction(closeAll);
    bar->addAction(QStringLiteral("重疊顯示"), area, &QMdiArea::cascadeSubWindows);
    bar->addAction(closeActive);
    // statusBar() creates the bar on its first call, so calling it alone gives this window a
    // status bar like the layer window's.
    w->statusBar();
    return w;
}

// Each menu entry is made through the layer's helpers with an object name and a lambda holding the
// window pointer. The cascade action made by NewAction belongs to the window and appears only as a
// tool button. The two close actions carry status tips and are placed on the window's own
// ToolBar(), where plainWindow adds a toolbar itself.
MdiMainWindow* layerWindow() {
    auto* w = new MdiMainWindow;
    w->setObjectName(QStringLiteral("MainForm"));
    w->setWindowTitle(QStringLiteral("Merivo"));
    w->resize(1024, 768);

    QMenu* file =
        AddSubMenu(w->menuBar(), QStringLiteral("miBaseData"), QStringLiteral("基本檔案(&F)"), -1);
    AddMenuItem(file, QStringLiteral("miExitItem"), QStringLiteral("離開(&X)"),
                QKeySequence(Qt::CTRL | Qt::Key_Q), -1, [w] { w->close(); });

    QMenu* windows =
        AddSubMenu(w->menuBar(), QStringLiteral("miWindows"), QStringLiteral("視窗(&W)"), -1);
    AddMenuItem(windows, QStringLiteral("WindowCascadeItem"), QStringLiteral("重疊顯示(&C)"), {},
                -1, [w] { w->Cascade(); });
    AddMenuItem(windows, QStringLiteral("WindowTileItem"), QStringLiteral("非重疊顯示(&T)"), {}, -1,
                [w] { w->Tile(); });
    AddMenuItem(windows, QStringLiteral("WindowArrangeItem"), QStringLiteral("排列圖示(&A)"), {},
                -1, [w] { w->ArrangeIcons(); });
    AddMenuItem(windows, QStringLiteral("WindowMinimizeItem"),
                QStringLiteral("所有視窗縮到最小(&I)"), {}, -1, [w] { w->MinimizeAll(); });
    QAction* closeActive =
        AddMenuItem(windows, QStringLiteral("FileCloseItem"), QStringLiteral("關閉視窗(&L)"),
                    QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q), -1, [w] { w->CloseActive(); });
    QAction* closeAll = AddMenuItem(windows, QStringLiteral("N8"), QStringLiteral("關閉所有子視窗"),
                                    {}, -1, [w] { w->CloseAll(); });
    w->SetWindowMenu(windows);

    QAction* cascade = NewAction(w, QStringLiteral("actCascade"), QStringLiteral("重疊顯示"), {},
                                 QStringLiteral("視窗並列顯示"), -1, [w] { w->Cascade(); });
    closeAll->setStatusTip(QStringLiteral("刪除所有子視窗"));
    closeActive->setStatusTip(QStringLiteral("關閉目前作用視窗"));
    AddToolButton(w->ToolBar(), QStringLiteral("ToolButton14"), closeAll);
    AddToolButton(w->ToolBar(), QStringLiteral("ToolButton15"), cascade);
    AddToolButton(w->ToolBar(), QStringLiteral("ToolButton16"), closeActive);
    return w;
}

// Each iteration builds, shows until painted and deletes one window.
void RawStartWindow(benchmark::State& state) {
    for (auto _ : state) {
        QMainWindow* w = plainWindow();
        showAndPaint(w);
        delete w;
        // Runs any deleteLater queued while showing or deleting, so those objects are freed inside
        // the iteration that made them rather than accumulating across iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void LayerStartWindow(benchmark::State& state) {
    for (auto _ : state) {
        MdiMainWindow* w = layerWindow();
        showAndPaint(w);
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Both run with the library's chosen iteration count, reported in microseconds.
BENCHMARK(RawStartWindow)->Name("raw/start_window")->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerStartWindow)->Name("layer/start_window")->Unit(benchmark::kMicrosecond);

}  // namespace

// The layer's Application object is created once for both benchmarks, and its title is set before
// any window is built.
int main(int argc, char** argv) {
    Application app(argc, argv);
    app.SetTitle(QStringLiteral("Merivo"));
    return RunBenchmarks(argc, argv);
}
