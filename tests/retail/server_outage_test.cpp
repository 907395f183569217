// Four workstations, two tills and two office clerks saving sales slips, on one durable server
// whose sessions are ended and whose backends are killed every few seconds, and which now and then
// stays down longer than the workstations wait for it: whatever each clerk was told of a save is
// what the database holds. A document told saved is stored once, one told not saved is not
// stored, none stored is followed by a box that says to try again, none is refused as if another
// form were open, and the stock moved by exactly the stored documents.
//
// The server is a cluster of the test's own, with fsync and synchronous commits on as a shop's
// server has them: a killed backend restarts every session of its cluster, which the shared test
// server's other suites must not meet, and without synchronous commits a crash loses commits the
// server had already acknowledged. ZELVAR_SOAK_SECONDS sets the length (20 s unless given);
// ZELVAR_SOAK_RESTART=1 stops the whole server at once and starts it again (a power cut's
// recovery) where a backend would be killed.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

#include "platform/db/server/serverwait.h"
#include "retail/shift/shiftrules.h"
#include "retail/till/salerules.h"
#include "salesslipfixture.h"

namespace {

using namespace std::chrono_literals;

// The workstations' waits for the server, lowered from the shop's (half a minute) in proportion.
zelvar::db::ServerTimeouts LoweredTimeouts() {
    zelvar::db::ServerTimeouts t;
    t.connect = 2000ms;
    t.reconnect = 500ms;
    t.outcome = 2000ms;
    return t;
}
// How long the server stays down when it is stopped: longer than every wait above, as half a
// minute is to the shop's.
constexpr int kStoppedSeconds = 4;

// What a save's last box says of it: stored, perhaps stored, or neither.
bool SaysStored(const QString& texts) {
    return texts.section(QStringLiteral(" / "), -1).contains(QStringLiteral("已經存入"));
}

// The cluster's admin statements, on a connection made anew whenever the server restarted.
class ClusterAdmin {
  public:
    explicit ClusterAdmin(QString conninfo) : conninfo_(std::move(conninfo)) {}
    ~ClusterAdmin() {
        if (conn_) PQfinish(conn_);
    }
    // The first column of every row, or nothing while the server is down or recovering.
    QStringList Column(const QString& sql) {
        if (conn_ && PQstatus(conn_) != CONNECTION_OK) {
            PQfinish(conn_);
            conn_ = nullptr;
        }
        if (!conn_) conn_ = PQconnectdb(conninfo_.toUtf8().constData());
        QStringList out;
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            for (int i = 0; i < PQntuples(r); ++i) out << QString::fromUtf8(PQgetvalue(r, i, 0));
        PQclear(r);
        return out;
    }

  private:
    QString conninfo_;
    PGconn* conn_ = nullptr;
};

class DurableServerOutage : public SalesSlipFixture {
  protected:
    void SetUp() override {
        if (!onServer()) GTEST_SKIP() << "kills the backends of a server cluster";
        char dir[] = "/tmp/zsoak.XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        cluster_ = QString::fromLocal8Bit(dir);
        QProcess start;
        start.setProcessChannelMode(QProcess::MergedChannels);
        start.start(QStringLiteral(ZELVAR_PG_TEST_SERVER), {QStringLiteral("start"), cluster_});
        ASSERT_TRUE(start.waitForFinished(120000));
        ASSERT_EQ(start.exitCode(), 0) << start.readAll().toStdString();
        started_ = true;
        const QString admin = "host=" + cluster_ + " user=postgres dbname=zelvartest";
        PGconn* c = PQconnectdb(admin.toUtf8().constData());
        for (const char* sql :
             {"ALTER SYSTEM SET fsync = on", "ALTER SYSTEM SET synchronous_commit = on",
              "ALTER SYSTEM SET full_page_writes = on", "SELECT pg_reload_conf()"})
            PQclear(PQexec(c, sql));
        PQfinish(c);
        previousServer_ = qgetenv("ZELVAR_TEST_PG");
        qputenv("ZELVAR_TEST_PG", admin.toUtf8());
        zelvar::db::SetServerTimeouts(LoweredTimeouts());
        SalesSlipFixture::SetUp();
    }
    void TearDown() override {
        SalesSlipFixture::TearDown();
        if (!started_) return;
        zelvar::db::SetServerTimeouts({});
        qputenv("ZELVAR_TEST_PG", previousServer_);
        QProcess::execute(QStringLiteral(ZELVAR_PG_TEST_SERVER),
                          {QStringLiteral("stop"), cluster_});
    }

