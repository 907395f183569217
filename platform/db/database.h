// TDatabase: a named connection to a database folder reached through an alias, with one
// transaction at a time.
//
// Datasets name their database by DatabaseName: the DatabaseName of a TDatabase object (the main
// window's "ZELVAR"), or else an alias name ("ZELVARSHARE"), for which an implicit TDatabase is
// made and kept; names compare without regard to case. An empty name is the work database
// ("zelvar-work.sqlite" in the work folder, the current folder unless SetWorkFolder).
//
// Storage. A database folder holds the company database as one SQLite file, "zelvar.sqlite".
// Every TDatabase of the process connected to one folder shares one SQLite handle, so statements
// on the shared-alias connection while a document form holds its transaction on the company
// connection see that form's rows, and its rollback undoes them too. Tables named autonomous
// (SetAutonomousTables, or TableDef::autonomous: the sign-in and usage log LOGIN, LOGINUSE) live
// in a second file of the folder, "zelvar-auto.sqlite", written through a handle of their own in
// autocommit: a document's rollback never undoes them and they never wait on it; the main handle
// attaches that file read-only so joins still see them (and the autonomous handle attaches the
// main file read-only, so insert-selects into autonomous scratch tables read company tables).
// Work tables live in their own file with their own handle as well.
//
// Server. An alias whose parameters carry SERVER (a libpq connection string or URI, with USER NAME
// and PASSWORD from the alias or libpq's own ~/.pgpass) names a database on a database server
// instead of a folder, for several computers sharing one company. The same arrangement holds
// there: one main connection per process for the company and shared tables, an autocommit one
// for the autonomous tables, the work tables in the local work file. See pgconnection.h for the
// meaning of transactions and locks there.
//
// Every file carries the schema version of the program that wrote it (SQLite's user_version): a
// file of a newer program is refused before anything is written to it, and so is a file that is
// empty, damaged or not one of ours (EDatabaseError dbeDamaged / dbeNewerDatabase, naming the
// file). SchemaRegistry::Upgrade brings an older file forward.
//
// Files are in WAL mode with synchronous=FULL (a committed document survives a power cut) and a
// busy timeout (BusyTimeout, 5 s by default): a second process (workstation) on the folder waits
// that long for a lock, then gets EDatabaseError dbeLocked
// ("資料庫正被其他工作站鎖定，請稍後再試"); a statement either happens whole or not at all. A
// read-only folder or a full disk gets a message that says so (dbeReadOnly, dbeDiskFull).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDataSet;
namespace zelvar::db {
class Store;
}

enum TTransIsolation { tiDirtyRead, tiReadCommitted, tiRepeatableRead };

