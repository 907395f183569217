// First-run set-up and later-run checks of the default database folder.
#include "defaultdatabase.h"

#include <QDir>
#include <QFileInfo>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/schema/schemaregistry.h"

QString DefaultDatabase::Folder() {
    return QDir::current().absoluteFilePath(QStringLiteral("data"));
}

namespace {

bool named(const QString& alias) {
    return !AliasConfig::AliasPath(alias).isEmpty() ||
           !AliasConfig::ServerConnection(alias).isEmpty();
}

const QString kMoveToServer = QStringLiteral(
    "\r\n要把本機的公司資料搬到伺服器，請在一個空的伺服器資料庫上執行 "
    "Strelm --to-server。");

// The server database the base alias names becomes an empty company when it holds no table, as
// the embedded default does on the first run; one holding tables of another program is refused,
// untouched.
void makeEmptyServerCompany() {
    const QMap<QString, QString> params = AliasConfig::GetAliasParams(AliasConfig::BaseAlias());
    try {
        TDatabase::CreateServerDatabase(AliasConfig::ServerConnection(AliasConfig::BaseAlias()),
                                        params.value(QStringLiteral("USER NAME")),
                                        params.value(QStringLiteral("PASSWORD")));
    } catch (const EDatabaseError& e) {
        if (e.Code() != dbeDamaged) throw;
        throw EDatabaseError(e.Code(), e.Message() + kMoveToServer, e.Detail());
    }
}

}  // namespace

bool DefaultDatabase::Prepare(QString* error) {
    try {
        // An alias on file that names neither a folder nor a server (a "SERVER=" left blank)
        // points at no database: refused as a missing one is, never taken for a first run that
        // would make an empty company and turn the aliases to it.
        for (const QString& alias : {AliasConfig::BaseAlias(), AliasConfig::SharedAlias()})
            if (AliasConfig::IsAlias(alias) && !named(alias)) {
                *error = QStringLiteral(
                             "找不到資料庫：別名 %1 沒有指定資料庫的資料夾或伺服器\r\n"
                             "請確認別名設定後再啟動程式。")
                             .arg(alias);
                return false;
            }
        // A shop whose database is on a server: it is brought forward there, and nothing is made
        // here (an empty local database would hide the shop's data behind the same aliases).
        if (!AliasConfig::ServerConnection(AliasConfig::BaseAlias()).isEmpty()) {
            makeEmptyServerCompany();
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
