// The diagnosis window: analysis, repair with a solution code, and the help form.
#include "utilities/orlimb/tfrmsyssolution.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/programlogo.h"
#include "utilities/orlimb/diagnosis.h"
#include "utilities/orlimb/tfrmdescript.h"

namespace {

// Makes one tool-bar button with a fixed 55×51 size and a 32-pixel icon taken from the parent's
// style, with the caption under the icon. The parent must be non-null, because its style supplies
// the icon.
QToolButton* ToolButton(QWidget* parent, const QString& name, const QString& caption,
                        QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(55, 51);
    return b;
}

}  // namespace

TfrmSysSolution::TfrmSysSolution(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("frmSysSolution"));
    SetCaption(QStringLiteral("系統診斷及修護"));
    SetOwnWindow(true);
    SetPosition(poScreenCenter);
    resize(640, 400);
    // Defaults to today's day of the week, 1 for Monday up to 7 for Sunday. tbFixedClick calls it
    // at every repair, so replacing it changes which day's code a repair is checked against.
    weekday = [] { return QDate::currentDate().dayOfWeek(); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ProgramLogo(96));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Image1->setFixedWidth(120);
    body->addWidget(Image1);

    auto* centre = new QVBoxLayout;
    body->addLayout(centre, 1);
    auto* panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setAutoFillBackground(true);
    // The style sheet is scoped by the object name Panel2, so only this panel and the labels
    // inside it turn maroon and bold white, not the rest of the form.
    panel2->setStyleSheet(
        QStringLiteral("#Panel2 { background: maroon; } #Panel2 QLabel { color: "
                       "white; font-weight: bold; }"));
    auto* p2 = new QHBoxLayout(panel2);
    p2->addWidget(new QLabel(QStringLiteral(" 問題及解決"), panel2));
    edSolution = new QLineEdit(panel2);
    edSolution->setObjectName(QStringLiteral("edSolution"));
    edSolution->setToolTip(QStringLiteral("輸入解決方案代號"));
    p2->addWidget(edSolution, 1);
    sbHelp = new QToolButton(panel2);
    sbHelp->setObjectName(QStringLiteral("sbHelp"));
    sbHelp->setText(QStringLiteral("?"));
    p2->addWidget(sbHelp);
    centre->addWidget(panel2);

    lvProblem = new QTreeWidget(this);
    lvProblem->setObjectName(QStringLiteral("lvProblem"));
    lvProblem->setRootIsDecorated(false);
    lvProblem->setHeaderLabels({QStringLiteral("狀況"), QStringLiteral("發生的問題"),
                                QStringLiteral("嚴重性"), QStringLiteral("修復")});
    // Only the problem column stretches with the window. Columns 2 and 3 are centred here in the
    // header, and again in every row that tbAnalysisClick adds.
    lvProblem->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lvProblem->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    lvProblem->headerItem()->setTextAlignment(3, Qt::AlignCenter);
    centre->addWidget(lvProblem, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("clbSysMant"));
    auto* tools = new QVBoxLayout(bar);
    auto* caption = new QLabel(QStringLiteral("工具"), bar);
    caption->setAlignment(Qt::AlignCenter);
    tools->addWidget(caption);
    tbAnalysis = ToolButton(bar, QStringLiteral("tbAnalysis"), QStringLiteral("分析診斷"),
                            QStyle::SP_FileDialogContentsView);
    tbFixed = ToolButton(bar, QStringLiteral("tbFixed"), QStringLiteral("一般修復"),
                         QStyle::SP_DialogApplyButton);
    tbAdvFixed = ToolButton(bar, QStringLiteral("tbAdvFixed"), QStringLiteral("進階修復"),
                            QStyle::SP_BrowserReload);
    tools->addWidget(tbAnalysis);
    tools->addWidget(tbFixed);
    tools->addWidget(tbAdvFixed);
    tools->addStretch(1);
    body->addWidget(bar);

    stbSysMant = new QStatusBar(this);
    stbSysMant->setObjectName(QStringLiteral("stbSysMant"));
    statusText = new QLabel(stbSysMant);
    statusText->setMinimumWidth(250);
    stbSysMant->addWidget(statusText);
    pgProcess = new QProgressBar(stbSysMant);
    pgProcess->setObjectName(QStringLiteral("pgProcess"));
    stbSysMant->addWidget(pgProcess, 1);
    outer->addWidget(stbSysMant);

    // The advanced-repair button is never connected, so it does nothing even if it is enabled.
    connect(tbAnalysis, &QToolButton::clicked, this, [this] { tbAnalysisClick(); });
    connect(tbFixed, &QToolButton::clicked, this, [this] { tbFixedClick(); });
    connect(sbHelp, &QToolButton::clicked, this, [this] { sbHelpClick(); });
    // The starting state is set in FormCreate, not in the constructor. Focus returns to the code
    // box every time the form is shown.
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { edSolution->setFocus(); };
}

