// First-run set-up and later-run checks of the default database folder.
#include "defaultdatabase.h"

#include <QDir>
#include <QFileInfo>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/schemaregistry.h"

QString DefaultDatabase::Folder() {
    return QDir::current().absoluteFilePath(QStringLiteral("data"));
}

namespace {

bool named(const QString& alias) {
    return !AliasConfig::AliasPath(alias).isEmpty() ||
           !AliasConfig::ServerConnection(alias).isEmpty();
}

}  // namespace

bool DefaultDatabase::Prepare(QString* error) {
    try {
        // A shop whose database is on a server: it is brought forward there, and nothing is made
        // here (an empty local database would hide the shop's data behind the same aliases).
        if (!AliasConfig::ServerConnection(AliasConfig::BaseAlias()).isEmpty()) {
            if (!named(AliasConfig::SharedAlias())) {
                AliasConfig::SetAliasParams(AliasConfig::SharedAlias(),
                                            AliasConfig::GetAliasParams(AliasConfig::BaseAlias()));
                AliasConfig::Save();
            }
            TDatabase server(QStringLiteral("ZELVAR_STARTUP"), AliasConfig::BaseAlias());
            SchemaRegistry::Upgrade(server);
            return true;
        }
        QString folder = AliasConfig::AliasPath(AliasConfig::BaseAlias());
        const bool aliased = !folder.isEmpty();
        if (!aliased) {
            // No alias yet: the first run, or a configuration that was removed.
            folder = Folder();
            if (!QFileInfo::exists(folder)) {
                TDatabase::CreateDatabase(folder);
            } else if (!TDatabase::DatabaseExists(folder)) {
                *error = QStringLiteral("資料庫資料夾 %1 中找不到資料庫檔案，\r\n程式無法啟動。")
                             .arg(QDir::toNativeSeparators(folder));
                return false;
            }
        } else if (!TDatabase::DatabaseExists(folder)) {
            // A user who sees an empty database would think the data lost: refuse instead.
            *error = QStringLiteral("找不到資料庫：%1\r\n請確認資料庫檔案是否存在後再啟動程式。")
                         .arg(QDir::toNativeSeparators(folder));
            return false;
        }
        // A database of an older program is brought forward: tables registered since are added
        // with their seed rows, tables gain their new fields and indexes. A file that is empty,
        // damaged, not ours or of a newer program is refused here, untouched, before any alias
        // points at it.
        SchemaRegistry::Upgrade(folder);
        if (!aliased) {
            AliasConfig::Add(AliasConfig::BaseAlias(), folder);
            AliasConfig::Add(AliasConfig::SharedAlias(), folder);
            AliasConfig::Save();
        }
        if (!named(AliasConfig::SharedAlias())) {
            AliasConfig::Add(AliasConfig::SharedAlias(), folder);
            AliasConfig::Save();
        }
        return true;
    } catch (const EDatabaseError& e) {
        *error = e.Message();
        return false;
    }
}
