// Whole-database copy and its checks, through the layer's handles: the same code reads and writes
// either engine.
#include "platform/db/schema/databasecopy.h"

#include <algorithm>
#include <cmath>

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/schema/catalog.h"
#include "platform/db/store.h"

using zelvar::db::Handle;
using zelvar::db::Stmt;
using zelvar::db::Store;

namespace {

// Below what either engine takes to a statement, and below the length of a described statement's
// parameter list (4 bytes each) that the server's client library accepts (30,000 bytes).
constexpr int kParametersPerInsert = 7000;
constexpr int kRowsPerInsert = 500;

bool isNumber(TFieldType t) {
    return t == ftFloat || t == ftCurrency || t == ftSmallint || t == ftInteger || t == ftAutoInc;
}

// FNV-1a of a value's UTF-8 bytes; NULL hashes apart from the empty text. Worked out here rather
// than by either engine, so both give the same number for the same texts.
quint64 textHash(const Stmt& s, int column) {
    quint64 h = 14695981039346656037ULL;
    if (s.isNull(column)) return h ^ 1;
    for (const char c : s.text(column).toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace

bool TTableCheck::operator==(const TTableCheck& o) const {
    if (table != o.table || rows != o.rows || fields != o.fields || sums.size() != o.sums.size() ||
        texts != o.texts || digests != o.digests)
        return false;
    for (size_t i = 0; i < sums.size(); ++i)
        if (std::fabs(sums[i] - o.sums[i]) > 1e-6 * std::max(1.0, std::fabs(sums[i]))) return false;
    return true;
}

void CopyDatabase(TDatabase& from, TDatabase& to,
                  const std::function<void(int done, int total)>& progress) {
    Store* source = from.ensureStore();
    Store* target = to.ensureStore();
    if (!target->tableNames().isEmpty())
        throw EDatabaseError(dbeTableExists,
                             QStringLiteral("目標資料庫不是空的，不能複製到裡面。"));
    const QStringList tables = source->tableNames();
    Handle& out = target->main();
    out.begin();
    try {
        int done = 0;
        for (const QString& name : tables) {
            TableDef def = *source->table(name);
            def.name = name;
            def.autonomous = source->isAutonomousTable(name);
            zelvar::db::catalog::create(out, def);
            QStringList cols;
            for (const FieldDef& f : def.fields)
                cols << zelvar::db::catalog::ident(f.name.toUpper());
            Stmt read(source->handleFor(name),
                      QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                          .arg(cols.join(", "), zelvar::db::catalog::ident(name)));
            // Rows go over many to a statement: on a server each statement is a round trip and a
            // savepoint, and a row at a time takes minutes at a shop's size.
            const int width = static_cast<int>(def.fields.size()) + 1;
            const int batch = std::clamp(kParametersPerInsert / width, 1, kRowsPerInsert);
            const QString row =
                QStringLiteral("(?") + QStringLiteral(", ?").repeated(width - 1) + QLatin1Char(')');
            const auto insert = [&](int rows) {
                QStringList values;
                for (int i = 0; i < rows; ++i) values << row;
                return QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES %3")
                    .arg(zelvar::db::catalog::ident(name), cols.join(", "), values.join(", "));
            };
            std::vector<QVariant> pending;
            pending.reserve(static_cast<size_t>(batch * width));
            const auto flush = [&](Stmt& write) {
                write.bindAll(pending);
                write.step();
                write.reset();
                pending.clear();
            };
            Stmt full(out, insert(batch));
            while (read.step()) {
                pending.push_back(QVariant::fromValue<qint64>(read.int64(0)));
                for (size_t i = 0; i < def.fields.size(); ++i)
                    pending.push_back(read.value(static_cast<int>(i) + 1, def.fields[i].type));
                if (pending.size() == static_cast<size_t>(batch * width)) flush(full);
            }
            if (!pending.empty()) {
                Stmt rest(out, insert(static_cast<int>(pending.size()) / width));
                flush(rest);
            }
            // Rows made later are numbered after the copied ones.
            zelvar::db::catalog::rowidsGiven(out, name);
            zelvar::db::catalog::setLastNumber(
                out, name, zelvar::db::catalog::lastNumber(source->handleFor(name), name));
            out.touch(name);
            if (progress) progress(++done, static_cast<int>(tables.size()));
        }
        // A server plans by its statistics of each table, which nothing has gathered yet: until
        // its own maintenance comes, a header would be read again for every header. Inside the
        // transaction, which they see the rows of, so that the copy is whole or not at all.
        if (target->isServer() && !tables.isEmpty()) {
            QStringList names;
            for (const QString& name : tables) names << zelvar::db::catalog::ident(name);
            out.exec(QStringLiteral("ANALYZE ") + names.join(QStringLiteral(", ")));
        }
        out.commit();
    } catch (...) {
        try {
            if (out.inTransaction()) out.rollback();
        } catch (...) {
        }
        target->forget(QString());
        throw;
    }
    target->forget(QString());
}

std::vector<TTableCheck> DatabaseChecks(TDatabase& db) {
    Store* store = db.ensureStore();
    std::vector<TTableCheck> out;
    for (const QString& name : store->tableNames()) {
        const auto def = store->table(name);
        if (!def) continue;
        TTableCheck c;
        c.table = name;
        QStringList exprs{QStringLiteral("COUNT(*)")};
        for (const FieldDef& f : def->fields)
            if (isNumber(f.type)) {
                c.fields << f.name.toUpper();
                exprs << QStringLiteral("total(%1)")
                             .arg(zelvar::db::catalog::ident(f.name.toUpper()));
            }
        Stmt s(store->handleFor(name),
               QStringLiteral("SELECT %1 FROM %2")
                   .arg(exprs.join(", "), zelvar::db::catalog::ident(name)));
        if (s.step()) {
            c.rows = s.int64(0);
            for (int i = 0; i < c.fields.size(); ++i) c.sums.push_back(s.real(i + 1));
        }
        for (const FieldDef& f : def->fields)
            if (f.type == ftString || f.type == ftMemo) c.texts << f.name.toUpper();
        c.digests.assign(static_cast<size_t>(c.texts.size()), 0);
        if (!c.texts.isEmpty()) {
            QStringList columns;
            for (const QString& t : c.texts) columns << zelvar::db::catalog::ident(t);
            Stmt rows(store->handleFor(name),
                      QStringLiteral("SELECT %1 FROM %2")
                          .arg(columns.join(", "), zelvar::db::catalog::ident(name)));
            rows.readLazily(256);
            while (rows.step())
                for (int i = 0; i < c.texts.size(); ++i)
                    c.digests[static_cast<size_t>(i)] += textHash(rows, i);
        }
        out.push_back(c);
    }
    return out;
}

QStringList DifferingTables(const std::vector<TTableCheck>& a, const std::vector<TTableCheck>& b) {
    QStringList out;
    for (const TTableCheck& x : a) {
        auto it = std::find_if(b.begin(), b.end(),
                               [&](const TTableCheck& y) { return y.table == x.table; });
        if (it == b.end() || !(*it == x)) out << x.table;
    }
    for (const TTableCheck& y : b)
        if (std::none_of(a.begin(), a.end(),
                         [&](const TTableCheck& x) { return x.table == y.table; }))
            out << y.table;
    return out;
}
