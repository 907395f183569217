// The receivable reports over a shop of 100,000 sales slips (and as many receivings): the rows
// the detail report and the aging read through the report rules, against the same statements
// with the same values run by the sqlite3 shell on the same database file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "accounts/agingreport.h"
#include "accounts/receivablereport.h"
#include "bench/benchfolder.h"
#include "bench/documents/shopinstallation.h"
#include "core/rocdate.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"

namespace {

constexpr ShopSize kShop{"100k", 100000, 2000, 400, 100};

std::unique_ptr<ShopInstallation> current;
ShopInstallation& shop() {
    if (!current) current = std::make_unique<ShopInstallation>(kShop);
    return *current;
}

QString databaseFile() {
    return QDir::current().filePath("data/" + TDatabase::DatabaseFileName());
}

// The analysis and the detail start one day after the first slip, so that the opening balances
// are read too and the period holds nearly every document.
QString secondDay() {
    const ReportRows r = ReadRows(shop().database(), "SELECT MIN(OUTDATE) AS D FROM OUTDATA");
    const QDate d = RocStrToDate(r.text(0, "D")).addDays(1);
    return RocToday(d);
}

// A statement with its values written in, for the shell.
QString literal(const ReportStatement& s) {
    QString sql = s.sql;
    BoundParams params = s.params;
    std::sort(params.begin(), params.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [name, value] : params) {
        const QString v = value.typeId() == QMetaType::QString
                              ? "'" + value.toString().replace("'", "''") + "'"
                              : value.toString();
        sql.replace(":" + name, v);
    }
    return sql + ";\n";
}

void runShell(const QString& script) {
    const QString error = RunSqliteShell(databaseFile(), script.toUtf8());
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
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
    QString script;
    for (const ReportStatement& s : DetailReportStatements(detailInput())) script += literal(s);
    for (auto _ : state) runShell(script);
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
    QString script = literal(st.front()) + "BEGIN;\n";
    for (size_t i = 1; i + 1 < st.size(); ++i) script += literal(st[i]);
    script += "COMMIT;\n" + literal(st.back());
    for (auto _ : state) runShell(script);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Application app(argc, argv);
    for (const auto& [name, f] :
         std::vector<std::pair<const char*, void (*)(benchmark::State&)>>{
             {"layer/receivable_detail_100k", layerDetail},
             {"raw/receivable_detail_100k", rawDetail},
             {"layer/aging_100k", layerAging},
             {"raw/aging_100k", rawAging}})
        benchmark::RegisterBenchmark(name, f)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RunSpecifiedBenchmarks();
    current.reset();
    benchmark::Shutdown();
    return 0;
}
