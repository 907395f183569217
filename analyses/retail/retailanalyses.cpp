// The hour-slot and weekday analyses of the store's sales.
#include "analyses/retail/retailanalyses.h"

#include <map>

#include "analyses/statrules.h"
#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "platform/report/reportband.h"
#include "platform/report/reportitem.h"
#include "reports/sheet.h"

namespace {

// Completed slips only: an unconfirmed slip has no date and no hour yet.
const char* const kCompleted = "SALEDATE IS NOT NULL AND SALEDATE <> ''";

// Creates the hour-slot work table on this connection only when it is absent, so every run can
// call it before clearing the table and a second run reuses the same table.
void EnsureD3(TDatabase& db) {
    ExecBound(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS D3TEMP (TIMENO FLOAT, MONEYA "
                                 "FLOAT, REM VARCHAR(20))"));
}

// The weekday work table holds one row per goods id. W1..W7 are the seven day columns counted from
// the range's first date, TOT is their sum, and WeekDay is the highest column index that had a
// sale. WeekdayTotals calls this too, so reading totals before any query finds an empty table
// rather than a missing one.
void EnsureD4(TDatabase& db) {
    ExecBound(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS D4TEMP (GOODSID FLOAT, W1 FLOAT, "
                                 "W2 FLOAT, W3 FLOAT, W4 FLOAT, W5 FLOAT, W6 FLOAT, W7 FLOAT, TOT "
                                 "FLOAT, WeekDay FLOAT)"));
}

// The A4 portrait sheet of both analyses, 10 mm all round, under the lists' heading. The file
// code is "D4" on both, as the store has always printed it.
std::unique_ptr<ReportSheet> AnalysisSheet(const ReportRows& rows, const QString& title,
                                           const QStringList& conditions,
                                           const std::vector<SheetColumn>& columns) {
    auto s = std::make_unique<ReportSheet>();
    s->rows = rows;
    s->report.caption = title;
    s->report.page = PageSetup::a4(false).withMargins(10, 10, 10, 10);
    const double width = s->report.page.contentWidth();
    ReportBand& head = s->report.pageHeader();
    // AddListHeading returns the y below the heading, and each condition line then takes 6 mm. The
    // header band ends below the last line: two conditions after a heading ending at 20 give a
    // band height of 32.
    double y = AddListHeading(head, width,
                              LoginCompName + QStringLiteral("【 ") + title + QStringLiteral(" 】"),
                              QStringLiteral("D4"));
    for (int i = 0; i < conditions.size(); ++i) {
        // Condition labels are named QRLabel4, QRLabel5 … in the order given, and each leaves the
        // rightmost 45 mm of the band free.
        head.addLabel(0, y, width - 45, 5, conditions[i]).name =
            QStringLiteral("QRLabel%1").arg(4 + i);
        y += 6;
    }
    head.height = y;
    ReportBand& titles = s->report.columnHeader();
    AddSheetColumns(titles, 0, s->report.detail(), 0, columns);
    // The equals rule sits at y 6 under the column titles. The title band is 11 high and each
    // detail row is 6 high.
    AddEqualsRule(titles, 6, width);
    titles.height = 11;
    s->report.detail().height = 6;
    s->bind();
    return s;
}

}  // namespace

QString HourSlotText(int hour) {
    // The hour is zero-padded to two digits: 9 gives "09:00:00 ~ 09:59:59".
    const QString h = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
    return h + QStringLiteral(":00:00 ~ ") + h + QStringLiteral(":59:59");
}

