// The database files themselves: a file that is empty, damaged, not ours or of a newer program is
// refused by name and left as it was; disk and permission failures say what is wrong in plain
// words; a statement storing too long a text is refused whole without a check in the schema.
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "dbfixture.h"
#include "foldersnapshot.h"
#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/sqlite/sqliteconnection.h"

namespace {

// Opens the file through the plain SQLite library rather than the program's own layer, so the
// bytes are written as any other program would write them. sqlite3_open creates the file if it is
// missing. A failing ASSERT here returns only from this helper, not from the calling test. A
// failing statement is reported with SQLite's message, and the error text is still freed and the
// handle closed.
void runRaw(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    // Closing leaves no connection of this helper on the file when the program opens it next.
    sqlite3_close(db);
}

class DatabaseFiles : public DbFixture {
  protected:
    // Tests compare error messages against this path in its native-separator form.
    QString mainFile() const { return dataFolder + "/" + TDatabase::DatabaseFileName(); }

    // The error of opening the database of the folder, with nothing else open on it.
    EDatabaseError openError() {
        // Dropping every open database first means Open has to read the file itself, not reuse a
        // connection left over from setup.
        TDatabase::ReleaseAll();
        TDatabase db("CHECKED", "ZELVAR");
        try {
            db.Open();
        } catch (const EDatabaseError& e) {
            return e;
        }
        // If Open succeeds, the test is marked failed and a placeholder error with code 0 and an
        // empty message is returned. The caller's checks on code and message then fail as well.
        ADD_FAILURE() << "the database opened";
        return EDatabaseError(0, QString());
    }
};

}  // namespace

TEST_F(DatabaseFiles, AFileThatIsNotOneOfOursIsRefusedByNameAndLeftAsItWas) {
    // Builds a real database with one row, so that ours holds the bytes of a file the program
    // made.
    createTable("GOODS", {{"GOODSID", ftInteger}, {"GOODSNO", ftString, 13}});
    exec("INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (1, 'G1')");
    // Connections are released before the file is read, so ours is taken with nothing open on it.
    TDatabase::ReleaseAll();
    QFile good(mainFile());
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray ours = good.readAll();
    good.close();

    // make rewrites the main file, code is the expected error code, and says is text the message
    // must contain.
    struct Case {
        const char* name;
        std::function<void()> make;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"zero bytes", [&] { QFile(mainFile()).resize(0); }, dbeDamaged, "空的"},
        {"random bytes",
         [&] {
             QFile f(mainFile());
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             QByteArray noise(8192, '\0');
             // The pattern is fixed, so every run writes the same bytes, each between 0 and 250.
             // The largest product, 8191 * 7919, still fits in an int.
             for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
             f.write(noise);
         },
         dbeDamaged, "損毀"},
        {"the header of SQLite over a damaged body",
         [&] {
             QFile f(mainFile());
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             // Keeps the first 100 bytes, which are SQLite's file header, and fills the rest with
             // one constant byte at the same total size. The file therefore passes as SQLite by
             // its header while every page is damaged.
             f.write(ours.left(100) + QByteArray(ours.size() - 100, '\x5a'));
         },
         dbeDamaged, "損毀"},
        {"another program's SQLite database",
         [&] {
             // Removing the file first makes sqlite3_open create a fresh, valid SQLite database
             // that has none of the program's tables.
             QFile::remove(mainFile());
             runRaw(mainFile(),
                    "CREATE TABLE customers (id INTEGER, name TEXT);"
                    "INSERT INTO customers VALUES (1, 'x');");
         },
         dbeDamaged, "不是本程式的資料庫"},
        {"a database of a newer program",
         [&] {
             // Restores the good bytes, then sets the header's user_version one above the
             // program's schema version. If SchemaVersion() were 5, the file would carry 6.
             QFile f(mainFile());
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(ours);
             f.close();
             runRaw(mainFile(), QStringLiteral("PRAGMA user_version = %1")
                                    .arg(TDatabase::SchemaVersion() + 1)
                                    .toUtf8()
                                    .constData());
         },
         dbeNewerDatabase, "此資料庫由較新版本的程式建立，請更新程式後再開啟"},
    };
    // Apart from the first case, which empties the good file left by setup, each make writes the
    // whole file itself. No case depends on what the case before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // The snapshot is taken after damaging the file and before opening it. An equal snapshot
        // afterwards shows the open left no journal, WAL file or rewrite behind.
        const auto before = snapshot(dataFolder);
        const EDatabaseError e = openError();
        EXPECT_EQ(e.Code(), c.code);
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.says))) << e.what();
        // The message must name the file, in native separators.
        EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(mainFile()))) << e.what();
        EXPECT_EQ(snapshot(dataFolder), before);
        // Creating a database there does not paper over the file either.
        EXPECT_THROW(TDatabase::CreateDatabase(dataFolder), EDatabaseError);
        EXPECT_EQ(snapshot(dataFolder), before);
    }
}

