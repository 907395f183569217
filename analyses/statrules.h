// What every statistics report shares without windows: the period's open bounds, the share
// columns, and the scratch tables the statistics fill and group.
//
// The scratch tables GOODSSUMVALUE, TRUEAMT and TEMPGOODS keep their names and layouts but are
// temporary tables of the connection: two workstations (or two reports on one desk) running at
// once never see or empty each other's rows.
#pragma once

#include <QString>
#include <QVariant>

#include "reports/reportrows.h"

class TDatabase;

inline const QString kOpenStart = QStringLiteral("000/00/00");
inline const QString kOpenEnd = QStringLiteral("999/12/31");

struct StatPeriod {
    QString start, end;
};
// The bounds a run binds: a blank date box leaves its open default, whatever an earlier run
// bound; a typed date with a short year is padded so that text order is date order.
StatPeriod BindPeriod(const QString& typedStart, const QString& typedEnd,
                      const QString& openEnd = kOpenEnd);

// A row's share of a whole in percent, half to even at `decimals`; null when the whole is 0.
QVariant Share(double part, double whole, int decimals = 0);

enum class ScratchTable { GoodsSumValue, TrueAmt, TempGoods, TempTime };
QString ScratchName(ScratchTable t);
// Creates the connection's scratch table when missing.
void EnsureScratch(TDatabase& db, ScratchTable t);
// Creates the connection's scratch table when missing and empties it.
void ResetScratch(TDatabase& db, ScratchTable t);

// TEMPGOODS summed by day in date order (OUTDATE, sqty, sStotal, sNQTY, sNStotal, sSUM), with
// the period's quantity and amount added up over the days; the returns' columns carry their sign.
struct DayTotals {
    ReportRows rows;
    double qty = 0, amount = 0;
};
DayTotals ReadDayTotals(TDatabase& db);
