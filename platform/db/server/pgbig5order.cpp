// The server's statements ordered, ranged and MIN/MAXed by the Big5 bytes of the columns declared
// so, on the dialect's token list.
#include "platform/db/server/pgbig5order.h"

#include <QHash>
#include <QSet>

namespace zelvar::db::pg {
namespace {

using namespace zelvar::db::sqllex;

// The Big5 columns each table of a statement names, by the table's name and by its alias.
class Big5Columns {
  public:
    Big5Columns(const Toks& t, const Big5Of& big5Of) {
        static const QSet<QString> notAlias = {
            "WHERE", "ORDER",  "GROUP", "JOIN",   "ON",     "LEFT",   "RIGHT",     "INNER",
            "CROSS", "FULL",   "UNION", "LIMIT",  "HAVING", "EXCEPT", "INTERSECT", "NATURAL",
            "OUTER", "OFFSET", "USING", "WINDOW", "SET",    "VALUES"};
        const int first = nextSig(t, -1);
        for (int i = 0; i < static_cast<int>(t.size()); ++i) {
            const bool update = i == first && isWord(t[i], "UPDATE");
            if (!update && !isWord(t[i], "FROM") && !isWord(t[i], "JOIN")) continue;
            int k = nextSig(t, i);
            while (k >= 0) {
                QString table;
                if (isOp(t[k], "(")) {
                    k = matching(t, k);
                } else if (isName(t[k])) {
                    table = asciiLower(t[k].s);
                    const int dot = nextSig(t, k);
                    if (dot >= 0 && isOp(t[dot], ".")) {  // pg_temp.X
                        k = nextSig(t, dot);
                        if (k < 0 || !isName(t[k])) break;
                        table = asciiLower(t[k].s);
                    }
                } else {
                    break;
                }
                if (k < 0) break;
                int n = nextSig(t, k);
                if (n >= 0 && isWord(t[n], "AS")) n = nextSig(t, n);
                QString alias = table;
                if (n >= 0 && isName(t[n]) && !notAlias.contains(t[n].s.toUpper())) {
                    alias = asciiLower(t[n].s);
                    n = nextSig(t, n);
                }
                if (!table.isEmpty()) add(alias, table, big5Of);
                // A FROM list goes on after a comma; a JOIN names one table.
                if (update || isWord(t[i], "JOIN") || n < 0 || !isOp(t[n], ",")) break;
                k = nextSig(t, n);
            }
        }
    }

    bool empty() const { return any_.isEmpty(); }

    // The last token of the Big5 column reference starting at i (a name or qualifier.name),
    // or -1.
    int refEnd(const Toks& t, int i) const {
        if (i < 0 || !isName(t[i])) return -1;
        const int before = prevSig(t, i);
        if (before >= 0 && isOp(t[before], ".")) return -1;
        const int n = nextSig(t, i);
        if (n >= 0 && isOp(t[n], "(")) return -1;
        if (n >= 0 && isOp(t[n], ".")) {
            const int name = nextSig(t, n);
            if (name < 0 || !isName(t[name])) return -1;
            const int after = nextSig(t, name);
            if (after >= 0 && isOp(t[after], "(")) return -1;
            return byAlias_.value(asciiLower(t[i].s)).contains(asciiLower(t[name].s)) ? name : -1;
        }
        return any_.contains(asciiLower(t[i].s)) ? i : -1;
    }

  private:
    void add(const QString& alias, const QString& table, const Big5Of& big5Of) {
        if (!known_.contains(table)) {
            QSet<QString> cols;
            for (const QString& c : big5Of(table)) cols.insert(c.toLower());
            known_.insert(table, cols);
        }
        const QSet<QString>& cols = known_[table];
        byAlias_[alias].unite(cols);
        any_.unite(cols);
    }

