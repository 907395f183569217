// Start-up: the default database is made on the first run only, a missing one is refused, and
// the layer's main window stands with its menu bar, tool bar and status bar.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <memory>

#include "defaultdatabase.h"
#include "inemptyfolder.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/dataset/table.h"
#include "platform/db/schema/schemaregistry.h"
#include "platform/ui/mdimainwindow.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "platform/ui/tform.h"
#include "servertestdatabase.h"

namespace {

class StartupTest : public InEmptyFolder {
  protected:
    void SetUp() override {
        InEmptyFolder::SetUp();
        if (HasFatalFailure()) return;
        TableDef def;
        def.name = "STARTTEST";
        def.fields = {{"ID", ftInteger}, {"NAME", ftString, 10}};
        def.indexes = {IndexDef("", "ID", ixPrimary)};
        def.seedRows = {{1, "一"}, {2, "二"}};
        SchemaRegistry::Register(def);
    }
    void TearDown() override {
        SchemaRegistry::Unregister("STARTTEST");
        InEmptyFolder::TearDown();
    }
    int rows() {
        TTable t;
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("STARTTEST");
        t.Open();
        return t.RecordCount();
    }
};

TEST_F(StartupTest, FirstRunMakesTheDatabaseAndAliasesLaterRunsKeepIt) {
    QString error;
    ASSERT_TRUE(DefaultDatabase::Prepare(&error)) << error.toStdString();
    const QString folder = tmp.path() + "/data";
    EXPECT_EQ(QDir(AliasConfig::AliasPath("ZELVAR")).canonicalPath(), QDir(folder).canonicalPath());
    EXPECT_EQ(AliasConfig::AliasPath("zelvarshare"), AliasConfig::AliasPath("ZELVAR"));
    EXPECT_TRUE(TDatabase::DatabaseExists(folder));
    EXPECT_EQ(rows(), 2);

    // The aliases are on file: a new run reads them and finds the same database.
    AliasConfig::Reload();
    TDatabase::ReleaseAll();
    ASSERT_TRUE(DefaultDatabase::Prepare(&error));
    EXPECT_EQ(rows(), 2);
}

TEST_F(StartupTest, AMissingDatabaseIsAnErrorAndNothingIsMade) {
    QString error;
    ASSERT_TRUE(DefaultDatabase::Prepare(&error));
    TDatabase::ReleaseAll();
    const QString folder = AliasConfig::AliasPath("ZELVAR");
    for (const QString& f : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + "/" + f);
    EXPECT_FALSE(DefaultDatabase::Prepare(&error));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(folder)));
    EXPECT_FALSE(TDatabase::DatabaseExists(folder));

    // Without aliases, an empty data folder is refused as well.
    AliasConfig::Delete("ZELVAR");
    AliasConfig::Delete("ZELVARSHARE");
    AliasConfig::Save();
    EXPECT_FALSE(DefaultDatabase::Prepare(&error));
    EXPECT_FALSE(TDatabase::DatabaseExists(folder));
}

