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
#include "platform/db/schemaregistry.h"
#include "platform/db/table.h"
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
