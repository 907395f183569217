// SQLite's SQL to the server's, on the shared token list; each rule of pgdialect.h is one pass.
#include "platform/db/server/pgdialect.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "platform/db/databaseerror.h"
#include "platform/db/engine/sqllexer.h"
#include "platform/db/server/pgbig5order.h"

namespace zelvar::db::pg {
namespace {

using namespace zelvar::db::sqllex;

// Top-level comma positions inside (open, close).
std::vector<int> commas(const Toks& t, int open, int close) {
    return topLevel(t, open, close, [](const Tok& k) { return isOp(k, ","); });
}

void passSchemas(Toks& t) {
    for (int i = 0; i + 1 < static_cast<int>(t.size()); ++i) {
        if (t[i].t != T::Word || !isOp(t[i + 1], ".")) continue;
        if (i > 0 && isOp(t[i - 1], ".")) continue;
        const QString w = t[i].s.toLower();
        // (The file's "company" schema is never named in SQL, and COMPANY is a table.)
        if (w == "main" || w == "auto")
            t.erase(t.begin() + i, t.begin() + i + 2);
        else if (w == "temp")
            t[i].s = QStringLiteral("pg_temp");
    }
}

void passQuotedNames(Toks& t) {
    for (Tok& k : t)
        if (k.t == T::Quoted) k.s = asciiLower(k.s);
}

std::vector<QString> passParameters(Toks& t) {
    std::vector<QString> names;
    QHash<QString, int> byName;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].t == T::Param) {
            const QString key = t[i].s.toUpper();
            int n = byName.value(key, 0);
            if (!n) {
                names.push_back(t[i].s);
                n = static_cast<int>(names.size());
                byName.insert(key, n);
            }
            t[i] = {T::Op, QStringLiteral("$%1").arg(n)};
        } else if (isOp(t[i], "?")) {
            names.push_back(QString());
            t[i] = {T::Op, QStringLiteral("$%1").arg(names.size())};
        }
    }
    return names;
}

// CAST(x AS REAL) as SQLite does it: a text reads as the number it begins with (0 for none)
// where the server would refuse the statement. A number stays a plain cast, and so does a text
// that is a number whole (a bound value mostly): matching it costs a tenth of rewriting it.
QString castToReal(const QString& x) {
    bool number = false;
    x.toDouble(&number);
    if (number) return QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(x);
    static const QRegularExpression plain(QStringLiteral("^(\\$\\d+|[\\w.\"]+)$"));
    const QString rewritten = QStringLiteral(
        "CAST(regexp_replace(CAST(%1 AS TEXT), "
        "'^\\s*([-+]?)(\\d+\\.?\\d*|\\.\\d+)?([eE][-+]?\\d+)?.*$', '\\10\\2\\3') "
        "AS DOUBLE PRECISION)");
    // An expression is read once.
    if (!plain.match(x).hasMatch()) return rewritten.arg(x);
    return QStringLiteral(
               "CASE WHEN CAST(%1 AS TEXT) ~ '^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$' THEN "
               "CAST(CAST(%1 AS TEXT) AS DOUBLE PRECISION) ELSE %2 END")
        .arg(x, rewritten.arg(x));
}

