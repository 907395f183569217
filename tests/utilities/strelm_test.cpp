// The structure update on a database of an older program, made here from declared older shapes
// (tables missing, fields missing, short fields, a date kept as a date) with the data the repairs
// mend: one run brings it to the program's tables and repairs it, a second changes nothing, a
// run killed mid-way and run again ends as one clean run.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <functional>

#include "core/exitbtn.h"
#include "core/userprompts.h"
#include "core/yesbtn.h"
#include "platform/db/engine/handle.h"
#include "platform/ui/formlayoutstore.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "startfixture.h"
#include "utilities/strelm/structureupdate.h"
#include "utilities/strelm/tfrmupdate.h"

namespace {

// How the older program kept a table.
struct OldShape {
    const char* table;
    QStringList missingFields = {};
    std::vector<FieldDef> otherShapes = {};  // replace the registered field of the same name
    QStringList missingIndexes = {};
    std::vector<IndexDef> otherIndexes = {};  // replace the registered index of the same name
};

const std::vector<OldShape>& oldShapes() {
    static const std::vector<OldShape> shapes = {
        {"HISTORY", {"OutDate", "InDate", "OutPrice", "InPrice", "InUpdDate"}, {}, {"PM_CUSGOD"}},
        {"INDATAS", {"Qtyt3", "InputNo", "InputType"}, {}},
        {"OUTDATAS",
         {"Qtyt3", "UNITID", "UNIT", "QTYU", "PRICEU", "SN", "SN1", "InputNo", "InputType"},
         {}},
        {"SYSTEMS", {"InPiKind", "OutPiKind", "GoodsNo_Is_BarCode", "Clear_GoodsCost"}, {}},
        {"QUOTES", {"SGID", "TMP_QTYU", "TMP_PRICEU"}, {}},
        {"INDATA", {}, {{"BILLNO", ftString, 8}}},
        {"OUTDATB", {}, {{"BILLNO", ftString, 12}}},
        {"CUSFAC", {}, {{"GETACCNO1", ftString, 8}}},
        {"PREPAY", {}, {{"PREPAYDATE", ftDate}}},
        // Shift numbers not yet unique per counter; the indexes the older program added later.
        {"RETAILU", {}, {}, {"PK_RETAILU"}},
        {"RETAILSS", {}, {}, {"Rsssa_Index"}},
        {"TURNOVER", {}, {}, {"TurnIDX_1"}},
        {"PHRASE01", {}, {}, {}, {IndexDef("Ph01_Idx1", "TypeID")}},
    };
    return shapes;
}

const QStringList kMissingTables = {"UNIT123", "GOODSTATE", "BOM"};

class StructureUpdateTest : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        makeOld(folder());
    }

    // The older database in a folder: the older shapes and the data the repairs work on.
    void makeOld(const QString& where) {
        db_.reset();
        TDatabase::ReleaseAll();
        QDir(where).removeRecursively();
        TDatabase::CreateDatabase(where);
        SchemaRegistry::Clear();
        RegisterEveryTable();
        for (const QString& t : kMissingTables) SchemaRegistry::Unregister(t);
        for (const OldShape& s : oldShapes()) {
            TableDef def = *SchemaRegistry::Find(QString::fromLatin1(s.table));
            std::erase_if(def.fields, [&](const FieldDef& f) {
                return s.missingFields.contains(f.name, Qt::CaseInsensitive);
            });
            std::erase_if(def.indexes, [&](const IndexDef& i) {
                for (const QString& f : i.fields)
                    if (s.missingFields.contains(f, Qt::CaseInsensitive)) return true;
                return false;
            });
            for (const FieldDef& other : s.otherShapes)
                for (FieldDef& f : def.fields)
                    if (f.name.compare(other.name, Qt::CaseInsensitive) == 0) f = other;
            std::erase_if(def.indexes, [&](const IndexDef& i) {
                return s.missingIndexes.contains(i.name, Qt::CaseInsensitive);
            });
            for (const IndexDef& other : s.otherIndexes)
                for (IndexDef& i : def.indexes)
                    if (i.name.compare(other.name, Qt::CaseInsensitive) == 0) i = other;
            def.seedRows.clear();
            def.seedSql.clear();
            if (def.name.compare("SYSTEMS", Qt::CaseInsensitive) == 0)
                def.seedSql = {"INSERT INTO SYSTEMS (MFRAC) VALUES (0)"};
            SchemaRegistry::Register(def);
        }
        TableDef cusfac = *SchemaRegistry::Find("CUSFAC");
        cusfac.indexes.push_back(IndexDef("PM_CORP", "CORP", ixUnique));
        SchemaRegistry::Register(cusfac);
        TableDef scratch;
        scratch.name = "GOODSSUMVALUE";
        scratch.fields = {{"GOODSNO", ftString, 13}, {"SUMVALUE", ftFloat}};
        scratch.indexes = {IndexDef(QString(), "GOODSNO", ixPrimary)};
        SchemaRegistry::Register(scratch);
        SchemaRegistry::CreateMissing(where, false);
        AliasConfig::Add("OLDDB", where);
        db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), QStringLiteral("OLDDB"));
        db_->Open();
        seedOldRows();
        db_.reset();
        TDatabase::ReleaseAll();
        SchemaRegistry::Clear();
        RegisterEveryTable();
        AliasConfig::Add(AliasConfig::BaseAlias(), folder());
    }

    void seedOldRows() {
        exec("DELETE FROM SALES");
        exec("INSERT INTO SALES (SALESID, NAMEA) VALUES (1, '王小明')");
        exec("DELETE FROM CUSFAC");
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, SALESID, AMOUNT, NOWMONEY, GETACCNO1) "
            "VALUES (1, 'C1', '甲', 1, 5, 5, '12345678'), (2, 'C2', '乙', NULL, 5, 5, NULL)");
        exec("DELETE FROM GOODS");
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, UNIT3, GOODSCOST) VALUES "
            "(1, 'A1', '螺絲', '個', 12.7), (2, 'A2', '墊片', NULL, NULL)");
        exec(
            "INSERT INTO OUTDATA (OUTNO, OUTDATE, CUSFACID, TMONEY, SALESID, SALETYPE, ORDERNO) "
            "VALUES ('S1', '092/05/01', 1, 1000, 99, 'O', 'ORD1'), "
            "('S2', '092/05/02', 1, 200, 1, 'N', NULL), ('S3', '092/05/03', 2, 0, NULL, 'N', "
            "NULL)");
        exec(
            "INSERT INTO OUTDATAS (OUTNO, GOODSID, QTY, PRICE, GOODSCOST) VALUES "
            "('S1', 1, 3, 0.123456, 7.000091), ('S2', 2, 4, 5, 1)");
        exec(
            "INSERT INTO OUTDATB (OUTBNO, OUTNO, CUSFACID, TMONEY, BILLNO) VALUES ('B1', 'S1', 1, "
            "100, 'AB1234567890')");
        exec("INSERT INTO GMONEY (GETMONEYNO, CusfacID) VALUES ('G1', 1)");
        exec("INSERT INTO GMONEYG (GETMONEYNO, MoneyA) VALUES ('G1', 800)");
        exec("INSERT INTO GMONEYP (GETMONEYNO, MoneyA) VALUES ('G1', 50)");
        exec("INSERT INTO BUY (BUYNO, PAYWAY) VALUES ('P1', 'Z'), ('P2', NULL), ('P3', 'C')");
        exec("INSERT INTO INDATA (INNO, BILLNO) VALUES ('I1', 'AB123456')");
        exec("INSERT INTO INDATAS (INNO, GOODSID, QTY) VALUES ('I1', 1, 2)");
        exec(
            "INSERT INTO QUOTES (QUOTENO, GOODSID, QTYU, QTYSUPORT, PRICE) VALUES "
            "('Q1', 1, 5, 4, 9)");
        // A counter list whose cash register is named otherwise is reseeded; the counter rows
        // of the store then belong to the register, where a table has its counter field yet.
        exec("UPDATE RECEIVECOUNTER SET Name = '櫃台' WHERE Id = 0");
        if (!SchemaRegistry::Find("CHANGEA")) {
            db_->ExecuteNative(
                "CREATE TABLE CHANGEA (SQNO INTEGER PRIMARY KEY, CounterID INTEGER)");
            db_->ExecuteNative("CREATE TABLE RETAILU (SQNO INTEGER PRIMARY KEY, RETAILID INTEGER)");
            db_->ExecuteNative("INSERT INTO CHANGEA (CounterID) VALUES (3)");
        }
        exec("INSERT INTO PREPAY (PREPAYNO, PREPAYDATE, MONEYA) VALUES (:N, :D, 10), (:M, :E, 20)",
             {{"N", "PP1"}, {"D", QDate(2003, 5, 1)}, {"M", "PP2"}, {"E", QDate(2011, 5, 1)}});
    }

    struct Outcome {
        bool ok = false;
        QStringList texts;
    };
    Outcome run(bool skipTotals = false, const QString& alias = QStringLiteral("ZELVAR")) {
        RecordingPrompts prompts;
        StructureUpdate update(alias, &prompts);
        Outcome o;
        o.ok = update.Run(skipTotals);
        o.texts = prompts.texts;
        return o;
    }

    // Every row of every table of a database file, and the catalog, as text.
    static QString dump(const QString& file) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        QStringList tables;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type IN ('table', 'index') AND "
                           "name NOT LIKE 'sqlite%' ORDER BY name",
                           -1, &s, nullptr);
        QString all;
        while (sqlite3_step(s) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        all += tables.join(",") + "\n";
        for (const QString& t : tables) {
            if (t.contains('$')) continue;  // indexes: named above
            sqlite3_stmt* r = nullptr;
            if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\"").toUtf8().constData(), -1, &r,
                                   nullptr) != SQLITE_OK)
                continue;
            all += t + ":\n";
            while (sqlite3_step(r) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(r); ++i)
                    all += QString::fromUtf8(
                               reinterpret_cast<const char*>(sqlite3_column_text(r, i))) +
                           '|';
                all += '\n';
            }
            sqlite3_finalize(r);
        }
        sqlite3_close(db);
        return all;
    }
    // Shifts of the cash register (counter 0) that repeat a number, and the slips, lines, counter
    // cash and hand-overs of them, with a second counter that repeats none; in the database the
    // alias names.
    void addRepeatedShifts(const QString& alias, const QString& counterName) {
        db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), alias);
        db_->Open();
        exec("UPDATE RECEIVECOUNTER SET Name = :N WHERE Id = 0", {{"N", counterName}});
        exec(
            "INSERT INTO RETAILU (RETAILID, STARTDATE, PREVID, CounterId) VALUES "
            "(5, '092/01/05', 4, 0), (1, '092/01/05', 0, 1), (5, '092/01/07', 4, 0), "
            "(9, '092/01/09', 5, 0), (2, '092/01/08', 1, 1)");
        exec(
            "INSERT INTO RETAILS (SALENO, RETAILID, SALEDATE, CounterId) VALUES "
            "('S1', 5, '092/01/05', 0), ('S2', 5, '092/01/08', 0), ('S3', 9, '092/01/09', 0), "
            "('S4', 2, '092/01/08', 1), ('S5', 5, '092/01/06', 0)");
        exec(
            "INSERT INTO RETAILSS (SALENO, RETAILID, SQ1, CounterId) VALUES ('S1', 5, 1, 0), "
            "('S1', 5, 2, 0), ('S2', 5, 1, 0), ('S4', 2, 1, 1)");
        exec(
            "INSERT INTO CHANGEA (RETAILID, CHANGEID, CHANGEDATE, CounterId) VALUES "
            "(5, 1, '092/01/05', 0), (5, 1, '092/01/07', 0), (9, 1, '092/01/10', 0), "
            "(2, 1, '092/01/08', 1)");
        exec(
            "INSERT INTO TURNOVER (RETAILID, TurnId, TurnDate, CounterId) VALUES "
            "(5, 1, '092/01/06', 0), (5, 2, '092/01/07', 0), (2, 1, '092/01/08', 1)");
        db_.reset();
        TDatabase::ReleaseAll();
    }
    QString mainFile() const { return folder() + "/zelvar.sqlite"; }
    void reopen() {
        db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
        db_->Open();
    }
};

