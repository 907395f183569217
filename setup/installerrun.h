// One run of the installer: the steps in their order (engine check, file copy, aliases, extra
// commands, registry, shortcuts, uninstall entry), each logged line by line. Plain code: the
// window gives the log and the step titles; the tests run it into a temporary folder.
//
// On this system the scripts' Windows places map to: the installation folder as chosen, "[S]" to
// its "bin", aliases to the database alias file, registry values to the program's settings store,
// shortcuts to desktop entries (XDG folders), and the uninstall entry to settings values beside an
// uninstall script the file list carries.
#pragma once

#include <QMap>
#include <QString>
#include <functional>

#include "core/userprompts.h"
#include "setup/installscript.h"

class InstallerRun {
  public:
    InstallerRun(const SetupResources& resources, const InstallInfo& info,
                 const QString& installFolder);

    std::function<void(const QString& line)> log;
    std::function<void(const QString& step)> stepTitle;
    // The folder of a shortcut kind (S, D, F, P, T); empty when it cannot be found. Defaults to
    // the XDG places: applications, the desktop, autostart.
    std::function<QString(QChar kind)> shortcutFolder;
    // Lets pending window messages run between lines (the window sets it).
    std::function<void()> processEvents;
    // Asks whether an alias on another company's folder moves to this installation; without
    // prompts every such alias stays.
    UserPrompts* prompts = nullptr;

    // Every step in order, each only after the earlier ones succeeded.
    bool Run();

    // Desktop entries stay in their menu folder and deletions in the installation folder: an
    // INFO line that would reach elsewhere refuses the run before anything is written.
    bool InfoTargetsInside();
    bool EngineCheck();
    bool CopyFiles();
    bool Aliases();
    bool Extras();
    bool RegistryValues();
    bool Shortcuts();
    bool UninstallEntry();

    QString InstallFolder() const { return installFolder_; }
    QString SystemFolder() const { return installFolder_ + QStringLiteral("/bin"); }

  private:
    void Log(const QString& line);
    void Step(const QString& name);
    QString Expand(const QString& text) const;
    // A script line parsed into out; a parse error is logged and gives false (the step fails).
    template <class Line>
    bool parsed(const QString& line, Line (*parse)(const QString&, QString*), Line* out);
    bool Extract(const QString& resource, const QString& target, QString* error);
    // A file already there that is a database (the shop's data, or an earlier empty one).
    static bool HoldsDatabase(const QString& target);
    bool InsideInstallFolder(const QString& target) const;
    // True when the alias stays on the company database it names now (logged).
    bool KeepsCompany(const QString& alias, const QString& path, QMap<QString, bool>* answers);
    QString IconFile() const;
    bool WriteShortcut(const ShortcutLine& c, const QString& target, QString* error,
                       QString* where);

    const SetupResources& resources_;
    InstallInfo info_;
    QString installFolder_;
};

// The installation folder for a chosen parent folder: the parent + "/" + the folder's own name
// (no doubled separator at the root).
QString InstallFolderFor(const QString& parent, const QString& folderName);
