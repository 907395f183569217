// The backup and restore dialog on a server alias, driven offscreen against the throwaway test
// server: both variants back up and restore the server database with the usual messages, a failing
// dump program's words reach the user, and an archive of the other kind of alias is refused with
// nothing changed.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "maintenance/frmbackuptask.h"
#include "maintenance/maintenanceforms.h"
#include "maintenance/serverbackup.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "servertestdatabase.h"
#include "startfixture.h"

namespace {

// Each test starts from StartFixture's setup and a fresh database on the test server holding a
// two-row PAPERKEY table; the helpers point the base alias at that server or back at the fixture's
// folder, open the dialog, and drive one backup or restore while collecting the texts of the
// message boxes it shows.
class ServerBackupDialogTest : public StartFixture {
  protected:
    void SetUp() override {
        // Comes before the fixture's own setup, so without a test server the case is skipped
        // before anything is started.
        REQUIRE_TEST_SERVER();
        StartFixture::SetUp();
        // StartFixture::SetUp may skip too; going on would build server tables for a test that
        // does not run.
        if (::testing::Test::IsSkipped()) return;
        RegisterMaintenanceForms();
        server_ = std::make_unique<ServerTestDatabase>();
        server_->Exec("CREATE TABLE PAPERKEY (KEYNAME varchar(20) PRIMARY KEY, SERIAL integer)");
        // Two known rows, so serverRows reads "BUYNO=3,OUTNO=7" at the start of every test.
        server_->Exec("INSERT INTO PAPERKEY VALUES ('OUTNO', 7), ('BUYNO', 3)");
    }
    void useServer(const QString& connection) {
        // Giving the base alias a SERVER parameter makes the dialog work on the server database;
        // useFolder re-adds the same alias against the fixture's folder, which the cases below use
        // to switch back.
        AliasConfig::SetAliasParams(AliasConfig::BaseAlias(), {{"SERVER", connection}});
    }
    void useFolder() { AliasConfig::Add(AliasConfig::BaseAlias(), folder()); }
    std::unique_ptr<TfrmBackupTask> form(TfrmBackupTask::Variant v = TfrmBackupTask::MainProgram) {
        std::unique_ptr<TfrmBackupTask> f(CreateForm<TfrmBackupTask>(v));
        // Always answers that no other window is open, so the dialog's check for other windows
        // never stops these tests.
        f->OtherFormsOpen = [] { return false; };
        return f;
    }
    QString archive(const QString& name) const { return dir_.filePath(name); }
    // One comma-joined line ordered by key, for example "BUYNO=3,OUTNO=7"; equal strings mean the
    // table did not change.
    QString serverRows() {
        return server_->Column("SELECT KEYNAME || '=' || SERIAL FROM PAPERKEY ORDER BY 1")
            .join(',');
    }
    QStringList backUp(TfrmBackupTask& f, const QString& name) {
        f.edtBackupTo->setText(archive(name));
        // The boxes object lives only across the click, so Texts holds just the messages this one
        // operation showed.
        ScriptedMessageBoxes boxes;
        f.btnOkBackup->click();
        return boxes.Texts();
    }
    QStringList restore(TfrmBackupTask& f, const QString& name) {
        f.edtRestoreFrom->setText(archive(name));
        ScriptedMessageBoxes boxes;
        f.btnOKRestore->click();
        return boxes.Texts();
    }

