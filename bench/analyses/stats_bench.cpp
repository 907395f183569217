// The period statistics over a shop of 100,000 sales slips: one busy customer's lines, every
// customer's gross profit and every goods item's gross profit through the report rules, each
// against one SQL statement giving the same rows, prepared and stepped in-process.
//   scale10k/ and scale100k/ of party_detail_per_row and all_customers_gp_per_row: the time per
//   row read (a listed line of the busiest customer; a document line summed into every
//   customer's totals) in a shop of 10,000 and of 100,000 slips, so that 100k/10k tells whether
//   the reports stay flat per row as the shop grows.
//   The _server cases: every customer's and every goods item's gross profit on the 100,000-slip
//   shop's copy on a database server (benchserver.h), against the same grouped statement
//   prepared on a raw libpq connection.
//   doc_prefix_search: the sales slips' query dialog finding the busiest customer's slips by the
//   start of the number typed in lower case, against its statement stepped raw (on the server,
//   the layer's translation of it, which the search index serves).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "analyses/goods/goodsprofit.h"
#include "analyses/party/partyreports.h"
#include "bench/benchfolder.h"
#include "bench/documents/servershop.h"
#include "bench/documents/shopinstallation.h"
#include "bench/rawpgstatement.h"
#include "bench/rawstatement.h"
#include "core/boundstatement.h"
#include "documents/docquery.h"
#include "platform/db/database.h"
#include "platform/db/engine/handle.h"
#include "platform/db/server/pgdialect.h"
#include "platform/db/sqlite/sqliteconnection.h"
#include "platform/db/store.h"
#include "platform/ui/application.h"
#include "sales/salesprints.h"

