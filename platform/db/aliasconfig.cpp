// The alias configuration file: "[NAME]" sections with "PATH=" and other keys, read with QSettings.
#include "platform/db/aliasconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include "platform/db/databaseerror.h"

namespace {

struct Config {
    QString file;
    bool loaded = false;
    // Upper-case name -> (name as written, params with upper-case keys)
    QMap<QString, QPair<QString, QMap<QString, QString>>> aliases;
};

Config& config() {
    static Config c;
    return c;
}

QString defaultFile() {
    // One file for every program of the product (the backup program reads the main program's
    // aliases), so not the running program's own configuration folder.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + "/.config";
    return dir + "/Zelvar/aliases.ini";
}

void load() {
    Config& c = config();
    if (c.file.isEmpty()) c.file = defaultFile();
    c.aliases.clear();
    c.loaded = true;
    if (!QFileInfo::exists(c.file)) return;
    QSettings s(c.file, QSettings::IniFormat);
    for (const QString& group : s.childGroups()) {
        s.beginGroup(group);
        QMap<QString, QString> params;
        for (const QString& key : s.childKeys()) {
            // An unquoted value with commas reads as a list (a server's host list): join it back.
            const QVariant v = s.value(key);
            params[key.toUpper()] = v.typeId() == QMetaType::QStringList
                                        ? v.toStringList().join(QLatin1Char(','))
                                        : v.toString();
        }
        s.endGroup();
        c.aliases[group.toUpper()] = {group, params};
    }
}

Config& loaded() {
    Config& c = config();
    if (!c.loaded) load();
    return c;
}

}  // namespace

void AliasConfig::SetConfigFile(const QString& path) {
    config().file = path;
    load();
}

QString AliasConfig::ConfigFile() {
    Config& c = config();
    if (c.file.isEmpty()) c.file = defaultFile();
    return c.file;
}

void AliasConfig::Reload() { load(); }

void AliasConfig::Save() {
    Config& c = loaded();
    QDir().mkpath(QFileInfo(c.file).absolutePath());
    // Readable by its owner only, before anything is written: an alias may give a password, and
    // the settings write a new file in the place of the old with the old one's permissions.
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    {
        QFile file(c.file);
        if (!file.exists() && file.open(QIODevice::WriteOnly)) file.close();
        file.setPermissions(ownerOnly);
    }
    QSettings s(c.file, QSettings::IniFormat);
    s.clear();
    for (const auto& entry : c.aliases) {
        s.beginGroup(entry.first);
        for (auto it = entry.second.begin(); it != entry.second.end(); ++it)
            s.setValue(it.key(), it.value());
        s.endGroup();
    }
    s.sync();
    if (s.status() != QSettings::NoError)
        throw EDatabaseError(dbeGeneral, QStringLiteral("無法寫入別名設定檔 %1").arg(c.file));
    QFile::setPermissions(c.file, ownerOnly);
}

QStringList AliasConfig::AliasNames() {
    QStringList names;
    for (const auto& entry : loaded().aliases) names << entry.first;
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool AliasConfig::IsAlias(const QString& name) { return loaded().aliases.contains(name.toUpper()); }

QMap<QString, QString> AliasConfig::GetAliasParams(const QString& name) {
    const Config& c = loaded();
    const QString key = name.trimmed().toUpper();
    auto it = c.aliases.find(key);
    if (it != c.aliases.end()) return it->second;
    // Company aliases ZELVAR1, ZELVAR12 ... fall back to the base alias's folder: the installer
    // creates only the base and the shared alias, and no part of the system creates the others.
    static const QRegularExpression company(QStringLiteral("^ZELVAR\\d+$"));
    if (company.match(key).hasMatch()) {
        auto base = c.aliases.find(BaseAlias());
        if (base != c.aliases.end()) return base->second;
    }
    return {};
}

QString AliasConfig::AliasPath(const QString& name) { return GetAliasParams(name).value("PATH"); }

QString AliasConfig::ServerConnection(const QString& name) {
    return GetAliasParams(name).value("SERVER").trimmed();
}

void AliasConfig::Add(const QString& name, const QString& path) {
    SetAliasParams(name, {{QStringLiteral("PATH"), path}});
}

void AliasConfig::SetAliasParams(const QString& name, const QMap<QString, QString>& params) {
    QMap<QString, QString> upper;
    for (auto it = params.begin(); it != params.end(); ++it) upper[it.key().toUpper()] = it.value();
    loaded().aliases[name.trimmed().toUpper()] = {name.trimmed(), upper};
}

void AliasConfig::Delete(const QString& name) { loaded().aliases.remove(name.trimmed().toUpper()); }