TEST_F(DatabaseFiles, DiskAndPermissionFailuresSayWhatIsWrongInPlainWords) {
    using zelvar::db::Handle;
    using zelvar::db::Stmt;
    Handle h(mainFile(), false);
    // dynamic_cast to a reference throws std::bad_cast if the connection is not the SQLite one, so
    // this test needs that connection.
    auto& file = dynamic_cast<zelvar::db::SqliteConnection&>(h.connection());
    struct Case {
        int rc;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {SQLITE_READONLY, dbeReadOnly, "唯讀，無法寫入"},
        {SQLITE_READONLY_DIRECTORY, dbeReadOnly, "資料庫資料夾唯讀，無法寫入"},
        {SQLITE_FULL, dbeDiskFull, "磁碟空間已滿，資料無法寫入"},
        {SQLITE_IOERR_WRITE, dbeIoError, "磁碟發生錯誤"},
        {SQLITE_NOTADB, dbeDamaged, "已損毀"},
        {SQLITE_CORRUPT, dbeDamaged, "已損毀"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rc);
        try {
            file.raise(c.rc, QStringLiteral("PRAGMA journal_mode=WAL"));
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), c.code);
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.says))) << e.what();
            EXPECT_FALSE(e.Message().contains("SQL")) << e.what();
        }
    }

    // The real failures: a connection that may not write, a disk with no page left.
    createTable("NOTES", {{"ID", ftInteger}, {"TEXT", ftString, 200}});
    // query_only makes SQLite refuse every write with a read-only code, so this checks the real
    // read-only path rather than a raised code.
    h.exec("PRAGMA query_only = 1");
    try {
        h.exec("INSERT INTO NOTES (ID) VALUES (1)");
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeReadOnly);
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8("唯讀，無法寫入"))) << e.what();
    }
    // Writes are allowed again before the disk-full part, which must fail for lack of pages and
    // not for being read-only.
    h.exec("PRAGMA query_only = 0");
    Stmt pages(h, "PRAGMA page_count");
    ASSERT_TRUE(pages.step());
    // Caps the file at one page more than it has now. If page_count is 4, the limit becomes 5, far
    // too few for the 2000 rows below.
    h.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.int64(0) + 1));
    try {
        // The recursive query yields i from 1 to 2000. printf('%.200c', 'x') gives 200 'x'
        // characters, which fit the 200-wide TEXT field, so only space can stop the statement.
        h.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO NOTES SELECT i, printf('%.200c', 'x') FROM n");
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeDiskFull);
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8("磁碟空間已滿"))) << e.what();
    }
    // The failed statement is undone as a whole, so none of the rows it had already written
    // remain.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NOTES").toInt(), 0);
}

