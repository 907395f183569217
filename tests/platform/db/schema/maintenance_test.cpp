// Table maintenance: create, empty, delete, copy, add fields, change a field's size, name or type
// keeping its rows, indexes, listing, pack, and refusal while another dataset has the table open.
#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/batchmove.h"
#include "platform/db/engine/handle.h"
#include "platform/db/schema/schemaregistry.h"
#include "platform/db/server/pgconnection.h"
#include "platform/text/big5.h"

namespace {

class Maintenance : public OnBothEngines<> {
  protected:
    TTable t;
    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        createTable("PAPERKEY",
                    {{"KEYNO", ftString, 12, true},
                     {"KEYNM", ftString, 16},
                     {"AKIND", ftString, 40},
                     {"N", ftFloat}},
                    {IndexDef("", "KEYNO", ixPrimary)});
        exec(QString::fromUtf8(
            "INSERT INTO PAPERKEY VALUES ('OUTNO', '銷貨單號', '年2碼月日+流水號', 1)"));
        exec(
            QString::fromUtf8("INSERT INTO PAPERKEY VALUES ('INNO', '進貨單號', "
                              "'自訂1碼+年2碼+月1碼+日+流水號', 2)"));
        exec(QString::fromUtf8("INSERT INTO PAPERKEY VALUES ('buyno', 'b', 'x', 3)"));
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("PaperKey.db");
    }
};

}  // namespace

TEST_P(Maintenance, ExistsCreateDeleteEmpty) {
    EXPECT_TRUE(t.Exists());
    TTable n;
    n.SetDatabaseName("ZELVAR");
    n.SetTableName("NEWONE");
    EXPECT_FALSE(n.Exists());
    n.FieldDefs() = {{"A", ftString, 3}};
    n.CreateTable();
    EXPECT_TRUE(n.Exists());
    try {
        n.CreateTable();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeTableExists);
    }
    n.Open();
    n.AppendRecord({"x"});
    n.EmptyTable();
    EXPECT_TRUE(n.IsEmpty());
    n.Close();
    n.DeleteTable();
    EXPECT_FALSE(n.Exists());
}

TEST_P(Maintenance, ListFieldsAndIndexesAddAndDropIndexes) {
    t.AddIndex("BYNAME", "KEYNM", ixCaseInsensitive);
    t.AddIndex("BYN", "N", ixDescending);
    EXPECT_EQ(t.GetIndexNames(), QStringList({"BYNAME", "BYN"}));
    const TableDef def = t.ReadDefinition();
    ASSERT_EQ(def.fields.size(), 4u);
    EXPECT_EQ(def.fields[2].name, "AKIND");
    EXPECT_EQ(def.fields[2].size, 40);
    ASSERT_NE(def.primaryIndex(), nullptr);
    t.SetIndexName("BYN");
    t.Open();
    EXPECT_EQ(t.FieldByName("KEYNO")->AsString(), "buyno");
    t.Last();
    EXPECT_EQ(t.FieldByName("KEYNO")->AsString(), "OUTNO");
    t.SetIndexName("BYNAME");
    t.First();
    EXPECT_EQ(t.FieldByName("KEYNO")->AsString(), "buyno");
    EXPECT_TRUE(t.FindKey({"B"}));  // a case-insensitive index finds "b"
    t.Close();
    t.DeleteIndex("BYN");
    EXPECT_EQ(t.GetIndexNames(), QStringList({"BYNAME"}));
    EXPECT_THROW(t.DeleteIndex("NONE"), EDatabaseError);
    t.DeleteIndex("");  // the primary index
    EXPECT_EQ(t.ReadDefinition().primaryIndex(), nullptr);
    exec("INSERT INTO PAPERKEY VALUES ('OUTNO', 'dup', 'x', 4)");
    try {
        t.AddIndex("", "KEYNO", ixPrimary);  // duplicates refuse a primary index
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeKeyViolation);
    }
}

