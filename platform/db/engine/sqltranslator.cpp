// The program's local SQL to SQLite SQL, on a token list. Each rule of sqltranslator.h is one pass
// below; passes that replace a construct work from the right so that nested constructs (a CAST in
// a CAST) are done inside out.
#include "platform/db/engine/sqltranslator.h"

#include <QRegularExpression>
#include <QSet>
#include <functional>

#include "platform/db/databaseerror.h"
#include "platform/db/engine/sqllexer.h"
#include "platform/db/engine/statementshape.h"
#include "platform/db/schema/catalog.h"

namespace zelvar::db::sqllex {

bool isIdentStart(QChar c) { return c.isLetter() || c == '_' || c.unicode() >= 0x80; }
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$' || c.unicode() >= 0x80;
}

// Scans left to right with one branch per token kind, so every input character ends up in exactly
// one token. Joining the result gives back equivalent SQL: quotes are re-escaped the same way, and
// a blank may be added after a number.
Toks lex(const QString& sql) {
    Toks out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // A whole run of whitespace becomes one Space token, so "a \n\t b" gives three tokens:
        // Word, Space, Word.
        if (c.isSpace()) {
            int j = i;
            while (j < n && sql[j].isSpace()) ++j;
            out.push_back({T::Space, sql.mid(i, j - i)});
            i = j;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            // A line comment stops before its newline, which then begins the next Space token.
            // Without a newline it takes the rest of the text.
            int j = sql.indexOf('\n', i);
            if (j < 0) j = n;
            out.push_back({T::Comment, sql.mid(i, j - i)});
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int j = sql.indexOf("*/", i + 2);
            j = j < 0 ? n : j + 2;
            out.push_back({T::Comment, sql.mid(i, j - i)});
            i = j;
        } else if (c == '\'' || c == '"') {
            // Single quotes give a String and double quotes a Quoted name. A doubled quote
            // character inside stands for one, so 'It''s' gives the body It's.
            int j = i + 1;
            QString body;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        body += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                body += sql[j++];
            }
            // The closing-quote loop breaks with j < n, so reaching j == n means the quote was
            // never closed.
            if (j >= n)
                throw EDatabaseError(
                    dbeSqlError,
                    QStringLiteral("SQL 錯誤: 引號未結束 (unterminated quoted text)\nSQL: %1")
                        .arg(sql));
            out.push_back({c == '\'' ? T::String : T::Quoted, body});
            // Skips past the closing quote, which is not part of the body.
            i = j + 1;
        } else if (c.isDigit() || (c == '.' && i + 1 < n && sql[i + 1].isDigit())) {
            int j = i;
            while (j < n && sql[j].isDigit()) ++j;
            if (j < n && sql[j] == '.') {
                ++j;
                while (j < n && sql[j].isDigit()) ++j;
            }
            // The exponent is taken only when digits follow e/E and an optional sign, so "1e+5" is
            // one Number. In "3ex" the "e" is not taken; it gets a blank before it and starts a
            // Word.
            if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
                int k = j + 1;
                if (k < n && (sql[k] == '+' || sql[k] == '-')) ++k;
                if (k < n && sql[k].isDigit()) {
                    while (k < n && sql[k].isDigit()) ++k;
                    j = k;
                }
            }
            // For "1AND" this pushes Number "1", then a Space " ", and the next round reads the
            // Word "AND".
            out.push_back({T::Number, sql.mid(i, j - i)});
            // A number glued to a keyword ("<>0And", "1AND RETAILID"): the engine read them as two
            // tokens; SQLite refuses. Put the blank back.
            if (j < n && isIdentStart(sql[j])) out.push_back({T::Space, QStringLiteral(" ")});
            i = j;
        } else if (c == ':' && i + 1 < n && isIdentStart(sql[i + 1]) &&
                   (i == 0 || sql[i - 1] != ':')) {
            // A ":" directly followed by a name start becomes a Param that keeps its colon, e.g.
            // ":id". In "x::int" neither colon qualifies (the first is followed by ":", the second
            // is preceded by one), so both become Ops.
            int j = i + 1;
            while (j < n && isIdentChar(sql[j])) ++j;
            out.push_back({T::Param, sql.mid(i, j - i)});
            i = j;
        } else if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentChar(sql[j])) ++j;
            out.push_back({T::Word, sql.mid(i, j - i)});
            i = j;
        } else {
            // Two-character operators are tried first so that "<>" or "||" stays one Op. Every
            // other character, including "(", ")", "," and ".", is a one-character Op.
            static const QStringList two = {"<>", "<=", ">=", "!=", "||", "==", "<<", ">>"};
            const QString pair = sql.mid(i, 2);
            if (two.contains(pair)) {
                out.push_back({T::Op, pair});
                i += 2;
            } else {
                out.push_back({T::Op, QString(c)});
                ++i;
            }
        }
    }
    return out;
}

// The inverse of lex's String unescaping: wraps the body in single quotes and doubles embedded
// ones, so O'Neil becomes 'O''Neil'.
QString quoteString(const QString& body) {
    QString s = body;
    s.replace('\'', QStringLiteral("''"));
    return '\'' + s + '\'';
}

// The same for names with double quotes: a"b becomes "a""b".
QString quoteIdent(const QString& body) {
    QString s = body;
    s.replace('"', QStringLiteral("\"\""));
    return '"' + s + '"';
}