// Function calls, inside out.
void passFunctions(Toks& t) {
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        if (t[i].t != T::Word) continue;
        const int open = nextSig(t, i);
        if (open < 0 || !isOp(t[open], "(")) continue;
        if (i > 0 && isOp(t[i - 1], ".")) continue;
        const QString fn = t[i].s.toLower();
        const int close = matching(t, open);
        if (close < 0) continue;
        const auto cs = commas(t, open, close);
        auto arg = [&](size_t k) {
            const int from = k == 0 ? open : cs[k - 1];
            const int to = k < cs.size() ? cs[k] : close;
            return join(t, static_cast<size_t>(from + 1), static_cast<size_t>(to)).trimmed();
        };
        auto restArgs = [&]() {
            QString s;
            for (size_t k = 1; k <= cs.size(); ++k) s += ", " + arg(k);
            return s;
        };
        if (fn == "json_each") {
            // A JSON array of values bound as text: its elements as text, cast where used.
            replaceRange(t, i, close,
                         QStringLiteral("json_array_elements_text(CAST(%1 AS JSON))").arg(arg(0)));
        } else if (fn == "json_extract" && cs.size() == 1 && arg(1).startsWith("'$[")) {
            const QString index = arg(1).mid(3).section(']', 0, 0);
            replaceRange(t, i, close,
                         QStringLiteral("(CAST(%1 AS JSON) ->> %2)").arg(arg(0), index));
        } else if (fn == "ifnull") {
            t[i].s = QStringLiteral("COALESCE");
        } else if (fn == "zelvar_single") {
            t[i].s = QString();
        } else if (fn == "total") {
            // Always a real number in SQLite, whole numbers too.
            replaceRange(
                t, i, close,
                QStringLiteral("CAST(COALESCE(SUM(%1), 0) AS DOUBLE PRECISION)").arg(arg(0)));
        } else if ((fn == "max" || fn == "min") && !cs.empty()) {
            // SQLite's max(a, b) is NULL when an argument is; GREATEST would pass over it.
            QStringList args, nulls;
            for (size_t k = 0; k <= cs.size(); ++k) {
                args << arg(k);
                nulls << QStringLiteral("(%1) IS NULL").arg(arg(k));
            }
            replaceRange(
                t, i, close,
                QStringLiteral("(CASE WHEN %1 THEN NULL ELSE %2(%3) END)")
                    .arg(nulls.join(QStringLiteral(" OR ")),
                         fn == "max" ? QStringLiteral("GREATEST") : QStringLiteral("LEAST"),
                         args.join(QStringLiteral(", "))));
        } else if (fn == "group_concat") {
            replaceRange(t, i, close,
                         QStringLiteral("string_agg(CAST(%1 AS TEXT), %2)")
                             .arg(arg(0), cs.empty() ? QStringLiteral("','") : arg(1)));
        } else if (fn == "instr" && cs.size() == 1) {
            replaceRange(t, i, close,
                         QStringLiteral("strpos(CAST(%1 AS TEXT), %2)").arg(arg(0), arg(1)));
        } else if (fn == "upper" || fn == "lower") {
            // SQLite's change only the ASCII letters, as the "C" collation's do whatever the
            // database's locale.
            if (arg(0).isEmpty()) continue;
            replaceRange(t, i, close,
                         QStringLiteral("%1(CAST(%2 AS TEXT) COLLATE \"C\")").arg(fn, arg(0)));
        } else if (fn == "length" || fn == "substr" || fn == "trim" || fn == "ltrim" ||
                   fn == "rtrim" || fn == "replace") {
            // SQLite's text functions take numbers too.
            if (arg(0).isEmpty()) continue;
            replaceRange(t, i, close,
                         QStringLiteral("%1(CAST(%2 AS TEXT)%3)").arg(fn, arg(0), restArgs()));
        } else if (fn == "round" && cs.size() <= 1 && !arg(0).isEmpty()) {
            // As numeric: a half rounds away from zero, as in SQLite (double rounds it to even).
            replaceRange(t, i, close,
                         QStringLiteral("CAST(round(CAST(%1 AS NUMERIC), %2) AS DOUBLE PRECISION)")
                             .arg(arg(0), cs.empty() ? QStringLiteral("0") : arg(1)));
        } else if (fn == "cast") {
            const auto as = topLevel(t, open, close, [](const Tok& k) { return isWord(k, "AS"); });
            if (as.empty()) continue;
            const int typeAt = nextSig(t, as.back());
            if (typeAt < 0) continue;
            const QString x =
                join(t, static_cast<size_t>(open + 1), static_cast<size_t>(as.back()));
            const QString type = t[typeAt].s.toUpper();
            if (type == "REAL" || type == "FLOAT" || type == "DOUBLE")
                replaceRange(t, i, close, castToReal(x.trimmed()));
            else if (type == "INTEGER" || type == "INT" || type == "BIGINT")
                replaceRange(
                    t, i, close,
                    QStringLiteral("CAST(trunc(%1) AS BIGINT)").arg(castToReal(x.trimmed())));
        }
    }
}

// Whether the WHEN at when belongs to a CASE without an operand (CASE WHEN condition ...).
bool searchedCase(const Toks& t, int when) {
    int depth = 0, ends = 0;
    for (int i = prevSig(t, when); i >= 0; i = prevSig(t, i)) {
        if (isOp(t[i], ")")) {
            ++depth;
        } else if (isOp(t[i], "(")) {
            if (depth-- == 0) return false;
        } else if (depth == 0 && isWord(t[i], "END")) {
            ++ends;
        } else if (depth == 0 && isWord(t[i], "CASE")) {
            if (ends-- == 0) {
                const int n = nextSig(t, i);
                return n >= 0 && isWord(t[n], "WHEN");
            }
        }
    }
    return false;
}

// Whether the AND at p joins a BETWEEN's bounds (x BETWEEN 11 AND 14) rather than conditions.
bool betweenAnd(const Toks& t, int p) {
    int depth = 0;
    for (int i = prevSig(t, p); i >= 0; i = prevSig(t, i)) {
        if (isOp(t[i], ")")) {
            ++depth;
        } else if (isOp(t[i], "(")) {
            if (depth-- == 0) return false;
        } else if (depth == 0) {
            if (isWord(t[i], "BETWEEN")) return true;
            if (isOp(t[i], ",") || isWord(t[i], "AND") || isWord(t[i], "OR") ||
                isWord(t[i], "WHERE") || isWord(t[i], "HAVING") || isWord(t[i], "ON") ||
                isWord(t[i], "WHEN") || isWord(t[i], "THEN") || isWord(t[i], "ELSE") ||
                isWord(t[i], "SELECT"))
                return false;
        }
    }
    return false;
}