    QHash<QString, QSet<QString>> known_;
    QHash<QString, QSet<QString>> byAlias_;
    QSet<QString> any_;
};

QString key(const QString& column) { return QStringLiteral("zelvar_big5key(%1)").arg(column); }
QString keyOfValue(const QString& value) {
    return QStringLiteral("zelvar_big5key(CAST(%1 AS TEXT))").arg(value);
}

// The last token of the operand starting at i: a name (qualified), a call, a parenthesis, a
// single value.
int operandEnd(const Toks& t, int i) {
    if (i < 0) return -1;
    if (isOp(t[i], "(")) return matching(t, i);
    const int n = nextSig(t, i);
    if (isName(t[i]) && n >= 0 && isOp(t[n], "(")) return matching(t, n);
    if (isName(t[i]) && n >= 0 && isOp(t[n], ".")) {
        const int name = nextSig(t, n);
        return name >= 0 && isName(t[name]) ? name : -1;
    }
    if (isOp(t[i], "-") && n >= 0 && t[n].t == T::Number) return n;
    return t[i].t == T::Op && !t[i].s.startsWith('$') ? -1 : i;
}

// The first token of the operand ending at e.
int operandStart(const Toks& t, int e) {
    if (e < 0) return -1;
    int s = e;
    if (isOp(t[e], ")")) {
        int depth = 0;
        for (s = e; s >= 0; --s) {
            if (isOp(t[s], ")")) ++depth;
            if (isOp(t[s], "(") && --depth == 0) break;
        }
        if (s < 0) return -1;
        const int p = prevSig(t, s);
        if (p >= 0 && isName(t[p])) s = p;  // a call
        return s;
    }
    if (t[e].t == T::Op && !t[e].s.startsWith('$')) return -1;
    const int p = prevSig(t, e);
    if (isName(t[e]) && p >= 0 && isOp(t[p], ".")) {
        const int q = prevSig(t, p);
        return q >= 0 && isName(t[q]) ? q : -1;
    }
    return s;
}

bool isRangeOp(const Tok& k) {
    return isOp(k, "<") || isOp(k, ">") || isOp(k, "<=") || isOp(k, ">=");
}

// col < x, x >= col, col [NOT] BETWEEN a AND b: both sides by their keys.
void passRanges(Toks& t, const Big5Columns& cols) {
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        const int e = cols.refEnd(t, i);
        if (e < 0) continue;
        const QString ref = join(t, static_cast<size_t>(i), static_cast<size_t>(e + 1));
        int op = nextSig(t, e);
        if (op >= 0 && isRangeOp(t[op])) {
            const int r = nextSig(t, op);
            const int rEnd = operandEnd(t, r);
            if (rEnd < 0) continue;
            const QString value = join(t, static_cast<size_t>(r), static_cast<size_t>(rEnd + 1));
            const int end = cols.refEnd(t, r) == rEnd ? rEnd : -1;
            replaceRange(
                t, i, rEnd,
                key(ref) + ' ' + t[op].s + ' ' + (end >= 0 ? key(value) : keyOfValue(value)));
            continue;
        }
        if (op >= 0 && isWord(t[op], "NOT")) op = nextSig(t, op);
        if (op >= 0 && isWord(t[op], "BETWEEN")) {
            const int a = nextSig(t, op);
            const int aEnd = operandEnd(t, a);
            const int andAt = nextSig(t, aEnd);
            if (aEnd < 0 || andAt < 0 || !isWord(t[andAt], "AND")) continue;
            const int b = nextSig(t, andAt);
            const int bEnd = operandEnd(t, b);
            if (bEnd < 0) continue;
            const QString middle = join(t, static_cast<size_t>(e + 1), static_cast<size_t>(a));
            replaceRange(
                t, i, bEnd,
                key(ref) + middle +
                    keyOfValue(join(t, static_cast<size_t>(a), static_cast<size_t>(aEnd + 1))) +
                    QStringLiteral(" AND ") +
                    keyOfValue(join(t, static_cast<size_t>(b), static_cast<size_t>(bEnd + 1))));
            continue;
        }
        const int before = prevSig(t, i);
        if (before >= 0 && isRangeOp(t[before])) {
            const int lEnd = prevSig(t, before);
            const int l = operandStart(t, lEnd);
            if (l < 0) continue;
            const QString value = join(t, static_cast<size_t>(l), static_cast<size_t>(lEnd + 1));
            replaceRange(t, l, e, keyOfValue(value) + ' ' + t[before].s + ' ' + key(ref));
            i = l;
        }
    }
}

// MIN(col) / MAX(col): the least and greatest by their keys.
void passMinMax(Toks& t, const Big5Columns& cols) {
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!isWord(t[i], "MIN") && !isWord(t[i], "MAX")) continue;
        const int open = nextSig(t, i);
        if (open < 0 || !isOp(t[open], "(")) continue;
        const int close = matching(t, open);
        const int arg = nextSig(t, open);
        if (close < 0 || cols.refEnd(t, arg) < 0 || nextSig(t, cols.refEnd(t, arg)) != close)
            continue;
        t[i].s = isWord(t[i], "MIN") ? QStringLiteral("zelvar_big5min")
                                     : QStringLiteral("zelvar_big5max");
    }
}

