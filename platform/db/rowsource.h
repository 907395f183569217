// Internal: the rows under a dataset's cursor. TTable reads them by keyset paging over an index
// (tablesource.cpp), TQuery from the result it read at open (querysource.cpp). TDataSet keeps a
// window of them around the current record and asks for more as it moves.
#pragma once

#include <QVariant>

#include <cstdint>
#include <vector>

namespace zelvar::db {

// One record: its identity (SQLite rowid, or the row index of a query result), the values of the
// dataset's fields by field index (data fields first, then calculated and lookup fields), and the
// key of the current order (tables), used to seek next to it.
struct Row {
    std::int64_t id = 0;
    std::vector<QVariant> v;
    std::vector<QVariant> key;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    // Up to n rows from the first, in order.
    virtual std::vector<Row> first(int n) = 0;
    // Up to n rows ending with the last, in order.
    virtual std::vector<Row> last(int n) = 0;
    // Up to n rows following r, in order.
    virtual std::vector<Row> after(const Row& r, int n) = 0;
    // Up to n rows preceding r, in order (the row just before r comes last).
    virtual std::vector<Row> before(const Row& r, int n) = 0;
    // Rows in the order (range, filter text included; OnFilterRecord is the dataset's business).
    virtual int count() = 0;
    // 0-based position of r in the order; -1 when r is not there.
    virtual int indexOf(const Row& r) = 0;
    // Up to n rows from position index.
    virtual std::vector<Row> at(int index, int n) = 0;
    // Reloads r's values by its id; false when the row is gone (or no longer in range).
    virtual bool refetch(Row& r) = 0;
    // The first row from the start of the order (or after `after`) whose fields (indexes into the
    // row values) match values; loCaseInsensitive, loPartialKey as Locate.
    virtual bool locate(const std::vector<int>& fields, const std::vector<QVariant>& values,
                        int options, const Row* after, Row& found) = 0;
    // Fills r.key (the order key) from its values, after the dataset wrote it.
    virtual void makeKey(Row& r) { (void)r; }
    // Data below the cursor changed (counts and pages are stale).
    virtual void invalidate() {}
    // The rows have stable positions that at() reads cheaply (query results).
    virtual bool random() const { return false; }
};

}  // namespace zelvar::db
