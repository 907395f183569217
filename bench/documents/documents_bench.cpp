// Entering and finishing documents through the document rules, as a form drives them without a
// window, on seeded shop installations (see shopinstallation.h). bench/run pairs the sides:
//   layer/<case> against raw/<case> (1,000 documents of each kind):
//     finish_slip20       a new sales slip: customer entered, 20 lines filled and posted, the
//                         header posted with "是否確定完成？" answered Yes
//     finish_receiving20  the same for a receiving
//     raw: the same writes as prepared statements (prepared once, as a program caching them
//     would) in one transaction: header, 20 lines, stock, goods cost (receiving), the partner's
//     amount, price history upserts; the values come from memory.
//   scale100k/<case> and scale10k/<case> against scale1k/<case>: the finishing above and
//     open_slip_form / open_receiving_form (the rules opened as the form opens them: header in
//     date order at its last row, its lines) at 1,000, 10,000 and 100,000 documents of each kind.
//   syncfull/<case> against syncnormal/<case>: finishing with the database's synchronous=FULL and
//     with NORMAL.
//   typing/slip20_server against typing/slip20: a slip typed (customer, 20 lines) and finished
//     on the server copy (below) and on the file.
//   The _server cases: finish_slip20 and open_slip_form on a copy of the installation on a
//     database server (benchserver.h); the raw side of finish_slip20 sends the same writes as
//     prepared libpq statements in one pipeline, to copies of the tables without the layer's
//     checks;
//     move_shop_server, the move command's copy of the 1,000-document installation into an empty
//     server database and its checks, against the same rows sent with COPY and the same sums.
// Finishing adds a document per iteration, so those cases run a fixed, small number of them.
// With DOCBENCH_PROFILE set, each layer case prints to stderr the statements that took most of
// its time (total, count, times prepared again, pages read from the file, text), to see which of
// them grow with the database, and the pages the case wrote to the file; DOCBENCH_ALL prints every
// statement, not the first twelve. What a case does not time is not counted. The server cases print
// their round trips per typed line and per save instead, with the time each took here and on a LAN
// of 0.5 ms a round trip.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/documents/servershop.h"
#include "bench/documents/shopinstallation.h"
#include "benchserver.h"
#include "core/rocdate.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/engine/handle.h"
#include "platform/db/schema/catalog.h"
#include "platform/db/schema/databasecopy.h"
#include "platform/db/server/pgconnection.h"
#include "platform/db/sqlite/sqliteconnection.h"
#include "platform/db/store.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "purchasing/indatarules.h"
#include "sales/outdatarules.h"

namespace {

constexpr int kLines = 20;
constexpr int kFinishIterations = 30;
constexpr int kScaleFinishIterations = 10;

constexpr ShopSize kBase{"base", 1000, 200, 40, 10};
constexpr ShopSize kSizes[] = {
    {"1k", 1000, 200, 40, 10},
    {"10k", 10000, 1000, 200, 50},
    {"100k", 100000, 2000, 400, 100},
};

// One installation at a time: benchmarks run in registration order, so each size is seeded once
// per run and dropped when the next size is asked for.
std::unique_ptr<ShopInstallation> current;

// Drops the server copy of an installation (below), if any.
void dropServerShop();

ShopInstallation& shop(const ShopSize& size) {
    if (!current || std::string(current->size().label) != size.label) {
        dropServerShop();
        current.reset();
        current = std::make_unique<ShopInstallation>(size);
    }
    return *current;
}

// The time of each statement the layer ran during one case, by its text.
class StatementProfile {
  public:
    StatementProfile(ShopInstallation& s, const std::string& caseName) : name_(caseName) {
        if (!std::getenv("DOCBENCH_PROFILE")) return;
        auto* file = dynamic_cast<zelvar::db::SqliteConnection*>(
            &s.database().ensureStore()->main().connection());
        if (!file) return;
        db_ = file->db();
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &StatementProfile::traced,
                         this);
        int high = 0;
        sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_WRITE, &written_, &high, 0);
    }
    ~StatementProfile() {
        if (!db_) return;
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
        std::vector<std::pair<std::string, Use>> byTime(uses_.begin(), uses_.end());
        std::sort(byTime.begin(), byTime.end(),
                  [](const auto& a, const auto& b) { return a.second.ns > b.second.ns; });
        double total = 0;
        for (const auto& [sql, use] : byTime) total += use.ns;
        int written = 0, high = 0;
        sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_WRITE, &written, &high, 0);
        std::fprintf(stderr, "-- %s: %.1f ms in statements, %d pages written\n", name_.c_str(),
                     total / 1e6, written - written_);
        for (size_t i = 0; i < byTime.size() && i < (std::getenv("DOCBENCH_ALL") ? 1000 : 12); ++i)
            std::fprintf(stderr, "%9.2f ms %6ld %5d %6ld  %.150s\n", byTime[i].second.ns / 1e6,
                         byTime[i].second.count, byTime[i].second.reprepared,
                         byTime[i].second.misses, byTime[i].first.c_str());
    }
    StatementProfile(const StatementProfile&) = delete;
    StatementProfile& operator=(const StatementProfile&) = delete;
    // Off while what a case does not time runs (the typing before a timed save).
    static inline bool counting = true;

  private:
    int written_ = 0;  // pages the connection had written when the case began
    struct Use {
        double ns = 0;
        long count = 0;
        int reprepared = 0;  // by the statement's last run: a schema change or an expiry
        long misses = 0;     // pages read from the file: not in the connection's cache
    };
    // SQLite's own profile time counts whole milliseconds: the statement is timed here instead,
    // from its first step to its reset.
    static int traced(unsigned event, void* self, void* stmt, void*) {
        if (!counting) return 0;
        auto* p = static_cast<StatementProfile*>(self);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double ns = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
        int misses = 0, high = 0;
        sqlite3_db_status(p->db_, SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 0);
        // A trigger's program starts again under the same statement: its first start counts.
        if (event == SQLITE_TRACE_STMT) {
            p->started_.emplace(stmt, Start{ns, misses});
            return 0;
        }
        const auto start = p->started_.find(stmt);
        if (start == p->started_.end()) return 0;
        Use& u = p->uses_[sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))];
        u.ns += ns - start->second.ns;
        ++u.count;
        u.misses += misses - start->second.misses;
        u.reprepared =
            sqlite3_stmt_status(static_cast<sqlite3_stmt*>(stmt), SQLITE_STMTSTATUS_REPREPARE, 0);
        p->started_.erase(start);
        return 0;
    }
    std::string name_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Use> uses_;
    // A running statement's first step: when, and the cache misses counted by then.
    struct Start {
        double ns;
        int misses;
    };
    std::map<void*, Start> started_;
};