TEST_P(Maintenance, AddFieldsAndChangeSizeNameTypeKeepingRows) {
    t.AddField({"CUSTOM", ftString, 4});
    t.ChangeField("AKIND", {"AKIND", ftString, 60});
    // Shortened: the long values are cut at a character boundary.
    t.ChangeField("KEYNM", {"KEYNM", ftString, 5});
    t.ChangeField("N", {"NUM", ftString, 3});
    t.ChangeField("CUSTOM", {"CUSTOM", ftFloat});
    t.Open();
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_TRUE(t.FindKey({"INNO"}));
    EXPECT_EQ(t.FieldByName("AKIND")->Size(), 60);
    EXPECT_EQ(t.FieldByName("AKIND")->AsString(),
              QString::fromUtf8("自訂1碼+年2碼+月1碼+日+流水號"));
    EXPECT_EQ(t.FieldByName("KEYNM")->AsString(), QString::fromUtf8("進貨"));
    EXPECT_EQ(t.FieldByName("NUM")->DataType(), ftString);
    EXPECT_EQ(t.FieldByName("NUM")->AsString(), "2");
    EXPECT_EQ(t.FieldByName("CUSTOM")->DataType(), ftFloat);
    EXPECT_EQ(t.FindField("N"), nullptr);
    t.Edit();
    t.FieldByName("KEYNM")->SetAsString(QString::fromUtf8("進貨單號"));
    t.Post();
    EXPECT_EQ(big5::byteLength(t.FieldByName("KEYNM")->AsString()), 4);
    t.Close();
    t.DropField("CUSTOM");
    EXPECT_EQ(t.ReadDefinition().fields.size(), 4u);
}

TEST_P(Maintenance, RefusedWhileAnotherDatasetHasTheTableOpen) {
    TTable other;
    other.SetDatabaseName("ZELVARSHARE");
    other.SetTableName("PAPERKEY");
    other.Open();
    for (auto op : std::vector<std::function<void()>>{
             [&] {
                 t.ChangeField("AKIND", {"AKIND", ftString, 40});
             },
             [&] { t.AddIndex("X", "KEYNM"); }, [&] { t.DeleteTable(); }, [&] { t.Pack(); },
             [&] { exec("ALTER TABLE \"PaperKey.db\" ADD Custom CHAR(4)"); }}) {
        try {
            op();
            ADD_FAILURE() << "not refused";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeTableInUse);
        }
    }
    t.SetExclusive(true);
    EXPECT_THROW(t.Open(), EDatabaseError);
    other.Close();
    t.Open();
    TTable third;
    third.SetDatabaseName("ZELVAR");
    third.SetTableName("PAPERKEY");
    EXPECT_THROW(third.Open(), EDatabaseError);
    t.Close();
    t.ChangeField("AKIND", {"AKIND", ftString, 50});
    t.Pack();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAPERKEY").toInt(), 3);
}

// Pack gives back the space of deleted rows and rebuilds the indexes; the other tables of the
// database may stay open and positioned meanwhile (only the packed one must be closed).
TEST_P(Maintenance, PackReclaimsSpaceWhileOtherTablesStayOpen) {
    if (onServer()) GTEST_SKIP() << "packing is of a folder's files";
    createTable("BULK", {{"ID", ftInteger}, {"TEXT", ftString, 200}},
                {IndexDef("", "ID", ixPrimary), IndexDef("BYTEXT", "TEXT")});
    exec(
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i < 3000) "
        "INSERT INTO BULK SELECT i, printf('%0200d', i) FROM c");
    TTable other;
    other.SetDatabaseName("ZELVAR");
    other.SetTableName("BULK");
    other.SetIndexName("BYTEXT");
    other.Open();
    other.MoveBy(100);
    const int pages = scalar("SELECT page_count FROM pragma_page_count()").toInt();
    other.Close();
    exec("DELETE FROM BULK WHERE ID > 10");
    EXPECT_GT(scalar("SELECT freelist_count FROM pragma_freelist_count()").toInt(), pages / 2);
    // A large table read half-way through keeps its cursor open during the pack.
    createTable("BULK2", {{"ID", ftInteger}}, {IndexDef("", "ID", ixPrimary)});
    exec(
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i < 3000) "
        "INSERT INTO BULK2 SELECT i FROM c");
    other.SetTableName("BULK2");
    other.SetIndexName("");
    other.Open();
    other.MoveBy(1500);
    TTable bulk;
    bulk.SetDatabaseName("ZELVAR");
    bulk.SetTableName("BULK");
    bulk.Pack();
    EXPECT_EQ(scalar("SELECT freelist_count FROM pragma_freelist_count()").toInt(), 0);
    EXPECT_LT(scalar("SELECT page_count FROM pragma_page_count()").toInt(), pages / 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BULK").toInt(), 10);
    EXPECT_EQ(other.FieldByName("ID")->AsInteger(), 1501);
    other.MoveBy(1000);
    EXPECT_EQ(other.FieldByName("ID")->AsInteger(), 2501);
    bulk.SetIndexName("BYTEXT");
    bulk.Open();
    bulk.Last();
    EXPECT_EQ(bulk.FieldByName("ID")->AsInteger(), 10);
}