// String and Quoted tokens hold only their bodies, so their quotes are restored here. Every other
// kind holds its source text verbatim.
QString tokText(const Tok& t) {
    switch (t.t) {
        case T::String:
            return quoteString(t.s);
        case T::Quoted:
            return quoteIdent(t.s);
        default:
            return t.s;
    }
}

// Renders tokens in [from, to). to is clamped to the list size, so the default SIZE_MAX means "to
// the end".
QString join(const Toks& toks, size_t from, size_t to) {
    QString out;
    to = std::min(to, toks.size());
    for (size_t i = from; i < to; ++i) out += tokText(toks[i]);
    return out;
}

bool sig(const Tok& t) { return t.t != T::Space && t.t != T::Comment; }

bool isName(const Tok& t) { return t.t == T::Word || t.t == T::Quoted; }

QString asciiLower(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() < 0x80) c = c.toLower();
    return out;
}
// A keyword test that ignores case, so the Word "Select" matches "SELECT". A Quoted "SELECT" never
// matches because it is not a Word.
bool isWord(const Tok& t, const char* w) {
    return t.t == T::Word && t.s.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}
// Exact text comparison, so "<>" and "!=" count as different ops.
bool isOp(const Tok& t, const char* op) { return t.t == T::Op && t.s == QLatin1String(op); }

// Searching starts at i + 1, so nextSig(t, -1) finds the first significant token. Returns -1 when
// there is none.
int nextSig(const Toks& t, int i) {
    for (int j = i + 1; j < static_cast<int>(t.size()); ++j)
        if (sig(t[j])) return j;
    return -1;
}

// Searches backwards from i - 1 and returns -1 at the start of the list.
int prevSig(const Toks& t, int i) {
    for (int j = i - 1; j >= 0; --j)
        if (sig(t[j])) return j;
    return -1;
}

// The index of the ")" matching the "(" at open, or -1.
int matching(const Toks& t, int open) {
    // Depth counts from the "(" at open itself, so that token makes depth 1 and the ")" that
    // brings it back to 0 is the match. In "( a ( b ) )" the outer ")" is returned. An unbalanced
    // list gives -1.
    int depth = 0;
    for (int j = open; j < static_cast<int>(t.size()); ++j) {
        if (isOp(t[j], "("))
            ++depth;
        else if (isOp(t[j], ")") && --depth == 0)
            return j;
    }
    return -1;
}

// Replaces t[from..to] (inclusive) with one token of text.
void replaceRange(Toks& t, int from, int to, const QString& text) {
    // Erases t[from+1..to] and overwrites t[from] with an Op holding already-rendered text.
    // tokText emits Op text as is, and isWord and isOp never look inside it, so later passes treat
    // the replacement as one opaque token. E.g. CAST ( x AS INT ) becomes one token.
    t.erase(t.begin() + from + 1, t.begin() + to + 1);
    t[from] = {T::Op, text};
}

// Top-level positions of a keyword inside (open, close).
std::vector<int> topLevel(const Toks& t, int open, int close,
                          const std::function<bool(const Tok&)>& pred) {
    std::vector<int> out;
    int depth = 0;
    // Only tokens strictly between open and close are tested, and nested parentheses hide theirs.
    // In (a, (b, c), d) the commas after a and after the inner ")" are top level; the one after b
    // is not.
    for (int j = open + 1; j < close; ++j) {
        if (isOp(t[j], "("))
            ++depth;
        else if (isOp(t[j], ")"))
            --depth;
        else if (depth == 0 && pred(t[j]))
            out.push_back(j);
    }
    return out;
}

}  // namespace zelvar::db::sqllex

namespace {

using namespace zelvar::db::sqllex;

// The suffix test ignores case, so "x.DB" counts.
bool endsWithDb(const QString& s) { return s.endsWith(QLatin1String(".db"), Qt::CaseInsensitive); }

// Trims the name, drops everything through the last "/" or "\", removes a trailing ".db" and
// upper-cases the rest, so " data/Sales.db " becomes "SALES".
QString stripDb(QString s) {
    s = s.trimmed();
    const int slash = std::max(s.lastIndexOf('/'), s.lastIndexOf('\\'));
    if (slash >= 0) s = s.mid(slash + 1);
    if (endsWithDb(s)) s.chop(3);
    return s.toUpper();
}

// The clause keyword each token is in, at its own parenthesis depth.
std::vector<QString> clauses(const Toks& t) {
    static const QSet<QString> keys = {"SELECT", "FROM",   "WHERE", "GROUP",  "HAVING", "ORDER",
                                       "SET",    "VALUES", "ON",    "UPDATE", "INTO",   "LIMIT",
                                       "UNION",  "JOIN",   "TABLE", "DELETE", "INSERT"};
    std::vector<QString> out(t.size());
    std::vector<QString> stack{QString()};
    for (size_t i = 0; i < t.size(); ++i) {
        if (isOp(t[i], "(")) {
            // A "(" is labelled with the enclosing clause and then opens a new level that has no
            // clause until a keyword appears inside it.
            out[i] = stack.back();
            stack.push_back(QString());
            continue;
        }
        if (isOp(t[i], ")")) {
            // Popping first gives ")" the outer clause. The size check keeps the bottom slot on
            // unbalanced input. In "WHERE x IN (SELECT b FROM u)", u gets FROM while the ")" gets
            // WHERE.
            if (stack.size() > 1) stack.pop_back();
            out[i] = stack.back();
            continue;
        }
        if (t[i].t == T::Word) {
            const QString u = t[i].s.toUpper();
            if (keys.contains(u)) stack.back() = u == "JOIN" ? QStringLiteral("FROM") : u;
        }
        out[i] = stack.back();
    }
    return out;
}

// ---- passes ---------------------------------------------------------------------------------

// Table names with ".db": SALES.db -> SALES; "History.db" -> "HISTORY".
void passTableNames(Toks& t) {
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        // A quoted whole name ending in .db, such as "History.db", becomes the bare Word HISTORY.
        if (t[i].t == T::Quoted && endsWithDb(t[i].s)) {
            t[i] = {T::Word, stripDb(t[i].s)};
            continue;
        }
        // An unquoted name lexes as name, ".", db. A reference with a further dot, such as x.db.y,
        // is left as it is.
        if ((t[i].t == T::Word || t[i].t == T::Quoted) && i + 2 < static_cast<int>(t.size()) &&
            isOp(t[i + 1], ".") && isWord(t[i + 2], "db") &&
            !(i + 3 < static_cast<int>(t.size()) && isOp(t[i + 3], "."))) {
            t[i] = {T::Word, t[i].s.toUpper()};
            // After upper-casing, a name with characters outside [A-Za-z0-9_$] stays Quoted so
            // that join quotes it again: "my sales".db becomes "MY SALES".
            if (t[i].s.contains(QRegularExpression("[^A-Za-z0-9_$]"))) t[i] = {T::Quoted, t[i].s};
            // Drops the "." and "db" tokens, leaving only the name at i.
            t.erase(t.begin() + i + 1, t.begin() + i + 3);
        }
    }
}

