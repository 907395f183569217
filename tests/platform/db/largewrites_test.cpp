// Large writes to a company file: a refused statement is undone whole however many pages it
// changed (its undo outgrows memory into a file), and the log stays bounded while it is copied
// into the file beside the commits, the file whole after the program closes.
#include <sqlite3.h>

#include <QFile>
#include <QThread>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"

namespace {

class LargeWrites : public DbFixture {
  protected:
    QString mainFile() const { return dataFolder + "/" + TDatabase::DatabaseFileName(); }

    // SQLite's own check of the file, on a connection of its own.
    QString integrity() const {
        sqlite3* db = nullptr;
        sqlite3_stmt* s = nullptr;
        QString result;
        if (sqlite3_open_v2(mainFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return result;
    }

    // The frames in the log after the last commit, as the shared index of the log keeps them
    // (its header's mxFrame, a native 32-bit number at byte 16).
    quint32 framesInLog() const {
        QFile shm(mainFile() + "-shm");
        quint32 frames = 0;
        if (shm.open(QIODevice::ReadOnly) && shm.seek(16))
            shm.read(reinterpret_cast<char*>(&frames), sizeof frames);
        return frames;
    }

    void makeTable() {
        createTable("LW", {{"ID", ftInteger}, {"NAME", ftString, 10}, {"PAD", ftMemo}},
                    {IndexDef("", "ID", ixPrimary)});
    }
};

}  // namespace

TEST_F(LargeWrites, AStatementRefusedAfterChangingManyPagesIsUndoneWhole) {
    // About 1 MiB and about 12 MiB of pages changed: the undo kept in memory, and spilled.
    for (const int rows : {300, 12000}) {
        SCOPED_TRACE(rows);
        TDatabase::ReleaseAll();
        exec("DROP TABLE IF EXISTS LW");
        makeTable();
        exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                            "WHERE I < %1) INSERT INTO LW (ID, NAME, PAD) "
                            "SELECT I, 'N' || I, hex(zeroblob(500)) FROM N")
                 .arg(rows));
        TDatabase company("ZELVAR", "ZELVAR");
        company.Open();
        company.StartTransaction();
        EXPECT_EQ(exec("UPDATE LW SET NAME = 'kept' WHERE ID = 1"), 1);
        try {
            exec(QStringLiteral("UPDATE LW SET PAD = PAD || 'x', NAME = CASE WHEN ID = %1 THEN "
                                "'12345678901' ELSE NAME END")
                     .arg(rows));
            ADD_FAILURE() << "a text too long was stored";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeValueTooLong) << e.Message().toStdString();
        }
        EXPECT_EQ(exec("UPDATE LW SET NAME = 'after' WHERE ID = 2"), 1);
        company.Commit();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM LW WHERE PAD LIKE '%x'").toInt(), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM LW WHERE LENGTH(PAD) = 1000").toInt(), rows);
        EXPECT_EQ(scalar("SELECT NAME FROM LW WHERE ID = 1").toString(), "kept");
        EXPECT_EQ(scalar("SELECT NAME FROM LW WHERE ID = 2").toString(), "after");
        EXPECT_EQ(scalar(QStringLiteral("SELECT NAME FROM LW WHERE ID = %1").arg(rows)).toString(),
                  QStringLiteral("N%1").arg(rows));
        EXPECT_EQ(integrity(), "ok");
    }
}

// SQLite's own copy keeps the log near 1,000 frames. Back to back, commits outrun the copy beside
// them and take it over past a bound. At a clerk's pace the copy ends in a pause, but a small
// write made while it ran is not in it: the next commit copies that, or the log would never be
// begun anew and would grow by every commit up to the bound.
TEST_F(LargeWrites, TheLogStaysBoundedAndTheFileWholeWhileItIsCopiedBesideTheCommits) {
    constexpr int kRows = 100;  // about 100 pages a commit
    struct Pace {
        int commits;
        int pauseMs;
        quint32 mostFrames;
    };
    for (const Pace& pace : {Pace{120, 0, 8000}, Pace{40, 50, 3000}}) {
        SCOPED_TRACE(pace.pauseMs);
        TDatabase::ReleaseAll();
        exec("DROP TABLE IF EXISTS LW");
        makeTable();
        quint32 largestLog = 0;
        {
            TDatabase company("ZELVAR", "ZELVAR");
            company.Open();
            for (int c = 0; c < pace.commits; ++c) {
                company.StartTransaction();
                exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 "
                                    "FROM N WHERE I < %1) INSERT INTO LW (ID, NAME, PAD) "
                                    "SELECT %2 + I, 'N', hex(zeroblob(1500)) FROM N")
                         .arg(kRows)
                         .arg(c * kRows));
                company.Commit();
                if (pace.pauseMs > 0) {
                    // A small write at once, while the log is being copied, then a pause.
                    exec(QStringLiteral("UPDATE LW SET NAME = 'M' WHERE ID = %1")
                             .arg(c * kRows + 1));
                    QThread::msleep(pace.pauseMs);
                }
                largestLog = std::max(largestLog, framesInLog());
            }
        }
        EXPECT_LT(largestLog, pace.mostFrames);
        // Closed at once, a copy under way or not.
        TDatabase::ReleaseAll();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM LW").toInt(), pace.commits * kRows);
        EXPECT_EQ(integrity(), "ok");
    }
}
