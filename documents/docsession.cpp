// The work copy of a document's lines and the short write transaction that stores a document.
#include "documents/docsession.h"

#include <QHash>
#include <QRegularExpression>
#include <utility>

#include "core/boundstatement.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/dataset/query.h"

using zelvar::db::LightStatement;

namespace {

// The open session of each database folder in this program (its handle is shared by every
// connection of the program to the folder).
QHash<const void*, const TDocSession*>& openSessions() {
    static QHash<const void*, const TDocSession*> sessions;
    return sessions;
}

const void* folderKey(TDatabase& db) { return db.ensureStore(); }

const QString kOtherWorkstation = QStringLiteral("其他工作站正在寫入資料，請稍後再試!");
const QString kLinesLost = QStringLiteral(
    "與資料庫伺服器的連線中斷，這張單據輸入中的明細已經遺失，單據沒有存入。\n"
    "請取消這張單據後重新輸入。");

}  // namespace

TDocSession::TDocSession(TDatabase& db, QString linesTable, QString noField)
    : db_(db),
      linesTable_(std::move(linesTable)),
      noField_(std::move(noField)),
      workTable_(QStringLiteral("WORK_") + linesTable_) {}

TDocSession::~TDocSession() {
    try {
        End();
    } catch (...) {
    }
}

QString TDocSession::LinesTable() const { return open_ ? workTable_ : linesTable_; }

bool TDocSession::Begin(const QString& storedNo) {
    const void* key = folderKey(db_);
    const TDocSession* holder = openSessions().value(key);
    if (holder && holder != this && holder->holdsWorkCopy()) return false;
    if (open_) End();
    prepareWorkTable();
    // Emptied now: what it held before is no one's to lose.
    rowsLost_ = db_.RowsLost(workTable_);
    storedNo_ = storedNo;
    storedSqnos_.clear();
    if (!storedNo.isEmpty()) {
        // By name: a field added by an upgrade stands elsewhere in the stored table than in a
        // table made from its declaration.
        const QString list = QStringLiteral("SQNO,") + columns_.join(',');
        ExecBound(db_,
                  QStringLiteral("INSERT INTO temp.%1 (%4) SELECT %4 FROM main.%2 WHERE %3 = :NO")
                      .arg(workTable_, linesTable_, noField_, list),
                  {{"NO", storedNo}});
        LightStatement q(db_, QStringLiteral("SELECT SQNO FROM temp.%1").arg(workTable_));
        while (q.next()) storedSqnos_.insert(q.int64(0));
    }
    openSessions().insert(key, this);
    open_ = true;
    return true;
}

bool TDocSession::holdsWorkCopy() const { return open_ && db_.RowsLost(workTable_) == rowsLost_; }

void TDocSession::End() {
    if (!open_) return;
    open_ = false;
    // By holder, not by folder: the folder's handle may have been released and made anew.
    for (auto it = openSessions().begin(); it != openSessions().end();)
        it = it.value() == this ? openSessions().erase(it) : std::next(it);
    // Neither dropped nor emptied here: the next document's preparation empties it anyway, and a
    // save spares its last statement (a round trip on a server). Nothing reads it while closed.
    storedNo_.clear();
    storedSqnos_.clear();
}

// The work table lives as long as the connection: made once from the stored table's own
// declaration (so it has its columns, types and row ids), emptied here, and made anew only when
// the stored table's declaration changed (a restructure) or the connection was opened again.
void TDocSession::prepareWorkTable() {
    columns_.clear();
    for (const QString& c : db_.PrepareWorkCopy(linesTable_, workTable_))
        if (c.compare(QStringLiteral("SQNO"), Qt::CaseInsensitive) != 0) columns_ << c;
}

void TDocSession::WriteLines(const QString& newNo) {
    if (!open_) return;
    if (!holdsWorkCopy()) throw EDatabaseError(dbeConnectionLost, kLinesLost);
    if (!storedNo_.isEmpty())
        ExecBound(db_,
                  QStringLiteral("DELETE FROM main.%1 WHERE %2 = :NO").arg(linesTable_, noField_),
                  {{"NO", storedNo_}});
    // The lines are stored under the header's number as it is now. They follow it in the work
    // copy as it changes (see numberChanged), so mostly they carry it already; written as they
    // are stored, not by a write of the work copy first.
    QStringList selected;
    for (const QString& c : columns_)
        selected << (c.compare(noField_, Qt::CaseInsensitive) == 0 ? QStringLiteral(":NO") : c);
    const bool numbered = selected.contains(QStringLiteral(":NO"));
    // Lines read from the store go back under their own SQNO; typed ones take fresh ones, in the
    // order they were typed.
    const QString list = columns_.join(',');
    const QString values = selected.join(',');
    if (storedSqnos_.isEmpty()) {
        // A new document's text is the same every time: prepared once, not parsed per save.
        LightStatement s(
            db_,
            QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM temp.%4 ORDER BY SQNO")
                .arg(linesTable_, list, values, workTable_),
            LightStatement::Native{linesTable_});
        if (numbered) s.bind(QStringLiteral("NO"), newNo);
        s.exec();
        return;
    }
    // A stored one's lines named by a bound list, so that the texts stay the same; written
    // through the table's own statements, which refuse a text longer than its field as a new
    // document's are.
    QStringList kept;
    for (qint64 id : storedSqnos_) kept << QString::number(id);
    const auto insert = [&](const QString& columns, const QString& from, const QString& which) {
        LightStatement s(
            db_,
            QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM temp.%4 WHERE "
                           "%5 SQNO IN (SELECT CAST(value AS REAL) FROM json_each(:KEPT)) "
                           "ORDER BY SQNO")
                .arg(linesTable_, columns, from, workTable_, which),
            LightStatement::Native{linesTable_});
        s.bind(QStringLiteral("KEPT"), QLatin1Char('[') + kept.join(',') + QLatin1Char(']'));
        if (numbered) s.bind(QStringLiteral("NO"), newNo);
        s.exec();
    };
    insert(QStringLiteral("SQNO,") + list, QStringLiteral("SQNO,") + values, QString());
    insert(list, values, QStringLiteral("NOT"));
}

void WriteTransactionBegin(TDatabase& db) {
    try {
        db.StartTransaction();
    } catch (const EDatabaseError& e) {
        if (e.Code() == dbeLocked) throw EDatabaseError(dbeLocked, kOtherWorkstation);
        throw;
    }
}

void WriteTransaction(TDatabase& db, const std::function<void()>& work) {
    WriteTransactionBegin(db);
    CommitOrRollBack(db, work);
}
