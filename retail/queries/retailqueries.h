// What the store's read-only screens read and print: the shifts with their takings and counter
// figures, one shift's slips, lines, counter cash and hand-over count, the counter cash sheet
// "門市收支單", the hand-overs of a period and the slip lines of a sale-date period with their
// tax. Nothing here writes; every typed value is bound.
#pragma once

#include <QString>
#include <memory>

#include "reports/reportrows.h"
#include "reports/reportsheet.h"

class TDatabase;

// The conditions of the shift list, as typed (dates in the masked boxes, counters by name).
struct TShiftQuery {
    QString fromDate, toDate, fromCounter, toCounter;
};
// The refusal of reversed dates or counters (both compared as texts), or empty.
QString CheckShiftQuery(const TShiftQuery& q);
// One row per shift with a start date, in counter and shift order: CounterId, RETAILID,
// COUNTERNAME, STARTDATE, STARTTIME, MONEYA, SALEMONEY (slip totals), COUNTERMONEY (in - out of
// the rows with no reserved subject), PREVID, PREVSALE, PREVMONEY, USERNAME, STORENAME, NOTE.
// retailId >= 0 narrows the list to that one shift of counterId.
ReportRows ReadShiftList(TDatabase& db, const TShiftQuery& q, int counterId = -1,
                         int retailId = -1);

// One shift's detail for the drill-down.
ReportRows ReadShiftSlips(TDatabase& db, int counterId, int retailId);
ReportRows ReadSlipLines(TDatabase& db, const QString& saleNo);
ReportRows ReadShiftCash(TDatabase& db, int counterId, int retailId);
// The shift's hand-over row (empty when the shift was never handed over), with the products of
// the denominations PRODUCT1..PRODUCT7 and their total COUNTTOTAL.
ReportRows ReadHandOver(TDatabase& db, int counterId, int retailId);

// The rows of "門市收支單" over the shifts listed: one row per counter-cash row except "結算",
// its six amounts (CASHIN, CARDIN, OTHERIN, CASHOUT, CARDOUT, OTHEROUT) by money type, the
// takings row split by tender instead; each row carries its shift's sums (SUB_...) and balance
// (BALANCE), and the rows of the last shift the grand totals as printed texts (TOTALCAPTION,
// TOT_...), empty on the others.
ReportRows CounterCashSheetRows(TDatabase& db, const ReportRows& shifts);
std::unique_ptr<ReportSheet> BuildCounterCashSheet(const ReportRows& sheetRows);

// The hand-overs whose date lies in the period (both dates required by the screen).
ReportRows ReadTurnOvers(TDatabase& db, const QString& fromDate, const QString& toDate);

// The lines of the slips sold in the period, with TaxValue = TAX / 100 x MONEYA.
ReportRows ReadRetailDateList(TDatabase& db, const QString& fromDate, const QString& toDate);
struct TRetailDateTotals {
    double net = 0, tax = 0;
    double total() const { return net + tax; }
};
TRetailDateTotals RetailDateTotals(const ReportRows& lines);
std::unique_ptr<ReportSheet> BuildRetailDateListSheet(const ReportRows& lines,
                                                      const QString& caption,
                                                      const QString& fromDate,
                                                      const QString& toDate);
