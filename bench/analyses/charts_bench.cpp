// A customer chart of 10 customers by 12 months over a shop of 100,000 sales slips: the points
// through the chart rules (generation and the work table), against one grouped statement that
// sums the same amounts, prepared once in process on the same database file.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "analyses/charts/chartdata.h"
#include "bench/benchfolder.h"
#include "bench/documents/shopinstallation.h"
#include "bench/rawstatement.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"

namespace {

constexpr ShopSize kShop{"100k", 100000, 2000, 400, 100};

// The shop is built on first use by shop() and released in main after the runs, before Shutdown.
std::unique_ptr<ShopInstallation> current;
ShopInstallation& shop() {
    if (!current) current = std::make_unique<ShopInstallation>(kShop);
    return *current;
}

// The twelve months up to the shop's last slip, and the ten customers who bought most.
struct Chart {
    ChartRequest request;
    // from and to bound the first and last months. They and ids are written into the raw
    // statement's text.
    QString from, to;
    QStringList ids;
};

const Chart& chart() {
    // The chart is built once on first call, so both benchmarks use the same request.
    static Chart c = [] {
        Chart c;
        TDatabase& db = shop().database();
        const QString last = ReadRows(db, "SELECT MAX(OUTDATE) AS D FROM OUTDATA").text(0, "D");
        // Dates read as "yyy/mm/dd". For "113/07/15" the year is 113 and the month 7, giving the
        // start "112/08/01". For "113/12/20" the start is "113/01/01". Either way the range covers
        // twelve months.
        const int year = last.left(3).toInt(), month = last.mid(4, 2).toInt();
        const int firstMonth = month == 12 ? 1 : month + 1;
        const int firstYear = month == 12 ? year : year - 1;
        const QString from = QString("%1/%2/01")
                                 .arg(firstYear, 3, 10, QChar('0'))
                                 .arg(firstMonth, 2, 10, QChar('0'));
        c.request.periods = *MonthPeriods(from, last);
        c.request.layout = PointLayout::PeriodsOnX;
        c.request.figure = 3;  // 總金額
        c.request.entities = RankedEntities(db, 1, {}, {});
        // ids follow the order of the ranked entities and are turned into keys for the raw IN
        // list.
        for (const QString& item : c.request.entities) c.ids << EntityKey(ChartMember(1), item);
        c.from = PeriodBounds(c.request.periods.first()).from;
        c.to = PeriodBounds(c.request.periods.last()).to;
        return c;
    }();
    return c;
}

void layerChart(benchmark::State& state) {
    const Chart& c = chart();
    size_t points = 0;
    for (auto _ : state) {
        // Each iteration both generates the points and writes the work table, so the timing covers
        // both steps.
        const std::vector<ChartPoint> p = ChartPoints(shop().database(), ChartMember(1), c.request);
        WriteChartTable(shop().database(), 1, p);
        points = p.size();
    }
    state.SetLabel(std::to_string(points) + " points");
}

void rawChart(benchmark::State& state) {
    const Chart& c = chart();
    // The statement is prepared once outside the loop. Dates and ids go into the text instead of
    // being bound, and the sums are grouped per customer and "yyy/mm" prefix.
    RawStatement sums(
        shop().raw(),
        QString("SELECT H.CUSFACID, substr(H.OUTDATE, 1, 6), SUM(L.QTY*L.PRICE) FROM OUTDATA H "
                "JOIN OUTDATAS L ON L.OUTNO = H.OUTNO WHERE H.OUTDATE >= '%1' AND H.OUTDATE <= "
                "'%2' AND H.CUSFACID IN (%3) GROUP BY 1, 2")
            .arg(c.from, c.to, c.ids.join(',')));
    long rows = 0;
    for (auto _ : state) rows = sums.run();
    state.SetLabel(std::to_string(rows) + " rows");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Application app(argc, argv);
    benchmark::RegisterBenchmark("layer/chart_points_100k", layerChart)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("raw/chart_points_100k", rawChart)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    // The shop is released before Shutdown, after every benchmark has run.
    current.reset();
    benchmark::Shutdown();
    return 0;
}
