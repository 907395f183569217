// Start-up on a database of another program version: the previous program's database is brought
// forward with every row kept, and the standard SQLite shell can check it afterwards; a database
// of a newer program, or a file that is not a database at all, stops the start with a message
// naming the file and stays as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/alltables.h"
#include "basicdata/basicdatatables.h"
#include "core/coretables.h"
#include "defaultdatabase.h"
#include "foldersnapshot.h"
#include "inemptyfolder.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"
#include "platform/db/schema/schemaregistry.h"
#include "purchasing/purchasingtables.h"
#include "retail/retailtables.h"
#include "sales/salestables.h"
#include "stock/stocktables.h"

namespace {

// Runs the sqlite3 command-line shell on the file with one SQL argument and returns standard
// output followed by standard error, trimmed, so any shell error becomes the result and fails a
// comparison with "ok". If the process does not finish within 30 seconds, a fixed sentence comes
// back that matches no expected output.
QString shell(const QString& file, const QString& sql) {
    QProcess p;
    p.start("sqlite3", {file, sql});
    if (!p.waitForFinished(30000)) return QStringLiteral("(the sqlite3 shell did not run)");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

// What the previous program wrote: every alpha column checked its Big5 length with a function of
// the program, and the file carried no schema version.
void MakeAsThePreviousProgramDid(const QString& file) {
    // Uses the SQLite C API directly, not the program's database layer, so the file is rewritten
    // without the program's own functions or schema handling.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    // Each table's CREATE text is collected and the read statement finalized before any row of
    // sqlite_master is updated.
    QList<QPair<QString, QString>> tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT "
                       "LIKE 'sqlite%' AND name NOT LIKE 'zelvar%'",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables.append(
            {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)))});
    sqlite3_finalize(s);
    // writable_schema lets the UPDATE below change the stored CREATE text in place; the table data
    // is not rebuilt, so the rows stay exactly as the program stored them.
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    // Matches only a quoted name followed by CHAR(n). For example, "NOTE" CHAR(10) in table INDATA
    // becomes "NOTE" CHAR(10) CONSTRAINT "len$INDATA$NOTE" CHECK (zelvar_big5len("NOTE") <= 10);
    // arg() fills %1 before the regex backreferences are applied.
    static const QRegularExpression alpha(QStringLiteral("\"(\\w+)\" CHAR\\((\\d+)\\)"));
    for (auto& [name, sql] : tables) {
        sql.replace(alpha, QStringLiteral("\"\\1\" CHAR(\\2) CONSTRAINT \"len$%1$\\1\" CHECK "
                                          "(zelvar_big5len(\"\\1\") <= \\2)")
                               .arg(name));
        // SQLITE_TRANSIENT makes SQLite copy the bound text, so the two QByteArrays only need to
        // live until the binding; the step must report SQLITE_DONE for every table.
        sqlite3_prepare_v2(db, "UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?",
                           -1, &s, nullptr);
        const QByteArray sqlUtf8 = sql.toUtf8(), nameUtf8 = name.toUtf8();
        sqlite3_bind_text(s, 1, sqlUtf8.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, nameUtf8.constData(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }
    // user_version 0 is the mark of a file with no schema version, which start-up must treat as
    // the previous program's database.
    sqlite3_exec(db, "PRAGMA writable_schema = OFF; PRAGMA user_version = 0", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

// Each test gets an empty folder from InEmptyFolder and a registry holding every table. TearDown
// clears the registry again, so a test that re-registered trimmed definitions leaves nothing
// behind.
class UpgradeTest : public InEmptyFolder {
  protected:
    void SetUp() override {
        InEmptyFolder::SetUp();
        // If the base setup already failed, the registry is left alone.
        if (HasFatalFailure()) return;
        SchemaRegistry::Clear();
        RegisterEveryTable();
    }
    void TearDown() override {
        InEmptyFolder::TearDown();
        SchemaRegistry::Clear();
    }
    QString folder() const { return tmp.path() + "/data"; }
    QString mainFile() const { return folder() + "/" + TDatabase::DatabaseFileName(); }
    // Points the base and the shared alias at the same data folder and saves them, as a later run
    // finds them on file.
    void alias() {
        AliasConfig::Add(AliasConfig::BaseAlias(), folder());
        AliasConfig::Add(AliasConfig::SharedAlias(), folder());
        AliasConfig::Save();
    }
    void exec(const QString& sql) {
        TQuery q;
        q.SetDatabaseName(AliasConfig::BaseAlias());
        q.SQL().Add(sql);
        q.ExecSQL();
    }
    // Gives an invalid QVariant when the query returns no row, otherwise the first column of the
    // first row.
    QVariant scalar(const QString& sql) {
        TQuery q;
        q.SetDatabaseName(AliasConfig::BaseAlias());
        q.SQL().Add(sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields()[0]->AsVariant();
    }
    // The TDatabase is used only to list the tables of the base alias; each table is counted
    // through scalar(). Keying the map by table name lets the before and after states be compared
    // in a single EXPECT_EQ.
    QMap<QString, int> rowCounts() {
        QMap<QString, int> counts;
        TDatabase db("COUNTS", AliasConfig::BaseAlias());
        for (const QString& t : db.TableNames())
            counts.insert(t, scalar("SELECT COUNT(*) FROM " + t).toInt());
        return counts;
    }
};

}  // namespace

TEST_F(UpgradeTest, ThePreviousProgramsDatabaseKeepsEveryRowAndGainsTheNewFieldsAndIndexes) {
    // The previous program's shapes: settlement tables without their voucher index, a receiving
    // header without its total (nor the index over it, which the upgrade adds after the field).
    for (const char* name : {"PMONEYI", "PMONEYIB", "GMONEYO", "GMONEYOB"}) {
        // Keeps only each settlement table's first index, so the upgrade has to add the voucher
        // index back.
        TableDef def = *SchemaRegistry::Find(name);
        def.indexes.resize(1);
        SchemaRegistry::Register(def);
    }
    TableDef indata = *SchemaRegistry::Find("INDATA");
    std::erase_if(indata.fields, [](const FieldDef& f) { return f.name == "TMONEY"; });
    std::erase_if(indata.indexes, [](const IndexDef& i) { return i.fields.contains("TMONEY"); });
    SchemaRegistry::Register(indata);
    alias();
    // The database is made with the trimmed registry, so its tables have the older shapes.
    TDatabase::CreateDatabase(folder());
    SchemaRegistry::CreateMissing(folder(), false);
    exec(
        QString::fromUtf8("INSERT INTO INDATA (INNO, INDATE, BILLCORP, NOTE) VALUES "
                          "('I001', '113/05/02', '許功蓋有限公司', '第一張'), "
                          "('I002', '113/05/03', 'O''Neil', NULL)"));
    exec(
        "INSERT INTO PMONEYI (PAYMONEYNO, INNO, MONEYA) VALUES ('P1', 'I001', 30), "
        "('P1', 'I002', 45.5), ('P2', 'I002', 7)");
    // P1 and P2 gave three lines and P2's line is deleted. The later insert must therefore get
    // SQNO 4 rather than reuse 3.
    exec("DELETE FROM PMONEYI WHERE PAYMONEYNO = 'P2'");
    exec("INSERT INTO GMONEYO (GETMONEYNO, OUTNO, MONEYA) VALUES ('G1', 'O001', 12)");
    // Counted while the database is still in the program's shapes. ReleaseAll comes before the
    // file is edited outside the program.
    const QMap<QString, int> before = rowCounts();
    TDatabase::ReleaseAll();
    MakeAsThePreviousProgramDid(mainFile());
    // The second file in the folder is spoiled the same way, and both files must pass the checks
    // at the end.
    MakeAsThePreviousProgramDid(folder() + "/zelvar-auto.sqlite");
    // The fault the upgrade removes: the standard shell cannot check such a file.
    EXPECT_NE(shell(mainFile(), "PRAGMA integrity_check"), "ok");

    // Restores the current definitions, so Prepare compares the file against them and upgrades it.
    SchemaRegistry::Clear();
    RegisterEveryTable();
    QString error;
    ASSERT_TRUE(DefaultDatabase::Prepare(&error)) << error.toStdString();

    EXPECT_EQ(rowCounts(), before);
    EXPECT_EQ(scalar("SELECT BILLCORP FROM INDATA WHERE INNO = 'I001'").toString(),
              QString::fromUtf8("許功蓋有限公司"));
    // 30 + 45.5 = 75.5; the deleted P2 line's 7 is not included.
    EXPECT_EQ(scalar("SELECT SUM(MONEYA) FROM PMONEYI").toDouble(), 75.5);
    // The added TMONEY field is NULL on both old INDATA rows.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM INDATA WHERE TMONEY IS NULL").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = "
                     "'INDATA$INDATA_CUSFAC'")
                  .toInt(),
              1);
    const std::pair<const char*, const char*> voucherIndexes[] = {{"PMONEYI", "PMONEYI_IDX1"},
                                                                  {"PMONEYIB", "PMONEYIB_IDX1"},
                                                                  {"GMONEYO", "GMONEYO_IDX1"},
                                                                  {"GMONEYOB", "GMONEOB_IDX1"}};
    // Each voucher index must open by name through TTable and also exist in sqlite_master under
    // the name table$index.
    for (const auto& [table, index] : voucherIndexes) {
        SCOPED_TRACE(index);
        TTable t;
        t.SetDatabaseName(AliasConfig::BaseAlias());
        t.SetTableName(table);
        t.SetIndexName(index);
        EXPECT_NO_THROW(t.Open());
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                        "AND name = '%1$%2'")
                             .arg(table, index))
                      .toInt(),
                  1);
    }
    // A deleted voucher line's number is not handed out again.
    exec("INSERT INTO PMONEYI (PAYMONEYNO, INNO, MONEYA) VALUES ('P3', 'I001', 1)");
    EXPECT_EQ(scalar("SELECT SQNO FROM PMONEYI WHERE PAYMONEYNO = 'P3'").toInt(), 4);
    // Statements are still held to the alpha sizes.
    try {
        exec("UPDATE INDATA SET INNO = 'I0000000001' WHERE INNO = 'I001'");
        ADD_FAILURE() << "a number of 11 characters was stored in INNO (10)";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeValueTooLong);
    }

    TDatabase::ReleaseAll();
    const QString version = QString::number(TDatabase::SchemaVersion());
    // Once released, each file must pass the plain shell's integrity check, carry the current
    // schema version and have no stored statement that mentions zelvar_big5len.
    for (const QString& file : {mainFile(), folder() + "/zelvar-auto.sqlite"}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(shell(file, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(shell(file, "PRAGMA user_version"), version);
        EXPECT_EQ(
            shell(file, "SELECT COUNT(*) FROM sqlite_master WHERE instr(sql, 'zelvar_big5len')"),
            "0");
    }
    // Done once: a later start finds nothing to change.
    EXPECT_EQ(SchemaRegistry::Upgrade(folder()), QStringList());
}

TEST_F(UpgradeTest, ANewDatabaseOfTheProgramPassesTheStandardShellsCheck) {
    QString error;
    // Prepare on an empty folder makes a fresh database, and a row with Chinese text is added
    // before the shell check.
    ASSERT_TRUE(DefaultDatabase::Prepare(&error)) << error.toStdString();
    exec(QString::fromUtf8(
        "INSERT INTO INDATA (INNO, BILLCORP, TMONEY) VALUES ('I001', '許功蓋有限公司', 105)"));
    TDatabase::ReleaseAll();
    EXPECT_EQ(shell(mainFile(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(shell(mainFile(), "PRAGMA user_version"),
              QString::number(TDatabase::SchemaVersion()));
}

TEST_F(UpgradeTest, AnUnusableDatabaseFileStopsTheStartAndIsLeftAsItWas) {
    struct Case {
        const char* name;
        bool aliased;
        std::function<void()> spoil;
        const char* says;
    };
    // Every case starts from a good database made on a first run and then spoils its main file.
    // The message must contain both the case's text and the file's native path.
    const Case cases[] = {
        {"an empty file, later run", true, [&] { QFile(mainFile()).resize(0); }, "空的"},
        {"an empty file, no aliases", false, [&] { QFile(mainFile()).resize(0); }, "空的"},
        {"a newer program's database", true,
         [&] {
             sqlite3* db = nullptr;
             sqlite3_open(mainFile().toUtf8().constData(), &db);
             // One above the program's schema version, as a newer program would have written.
             const QByteArray sql = QStringLiteral("PRAGMA user_version = %1")
                                        .arg(TDatabase::SchemaVersion() + 1)
                                        .toUtf8();
             sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "此資料庫由較新版本的程式建立，請更新程式後再開啟"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the data folder and the alias file, then reloading, makes the following Prepare
        // behave as a first run.
        QDir(folder()).removeRecursively();
        QFile::remove(tmp.path() + "/config/aliases.ini");
        AliasConfig::Reload();
        QString error;
        ASSERT_TRUE(DefaultDatabase::Prepare(&error)) << error.toStdString();
        TDatabase::ReleaseAll();
        // Without aliases, Prepare has to find the spoiled file in the default folder by itself.
        if (!c.aliased) {
            AliasConfig::Delete(AliasConfig::BaseAlias());
            AliasConfig::Delete(AliasConfig::SharedAlias());
            AliasConfig::Save();
        }
        c.spoil();
        // The folder's state just before the refused start; comparing it afterwards shows Prepare
        // wrote nothing.
        const auto files = snapshot(folder());
        EXPECT_FALSE(DefaultDatabase::Prepare(&error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(mainFile()))) << error.toStdString();
        EXPECT_EQ(snapshot(folder()), files);
        // A refused start leaves the aliases as they were: still present in the aliased case,
        // still absent otherwise.
        EXPECT_EQ(AliasConfig::AliasPath(AliasConfig::BaseAlias()).isEmpty(), !c.aliased);
        TDatabase::ReleaseAll();
    }
}
