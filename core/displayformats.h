// Display formats of amounts and quantities, built from the decimals of the settings.
#pragma once

#include <QString>

// "#,##0" followed by n fixed decimals (at most six).
QString FixedDecFormat(int n);
// "#,##0" followed by up to n decimals shown only when not zero (at most six).
QString OptDecFormat(int n);

// The four format globals; fields, grids and reports read them when they are set up.
extern QString MoneyFmt;
extern QString QtyFmt;
extern QString MoneyFmtOpt;
extern QString QtyFmtOpt;

// Rebuilds the four globals from the decimals of money (MFRAC) and quantity (QFRAC).
void BuildDisplayFormats(int moneyDecimals, int qtyDecimals);