void passOperators(Toks& t) {
    // The logical literals as the values stored (0 / 1) where a value stands.
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!isWord(t[i], "TRUE") && !isWord(t[i], "FALSE")) continue;
        const int p = prevSig(t, i);
        const int n = nextSig(t, i);
        auto valueSide = [](const Tok& k) {
            return isOp(k, "=") || isOp(k, "<>") || isOp(k, "!=") || isOp(k, ",") || isOp(k, "(") ||
                   isWord(k, "THEN") || isWord(k, "ELSE");
        };
        if ((p >= 0 && valueSide(t[p])) || (n >= 0 && (isOp(t[n], "=") || isOp(t[n], "<>"))))
            t[i] = {T::Word, isWord(t[i], "TRUE") ? QStringLiteral("1") : QStringLiteral("0")};
    }
    // A number standing as a condition (WHERE 0, NOT (1)): SQLite reads it as false or true.
    // WHEN starts one only in CASE WHEN; in CASE x WHEN 10 it is a value compared with x.
    auto conditionWord = [&](int p) {
        return isWord(t[p], "WHERE") || (isWord(t[p], "AND") && !betweenAnd(t, p)) ||
               isWord(t[p], "OR") || isWord(t[p], "NOT") || isWord(t[p], "HAVING") ||
               (isWord(t[p], "WHEN") && searchedCase(t, p));
    };
    auto conditionStart = [&](int p) {
        if (p < 0) return false;
        if (conditionWord(p)) return true;
        if (!isOp(t[p], "(")) return false;
        const int pp = prevSig(t, p);
        return pp >= 0 && !isWord(t[pp], "HAVING") && conditionWord(pp);
    };
    auto conditionEnd = [&](int n) {
        return n < 0 || isOp(t[n], ")") || isWord(t[n], "AND") || isWord(t[n], "OR") ||
               isWord(t[n], "ORDER") || isWord(t[n], "GROUP") || isWord(t[n], "LIMIT") ||
               isWord(t[n], "THEN") || isWord(t[n], "UNION");
    };
    for (int i = 0; i < static_cast<int>(t.size()); ++i)
        if (t[i].t == T::Number && conditionStart(prevSig(t, i)) && conditionEnd(nextSig(t, i)))
            t[i] = {T::Op,
                    t[i].s.toDouble() != 0 ? QStringLiteral("(1 = 1)") : QStringLiteral("(1 = 0)")};
    // "LIMIT -1" is SQLite's no limit (it keeps a subquery whole).
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!isWord(t[i], "LIMIT")) continue;
        const int n = nextSig(t, i);
        if (n < 0) continue;
        if (t[n].t == T::Number && t[n].s.startsWith(u'-')) {
            t[n] = {T::Word, QStringLiteral("ALL")};
        } else if (isOp(t[n], "-")) {
            const int m = nextSig(t, n);
            if (m >= 0 && t[m].t == T::Number) {
                t[n] = {T::Word, QStringLiteral("ALL")};
                t[m] = {T::Space, QString()};
            }
        }
    }
    for (size_t i = 0; i < t.size(); ++i) {
        if (isWord(t[i], "LIKE"))
            t[i].s = QStringLiteral("ILIKE");
        else if (isWord(t[i], "GLOB")) {
            // GLOB's * and ? as LIKE's % and _; LIKE's own wildcards and escape stay literal.
            t[i].s = QStringLiteral("LIKE");
            const int n = nextSig(t, i);
            if (n < 0) continue;
            int end = n;
            if (isOp(t[n], "(")) end = matching(t, n);
            if (end < 0) continue;
            const QString pattern = join(t, static_cast<size_t>(n), static_cast<size_t>(end + 1));
            replaceRange(t, n, end,
                         QStringLiteral("replace(replace(replace(replace(replace(CAST(%1 AS "
                                        "TEXT), '\\', '\\\\'), '%', '\\%'), '_', '\\_'), "
                                        "'*', '%'), '?', '_')")
                             .arg(pattern));
        } else if (isOp(t[i], "==")) {
            t[i].s = QStringLiteral("=");
        }
    }
}

// NULL sorts first ascending in SQLite, last on the server.
void passNullOrder(Toks& t) {
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        if (!isWord(t[i], "ORDER")) continue;
        const int by = nextSig(t, i);
        if (by < 0 || !isWord(t[by], "BY")) continue;
        const auto items = orderItems(t, by);
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            const int e = it->second;
            if (isWord(t[e], "FIRST") || isWord(t[e], "LAST")) continue;
            const QString add = isWord(t[e], "DESC") ? QStringLiteral(" NULLS LAST")
                                                     : QStringLiteral(" NULLS FIRST");
            t.insert(t.begin() + e + 1, Tok{T::Op, add});
        }
    }
}

// A bare rowid in a select list keeps its name; the rowid columns * brings are hidden.
void passRowidNames(Toks& t) {
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!isWord(t[i], "rowid")) continue;
        const int p = prevSig(t, i);
        const int n = nextSig(t, i);
        if (p < 0 || n < 0) continue;
        if (!(isWord(t[p], "SELECT") || isWord(t[p], "DISTINCT") || isOp(t[p], ","))) continue;
        if (!(isOp(t[n], ",") || isWord(t[n], "FROM"))) continue;
        if (isOp(t[p], ",")) {
            // Only inside a select list: walk back to SELECT at this depth.
            int depth = 0;
            bool inList = false;
            for (int j = p; j >= 0; --j) {
                if (isOp(t[j], ")")) ++depth;
                if (isOp(t[j], "(")) {
                    if (depth == 0) break;
                    --depth;
                }
                if (depth == 0 && (isWord(t[j], "FROM") || isWord(t[j], "BY") ||
                                   isWord(t[j], "VALUES") || isWord(t[j], "INTO")))
                    break;
                if (depth == 0 && isWord(t[j], "SELECT")) {
                    inList = true;
                    break;
                }
            }
            if (!inList) continue;
        }
        t[i] = {T::Op, QStringLiteral("rowid AS \"ROWID\"")};
    }
}

