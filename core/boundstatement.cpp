// Bound statements and the joining transaction scope.
#include "core/boundstatement.h"

#include <cstring>

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/dataset/query.h"
#include "platform/db/engine/handle.h"
#include "platform/db/store.h"

using zelvar::db::LightStatement;

namespace {

// Points the query at db's database name, sets the SQL text, then sets each parameter in list
// order; a name given twice ends with its later value.
void prepare(TDatabase& db, TQuery& q, const QString& sql, const BoundParams& params) {
    q.SetDatabaseName(db.DatabaseName());
    q.SQL().SetText(sql);
    for (const auto& [name, value] : params) q.ParamByName(name)->SetValue(value);
}

}  // namespace

// The light path for a row change or a query; a structure change goes through a query dataset.
int ExecBound(TDatabase& db, const QString& sql, const BoundParams& params) {
    // Statements the light path cannot serve are run as a query dataset, and their changed-row
    // count comes from RowsAffected.
    if (!LightStatement::serves(db, sql)) {
        TQuery q;
        prepare(db, q, sql, params);
        q.ExecSQL();
        return q.RowsAffected();
    }
    LightStatement s(db, sql);
    for (const auto& [name, value] : params) s.bind(name, value);
    return s.exec();
}

// Always takes the light path, with no serves() check; exec's count is discarded and only the
// returned value is passed back.
QVariant InsertBound(TDatabase& db, const QString& sql, const BoundParams& params) {
    LightStatement s(db, sql);
    for (const auto& [name, value] : params) s.bind(name, value);
    s.exec();
    return s.returned();
}

// Example: rows 2, types {"REAL","TEXT"}, alias v gives "(VALUES (CAST(? AS REAL), CAST(? AS
// TEXT)), (CAST(? AS REAL), CAST(? AS TEXT))) AS v".
QString ValuesRows(int rows, const QStringList& types, const QString& alias) {
    QStringList cells;
    for (const QString& t : types) cells << QStringLiteral("CAST(? AS %1)").arg(t);
    const QString row = QLatin1Char('(') + cells.join(QStringLiteral(", ")) + QLatin1Char(')');
    QString out = QStringLiteral("(VALUES ");
    // Each row plus its ", " separator, with 8 spare characters covering ") AS " before the alias.
    out.reserve(out.size() + rows * (row.size() + 2) + alias.size() + 8);
    for (int r = 0; r < rows; ++r) {
        if (r) out += QStringLiteral(", ");
        out += row;
    }
    return out + QStringLiteral(") AS ") + alias;
}

// The caller owns the query; if Open throws, the unique_ptr frees it before the exception leaves.
std::unique_ptr<TQuery> OpenBound(TDatabase& db, const QString& sql, const BoundParams& params) {
    auto q = std::make_unique<TQuery>();
    prepare(db, *q, sql, params);
    q->Open();
    return q;
}

double ScalarBound(TDatabase& db, const QString& sql, const BoundParams& params) {
    LightStatement s(db, sql);
    for (const auto& [name, value] : params) s.bind(name, value);
    // No row, or a result with no columns, gives 0.
    return s.next() && s.columnCount() > 0 ? s.real(0) : 0;
}

void ReadAlongNextWrite(TDatabase& db, const QString& sql, const BoundParams& params) {
    LightStatement s(db, sql);
    for (const auto& [name, value] : params) s.bind(name, value);
    s.readAlongNextWrite();
}

// Reads only the first row; any further rows are left unread when the statement is destroyed.
std::optional<QVariantList> RowBound(TDatabase& db, const QString& sql, const BoundParams& params) {
    LightStatement s(db, sql);
    for (const auto& [name, value] : params) s.bind(name, value);
    if (!s.next()) return std::nullopt;
    QVariantList row;
    const int columns = s.columnCount();
    row.reserve(columns);
    for (int c = 0; c < columns; ++c) row.append(s.value(c));
    return row;
}

// Names are upper-cased, so two fields differing only in case share one key, and the later field's
// value wins.
QVariantMap RowByName(TQuery& q) {
    QVariantMap row;
    for (int i = 0; i < q.Fields().Count(); ++i)
        row.insert(q.Fields()[i]->FieldName().toUpper(), q.Fields()[i]->AsVariant());
    return row;
}

