// The steps of one installer run.
#include "setup/installerrun.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/registry/registry.h"

namespace {

// Picks the shortcut root by kind: 'D' is the desktop, 'T' the autostart folder under the generic
// config location, and any other letter the applications menu. For 'D' and the menu, an empty
// location makes WriteShortcut stop with its missing-path error.
QString DefaultShortcutFolder(QChar kind) {
    switch (kind.unicode()) {
        case 'D':
            return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        case 'T':
            return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/autostart");
        default:
            return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    }
}

// Programs and scripts keep their executable bit on this system.
bool Executable(const QByteArray& bytes) {
    // The ELF magic is written as two literals because a hex escape takes every hex digit that
    // follows: "\x7fELF" would read \x7fE as one escape. Any other content, data files included,
    // keeps its default permissions.
    return bytes.startsWith(
               "\x7f"
               "ELF") ||
           bytes.startsWith("#!");
}

// Each desktop entry value must fit on one line, and a newline in a name would start a new key, so
// newlines become spaces.
QString DesktopValue(QString s) { return s.replace(QLatin1Char('\n'), QLatin1Char(' ')); }

}  // namespace

// Trailing slashes are cut until one character remains, then the name is joined. "/opt/" and "app"
// give "/opt/app", while "/" or "//" leave "/" and give "/app" with no doubled slash.
QString InstallFolderFor(const QString& parent, const QString& folderName) {
    QString p = parent;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p.endsWith(QLatin1Char('/')) ? p + folderName : p + QLatin1Char('/') + folderName;
}

InstallerRun::InstallerRun(const SetupResources& resources, const InstallInfo& info,
                           const QString& installFolder)
    : resources_(resources), info_(info), installFolder_(installFolder) {
    // This is the default root chooser. A caller can replace shortcutFolder before Run, and
    // WriteShortcut treats an unset one as an empty root.
    shortcutFolder = DefaultShortcutFolder;
}

// Both callbacks are optional. Calling processEvents after each line keeps the window painting
// while the long steps run.
void InstallerRun::Log(const QString& line) {
    if (log) log(line);
    if (processEvents) processEvents();
}

void InstallerRun::Step(const QString& name) {
    if (stepTitle) stepTitle(info_.title + QLatin1Char(' ') + name);
    if (processEvents) processEvents();
}

// The parser reports trouble only through the error string. An empty error means *out holds a
// parsed line; any other text is logged and the caller's step stops.
template <class Line>
bool InstallerRun::parsed(const QString& line, Line (*parse)(const QString&, QString*), Line* out) {
    QString error;
    *out = parse(line, &error);
    if (error.isEmpty()) return true;
    Log(error);
    return false;
}

QString InstallerRun::Expand(const QString& text) const {
    return ExpandMacros(text, installFolder_, SystemFolder());
}

// The steps run in this order, and && stops at the first one that returns false. The target checks
// come first, so a bad shortcut or delete line stops the run before any file is written.
bool InstallerRun::Run() {
    return InfoTargetsInside() && EngineCheck() && CopyFiles() && Aliases() && Extras() &&
           RegistryValues() && Shortcuts() && UninstallEntry();
}

// Refused as a file list's target outside the installation folder is. A line that does not
// parse is left to its own step, which says why.
bool InstallerRun::InfoTargetsInside() {
    // Splits on either a slash or a backslash. For example, a subfolder "a/../b" yields a ".."
    // segment and is refused, while "a..b" is not.
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    for (const QString& line : info_.shortcuts) {
        QString error;
        const ShortcutLine c = ParseShortcut(line, &error);
        // The name is one file in the (sub)folder; the subfolder stays below the menu folder.
        if (error.isEmpty() && (c.name.contains(separator) ||
                                c.subFolder.split(separator).contains(QStringLiteral("..")))) {
            Log(QStringLiteral("捷徑-無效的資訊!"));
            return false;
        }
    }
    // Only code 4, the delete action in Extras, is checked here. It names a file to remove, and
    // that file must lie inside the installation folder after macro expansion.
    for (const QString& line : info_.extras) {
        QString error;
        const ExtraLine e = ParseExtra(line, &error);
        if (error.isEmpty() && e.code == 4 && !InsideInstallFolder(Expand(e.target))) {
            Log(QStringLiteral("其他-無效的資訊!"));
            return false;
        }
    }
    return true;
}