namespace {

constexpr ShopSize kShop{"100k", 100000, 2000, 400, 100};
const StatPeriod kAll{"000/00/00", "999/12/31"};

SmallThenLargeShop shops(ShopSize{"10k", 10000, 2000, 400, 100}, kShop);
ShopInstallation& smallShop() { return shops.small(); }
ShopInstallation& shop() { return shops.large(); }

// The customer with the most slips of a shop.
QString busyCustomer(ShopInstallation& s) {
    static std::map<const ShopInstallation*, QString> found;
    auto it = found.find(&s);
    if (it == found.end())
        it = found
                 .emplace(&s, ReadRows(s.database(),
                                       "SELECT CUSFACNO FROM OUTDATA GROUP BY CUSFACNO ORDER BY "
                                       "COUNT(*) DESC LIMIT 1")
                                  .text(0, "CUSFACNO"))
                 .first;
    return it->second;
}
QString busyCustomer() { return busyCustomer(shop()); }

// The document lines of a shop's slips and returns: the rows every customer's totals sum.
int documentLines(ShopInstallation& s) {
    return int(ScalarBound(s.database(),
                           "SELECT (SELECT COUNT(*) FROM OUTDATAS) + (SELECT "
                           "COUNT(*) FROM OUTDATBS)"));
}

// The time of one run divided by the rows it read (manual time).
void perRow(benchmark::State& state, const std::function<int()>& work,
            const std::function<int()>& rowsRead) {
    int rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        rows = std::max(1, rowsRead());
        state.SetIterationTime(took.count() / rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void partyDetailPerRow(benchmark::State& state, ShopInstallation& s) {
    int rows = 0;
    perRow(
        state,
        [&] {
            rows = QueryPartyLines(s.database(), PartySide::Customer, kAll, busyCustomer(s), "%")
                       .rows.size();
            return rows;
        },
        [&] { return rows; });
}

void allCustomersPerRow(benchmark::State& state, ShopInstallation& s) {
    const int lines = documentLines(s);
    perRow(
        state,
        [&] { return QueryAllParties(s.database(), PartySide::Customer, kAll, false).rows.size(); },
        [&] { return lines; });
}

void run(benchmark::State& state, const std::function<int()>& work) {
    int rows = 0;
    for (auto _ : state) rows = work();
    state.SetLabel(std::to_string(rows) + " rows");
}

void layerPartyDetail(benchmark::State& state) {
    run(state, [] {
        return QueryPartyLines(shop().database(), PartySide::Customer, kAll, busyCustomer(), "%")
            .rows.size();
    });
}

void rawPartyDetail(benchmark::State& state) {
    RawStatement s(
        shop().raw(),
        "SELECT H.OUTNO, H.OUTDATE, L.SUBNO, H.GETWAY, L.QTYU, L.PRICEU, H.CUSFACNO, L.GOODSNO, "
        "L.GOODSNAME, L.UNIT, L.NOTE, L.QTYU * L.PRICEU * L.DISCOUNT / 100, L.QTYU * L.PRICEU * "
        "L.DISCOUNT / 100 * H.TAX / 100 FROM OUTDATA H JOIN OUTDATAS L ON L.OUTNO = H.OUTNO WHERE "
        "H.CUSFACNO LIKE :P AND H.OUTDATE >= :D1 AND H.OUTDATE <= :D2 UNION ALL SELECT H.OUTBNO, "
        "H.OUTBDATE, L.SUBNO, H.PAYWAY, -L.QTYU, L.PRICEU, H.CUSFACNO, L.GOODSNO, L.GOODSNAME, "
        "L.UNIT, L.NOTE, -(L.QTYU * L.PRICEU * L.DISCOUNT / 100), -(L.QTYU * L.PRICEU * L.DISCOUNT "
        "/ 100) * H.TAX / 100 FROM OUTDATB H JOIN OUTDATBS L ON L.OUTBNO = H.OUTBNO JOIN GOODS G "
        "ON "
        "G.GOODSNO = L.GOODSNO WHERE H.CUSFACNO LIKE :P AND H.OUTBDATE >= :D1 AND H.OUTBDATE <= "
        ":D2 "
        "ORDER BY 2, 1, 3");
    s.bind({{"P", busyCustomer()}, {"D1", kAll.start}, {"D2", kAll.end}});
    run(state, [&] { return int(s.run()); });
}

void layerAllCustomers(benchmark::State& state) {
    run(state, [] {
        return QueryAllParties(shop().database(), PartySide::Customer, kAll, false).rows.size();
    });
}

// Every customer's gross profit as one grouped statement (the raw side on either engine).
const QString kAllCustomersSql =
    "SELECT COALESCE(C.CUSFACNO, ''), COALESCE(C.CORP, ''), SUM(ST), SUM(SV) FROM (SELECT "
    "H.CUSFACNO AS NO, L.QTYU * L.PRICEU * L.DISCOUNT / 100 AS ST, L.QTYU * L.PRICEU * "
    "L.DISCOUNT / 100 - L.QTY * L.GOODSCOST AS SV FROM OUTDATA H JOIN OUTDATAS L ON L.OUTNO = "
    "H.OUTNO WHERE H.OUTDATE >= :D1 AND H.OUTDATE <= :D2 UNION ALL SELECT H.CUSFACNO, -(L.QTYU "
    "* "
    "L.PRICEU * L.DISCOUNT / 100), -(L.QTYU * L.PRICEU * L.DISCOUNT / 100 - L.QTY * "
    "L.GOODSCOST) FROM OUTDATB H JOIN OUTDATBS L ON L.OUTBNO = H.OUTBNO WHERE H.OUTBDATE >= "
    ":D1 "
    "AND H.OUTBDATE <= :D2) T LEFT JOIN CUSFAC C ON C.CUSFACNO = T.NO GROUP BY 1, 2 ORDER BY 4 "
    "DESC, 3 DESC";

void rawAllCustomers(benchmark::State& state) {
    RawStatement s(shop().raw(), kAllCustomersSql);
    s.bind({{"D1", kAll.start}, {"D2", kAll.end}});
    run(state, [&] { return int(s.run()); });
}

void layerGoodsProfit(benchmark::State& state) {
    run(state,
        [] { return QueryGoodsProfit(shop().database(), kAll, ProfitOrder::Profit).rows.size(); });
}

// Every goods item's gross profit as one grouped statement.
const QString kGoodsProfitSql =
    "SELECT GOODSNO, GOODSNAME, SUM(Q), SUM(P), SUM(S) FROM (SELECT L.GOODSNO, L.GOODSNAME, "
    "L.QTY AS Q, L.PRICE * L.QTY * L.DISCOUNT / 100 AS P, L.PRICE * L.QTY * L.DISCOUNT / 100 - "
    "L.GOODSCOST * L.QTY AS S FROM OUTDATA H JOIN OUTDATAS L ON L.OUTNO = H.OUTNO WHERE "
    "H.OUTDATE >= :D1 AND H.OUTDATE <= :D2 UNION ALL SELECT L.GOODSNO, L.GOODSNAME, -L.QTY, "
    "-(L.PRICE * L.QTY * L.DISCOUNT / 100), -(L.PRICE * L.QTY * L.DISCOUNT / 100 - L.GOODSCOST "
    "* L.QTY) FROM OUTDATB H JOIN OUTDATBS L ON L.OUTBNO = H.OUTBNO WHERE H.OUTBDATE >= :D1 "
    "AND "
    "H.OUTBDATE <= :D2 UNION ALL SELECT L.GOODSNO, G.GOODSNAME, L.QTY, L.PRICE * L.QTY * "
    "L.PERCENT / 100, L.PRICE * L.QTY * L.PERCENT / 100 - L.GOODSCOST * L.QTY FROM RETAILS H "
    "JOIN RETAILSS L ON L.SALENO = H.SALENO JOIN GOODS G ON G.GOODSNO = L.GOODSNO WHERE "
    "H.SALEDATE >= :D1 AND H.SALEDATE <= :D2 AND H.SALEDATE <> '') T GROUP BY 1, 2 ORDER BY "
    "5 DESC";

void rawGoodsProfit(benchmark::State& state) {
    RawStatement s(shop().raw(), kGoodsProfitSql);
    s.bind({{"D1", kAll.start}, {"D2", kAll.end}});
    run(state, [&] { return int(s.run()); });
}

// --- the same on a database server: the 100,000-slip shop's copy, after the cases on its file

std::unique_ptr<ServerShop> server;
ServerShop& serverShop() {
    if (!server) server = std::make_unique<ServerShop>(shops.takeLarge());
    return *server;
}

void layerAllCustomersServer(benchmark::State& state) {
    TDatabase& db = serverShop().database();
    run(state, [&] { return QueryAllParties(db, PartySide::Customer, kAll, false).rows.size(); });
}

void rawAllCustomersServer(benchmark::State& state) {
    RawPgStatement s(serverShop().raw(), kAllCustomersSql);
    s.bind({{"D1", kAll.start}, {"D2", kAll.end}});
    run(state, [&] { return int(s.run()); });
}

void layerGoodsProfitServer(benchmark::State& state) {
    TDatabase& db = serverShop().database();
    run(state, [&] { return QueryGoodsProfit(db, kAll, ProfitOrder::Profit).rows.size(); });
}

void rawGoodsProfitServer(benchmark::State& state) {
    // The goods' name is in Big5 order on the server and the lines' names are not: the server
    // groups the names of both as the layer says them, in "C" (else it cannot tell which order
    // the joined column groups in).
    QString sql = kGoodsProfitSql;
    sql.replace(QStringLiteral("G.GOODSNAME,"), QStringLiteral("G.GOODSNAME COLLATE \"C\","));
    RawPgStatement s(serverShop().raw(), sql);
    s.bind({{"D1", kAll.start}, {"D2", kAll.end}});
    run(state, [&] { return int(s.run()); });
}

// --- the sales slips' query dialog: the slips of a customer number's start, typed in lower case

// The dialog's statement for the busiest customer's number as typed, sorted as the dialog opens.
TBuiltQuery prefixSearch(ShopInstallation& s) {
    const TDocSearch search = OutdataQueryKind().search;
    int field = 0;
    while (field < int(search.fields.size()) &&
           search.fields[size_t(field)].column != QLatin1String("OUT.CUSFACNO"))
        ++field;
    return BuildSearch(search, field, {busyCustomer(s).toLower()}, 0);
}

int readAll(TDatabase& db, const TBuiltQuery& q) {
    int rows = 0;
    for (auto r = OpenBound(db, q.sql, q.params); !r->Eof(); r->Next()) ++rows;
    return rows;
}

// The file's plan of q with its values bound (SQLite plans a LIKE prefix with the value).
QStringList filePlan(sqlite3* db, const TBuiltQuery& q);

// The text of the search the layer prepares for q on the file (what it translated q to), caught
// on the layer's own connection as the layer runs q once, and that connection.
std::pair<QString, sqlite3*> layerStatement(TDatabase& db, const TBuiltQuery& q) {
    auto* file =
        dynamic_cast<zelvar::db::SqliteConnection*>(&db.ensureStore()->main().connection());
    if (!file) return {};
    QString text;
    sqlite3_trace_v2(
        file->db(), SQLITE_TRACE_STMT,
        [](unsigned, void* out, void* s, void*) {
            const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(s)));
            if (sql.contains(QStringLiteral(" LIKE "))) *static_cast<QString*>(out) = sql;
            return 0;
        },
        &text);
    readAll(db, q);
    sqlite3_trace_v2(file->db(), 0, nullptr, nullptr);
    return {text, file->db()};
}

void layerPrefixSearch(benchmark::State& state) {
    const TBuiltQuery q = prefixSearch(shop());
    // The layer's own statement, planned on its own connection with the value bound, reads the
    // slips through the customer number's search index as the raw side does: else the case times
    // a walk of every slip.
    TBuiltQuery prepared = q;
    sqlite3* db = nullptr;
    std::tie(prepared.sql, db) = layerStatement(shop().database(), q);
    const QStringList plan = db ? filePlan(db, prepared) : QStringList{};
    if (!plan.join(QLatin1Char('\n')).contains(QStringLiteral("OUTDATA_CUSFACNO_SEARCH"))) {
        state.SkipWithError(("the layer reads no search index: " + plan.join(QStringLiteral(" | ")))
                                .toStdString()
                                .c_str());
        return;
    }
    run(state, [&] { return readAll(shop().database(), q); });
}

QStringList filePlan(sqlite3* db, const TBuiltQuery& q) {
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (const auto& [name, value] : q.params) {
        const int i =
            sqlite3_bind_parameter_index(s, (QLatin1Char(':') + name).toUtf8().constData());
        const QByteArray text = value.toString().toUtf8();
        if (i > 0) sqlite3_bind_text(s, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    QStringList plan;
    while (sqlite3_step(s) == SQLITE_ROW)
        plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    sqlite3_finalize(s);
    return plan;
}

void rawPrefixSearch(benchmark::State& state) {
    const TBuiltQuery q = prefixSearch(shop());
    // The limit the layer is measured against reads the slips through the customer number's
    // search index: a walk of every slip's number would be no limit.
    const QStringList plan = filePlan(shop().raw(), q);
    if (!plan.join(QLatin1Char('\n')).contains(QStringLiteral("OUTDATA_CUSFACNO_SEARCH"))) {
        state.SkipWithError(
            ("no search index read: " + plan.join(QStringLiteral(" | "))).toStdString().c_str());
        return;
    }
    RawStatement s(shop().raw(), q.sql);
    s.bind(q.params);
    run(state, [&] { return int(s.run()); });
}

void layerPrefixSearchServer(benchmark::State& state) {
    const TBuiltQuery q = prefixSearch(serverShop().embedded());
    run(state, [&] { return readAll(serverShop().database(), q); });
}

// The server's text of the same statement (its LIKE on the lower case the search index holds),
// its values named again as the raw statement binds them.
void rawPrefixSearchServer(benchmark::State& state) {
    const TBuiltQuery q = prefixSearch(serverShop().embedded());
    const zelvar::db::pg::Text t = zelvar::db::pg::translate(q.sql);
    QString sql = t.statements.value(0);
    for (size_t i = t.parameters.size(); i-- > 0;)
        sql.replace(QStringLiteral("$%1").arg(i + 1), t.parameters[i]);
    RawPgStatement s(serverShop().raw(), sql);
    s.bind(q.params);
    run(state, [&] { return int(s.run()); });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Application app(argc, argv);
    // The 10,000-slip shop first: benchmarks run in registration order, one shop at a time.
    const struct {
        const char* name;
        void (*fn)(benchmark::State&, ShopInstallation&);
    } perRowCases[] = {{"party_detail_per_row", partyDetailPerRow},
                       {"all_customers_gp_per_row", allCustomersPerRow}};
    auto perRowAt = [&](const char* size, ShopInstallation& (*shopOf)()) {
        for (const auto& c : perRowCases)
            benchmark::RegisterBenchmark(
                (std::string("scale") + size + "/" + c.name).c_str(),
                [f = c.fn, shopOf](benchmark::State& st) { f(st, shopOf()); })
                ->Unit(benchmark::kMicrosecond)
                ->UseManualTime()
                ->Iterations(3);
    };
    perRowAt("10k", smallShop);
    using Case = std::pair<const char*, void (*)(benchmark::State&)>;
    auto register100k = [](std::initializer_list<Case> cases) {
        for (const auto& [name, fn] : cases)
            benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(3);
    };
    register100k({{"layer/party_detail_100k", layerPartyDetail},
                  {"raw/party_detail_100k", rawPartyDetail},
                  {"layer/all_customers_gp_100k", layerAllCustomers},
                  {"raw/all_customers_gp_100k", rawAllCustomers},
                  {"layer/goods_gp_100k", layerGoodsProfit},
                  {"raw/goods_gp_100k", rawGoodsProfit},
                  {"layer/doc_prefix_search_100k", layerPrefixSearch},
                  {"raw/doc_prefix_search_100k", rawPrefixSearch}});
    perRowAt("100k", shop);
    register100k({{"layer/all_customers_gp_server_100k", layerAllCustomersServer},
                  {"raw/all_customers_gp_server_100k", rawAllCustomersServer},
                  {"layer/goods_gp_server_100k", layerGoodsProfitServer},
                  {"raw/goods_gp_server_100k", rawGoodsProfitServer},
                  {"layer/doc_prefix_search_server_100k", layerPrefixSearchServer},
                  {"raw/doc_prefix_search_server_100k", rawPrefixSearchServer}});
    benchmark::RunSpecifiedBenchmarks();
    server.reset();
    shops.clear();
    benchmark::Shutdown();
    return 0;
}
