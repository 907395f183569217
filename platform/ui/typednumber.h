// What a person typed where a number belongs, read one way for every box and grid cell that is
// not a field's own control: as a numeric field reads it, so that a text a grid of the data
// layer refuses is refused in the till's grid and boxes too. A blank counts as 0.
#pragma once

#include <QString>

enum class TypedNumber { Number, NotANumber, TooLarge };

// value gets the number (0 unless the text is one); displayFormat bounds it as a float field of
// that display format is bounded.
TypedNumber ReadTypedNumber(const QString& text, double* value = nullptr,
                            const QString& displayFormat = QString());

// The program's refusal of such a text in the box or column of that caption; empty for a
// number.
QString TypedNumberRefusal(TypedNumber kind, const QString& caption);