TEST_F(StructureUpdateTest, OneRunBringsTheOldDatabaseForwardAndASecondChangesNothing) {
    const Outcome first = run();
    ASSERT_TRUE(first.ok) << first.texts.join("\n").toStdString();
    // The success text, naming the copy made before.
    ASSERT_FALSE(first.texts.isEmpty());
    EXPECT_TRUE(first.texts.last().startsWith(StructureUpdate::SuccessText()));
    EXPECT_TRUE(first.texts.last().contains("data-before-update-"));
    EXPECT_EQ(first.texts.count(StructureUpdate::MissingTableText("Bom.db")), 1);

    reopen();
    // Tables created with their seed rows, fields added and widened.
    EXPECT_EQ(rows("SELECT ID, UNITNAME FROM UNIT123 ORDER BY ID"), "1|大|\n2|中|\n3|小|\n");
    EXPECT_EQ(count("GOODSTATE"), 5);
    EXPECT_EQ(count("BOM"), 0);
    exec("UPDATE CUSFAC SET GETACCNO1 = '1234567890123456' WHERE CUSFACID = 1");
    EXPECT_EQ(scalar("SELECT GETACCNO1 FROM CUSFAC WHERE CUSFACID = 1").toString(),
              "1234567890123456");
    EXPECT_EQ(scalar("SELECT BILLNO FROM OUTDATB").toString(), "AB12345678");  // cut to 10
    // First values of the added fields.
    EXPECT_EQ(rows("SELECT InPiKind, OutPiKind, GoodsNo_Is_BarCode, Clear_GoodsCost FROM SYSTEMS"),
              "0|0|Y|Y|\n");
    EXPECT_EQ(rows("SELECT GOODSCOST FROM GOODS ORDER BY GOODSID"), "12|\n0|\n");
    EXPECT_EQ(rows("SELECT Qtyt3 FROM INDATAS"), "0|\n");
    EXPECT_EQ(rows("SELECT OUTNO, UNITID, UNIT, QTYU, PRICEU, INPUTNO, INPUTTYPE FROM OUTDATAS "
                   "ORDER BY OUTNO"),
              "S1|3|個|3|0.123456|ORD1|O|\nS2|3||4|5||N|\n");
    EXPECT_EQ(rows("SELECT SGID, TMP_QTYU, QTYU, TMP_PRICEU FROM QUOTES"), "0|5|4|9|\n");
    // The repairs: prices and costs cut to four decimals, not to whole numbers.
    EXPECT_EQ(rows("SELECT PRICE, GOODSCOST FROM OUTDATAS WHERE OUTNO = 'S1'"), "0.1234|7|\n");
    EXPECT_EQ(rows("SELECT PREPAYNO, PREPAYDATE FROM PREPAY ORDER BY PREPAYNO"),
              "PP1|092/05/01|\nPP2|100/05/01|\n");
    const QVariant super = scalar("SELECT SALESID FROM SALES WHERE NAMEA = '超級業務'");
    EXPECT_EQ(super.toInt(), 2);
    EXPECT_EQ(rows("SELECT OUTNO, SALESID FROM OUTDATA ORDER BY OUTNO"), "S1|2|\nS2|1|\nS3||\n");
    EXPECT_EQ(rows("SELECT BUYNO, PAYWAY FROM BUY ORDER BY BUYNO"), "P1|O|\nP2||\nP3|C|\n");
    EXPECT_EQ(rows("SELECT CUSFACID, AMOUNT, NOWMONEY FROM CUSFAC ORDER BY CUSFACID"),
              "1|1200|350|\n2|0|0|\n");
    EXPECT_EQ(rows("SELECT Id, Name FROM RECEIVECOUNTER ORDER BY Id"), "0|收銀台|\n1|補單台|\n");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CHANGEA WHERE CounterID <> 0").toInt(), 0);
    EXPECT_EQ(rows("SELECT WAYNO FROM PAYWAYS1"), "M|\nC|\nP|\nR|\nO|\nB|\nL|\n");
    // Stale indexes go: two customers may share a name; the scratch table has no primary index.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'CUSFAC$PM_CORP'").toInt(),
              0);
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'GOODSSUMVALUE$%'").toInt(), 0);
    // The indexes the older program lacked, the category number's made unique.
    for (const char* index :
         {"RETAILU$PK_RETAILU", "RETAILSS$Rsssa_Index", "TURNOVER$TurnIDX_1", "HISTORY$PM_CUSGOD"})
        EXPECT_EQ(
            scalar("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE :N", {{"N", index}}).toInt(),
            1)
            << index;
    for (const char* index : {"HISTORY$PM_CUSGOD", "PHRASE01$Ph01_Idx1"})
        EXPECT_TRUE(scalar("SELECT sql FROM sqlite_master WHERE name LIKE :N", {{"N", index}})
                        .toString()
                        .startsWith("CREATE UNIQUE INDEX"))
            << index;
    // The main program finds nothing left to upgrade.
    EXPECT_TRUE(SchemaRegistry::Upgrade(*db_).isEmpty());
    db_.reset();
    TDatabase::ReleaseAll();

    const QString before = dump(mainFile());
    const Outcome second = run();
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.texts.size(), 1);
    EXPECT_TRUE(dump(mainFile()) == before);

    sqlite3* check = nullptr;
    sqlite3_open(mainFile().toUtf8().constData(), &check);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(check, "PRAGMA integrity_check", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
    sqlite3_finalize(s);
    sqlite3_close(check);
}