// Double quotes: a table or column name where a name must stand, otherwise a string literal.
void passDoubleQuotes(Toks& t) {
    // Clause labels are computed once. The loop only changes token kinds, never positions, so the
    // indices stay valid throughout.
    const std::vector<QString> cl = clauses(t);
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (t[i].t != T::Quoted) continue;
        // A quoted part of a dotted reference, as in "T"."COL", always stays a name.
        const bool dotBefore = i > 0 && isOp(t[i - 1], ".");
        const bool dotAfter = i + 1 < static_cast<int>(t.size()) && isOp(t[i + 1], ".");
        if (dotBefore || dotAfter) continue;
        const int p = prevSig(t, i);
        // Directly after FROM, JOIN, UPDATE, INTO or TABLE, a quoted token is a table name. After
        // a comma inside a FROM clause it is the next table in a list.
        if (p >= 0 && t[p].t == T::Word) {
            const QString u = t[p].s.toUpper();
            if (u == "FROM" || u == "JOIN" || u == "UPDATE" || u == "INTO" || u == "TABLE")
                continue;
        }
        if (p >= 0 && isOp(t[p], ",") && cl[i] == "FROM") continue;
        // Anything else becomes a string, so WHERE NAME = "abc" turns into WHERE NAME = 'abc'.
        t[i].t = T::String;
    }
}

// "/" divides in floating point.
void passDivision(Toks& t) {
    // Every "/" Op becomes "*1.0/", which makes the left operand REAL first: 7/2 renders as
    // 7*1.0/2 = 3.5. The same precedence and left-to-right order of * and / keep the grouping. A
    // "/" inside a comment or string is not an Op and is left alone.
    for (auto& tok : t)
        if (isOp(tok, "/")) tok.s = QStringLiteral("*1.0/");
}

// UPDATE ... SET T.COL = v -> SET COL = v; a value of '' stores NULL (blank alpha is NULL).
void passUpdateSet(Toks& t) {
    int first = nextSig(t, -1);
    // Only applies when the statement's first significant token is UPDATE. SET is the first one at
    // parenthesis depth 0.
    if (first < 0 || !isWord(t[first], "UPDATE")) return;
    int depth = 0;
    int set = -1;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (isOp(t[i], "("))
            ++depth;
        else if (isOp(t[i], ")"))
            --depth;
        else if (depth == 0 && isWord(t[i], "SET")) {
            set = i;
            break;
        }
    }
    if (set < 0) return;
    int start = nextSig(t, set);
    depth = 0;
    while (start >= 0) {
        // start is the first token of an assignment.
        if (start + 2 < static_cast<int>(t.size()) &&
            (t[start].t == T::Word || t[start].t == T::Quoted) && isOp(t[start + 1], ".") &&
            (t[start + 2].t == T::Word || t[start + 2].t == T::Quoted)) {
            // If the assignment starts with name "." name followed by "=", the qualifier and dot
            // are erased: SET S.QTY = 1 becomes SET QTY = 1. Only tokens from start on shift, so
            // start stays valid.
            const int eq = nextSig(t, start + 2);
            if (eq >= 0 && isOp(t[eq], "=")) t.erase(t.begin() + start, t.begin() + start + 2);
        }
        // Find the value and the end of this assignment.
        int eq = -1;
        int j = start;
        // Scans one assignment. The first depth-0 "=" is its operator, and a depth-0 comma, WHERE
        // or FROM ends it; j is left there or at t.size().
        for (; j < static_cast<int>(t.size()); ++j) {
            if (isOp(t[j], "("))
                ++depth;
            else if (isOp(t[j], ")"))
                --depth;
            else if (depth == 0 && eq < 0 && isOp(t[j], "="))
                eq = j;
            else if (depth == 0 &&
                     (isOp(t[j], ",") || isWord(t[j], "WHERE") || isWord(t[j], "FROM")))
                break;
        }
        if (eq >= 0) {
            const int v = nextSig(t, eq);
            // The value becomes NULL only when it is an empty string with nothing after it in the
            // assignment. SET A = '' changes; SET A = '' || B does not. At the end of the text
            // nextSig gives -1, which j == size is mapped to.
            if (v >= 0 && t[v].t == T::String && t[v].s.isEmpty() &&
                nextSig(t, v) == (j < static_cast<int>(t.size()) ? j : -1))
                t[v] = {T::Word, QStringLiteral("NULL")};
        }
        // Only a comma leads to another assignment; WHERE, FROM or the end of the text stops the
        // pass.
        if (j >= static_cast<int>(t.size()) || !isOp(t[j], ",")) break;
        start = nextSig(t, j);
    }
}

