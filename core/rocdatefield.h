// Minguo date fields: text fields that hold a date as "YYY/MM/DD". A typed date comes through the
// three-digit-year mask and is checked before it is stored, whichever control it was typed in:
// data-aware edits and grid cells take the mask from the field, and both write through SetText.
#pragma once

#include <QString>

class TField;

inline const QString kRocDateMask = QStringLiteral("!999/99/99;1;_");

// Makes field a Minguo date field: the entry mask, and a check of every text set through a
// control (SetText). A blank date is stored empty; a date that is none raises EFieldValueError
// ("「生日」114/02/30是無效的民國日期") and the field keeps its value; a valid one is stored with
// its year padded to three digits (" 89/02/28" -> "089/02/28"). A handler the field already has
// gets the checked text.
void UseRocDateEntry(TField* field);