// The embedded database engine is part of the program: nothing to install or start.
bool InstallerRun::EngineCheck() { return true; }

bool InstallerRun::Extract(const QString& resource, const QString& target, QString* error) {
    // A target ending in '/' names a folder: the folder is created and nothing is loaded.
    // Otherwise the parent folder is made, the resource loaded, and the file written and flushed,
    // with a short write reported as a failure.
    const QString folder =
        target.endsWith(QLatin1Char('/')) ? target : QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("建立資料夾失敗: ") + folder;
        return false;
    }
    if (target.endsWith(QLatin1Char('/'))) return true;
    QString cause;
    const QByteArray bytes = resources_.Load(resource, &cause);
    if (!cause.isEmpty()) {
        *error = QStringLiteral("檔案[") + resource + QStringLiteral("] ") + cause;
        return false;
    }
    // Removing first makes the open create a new file instead of truncating the old one, so the
    // old file's permission bits are not kept. The exec bits are then decided from the new content
    // alone.
    QFile::remove(target);
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("寫檔失敗[") + target + QStringLiteral("]: 建檔失敗: ") + target;
        return false;
    }
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        *error = QStringLiteral("寫檔失敗[") + target + QStringLiteral("]: 寫檔失敗: ") + target;
        return false;
    }
    f.close();
    if (Executable(bytes))
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                         QFileDevice::ExeOther);
    return true;
}

