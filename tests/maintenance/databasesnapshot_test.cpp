// The streamed database snapshot: its archive is byte for byte the one a copy of the database
// through the online backup gave, for databases of every shape; it is the database as the
// snapshot found it whatever other connections write meanwhile; it is read once; and an archive
// written by an earlier release restores.
#include "maintenance/databasesnapshot.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "maintenance/qvbackupfile.h"
#include "maintenance/stagedrestore.h"
#include "platform/db/database.h"
#include "scalarquery.h"

namespace {

void exec(sqlite3* db, const QByteArray& sql) {
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sql.constData() << ": " << sqlite3_errmsg(db);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How archives held a database before the snapshot streamed: the online backup into a file of
// its own, taken out of WAL mode, archived in place of the live file.
bool copyThroughOnlineBackup(const QString& from, const QString& to) {
    sqlite3 *src = nullptr, *dst = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_open(QFile::encodeName(to).constData(), &dst) == SQLITE_OK) {
        sqlite3_exec(dst, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
            const int rc = sqlite3_backup_step(b, -1);
            ok = sqlite3_backup_finish(b) == SQLITE_OK && rc == SQLITE_DONE;
        }
        ok = ok && sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) ==
                       SQLITE_OK;
    }
    sqlite3_close(src);
    sqlite3_close(dst);
    return ok;
}

class DatabaseSnapshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir().mkpath(live());
    }
    QString live() const { return dir_.filePath("data"); }
    QString db(const QString& folder) const { return folder + "/" + TDatabase::DatabaseFileName(); }
    QTemporaryDir dir_;
};

struct Shape {
    const char* name;
    int pageSize;
    const char* setup;  // run on the database before its rows
    int rows;
    bool checkpoint;
    bool olderReader;  // another connection reads the state before the last commits
    bool inPlace;      // read from the database file, not copied first
};

const Shape kShapes[] = {
    {"wal, last commits still in the log", 4096, "PRAGMA journal_mode=WAL", 3000, false, false,
     true},
    {"wal, checkpointed, largest pages", 65536, "PRAGMA journal_mode=WAL", 2000, true, false, true},
    {"auto-vacuum", 4096, "PRAGMA auto_vacuum=FULL; PRAGMA journal_mode=WAL", 2000, false, false,
     true},
    {"many pages", 4096, "PRAGMA journal_mode=WAL", 60000, false, false, true},
    {"wal, an older state still read", 4096, "PRAGMA journal_mode=WAL", 3000, false, true, false},
    {"rollback journal, small pages, free pages", 1024, "PRAGMA journal_mode=DELETE", 3000, false,
     false, false},
    {"empty file", 0, "", 0, false, false, false},
};

// Whether a checkpoint now leaves commits in the log: what a snapshot read from the database
// file must cause while it lasts, or the file would change under it.
bool checkpointHeldOff(sqlite3* writer) {
    exec(writer, "CREATE TABLE IF NOT EXISTS LATER(X); INSERT INTO LATER VALUES (1)");
    int logged = -1, checkpointed = -1;
    sqlite3_wal_checkpoint_v2(writer, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &checkpointed);
    return logged > 0 && checkpointed < logged;
}

