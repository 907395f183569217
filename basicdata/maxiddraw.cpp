// MAX+1 ids under the write lock: the read of the highest id and the insert of the new row are
// one transaction.
#include "basicdata/maxiddraw.h"

#include "core/boundstatement.h"
#include "platform/db/database.h"

MaxIdDraw::~MaxIdDraw() { Rollback(); }

int MaxIdDraw::Draw(TDatabase& db, const QString& table, const QString& field) {
    if (!db_) {
        own_ = !db.InTransaction();
        if (own_) db.StartTransaction();
        db_ = &db;
    }
    try {
        return static_cast<int>(
                   ScalarBound(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(field, table))) +
               1;
    } catch (...) {
        Rollback();
        throw;
    }
}

void MaxIdDraw::Commit() {
    if (db_ && own_ && db_->InTransaction()) db_->Commit();
    db_ = nullptr;
}

void MaxIdDraw::Rollback() {
    if (db_ && own_ && db_->InTransaction()) {
        try {
            db_->Rollback();
        } catch (...) {
        }
    }
    db_ = nullptr;
}
