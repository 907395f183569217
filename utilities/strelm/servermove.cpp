// The move of a company database from a folder to a server, through the data layer's copy.
#include "utilities/strelm/servermove.h"

#include <QDir>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/schema/databasecopy.h"
#include "platform/db/server/pgconninfo.h"

namespace {

// This temporary alias carries the server connection during the copy. It is deleted at the end
// whatever the outcome, and it is skipped when the real aliases are rewritten.
const QString kTarget = QStringLiteral("STRELM$SERVER");

TServerMove failed(const QString& text) { return {false, text}; }

}  // namespace

TServerMove MoveToServer(const QString& alias, const QString& connection,
                         const std::function<void(int done, int total)>& progress) {
    // The three checks run in this order: the connection is not blank, the alias is not already on
    // a server, and the folder database exists. Each failure returns before any database or alias
    // is touched.
    if (connection.trimmed().isEmpty()) return failed(QStringLiteral("請輸入資料庫伺服器的連線。"));
    if (!AliasConfig::ServerConnection(alias).isEmpty())
        return failed(QStringLiteral("別名 %1 的資料庫已經在資料庫伺服器上。").arg(alias));
    const QString folder = AliasConfig::AliasPath(alias);
    if (folder.isEmpty() || !TDatabase::DatabaseExists(folder))
        return failed(QStringLiteral("找不到資料庫別名 %1 的資料庫。").arg(alias));
    // The aliases keep the connection without its password: their file is no place for it.
    const QString password = zelvar::db::conninfo::password(connection.trimmed());
    const QString kept = password.isEmpty()
                             ? connection.trimmed()
                             : zelvar::db::conninfo::keyValues(connection.trimmed(), {}, nullptr);
    TServerMove result;
    // The temporary alias gets the full connection, password included, because the copy itself has
    // to log in. Only the aliases saved afterwards receive kept.
    AliasConfig::SetAliasParams(kTarget, {{QStringLiteral("SERVER"), connection.trimmed()}});
    try {
        TDatabase::CreateServerDatabase(connection.trimmed());
        TDatabase from(QStringLiteral("STRELM$FROM"), alias);
        TDatabase to(QStringLiteral("STRELM$TO"), kTarget);
        CopyDatabase(from, to, progress);
        // A table listed as differing by the row and sum checks turns the whole move into a
        // failure, and in that case no alias is rewritten.
        const QStringList differing = DifferingTables(DatabaseChecks(from), DatabaseChecks(to));
        if (!differing.isEmpty()) {
            result = failed(QStringLiteral("複製後核對不符，別名沒有改變：%1")
                                .arg(differing.join(QStringLiteral(", "))));
        } else {
            // Every alias on the folder (the shared one too) goes to the server together.
            const QString here = QDir(folder).canonicalPath();
            for (const QString& name : AliasConfig::AliasNames()) {
                if (name.compare(kTarget, Qt::CaseInsensitive) == 0) continue;
                const QString path = AliasConfig::AliasPath(name);
                // Aliases are matched by canonical path, so an alias that names the same folder
                // through another spelling or a link moves too. An alias whose path no longer
                // exists yields an empty canonical path and is skipped.
                if (path.isEmpty() || QDir(path).canonicalPath() != here) continue;
                auto params = AliasConfig::GetAliasParams(name);
                // With PATH removed and SERVER set, the alias names only the server from now on.
                params.remove(QStringLiteral("PATH"));
                params.insert(QStringLiteral("SERVER"), kept);
                AliasConfig::SetAliasParams(name, params);
            }
            result = {true, QStringLiteral("資料庫已複製到資料庫伺服器並核對無誤，別名 %1 "
                                           "已改為使用資料庫伺服器。")
                                .arg(alias)};
            if (!password.isEmpty())
                result.message += QStringLiteral(
                    "\n連線的密碼沒有寫入別名設定檔，請把它寫在 ~/.pgpass（只有自己能讀取，"
                    "權限 0600）。");
        }
    } catch (const EDatabaseError& e) {
        result = failed(QStringLiteral("無法移到資料庫伺服器，別名沒有改變。\n") + e.Message());
    }
    // Every path that reaches this point releases the connections and drops the temporary alias.
    // The alias file is saved only on success, so a failed move leaves the saved aliases as they
    // were.
    TDatabase::ReleaseAll();
    AliasConfig::Delete(kTarget);
    if (result.ok) AliasConfig::Save();
    return result;
}
