// Rows held in memory: the report source of the tests and of sheets built from computed rows.
// Linked to a master source it shows only the rows whose key matches the master's current row.
#pragma once

#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include "platform/report/reportdatasource.h"

class MemoryDataSource : public ReportDataSource {
  public:
    explicit MemoryDataSource(const QStringList& fields = {});

    void addRow(const QVariantList& values);
    int rowCount() const { return rows_.size(); }

    // Follows master: first() selects the rows whose detailField equals the master's
    // masterField, in the order they were added.
    void linkTo(const ReportDataSource* master, const QString& masterField,
                const QString& detailField);

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    qint64 position() const override { return cursor_; }
    void seek(qint64 position) override { cursor_ = position; }

  private:
    int rowIndex(qint64 cursor) const;
    int fieldIndex(const QString& field) const;

    QStringList fields_;
    QHash<QString, int> index_;
    QVector<QVariantList> rows_;

    const ReportDataSource* master_ = nullptr;
    QString masterField_;
    int detailField_ = -1;
    QHash<QString, QVector<int>> byKey_;  // built on the first linked read
    bool keysBuilt_ = false;
    QVector<int> linked_;
    qint64 cursor_ = 0;
};
