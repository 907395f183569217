// Backup and restore of a server database on the throwaway test server: a restore brings back the
// rows of the backup; a restore meeting another workstation's lock gives up, and its watch of the
// lock waits no longer than the engine's bounds on a silent network; a damaged archive, a damaged
// dump or an archive of the other kind leaves the database as it was; a password nobody gives
// fails at once; the dump program never sees the password among its arguments.
#include "maintenance/serverbackup.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "maintenance/qvbackupfile.h"
#include "platform/db/database.h"
#include "platform/db/server/serverwait.h"
#include "servertestdatabase.h"
#include "silentproxy.h"

namespace {

// A server that asks every connection for a password, as one whose access rules want one does,
// and takes none: a Unix socket in a folder of its own, answered one connection at a time on a
// thread of its own.
class PasswordAskingServer {
  public:
    PasswordAskingServer() {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(dir_.filePath(".s.PGSQL.5432"));
        qstrncpy(a.sun_path, path.constData(), sizeof a.sun_path);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 8) != 0)
            throw std::runtime_error("the password-asking server cannot listen");
        thread_ = std::thread([this] { run(); });
    }
    ~PasswordAskingServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    PasswordAskingServer(const PasswordAskingServer&) = delete;
    PasswordAskingServer& operator=(const PasswordAskingServer&) = delete;

    QString conninfo() const {
        return QStringLiteral("host=%1 port=5432 dbname=company user=clerk").arg(dir_.path());
    }

  private:
    // Waits at most a few seconds for n bytes.
    static bool read(int c, char* data, size_t n) {
        while (n > 0) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            const ssize_t got = ::recv(c, data, n, 0);
            if (got <= 0) return false;
            data += got;
            n -= size_t(got);
        }
        return true;
    }
    static quint32 be32(const char* b) {
        return quint32(quint8(b[0])) << 24 | quint32(quint8(b[1])) << 16 |
               quint32(quint8(b[2])) << 8 | quint32(quint8(b[3]));
    }
    void answer(int c) {
        // The startup message, after any request for encryption, which is refused.
        for (;;) {
            char head[8];
            if (!read(c, head, sizeof head)) return;
            const quint32 length = be32(head), code = be32(head + 4);
            if (code == 80877103 || code == 80877104) {
                if (::send(c, "N", 1, MSG_NOSIGNAL) != 1) return;
                continue;
            }
            std::vector<char> rest(length > 8 ? length - 8 : 0);
            if (!read(c, rest.data(), rest.size())) return;
            break;
        }
        // AuthenticationCleartextPassword; then the client goes (or sends a password, and goes
        // without an answer).
        const char ask[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
        if (::send(c, ask, sizeof ask, MSG_NOSIGNAL) != ssize_t(sizeof ask)) return;
        char drain[256];
        while (read(c, drain, 1)) {
        }
    }
    void run() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0) continue;
            answer(c);
            ::close(c);
        }
    }

    QTemporaryDir dir_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class ServerBackupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_TEST_SERVER();
        ASSERT_TRUE(dir_.isValid());
        db_ = std::make_unique<ServerTestDatabase>();
        // Enough rows that the dump's data is most of it: a cut dump then breaks inside the data,
        // after the old tables were dropped.
        db_->Exec(
            "CREATE TABLE GOODS (GOODSNO varchar(20) PRIMARY KEY, GOODSNAME varchar(40), "
            "PRICE numeric(12,2))");
        db_->Exec(
            "CREATE TABLE STOCK (GOODSNO varchar(20) REFERENCES GOODS, WAREHOUSE varchar(10), "
            "QTY numeric(12,2), PRIMARY KEY (GOODSNO, WAREHOUSE))");
        db_->Exec(
            "INSERT INTO GOODS SELECT 'G' || lpad(i::text, 5, '0'), '商品' || i, i * 1.5 "
            "FROM generate_series(1, 3000) i");
        db_->Exec("INSERT INTO STOCK SELECT GOODSNO, w, 10 FROM GOODS, (VALUES ('A'), ('B')) v(w)");
        versionTable(*db_, TDatabase::SchemaVersion());
    }

    static void versionTable(ServerTestDatabase& db, int version) {
        db.Exec("CREATE TABLE zelvar_schema (version integer)");
        db.Exec(QStringLiteral("INSERT INTO zelvar_schema VALUES (%1)").arg(version));
    }

    QString archive(const QString& name = "s.bck") const { return dir_.filePath(name); }

    // Every row of both tables as text: equal readings mean nothing changed.
    QString content() {
        QString all;
        for (const char* table : {"GOODS", "STOCK"})
            all += db_->Column(QStringLiteral("SELECT string_agg(t::text, ';' ORDER BY t::text) "
                                              "FROM %1 t")
                                   .arg(table))
                       .join(QString()) +
                   QLatin1Char('\n');
        return all;
    }

    void change() {
        db_->Exec("UPDATE GOODS SET PRICE = 0, GOODSNAME = '改過' WHERE GOODSNO < 'G00100'");
        db_->Exec("DELETE FROM STOCK WHERE WAREHOUSE = 'B'");
        db_->Exec("INSERT INTO GOODS VALUES ('NEW', '新品', 1)");
    }

    bool backup(const QString& name) { return backup(*db_, name); }
    bool backup(ServerTestDatabase& db, const QString& name) {
        TQvBackupFile c;
        c.BackupTitle = QStringLiteral("月底");
        ServerBackup server(c, db.conninfo());
        const bool ok = server.Backup(name);
        EXPECT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
        return ok;
    }

    // A restore that fails either way the component fails: false, or its exception.
    bool restoreFails(const QString& name, QString* error = nullptr) {
        TQvBackupFile c;
        ServerBackup server(c, db_->conninfo());
        try {
            const bool ok = server.Restore(name);
            if (error) *error = server.Error();
            return !ok;
        } catch (const EBackupError&) {
            return true;
        }
    }

    QTemporaryDir dir_;
    std::unique_ptr<ServerTestDatabase> db_;
};

