// The expired-documents form and the packing dialog as a user drives them: the month refused
// (and the running month and later ones), the warning over 500 lines, the backup offered through
// the real backup dialog and restored, cancel changing nothing; packing refused while another
// connection has the file open, and a database smaller and whole after packing.
#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/exitbtn.h"
#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "core/yesbtn.h"
#include "maintenance/delform.h"
#include "maintenance/frmbackuptask.h"
#include "maintenance/n69update.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "startfixture.h"

namespace {

// Each test runs with the program context pointed at the fixture's database. That database holds
// one opening of 100 for goods 1 in warehouse 1 and one finished receiving of 10, dated 098/05/10.
class MaintenanceForms : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        // The context is saved here and restored in TearDown, so the redirected database does not
        // outlive the test.
        saved_ = ProgramContext();
        ProgramContext().database = db_.get();
        exec("DELETE FROM STOCK");
        exec("INSERT INTO STOCK (STOREID, GOODSID, STARTQTY, STOCKQTY) VALUES (1, 1, 100, 0)");
        exec("INSERT INTO INDATA (INNO, INDATE, FINISH) VALUES ('R1', '098/05/10', 'Y')");
        exec("INSERT INTO INDATAS (INNO, STOREID, GOODSID, QTY) VALUES ('R1', 1, 1, 10)");
    }
    void TearDown() override {
        for (TForm* f : TForm::Forms()) f->Free();
        ProgramContext() = saved_;
        StartFixture::TearDown();
    }
    // The month goes into the mask edit exactly as typed, and kind selects a combo index. The form
    // is shown so that button clicks act as a user's would.
    TDELFORM* delForm(const QString& month, int kind = 16) {
        auto* f = CreateForm<TDELFORM>();
        f->MaskEditW1->SetText(month);
        f->ComboBox1->setCurrentIndex(kind);
        f->Show();
        return f;
    }
    double opening() { return scalar("SELECT STARTQTY FROM STOCK").toDouble(); }

    CoreContext saved_;
};

TEST_F(MaintenanceForms, DelFormRefusesABadMonthAndStaysOpen) {
    // The running month (June of year 98) holds the open shift and its counter cash.
    exec("INSERT INTO RETAILU (RETAILID, STARTDATE, CounterId) VALUES (1, '098/06/01', 0)");
    // Pins the current day inside 098/06, so that month and every later one is refused as not
    // past.
    ProgramContext().today = [] { return QDate(2009, 6, 15); };
    const QString notPast = "只能刪除本月以前的單據，請重新輸入刪除年月份";
    const std::pair<const char*, QString> cases[] = {
        {"098/13", "月份輸入不合理"}, {"098/  ", "月份輸入不合理"}, {"   /  ", "月份輸入不合理"},
        {"098/06", notPast},          {"098/07", notPast},          {"099/01", notPast},
    };
    for (const auto& [month, message] : cases) {
        // Answers are scripted in order: the backup offer is declined and the confirmation
        // accepted. A refused month shows only its one message, so these answers go unused.
        ScriptedMessageBoxes boxes({IDNO, IDOK});
        QPointer<TDELFORM> f = delForm(QString::fromLatin1(month), 0);
        f->BitBtn1->click();
        EXPECT_EQ(boxes.Texts(), QStringList{message}) << month;
        EXPECT_TRUE(f->isVisible());
        f->Free();
    }
    EXPECT_EQ(count("INDATA"), 1);
    EXPECT_EQ(count("RETAILU"), 1);
    // The month before is taken.
    ScriptedMessageBoxes boxes({IDNO, IDOK});
    // With 098/05 the deletion runs: the receiving goes, and the shift row dated in the running
    // month stays.
    delForm("098/05", 0)->BitBtn1->click();
    EXPECT_EQ(count("INDATA"), 0);
    EXPECT_EQ(count("RETAILU"), 1);
}

TEST_F(MaintenanceForms, CancelChangesNothingAndAManyLinesRunWarnsFirst) {
    // 501 lines are one more than the 500 at which the form warns before running.
    for (int i = 0; i < 501; ++i)
        exec("INSERT INTO OUTDATAS (OUTNO, STOREID, GOODSID, QTY) VALUES ('S1', 1, 1, 1)");
    // The answers in order: the warning is acknowledged, the backup is declined and the
    // confirmation is cancelled.
    ScriptedMessageBoxes boxes({IDOK, IDNO, IDCANCEL});
    QPointer<TDELFORM> f = delForm("098/06");
    f->BitBtn1->click();
    EXPECT_EQ(boxes.Texts(),
              (QStringList{"你的資料量很大,若執行過程會有停滯的情形並不是當機,請耐心等侯!!",
                           "刪除的單據無法復原，是否先備份資料?", "確定要刪除?"}));
    EXPECT_EQ(count("INDATA"), 1);
    EXPECT_EQ(opening(), 100);
    // Lets the event loop run so the form's deferred freeing takes place and the QPointer becomes
    // null.
    QTest::qWait(0);
    EXPECT_TRUE(f.isNull());  // the form frees itself
}

