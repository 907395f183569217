// The description of a statement, read from its tokens (statementshape.h).
#include "platform/db/engine/statementshape.h"

#include <QHash>
#include <algorithm>

namespace zelvar::db {

using namespace sqllex;
using Verb = StatementShape::Verb;

namespace {

// A (schema.)name at k: the name, whether its schema is the session's own, and the index of its
// last token; -1 when none stands there.
struct Name {
    // Lower case (asciiLower), so callers compare names without minding how they were written.
    QString name;
    QString schema;
    bool temporary = false;
    int last = -1;
    // The token the name was read from, so a qualifier can keep the name's text as written.
    Tok token{T::Space, {}};
};
// Example: "pg_temp.Foo" gives name "foo", schema "pg_temp", temporary true, last at the index of
// Foo; a bare "Foo" gives no schema and last at k.
Name nameAt(const Toks& t, int k) {
    Name n;
    if (k < 0 || !isName(t[k])) return n;
    n.name = asciiLower(t[k].s);
    n.token = t[k];
    n.last = k;
    const int dot = nextSig(t, k);
    if (dot >= 0 && isOp(t[dot], ".")) {
        const int second = nextSig(t, dot);
        // A dot with no name after it is not a name at all: the whole result is empty, not just
        // its schema.
        if (second < 0 || !isName(t[second])) return Name{};
        n.schema = n.name;
        // Only these two schema names count as the session's own; they are compared after
        // lower-casing.
        n.temporary = n.schema == QLatin1String("pg_temp") || n.schema == QLatin1String("temp");
        n.name = asciiLower(t[second].s);
        n.token = t[second];
        n.last = second;
    }
    return n;
}

// Skips the words given, in order, each where it stands.
int skipWords(const Toks& t, int k, std::initializer_list<const char*> words) {
    // Each word is optional: a word not found leaves k where it is, and the next word is tried
    // there. Example: {"FROM", "ONLY"} on "DELETE t" leaves k at t; a k of -1 passes through
    // unchanged.
    for (const char* w : words)
        if (k >= 0 && isWord(t[k], w)) k = nextSig(t, k);
    return k;
}

// Where a word stands at the top level of t[from, to); -1 when nowhere.
int topWord(const Toks& t, int from, int to, const char* word) {
    // Parentheses are counted so that a word inside a sub-select is not taken for the statement's
    // own.
    int depth = 0;
    for (int i = from; i < to; ++i) {
        if (isOp(t[i], "(")) ++depth;
        if (isOp(t[i], ")")) --depth;
        if (depth == 0 && isWord(t[i], word)) return i;
    }
    return -1;
}

const QHash<QString, Verb>& verbs() {
    // Keyed by the upper-cased first word; a word missing here leaves the shape Unknown. Built
    // once, on first use.
    static const QHash<QString, Verb> v{
        {"SELECT", Verb::Read},       {"VALUES", Verb::Read},         {"TABLE", Verb::Read},
        {"INSERT", Verb::Insert},     {"REPLACE", Verb::Insert},      {"UPDATE", Verb::Update},
        {"DELETE", Verb::Delete},     {"TRUNCATE", Verb::Truncate},   {"CREATE", Verb::Create},
        {"DROP", Verb::Drop},         {"ALTER", Verb::Alter},         {"VACUUM", Verb::Maintenance},
        {"REINDEX", Verb::Reindex},   {"ANALYZE", Verb::Maintenance}, {"BEGIN", Verb::Begin},
        {"START", Verb::Begin},       {"COMMIT", Verb::Commit},       {"END", Verb::Commit},
        {"ROLLBACK", Verb::Rollback}, {"SAVEPOINT", Verb::Savepoint}, {"RELEASE", Verb::Release},
        {"SET", Verb::Setting},       {"RESET", Verb::Setting},       {"SHOW", Verb::Setting},
        {"LISTEN", Verb::Setting},    {"UNLISTEN", Verb::Setting},    {"DEALLOCATE", Verb::Setting},
        {"DO", Verb::Setting}};
    return v;
}

// The part t[from, to) of a statement: one statement, or a WITH's part in its parentheses.
StatementShape part(const Toks& t, int from, int to);

// A WITH is the shape of its main statement when that writes, else of its first part that
// writes (inPart), else a read.
StatementShape withStatement(const Toks& t, int first, int to) {
    const WithSpans spans = withSpans(t, first, to);
    // Text that does not parse as a WITH gives the default shape, whose verb is Unknown.
    if (spans.main.first < 0) return StatementShape{};
    StatementShape main = part(t, spans.main.first, spans.main.second);
    // A part the layer cannot read makes the whole WITH unreadable, so the statement is refused.
    if (main.verb == Verb::Unknown) return main;
    bool writes = main.writes();
    for (const auto& [from, end] : spans.parts) {
        const StatementShape p = part(t, from, end);
        if (p.verb == Verb::Unknown) return p;
        // Only the first writing part replaces a reading main statement. Example: WITH a AS
        // (DELETE FROM x), b AS (INSERT INTO y ...) SELECT ... takes the DELETE of x, with inPart
        // and withWrites set.
        if (p.writes() && !writes) {
            main = p;
            main.inPart = true;
        }
        writes = writes || p.writes();
    }
    main.withWrites = writes;
    // Its parts read tables of their own.
    if (!spans.parts.empty()) main.readTable.clear();
    return main;
}

StatementShape part(const Toks& t, int from, int to) {
    int first = from;
    while (first < to && !sig(t[first])) ++first;
    StatementShape s;
    if (first >= to) return s;
    if (isOp(t[first], "(")) {
        s.verb = Verb::Read;  // a read in parentheses
        return s;
    }
    // Any other opening token, such as a literal, leaves the verb Unknown.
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
            if (s.verb == Verb::Insert && k >= 0 && isWord(t[k], "OR"))  // OR IGNORE, OR REPLACE
                k = nextSig(t, nextSig(t, k));
            k = s.verb == Verb::Insert ? skipWords(t, k, {"INTO"})
                                       : skipWords(t, k, {"FROM", "ONLY"});
            const Name n = nameAt(t, k);
            // A write whose table cannot be read is Unknown as a whole, not a write with no table.
            if (n.last < 0) return StatementShape{};
            s.table = n.name;
            s.schema = n.schema;
            s.temporary = n.temporary;
            s.qualifier = tokText(n.token);
            int after = nextSig(t, n.last);
            // After an optional AS, a name that is not a clause word is the alias. Example:
            // "UPDATE outdata o SET ..." makes the qualifier o; "UPDATE outdata SET ..." keeps
            // outdata as written.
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
                // A column list is stepped over as a whole. Example: INSERT INTO t (a, b) VALUES
                // ... sets values; an unmatched "(" leaves it false.
                if (rows >= 0 && rows < to && isOp(t[rows], "(")) {
                    const int close = matching(t, rows);
                    rows = close >= 0 ? nextSig(t, close) : -1;
                }
                s.values = rows >= 0 && rows < to && isWord(t[rows], "VALUES");
            }
            // Set only when nothing follows the table and its alias within the range. Example:
            // "DELETE FROM t" is true; "DELETE FROM t WHERE ..." and "DELETE FROM t RETURNING *"
            // are false.
            s.everyRow = s.verb == Verb::Delete && (after < 0 || after >= to);
            s.returning = topWord(t, first, to, "RETURNING") >= 0;
            return s;
        }
        case Verb::Truncate: {
            // The verb is kept even when no name can be read; the table is then empty.
            const Name n = nameAt(t, skipWords(t, k, {"TABLE", "ONLY"}));
            s.table = n.name;
            s.schema = n.schema;
            s.temporary = n.temporary;
            return s;
        }
        case Verb::Create: {
            k = skipWords(t, k, {"OR", "REPLACE"});
            bool temp = false;
            // UNLOGGED and UNIQUE are stepped over; only TEMP or TEMPORARY makes the table
            // temporary.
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
                s.schema = n.schema;
                s.temporary = temp || n.temporary;
            } else if (k >= 0 && isWord(t[k], "INDEX")) {
                s.index = true;
                const int on = topWord(t, k, to, "ON");
                if (on >= 0) {
                    const Name n = nameAt(t, skipWords(t, nextSig(t, on), {"ONLY"}));
                    s.table = n.name;
                    s.schema = n.schema;
                    s.temporary = n.temporary;
                }
            }
            return s;
        }
        case Verb::Drop:
        case Verb::Alter: {
            // The indexed table is not known from DROP or ALTER INDEX; only the flag is set.
            if (k >= 0 && isWord(t[k], "INDEX")) {
                s.index = true;
                return s;
            }
            // DROP or ALTER of a view or another object keeps its verb with an empty table.
            if (k < 0 || !isWord(t[k], "TABLE")) return s;  // another kind of object
            k = nextSig(t, k);
            if (k >= 0 && isWord(t[k], "IF")) {
                s.ifExists = true;
                k = skipWords(t, nextSig(t, k), {"EXISTS"});
            }
            const Name n = nameAt(t, skipWords(t, k, {"ONLY"}));
            s.table = n.name;
            s.schema = n.schema;
            s.temporary = n.temporary;
            return s;
        }
        case Verb::Read: {
            int from = -1;
            // Any JOIN, or a second FROM, means more than one table is read, and readTable stays
            // empty.
            for (int i = first; i < to; ++i) {
                if (isWord(t[i], "JOIN")) return s;
                if (isWord(t[i], "FROM")) {
                    if (from >= 0) return s;  // a sub-select's
                    from = i;
                }
            }
            // With no FROM, nameAt(-1) gives an empty name and the read names no table.
            const Name n = nameAt(t, from < 0 ? -1 : nextSig(t, from));
            if (n.last < 0) return s;
            // Nor a list of tables after it (its alias may stand between).
            for (int j = nextSig(t, n.last); j >= 0 && j < to; j = nextSig(t, j)) {
                if (isOp(t[j], ",")) return s;
                if (isWord(t[j], "WHERE") || isWord(t[j], "ORDER") || isWord(t[j], "GROUP") ||
                    isWord(t[j], "LIMIT"))
                    break;
            }
            s.readTable = n.name;
            s.readSchema = n.schema;
            s.readTemporary = n.temporary;
            return s;
        }
        case Verb::Rollback:
            // A TO at the top level, with or without SAVEPOINT after it, rolls back to a savepoint
            // instead of ending the transaction.
            if (topWord(t, first, to, "TO") >= 0) s.verb = Verb::RollbackTo;
            return s;
        default:
            return s;
    }
}

}  // namespace

