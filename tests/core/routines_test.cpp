// The shared routines: statement runners and their echo files, in-use checks, the usage log,
// messages and confirmations, passwords, export cleaners, text helpers and margin values.
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include "core/sharedroutines.h"
#include "core/systemsettings.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/table.h"
#include "platform/text/big5.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "sharedaliasfixture.h"

namespace {

// SharedAliasFixture supplies exec, scalar, count, query1_, loginUse_, db_ and dir_, the test
// folder, which is the current folder.
class RoutinesTest : public SharedAliasFixture {
  protected:
    static QByteArray fileBytes(const QString& name) {
        QFile f(name);
        // Gives "<missing>" when the file cannot be opened, so a missing echo fails the comparison
        // instead of matching an empty text.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// OpenSQL writes its statement to ERRORSQL.TXT and ExecSQLText writes to ERREXCOM.TXT. Each file
// holds only the latest statement, Big5 encoded and ending in CRLF.
TEST_F(RoutinesTest, RunnersEchoExactlyTheLastStatementInBig5) {
    exec("INSERT INTO INDATA (INNO, TAX) VALUES ('A1', 5)");
    OpenSQL(query1_, QStringLiteral("SELECT INNO FROM INDATA WHERE INNO='A1'"));
    // The second query on query1_ replaces the first one's echo.
    OpenSQL(query1_, QStringLiteral("SELECT COMPNAME FROM COMPANY WHERE COMPNAME='範例公司'"));
    EXPECT_EQ(query1_.FieldByName("COMPNAME")->AsString(), QStringLiteral("範例公司"));
    EXPECT_EQ(
        fileBytes("ERRORSQL.TXT"),
        big5::encode(QStringLiteral("SELECT COMPNAME FROM COMPANY WHERE COMPNAME='範例公司'\r\n")));

    ExecSQLText(QStringLiteral("UPDATE INDATA SET TAX=0 WHERE INNO='A1'"));
    ExecSQLText(QStringLiteral("UPDATE COMPANY SET BILLCORP='範例商行' WHERE COMPID='001'"));
    // These reads prove the updates ran before their echo is checked.
    EXPECT_EQ(scalar("SELECT TAX FROM INDATA").toDouble(), 0.0);
    EXPECT_EQ(scalar("SELECT BILLCORP FROM COMPANY").toString(), QStringLiteral("範例商行"));
    EXPECT_EQ(fileBytes("ERREXCOM.TXT"),
              big5::encode(
                  QStringLiteral("UPDATE COMPANY SET BILLCORP='範例商行' WHERE COMPID='001'\r\n")));
    // The query's echo is the query's alone.
    EXPECT_EQ(
        fileBytes("ERRORSQL.TXT"),
        big5::encode(QStringLiteral("SELECT COMPNAME FROM COMPANY WHERE COMPNAME='範例公司'\r\n")));
}

// When an echo file cannot be written, the statement still runs and nothing is thrown.
TEST_F(RoutinesTest, EchoFilesThatCannotBeWrittenDoNotStopTheStatements) {
    exec("INSERT INTO INDATA (INNO) VALUES ('A1')");
    auto runBoth = [&] {
        // Sets TAX back to NULL so each run has a row to update and a 0 to read.
        exec("UPDATE INDATA SET TAX=NULL");
        EXPECT_NO_THROW(ExecSQLText(QStringLiteral("Update Indata Set Tax=0 Where Tax is NULL")));
        EXPECT_NO_THROW(OpenSQL(query1_, QStringLiteral("SELECT TAX FROM INDATA")));
        EXPECT_EQ(query1_.FieldByName("TAX")->AsFloat(), 0.0);
        // Closes the query so the next run can open it again.
        query1_.Close();
    };
    {
        SCOPED_TRACE("read-only current folder");
        // A privileged user writes even there; the case below refuses the write to anyone.
        ASSERT_TRUE(QDir().mkdir("readonly"));
        // Owner read and execute only, so no new file can be made inside.
        QFile::setPermissions("readonly", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QDir::setCurrent(dir_.path() + "/readonly");
        runBoth();
        // Restores the folder and its write right, so the test folder can be removed afterwards.
        QDir::setCurrent(dir_.path());
        QFile::setPermissions(
            "readonly", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    {
        SCOPED_TRACE("folders in the place of the echo files");
        // A folder under the echo file's name makes opening it for writing fail for any user.
        ASSERT_TRUE(QDir().mkdir("ERREXCOM.TXT"));
        ASSERT_TRUE(QDir().mkdir("ERRORSQL.TXT"));
        runBoth();
    }
}

TEST_F(RoutinesTest, StatementErrorsReachTheCaller) {
    // The statement's own error still reaches the caller as EDatabaseError.
    EXPECT_THROW(ExecSQLText(QStringLiteral("UPDATE NOSUCHTABLE SET A=1")), EDatabaseError);
}

TEST_F(RoutinesTest, InUseChecksNameTheFirstTableThatUsesTheRow) {
    struct Case {
        QStringList inserts;
        bool goods;  // GoodsInUse(1) or CusfacInUse(1)
        QString message;
    };
    // An empty message means the row is unused and no box is shown. Product 2 in RECOUNTS does not
    // make product 1 used. When two tables hold the row, exactly one message appears.
    const Case cases[] = {
        {{"INSERT INTO RECOUNTS (GOODSID) VALUES (1)"},
         true,
         QStringLiteral("此產品己經存在於盤點單中,不可刪除！")},
        {{"INSERT INTO OUTDATAS (GOODSID) VALUES (1)", "INSERT INTO MOVES (GOODSID) VALUES (1)"},
         true,
         QStringLiteral("此產品己經存在於調撥單中,不可刪除！")},
        {{"INSERT INTO GIFTS (GOODSID) VALUES (1)"},
         true,
         QStringLiteral("此產品己經存在於贈品檔中,不可刪除！")},
        {{"INSERT INTO RECOUNTS (GOODSID) VALUES (2)"}, true, QString()},
        {{"INSERT INTO PREGETS (CUSFACID) VALUES (1)"},
         false,
         QStringLiteral("此客戶或廠商己經存在於預收款收支單的明細檔中,不可刪除！")},
        {{"INSERT INTO QUOTE (CUSFACID) VALUES (1)", "INSERT INTO GMONEY (CUSFACID) VALUES (1)"},
         false,
         QStringLiteral("此客戶或廠商己經存在於應收沖帳單中,不可刪除！")},
        {{}, false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        for (const char* t :
             {"RECOUNTS", "OUTDATAS", "MOVES", "GIFTS", "PREGETS", "QUOTE", "GMONEY"})
            exec(QStringLiteral("DELETE FROM ") + t);
        for (const QString& sql : c.inserts) exec(sql);
        // Takes each message box in place of showing it and records it.
        ScriptedMessageBoxes boxes;
        const bool used = c.goods ? GoodsInUse(1) : CusfacInUse(1);
        EXPECT_EQ(used, !c.message.isEmpty());
        EXPECT_EQ(boxes.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (boxes.Count()) {
            // The caption is checked only when a box was shown.
            EXPECT_EQ(boxes.Captions().first(), "Merivo");
        }
    }
}

// LogFormUse writes nothing while loginUse_ is closed. Once it is open, it adds a row with
// LoginID, the form name and a 19-character time.
TEST_F(RoutinesTest, UsageLogWritesUnderTheSignInOnlyWhileOpen) {
    LoginID = 4;
    LogFormUse(QStringLiteral("參數設定"));
    EXPECT_EQ(count("LOGINUSE"), 0);
    loginUse_.Open();
    LogFormUse(QStringLiteral("參數設定"));
    EXPECT_EQ(count("LOGINUSE"), 1);
    EXPECT_EQ(scalar("SELECT LOGINID FROM LOGINUSE").toInt(), 4);
    EXPECT_EQ(scalar("SELECT FORMID FROM LOGINUSE").toString(), QStringLiteral("參數設定"));
    EXPECT_EQ(scalar("SELECT RUNTIME FROM LOGINUSE").toString().size(), 19);
}

TEST_F(RoutinesTest, ConfirmationsAbortOnNoAndMessagesReturn) {
    {
        // Answers are used in order: No to the delete question throws EAbort, and Yes to the
        // cancel question returns.
        ScriptedMessageBoxes boxes({IDNO, IDYES});
        EXPECT_THROW(ConfirmDelete(), EAbort);
        EXPECT_NO_THROW(ConfirmCancel());
        EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("確定刪除資料？"),
                                              QStringLiteral("確定要取消嗎？")}));
        // The delete question starts on No.
        EXPECT_EQ(boxes.Shown()[0].defaultButton, IDNO);
    }
    {
        ScriptedMessageBoxes boxes({IDYES, IDNO});
        // ShowMsg returns whichever answer the user gives.
        EXPECT_NO_THROW(ShowMsg("a", "Merivo", 2));
        EXPECT_NO_THROW(ShowMsg("b", "Merivo", 2));
    }
    // Every kind aborts; the turned and settled vouchers warn, the amounts that cannot stand are
    // errors, a differing amount is told with the product name, an unknown kind shows nothing.
    const struct {
        int kind;
        const char* subject;
        const char* text;
        MessageBoxRequest::Icon icon;
        const char* caption;
    } kinds[] = {
        {0, "預付單", "此預付單已轉成傳票，不允許修改！！\n\r\n\r請先刪除傳票後，再回來修改. ",
         MessageBoxRequest::Warning, "警告"},
        {1, "預付單", "此預付單已沖帳過，不允許修改！！", MessageBoxRequest::Warning, "警告"},
        {2, "預付單", "預付單金額不允許為零!!", MessageBoxRequest::Error, "錯誤"},
        {3, "支票號碼", "收款種類為支票,支票號碼不允許空白!!", MessageBoxRequest::Error, "錯誤"},
        {4, "訂金", "錯誤!此筆金額與訂金金額不符!", MessageBoxRequest::Information, "Merivo"},
        {9, "x", nullptr, MessageBoxRequest::NoIcon, nullptr},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        ScriptedMessageBoxes boxes;
        // Every kind throws EAbort, with or without a box.
        EXPECT_THROW(VoucherAbort(QString::fromUtf8(k.subject), k.kind), EAbort);
        // A null text marks the kind that shows no box.
        if (!k.text) {
            EXPECT_EQ(boxes.Count(), 0);
            continue;
        }
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8(k.text));
        EXPECT_EQ(boxes.Shown()[0].icon, k.icon);
        EXPECT_EQ(boxes.Shown()[0].caption, QString::fromUtf8(k.caption));
    }
}

TEST(TextHelpers, Cases) {
    // An empty password encodes to "a", which DecodePassword turns back into empty. CsvCleanBlank
    // turns commas into blanks and drops CR and LF, while CsvCleanDrop drops commas. IntToStrPad
    // never cuts a longer number. CopyPad leaves an empty source empty. IntToHexDigits widens past
    // the digits asked for. StrToFloatZero gives 0 for unreadable text.
    EXPECT_EQ(EncodePassword(""), "a");
    EXPECT_EQ(DecodePassword("a"), "");
    EXPECT_EQ(DecodePassword(EncodePassword("864")), "864");
    EXPECT_EQ(CsvCleanBlank("A,B\r\nC"), "A BC");
    EXPECT_EQ(CsvCleanBlank("A\nB\rC"), "ABC");
    EXPECT_EQ(CsvCleanDrop("7,500"), "7500");
    EXPECT_EQ(IntToStrPad(7, 3, '0'), "007");
    EXPECT_EQ(IntToStrPad(4567, 3, '0'), "4567");
    EXPECT_EQ(CopyPadUnderscore("AB", 1, 4), "AB__");
    EXPECT_EQ(CopyPadBlank("AB", 1, 4), "AB  ");
    EXPECT_EQ(CopyPadBlank("", 1, 4), "");
    EXPECT_EQ(CopyTrim("  ABCDEF ", 2, 4), "BCD");
    EXPECT_EQ(CopyTrim("AB C", 2, 9), "B C");
    // Each pair of hex digits is one byte of the address: C0 is 192 and A8 is 168.
    EXPECT_EQ(HexToIPStr("C0A80001"), "192.168.0.1");
    EXPECT_EQ(HexToIPStr(""), "");
    EXPECT_EQ(IntToHexDigits(0xC0A80001u, 8), "C0A80001");
    EXPECT_EQ(IntToHexDigits(255, 1), "FF");
    EXPECT_EQ(StrToFloatZero(""), 0.0);
    EXPECT_EQ(StrToFloatZero("x1"), 0.0);
    EXPECT_EQ(StrToFloatZero("2.5"), 2.5);
}

// The settings row is kept between reads (a rule reads it for every typed line), yet a change
// another workstation commits reaches the next reads, and so does one of this program's own.
TEST_F(RoutinesTest, SettingsFollowAChangeOfAnotherWorkstation) {
    exec("UPDATE SYSTEMS SET MFRAC = 1");
    // The first read after this program's own change sees it.
    EXPECT_EQ(ReadRoundingSettings(*db_).moneyDecimals, 1);
    // Commits through a separate connection, as another workstation would.
    ASSERT_EQ(writeAsAnotherWorkstation("UPDATE SYSTEMS SET MFRAC = 3"), SQLITE_OK);
    // As a typed line reads its goods before the settings: the file learns of the other
    // connection's commit as a read begins, the server tells of it a moment after it.
    int seen = 0;
    // Polls up to 300 times at 10 ms, about three seconds. A GOODS query comes before each
    // settings read, as when a typed line is read.
    for (int i = 0; i < 300; ++i) {
        scalar("SELECT COUNT(*) FROM GOODS");
        if ((seen = ReadRoundingSettings(*db_).moneyDecimals) == 3) break;
        QThread::msleep(10);
    }
    EXPECT_EQ(seen, 3);
    exec("UPDATE SYSTEMS SET MFRAC = 2");
    // A change of this program's own is seen at once.
    EXPECT_EQ(ReadRoundingSettings(*db_).moneyDecimals, 2);
}

TEST_F(RoutinesTest, MarginValuesKeepTheDefaultUntilWritten) {
    double top = 3;
    // While the key does not exist, top keeps 3.
    ReadRegFloat("RptOutTopMargin", top);  // no key yet: nothing happens
    // Writing before the key exists leaves no value, as the read of 3 below shows.
    WriteRegFloat("RptOutTopMargin", 9);
    {
        Registry reg;
        // Opening with create set makes the UserInfo key exist. The scope closes it.
        ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(Registry::ProductKey) + "\\UserInfo", true));
    }
    // Key present but value missing: top stays 3 and 3 is stored, so a later read with another
    // start value also returns 3.
    ReadRegFloat("RptOutTopMargin", top);  // missing value: the default is stored
    EXPECT_EQ(top, 3.0);
    double again = 0;
    ReadRegFloat("RptOutTopMargin", again);
    EXPECT_EQ(again, 3.0);
    WriteRegFloat("RptOutTopMargin", 7.5);
    ReadRegFloat("RptOutTopMargin", again);
    EXPECT_EQ(again, 7.5);
}

}  // namespace
