// Backing up a live database folder and restoring it: a snapshot while another process finishes
// documents is a whole, consistent database; a restore replaces the live folder only when its
// result is whole, and a restore killed at any point leaves the live database whole.
#include "maintenance/stagedrestore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>

#include "maintenance/databasesnapshot.h"
#include "maintenance/qvbackupfile.h"
#include "platform/db/database.h"
#include "scalarquery.h"

namespace {

// A document is its header and lines written in one transaction: the header's total is the sum
// of its lines in every consistent state.
void exec(sqlite3* db, const char* sql) {
    // ASSERT_EQ in a void helper only returns from exec, so the caller runs on after a failed
    // statement; the SQL text is streamed in so the failure names it.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

// Opens the file directly through SQLite and creates both tables on first use, so it works on the
// live database and on a restored copy alike. Each document gets three lines with amounts from 0
// to 999 and padding bytes of random data per line.
void addDocuments(const QString& file, int count, int padding) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    // The 5 s busy timeout lets this process and a forked writer take the file's lock in turn
    // instead of failing with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    exec(db, "PRAGMA synchronous=OFF");
    exec(db, "CREATE TABLE IF NOT EXISTS DOCS(ID INTEGER PRIMARY KEY, TOTAL INT)");
    exec(db, "CREATE TABLE IF NOT EXISTS LINES(DOC INT, AMOUNT INT, PAD BLOB)");
    // Seeded with count, so two calls with the same count add the same amounts.
    std::mt19937 rng{static_cast<unsigned>(count)};
    for (int i = 0; i < count; ++i) {
        // BEGIN IMMEDIATE takes the write lock before the header is inserted, so no reader ever
        // sees a header with total 0 whose lines have not yet been added.
        exec(db, "BEGIN IMMEDIATE");
        exec(db, "INSERT INTO DOCS(TOTAL) VALUES (0)");
        const qint64 id = sqlite3_last_insert_rowid(db);
        for (int l = 0; l < 3; ++l) {
            const QByteArray sql = QStringLiteral(
                                       "INSERT INTO LINES VALUES (%1, %2, randomblob(%3)); UPDATE "
                                       "DOCS SET TOTAL = TOTAL + %2 WHERE ID = %1")
                                       .arg(id)
                                       .arg(int(rng() % 1000))
                                       .arg(padding)
                                       .toUtf8();
            exec(db, sql.constData());
        }
        exec(db, "COMMIT");
    }
    sqlite3_close(db);
}

// Returns the number of documents whose total differs from the sum of their lines. coalesce makes
// a header with no lines compare against 0, so 0 means every document is consistent.
qint64 inconsistent(const QString& file) {
    return scalar(file,
                  "SELECT count(*) FROM DOCS d WHERE TOTAL <> "
                  "(SELECT coalesce(sum(AMOUNT), 0) FROM LINES WHERE DOC = d.ID)");
}

class StagedRestoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Each test starts from a newly created database in the folder data under its own
        // temporary directory.
        TDatabase::CreateDatabase(live());
    }
    void TearDown() override { TDatabase::ReleaseAll(); }
    QString live() const { return dir_.filePath("data"); }
    QString db(const QString& folder) const { return folder + "/" + TDatabase::DatabaseFileName(); }
    // The snapshot of the live folder is taken first and configures the backup object; the archive
    // then takes every *.*-matching file. A failed snapshot returns false before any archive is
    // written.
    bool backup(const QString& archive) {
        TQvBackupFile c;
        const DatabaseSnapshot snapshot(live());
        if (!snapshot.ok()) return false;
        snapshot.applyTo(c);
        return c.Backup({live() + "/*.*"}, archive);
    }
    // Lists folders matching *.restore-* beside the database folders; every test expects none
    // after a restore, whether it succeeded, failed or threw.
    QStringList leftovers() const {
        return QDir(dir_.path()).entryList({"*.restore-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QTemporaryDir dir_;
};

TEST_F(StagedRestoreTest, BackupWhileAnotherProcessFinishesDocumentsIsConsistent) {
    // 50 small documents exist before the writer starts, which is why the restored count must be
    // at least 50.
    addDocuments(db(live()), 50, 100);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        QElapsedTimer t;
        t.start();
        // The child writes batches of 20 large documents until 1.5 s have passed or 40 rounds are
        // done, so the backup started 0.2 s later overlaps its commits.
        for (int round = 1; t.elapsed() < 1500 && round <= 40; ++round)
            addDocuments(db(live()), 20, 2000);
        // _exit ends the child without unwinding its stack, so its copy of the fixture, and with
        // it the temporary directory, is never destroyed by the child.
        _exit(0);
    }
    usleep(200000);
    ASSERT_TRUE(backup(dir_.filePath("busy.bck")));
    int status = 0;
    waitpid(writer, &status, 0);
    // Checks that the writer ran to its end, not killed or crashed, so the backup really raced
    // with a working writer.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    TQvBackupFile c;
    StagedRestore staged(c);
    const QString target = dir_.filePath("restored");
    ASSERT_TRUE(staged.Run(dir_.filePath("busy.bck"), target));
    EXPECT_TRUE(StagedRestore::DatabaseIsWhole(db(target)));
    // Only a lower bound: how many of the writer's documents the snapshot caught depends on
    // timing.
    EXPECT_GE(scalar(db(target), "SELECT count(*) FROM DOCS"), 50);
    // Any snapshot cut through a document would leave a total that does not match its lines, or
    // lines with no header.
    EXPECT_EQ(inconsistent(db(target)), 0);
    EXPECT_EQ(
        scalar(db(target), "SELECT count(*) FROM LINES WHERE DOC NOT IN (SELECT ID FROM DOCS)"), 0);
    // The journals of the live files never travel: the restored database stands alone.
    EXPECT_FALSE(QFileInfo::exists(db(target) + "-wal"));
    EXPECT_TRUE(leftovers().isEmpty());
}

// The archive holds 10 documents. After 5 more and two things the archive lacks (notes.txt and
// pictures/p.bin, the latter just a copy of the archive as arbitrary bytes), the restore must
// bring the count back to 10 and leave both extras in place.
TEST_F(StagedRestoreTest, RestoreReplacesTheFolderAndKeepsWhatTheArchiveLacks) {
    addDocuments(db(live()), 10, 10);
    ASSERT_TRUE(backup(dir_.filePath("ten.bck")));
    addDocuments(db(live()), 5, 10);
    QFile notes(live() + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("kept");
    notes.close();
    QDir().mkpath(live() + "/pictures");
    QFile::copy(dir_.filePath("ten.bck"), live() + "/pictures/p.bin");

    TQvBackupFile c;
    StagedRestore staged(c);
    ASSERT_TRUE(staged.Run(dir_.filePath("ten.bck"), live()));
    EXPECT_EQ(scalar(db(live()), "SELECT count(*) FROM DOCS"), 10);
    EXPECT_TRUE(QFileInfo::exists(live() + "/notes.txt"));
    EXPECT_TRUE(QFileInfo::exists(live() + "/pictures/p.bin"));
    EXPECT_TRUE(leftovers().isEmpty());
}

// The database in the archive has a valid 16-byte SQLite header followed by junk, so it unpacks
// but fails the wholeness check. The live file is read before the restore to compare byte for byte
// afterwards.
TEST_F(StagedRestoreTest, ADamagedDatabaseNeverReplacesTheLiveOne) {
    addDocuments(db(live()), 10, 10);
    const QString other = dir_.filePath("other");
    QDir().mkpath(other);
    QFile bad(db(other));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'x'));
    bad.close();
    TQvBackupFile writer;
    ASSERT_TRUE(writer.Backup({db(other)}, dir_.filePath("bad.bck")));
    const QByteArray before = [&] {
        QFile f(db(live()));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    TQvBackupFile c;
    StagedRestore staged(c);
    EXPECT_FALSE(staged.Run(dir_.filePath("bad.bck"), live()));
    QFile f(db(live()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(leftovers().isEmpty());
    // A truncated archive raises, and leaves nothing behind either.
    QFile arch(dir_.filePath("bad.bck"));
    // At 70 bytes the archive breaks off partway, and Run throws EBackupError instead of returning
    // false.
    arch.resize(70);
    EXPECT_THROW(staged.Run(dir_.filePath("bad.bck"), live()), EBackupError);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(StagedRestore::DatabaseIsWhole(db(live())));
}

// 300 documents are in the archive (state A). After 200 more, an undisturbed restore returns the
// live database to A, and 200 more give 500 (state B), the state every killed run starts from.
TEST_F(StagedRestoreTest, KilledAtAnyPointTheLiveDatabaseStaysWhole) {
    addDocuments(db(live()), 300, 1000);
    ASSERT_TRUE(backup(dir_.filePath("a.bck")));
    const qint64 countA = 300;
    addDocuments(db(live()), 200, 1000);
    const qint64 countB = 500;
    QElapsedTimer t;
    t.start();
    {
        // One undisturbed run to learn how long a restore takes (and to reach state A).
        TQvBackupFile c;
        StagedRestore staged(c);
        ASSERT_TRUE(staged.Run(dir_.filePath("a.bck"), live()));
    }
    // The undisturbed run's time in microseconds, at least 1000. Each kill falls at a random delay
    // below 1.5 times that, so some rounds kill mid-restore and some after it ended. A 40 ms
    // restore gives delays in 0 to 59999 µs.
    const qint64 micros = std::max<qint64>(t.nsecsElapsed() / 1000, 1000);
    addDocuments(db(live()), 200, 1000);
    // A fixed seed repeats the same delays for the same measured time.
    std::mt19937 rng(7);
    for (int round = 0; round < 10; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TQvBackupFile c;
            StagedRestore staged(c);
            _exit(staged.Run(dir_.filePath("a.bck"), live()) ? 0 : 1);
        }
        usleep(useconds_t(rng() % (micros * 3 / 2)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ASSERT_TRUE(StagedRestore::DatabaseIsWhole(db(live()))) << "round " << round;
        const qint64 docs = scalar(db(live()), "SELECT count(*) FROM DOCS");
        // A run that finished leaves A, so later rounds start from A too; any other count would
        // mean a mixed database.
        EXPECT_TRUE(docs == countA || docs == countB) << docs;
        EXPECT_EQ(inconsistent(db(live())), 0);
    }
}

}  // namespace
