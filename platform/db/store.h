// Internal: the storage of one database folder (or of the work folder), shared by every TDatabase
// of the process connected to it. See database.h for the arrangement of files and handles.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/schema/tabledef.h"

class TTable;

namespace zelvar::db {

class Handle;

class Store {
  public:
    // The store of a folder; kept until releaseAll. Raises dbeDatabaseNotFound when the folder has
    // no database and create is false; dbeDamaged or dbeNewerDatabase, before writing anything,
    // when a file of it is empty, damaged, not ours or of a newer program. The work store
    // creates its file when missing.
    static Store* forFolder(const QString& folder, bool create);
    static Store* work();
    // The store of a server database (a server alias): two connections, the main one and an
    // autocommit one for the autonomous tables, on the same database. Raises
    // dbeDatabaseNotFound when the server cannot be reached or, unless create, the database has
    // no company database of ours yet; dbeDamaged when it holds other tables but not ours;
    // dbeNewerDatabase as for a file.
    static Store* forServer(const QString& connection, const QString& user, const QString& password,
                            bool create);
    static void releaseAll();
    // Applies a new busy timeout to every open handle.
    static void setBusyTimeout(int milliseconds);
    static QString mainFileName() { return QStringLiteral("zelvar.sqlite"); }
    static QString autoFileName() { return QStringLiteral("zelvar-auto.sqlite"); }
    static QString workFileName() { return QStringLiteral("zelvar-work.sqlite"); }
    // The schema version (user_version) of the files this program writes. 0: files made before
    // versions, whose alpha columns check their length with a function of ours. 1: no function
    // of ours in the schema. Raise it when a file of the new program would mislead an old one.
    static int schemaVersion() { return 1; }

    ~Store();
    const QString& folder() const { return folder_; }  // empty for a server database
    const QString& server() const { return server_; }  // the connection of a server database
    bool isServer() const { return !server_.isEmpty(); }
    bool isWork() const { return work_; }
    Handle& main() { return *main_; }
    Handle* autonomous() { return auto_.get(); }

    // Where a table lives, or would be created: the autonomous handle for autonomous tables.
    Handle& handleFor(const QString& table);
    bool isAutonomousTable(const QString& table);
    // The stored structure, cached; nullopt when the table does not exist. "WORK_<table>" names a
    // connection's temporary work copy of <table>, of the same structure.
    std::optional<TableDef> table(const QString& name);
    // The same without a copy: valid until the structure cache changes; null when none.
    const TableDef* tableDef(const QString& name);
    bool exists(const QString& name);
    // The logical fields (capitals) of the named tables that exist.
    QSet<QString> logicalColumns(const QStringList& tables);
    QStringList tableNames();
    void forget(const QString& name);  // drops the cached structure

    // Open tables, for exclusive access.
    void opened(const QString& table, TTable* t, bool exclusive);
    void closed(const QString& table, TTable* t);
    bool openByOthers(const QString& table, const TTable* self) const;
    bool openExclusively(const QString& table) const;
    // Raises dbeTableInUse unless no dataset but self has the table open.
    void requireExclusive(const QString& table, const TTable* self, const QString& operation) const;

    // A statement of the program's SQL as SQLite runs it, and the tables it names; kept until the
    // structure of a table changes, so a statement run again is not translated again.
    struct Translation {
        QStringList tables;
        QStringList statements;
    };
    Translation translation(const QString& text);
    // The same with what the light statement path needs of a text, worked out once: its kind
    // (SqlTranslator::Kind), the table it writes and, per translated statement, its parameter
    // names by index (capitals, no ':'), filled when the statement is first prepared. Shared, so
    // a statement running keeps it when the cache is emptied by a change of structure.
    struct Compiled {
        Translation translation;
        QString joined;  // the statements as one text (a SELECT prepares only its first)
        int kind = 0;
        QString target;
        std::vector<std::vector<QString>> parameters;
        // A SELECT's columns by the field type of the stored column each reads (TFieldType,
        // ftUnknown for none), filled when first asked for.
        std::vector<int> columnTypes;
    };
    std::shared_ptr<Compiled> compiled(const QString& text);

    // What waits for the main handle's open transaction to commit (TDatabase::AfterCommit); a
    // rollback empties it.
    std::vector<std::function<void()>> afterCommit;

    // Every handle's write version (datasets compare it to know their pages are stale).
    std::uint64_t version(const QString& table);
    // Unique to this store in the process (an address may be reused by a store made later):
    // caches above the layer key on it with version() and the file's dataVersion().
    std::uint64_t serial() const { return serial_; }
    // Changes whenever the company file changes, by this connection or another process.
    std::uint64_t dataVersion();

  private:
    Store();
    std::uint64_t serial_;
    QString folder_;
    QString server_;
    bool work_ = false;
    std::unique_ptr<Handle> main_;
    std::unique_ptr<Handle> auto_;
    QHash<QString, TableDef> cache_;
    QHash<QString, std::shared_ptr<Compiled>> translations_;
    QHash<QString, Handle*> handles_;  // where each table lives, once asked
    struct OpenTable {
        TTable* table;
        bool exclusive;
    };
    QHash<QString, std::vector<OpenTable>> open_;
};

}  // namespace zelvar::db
