// A whole installer run into a temporary folder, offscreen: the carried files, the aliases that
// the main program then opens, the settings, the desktop entries and the log; and a failing run.
#include "setup/installerrun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>

#include "app/defaultdatabase.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/registry/registry.h"
#include "platform/text/big5.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "setup/tzfmain.h"

namespace {

class InstallerRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Registry::setStorageFolder(dir_.filePath("registry"));
        AliasConfig::SetConfigFile(dir_.filePath("config/aliases.ini"));
        savedCwd_ = QDir::currentPath();
    }
    void TearDown() override {
        QDir::setCurrent(savedCwd_);
        TDatabase::ReleaseAll();
        Registry::setStorageFolder(QString());
        AliasConfig::SetConfigFile(QString());
    }
    // Runs the window over the resources into <tmp>/<parent>/Dravin; shortcuts go below
    // <tmp>/menu.
    TzfMain* Install(const SetupResources& resources, const QString& parent = "apps") {
        TzfMain* form = CreateForm<TzfMain>(resources);
        form->PrepareRun = [this](InstallerRun& run) {
            run.shortcutFolder = [this](QChar kind) {
                return dir_.filePath(QString("menu/") + kind);
            };
        };
        QDir().mkpath(dir_.filePath(parent));
        form->Show();
        form->edDirectoryChange(dir_.filePath(parent));
        form->bnStart->click();
        return form;
    }
    QString Log(TzfMain* form) const { return form->edNote->toPlainText(); }

    QTemporaryDir dir_;
    QString savedCwd_;
};

TEST_F(InstallerRunTest, ACarriedInstallationOpensInTheMainProgramFromItsDesktopEntry) {
    const FolderResources resources(SETUP_RESOURCES);
    ScriptedMessageBoxes boxes;
    TzfMain* form = Install(resources);
    const QString root = dir_.filePath("apps/Dravin");
    EXPECT_EQ(form->edPath->text(), root);
    ASSERT_TRUE(form->Succeeded()) << Log(form).toStdString();
    EXPECT_EQ(boxes.Texts(), QStringList{"安裝完成"});
    EXPECT_TRUE(Log(form).contains("安裝完成"));
    EXPECT_TRUE(Log(form).contains("複製檔案 " + root + "/Database/zelvar.sqlite"));
    // The log shows its newest line.
    const QScrollBar* scroll = form->edNote->verticalScrollBar();
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());

    for (const char* file : {"Zelvar", "Strelm", "Backup/Halvick", "Recorder/Orlimb", "uninstall"})
        EXPECT_TRUE(QFileInfo(root + "/" + file).isExecutable()) << file;
    EXPECT_TRUE(QFileInfo::exists(root + "/Help/index.html"));

    // The desktop entry starts the program in its own folder, where the aliases lead to the
    // installed database.
    QFile entry(dir_.filePath("menu/P/MerivoKestrin/MerivoKestrin.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains("Exec=\"" + root + "/Zelvar\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("Path=" + root + "\n"));
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath("menu/D/MerivoKestrin.desktop")));
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath("menu/P/MerivoKestrin/輔助說明.desktop")));

    AliasConfig::Reload();
    EXPECT_EQ(AliasConfig::AliasPath("ZELVAR"), root + "/Database");
    EXPECT_EQ(AliasConfig::AliasPath("ZelvarShare"), root + "/Database");
    QDir::setCurrent(root);
    QString error;
    EXPECT_TRUE(DefaultDatabase::Prepare(&error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root + "/data"));  // no second database beside it

    Registry cu(Registry::Root::CurrentUser);
    ASSERT_TRUE(cu.OpenKeyReadOnly(QString(Registry::ProductKey) + "\\SysInfo"));
    EXPECT_EQ(cu.ReadInteger("Last Error"), 0);
    Registry lm(Registry::Root::LocalMachine);
    ASSERT_TRUE(lm.OpenKeyReadOnly(
        "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MerivoKestrin"));
    EXPECT_EQ(lm.ReadString("UninstallString"), root + "/uninstall");
    EXPECT_EQ(lm.ReadString("InstallPath"), root);
    form->Free();
}

