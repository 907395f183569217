// The lines an office clerk typed outlive the server's end of the session they were typed in (a
// restart, a dropped network, an idle timeout): the connection made anew gets them back, and the
// save after it stores the document as the clerk sees it, once; so does a stored document edited
// across the end. Only the server has sessions that end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <QProcess>
#include <functional>

#include "platform/db/server/serverwait.h"
#include "receivingfixture.h"
#include "unseensessionends.h"

namespace {

using namespace std::chrono_literals;

class TypedLinesAcrossAnEnd : public ReceivingFixture {
  protected:
    void SetUp() override {
        if (!onServer()) GTEST_SKIP() << "ends the program's session on the test server";
        ReceivingFixture::SetUp();
        if (IsSkipped()) return;
        exec("UPDATE STOCK SET STOCKQTY = 1000");
        exec("UPDATE CUSFAC SET MAXMONEY = 100000000");
    }

    void endSessions() {
        if (!server_->EndOtherSessions()) ADD_FAILURE() << "the sessions did not end";
    }
    // What the lines grid shows, one line each: goods, quantity, price.
    QString shown() {
        QString all;
        for (lines().First(); !lines().Eof(); lines().Next())
            all += QStringLiteral("%1|%2|%3\n")
                       .arg(lines().FieldValue("GOODSID").toInt())
                       .arg(lines().FieldValue("QTY").toDouble())
                       .arg(lines().FieldValue("PRICE").toDouble());
        return all;
    }
    // The stored lines of the receiving, in the same form.
    QString stored(const QString& no) {
        return rows("SELECT GOODSID, QTY, PRICE FROM INDATAS WHERE INNO = :NO ORDER BY SQNO",
                    {{"NO", no}})
            .replace(QStringLiteral("|\n"), QStringLiteral("\n"));
    }
    // Five lines typed, the second changed, and a sixth typed and taken out again: the work copy
    // was inserted into, updated and deleted from.
    void typeFiveLines() {
        for (int i = 1; i <= 5; ++i) addLine(11, i, 8);
        lines().First();
        lines().Next();
        lines().Edit();
        lines().SetFieldValue("QTYU", 20);
        lines().Post();
        addLine(11, 6, 8);
        boxes_->Answer(IDYES);
        lines().Delete();
        boxes_->Clear();
    }
    // Saved as finished: told nothing of a lost connection, the receiving stored once with what
    // the grid showed before the save.
    void expectSavedAsShown(const QString& before) {
        boxes_->Clear();
        EXPECT_NO_THROW(saveFinished()) << boxes_->Texts().join(" / ").toStdString();
        EXPECT_TRUE(boxes_->Texts().filter(QStringLiteral("連線")).isEmpty())
            << boxes_->Texts().join(" / ").toStdString();
        EXPECT_EQ(header().State(), dsBrowse);
        const QString no = header().FieldValue("INNO").toString();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM INDATA WHERE INNO = :NO", {{"NO", no}}).toInt(), 1);
        EXPECT_EQ(stored(no), before);
    }
};

const char* const kFiveLines = "11|1|8\n11|20|8\n11|3|8\n11|4|8\n11|5|8\n";

TEST_F(TypedLinesAcrossAnEnd, ANewDocumentsLinesAreSavedAsTypedOnce) {
    const double opening = stockQty(11);
    newReceiving();
    typeFiveLines();
    ASSERT_EQ(shown(), kFiveLines);
    endSessions();
    expectSavedAsShown(kFiveLines);
    EXPECT_EQ(stockQty(11), opening + 33);
    EXPECT_EQ(count("INDATA"), 1);

    // Lines typed after the end go with those typed before it.
    newReceiving();
    addLine(11, 1, 8);
    endSessions();
    addLine(11, 2, 8);
    expectSavedAsShown("11|1|8\n11|2|8\n");
    EXPECT_EQ(count("INDATA"), 2);
}

// A stored receiving restored and changed across the end: its save replaces its lines by the
// ones shown, the stored ones under their own line numbers.
TEST_F(TypedLinesAcrossAnEnd, AStoredDocumentsChangedLinesAreSavedAsShown) {
    newReceiving();
    addLine(11, 3, 8);
    addLine(11, 4, 8);
    saveFinished();
    const QString no = header().FieldValue("INNO").toString();
    const QStringList sqnos = server_->Column(
        QStringLiteral("SELECT sqno FROM indatas WHERE inno = '%1' ORDER BY sqno").arg(no));
    const double before = stockQty(11);
    restore();
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 5);
    lines().Post();
    addLine(11, 1, 8);
    endSessions();
    expectSavedAsShown("11|5|8\n11|4|8\n11|1|8\n");
    EXPECT_EQ(server_->Column(QStringLiteral("SELECT sqno FROM indatas WHERE inno = '%1' ORDER BY "
                                             "sqno LIMIT 2")
                                  .arg(no)),
              sqnos);
    EXPECT_EQ(stockQty(11), before - 7 + 10);
}

