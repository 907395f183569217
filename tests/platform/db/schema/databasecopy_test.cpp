// A company database copied from a folder to an empty server database, and a server database the
// program cannot make a company in: what the server knows of the copy, and what the user is told.
#include "platform/db/schema/databasecopy.h"

#include "dbfixture.h"
#include "platform/db/databaseerror.h"

namespace {

class ServerCopy : public DbFixture {
  protected:
    void SetUp() override {
        REQUIRE_TEST_SERVER();
        DbFixture::SetUp();
        if (IsSkipped()) return;
        target = std::make_unique<ServerTestDatabase>();
    }
    std::unique_ptr<ServerTestDatabase> target;
};

}  // namespace

// The server plans by what it knows of each table: the copy leaves every table it wrote analysed,
// not only once the server's own maintenance comes by (a small table never is).
TEST_F(ServerCopy, TheServerKnowsTheCopiedTablesFromTheFirstStatement) {
    createGoods();
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) INSERT "
        "INTO GOODS (GOODSID, GOODSNO, GOODSNAME, PRICE) SELECT i, 'G' || i, '商品' || i, i FROM "
        "n");
    createTable("NOTES", {{"N", ftInteger}, {"T", ftMemo}});
    AliasConfig::SetAliasParams("TARGET", {{"SERVER", target->conninfo()}});
    TDatabase::CreateServerDatabase(target->conninfo());
    TDatabase from("FROM", "ZELVAR"), to("TO", "TARGET");
    CopyDatabase(from, to);
    const QString ours = QStringLiteral(
        "FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = "
        "'r' AND c.relname NOT LIKE 'zelvar!_%' ESCAPE '!'");
    EXPECT_EQ(target->Column("SELECT relname || ' ' || reltuples " + ours + " ORDER BY 1"),
              QStringList({"goods 30", "notes 0"}));
    EXPECT_EQ(target->Column("SELECT count(*) FROM pg_stats WHERE tablename = 'goods' AND "
                             "attname = 'goodsname'"),
              QStringList{"1"});
}

// A server database the program's user may not make tables in (one the server's administrator
// made for himself) is refused in the program's words: the right that is missing and who must
// own the database, not the server's SQL; nothing is made there.
TEST_F(ServerCopy, ADatabaseTheUserMayNotMakeTablesInIsToldWhatIsMissing) {
    const QString clerk = target->Role(QStringLiteral("clerk"), QStringLiteral("LOGIN"));
    target->Exec("REVOKE CREATE ON SCHEMA public FROM PUBLIC");
    try {
        TDatabase::CreateServerDatabase(target->conninfo() + QStringLiteral(" user=") + clerk);
        ADD_FAILURE() << "made";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeReadOnly);
        for (const QString& said : {QStringLiteral("建立資料表的權限"),
                                    QStringLiteral("createdb -O %1 %2").arg(clerk, target->name())})
            EXPECT_TRUE(e.Message().contains(said)) << e.Message().toStdString();
        for (const char* sql : {"permission denied", "CREATE TABLE", "SQL"})
            EXPECT_FALSE(e.Message().contains(QLatin1String(sql))) << e.Message().toStdString();
    }
    EXPECT_EQ(target->Column("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"),
              QStringList{"0"});
    // Its owner makes the company there.
    target->Exec(
        QStringLiteral("ALTER DATABASE \"%1\" OWNER TO \"%2\"").arg(target->name(), clerk));
    TDatabase::CreateServerDatabase(target->conninfo() + QStringLiteral(" user=") + clerk);
    EXPECT_EQ(target->Column("SELECT count(*) FROM pg_tables WHERE tablename = 'zelvar_schema'"),
              QStringList{"1"});
}
