// Internal: what one statement does, read once from its tokens: its verb, the table it writes,
// makes or drops, whether that is a temporary one, what a WITH's parts do, whether it returns
// rows of its own. The one description of a statement in the layer: the file's routing
// (SqlTranslator::describe, over the layer's SQL) and the server engine's locks, transactions,
// replays and checks (pg::describe, over the server's dialect a statement becomes) both read it.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "platform/db/engine/sqllexer.h"

namespace zelvar::db {

struct StatementShape {
    enum class Verb {
        Unknown,  // nothing the layer sends: refused
        Read,     // SELECT, VALUES, a read in parentheses
        Insert,   // INSERT, REPLACE
        Update,
        Delete,
        Truncate,
        Create,
        Drop,
        Alter,
        Reindex,
        Maintenance,  // VACUUM, ANALYZE: run outside a transaction, write nothing
        Begin,
        Commit,  // COMMIT, END
        Rollback,
        RollbackTo,
        Savepoint,
        Release,
        Setting  // SET, LISTEN, DEALLOCATE, DO and the like: the connection's own
    };
    Verb verb = Verb::Unknown;
    // The table it writes, makes, drops, alters, truncates or indexes: lower case, unquoted,
    // without its schema. temporary: named in the session's own schema (temp, pg_temp), or made
    // TEMP. schema: the schema it is named in (lower case), if any.
    QString table;
    QString schema;
    bool temporary = false;
    // How its columns are qualified in the statement (its alias, else its name as written).
    QString qualifier;
    bool index = false;       // CREATE / DROP / ALTER INDEX (table: the indexed one, if known)
    bool ifExists = false;    // IF EXISTS, IF NOT EXISTS
    bool withWrites = false;  // a WITH of which a part or the main statement writes
    bool inPart = false;      // the write is a WITH's part, the main statement a read
    bool returning = false;   // the writing statement returns rows of its own
    bool values = false;      // an INSERT of VALUES
    bool everyRow = false;    // a DELETE of its table with no condition
    // A read of one table alone (one FROM naming it; no join, list, sub-select or WITH): that
    // table, lower case, the schema it is named in (if any) and whether that is the session's own.
    QString readTable;
    QString readSchema;
    bool readTemporary = false;

    bool writes() const;
    bool changesSchema() const;
    // A read that writes nothing, fit for a cursor.
    bool plainRead() const;
};

namespace sqllex {

// Where the first statement of t ends (its ";", else the end).
int firstEnd(const Toks& t);

// A WITH's parts (inside their parentheses) and its main statement, each as [from, to); none
// (main.first < 0) when t[first, to) is not a WITH as the engines read one.
struct WithSpans {
    std::vector<std::pair<int, int>> parts;
    std::pair<int, int> main{-1, -1};
};
WithSpans withSpans(const Toks& t, int first, int to);

// The shape of t[from, to): one statement, or a WITH's part inside its parentheses. A WITH is
// the shape of its main statement when that writes, else of its first part that writes
// (inPart), else a read.
StatementShape describe(const Toks& t, int from, int to);

}  // namespace sqllex
}  // namespace zelvar::db
