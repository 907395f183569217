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

bool DefaultDatabase::Prepare(QString* error) {
    try {
        QString folder = AliasConfig::AliasPath(AliasConfig::BaseAlias());
        if (folder.isEmpty()) {
            // No alias yet: the first run, or a configuration that was removed.
            folder = Folder();
            if (!QFileInfo::exists(folder)) {
                TDatabase::CreateDatabase(folder);
            } else if (!TDatabase::DatabaseExists(folder)) {
                *error = QStringLiteral("資料庫資料夾 %1 中找不到資料庫檔案，\r\n程式無法啟動。")
                             .arg(QDir::toNativeSeparators(folder));
                return false;
            }
            AliasConfig::Add(AliasConfig::BaseAlias(), folder);
            AliasConfig::Add(AliasConfig::SharedAlias(), folder);
            AliasConfig::Save();
        } else if (!TDatabase::DatabaseExists(folder)) {
            // A user who sees an empty database would think the data lost: refuse instead.
            *error = QStringLiteral("找不到資料庫：%1\r\n請確認資料庫檔案是否存在後再啟動程式。")
                         .arg(QDir::toNativeSeparators(folder));
            return false;
        }
        if (AliasConfig::AliasPath(AliasConfig::SharedAlias()).isEmpty()) {
            AliasConfig::Add(AliasConfig::SharedAlias(), folder);
            AliasConfig::Save();
        }
        // Tables registered since the database was made are added with their seed rows.
        SchemaRegistry::CreateMissing(folder, false);
        return true;
    } catch (const EDatabaseError& e) {
        *error = e.Message();
        return false;
    }
}