// Whether the statement selects DISTINCT or is compound at its top level, where the server
// orders only by what is selected.
bool ordersOnlyBySelected(const Toks& t, int upTo) {
    int depth = 0;
    for (int j = 0; j < upTo; ++j) {
        if (isOp(t[j], "(")) ++depth;
        if (isOp(t[j], ")")) --depth;
        if (depth != 0) continue;
        if (isWord(t[j], "UNION") || isWord(t[j], "EXCEPT") || isWord(t[j], "INTERSECT"))
            return true;
        if (isWord(t[j], "SELECT")) {
            const int n = nextSig(t, j);
            if (n >= 0 && isWord(t[n], "DISTINCT")) return true;
        }
    }
    return false;
}

void passOrder(Toks& t, const Big5Columns& cols) {
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        if (!isWord(t[i], "ORDER")) continue;
        const int by = nextSig(t, i);
        if (by < 0 || !isWord(t[by], "BY")) continue;
        int depth = 0;
        for (int j = 0; j < i; ++j) depth += isOp(t[j], "(") ? 1 : isOp(t[j], ")") ? -1 : 0;
        const bool outside = depth == 0 && ordersOnlyBySelected(t, i);
        auto items = orderItems(t, by);
        bool keyed = false;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            const int end = cols.refEnd(t, it->first);
            const int after = end >= 0 ? nextSig(t, end) : -1;
            const bool whole =
                end >= 0 &&
                (end == it->second ||
                 (after == it->second && (isWord(t[after], "ASC") || isWord(t[after], "DESC"))));
            if (whole) {
                // Outside, the subquery's columns are named without their table.
                const QString ref =
                    outside ? tokText(t[end])
                            : join(t, static_cast<size_t>(it->first), static_cast<size_t>(end + 1));
                replaceRange(t, it->first, end, key(ref));
                keyed = true;
            }
        }
        if (!outside || !keyed) continue;
        // SELECT DISTINCT ... / ... UNION ... ORDER BY: selected first, ordered outside.
        items = orderItems(t, by);
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            const int n = nextSig(t, it->first);
            if (isName(t[it->first]) && n >= 0 && isOp(t[n], ".")) {
                t[it->first] = {T::Space, QString()};
                t[n] = {T::Space, QString()};
            }
        }
        t.insert(t.begin() + i, Tok{T::Op, QStringLiteral(") AS zelvar_sorted ")});
        t.insert(t.begin() + nextSig(t, -1), Tok{T::Op, QStringLiteral("SELECT * FROM (")});
        return;
    }
}

// Whether a name after p names what p ends (SELECT x AS CORP, SELECT C.NAME CORP).
bool isAlias(const Toks& t, int p) {
    static const QSet<QString> before = {
        "SELECT", "DISTINCT", "ALL",  "WHERE",  "AND",    "OR",     "NOT",       "ON",
        "BY",     "THEN",     "ELSE", "WHEN",   "CASE",   "IN",     "IS",        "LIKE",
        "GLOB",   "BETWEEN",  "SET",  "HAVING", "ESCAPE", "EXISTS", "RETURNING", "VALUES"};
    if (p < 0) return false;
    if (isWord(t[p], "AS") || isOp(t[p], ")") || t[p].t == T::Quoted) return true;
    return t[p].t == T::Word && !before.contains(t[p].s.toUpper());
}