// The round trips of the server cases by phase (typing, saving), from libpq's trace of the
// connection (each Query or Sync message waits for the server's answer), with the time the phase
// took here; printed with the wait they make on a LAN of kLanRoundTripMs a round trip.
class RoundTripProfile {
  public:
    static constexpr double kLanRoundTripMs = 0.5;
    RoundTripProfile(TDatabase& db, std::string caseName) : name_(std::move(caseName)) {
        if (!std::getenv("DOCBENCH_PROFILE")) return;
        connection_ = dynamic_cast<zelvar::db::PgConnection*>(&db.store()->main().connection());
        if (!connection_) return;
        trace_ = open_memstream(&text_, &size_);
        connection_->traceForTesting(trace_);
        active = this;
    }
    ~RoundTripProfile() {
        if (!trace_) return;
        phase(nullptr);
        connection_->traceForTesting(nullptr);
        active = nullptr;
        std::fclose(trace_);
        std::map<std::string, long> trips;
        std::string current;
        for (const QString& line : QString::fromUtf8(text_, qsizetype(size_)).split('\n')) {
            if (line.startsWith("#")) current = line.mid(1).toStdString();
            const QStringList fields = line.split('\t');
            if (fields.size() > 2 && fields[0] == "F" &&
                (fields[2] == "Query" || fields[2] == "Sync"))
                ++trips[current];
        }
        std::free(text_);
        for (const auto& [what, ms] : ms_) {
            const double per = what == "type" ? documents_ * kLines : documents_;
            const double rt = static_cast<double>(trips[what]) / per;
            std::fprintf(stderr,
                         "-- %s: %s per %s: %.1f round trips, %.2f ms here, %.2f ms on a LAN\n",
                         name_.c_str(), what.c_str(), what == "type" ? "line" : "document", rt,
                         ms / per, ms / per + rt * kLanRoundTripMs);
        }
    }
    RoundTripProfile(const RoundTripProfile&) = delete;
    RoundTripProfile& operator=(const RoundTripProfile&) = delete;

    // The phase that starts now ("type", "save"; null: none), its documents counted at "save".
    static void mark(const char* what) {
        if (active) active->phase(what);
    }

  private:
    void phase(const char* what) {
        const auto now = std::chrono::steady_clock::now();
        if (!current_.empty())
            ms_[current_] += std::chrono::duration<double, std::milli>(now - since_).count();
        current_ = what ? what : "";
        since_ = now;
        if (what) std::fprintf(trace_, "#%s\n", what);
        if (current_ == "save") ++documents_;
    }
    static inline RoundTripProfile* active = nullptr;
    std::string name_;
    zelvar::db::PgConnection* connection_ = nullptr;
    FILE* trace_ = nullptr;
    char* text_ = nullptr;
    size_t size_ = 0;
    std::string current_;
    std::chrono::steady_clock::time_point since_;
    std::map<std::string, double> ms_;
    int documents_ = 0;
};

// The running number of the documents typed on an installation: partners and goods vary.
int typed = 0;

double linePrice(int goodsId) { return (10 + goodsId % 50) * 1.5; }

// --- through the rules

template <class Rules>
void typeHeader(ShopInstallation& s, Rules& rules, const QString& partnerNo) {
    s.NextDay();
    rules.Table1.Append();
    rules.Table1.SetFieldValue("CUSFACNO", partnerNo);
    if (!rules.PartnerEntered(partnerNo)) throw std::runtime_error("partner not found");
}

template <class Rules>
void postFinished(ShopInstallation& s, Rules& rules) {
    s.boxes().Answer(IDYES);
    rules.Table1.Post();
    if (rules.HeaderEditing() || s.boxes().Pending() != 0)
        throw std::runtime_error("the document was not finished");
}