// Installing again on a workstation whose shop moved to a database server: the programs are laid
// down anew, but the aliases stay on the server, not on the empty database beside the programs.
TEST_F(InstallerRunTest, AnAliasOnADatabaseServerIsKept) {
    const QString server = "host=/nowhere dbname=shop";
    AliasConfig::SetAliasParams("ZELVAR", {{"SERVER", server}});
    AliasConfig::Add("ZelvarShare", dir_.filePath("elsewhere"));
    AliasConfig::Save();
    const FolderResources resources(SETUP_RESOURCES);
    ScriptedMessageBoxes boxes;
    TzfMain* form = Install(resources);
    ASSERT_TRUE(form->Succeeded()) << Log(form).toStdString();
    // Past 安裝完成's 確定 the window stays with its log, where the kept alias is told.
    EXPECT_EQ(boxes.Texts(), QStringList{"安裝完成"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->edNote->isVisible());
    EXPECT_TRUE(Log(form).contains("保留別名[ZELVAR] (資料庫伺服器)"));
    AliasConfig::Reload();
    EXPECT_EQ(AliasConfig::ServerConnection("ZELVAR"), server);
    EXPECT_TRUE(AliasConfig::AliasPath("ZELVAR").isEmpty());
    // A folder alias is laid down as ever.
    EXPECT_EQ(AliasConfig::AliasPath("ZelvarShare"), dir_.filePath("apps/Dravin/Database"));
    form->Free();
}

// Installing into another folder on a workstation whose aliases name a company: the shop's
// program must go on opening its books, not the empty company laid down in the new folder.
TEST_F(InstallerRunTest, AnAliasOnAFolderHoldingACompanyStaysUnlessThePersonMovesIt) {
    struct Case {
        const char* what;
        bool company;  // the folder the aliases name holds a company database
        int answer;    // 0: the question left at its default
        bool moved;
    };
    const Case cases[] = {
        {"a company, the question left at its default", true, 0, false},
        {"a company, the person answers No", true, IDNO, false},
        {"a company, the person answers Yes", true, IDYES, true},
        {"a folder without a company", false, 0, true},
    };
    const FolderResources resources(SETUP_RESOURCES);
    const QString root = dir_.filePath("apps/Dravin");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString old = dir_.filePath(QString("shop%1/Database").arg(++n));
        ASSERT_TRUE(QDir().mkpath(old));
        if (c.company) {
            ASSERT_TRUE(QFile::copy(QString(SETUP_RESOURCES) + "/a0005", old + "/zelvar.sqlite"));
        }
        AliasConfig::Add("ZELVAR", old);
        AliasConfig::Add("ZELVARSHARE", old);
        AliasConfig::Save();
        ScriptedMessageBoxes boxes;
        if (c.answer) boxes.Answer(c.answer);
        TzfMain* form = Install(resources);
        ASSERT_TRUE(form->Succeeded()) << Log(form).toStdString();
        const QString log = Log(form);
        if (c.company) {
            // One question for the folder, whichever aliases name it; No is preselected.
            ASSERT_EQ(boxes.Count(), 2);
            EXPECT_TRUE(boxes.Texts()[0].contains(old)) << boxes.Texts()[0].toStdString();
            EXPECT_EQ(boxes.Shown()[0].defaultButton, IDNO);
        } else {
            EXPECT_EQ(boxes.Texts(), QStringList{"安裝完成"});
        }
        AliasConfig::Reload();
        for (const QString alias : {"ZELVAR", "ZelvarShare"}) {
            EXPECT_EQ(AliasConfig::AliasPath(alias), c.moved ? root + "/Database" : old);
            EXPECT_EQ(log.contains("保留別名[" + alias + "] (" + old + ")"), !c.moved)
                << log.toStdString();
        }
        EXPECT_EQ(c.company, QFileInfo::exists(old + "/zelvar.sqlite"));
        form->Free();
    }
}