ReportRows QueryHourSlots(TDatabase& db, const QString& from, const QString& to, int fromHour,
                          int toHour) {
    const StatPeriod p = BindPeriod(from, to);
    // Clearing and refilling D3TEMP both run inside the one WithTransaction call; the ranked read
    // below runs after it.
    WithTransaction(db, [&] {
        EnsureD3(db);
        ExecBound(db, QStringLiteral("DELETE FROM temp.D3TEMP"));
        // Sums are keyed by the hour as an int. The query already groups by TIMENO, and the +=
        // also merges distinct TIMENO values that convert to the same int.
        std::map<int, double> sums;
        // The hour bound is half-open, TIMENO >= fromHour and < toHour, so the default 0..24
        // covers hours 0 to 23. When fromHour >= toHour, nothing is read or inserted and D3TEMP
        // stays empty.
        ReadBound(
            db,
            QStringLiteral("SELECT TIMENO, SUM(MONEYA) FROM RETAILS WHERE %1 AND SALEDATE >= "
                           ":F AND SALEDATE <= :T AND TIMENO >= :H1 AND TIMENO < :H2 GROUP "
                           "BY TIMENO")
                .arg(QString::fromLatin1(kCompleted)),
            {{QStringLiteral("F"), p.start},
             {QStringLiteral("T"), p.end},
             {QStringLiteral("H1"), fromHour},
             {QStringLiteral("H2"), toHour}},
            [](const QStringList&) {},
            [&](QVariantList&& r) { sums[r.value(0).toInt()] += r.value(1).toDouble(); });
        // Every slot in the range gets a row, with 0 where no sales were read. For example, hours
        // 8 to 11 with sales only at 9 write 8 (0), 9 (its sum) and 10 (0).
        for (int h = fromHour; h < toHour; ++h)
            ExecBound(db,
                      QStringLiteral("INSERT INTO temp.D3TEMP (TIMENO, MONEYA, REM) VALUES (:H, "
                                     ":M, :R)"),
                      {{QStringLiteral("H"), h},
                       {QStringLiteral("M"), sums.count(h) ? sums[h] : 0.0},
                       {QStringLiteral("R"), HourSlotText(h)}});
    });
    // Ranked by their takings, the best hour first; slots of equal takings (those without sales
    // at the end) in the order of the day, alike on every engine.
    return ReadRows(db, QStringLiteral("SELECT * FROM temp.D3TEMP ORDER BY MONEYA DESC, TIMENO"));
}

std::unique_ptr<ReportSheet> HourSlotSheet(const ReportRows& rows, const HourSheetTexts& t) {
    auto s = AnalysisSheet(
        rows, QStringLiteral("時段銷售分析表"),
        {QStringLiteral("期　　間：") + t.from + QStringLiteral("～") + t.to,
         QStringLiteral("銷售時間： %1 時起至 %2 時止").arg(t.fromHour).arg(t.toHour)},
        {{QStringLiteral("時段"), QStringLiteral("TIMENO"), 20, QStringLiteral("0"),
          Qt::AlignHCenter},
         {QStringLiteral("實收金額"), QStringLiteral("MONEYA"), 40, QStringLiteral("#,##0.##")},
         // The amount ends at its column's right edge and the slot's text starts at the next
         // one's left: a gap between them keeps "395" and "12:00:00 ~ 12:59:59" apart.
         {QString(), QString(), 8, {}},
         {QStringLiteral("時段說明"), QStringLiteral("REM"), 60, {}}});
    ReportBand& sum = s->report.summary();
    // The total comes from the rows passed in rather than from D3TEMP, so it always matches the
    // printed lines. It is placed at x 0, y 1, 60 mm wide, and named SUM.
    AddAmount(sum, 0, 1, 60, QStringLiteral("合計："), rows.sum(QStringLiteral("MONEYA")),
              QStringLiteral("#,##0.##"))
        .name = QStringLiteral("SUM");
    sum.height = 7;
    return s;
}

// Column c is titled with the weekday of first + c days. dayOfWeek runs 1 (Monday) to 7 (Sunday),
// and % 7 maps Sunday to index 0, "日". For example, with first on a Wednesday, column 0 is "星期(三)"
// and column 4 (day 7) is "星期(日)".
QStringList WeekdayTitles(const QDate& first, bool total) {
    static const char* const names[] = {"日", "一", "二", "三", "四", "五", "六"};
    QStringList titles;
    for (int c = 0; c < 7; ++c)
        titles << QStringLiteral("星期(") +
                      QString::fromUtf8(names[first.addDays(c).dayOfWeek() % 7]) +
                      QStringLiteral(")") + (total ? QStringLiteral("總計") : QString());
    return titles;
}

ReportRows WeekdayTotals(TDatabase& db) {
    EnsureD4(db);
    // This returns one row of sums over every goods row. In SQL, SUM over a column that is null in
    // every row is null, so a weekday without sales prints empty rather than 0, and an empty table
    // gives all nulls.
    return ReadRows(db, QStringLiteral("SELECT SUM(W1) W1, SUM(W2) W2, SUM(W3) W3, SUM(W4) W4, "
                                       "SUM(W5) W5, SUM(W6) W6, SUM(W7) W7, SUM(TOT) TOT FROM "
                                       "temp.D4TEMP"));
}