// A unary + (SQLite's way to keep a column off its index, as in ORDER BY +D.OUTDATE) changes
// nothing there; the server has none for text, so it goes.
void passUnaryPlus(Toks& t) {
    static const QSet<QString> before = {
        "SELECT", "BY",   "WHERE",    "AND", "OR",   "NOT",     "WHEN", "THEN", "ELSE",     "ON",
        "HAVING", "CASE", "DISTINCT", "ALL", "LIKE", "BETWEEN", "IN",   "IS",   "RETURNING"};
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!isOp(t[i], "+")) continue;
        const int p = prevSig(t, i);
        const bool unary = p < 0 ||
                           (t[p].t == T::Op && !isOp(t[p], ")") && !t[p].s.startsWith(u'$')) ||
                           (t[p].t == T::Word && before.contains(t[p].s.toUpper()));
        if (unary) t[i].s.clear();
    }
}

// CASE $1 WHEN 10: the server takes a parameter standing as the CASE's operand for text; the
// numbers it is compared with say it is a number.
void passCaseOperand(Toks& t) {
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!isWord(t[i], "CASE")) continue;
        const int operand = nextSig(t, i);
        if (operand < 0 || t[operand].t != T::Op || !t[operand].s.startsWith(u'$')) continue;
        const int when = nextSig(t, operand);
        if (when < 0 || !isWord(t[when], "WHEN")) continue;
        int value = nextSig(t, when);
        if (value >= 0 && isOp(t[value], "-")) value = nextSig(t, value);
        if (value >= 0 && t[value].t == T::Number)
            t[operand].s = QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(t[operand].s);
    }
}

// A JOIN without ON or USING (the condition in WHERE): SQLite joins every row with every row,
// the server wants CROSS JOIN said.
void passBareJoins(Toks& t) {
    static const QSet<QString> ends = {
        "JOIN",  "LEFT",  "RIGHT",  "FULL",   "INNER",     "CROSS",   "WHERE",  "GROUP", "ORDER",
        "LIMIT", "UNION", "HAVING", "EXCEPT", "INTERSECT", "NATURAL", "WINDOW", "OFFSET"};
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!isWord(t[i], "JOIN")) continue;
        const int p = prevSig(t, i);
        if (p >= 0 && t[p].t == T::Word && !isWord(t[p], "INNER") &&
            ends.contains(t[p].s.toUpper()))
            continue;  // LEFT, CROSS, NATURAL ... JOIN say what they join
        if (p >= 0 && (isWord(t[p], "OUTER"))) continue;
        bool condition = false;
        int depth = 0;
        for (int j = nextSig(t, i); j >= 0; j = nextSig(t, j)) {
            if (isOp(t[j], "(")) {
                ++depth;
            } else if (isOp(t[j], ")")) {
                if (depth-- == 0) break;
            } else if (depth == 0) {
                if (isWord(t[j], "ON") || isWord(t[j], "USING")) {
                    condition = true;
                    break;
                }
                if (isOp(t[j], ",") || (t[j].t == T::Word && ends.contains(t[j].s.toUpper())))
                    break;
            }
        }
        if (condition) continue;
        if (p >= 0 && isWord(t[p], "INNER")) t[p].s.clear();
        t[i].s = QStringLiteral("CROSS JOIN");
    }
}

// The server wants a name for a subquery in FROM; SQLite does not.
void passDerivedAlias(Toks& t) {
    static const QSet<QString> notAlias = {"WHERE",   "ORDER", "GROUP",  "JOIN",   "ON",
                                           "LEFT",    "RIGHT", "INNER",  "CROSS",  "FULL",
                                           "UNION",   "LIMIT", "HAVING", "EXCEPT", "INTERSECT",
                                           "NATURAL", "OUTER", "OFFSET", "USING",  "WINDOW"};
    int made = 0;
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        if (!isOp(t[i], "(")) continue;
        const int sel = nextSig(t, i);
        if (sel < 0 || !isWord(t[sel], "SELECT")) continue;
        const int p = prevSig(t, i);
        if (p < 0 || !(isWord(t[p], "FROM") || isWord(t[p], "JOIN") || isOp(t[p], ","))) continue;
        if (isOp(t[p], ",")) {
            // A comma of a FROM list, not of a select list or a function.
            int depth = 0;
            bool from = false;
            for (int j = p - 1; j >= 0; --j) {
                if (isOp(t[j], ")")) ++depth;
                if (isOp(t[j], "(")) {
                    if (depth == 0) break;
                    --depth;
                }
                if (depth == 0 && (isWord(t[j], "FROM") || isWord(t[j], "SELECT"))) {
                    from = isWord(t[j], "FROM");
                    break;
                }
            }
            if (!from) continue;
        }
        const int close = matching(t, i);
        if (close < 0) continue;
        const int n = nextSig(t, close);
        const bool aliased =
            n >= 0 && (isWord(t[n], "AS") || t[n].t == T::Quoted ||
                       (t[n].t == T::Word && !notAlias.contains(t[n].s.toUpper())));
        if (!aliased)
            t.insert(t.begin() + close + 1,
                     Tok{T::Op, QStringLiteral(" AS zelvar_d%1").arg(++made)});
    }
}