TEST_P(Maintenance, BatchMoveCopiesAndAppends) {
    TTable dest;
    dest.SetDatabaseName("ZELVAR");
    dest.SetTableName("PREPAYTEMP");
    TBatchMove move;
    move.SetSource(&t);
    move.SetDestination(&dest);
    move.SetMode(batCopy);
    move.Execute();
    EXPECT_EQ(move.MovedCount(), 3);
    EXPECT_EQ(dest.ReadDefinition().fields.size(), 4u);
    EXPECT_EQ(scalar("SELECT AKIND FROM PREPAYTEMP WHERE KEYNO = 'OUTNO'").toString(),
              QString::fromUtf8("年2碼月日+流水號"));
    exec("DELETE FROM PREPAYTEMP WHERE KEYNO = 'OUTNO'");
    move.SetMode(batAppendUpdate);
    move.Execute();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PREPAYTEMP").toInt(), 3);
}

TEST_P(Maintenance, SchemaRegistryCreatesMissingTablesWithSeedRows) {
    if (onServer()) GTEST_SKIP() << "makes a database folder";
    TableDef units;
    units.name = "UNIT123";
    units.fields = {{"ID", ftInteger}, {"UNITNAME", ftString, 2}};
    units.indexes = {IndexDef("", "ID", ixPrimary)};
    units.seedRows = {
        {1, QString::fromUtf8("大")}, {2, QString::fromUtf8("中")}, {3, QString::fromUtf8("小")}};
    TableDef login;
    login.name = "LOGIN";
    login.fields = {{"SQNO", ftAutoInc}, {"USERID", ftString, 10}};
    login.indexes = {IndexDef("", "SQNO", ixPrimary)};
    login.autonomous = true;
    login.seedSql = {"INSERT INTO LOGIN (USERID) VALUES (\"ZELVAR\")"};
    SchemaRegistry::Register(units);
    SchemaRegistry::Register(login);
    const QString folder = tmp.path() + "/fresh";
    EXPECT_THROW(SchemaRegistry::CreateMissing(folder, false), EDatabaseError);
    EXPECT_EQ(SchemaRegistry::CreateMissing(folder, true), QStringList({"LOGIN", "UNIT123"}));
    EXPECT_TRUE(SchemaRegistry::CreateMissing(folder, false).isEmpty());
    AliasConfig::Add("FRESH", folder);
    EXPECT_EQ(scalar("SELECT UNITNAME FROM UNIT123 WHERE ID = 2", "FRESH").toString(),
              QString::fromUtf8("中"));
    EXPECT_EQ(scalar("SELECT USERID FROM LOGIN", "FRESH").toString(), "ZELVAR");
    EXPECT_TRUE(QFile::exists(folder + "/zelvar-auto.sqlite"));
    SchemaRegistry::Clear();
}