TEST_F(StructureUpdateTest, SkippingTheTotalsKeepsThemAndDoesEverythingElse) {
    const Outcome o = run(true);
    ASSERT_TRUE(o.ok) << o.texts.join("\n").toStdString();
    reopen();
    EXPECT_EQ(rows("SELECT AMOUNT, NOWMONEY FROM CUSFAC ORDER BY CUSFACID"), "5|5|\n5|5|\n");
    EXPECT_EQ(scalar("SELECT PREPAYDATE FROM PREPAY WHERE PREPAYNO = 'PP1'").toString(),
              "092/05/01");
}

TEST_F(StructureUpdateTest, AFailingGroupIsRolledBackAndNamed) {
    // Rows repeating the key of a unique index keep it from being made: the structure group fails
    // whole, nothing of it stays, and the run names the table and the index.
    const struct {
        const char* label;
        const char* table;
        const char* index;
        std::vector<const char*> older;
    } cases[] = {
        {"客戶",
         "CUSFAC",
         "PM_CUSFACNO",
         {"DROP INDEX \"CUSFAC$PM_CUSFACNO\"",
          "DELETE FROM zelvar_indexes WHERE tbl = 'CUSFAC' AND name = 'PM_CUSFACNO'",
          "UPDATE CUSFAC SET CUSFACNO = 'C1'"}},
        {"歷史",
         "HISTORY",
         "PM_CUSGOD",
         {"INSERT INTO HISTORY (CUSFACID, GOODSID) VALUES (1, 1), (1, 1), (1, NULL), (1, NULL)"}},
        {"產品類別檔",
         "PHRASE01",
         "Ph01_Idx1",
         {"INSERT INTO PHRASE01 (TYPEA, TypeID) VALUES ('文具', 7), ('五金', 7)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        makeOld(folder());
        sqlite3* raw = nullptr;
        sqlite3_open(mainFile().toUtf8().constData(), &raw);
        for (const char* sql : c.older)
            EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(raw);
        const QString withDuplicate = dump(mainFile());
        const Outcome o = run();
        EXPECT_FALSE(o.ok);
        ASSERT_GE(o.texts.size(), 2);
        EXPECT_TRUE(o.texts.contains(StructureUpdate::IndexFailureText(c.label)))
            << o.texts.join("\n").toStdString();
        EXPECT_TRUE(o.texts.last().contains("資料表結構"));
        EXPECT_TRUE(o.texts.last().contains(c.index) && o.texts.last().contains(c.table))
            << o.texts.last().toStdString();
        EXPECT_TRUE(dump(mainFile()) == withDuplicate);
    }
}

TEST_F(StructureUpdateTest, AnUnknownAliasChangesNothing) {
    const QString before = dump(mainFile());
    const Outcome o = run(false, "NOSUCH");
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.texts.isEmpty());
    EXPECT_TRUE(dump(mainFile()) == before);
}

// A run killed (SIGKILL) at its n-th write, then run again, ends as one clean run does: on the
// older database, and on one whose shifts are renumbered as well.
TEST_F(StructureUpdateTest, AKilledRunRunAgainEndsAsOneCleanRun) {
    for (const bool repeatedShifts : {false, true}) {
        SCOPED_TRACE(repeatedShifts ? "repeated shift numbers" : "the older database");
        const QString cleanFolder = dir_.path() + "/clean";
        makeOld(cleanFolder);
        AliasConfig::Add("CLEAN", cleanFolder);
        if (repeatedShifts) addRepeatedShifts("CLEAN", QStringLiteral("收銀台"));
        int writes = 0;
        zelvar::db::SetWriteFaultForTesting([&](const QString&) {
            ++writes;
            return false;
        });
        ASSERT_TRUE(run(false, "CLEAN").ok);
        zelvar::db::SetWriteFaultForTesting({});
        TDatabase::ReleaseAll();
        const QString clean = dump(cleanFolder + "/zelvar.sqlite");
        ASSERT_GT(writes, 3);

        for (int killAt : {1, writes / 3, writes * 2 / 3, writes}) {
            SCOPED_TRACE(killAt);
            makeOld(folder());
            if (repeatedShifts)
                addRepeatedShifts(AliasConfig::BaseAlias(), QStringLiteral("收銀台"));
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int seen = 0;
                zelvar::db::SetWriteFaultForTesting([&](const QString&) {
                    if (++seen == killAt) raise(SIGKILL);
                    return false;
                });
                RecordingPrompts prompts;
                StructureUpdate(QStringLiteral("ZELVAR"), &prompts).Run(false);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status));
            const Outcome again = run();
            EXPECT_TRUE(again.ok) << again.texts.join("\n").toStdString();
            TDatabase::ReleaseAll();
            EXPECT_TRUE(dump(mainFile()) == clean);
        }
    }
}