// INSERT ... VALUES (..., '', ...): a blank alpha value is stored as NULL.
void passInsertValues(Toks& t) {
    int first = nextSig(t, -1);
    // The same NULL rule for INSERT. Only the first VALUES is handled, then the function returns.
    if (first < 0 || !isWord(t[first], "INSERT")) return;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!isWord(t[i], "VALUES")) continue;
        int open = nextSig(t, i);
        // Walks consecutive row tuples "(...), (...)" and stops at the first token after a tuple
        // that is not a comma.
        while (open >= 0 && isOp(t[open], "(")) {
            const int close = matching(t, open);
            if (close < 0) return;
            int itemStart = open;
            int depth = 0;
            // j runs through close inclusive, because close ends the last item. That is why the
            // ")" at close must not lower the depth.
            for (int j = open + 1; j <= close; ++j) {
                if (isOp(t[j], "("))
                    ++depth;
                else if (isOp(t[j], ")") && j != close)
                    --depth;
                else if (depth == 0 && (isOp(t[j], ",") || j == close)) {
                    // itemStart is the "(" or the preceding comma. An item changes only when its
                    // sole significant token is an empty string, so VALUES (1, '', 'a') becomes
                    // (1, NULL, 'a').
                    const int v = nextSig(t, itemStart);
                    if (v >= 0 && v < j && t[v].t == T::String && t[v].s.isEmpty() &&
                        nextSig(t, v) == j)
                        t[v] = {T::Word, QStringLiteral("NULL")};
                    itemStart = j;
                }
            }
            const int comma = nextSig(t, close);
            if (comma < 0 || !isOp(t[comma], ",")) return;
            open = nextSig(t, comma);
        }
        return;
    }
}

// CAST(x AS NUMERIC|FLOAT) -> REAL; CAST(x AS CHAR(n)) -> zelvar_char(x, n) (Big5 cut);
// CAST(x AS INTEGER|SMALLINT) -> INTEGER; CAST(x AS DATE|TIME|TIMESTAMP|CHAR) -> TEXT.
void passCast(Toks& t) {
    // Works right to left, so an inner CAST is already one token when the outer one joins its
    // text. CAST(CAST(a AS INT) AS TEXT) first becomes CAST(<one token> AS TEXT), which has a
    // single top-level AS.
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        if (!isWord(t[i], "CAST")) continue;
        const int open = nextSig(t, i);
        if (open < 0 || !isOp(t[open], "(")) continue;
        const int close = matching(t, open);
        if (close < 0) continue;
        const auto as = topLevel(t, open, close, [](const Tok& k) { return isWord(k, "AS"); });
        if (as.empty()) continue;
        // The last top-level AS separates the type; any earlier ones belong to the expression.
        const int asAt = as.back();
        const QString inner = join(t, open + 1, asAt).trimmed();
        const int typeAt = nextSig(t, asAt);
        if (typeAt < 0 || typeAt >= close) continue;
        // The type is whatever significant token follows AS, upper-cased, and must lie before the
        // closing ")".
        const QString type = t[typeAt].s.toUpper();
        QStringList args;
        const int argOpen = nextSig(t, typeAt);
        // Only Number tokens inside the parentheses after the type are kept: CHAR(10) gives
        // ["10"], DECIMAL(10,2) gives ["10","2"].
        if (argOpen >= 0 && argOpen < close && isOp(t[argOpen], "(")) {
            const int argClose = matching(t, argOpen);
            for (int j = argOpen + 1; j < argClose; ++j)
                if (t[j].t == T::Number) args << t[j].s;
        }
        QString out;
        // Numeric names map to REAL. A sized character type maps to zelvar_char, so CAST(x AS
        // CHAR(8)) becomes zelvar_char(x, 8). Unsized text and date types map to TEXT, integer
        // names to INTEGER, and booleans to a 0/1 comparison. Unknown names pass through
        // upper-cased.
        if (type == "NUMERIC" || type == "FLOAT" || type == "DOUBLE" || type == "REAL" ||
            type == "DECIMAL" || type == "MONEY" || type == "BCD" || type == "NUMBER")
            out = QStringLiteral("CAST(%1 AS REAL)").arg(inner);
        else if ((type == "CHAR" || type == "VARCHAR" || type == "CHARACTER") && !args.isEmpty())
            out = QStringLiteral("zelvar_char(%1, %2)").arg(inner, args.first());
        else if (type == "CHAR" || type == "VARCHAR" || type == "CHARACTER" || type == "DATE" ||
                 type == "TIME" || type == "TIMESTAMP" || type == "MEMO" || type == "TEXT")
            out = QStringLiteral("CAST(%1 AS TEXT)").arg(inner);
        else if (type == "INTEGER" || type == "INT" || type == "SMALLINT" || type == "LONG" ||
                 type == "SHORT")
            out = QStringLiteral("CAST(%1 AS INTEGER)").arg(inner);
        else if (type == "BOOLEAN" || type == "LOGICAL")
            out = QStringLiteral("(CAST(%1 AS INTEGER) <> 0)").arg(inner);
        else
            out = QStringLiteral("CAST(%1 AS %2)").arg(inner, type);
        // The whole span from CAST through its ")" becomes one token.
        replaceRange(t, i, close, out);
    }
}