QString mapType(const QString& word) {
    const QString w = word.toUpper();
    if (w == "CHAR" || w == "VARCHAR" || w == "CHARACTER" || w == "TEXT" || w == "MEMO_TEXT" ||
        w == "DATE_TEXT" || w == "TIME_TEXT" || w == "TIMESTAMP_TEXT" || w == "DATE" ||
        w == "TIME" || w == "TIMESTAMP" || w == "CLOB")
        return QStringLiteral("TEXT");
    if (w == "FLOAT" || w == "REAL" || w == "DOUBLE" || w == "MONEY_REAL" || w == "MONEY" ||
        w == "NUMERIC" || w == "DECIMAL")
        return QStringLiteral("DOUBLE PRECISION");
    if (w == "INTEGER" || w == "INT" || w == "AUTOINC_INTEGER" || w == "BIGINT")
        return QStringLiteral("BIGINT");
    if (w == "SMALLINT" || w == "LOGICAL_INT" || w == "BOOLEAN") return QStringLiteral("SMALLINT");
    if (w == "BLOB" || w == "GRAPHIC_BLOB") return QStringLiteral("BYTEA");
    return {};
}

// The type of a column declaration starting at name (a column item or ADD COLUMN).
void mapColumnType(Toks& t, int name, int end) {
    const int typeAt = nextSig(t, name);
    if (typeAt < 0 || typeAt >= end || t[typeAt].t != T::Word) return;
    const QString mapped = mapType(t[typeAt].s);
    if (mapped.isEmpty()) return;
    int last = typeAt;
    const int open = nextSig(t, typeAt);
    if (open >= 0 && open < end && isOp(t[open], "(")) last = matching(t, open);
    // INTEGER PRIMARY KEY (AUTOINCREMENT or not): SQLite numbers a row that names no key, so the
    // server's column numbers itself too.
    const int after = nextSig(t, last);
    if (after >= 0 && after < end && isWord(t[after], "PRIMARY")) {
        bool numbered = isWord(t[typeAt], "INTEGER");
        for (int j = after; j < end; ++j)
            if (isWord(t[j], "AUTOINCREMENT")) {
                t[j].s.clear();
                numbered = true;
            }
        if (numbered) {
            replaceRange(t, typeAt, last, QStringLiteral("BIGSERIAL"));
            return;
        }
    }
    // A text column compares, orders and folds its case in bytes, as the file's do, whatever
    // the database's locale; a column of ours in Big5 order keeps its mark (passCollate).
    bool collated = false;
    for (int j = last + 1; j < end; ++j) collated = collated || isWord(t[j], "COLLATE");
    replaceRange(t, typeAt, last,
                 mapped == QLatin1String("TEXT") && !collated ? QStringLiteral("TEXT COLLATE \"C\"")
                                                              : mapped);
}

bool isComparison(const Tok& k) {
    return isOp(k, "=") || isOp(k, "<") || isOp(k, ">") || isOp(k, "<=") || isOp(k, ">=") ||
           isOp(k, "<>") || isOp(k, "!=") || isWord(k, "IS") || isWord(k, "LIKE");
}

bool isOperand(const Tok& k) {
    return k.t == T::Quoted || k.t == T::String || (k.t == T::Word && !isWord(k, "NULL")) ||
           (k.t == T::Op && k.s.startsWith('$'));
}

// Lower-cases the operand ending at end (a name, possibly qualified, a parameter, a string);
// gives where it now stands.
int lowerOperand(Toks& t, int end) {
    if (end < 0 || !isOperand(t[end])) return end;
    int start = end;
    while (start >= 2 && isOp(t[start - 1], ".") &&
           (t[start - 2].t == T::Word || t[start - 2].t == T::Quoted))
        start -= 2;
    replaceRange(t, start, end,
                 QStringLiteral("lower(CAST(%1 AS TEXT) COLLATE \"C\")")
                     .arg(join(t, static_cast<size_t>(start), static_cast<size_t>(end + 1))));
    return start;
}