TEST_F(ServerBackupTest, RestoreBringsBackTheRowsOfTheBackup) {
    const QString atBackup = content();
    ASSERT_TRUE(backup(archive()));

    TQvBackupFile c;
    QString title;
    c.ReadArchiveInfo(archive(), nullptr, title);
    EXPECT_EQ(title, "月底");
    EXPECT_EQ(c.FileCount(), 1);
    EXPECT_TRUE(ServerBackup::HoldsServerDump(c, archive()));
    // It holds the whole company: its owner's alone.
    EXPECT_EQ(QFileInfo(archive()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);

    change();
    ASSERT_NE(content(), atBackup);
    ServerBackup server(c, db_->conninfo());
    ASSERT_TRUE(server.Restore(archive())) << server.Error().toStdString();
    EXPECT_EQ(content(), atBackup);
    // The archive's own compression did the work: a plain dump of these rows is several times
    // larger.
    EXPECT_LT(QFileInfo(archive()).size(), c.TotalBytes() / 2);
}

TEST_F(ServerBackupTest, ADamagedArchiveOrDumpLeavesTheDatabaseAsItWas) {
    ASSERT_TRUE(backup(archive()));
    // The dump itself, read out of the archive.
    QTemporaryDir out;
    {
        TQvBackupFile c;
        ASSERT_TRUE(c.Restore(archive(), out.path()));
    }
    const QString dump = out.filePath(TQvBackupFile::ServerDumpMember());
    QFile in(dump);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray dumpBytes = in.readAll();
    in.close();
    QFile arch(archive());
    ASSERT_TRUE(arch.open(QIODevice::ReadOnly));
    const QByteArray archiveBytes = arch.readAll();
    arch.close();

    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    // An archive whose dump member holds these bytes.
    auto withDump = [&](const QString& name, const QByteArray& bytes) {
        TQvBackupFile c;
        c.SourceSubstitutes = {{TQvBackupFile::ServerDumpMember(), write(name + ".dump", bytes)}};
        EXPECT_TRUE(c.BackupMembers({TQvBackupFile::ServerDumpMember()}, archive(name)));
        return archive(name);
    };
    const QByteArray cutDump = dumpBytes.left(dumpBytes.size() * 8 / 10);
    // The cut dump's table of contents still reads: only the load itself meets the damage.
    QProcess list;
    list.start(QStringLiteral("pg_restore"),
               {QStringLiteral("--list"), write("cut.dump", cutDump)});
    ASSERT_TRUE(list.waitForFinished());
    ASSERT_EQ(list.exitCode(), 0);

    QByteArray flipped = archiveBytes;
    for (int i = flipped.size() / 2; i < flipped.size() / 2 + 64; ++i)
        flipped[i] = char(~flipped[i]);
    QByteArray noise(4096, '\0');
    std::mt19937 rng(7);
    for (auto& b : noise) b = char(rng());
    struct Case {
        const char* what;
        std::function<QString()> make;
        const char* error = "";  // what the restore says, when it is our own check that refuses
    };
    const Case cases[] = {
        {"a dump cut short in its data", [&] { return withDump("cut", cutDump); }},
        {"a dump of noise", [&] { return withDump("noise", noise); }},
        {"an archive with damaged bytes", [&] { return write("flipped.bck", flipped); }},
        {"an archive cut short", [&] { return write("short.bck", archiveBytes.left(300)); }},
        {"a folder's archive",
         [&] {
             write("goods.sqlite", "not a dump");
             TQvBackupFile c;
             EXPECT_TRUE(c.Backup({dir_.filePath("*.sqlite")}, archive("folder.bck")));
             return archive("folder.bck");
         }},
        {"no archive at all", [&] { return archive("missing.bck"); }},
        {"a newer program's database",
         [&] {
             ServerTestDatabase newer;
             newer.Exec("CREATE TABLE GOODS (GOODSNO varchar(20) PRIMARY KEY)");
             versionTable(newer, TDatabase::SchemaVersion() + 1);
             EXPECT_TRUE(backup(newer, archive("newer.bck")));
             return archive("newer.bck");
         },
         "比本程式的版本"},
        {"a database without tables",
         [&] {
             ServerTestDatabase empty;
             EXPECT_TRUE(backup(empty, archive("empty.bck")));
             return archive("empty.bck");
         },
         "沒有任何資料表"},
    };
    change();
    const QString before = content();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_TRUE(restoreFails(c.make(), &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        EXPECT_EQ(content(), before);
    }
}

// Another workstation reading a table: the restore waits as long as a save would, then says so
// and leaves the database as it was.
TEST_F(ServerBackupTest, ARestoreMeetingAnotherWorkstationsLockSaysSoAndChangesNothing) {
    ASSERT_TRUE(backup(archive()));
    change();
    const QString changed = content();
    const int saved = TDatabase::BusyTimeout();
    TDatabase::SetBusyTimeout(300);
    db_->Exec("BEGIN");
    db_->Exec("LOCK TABLE STOCK IN ACCESS SHARE MODE");
    QString error;
    QTimer guard;  // a restore that waited for good would never return: end it and fail
    bool guardFired = false;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        db_->Exec("COMMIT");
    });
    guard.start(60000);
    EXPECT_TRUE(restoreFails(archive(), &error));
    guard.stop();
    if (!guardFired) db_->Exec("COMMIT");
    TDatabase::SetBusyTimeout(saved);
    EXPECT_FALSE(guardFired);
    EXPECT_EQ(error, "其他工作站正在寫入資料，請稍後再試!");
    EXPECT_EQ(content(), changed);
}

