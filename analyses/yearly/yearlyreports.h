// The yearly tables without windows: one customer's, vendor's or goods item's figures per month
// over thirteen months (TEMPTIME), the company's purchases, sales and gross profit per month
// (TEMPCORPVALUE), and the purchase-order prices of one goods item.
#pragma once

#include <QString>

#include "reports/reportrows.h"

class TDatabase;

// The months a yearly table counts: the start month and the same month a year later, both
// included (thirteen months). A blank start binds "%" to both, and no month qualifies.
struct YearRange {
    QString start, end;
};
YearRange YearRangeOf(const QString& typedStart);

enum class YearlyKind { CustomerSales, VendorPurchases, GoodsSales, GoodsPurchases };

// Rows: YM, QTY, Stotal, Sumvalue (sales), Taxvalue (goods purchases), one per month with
// documents, in month order. entity: the LIKE pattern of the customer, vendor or goods number;
// empty matches nothing.
struct YearlyFigures {
    ReportRows rows;
    double qty = 0, stotal = 0, sumvalue = 0, tax = 0;
};
YearlyFigures QueryYearly(TDatabase& db, YearlyKind kind, const QString& entity,
                          const YearRange& range);

// Rows: YM, IStotal (purchases), Stotal (sales), Sumvalue (gross profit); a blank bound is open.
struct CompanyYear {
    ReportRows rows;
    double istotal = 0, stotal = 0, sumvalue = 0;
};
CompanyYear QueryCompanyYear(TDatabase& db, const QString& startMonth, const QString& endMonth);

// Rows: BUYDATE, PRICE of every purchase-order line of the goods (LIKE) in the period.
ReportRows QueryBuyCost(TDatabase& db, const QString& goods, const QString& start,
                        const QString& end);