bool StatementShape::writes() const {
    // Truncate and Reindex write but are not schema changes (see changesSchema). Maintenance, the
    // transaction verbs and Setting write only through a WITH's part, which never applies to them.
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

bool StatementShape::changesSchema() const {
    return verb == Verb::Create || verb == Verb::Drop || verb == Verb::Alter;
}

// A WITH that writes is excluded even when its main statement is a SELECT.
bool StatementShape::plainRead() const { return verb == Verb::Read && !withWrites; }

namespace sqllex {

// Where the first statement of t ends (its ";", else the end).
int firstEnd(const Toks& t) {
    // An empty token list gives 0, an empty first statement.
    for (size_t i = 0; i < t.size(); ++i)
        if (isOp(t[i], ";")) return static_cast<int>(i);
    return static_cast<int>(t.size());
}

// Example: "WITH a(x) AS (SELECT 1), b AS MATERIALIZED (SELECT 2) SELECT ..." yields two parts,
// each inside its parentheses, and main from the last SELECT to the end. Any other token where a
// name, "(" or "," is expected gives the empty result.
WithSpans withSpans(const Toks& t, int first, int to) {
    WithSpans out;
    int k = skipWords(t, nextSig(t, first), {"RECURSIVE"});
    for (;;) {
        if (k < 0 || k >= to || !isName(t[k])) return {};
        k = nextSig(t, k);
        if (k >= 0 && isOp(t[k], "(")) k = nextSig(t, matching(t, k));  // its column names
        // AS, NOT and MATERIALIZED are each optional, which covers AS MATERIALIZED and AS NOT
        // MATERIALIZED.
        k = skipWords(t, k, {"AS", "NOT", "MATERIALIZED"});
        if (k < 0 || k >= to || !isOp(t[k], "(")) return {};
        const int close = matching(t, k);
        if (close < 0 || close >= to) return {};
        // The part's range excludes its parentheses, so part() sees the inner statement's first
        // word.
        out.parts.emplace_back(k + 1, close);
        k = nextSig(t, close);
        if (k < 0 || k >= to || !isOp(t[k], ",")) break;
        k = nextSig(t, k);
    }
    if (k < 0 || k >= to) return {};
    out.main = {k, to};
    return out;
}

// Exposed to the server engine's callers; all the logic lives in part().
StatementShape describe(const Toks& t, int from, int to) { return part(t, from, to); }

}  // namespace sqllex
}  // namespace zelvar::db