// An older database brought forward: the registered fields and indexes a table lacks are added
// with its rows kept, an added alpha field checks its length, and a second run has nothing to do.
TEST_P(Maintenance, SchemaRegistryUpgradesAnOlderTable) {
    TableDef paper;
    paper.name = "PAPERKEY";
    paper.fields = {{"KEYNO", ftString, 12, true},
                    {"KEYNM", ftString, 16},
                    {"AKIND", ftString, 40},
                    {"N", ftFloat},
                    {"MEMOX", ftString, 4}};
    paper.indexes = {IndexDef("", "KEYNO", ixPrimary), IndexDef("BYNAME", "KEYNM")};
    SchemaRegistry::Register(paper);
    TDatabase* db = TDatabase::ForName("ZELVAR");
    EXPECT_EQ(SchemaRegistry::Upgrade(*db), QStringList({"PAPERKEY"}));
    EXPECT_TRUE(SchemaRegistry::Upgrade(*db).isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAPERKEY").toInt(), 3);
    EXPECT_EQ(exec("UPDATE PAPERKEY SET MEMOX = '甲乙' WHERE KEYNO = 'OUTNO'"), 1);
    try {
        exec("UPDATE PAPERKEY SET MEMOX = '甲乙丙' WHERE KEYNO = 'OUTNO'");
        ADD_FAILURE() << "a text longer than the field was stored";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeValueTooLong);
        EXPECT_TRUE(e.Message().contains("MEMOX"));
    }
    EXPECT_EQ(scalar("SELECT MEMOX FROM PAPERKEY WHERE KEYNO = 'OUTNO'").toString(), "甲乙");
    EXPECT_EQ(t.GetIndexNames(), QStringList({"BYNAME"}));
    SchemaRegistry::Clear();
}

