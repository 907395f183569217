// The structure-update window: its controls, and the run started from it.
#include "utilities/strelm/tfrmupdate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include "core/exitbtn.h"
#include "core/messageboxprompts.h"
#include "core/yesbtn.h"
#include "platform/db/aliasconfig.h"
#include "platform/ui/application.h"
#include "platform/ui/formlayoutstore.h"
#include "platform/ui/waitcursor.h"
#include "utilities/strelm/servermove.h"
#include "utilities/strelm/structureupdate.h"

// Builds the fixed-size window on one grid and wires its two action buttons; 離開 has no handler
// connected here.
TfrmUpdate::TfrmUpdate(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("frmUpdate"));
    SetCaption(QStringLiteral("資料庫結構更新程式( Kestrin )"));
    SetPosition(poScreenCenter);
    setFixedSize(384, 191);

    auto* grid = new QGridLayout(this);
    Image1 = new QLabel(this);
    Image1->setFixedSize(64, 64);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    grid->addWidget(Image1, 0, 0, 2, 1);
    Label1 = new QLabel(QStringLiteral("請選擇欲更新之資料庫名稱"), this);
    grid->addWidget(Label1, 0, 1, 1, 2);
    cbAlias = new QComboBox(this);
    cbAlias->setObjectName(QStringLiteral("cbAlias"));
    cbAlias->setEditable(true);
    // The aliases are sorted without regard to case, and the alias named exactly zelvar, in any
    // case, is preselected. If there is none, indexOf gives -1, setCurrentIndex(-1) leaves nothing
    // selected, and the edit text is cleared so the editable box starts empty.
    QStringList aliases = AliasConfig::AliasNames();
    aliases.sort(Qt::CaseInsensitive);
    cbAlias->addItems(aliases);
    const int base = aliases.indexOf(
        QRegularExpression(QStringLiteral("^zelvar$"), QRegularExpression::CaseInsensitiveOption));
    cbAlias->setCurrentIndex(base);
    if (base < 0) cbAlias->setEditText(QString());
    grid->addWidget(cbAlias, 1, 1);
    chkJump = new QCheckBox(this);
    chkJump->setObjectName(QStringLiteral("chkJump"));
    chkJump->setToolTip(
        QStringLiteral("勾選此處，可加快更新速度《但就不會重新計算所有客戶的信用額度》"));
    grid->addWidget(chkJump, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("單一進度"), this), 2, 0);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    grid->addWidget(ProgressBar1, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("全部進度"), this), 3, 0);
    ProgressBar2 = new QProgressBar(this);
    // The overall bar's range is StructureUpdate's own 0 to kOverall, so each position the run
    // reports goes straight into setValue with no scaling.
    ProgressBar2->setRange(0, StructureUpdate::kOverall);
    ProgressBar2->setValue(0);
    grid->addWidget(ProgressBar2, 3, 1, 1, 2);
    lblStart = new QLabel(this);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    lblEnd = new QLabel(this);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    grid->addWidget(lblStart, 4, 0, 1, 2);
    grid->addWidget(lblEnd, 4, 2);
    YesBtn1 = new TYesBtn(this);
    YesBtn1->setObjectName(QStringLiteral("YesBtn1"));
    YesBtn1->setText(QStringLiteral("開始更新"));
    // 開始更新 runs the update; the window stays until the run succeeds or 離開 is pressed.
    disconnect(YesBtn1, &QPushButton::clicked, YesBtn1, nullptr);
    ExitBtn1 = new TExitBtn(this);
    ExitBtn1->setObjectName(QStringLiteral("ExitBtn1"));
    ExitBtn1->setText(QStringLiteral("離  開"));
    btnToServer = new QPushButton(QStringLiteral("移到資料庫伺服器"), this);
    btnToServer->setObjectName(QStringLiteral("btnToServer"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnToServer);
    buttons->addStretch(1);
    buttons->addWidget(YesBtn1);
    buttons->addWidget(ExitBtn1);
    grid->addLayout(buttons, 5, 0, 1, 3);
    // After the disconnect above, this is the clicked handler this code connects to 開始更新, and it
    // is wrapped by Application::Guarded.
    connect(YesBtn1, &QPushButton::clicked, this, Application::Guarded([this] { YesBtn1Click(); }));
    connect(btnToServer, &QPushButton::clicked, this,
            Application::Guarded([this] { ToServerClick(); }));
    // Focus goes to 開始更新 when the window shows, so Enter starts the run.
    OnShow = [this] { YesBtn1->setFocus(); };
}

// A non-empty connection skips the dialog. Cancelling the dialog returns before anything is moved.
void TfrmUpdate::ToServerClick(const QString& given) {
    QString connection = given;
    if (connection.isEmpty()) {
        bool ok = false;
        connection = QInputDialog::getText(
            this, QStringLiteral("移到資料庫伺服器"),
            QStringLiteral("資料庫伺服器的連線（例如 postgresql://主機/資料庫）："),
            QLineEdit::Normal, QString(), &ok);
        if (!ok) return;
    }
    TServerMove moved;
    {
        // The wait cursor is scoped to the move alone, so it ends before the result message box
        // opens.
        WaitCursor wait;
        moved =
            MoveToServer(cbAlias->currentText().trimmed(), connection, [this](int done, int total) {
                // max(total, 1) keeps the bar's range non-empty. With total 0 the range becomes 0
                // to 1 and done 0 shows an empty bar.
                ProgressBar1->setMaximum(std::max(total, 1));
                ProgressBar1->setValue(done);
                // Events are processed on each report so the bar repaints while the move runs on
                // this thread.
                Application::ProcessMessages();
            });
    }
    // The move's own message is shown either way: Tell on success, Refuse on failure.
    MessageBoxPrompts prompts;
    if (moved.ok)
        prompts.Tell(moved.message, Caption());
    else
        prompts.Refuse(moved.message, Caption());
}

void TfrmUpdate::YesBtn1Click() {
    // Resets the overall bar and stamps the start time. The end label is cleared so a second run
    // shows no stale end time.
    ProgressBar2->setValue(0);
    lblStart->setText(QStringLiteral("開始 ") +
                      QDateTime::currentDateTime().toString(QStringLiteral("MM/dd hh:mm")));
    lblEnd->clear();
    bool ok = false;
    {
        WaitCursor wait;
        // Files the older program kept that the current one would misread.
        QFile::remove(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Zelvar.cht")));
        FormLayoutStore::DeleteFile();
        // The prompts object is declared before run, so it outlives it. StructureUpdate keeps only
        // the pointer and tells its messages through it.
        MessageBoxPrompts prompts;
        StructureUpdate run(cbAlias->currentText().trimmed(), &prompts);
        // Only the overall callback processes events, after each group. Bar 1's values from single
        // are drawn at the next such point.
        run.overall = [this](int position) {
            ProgressBar2->setValue(position);
            Application::ProcessMessages();
        };
        run.single = [this](int done, int total) {
            ProgressBar1->setMaximum(std::max(total, 1));
            ProgressBar1->setValue(done);
        };
        // Ticking chkJump passes skipTotals, so the customers' and vendors' totals are left as
        // they are.
        ok = run.Run(chkJump->isChecked());
        lblEnd->setText(QStringLiteral("結束 ") +
                        QDateTime::currentDateTime().toString(QStringLiteral("MM/dd hh:mm")));
    }
    // The window closes only when every group succeeded. On failure it stays open, with the
    // failure already told, so the run can be started again.
    if (ok) Close();
}