// The network goes silent while the restore waits for another workstation's lock: the watch's
// question is bounded as the engine's waits are, told to the wait observer meanwhile, so the window
// gets its events back (here the cancel) long before the network would have been given up.
TEST_F(ServerBackupTest, ARestoreOnASilentNetworkWaitsNoLongerThanItsBound) {
    using namespace std::chrono_literals;
    ASSERT_TRUE(backup(archive()));
    change();
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    zelvar::db::ServerTimeouts timeouts;
    timeouts.connect = 1000ms;
    timeouts.answer = 1500ms;
    zelvar::db::SetServerTimeouts(timeouts);
    std::vector<zelvar::db::ServerWait> told;
    zelvar::db::SetServerWaitObserver([&](const zelvar::db::ServerWait& w) { told.push_back(w); });
    const int saved = TDatabase::BusyTimeout();
    TDatabase::SetBusyTimeout(3000);  // the watch would cancel the load after 3 s of waiting
    db_->Exec("BEGIN");
    db_->Exec("LOCK TABLE STOCK IN ACCESS SHARE MODE");
    {
        // Left alone, the proxy closes the silent path after 20 s.
        SilentProxy proxy(db_->conninfo(), 20s);
        TQvBackupFile c;
        ServerBackup server(c, proxy.conninfo(db_->conninfo()));
        QElapsedTimer sinceSilence;
        // Once the load waits for the lock, the network goes silent and the user cancels.
        QTimer waiting;
        QObject::connect(&waiting, &QTimer::timeout, [&] {
            // The restore's own wait: the server is shared with tests running beside this one.
            // (pg_locks, not pg_stat_activity: the latter is read once per transaction.)
            if (db_->Column("SELECT count(*) FROM pg_locks WHERE NOT granted AND database = "
                            "(SELECT oid FROM pg_database WHERE datname = current_database())")
                    .value(0) == "0")
                return;
            waiting.stop();
            proxy.silence();
            sinceSilence.start();
            QTimer::singleShot(300, [&] { server.Stop(); });
        });
        waiting.start(50);
        EXPECT_FALSE(server.Restore(archive()));
        ASSERT_TRUE(sinceSilence.isValid()) << "the load never waited for the lock";
        // The answer's bound beyond the busy timeout (4.5 s), with room for a loaded machine.
        EXPECT_LT(sinceSilence.elapsed(), 12000);
        EXPECT_FALSE(proxy.cut());
        EXPECT_TRUE(server.Error().isEmpty()) << "a cancel is no error to show";
    }
    db_->Exec("COMMIT");
    TDatabase::SetBusyTimeout(saved);
    zelvar::db::SetServerWaitObserver({});
    zelvar::db::SetServerTimeouts({});
    const bool toldWithTimeLeft =
        std::any_of(told.begin(), told.end(), [](const zelvar::db::ServerWait& w) {
            return !w.over && w.what == zelvar::db::ServerWait::For::Answer && w.left > 0ms;
        });
    EXPECT_TRUE(toldWithTimeLeft) << "the wait was never told";
}

