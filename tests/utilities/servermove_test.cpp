// Moving a shop from one computer to several: an installation's company database copied to an
// empty server database checks equal table by table and its aliases then open the server; a
// target that holds anything is refused and nothing changes. Needs the test server.
#include "utilities/strelm/servermove.h"

#include <libpq-fe.h>

#include <QComboBox>
#include <QFile>
#include <QTest>
#include <QUrl>

#include "platform/db/aliasconfig.h"
#include "platform/db/schema/databasecopy.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "startfixture.h"
#include "utilities/strelm/tfrmupdate.h"

namespace {

class ServerMove : public StartFixture {
  protected:
    void SetUp() override {
        if (onServer() || !ServerTestDatabase::Available())
            GTEST_SKIP() << "moves an embedded database to the test server (ZELVAR_TEST_PG)";
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        target_ = std::make_unique<ServerTestDatabase>();
        // Rows of both kinds of table: an autoincrement key and the autonomous sign-in log.
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, AMOUNT) VALUES (7, 'C007', '甲公司', "
            "1234.5)");
        exec("INSERT INTO LOGIN (LOGINID, COMPID, USERID) VALUES (1, '001', 'ZELVAR')");
        exec("INSERT INTO LOGIN (LOGINID, COMPID, USERID) VALUES (2, '001', 'ZELVAR')");
        exec("DELETE FROM LOGIN WHERE LOGINID = 2");  // a number handed out, never again
    }
    std::unique_ptr<ServerTestDatabase> target_;
};

}  // namespace

TEST_F(ServerMove, TheCopyChecksEqualAndEveryAliasOfTheFolderOpensTheServer) {
    // More partners than one insert statement carries, every third without an amount.
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 2233) "
        "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, AMOUNT) SELECT i, 'C' || i, '公司' || i, "
        "CASE WHEN i % 3 = 0 THEN NULL ELSE i * 0.5 END FROM n");
    const auto before = DatabaseChecks(*db_);
    db_.reset();
    const TServerMove moved = MoveToServer(AliasConfig::BaseAlias(), target_->conninfo());
    ASSERT_TRUE(moved.ok) << moved.message.toStdString();
    AliasConfig::Reload();  // as the next program start reads it
    for (const QString& alias : {AliasConfig::BaseAlias(), AliasConfig::SharedAlias()}) {
        EXPECT_EQ(AliasConfig::ServerConnection(alias), target_->conninfo());
        EXPECT_TRUE(AliasConfig::AliasPath(alias).isEmpty());
    }
    db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
    db_->Open();
    ASSERT_TRUE(db_->IsServer());
    EXPECT_EQ(DifferingTables(DatabaseChecks(*db_), before), QStringList());
    EXPECT_EQ(scalar("SELECT CORP FROM CUSFAC WHERE CUSFACID = 7").toString(), "甲公司");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CUSFAC WHERE CUSFACID >= 1000 AND CORP = '公司' || "
                     "CUSFACID")
                  .toInt(),
              1234);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CUSFAC WHERE AMOUNT IS NULL").toInt(), 411);
    // Numbering goes on after the copied rows, and the sign-in log stays autonomous.
    exec("INSERT INTO LOGIN (LOGINID, COMPID, USERID) VALUES (3, '001', 'ZELVAR')");
    EXPECT_EQ(scalar("SELECT SQNO FROM LOGIN WHERE LOGINID = 3").toInt(), 3);
    db_->StartTransaction();
    exec("INSERT INTO LOGIN (LOGINID, COMPID, USERID) VALUES (4, '001', 'ZELVAR')");
    db_->Rollback();
    EXPECT_EQ(count("LOGIN"), 3);
}

