// A text read as a number as numeric fields read it: blanks around it and thousands commas are
// ignored; "NaN", "inf", "0x10" and full-width digits are no number.
#pragma once

#include <QString>

bool ParseNumberText(const QString& text, double& value);