// The session ends before each statement of the typing in turn, met by that statement (as on a
// loaded machine): every step still goes through, and the save stores what the grid shows.
TEST_F(TypedLinesAcrossAnEnd, AnEndAtAnyStatementOfTheTypingLosesNothing) {
    const UnseenSessionEnds unseen;
    bool reached = true;
    int at = 1;
    for (; reached; ++at) {
        SCOPED_TRACE(at);
        newReceiving();
        addLine(11, 1, 8);
        int seen = 0;
        reached = false;
        zelvar::db::SetStatementHookForTesting([&](const QString&, const QStringList&) {
            if (++seen != at) return;
            reached = true;
            endSessions();
        });
        try {
            addLine(11, 2, 8);
            lines().First();
            lines().Edit();
            lines().SetFieldValue("QTYU", 3);
            lines().Post();
        } catch (const EDatabaseError& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
        zelvar::db::SetStatementHookForTesting({});
        const QString before = shown();
        EXPECT_EQ(before, "11|3|8\n11|2|8\n");
        expectSavedAsShown(before);
        if (header().State() != dsBrowse) header().Cancel();
    }
    EXPECT_GT(at, 3) << "no statement while typing";
}

// The server itself restarted: by its administrator (its sessions told to end), or stopped at
// once and started again a while later, with a save tried meanwhile. Its own cluster: a restart
// ends every session of it.
class TypedLinesAcrossARestart : public TypedLinesAcrossAnEnd {
  protected:
    void SetUp() override {
        if (!onServer() || !ServerTestDatabase::Available())
            GTEST_SKIP() << "restarts a server of its own";
        char folder[] = "/tmp/zrestart.XXXXXX";  // a short path: the socket's name must fit
        ASSERT_NE(mkdtemp(folder), nullptr);
        cluster_ = QString::fromLatin1(folder);
        if (!runCluster(QStringLiteral("start"))) {
            QDir(cluster_).removeRecursively();
            cluster_.clear();
            GTEST_SKIP() << "no cluster of the test's own";
        }
        shared_ = qgetenv("ZELVAR_TEST_PG");
        qputenv("ZELVAR_TEST_PG",
                QStringLiteral("host=%1 user=postgres dbname=zelvartest").arg(cluster_).toUtf8());
        // The stop outlasts the wait for a server restarting.
        zelvar::db::ServerTimeouts t;
        t.reconnect = 500ms;
        zelvar::db::SetServerTimeouts(t);
        TypedLinesAcrossAnEnd::SetUp();
    }
    void TearDown() override {
        TypedLinesAcrossAnEnd::TearDown();
        zelvar::db::SetServerTimeouts({});
        if (cluster_.isEmpty()) return;
        qputenv("ZELVAR_TEST_PG", shared_);
        runCluster(QStringLiteral("stop"));
    }
    bool runCluster(const QString& action) {
        return QProcess::execute(QStringLiteral(ZELVAR_PG_TEST_SERVER), {action, cluster_}) == 0;
    }

    QString cluster_;
    QByteArray shared_;
};

TEST_F(TypedLinesAcrossARestart, TheLinesAreSavedOnceTheServerIsBack) {
    newReceiving();
    typeFiveLines();
    ASSERT_TRUE(runCluster(QStringLiteral("restart")));
    expectSavedAsShown(kFiveLines);

    newReceiving();
    typeFiveLines();
    ASSERT_TRUE(runCluster(QStringLiteral("halt")));
    boxes_->Clear();
    boxes_->Answer(IDYES);
    QStringList told;
    try {
        header().Post();
        ADD_FAILURE() << "saved while the server was down";
    } catch (const EDatabaseError& e) {
        told << e.Message();
    }
    told << boxes_->Texts();
    EXPECT_FALSE(told.filter(QStringLiteral("與資料庫伺服器的連線中斷")).isEmpty())
        << told.join(" / ").toStdString();
    EXPECT_EQ(header().State(), dsInsert);
    ASSERT_TRUE(runCluster(QStringLiteral("resume")));
    EXPECT_EQ(count("INDATA"), 1);
    expectSavedAsShown(kFiveLines);
    EXPECT_EQ(count("INDATA"), 2);
}

}  // namespace
