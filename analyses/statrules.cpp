// Period bounds, shares and scratch tables of the statistics.
#include "analyses/statrules.h"

#include "core/boundstatement.h"
#include "core/rounding.h"
#include "reports/conditions.h"

StatPeriod BindPeriod(const QString& typedStart, const QString& typedEnd, const QString& openEnd) {
    StatPeriod p{DateBound(typedStart), DateBound(typedEnd)};
    if (p.start.isEmpty()) p.start = kOpenStart;
    if (p.end.isEmpty()) p.end = openEnd;
    return p;
}

QVariant Share(double part, double whole, int decimals) {
    if (whole == 0) return {};
    return RoundEven(part / whole * 100, decimals);
}

QString ScratchName(ScratchTable t) {
    switch (t) {
        case ScratchTable::GoodsSumValue:
            return QStringLiteral("GOODSSUMVALUE");
        case ScratchTable::TrueAmt:
            return QStringLiteral("TRUEAMT");
        case ScratchTable::TempGoods:
            return QStringLiteral("TEMPGOODS");
    }
    return {};
}

void ResetScratch(TDatabase& db, ScratchTable t) {
    EnsureScratch(db, t);
    ExecBound(db, QStringLiteral("DELETE FROM temp.") + ScratchName(t));
}

void EnsureScratch(TDatabase& db, ScratchTable t) {
    switch (t) {
        case ScratchTable::GoodsSumValue:
            ExecBound(db, QStringLiteral(
                              "CREATE TEMP TABLE IF NOT EXISTS GOODSSUMVALUE (GOODSNO VARCHAR(13), "
                              "QTY FLOAT, PRICE FLOAT, Stotal FLOAT, GOODSNAME VARCHAR(30), OUTNO "
                              "VARCHAR(10), OUTDATE VARCHAR(10), CUSFACNO VARCHAR(9), Note "
                              "VARCHAR(10), DISCOUNT FLOAT)"));
            break;
        case ScratchTable::TrueAmt:
            ExecBound(db,
                      QStringLiteral(
                          "CREATE TEMP TABLE IF NOT EXISTS TRUEAMT (CUSFACNO VARCHAR(9), CORP "
                          "VARCHAR(30), Stotal FLOAT, Sumvalue FLOAT, QTY FLOAT, SALESID FLOAT, "
                          "NAMEA VARCHAR(8))"));
            break;
        case ScratchTable::TempGoods:
            ExecBound(db,
                      QStringLiteral(
                          "CREATE TEMP TABLE IF NOT EXISTS TEMPGOODS (OUTDATE VARCHAR(10), FINISH "
                          "VARCHAR(1), GOODSNO VARCHAR(13), GOODSNAME VARCHAR(30), QTY FLOAT, "
                          "Stotal FLOAT, NQTY FLOAT, NStotal FLOAT, DISCOUNT FLOAT)"));
            break;
    }
}