// Shifts of the cash register that repeat a number, as the older program let happen, with a
// second counter that does not: the register's shifts are numbered anew in SQNO order and every
// slip, line, counter cash row and hand-over goes with the shift it was made in (by its date).
// With a counter list to reseed, every row becomes the register's, so the numbers run over the
// whole table. A second run changes nothing.
TEST_F(StructureUpdateTest, RepeatedShiftNumbersAreRenumberedWithEveryRowThatNamesThem) {
    const struct {
        const char* counterName;
        const char *shifts, *slips, *lines, *cash, *handovers;
    } cases[] = {
        {"收銀台", "0|1|4|\n1|1|0|\n0|2|1|\n0|3|2|\n1|2|1|\n",
         "S1|1|\nS2|2|\nS3|3|\nS4|2|\nS5|1|\n", "S1|1|\nS1|1|\nS2|2|\nS4|2|\n",
         "0|1|092/01/05|\n0|2|092/01/07|\n0|3|092/01/10|\n1|2|092/01/08|\n",
         "0|1|1|\n0|2|2|\n1|2|1|\n"},
        {"櫃台", "0|1|4|\n0|2|1|\n0|3|2|\n0|4|3|\n0|5|4|\n", "S1|1|\nS2|3|\nS3|4|\nS4|5|\nS5|1|\n",
         "S1|1|\nS1|1|\nS2|3|\nS4|5|\n",
         "0|1|092/01/05|\n0|3|092/01/07|\n0|4|092/01/10|\n0|5|092/01/08|\n",
         "0|1|1|\n0|3|2|\n0|5|1|\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counterName);
        makeOld(folder());
        addRepeatedShifts(AliasConfig::BaseAlias(), QString::fromUtf8(c.counterName));

        const Outcome first = run();
        ASSERT_TRUE(first.ok) << first.texts.join("\n").toStdString();
        reopen();
        EXPECT_EQ(rows("SELECT CounterId, RETAILID, PREVID FROM RETAILU ORDER BY SQNO"), c.shifts);
        EXPECT_EQ(rows("SELECT SALENO, RETAILID FROM RETAILS ORDER BY SALENO"), c.slips);
        EXPECT_EQ(rows("SELECT SALENO, RETAILID FROM RETAILSS ORDER BY SALENO, SQ1"), c.lines);
        EXPECT_EQ(rows("SELECT CounterId, RETAILID, CHANGEDATE FROM CHANGEA ORDER BY SQNO"),
                  c.cash);
        EXPECT_EQ(
            rows("SELECT CounterId, RETAILID, TurnId FROM TURNOVER ORDER BY TurnDate, CounterId"),
            c.handovers);
        // The shift index is made: a repeated number is refused from now on.
        EXPECT_THROW(exec("INSERT INTO RETAILU (RETAILID, CounterId) VALUES (3, 0)"),
                     EDatabaseError);
        db_.reset();
        TDatabase::ReleaseAll();

        const QString before = dump(mainFile());
        const Outcome second = run();
        EXPECT_TRUE(second.ok);
        EXPECT_TRUE(dump(mainFile()) == before);
    }
}

}  // namespace

