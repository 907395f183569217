// "重算庫存數量" over 10,000 goods and 1,000,000 movement lines: the verification rules (the list
// read, then every row rewritten) against the one grouped statement that sums every movement into
// the stock, prepared once in process on the same file.
// lend_return_query_first40_100k: the lend return query's first screen (40 rows, newest lends
// first) over 100,000 lend lines through the query the dialog opens, against the same statement
// prepared in process and stepped for its first 40 rows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <stdexcept>
#include <string>

#include "app/alltables.h"
#include "bench/benchfolder.h"
#include "bench/benchmain.h"
#include "bench/rawstatement.h"
#include "core/boundstatement.h"
#include "platform/db/dataset/query.h"
#include "platform/db/schema/schemaregistry.h"
#include "stock/borrowlend/lendrules.h"
#include "stock/recalc/recalcrules.h"

namespace {

// Line goods ids are taken modulo this count, so it has to match the literal 10,000 in the GOODS
// insert.
constexpr int kGoods = 10000;

// On failure the SQLite message is copied before it is freed and then thrown, with a fallback text
// when SQLite gives none.
void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// The lines of one kind: `headers` documents of five lines each over the goods in turn.
void seedDocuments(sqlite3* db, const char* header, const char* lines, const char* no,
                   const char* date, const char* headerCols, const char* headerVals,
                   const char* lineCols, const char* lineVals, int headers, const char* prefix) {
    // Headers n = 1..headers get number prefix || n and a date in year 114; n = 13 gives month 1 +
    // 13 % 12 = 2 and day 1 + 13 % 28 = 14, so '114/02/14'. headerCols and headerVals each start
    // with a comma and must match in count.
    const std::string h = std::string(
                              "WITH RECURSIVE N(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                              "FROM N WHERE n < ") +
                          std::to_string(headers) + ") INSERT INTO " + header + " (" + no + ", " +
                          date + headerCols + ") SELECT '" + prefix +
                          "' || n, '114/' || printf('%02d/%02d', 1 + n % 12, 1 + n % 28)" +
                          headerVals + " FROM N";
    exec(db, h.c_str());
    // Line n = 0..headers × 5 − 1 belongs to document 1 + n / 5, so each header gets exactly five
    // lines; its goods is 1 + (n × 7919) % 10000, e.g. n = 1 gives goods 7920.
    const std::string l = std::string(
                              "WITH RECURSIVE N(n) AS (SELECT 0 UNION ALL SELECT n + 1 "
                              "FROM N WHERE n < ") +
                          std::to_string(headers * 5 - 1) + ") INSERT INTO " + lines + " (" + no +
                          ", GOODSID, " + lineCols + ") SELECT '" + prefix +
                          "' || (1 + n / 5), 1 + (n * 7919) % " + std::to_string(kGoods) +
                          lineVals + " FROM N";
    exec(db, l.c_str());
}

struct StockShop {
    BenchFolder folder;

    StockShop() {
        SchemaRegistry::Clear();
        RegisterEveryTable();
        SchemaRegistry::CreateMissing(folder.folder, false);
        sqlite3* db = folder.raw;
        // All the seeding runs inside one transaction, committed at the end.
        exec(db, "BEGIN");
        exec(db, "DELETE FROM GOODS");
        exec(db, "DELETE FROM STOCK");
        // Store 2 is added only when absent; it is the moves' target warehouse.
        exec(db,
             "INSERT INTO STORE (STOREID, STORENO, STORENAME) SELECT 2, '002', '分倉' WHERE "
             "NOT EXISTS (SELECT 1 FROM STORE WHERE STOREID = 2)");
        exec(db,
             "WITH RECURSIVE N(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM N WHERE n < 10000) "
             "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, NEWCOST, GOODSCOST) "
             "SELECT n, 'G' || printf('%05d', n), '品' || n, 'N', 10, 10 FROM N");
        // Only store 1 gets stock rows, each opening at 100 with STOCKQTY 0, so recalculated
        // quantities differ from the seeded ones.
        exec(db,
             "INSERT INTO STOCK (STOREID, GOODSID, STARTQTY, STOCKQTY) SELECT 1, GOODSID, "
             "100, 0 FROM GOODS");
        // 250k + 300k + 50k + 50k + 100k + 100k + 150k = 1,000,000 lines; every tenth document
        // is not finished.
        const char* finish = ", CASE WHEN n % 10 = 0 THEN 'N' ELSE 'Y' END";
        seedDocuments(db, "INDATA", "INDATAS", "INNO", "INDATE", ", FINISH", finish,
                      "STOREID, QTY, PRICE", ", 1, 3, 8", 50000, "R");
        seedDocuments(db, "OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", ", FINISH", finish,
                      "STOREID, QTY, PRICE", ", 1, 2, 12", 60000, "S");
        seedDocuments(db, "INDATAB", "INDATABS", "INBNO", "INBDATE", ", FINISH", finish,
                      "STOREID, QTY, PRICE", ", 1, 1, 8", 10000, "B");
        seedDocuments(db, "OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", ", FINISH", finish,
                      "STOREID, QTY, PRICE", ", 1, 1, 12", 10000, "T");
        seedDocuments(db, "MOVEA", "MOVES", "MOVENO", "MOVEDATE", ", SOURCE, TARGET, FINISH",
                      ", 1, 2, CASE WHEN n % 10 = 0 THEN 'N' ELSE 'Y' END", "QTY", ", 1", 20000,
                      "M");
        seedDocuments(db, "ADJUST", "ADJUSTS", "QTYADJNO", "ADJDATE", ", STOREID, SURE",
                      ", 1, CASE WHEN n % 10 = 0 THEN 'N' ELSE 'Y' END", "ADJQTY", ", -0.5", 20000,
                      "A");
        seedDocuments(db, "GOODSIO", "GOODSIOS", "GOODSIONO", "GOODSIODATE", ", FINISH", finish,
                      "STOREID, QTY", ", 1, -1", 30000, "I");
        // These are the 100,000 lend lines the lend query reads: each lends 5, has 2 returned and
        // is due back on '114/12/31'.
        seedDocuments(db, "LEND", "LENDS", "LENDNO", "LENDDATE", ", RETURNDATE, FINISH",
                      ", '114/12/31', 'Y'", "STOREID, QTY, RETURNQTY", ", 1, 5, 2", 20000, "L");
        exec(db, "COMMIT");
    }
};

// Built on the first call from any benchmark and shared by all four, so the file the raw update
// rewrites is the same one the layer reads.
StockShop& Shop() {
    static StockShop shop;
    return shop;
}

// The one statement: every finished movement summed by warehouse and goods onto the opening.
const char* kRawSql =
    "WITH M(S, G, Q) AS (SELECT S, G, SUM(Q) FROM ("
    "SELECT L.STOREID S, L.GOODSID G, L.QTY Q FROM INDATA H JOIN INDATAS L ON H.INNO = L.INNO "
    "WHERE H.FINISH = 'Y' UNION ALL "
    "SELECT L.STOREID, L.GOODSID, -L.QTY FROM INDATAB H JOIN INDATABS L ON H.INBNO = L.INBNO "
    "WHERE H.FINISH = 'Y' UNION ALL "
    "SELECT L.STOREID, L.GOODSID, -L.QTY FROM OUTDATA H JOIN OUTDATAS L ON H.OUTNO = L.OUTNO "
    "WHERE H.FINISH = 'Y' UNION ALL "
    "SELECT L.STOREID, L.GOODSID, L.QTY FROM OUTDATB H JOIN OUTDATBS L ON H.OUTBNO = L.OUTBNO "
    "WHERE H.FINISH = 'Y' UNION ALL "
    "SELECT H.TARGET, L.GOODSID, L.QTY FROM MOVEA H JOIN MOVES L ON H.MOVENO = L.MOVENO WHERE "
    "H.FINISH = 'Y' UNION ALL "
    "SELECT H.SOURCE, L.GOODSID, -L.QTY FROM MOVEA H JOIN MOVES L ON H.MOVENO = L.MOVENO WHERE "
    "H.FINISH = 'Y' UNION ALL "
    "SELECT H.STOREID, L.GOODSID, L.ADJQTY FROM ADJUST H JOIN ADJUSTS L ON H.QTYADJNO = "
    "L.QTYADJNO WHERE H.SURE = 'Y' UNION ALL "
    "SELECT L.STOREID, L.GOODSID, L.QTY FROM GOODSIO H JOIN GOODSIOS L ON H.GOODSIONO = "
    "L.GOODSIONO WHERE H.FINISH = 'Y') GROUP BY S, G) "
    "UPDATE STOCK SET STOCKQTY = COALESCE(STOCK.STARTQTY, 0) + M.Q FROM M WHERE M.S = "
    "STOCK.STOREID AND M.G = STOCK.GOODSID";

void Layer(benchmark::State& state) {
    StockShop& shop = Shop();
    // Opened through the alias ZELVAR, after Shop() has built the folder.
    TDatabase db(QStringLiteral("BENCHDB"), QStringLiteral("ZELVAR"));
    db.Open();
    int rows = 0;
    for (auto _ : state) {
        BoundParams params;
        // A fresh params each pass, handed first to the SQL builder and then to OpenBound together
        // with its SQL.
        auto list = OpenBound(db, RecalcListSql(TRecalcConditions{}, params), params);
        std::vector<TStockRow> listed;
        // Every listed row is copied into a TStockRow of store, goods and opening quantity before
        // any row is rewritten, so the list is read whole first.
        for (list->First(); !list->Eof(); list->Next())
            listed.push_back({list->FieldByName("StoreID")->AsInteger(),
                              list->FieldByName("GoodsID")->AsInteger(),
                              list->FieldByName("StartQty")->AsFloat()});
        rows = RecalcStockQty(db, listed);
    }
    state.SetLabel(std::to_string(rows) + " rows");
    (void)shop;
}

void Raw(benchmark::State& state) {
    StockShop& shop = Shop();
    try {
        // Prepared once outside the loop; each run steps the UPDATE to completion and resets it,
        // so it can run again. The update sets STOCKQTY from STARTQTY, which it never changes, so
        // every pass writes the same values. Only warehouse and goods pairs that have a STOCK row
        // change, so the moves' warehouse-2 sums alter nothing here.
        RawStatement update(shop.folder.raw, QString::fromUtf8(kRawSql));
        for (auto _ : state) update.run();
    } catch (const std::exception& e) {
        // A failure to prepare or to run marks the benchmark skipped with SQLite's message.
        state.SkipWithError(e.what());
    }
}

QString lendQuery() {
    BoundParams params;
    return ReturnQuerySql(true, QString(), QString(), QString(), true, params);
}

void LayerLendFirst40(benchmark::State& state) {
    Shop();
    TDatabase db(QStringLiteral("BENCHDB"), QStringLiteral("ZELVAR"));
    db.Open();
    // Built once outside the loop, so each pass times only opening the query and reading its rows.
    const QString sql = lendQuery();
    for (auto _ : state) {
        TQuery q;
        q.SetDatabaseName(QStringLiteral("BENCHDB"));
        q.SQL().Add(sql);
        q.Open();
        int n = 0;
        // Stops after 40 rows, reading every field of each row as a variant.
        for (q.First(); !q.Eof() && n < 40; q.Next(), ++n)
            for (int f = 0; f < q.FieldCount(); ++f)
                benchmark::DoNotOptimize(q.Fields()[f]->AsVariant());
    }
}

void RawLendFirst40(benchmark::State& state) {
    sqlite3* db = Shop().folder.raw;
    sqlite3_stmt* s = nullptr;
    // Prepared once; a failed prepare skips the benchmark before any pass.
    if (sqlite3_prepare_v2(db, lendQuery().toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    for (auto _ : state) {
        // n is tested before stepping, so a 41st row is never fetched.
        for (int n = 0; n < 40 && sqlite3_step(s) == SQLITE_ROW; ++n)
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // Text columns are copied up to their first NUL; every other type, NULL included,
                // is read as a double.
                if (sqlite3_column_type(s, c) == SQLITE_TEXT) {
                    std::string v(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
                    benchmark::DoNotOptimize(v);
                } else {
                    benchmark::DoNotOptimize(sqlite3_column_double(s, c));
                }
            }
        // Resetting returns the statement to its first row for the next pass.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}

}  // namespace

// No iteration count is fixed for the lend cases, so the library chooses how many passes to time.
BENCHMARK(LayerLendFirst40)
    ->Name("layer/lend_return_query_first40_100k")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RawLendFirst40)
    ->Name("raw/lend_return_query_first40_100k")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Layer)->Name("layer/recalc_stock_1m")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Raw)->Name("raw/recalc_stock_1m")->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // The application object stands for the whole run and is destroyed after the benchmarks
    // return.
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
