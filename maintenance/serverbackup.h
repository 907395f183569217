// ServerBackup: backup and restore of a company database that lives on a database server. The
// archive is the one a folder backup writes (same header, chunks and checks) with one member,
// "SERVER:DUMP": the server's custom-format dump of the database, taken in one snapshot and left
// uncompressed so that the archive's own compression and checksums cover it.
//
// Restore reads the member into a temporary file, checks it as a folder restore checks a database
// (its table of contents reads, it holds tables, its schema version is not newer than this
// program's), and only then loads it with --single-transaction --clean --if-exists: the old tables
// are dropped and the dump's created in one transaction, so a damaged dump, a lost connection or
// a cancel leaves the database as it was. The dump and restore programs run without a shell; the
// connection goes in their -d argument and its password in their environment (PGPASSWORD), never
// in argv. They never ask for a password: one that neither the alias nor libpq's password file
// gives fails the operation at once, in the server's words.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

class TQvBackupFile;

class ServerBackup {
  public:
    // The connection as an alias gives it: its SERVER= text, and its USER NAME= and PASSWORD=,
    // which go before the text's own, as the program connects.
    ServerBackup(TQvBackupFile& component, const QString& connection, const QString& user = {},
                 const QString& password = {})
        : component_(component), connection_(connection), user_(user), password_(password) {}

    // Dumps the database into a new archive; false on any failure, with Error() telling why.
    bool Backup(const QString& archiveName);
    // Loads an archive made by Backup into the database; false on any failure, the database as
    // it was. Raises EBackupError for a damaged archive, as the component's Restore does.
    bool Restore(const QString& archiveName);
    // Ends the running dump, copy or load; the operation then returns false.
    void Stop();
    bool Busy() const { return busy_; }
    // The dump or restore program's own message of the last failure (empty when it was the
    // archive's, which the component reports itself).
    const QString& Error() const { return error_; }

    // The archive holds a server's dump (not a folder's files).
    static bool HoldsServerDump(TQvBackupFile& component, const QString& archiveName);
    // What to show of a connection: database and host, never the password.
    static QString DisplayName(const QString& connection);

  private:
    // Runs one of the server's client programs; connect adds the connection, output takes what
    // it writes.
    bool run(const QString& program, const QStringList& args, bool connect = false,
             QByteArray* output = nullptr);
    bool checkDump(const QString& dump);
    // The connection the programs are given: keyword/value pairs without the password, which goes
    // into the environment; false, with the error masked, when the text cannot be read.
    bool connection(QString& keyValues, QString& password);
    // One backup or restore: busy meanwhile, with a temporary file for the dump.
    bool operation(const std::function<bool(const QString& dump)>& work);

    TQvBackupFile& component_;
    QString connection_;
    QString user_;
    QString password_;
    QString error_;
    bool busy_ = false;
    bool stopped_ = false;
};
