// Report rows over a TDataSet.
#include "platform/report/datasetreportsource.h"

#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/field.h"

DataSetReportSource::DataSetReportSource(TDataSet& dataSet) : dataSet_(dataSet) {}

// position_ counts rows from the first one; end_ is the row count once Eof has been seen and -1
// while it is unknown.
void DataSetReportSource::first() {
    // A reopened dataset may have other field objects.
    fields_.clear();
    position_ = 0;
    end_ = -1;
    if (!dataSet_.Active()) return;
    dataSet_.First();
    if (dataSet_.Eof()) end_ = 0;
}

void DataSetReportSource::next() {
    if (eof()) return;
    dataSet_.Next();
    ++position_;
    if (dataSet_.Eof()) end_ = position_;
}

bool DataSetReportSource::eof() const {
    return !dataSet_.Active() || dataSet_.Eof() || (end_ >= 0 && position_ >= end_);
}

QVariant DataSetReportSource::value(const QString& field) const {
    if (eof()) return {};
    auto it = fields_.constFind(field);
    // A field that is not found is cached as null as well, so it is looked up only once and reads
    // as an invalid QVariant.
    if (it == fields_.constEnd()) it = fields_.insert(field, dataSet_.FindField(field));
    return *it ? (*it)->Value() : QVariant();
}

void DataSetReportSource::seek(qint64 position) {
    if (position == position_ || !dataSet_.Active()) return;
    // Last then Next leaves the dataset at Eof, matching what next() does at the end.
    if (end_ >= 0 && position >= end_) {
        dataSet_.Last();
        dataSet_.Next();
        position_ = end_;
        return;
    }
    // Past the end the cursor still stands on the last row.
    const qint64 standing = (end_ >= 0 && position_ >= end_) ? end_ - 1 : position_;
    // Example: with end_ 5 and position_ 5 the cursor stands on row 4, so seek(2) moves by -2.
    dataSet_.MoveBy(int(position - standing));
    position_ = position;
}