void typeSlip(ShopInstallation& s, TOutdataRules& rules, int n) {
    typeHeader(s, rules, ShopInstallation::PartnerNo(s.CustomerId(n)));
    for (int j = 0; j < kLines; ++j) {
        const int goodsId = s.GoodsId(n * kLines + j);
        rules.Table2.Append();
        rules.Table2.SetFieldValue("STOREID", ShopInstallation::kStoreId);
        rules.Table2.SetFieldValue("UNITID", 3);
        rules.FillGoodsLine(goodsId);
        rules.Table2.SetFieldValue("QTYU", 2);
        rules.Table2.SetFieldValue("PRICEU", linePrice(goodsId));
        rules.Table2.Post();
    }
}

void typeReceiving(ShopInstallation& s, TIndataRules& rules, int n) {
    typeHeader(s, rules, ShopInstallation::PartnerNo(s.VendorId(n)));
    for (int j = 0; j < kLines; ++j) {
        const int goodsId = s.GoodsId(n * kLines + j);
        rules.Table2.Append();
        rules.Table2.SetFieldValue("UNITID", 3);
        rules.FillGoodsLine(goodsId);
        rules.Table2.SetFieldValue("QTYU", 2);
        rules.Table2.SetFieldValue("PRICEU", linePrice(goodsId));
        rules.Table2.Post();
    }
}

