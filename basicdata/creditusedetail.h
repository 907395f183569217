// CreditUseDetail: the documents and vouchers that make up a partner's used credit: the list
// statement (sales or purchases, returns, settlement lines) and the four sums with their summary
// line S − R − G + P.
#pragma once

#include <QString>
#include <QStringList>

class TDatabase;

class CreditUseDetail {
  public:
    struct Sums {
        double s = 0, r = 0, g = 0, p = 0;
        double Used() const { return s - r - g + p; }
    };

    // kind 1 customer, 2 vendor; the id is a number, never text of a user.
    static QString ListSql(int kind, int cusfacId);
    static Sums Compute(TDatabase& db, int kind, int cusfacId);
    static QString Summary(int kind, const Sums& sums);
};
