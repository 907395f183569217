// The server database's backup and restore: its dump and load programs around the archive.
#include "maintenance/serverbackup.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "maintenance/qvbackupfile.h"
#include "platform/db/database.h"
#include "platform/db/server/pgconnection.h"
#include "platform/db/server/pgconninfo.h"
#include "platform/db/server/pgwait.h"

namespace {

// The server's one-row table of the schema version (SQLite keeps it in user_version).
const QString kVersionTable = QStringLiteral("zelvar_schema");

// The server's client programs: on the path (Debian's wrapper picks the newest version), else the
// newest version's own folder.
QString findProgram(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) return path;
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
    for (const QString& v : versions) {
        path = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
        if (QFileInfo(path).isExecutable()) return path;
    }
    return {};
}

// The restore program turns the lock timeout off in its own session, so a restore meeting another
// workstation's lock would wait until somebody cancels it. This watch cancels its statement once
// it has waited as long as a save would; the load then rolls back whole. It runs on the window's
// thread, so its connection and its question wait as the engine's own do: within the network's
// bounds, told to the wait observer, a silent path cut at the deadline (the watch then ends).
class LockWatch {
  public:
    LockWatch(const QString& keyValues, const QString& password, const QByteArray& application)
        : application_(application) {
        namespace pg = zelvar::db::pglibpq;
        const QByteArray text = keyValues.toUtf8(), secret = password.toUtf8();
        std::vector<const char*> keys{"dbname"}, values{text.constData()};
        if (!secret.isEmpty()) {
            keys.push_back("password");
            values.push_back(secret.constData());
        }
        const pg::NetworkBounds bounds(keys, values);
        keys.push_back(nullptr);
        values.push_back(nullptr);
        conn_ = pg::connectWithin(keys.data(), values.data(), pg::connectDeadline(text));
    }
    ~LockWatch() { PQfinish(conn_); }
    LockWatch(const LockWatch&) = delete;
    LockWatch& operator=(const LockWatch&) = delete;

    // True once the program's statement was cancelled for waiting past the busy timeout.
    bool cancelled() const { return cancelled_; }
    void check() {
        if (cancelled_ || PQstatus(conn_) != CONNECTION_OK) return;
        const QByteArray wait = QByteArray::number(TDatabase::BusyTimeout() / 1000.0);
        const char* values[] = {application_.constData(), wait.constData()};
        PGresult* r = zelvar::db::pglibpq::waitExecParams(
            conn_,
            "SELECT pg_cancel_backend(a.pid) FROM pg_stat_activity a JOIN pg_locks l "
            "ON l.pid = a.pid WHERE a.application_name = $1 AND NOT l.granted "
            "AND l.waitstart < now() - make_interval(secs => $2::float8)",
            2, nullptr, values, nullptr, nullptr, 0);
        cancelled_ = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
        PQclear(r);
    }

  private:
    PGconn* conn_ = nullptr;
    QByteArray application_;
    bool cancelled_ = false;
};

}  // namespace

bool ServerBackup::connection(QString& keyValues, QString& password) {
    keyValues = zelvar::db::conninfo::keyValues(connection_, user_, &error_);
    if (keyValues.isEmpty()) {
        error_ = zelvar::db::conninfo::withoutSecrets(error_, connection_, password_);
        return false;
    }
    password = password_.isEmpty() ? zelvar::db::conninfo::password(connection_) : password_;
    return true;
}

bool ServerBackup::run(const QString& program, const QStringList& args, bool connect,
                       QByteArray* output) {
    const QString path = findProgram(program);
    if (path.isEmpty()) {
        error_ = QStringLiteral("找不到程式 %1").arg(program);
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList all = args;
    QString keyValues, password;
    if (connect) {
        if (!connection(keyValues, password)) return false;
        // A password the alias does not give is no question for the user: the program fails at
        // once with the server's words rather than waiting for someone to type one.
        all << QStringLiteral("--no-password") << QStringLiteral("--dbname") << keyValues;
        if (!password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), password);
    }
    std::unique_ptr<LockWatch> watch;
    if (connect && program == QLatin1String("pg_restore")) {
        static int runs = 0;
        const QByteArray application = "zelvar-restore-" +
                                       QByteArray::number(QCoreApplication::applicationPid()) +
                                       '-' + QByteArray::number(++runs);
        env.insert(QStringLiteral("PGAPPNAME"), QString::fromLatin1(application));
        watch = std::make_unique<LockWatch>(keyValues, password, application);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!output) p.setStandardOutputFile(QProcess::nullDevice());
    p.start(path, all);
    if (!p.waitForStarted()) {
        error_ = p.errorString();
        return false;
    }
    // The window stays alive (progress, the cancel button) while the program works.
    // The pending events may see the program end: the state, not waitForFinished, ends the loop.
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(50)) {
        QCoreApplication::processEvents();
        if (watch && sinceCheck.elapsed() >= 200) {
            watch->check();
            sinceCheck.restart();
        }
        if (stopped_ && p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    }
    if (output) *output = p.readAllStandardOutput();
    const bool ok = !stopped_ && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && !stopped_ && watch && watch->cancelled()) {
        error_ = QStringLiteral("其他工作站正在寫入資料，請稍後再試!");
        return false;
    }
    if (!ok && !stopped_) {
        QStringList lines = QString::fromUtf8(p.readAllStandardError()).trimmed().split('\n');
        if (lines.size() > 8) lines = lines.mid(lines.size() - 8);
        error_ = lines.join(QLatin1Char('\n'));
        if (error_.isEmpty()) error_ = QStringLiteral("%1: %2").arg(program).arg(p.exitCode());
    }
    return ok;
}