    std::unique_ptr<ServerTestDatabase> server_;
};

TEST_F(ServerBackupDialogTest, BothVariantsBackUpAndRestoreTheServerDatabase) {
    useServer(server_->conninfo());
    const QString atBackup = serverRows();
    // Both variants run the same steps against the same database; the second writes its archive
    // over the first's after the first restore has put the rows back.
    for (auto variant : {TfrmBackupTask::MainProgram, TfrmBackupTask::Standalone}) {
        SCOPED_TRACE(variant == TfrmBackupTask::MainProgram ? "main program" : "backup program");
        auto f = form(variant);
        EXPECT_EQ(f->lblBackupFilename->text(), ServerBackup::DisplayName(server_->conninfo()));
        EXPECT_TRUE(f->lblBackupFilename->text().startsWith(server_->name() + "@"));
        EXPECT_EQ(backUp(*f, "server.bck"), QStringList{"備份成功，請標誌並妥為保管"});
        server_->Exec("UPDATE PAPERKEY SET SERIAL = SERIAL + 100");
        server_->Exec("DELETE FROM PAPERKEY WHERE KEYNAME = 'BUYNO'");
        // The update and the delete before it make the restore observable: the +100 and the
        // missing BUYNO must both be undone.
        EXPECT_EQ(restore(*f, "server.bck"), QStringList{"回存作業成功"});
        EXPECT_EQ(serverRows(), atBackup);
        EXPECT_TRUE(f->btnOKRestore->isEnabled());
        // Once the restore has finished, the buttons are back at rest: OK enabled, cancel
        // disabled.
        EXPECT_FALSE(f->btnCancelRestore->isEnabled());
    }
    EXPECT_EQ(serverRows(), "BUYNO=3,OUTNO=7");
}

TEST_F(ServerBackupDialogTest, AFailingDumpShowsTheServersWordsThenTheFailure) {
    // The appended dbname names a database that does not exist, so the dump program fails and its
    // error carries that name into the first message.
    useServer(server_->conninfo() + " dbname=zelvar_no_such_db");
    auto f = form();
    const QStringList texts = backUp(*f, "missing.bck");
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("資料庫伺服器的備份或回存發生錯誤\r\n"));
    EXPECT_TRUE(texts[0].contains("zelvar_no_such_db")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], "備份失敗，請重試！");
    // The OK button is enabled again after the failure, so the user can retry.
    EXPECT_TRUE(f->btnOkBackup->isEnabled());
}

TEST_F(ServerBackupDialogTest, AnArchiveOfTheOtherKindIsRefusedAndNothingChanges) {
    // One archive of each kind.
    useFolder();
    {
        auto f = form();
        ASSERT_EQ(backUp(*f, "folder.bck"), QStringList{"備份成功，請標誌並妥為保管"});
    }
    // The folder's rows are emptied after its archive was taken, so a zero count later shows that
    // no folder restore ran.
    exec("DELETE FROM PAPERKEY");
    useServer(server_->conninfo());
    {
        auto f = form();
        ASSERT_EQ(backUp(*f, "server.bck"), QStringList{"備份成功，請標誌並妥為保管"});
    }
    // Changed after the server archive was taken, so a restore of server.bck that was wrongly
    // accepted would change serverRows.
    server_->Exec("UPDATE PAPERKEY SET SERIAL = 99");
    const QString serverBefore = serverRows();

    struct Case {
        bool server;
        TfrmBackupTask::Variant variant;
        const char* archive;
        const char* message;
    };
    const Case cases[] = {
        {true, TfrmBackupTask::MainProgram, "folder.bck",
         "此備份檔不是資料庫伺服器的備份，不能回存至資料庫伺服器！"},
        {true, TfrmBackupTask::Standalone, "folder.bck",
         "此備份檔不是資料庫伺服器的備份，不能回存至資料庫伺服器！"},
        {false, TfrmBackupTask::MainProgram, "server.bck",
         "此備份檔是資料庫伺服器的備份，不能回存至資料夾！"},
        {false, TfrmBackupTask::Standalone, "server.bck",
         "此備份檔是資料庫伺服器的備份，不能回存至資料夾！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + (c.server ? " onto the server" : " into the folder") +
                     (c.variant == TfrmBackupTask::Standalone ? ", backup program" : ""));
        // The alias kind is set before the form is made, and each case then goes back to the
        // folder to read its PAPERKEY.
        c.server ? useServer(server_->conninfo()) : useFolder();
        auto f = form(c.variant);
        EXPECT_EQ(restore(*f, c.archive), QStringList{c.message});
        EXPECT_EQ(serverRows(), serverBefore);
        useFolder();
        // Still empty: neither archive reached the folder database.
        EXPECT_EQ(count("PAPERKEY"), 0);
    }
    // Restored into another folder, a server archive gives its dump as a file.
    useServer(server_->conninfo());
    auto f = form();
    // Restoring into another path writes the archive's members out as files rather than loading
    // the server, so the dump member appears under out/ while the server rows stay at
    // serverBefore.
    f->rbAnotherPath->click();
    f->edPath->setText(archive("out"));
    EXPECT_EQ(restore(*f, "server.bck"), QStringList{"回存作業成功"});
    EXPECT_TRUE(QFileInfo(archive("out/") + TQvBackupFile::ServerDumpMember()).size() > 0);
    EXPECT_EQ(serverRows(), serverBefore);
}

