// Aliases: the configuration file, company aliases falling back to the base alias, and databases
// that are not there.
#include <QCoreApplication>
#include <QFile>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"

using Aliases = DbFixture;

// Add, IsAlias, lookup and Delete all ignore case. Save then Reload proves the alias went through
// the file, and the fixture's ZELVAR alias is still listed beside it.
TEST_F(Aliases, AddReadSaveDeleteIgnoringCase) {
    AliasConfig::Add("Backup", tmp.path() + "/backup");
    EXPECT_TRUE(AliasConfig::IsAlias("BACKUP"));
    EXPECT_EQ(AliasConfig::GetAliasParams("backup").value("PATH"), tmp.path() + "/backup");
    AliasConfig::Save();
    AliasConfig::Reload();
    EXPECT_EQ(AliasConfig::AliasPath("BaCkUp"), tmp.path() + "/backup");
    EXPECT_TRUE(AliasConfig::AliasNames().contains("ZELVAR"));
    AliasConfig::Delete("BACKUP");
    AliasConfig::Save();
    AliasConfig::Reload();
    EXPECT_FALSE(AliasConfig::IsAlias("Backup"));
}

// An alias may give a password: the file is its owner's alone once saved, a new one and one an
// older program left readable by everyone alike.
TEST_F(Aliases, TheSavedFileIsReadableByItsOwnerOnly) {
    // Kept so the fixture's configuration file is restored at the end for later tests.
    const QString saved = AliasConfig::ConfigFile();
    // Every group and other permission bit: a saved file may carry none of them.
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "an older file readable by all" : "a new file");
        // For the new file its folder is not made beforehand; the older one is written by hand
        // first.
        const QString file = tmp.path() + (older ? "/older/aliases.ini" : "/new/aliases.ini");
        if (older) {
            QDir().mkpath(tmp.path() + "/older");
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[ZELVAR]\nPATH=/somewhere\n");
            f.close();
            // Opens the older file to group and world reading, so Save must narrow an existing
            // file's mode rather than only create a new one tightly.
            ASSERT_TRUE(f.setPermissions(f.permissions() | QFile::ReadGroup | QFile::ReadOther));
        }
        AliasConfig::SetConfigFile(file);
        AliasConfig::SetAliasParams("SHOP", {{"SERVER", "host=office dbname=shop"},
                                             {"USER NAME", "clerk"},
                                             {"PASSWORD", "s3cret"}});
        AliasConfig::Save();
        const QFile::Permissions p = QFile::permissions(file);
        EXPECT_TRUE(p & QFile::ReadOwner);
        EXPECT_TRUE(p & QFile::WriteOwner);
        EXPECT_FALSE(p & others) << Qt::hex << int(p);
        AliasConfig::Reload();
        EXPECT_EQ(AliasConfig::GetAliasParams("SHOP").value("PASSWORD"), "s3cret");
        if (older) {
            // The alias the older file already held survives the save alongside the new one.
            EXPECT_EQ(AliasConfig::AliasPath("ZELVAR"), "/somewhere");
        }
    }
    AliasConfig::SetConfigFile(saved);
}

// Names that extend ZELVAR with digits, one or two here and case ignored, resolve to the base
// alias's folder; a letter suffix does not and gives an empty path. A TDatabase named by such an
// alias then opens on that folder.
TEST_F(Aliases, CompanyAliasFallsBackToTheBaseAliasFolder) {
    EXPECT_EQ(AliasConfig::AliasPath("ZELVAR1"), dataFolder);
    EXPECT_EQ(AliasConfig::AliasPath("zelvar12"), dataFolder);
    EXPECT_TRUE(AliasConfig::AliasPath("ZELVARX").isEmpty());
    TDatabase db("ZELVAR", "ZELVAR1");
    db.Open();
    EXPECT_TRUE(db.Connected());
}

// An unknown alias gives dbeAliasNotFound. An alias to a folder that does not exist gives
// dbeDatabaseNotFound without creating the folder. In an existing empty folder, opening a table
// throws and still leaves no database behind.
TEST_F(Aliases, UnknownAliasAndMissingFolderAreEngineErrorsAndCreateNothing) {
    TDatabase db("X", "NOSUCH");
    try {
        db.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeAliasNotFound);
    }
    AliasConfig::Add("GONE", tmp.path() + "/gone");
    TDatabase db2("Y", "GONE");
    try {
        db2.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeDatabaseNotFound);
        EXPECT_FALSE(QDir(tmp.path() + "/gone").exists());
    }
    QDir().mkpath(tmp.path() + "/empty");
    AliasConfig::Add("EMPTY", tmp.path() + "/empty");
    TTable t;
    t.SetDatabaseName("EMPTY");
    t.SetTableName("GOODS");
    EXPECT_THROW(t.Open(), EDatabaseError);
    EXPECT_FALSE(TDatabase::DatabaseExists(tmp.path() + "/empty"));
}

