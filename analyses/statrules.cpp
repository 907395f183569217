// Period bounds, shares and scratch tables of the statistics.
#include "analyses/statrules.h"

#include "core/boundstatement.h"
#include "core/rounding.h"
#include "reports/conditions.h"

// Each box goes through DateBound; a result that is empty becomes kOpenStart or openEnd. Nothing
// is kept between calls.
StatPeriod BindPeriod(const QString& typedStart, const QString& typedEnd, const QString& openEnd) {
    StatPeriod p{DateBound(typedStart), DateBound(typedEnd)};
    if (p.start.isEmpty()) p.start = kOpenStart;
    if (p.end.isEmpty()) p.end = openEnd;
    return p;
}

// Rounds half to even after scaling to percent: 25 of 80 is 31.25, which gives 31.2 at one
// decimal.
QVariant Share(double part, double whole, int decimals) {
    if (whole == 0) return {};
    return RoundEven(part / whole * 100, decimals);
}

namespace {

// The scratch tables' names and columns, in the order of ScratchTable.
struct ScratchDef {
    const char* name;
    const char* columns;
};
// Indexed by int(ScratchTable), so these entries must stay in the enum's order.
const ScratchDef kScratch[] = {
    {"GOODSSUMVALUE",
     "GOODSNO VARCHAR(13), QTY FLOAT, PRICE FLOAT, Stotal FLOAT, GOODSNAME VARCHAR(30), OUTNO "
     "VARCHAR(10), OUTDATE VARCHAR(10), CUSFACNO VARCHAR(9), Note VARCHAR(10), DISCOUNT FLOAT, "
     "TAX FLOAT"},
    {"TRUEAMT",
     "CUSFACNO VARCHAR(9), CORP VARCHAR(30), Stotal FLOAT, Sumvalue FLOAT, QTY FLOAT, SALESID "
     "FLOAT, NAMEA VARCHAR(8)"},
    {"TEMPGOODS",
     "OUTDATE VARCHAR(10), FINISH VARCHAR(1), GOODSNO VARCHAR(13), GOODSNAME VARCHAR(30), QTY "
     "FLOAT, Stotal FLOAT, NQTY FLOAT, NStotal FLOAT, DISCOUNT FLOAT"},
    {"TEMPTIME",
     "QTY FLOAT, Stotal FLOAT, Sumvalue FLOAT, NQTY FLOAT, NStotal FLOAT, NSumvalue FLOAT, "
     "DISCOUNT FLOAT, YM VARCHAR(6), Tax FLOAT"},
};

}  // namespace

QString ScratchName(ScratchTable t) { return QString::fromLatin1(kScratch[int(t)].name); }

// Creating before deleting lets the first use on a connection succeed.
void ResetScratch(TDatabase& db, ScratchTable t) {
    EnsureScratch(db, t);
    ExecBound(db, QStringLiteral("DELETE FROM temp.") + ScratchName(t));
}

void EnsureScratch(TDatabase& db, ScratchTable t) {
    // IF NOT EXISTS leaves a table already on the connection, and its columns, as they are.
    ExecBound(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)")
                      .arg(ScratchName(t), QString::fromLatin1(kScratch[int(t)].columns)));
}

// A day's quantity adds sqty and sNQTY, and its amount adds sStotal and sNStotal; the period
// figures are the sums over all days.
DayTotals ReadDayTotals(TDatabase& db) {
    DayTotals d;
    d.rows = ReadRows(
        db, QStringLiteral("SELECT OUTDATE, SUM(QTY) AS sqty, SUM(Stotal) AS sStotal, SUM(NQTY) "
                           "AS sNQTY, SUM(NStotal) AS sNStotal, SUM(Stotal + NStotal) AS sSUM "
                           "FROM temp.TEMPGOODS GROUP BY OUTDATE ORDER BY OUTDATE"));
    for (int i = 0; i < d.rows.size(); ++i) {
        d.qty += d.rows.number(i, "sqty") + d.rows.number(i, "sNQTY");
        d.amount += d.rows.number(i, "sStotal") + d.rows.number(i, "sNStotal");
    }
    return d;
}