namespace {

// The window as a user drives it: the base alias chosen at start, a name that is no alias
// refused with the window left open, a run that closes the window with the success text.
TEST_F(StructureUpdateTest, TheWindowRunsTheUpdateOnTheChosenAlias) {
    // The older program's form layouts are of no use to the new one: the run deletes the file.
    const QString layouts = dir_.filePath("Zelvar.INI");
    FormLayoutStore::SetFileName(layouts);
    QFile f(layouts);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    auto* form = CreateForm<TfrmUpdate>();
    form->Show();
    EXPECT_EQ(form->cbAlias->currentText(), "ZELVAR");
    EXPECT_FALSE(form->chkJump->toolTip().isEmpty());
    {
        ScriptedMessageBoxes boxes;
        form->cbAlias->setEditText("  ");
        form->YesBtn1->click();
        EXPECT_EQ(boxes.Texts(), QStringList{"請選擇欲更新之資料庫名稱"});
    }
    {
        ScriptedMessageBoxes boxes;
        form->cbAlias->setEditText("NOSUCH");
        form->YesBtn1->click();
        EXPECT_EQ(boxes.Texts(), QStringList{"找不到資料庫別名 NOSUCH 的資料庫。"});
        EXPECT_TRUE(form->isVisible());
    }
    QPointer<TfrmUpdate> alive(form);
    ScriptedMessageBoxes boxes;
    form->cbAlias->setCurrentIndex(form->cbAlias->findText("ZELVAR"));
    form->YesBtn1->click();
    ASSERT_FALSE(boxes.Texts().isEmpty());
    EXPECT_TRUE(boxes.Texts().last().startsWith(StructureUpdate::SuccessText()));
    EXPECT_EQ(form->ProgressBar2->value(), StructureUpdate::kOverall);
    EXPECT_TRUE(form->lblStart->text().startsWith("開始 "));
    EXPECT_TRUE(form->lblEnd->text().startsWith("結束 "));
    QTest::qWait(0);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_FALSE(QFile::exists(layouts));
    FormLayoutStore::SetFileName(QString());
}

}  // namespace
