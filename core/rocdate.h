// Minguo date text: the Gregorian year minus 1911, month and day with two digits each.
// Stored form "YYY/MM/DD" (year padded to three digits, so text order is date order); short form
// with the year unpadded; entry form "YY/MM/DD" of the two-digit-year masked edits.
#pragma once

#include <QDate>
#include <QString>

// S is a calendar date as the short-date conversion writes it ("2000/5/1", "2000/05/01" or
// "2000-05-01"); the result is the short Minguo form ("89/05/01"). Throws EConvertError.
QString DateStrToRoc(const QString& s);
QString DateStrToRoc(const QDate& date);

// The short-date text of a date ("2000/05/01"), as DateStrToRoc reads it.
QString DateToShortStr(const QDate& date);

// Short or padded Minguo date to the padded form ("89/05/01" -> "089/05/01"). Throws
// EConvertError when the year is not a number.
QString NormRocDate(const QString& s);

// Today's date in the stored form, as new documents and date comparisons write it.
QString RocToday(const QDate& today);

// Padded Minguo date to a calendar date. Throws EConvertError on a text that names no date
// (a short form with a two-digit year, "114/02/29").
QDate RocStrToDate(const QString& s);

// Check of the eight-character entry form YY/MM/DD.
bool IsValidRocDate(const QString& s);
// Check of the nine-character form YYY/MM/DD of the three-digit-year masks and of the stored
// dates; blanks of the mask may stand before or after the year's digits (" 89/02/28").
bool IsValidLongRocDate(const QString& s);

// One-character code of a month: "1".."9", "A", "B", "C" for 10 to 12, "0" for 0. Any other
// text leaves code as it was.
void MonthCode(const QString& mm, QString& code);
