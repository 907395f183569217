// AliasConfig: the engine's alias configuration: alias names (case-insensitive) mapped to database
// folders, kept in an INI file ("[ALIASNAME]" sections with "PATH=folder"). The installer and the
// backup programs use it too. An alias with "SERVER=" names a database on a server instead of a
// folder: the value is a libpq connection string or "postgresql://" URI.
//
// The file is the user's configuration folder + "/aliases.ini" unless SetConfigFile names another
// (tests use temporary folders). Changes are in memory until Save(), which leaves the file readable
// by its owner only (an alias may give a PASSWORD=). A company alias "ZELVAR" +
// digits that is not configured resolves to the folder of the base alias "ZELVAR".
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class AliasConfig {
  public:
    static void SetConfigFile(const QString& path);  // reloads from that file
    static QString ConfigFile();
    static void Reload();
    static void Save();

    static QStringList AliasNames();           // as written, sorted
    static bool IsAlias(const QString& name);  // configured (not the ZELVARn fallback)
    // The parameters of an alias ("PATH" => folder, plus any other keys stored), the ZELVARn
    // fallback included; empty when the name is unknown.
    static QMap<QString, QString> GetAliasParams(const QString& name);
    static QString AliasPath(const QString& name);  // "PATH"; empty when unknown
    // The server connection of a server alias ("SERVER"); empty for a folder alias.
    static QString ServerConnection(const QString& name);
    static void Add(const QString& name, const QString& path);  // replaces an existing one
    static void SetAliasParams(const QString& name, const QMap<QString, QString>& params);
    static void Delete(const QString& name);
    static QString BaseAlias() { return QStringLiteral("ZELVAR"); }
    static QString SharedAlias() { return QStringLiteral("ZELVARSHARE"); }
};
