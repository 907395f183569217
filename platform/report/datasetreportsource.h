// A dataset of the database layer as the rows of a report, read where the dataset stands and
// in its current order (index, range, filter, master link): the report never queries again.
#pragma once

#include <QHash>

#include "platform/report/reportdatasource.h"

class TDataSet;
class TField;

class DataSetReportSource : public ReportDataSource {
  public:
    explicit DataSetReportSource(TDataSet& dataSet);

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    // Row numbers counted from first(), so that coming back is a relative move of the cursor.
    qint64 position() const override { return position_; }
    void seek(qint64 position) override;

  private:
    TDataSet& dataSet_;
    mutable QHash<QString, TField*> fields_;
    qint64 position_ = 0;  // 0-based row; the row count when past the end
    qint64 end_ = -1;      // the position past the last row, once seen
};