// Installing again replaces the programs but keeps the shop's database and what it holds.
TEST_F(InstallerRunTest, InstallingAgainKeepsTheDatabase) {
    const FolderResources resources(SETUP_RESOURCES);
    ScriptedMessageBoxes boxes;
    TzfMain* first = Install(resources);
    ASSERT_TRUE(first->Succeeded()) << Log(first).toStdString();
    first->Free();
    const QString root = dir_.filePath("apps/Dravin");
    const QString database = root + "/Database/zelvar.sqlite";
    QFile data(database);
    ASSERT_TRUE(data.open(QIODevice::ReadWrite));
    const QByteArray shop = data.readAll() + QByteArray(4096, 'x');  // stands for the shop's rows
    data.seek(0);
    data.write(shop);
    data.close();
    QFile::remove(root + "/Strelm");

    TzfMain* again = Install(resources);
    ASSERT_TRUE(again->Succeeded()) << Log(again).toStdString();
    EXPECT_TRUE(Log(again).contains("保留資料庫 " + database)) << Log(again).toStdString();
    EXPECT_FALSE(Log(again).contains("複製檔案 " + database));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), shop);
    EXPECT_TRUE(QFileInfo(root + "/Strelm").isExecutable());  // the programs are laid anew
    again->Free();
}

// Scripts of a test's own, as the build writes them (Big5).
class TestResources : public SetupResources {
  public:
    QByteArray Load(const QString& name, QString* error) const override {
        const QString key = name.toLower();
        if (!files.contains(key)) {
            *error = "不存在";
            return {};
        }
        return files.value(key);
    }
    void Put(const QString& name, const QString& text) { files[name] = big5::encode(text); }
    QMap<QString, QByteArray> files;
};

TEST_F(InstallerRunTest, AFailingStepSaysSoAndKeepsTheLogAndTheWindow) {
    TestResources resources;
    resources.Put("info",
                  "T 測試\nU \"k\" \"n\" \"[I]\\u\"\nP ~/x/Dravin\\\n"
                  "R 2 CU \"\\Test\\Bytes\" 016001255\n");
    resources.Put("list", "a1 [I]\\Made\\\nmissing [I]\\file\n");
    ScriptedMessageBoxes boxes;
    TzfMain* form = Install(resources);
    EXPECT_FALSE(form->Succeeded());
    EXPECT_EQ(boxes.Texts(), QStringList{"安裝失敗"});
    const QString root = dir_.filePath("apps/Dravin");
    EXPECT_TRUE(Log(form).contains("建立資源夾 " + root + "/Made/"));
    EXPECT_TRUE(Log(form).contains("檔案[missing] 不存在"));
    EXPECT_TRUE(QFileInfo(root + "/Made").isDir());
    EXPECT_FALSE(form->bnStart->isEnabled());

    // The same script with its file list mended runs the registry step: bytes, no log line.
    resources.Put("list", "a1 [I]\\Made\\\n");
    InstallInfo info;
    QString error;
    ASSERT_TRUE(ParseInfo(ScriptLines(resources.files["info"]), &info, &error));
    InstallerRun run(resources, info, root);
    QStringList lines;
    run.log = [&](const QString& l) { lines << l; };
    run.shortcutFolder = [this](QChar) { return dir_.filePath("menu"); };
    EXPECT_TRUE(run.Run()) << lines.join("\n").toStdString();
    Registry cu(Registry::Root::CurrentUser);
    ASSERT_TRUE(cu.OpenKeyReadOnly("\\Test"));
    EXPECT_EQ(cu.ReadBinaryData("Bytes"), QByteArray("\x10\x01\xff", 3));
    EXPECT_EQ(lines.filter("Bytes").size(), 0);
    form->Free();
}

