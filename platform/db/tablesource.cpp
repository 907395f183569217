// Internal: keyset paging over an index of one table (see tablesource.h).
#include "platform/db/tablesource.h"

#include "platform/db/catalog.h"
#include "platform/db/sqlitehandle.h"

namespace zelvar::db {
namespace {

// An invalid QVariant counts as NULL, just as a null one does.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Backslashes are doubled first, so the escapes added for % and _ are not doubled again: 5%_x
// becomes 5\%\_x, for use with ESCAPE '\'.
QString escapeLike(QString s) {
    s.replace('\\', QStringLiteral("\\\\"));
    s.replace('%', QStringLiteral("\\%"));
    s.replace('_', QStringLiteral("\\_"));
    return s;
}

// The smallest text greater than every text that starts with prefix (binary order).
QString prefixUpperBound(const QString& prefix) {
    // Works on UTF-16 units. The last unit is raised by one; when it is 0xFFFF or a surrogate it
    // is dropped and the unit before is tried. "ab" gives "ac", and a text made only of such units
    // gives empty text, meaning no upper bound.
    QString s = prefix;
    while (!s.isEmpty()) {
        const ushort last = s.back().unicode();
        if (last < 0xFFFF && !(last >= 0xD800 && last <= 0xDFFF)) {
            s.back() = QChar(last + 1);
            return s;
        }
        s.chop(1);
    }
    return {};
}

}  // namespace

TableSource::TableSource(Handle& handle, QString table, std::vector<FieldDef> fields,
                         std::vector<OrderColumn> order, Condition base)
    : h_(handle), table_(std::move(table)), fields_(std::move(fields)), order_(std::move(order)),
      base_(std::move(base)) {
    // rowid is column 0, so readRow reads field i from column i + 1.
    QStringList cols{QStringLiteral("rowid")};
    for (const FieldDef& f : fields_) cols << catalog::ident(f.name);
    select_ = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(", "), catalog::ident(table_));
}

QString TableSource::columnRef(const OrderColumn& c) {
    return c.noCase ? catalog::ident(c.name) + QStringLiteral(" COLLATE NOCASE") : catalog::ident(c.name);
}