// Whether the name at i stands in a list of columns: INSERT INTO x (...), USING (...).
bool inColumnList(const Toks& t, int i) {
    int depth = 0;
    for (int j = prevSig(t, i); j >= 0; j = prevSig(t, j)) {
        if (isOp(t[j], ")")) ++depth;
        if (!isOp(t[j], "(")) continue;
        if (depth-- > 0) continue;
        int p = prevSig(t, j);
        if (p >= 0 && isWord(t[p], "USING")) return true;
        if (p < 0 || !isName(t[p])) return false;
        p = prevSig(t, p);
        if (p >= 0 && isOp(t[p], ".")) p = prevSig(t, prevSig(t, p));  // pg_temp.X
        return p >= 0 && isWord(t[p], "INTO");
    }
    return false;
}

// Whether i stands in a GROUP BY: the server groups by the column itself, which the other
// references (wrapped) then name.
bool inGroupBy(const Toks& t, int i) {
    int depth = 0;
    for (int j = prevSig(t, i); j >= 0; j = prevSig(t, j)) {
        if (isOp(t[j], ")")) ++depth;
        if (isOp(t[j], "(") && depth-- == 0) return false;
        if (depth > 0) continue;
        if (isWord(t[j], "BY")) {
            const int g = prevSig(t, j);
            return g >= 0 && isWord(t[g], "GROUP");
        }
        if (isWord(t[j], "SELECT") || isWord(t[j], "FROM") || isWord(t[j], "WHERE") ||
            isWord(t[j], "HAVING") || isWord(t[j], "ON") || isWord(t[j], "SET"))
            return false;
    }
    return false;
}

// The other references of a Big5 column in the "C" collation, said in the statement. Its mark is
// a collation of its own, and every other text column is in "C": the two beside each other in a
// comparison, a CASE or a UNION would leave the server no collation to compare them by, where a
// collation said in the statement decides. Not where the name is a target or a grouping.
void passCollation(Toks& t, const Big5Columns& cols) {
    const int first = nextSig(t, -1);
    const bool update = first >= 0 && isWord(t[first], "UPDATE");
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        const int e = cols.refEnd(t, i);
        if (e < 0) continue;
        const int p = prevSig(t, i);
        const int n = nextSig(t, e);
        if (isAlias(t, p)) continue;
        if (update && n >= 0 && isOp(t[n], "=") && p >= 0 &&
            (isWord(t[p], "SET") || isOp(t[p], ",")))
            continue;
        if (inColumnList(t, i) || inGroupBy(t, i)) continue;
        t.insert(t.begin() + e + 1, Tok{T::Op, QStringLiteral(" COLLATE \"C\"")});
    }
}

}  // namespace

std::vector<std::pair<int, int>> orderItems(const Toks& t, int by) {
    std::vector<std::pair<int, int>> items;
    int depth = 0, start = -1, last = -1;
    int j = by + 1;
    for (; j < static_cast<int>(t.size()); ++j) {
        if (!sig(t[j])) continue;
        if (isOp(t[j], "(")) {
            ++depth;
        } else if (isOp(t[j], ")")) {
            if (depth == 0) break;
            --depth;
        } else if (depth == 0 &&
                   (isOp(t[j], ",") || isOp(t[j], ";") || isWord(t[j], "LIMIT") ||
                    isWord(t[j], "OFFSET") || isWord(t[j], "UNION") || isWord(t[j], "FOR") ||
                    isWord(t[j], "EXCEPT") || isWord(t[j], "INTERSECT"))) {
            if (start >= 0) items.emplace_back(start, last);
            start = -1;
            if (!isOp(t[j], ",")) break;
            continue;
        }
        if (start < 0) start = j;
        last = j;
    }
    if (start >= 0) items.emplace_back(start, last);
    return items;
}

void passBig5Order(Toks& t, const Big5Of& big5Of) {
    const Big5Columns cols(t, big5Of);
    if (cols.empty()) return;
    passOrder(t, cols);
    passMinMax(t, cols);
    passRanges(t, cols);
    passCollation(t, cols);
}

}  // namespace zelvar::db::pg