TEST_F(DatabaseSnapshotTest, ArchiveBytesAreThoseOfTheCopiedDatabase) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        QDir(live()).removeRecursively();
        QDir().mkpath(live());
        // The writer stays open so that a log keeps what it holds.
        sqlite3* writer = nullptr;
        if (shape.pageSize == 0) {
            QFile empty(db(live()));
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        } else {
            ASSERT_EQ(sqlite3_open(QFile::encodeName(db(live())).constData(), &writer), SQLITE_OK);
            exec(writer, "PRAGMA page_size=" + QByteArray::number(shape.pageSize));
            exec(writer, shape.setup);
            exec(writer, "CREATE TABLE LINES(ID INTEGER PRIMARY KEY, NOTE TEXT, PAD BLOB)");
            exec(writer, "CREATE INDEX LX ON LINES(NOTE)");
            exec(writer,
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                     QByteArray::number(shape.rows) +
                     ") INSERT INTO LINES(NOTE, PAD) SELECT 'GOODS ' || (x * 7919 % 1000), "
                     "randomblob(x % 90) FROM n");
            if (shape.checkpoint) exec(writer, "PRAGMA wal_checkpoint(TRUNCATE)");
        }
        sqlite3* olderReader = nullptr;
        if (shape.olderReader) {
            ASSERT_EQ(sqlite3_open(QFile::encodeName(db(live())).constData(), &olderReader),
                      SQLITE_OK);
            exec(olderReader, "BEGIN; SELECT count(*) FROM LINES");
        }
        if (writer) exec(writer, "DELETE FROM LINES WHERE ID % 5 = 0");

        const auto snapshot = std::make_unique<DatabaseSnapshot>(live());
        ASSERT_TRUE(snapshot->ok());
        sqlite3_close(olderReader);
        // The copy of old, of the same state; then the database moves on.
        const QString copy = dir_.filePath("copy.sqlite");
        QFile::remove(copy);
        ASSERT_TRUE(copyThroughOnlineBackup(db(live()), copy));
        if (writer) {
            EXPECT_EQ(checkpointHeldOff(writer), shape.inPlace);
        }
        TQvBackupFile streamed;
        snapshot->applyTo(streamed);
        ASSERT_TRUE(streamed.Backup({live() + "/*.*"}, dir_.filePath("streamed.bck")));

        TQvBackupFile copied;
        const QString liveFile = QFileInfo(db(live())).absoluteFilePath();
        copied.SourceSubstitutes.insert(liveFile, copy);
        for (const char* journal : {"-wal", "-shm", "-journal"})
            copied.ExcludedFiles.insert(liveFile + journal);
        ASSERT_TRUE(copied.Backup({live() + "/*.*"}, dir_.filePath("copied.bck")));
        sqlite3_close(writer);

        const QByteArray bytes = readAll(dir_.filePath("streamed.bck"));
        EXPECT_GT(bytes.size(), 0);
        EXPECT_TRUE(bytes == readAll(dir_.filePath("copied.bck")));
        const QString back = dir_.filePath("back");
        ASSERT_TRUE(streamed.Restore(dir_.filePath("streamed.bck"), back));
        EXPECT_EQ(readAll(back + "/" + TDatabase::DatabaseFileName()), readAll(copy));
        if (shape.pageSize != 0) {
            EXPECT_TRUE(StagedRestore::DatabaseIsWhole(db(back)));
        }
    }
}

// Documents are a header and its lines written in one transaction: a whole snapshot has every
// header's total equal to the sum of its lines.
void addDocuments(sqlite3* db, int count, int padding) {
    for (int i = 0; i < count; ++i) {
        exec(db, "BEGIN IMMEDIATE");
        exec(db, "INSERT INTO DOCS(TOTAL) VALUES (0)");
        const QByteArray id = QByteArray::number(sqlite3_last_insert_rowid(db));
        for (int amount : {3, 50, 700})
            exec(db, "INSERT INTO LINES VALUES (" + id + ", " + QByteArray::number(amount) +
                         ", randomblob(" + QByteArray::number(padding) +
                         ")); UPDATE DOCS SET TOTAL = TOTAL + " + QByteArray::number(amount) +
                         " WHERE ID = " + id);
        exec(db, "COMMIT");
    }
}

TEST_F(DatabaseSnapshotTest, WritesAfterTheSnapshotStartsStayOutOfIt) {
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db(live())).constData(), &writer), SQLITE_OK);
    exec(writer, "PRAGMA journal_mode=WAL");
    exec(writer, "CREATE TABLE DOCS(ID INTEGER PRIMARY KEY, TOTAL INT)");
    exec(writer, "CREATE TABLE LINES(DOC INT, AMOUNT INT, PAD BLOB)");
    addDocuments(writer, 300, 3000);

    TQvBackupFile c;
    c.Threads = 4;
    int during = 0;
    {
        const DatabaseSnapshot snapshot(live());
        ASSERT_TRUE(snapshot.ok());
        // Some commits between the snapshot and the backup, more while its pages stream; the
        // checkpoints move what they may into the database file under the reading snapshot.
        addDocuments(writer, 20, 3000);
        exec(writer, "PRAGMA wal_checkpoint(PASSIVE)");
        c.OnProgress = [&](TQvBackupFile*, const QString& file, int, bool&) {
            if (file.isEmpty()) return;
            addDocuments(writer, 2, 3000);
            exec(writer, "DELETE FROM LINES WHERE rowid IN (SELECT rowid FROM LINES LIMIT 3)");
            exec(writer, "PRAGMA wal_checkpoint(PASSIVE)");
            ++during;
        };
        snapshot.applyTo(c);
        ASSERT_TRUE(c.Backup({live() + "/*.*"}, dir_.filePath("busy.bck")));
        // Read to its end, the snapshot holds the log no longer, though it is kept.
        EXPECT_FALSE(checkpointHeldOff(writer));
    }
    EXPECT_GT(during, 3) << "the writer wrote while the pages streamed";
    sqlite3_close(writer);

    c.OnProgress = nullptr;
    StagedRestore staged(c);
    const QString target = dir_.filePath("restored");
    ASSERT_TRUE(staged.Run(dir_.filePath("busy.bck"), target));
    EXPECT_TRUE(StagedRestore::DatabaseIsWhole(db(target)));
    EXPECT_EQ(scalar(db(target), "SELECT count(*) FROM DOCS"), 300);
    EXPECT_EQ(scalar(db(target), "SELECT count(*) FROM LINES"), 900);
    EXPECT_EQ(scalar(db(target),
                     "SELECT count(*) FROM DOCS d WHERE TOTAL <> (SELECT "
                     "coalesce(sum(AMOUNT), 0) FROM LINES WHERE DOC = d.ID)"),
              0);
    EXPECT_GT(scalar(db(live()), "SELECT count(*) FROM DOCS"), 320);
}

