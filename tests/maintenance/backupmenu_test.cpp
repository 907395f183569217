// The menu's backup and restore items with the real dialog on a signed-in main window: the
// restore replaces the database under the program's feet and the shared tables reopen on it; a
// restore while other windows are open is refused, and the tables come back all the same.
#include <QCoreApplication>
#include <QTimer>

#include "core/mainformfixture.h"
#include "maintenance/frmbackuptask.h"
#include "maintenance/maintenanceforms.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/scriptedmessageboxes.h"

namespace {

class BackupMenuTest : public MainFormFixture {
  protected:
    // Clicks a menu item and, inside its modal dialog, runs what the person does there.
    QStringList run(const QString& item, const std::function<void(TfrmBackupTask*)>& inDialog) {
        QStringList texts;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TfrmBackupTask*>(TForm::FindForm("frmBackupTask"));
            if (!d) return;
            ScriptedMessageBoxes boxes;
            inDialog(d);
            texts = boxes.Texts();
            d->SetModalResult(mrOk);
        });
        main_->ItemClick(item);
        return texts;
    }
};

TEST_F(BackupMenuTest, RestoreThroughTheMenuReopensTheSharedTablesOnTheRestoredData) {
    RegisterMaintenanceForms();
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    const QString archive = dir_.filePath("menu.bck");
    const int before = count("PAPERKEY");
    EXPECT_EQ(run("miBackup",
                  [&](TfrmBackupTask* d) {
                      EXPECT_EQ(d->pcBackupTask->currentWidget(), d->tbsBackup);
                      d->edtBackupTo->setText(archive);
                      d->btnOkBackup->click();
                  }),
              QStringList{"備份成功，請標誌並妥為保管"});
    EXPECT_TRUE(data_->PAPERKEY.Active());

    exec("DELETE FROM PAPERKEY");
    data_->PAPERKEY.Refresh();
    ASSERT_EQ(data_->PAPERKEY.RecordCount(), 0);
    EXPECT_EQ(run("miRestore",
                  [&](TfrmBackupTask* d) {
                      EXPECT_EQ(d->pcBackupTask->currentWidget(), d->tbsRestore);
                      d->edtRestoreFrom->setText(archive);
                      d->btnOKRestore->click();
                  }),
              QStringList{"回存作業成功"});
    ASSERT_TRUE(data_->PAPERKEY.Active());
    EXPECT_EQ(data_->PAPERKEY.RecordCount(), before);
    EXPECT_TRUE(main_->Table1.Active());
    EXPECT_TRUE(main_->Table2.Active());
    EXPECT_EQ(count("PAPERKEY"), before);

    // Another window still open on the company database: refused, nothing replaced.
    exec("DELETE FROM PAPERKEY");
    main_->ItemClick("miParamSetup");
    EXPECT_EQ(run("miRestore",
                  [&](TfrmBackupTask* d) {
                      d->edtRestoreFrom->setText(archive);
                      d->btnOKRestore->click();
                  }),
              QStringList{"請先關閉其他作業視窗，再執行資料還原！"});
    EXPECT_EQ(count("PAPERKEY"), 0);
    EXPECT_TRUE(data_->GOODS.Active());
    EXPECT_TRUE(main_->Table1.Active());
}

// "關閉所有子視窗" closes every window: the restore then goes ahead in the same session. A child
// window made for another form's use and never shown counts as none and is freed first.
TEST_F(BackupMenuTest, RestoreGoesAheadOnceEveryWindowIsClosed) {
    RegisterMaintenanceForms();
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    const QString archive = dir_.filePath("closed.bck");
    ASSERT_EQ(run("miBackup",
                  [&](TfrmBackupTask* d) {
                      d->edtBackupTo->setText(archive);
                      d->btnOkBackup->click();
                  }),
              QStringList{"備份成功，請標誌並妥為保管"});
    main_->ItemClick("miParamSetup");
    QPointer<TForm> unseen = FormRegistry::Create("SYSTEMSFORM");
    ASSERT_TRUE(unseen);
    unseen->Hide();
    main_->ItemClick("N8");
    QCoreApplication::processEvents();
    EXPECT_EQ(run("miRestore",
                  [&](TfrmBackupTask* d) {
                      d->edtRestoreFrom->setText(archive);
                      d->btnOKRestore->click();
                  }),
              QStringList{"回存作業成功"});
    EXPECT_FALSE(unseen);
}

}  // namespace