TEST_F(ServerMove, ATargetThatHoldsTablesIsRefusedAndTheAliasStays) {
    const QString folder = AliasConfig::AliasPath(AliasConfig::BaseAlias());
    {
        PGconn* c = PQconnectdb(target_->conninfo().toUtf8().constData());
        PQclear(PQexec(c, "CREATE TABLE someone_elses (a integer)"));
        PQfinish(c);
    }
    db_.reset();
    const TServerMove moved = MoveToServer(AliasConfig::BaseAlias(), target_->conninfo());
    EXPECT_FALSE(moved.ok);
    EXPECT_TRUE(moved.message.contains(QStringLiteral("別名沒有改變")))
        << moved.message.toStdString();
    EXPECT_EQ(AliasConfig::AliasPath(AliasConfig::BaseAlias()), folder);
    EXPECT_TRUE(AliasConfig::ServerConnection(AliasConfig::BaseAlias()).isEmpty());

    // Our own database with tables in it is refused as well: a second move never merges.
    ServerTestDatabase ours;
    ASSERT_TRUE(MoveToServer(AliasConfig::BaseAlias(), ours.conninfo()).ok);
    AliasConfig::Add(AliasConfig::BaseAlias(), folder);
    const TServerMove again = MoveToServer(AliasConfig::BaseAlias(), ours.conninfo());
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.message.contains(QStringLiteral("不是空的"))) << again.message.toStdString();
}

TEST_F(ServerMove, TheFormsButtonMovesTheChosenAlias) {
    db_.reset();
    TfrmUpdate form;
    form.cbAlias->setEditText(AliasConfig::BaseAlias());
    ScriptedMessageBoxes boxes;
    form.ToServerClick(target_->conninfo());
    AliasConfig::Reload();
    EXPECT_EQ(AliasConfig::ServerConnection(AliasConfig::BaseAlias()), target_->conninfo());
}

// A text changed on the way keeps every row count and number sum: a trailing blank added to one
// partner's name, the way a server-side conversion might leave it, must still stop the move.
TEST_F(ServerMove, ATextChangedOnTheWayFailsTheCheckAndTheAliasStays) {
    const QString folder = AliasConfig::AliasPath(AliasConfig::BaseAlias());
    target_->Exec(
        "CREATE FUNCTION pad() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.cusfacid = 7 "
        "THEN NEW.corp := NEW.corp || ' '; END IF; RETURN NEW; END$$");
    // Fastened to CUSFAC as soon as the copy makes it.
    target_->Exec(
        "CREATE FUNCTION fasten() RETURNS event_trigger LANGUAGE plpgsql AS $$BEGIN IF EXISTS "
        "(SELECT 1 FROM pg_event_trigger_ddl_commands() WHERE command_tag = 'CREATE TABLE' AND "
        "object_identity LIKE '%.cusfac') THEN CREATE TRIGGER pad BEFORE INSERT ON cusfac FOR "
        "EACH ROW EXECUTE FUNCTION pad(); END IF; END$$");
    target_->Exec(
        "CREATE EVENT TRIGGER fasten ON ddl_command_end WHEN TAG IN ('CREATE TABLE') EXECUTE "
        "FUNCTION fasten()");
    db_.reset();
    const TServerMove moved = MoveToServer(AliasConfig::BaseAlias(), target_->conninfo());
    EXPECT_FALSE(moved.ok);
    EXPECT_TRUE(moved.message.contains(QStringLiteral("CUSFAC"))) << moved.message.toStdString();
    EXPECT_EQ(AliasConfig::AliasPath(AliasConfig::BaseAlias()), folder);
    EXPECT_TRUE(AliasConfig::ServerConnection(AliasConfig::BaseAlias()).isEmpty());
    EXPECT_EQ(target_->Column("SELECT corp FROM cusfac WHERE cusfacid = 7"),
              QStringList{"甲公司 "});
}

// The server plans by what it knows of each table: a shop that moved has its tables analysed by
// the move, not only once the server's own maintenance comes by.
TEST_F(ServerMove, TheServerKnowsTheCopiedTablesFromTheFirstStatement) {
    db_.reset();
    ASSERT_TRUE(MoveToServer(AliasConfig::BaseAlias(), target_->conninfo()).ok);
    const QString ours = QStringLiteral(
        "FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = "
        "'r' AND c.relname NOT LIKE 'zelvar!_%' ESCAPE '!'");
    ASSERT_GT(target_->Column("SELECT count(*) " + ours).value(0).toInt(), 50);
    EXPECT_EQ(target_->Column("SELECT relname " + ours + " AND c.reltuples < 0 ORDER BY 1"),
              QStringList())
        << "never analysed";
    EXPECT_EQ(target_->Column("SELECT reltuples::int FROM pg_class WHERE relname = 'cusfac'"),
              target_->Column("SELECT count(*) FROM cusfac"));
    EXPECT_EQ(target_->Column("SELECT count(*) FROM pg_stats WHERE tablename = 'cusfac' AND "
                              "attname = 'corp'"),
              QStringList{"1"});
}