// Starting state: only analysis is possible. Repair stays disabled until an analysis finds at
// least one record, and the progress bar stays hidden until a repair starts.
void TfrmSysSolution::FormCreate() {
    setStatus(QStringLiteral("選擇診斷分析按鈕以分析系統"));
    tbFixed->setEnabled(false);
    tbAdvFixed->setEnabled(false);  // reserved for the maker's engineers: no action
    pgProcess->hide();
    counter_ = 0;
}

void TfrmSysSolution::setStatus(const QString& text) {
    statusText->setText(text);
    // repaint paints the label at once, instead of waiting until control returns to the event
    // loop.
    statusText->repaint();
}

// Refills the list from AnalyseRing, one row per record with status, problem and severity; the
// fourth column stays empty until a repair marks it. counter_ restarts at zero, so a new analysis
// replaces the old count. For example, three rows give the message with 3 and enable repair, while
// no rows return before repair is enabled.
void TfrmSysSolution::tbAnalysisClick() {
    setStatus(QStringLiteral("執行系統問題診斷分析中..."));
    counter_ = 0;
    lvProblem->clear();
    for (const ProblemRow& row : AnalyseRing()) {
        auto* item = new QTreeWidgetItem(lvProblem, {row.status, row.problem, row.severity});
        item->setTextAlignment(2, Qt::AlignCenter);
        item->setTextAlignment(3, Qt::AlignCenter);
        ++counter_;
    }
    if (counter_ == 0) {
        setStatus(QStringLiteral("診斷完成，沒有發現問題點"));
        return;
    }
    tbFixed->setEnabled(true);
    setStatus(QStringLiteral("診斷完成，共發現 %1 個問題點").arg(counter_));
}

void TfrmSysSolution::tbFixedClick() {
    const QString typed = edSolution->text();
    // The guard's destructor hides the progress bar on every way out of this method, including the
    // return after a refusal and any exception.
    struct HideProgress {
        TfrmSysSolution* f;
        ~HideProgress() { f->pgProcess->hide(); }
    } hide{this};
    // The bar is shown only for a code that starts with '@'. Its range is 1000 per flagged record:
    // for example, 3 records give 0..3000.
    if (!typed.isEmpty() && typed.startsWith(QLatin1Char('@'))) {
        pgProcess->setRange(0, counter_ * 1000);
        pgProcess->setValue(0);
        pgProcess->show();
        setStatus(QStringLiteral("尋找解決方案..."));
    }
    // Each reported position is clamped to the bar's maximum, because QProgressBar ignores a value
    // outside its range. Clamping makes an overshoot show a full bar rather than leaving the bar
    // where it was.
    const RepairOutcome out = RepairRing(typed, weekday(), [this](int position) {
        setStatus(QStringLiteral("修復系統問題..."));
        pgProcess->setValue(std::min(position, pgProcess->maximum()));
    });
    // A refusal ends the repair before any row is marked. Both buttons stay as they were, so the
    // user can type another code and try again.
    if (!out.refusal.isEmpty()) {
        ShowMessage(out.refusal);
        return;
    }
    // Marks go into column 3 of the rows in the order they were returned. If the two counts
    // differ, only the smaller number of rows is written, and the remaining rows keep their text.
    for (int i = 0; i < static_cast<int>(out.marks.size()) && i < lvProblem->topLevelItemCount();
         ++i)
        lvProblem->topLevelItem(i)->setText(3, out.marks[i]);
    // After a repair, a new analysis is the only way to enable ordinary repair again.
    tbFixed->setEnabled(false);
    tbAdvFixed->setEnabled(false);
    setStatus(QStringLiteral("完成"));
}

// Each click creates a new help form, shows it modally and frees it once it is closed.
void TfrmSysSolution::sbHelpClick() {
    TfrmDescript* help = CreateForm<TfrmDescript>();
    help->ShowModal();
    help->Free();
}
