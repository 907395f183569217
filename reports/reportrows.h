// Rows of a statement kept in memory: the grids, the sheets, the charts and the tests read the
// same rows, so what a form shows is what its sheet prints.
//
//   ReportRows rows = ReadRows(db, "SELECT GOODSNO, QTY FROM ... WHERE ...", conditions.params());
//   rows.sum("QTY");                  // a totals panel, a sheet's sum, a test's expectation
//   report.setSource(source.get());   // auto source = rows.source(); rows outlive it
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "core/boundstatement.h"

class MemoryDataSource;
class TDatabase;

struct ReportRows {
    QStringList fields;
    std::vector<QVariantList> rows;

    int size() const { return static_cast<int>(rows.size()); }
    int column(const QString& field) const;  // -1 for an unknown field; ignores case
    QVariant value(int row, const QString& field) const;
    double number(int row, const QString& field) const;
    QString text(int row, const QString& field) const;
    // Sets a value, adding the field (null in every row) when it is new.
    void set(int row, const QString& field, const QVariant& value);
    // Appends a row of nulls; returns its index.
    int append();
    double sum(const QString& field) const;
    // The rows as a report source; the rows must outlive it.
    std::unique_ptr<MemoryDataSource> source() const;
};

// A statement with its values, as a report runs it (and a benchmark replays it).
struct ReportStatement {
    QString sql;
    BoundParams params;
};

// Writes a statement's text to fileName in the work folder, as the lists leave their last
// statement for a diagnosis; a failed write is ignored.
void EchoStatement(const QString& sql, const QString& fileName);

// spare: room kept in each row for the fields the caller adds afterwards.
ReportRows ReadRows(TDatabase& db, const QString& sql, const BoundParams& params = {},
                    int spare = 0);
