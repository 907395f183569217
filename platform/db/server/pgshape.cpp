// The shape of statements of the server's dialect (the layer's one description, statementshape.h)
// and the length check a guarded write's RETURNING gains.
#include "platform/db/databaseerror.h"
#include "platform/db/engine/sqllexer.h"
#include "platform/db/server/pgdialect.h"

namespace zelvar::db::pg {

using namespace zelvar::db::sqllex;
using Verb = Shape::Verb;

Shape describe(const QString& serverSql) {
    const Toks t = lex(serverSql);
    return sqllex::describe(t, 0, firstEnd(t));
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
            out.emplace_back(join(t, from, i).trimmed(), sqllex::describe(t, from, i));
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
        const WithSpans spans = withSpans(t, first, end);
        candidates = spans.parts;
        candidates.push_back(spans.main);
    }
    for (const auto& [from, to] : candidates) {
        if (from < 0) continue;
        const Shape s = sqllex::describe(t, from, to);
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
