// The party reports without windows: one customer's or vendor's lines of a period, its goods
// totals, and every party's totals of a period. Each returns the rows its grid and sheet show
// and the totals under them; every typed condition is bound.
#pragma once

#include <QString>

#include "analyses/statrules.h"
#include "reports/reportrows.h"

class TDatabase;

enum class PartySide { Customer, Vendor };

// Lines of one party: sales slips and sales returns, or receivings and purchase returns,
// ordered by date, number and line. party is a LIKE pattern; an empty one lists nothing.
struct PartyLines {
    ReportRows rows;
    double qty = 0, net = 0, tax = 0, discount = 0;
    double total() const { return tax + net - discount; }
};
// way: the WAYNO behind the chosen way, or "%" (or empty) for every way.
PartyLines QueryPartyLines(TDatabase& db, PartySide side, const StatPeriod& period,
                           const QString& party, const QString& way);
// The goods lists: no way and no header discount; goods is a goods number, or "%" or empty for
// every goods item.
PartyLines QueryPartyGoodsLines(TDatabase& db, PartySide side, const StatPeriod& period,
                                const QString& party, const QString& goods);

// Goods totals of one party (filled through GOODSSUMVALUE), largest amount first.
struct PartyGoods {
    ReportRows rows;  // GOODSNO (customers), GOODSNAME, Sqty, Sagv, Sstotal, Srote
    double ss = 0, tax = 0;
};
PartyGoods QueryPartyGoods(TDatabase& db, PartySide side, const StatPeriod& period,
                           const QString& party);

// Every party of the period, grouped in one statement. byFirst: the first ordering (sales
// amount, or quantity), otherwise the second (gross profit, or purchase amount).
struct AllParties {
    ReportRows rows;  // CUSFACNO, CORP, ST, SV, rote
    double ssale = 0, smoney = 0, tax = 0, discount = 0;
    double total() const;  // customers: Ssale + tax - discount; vendors: Smoney + tax - discount
    PartySide side = PartySide::Customer;
};
AllParties QueryAllParties(TDatabase& db, PartySide side, const StatPeriod& period, bool byFirst);
