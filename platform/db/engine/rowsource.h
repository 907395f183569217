// Internal: the rows under a dataset's cursor. TTable reads them by keyset paging over an index
// (tablesource.cpp), TQuery from the result it read at open (querysource.cpp). TDataSet keeps a
// window of them around the current record and asks for more as it moves.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <deque>
#include <variant>
#include <vector>

namespace zelvar::db {

// A field value as the record buffers hold it: a plain tagged union, cheap to read and copy.
// QVariant is made only where a value leaves through the public API (TField::AsVariant).
class Value {
  public:
    using Storage = std::variant<std::monostate, double, qint64, bool, QString, QDate, QTime,
                                 QDateTime, QByteArray>;

    Value() = default;
    Value(const QVariant& v);  // NOLINT: implicit on purpose, values come in as QVariant
    Value(double d) : s(d) {}
    Value(qint64 i) : s(i) {}
    Value(int i) : s(static_cast<qint64>(i)) {}
    Value(bool b) : s(b) {}
    Value(QString t) : s(std::move(t)) {}
    Value(const char*) = delete;

    operator QVariant() const { return toVariant(); }  // NOLINT
    QVariant toVariant() const;
    bool isNull() const { return s.index() == 0; }
    const QString* text() const { return std::get_if<QString>(&s); }
    const double* real() const { return std::get_if<double>(&s); }
    const qint64* integer() const { return std::get_if<qint64>(&s); }
    bool operator==(const Value& o) const { return s == o.s; }
    bool operator!=(const Value& o) const { return !(s == o.s); }

    Storage s;
};

// One record: its identity (SQLite rowid, or the row index of a query result), the values of the
// dataset's fields by field index (data fields first, then calculated and lookup fields), and the
// key of the current order (tables), used to seek next to it.
struct Row {
    std::int64_t id = 0;
    std::vector<Value> v;
    std::vector<QVariant> key;
};

// Rows in order. A deque: its blocks are small, so reading pages of rows never asks the allocator
// for a large block (which would make it consolidate every small block freed meanwhile).
using Rows = std::deque<Row>;

class RowSource {
  public:
    virtual ~RowSource() = default;
    // Up to n rows from the first, in order.
    virtual Rows first(int n) = 0;
    // Up to n rows ending with the last, in order.
    virtual Rows last(int n) = 0;
    // Up to n rows following r, in order.
    virtual Rows after(const Row& r, int n) = 0;
    // Up to n rows preceding r, in order (the row just before r comes last).
    virtual Rows before(const Row& r, int n) = 0;
    // Rows in the order (range, filter text included; OnFilterRecord is the dataset's business).
    virtual int count() = 0;
    // 0-based position of r in the order; -1 when r is not there.
    virtual int indexOf(const Row& r) = 0;
    // Up to n rows from position index.
    virtual Rows at(int index, int n) = 0;
    // Reloads r's values by its id; false when the row is gone (or no longer in range).
    virtual bool refetch(Row& r) = 0;
    // The first row from the start of the order (or after `after`) whose fields (indexes into the
    // row values) match values; loCaseInsensitive, loPartialKey as Locate.
    virtual bool locate(const std::vector<int>& fields, const std::vector<QVariant>& values,
                        int options, const Row* after, Row& found) = 0;
    // A row the dataset no longer holds: its value storage may serve a row read later.
    virtual void recycle(Row&& r) { (void)r; }
    // Fills r.key (the order key) from its values, after the dataset wrote it.
    virtual void makeKey(Row& r) { (void)r; }
    // Data below the cursor changed (counts and pages are stale).
    virtual void invalidate() {}
    // The rows have stable positions that at() reads cheaply (query results).
    virtual bool random() const { return false; }
};

}  // namespace zelvar::db