bool InstallerRun::HoldsDatabase(const QString& target) {
    QFile f(target);
    if (target.endsWith(QLatin1Char('/')) || !f.open(QIODevice::ReadOnly)) return false;
    // Compares the first 16 bytes with the SQLite header string; the explicit length keeps the
    // terminating zero byte in the comparison. A folder target, a missing file or a shorter file
    // gives false.
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

// A target of the file list lies below the installation folder: no "..", nothing absolute of
// its own, so a carried file never lands elsewhere on the system.
bool InstallerRun::InsideInstallFolder(const QString& target) const {
    // The check splits on '/' only. The root gets a trailing '/' unless it is "/" itself, so with
    // folder /opt/app a target /opt/app/bin/x passes but /opt/apple/x does not.
    if (target.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return false;
    const QString root = QDir::cleanPath(installFolder_);
    return target.startsWith(root == QStringLiteral("/") ? root : root + QLatin1Char('/'));
}

bool InstallerRun::CopyFiles() {
    Step(QStringLiteral("檔案複製"));
    Log(QStringLiteral("檔案複製..."));
    QString error;
    const QStringList lines = ReadScript(resources_, QStringLiteral("list"), &error);
    if (!error.isEmpty()) {
        Log(error);
        return false;
    }
    // Every line is checked before the first file is written: a bad list lays nothing down.
    QList<ListLine> files;
    for (const QString& line : lines) {
        ListLine l = ParseListLine(line, &error);
        if (error.isEmpty() && !InsideInstallFolder(Expand(l.target)))
            error = QStringLiteral("檔案複製-無效的資訊!");
        if (!error.isEmpty()) {
            Log(error);
            return false;
        }
        // The expanded target is stored, so the writing loop below uses exactly the path that was
        // checked.
        l.target = Expand(l.target);
        files << l;
    }
    for (const ListLine& l : files) {
        const QString& target = l.target;
        // Installing again must not lay the empty database over the shop's: the programs are
        // replaced, the data stays.
        if (HoldsDatabase(target)) {
            Log(QStringLiteral("保留資料庫 ") + target);
            continue;
        }
        if (!Extract(l.resource, target, &error)) {
            Log(error);
            return false;
        }
        Log((target.endsWith(QLatin1Char('/')) ? QStringLiteral("建立資源夾 ")
                                               : QStringLiteral("複製檔案 ")) +
            target);
    }
    Log(QStringLiteral("檔案複製-完成."));
    Log(QString());
    return true;
}

// Installing into another folder must not turn the shop's program to the empty company laid
// down there: its books would seem gone. An alias on a folder that holds a company database stays
// unless the person moves it; one question per folder, its default keeps it.
bool InstallerRun::KeepsCompany(const QString& alias, const QString& path,
                                QMap<QString, bool>* answers) {
    // Returns false, which lets Aliases rewrite the alias, when the alias is unknown or has no
    // path. It also returns false when the alias already points at the new folder or where no
    // company database exists.
    if (!AliasConfig::IsAlias(alias)) return false;
    const QString current = QDir::cleanPath(AliasConfig::AliasPath(alias));
    if (current.isEmpty() || current == QDir::cleanPath(path) ||
        !TDatabase::DatabaseExists(current))
        return false;
    // answers is shared by every alias in one Aliases call and keyed by the cleaned current
    // folder, so two aliases on one folder ask once. With no prompts object the answer is no, and
    // the alias is kept.
    if (!answers->contains(current)) {
        const QString question = QStringLiteral("別名[") + alias +
                                 QStringLiteral("]所指的資料夾已有公司資料庫:\r\n") + current +
                                 QStringLiteral("\r\n\r\n要改為指向新安裝的資料夾嗎?\r\n") + path +
                                 QStringLiteral("\r\n\r\n選「否」保留原來的公司資料。");
        (*answers)[current] =
            prompts && prompts->AskYesNo(question, info_.title + QStringLiteral(" 安裝"), false);
    }
    // A yes answer lets the alias move to the new folder.
    if (answers->value(current)) return false;
    Log(QStringLiteral("保留別名[") + alias + QStringLiteral("] (") + current +
        QStringLiteral(")"));
    return true;
}

bool InstallerRun::Aliases() {
    // With no alias lines the step is skipped entirely, including its title and the config save.
    if (info_.aliases.isEmpty()) return true;
    Step(QStringLiteral("BDE別名"));
    Log(QStringLiteral("BDE別名..."));
    QMap<QString, bool> answers;
    for (const QString& line : info_.aliases) {
        AliasLine a;
        if (!parsed(line, ParseAlias, &a)) return false;
        // A workstation of a shop whose database moved to a server keeps its alias: the folder
        // laid down here holds an empty database, not the shop's.
        if (!AliasConfig::ServerConnection(a.name).isEmpty()) {
            Log(QStringLiteral("保留別名[") + a.name + QStringLiteral("] (資料庫伺服器)"));
            continue;
        }
        const QString path = Expand(a.path);
        if (KeepsCompany(a.name, path, &answers)) continue;
        // Delete comes before Add so the alias ends up pointing at the new path whether or not it
        // existed before.
        AliasConfig::Delete(a.name);
        AliasConfig::Add(a.name, path);
        Log(QStringLiteral("建立別名[") + a.name + QStringLiteral("]"));
    }
    // Save may throw. A save that returns but leaves no config file behind counts as a failure as
    // well.
    try {
        AliasConfig::Save();
    } catch (const std::exception&) {
        Log(QStringLiteral("儲存別名設定失敗"));
        return false;
    }
    if (!QFileInfo(AliasConfig::ConfigFile()).isFile()) {
        Log(QStringLiteral("儲存別名設定失敗"));
        return false;
    }
    Log(QStringLiteral("BDE別名-完成"));
    Log(QString());
    return true;
}

bool InstallerRun::Extras() {
    Step(QStringLiteral("其他"));
    Log(QStringLiteral("其他..."));
    for (const QString& line : info_.extras) {
        ExtraLine e;
        if (!parsed(line, ParseExtra, &e)) return false;
        const QString path = Expand(e.target);
        // Starts the program with no arguments in its own folder and waits up to 5000 ms for it to
        // start; a missing file fails at once.
        auto start = [&](QProcess& p) {
            if (!QFileInfo(path).isFile()) return false;
            p.setWorkingDirectory(QFileInfo(path).absolutePath());
            p.start(path, {});
            return p.waitForStarted(5000);
        };
        // Failures here are logged but never stop the run, since every case breaks and the step
        // returns true. A code outside 1 to 5 does nothing.
        switch (e.code) {
            case 1: {
                Log(QStringLiteral("執行並終止[") + path + QStringLiteral("]..."));
                QProcess p;
                if (!start(p)) {
                    Log(QStringLiteral("執行失敗"));
                    break;
                }
                // No idle state to wait for here: give it the bounded time, then end it.
                for (int i = 0; i < 30 && p.state() == QProcess::Running; ++i) {
                    if (processEvents) processEvents();
                    if (p.waitForFinished(1000)) break;
                }
                for (int i = 0; i < 10 && p.state() == QProcess::Running; ++i) {
                    p.kill();
                    if (p.waitForFinished(1000)) break;
                }
                break;
            }
            case 2: {
                Log(QStringLiteral("執行並等待結束[") + path + QStringLiteral("]"));
                QProcess p;
                if (!start(p)) {
                    Log(QStringLiteral("執行失敗"));
                    break;
                }
                // Waits about 30 seconds; a program still running after that is left running and
                // the step moves on.
                for (int i = 0; i < 30 && p.state() == QProcess::Running; ++i) {
                    if (processEvents) processEvents();
                    p.waitForFinished(1000);
                }
                if (p.state() == QProcess::Running) p.waitForFinished(0);
                break;
            }
            case 3:
                Log(QStringLiteral("執行[") + path + QStringLiteral("]"));
                if (!QFileInfo(path).isFile() ||
                    !QProcess::startDetached(path, {}, QFileInfo(path).absolutePath()))
                    Log(QStringLiteral("執行失敗"));
                break;
            case 4:
                Log(QStringLiteral("刪除檔案[") + path + QStringLiteral("]"));
                if (QFileInfo::exists(path) && !QFile::remove(path))
                    Log(QStringLiteral("刪除檔案-失敗"));
                break;
            case 5:
                // Libraries are not registered with a server tool on this system.
                Log(QStringLiteral("註冊DLL[") + path + QStringLiteral("]"));
                Log(QStringLiteral("註冊DLL-失敗"));
                break;
        }
    }
    Log(QStringLiteral("其他-完成"));
    Log(QString());
    return true;
}

bool InstallerRun::RegistryValues() {
    Step(QStringLiteral("註冊資訊"));
    Log(QStringLiteral("註冊資訊..."));
    for (const QString& line : info_.registry) {
        RegistryLine r;
        if (!parsed(line, ParseRegistry, &r)) return false;
        // Any root other than "LM" writes under the current user.
        Registry reg(r.root == QStringLiteral("LM") ? Registry::Root::LocalMachine
                                                    : Registry::Root::CurrentUser);
        if (!reg.OpenKey(r.key, true)) {
            Log(QStringLiteral("註冊資訊-建立路徑失敗 ") + r.root + QLatin1Char(' ') + r.key);
            return false;
        }
        const QString where = r.root + QLatin1Char(' ') + r.key + r.valueName;
        switch (r.type.unicode()) {
            case 'P':
                reg.CloseKey();
                Log(QStringLiteral("建立路徑 ") + r.root + QLatin1Char(' ') + r.key);
                break;
            case 'S':
                try {
                    reg.WriteString(r.valueName, r.value);
                } catch (const std::exception&) {
                    Log(QStringLiteral("建立字串失敗 ") + where + QLatin1Char(' ') + r.value);
                    return false;
                }
                Log(QStringLiteral("建立字串 ") + where);
                break;
            case 'I': {
                bool ok = false;
                // A value that does not read as an integer fails the same way a failed write does,
                // and stops the step.
                const int n = r.value.toInt(&ok);
                try {
                    if (ok) reg.WriteInteger(r.valueName, n);
                } catch (const std::exception&) {
                    ok = false;
                }
                if (!ok) {
                    Log(QStringLiteral("建立整數失敗 ") + where + QLatin1Char(' ') + r.value);
                    return false;
                }
                Log(QStringLiteral("建立整數 ") + where);
                break;
            }
            case '2': {
                QString error;
                const QByteArray bytes = ParseBinaryValue(r.value, &error);
                if (!error.isEmpty()) {
                    Log(error);
                    return false;
                }
                reg.WriteBinaryData(r.valueName, bytes);
                break;
            }
        }
    }
    Log(QStringLiteral("註冊資訊-完成."));
    Log(QString());
    return true;
}

// The icon the file list lays down beside the programs; the installed package's icon by its
// name when the list carries none.
QString InstallerRun::IconFile() const {
    const QString file = installFolder_ + QStringLiteral("/zelvar.svg");
    return QFileInfo(file).isFile() ? file : QStringLiteral("zelvar");
}

bool InstallerRun::WriteShortcut(const ShortcutLine& c, const QString& target, QString* error,
                                 QString* where) {
    // The target must be an existing file, not a folder.
    if (!QFileInfo(target).isFile()) {
        *error = QStringLiteral("檔案不存在");
        return false;
    }
    const QString root = shortcutFolder ? shortcutFolder(c.kind) : QString();
    if (root.isEmpty()) {
        *error = QStringLiteral("缺乏捷徑路徑");
        return false;
    }
    // Slashes and backslashes are cut from both ends of the subfolder, so "\Sales\" and "/Sales/"
    // both give the folder root/Sales.
    QString sub = c.subFolder.trimmed();
    while (sub.startsWith(QLatin1Char('\\')) || sub.startsWith(QLatin1Char('/'))) sub.remove(0, 1);
    while (sub.endsWith(QLatin1Char('\\')) || sub.endsWith(QLatin1Char('/'))) sub.chop(1);
    const QString folder = sub.isEmpty() ? root : root + QLatin1Char('/') + sub;
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("建立捷徑資料夾失敗: ") + folder;
        return false;
    }
    // A trailing ".lnk" is dropped, and an empty name falls back to the target's base name. For
    // example, " Sales.lnk " gives "Sales", and an empty name with target /opt/app/run.sh gives
    // "run".
    QString name = c.name.trimmed();
    if (name.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive)) name.chop(4);
    if (name.isEmpty()) name = QFileInfo(target).completeBaseName();
    const QFileInfo fi(target);
    QString entry = QStringLiteral("[Desktop Entry]\n");
    // Executable targets become application entries run in their own folder; other files become
    // link entries pointing at their file URL.
    if (fi.isExecutable()) {
        entry += QStringLiteral("Type=Application\nExec=\"%1\"\nPath=%2\nTerminal=false\n")
                     .arg(fi.absoluteFilePath(), fi.absolutePath());
    } else {
        // Escaped: a folder name with a blank ("Zelvar Corp") cuts a raw file URL short.
        entry += QStringLiteral("Type=Link\nURL=%1\n")
                     .arg(QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded));
    }
    entry += QStringLiteral("Name=%1\nIcon=%2\n").arg(DesktopValue(name), IconFile());
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".desktop");
    QFile::remove(file);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(entry.toUtf8()) < 0) {
        *error = QStringLiteral("建立時失敗");
        return false;
    }
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    *where = folder + QLatin1Char('/') + name;
    return true;
}

