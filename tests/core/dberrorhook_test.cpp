// The database-error hook: every database error reaching the application's handler is recorded
// with the working form's name before it is shown; other errors are only shown; a recorder that
// cannot write never hides the error; the hook that was there before comes back.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "core/dbengineerrmsg.h"
#include "core/dravdberrreg.h"
#include "core/econverterror.h"
#include "coreuifixture.h"
#include "errorslots.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/registry/registry.h"
#include "platform/ui/application.h"
#include "platform/ui/scriptedmessageboxes.h"

namespace {

class DBErrorHookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Registry::setStorageFolder(dir_.path());
        previousHook_ = Application::Instance()->OnDatabaseError;
        Application::Instance()->OnDatabaseError = [this](const EDatabaseError&) { ++before_; };
    }
    void TearDown() override {
        Application::Instance()->OnDatabaseError = previousHook_;
        Registry::setStorageFolder(QString());
    }

    QTemporaryDir dir_;
    std::function<void(const EDatabaseError&)> previousHook_;
    int before_ = 0;
};

TEST_F(DBErrorHookTest, DatabaseErrorOfAFormIsRecordedThenShown) {
    auto* errForm = CreateForm<TfrmDBEngineErrMsg>();
    errForm->HookException();

    TForm slip;
    slip.SetName("OUTDATAFORM");
    auto* edit = new QLineEdit(&slip);
    new QVBoxLayout(&slip);
    slip.layout()->addWidget(edit);
    showActive(&slip);
    edit->setFocus();
    settle();

    ScriptedMessageBoxes boxes;
    const QString longText = "鍵值重複 " + QString(120, 'x');
    Application::Guard([&] { throw EDatabaseError(dbeKeyViolation, longText); });
    EXPECT_EQ(boxes.Texts(), QStringList{longText});
    EXPECT_EQ(before_, 1);  // the hook installed before still runs
    EXPECT_EQ(LastErrorNo(), 1);
    const TDBErrorRecord r = ErrorSlot(1);
    EXPECT_EQ(r.FormName, "OUTDATAFORM");
    EXPECT_EQ(r.ErrorCode, dbeKeyViolation);
    EXPECT_EQ(r.ErrorMsg.size(), 95);  // 99 bytes: four two-byte characters, a blank, 90 x
    EXPECT_TRUE(longText.startsWith(r.ErrorMsg));
    EXPECT_NEAR(r.ErrorTime, TDBErrorRecord::ToErrorTime(QDateTime::currentDateTime()), 0.001);

    // A conversion error is shown but not recorded.
    boxes.Clear();
    Application::Guard([] { throw EConvertError("'abc' is not a valid integer value"); });
    EXPECT_EQ(boxes.Texts(), QStringList{"'abc' is not a valid integer value"});
    EXPECT_EQ(LastErrorNo(), 1);

    delete errForm;
    Application::Guard([] { throw EDatabaseError(dbeGeneral, "after"); });
    EXPECT_EQ(before_, 2);
    EXPECT_EQ(LastErrorNo(), 1);  // the hook is gone with its form
}

// A server that cannot be reached: the box says so in the program's words, the record keeps what
// the server's client library said (the socket it tried), for a diagnosis.
TEST_F(DBErrorHookTest, AnUnreachableServerIsToldInTheProgramsWordsAndRecordedInItsOwn) {
    auto* errForm = CreateForm<TfrmDBEngineErrMsg>();
    errForm->HookException();
    const QString saved = AliasConfig::ConfigFile();
    AliasConfig::SetConfigFile(dir_.path() + "/aliases.ini");
    AliasConfig::Add("FAR", dir_.path());
    AliasConfig::SetAliasParams("FAR", {{"SERVER", "host=" + dir_.path() + "/gone dbname=shop"}});

    ScriptedMessageBoxes boxes;
    Application::Guard([] {
        TDatabase db("FARDB", "FAR");
        db.Open();
    });
    EXPECT_EQ(boxes.Texts(),
              QStringList{QStringLiteral("無法連線到資料庫伺服器：shop@") + dir_.path() + "/gone"});
    ASSERT_EQ(LastErrorNo(), 1);
    const TDBErrorRecord r = ErrorSlot(1);
    EXPECT_EQ(r.ErrorCode, dbeDatabaseNotFound);
    EXPECT_TRUE(r.ErrorMsg.contains(".s.PGSQL.5432")) << r.ErrorMsg.toStdString();
    delete errForm;
    TDatabase::ReleaseAll();
    AliasConfig::SetConfigFile(saved);
}

TEST_F(DBErrorHookTest, SenderNames) {
    TForm form;
    form.SetName("BUYFORM");
    QObject loose;
    loose.setObjectName("Table1");
    QObject nameless;
    EXPECT_EQ(TfrmDBEngineErrMsg::SenderName(new QLineEdit(&form)), "BUYFORM");
    EXPECT_EQ(TfrmDBEngineErrMsg::SenderName(&loose), "Table1");
    EXPECT_EQ(TfrmDBEngineErrMsg::SenderName(&nameless), "QObject");
}

TEST_F(DBErrorHookTest, ARecorderThatCannotWriteNeverHidesTheError) {
    auto* errForm = CreateForm<TfrmDBEngineErrMsg>();
    errForm->HookException();
    ASSERT_NE(errForm->Recorder(), nullptr);
    // The registry's folder becomes unusable: a file stands where the folder was.
    const QString blocked = dir_.path() + "/blocked";
    QFile(blocked).open(QIODevice::WriteOnly);
    Registry::setStorageFolder(blocked + "/inside");

    ScriptedMessageBoxes boxes;
    Application::Guard([] { throw EDatabaseError(dbeLocked, "資料被其他使用者鎖定"); });
    EXPECT_EQ(boxes.Texts(), QStringList{"資料被其他使用者鎖定"});
    EXPECT_EQ(before_, 1);
    delete errForm;
}

}  // namespace
