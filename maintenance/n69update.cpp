// The packing dialog: group boxes, the run's confirmation, status and progress.
#include "maintenance/n69update.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/exitbtn.h"
#include "core/mainglobals.h"
#include "core/nobtn.h"
#include "core/nonsharedata.h"
#include "core/yesbtn.h"
#include "maintenance/tablepacking.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"

namespace {

// Focusing any group box unticks "全部資料重整", as entering the group does.
class EnteringGroup : public QObject {
  public:
    // all is the form's own 全部資料重整 box; the filter is a child of the form, and the constructor
    // installs this one object on every group box.
    EnteringGroup(QObject* parent, QCheckBox* all) : QObject(parent), all_(all) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning false lets the focus event reach the box as usual.
        if (event->type() == QEvent::FocusIn) all_->setChecked(false);
        return false;
    }

  private:
    QCheckBox* all_;
};

}  // namespace

// The group boxes come from PackGroups(), the shared tables close on show and reopen on close, and
// 確定 runs YesBtn1Click.
TN69UPDATE::TN69UPDATE(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("N69UPDATE"));
    SetCaption(QStringLiteral("資料重整"));
    SetHelpContext(12);
    SetPosition(poScreenCenter);

    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("資料重整"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    CheckBox6 = new QCheckBox(QStringLiteral("全部資料重整"), this);
    CheckBox6->setObjectName(QStringLiteral("CheckBox6"));
    auto* entering = new EnteringGroup(this, CheckBox6);
    // Field i receives the box of PackGroups()[i], so the order of PackGroups decides which member
    // holds which group.
    QCheckBox** fields[] = {&CUSFAC_CBOX, &SALES_CBOX, &GOODS_CBOX, &INDUSTRY_CBOX, &STORE_CBOX};
    for (size_t i = 0; i < PackGroups().size(); ++i) {
        auto* box = new QCheckBox(PackGroups()[i].caption, GroupBox1);
        box->setObjectName(PackGroups()[i].box);
        box->installEventFilter(entering);
        groupLayout->addWidget(box);
        *fields[i] = box;
    }
    layout->addWidget(GroupBox1);
    layout->addWidget(CheckBox6);
    auto* progress = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("進度"), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    progress->addWidget(Label1);
    progress->addWidget(ProgressBar1, 1);
    layout->addLayout(progress);
    auto* buttons = new QHBoxLayout;
    YesBtn1 = new TYesBtn(this);
    YesBtn1->setObjectName(QStringLiteral("YesBtn1"));
    YesBtn1->setText(QStringLiteral("確定"));
    YesBtn1->setDefault(true);
    NoBtn1 = new TNoBtn(this);
    NoBtn1->setObjectName(QStringLiteral("NoBtn1"));
    NoBtn1->setText(QStringLiteral("取消"));
    ExitBtn1 = new TExitBtn(this);
    ExitBtn1->setObjectName(QStringLiteral("ExitBtn1"));
    ExitBtn1->setText(QStringLiteral("離開"));
    buttons->addStretch(1);
    buttons->addWidget(YesBtn1);
    buttons->addWidget(NoBtn1);
    buttons->addWidget(ExitBtn1);
    layout->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    // Folder stays empty without a database, and an empty Folder makes YesBtn1Click show
    // ServerPackMessage instead of packing.
    if (TDatabase* db = ProgramContext().database) Folder = db->Directory();
    OtherFormsOpen = [this] {
        // Any MDI child other than this dialog counts as a window open on the database.
        for (TForm* f : TForm::Forms())
            if (f != this && f->IsMdiChild()) return true;
        return false;
    };
    // The shared tables stay closed for as long as the dialog is shown.
    OnShow = [this] {
        // sharedClosed_ keeps a second show from closing the tables again, and a close from
        // reopening tables this dialog did not close.
        if (sharedClosed_ || !NonShareData) return;
        NonShareData->CloseAll();
        sharedClosed_ = true;
    };
    OnClose = [this](TCloseAction&) {
        if (!sharedClosed_ || !NonShareData) return;
        NonShareData->OpenAll();
        sharedClosed_ = false;
    };
    // This uses clicked, not toggled, so the focus filter's setChecked(false) never runs
    // CheckBox6Click.
    connect(CheckBox6, &QCheckBox::clicked, this, [this] { CheckBox6Click(); });
    // The dialog stays open after a run: 確定 packs and does not end the dialog.
    disconnect(YesBtn1, &QPushButton::clicked, YesBtn1, nullptr);
    connect(YesBtn1, &QPushButton::clicked, this, Application::Guarded([this] { YesBtn1Click(); }));
}