ReportRows QueryWeekdays(TDatabase& db, const QDate& from, const QDate& to) {
    // Each day column is optional so that a weekday with no sale is written as NULL, not 0.
    // weekday keeps the highest column index that received an amount.
    struct Goods {
        std::optional<double> w[7];
        double tot = 0;
        int weekday = 0;
    };
    // Keyed by the goods id as a double, matching the FLOAT column. The map makes the inserts run
    // in ascending id order.
    std::map<double, Goods> goods;
    WithTransaction(db, [&] {
        EnsureD4(db);
        ExecBound(db, QStringLiteral("DELETE FROM temp.D4TEMP"));
        // One statement over the range; each date's column is its distance from `from` in days,
        // modulo a week.
        ReadBound(
            db,
            QStringLiteral("SELECT L.GOODSID, H.SALEDATE, SUM(L.MONEYA) FROM RETAILS H JOIN "
                           "RETAILSS L ON L.SALENO = H.SALENO WHERE H.SALEDATE >= :F AND "
                           "H.SALEDATE <= :T GROUP BY L.GOODSID, H.SALEDATE"),
            {{QStringLiteral("F"), NormRocDate(DateStrToRoc(from))},
             {QStringLiteral("T"), NormRocDate(DateStrToRoc(to))}},
            [](const QStringList&) {},
            [&](QVariantList&& r) {
                const QString text = r.value(1).toString();
                // Date texts that are not valid long ROC dates are dropped. The converted date is
                // then checked against from and to, so only dates inside the range reach a column.
                if (!IsValidLongRocDate(text)) return;
                const qint64 days = from.daysTo(RocStrToDate(text));
                if (days < 0 || RocStrToDate(text) > to) return;
                // Example: from a Monday, the Wednesday of the next week is 9 days later, and 9 %
                // 7 = 2 puts it in W3.
                const int c = int(days % 7);
                Goods& g = goods[r.value(0).toDouble()];
                const double v = r.value(2).toDouble();
                // The first amount for a column replaces its empty value; later amounts add to it.
                g.w[c] = g.w[c].value_or(0) + v;
                g.tot += v;
                g.weekday = std::max(g.weekday, c);
            });
        for (const auto& [id, g] : goods) {
            BoundParams params = {{QStringLiteral("G"), id},
                                  {QStringLiteral("TOT"), g.tot},
                                  {QStringLiteral("WD"), g.weekday}};
            for (int c = 0; c < 7; ++c)
                params.emplace_back(QStringLiteral("W%1").arg(c + 1),
                                    g.w[c] ? QVariant(*g.w[c]) : QVariant());
            ExecBound(
                db,
                QStringLiteral("INSERT INTO temp.D4TEMP (GOODSID, W1, W2, W3, W4, W5, W6, W7, "
                               "TOT, WeekDay) VALUES (:G, :W1, :W2, :W3, :W4, :W5, :W6, :W7, "
                               ":TOT, :WD)"),
                params);
        }
    });
    // The totals are read after the transaction has ended.
    return WeekdayTotals(db);
}

std::unique_ptr<ReportSheet> WeekdaySheet(const ReportRows& totals, const QStringList& titles,
                                          const QString& from, const QString& to) {
    std::vector<SheetColumn> columns;
    // Seven 23 mm day columns plus the 25 mm total make 186 mm, inside the 190 mm content width of
    // A4 portrait with 10 mm margins. titles.value(c) gives an empty title when fewer than seven
    // titles are passed.
    for (int c = 0; c < 7; ++c)
        columns.push_back(
            {titles.value(c), QStringLiteral("W%1").arg(c + 1), 23, QStringLiteral("#,##0")});
    columns.push_back({QStringLiteral("合計"), QStringLiteral("TOT"), 25, QStringLiteral("#,##0")});
    return AnalysisSheet(totals, QStringLiteral("一週銷售分析表"),
                         {QStringLiteral("期　　間：") + from + QStringLiteral("至") + to},
                         columns);
}
