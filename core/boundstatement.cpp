// Bound statements and the joining transaction scope.
#include "core/boundstatement.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace {

void prepare(TDatabase& db, TQuery& q, const QString& sql, const BoundParams& params) {
    q.SetDatabaseName(db.DatabaseName());
    q.SQL().SetText(sql);
    for (const auto& [name, value] : params) q.ParamByName(name)->SetValue(value);
}

}  // namespace

int ExecBound(TDatabase& db, const QString& sql, const BoundParams& params) {
    TQuery q;
    prepare(db, q, sql, params);
    q.ExecSQL();
    return q.RowsAffected();
}

QVariant InsertBound(TDatabase& db, const QString& sql, const BoundParams& params) {
    TQuery q;
    prepare(db, q, sql, params);
    q.ExecSQL();
    return q.Returned();
}

std::unique_ptr<TQuery> OpenBound(TDatabase& db, const QString& sql, const BoundParams& params) {
    auto q = std::make_unique<TQuery>();
    prepare(db, *q, sql, params);
    q->Open();
    return q;
}

double ScalarBound(TDatabase& db, const QString& sql, const BoundParams& params) {
    auto q = OpenBound(db, sql, params);
    if (q->IsEmpty()) return 0;
    return q->Fields()[0]->AsFloat();
}

void WithTransaction(TDatabase& db, const std::function<void()>& work) {
    if (db.InTransaction()) {
        work();
        return;
    }
    db.StartTransaction();
    try {
        work();
        db.Commit();
    } catch (...) {
        // A commit that failed leaves the transaction open: it is rolled back like any failure.
        if (db.InTransaction()) db.Rollback();
        throw;
    }
}