std::vector<QCheckBox*> TN69UPDATE::boxes() const {
    return {CUSFAC_CBOX, SALES_CBOX, GOODS_CBOX, INDUSTRY_CBOX, STORE_CBOX};
}

// Ticking selects all five groups; unticking leaves each box as it is.
void TN69UPDATE::CheckBox6Click() {
    if (!CheckBox6->isChecked()) return;
    for (QCheckBox* b : boxes()) b->setChecked(true);
}

void TN69UPDATE::YesBtn1Click() {
    // Cancel returns before anything on the form changes.
    if (MessageDlg(QStringLiteral("是否確定要重整 ?"), mtConfirmation, {mbOK, mbCancel}) != mrOk)
        return;
    std::vector<int> groups;
    // A group's number is its position in boxes(), so ticking SALES_CBOX and STORE_CBOX gives {1,
    // 4}.
    for (size_t i = 0; i < boxes().size(); ++i)
        if (boxes()[i]->isChecked()) groups.push_back(static_cast<int>(i));
    StatusBar1->showMessage(QStringLiteral("重整中"));
    // The three buttons stay disabled while the run goes on, so it cannot be started again or the
    // dialog left midway.
    for (QPushButton* b : {static_cast<QPushButton*>(YesBtn1), static_cast<QPushButton*>(NoBtn1),
                           static_cast<QPushButton*>(ExitBtn1)})
        b->setEnabled(false);
    // The buttons come back however the run ends.
    struct Restore {
        TN69UPDATE* f;
        // Runs on every way out of YesBtn1Click, including the early returns for a server database
        // or for tables in use.
        ~Restore() {
            f->ProgressBar1->setValue(0);
            f->StatusBar1->showMessage(QStringLiteral(" "));
            f->YesBtn1->setEnabled(true);
            f->NoBtn1->setEnabled(true);
            f->ExitBtn1->setEnabled(true);
        }
    } restore{this};
    // It starts as Packed, so a run with no box ticked packs nothing and still reports 資料已重整完畢!.
    TPackOutcome outcome = TPackOutcome::Packed;
    if (!groups.empty() && Folder.isEmpty()) {
        MessageDlg(ServerPackMessage(), mtInformation, {mbOK});
        return;
    }
    if (!groups.empty()) {
        // An unset OtherFormsOpen skips the window check.
        if (OtherFormsOpen && OtherFormsOpen()) {
            outcome = TPackOutcome::InUse;
        } else {
            // No handle of this program may stay on the files; the shared tables reopen when
            // the dialog closes.
            TDatabase::ReleaseAll();
            // Both values are scaled by five, which keeps the ratio: done 2 of total 4 fills half
            // the bar.
            outcome = PackDatabase(Folder, groups, [this](int g, int done, int total) {
                // The status bar names the group g being packed.
                StatusBar1->showMessage(PackGroups()[static_cast<size_t>(g)].status);
                ProgressBar1->setMaximum(total * 5);
                ProgressBar1->setValue(done * 5);
            });
        }
    }
    // InUse comes either from the window check above or from PackDatabase itself.
    if (outcome == TPackOutcome::InUse) {
        MessageDlg(QStringLiteral("請確認是否已將所有表單關閉..."), mtError, {mbOK});
        return;
    }
    // Every outcome other than InUse ends with this message.
    ShowMessage(QStringLiteral("資料已重整完畢!"));
}
