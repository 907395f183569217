// The expired-documents form: its controls and the run's questions; the work is the rules'.
#include "maintenance/delform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "core/sharedroutines.h"
#include "maintenance/expireddeletion.h"
#include "maintenance/frmbackuptask.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"

// Builds the combo so its index is the kind number DeleteExpiredKind takes: index 0 is every kind,
// and index n is ExpiredKinds()[n - 1], because the kinds are added in ExpiredKinds order right
// after item 0.
TDELFORM::TDELFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("DELFORM"));
    SetCaption(QStringLiteral("過期單據刪除"));
    SetHelpContext(14);
    SetDefaultCloseAction(caFree);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("刪除單據"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(QStringLiteral("所有單據"));
    for (const DocumentKind& k : ExpiredKinds()) ComboBox1->addItem(k.item);
    ComboBox1->setCurrentIndex(0);
    Label2 = new QLabel(QStringLiteral("刪除年月份"), this);
    MaskEditW1 = new TMaskEditW(this);
    MaskEditW1->setObjectName(QStringLiteral("MaskEditW1"));
    // Whatever the mask yields is parsed by ExpiryCutoff, which takes a one- to three-digit year,
    // a slash and a one- or two-digit month, with spaces allowed around each.
    MaskEditW1->SetEditMask(QStringLiteral("!999/99;1;"));
    Label3 = new QLabel(QStringLiteral("以前的資料"), this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(MaskEditW1, 1, 1);
    grid->addWidget(Label3, 1, 2);
    // A small dialog's fields keep their size in the maximised child window.
    ComboBox1->setFixedWidth(200);
    MaskEditW1->setFixedWidth(80);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    Label4 = new QLabel(QStringLiteral("@刪除單據前請先備份資料@"), this);
    Label4->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(Label4);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QVBoxLayout(Panel1);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setFixedWidth(360);
    // The bar is given each kind's number as that kind starts, so an all-kinds run ends at the
    // kind count. AllKindsOrder swaps kinds 4 and 5, so the bar goes 3, 5, 4, 6 at that point.
    ProgressBar1->setRange(0, static_cast<int>(ExpiredKinds().size()));
    panel->addWidget(ProgressBar1);
    // Hidden until an all-kinds run starts; a single-kind run shows no progress.
    Panel1->hide();
    layout->addWidget(Panel1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("確定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(BitBtn1, &QPushButton::clicked, this, Application::Guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, [this] { Close(); });
    // Every close frees the form, the same action SetDefaultCloseAction gives above.
    OnClose = [](TCloseAction& action) { action = caFree; };
    LogFormUse(Caption());
}

void TDELFORM::showBackup() {
    // Its creation step finds the database folder: a dialog made without it backs up nothing.
    auto* dialog = CreateForm<TfrmBackupTask>(TfrmBackupTask::MainProgram);
    // The deleter frees the dialog when the function returns, also when ShowModal throws.
    const std::unique_ptr<TForm, void (*)(TForm*)> freed(dialog, [](TForm* f) { f->Free(); });
    dialog->pcBackupTask->setCurrentWidget(dialog->tbsBackup);
    dialog->ShowModal();
}

void TDELFORM::BitBtn1Click() {
    // An empty cut-off means the text was refused; for example "113/5" gives "113/05/31", and
    // "113/13" gives empty.
    const QString cutoff = ExpiryCutoff(MaskEditW1->Text());
    if (cutoff.isEmpty()) {
        ShowMessage(QStringLiteral("月份輸入不合理"));
        return;
    }
    // Only a month before today's is taken: with today in 113/05, "113/04/31" passes and
    // "113/05/31" is refused.
    if (!ExpiryCutoffIsPast(cutoff, ProgramContext().today())) {
        ShowMessage(QStringLiteral("只能刪除本月以前的單據，請重新輸入刪除年月份"));
        return;
    }
    TDatabase& db = *ProgramContext().database;
    // The warning only informs; the run goes on after it.
    if (ExpiryRunIsLarge(db))
        ShowMessage(
            QStringLiteral("你的資料量很大,若執行過程會有停滯的情形並不是當機,請耐心等侯!!"));
    // The deletion cannot be undone but by a restore.
    if (MessageDlg(QStringLiteral("刪除的單據無法復原，是否先備份資料?"), mtConfirmation,
                   {mbYes, mbNo}) == mrYes)
        showBackup();
    // Declining closes the form without deleting anything, even after a backup was made.
    if (MessageDlg(QStringLiteral("確定要刪除?"), mtConfirmation, {mbOK, mbCancel}) != mrOk) {
        Close();
        return;
    }
    const int kind = ComboBox1->currentIndex();
    {
        WaitCursor wait;
        // The destructor hides the panel whenever the block is left, also when
        // DeleteExpiredDocuments throws. Because it is declared after WaitCursor, it runs before
        // the cursor is restored.
        struct Hide {
            QWidget* panel;
            ~Hide() { panel->hide(); }
        } hide{Panel1};
        // The panel is shown only for kind 0, the only run with more than one step.
        if (kind == 0) {
            ProgressBar1->setValue(0);
            Panel1->show();
        }
        DeleteExpiredDocuments(db, kind, cutoff, [this](int k) { ProgressBar1->setValue(k); });
    }
    // Reached only when the run returns. An exception leaves the block with the panel hidden and
    // skips this Close, so the form stays open.
    Close();
}