// A workstation whose shop moved to a database server starts on the server: no database is made
// in its folder, its aliases stay on the server, and the server's tables are brought forward.
TEST_F(StartupTest, AServerAliasStartsOnTheServerAndMakesNothingHere) {
    REQUIRE_TEST_SERVER();
    ServerTestDatabase server;
    TDatabase::CreateServerDatabase(server.conninfo());
    ASSERT_TRUE(server.Column("SELECT tablename FROM pg_tables WHERE tablename = 'starttest'")
                    .isEmpty());  // as on a database of an older program
    AliasConfig::SetAliasParams("ZELVAR", {{"SERVER", server.conninfo()}});
    AliasConfig::Save();

    QString error;
    ASSERT_TRUE(DefaultDatabase::Prepare(&error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/data"));
    AliasConfig::Reload();
    EXPECT_EQ(AliasConfig::ServerConnection("ZELVAR"), server.conninfo());
    EXPECT_EQ(AliasConfig::ServerConnection("ZELVARSHARE"), server.conninfo());
    EXPECT_TRUE(AliasConfig::AliasPath("ZELVAR").isEmpty());
    EXPECT_EQ(rows(), 2);
    TDatabase::ReleaseAll();
}

// An alias on file whose "SERVER=" is empty or blank names no database: refused as a missing
// folder is, the alias file as it was and no database made.
TEST_F(StartupTest, AnAliasOfAnEmptyOrBlankServerIsRefusedAndNothingIsMade) {
    const struct {
        const char* what;
        const char* file;
        const char* alias;
    } cases[] = {
        {"empty", "[ZELVAR]\nSERVER=\n", "ZELVAR"},
        {"blank, both aliases", "[ZELVAR]\nSERVER=\"  \"\n[ZELVARSHARE]\nSERVER=\"  \"\n",
         "ZELVAR"},
        {"the shared alias's", "[ZELVAR]\nSERVER=host=/nowhere\n[ZELVARSHARE]\nSERVER=\n",
         "ZELVARSHARE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(tmp.path() + "/config");
        QFile f(AliasConfig::ConfigFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        f.close();
        AliasConfig::Reload();
        QString error;
        EXPECT_FALSE(DefaultDatabase::Prepare(&error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("找不到資料庫：別名 %1 ").arg(c.alias)))
            << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/data"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(c.file));
        f.close();
    }
}

// The README's steps for a server: an empty database made there and both aliases pointed at it.
// The first start makes the empty company in it, as the embedded default is made on the first
// run; later starts find it.
TEST_F(StartupTest, AnEmptyServerDatabaseBecomesAnEmptyCompanyAtTheFirstStart) {
    REQUIRE_TEST_SERVER();
    ServerTestDatabase server;
    for (const char* alias : {"ZELVAR", "ZELVARSHARE"})
        AliasConfig::SetAliasParams(alias, {{"SERVER", server.conninfo()}});
    AliasConfig::Save();
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        QString error;
        ASSERT_TRUE(DefaultDatabase::Prepare(&error)) << error.toStdString();
        EXPECT_EQ(rows(), 2);
        TDatabase::ReleaseAll();
        AliasConfig::Reload();
        for (const char* alias : {"ZELVAR", "ZELVARSHARE"}) {
            EXPECT_EQ(AliasConfig::ServerConnection(alias), server.conninfo());
            EXPECT_TRUE(AliasConfig::AliasPath(alias).isEmpty());
        }
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/data"));
}

// A server database holding another program's tables is no company: refused with the way to move
// a shop there, nothing written in it, the aliases as they were.
TEST_F(StartupTest, AServerDatabaseOfAnotherProgramIsRefusedUntouched) {
    REQUIRE_TEST_SERVER();
    ServerTestDatabase server;
    server.Exec("CREATE TABLE customers (id integer)");
    server.Exec("INSERT INTO customers VALUES (1)");
    AliasConfig::SetAliasParams("ZELVAR", {{"SERVER", server.conninfo()}});
    AliasConfig::Save();
    QString error;
    EXPECT_FALSE(DefaultDatabase::Prepare(&error));
    EXPECT_TRUE(error.contains("Strelm --to-server")) << error.toStdString();
    TDatabase::ReleaseAll();
    EXPECT_EQ(server.Column("SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"),
              QStringList{"customers"});
    EXPECT_EQ(server.Column("SELECT id FROM customers"), QStringList{"1"});
    AliasConfig::Reload();
    EXPECT_EQ(AliasConfig::AliasNames(), QStringList{"ZELVAR"});
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/data"));
}

TEST_F(StartupTest, MainWindowStandsWithMenuToolBarAndStatusBar) {
    auto w = std::make_unique<MdiMainWindow>();
    w->setWindowTitle("Merivo");
    w->show();
    EXPECT_NE(w->menuBar(), nullptr);
    EXPECT_TRUE(w->ToolBar()->isVisible());
    EXPECT_TRUE(w->statusBar()->isVisible());
    EXPECT_EQ(w->centralWidget(), w->ClientArea());

    // A child that refuses its close query keeps the program running.
    auto* child = new TForm;
    child->setObjectName("STUBFORM");
    child->OnCloseQuery = [](bool& canClose) { canClose = false; };
    w->AddChildForm(child);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    child->OnCloseQuery = nullptr;
    EXPECT_TRUE(w->close());
}

}  // namespace
