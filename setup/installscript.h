// The installer's two scripts, INFO and LIST: reading a carried script, the syntax of every
// command with its parse errors, and the path macros. Plain code, no widgets: the installer
// window and the tests share it.
//
// A parse function returns the parsed fields, or sets `error` to the text the installer logs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The files the installer carries, by resource name (compared without regard to case).
class SetupResources {
  public:
    virtual ~SetupResources() = default;
    // The bytes of a resource; on failure `error` is "不存在", "取得失敗" or "取得大小失敗".
    virtual QByteArray Load(const QString& name, QString* error) const = 0;
};

// Resources kept as files of one folder, named after the resource.
class FolderResources : public SetupResources {
  public:
    explicit FolderResources(const QString& folder) : folder_(folder) {}
    QByteArray Load(const QString& name, QString* error) const override;

  private:
    QString folder_;
};

// Splits a script at every CR or LF, trims each line of blanks and control characters, and drops
// empty lines and comments ("'"); the last line counts without a line end. Big5 text.
QStringList ScriptLines(const QByteArray& bytes);
// Loads and splits a script resource; on failure `error` is "資源[" + name + "] " + the cause.
QStringList ReadScript(const SetupResources& resources, const QString& name, QString* error);

// INFO as the installer holds it for the run.
struct InstallInfo {
    QString title;                                     // T
    QString uninstall;                                 // U, the last one
    QString defaultFolder;                             // P, without a trailing "\"
    QString folderName;                                // the last folder name of P
    QStringList aliases, shortcuts, extras, registry;  // A, C, E, R lines in file order
};
// False with `error` "無效參數" when INFO holds an unknown command letter or no title.
bool ParseInfo(const QStringList& lines, InstallInfo* info, QString* error);

struct UninstallEntry {
    QString key, displayName, uninstaller;
};
UninstallEntry ParseUninstall(const QString& text, QString* error);

struct AliasLine {
    QString name, path;
};
AliasLine ParseAlias(const QString& line, QString* error);

struct RegistryLine {
    QChar type;    // P, S, I or 2
    QString root;  // "LM" or "CU"
    QString key;   // the key path (with its trailing "\" for values)
    QString valueName;
    QString value;
};
RegistryLine ParseRegistry(const QString& line, QString* error);
// The bytes of a type-2 value: three decimal digits per byte.
QByteArray ParseBinaryValue(const QString& value, QString* error);

struct ShortcutLine {
    QChar kind;  // S, D, F, P or T
    QString subFolder, name, target;
};
ShortcutLine ParseShortcut(const QString& line, QString* error);

struct ExtraLine {
    int code = 0;  // 1 to 5
    QString target;
};
ExtraLine ParseExtra(const QString& line, QString* error);

struct ListLine {
    QString resource, target;
};
ListLine ParseListLine(const QString& line, QString* error);

// "[I]" or "[S]" at the very beginning is replaced by the folder; elsewhere the text stays. The
// Windows separators of the scripts become "/".
QString ExpandMacros(const QString& text, const QString& installFolder,
                     const QString& systemFolder);