// x LIKE p without ESCAPE: SQLite's has no escape character, the server's a backslash, so a
// typed "Z\" found nothing there. ESCAPE '' gives it none. And the pattern in the "C" collation:
// a LIKE that stays ILIKE (passLike) then folds only ASCII letters, as SQLite's, in a database
// of any locale. The pattern ends where something binding looser than LIKE starts (a keyword, a
// comparison, a comma, a bracket of the outside).
void passLikeClauses(Toks& t) {
    static const QSet<QString> ends = {
        "AND",   "OR",     "THEN",    "ELSE",  "WHEN",  "END",      "ORDER",     "GROUP",  "HAVING",
        "LIMIT", "OFFSET", "FROM",    "WHERE", "UNION", "EXCEPT",   "INTERSECT", "ESCAPE", "AS",
        "IS",    "NOT",    "BETWEEN", "IN",    "LIKE",  "GLOB",     "ASC",       "DESC",   "NULLS",
        "ON",    "JOIN",   "LEFT",    "INNER", "CROSS", "RETURNING"};
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        if (!isWord(t[i], "LIKE")) continue;
        int last = -1;
        int depth = 0;  // brackets and CASE ... END inside the pattern
        int k = nextSig(t, i);
        for (; k >= 0; k = nextSig(t, k)) {
            const Tok& x = t[k];
            if (isOp(x, "(") || isWord(x, "CASE")) {
                ++depth;
            } else if (isOp(x, ")") || (depth > 0 && isWord(x, "END"))) {
                if (depth == 0) break;
                --depth;
            } else if (depth == 0 && (isOp(x, ",") || isComparison(x) || isOp(x, "==") ||
                                      (x.t == T::Word && ends.contains(x.s.toUpper())))) {
                break;
            }
            last = k;
        }
        if (last < 0) continue;
        const bool escaped = k >= 0 && isWord(t[k], "ESCAPE");
        t.insert(
            t.begin() + last + 1,
            {Tok{T::Space, QStringLiteral(" ")}, Tok{T::Word, QStringLiteral("COLLATE")},
             Tok{T::Op, escaped ? QStringLiteral(" \"C\"") : QStringLiteral(" \"C\" ESCAPE ''")}});
    }
}

// x LIKE p: SQLite's LIKE ignores the case of ASCII letters only. Both sides in lower case, in
// "C", keep that whatever the database's locale (lower() in another folds full-width, accented,
// Greek letters too), and let a search index (ixSearch, made on the same expression) serve a
// prefix; ILIKE is served by none. The pattern may be joined of several (:V || '%'); where either
// side is more than names, parameters and strings (an operator binding closer than LIKE beside
// it), ILIKE stays (in "C": passLikeClauses).
void passLike(Toks& t) {
    auto plain = [&](int k) {
        return k >= 0 && isOperand(t[k]) && !isWord(t[k], "END") && !isWord(t[k], "NOT");
    };
    // The end of the operand starting at k: a qualified name runs on through its dots.
    auto operandEnd = [&](int k) {
        for (int dot = nextSig(t, k); dot >= 0 && isOp(t[dot], ".") && plain(nextSig(t, dot));
             dot = nextSig(t, k))
            k = nextSig(t, dot);
        return k;
    };
    // Beside an operand, only what binds looser than LIKE: a word (AND, ESCAPE, THEN...), a
    // bracket, a comma, or nothing.
    auto looser = [&](int k) {
        return k < 0 || t[k].t == T::Word || isOp(t[k], "(") || isOp(t[k], ")") || isOp(t[k], ",");
    };
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        if (!isWord(t[i], "LIKE")) continue;
        int left = prevSig(t, i);
        if (left >= 0 && isWord(t[left], "NOT")) left = prevSig(t, left);
        if (!plain(left)) continue;
        int leftStart = left;
        while (leftStart >= 2 && isOp(t[leftStart - 1], ".") && plain(leftStart - 2))
            leftStart -= 2;
        const int first = nextSig(t, i);
        if (!plain(first)) continue;
        int last = operandEnd(first);
        for (int bar = nextSig(t, last); bar >= 0 && isOp(t[bar], "||") && plain(nextSig(t, bar));
             bar = nextSig(t, last))
            last = operandEnd(nextSig(t, bar));
        if (!looser(prevSig(t, leftStart)) || !looser(nextSig(t, last))) continue;
        replaceRange(t, first, last,
                     QStringLiteral("lower(CAST(%1 AS TEXT) COLLATE \"C\")")
                         .arg(join(t, static_cast<size_t>(first), static_cast<size_t>(last + 1))));
        // Marked done: passOperators turns what is left as a word into ILIKE.
        t[i] = {T::Op, QStringLiteral("LIKE")};
        i = lowerOperand(t, left);
    }
}

// x COLLATE NOCASE: both sides of the comparison (or the order key) in lower case, as the
// case-insensitive indexes are made.
void passNoCase(Toks& t) {
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        if (!isWord(t[i], "COLLATE")) continue;
        const int n = nextSig(t, i);
        if (n < 0 || !isWord(t[n], "NOCASE")) continue;
        for (int j = i; j <= n; ++j) t[j] = {T::Space, QString()};
        const int x = prevSig(t, i);
        if (x < 0) continue;
        const int after = nextSig(t, n);
        const int before = [&] {
            int s = x;
            while (s >= 2 && isOp(t[s - 1], ".")) s -= 2;
            return prevSig(t, s);
        }();
        if (after >= 0 && isComparison(t[after])) {
            int r = nextSig(t, after);
            if (r >= 0 && isWord(t[after], "IS") && isWord(t[r], "NOT")) r = nextSig(t, r);
            if (r >= 0 && !isWord(t[r], "NULL")) {
                int rEnd = r;
                while (rEnd + 2 < static_cast<int>(t.size()) && isOp(t[rEnd + 1], ".")) rEnd += 2;
                lowerOperand(t, rEnd);
            }
            lowerOperand(t, x);
        } else if (before >= 0 && isComparison(t[before])) {
            lowerOperand(t, x);  // right of the left operand: lowering it moves nothing there
            lowerOperand(t, prevSig(t, before));
        } else {
            lowerOperand(t, x);
        }
    }
}

