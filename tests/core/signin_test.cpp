// Signing in without the dialog: who matches, the sign-in row and its id, values that cannot
// change the statement, and rows that a document's rollback leaves alone.
#include "core/signin.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/sharedroutines.h"
#include "startfixture.h"

namespace {

// StartFixture supplies the database, exec, scalar and count.
class SignInTest : public StartFixture {};

// LoginID counts up from 1 with each sign-in.
TEST_F(SignInTest, DefaultUserSignsInAndGetsTheFirstIdsInTurn) {
    ASSERT_TRUE(SignIn("ZELVAR", "864"));
    EXPECT_EQ(LoginID, 1);
    EXPECT_EQ(LoginCompID, "001");
    EXPECT_EQ(LoginCompName, QStringLiteral("範例公司"));
    EXPECT_EQ(LoginUserID, "ZELVAR");
    EXPECT_EQ(scalar("SELECT COMPID FROM LOGIN WHERE LOGINID=1").toString(), "001");
    EXPECT_EQ(scalar("SELECT USERID FROM LOGIN WHERE LOGINID=1").toString(), "ZELVAR");
    // The time fits the field whole: no digit of the seconds is cut.
    const QString when = scalar("SELECT LOGINDATE FROM LOGIN WHERE LOGINID=1").toString();
    EXPECT_EQ(when.size(), 19);
    // Reading the stored text back through LogTimeText gives the same text, so it holds the
    // program's own format.
    EXPECT_EQ(when, LogTimeText(QDateTime::fromString(when, "yyyy/MM/dd HH:mm:ss")));

    ASSERT_TRUE(SignIn("ZELVAR", "864"));
    EXPECT_EQ(LoginID, 2);
}

// Wrong, empty and quote-bearing passwords, an unknown user and quote-bearing user ids are all
// refused. The globals keep their values and no LOGIN row is written.
TEST_F(SignInTest, RefusedSignInsLeaveTheGlobalsAndWriteNothing) {
    LoginUserName = "before";
    const struct {
        const char* user;
        const char* password;
    } cases[] = {
        {"ZELVAR", "865"},    {"ZELVAR", ""},     {"NOBODY", "864"}, {"ZELVAR", "864' OR '1'='1"},
        {"' OR 1=1 --", "x"}, {"ZELVAR'", "864"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_FALSE(SignIn(QString::fromUtf8(c.user), QString::fromUtf8(c.password)));
    }
    EXPECT_EQ(LoginUserName, "before");
    EXPECT_EQ(LoginID, -1);
    EXPECT_EQ(count("LOGIN"), 0);
}

TEST_F(SignInTest, UserWithAnEmptyPasswordSignsInWithAnEmptyPassword) {
    // 'a' is what EncodePassword gives for an empty password, so this user's password is empty.
    exec("INSERT INTO USERA (COMPID, USERID, NAMEA, PASSWD) VALUES ('001', 'CLERK', '小王', 'a')");
    EXPECT_FALSE(SignIn("CLERK", "x"));
    ASSERT_TRUE(SignIn("CLERK", ""));
    EXPECT_EQ(LoginUserName, QStringLiteral("小王"));
}

// The LOGINID key refuses the duplicate with dbeKeyViolation. WriteSignInRow then returns 8 after
// the stored 7.
TEST_F(SignInTest, ASecondRowWithATakenIdIsRefusedSoIdsStayUnique) {
    exec("INSERT INTO LOGIN (LOGINID, COMPID, USERID) VALUES (7, '001', 'OTHER')");
    try {
        exec("INSERT INTO LOGIN (LOGINID, COMPID, USERID) VALUES (7, '001', 'ZELVAR')");
        FAIL() << "a duplicate sign-in id was stored";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeKeyViolation);
    }
    EXPECT_EQ(WriteSignInRow("001", "ZELVAR"), 8);
}

// Two forked processes each write 60 sign-in rows. 120 distinct ids with a maximum of 120 mean no
// id was repeated or skipped.
TEST_F(SignInTest, TwoWorkstationsSigningInAtOnceDrawDistinctIds) {
    constexpr int kSignIns = 60;
    // No connection handle may cross the fork.
    db_.reset();
    // Both the fixture's handle and any pooled connection are closed, so each child opens its own.
    TDatabase::ReleaseAll();
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failed = 0;
            try {
                for (int i = 0; i < kSignIns; ++i) WriteSignInRow("001", "ZELVAR");
                // Releases the child's connections before _exit, which skips destructors and the
                // test framework's teardown.
                TDatabase::ReleaseAll();
            } catch (const std::exception& e) {
                fprintf(stderr, "child failed: %s\n", e.what());
                failed = 1;
            }
            // The exit code tells the parent whether the child threw.
            _exit(failed);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Reopens the parent's connection after both children are done.
    db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
    db_->Open();
    EXPECT_EQ(count("LOGIN"), 2 * kSignIns);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT LOGINID) FROM LOGIN").toInt(), 2 * kSignIns);
    EXPECT_EQ(scalar("SELECT MAX(LOGINID) FROM LOGIN").toInt(), 2 * kSignIns);
}

TEST_F(SignInTest, SignInAndUsageRowsSurviveTheRollbackOfADocument) {
    // A table on the shared alias, registered as loginUse so LogFormUse writes through it.
    TTable use;
    use.SetDatabaseName(AliasConfig::SharedAlias());
    use.SetTableName("LOGINUSE");
    use.Open();
    SharedDataSets().loginUse = &use;
    db_->StartTransaction();
    exec("INSERT INTO OUTDATA (OUTNO, TAX) VALUES ('A1', 5)");
    ASSERT_TRUE(SignIn("ZELVAR", "864"));
    LogFormUse(QStringLiteral("銷貨單"));
    // The rollback undoes the OUTDATA row, but the LOGIN and LOGINUSE rows stay.
    db_->Rollback();
    // Clears the shared sets so no pointer to the local table outlives it.
    SharedDataSets() = {};
    EXPECT_EQ(count("OUTDATA"), 0);
    EXPECT_EQ(count("LOGIN"), 1);
    EXPECT_EQ(scalar("SELECT FORMID FROM LOGINUSE WHERE LOGINID=1").toString(),
              QStringLiteral("銷貨單"));
}

TEST_F(SignInTest, SignOutStampsOnlyItsOwnRow) {
    ASSERT_TRUE(SignIn("ZELVAR", "864"));
    ASSERT_TRUE(SignIn("ZELVAR", "864"));
    // Only row 1 gets the 19-character logout time. Row 2 stays empty.
    StampSignOut(1);
    EXPECT_EQ(scalar("SELECT LOGOUTDATE FROM LOGIN WHERE LOGINID=1").toString().size(), 19);
    EXPECT_TRUE(scalar("SELECT LOGOUTDATE FROM LOGIN WHERE LOGINID=2").toString().isEmpty());
}

}  // namespace
