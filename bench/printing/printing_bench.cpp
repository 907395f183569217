// The stock movement ledger and the monthly stock report at shop size: 5,000 goods and 100,000
// movement lines over a year, through the list rules against the same figures from one statement
// per report prepared once in process on the same file; and the ledger on 1,000 lines against
// 100,000, which a build that grows with the lines and not with the goods keeps near 100.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <map>
#include <memory>
#include <stdexcept>

#include "app/alltables.h"
#include "bench/benchfolder.h"
#include "bench/benchmain.h"
#include "bench/rawstatement.h"
#include "platform/db/schema/schemaregistry.h"
#include "printing/lists/movementkinds.h"
#include "printing/lists/stockledger.h"

namespace {

constexpr int kGoods = 5000;

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// Documents of one kind, five lines each over the goods in turn, dated over year 089; goods 1
// has a line in every tenth document. Every tenth document is not finished.
void seed(sqlite3* db, const std::string& header, const std::string& lines, const std::string& no,
          const std::string& date, const std::string& headerCols, const std::string& headerVals,
          const std::string& lineCols, const std::string& lineVals, int headers,
          const std::string& prefix) {
    exec(db, "WITH RECURSIVE N(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM N WHERE n < " +
                 std::to_string(headers) + ") INSERT INTO " + header + " (" + no + ", " + date +
                 headerCols + ") SELECT '" + prefix +
                 "' || n, '089/' || printf('%02d/%02d', 1 + n % 12, 1 + n % 28)" + headerVals +
                 " FROM N");
    exec(db, "WITH RECURSIVE N(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM N WHERE n < " +
                 std::to_string(headers * 5 - 1) + ") INSERT INTO " + lines + " (" + no +
                 ", GOODSID, " + lineCols + ") SELECT '" + prefix +
                 "' || (1 + n / 5), CASE WHEN n % 50 = 0 THEN 1 ELSE 1 + (n * 7919) % " +
                 std::to_string(kGoods) + " END" + lineVals + " FROM N");
}

struct ListsShop {
    BenchFolder folder;
    QString alias;  // each shop's own: every folder takes the alias ZELVAR when it is made

    // lines: movement lines in all, spread over seven kinds.
    explicit ListsShop(int lines) : alias(QStringLiteral("LISTS%1").arg(lines)) {
        AliasConfig::Add(alias, folder.folder);
        SchemaRegistry::Clear();
        RegisterEveryTable();
        SchemaRegistry::CreateMissing(folder.folder, false);
        sqlite3* db = folder.raw;
        exec(db, "BEGIN");
        exec(db, "DELETE FROM GOODS");
        exec(db, "DELETE FROM STOCK");
        exec(db, "DELETE FROM STORE");
        exec(db, "INSERT INTO STORE (STOREID, STORENAME) VALUES (1, '總倉'), (2, '分倉')");
        exec(db, "WITH RECURSIVE N(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM N WHERE n < " +
                     std::to_string(kGoods) +
                     ") INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE) "
                     "SELECT n, 'G' || printf('%05d', n), '品' || n, 'N' FROM N");
        exec(db,
             "INSERT INTO STOCK (STOREID, GOODSID, STARTQTY, STOCKQTY, STOCKRENUM) "
             "SELECT S.STOREID, GOODSID, 100, 100, 100 FROM GOODS, STORE S");
        const std::string finish = ", CASE WHEN n % 10 = 0 THEN 'N' ELSE 'Y' END";
        const int docs = lines / 5 / 10;  // documents per tenth of the lines
        seed(db, "INDATA", "INDATAS", "INNO", "INDATE", ", FINISH", finish, "STOREID, QTY",
             ", 1, 3", docs * 3, "R");
        seed(db, "OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", ", FINISH", finish, "STOREID, QTY",
             ", 1 + n % 2, 2", docs * 3, "S");
        seed(db, "INDATAB", "INDATABS", "INBNO", "INBDATE", ", FINISH", finish, "STOREID, QTY",
             ", 1, 1", docs, "B");
        seed(db, "OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", ", FINISH", finish, "STOREID, QTY",
             ", 2, 1", docs, "T");
        seed(db, "MOVEA", "MOVES", "MOVENO", "MOVEDATE", ", SOURCE, TARGET, FINISH",
             ", 1, 2" + finish, "QTY", ", 1", docs, "M");
        seed(db, "ADJUST", "ADJUSTS", "QTYADJNO", "ADJDATE", ", STOREID, SURE", ", 1" + finish,
             "ADJQTY", ", -0.5", docs, "A");
        seed(db, "GOODSIO", "GOODSIOS", "GOODSIONO", "GOODSIODATE", ", FINISH", finish,
             "STOREID, QTY", ", 2, -1", lines / 5 - docs * 10 + docs, "I");
        exec(db, "COMMIT");
    }
};

// Freed by main while the application object stands.
std::map<int, std::unique_ptr<ListsShop>> shops;

ListsShop& Shop(int lines) {
    auto& shop = shops[lines];
    if (!shop) shop = std::make_unique<ListsShop>(lines);
    return *shop;
}

bool present(sqlite3* db, const QStringList& tables) {
    for (const QString& t : tables) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT 1 FROM " + t.toStdString() + " LIMIT 0";
        const bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
        sqlite3_finalize(st);
        if (!ok) return false;
    }
    return true;
}