// SQLite's "a IS b" compares NULL as a value; the server says IS NOT DISTINCT FROM.
void passIs(Toks& t) {
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!isWord(t[i], "IS")) continue;
        int n = nextSig(t, i);
        if (n < 0) continue;
        bool negated = false;
        if (isWord(t[n], "NOT")) {
            negated = true;
            n = nextSig(t, n);
            if (n < 0) continue;
        }
        if (isWord(t[n], "NULL") || isWord(t[n], "TRUE") || isWord(t[n], "FALSE") ||
            isWord(t[n], "DISTINCT") || isWord(t[n], "UNKNOWN"))
            continue;
        replaceRange(
            t, i, prevSig(t, n),
            negated ? QStringLiteral("IS DISTINCT FROM") : QStringLiteral("IS NOT DISTINCT FROM"));
    }
}

// The Big5 order keeps its name, the mark the server's statements are ordered by
// (pgbig5order.h); the server knows no other collation of ours.
void passCollate(Toks& t) {
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!isWord(t[i], "COLLATE")) continue;
        const int n = nextSig(t, i);
        if (n < 0) continue;
        if (isWord(t[n], "BIG5")) {
            t[n] = {T::Op, QStringLiteral("zelvar_big5")};
            continue;
        }
        for (int j = i; j <= n; ++j) t[j] = {T::Space, QString()};
    }
}

EDatabaseError incomplete(const QString& sql) {
    return EDatabaseError(
        dbeSqlError, QStringLiteral("SQL 錯誤 (SQL error): incomplete input\nSQL: %1").arg(sql));
}

}  // namespace

