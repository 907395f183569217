// Number display masks as fields and report items use them: "#,##0.00", "#,###" (blank for 0),
// "NT$ #,##0", "##.#%", up to three sections "positive;negative;zero", quoted literals.
#pragma once

#include <QString>

// Formats value under mask. An empty mask gives the general form (up to 15 significant digits,
// no grouping, no trailing zeros). Rounding is half away from zero on the decimal value.
QString FormatFloat(const QString& mask, double value);

// The magnitude from which a number no longer shows exactly under mask: its integer digits and
// the mask's decimals together exceed the 15 significant digits a double keeps.
double FormatFloatLimit(const QString& mask);

// The general form of a number: up to 15 significant digits, "." as decimal point.
QString FloatToStr(double value);
