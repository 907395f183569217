// Internal: keyset paging over an index of one table (see tablesource.h).
#include "platform/db/dataset/tablesource.h"

#include "platform/db/engine/dialect.h"
#include "platform/db/engine/handle.h"
#include "platform/db/schema/catalog.h"

namespace zelvar::db {
namespace {

// Both an empty QVariant and one holding a typed null count as NULL here, and both become SQL NULL
// conditions.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Builds a LIKE pattern fragment with backslash as the escape character. The backslash is doubled
// first so the escapes added for % and _ are not doubled again. Example: "5%_a" becomes "5\%\_a".
QString escapeLike(QString s) {
    s.replace('\\', QStringLiteral("\\\\"));
    s.replace('%', QStringLiteral("\\%"));
    s.replace('_', QStringLiteral("\\_"));
    return s;
}

// The smallest text greater than every text that starts with prefix (binary order).
QString prefixUpperBound(const QString& prefix) {
    // Works from the last code unit: it is raised by one if it can be, otherwise dropped and the
    // unit before it tried. Example: "AB" gives "AC". A unit at 0xFFFF or in the surrogate range
    // is chopped; when every unit is chopped the result is empty, which the caller takes as no
    // upper bound.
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

// uniqueOrder says no two rows share a full key, which lets levels skip the same-key-by-rowid
// condition when the key has no NULL.
TableSource::TableSource(Handle& handle, QString table, std::vector<FieldDef> fields,
                         std::vector<OrderColumn> order, Condition base, bool uniqueOrder)
    : h_(handle),
      uniqueOrder_(uniqueOrder),
      table_(std::move(table)),
      fields_(std::move(fields)),
      order_(std::move(order)),
      base_(std::move(base)) {
    // Column 0 of every select is the rowid, and the fields follow from column 1 in fields_ order;
    // readRow relies on this layout.
    QStringList cols{QStringLiteral("rowid")};
    for (const FieldDef& f : fields_) cols << catalog::ident(f.name);
    select_ = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(", "), catalog::ident(table_));
}

TableSource::~TableSource() = default;

bool TableSource::liveFollows(const Row& r) const {
    // The kept statement may read on only if three things hold: the handle still has it as its
    // live statement, the row asked about is the last one it returned, and the handle's version
    // has not moved since it was kept.
    return live_ && h_.liveStatement() == live_.get() && r.id == liveLast_ &&
           h_.version() == liveVersion_;
}

Rows TableSource::stepLive(int n) {
    Rows out;
    Stmt& s = *live_;
    int got = 0;
    while (got < n && s.step()) {
        out.push_back(readRow(s));
        ++got;
    }
    // A short page means the statement reached the end of the order, so it is dropped. A full page
    // records its last row id so the next after() on that row can continue from here.
    if (got < n) {
        live_.reset();  // read to its end
    } else {
        liveLast_ = out.back().id;
    }
    return out;
}

void TableSource::keepLive(std::unique_ptr<Stmt> s, std::int64_t lastId) {
    // Registering the statement on the handle makes it the one liveFollows compares against;
    // registering another statement ends this one's reuse.
    live_ = std::move(s);
    liveLast_ = lastId;
    liveVersion_ = h_.version();
    h_.setLiveStatement(live_.get());
}

// NOCASE columns are compared with the same collation they are ordered by, so seek conditions
// agree with ORDER BY.
QString TableSource::columnRef(const OrderColumn& c) {
    return c.noCase ? catalog::ident(c.name) + QStringLiteral(" COLLATE NOCASE")
                    : catalog::ident(c.name);
}

QString TableSource::orderBy(Dir dir) const {
    QStringList parts;
    for (const OrderColumn& c : order_) {
        // A column's own direction is flipped when reading backward. rowid is always the last sort
        // key, so rows with equal keys keep one fixed order, which keyset seeks need. Example: (A
        // DESC) forward gives "ORDER BY A DESC, rowid"; backward gives "ORDER BY A, rowid DESC".
        const bool desc = c.descending != (dir == Dir::Backward);
        parts << columnRef(c) + (desc ? QStringLiteral(" DESC") : QString());
    }
    parts << (dir == Dir::Backward ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return QStringLiteral(" ORDER BY ") + parts.join(", ");
}

Condition TableSource::combine(const Condition& a, const Condition& b) const {
    // An empty side is dropped rather than joined. Otherwise the texts are ANDed and a's
    // parameters come before b's, matching the order of their placeholders.
    if (a.empty()) return b;
    if (b.empty()) return a;
    Condition c{QStringLiteral("(%1) AND (%2)").arg(a.sql, b.sql), a.params};
    c.params.insert(c.params.end(), b.params.begin(), b.params.end());
    return c;
}

void TableSource::recycle(Row&& r) {
    // Rows leave the window as fast as they come in while a cursor reads on: their storage is
    // taken again for the next rows rather than freed and allocated once per row.
    if (spare_.size() < 256) {
        r.v.clear();
        spare_.push_back(std::move(r.v));
    }
}

Row TableSource::readRow(Stmt& s) {
    Row r;
    r.id = s.int64(0);
    // A spare vector was cleared in recycle, so emplace_back starts at index 0 and keeps the
    // vector's capacity.
    if (!spare_.empty()) {
        r.v = std::move(spare_.back());
        spare_.pop_back();
    }
    r.v.reserve(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i)
        r.v.emplace_back(s.cell(static_cast<int>(i) + 1, fields_[i].type));
    // The key is taken from the values when a seek needs it (keyOf), not for every row read.
    return r;
}

void TableSource::makeKey(Row& r) {
    // Key values are taken from the row's values by each order column's field index; an index
    // outside the row gives an invalid QVariant.
    r.key.clear();
    for (const OrderColumn& c : order_)
        r.key.push_back(static_cast<size_t>(c.field) < r.v.size()
                            ? r.v[static_cast<size_t>(c.field)].toVariant()
                            : QVariant());
}

Rows TableSource::query(const Condition& where, Dir dir, int limit, int offset) {
    // base_ is always combined in, so every query stays inside the table's base condition.
    const Condition w = combine(base_, where);
    QString sql = select_;
    if (!w.empty()) sql += QStringLiteral(" WHERE ") + w.sql;
    sql += orderBy(dir);
    // LIMIT and then OFFSET are bound after the condition's parameters; OFFSET is only added when
    // it is positive.
    sql += offset > 0 ? QStringLiteral(" LIMIT ? OFFSET ?") : QStringLiteral(" LIMIT ?");
    Stmt s(h_, sql);
    s.bindAll(w.params);
    s.bind(static_cast<int>(w.params.size()) + 1, limit);
    if (offset > 0) s.bind(static_cast<int>(w.params.size()) + 2, offset);
    Rows out;
    while (s.step()) out.push_back(readRow(s));
    return out;
}

int TableSource::countWhere(const Condition& where) {
    const Condition w = combine(base_, where);
    // COUNT(*) counts without reading rows, and base_ restricts the count as it does the queries.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + catalog::ident(table_);
    if (!w.empty()) sql += QStringLiteral(" WHERE ") + w.sql;
    Stmt s(h_, sql);
    s.bindAll(w.params);
    s.step();
    return static_cast<int>(s.int64(0));
}

std::vector<QVariant> TableSource::keyOf(const Row& r) const {
    // A key already filled by makeKey is reused when it has one value per order column; otherwise
    // it is rebuilt from the values.
    if (r.key.size() == order_.size()) return r.key;
    std::vector<QVariant> key;
    for (const OrderColumn& c : order_)
        key.push_back(static_cast<size_t>(c.field) < r.v.size()
                          ? r.v[static_cast<size_t>(c.field)].toVariant()
                          : QVariant());
    return key;
}

// The key field equal to its value, NULL included, in the engine's words; its parameters are
// appended to params.
QString TableSource::sameAs(const OrderColumn& c, const QVariant& v,
                            std::vector<QVariant>& params) const {
    return h_.dialect().sameAs(columnRef(c), v, params);
}

// Splits "every row after (or before) this row in the order" into disjoint conditions, nearest
// first. Example: order (A,B) ascending, key (5,'x'), rowid 9, forward gives "A=5 AND B='x' AND
// rowid>9", then "A=5 AND B>'x'", then "A>5". Backward, the same levels use "<" and add IS NULL
// alternatives, since NULL sorts smallest.
std::vector<Condition> TableSource::levels(const Row& row, Dir dir) const {
    Row r;
    r.id = row.id;
    r.key = keyOf(row);
    std::vector<Condition> out;
    bool anyNull = false;
    for (const QVariant& k : r.key) anyNull = anyNull || isNull(k);
    // Innermost: the same key, a greater (or smaller) rowid; none when the key is unique.
    if (!uniqueOrder_ || anyNull || order_.empty()) {
        Condition c;
        QStringList parts;
        for (size_t j = 0; j < order_.size(); ++j) {
            parts << sameAs(order_[j], r.key[j], c.params);
        }
        parts << (dir == Dir::Forward ? QStringLiteral("rowid > ?") : QStringLiteral("rowid < ?"));
        c.params.push_back(QVariant::fromValue<qint64>(r.id));
        c.sql = parts.join(QStringLiteral(" AND "));
        out.push_back(c);
    }
    // Each level fixes the columns before it to equal the row's key and moves its own column past
    // the row's value.
    for (int level = static_cast<int>(order_.size()) - 1; level >= 0; --level) {
        QStringList prefix;
        std::vector<QVariant> prefixParams;
        for (int j = 0; j < level; ++j) {
            const QVariant& k = r.key[static_cast<size_t>(j)];
            prefix << sameAs(order_[static_cast<size_t>(j)], k, prefixParams);
        }
        const OrderColumn& col = order_[static_cast<size_t>(level)];
        const QVariant& v = r.key[static_cast<size_t>(level)];
        const QString ref = columnRef(col);
        // Toward larger values in the order when moving forward on an ascending column (or backward
        // on a descending one); NULL is the smallest value.
        const bool larger = (dir == Dir::Forward) != col.descending;
        std::vector<Condition> parts;
        // Moving toward smaller values from NULL adds no condition, because nothing sorts below
        // NULL.
        if (larger) {
            if (isNull(v))
                parts.push_back({ref + QStringLiteral(" IS NOT NULL"), {}});
            else
                parts.push_back({ref + QStringLiteral(" > ?"), {toStorage(v)}});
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

// Runs the conditions from levels in turn, asking each only for the rows still missing, so at most
// n rows are read and nearer levels' rows come first. extra narrows every level. Backward rows
// arrive nearest first and are reversed at the end.
Rows TableSource::seek(const Row& r, int n, Dir dir, const Condition& extra) {
    Rows out;
    const std::vector<Condition> all = levels(r, dir);
    for (size_t i = 0; i < all.size(); ++i) {
        if (static_cast<int>(out.size()) >= n) break;
        const int want = n - static_cast<int>(out.size());
        const bool outermost = i + 1 == all.size();
        // Only a forward seek without extra may leave its statement open, since only then does the
        // outermost level cover the whole rest of the order.
        if (outermost && dir == Dir::Forward && extra.empty()) {
            // The outermost level runs to the end of the order: keep it stepping for the next page.
            const Condition w = combine(base_, all[i]);
            QString sql = select_ + QStringLiteral(" WHERE ") + w.sql + orderBy(dir);
            auto s = std::make_unique<Stmt>(h_, sql);
            s->bindAll(w.params);
            s->readLazily(want);
            int got = 0;
            while (got < want && s->step()) {
                out.push_back(readRow(*s));
                ++got;
            }
            // A short read means the order ended, so nothing is kept.
            if (got == want) keepLive(std::move(s), out.back().id);
            break;
        }
        Rows part = query(combine(extra, all[i]), dir, want);
        for (Row& p : part) out.push_back(std::move(p));
    }
    if (dir == Dir::Backward) std::reverse(out.begin(), out.end());
    return out;
}

Rows TableSource::first(int n) {
    // Read on from the same statement as the cursor moves forward: no seek, no second statement.
    QString sql = select_;
    if (!base_.empty()) sql += QStringLiteral(" WHERE ") + base_.sql;
    sql += orderBy(Dir::Forward);
    auto s = std::make_unique<Stmt>(h_, sql);
    s->bindAll(base_.params);
    s->readLazily(n);
    Rows out;
    while (static_cast<int>(out.size()) < n && s->step()) out.push_back(readRow(*s));
    if (static_cast<int>(out.size()) == n) keepLive(std::move(s), out.back().id);
    return out;
}

Rows TableSource::last(int n) {
    // Reads the last n rows in backward order, then reverses them to match the forward order.
    Rows rows = query({}, Dir::Backward, n);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

Rows TableSource::after(const Row& r, int n) {
    // Only forward reads can continue the kept statement; before() always seeks.
    if (liveFollows(r)) return stepLive(n);
    return seek(r, n, Dir::Forward, {});
}
Rows TableSource::before(const Row& r, int n) { return seek(r, n, Dir::Backward, {}); }

int TableSource::count() {
    // The count is cached per table version on the handle and is recounted only after that version
    // changes.
    const std::uint64_t v = h_.version(table_) + 1;
    if (countVersion_ != v) {
        count_ = countWhere({});
        countVersion_ = v;
    }
    return count_;
}

int TableSource::indexOf(const Row& r) {
    int n = 0;
    // Counting every backward level gives the number of rows before this one in the order, because
    // the levels are disjoint and together cover all of them. Example: 3 rows with smaller A plus
    // 1 with equal A and smaller rowid give index 4.
    for (const Condition& level : levels(r, Dir::Backward)) n += countWhere(level);
    return n;
}

// Positions by OFFSET in the forward order, so index counts from zero.
Rows TableSource::at(int index, int n) { return query({}, Dir::Forward, n, index); }

bool TableSource::refetch(Row& r) {
    // Reads the row again by rowid; returns false when it no longer exists.
    Stmt s(h_, select_ + QStringLiteral(" WHERE rowid = ?"));
    s.bind(1, QVariant::fromValue<qint64>(r.id));
    if (!s.step()) return false;
    Row fresh = readRow(s);
    // The fresh row is never shorter than the one it replaces. Slots beyond the table's fields
    // keep their count but hold default values, not the old ones.
    fresh.v.resize(std::max(fresh.v.size(), r.v.size()));
    r = std::move(fresh);
    return true;
}

bool TableSource::locate(const std::vector<int>& fields, const std::vector<QVariant>& values,
                         int options, const Row* after, Row& found) {
    Condition c;
    QStringList parts;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields_[static_cast<size_t>(fields[i])];
        const QString col = catalog::ident(f.name);
        const QVariant& v = values[i];
        const bool text = f.type == ftString || f.type == ftMemo;
        // For text fields an empty string means NULL unless partial matching is asked for.
        if (isNull(v) || (text && v.toString().isEmpty() && !(options & 2))) {
            parts << col + QStringLiteral(" IS NULL");
        } else if (text && (options & 2)) {  // loPartialKey
            const QString prefix = v.toString();
            // An empty prefix matches any value, so this field adds no condition.
            if (prefix.isEmpty()) continue;
            if (options & 1) {  // loCaseInsensitive
                // Case-insensitive prefix: the escaped prefix is followed by %, so only the prefix
                // itself is matched literally.
                parts << col + QStringLiteral(" LIKE ? ESCAPE '\\'");
                c.params.push_back(escapeLike(prefix) + '%');
            } else {
                // Case-sensitive prefix as a half-open range: "AB" gives ">= 'AB' AND < 'AC'".
                // When there is no upper bound, only the lower one is used.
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
    c.sql = parts.join(QStringLiteral(" AND "));
    // With after, the match is the next one after that row in the order; without it, the first in
    // the order.
    Rows rows = after ? seek(*after, 1, Dir::Forward, c) : query(c, Dir::Forward, 1);
    if (rows.empty()) return false;
    found = std::move(rows.front());
    return true;
}

Condition TableSource::equalCondition(const std::vector<OrderColumn>& order,
                                      const std::vector<QVariant>& values) {
    Condition c;
    QStringList parts;
    // Only as many leading columns as both lists have are compared, and a NULL value must match
    // NULL.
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

Condition TableSource::rangeCondition(const std::vector<OrderColumn>& order,
                                      const std::vector<QVariant>& start,
                                      const std::vector<QVariant>& end, bool exclusive) {
    // Equal start and end keys mean a single key, matched by equality even where values are NULL.
    if (start == end) return equalCondition(order, start);
    Condition c;
    QStringList parts;
    auto bound = [&](const std::vector<QVariant>& values, bool lower) {
        // Trailing unassigned values leave the bound on fewer fields.
        size_t n = values.size();
        while (n > 0 && isNull(values[n - 1])) --n;
        n = std::min(n, order.size());
        if (n == 0) return;
        QStringList cols, marks;
        for (size_t j = 0; j < n; ++j) {
            cols << columnRef(order[j]);
            marks << QStringLiteral("?");
            c.params.push_back(toStorage(values[j]));
        }
        // KeyExclusive excludes both bounds at once.
        const QString op = lower ? (exclusive ? ">" : ">=") : (exclusive ? "<" : "<=");
        // More than one field is compared as a row value, field by field in order: "(A, B) >= (?,
        // ?)".
        if (n == 1)
            parts << QStringLiteral("%1 %2 ?").arg(cols.first(), op);
        else
            parts << QStringLiteral("(%1) %2 (%3)").arg(cols.join(", "), op, marks.join(", "));
        if (!lower && n < order.size()) {
            // A shorter end key includes every row that begins with it.
        }
    };
    bound(start, true);
    bound(end, false);
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

bool TableSource::findKey(const std::vector<QVariant>& values, Row& found) {
    // Matches only the leading order columns given and returns the first such row in the order.
    Rows rows = query(equalCondition(order_, values), Dir::Forward, 1);
    if (rows.empty()) return false;
    found = std::move(rows.front());
    return true;
}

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
        if (col.descending) {
            // On a descending column NULL sorts last, so no row follows a NULL value at this
            // level.
            if (isNull(v)) continue;
            greater = {QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(columnRef(col)),
                       {toStorage(v)}};
        } else {
            greater = isNull(v)
                          ? Condition{columnRef(col) + QStringLiteral(" IS NOT NULL"), {}}
                          : Condition{columnRef(col) + QStringLiteral(" > ?"), {toStorage(v)}};
        }
        Rows rows = query(combine(c, greater), Dir::Forward, 1);
        if (!rows.empty()) {
            found = std::move(rows.front());
            return true;
        }
    }
    // No row lies at or after the key in the order.
    return false;
}

}  // namespace zelvar::db
