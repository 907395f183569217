// Rounding of amounts and quantities by the method texts of the settings, and the half-up
// rounding to a fixed number of decimals.
#pragma once

#include <QString>

// The three method texts of the settings.
inline const QString kRoundHalfUp = QStringLiteral("四捨五入");
inline const QString kRoundUp = QStringLiteral("無條件進位");
inline const QString kRoundDown = QStringLiteral("無條件捨去");

// Rounds x to `decimals` places (0 or less: whole units) by `method`:
//   "四捨五入"  half up: a remaining fraction of at least one half rounds toward +infinity
//              (1.25 -> 1.3, -1.25 -> -1.2, -1.26 -> -1.3);
//   "無條件進位" away from zero (1.21 -> 1.3, -2.7 -> -3 in whole units), a whole value stays;
//   "無條件捨去" toward zero;
//   any other text: x unchanged.
// x times 10^decimals that lies within floating-point noise of a whole number or of a half
// counts as exactly that before any test (1.1 * 100 is 110, 2.675 * 100 is 267.5).
double RoundByMethod(const QString& method, int decimals, double x);

// Half up to n decimals, as "四捨五入".
double RoundDec(int n, double x);

// Half to even at n decimals (2.5 -> 2, 3.5 -> 4, -2.5 -> -2): the store's amounts and the
// share columns of the statistics. Floating-point noise below 1e-6 of a unit is ignored first.
double RoundEven(double x, int n = 0);

// The rounding settings of the one settings row.
struct RoundingSettings {
    int moneyDecimals = 1;               // MFRAC
    QString moneyMethod = kRoundHalfUp;  // MROUND
    int qtyDecimals = 0;                 // QFRAC
    QString qtyMethod = kRoundHalfUp;    // QROUND
};

double RoundMoney(const RoundingSettings& settings, double x);
double RoundQty(const RoundingSettings& settings, double x);