bool InstallerRun::Shortcuts() {
    Step(QStringLiteral("捷徑"));
    Log(QStringLiteral("建立捷徑..."));
    for (const QString& line : info_.shortcuts) {
        ShortcutLine c;
        if (!parsed(line, ParseShortcut, &c)) return false;
        QString where, error;
        if (!WriteShortcut(c, Expand(c.target), &error, &where)) {
            Log(QStringLiteral("捷徑建立失敗! ") + error);
            return false;
        }
        Log(QStringLiteral("建立捷徑 [") + where + QStringLiteral("]"));
    }
    Log(QStringLiteral("建立捷徑-完成"));
    Log(QString());
    return true;
}

bool InstallerRun::UninstallEntry() {
    Step(QStringLiteral("完成安裝"));
    Log(QStringLiteral("完成安裝..."));
    QString error;
    // The uninstall line is parsed like the others, and an error stops the step before any key is
    // opened.
    const ::UninstallEntry u = ParseUninstall(info_.uninstall, &error);
    if (!error.isEmpty()) {
        Log(error);
        return false;
    }
    Registry reg(Registry::Root::LocalMachine);
    if (!reg.OpenKey(
            QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + u.key,
            true)) {
        Log(QStringLiteral("建立項目失敗"));
        return false;
    }
    reg.WriteString(QStringLiteral("DisplayName"), u.displayName);
    // InstallDate is written as today's date in eight digits, year first.
    reg.WriteString(QStringLiteral("InstallDate"),
                    QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    // The uninstaller path goes through the same macro expansion as the other targets.
    reg.WriteString(QStringLiteral("UninstallString"), Expand(u.uninstaller));
    reg.WriteString(QStringLiteral("InstallPath"), installFolder_);
    reg.CloseKey();
    Log(QStringLiteral("完成安裝-OK"));
    Log(QString());
    return true;
}
