// The packing groups and the pack run over raw connections of the database files.
#include "maintenance/tablepacking.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/sqlite/sqliteconnection.h"

namespace {

// The tables string is split on single spaces, with empty parts dropped, so a doubled space adds
// no empty table name. `what` is placed into the status message shown while the group is packed.
TPackGroup group(const char* box, const char* caption, const char* what, const char* tables) {
    TPackGroup g;
    g.box = QString::fromLatin1(box);
    g.caption = QString::fromUtf8(caption);
    g.status = QStringLiteral("目前正在做%1重整，請稍候...").arg(QString::fromUtf8(what));
    g.tables = QString::fromLatin1(tables).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return g;
}

// Owns one raw handle to one database file, closed when the object goes. The unique_ptrs in
// PackDatabase therefore close every file on any exit path. file is kept only for error messages.
struct Connection {
    sqlite3* db = nullptr;
    QString file;
    ~Connection() {
        if (db) sqlite3_close(db);
    }
    // SQLITE_FULL becomes dbeDiskFull and every other code dbeSqlError. The message is the
    // engine's last error text, a line break, then the file path. A failed open still leaves a
    // handle whose message fail can read.
    [[noreturn]] void fail(int rc) const {
        throw EDatabaseError(rc == SQLITE_FULL ? dbeDiskFull : dbeSqlError,
                             QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral("\r\n") +
                                 QDir::toNativeSeparators(file));
    }
    // Returns the engine's code without raising. PackDatabase needs this to tell a busy file from
    // a real failure.
    int exec(const QString& sql) const {
        return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    // Raises through fail on any code other than SQLITE_OK.
    void run(const QString& sql) const {
        const int rc = exec(sql);
        if (rc != SQLITE_OK) fail(rc);
    }
    // Sets the journal mode; the mode in force afterwards, or empty with the error in rc.
    QString journalMode(const char* mode, int* rc) const {
        sqlite3_stmt* s = nullptr;
        *rc = sqlite3_prepare_v2(db, (QByteArray("PRAGMA journal_mode = ") + mode).constData(), -1,
                                 &s, nullptr);
        QString now;
        if (*rc == SQLITE_OK) {
            const int step = sqlite3_step(s);
            if (step == SQLITE_ROW)
                now = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            *rc = sqlite3_finalize(s);
        }
        return now;
    }
    // Names compare by upper(), so "buyer" finds BUYER. SQLITE_TRANSIENT makes the engine copy the
    // bytes before n goes out of scope.
    bool hasTable(const QString& name) const {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT 1 FROM sqlite_master WHERE type = 'table' AND upper(name) = "
                           "upper(?1)",
                           -1, &s, nullptr);
        const QByteArray n = name.toUtf8();
        sqlite3_bind_text(s, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
        return found;
    }
};

}  // namespace

QString ServerPackMessage() {
    return QStringLiteral("這個資料庫在資料庫伺服器上，空間由伺服器自行整理，不需要重整資料表。");
}

// Built once on first call. Positions 0 to 4 in this vector are the group numbers that
// PackDatabase's groups argument refers to.
const std::vector<TPackGroup>& PackGroups() {
    static const std::vector<TPackGroup> groups = {
        group("CUSFAC_CBOX", "客戶廠商資料", "客戶廠商資料",
              "BUYER CFCLASS COMPANY CUSFAC GMONEY GMONEYG GMONEYO GMONEYOB GMONEYP LOGIN "
              "LOGINUSE PAPERKEY PAYWAYS PAYWAYS1 PAYWAYS2 PHRASE01 PHRASE02 PHRASE03 PHRASE04 "
              "PHRASE05 PHRASE06 PHRASE07 POWERA SALES SYSTEMS TESTTBL USERA"),
        group("SALES_CBOX", "進銷貨資料", "進銷貨資料",
              "BORROW BORROWR BORROWRS BORROWS BUY BUYS INDATA INDATAB INDATABS INDATAS LEND "
              "LENDR LENDRS LENDS ORDERA ORDERS OUTDATA OUTDATAS OUTDATB OUTDATBS OUTTEMP "
              "OUTTEMPS PMONEY PMONEYG PMONEYI PMONEYIB PMONEYP PREGET PREGETS PREGETT PREGETTS "
              "PREPAYS PREPAYT PREPAYTS QTYHIST QUERYA QUERYS QUOTE QUOTES RECALC RECALCS RECOUNT "
              "RECOUNTS REPORTSET"),
        group("GOODS_CBOX", "產品資料", "產品資料",
              "ADJUST ADJUSTS GIFTBUY GIFTCOST GIFTS GOODS GOODSIO GOODSIOS GOODTYPE HISTORY "
              "MOVEA MOVES STOCK STORE"),
        group("INDUSTRY_CBOX", "加工拆解資料", "加工拆解資料",
              "ASSE ASSEBAK ASSEBAKS ASSEGET ASSEGETS ASSEIN ASSES BOM DECBACK DECGET DECIN "
              "DECOMP DECOMPS"),
        group("STORE_CBOX", "門市零售資料", "門市零售資料",
              "CHANGEA PIC1 PIC2 PIC3 RETAILS RETAILSS RETAILU TURNOVER"),
    };
    return groups;
}

TPackOutcome PackDatabase(const QString& folder, const std::vector<int>& groups,
                          const std::function<void(int, int, int)>& progress) {
    // An empty selection opens nothing and reports Packed.
    if (groups.empty()) return TPackOutcome::Packed;
    // Packing rewrites the files of a folder; a server keeps its own space.
    if (folder.isEmpty()) throw EDatabaseError(dbeGeneral, ServerPackMessage());
    std::vector<std::unique_ptr<Connection>> files;
    // Only files present in the folder are opened; absent ones are skipped. If none exist,
    // dbeDatabaseNotFound is raised.
    for (const QString& name : TDatabase::DatabaseFiles()) {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path)) continue;
        auto c = std::make_unique<Connection>();
        c->file = path;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &c->db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            c->fail(SQLITE_CANTOPEN);
        // The program's SQL functions are registered on each raw connection before any statement
        // runs on it.
        zelvar::db::registerSqlFunctions(c->db);
        files.push_back(std::move(c));
    }
    if (files.empty())
        throw EDatabaseError(dbeDatabaseNotFound,
                             QStringLiteral("找不到資料庫：") + QDir::toNativeSeparators(folder));
    // Leaving the write-ahead journal needs the database file to itself: any other connection,
    // idle or not, keeps it from happening, without waiting.
    for (size_t i = 0; i < files.size(); ++i) {
        // Switching to DELETE is the in-use test. If file i is busy or locked, files 0..i-1,
        // already switched, go back to WAL and nothing is rewritten. For example, with three files
        // and the second busy, only the first is switched back.
        const int rc = files[i]->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            for (size_t j = 0; j < i; ++j)
                files[j]->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            return TPackOutcome::InUse;
        }
        // Any other failing code is raised as EDatabaseError.
        if (rc != SQLITE_OK) files[i]->fail(rc);
    }
    // The results are ignored on purpose. This runs on both the normal and the error path, and the
    // error path must still rethrow the original exception.
    auto backToWal = [&] {
        for (const auto& c : files) c->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    };
    try {
        for (int g : groups) {
            // at() throws for a group number outside the vector. That happens inside the try, so
            // files still return to WAL.
            const TPackGroup& group = PackGroups().at(static_cast<size_t>(g));
            const int total = static_cast<int>(group.tables.size());
            // Progress for a group of 13 tables is reported as 0, then 1 through 13 after each
            // table.
            if (progress) progress(g, 0, total);
            for (int t = 0; t < total; ++t) {
                // Each table is looked for in every file, and REINDEX runs only where that table
                // exists.
                for (const auto& c : files)
                    if (c->hasTable(group.tables[t]))
                        c->run(QStringLiteral("REINDEX \"%1\"").arg(group.tables[t]));
                if (progress) progress(g, t + 1, total);
            }
        }
        // VACUUM runs once per file, after every selected group has been reindexed.
        for (const auto& c : files) c->run(QStringLiteral("VACUUM"));
    } catch (...) {
        backToWal();
        throw;
    }
    backToWal();
    return TPackOutcome::Packed;
}
