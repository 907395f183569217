// In-memory report rows, optionally following a master source.
#include "platform/report/memorydatasource.h"

MemoryDataSource::MemoryDataSource(const QStringList& fields) : fields_(fields) {
    // Keys are stored upper-cased so that fieldIndex can fall back to a case-insensitive match;
    // two names equal when upper-cased keep the later column.
    for (int i = 0; i < fields_.size(); ++i) index_.insert(fields_[i].toUpper(), i);
}

void MemoryDataSource::addRow(const QVariantList& values) {
    rows_.append(values);
    // A new row may bring a new key, so the key index is rebuilt on the next linked first().
    keysBuilt_ = false;
}

void MemoryDataSource::linkTo(const ReportDataSource* master, const QString& masterField,
                              const QString& detailField) {
    master_ = master;
    masterField_ = masterField;
    detailField_ = fieldIndex(detailField);
    keysBuilt_ = false;
}

void MemoryDataSource::first() {
    cursor_ = 0;
    if (!master_) return;
    if (!keysBuilt_) {
        byKey_.clear();
        for (int i = 0; i < rows_.size(); ++i) {
            // Rows shorter than the detail column, and every row when the detail field is unknown
            // (-1), join no key and never show.
            if (detailField_ >= 0 && detailField_ < rows_[i].size())
                byKey_[rows_[i][detailField_].toString()].append(i);
        }
        keysBuilt_ = true;
    }
    // Only the master's current row decides the selection. A master past its end, or a key that
    // matches nothing, leaves linked_ empty, so eof() is true at once. Keys compare as strings, so
    // 7 and "7" match.
    linked_ =
        master_->eof() ? QVector<int>() : byKey_.value(master_->value(masterField_).toString());
}

void MemoryDataSource::next() {
    if (!eof()) ++cursor_;
}

bool MemoryDataSource::eof() const { return cursor_ >= (master_ ? linked_.size() : rows_.size()); }

int MemoryDataSource::rowIndex(qint64 cursor) const {
    // Maps a cursor to an index in rows_. A cursor past the end gives -1.
    if (master_) return cursor < linked_.size() ? linked_[cursor] : -1;
    return cursor < rows_.size() ? int(cursor) : -1;
}

int MemoryDataSource::fieldIndex(const QString& field) const {
    auto it = index_.constFind(field);
    // The exact name is tried first, then the upper-cased one, so "qty" finds a column declared
    // "QTY".
    if (it == index_.constEnd()) it = index_.constFind(field.toUpper());
    return it == index_.constEnd() ? -1 : *it;
}

QVariant MemoryDataSource::value(const QString& field) const {
    const int row = rowIndex(cursor_);
    const int column = fieldIndex(field);
    // A cursor past the end, an unknown field, or a row shorter than the field list gives an
    // invalid QVariant.
    if (row < 0 || column < 0 || column >= rows_[row].size()) return {};
    return rows_[row][column];
}