    QString cluster_;
    QByteArray previousServer_;
    bool started_ = false;
};

// What a clerk was told of one save: "saved", or anything else (with the texts shown).
struct Told {
    bool saved = false;
    QString texts;
    const char* stage = "-";  // where a save not done stopped, for a reader of the run
};

// Called in a catch: where a save stopped, by what it threw, and the text the program's handler
// shows for it (none for an error already told, or a silent abort).
void Stopped(Told& told, QStringList& shown) {
    try {
        throw;
    } catch (const EDatabaseError& e) {
        told.stage = e.Told() ? "told" : "error";
        if (!e.Told()) shown << e.Message();
    } catch (const std::exception& e) {
        told.stage = "exception";
        shown << QString::fromUtf8(e.what());
    } catch (...) {
        told.stage = "abort";
    }
}

// One workstation's work until the deadline, each save marked in its document's note and its
// outcome written to `log` as "<marker> <saved|not> <stage> <texts>".
void Work(const QString& log, QDeadlineTimer deadline,
          const std::function<Told(const QString& marker)>& save) {
    QFile out(log);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) _exit(3);
    for (int i = 0; !deadline.hasExpired(); ++i) {
        const QString marker = QStringLiteral("%1-%2").arg(getpid()).arg(i);
        const Told told = save(marker);
        out.write((marker + (told.saved ? " saved " : " not ") + told.stage + " " +
                   told.texts.simplified() + "\n")
                      .toUtf8());
        out.flush();
    }
}

// Opens the company database, again and again while the server is down.
std::unique_ptr<TDatabase> OpenWhenUp(const QString& name, QDeadlineTimer deadline) {
    while (!deadline.hasExpired()) {
        try {
            auto db = std::make_unique<TDatabase>(name, AliasConfig::BaseAlias());
            db->Open();
            return db;
        } catch (...) {
            QThread::msleep(100);
        }
    }
    return nullptr;
}

