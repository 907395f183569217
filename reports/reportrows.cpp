// Rows of a statement in memory, and their sums.
#include "reports/reportrows.h"

#include <QFile>

#include "platform/report/memorydatasource.h"
#include "platform/text/big5.h"

// A linear scan that ignores case; if two names differ only in case, the first one wins.
int ReportRows::column(const QString& field) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant ReportRows::value(int row, const QString& field) const {
    const int c = column(field);
    // An unknown field or an out-of-range row gives a null QVariant, and so does a row shorter
    // than the fields, so number() reads 0 and text() an empty string.
    if (c < 0 || row < 0 || row >= size()) return {};
    return rows[size_t(row)].value(c);
}

double ReportRows::number(int row, const QString& field) const {
    return value(row, field).toDouble();
}

QString ReportRows::text(int row, const QString& field) const {
    return value(row, field).toString();
}

void ReportRows::set(int row, const QString& field, const QVariant& v) {
    // A new field is appended and every existing row is padded with a null, which keeps each row
    // as wide as fields.
    int c = column(field);
    if (c < 0) {
        fields << field;
        c = fields.size() - 1;
        for (QVariantList& r : rows) r.append(QVariant());
    }
    // row is not range-checked and must be below size(); a row shorter than the fields is padded
    // before the write.
    QVariantList& r = rows[size_t(row)];
    while (r.size() < fields.size()) r.append(QVariant());
    r[c] = v;
}

int ReportRows::append() {
    QVariantList r;
    r.resize(fields.size());
    rows.push_back(std::move(r));
    return size() - 1;
}

double ReportRows::sum(const QString& field) const {
    const int c = column(field);
    if (c < 0) return 0;
    double total = 0;
    // Nulls and texts that are not numbers count as 0: values 2, 3 and null sum to 5.
    for (const QVariantList& r : rows) total += r.value(c).toDouble();
    return total;
}

std::unique_ptr<MemoryDataSource> ReportRows::source() const {
    auto s = std::make_unique<MemoryDataSource>(fields);
    for (const QVariantList& r : rows) s->addRow(r);
    return s;
}

ReportRows ReadRows(TDatabase& db, const QString& sql, const BoundParams& params, int spare) {
    ReportRows result;
    // The first callback sets the field names and the second moves each row in; spare is handed on
    // to ReadBound.
    ReadBound(
        db, sql, params, [&](const QStringList& names) { result.fields = names; },
        [&](QVariantList&& row) { result.rows.push_back(std::move(row)); }, spare);
    return result;
}

void EchoStatement(const QString& sql, const QString& fileName) {
    QFile file(fileName);
    // Truncate replaces the previous statement; if the file cannot be opened, nothing is written.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(big5::encodeCrLf(sql + "\n"));
}