Text translate(const QString& sqlite, const KeyOf& keyOf, const Big5Of& big5Of) {
    Text out;
    // Every decision of the server engine reads the shapes: what they cannot tell is not run.
    const auto add = [&](const Shape& shape) {
        if (shape.verb == Shape::Verb::Unknown)
            throw EDatabaseError(
                dbeSqlError,
                QStringLiteral(
                    "SQL 錯誤 (SQL error): 無法判斷的 SQL 敘述 (statement not understood)"
                    "\nSQL: %1")
                    .arg(sqlite));
        out.shapes.push_back(shape);
        out.write = out.write || shape.writes();
        out.schemaChange = out.schemaChange || shape.changesSchema();
    };
    Toks all = lex(sqlite);
    // One statement at a time (the catalog runs several in one text).
    std::vector<Toks> parts(1);
    for (const Tok& k : all) {
        if (isOp(k, ";")) {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(k);
    }
    for (Toks& t : parts) {
        const int first = nextSig(t, -1);
        if (first < 0) continue;
        const QString verb = t[first].s.toUpper();
        if (verb == "PRAGMA") {
            const QString text = join(t).simplified().toLower();
            const int eq = text.indexOf('=');
            if (text.contains("user_version")) {
                out.statements << (eq >= 0 ? QStringLiteral("UPDATE zelvar_schema SET version = %1")
                                                 .arg(text.mid(eq + 1).trimmed().toInt())
                                           : QStringLiteral("SELECT version FROM zelvar_schema"));
                add(describe(out.statements.back()));
            }
            continue;  // the other pragmas tune SQLite's files
        }
        if (verb == "VACUUM") {
            out.statements << QStringLiteral("VACUUM");
            add(describe(out.statements.back()));
            continue;
        }
        if (verb == "REINDEX") {
            const int n = nextSig(t, first);
            out.statements << QStringLiteral("REINDEX TABLE %1")
                                  .arg(n >= 0 ? asciiLower(tokText(t[n])) : QString());
            add(describe(out.statements.back()));
            continue;
        }
        passSchemas(t);
        // First: later passes fold tokens together. Only the first statement of a text is
        // prepared, as SQLite prepares it: its parameters are the text's.
        const std::vector<QString> parameters = passParameters(t);
        if (out.statements.isEmpty()) out.parameters = parameters;
        passUnaryPlus(t);  // while every operator is a token of its own
        passQuotedNames(t);
        // Described here, in the server's names, before the passes below fold expressions (and a
        // whole read, in the Big5 order's) into tokens of their own: none of them changes what
        // the statement does or writes.
        const Shape shape = sqllex::describe(t, 0, static_cast<int>(t.size()));
        passNoCase(t);
        passCollate(t);
        passIs(t);
        if (big5Of && verb != "CREATE" && verb != "ALTER") passBig5Order(t, big5Of);
        passFunctions(t);
        passLikeClauses(t);
        passLike(t);
        passOperators(t);
        passNullOrder(t);
        passRowidNames(t);
        passBareJoins(t);
        passCaseOperand(t);
        passDerivedAlias(t);
        QString extra;
        if (verb == "CREATE") {
            int k = nextSig(t, first);
            while (k >= 0 && (isWord(t[k], "TEMP") || isWord(t[k], "TEMPORARY"))) k = nextSig(t, k);
            if (k >= 0 && isWord(t[k], "TABLE")) {
                int nameAt = nextSig(t, k);
                if (nameAt >= 0 && isWord(t[nameAt], "IF")) {
                    nameAt = nextSig(t, nameAt);
                    if (nameAt >= 0 && isWord(t[nameAt], "NOT")) nameAt = nextSig(t, nameAt);
                    nameAt = nextSig(t, nameAt);
                }
                int after = nextSig(t, nameAt);
                QString name = nameAt >= 0 ? tokText(t[nameAt]) : QString();
                if (after >= 0 && isOp(t[after], ".")) {  // pg_temp.X
                    const int n2 = nextSig(t, after);
                    if (n2 >= 0) {
                        name += "." + tokText(t[n2]);
                        after = nextSig(t, n2);
                    }
                }
                if (after >= 0 && isWord(t[after], "AS")) {
                    extra = QStringLiteral("ALTER TABLE %1 ADD COLUMN rowid BIGSERIAL").arg(name);
                } else if (after >= 0 && isOp(t[after], "(")) {
                    const int close = matching(t, after);
                    if (close > after) {
                        auto cs = commas(t, after, close);
                        cs.push_back(close);
                        bool hasRowid = false;
                        int start = after;
                        // Right to left, so positions stay valid while types are replaced.
                        std::vector<std::pair<int, int>> items;
                        for (int c : cs) {
                            items.emplace_back(nextSig(t, start), c);
                            start = c;
                        }
                        for (auto it = items.rbegin(); it != items.rend(); ++it) {
                            const int item = it->first;
                            if (item < 0) continue;
                            if (isWord(t[item], "PRIMARY") || isWord(t[item], "UNIQUE") ||
                                isWord(t[item], "CONSTRAINT") || isWord(t[item], "CHECK") ||
                                isWord(t[item], "FOREIGN"))
                                continue;
                            if (t[item].s.compare("rowid", Qt::CaseInsensitive) == 0)
                                hasRowid = true;
                            mapColumnType(t, item, it->second);
                        }
                        if (!hasRowid) {
                            const int c = matching(t, after);
                            t.insert(t.begin() + c,
                                     Tok{T::Op, QStringLiteral(", rowid BIGSERIAL")});
                        }
                    }
                }
            }
        } else if (verb == "ALTER") {
            for (int j = first; j >= 0 && j < static_cast<int>(t.size()); j = nextSig(t, j))
                if (isWord(t[j], "ADD")) {
                    int name = nextSig(t, j);
                    if (name >= 0 && isWord(t[name], "COLUMN")) name = nextSig(t, name);
                    if (name >= 0) mapColumnType(t, name, static_cast<int>(t.size()));
                    break;
                }
        } else if (verb == "INSERT" || verb == "REPLACE") {
            int k = first;
            QString conflict;  // "IGNORE" or "REPLACE"
            if (verb == "REPLACE") {
                conflict = QStringLiteral("REPLACE");
                t[first].s = QStringLiteral("INSERT");
            } else {
                const int o = nextSig(t, first);
                if (o >= 0 && isWord(t[o], "OR")) {
                    const int what = nextSig(t, o);
                    if (what < 0 || t[what].t != T::Word) throw incomplete(sqlite);
                    conflict = t[what].s.toUpper();
                    for (int j = o; j <= what; ++j) t[j] = {T::Space, QString()};
                    k = what;
                }
            }
            const int into = nextSig(t, k);
            const int nameAt = into >= 0 ? nextSig(t, into) : -1;
            QString table = nameAt >= 0 ? asciiLower(t[nameAt].s) : QString();
            if (nameAt >= 0 && t[nameAt].t == T::Word) table = t[nameAt].s.toLower();
            int listAt = nameAt >= 0 ? nextSig(t, nameAt) : -1;
            if (listAt >= 0 && isOp(t[listAt], ".")) {  // pg_temp.X
                const int n2 = nextSig(t, listAt);
                if (n2 < 0) throw incomplete(sqlite);
                table = t[n2].s.toLower();
                listAt = nextSig(t, n2);
            }
            if (conflict == "IGNORE") {
                extra.clear();
                t.push_back({T::Op, QStringLiteral(" ON CONFLICT DO NOTHING")});
            } else if (conflict == "REPLACE") {
                const QStringList key = keyOf ? keyOf(table) : QStringList();
                QStringList columns;
                if (listAt >= 0 && isOp(t[listAt], "(")) {
                    const int close = matching(t, listAt);
                    for (int j = listAt + 1; j < close; ++j)
                        if (t[j].t == T::Word || t[j].t == T::Quoted) columns << asciiLower(t[j].s);
                }
                if (key.isEmpty() || columns.isEmpty())
                    throw EDatabaseError(
                        dbeSqlError,
                        QStringLiteral("SQL 錯誤: 取代的資料表 %1 沒有唯一索引或欄位清單")
                            .arg(table));
                QStringList sets;
                for (const QString& c : columns)
                    if (!key.contains(c))
                        sets << QStringLiteral("%1 = EXCLUDED.%1").arg(quoteIdent(c));
                QStringList quotedKey;
                for (const QString& c : key) quotedKey << quoteIdent(c);
                t.push_back(
                    {T::Op,
                     sets.isEmpty()
                         ? QStringLiteral(" ON CONFLICT (%1) DO NOTHING").arg(quotedKey.join(", "))
                         : QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2")
                               .arg(quotedKey.join(", "), sets.join(", "))});
            }
        }
        out.statements << join(t).trimmed();
        add(shape);
        if (!extra.isEmpty()) {
            out.statements << extra;
            add(describe(extra));
        }
    }
    return out;
}

}  // namespace zelvar::db::pg