// The ledger of goods 1 over the year in one statement: its opening stock and every line of
// every kind, by warehouse.
QByteArray ledgerSql(sqlite3* db) {
    QStringList parts = {
        "SELECT 0 K, STOREID S, '' D, '' N, STARTQTY Q FROM STOCK WHERE "
        "GOODSID = 1"};
    int k = 0;
    for (const MovementKind& m : LedgerKinds()) {
        ++k;
        if (!present(db, m.tables)) continue;
        parts << QStringLiteral("SELECT %1, %2, %3, %4, %5 %6 AND %7 = 1 AND %3 <= '089/12/31'")
                     .arg(k)
                     .arg(m.store, m.date, m.no, m.qty, m.from, m.goods);
    }
    return ("SELECT K, S, D, N, Q FROM (" + parts.join(" UNION ALL ") + ") ORDER BY S, K, D, N")
        .toUtf8();
}

// The monthly report of every goods in one statement: per goods and column, before and within
// the month.
QByteArray monthlySql(sqlite3* db) {
    QStringList parts;
    for (const MonthlyColumn& c : MonthlyColumns()) {
        if (!present(db, c.tables)) continue;
        parts << QStringLiteral("SELECT '%1' C, %2 G, %3 D, %4 Q %5 AND %3 <= '089/06/31'")
                     .arg(c.field, c.goods, c.date, c.qty, c.from);
    }
    return ("SELECT G.GOODSNO, M.C, SUM(CASE WHEN M.D < '089/06/01' THEN M.Q ELSE 0 END), "
            "SUM(CASE WHEN M.D >= '089/06/01' THEN M.Q ELSE 0 END) FROM GOODS G LEFT JOIN (" +
            parts.join(" UNION ALL ") +
            ") M ON M.G = G.GOODSID GROUP BY G.GOODSNO, M.C ORDER BY G.GOODSNO")
        .toUtf8();
}

template <class Build>
void layer(benchmark::State& state, int lines, Build build) {
    ListsShop& shop = Shop(lines);
    // A later shop's folder set an alias file of its own; this shop's alias goes into it.
    AliasConfig::Add(shop.alias, shop.folder.folder);
    TDatabase db(QStringLiteral("BENCHDB") + shop.alias, shop.alias);
    db.Open();
    int rows = 0;
    for (auto _ : state) rows = build(db).size();
    state.SetLabel(std::to_string(rows) + " rows");
    (void)shop;
}

void raw(benchmark::State& state, int lines, QByteArray (*sql)(sqlite3*)) {
    ListsShop& shop = Shop(lines);
    try {
        RawStatement statement(shop.folder.raw, QString::fromUtf8(sql(shop.folder.raw)));
        long rows = 0;
        for (auto _ : state) rows = statement.run();
        state.SetLabel(std::to_string(rows) + " rows");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

ReportRows ledger(TDatabase& db) { return BuildLedgerRows(db, "089/01", "089/12", 1, QVariant()); }
ReportRows monthly(TDatabase& db) {
    return BuildMonthlyRows(db, "089/06", "G00001",
                            QStringLiteral("G%1").arg(kGoods, 5, 10, QLatin1Char('0')));
}

void LayerLedger(benchmark::State& s) { layer(s, 100000, ledger); }
void RawLedger(benchmark::State& s) { raw(s, 100000, ledgerSql); }
void LayerMonthly(benchmark::State& s) { layer(s, 100000, monthly); }
void RawMonthly(benchmark::State& s) { raw(s, 100000, monthlySql); }
void Ledger1k(benchmark::State& s) { layer(s, 1000, ledger); }
void Ledger100k(benchmark::State& s) { layer(s, 100000, ledger); }

}  // namespace

BENCHMARK(LayerLedger)
    ->Name("layer/stock_ledger_100k")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(RawLedger)->Name("raw/stock_ledger_100k")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LayerMonthly)
    ->Name("layer/monthly_stock_5k_goods")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(RawMonthly)
    ->Name("raw/monthly_stock_5k_goods")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(Ledger1k)->Name("scale1k/stock_ledger")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Ledger100k)->Name("scale100k/stock_ledger")->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int status = RunBenchmarks(argc, argv);
    shops.clear();
    return status;
}