TEST_F(DurableServerOutage, EveryClerkIsToldWhatTheDatabaseHolds) {
    const int seconds = qEnvironmentVariableIntValue("ZELVAR_SOAK_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("ZELVAR_SOAK_SECONDS")
                            : 20;
    exec("UPDATE STOCK SET STOCKQTY = 100000, STOCKSAFE = 0 WHERE STOREID = 1 AND GOODSID = 11");
    exec("UPDATE CUSFAC SET MAXMONEY = 100000000 WHERE CUSFACNO = 'C001'");
    // A day's 999 numbers of a kind last a minute of this pace: a month's 99,999 last the run.
    exec("UPDATE PAPERKEY SET AKIND = '年月+流水號'");
    const CoreContext base = ctx_;
    const QString logDir = folder();
    rules_.reset();
    boxes_.reset();
    db_.reset();
    TDatabase::ReleaseAll();

    // The tills: each on a counter of its own, a slip of one G11 after another.
    auto till = [&](const QString& counter, const QString& log, QDeadlineTimer deadline) {
        auto db = OpenWhenUp(QStringLiteral("TILL"), deadline);
        if (!db) _exit(4);
        RecordingPrompts prompts;
        CoreContext ctx = base;
        ctx.database = db.get();
        ctx.prompts = &prompts;
        TShiftRules shift(ctx);
        bool signedIn = false;
        while (!signedIn && !deadline.hasExpired()) {
            try {
                signedIn = shift.QueryCounter(counter) && (shift.NewShift().storeId = 1, true) &&
                           shift.SignIn();
            } catch (...) {
            }
            if (!signedIn) QThread::msleep(100);
        }
        if (!signedIn) _exit(5);
        TSaleRules sale(ctx, {shift.CounterId(), shift.RetailId(), shift.StoreId()});
        Work(log, deadline, [&](const QString& marker) {
            prompts.texts.clear();
            Told told;
            try {
                told.stage = "new";
                if (sale.NewSale() && (told.stage = "goods", sale.AddGoods(11) >= 0)) {
                    sale.SetSalesperson(1, QStringLiteral("111"));
                    sale.SetNote(marker);
                    sale.SetTender(1, sale.sale().moneyA);
                    told.stage = "complete";
                    told.saved = sale.Complete();
                }
            } catch (...) {
                Stopped(told, prompts.texts);
            }
            try {
                if (sale.Editing()) sale.Cancel();
            } catch (...) {
            }
            told.texts = prompts.texts.join(" / ");
            return told;
        });
    };
    // The office: a sales slip of one G11 for C001, finished at its save.
    auto office = [&](const QString& log, QDeadlineTimer deadline) {
        auto db = OpenWhenUp(QStringLiteral("OFFICE"), deadline);
        if (!db) _exit(4);
        QStringList notes;
        TestPrompts prompts;
        prompts.notes = &notes;
        prompts.boxesToo = false;
        CoreContext ctx = base;
        ctx.database = db.get();
        ctx.prompts = &prompts;
        ScriptedMessageBoxes boxes;
        std::unique_ptr<TOutdataRules> rules;
        while (!rules && !deadline.hasExpired()) {
            try {
                rules = std::make_unique<TOutdataRules>(ctx);
                rules->Open(LoginUserID, LoginCompID);
            } catch (...) {
                rules.reset();
                QThread::msleep(100);
            }
        }
        if (!rules) _exit(5);
        Work(log, deadline, [&](const QString& marker) {
            boxes.Clear();
            notes.clear();
            Told told;
            TTable& header = rules->Table1;
            TTable& lines = rules->Table2;
            try {
                header.Append();
                header.SetFieldValue("CUSFACNO", "C001");
                rules->PartnerEntered(QStringLiteral("C001"));
                header.SetFieldValue("NOTE", marker);
                lines.Append();
                lines.SetFieldValue("STOREID", 1);
                lines.SetFieldValue("UNITID", 3);
                rules->FillGoodsLine(11);
                lines.SetFieldValue("QTYU", 1);
                lines.SetFieldValue("PRICEU", 10);
                lines.Post();
                boxes.Answer(IDYES);  // 是否確定完成？
                told.stage = "post";
                header.Post();
                told.saved = true;
            } catch (...) {
                Stopped(told, notes);
            }
            try {
                if (lines.State() != dsBrowse) lines.Cancel();
                if (header.State() != dsBrowse) header.Cancel();
            } catch (...) {
            }
            // What the rules told and what the boxes showed, the question answered aside.
            QStringList shown = notes + boxes.Texts();
            shown.removeAll(QStringLiteral("是否確定完成？"));
            told.texts = shown.join(" / ");
            return told;
        });
    };

    const QDeadlineTimer deadline{std::chrono::seconds(seconds)};
    const QStringList logs = {logDir + "/till1.log", logDir + "/till2.log", logDir + "/office1.log",
                              logDir + "/office2.log"};
    std::vector<std::function<void()>> workstations = {
        [&] { till(QStringLiteral("收銀台"), logs[0], deadline); },
        [&] { till(QStringLiteral("補單台"), logs[1], deadline); },
        [&] { office(logs[2], deadline); },
        [&] { office(logs[3], deadline); },
    };
    std::vector<pid_t> children;
    for (auto& work : workstations) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            try {
                work();
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        children.push_back(child);
    }

    // Every second the sessions are ended; every fourth a backend is killed, which restarts the
    // whole cluster through its recovery (or the server is stopped at once and started again);
    // every twelfth the server is stopped and stays down past every wait of the workstations.
    const bool restarts = qEnvironmentVariableIntValue("ZELVAR_SOAK_RESTART") > 0;
    ClusterAdmin admin("host=" + cluster_ + " user=postgres dbname=postgres");
    std::mt19937 random(20261215);
    for (int tick = 1; !deadline.hasExpired(); ++tick) {
        QThread::msleep(std::uniform_int_distribution<int>(600, 1400)(random));
        if (tick % 12 == 0) {
            QProcess::execute(
                QStringLiteral(ZELVAR_PG_TEST_SERVER),
                {QStringLiteral("crash"), cluster_, QString::number(kStoppedSeconds)});
        } else if (tick % 4 == 0 && restarts) {
            QProcess::execute(QStringLiteral(ZELVAR_PG_TEST_SERVER),
                              {QStringLiteral("crash"), cluster_});
        } else if (tick % 4 == 0) {
            const QStringList pids = admin.Column(
                "SELECT pid FROM pg_stat_activity WHERE backend_type = 'client backend' AND "
                "datname <> 'postgres'");
            if (!pids.isEmpty())
                kill(pids[std::uniform_int_distribution<int>(0, pids.size() - 1)(random)].toInt(),
                     SIGKILL);
        } else {
            admin.Column(
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE backend_type = "
                "'client backend' AND pid <> pg_backend_pid()");
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
            if (waited > 1200) {  // a workstation hung for two minutes past the end
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                ADD_FAILURE() << "a workstation hung";
                break;
            }
            QThread::msleep(100);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // What each clerk was told, against what the database holds.
    std::map<QString, QString> told;    // marker -> "saved" or the texts of a save not done
    std::map<QString, QString> stages;  // marker -> the log and the stage of a save not done
    int saves = 0;
    for (const QString& log : logs) {
        QFile in(log);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << log.toStdString();
        for (const QByteArray& line : in.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            const QString text = QString::fromUtf8(line);
            const QString marker = text.section(' ', 0, 0);
            const bool saved = text.section(' ', 1, 1) == "saved";
            told[marker] = saved ? QStringLiteral("saved") : text.section(' ', 3);
            if (!saved)
                stages[marker] =
                    QStringLiteral("%1 at %2").arg(log.section('/', -1), text.section(' ', 2, 2));
            saves += saved;
        }
    }
    // What the clerks were told, for a reader of the run.
    std::map<QString, int> outcomes;
    for (const auto& [marker, outcome] : told) ++outcomes[outcome.simplified()];
    for (const auto& [outcome, n] : outcomes)
        std::printf("%5d  %s\n", n, outcome.toUtf8().constData());
    auto reached = OpenWhenUp(QStringLiteral("TESTDB"), QDeadlineTimer(60000));
    ASSERT_TRUE(reached);
    db_ = std::move(reached);
    std::map<QString, int> stored;
    for (const char* sql :
         {"SELECT NOTE FROM RETAILS WHERE SALEDATE IS NOT NULL AND NOTE IS NOT NULL",
          "SELECT NOTE FROM OUTDATA WHERE FINISH = 'Y' AND NOTE IS NOT NULL"}) {
        auto q = OpenBound(*db_, QString::fromUtf8(sql), {});
        for (q->First(); !q->Eof(); q->Next()) ++stored[q->Fields()[0]->AsString()];
    }
    EXPECT_GT(saves, 0) << "no save went through";
    // A stored document was told saved, or stored, or perhaps stored (a commit whose answer never
    // came) by its last box, and by no box to try again: a clerk who follows it types it twice.
    for (const auto& [marker, count] : stored) {
        EXPECT_EQ(count, 1) << marker.toStdString() << " stored twice";
        const auto it = told.find(marker);
        if (it == told.end()) {
            ADD_FAILURE() << marker.toStdString() << " stored, its clerk told nothing";
            continue;
        }
        if (it->second == "saved") continue;
        EXPECT_TRUE(SaysStored(it->second))
            << marker.toStdString() << " stored, its clerk told: " << it->second.toStdString();
        EXPECT_FALSE(it->second.contains(QStringLiteral("再試一次")))
            << marker.toStdString()
            << " stored, its clerk told to try again: " << it->second.toStdString();
    }
    // Told saved, or stored with a screen not shown again: stored.
    for (const auto& [marker, outcome] : told)
        if (outcome == "saved" ||
            (SaysStored(outcome) && !outcome.contains(QStringLiteral("是否已經存入")))) {
            EXPECT_EQ(stored.count(marker), 1u)
                << marker.toStdString() << " told saved, not stored: " << outcome.toStdString();
        }
    // Nothing a failed save left behind keeps the workstation's next document out, and none
    // failed without a word.
    for (const auto& [marker, outcome] : told) {
        EXPECT_FALSE(outcome.trimmed().isEmpty())
            << marker.toStdString() << " not saved, told nothing (" << stages[marker].toStdString()
            << ")";
        EXPECT_FALSE(outcome.contains(QStringLiteral("其它相關表單")))
            << marker.toStdString()
            << " refused as if another form were open: " << outcome.toStdString();
    }
    // The stock moved by exactly the stored documents' lines.
    const double sold =
        scalar(
            "SELECT SUM(L.QTY) FROM RETAILSS L JOIN RETAILS H ON H.SALENO = L.SALENO WHERE "
            "H.SALEDATE IS NOT NULL AND L.GOODSID = 11")
            .toDouble() +
        scalar(
            "SELECT SUM(L.QTY) FROM OUTDATAS L JOIN OUTDATA H ON H.OUTNO = L.OUTNO WHERE "
            "H.FINISH = 'Y' AND L.GOODSID = 11")
            .toDouble();
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 100000 - sold);
}

}  // namespace