namespace {
// Runs `work` in a transaction `start` opens and commits, or inside the one already open.
void InOwnTransaction(TDatabase& db, void (TDatabase::*start)(),
                      const std::function<void()>& work) {
    // Nested use: work runs in the caller's transaction with no commit or rollback here, leaving
    // the outcome to the caller.
    if (db.InTransaction()) {
        work();
        return;
    }
    (db.*start)();
    CommitOrRollBack(db, work);
}
}  // namespace

// Expects a transaction already begun; it either commits or rolls back and rethrows the original
// exception.
void CommitOrRollBack(TDatabase& db, const std::function<void()>& work) {
    try {
        work();
        db.Commit();
    } catch (...) {
        // A commit that failed leaves the transaction open: it is rolled back like any failure.
        // A rollback that fails too (the session ended meanwhile) leaves the first failure told.
        try {
            if (db.InTransaction()) db.Rollback();
        } catch (const EDatabaseError&) {
        }
        throw;
    }
}

void WithTransaction(TDatabase& db, const std::function<void()>& work) {
    InOwnTransaction(db, &TDatabase::StartTransaction, work);
}

void WithReadTransaction(TDatabase& db, const std::function<void()>& work) {
    InOwnTransaction(db, &TDatabase::StartReadTransaction, work);
}

// Bypasses the dataset layer: the SQL goes through the store's translation, its statements are
// joined with ";\n", and the result runs as one statement on the main connection. Parameters are
// matched by name without their leading sign and without regard to case, so ":Cust" takes the pair
// named "CUST". The last matching pair wins, and a parameter with no pair is bound to an invalid
// QVariant.
void ReadBound(TDatabase& db, const QString& sql, const BoundParams& params,
               const std::function<void(const QStringList& names)>& names,
               const std::function<void(QVariantList&& row)>& row, int spare) {
    zelvar::db::Store* store = db.ensureStore();
    const QString text = store->translation(sql).statements.join(QStringLiteral(";\n"));
    zelvar::db::Stmt s(store->main(), text);
    for (int i = 1; i <= s.parameterCount(); ++i) {
        const QString name = s.parameterName(i).mid(1);
        QVariant v;
        for (const auto& [n, value] : params)
            if (n.compare(name, Qt::CaseInsensitive) == 0) v = value;
        s.bind(i, v);
    }
    const int columns = s.columnCount();
    QStringList list;
    for (int c = 0; c < columns; ++c) list << s.columnName(c);
    // Column names are delivered once before any row, even when the result is empty.
    names(list);
    // A text equal to the one above it in its column shares that one's string: reports come
    // sorted, and a party's name and address repeat on each of its rows.
    std::vector<QByteArray> lastText(static_cast<size_t>(columns));
    std::vector<QVariant> lastValue(static_cast<size_t>(columns));
    while (s.step()) {
        QVariantList r;
        r.reserve(columns + spare);
        for (int c = 0; c < columns; ++c) {
            // Only Text falls through to the sharing code below; every other type is appended and
            // the loop moves to the next column.
            switch (s.columnType(c)) {
                case zelvar::db::ColumnType::Null:
                    r.append(QVariant());
                    continue;
                case zelvar::db::ColumnType::Integer:
                    r.append(QVariant::fromValue<qint64>(s.int64(c)));
                    continue;
                case zelvar::db::ColumnType::Real:
                    r.append(s.real(c));
                    continue;
                case zelvar::db::ColumnType::Text:
                    break;
                case zelvar::db::ColumnType::Blob:
                    r.append(s.rawValue(c));
                    continue;
            }
            const QByteArrayView text = s.utf8(c);
            QByteArray& last = lastText[size_t(c)];
            // An invalid lastValue marks the column's first text. Example: NAME values "A", "A",
            // "B" make the second row reuse the first row's QVariant, while "B" reads a new value.
            if (!lastValue[size_t(c)].isValid() || last.size() != text.size() ||
                memcmp(last.constData(), text.data(), size_t(text.size())) != 0) {
                last = text.toByteArray();
                lastValue[size_t(c)] = s.rawValue(c);
            }
            r.append(lastValue[size_t(c)]);
        }
        row(std::move(r));
    }
}
