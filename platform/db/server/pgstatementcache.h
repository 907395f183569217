// Internal: the statements a PgConnection (pgconnection.h) prepared on its session: each text
// translated (pg::translate) and prepared once, described so that a statement knows its columns
// before it runs, named z1, z2, ... and released on the server once no one holds it; and what
// was read of the catalog for them (table and column names, keys, Big5 columns, row ids).
// Invariant: a statement whose generation is the cache's is prepared on this session for the
// schema as it is; a change of the schema or a new session starts a new generation, and the
// statements of an old one are prepared again as they are next used.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/server/pgdialect.h"
#include "platform/db/server/pgsession.h"

namespace zelvar::db {

struct PgColumn {
    QString name;  // capitals, as the layer names columns
    unsigned type = 0;
    unsigned table = 0;
    int tableColumn = 0;
};

struct PgPrepared {
    PgPrepared() = default;
    PgPrepared(const PgPrepared&) = delete;
    PgPrepared& operator=(const PgPrepared&) = delete;
    // Hands its names to the cache, which releases them on the server.
    ~PgPrepared();
    std::weak_ptr<std::vector<QByteArray>> retired;
    QByteArray name;
    int generation = 0;
    pg::Text text;
    std::vector<PgColumn> columns;  // the shown ones
    std::vector<int> positions;     // of the shown columns in the result
    bool returnsRowid = false;      // an INSERT that reads back its row ids
    bool cursorPrepared = false;    // its DECLARE (name + "c") is prepared too
    // Its RETURNING is only the length check of guardLengths: its rows are not the caller's.
    bool checkOnly = false;
    // A write of a work copy whose RETURNING brings the rows it left for the rows kept of it
    // (PgTemporaryTables), not for the caller.
    bool rowsKept = false;
    // The same statement with the length check of the guard named guardKey, made on first use.
    std::shared_ptr<PgPrepared> guarded;
    QString guardKey;
};

class PgStatementCache final : public PgSessionListener {
  public:
    explicit PgStatementCache(PgSession& session) : session_(session) {}
    // The statement of sqlite prepared in this generation, or null.
    std::shared_ptr<PgPrepared> find(const QString& sqlite) const;
    // sqlite translated and prepared on the session, kept for the next find; keptRows, when it
    // names something for its translation, is added to what the statement returns (the rows a
    // write of a work copy leaves, see PgTemporaryTables::returning).
    std::shared_ptr<PgPrepared> make(const QString& sqlite,
                                     const std::function<QString(const pg::Text&)>& keptRows = {});
    // A statement made of p's description with another first statement (not kept): released on
    // the server with the others; described by the caller.
    std::shared_ptr<PgPrepared> variant(const PgPrepared& p, const QString& statement);
    // Prepares p on the session (again, under a new name, when it was) and reads its columns.
    void describe(PgPrepared& p);
    // p prepared in this generation.
    void current(PgPrepared& p) {
        if (p.generation != generation_) describe(p);
    }
    // A statement prepared on the session besides p's own (its cursor's DECLARE).
    void preparedOnServer(const QByteArray& name) { onServer_.insert(name); }
    // A new generation after a change of the schema, with nothing read of the catalog kept; the
    // caller releases every statement on the server (DEALLOCATE ALL) when it can, and says so.
    void schemaChanged();
    void releasedAll() { onServer_.clear(); }
    pg::Text translated(const QString& sqlite);
    QString tableName(unsigned oid);
    QString columnName(unsigned table, int column);

    // Nothing is prepared on a new session, and what was read of its catalog is read again.
    void sessionGone() override;

  private:
    // What the translation reads of a table named in a statement: its key (the primary key, else
    // the first unique index), the columns declared in Big5 order (their collation marks them),
    // and whether it has the hidden row id.
    struct TableFacts {
        QStringList key;
        QStringList big5;
        bool rowid = false;
    };
    const TableFacts& factsOf(const QString& table);
    // The names of a table of the catalog and of its columns by number.
    struct TableNames {
        QString table;
        QHash<int, QString> columns;
    };
    const TableNames& namesOf(unsigned oid);
    void releaseRetired();

    PgSession& session_;
    int generation_ = 1;
    int named_ = 0;
    QHash<QString, std::shared_ptr<PgPrepared>> prepared_;
    QSet<QByteArray> onServer_;  // statements prepared on the session
    std::shared_ptr<std::vector<QByteArray>> retired_ = std::make_shared<std::vector<QByteArray>>();
    QHash<unsigned, TableNames> names_;
    QHash<QString, TableFacts> facts_;
};

}  // namespace zelvar::db