TEST_F(ServerBackupTest, BackupOfAMissingDatabaseFailsWithTheServersMessage) {
    TQvBackupFile c;
    ServerBackup server(c, db_->conninfo() + QStringLiteral(" dbname=zelvar_no_such_db"));
    EXPECT_FALSE(server.Backup(archive()));
    EXPECT_TRUE(server.Error().contains("zelvar_no_such_db")) << server.Error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(archive()));
}

// A server that wants a password the alias does not give (and no password file gives): the
// backup and the restore fail at once with the server's words, for the program's message, where
// the programs would wait for somebody to type one.
TEST_F(ServerBackupTest, APasswordNobodyGivesFailsAtOnceInTheServersWords) {
    ASSERT_TRUE(backup(archive()));
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    PasswordAskingServer asking;
    const std::pair<const char*, std::function<bool(ServerBackup&)>> operations[] = {
        {"backup", [&](ServerBackup& s) { return s.Backup(archive("asked.bck")); }},
        {"restore", [&](ServerBackup& s) { return s.Restore(archive()); }},
    };
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        TQvBackupFile c;
        ServerBackup server(c, asking.conninfo());
        bool guardFired = false;  // a program waiting for good is stopped, and the case fails
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            guardFired = true;
            server.Stop();
        });
        guard.start(15000);
        EXPECT_FALSE(operation(server));
        guard.stop();
        EXPECT_FALSE(guardFired) << "the program waited for a password";
        EXPECT_TRUE(server.Error().contains("no password supplied"))
            << server.Error().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(archive("asked.bck")));
}

// An alias's own user goes before the one its server text names, as the program connects: here
// the text names a user the server does not know.
TEST_F(ServerBackupTest, TheBackupConnectsAsTheAliasesUser) {
    const QString keeper = db_->Role(QStringLiteral("keeper"), QStringLiteral("LOGIN"));
    db_->Exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO \"%1\"").arg(keeper));
    TQvBackupFile c;
    ServerBackup server(c, db_->conninfo() + QStringLiteral(" user=") + db_->name() + "_nobody",
                        keeper);
    EXPECT_TRUE(server.Backup(archive())) << server.Error().toStdString();
    EXPECT_TRUE(ServerBackup::HoldsServerDump(c, archive()));
}

// No server needed: stand-ins for the server's programs, first on the path while the test runs.
class ServerBackupPrograms : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bin_.isValid());
        path_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + path_);
    }
    void TearDown() override { qputenv("PATH", path_); }
    void standIn(const QString& program, const QString& body) {
        QFile script(bin_.filePath(program));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\n" + body).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir bin_;
    QByteArray path_;
};