// A server database whose alpha columns checked their own lengths (every check prepared again
// for each statement writing the table) is made again without them, whatever form they had: its
// rows kept, a long text still refused by field through SQL, and a second run has nothing to do.
// The same for a table that announces no writes and one whose texts follow the locale.
TEST_P(Maintenance, TheUpgradeTakesTheLengthChecksOffAServersTables) {
    if (!onServer()) GTEST_SKIP() << "a file checks lengths in the program";
    using zelvar::db::Handle;
    using zelvar::db::PgConnection;
    using zelvar::db::Stmt;
    const auto checks = [&] {
        Handle h(std::make_unique<PgConnection>(server->conninfo(), QString(), QString()));
        Stmt s(h, QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conrelid = "
                                 "'paperkey'::regclass AND conname LIKE 'len$%'"));
        return s.step() ? s.int64(0) : -1;
    };
    ASSERT_EQ(checks(), 0);
    {
        // The three forms earlier programs made: every text measured, a short code measured
        // too, and only a text longer than half its field measured.
        PgConnection c(server->conninfo(), QString(), QString());
        c.execNative(QStringLiteral(
            "ALTER TABLE paperkey ADD CONSTRAINT \"len$paperkey$keyno\" CHECK "
            "(zelvar_big5len(keyno) <= 12), ADD CONSTRAINT \"len$paperkey$keynm\" CHECK ((CASE "
            "WHEN length(keynm) * 2 <= 16 THEN 0 ELSE zelvar_big5len(keynm) END) <= 16), ADD "
            "CONSTRAINT \"len$paperkey$akind\" CHECK ((CASE WHEN octet_length(akind) <= 40 OR "
            "length(akind) * 2 <= 40 THEN 0 ELSE zelvar_big5len(akind) END) <= 40)"));
    }
    ASSERT_EQ(checks(), 3);
    TDatabase* db = TDatabase::ForName("ZELVAR");
    EXPECT_EQ(SchemaRegistry::Upgrade(*db), QStringList({"PAPERKEY"}));
    EXPECT_TRUE(SchemaRegistry::Upgrade(*db).isEmpty());
    EXPECT_EQ(checks(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAPERKEY").toInt(), 3);
    EXPECT_EQ(scalar("SELECT KEYNM FROM PAPERKEY WHERE KEYNO = 'OUTNO'").toString(),
              QString::fromUtf8("銷貨單號"));
    // Eight characters of two bytes fill the field; a ninth, or one more byte, is refused.
    EXPECT_EQ(exec(QString::fromUtf8("UPDATE PAPERKEY SET KEYNM = '一二三四五六七八' WHERE "
                                     "KEYNO = 'OUTNO'")),
              1);
    for (const char* tooLong : {"一二三四五六七八九", "一二三四五六七八A"}) {
        try {
            exec(QStringLiteral("UPDATE PAPERKEY SET KEYNM = '%1' WHERE KEYNO = 'OUTNO'")
                     .arg(QString::fromUtf8(tooLong)));
            ADD_FAILURE() << "stored " << tooLong;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeValueTooLong);
            EXPECT_TRUE(e.Message().contains("KEYNM"));
        }
    }
    EXPECT_EQ(scalar("SELECT KEYNM FROM PAPERKEY WHERE KEYNO = 'OUTNO'").toString(),
              QString::fromUtf8("一二三四五六七八"));
    // A table that does not tell other workstations of its writes is made again too.
    {
        PgConnection c(server->conninfo(), QString(), QString());
        c.execNative(QStringLiteral("DROP TRIGGER \"paperkey$announce\" ON paperkey"));
    }
    EXPECT_EQ(SchemaRegistry::Upgrade(*db), QStringList({"PAPERKEY"}));
    EXPECT_TRUE(SchemaRegistry::Upgrade(*db).isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAPERKEY").toInt(), 3);
    // And one whose texts follow the database's locale, as every table was made before they
    // were all in "C".
    const auto collation = [&] {
        Handle h(std::make_unique<PgConnection>(server->conninfo(), QString(), QString()));
        Stmt s(h, QStringLiteral("SELECT c.collname FROM pg_attribute a JOIN pg_collation c ON "
                                 "c.oid = a.attcollation WHERE a.attrelid = 'paperkey'::regclass "
                                 "AND a.attname = 'keynm'"));
        return s.step() ? s.text(0) : QString();
    };
    EXPECT_EQ(collation(), "C");
    {
        PgConnection c(server->conninfo(), QString(), QString());
        c.execNative(QStringLiteral(
            "ALTER TABLE paperkey ALTER COLUMN keynm TYPE TEXT COLLATE \"default\""));
    }
    EXPECT_EQ(SchemaRegistry::Upgrade(*db), QStringList({"PAPERKEY"}));
    EXPECT_TRUE(SchemaRegistry::Upgrade(*db).isEmpty());
    EXPECT_EQ(collation(), "C");
    EXPECT_EQ(scalar("SELECT KEYNM FROM PAPERKEY WHERE KEYNO = 'OUTNO'").toString(),
              QString::fromUtf8("一二三四五六七八"));
}

// A server table whose texts follow the database's locale (every table made before they were all
// in "C") has its columns changed to "C" in place: the table stays the same table, with what the
// program does not declare of it (its owner, a grant to another role, comments, a database
// administrator's own index), its rows and its own indexes; a second run has nothing to do.
TEST_P(Maintenance, TheUpgradeChangesAServersOlderTextsToCInPlace) {
    if (!onServer()) GTEST_SKIP() << "a file's texts have no collation of the server's";
    const QString owner = server->Role(QStringLiteral("owner"));
    const QString reader = server->Role(QStringLiteral("reader"));
    server->Exec(
        "ALTER TABLE paperkey ALTER COLUMN keyno TYPE TEXT COLLATE \"default\", ALTER COLUMN "
        "keynm TYPE TEXT COLLATE \"default\", ALTER COLUMN akind TYPE TEXT COLLATE \"default\"");
    server->Exec(QStringLiteral("ALTER TABLE paperkey OWNER TO \"%1\"").arg(owner));
    server->Exec(QStringLiteral("GRANT SELECT ON paperkey TO \"%1\"").arg(reader));
    server->Exec("COMMENT ON TABLE paperkey IS 'the kinds of numbers'");
    server->Exec("COMMENT ON COLUMN paperkey.keynm IS 'shown name'");
    server->Exec("CREATE INDEX dba_by_kind ON paperkey (akind, keynm)");
    const auto one = [&](const QString& sql) {
        const QStringList v = server->Column(sql);
        return (v.isEmpty() ? QStringLiteral("(none)") : v.join(QLatin1Char(','))).toStdString();
    };
    const std::string oid = one("SELECT 'paperkey'::regclass::oid");
    const QString collations = QStringLiteral(
        "SELECT string_agg(a.attname || ' ' || c.collname, ', ' ORDER BY a.attnum) FROM "
        "pg_attribute a JOIN pg_collation c ON c.oid = a.attcollation WHERE a.attrelid = "
        "'paperkey'::regclass AND a.attnum > 0 AND NOT a.attisdropped");
    ASSERT_EQ(one(collations), "keyno default, keynm default, akind default");

    TDatabase* db = TDatabase::ForName("ZELVAR");
    EXPECT_EQ(SchemaRegistry::Upgrade(*db), QStringList({"PAPERKEY"}));
    EXPECT_TRUE(SchemaRegistry::Upgrade(*db).isEmpty());

    EXPECT_EQ(one(collations), "keyno C, keynm C, akind C");
    EXPECT_EQ(one("SELECT 'paperkey'::regclass::oid"), oid) << "made again, not changed in place";
    EXPECT_EQ(one("SELECT pg_get_userbyid(relowner) FROM pg_class WHERE oid = "
                  "'paperkey'::regclass"),
              owner.toStdString());
    EXPECT_EQ(
        one(QStringLiteral("SELECT has_table_privilege('%1', 'paperkey', 'SELECT')").arg(reader)),
        "t");
    EXPECT_EQ(one("SELECT obj_description('paperkey'::regclass, 'pg_class')"),
              "the kinds of numbers");
    EXPECT_EQ(one("SELECT col_description(attrelid, attnum) FROM pg_attribute WHERE attrelid = "
                  "'paperkey'::regclass AND attname = 'keynm'"),
              "shown name");
    EXPECT_EQ(one("SELECT indexrelid::regclass::text || ' ' || indisvalid FROM pg_index WHERE "
                  "indrelid = 'paperkey'::regclass ORDER BY 1"),
              "\"paperkey$primary\" true,dba_by_kind true");
    // The key's index is in bytes now, as the file's: capitals before small letters.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAPERKEY").toInt(), 3);
    TTable byKey;
    byKey.SetDatabaseName("ZELVAR");
    byKey.SetTableName("PAPERKEY");
    byKey.Open();
    QStringList keys;
    for (byKey.First(); !byKey.Eof(); byKey.Next()) keys << byKey.FieldByName("KEYNO")->AsString();
    byKey.Close();
    EXPECT_EQ(keys, QStringList({"INNO", "OUTNO", "buyno"}));
    EXPECT_EQ(scalar("SELECT KEYNM FROM PAPERKEY WHERE KEYNO = 'OUTNO'").toString(),
              QString::fromUtf8("銷貨單號"));
}

// An index an older program kept without uniqueness is made unique by the upgrade. Rows that
// repeat its key refuse it with a message naming the index and the table, and leave everything as
// it was; once they are mended the index is made again, unique, and a second run has nothing to do.
TEST_P(Maintenance, SchemaRegistryMakesAnIndexUniqueOrNamesItsRepeatedRows) {
    t.AddIndex("BYN", "N");
    exec("UPDATE PAPERKEY SET N = 1");
    TableDef paper = t.ReadDefinition();
    paper.name = "PAPERKEY";
    for (IndexDef& i : paper.indexes)
        if (i.name == "BYN") i.unique = true;
    SchemaRegistry::Register(paper);
    TDatabase* db = TDatabase::ForName("ZELVAR");
    auto bynUnique = [&] {
        for (const IndexDef& i : t.ReadDefinition().indexes)
            if (i.name == "BYN") return i.unique;
        ADD_FAILURE() << "BYN is gone";
        return false;
    };
    try {
        SchemaRegistry::Upgrade(*db);
        ADD_FAILURE() << "an index was made unique over repeated keys";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeKeyViolation);
        EXPECT_TRUE(e.Message().contains("BYN") && e.Message().contains("PAPERKEY"))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(bynUnique());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAPERKEY WHERE N = 1").toInt(), 3);

    exec("UPDATE PAPERKEY SET N = 2 WHERE KEYNO = 'INNO'");
    exec("UPDATE PAPERKEY SET N = 3 WHERE KEYNO = 'buyno'");
    EXPECT_EQ(SchemaRegistry::Upgrade(*db), QStringList({"PAPERKEY"}));
    EXPECT_TRUE(SchemaRegistry::Upgrade(*db).isEmpty());
    EXPECT_TRUE(bynUnique());
    EXPECT_THROW(exec("INSERT INTO PAPERKEY (KEYNO, N) VALUES ('X', 3)"), EDatabaseError);
    SchemaRegistry::Clear();
}

ZELVAR_ON_BOTH_ENGINES(Maintenance);
