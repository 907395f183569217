// Internal: the rows of one SQLite table in the order of an index, read by keyset paging.
//
// The order is the index fields followed by the rowid, which makes every row's position unique.
// The rows after a row r are those whose (key, rowid) is greater, read as a few index range scans
// from the innermost field out: same key and a greater rowid, then same leading fields and a
// greater last field, and so on. NULL sorts first (SQLite's rule, as the engine's blank did), so
// a NULL in r's key turns "greater" into "IS NOT NULL" instead of a comparison that would fail.
// No scan reads the table from its start; counts use COUNT(*), which SQLite answers from the
// smallest index.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/db/engine/rowsource.h"
#include "platform/db/schema/tabledef.h"

namespace zelvar::db {

class Handle;

struct OrderColumn {
    int field = 0;  // index into the row values
    QString name;   // column name
    bool descending = false;
    bool noCase = false;  // the index compares text without regard to case
};

// A condition with its parameters.
struct Condition {
    QString sql;
    std::vector<QVariant> params;
    bool empty() const { return sql.isEmpty(); }
};

class TableSource : public RowSource {
  public:
    // uniqueOrder: the order is a unique index, so rows with the same key (all non-null) cannot
    // follow one another.
    TableSource(Handle& handle, QString table, std::vector<FieldDef> fields,
                std::vector<OrderColumn> order, Condition base, bool uniqueOrder = false);
    ~TableSource() override;

    Rows first(int n) override;
    Rows last(int n) override;
    Rows after(const Row& r, int n) override;
    Rows before(const Row& r, int n) override;
    int count() override;
    int indexOf(const Row& r) override;
    Rows at(int index, int n) override;
    bool refetch(Row& r) override;
    bool locate(const std::vector<int>& fields, const std::vector<QVariant>& values, int options,
                const Row* after, Row& found) override;
    void makeKey(Row& r) override;
    void invalidate() override { countVersion_ = 0; }
    void recycle(Row&& r) override;

    // The first row whose first values.size() order fields equal values (FindKey).
    bool findKey(const std::vector<QVariant>& values, Row& found);
    // The first row whose key is at least values (FindNearest); false when none.
    bool findNearest(const std::vector<QVariant>& values, Row& found);

    // The condition on the first order fields: equal to values (master-detail, FindKey).
    static Condition equalCondition(const std::vector<OrderColumn>& order,
                                    const std::vector<QVariant>& values);
    // The range condition start <= key <= end on the first order fields (SetRange).
    static Condition rangeCondition(const std::vector<OrderColumn>& order,
                                    const std::vector<QVariant>& start,
                                    const std::vector<QVariant>& end, bool exclusive);
    static QString columnRef(const OrderColumn& c);

  private:
    enum class Dir { Forward, Backward };
    Rows seek(const Row& r, int n, Dir dir, const Condition& extra);
    Rows query(const Condition& where, Dir dir, int limit, int offset = 0);
    int countWhere(const Condition& where);
    // The conditions of the rows after (or before) r, innermost level first; each is one range.
    std::vector<Condition> levels(const Row& r, Dir dir) const;
    QString sameAs(const OrderColumn& c, const QVariant& v, std::vector<QVariant>& params) const;
    Row readRow(class Stmt& s);
    std::vector<QVariant> keyOf(const Row& r) const;
    QString orderBy(Dir dir) const;
    Condition combine(const Condition& a, const Condition& b) const;

    // The rows after the last one read, straight from a statement still stepping (see Handle).
    bool liveFollows(const Row& r) const;
    Rows stepLive(int n);
    void keepLive(std::unique_ptr<class Stmt> s, std::int64_t lastId);

    Handle& h_;
    std::unique_ptr<class Stmt> live_;
    std::vector<std::vector<Value>> spare_;  // value storage of rows gone from the window
    std::int64_t liveLast_ = 0;
    std::uint64_t liveVersion_ = 0;
    bool uniqueOrder_ = false;
    QString table_;
    std::vector<FieldDef> fields_;
    std::vector<OrderColumn> order_;
    Condition base_;
    QString select_;  // "SELECT rowid, "A", ... FROM "T""
    int count_ = 0;
    std::uint64_t countVersion_ = 0;
};

}  // namespace zelvar::db