class TDatabase {
  public:
    explicit TDatabase(const QString& databaseName = {}, const QString& aliasName = {});
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& v);
    const QString& AliasName() const { return aliasName_; }
    void SetAliasName(const QString& v);       // while disconnected
    QStringList& Params() { return params_; }  // "PASSWORD=..." accepted and ignored
    void SetParams(const QStringList& v) { params_ = v; }
    bool LoginPrompt() const { return false; }
    void SetLoginPrompt(bool) {}
    TTransIsolation TransIsolation() const { return isolation_; }
    void SetTransIsolation(TTransIsolation v) { isolation_ = v; }  // kept; SQLite decides
    bool KeepConnection() const { return true; }
    void SetKeepConnection(bool) {}

    bool Connected() const { return store_ != nullptr; }
    void SetConnected(bool v) { v ? Open() : Close(); }
    void Open();   // dbeAliasNotFound / dbeDatabaseNotFound when the alias or folder is missing
    void Close();  // closes its datasets first; rolls back an open transaction
    QString Directory() const;  // the resolved folder; empty for a server alias
    bool IsServer() const;      // connected (or its alias pointing) to a server database

    void StartTransaction();  // dbeInTransaction when the folder's handle is in one already
    // A transaction that only reads the company tables (and writes temporary ones): every
    // statement in it sees one snapshot, and no other workstation waits on it.
    void StartReadTransaction();
    // dbeNoTransaction unless this connection started the open transaction.
    void Commit();
    void Rollback();
    // True while the folder's handle is in a transaction, whichever connection started it: the
    // statements of this connection are then part of it.
    bool InTransaction() const;
    // Runs fn once the open transaction of the folder's handle commits, or at once when none is
    // open; a rollback drops it. What a write tells the user waits so: no box stands while other
    // workstations wait on the write lock, and nothing is told of a write that was undone.
    void AfterCommit(std::function<void()> fn);

    int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
    TDataSet* DataSets(int i) const { return dataSets_.at(static_cast<size_t>(i)); }
    void CloseDataSets();
    // The tables of the database (capitals, without ".db"), the autonomous ones included.
    QStringList TableNames();
    // Runs statements in the engine's dialect on this connection (no parameters); returns rows
    // changed.
    int Execute(const QString& sql);
    // A temporary table of this connection with the columns, types and row ids of a company
    // table, empty (a document's lines while they are typed): emptied when this session has it
    // with the table's columns already, else made anew. Returns its columns.
    QStringList PrepareWorkCopy(const QString& table, const QString& work);
    // Changes when the connection is made anew after the server ended it: the temporary tables
    // come back, a work copy with its rows (see RowsLost) and any other empty.
    int SessionNumber();
    // Changes when the rows of a temporary table (a work copy made with PrepareWorkCopy) were
    // lost with a session the server ended.
    int RowsLost(const QString& table);
    // Runs one statement in SQLite's own dialect on the company file's handle, untranslated
    // (double quotes name identifiers); for the layers' own work tables.
    void ExecuteNative(const QString& sql);

    // --- process-wide
    // The database named by a dataset's DatabaseName: a registered TDatabase, or an implicit one
    // for an alias (kept until shutdown). Raises dbeAliasNotFound for an unknown name.
    static TDatabase* ForName(const QString& databaseName);
    static TDatabase* Find(const QString& databaseName);  // registered or implicit; no creation
    // Tables that live in the autonomous file of every folder (names without ".db", any case).
    static void SetAutonomousTables(const QStringList& tables);
    static QStringList AutonomousTables();
    static bool IsAutonomous(const QString& table);
    static void SetWorkFolder(const QString& folder);  // default: the current folder
    static QString WorkFolder();
    static void SetBusyTimeout(int milliseconds);
    static int BusyTimeout();
    // Explicit creation of an empty database in a folder (first run of the default database,
    // installer, tests): creates the folder and the files. Never done implicitly.
    static void CreateDatabase(const QString& folder);
    // The same on a server: makes our catalog in an empty database there (the database itself
    // is made by the server's administrator). Refuses a database that holds other tables.
    static void CreateServerDatabase(const QString& connection, const QString& user = {},
                                     const QString& password = {});
    // The schema version this program writes and upgrades older files to.
    static int SchemaVersion();
    static bool DatabaseExists(const QString& folder);
    static QString DatabaseFileName();  // "zelvar.sqlite"
    // Every file that makes up the database of a folder (a backup copies them all after
    // ReleaseAll has closed the handles, which also folds the WAL files back in).
    static QStringList DatabaseFiles();
    // Closes every handle and forgets implicit databases (tests, backup and restore).
    static void ReleaseAll();

    // Decide, end the transaction, then tell: a box standing while a write transaction is open
    // keeps every other workstation's save waiting until the person answers, and past the
    // server's idle limit the session is ended and the action lost. Every prompt of the program
    // (a message box, a rule's tell or question) passes its text here before it is shown.
    static void PromptShown(const QString& text);
    // True while a database of this thread has a write transaction open.
    static bool WriteTransactionOpen();
    // Test switch: the hook is called with the text of every prompt shown while a write
    // transaction is open (the test programs fail the test); empty (the default) calls nothing.
    // Returns the hook it replaces.
    static std::function<void(const QString& text)> SetPromptInWriteTransactionHook(
        std::function<void(const QString& text)> hook);

    // --- used by the layer
    zelvar::db::Store* store() const { return store_; }
    zelvar::db::Store* ensureStore();
    void attachDataSet(TDataSet* ds);
    void detachDataSet(TDataSet* ds);
    bool isImplicit() const { return implicit_; }

  private:
    void checkOwnsTransaction() const;

    QString databaseName_;
    QString aliasName_;
    QStringList params_;
    TTransIsolation isolation_ = tiReadCommitted;
    zelvar::db::Store* store_ = nullptr;
    bool implicit_ = false;
    bool ownsTransaction_ = false;
    std::vector<TDataSet*> dataSets_;
};
