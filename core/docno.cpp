// Document numbers over PAPERKEY and the stored numbers of a header table.
#include "core/docno.h"

#include <QRegularExpression>

#include "core/boundstatement.h"
#include "core/docnoscheme.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/dataset.h"

namespace {

// Table and field names go into the statement text as names; they come from the program, but a
// name that is not plainly one is refused rather than pasted.
void checkName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw EDatabaseError(dbeSqlError, QStringLiteral("不正確的資料表或欄位名稱: %1").arg(name));
}

struct PaperKeyRow {
    bool found = false;
    QString akind;
    QString custom;
};

PaperKeyRow readPaperKey(TDatabase& db, const QString& keyField) {
    PaperKeyRow row;
    // A row read without a dataset: on a server a plain read, not a cursor of its own.
    const auto q =
        RowBound(db, QStringLiteral("SELECT AKIND, Custom FROM PAPERKEY WHERE KEYNO = :KEYNO"),
                 {{QStringLiteral("KEYNO"), keyField.toUpper()}});
    if (!q) return row;
    row.found = true;
    row.akind = q->at(0).toString();
    row.custom = q->at(1).toString();
    return row;
}

}  // namespace

void GetDocNo(const CoreContext& ctx, const QString& table, const QString& keyField,
              QString& result) {
    checkName(table);
    checkName(keyField);
    TDatabase& db = *ctx.database;
    const PaperKeyRow paperKey = readPaperKey(db, keyField);
    if (!paperKey.found) return;
    const DocNoScheme scheme = DocNoSchemeOf(paperKey.akind, paperKey.custom, ctx.today());
    if (scheme.typedByUser()) {
        result = QStringLiteral("4");
        return;
    }
    // Runs on the company connection, so inside a document's transaction it sees that
    // transaction's own unsaved headers too. The numbers of the prefix are a range of the key's
    // index read from its top: among numbers that fit the scheme, text order is serial order, so
    // the first one that fits is the highest. Numbers that do not fit are stepped over one by one.
    const QString lo = scheme.prefix;
    QString hi = lo;
    hi[hi.size() - 1] = QChar(hi.at(hi.size() - 1).unicode() + 1);
    const QString sql = QStringLiteral(
                            "SELECT %1 FROM %2 WHERE %1 >= :LO AND %1 < :HI AND %1 LIKE :PATTERN "
                            "ORDER BY %1 DESC LIMIT 1")
                            .arg(keyField, table);
    QStringList stored;
    for (;;) {
        const auto q = RowBound(db, sql,
                                {{QStringLiteral("LO"), lo},
                                 {QStringLiteral("HI"), hi},
                                 {QStringLiteral("PATTERN"), scheme.likePattern()}});
        if (!q) break;
        const QString no = q->at(0).toString();
        stored << no;
        if (DocNoSerial(scheme, no)) break;
        hi = no;
    }
    const DocNoResult next = NextDocNo(scheme, stored);
    if (!next.ok()) {
        ctx.tell(next.error);
        Abort();
    }
    result = next.result;
}

QString SaveWithDocNo(const CoreContext& ctx, const QString& table, const QString& keyField,
                      const QString& number, const std::function<void(const QString&)>& save) {
    try {
        save(number);
        return number;
    } catch (const EDatabaseError& e) {
        if (e.Code() != dbeKeyViolation) throw;
        QString next;
        GetDocNo(ctx, table, keyField, next);
        // Kind 4, or no numbering row: the number is the user's and stays refused.
        if (next.size() < 2) throw;
        const QString fresh = next.mid(1);
        if (fresh == number) throw;
        save(fresh);
        return fresh;
    }
}

void PostWithDocNo(const CoreContext& ctx, TDataSet& header, const QString& table,
                   const QString& keyField) {
    TField* field = header.FieldByName(keyField);
    SaveWithDocNo(ctx, table, keyField, field->AsString(), [&](const QString& number) {
        if (field->AsString() != number) field->SetAsString(number);
        header.Post();
    });
}