// A file list may only lay files below the installation folder; one target elsewhere refuses
// the whole list before anything is written.
TEST_F(InstallerRunTest, AFileListTargetOutsideTheInstallFolderIsRefusedAndNothingIsWritten) {
    const QString cwd = dir_.filePath("cwd/sub");
    ASSERT_TRUE(QDir().mkpath(cwd));
    QDir::setCurrent(cwd);
    const QString root = dir_.filePath("apps/Dravin");
    TestResources resources;
    resources.files["a1"] = "x";
    InstallInfo info;
    info.title = "測試";
    const QStringList targets = {"[I]\\..\\out",     "[I]\\Help\\..\\..\\out",
                                 "[S]\\..\\..\\out", "[I]\\..\\Dravin2\\",
                                 "..\\out",          "out",
                                 "C:\\out",          dir_.filePath("out")};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        resources.Put("list", "a1 [I]\\Help\\ok.html\na1 " + target + "\n");
        InstallerRun run(resources, info, root);
        QStringList lines;
        run.log = [&](const QString& l) { lines << l; };
        EXPECT_FALSE(run.CopyFiles());
        EXPECT_TRUE(lines.contains("檔案複製-無效的資訊!")) << lines.join("\n").toStdString();
    }
    QStringList written;
    for (QDirIterator it(dir_.path(), QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (it.fileName() == "out" || it.fileName() == "Dravin2" || path.startsWith(root))
            written << path;
    }
    EXPECT_TRUE(written.isEmpty()) << written.join("\n").toStdString();

    // The same list with its targets inside is laid down.
    resources.Put("list", "a1 [I]\\Help\\ok.html\na1 [S]\\x\na1 [I]\\.\\Work\\\n");
    InstallerRun run(resources, info, root);
    EXPECT_TRUE(run.CopyFiles());
    EXPECT_TRUE(QFileInfo::exists(root + "/Help/ok.html"));
    EXPECT_TRUE(QFileInfo::exists(root + "/bin/x"));
    EXPECT_TRUE(QFileInfo(root + "/Work").isDir());
}