// The backup offered is the menu's dialog: the user backs up there, closes it, the deletion runs,
// and the archive brings the deleted documents back.
TEST_F(MaintenanceForms, OkDeletesAfterTheBackupOfferedAndTheBackupRestores) {
    const QString archive = dir_.filePath("before-deletion.bck");
    // Yes to the backup offer, OK to the backup success message, OK to the confirmation.
    ScriptedMessageBoxes boxes({IDYES, IDOK, IDOK});
    QPointer<TDELFORM> f = delForm("098/06", 0);
    bool shown = false;
    // The timer fires only when an event loop runs, here inside the backup dialog opened by the
    // yes. The lambda backs up to the archive and closes the dialog, so the click below can
    // return.
    QTimer::singleShot(0, [&] {
        TfrmBackupTask* dialog = nullptr;
        for (TForm* form : TForm::Forms())
            if (auto* d = qobject_cast<TfrmBackupTask*>(form)) dialog = d;
        ASSERT_NE(dialog, nullptr);
        shown = dialog->isVisible();
        EXPECT_EQ(dialog->pcBackupTask->currentWidget(), dialog->tbsBackup);
        dialog->edtBackupTo->setText(archive);
        dialog->btnOkBackup->click();
        dialog->btnClose->click();
    });
    f->BitBtn1->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(boxes.Texts(), (QStringList{"刪除的單據無法復原，是否先備份資料?",
                                          "備份成功，請標誌並妥為保管", "確定要刪除?"}));
    EXPECT_EQ(count("INDATA"), 0);
    // The receiving of 10 is folded into the opening: 100 + 10 = 110.
    EXPECT_EQ(opening(), 110);
    EXPECT_EQ(f->ProgressBar1->value(), 32);
    EXPECT_FALSE(f->Panel1->isVisible());

    QTest::qWait(0);
    std::unique_ptr<TfrmBackupTask> restore(CreateForm<TfrmBackupTask>());
    // Stubbed so that other program windows do not make the restore refuse.
    restore->OtherFormsOpen = [] { return false; };
    restore->edtRestoreFrom->setText(archive);
    // No answers are scripted, because the only box expected is the success message.
    ScriptedMessageBoxes restored;
    restore->btnOKRestore->click();
    EXPECT_EQ(restored.Texts(), QStringList{"回存作業成功"});
    EXPECT_EQ(count("INDATA"), 1);
    EXPECT_EQ(count("INDATAS"), 1);
    // The opening is back at 100 because the archive was taken before the fold.
    EXPECT_EQ(opening(), 100);
}

TEST_F(MaintenanceForms, AFailingKindShowsItsErrorAndLeavesTheFormOpen) {
    ScriptedMessageBoxes boxes({IDNO, IDOK});
    QPointer<TDELFORM> f = delForm("098/06");
    // Every write naming INDATAS fails, so the receiving kind cannot finish. The fault is cleared
    // right after the click so the checks below can read and write normally.
    zelvar::db::SetWriteFaultForTesting([](const QString& sql) { return sql.contains("INDATAS"); });
    f->BitBtn1->click();
    zelvar::db::SetWriteFaultForTesting({});
    EXPECT_EQ(boxes.Count(), 3);  // the offer, the question, the error
    ASSERT_FALSE(f.isNull());
    EXPECT_TRUE(f->isVisible());
    // The kind was undone as one unit: the header stays and no fold reached the opening.
    EXPECT_EQ(count("INDATA"), 1);
    EXPECT_EQ(opening(), 100);
}