// Typing a document and finishing it; with saveOnly the typing is not timed, only the save that
// finishes it (the writes the raw cases make).
// The rules run on ctx: the installation's own database or its copy on a server.
template <class Rules, void (*type)(ShopInstallation&, Rules&, int)>
void finishOn(benchmark::State& state, ShopInstallation& s, const CoreContext& ctx, bool saveOnly) {
    Rules rules(ctx);
    rules.Open(QStringLiteral("ZELVAR"), QStringLiteral("001"));
    try {
        for (auto _ : state) {
            if (saveOnly) state.PauseTiming();
            StatementProfile::counting = !saveOnly;
            RoundTripProfile::mark("type");
            type(s, rules, typed++);
            StatementProfile::counting = true;
            if (saveOnly) state.ResumeTiming();
            RoundTripProfile::mark("save");
            postFinished(s, rules);
            RoundTripProfile::mark(nullptr);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

template <class Rules, void (*type)(ShopInstallation&, Rules&, int)>
void layerFinish(benchmark::State& state, const ShopSize& size, const char* synchronous,
                 const std::string& name, bool saveOnly) {
    ShopInstallation& s = shop(size);
    s.SetSynchronous(synchronous);
    {
        const StatementProfile profile(s, name);
        finishOn<Rules, type>(state, s, s.context(), saveOnly);
    }
    s.SetSynchronous("FULL");
}

template <class Rules>
void openOn(benchmark::State& state, const CoreContext& ctx) {
    for (auto _ : state) {
        Rules rules(ctx);
        rules.Open(QStringLiteral("ZELVAR"), QStringLiteral("001"));
        benchmark::DoNotOptimize(rules.Table1.FieldValue("FINISH"));
        benchmark::DoNotOptimize(rules.Table2.RecordCount());
    }
}

template <class Rules>
void layerOpen(benchmark::State& state, const ShopSize& size, const std::string& name) {
    ShopInstallation& s = shop(size);
    const StatementProfile profile(s, name);
    openOn<Rules>(state, s.context());
}

// --- raw statements

class Stmt {
  public:
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt& operator<<(double v) {
        sqlite3_bind_double(s_, ++col_, v);
        return *this;
    }
    Stmt& operator<<(int v) {
        sqlite3_bind_int(s_, ++col_, v);
        return *this;
    }
    Stmt& operator<<(const QByteArray& v) {
        sqlite3_bind_text(s_, ++col_, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& operator<<(const QString& v) { return *this << v.toUtf8(); }
    // Runs the statement; the rows it changed.
    int run() {
        const int rc = sqlite3_step(s_);
        sqlite3_reset(s_);
        col_ = 0;
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        return sqlite3_changes(db_);
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
    int col_ = 0;
};

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct Line {
    int goodsId;
    QString goodsNo, goodsName;
    double qty, price;
};

std::vector<Line> rawLines(ShopInstallation& s, int n) {
    std::vector<Line> lines;
    for (int j = 0; j < kLines; ++j) {
        const int id = s.GoodsId(n * kLines + j);
        lines.push_back({id, ShopInstallation::GoodsNo(id), QStringLiteral("商品%1").arg(id), 2,
                         linePrice(id)});
    }
    return lines;
}

QString rawNo(int n) { return QStringLiteral("R%1").arg(n, 9, 10, QLatin1Char('0')); }

// The writes of finishing a slip, as both raw sides make them.
constexpr const char* kRawSlipHeader =
    "INSERT INTO OUTDATA (OUTNO, SALETYPE, OUTDATE, CUSFACID, CUSFACNO, NAME1, TRADDRESS, SALESID, "
    "GETWAY, GETDAY, TAX, MONEYA, OKMONEY, DISCOUNT, FINISH, TMONEY, YM) VALUES (?, 'N', ?, ?, ?, "
    "'王先生', '台北市', 1, 'C', 0, 5, ?, 0, 0, 'Y', ?, ?)";
constexpr const char* kRawSlipLine =
    "INSERT INTO OUTDATAS (OUTNO, STOREID, GOODSID, SUBNO, GOODSNO, GOODSNAME, QTY, PRICE, "
    "GOODSCOST, DISCOUNT, SQ1, SQ2, QTYT1, QTYT2, Qtyt3, UNITID, UNIT, QTYU, PRICEU) VALUES (?, ?, "
    "?, ?, ?, ?, ?, ?, ?, 100, ?, 1, 0, 1, 0, 3, '個', ?, ?)";
constexpr const char* kRawSlipStock =
    "UPDATE STOCK SET STOCKQTY = STOCKQTY - ?, OUTDATE = ? WHERE STOREID = ? AND GOODSID = ?";
constexpr const char* kRawSlipAmount =
    "UPDATE CUSFAC SET AMOUNT = AMOUNT + ?, NOWMONEY = NOWMONEY + ?, SELLDATE = ? WHERE CUSFACID "
    "= ?";
constexpr const char* kRawSlipHistory =
    "UPDATE HISTORY SET OutDate = ?, QTYBASE = ?, DISCOUNT = 100, OutPrice = ? WHERE CUSFACID = ? "
    "AND GOODSID = ?";

// The next slip a raw side writes: its day, number, customer and lines, made outside the timing.
struct RawSlip {
    QByteArray date, no;
    int customer = 0;
    std::vector<Line> lines;
    double sum = 0;
};
RawSlip nextRawSlip(benchmark::State& state, ShopInstallation& s) {
    state.PauseTiming();
    const int n = typed++;
    s.NextDay();
    RawSlip slip{RocToday(s.Today()).toUtf8(), rawNo(n).toUtf8(), s.CustomerId(n), rawLines(s, n)};
    for (const Line& l : slip.lines) slip.sum += l.qty * l.price;
    state.ResumeTiming();
    return slip;
}
// The values of line j for kRawSlipLine and kRawSlipStock; SUBNO holds one character (the server
// enforces it).
template <class S>
void bindLine(S& line, S& stock, const RawSlip& slip, int j) {
    const Line& l = slip.lines[static_cast<size_t>(j)];
    line << slip.no << ShopInstallation::kStoreId << l.goodsId << QString::number(j % 10)
         << l.goodsNo << l.goodsName << l.qty << l.price << l.price * 0.5 << j + 1 << l.qty
         << l.price;
    stock << l.qty << slip.date << ShopInstallation::kStoreId << l.goodsId;
}
// The values of kRawSlipHeader and kRawSlipAmount.
template <class S>
void bindHeader(S& header, S& amount, const RawSlip& slip) {
    header << slip.no << slip.date << slip.customer << ShopInstallation::PartnerNo(slip.customer)
           << slip.sum << slip.sum * 1.05 << slip.date.left(6);
    amount << slip.sum << slip.sum * 1.05 << slip.date << slip.customer;
}

// The writes of finishing a slip on the file, in one transaction.
void rawFinishSlipOn(benchmark::State& state, ShopInstallation& s, sqlite3* db) {
    Stmt header(db, kRawSlipHeader);
    Stmt line(db, kRawSlipLine);
    Stmt stock(db, kRawSlipStock);
    Stmt amount(db, kRawSlipAmount);
    Stmt history(db, kRawSlipHistory);
    Stmt newHistory(db,
                    "INSERT INTO HISTORY (CUSFACID, GOODSID, OutDate, QTYBASE, DISCOUNT, OutPrice) "
                    "VALUES (?, ?, ?, ?, 100, ?)");
    for (auto _ : state) {
        const RawSlip slip = nextRawSlip(state, s);
        exec(db, "BEGIN IMMEDIATE");
        for (int j = 0; j < kLines; ++j) {
            bindLine(line, stock, slip, j);
            line.run();
            stock.run();
            const Line& l = slip.lines[static_cast<size_t>(j)];
            history << slip.date << l.qty << l.price << slip.customer << l.goodsId;
            if (history.run() == 0) {
                newHistory << slip.customer << l.goodsId << slip.date << l.qty << l.price;
                newHistory.run();
            }
        }
        bindHeader(header, amount, slip);
        header.run();
        amount.run();
        exec(db, "COMMIT");
    }
}

void rawFinishSlip(benchmark::State& state) {
    ShopInstallation& s = shop(kBase);
    try {
        rawFinishSlipOn(state, s, s.raw());
    } catch (const std::exception& e) {
        sqlite3_exec(s.raw(), "ROLLBACK", nullptr, nullptr, nullptr);
        state.SkipWithError(e.what());
    }
}

void rawFinishReceiving(benchmark::State& state) {
    ShopInstallation& s = shop(kBase);
    sqlite3* db = s.raw();
    try {
        Stmt header(db,
                    "INSERT INTO INDATA (INNO, SALETYPE, INDATE, CUSFACID, CUSFACNO, NAME1, "
                    "PAYWAY, PAYDAY, TAX, MONEYA, OKMONEY, DISCOUNT, FINISH, TMONEY) VALUES (?, "
                    "'N', ?, ?, ?, '王先生', 'C', 0, 5, ?, 0, 0, 'Y', ?)");
        Stmt line(db,
                  "INSERT INTO INDATAS (INNO, STOREID, GOODSID, SUBNO, GOODSNO, GOODSNAME, QTY, "
                  "PRICE, DISCOUNT, QTYT1, QTYT2, Qtyt3, UNITID, UNIT, QTYU, PRICEU, InputType) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 100, 0, 0, 0, 3, '個', ?, ?, 'N')");
        Stmt stock(db,
                   "UPDATE STOCK SET STOCKQTY = STOCKQTY + ?, INDATE = ? WHERE STOREID = ? AND "
                   "GOODSID = ?");
        Stmt cost(db, "UPDATE GOODS SET GOODSCOST = ? WHERE GOODSID = ?");
        Stmt amount(db,
                    "UPDATE CUSFAC SET AMOUNT = AMOUNT + ?, NOWMONEY = NOWMONEY + ?, BUYDATE = ? "
                    "WHERE CUSFACID = ?");
        Stmt history(db,
                     "UPDATE HISTORY SET InDate = ?, InPrice = ?, InUpdDate = ? WHERE CUSFACID = "
                     "? AND GOODSID = ?");
        Stmt newHistory(db,
                        "INSERT INTO HISTORY (CUSFACID, GOODSID, InDate, InPrice, InUpdDate) "
                        "VALUES (?, ?, ?, ?, ?)");
        for (auto _ : state) {
            state.PauseTiming();
            const int n = typed++;
            s.NextDay();
            const QByteArray date = RocToday(s.Today()).toUtf8();
            const QByteArray stamp =
                s.Today().toString(Qt::ISODate).toUtf8() + QByteArrayLiteral(" 10:00:00.000");
            const QByteArray no = rawNo(n).toUtf8();
            const int vendor = s.VendorId(n);
            const std::vector<Line> lines = rawLines(s, n);
            state.ResumeTiming();
            exec(db, "BEGIN IMMEDIATE");
            double sum = 0;
            for (int j = 0; j < kLines; ++j) {
                const Line& l = lines[static_cast<size_t>(j)];
                // SUBNO holds one character (the server enforces it).
                line << no << ShopInstallation::kStoreId << l.goodsId << QString::number(j % 10)
                     << l.goodsNo << l.goodsName << l.qty << l.price << l.qty << l.price;
                line.run();
                stock << l.qty << date << ShopInstallation::kStoreId << l.goodsId;
                stock.run();
                cost << l.price << l.goodsId;
                cost.run();
                history << date << l.price << stamp << vendor << l.goodsId;
                if (history.run() == 0) {
                    newHistory << vendor << l.goodsId << date << l.price << stamp;
                    newHistory.run();
                }
                sum += l.qty * l.price;
            }
            header << no << date << vendor << ShopInstallation::PartnerNo(vendor) << sum
                   << sum * 1.05;
            header.run();
            amount << sum << sum * 1.05 << date << vendor;
            amount.run();
            exec(db, "COMMIT");
        }
    } catch (const std::exception& e) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        state.SkipWithError(e.what());
    }
}

// --- on a database server

std::unique_ptr<ServerShop> currentServer;

void dropServerShop() { currentServer.reset(); }

// The server copy takes the installation over: the embedded cases of its size run before it.
ServerShop& serverShop(const ShopSize& size) {
    if (!currentServer || std::string(currentServer->label()) != size.label) {
        currentServer.reset();
        shop(size);
        currentServer = std::make_unique<ServerShop>(std::move(current));
    }
    return *currentServer;
}

// A statement prepared once on the raw connection, its values sent as text.
class PgStmt {
  public:
    PgStmt(PGconn* conn, const char* sql) : conn_(conn), name_(QByteArray::number(++count_)) {
        // The server numbers its parameters: ? becomes $1, $2, ...
        QByteArray numbered;
        int mark = 0;
        for (const char* c = sql; *c; ++c)
            numbered += *c == '?' ? '$' + QByteArray::number(++mark) : QByteArray(1, *c);
        PGresult* r = PQprepare(conn, name_.constData(), numbered.constData(), 0, nullptr);
        check(r, PGRES_COMMAND_OK);
        PQclear(r);
    }
    PgStmt& operator<<(double v) { return add(QByteArray::number(v, 'g', 17)); }
    PgStmt& operator<<(int v) { return add(QByteArray::number(v)); }
    PgStmt& operator<<(const QByteArray& v) { return add(v); }
    PgStmt& operator<<(const QString& v) { return add(v.toUtf8()); }
    // Runs the statement; the rows it changed.
    int run() {
        std::vector<const char*> values;
        for (const QByteArray& v : values_) values.push_back(v.constData());
        PGresult* r = PQexecPrepared(conn_, name_.constData(), static_cast<int>(values.size()),
                                     values.data(), nullptr, nullptr, 0);
        values_.clear();
        check(r, PGRES_COMMAND_OK);
        const int changed = std::atoi(PQcmdTuples(r));
        PQclear(r);
        return changed;
    }
    // Queues the statement on a connection in pipeline mode; its result is read by drain.
    void send() {
        std::vector<const char*> values;
        for (const QByteArray& v : values_) values.push_back(v.constData());
        const int sent = PQsendQueryPrepared(conn_, name_.constData(), int(values.size()),
                                             values.data(), nullptr, nullptr, 0);
        values_.clear();
        if (!sent) throw std::runtime_error(PQerrorMessage(conn_));
    }
    static void exec(PGconn* conn, const char* sql) {
        check(PQexec(conn, sql), PGRES_COMMAND_OK, true);
    }
    // Queues a statement without values.
    static void send(PGconn* conn, const char* sql) {
        if (!PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0))
            throw std::runtime_error(PQerrorMessage(conn));
    }
    // Ends the queue with a sync and reads every result up to it; the first error is thrown.
    static void drain(PGconn* conn) {
        if (!PQpipelineSync(conn)) throw std::runtime_error(PQerrorMessage(conn));
        std::string error;
        for (int nulls = 0; nulls < 2;) {
            PGresult* r = PQgetResult(conn);
            if (!r) {
                ++nulls;
                continue;
            }
            nulls = 0;
            const ExecStatusType status = PQresultStatus(r);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK &&
                status != PGRES_PIPELINE_SYNC && error.empty())
                error = status == PGRES_PIPELINE_ABORTED ? "aborted" : PQresultErrorMessage(r);
            PQclear(r);
            if (status == PGRES_PIPELINE_SYNC) break;
        }
        if (!error.empty()) throw std::runtime_error(error);
    }

  private:
    PgStmt& add(QByteArray v) {
        values_.push_back(std::move(v));
        return *this;
    }
    static void check(PGresult* r, ExecStatusType want, bool clear = false) {
        if (PQresultStatus(r) != want) {
            const std::string message = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(message);
        }
        if (clear) PQclear(r);
    }
    PGconn* conn_;
    QByteArray name_;
    std::vector<QByteArray> values_;
    static inline int count_ = 0;
};

void layerFinishSlipServer(benchmark::State& state, bool saveOnly) {
    try {
        ServerShop& s = serverShop(kBase);
        const long before = s.count("OUTDATA");
        {
            const RoundTripProfile profile(
                s.database(), saveOnly ? "layer/finish_slip20_server" : "typing/slip20_server");
            finishOn<TOutdataRules, typeSlip>(state, s.embedded(), s.context(), saveOnly);
        }
        // The slips reached the server, not the installation they were copied from.
        if (!state.error_occurred() && s.count("OUTDATA") - before != state.iterations())
            state.SkipWithError("the finished slips are not on the server");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The tables a slip writes, copied with their rows and keys but none of the layer's checks, in a
// schema of their own that the raw side writes to.
void plainTables(PGconn* db) {
    PgStmt::exec(db, "SET client_min_messages = warning");
    PgStmt::exec(db, "DROP SCHEMA IF EXISTS plain CASCADE");
    PgStmt::exec(db, "CREATE SCHEMA plain");
    for (const char* t : {"OUTDATA", "OUTDATAS", "STOCK", "CUSFAC", "HISTORY"}) {
        const std::string make = std::string("CREATE TABLE plain.") + t + " (LIKE public." + t +
                                 " INCLUDING ALL EXCLUDING CONSTRAINTS)";
        PgStmt::exec(db, make.c_str());
        const std::string fill =
            std::string("INSERT INTO plain.") + t + " SELECT * FROM public." + t;
        PgStmt::exec(db, fill.c_str());
    }
    // The layer numbers SQNO (and the row id beside it) by a trigger of its own: here a plain
    // sequence default does it.
    PgStmt::exec(db,
                 "DO $$ DECLARE r record; s text; BEGIN FOR r IN SELECT table_name, column_name "
                 "FROM information_schema.columns WHERE table_schema = 'plain' AND "
                 "lower(column_name) IN ('sqno', 'rowid') AND column_default IS NULL LOOP "
                 "s := format('plain.%I', r.table_name || '$' || r.column_name); "
                 "EXECUTE format('CREATE SEQUENCE %s', s); "
                 "EXECUTE format('SELECT setval(%L, COALESCE((SELECT MAX(%I) FROM plain.%I), 0) + "
                 "1, false)', s, r.column_name, r.table_name); "
                 "EXECUTE format('ALTER TABLE plain.%I ALTER COLUMN %I SET DEFAULT nextval(%L)', "
                 "r.table_name, r.column_name, s); END LOOP; END $$");
    PgStmt::exec(db, "ANALYZE");
}

// The limit of a server save: the writes of finishing a slip, as rawFinishSlipOn makes them, sent
// in one pipeline (one round trip) to tables without the layer's checks; the price history's
// update-or-insert is one statement so that nothing waits for a reply.
void rawFinishSlipServer(benchmark::State& state) {
    PGconn* db = nullptr;
    try {
        ServerShop& s = serverShop(kBase);
        ShopInstallation& shop = s.embedded();
        db = s.raw();
        plainTables(db);
        PgStmt::exec(db, "SET search_path = plain, public");
        PgStmt header(db, kRawSlipHeader);
        PgStmt line(db, kRawSlipLine);
        PgStmt stock(db, kRawSlipStock);
        PgStmt amount(db, kRawSlipAmount);
        PgStmt history(db,
                       (std::string("WITH u AS (") + kRawSlipHistory +
                        " RETURNING 1) "
                        "INSERT INTO HISTORY (CUSFACID, GOODSID, OutDate, QTYBASE, DISCOUNT, "
                        "OutPrice) SELECT ?::float8, ?::float8, ?::text, ?::float8, 100, ?::float8 "
                        "WHERE NOT EXISTS (SELECT 1 FROM u)")
                           .c_str());
        for (auto _ : state) {
            const RawSlip slip = nextRawSlip(state, shop);
            if (!PQenterPipelineMode(db)) throw std::runtime_error(PQerrorMessage(db));
            PgStmt::send(db, "BEGIN");
            for (int j = 0; j < kLines; ++j) {
                bindLine(line, stock, slip, j);
                line.send();
                stock.send();
                const Line& l = slip.lines[static_cast<size_t>(j)];
                history << slip.date << l.qty << l.price << slip.customer << l.goodsId
                        << slip.customer << l.goodsId << slip.date << l.qty << l.price;
                history.send();
            }
            bindHeader(header, amount, slip);
            header.send();
            amount.send();
            PgStmt::send(db, "COMMIT");
            PgStmt::drain(db);
            PQexitPipelineMode(db);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    if (db) {
        PQexitPipelineMode(db);
        if (PQtransactionStatus(db) != PQTRANS_IDLE) PQclear(PQexec(db, "ROLLBACK"));
        PQclear(PQexec(db, "RESET search_path"));
    }
}

void openSlipFormServer(benchmark::State& state, const ShopSize& size) {
    try {
        openOn<TOutdataRules>(state, serverShop(size).context());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// --- moving the installation to a server database

// A fresh database on the bench server for each move, under the alias MOVE.
struct MoveTarget {
    ServerTestDatabase db;
    std::unique_ptr<TDatabase> layer;
    MoveTarget() {
        AliasConfig::SetAliasParams(QStringLiteral("MOVE"),
                                    {{QStringLiteral("SERVER"), db.conninfo()}});
        TDatabase::CreateServerDatabase(db.conninfo());
        layer = std::make_unique<TDatabase>(QStringLiteral("MOVETO"), QStringLiteral("MOVE"));
    }
    // Only the target closes: releasing every database would close the source installation
    // that the cases after this one still copy from. The server drops the target with its
    // connection.
    ~MoveTarget() { layer.reset(); }
};

// The move command's work: every table copied into an empty server database, then the checks
// of both sides compared.
void layerMoveShopServer(benchmark::State& state) {
    try {
        ShopInstallation& s = shop(kBase);
        benchserver::ThrowawayServer::EnsureRunning();
        for (auto _ : state) {
            state.PauseTiming();
            auto target = std::make_unique<MoveTarget>();
            state.ResumeTiming();
            CopyDatabase(s.database(), *target->layer);
            if (!DifferingTables(DatabaseChecks(s.database()), DatabaseChecks(*target->layer))
                     .isEmpty())
                state.SkipWithError("the copy does not check equal");
            state.PauseTiming();
            target.reset();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// A value of a SQLite column in the server's COPY text format.
void copyText(sqlite3_stmt* st, int i, QByteArray& line) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL:
            line += "\\N";
            return;
        case SQLITE_INTEGER:
            line += QByteArray::number(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
            return;
        case SQLITE_FLOAT:
            line += QByteArray::number(sqlite3_column_double(st, i), 'g', 17);
            return;
        default:
            for (const char* c = reinterpret_cast<const char*>(sqlite3_column_text(st, i)); *c;
                 ++c) {
                if (*c == '\\' || *c == '\t' || *c == '\n' || *c == '\r') line += '\\';
                line += *c == '\t' ? 't' : *c == '\n' ? 'n' : *c == '\r' ? 'r' : *c;
            }
    }
}

// The same rows sent with COPY over one libpq connection, then each table's row count and number
// sums read on both sides.
void rawMoveShopServer(benchmark::State& state) {
    PGconn* pg = nullptr;
    try {
        ShopInstallation& s = shop(kBase);
        benchserver::ThrowawayServer::EnsureRunning();
        for (auto _ : state) {
            state.PauseTiming();
            zelvar::db::Store* source = s.database().ensureStore();
            auto target = std::make_unique<MoveTarget>();
            pg = PQconnectdb(target->db.conninfo().toUtf8().constData());
            state.ResumeTiming();
            // The tables and indexes by the layer's own statements on both sides.
            struct Table {
                QString name;
                QStringList columns, numbers;
            };
            std::vector<Table> tables;
            zelvar::db::Handle& out = target->layer->ensureStore()->main();
            for (const QString& name : source->tableNames()) {
                TableDef def = *source->table(name);
                def.name = name;
                zelvar::db::catalog::create(out, def);
                Table t{name, {}, {}};
                for (const FieldDef& f : def.fields) {
                    t.columns << f.name.toUpper();
                    if (f.type == ftFloat || f.type == ftCurrency || f.type == ftSmallint ||
                        f.type == ftInteger || f.type == ftAutoInc)
                        t.numbers << f.name.toUpper();
                }
                tables.push_back(t);
            }
            target->layer.reset();
            PgStmt::exec(pg, "BEGIN");
            for (const Table& t : tables) {
                const QByteArray cols = t.columns.join(QStringLiteral(", ")).toUtf8();
                sqlite3_stmt* read = nullptr;
                sqlite3_prepare_v2(
                    s.raw(),
                    "SELECT rowid, " + cols + " FROM " + t.name.toUtf8() + " ORDER BY rowid", -1,
                    &read, nullptr);
                PGresult* r = PQexec(pg, "COPY " + t.name.toLower().toUtf8() + " (rowid, " +
                                             cols.toLower() + ") FROM STDIN");
                if (PQresultStatus(r) != PGRES_COPY_IN)
                    throw std::runtime_error(PQerrorMessage(pg));
                PQclear(r);
                QByteArray line;
                while (sqlite3_step(read) == SQLITE_ROW) {
                    line.clear();
                    for (int i = 0; i <= t.columns.size(); ++i) {
                        if (i) line += '\t';
                        copyText(read, i, line);
                    }
                    line += '\n';
                    PQputCopyData(pg, line.constData(), static_cast<int>(line.size()));
                }
                sqlite3_finalize(read);
                PQputCopyEnd(pg, nullptr);
                r = PQgetResult(pg);
                const bool copied = PQresultStatus(r) == PGRES_COMMAND_OK;
                PQclear(r);
                if (!copied) throw std::runtime_error(PQerrorMessage(pg));
            }
            PgStmt::exec(pg, "COMMIT");
            for (const Table& t : tables) {
                QByteArray lite = "SELECT COUNT(*)", server = "SELECT COUNT(*)";
                for (const QString& n : t.numbers) {
                    lite += ", total(" + n.toUtf8() + ")";
                    server += ", COALESCE(SUM(" + n.toLower().toUtf8() + "), 0)";
                }
                sqlite3_stmt* a = nullptr;
                sqlite3_prepare_v2(s.raw(), lite + " FROM " + t.name.toUtf8(), -1, &a, nullptr);
                sqlite3_step(a);
                PGresult* b = PQexec(pg, server + " FROM " + t.name.toLower().toUtf8());
                for (int i = 0; i <= t.numbers.size(); ++i)
                    if (std::abs(sqlite3_column_double(a, i) - std::atof(PQgetvalue(b, 0, i))) >
                        1e-6 * std::max(1.0, std::abs(sqlite3_column_double(a, i))))
                        state.SkipWithError("the raw copy does not check equal");
                sqlite3_finalize(a);
                PQclear(b);
            }
            state.PauseTiming();
            PQfinish(pg);
            pg = nullptr;
            target.reset();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        if (pg) PQfinish(pg);
        state.SkipWithError(e.what());
    }
}

// A benchmark of a finishing case: a fixed number of documents.
benchmark::internal::Benchmark* finishCase(const std::string& name,
                                           std::function<void(benchmark::State&)> fn,
                                           int iterations) {
    return benchmark::RegisterBenchmark(name.c_str(), std::move(fn))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
}

void registerAll() {
    // Each registers one case by its name.
    const auto slip = [](const std::string& name, const ShopSize& size, const char* synchronous,
                         int iterations, bool saveOnly) {
        finishCase(
            name,
            [name, &size, synchronous, saveOnly](benchmark::State& st) {
                layerFinish<TOutdataRules, typeSlip>(st, size, synchronous, name, saveOnly);
            },
            iterations);
    };
    const auto receiving = [](const std::string& name, const ShopSize& size,
                              const char* synchronous, int iterations, bool saveOnly) {
        finishCase(
            name,
            [name, &size, synchronous, saveOnly](benchmark::State& st) {
                layerFinish<TIndataRules, typeReceiving>(st, size, synchronous, name, saveOnly);
            },
            iterations);
    };
    // The save that finishes a typed document against the same writes as raw statements.
    slip("layer/finish_slip20", kBase, "FULL", kFinishIterations, true);
    finishCase("raw/finish_slip20", rawFinishSlip, kFinishIterations);
    receiving("layer/finish_receiving20", kBase, "FULL", kFinishIterations, true);
    // Typing a slip and finishing it, as its user waits for it: against the same on the server.
    slip("typing/slip20", kBase, "FULL", kFinishIterations, false);
    finishCase("raw/finish_receiving20", rawFinishReceiving, kFinishIterations);
    // The move command on the base installation, before a server copy takes it over.
    finishCase("layer/move_shop_server", layerMoveShopServer, 3);
    finishCase("raw/move_shop_server", rawMoveShopServer, 3);
    finishCase(
        "layer/finish_slip20_server", [](benchmark::State& st) { layerFinishSlipServer(st, true); },
        kFinishIterations);
    finishCase("raw/finish_slip20_server", rawFinishSlipServer, kFinishIterations);
    finishCase(
        "typing/slip20_server", [](benchmark::State& st) { layerFinishSlipServer(st, false); },
        kFinishIterations);
    for (const char* mode : {"FULL", "NORMAL"}) {
        const std::string side = mode[0] == 'F' ? "syncfull" : "syncnormal";
        slip(side + "/finish_slip20", kBase, mode, kFinishIterations, true);
        receiving(side + "/finish_receiving20", kBase, mode, kFinishIterations, true);
    }
    // Entering and finishing, as a user waits for it, at each shop size.
    for (const ShopSize& size : kSizes) {
        const std::string side = std::string("scale") + size.label;
        slip(side + "/finish_slip20", size, "FULL", kScaleFinishIterations, false);
        receiving(side + "/finish_receiving20", size, "FULL", kScaleFinishIterations, false);
        for (const bool sales : {true, false}) {
            const std::string name = side + (sales ? "/open_slip_form" : "/open_receiving_form");
            benchmark::RegisterBenchmark(name.c_str(), [name, &size, sales](benchmark::State& st) {
                if (sales)
                    layerOpen<TOutdataRules>(st, size, name);
                else
                    layerOpen<TIndataRules>(st, size, name);
            })->Unit(benchmark::kMillisecond);
        }
        // Last of its size: the server copy takes the installation over.
        const std::string name = side + "/open_slip_form_server";
        benchmark::RegisterBenchmark(name.c_str(), [&size](benchmark::State& st) {
            openSlipFormServer(st, size);
        })->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Application app(argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    dropServerShop();
    current.reset();
    benchmark::Shutdown();
    return 0;
}
