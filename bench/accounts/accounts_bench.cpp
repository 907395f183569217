// The receivable reports over a shop of 100,000 sales slips (and as many receivings): the rows
// the detail report and the aging read through the report rules, against the same statements
// with the same values prepared and stepped in this process, every column read into a C++ value.
//   ledger_small_partner_100k: the detail of one customer (about 50 slips among 100,000) against
//     its own rows' SQL (the customer's slips, returns, their lines and its opening by the
//     partner index); scale10k/ and scale100k/ of it tell that it stays flat with the shop.
//   settlement_open_docs_5k: a receipt voucher's open slips of a customer with 5,000 of them
//     (the list the voucher offsets), against the same statement stepped in process.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "accounts/agingreport.h"
#include "accounts/receivablereport.h"
#include "accounts/settlekind.h"
#include "accounts/settlerules.h"
#include "bench/benchfolder.h"
#include "bench/documents/shopinstallation.h"
#include "bench/rawstatement.h"
#include "core/rocdate.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"

namespace {

constexpr ShopSize kShop{"100k", 100000, 2000, 400, 100};

SmallThenLargeShop shops(ShopSize{"10k", 10000, 1000, 400, 100}, kShop);
ShopInstallation& smallShop() { return shops.small(); }
ShopInstallation& shop() { return shops.large(); }

long runRaw(sqlite3* db, const ReportStatement& st) {
    RawStatement s(db, st.sql);
    s.bind(st.params);
    return s.run();
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The analysis and the detail start one day after the first slip, so that the opening balances
// are read too and the period holds nearly every document.
QString secondDay() {
    const ReportRows r = ReadRows(shop().database(), "SELECT MIN(OUTDATE) AS D FROM OUTDATA");
    const QDate d = RocStrToDate(r.text(0, "D")).addDays(1);
    return RocToday(d);
}

DetailReportInput detailInput() {
    DetailReportInput in;
    in.dateFrom = secondDay();
    return in;
}

void layerDetail(benchmark::State& state) {
    const DetailReportInput in = detailInput();
    qint64 rows = 0;
    for (auto _ : state) {
        AccountSheet sheet;
        ReadDetailReport(shop().database(), in, sheet);
        rows = sheet.rows.size() + sheet.lines.size();
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void rawDetail(benchmark::State& state) {
    const std::vector<ReportStatement> st = DetailReportStatements(detailInput());
    for (auto _ : state)
        for (const ReportStatement& s : st) runRaw(shop().raw(), s);
}

AgingMonths agingMonths() { return AgingMonthsOf(RocToday(shop().Today())); }

void layerAging(benchmark::State& state) {
    const AgingMonths m = agingMonths();
    qint64 rows = 0;
    for (auto _ : state) {
        RunAging(shop().database(), m);
        rows = ReadAging(shop().database()).size();
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void rawAging(benchmark::State& state) {
    const std::vector<ReportStatement> st = AgingStatements(agingMonths());
    sqlite3* db = shop().raw();
    for (auto _ : state) {
        runRaw(db, st.front());
        exec(db, "BEGIN");
        for (size_t i = 1; i + 1 < st.size(); ++i) runRaw(db, st[i]);
        exec(db, "COMMIT");
        runRaw(db, st.back());
    }
}

// --- one small customer

// A customer of 50 slips of five lines each (and two returns), the same in every shop, and the
// day after the shop's first slip.
constexpr int kSmallCustomer = 99002;

DetailReportInput partnerInput(ShopInstallation& s) {
    static std::set<const ShopInstallation*> seeded;
    if (seeded.insert(&s).second) {
        sqlite3* db = s.raw();
        exec(db, "BEGIN");
        exec(db,
             "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, MARKSTOP) VALUES (99002, 'C99002', "
             "'小客戶', 'False')");
        exec(
            db,
            "WITH RECURSIVE N(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM N WHERE n < 50) "
            "INSERT INTO OUTDATA (OUTNO, OUTDATE, CUSFACID, CUSFACNO, GETWAY, GETDAY, TAX, MONEYA, "
            "DISCOUNT, TMONEY, OKMONEY, FINISH) SELECT 'P' || printf('%08d', n), '115/' || "
            "printf('%02d/%02d', 1 + n % 12, 1 + n % 28), 99002, 'C99002', 'M', 30, 5, 100, 0, "
            "105, 0, 'Y' FROM N");
        exec(db,
             "WITH RECURSIVE N(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM N WHERE n < 249) "
             "INSERT INTO OUTDATAS (OUTNO, GOODSNO, GOODSNAME, QTY, PRICE, DISCOUNT, QTYU, PRICEU, "
             "UNIT) SELECT 'P' || printf('%08d', 1 + n / 5), 'G1', '商品', 2, 10, 100, 2, 10, '個' "
             "FROM N");
        exec(db,
             "INSERT INTO OUTDATB (OUTBNO, OUTBDATE, CUSFACID, CUSFACNO, PAYWAY, TAX, MONEYA, "
             "DISCOUNT, TMONEY, OKMONEY, FINISH) VALUES ('Q1', '115/03/01', 99002, 'C99002', 'M', "
             "5, 20, 0, 21, 0, 'Y'), ('Q2', '115/04/01', 99002, 'C99002', 'M', 5, 20, 0, 21, 0, "
             "'Y')");
        exec(db, "COMMIT");
    }
    DetailReportInput in;
    in.cusfacId = kSmallCustomer;
    const ReportRows r = ReadRows(s.database(), "SELECT MIN(OUTDATE) AS D FROM OUTDATA");
    in.dateFrom = RocToday(RocStrToDate(r.text(0, "D")).addDays(1));
    return in;
}

void layerLedger(benchmark::State& state, ShopInstallation& s) {
    const DetailReportInput in = partnerInput(s);
    qint64 rows = 0;
    for (auto _ : state) {
        AccountSheet sheet;
        ReadDetailReport(s.database(), in, sheet);
        rows = sheet.rows.size() + sheet.lines.size();
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

// The customer's own rows by its partner index: slips and returns of the period, their priced
// lines, and what was open before it.
void rawLedger(benchmark::State& state) {
    const DetailReportInput in = partnerInput(shop());
    const BoundParams p = {{"C", in.cusfacId}, {"D", in.dateFrom}};
    const QString docs =
        "SELECT d.%1, d.%2, d.BILLNO, d.NOTE, d.TAX, d.MONEYA, d.OKMONEY, d.DISCOUNT, d.TMONEY, "
        "c.CUSFACNO, c.CORP, c.TELNUM1, c.ADDRESS, c.UNIFORM, c.BIADDRESS FROM %3 d JOIN CUSFAC c "
        "ON c.CUSFACID = d.CUSFACID WHERE d.CUSFACID = :C AND d.%2 >= :D";
    const QString lines =
        "SELECT l.SQNO, l.GOODSNO, l.GOODSNAME, l.FORMATA, l.UNIT, l.QTY, l.PRICE, l.QTYU, "
        "l.PRICEU, l.DISCOUNT FROM %3 d JOIN %4 l ON l.%1 = d.%1 WHERE d.CUSFACID = :C AND "
        "d.%2 >= :D AND l.PRICE <> 0";
    const QString opening = "SELECT SUM(TMONEY - OKMONEY) FROM %3 WHERE CUSFACID = :C AND %2 < :D";
    const auto kind = [](QString sql, const QStringList& names) {
        for (int i = 0; i < names.size(); ++i)
            sql.replace(QStringLiteral("%%1").arg(i + 1), names[i]);
        return sql;
    };
    std::vector<ReportStatement> st;
    for (const QString& sql : {docs, lines, opening})
        st.push_back({kind(sql, {"OUTNO", "OUTDATE", "OUTDATA", "OUTDATAS"}) + " UNION ALL " +
                          kind(sql, {"OUTBNO", "OUTBDATE", "OUTDATB", "OUTDATBS"}),
                      p});
    for (auto _ : state)
        for (const ReportStatement& s : st) runRaw(shop().raw(), s);
}

// --- a customer with 5,000 open slips

constexpr int kBusyCustomer = 99001;

void seedBusyCustomer() {
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    sqlite3* db = shop().raw();
    exec(db, "BEGIN");
    exec(db,
         "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, MARKSTOP) VALUES (99001, 'C99001', "
         "'大客戶', 'False')");
    exec(db,
         "WITH RECURSIVE N(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM N WHERE n < 5000) "
         "INSERT INTO OUTDATA (OUTNO, OUTDATE, CUSFACID, CUSFACNO, GETWAY, GETDAY, TAX, MONEYA, "
         "DISCOUNT, TMONEY, OKMONEY, FINISH) SELECT 'B' || printf('%08d', n), '113/' || "
         "printf('%02d/%02d', 1 + n % 12, 1 + n % 28), 99001, 'C99001', 'M', 30, 0, 100, 0, 100, "
         "0, 'Y' FROM N");
    exec(db, "COMMIT");
}

void layerSettlement(benchmark::State& state) {
    seedBusyCustomer();
    TSettleRules rules(shop().context(), TSettleKind::Receivable());
    rules.SetPartner(kBusyCustomer);
    size_t docs = 0;
    for (auto _ : state) docs = rules.OpenDocs(false).size();
    state.SetLabel(std::to_string(docs) + " slips");
}

void rawSettlement(benchmark::State& state) {
    seedBusyCustomer();
    const ReportStatement st{
        "SELECT D.OUTNO, D.OUTDATE, D.GETWAY, PAYWAYS.WAYNAME, D.GETDAY, D.TMONEY, (SELECT "
        "SUM(A.MONEYA) FROM GMONEYO A WHERE A.OUTNO = D.OUTNO AND A.GETMONEYNO <> :V) FROM OUTDATA "
        "D LEFT JOIN PAYWAYS ON PAYWAYS.WAYNO = D.GETWAY WHERE D.CUSFACID = :C AND D.FINISH = 'Y' "
        "AND ((D.TMONEY - COALESCE(D.OKMONEY, 0)) <> 0 OR D.OUTNO IN (SELECT OUTNO FROM GMONEYO "
        "WHERE GETMONEYNO = :V)) ORDER BY +D.OUTDATE, D.OUTNO",
        {{"C", kBusyCustomer}, {"V", QString()}}};
    for (auto _ : state) runRaw(shop().raw(), st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Application app(argc, argv);
    // The 10,000-document shop first: benchmarks run in registration order, one shop at a time.
    benchmark::RegisterBenchmark("scale10k/ledger_small_partner", [](benchmark::State& st) {
        layerLedger(st, smallShop());
    })->Unit(benchmark::kMillisecond);
    for (const auto& [name, f] : std::vector<std::pair<const char*, void (*)(benchmark::State&)>>{
             {"layer/receivable_detail_100k", layerDetail},
             {"raw/receivable_detail_100k", rawDetail},
             {"layer/aging_100k", layerAging},
             {"raw/aging_100k", rawAging}})
        benchmark::RegisterBenchmark(name, f)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("layer/ledger_small_partner_100k", [](benchmark::State& st) {
        layerLedger(st, shop());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw/ledger_small_partner_100k", rawLedger)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("layer/settlement_open_docs_5k", layerSettlement)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw/settlement_open_docs_5k", rawSettlement)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scale100k/ledger_small_partner", [](benchmark::State& st) {
        layerLedger(st, shop());
    })->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    shops.clear();
    benchmark::Shutdown();
    return 0;
}