class PackingDialog : public MaintenanceForms {
  protected:
    // OtherFormsOpen is stubbed false so that, unless a test changes it, only another SQLite
    // connection can make the dialog refuse.
    TN69UPDATE* dialog() {
        auto* d = CreateForm<TN69UPDATE>();
        d->OtherFormsOpen = [] { return false; };
        d->Show();
        return d;
    }
    QString file() const { return folder() + "/zelvar.sqlite"; }
    // The size of the database file with everything of its journal written back.
    qint64 checkpointedSize() const {
        // A separate connection runs a TRUNCATE checkpoint, which writes the write-ahead log back
        // into the main file and empties the log. The size then covers all committed data.
        sqlite3* c = nullptr;
        sqlite3_open(file().toUtf8().constData(), &c);
        sqlite3_exec(c, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(c);
        return QFileInfo(file()).size();
    }
};

TEST_F(PackingDialog, NothingTickedIsDoneAtOnceAndAllTicksEveryGroup) {
    TN69UPDATE* d = dialog();
    {
        ScriptedMessageBoxes boxes({IDOK});
        d->YesBtn1->click();
        EXPECT_EQ(boxes.Texts(), (QStringList{"是否確定要重整 ?", "資料已重整完畢!"}));
    }
    // CheckBox6 ticks every group. Unticking one group afterwards clears CheckBox6 but leaves the
    // other groups ticked.
    d->CheckBox6->click();
    for (QCheckBox* b :
         {d->CUSFAC_CBOX, d->SALES_CBOX, d->GOODS_CBOX, d->INDUSTRY_CBOX, d->STORE_CBOX})
        EXPECT_TRUE(b->isChecked());
    d->SALES_CBOX->setFocus();
    // Lets the focus change be processed before the click.
    QTest::qWait(0);
    d->SALES_CBOX->click();
    EXPECT_FALSE(d->CheckBox6->isChecked());
    EXPECT_TRUE(d->CUSFAC_CBOX->isChecked());
}

TEST_F(PackingDialog, PacksOnlyWhenNoOtherConnectionHasTheFile) {
    if (onServer()) GTEST_SKIP() << "packs the database file and opens it beside the layer";
    // 20000 rows inserted in one transaction and then deleted leave the file large, with free
    // pages for packing to reclaim.
    db_->StartTransaction();
    for (int i = 0; i < 20000; ++i)
        exec("INSERT INTO HISTORY (CUSFACID, GOODSID, PRICE) VALUES (:C, 1, 1)", {{"C", i}});
    db_->Commit();
    exec("DELETE FROM HISTORY");
    // Releases the program's connections so the checkpoint has no other reader and the measured
    // size is that of the whole file.
    TDatabase::ReleaseAll();
    const qint64 before = checkpointedSize();

    // Another workstation, as SQLite sees one: a connection that has read the file.
    sqlite3* other = nullptr;
    // After reading a table, this connection holds the file open, and the dialog must treat it as
    // another workstation.
    ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "SELECT COUNT(*) FROM STOCK", nullptr, nullptr, nullptr),
              SQLITE_OK);
    TN69UPDATE* d = dialog();
    d->CheckBox6->click();
    {
        ScriptedMessageBoxes boxes({IDOK});
        d->YesBtn1->click();
        EXPECT_EQ(boxes.Texts(),
                  (QStringList{"是否確定要重整 ?", "請確認是否已將所有表單關閉..."}));
        // After a refusal both buttons stay enabled, so the user can retry or leave.
        EXPECT_TRUE(d->YesBtn1->isEnabled());
        EXPECT_TRUE(d->ExitBtn1->isEnabled());
    }
    sqlite3_close(other);

    // Another window of the program open: refused the same way.
    d->OtherFormsOpen = [] { return true; };
    {
        ScriptedMessageBoxes boxes({IDOK});
        d->YesBtn1->click();
        EXPECT_EQ(boxes.Texts().value(1), "請確認是否已將所有表單關閉...");
    }

    d->OtherFormsOpen = [] { return false; };
    {
        ScriptedMessageBoxes boxes({IDOK});
        d->YesBtn1->click();
        EXPECT_EQ(boxes.Texts(), (QStringList{"是否確定要重整 ?", "資料已重整完畢!"}));
    }
    // Packing must shrink the file below two-thirds of its earlier size.
    EXPECT_LT(checkpointedSize(), before * 2 / 3);
    ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(other, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(other);
    // Reopened after packing: STOCK and INDATAS keep their single rows, and the insert shows the
    // file accepts writes again.
    db_->Open();
    EXPECT_EQ(count("STOCK"), 1);
    EXPECT_EQ(count("INDATAS"), 1);
    exec("INSERT INTO HISTORY (CUSFACID, GOODSID, PRICE) VALUES (1, 1, 1)");  // writable again
}

}  // namespace
