// The store's hour-slot and weekday sales analyses: their work tables D3TEMP and D4TEMP
// (temporary tables of the connection), the sums of completed retail slips that fill them, and
// their sheets. A retail slip counts once it is completed (SALEDATE filled).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

#include "reports/reportrows.h"
#include "reports/reportsheet.h"

class TDatabase;

// The hour slots fromHour .. toHour - 1 with their takings (slip totals) in the typed date
// range (a blank date sets no bound), written to D3TEMP: TIMENO, MONEYA, REM; returned ranked
// by their takings, highest first, slots without sales at 0 and last.
ReportRows QueryHourSlots(TDatabase& db, const QString& from, const QString& to, int fromHour,
                          int toHour);
// The "HH:00:00 ~ HH:59:59" of a slot.
QString HourSlotText(int hour);

struct HourSheetTexts {
    QString from, to;  // the date edits' texts, blanks included
    int fromHour = 0, toHour = 24;
};
std::unique_ptr<ReportSheet> HourSlotSheet(const ReportRows& rows, const HourSheetTexts& texts);

// "星期(三)" ...: the seven column titles from a date's weekday, with "總計" after each when
// total is set.
QStringList WeekdayTitles(const QDate& first, bool total);
// Fills D4TEMP per goods item from the line amounts of the slips completed from `from` to `to`
// (W1 the dates of from's weekday, W2 the next weekday's ...) and returns the one row of column
// totals (W1..W7, TOT; a column without sales stays empty).
ReportRows QueryWeekdays(TDatabase& db, const QDate& from, const QDate& to);
// The column totals of what D4TEMP holds.
ReportRows WeekdayTotals(TDatabase& db);
std::unique_ptr<ReportSheet> WeekdaySheet(const ReportRows& totals, const QStringList& titles,
                                          const QString& from, const QString& to);