// A password given with the connection is used for the move, and kept out of the aliases' file,
// which only its owner can read: the message says once where the password belongs.
TEST_F(ServerMove, ThePasswordStaysOutOfTheAliasesFile) {
    char* err = nullptr;
    PQconninfoOption* options = PQconninfoParse(target_->conninfo().toUtf8().constData(), &err);
    ASSERT_NE(options, nullptr) << err;
    QString host;
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val && qstrcmp(o->keyword, "host") == 0) host = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    const QString uri = QStringLiteral("postgresql://postgres:s3cr%40t@/") + target_->name() +
                        QStringLiteral("?host=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(host));
    db_.reset();
    const TServerMove moved = MoveToServer(AliasConfig::BaseAlias(), uri);
    ASSERT_TRUE(moved.ok) << moved.message.toStdString();
    EXPECT_EQ(moved.message.count(QStringLiteral("~/.pgpass")), 1) << moved.message.toStdString();
    EXPECT_FALSE(moved.message.contains(QStringLiteral("s3cr"))) << moved.message.toStdString();

    QFile file(AliasConfig::ConfigFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_FALSE(written.contains("s3cr")) << written.toStdString();
    EXPECT_FALSE(written.contains("%40t")) << written.toStdString();
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(file.permissions() & others) << Qt::hex << int(file.permissions());
    // The aliases still reach the shop on the server, its user and database as given.
    AliasConfig::Reload();
    for (const QString& alias : {AliasConfig::BaseAlias(), AliasConfig::SharedAlias()}) {
        const QString kept = AliasConfig::ServerConnection(alias);
        EXPECT_TRUE(kept.contains(target_->name())) << kept.toStdString();
        EXPECT_TRUE(kept.contains(QStringLiteral("user='postgres'"))) << kept.toStdString();
    }
    db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
    db_->Open();
    ASSERT_TRUE(db_->IsServer());
    EXPECT_EQ(scalar("SELECT CORP FROM CUSFAC WHERE CUSFACID = 7").toString(), "甲公司");
}

// A server database the program's user may not make tables in (made by the server's
// administrator for himself) is refused in the program's words, naming what is missing and who
// must own the database, not in the server's SQL; nothing is made there and the alias stays.
TEST_F(ServerMove, ADatabaseTheUserMayNotMakeTablesInIsToldWhatIsMissing) {
    const QString clerk = target_->Role(QStringLiteral("clerk"), QStringLiteral("LOGIN"));
    target_->Exec("REVOKE CREATE ON SCHEMA public FROM PUBLIC");
    const QString folder = AliasConfig::AliasPath(AliasConfig::BaseAlias());
    db_.reset();
    const TServerMove moved = MoveToServer(AliasConfig::BaseAlias(),
                                           target_->conninfo() + QStringLiteral(" user=") + clerk);
    EXPECT_FALSE(moved.ok);
    for (const QString& said : {QStringLiteral("別名沒有改變"), QStringLiteral("建立資料表的權限"),
                                QStringLiteral("createdb -O %1 %2").arg(clerk, target_->name())})
        EXPECT_TRUE(moved.message.contains(said)) << moved.message.toStdString();
    for (const char* sql : {"permission denied", "CREATE TABLE", "SQL"})
        EXPECT_FALSE(moved.message.contains(QLatin1String(sql))) << moved.message.toStdString();
    EXPECT_EQ(target_->Column("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"),
              QStringList{"0"});
    EXPECT_EQ(AliasConfig::AliasPath(AliasConfig::BaseAlias()), folder);
    EXPECT_TRUE(AliasConfig::ServerConnection(AliasConfig::BaseAlias()).isEmpty());
}
