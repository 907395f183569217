// What a statement of the server's dialect does, read from its words: the server engine decides
// its locks, transactions, replays and checks from this, never from the text itself.
#include <QHash>

#include "platform/db/databaseerror.h"
#include "platform/db/engine/sqllexer.h"
#include "platform/db/server/pgdialect.h"

namespace zelvar::db::pg {
namespace {

using namespace zelvar::db::sqllex;
using Verb = Shape::Verb;

// A (schema.)name at k: the name, whether its schema is the session's own, and the index of its
// last token; -1 when none stands there.
struct Name {
    QString name;
    bool temporary = false;
    int last = -1;
    Tok token{T::Space, {}};
};
Name nameAt(const Toks& t, int k) {
    Name n;
    if (k < 0 || !isName(t[k])) return n;
    n.name = asciiLower(t[k].s);
    n.token = t[k];
    n.last = k;
    const int dot = nextSig(t, k);
    if (dot >= 0 && isOp(t[dot], ".")) {
        const int second = nextSig(t, dot);
        if (second < 0 || !isName(t[second])) return Name{};
        n.temporary = n.name == QLatin1String("pg_temp");
        n.name = asciiLower(t[second].s);
        n.token = t[second];
        n.last = second;
    }
    return n;
}

// Skips the words given, in order, each where it stands.
int skipWords(const Toks& t, int k, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (k >= 0 && isWord(t[k], w)) k = nextSig(t, k);
    return k;
}

// Where a word stands at the top level of t[from, to); -1 when nowhere.
int topWord(const Toks& t, int from, int to, const char* word) {
    int depth = 0;
    for (int i = from; i < to; ++i) {
        if (isOp(t[i], "(")) ++depth;
        if (isOp(t[i], ")")) --depth;
        if (depth == 0 && isWord(t[i], word)) return i;
    }
    return -1;
}

const QHash<QString, Verb>& verbs() {
    static const QHash<QString, Verb> v{
        {"SELECT", Verb::Read},         {"VALUES", Verb::Read},        {"TABLE", Verb::Read},
        {"INSERT", Verb::Insert},       {"UPDATE", Verb::Update},      {"DELETE", Verb::Delete},
        {"TRUNCATE", Verb::Truncate},   {"CREATE", Verb::Create},      {"DROP", Verb::Drop},
        {"ALTER", Verb::Alter},         {"VACUUM", Verb::Maintenance}, {"REINDEX", Verb::Reindex},
        {"ANALYZE", Verb::Maintenance}, {"BEGIN", Verb::Begin},        {"START", Verb::Begin},
        {"COMMIT", Verb::Commit},       {"END", Verb::Commit},         {"ROLLBACK", Verb::Rollback},
        {"SAVEPOINT", Verb::Savepoint}, {"RELEASE", Verb::Release},    {"SET", Verb::Setting},
        {"RESET", Verb::Setting},       {"SHOW", Verb::Setting},       {"LISTEN", Verb::Setting},
        {"UNLISTEN", Verb::Setting},    {"DEALLOCATE", Verb::Setting}, {"DO", Verb::Setting}};
    return v;
}

// Where the first statement of t ends (its ";", else the end).
int firstEnd(const Toks& t) {
    for (size_t i = 0; i < t.size(); ++i)
        if (isOp(t[i], ";")) return static_cast<int>(i);
    return static_cast<int>(t.size());
}

// The part t[from, to) of a statement: one statement, or a WITH's part in its parentheses.
Shape part(const Toks& t, int from, int to);

// A WITH's parts (inside their parentheses) and its main statement, each as [from, to); none
// when it is not a WITH as the server reads one.
struct Spans {
    std::vector<std::pair<int, int>> parts;
    std::pair<int, int> main{-1, -1};
};
Spans withSpans(const Toks& t, int first, int to) {
    Spans out;
    int k = skipWords(t, nextSig(t, first), {"RECURSIVE"});
    for (;;) {
        if (k < 0 || k >= to || !isName(t[k])) return {};
        k = nextSig(t, k);
        if (k >= 0 && isOp(t[k], "(")) k = nextSig(t, matching(t, k));  // its column names
        k = skipWords(t, k, {"AS", "NOT", "MATERIALIZED"});
        if (k < 0 || k >= to || !isOp(t[k], "(")) return {};
        const int close = matching(t, k);
        if (close < 0 || close >= to) return {};
        out.parts.emplace_back(k + 1, close);
        k = nextSig(t, close);
        if (k < 0 || k >= to || !isOp(t[k], ",")) break;
        k = nextSig(t, k);
    }
    if (k < 0 || k >= to) return {};
    out.main = {k, to};
    return out;
}

// A WITH is the shape of its main statement when that writes, else of its first part that
// writes (inPart), else a read.
Shape withStatement(const Toks& t, int first, int to) {
    const Spans spans = withSpans(t, first, to);
    if (spans.main.first < 0) return Shape{};
    Shape main = part(t, spans.main.first, spans.main.second);
    if (main.verb == Verb::Unknown) return main;
    bool writes = main.writes();
    for (const auto& [from, end] : spans.parts) {
        const Shape p = part(t, from, end);
        if (p.verb == Verb::Unknown) return p;
        if (p.writes() && !writes) {
            main = p;
            main.inPart = true;
        }
        writes = writes || p.writes();
    }
    main.withWrites = writes;
    return main;
}

Shape part(const Toks& t, int from, int to) {
    int first = from;
    while (first < to && !sig(t[first])) ++first;
    Shape s;
    if (first >= to) return s;
    if (isOp(t[first], "(")) {
        s.verb = Verb::Read;  // a read in parentheses
        return s;
    }
    if (t[first].t != T::Word) return s;
    const QString word = t[first].s.toUpper();
    if (word == QLatin1String("WITH")) return withStatement(t, first, to);
    const auto known = verbs().constFind(word);
    if (known == verbs().constEnd()) return s;
    s.verb = *known;
    int k = nextSig(t, first);
    switch (s.verb) {
        case Verb::Insert:
        case Verb::Update:
        case Verb::Delete: {
            k = s.verb == Verb::Insert ? skipWords(t, k, {"INTO"})
                                       : skipWords(t, k, {"FROM", "ONLY"});
            const Name n = nameAt(t, k);
            if (n.last < 0) return Shape{};
            s.table = n.name;
            s.temporary = n.temporary;
            s.qualifier = tokText(n.token);
            int after = nextSig(t, n.last);
            if (after >= 0 && after < to && isWord(t[after], "AS")) after = nextSig(t, after);
            static const char* const notAlias[] = {"SET",        "VALUES", "SELECT", "DEFAULT",
                                                   "OVERRIDING", "WITH",   "WHERE",  "USING",
                                                   "RETURNING",  "ON"};
            if (after >= 0 && after < to && isName(t[after]) &&
                std::none_of(std::begin(notAlias), std::end(notAlias),
                             [&](const char* w) { return isWord(t[after], w); })) {
                s.qualifier = tokText(t[after]);
                after = nextSig(t, after);
            }
            if (s.verb == Verb::Insert) {
                int rows = after;
                if (rows >= 0 && rows < to && isOp(t[rows], "(")) {
                    const int close = matching(t, rows);
                    rows = close >= 0 ? nextSig(t, close) : -1;
                }
                s.values = rows >= 0 && rows < to && isWord(t[rows], "VALUES");
            }
            s.everyRow = s.verb == Verb::Delete && (after < 0 || after >= to);
            s.returning = topWord(t, first, to, "RETURNING") >= 0;
            return s;
        }
        case Verb::Truncate: {
            const Name n = nameAt(t, skipWords(t, k, {"TABLE", "ONLY"}));
            s.table = n.name;
            s.temporary = n.temporary;
            return s;
        }
        case Verb::Create: {
            k = skipWords(t, k, {"OR", "REPLACE"});
            bool temp = false;
            while (k >= 0 && (isWord(t[k], "TEMP") || isWord(t[k], "TEMPORARY") ||
                              isWord(t[k], "UNLOGGED") || isWord(t[k], "UNIQUE"))) {
                temp = temp || isWord(t[k], "TEMP") || isWord(t[k], "TEMPORARY");
                k = nextSig(t, k);
            }
            if (k >= 0 && isWord(t[k], "TABLE")) {
                k = nextSig(t, k);
                if (k >= 0 && isWord(t[k], "IF")) {
                    s.ifExists = true;
                    k = skipWords(t, nextSig(t, k), {"NOT", "EXISTS"});
                }
                const Name n = nameAt(t, k);
                s.table = n.name;
                s.temporary = temp || n.temporary;
            } else if (k >= 0 && isWord(t[k], "INDEX")) {
                s.index = true;
                const int on = topWord(t, k, to, "ON");
                if (on >= 0) {
                    const Name n = nameAt(t, skipWords(t, nextSig(t, on), {"ONLY"}));
                    s.table = n.name;
                    s.temporary = n.temporary;
                }
            }
            return s;
        }
        case Verb::Drop:
        case Verb::Alter: {
            if (k >= 0 && isWord(t[k], "INDEX")) {
                s.index = true;
                return s;
            }
            if (k < 0 || !isWord(t[k], "TABLE")) return s;  // another kind of object
            k = nextSig(t, k);
            if (k >= 0 && isWord(t[k], "IF")) {
                s.ifExists = true;
                k = skipWords(t, nextSig(t, k), {"EXISTS"});
            }
            const Name n = nameAt(t, skipWords(t, k, {"ONLY"}));
            s.table = n.name;
            s.temporary = n.temporary;
            return s;
        }
        case Verb::Rollback:
            if (topWord(t, first, to, "TO") >= 0) s.verb = Verb::RollbackTo;
            return s;
        default:
            return s;
    }
}

}  // namespace

bool Shape::writes() const {
    switch (verb) {
        case Verb::Insert:
        case Verb::Update:
        case Verb::Delete:
        case Verb::Truncate:
        case Verb::Create:
        case Verb::Drop:
        case Verb::Alter:
        case Verb::Reindex:
            return true;
        default:
            return withWrites;
    }
}

bool Shape::changesSchema() const {
    return verb == Verb::Create || verb == Verb::Drop || verb == Verb::Alter;
}

bool Shape::plainRead() const { return verb == Verb::Read && !withWrites; }

Shape describe(const QString& serverSql) {
    const Toks t = lex(serverSql);
    return part(t, 0, firstEnd(t));
}

std::vector<std::pair<QString, Shape>> describeEach(const QString& serverSql) {
    std::vector<std::pair<QString, Shape>> out;
    Toks t;
    try {
        t = lex(serverSql);
    } catch (const EDatabaseError&) {
        return {{serverSql, Shape{}}};  // what it cannot read is nothing it knows
    }
    int from = 0;
    const int n = static_cast<int>(t.size());
    for (int i = 0; i <= n; ++i) {
        if (i < n && !isOp(t[i], ";")) continue;
        if (nextSig(t, from - 1) >= 0 && nextSig(t, from - 1) < i)
            out.emplace_back(join(t, from, i).trimmed(), part(t, from, i));
        from = i + 1;
    }
    return out;
}

QString returningAlso(const QString& statement, const QString& table,
                      const std::function<QString(const QString& qualifier)>& extra,
                      bool* ownRows) {
    Toks t = lex(statement);
    t.resize(static_cast<size_t>(firstEnd(t)));
    const int end = static_cast<int>(t.size());
    // The part that writes the table: the statement itself, the main statement of its WITH or
    // one of the WITH's parts.
    std::vector<std::pair<int, int>> candidates{{0, end}};
    const int first = nextSig(t, -1);
    if (first >= 0 && isWord(t[first], "WITH")) {
        const Spans spans = withSpans(t, first, end);
        candidates = spans.parts;
        candidates.push_back(spans.main);
    }
    for (const auto& [from, to] : candidates) {
        if (from < 0) continue;
        const Shape s = part(t, from, to);
        if ((s.verb != Verb::Insert && s.verb != Verb::Update) || s.table != table) continue;
        const bool main = to == end;
        if (ownRows) *ownRows = !main || s.returning;
        t.insert(t.begin() + to,
                 Tok{T::Op, (s.returning ? QStringLiteral(", ") : QStringLiteral(" RETURNING ")) +
                                extra(s.qualifier) + QStringLiteral(" AS zelvar_len")});
        return join(t).trimmed();
    }
    return {};
}

}  // namespace zelvar::db::pg
