// The consignment count: per customer, period and goods, the balance of goods lent to the customer,
// carried from one count period to the next, in LENDSTOCK.
//
// Invariant of a row: LENDTOTAL = LOWERQTY + THISQTY - THISRETURN, where LOWERQTY is LENDTOTAL -
// TURNOUT of the goods' latest earlier period of the customer (0 for none). The counted and
// turned-out quantities are typed by the user and never written by the statistics.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "core/boundstatement.h"

// A typed period date ("114/01/01", " 97/01/01") in the stored form; empty for a blank or
// unreadable text.
QString LendStockDate(const QString& typed);

struct TLendStockRun {
    QString customer;  // ignored with allCustomers
    bool allCustomers = false;
    QString start, end;   // stored form
    bool history = true;  // 代入歷史資料: every goods ever lent up to the end date gets a row
};

// The customers the run covers: those with lend-out slips, the one named unless allCustomers.
QStringList LendStockCustomers(TDatabase& db, const TLendStockRun& run);
// Computes and writes the period's rows of one customer; returns the rows written.
int ComputeLendStock(TDatabase& db, const TLendStockRun& run, const QString& customer);
// Every customer of the run in one transaction; progress after each customer.
int ComputeLendStockAll(TDatabase& db, const TLendStockRun& run,
                        const std::function<void(int done, int count)>& progress = {});

// The latest stop date counted for the customer ("前次盤點截止日"), empty for none.
QString LastLendStockStop(TDatabase& db, const QString& customer);
// Deletes the customer's rows of the period (for the goods of the customer's lend-out slips).
int DeleteLendStockPeriod(TDatabase& db, const QString& customer, const QString& start,
                          const QString& stop);

// The sheet: the customers (with CORP, TRADDRESS, NAME1, TELNUM1) and their rows (LENDSTOCK with
// the goods' PRICE2 and PRICE3), of one customer's period ending at stop, or with allCustomers of
// each customer's latest period. zeroHidden leaves out rows with no carried and no lent quantity.
struct TLendSheetData {
    std::vector<QVariantMap> customers;
    std::vector<QVariantMap> rows;  // CUSFACNO keys them to their customer
};
TLendSheetData ReadLendSheet(TDatabase& db, const QString& customer, const QString& stop,
                             bool allCustomers, bool zeroHidden);