// SUBSTRING(x FROM a FOR b) -> substr(x, a, b).
void passSubstring(Toks& t) {
    // Works right to left, so nested SUBSTRING calls are resolved inside out.
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        if (!isWord(t[i], "SUBSTRING")) continue;
        const int open = nextSig(t, i);
        if (open < 0 || !isOp(t[open], "(")) continue;
        const int close = matching(t, open);
        if (close < 0) continue;
        const auto from = topLevel(t, open, close, [](const Tok& k) { return isWord(k, "FROM"); });
        // Without a top-level FROM the call is already in comma form. Only the name changes to
        // substr, and its arguments stay as tokens.
        if (from.empty()) {
            t[i].s = QStringLiteral("substr");
            continue;
        }
        const auto forAt = topLevel(t, open, close, [](const Tok& k) { return isWord(k, "FOR"); });
        // The expression is everything before FROM and the start is what lies between FROM and
        // FOR, or the close. SUBSTRING(NAME FROM 2 FOR 3) becomes substr(NAME, 2, 3).
        const QString x = join(t, open + 1, from.front()).trimmed();
        QString out;
        if (forAt.empty()) {
            out =
                QStringLiteral("substr(%1, %2)").arg(x, join(t, from.front() + 1, close).trimmed());
        } else {
            out = QStringLiteral("substr(%1, %2, %3)")
                      .arg(x, join(t, from.front() + 1, forAt.front()).trimmed(),
                           join(t, forAt.front() + 1, close).trimmed());
        }
        replaceRange(t, i, close, out);
    }
}

// TRIM(BOTH|LEADING|TRAILING [c] FROM x) -> trim / ltrim / rtrim(x[, c]).
void passTrim(Toks& t) {
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        if (!isWord(t[i], "TRIM")) continue;
        const int open = nextSig(t, i);
        if (open < 0 || !isOp(t[open], "(")) continue;
        const int close = matching(t, open);
        if (close < 0) continue;
        const auto from = topLevel(t, open, close, [](const Tok& k) { return isWord(k, "FROM"); });
        // TRIM without a top-level FROM is left unchanged.
        if (from.empty()) continue;
        QString fn = QStringLiteral("trim");
        // An optional LEADING, TRAILING or BOTH right after "(" chooses the function and is
        // skipped. Whatever lies between that point and FROM is the character set.
        int chars = nextSig(t, open);
        if (chars >= 0 && t[chars].t == T::Word) {
            const QString u = t[chars].s.toUpper();
            if (u == "LEADING") fn = QStringLiteral("ltrim");
            if (u == "TRAILING") fn = QStringLiteral("rtrim");
            if (u == "LEADING" || u == "TRAILING" || u == "BOTH") chars = nextSig(t, chars);
        }
        const QString c =
            chars >= 0 && chars < from.front() ? join(t, chars, from.front()).trimmed() : QString();
        const QString x = join(t, from.front() + 1, close).trimmed();
        replaceRange(t, i, close,
                     c.isEmpty() ? QStringLiteral("%1(%2)").arg(fn, x)
                                 : QStringLiteral("%1(%2, %3)").arg(fn, x, c));
    }
}

// Matches Word names regardless of case; the caller also requires a following "(" before counting
// it as an aggregate.
bool isAggregateName(const Tok& k) {
    static const QSet<QString> agg = {"SUM", "COUNT", "MIN", "MAX", "AVG", "TOTAL", "GROUP_CONCAT"};
    return k.t == T::Word && agg.contains(k.s.toUpper());
}