// The backup program runs under its own name and must still find the main program's aliases.
TEST_F(Aliases, EveryProgramOfTheProductReadsOneConfigurationFile) {
    const QString saved = AliasConfig::ConfigFile();
    const QString savedName = QCoreApplication::applicationName();
    QStringList files;
    for (const char* program : {"Zelvar", "Halvick"}) {
        QCoreApplication::setApplicationName(QString::fromUtf8(program));
        // An empty configuration file makes ConfigFile fall back to a default derived under the
        // current application name; both names must yield the same path.
        AliasConfig::SetConfigFile(QString());
        files << AliasConfig::ConfigFile();
    }
    QCoreApplication::setApplicationName(savedName);
    AliasConfig::SetConfigFile(saved);
    EXPECT_EQ(files[0], files[1]);
    EXPECT_TRUE(files[0].endsWith("/Zelvar/aliases.ini")) << files[0].toStdString();
}

// A server alias as a person writes it into the file: the connection string reads back whole,
// whatever it holds, and a company alias shares the base alias's server.
TEST_F(Aliases, AServerAliasReadsItsConnectionWhole) {
    const QString saved = AliasConfig::ConfigFile();
    const QString file = tmp.path() + "/server-aliases.ini";
    struct Case {
        const char* line;
        const char* connection;
    };
    const Case cases[] = {
        {"SERVER=postgresql://zelvar@office-pc/shop", "postgresql://zelvar@office-pc/shop"},
        {"SERVER=host=office-pc dbname=shop user=zelvar", "host=office-pc dbname=shop user=zelvar"},
        {"SERVER=\"host=office-pc dbname=shop\"", "host=office-pc dbname=shop"},
        {"SERVER=postgresql://zelvar@till,office-pc/shop?target_session_attrs=read-write",
         "postgresql://zelvar@till,office-pc/shop?target_session_attrs=read-write"},
        {"server= host=office-pc ", "host=office-pc"},
        {"PATH=/srv/zelvar", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[ZELVAR]\n") + c.line + "\n");
        f.close();
        AliasConfig::SetConfigFile(file);
        EXPECT_EQ(AliasConfig::ServerConnection("zelvar"), c.connection);
        // ZELVAR3 is a company alias and gets the base alias's connection; an unknown alias gets
        // an empty one.
        EXPECT_EQ(AliasConfig::ServerConnection("ZELVAR3"), c.connection);
        EXPECT_TRUE(AliasConfig::ServerConnection("NOSUCH").isEmpty());
    }
    AliasConfig::SetConfigFile(saved);
}

// A server that cannot be reached is told by its database and host; a password in the alias's
// connection text never reaches the message (it is shown and may be recorded).
TEST_F(Aliases, AnUnreachableServerIsNamedWithoutItsPassword) {
    // Hosts starting with a slash name a socket folder that does not exist, so each Open fails
    // locally without reaching any network. The second case writes that folder URL-encoded in a
    // connection URI.
    const struct {
        QString server;
        bool readable;  // else libpq's reason quotes what it cannot read
    } cases[] = {{"host=/nonexistent/zelvar dbname=shop password=s3cret", true},
                 {"postgresql://clerk:s3cret@%2Fnonexistent%2Fzelvar/shop", true},
                 {"postgresql://clerk:s3cret@[nonexistent/shop", false},
                 {"host=/nonexistent/zelvar dbname=shop password:s3cret", false}};
    for (const auto& [server, readable] : cases) {
        AliasConfig::SetAliasParams("FAR", {{"SERVER", server}});
        TDatabase db("FARDB", "FAR");
        try {
            db.Open();
            ADD_FAILURE() << server.toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeDatabaseNotFound);
            // The message begins with a fixed prefix; for a connection text libpq parses it goes
            // on with database@host.
            EXPECT_TRUE(e.Message().startsWith("無法連線到資料庫伺服器："))
                << e.Message().toStdString();
            if (readable)
                EXPECT_TRUE(
                    e.Message().contains("無法連線到資料庫伺服器：shop@/nonexistent/zelvar"))
                    << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains("s3cret")) << e.Message().toStdString();
        }
    }
}

// The same for a server database that is empty or not this program's.
TEST_F(Aliases, AServerDatabaseNotOursIsNamedWithoutItsPassword) {
    // Needs a reachable test server; the first round uses the fresh empty database, the second
    // adds one table the program does not use.
    REQUIRE_TEST_SERVER();
    ServerTestDatabase server;
    for (const char* other : {"", "CREATE TABLE theirs (x integer)"}) {
        if (*other) server.Exec(other);
        // The password is added only so the message can be checked for it.
        AliasConfig::SetAliasParams("FAR", {{"SERVER", server.conninfo() + " password=s3cret"}});
        TDatabase db("FARDB", "FAR");
        try {
            db.Open();
            ADD_FAILURE() << other;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(server.name() + "@")) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains("s3cret")) << e.Message().toStdString();
        }
        // Each round starts with no database still held from the round before.
        TDatabase::ReleaseAll();
    }
}