// An alias may give its user and password beside the server's text, which the program connects
// with before the text's own: the backup and the restore connect the same way, the password only
// through the dump and load programs' environment. The text here names a user the server does
// not know; stand-ins on the path note what the real programs are given, then run them.
TEST_F(ServerBackupDialogTest, TheBackupAndRestoreConnectAsTheAliasesUserWithItsPassword) {
    // The role name Role returns is used throughout, in the ownership statements and in the
    // expected user='...' text.
    const QString keeper =
        server_->Role(QStringLiteral("keeper"), QStringLiteral("LOGIN PASSWORD 'k33p-it'"));
    // Owning the database and its table lets keeper both dump them and load them back.
    server_->Exec(
        QStringLiteral("ALTER DATABASE \"%1\" OWNER TO \"%2\"").arg(server_->name(), keeper));
    server_->Exec(QStringLiteral("ALTER TABLE PAPERKEY OWNER TO \"%1\"").arg(keeper));
    // The connection text names a user the server does not know, so only the alias's USER NAME and
    // PASSWORD can make the connection work.
    AliasConfig::SetAliasParams(
        AliasConfig::BaseAlias(),
        {{"SERVER", server_->conninfo() + QStringLiteral(" user=") + server_->name() + "_nobody"},
         {"USER NAME", keeper},
         {"PASSWORD", "k33p-it"}});
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString record = bin.filePath("called");
    // Each wrapper appends its arguments one per line, then a PGPASSWORD line, then runs the real
    // program with the same arguments, so the dump and the load still really happen.
    for (const char* program : {"pg_dump", "pg_restore"}) {
        const QString real = QStandardPaths::findExecutable(QString::fromLatin1(program));
        ASSERT_FALSE(real.isEmpty()) << program;
        QFile script(bin.filePath(QString::fromLatin1(program)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n"
                                    "echo \"PGPASSWORD=$PGPASSWORD\" >> '%1'\nexec '%2' \"$@\"\n")
                         .arg(record, real)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // Put first on the path so the wrappers are found before the real programs; the old path is
    // put back before any assertion can end the test.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    const QString atBackup = serverRows();
    QStringList backedUp, restored;
    {
        auto f = form();
        backedUp = backUp(*f, "keeper.bck");
        server_->Exec("UPDATE PAPERKEY SET SERIAL = SERIAL + 100");
        restored = restore(*f, "keeper.bck");
    }
    qputenv("PATH", path);
    EXPECT_EQ(backedUp, QStringList{"備份成功，請標誌並妥為保管"});
    EXPECT_EQ(restored, QStringList{"回存作業成功"});
    EXPECT_EQ(serverRows(), atBackup);

    QFile called(record);
    ASSERT_TRUE(called.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(called.readAll()).split('\n', Qt::SkipEmptyParts);
    int connected = 0;
    // Every line is checked for the password outside a PGPASSWORD line; each --dbname line is
    // followed by the connection text, which must name keeper and not the unknown user.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].contains("k33p") && !lines[i].startsWith("PGPASSWORD="))
            << lines[i].toStdString();
        if (lines[i] != "--dbname" || i + 1 >= lines.size()) continue;
        ++connected;
        EXPECT_TRUE(lines[i + 1].contains(QStringLiteral("user='%1'").arg(keeper)))
            << lines[i + 1].toStdString();
        EXPECT_FALSE(lines[i + 1].contains("_nobody")) << lines[i + 1].toStdString();
        // The program's environment line follows its arguments.
        qsizetype env = i;
        while (env < lines.size() && !lines[env].startsWith("PGPASSWORD=")) ++env;
        // The search from the --dbname line finds the first PGPASSWORD line after it, the one
        // written by the same call.
        ASSERT_LT(env, lines.size());
        EXPECT_EQ(lines[env], "PGPASSWORD=k33p-it");
    }
    // Exactly two calls connected: the dump program and the load program.
    EXPECT_EQ(connected, 2) << "the dump and the load";
}

// A server text the backup cannot read is told in libpq's words, without the password it holds.
TEST_F(ServerBackupDialogTest, AnUnreadableServerTextIsToldWithoutItsPassword) {
    // One URI with an unclosed bracket and one keyword list ending in a keyword without a value;
    // both carry the password s3cret, which the first message must not show.
    for (const QString& text : {QStringLiteral("postgresql://clerk:s3cret@[::1/shop"),
                                QStringLiteral("host=office dbname=shop password=s3cret port")}) {
        SCOPED_TRACE(text.toStdString());
        useServer(text);
        auto f = form();
        const QStringList texts = backUp(*f, "unreadable.bck");
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts[0].startsWith("資料庫伺服器的備份或回存發生錯誤\r\n"));
        EXPECT_FALSE(texts[0].contains("s3cret")) << texts[0].toStdString();
        EXPECT_EQ(texts[1], "備份失敗，請重試！");
    }
}

}  // namespace