// A desktop entry stays in its menu folder and a deletion in the installation folder: an INFO line
// reaching elsewhere refuses the run before anything is written; inside, they are carried out.
TEST_F(InstallerRunTest, AnInfoLineReachingOutsideItsFolderIsRefusedAndNothingIsWritten) {
    const QString root = dir_.filePath("apps/Dravin");
    const QString victim = dir_.filePath("victim");
    const QString head = "T 測試\nU \"k\" \"n\" \"[I]\\u\"\nP ~/x/Dravin\\\n";
    const struct {
        QString line, refusal;
    } cases[] = {
        {"C P \"Sub\" \"../../out\" [I]\\prog", "捷徑-無效的資訊!"},
        {"C D \"\" \"..\\out\" [I]\\prog", "捷徑-無效的資訊!"},
        {"C P \"Sub\\..\\..\" \"out\" [I]\\prog", "捷徑-無效的資訊!"},
        {"C P \"../..\" \"out\" [I]\\prog", "捷徑-無效的資訊!"},
        {"E 4 [I]\\..\\..\\victim", "其他-無效的資訊!"},
        {"E 4 [I]\\Help\\..\\..\\..\\victim", "其他-無效的資訊!"},
        {"E 4 " + victim, "其他-無效的資訊!"},
        {"E 4 victim", "其他-無效的資訊!"},
    };
    TestResources resources;
    resources.files["a1"] = "#!/bin/sh\n";
    resources.Put("list", "a1 [I]\\prog\n");
    QStringList lines;
    // The run of the INFO lines after the head, its log in `lines`.
    const auto run = [&](const QString& infoLines) {
        resources.Put("info", head + infoLines);
        InstallInfo info;
        QString error;
        EXPECT_TRUE(ParseInfo(ScriptLines(resources.files["info"]), &info, &error));
        InstallerRun installer(resources, info, root);
        lines.clear();
        installer.log = [&](const QString& l) { lines << l; };
        installer.shortcutFolder = [this](QChar kind) {
            return dir_.filePath(QString("menu/") + kind);
        };
        return installer.Run();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.close();
        EXPECT_FALSE(run(c.line + "\n"));
        EXPECT_EQ(lines.last(), c.refusal) << lines.join("\n").toStdString();
        EXPECT_TRUE(QFileInfo::exists(victim));
        EXPECT_FALSE(QFileInfo::exists(root));
        QStringList entries;
        for (QDirIterator it(dir_.path(), {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            entries << it.next();
        EXPECT_TRUE(entries.isEmpty()) << entries.join("\n").toStdString();
    }

    // Inside their folders, they are carried out.
    resources.Put("list", "a1 [I]\\prog\na1 [I]\\old\n");
    EXPECT_TRUE(run("E 4 [I]\\old\nC P \"Sub\" \"程式\" [I]\\prog\n"))
        << lines.join("\n").toStdString();
    EXPECT_FALSE(QFileInfo::exists(root + "/old"));
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath("menu/P/Sub/程式.desktop")));
    EXPECT_TRUE(QFileInfo::exists(victim));
}

// Every desktop entry the installer writes shows the program's icon, and the help entry's file
// URL survives the blank of a folder name.
TEST_F(InstallerRunTest, DesktopEntriesCarryTheIconAndAnEscapedFileUrl) {
    const FolderResources resources(SETUP_RESOURCES);
    ScriptedMessageBoxes boxes;
    TzfMain* form = Install(resources, "Zelvar Corp");
    ASSERT_TRUE(form->Succeeded()) << Log(form).toStdString();
    const QString root = dir_.filePath("Zelvar Corp/Dravin");
    QFile icon(root + "/zelvar.svg");
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    EXPECT_TRUE(icon.readAll().contains("<svg"));
    int entries = 0, links = 0;
    for (QDirIterator it(dir_.filePath("menu"), {"*.desktop"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        SCOPED_TRACE(f.fileName().toStdString());
        ++entries;
        EXPECT_TRUE(lines.contains("Icon=" + icon.fileName()));
        for (const QString& line : lines) {
            if (!line.startsWith("URL=")) continue;
            ++links;
            const QString url = line.mid(4);
            EXPECT_FALSE(url.contains(' ')) << url.toStdString();
            EXPECT_EQ(QUrl(url).toLocalFile(), root + "/Help/index.html");
        }
    }
    EXPECT_EQ(entries, 6);
    EXPECT_EQ(links, 1);
    form->Free();
}

TEST_F(InstallerRunTest, TheInstallFolderIsTheChosenParentAndTheDefaultFoldersOwnName) {
    EXPECT_EQ(InstallFolderFor("/home/a/Apps", "Dravin"), "/home/a/Apps/Dravin");
    EXPECT_EQ(InstallFolderFor("/", "Dravin"), "/Dravin");
    EXPECT_EQ(InstallFolderFor("/home/a/Apps/", "Dravin"), "/home/a/Apps/Dravin");
}

// The log beside "安裝檔有誤!" says why.
TEST_F(InstallerRunTest, AnUnreadableInfoEndsTheInstallerAtStartWithItsCauseInTheLog) {
    struct Case {
        const char* info;  // nullptr: none carried
        QString logged;
    };
    const Case cases[] = {
        {nullptr, "載入參數失敗: 資源[info] 不存在"},
        {"T x\nZ bad\n", "無效參數"},
        {"A X [I]\\Database\n", "無效參數"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged.toStdString());
        TestResources resources;
        if (c.info) resources.Put("info", c.info);
        ScriptedMessageBoxes boxes;
        TzfMain* form = CreateForm<TzfMain>(resources);
        EXPECT_FALSE(form->InfoRead());
        form->Show();
        EXPECT_EQ(boxes.Texts(), QStringList{"安裝檔有誤!"});
        EXPECT_EQ(Log(form).trimmed(), c.logged);
        EXPECT_FALSE(form->edNote->isHidden());
        form->Free();
    }
}

}  // namespace
