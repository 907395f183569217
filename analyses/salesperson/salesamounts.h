// The salesperson statistics without windows: retail sales, sales slips and sales returns of a
// period totalled per date, goods item, customer or salesperson, with gross profit, margin and
// share.
//
// Per source line: amount = the net line amount (retail QTY × PRICE × PERCENT / 100, slips
// PRICE × QTY × DISCOUNT / 100), gross profit = amount − QTY × GOODSCOST; a return line counts
// negated. A retail slip counts once completed (its sale date filled).
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "analyses/statrules.h"
#include "reports/reportrows.h"

class TDatabase;

enum class SalesAmountKind { Date, Goods, Customer, Salesperson };
enum class SalesOrder { Quantity, Amount, Profit };

// Rows of each kind:
//   Date:        OUTDATE, QTY, Stotal, rate (margin), NSrote (share of the amount), one per
//                date and source (retail, sales, returns), by date;
//   Goods:       GOODSNO, GOODSNAME, QTY, Stotal, NQTY (profit), NS (margin), rate (share of
//                the profit);
//   Customer:    CUSFACNO, CORP, Stotal, Sumvalue (profit), QTY, NS, rate; retail sales as one
//                row " " "門市銷貨";
//   Salesperson: SALESID, NAMEA, Stotal, Sumvalue, QTY, NS, rate; documents of a salesperson
//                missing from SALES under an empty id and name.
// The margin is profit / amount × 100, empty unless both quantity and amount are above 0.
struct SalesAmounts {
    ReportRows rows;
    double total = 0;   // amount of the sum statement (NS, TStotal)
    double profit = 0;  // gross profit of the sum statement (TNQTY, TSumvalue); not of dates
    double qty = 0;     // the dates' quantity, summed over the rows
};
// salesId: the salesperson whose documents count (not used by the Salesperson kind).
SalesAmounts QuerySalesAmounts(TDatabase& db, SalesAmountKind kind, const StatPeriod& period,
                               int salesId, SalesOrder order = SalesOrder::Quantity);

// The salesperson a typed name stands for: the first SALES row in table order whose name is
// LIKE the typed text (so "王%" works and a quote is just a character); none when nobody is.
std::optional<int> FindSalesperson(TDatabase& db, const QString& typed);