// A scalar subquery returning two rows is an error, as it was: (SELECT x FROM ...) ->
// (SELECT zelvar_single(x) FROM ...). Subqueries after IN, EXISTS, ANY, ALL, SOME and derived
// tables in FROM are left alone; an aggregate without GROUP BY or a LIMIT yields one row anyway.
void passScalarSubqueries(Toks& t) {
    // Works right to left, so an inner subquery is rewritten into one opaque token before the
    // outer one is examined.
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
        if (!isOp(t[i], "(")) continue;
        const int sel = nextSig(t, i);
        if (sel < 0 || !isWord(t[sel], "SELECT")) continue;
        const int close = matching(t, i);
        if (close < 0) continue;
        const int p = prevSig(t, i);
        // A "(" with nothing before it is skipped. After the words below, the subquery is a set,
        // an existence test, a table source, a set-operation operand or a query named with AS.
        if (p < 0) continue;  // a whole statement in parentheses
        if (t[p].t == T::Word) {
            const QString u = t[p].s.toUpper();
            if (u == "IN" || u == "EXISTS" || u == "ANY" || u == "ALL" || u == "SOME" ||
                u == "FROM" || u == "JOIN" || u == "UNION" || u == "INTO" || u == "EXCEPT" ||
                u == "INTERSECT" || u == "AS")
                continue;
        }
        // After "," or "(", the clause decides: in FROM or INTO it is a source. "IN ((SELECT" and
        // "EXISTS ((SELECT" are skipped too. Labels are recomputed here because earlier
        // replacements moved positions.
        if (isOp(t[p], ",") || isOp(t[p], "(")) {
            const std::vector<QString> cl = clauses(t);
            if (cl[i] == "FROM" || cl[i] == "INTO") continue;
            if (isOp(t[p], "(")) {
                const int pp = prevSig(t, p);
                if (pp >= 0 && (isWord(t[pp], "IN") || isWord(t[pp], "EXISTS"))) continue;
            }
        }
        // The parts of the subquery at its own level.
        auto top = [&](const char* w) {
            return topLevel(t, i, close, [w](const Tok& k) { return isWord(k, w); });
        };
        const auto froms = top("FROM");
        // A SELECT without a FROM of its own is left alone.
        if (froms.empty()) continue;
        const int listStart = nextSig(t, sel);
        const int listEnd = froms.front();
        // A subquery with UNION, LIMIT, EXCEPT or INTERSECT at its own level is left unwrapped.
        if (!top("UNION").empty() || !top("LIMIT").empty() || !top("EXCEPT").empty() ||
            !top("INTERSECT").empty())
            continue;
        // A comma between SELECT and FROM at top level means several columns, so the subquery is
        // left alone.
        if (!topLevel(t, sel, listEnd, [](const Tok& k) { return isOp(k, ","); }).empty()) continue;
        const bool grouped = !top("GROUP").empty();
        // An aggregate anywhere in the list (COALESCE(SUM(x), 0), SUM(a) - SUM(b)) makes one row;
        // wrapping it would nest it in zelvar_single, which SQLite refuses. An aggregate of a
        // nested subquery is that subquery's own.
        bool aggregate = false;
        // A nested subquery is skipped by jumping to its matching ")". matching gives -1 only on
        // unbalanced input, which ends the scan.
        for (int j = listStart; j < listEnd; ++j) {
            if (isOp(t[j], "(")) {
                const int s = nextSig(t, j);
                if (s >= 0 && isWord(t[s], "SELECT")) j = matching(t, j);
                if (j < 0) break;
            } else if (isAggregateName(t[j])) {
                const int o = nextSig(t, j);
                if (o >= 0 && isOp(t[o], "(")) aggregate = true;
            }
        }
        // (SELECT SUM(QTY) FROM S WHERE ...) stays as it is. (SELECT MAX(D) FROM S GROUP BY K) is
        // still wrapped, because grouping can yield several rows.
        if (aggregate && !grouped) continue;
        // The expression and its alias.
        int exprStart = listStart;
        bool distinct = false;
        // DISTINCT is carried into the wrapper; ALL is dropped.
        if (isWord(t[exprStart], "DISTINCT")) {
            distinct = true;
            exprStart = nextSig(t, exprStart);
        } else if (isWord(t[exprStart], "ALL")) {
            exprStart = nextSig(t, exprStart);
        }
        if (exprStart < 0 || exprStart >= listEnd) continue;
        int exprEnd = listEnd;  // exclusive
        const auto asAt = topLevel(t, sel, listEnd, [](const Tok& k) { return isWord(k, "AS"); });
        // The last top-level AS in the list starts an alias, which is dropped from the wrapped
        // expression.
        if (!asAt.empty()) exprEnd = asAt.back();
        const QString expr = join(t, exprStart, exprEnd).trimmed();
        // SELECT * cannot be passed as one argument, so it is left alone.
        if (expr == "*") continue;
        QString replacement;
        // Ungrouped: (SELECT NAME FROM C WHERE ID = 1) becomes (SELECT zelvar_single(NAME) FROM C
        // WHERE ID = 1). The text from FROM through ")" is copied as rendered.
        if (!grouped) {
            replacement = QStringLiteral("(SELECT zelvar_single(%1%2) %3")
                              .arg(distinct ? QStringLiteral("DISTINCT ") : QString(), expr,
                                   join(t, listEnd, close + 1));
        } else {
            // Grouped: the original select becomes a derived table with the single column
            // zelvar_v, so zelvar_single runs over its rows rather than inside the grouped query.
            replacement =
                QStringLiteral("(SELECT zelvar_single(zelvar_v) FROM (SELECT %1%2 AS zelvar_v %3)")
                    .arg(distinct ? QStringLiteral("DISTINCT ") : QString(), expr,
                         join(t, listEnd, close + 1));
        }
        replaceRange(t, i, close, replacement);
    }
}

// A logical field compared with the text 'True' or 'False' (as the program writes the logical
// values of their alpha "logical" fields) compares with the stored 1 or 0.
void passLogical(Toks& t, const QSet<QString>& logicalColumns) {
    if (logicalColumns.isEmpty()) return;
    // Gives 1 for 'True' or 'T' and 0 for 'False' or 'F', in any case and trimmed. Anything else,
    // including non-strings, gives -1.
    auto logicalValue = [](const Tok& k) -> int {
        if (k.t != T::String) return -1;
        const QString v = k.s.trimmed().toUpper();
        if (v == "TRUE" || v == "T") return 1;
        if (v == "FALSE" || v == "F") return 0;
        return -1;
    };
    // Names are compared upper-cased, so the set must hold upper-case names. Only the token next
    // to the operator is checked, so T.FLAG matches on FLAG.
    auto isLogicalColumn = [&](int at) {
        return at >= 0 && (t[at].t == T::Word || t[at].t == T::Quoted) &&
               logicalColumns.contains(t[at].s.toUpper());
    };
    auto isComparison = [](const Tok& k) {
        return isOp(k, "=") || isOp(k, "<>") || isOp(k, "!=") || isOp(k, "==");
    };
    // The string may stand on either side: FLAG = 'True' becomes FLAG = 1, and 'F' <> FLAG becomes
    // 0 <> FLAG.
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        const int value = logicalValue(t[i]);
        if (value < 0) continue;
        const int op = prevSig(t, i);
        const int after = nextSig(t, i);
        const bool left = op >= 0 && isComparison(t[op]) && isLogicalColumn(prevSig(t, op));
        const bool right =
            after >= 0 && isComparison(t[after]) && isLogicalColumn(nextSig(t, after));
        if (left || right) t[i] = {T::Word, QString::number(value)};
    }
}

