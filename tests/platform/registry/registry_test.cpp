// The registry stand-in: keys, typed values, case-blind names and sharing between programs.
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

namespace {

// Used both in-process and as a command-line argument to the peer program, so both sides open the
// same key with the same backslash-separated path.
const QString kUserInfo = QString(Registry::ProductKey) + "\\UserInfo";

class RegistryTest : public ::testing::Test {
  protected:
    // Each test points the registry at its own empty temporary folder, so no key left by another
    // test is visible.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Registry::setStorageFolder(dir_.path());
    }
    // Clears the folder setting before the temporary folder held in dir_ is removed.
    void TearDown() override { Registry::setStorageFolder(QString()); }
    QTemporaryDir dir_;
};

TEST_F(RegistryTest, OpenWithoutCreateFailsOnMissingKeyAndCreatesParents) {
    Registry reg;
    // Opening without create fails on a missing key, and the failed open leaves no parent key
    // behind.
    EXPECT_FALSE(reg.OpenKey(kUserInfo, false));
    EXPECT_FALSE(reg.KeyExists(Registry::ProductKey));
    // With create, the missing parent ProductKey is made along with UserInfo.
    ASSERT_TRUE(reg.OpenKey(kUserInfo, true));
    EXPECT_TRUE(reg.KeyExists(Registry::ProductKey));
    EXPECT_TRUE(reg.KeyExists(kUserInfo));

    Registry other;
    ASSERT_TRUE(other.OpenKey(Registry::ProductKey, false));
    // The subkey list holds only direct children, so it is exactly the one name created above.
    EXPECT_EQ(other.GetKeyNames(), QStringList{"UserInfo"});
    // A relative key opens below the open one.
    EXPECT_TRUE(other.OpenKey("userinfo", false));
    // The path is reported with slashes and with the spelling the key was created under, even
    // though it was opened as "userinfo".
    EXPECT_EQ(other.CurrentPath(), "Software/Zelvar Corp/Commercial Dravin/Ver 1.0/UserInfo");
}

TEST_F(RegistryTest, TypedValuesRoundTripAndWrongTypeRaises) {
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(kUserInfo, true));
    reg.WriteString("RptOutTopMargin", "中文 10");
    reg.WriteInteger("Count", -42);
    reg.WriteFloat("Margin", 12.345678901234);
    // The explicit length of 10 (four raw bytes plus the six letters) keeps the leading zero byte,
    // which a plain char pointer constructor would treat as the end.
    const QByteArray bytes("\x00\x01\xff\x80record", 10);
    // The slash is part of the value name here; the value still round-trips under that name.
    reg.WriteBinaryData("Rec/1", bytes);

    // A second instance reads what the first wrote, so values are visible beyond the instance that
    // wrote them.
    Registry again;
    ASSERT_TRUE(again.OpenKey(kUserInfo, false));
    // Name lookups ignore case: lowercase and uppercase spellings find the values written as
    // RptOutTopMargin and Count.
    EXPECT_EQ(again.ReadString("rptouttopmargin"), "中文 10");
    EXPECT_EQ(again.ReadInteger("COUNT"), -42);
    EXPECT_DOUBLE_EQ(again.ReadFloat("Margin"), 12.345678901234);
    EXPECT_EQ(again.ReadBinaryData("Rec/1"), bytes);
    EXPECT_EQ(again.GetDataType("Count"), Registry::DataType::Integer);
    EXPECT_EQ(again.ReadString("missing"), "");
    // Typed reads raise on a value of another type and on a missing value, unlike ReadString,
    // which returns empty for a missing one.
    EXPECT_THROW(again.ReadInteger("RptOutTopMargin"), ERegistryException);
    EXPECT_THROW(again.ReadInteger("missing"), ERegistryException);

    // Rewriting under another spelling keeps one value.
    again.WriteInteger("count", 7);
    // Still four values (the string, Count, Margin and Rec/1): the lowercase write replaced Count
    // rather than adding a fifth.
    EXPECT_EQ(again.GetValueNames().count(), 4);
    // The first instance sees the value rewritten through the second.
    EXPECT_EQ(reg.ReadInteger("Count"), 7);
    EXPECT_TRUE(again.DeleteValue("count"));
    EXPECT_FALSE(again.ValueExists("Count"));
}

TEST_F(RegistryTest, RootsAreSeparate) {
    Registry user(Registry::Root::CurrentUser);
    Registry machine(Registry::Root::LocalMachine);
    ASSERT_TRUE(machine.OpenKey(Registry::ProductKey, true));
    machine.WriteString("Path", "/opt/zelvar");
    EXPECT_FALSE(user.KeyExists(Registry::ProductKey));
    // DeleteKey removes the key even though it still holds the Path value.
    EXPECT_TRUE(machine.DeleteKey(Registry::ProductKey));
    EXPECT_FALSE(machine.KeyExists(Registry::ProductKey));
}

// REGISTRY_PEER is a string literal naming the peer executable that the tests run as a separate
// process.
QString peer() { return QStringLiteral(REGISTRY_PEER); }

TEST_F(RegistryTest, ValueWrittenByOneProcessIsReadByAnother) {
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(kUserInfo, true));
    reg.WriteString("FromParent", "甲");

    QProcess reader;
    reader.start(peer(), {dir_.path(), "read", kUserInfo, "FromParent"});
    // Ten seconds for one peer run; a peer that hangs fails the test instead of blocking it.
    ASSERT_TRUE(reader.waitForFinished(10000));
    EXPECT_EQ(reader.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()), "甲");

    QProcess writer;
    writer.start(peer(), {dir_.path(), "write", kUserInfo, "FromChild", "乙"});
    ASSERT_TRUE(writer.waitForFinished(10000));
    EXPECT_EQ(writer.exitCode(), 0);
    // A value written by another process after this instance opened its key is read here.
    EXPECT_EQ(reg.ReadString("FromChild"), "乙");
}

TEST_F(RegistryTest, ProgramsWritingAtOnceLoseNoValue) {
    constexpr int kWriters = 12;
    std::vector<std::unique_ptr<QProcess>> writers;
    // All twelve writers are started before any is waited on, so their writes to the shared
    // registry file overlap.
    for (int i = 0; i < kWriters; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(peer(), {dir_.path(), "write", kUserInfo, QString("V%1").arg(i),
                          QString("value %1").arg(i)});
        writers.push_back(std::move(p));
    }
    // Each waits its turn for the registry file, backing off longer each time it finds the file
    // taken, so on a loaded machine the last one may finish well after the others: one generous
    // deadline for all of them, since what is proved is that no value is lost, not how fast.
    const QDeadlineTimer deadline(std::chrono::minutes(3));
    for (int i = 0; i < kWriters; ++i) {
        QProcess& p = *writers[static_cast<size_t>(i)];
        // remainingTime shrinks as earlier writers finish, so the three-minute budget is shared by
        // all twelve rather than granted to each.
        ASSERT_TRUE(p.waitForFinished(static_cast<int>(deadline.remainingTime())))
            << "writer " << i << " still running";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << i;
        EXPECT_EQ(p.exitCode(), 0) << i;
    }
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(kUserInfo, false));
    // Every writer's value must be present; a write lost to another writer's overlapping save
    // would show here as an empty string.
    for (int i = 0; i < kWriters; ++i)
        EXPECT_EQ(reg.ReadString(QString("V%1").arg(i)), QString("value %1").arg(i)) << i;
}

}  // namespace