// Root writes anywhere, so the folder's protection only shows for another user.
TEST_F(DatabaseFiles, AReadOnlyFolderSaysSo) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores the folder's permissions";
    createTable("NOTES", {{"ID", ftInteger}});
    TDatabase::ReleaseAll();
    // The folder keeps read and search rights but loses write, and the file becomes read-only.
    // This way the folder's refusal is the one that shows.
    ASSERT_TRUE(QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(mainFile(), QFile::ReadOwner));
    const EDatabaseError e = openError();
    // Permissions are restored before any check, so the folder can be cleaned up whatever the
    // checks find.
    QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(mainFile(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(e.Code(), dbeReadOnly);
    // The folder wording is expected, not the plain read-only wording for a file.
    EXPECT_TRUE(e.Message().contains(QString::fromUtf8("資料庫資料夾唯讀，無法寫入"))) << e.what();
}

TEST_F(DatabaseFiles, TooLongATextThroughAStatementIsRefusedAndOnlyThatStatementUndone) {
    createTable("GOODS", {{"GOODSID", ftInteger}, {"GOODSNO", ftString, 13}});
    TDatabase db("WRITER", "ZELVAR");
    // The first insert happens inside a transaction that must survive the two refused statements.
    db.StartTransaction();
    db.Execute("INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (1, 'G1')");
    try {
        // Seven characters of two Big5 bytes each make 14 bytes, one more than the 13 of GOODSNO.
        db.Execute(
            QString::fromUtf8("INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (2, "
                              "'一二三四五六七')"));  // 14 bytes of Big5
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeValueTooLong);
        EXPECT_TRUE(e.Message().contains("GOODSNO")) << e.what();
    }
    // A bound value is held to the same rule, whatever statement computes the stored text.
    TQuery q;
    q.SetDatabaseName("WRITER");
    // The bound value is six characters, 12 bytes. With 'XY' appended the result is 14 bytes, so
    // the check has to apply to the computed text, not to the parameter alone.
    q.SQL().Add("UPDATE GOODS SET GOODSNO = :NO || 'XY' WHERE GOODSID = 1");
    q.ParamByName("NO")->SetAsString(QString::fromUtf8("一二三四五六"));
    try {
        q.ExecSQL();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeValueTooLong);
    }
    // A refused statement undoes only itself; the transaction stays open.
    EXPECT_TRUE(db.InTransaction());
    db.Commit();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 1);
    // Row 1 still holds G1, so the refused UPDATE changed nothing.
    EXPECT_EQ(scalar("SELECT GOODSNO FROM GOODS").toString(), "G1");
    // Thirteen bytes fit exactly; a character outside the Basic Plane counts two, as on Post.
    q.SQL().Clear();
    // Here 12 bytes plus 'Y' make exactly 13, which is accepted.
    q.SQL().Add("UPDATE GOODS SET GOODSNO = :NO || 'Y' WHERE GOODSID = 1");
    q.ParamByName("NO")->SetAsString(QString::fromUtf8("一二三四五六"));
    q.ExecSQL();
    EXPECT_EQ(scalar("SELECT GOODSNO FROM GOODS").toString(), QString::fromUtf8("一二三四五六Y"));
    // Six characters outside the Basic Plane at two each, plus 'A', make 6 * 2 + 1 = 13, exactly
    // the limit. This goes through the fixture's exec, not through TQuery.
    exec(QString::fromUtf8("UPDATE GOODS SET GOODSNO = '😀😀😀😀😀😀A'"));
    EXPECT_EQ(scalar("SELECT GOODSNO FROM GOODS").toString(), QString::fromUtf8("😀😀😀😀😀😀A"));
}

TEST_F(DatabaseFiles, TheStandardShellChecksADatabaseTheProgramMade) {
    createTable("GOODS",
                {{"GOODSID", ftAutoInc},
                 {"GOODSNO", ftString, 13},
                 {"GOODSNAME", ftString, 30},
                 {"PRICE", ftCurrency}},
                {IndexDef("", "GOODSID", ixPrimary), IndexDef("BYNO", "GOODSNO", ixUnique)});
    exec(
        QString::fromUtf8("INSERT INTO GOODS (GOODSNO, GOODSNAME, PRICE) VALUES ('G1', "
                          "'許功蓋原子筆', 12.5)"));
    // Everything is closed so that the external shell reads a finished file.
    TDatabase::ReleaseAll();
    QProcess shell;
    // The shell prints "ok" for a sound file and then the header's user_version, each on its own
    // line.
    shell.start("sqlite3", {mainFile(), "PRAGMA integrity_check; PRAGMA user_version;"});
    ASSERT_TRUE(shell.waitForFinished(30000)) << "the sqlite3 shell (scripts/install-deps)";
    // trimmed() drops the shell's trailing newline before the comparison.
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()).trimmed(),
              QStringLiteral("ok\n%1").arg(TDatabase::SchemaVersion()))
        << shell.readAllStandardError().toStdString();
}