Toks translateTokens(const QString& sql, const QSet<QString>& logicalColumns = {}) {
    // Trailing semicolons are removed before lexing, so "x;;" becomes "x". Table names are
    // normalized first so later passes see bare names. passDoubleQuotes runs before passLogical so
    // that a "True" in double quotes is already a String the logical pass can match.
    QString text = sql.trimmed();
    while (text.endsWith(';')) text.chop(1);
    Toks t = lex(text);
    passTableNames(t);
    passDoubleQuotes(t);
    passLogical(t, logicalColumns);
    passUpdateSet(t);
    passInsertValues(t);
    passDivision(t);
    passScalarSubqueries(t);
    passCast(t);
    passSubstring(t);
    passTrim(t);
    return t;
}

// ALTER TABLE t ADD a type [, ADD b type ...] [, DROP c]: one statement per clause plus our
// catalog rows.
QStringList translateAlter(const Toks& t) {
    // Expects ALTER as the first token, which the caller has checked. Anything that is not ALTER
    // TABLE followed by a name is returned as its joined text.
    int i = nextSig(t, -1);  // ALTER
    i = nextSig(t, i);       // TABLE
    if (i < 0 || !isWord(t[i], "TABLE")) return {join(t)};
    const int nameAt = nextSig(t, i);
    if (nameAt < 0) return {join(t)};
    // The table name loses any path and ".db" and is upper-cased.
    const QString table = stripDb(t[nameAt].s);
    // Clauses separated by top-level commas.
    std::vector<std::pair<int, int>> clausesAt;
    int start = nextSig(t, nameAt);
    int depth = 0;
    // Splits the rest at depth-0 commas into [start, end) ranges, so the comma in DECIMAL(10,2)
    // does not split. Setting j = start - 1 resumes the loop at the next clause's first token.
    // "ADD A INT, DROP B" gives two ranges.
    for (int j = start; j >= 0 && j < static_cast<int>(t.size()); ++j) {
        if (isOp(t[j], "("))
            ++depth;
        else if (isOp(t[j], ")"))
            --depth;
        else if (depth == 0 && isOp(t[j], ",")) {
            clausesAt.emplace_back(start, j);
            start = nextSig(t, j);
            if (start < 0) break;
            j = start - 1;
        }
    }
    // The last clause runs to the end. start is -1 when a comma ended the text, so no empty clause
    // is added.
    if (start >= 0) clausesAt.emplace_back(start, static_cast<int>(t.size()));
    QStringList out;
    for (auto [from, to] : clausesAt) {
        std::vector<int> words;
        for (int j = from; j < to; ++j)
            if (sig(t[j])) words.push_back(j);
        if (words.empty()) continue;
        size_t k = 0;
        // The first word is the verb and an optional COLUMN is skipped. The next word is the
        // column name, which is used upper-cased below.
        const QString verb = t[words[k++]].s.toUpper();
        if (k < words.size() && isWord(t[words[k]], "COLUMN")) ++k;
        if (k >= words.size())
            throw EDatabaseError(dbeSqlError, QStringLiteral("ALTER TABLE 缺少欄位名稱"));
        const QString column = t[words[k++]].s;
        // DROP emits the SQLite column drop plus a delete of that column's row in
        // main.zelvar_fields.
        if (verb == "DROP") {
            out << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                       .arg(quoteIdent(table), quoteIdent(column.toUpper()))
                << QStringLiteral("DELETE FROM main.zelvar_fields WHERE tbl = %1 AND name = %2")
                       .arg(quoteString(table), quoteString(column.toUpper()));
            continue;
        }
        if (verb != "ADD")
            throw EDatabaseError(dbeSqlError,
                                 QStringLiteral("不支援的 ALTER TABLE 子句: %1").arg(verb));
        if (k >= words.size())
            throw EDatabaseError(dbeSqlError, QStringLiteral("ALTER TABLE 缺少欄位型態"));
        // The type is the token after the name, and Number tokens after it give its size. ADD NOTE
        // CHAR(40) gives ftString of size 40; a CHAR without a size gets 1.
        const QString typeWord = t[words[k]].s.toUpper();
        QStringList args;
        for (size_t m = k + 1; m < words.size(); ++m)
            if (t[words[m]].t == T::Number) args << t[words[m]].s;
        FieldDef f;
        f.name = column.toUpper();
        if (typeWord == "CHAR" || typeWord == "VARCHAR" || typeWord == "CHARACTER") {
            f.type = ftString;
            f.size = args.isEmpty() ? 1 : args.first().toInt();
        } else if (typeWord == "BLOB") {
            f.type = ftBlob;
        } else {
            // Other type names go through FieldTypeFromName, and an ftUnknown result raises.
            f.type = FieldTypeFromName(typeWord);
        }
        if (f.type == ftUnknown)
            throw EDatabaseError(
                dbeSqlError,
                QStringLiteral("不明的欄位型態 %1 (unknown field type)").arg(typeWord));
        // Each ADD clause appends its own catalog statements in clause order.
        out << zelvar::db::catalog::addFieldStatements(table, f);
    }
    return out;
}

}  // namespace

