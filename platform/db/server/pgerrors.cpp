// Internal: the server's errors in the user's terms (PgSession::raise).
#include "platform/db/databaseerror.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgsession.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

namespace {

QString lockedMessage() {
    return QStringLiteral(
        "資料庫正被其他工作站鎖定，請稍後再試 (the database is locked by another "
        "workstation; try again later)");
}

}  // namespace

// Turns a failed result, or the connection's own error when r is null, into an EDatabaseError. The
// states are checked in order and the first match throws; anything unmatched ends as the generic
// SQL error. With r null the state is empty, so only the connection check below can apply before
// that.
void PgSession::raise(pg_result* r, const QString& sql) {
    const QString state = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : "";
    const QString msg =
        QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_)).trimmed();
    // The SQL, cut to its first 2000 characters, is added only to the table-not-found,
    // subquery-rows and generic messages.
    const QString where = sql.isEmpty() ? QString() : QStringLiteral("\nSQL: ") + sql.left(2000);
    // PostgreSQL's lock not available, deadlock and serialization failure all reach the user as
    // the same retry-later lock message, without the SQL.
    if (state == "55P03" || state == "40P01" || state == "40001")
        throw EDatabaseError(dbeLocked, lockedMessage());
    // The cancel the user asked for, not a server's statement timeout (the same state).
    if (pglibpq::stoppedByUser(conn_) && state == "57014")
        throw EDatabaseError(dbeStopped, QStringLiteral("剛才的動作已依您的要求停止，沒有完成。"),
                             msg);
    if (state == "23505")
        throw EDatabaseError(dbeKeyViolation,
                             QStringLiteral("索引鍵重複 (Key violation): %1").arg(msg));
    if (state == "23502")
        throw EDatabaseError(
            dbeRequired, QStringLiteral("欄位必須有值 (a required field is blank): %1").arg(msg));
    // Only check constraints named len$... become value-too-long; any other check violation falls
    // through to the generic SQL error.
    if (state == "23514") {
        const QString constraint =
            QString::fromUtf8(PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME));
        if (constraint.startsWith(QLatin1String("len$"))) {
            // The field is the third '$'-separated part, upper-cased: for example "len$items$code"
            // gives CODE.
            const QString field = constraint.section('$', 2).toUpper();
            throw EDatabaseError(
                dbeValueTooLong,
                QStringLiteral("欄位 %1 的值太長 (value too long for field %1)").arg(field));
        }
    }
    if (state == "42P01") {
        // The table name is whatever stands between the message's first pair of double quotes,
        // upper-cased because the server holds names in lower case.
        QString t = msg.section('"', 1, 1).toUpper();
        throw EDatabaseError(dbeTableNotFound,
                             QStringLiteral("找不到資料表 %1 (table not found)%2").arg(t, where));
    }
    if (state == "21000")
        throw EDatabaseError(
            dbeSubqueryRows,
            QStringLiteral(
                "單列子查詢傳回了多於一列 (single-row subquery produced more than one row)%1")
                .arg(where));
    if (state == "53100")
        throw EDatabaseError(dbeDiskFull,
                             QStringLiteral("資料庫伺服器的磁碟空間已滿，資料無法寫入。\n"
                                            "請清出磁碟空間後再試一次，剛才的動作沒有存入。"));
    if (state == "25006" || state == "42501")
        throw EDatabaseError(dbeReadOnly, QStringLiteral("資料庫伺服器拒絕寫入：%1").arg(msg));
    // Connection-exception (08) and operator-intervention (57P) states, or a connection that is no
    // longer OK, mark the session lost before the generic error is thrown.
    if (state.startsWith("08") || state.startsWith("57P") || !conn_ ||
        PQstatus(conn_) != CONNECTION_OK) {
        lose();
        lostConnection();
    }
    throw EDatabaseError(dbeSqlError, QStringLiteral("SQL 錯誤 (SQL error): %1%2").arg(msg, where));
}

}  // namespace zelvar::db
