// The month-based receivable reports: the aging over four month buckets, the unsettled accounts
// per month and customer, one customer's accounts month by month, and the monthly accounts of a
// period with the amount brought forward. Work tables live on the connection (TEMP), so that two
// workstations never empty each other's results.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "accounts/receivablereport.h"

class TDatabase;

// The bucket months of an analysis date: a the analysis month, b and c one and two before.
struct AgingMonths {
    QString a, b, c;             // "095/01"
    QStringList titles() const;  // c + "前", c, b, a
};
// From a date text ("095/01/15", a short year is padded); empty months for a blank date.
AgingMonths AgingMonthsOf(const QString& date);

// The statements of the aging in the order they run: the work table, its emptying, its filling
// (none for a blank date) and the rows read back.
std::vector<ReportStatement> AgingStatements(const AgingMonths& months);
// Refills I5TEMP with one row per customer and salesperson (M1..M4, M5 their sum); a blank
// analysis date leaves it empty.
void RunAging(TDatabase& db, const AgingMonths& months);
// I5TEMP with the customer's and the salesperson's names, by customer number.
ReportRows ReadAging(TDatabase& db);
std::unique_ptr<AccountSheet> BuildAgingSheet(TDatabase& db, const ReportRows& rows,
                                              const QStringList& titles,
                                              const QString& analysisDate);

// The open sales returns as they stand now, kept in Z2TEMP for the unsettled report.
void SnapshotOpenReturns(TDatabase& db);
// Per month and customer: open slips (finished or not) and, negated, the snapshot of open
// returns; SUM_TMONEY is gross (TMONEY + DISCOUNT), NOT_RECI what is still to collect.
ReportRows UnsettledRows(TDatabase& db);
// The saved version: finished slips only, by month and customer name, leaving out the rows that
// net to 0 in whole units.
ReportRows UnsettledSavedRows(TDatabase& db);
std::unique_ptr<AccountSheet> BuildUnsettledSheet(TDatabase& db, const ReportRows& rows,
                                                  bool saved);

// One customer's finished documents month by month (THEDAY); with offset its returns are netted
// in. Returns the refusal ("需有客戶編號", "查無此客戶編號") or empty.
QString CustomerAccountRows(TDatabase& db, const QString& cusfacNo, bool offsetReturns,
                            ReportRows& rows);
std::unique_ptr<AccountSheet> BuildCustomerAccountSheet(TDatabase& db, const ReportRows& rows);

// Per customer for a period: SUM_BEMONEY brought forward (rounded half up to whole units),
// the period's gross, discounts and collections, NOT_RECI; customers with nothing to show are
// left out. Returns the refusal ("請先輸入月份及結帳日" when printing needs both dates,
// "查無資料可供列印") or empty.
QString MonthlyAccountRows(TDatabase& db, const QString& from, const QString& to,
                           bool offsetReturns, bool requireDates, ReportRows& rows);
std::unique_ptr<AccountSheet> BuildMonthlyAccountSheet(TDatabase& db, const ReportRows& rows,
                                                       const QString& from, const QString& to);