// A snapshot goes into one archive whole: after a backup that read it, to its end or stopped
// part way, another backup from it fails and writes no archive rather than a cut database.
TEST_F(DatabaseSnapshotTest, ASnapshotIsReadOnce) {
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db(live())).constData(), &writer), SQLITE_OK);
    exec(writer, "PRAGMA journal_mode=WAL; CREATE TABLE T(X)");
    exec(writer,
         "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100) "
         "INSERT INTO T SELECT randomblob(4000) FROM n");
    sqlite3_close(writer);
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "read to its end");
        const DatabaseSnapshot snapshot(live());
        ASSERT_TRUE(snapshot.ok());
        TQvBackupFile c;
        c.Threads = 2;
        QList<int> errors;
        c.OnError = [&](TQvBackupFile*, int code, const QString&) { errors << code; };
        c.OnProgress = [&](TQvBackupFile* self, const QString& file, int, bool&) {
            if (stopped && !file.isEmpty()) self->Stop();
        };
        snapshot.applyTo(c);
        EXPECT_EQ(c.Backup({live() + "/*.*"}, dir_.filePath("first.bck")), !stopped);
        EXPECT_TRUE(errors.isEmpty());
        c.OnProgress = nullptr;
        EXPECT_FALSE(c.Backup({live() + "/*.*"}, dir_.filePath("second.bck")));
        // The source could not be read: the message says so, not that the archive failed.
        EXPECT_EQ(errors, QList<int>({TQvBackupFile::errReadFile}));
        EXPECT_FALSE(QFileInfo::exists(dir_.filePath("second.bck")));
    }
}

TEST_F(DatabaseSnapshotTest, NoDatabaseNoSnapshot) {
    QFile junk(db(live()));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(5000, 'j'));
    junk.close();
    const DatabaseSnapshot snapshot(live());
    EXPECT_FALSE(snapshot.ok());
    EXPECT_FALSE(snapshot.error().isEmpty());
}

TEST_F(DatabaseSnapshotTest, ArchiveOfAnEarlierReleaseRestores) {
    TQvBackupFile c;
    QStringList files;
    QString title;
    c.ReadArchiveInfo(OLDER_ARCHIVES "/older-release.bck", &files, title);
    EXPECT_EQ(title, "舊備份");
    EXPECT_EQ(files.size(), 2);
    for (int threads : {1, 8}) {
        c.Threads = threads;
        const QString back = dir_.filePath(QString("older%1").arg(threads));
        ASSERT_TRUE(c.Restore(OLDER_ARCHIVES "/older-release.bck", back));
        EXPECT_EQ(QCryptographicHash::hash(readAll(back + "/notes.txt"), QCryptographicHash::Sha256)
                      .toHex(),
                  "e9ada949f9c65deb53b4f8b88219b48bd65ef153acc7f51cd37bc5ca8b0bf12f");
        EXPECT_TRUE(StagedRestore::DatabaseIsWhole(db(back)));
        EXPECT_EQ(scalar(db(back), "SELECT count(*) FROM DOCS"), 300);
        EXPECT_EQ(scalar(db(back), "SELECT sum(TOTAL) FROM DOCS"), 316050);
    }
}

}  // namespace