TEST_F(ServerBackupPrograms, ThePasswordGoesThroughTheEnvironmentNeverTheArguments) {
    const QString record = bin_.filePath("called");
    standIn("pg_dump", QStringLiteral("printf '%s\\n' \"$@\" > '%1'\n"
                                      "echo \"PGPASSWORD=$PGPASSWORD\" >> '%1'\n"
                                      "echo 'stand-in refuses' >&2\nexit 3\n")
                           .arg(record));
    TQvBackupFile c;
    ServerBackup server(c, "postgresql://clerk:s3cr%20et@/company?host=/nowhere");
    EXPECT_FALSE(server.Backup(bin_.filePath("x.bck")));
    EXPECT_EQ(server.Error(), "stand-in refuses");

    QFile called(record);
    ASSERT_TRUE(called.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(called.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), "PGPASSWORD=s3cr et");
    const QStringList args = lines.mid(0, lines.size() - 1);
    for (const QString& a : args) EXPECT_FALSE(a.contains("s3cr")) << a.toStdString();
    const int db = int(args.indexOf("--dbname"));
    ASSERT_GE(db, 0);
    ASSERT_LT(db + 1, args.size());
    EXPECT_TRUE(args[db + 1].contains("dbname='company'")) << args[db + 1].toStdString();
    EXPECT_TRUE(args[db + 1].contains("user='clerk'"));
    EXPECT_TRUE(args.contains("--format=custom"));
    EXPECT_FALSE(QFileInfo::exists(bin_.filePath("x.bck")));
}

// The alias's user and password go before the text's: the user in the connection argument, the
// password in the environment only.
TEST_F(ServerBackupPrograms, TheAliasesUserAndPasswordGoBeforeTheTexts) {
    const QString record = bin_.filePath("called");
    standIn("pg_dump", QStringLiteral("printf '%s\\n' \"$@\" > '%1'\n"
                                      "echo \"PGPASSWORD=$PGPASSWORD\" >> '%1'\nexit 3\n")
                           .arg(record));
    TQvBackupFile c;
    ServerBackup server(c, "postgresql://clerk:s3cr%20et@/company?host=/nowhere", "keeper",
                        "k33p it");
    EXPECT_FALSE(server.Backup(bin_.filePath("x.bck")));
    QFile called(record);
    ASSERT_TRUE(called.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(called.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), "PGPASSWORD=k33p it");
    const int db = int(lines.indexOf("--dbname"));
    ASSERT_GE(db, 0);
    EXPECT_TRUE(lines[db + 1].contains("user='keeper'")) << lines[db + 1].toStdString();
    EXPECT_FALSE(lines[db + 1].contains("clerk")) << lines[db + 1].toStdString();
    for (const QString& a : lines.mid(0, lines.size() - 1))
        EXPECT_FALSE(a.contains("k33p") || a.contains("s3cr")) << a.toStdString();
}

// A server text the backup cannot read is told in libpq's words, without a password in it.
TEST_F(ServerBackupPrograms, AnUnreadableServerTextIsToldWithoutItsPassword) {
    for (const char* text :
         {"postgresql://clerk:s3cret@[::1/shop", "host=office dbname=shop password=s3cret port"}) {
        TQvBackupFile c;
        ServerBackup server(c, QString::fromLatin1(text), QString(), "s3cret");
        EXPECT_FALSE(server.Backup(bin_.filePath("x.bck")));
        EXPECT_FALSE(server.Error().isEmpty()) << text;
        EXPECT_FALSE(server.Error().contains("s3cret")) << server.Error().toStdString();
    }
}

TEST_F(ServerBackupPrograms, CancellingEndsTheRunningProgramAndWritesNoArchive) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    standIn("pg_dump", "exec sleep 60\n");
    TQvBackupFile c;
    ServerBackup server(c, "dbname=company");
    QTimer::singleShot(100, [&] {
        EXPECT_TRUE(server.Busy());
        server.Stop();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(server.Backup(bin_.filePath("x.bck")));
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_FALSE(server.Busy());
    EXPECT_TRUE(server.Error().isEmpty()) << "a cancel is no error to show";
    EXPECT_FALSE(QFileInfo::exists(bin_.filePath("x.bck")));
}

}  // namespace