// Backward flips each column's direction, so a descending column is read ascending. rowid ends the
// order and makes it total, so a row's position is fixed even among equal keys; the keyset
// conditions in levels rely on this.
QString TableSource::orderBy(Dir dir) const {
    QStringList parts;
    for (const OrderColumn& c : order_) {
        const bool desc = c.descending != (dir == Dir::Backward);
        parts << columnRef(c) + (desc ? QStringLiteral(" DESC") : QString());
    }
    parts << (dir == Dir::Backward ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return QStringLiteral(" ORDER BY ") + parts.join(", ");
}

Condition TableSource::combine(const Condition& a, const Condition& b) const {
    if (a.empty()) return b;
    if (b.empty()) return a;
    // Parameters follow the order of the placeholders: those of a first, then those of b.
    Condition c{QStringLiteral("(%1) AND (%2)").arg(a.sql, b.sql), a.params};
    c.params.insert(c.params.end(), b.params.begin(), b.params.end());
    return c;
}

Row TableSource::readRow(Stmt& s) const {
    Row r;
    r.id = s.int64(0);
    r.v.reserve(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) r.v.push_back(s.value(static_cast<int>(i) + 1, fields_[i].type));
    r.key.reserve(order_.size());
    // The key holds, for each order column, the value of the field it names, so key[j] pairs with
    // order_[j].
    for (const OrderColumn& c : order_) r.key.push_back(r.v[static_cast<size_t>(c.field)]);
    return r;
}

void TableSource::makeKey(Row& r) {
    r.key.clear();
    for (const OrderColumn& c : order_)
        r.key.push_back(static_cast<size_t>(c.field) < r.v.size() ? r.v[static_cast<size_t>(c.field)] : QVariant());
}

std::vector<Row> TableSource::query(const Condition& where, Dir dir, int limit, int offset) {
    const Condition w = combine(base_, where);
    QString sql = select_;
    if (!w.empty()) sql += QStringLiteral(" WHERE ") + w.sql;
    sql += orderBy(dir);
    // LIMIT and OFFSET are bound after the condition's parameters, and OFFSET is added only when
    // it is positive.
    sql += offset > 0 ? QStringLiteral(" LIMIT ? OFFSET ?") : QStringLiteral(" LIMIT ?");
    Stmt s(h_, sql);
    s.bindAll(w.params);
    s.bind(static_cast<int>(w.params.size()) + 1, limit);
    if (offset > 0) s.bind(static_cast<int>(w.params.size()) + 2, offset);
    std::vector<Row> out;
    // The reservation is capped at 1024, so a large limit does not allocate much before any row
    // arrives.
    out.reserve(static_cast<size_t>(std::min(limit, 1024)));
    while (s.step()) out.push_back(readRow(s));
    return out;
}

int TableSource::countWhere(const Condition& where) {
    const Condition w = combine(base_, where);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + catalog::ident(table_);
    if (!w.empty()) sql += QStringLiteral(" WHERE ") + w.sql;
    Stmt s(h_, sql);
    s.bindAll(w.params);
    s.step();
    return static_cast<int>(s.int64(0));
}

// Builds disjoint conditions that together cover every row after r in the given direction, in the
// order their rows come. For order (A, B), key (1, 2), rowid 7, forward: A IS 1 AND B IS 2 AND
// rowid > 7; then A IS 1 AND B > 2; then A > 1. IS lets a NULL key value match NULL.
std::vector<Condition> TableSource::levels(const Row& r, Dir dir) const {
    std::vector<Condition> out;
    // Innermost: the same key, a greater (or smaller) rowid.
    {
        Condition c;
        QStringList parts;
        for (size_t j = 0; j < order_.size(); ++j) {
            parts << columnRef(order_[j]) + QStringLiteral(" IS ?");
            c.params.push_back(toStorage(r.key[j]));
        }
        parts << (dir == Dir::Forward ? QStringLiteral("rowid > ?") : QStringLiteral("rowid < ?"));
        c.params.push_back(QVariant::fromValue<qint64>(r.id));
        c.sql = parts.join(QStringLiteral(" AND "));
        out.push_back(c);
    }
    // Each level fixes the first level columns to r's values and moves on the next column. The
    // deepest level comes first because its rows come first.
    for (int level = static_cast<int>(order_.size()) - 1; level >= 0; --level) {
        QStringList prefix;
        std::vector<QVariant> prefixParams;
        for (int j = 0; j < level; ++j) {
            prefix << columnRef(order_[static_cast<size_t>(j)]) + QStringLiteral(" IS ?");
            prefixParams.push_back(toStorage(r.key[static_cast<size_t>(j)]));
        }
        const OrderColumn& col = order_[static_cast<size_t>(level)];
        const QVariant& v = r.key[static_cast<size_t>(level)];
        const QString ref = columnRef(col);
        // Toward larger values in the order when moving forward on an ascending column (or backward
        // on a descending one); NULL is the smallest value.
        const bool larger = (dir == Dir::Forward) != col.descending;
        std::vector<Condition> parts;
        // Moving toward smaller values from NULL adds no condition, since no value precedes NULL.
        // Moving toward smaller values from a non-null value takes the smaller values and then the
        // NULLs, the order in which a descending scan returns them.
        if (larger) {
            if (isNull(v)) parts.push_back({ref + QStringLiteral(" IS NOT NULL"), {}});
            else parts.push_back({ref + QStringLiteral(" > ?"), {toStorage(v)}});
        } else if (!isNull(v)) {
            parts.push_back({ref + QStringLiteral(" < ?"), {toStorage(v)}});
            parts.push_back({ref + QStringLiteral(" IS NULL"), {}});
        }
        for (Condition& p : parts) {
            Condition c;
            QStringList all = prefix;
            all << p.sql;
            c.sql = all.join(QStringLiteral(" AND "));
            c.params = prefixParams;
            c.params.insert(c.params.end(), p.params.begin(), p.params.end());
            out.push_back(c);
        }
    }
    return out;
}

// Runs the levels in order, each limited to the rows still needed, and stops once n rows are
// found; because the levels are disjoint and ordered, the rows arrive in scan order. Backward
// results are reversed, so the caller always receives forward order. extra narrows every level;
// locate uses it for its match.
std::vector<Row> TableSource::seek(const Row& r, int n, Dir dir, const Condition& extra) {
    std::vector<Row> out;
    for (const Condition& level : levels(r, dir)) {
        if (static_cast<int>(out.size()) >= n) break;
        std::vector<Row> part = query(combine(extra, level), dir, n - static_cast<int>(out.size()));
        for (Row& p : part) out.push_back(std::move(p));
    }
    if (dir == Dir::Backward) std::reverse(out.begin(), out.end());
    return out;
}

std::vector<Row> TableSource::first(int n) { return query({}, Dir::Forward, n); }

// Reads the last n rows backward and reverses them, so they come in forward order.
std::vector<Row> TableSource::last(int n) {
    std::vector<Row> rows = query({}, Dir::Backward, n);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<Row> TableSource::after(const Row& r, int n) { return seek(r, n, Dir::Forward, {}); }
std::vector<Row> TableSource::before(const Row& r, int n) { return seek(r, n, Dir::Backward, {}); }

// Recounts only when the handle's write version for the table has changed since the last count.
// The count still includes the base condition.
int TableSource::count() {
    const std::uint64_t v = h_.version(table_) + 1;
    if (countVersion_ != v) {
        count_ = countWhere({});
        countVersion_ = v;
    }
    return count_;
}

// The backward levels of r cover exactly the rows before it without overlap, so the sum of their
// counts is r's zero-based position: a row preceded by 3 rows gives 3.
int TableSource::indexOf(const Row& r) {
    int n = 0;
    for (const Condition& level : levels(r, Dir::Backward)) n += countWhere(level);
    return n;
}

// Positions by OFFSET, so SQLite steps over all the earlier rows before returning any.
std::vector<Row> TableSource::at(int index, int n) { return query({}, Dir::Forward, n, index); }

// Returns false and leaves r untouched when the row is gone. The fresh values are padded to at
// least as many entries as r had, so indexes past the stored fields stay valid.
bool TableSource::refetch(Row& r) {
    Stmt s(h_, select_ + QStringLiteral(" WHERE rowid = ?"));
    s.bind(1, QVariant::fromValue<qint64>(r.id));
    if (!s.step()) return false;
    Row fresh = readRow(s);
    fresh.v.resize(std::max(fresh.v.size(), r.v.size()));
    r = std::move(fresh);
    return true;
}

bool TableSource::locate(const std::vector<int>& fields, const std::vector<QVariant>& values, int options,
                         const Row* after, Row& found) {
    Condition c;
    QStringList parts;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields_[static_cast<size_t>(fields[i])];
        const QString col = catalog::ident(f.name);
        const QVariant& v = values[i];
        const bool text = f.type == ftString || f.type == ftMemo;
        // An empty text counts as NULL unless a partial match is asked for. A partial match on
        // empty text adds no condition, so it matches any value.
        if (isNull(v) || (text && v.toString().isEmpty() && !(options & 2))) {
            parts << col + QStringLiteral(" IS NULL");
        } else if (text && (options & 2)) {          // loPartialKey
            const QString prefix = v.toString();
            if (prefix.isEmpty()) continue;
            if (options & 1) {                        // loCaseInsensitive
                // SQLite's LIKE ignores ASCII case, which gives the case-insensitive prefix match.
                parts << col + QStringLiteral(" LIKE ? ESCAPE '\\'");
                c.params.push_back(escapeLike(prefix) + '%');
            } else {
                // A case-sensitive prefix becomes a range that can use an index: "Ab" gives >=
                // "Ab" and < "Ac". When there is no upper bound, only the lower one is kept.
                const QString upper = prefixUpperBound(prefix);
                parts << col + QStringLiteral(" >= ?");
                c.params.push_back(prefix);
                if (!upper.isEmpty()) {
                    parts << col + QStringLiteral(" < ?");
                    c.params.push_back(upper);
                }
            }
        } else if (text && (options & 1)) {
            parts << col + QStringLiteral(" = ? COLLATE NOCASE");
            c.params.push_back(v.toString());
        } else {
            parts << col + QStringLiteral(" = ?");
            c.params.push_back(toStorage(v));
        }
    }
    // With no conditions the text is empty and combine drops it, so the first row in order
    // matches.
    c.sql = parts.join(QStringLiteral(" AND "));
    // Given after, the search continues from that row in index order and finds the next match;
    // without it, the search returns the first match from the start.
    std::vector<Row> rows = after ? seek(*after, 1, Dir::Forward, c) : query(c, Dir::Forward, 1);
    if (rows.empty()) return false;
    found = std::move(rows.front());
    return true;
}

// Pairs values with order columns up to the shorter of the two. A NULL value is matched with IS
// NULL, since = never matches NULL.
Condition TableSource::equalCondition(const std::vector<OrderColumn>& order, const std::vector<QVariant>& values) {
    Condition c;
    QStringList parts;
    for (size_t j = 0; j < values.size() && j < order.size(); ++j) {
        if (isNull(values[j])) {
            parts << columnRef(order[j]) + QStringLiteral(" IS NULL");
        } else {
            parts << columnRef(order[j]) + QStringLiteral(" = ?");
            c.params.push_back(toStorage(values[j]));
        }
    }
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

Condition TableSource::rangeCondition(const std::vector<OrderColumn>& order, const std::vector<QVariant>& start,
                                      const std::vector<QVariant>& end, bool exclusive) {
    // Equal bounds become an equality on every given field.
    if (start == end) return equalCondition(order, start);
    Condition c;
    QStringList parts;
    auto bound = [&](const std::vector<QVariant>& values, bool lower) {
        // Trailing unassigned values leave the bound on fewer fields.
        size_t n = values.size();
        while (n > 0 && isNull(values[n - 1])) --n;
        // Trailing NULLs are dropped, so start (5, NULL) bounds only the first column; a bound
        // with nothing left adds no condition.
        n = std::min(n, order.size());
        if (n == 0) return;
        QStringList cols, marks;
        for (size_t j = 0; j < n; ++j) {
            cols << columnRef(order[j]);
            marks << QStringLiteral("?");
            c.params.push_back(toStorage(values[j]));
        }
        const QString op = lower ? (exclusive ? ">" : ">=") : (exclusive ? "<" : "<=");
        // Several columns use a row-value comparison, (A, B) >= (?, ?), which compares them in
        // order like a key. exclusive applies to both ends.
        if (n == 1) parts << QStringLiteral("%1 %2 ?").arg(cols.first(), op);
        else parts << QStringLiteral("(%1) %2 (%3)").arg(cols.join(", "), op, marks.join(", "));
        if (!lower && n < order.size()) {
            // A shorter end key includes every row that begins with it.
        }
    };
    bound(start, true);
    bound(end, false);
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

// Returns the first row in index order that equals the given values on the leading order columns.
bool TableSource::findKey(const std::vector<QVariant>& values, Row& found) {
    std::vector<Row> rows = query(equalCondition(order_, values), Dir::Forward, 1);
    if (rows.empty()) return false;
    found = std::move(rows.front());
    return true;
}

// Tries an exact match first. Then, for each shorter prefix, longest first, it takes the first row
// that is equal on that prefix and past the value on the next column in index order. For key (1,
// 5) on ascending A, B: A = 1 AND B > 5, then A > 1.
bool TableSource::findNearest(const std::vector<QVariant>& values, Row& found) {
    if (findKey(values, found)) return true;
    const size_t n = std::min(values.size(), order_.size());
    // Rows equal on a shorter prefix and greater on the next field; the longest prefix first.
    for (int level = static_cast<int>(n) - 1; level >= 0; --level) {
        std::vector<QVariant> prefix(values.begin(), values.begin() + level);
        Condition c = equalCondition(order_, prefix);
        const OrderColumn& col = order_[static_cast<size_t>(level)];
        const QVariant& v = values[static_cast<size_t>(level)];
        Condition greater;
        // On a descending column, past means smaller or NULL. A NULL value there has nothing past
        // it, since NULLs come last, so that level is skipped.
        if (col.descending) {
            if (isNull(v)) continue;
            greater = {QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(columnRef(col)), {toStorage(v)}};
        } else {
            greater = isNull(v) ? Condition{columnRef(col) + QStringLiteral(" IS NOT NULL"), {}}
                                : Condition{columnRef(col) + QStringLiteral(" > ?"), {toStorage(v)}};
        }
        std::vector<Row> rows = query(combine(c, greater), Dir::Forward, 1);
        if (!rows.empty()) {
            found = std::move(rows.front());
            return true;
        }
    }
    return false;
}

}  // namespace zelvar::db