void ServerBackup::Stop() {
    stopped_ = true;
    component_.Stop();
}

bool ServerBackup::operation(const std::function<bool(const QString& dump)>& work) {
    error_.clear();
    stopped_ = false;
    busy_ = true;
    struct NotBusy {
        bool& busy;
        ~NotBusy() { busy = false; }
    } notBusy{busy_};
    QTemporaryDir temp;
    if (!temp.isValid()) {
        error_ = temp.errorString();
        return false;
    }
    return work(temp.filePath(QStringLiteral("company.dump"))) && !stopped_;
}

bool ServerBackup::Backup(const QString& archiveName) {
    return operation([&](const QString& dump) {
        // One snapshot of the whole database; uncompressed, the archive compresses it.
        if (!run(QStringLiteral("pg_dump"),
                 {QStringLiteral("--format=custom"), QStringLiteral("--compress=0"),
                  QStringLiteral("--file=") + dump},
                 true))
            return false;
        const QString member = TQvBackupFile::ServerDumpMember();
        component_.SourceSubstitutes = {{member, dump}};
        component_.ExcludedFiles.clear();
        const bool ok = component_.BackupMembers({member}, archiveName);
        component_.SourceSubstitutes.clear();
        return ok;
    });
}

bool ServerBackup::Restore(const QString& archiveName) {
    return operation([&](const QString& dump) {
        if (!HoldsServerDump(component_, archiveName)) return false;
        const QString member = TQvBackupFile::ServerDumpMember();
        bool found = false;
        auto previous = component_.OnRestoreFile;
        component_.OnRestoreFile = [&](TQvBackupFile* c, QString& path, std::int32_t fa,
                                       bool& doRestore) {
            if (previous) previous(c, path, fa, doRestore);
            // Only the dump, once, and only into the temporary folder.
            doRestore = doRestore && !found && QFileInfo(path).fileName() == member;
            if (doRestore) {
                path = dump;
                found = true;
            }
        };
        struct Reset {
            TQvBackupFile& c;
            std::function<void(TQvBackupFile*, QString&, std::int32_t, bool&)> handler;
            ~Reset() { c.OnRestoreFile = handler; }
        } reset{component_, previous};
        if (!component_.Restore(archiveName, QFileInfo(dump).absolutePath()) || !found || stopped_)
            return false;
        if (!checkDump(dump)) return false;
        return run(QStringLiteral("pg_restore"),
                   {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                    QStringLiteral("--clean"), QStringLiteral("--if-exists"), dump},
                   true);
    });
}

// The checks a folder restore makes of a database before it replaces the live one: the restore
// program reads the dump's table of contents, the dump holds tables, and its schema version (the
// one-row version table, when it has one) is one this program reads.
bool ServerBackup::checkDump(const QString& dump) {
    QByteArray toc;
    if (!run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), dump}, false, &toc))
        return false;
    if (!toc.contains(" TABLE ")) {
        error_ = QStringLiteral("備份檔中沒有任何資料表");
        return false;
    }
    QByteArray rows;
    if (!run(QStringLiteral("pg_restore"),
             {QStringLiteral("--data-only"), QStringLiteral("--table=") + kVersionTable,
              QStringLiteral("--file=-"), dump},
             false, &rows))
        return false;
    // The table's data is one COPY block: its first line after the COPY line is the version.
    const QList<QByteArray> lines = rows.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith("COPY ")) continue;
        bool number = false;
        const int version = lines[i + 1].trimmed().toInt(&number);
        if (number && version > TDatabase::SchemaVersion()) {
            error_ = QStringLiteral("備份檔的資料庫版本 %1 比本程式的版本 %2 新，無法回存")
                         .arg(version)
                         .arg(TDatabase::SchemaVersion());
            return false;
        }
        break;
    }
    return true;
}

bool ServerBackup::HoldsServerDump(TQvBackupFile& component, const QString& archiveName) {
    return component.FirstMemberName(archiveName) == TQvBackupFile::ServerDumpMember();
}

QString ServerBackup::DisplayName(const QString& connection) {
    return zelvar::db::PgConnection::DisplayName(connection);
}