QStringList SqlTranslator::translateStatements(const QString& sql,
                                               const QSet<QString>& logicalColumns) {
    // Only ALTER can give several statements; anything else is one translated string with its
    // outer blanks trimmed.
    const Toks t = translateTokens(sql, logicalColumns);
    const int first = nextSig(t, -1);
    if (first >= 0 && isWord(t[first], "ALTER")) return translateAlter(t);
    return {join(t).trimmed()};
}

QString SqlTranslator::translate(const QString& sql, const QSet<QString>& logicalColumns) {
    // Several statements are joined with ";\n".
    return translateStatements(sql, logicalColumns).join(";\n");
}

QString SqlTranslator::translateFilter(const QString& filter, const QSet<QString>& logicalColumns) {
    // A blank filter returns empty without lexing; any other filter goes through the same passes
    // as a statement.
    if (filter.trimmed().isEmpty()) return {};
    Toks t = translateTokens(filter, logicalColumns);
    return join(t).trimmed();
}

zelvar::db::StatementShape SqlTranslator::describe(const QString& sql) {
    // Only lexing and table-name normalization run before the shape is taken over tokens 0 up to
    // firstEnd(t).
    Toks t = lex(sql);
    passTableNames(t);
    return zelvar::db::sqllex::describe(t, 0, firstEnd(t));
}

SqlTranslator::Kind SqlTranslator::kindOf(const zelvar::db::StatementShape& shape) {
    using Verb = zelvar::db::StatementShape::Verb;
    // Maps each verb to its Kind one to one; any other verb becomes Other.
    switch (shape.verb) {
        case Verb::Read:
            return Kind::Select;
        case Verb::Insert:
            return Kind::Insert;
        case Verb::Update:
            return Kind::Update;
        case Verb::Delete:
            return Kind::Delete;
        case Verb::Alter:
            return Kind::Alter;
        case Verb::Create:
            return Kind::Create;
        case Verb::Drop:
            return Kind::Drop;
        default:
            return Kind::Other;
    }
}

QString SqlTranslator::targetTable(const zelvar::db::StatementShape& shape) {
    // Reads and other statements have no target table.
    if (kindOf(shape) == Kind::Select || kindOf(shape) == Kind::Other) return {};
    // The store keeps the session's own tables apart by this name (it has no catalog of them).
    if (shape.schema == QLatin1String("temp")) return QStringLiteral("TEMP");
    // Other names go through normalizeTableName, so "Sales.db" becomes SALES.
    return normalizeTableName(shape.table);
}

QStringList SqlTranslator::tablesOf(const QString& sql) {
    Toks t = lex(sql);
    passTableNames(t);
    const std::vector<QString> cl = clauses(t);
    QStringList out;
    auto add = [&](const QString& name) {
        const QString n = normalizeTableName(name);
        if (!n.isEmpty() && !out.contains(n)) out << n;
    };
    // Takes each name that follows FROM, JOIN, UPDATE, INTO or TABLE, or follows a comma in a FROM
    // clause. Names are normalized and each is kept once in first-seen order: FROM A, b.db JOIN C
    // gives A, B, C.
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (t[i].t != T::Word && t[i].t != T::Quoted) continue;
        const int p = prevSig(t, i);
        if (p < 0) continue;
        const bool afterKey = isWord(t[p], "FROM") || isWord(t[p], "JOIN") ||
                              isWord(t[p], "UPDATE") || isWord(t[p], "INTO") ||
                              isWord(t[p], "TABLE");
        const bool listed = isOp(t[p], ",") && cl[i] == "FROM";
        if (!(afterKey || listed)) continue;
        const int n = nextSig(t, i);
        // A name followed by "(" is a function such as FROM f(...), except after INTO, where "("
        // opens the column list of INSERT INTO T (A, B).
        if (n >= 0 && isOp(t[n], "(") && !isWord(t[p], "INTO")) continue;  // a function
        // A name followed by "." is a qualifier, as main in main.T, and is not collected.
        if (n >= 0 && isOp(t[n], ".")) continue;
        add(t[i].s);
    }
    return out;
}

QStringList SqlTranslator::parameterNames(const QString& sql) {
    QStringList names;
    for (const Tok& tok : lex(sql)) {
        if (tok.t != T::Param) continue;
        // Drops the leading ":". Names are compared ignoring case, so :Id and :ID count once,
        // keeping the first spelling in order of first appearance. Parameters inside string
        // literals are never found.
        const QString n = tok.s.mid(1);
        bool seen = false;
        for (const QString& m : names) seen = seen || m.compare(n, Qt::CaseInsensitive) == 0;
        if (!seen) names << n;
    }
    return names;
}

QString SqlTranslator::normalizeTableName(const QString& name) {
    // Removes one layer of "..." or [...] around the name, then applies stripDb, so "[Sales.db]"
    // becomes SALES.
    QString n = name.trimmed();
    if (n.size() >= 2 &&
        ((n.startsWith('"') && n.endsWith('"')) || (n.startsWith('[') && n.endsWith(']'))))
        n = n.mid(1, n.size() - 2);
    return stripDb(n);
}
