// The statements and sheets of the store's read-only screens; nothing here writes.
#include "retail/queries/retailqueries.h"

#include <QLocale>

#include "platform/report/pagesetup.h"
#include "reports/conditions.h"
#include "reports/sheet.h"
#include "retail/shift/shiftrules.h"

namespace {

const QString kMoney = QStringLiteral("#,##0");

// The counter's number by its name; -1 when no counter has that name.
int CounterByName(TDatabase& db, const QString& name) {
    // A null result (no counter by that name) maps to -1, which ReadShiftList treats as no bound
    // on that side.
    const QVariant id = ScalarBound(
        db, QStringLiteral("SELECT Id FROM RECEIVECOUNTER WHERE Name = :N"), {{"N", name}});
    return id.isNull() ? -1 : id.toInt();
}

// "#,##0" as the sheets print it, for the totals that print only on the last section.
QString MoneyText(double v) { return QLocale(QLocale::English).toString(v, 'f', 0); }

// The three incomes (cash, card, other) come first, followed by the outgoings in the same order,
// so index i+3 is the outgoing of income i. CounterCashSheetRows and the sheet footer rely on this
// order.
const char* const kAmounts[] = {"CASHIN", "CARDIN", "OTHERIN", "CASHOUT", "CARDOUT", "OTHEROUT"};

}  // namespace

// Dates are compared through DateBound only when both are given. Counter names are compared as
// trimmed text, so "10" sorts before "9" and that pair passes.
QString CheckShiftQuery(const TShiftQuery& q) {
    if (!IsBlankDate(q.fromDate) && !IsBlankDate(q.toDate) &&
        DateBound(q.fromDate) > DateBound(q.toDate))
        return QStringLiteral("日期順序顛倒!請重新輸入!");
    const QString from = q.fromCounter.trimmed(), to = q.toCounter.trimmed();
    if (!from.isEmpty() && !to.isEmpty() && from > to)
        return QStringLiteral("收銀台順序顛倒!請重新輸入!");
    return {};
}

// Each counter name maps to its Id, and a name with no counter drops only its own side's bound. A
// retailId of 0 or more narrows the list to that one shift of counterId.
ReportRows ReadShiftList(TDatabase& db, const TShiftQuery& q, int counterId, int retailId) {
    SqlConditions c;
    if (!IsBlankDate(q.fromDate) && !IsBlankDate(q.toDate))
        c.addPeriod(QStringLiteral("u.STARTDATE"), q.fromDate, q.toDate);
    if (!q.fromCounter.trimmed().isEmpty() && !q.toCounter.trimmed().isEmpty()) {
        const int from = CounterByName(db, q.fromCounter.trimmed());
        const int to = CounterByName(db, q.toCounter.trimmed());
        if (from >= 0) c.add(QStringLiteral("u.CounterId >= :C1"), QStringLiteral("C1"), from);
        if (to >= 0) c.add(QStringLiteral("u.CounterId <= :C2"), QStringLiteral("C2"), to);
    }
    if (retailId >= 0) {
        c.add(QStringLiteral("u.CounterId = :NC"), QStringLiteral("NC"), counterId);
        c.add(QStringLiteral("u.RETAILID = :NR"), QStringLiteral("NR"), retailId);
    }
    // Each reserved subject is bound as :S0, :S1 and so on, and the names are joined into the NOT
    // IN list of the COUNTERMONEY subquery.
    BoundParams params = c.params();
    QStringList reserved;
    const QStringList subjects = ReservedSubjects();
    for (int i = 0; i < subjects.size(); ++i) {
        reserved << QStringLiteral(":S%1").arg(i);
        params.emplace_back(QStringLiteral("S%1").arg(i), subjects[i]);
    }
    // COUNTERMONEY sums in minus out over the shift's cash lines whose subject is not reserved,
    // with a null subject counted as ''. Shifts are ordered by counter and then by shift.
    return ReadRows(
        db,
        QStringLiteral(
            "SELECT u.CounterId, u.RETAILID, c.Name AS COUNTERNAME, u.STARTDATE, u.STARTTIME, "
            "u.MONEYA, (SELECT SUM(s.MONEYA) FROM RETAILS s WHERE s.CounterId = u.CounterId "
            "AND s.RETAILID = u.RETAILID) AS SALEMONEY, "
            "(SELECT SUM(COALESCE(h.INMONEY, 0) - COALESCE(h.OUTMONEY, 0)) FROM CHANGEA h "
            "WHERE h.CounterId = u.CounterId AND h.RETAILID = u.RETAILID "
            "AND COALESCE(h.SUBJECT, '') NOT IN (%1)) AS COUNTERMONEY, "
            "u.PREVID, u.PREVSALE, u.PREVMONEY, "
            "(SELECT a.NAMEA FROM USERA a WHERE a.USERID = u.USERID LIMIT 1) AS USERNAME, "
            "(SELECT t.STORENAME FROM STORE t WHERE t.STOREID = u.STOREID) AS STORENAME, u.NOTE "
            "FROM RETAILU u LEFT JOIN RECEIVECOUNTER c ON c.Id = u.CounterId "
            "WHERE u.STARTDATE > '00/00/00'")
                .arg(reserved.join(QStringLiteral(", "))) +
            c.text() + QStringLiteral(" ORDER BY u.CounterId, u.RETAILID"),
        params);
}

ReportRows ReadShiftSlips(TDatabase& db, int counterId, int retailId) {
    return ReadRows(db,
                    QStringLiteral("SELECT SALENO, OLDSALENO, NEWSALENO, SALEDATE, SALETIME, "
                                   "SALENAME, MONEYA, FREEMONEY, MONEY1, MONEY5, MONEY9 "
                                   "FROM RETAILS WHERE CounterId = :C AND RETAILID = :R "
                                   "ORDER BY SALENO"),
                    {{"C", counterId}, {"R", retailId}});
}

// The left join keeps lines whose goods row is missing, with a null name; lines come out in SQ1
// order.
ReportRows ReadSlipLines(TDatabase& db, const QString& saleNo) {
    return ReadRows(db,
                    QStringLiteral("SELECT l.GOODSNO, g.GOODSNAME, l.QTY, l.PRICE, l.PERCENT, "
                                   "l.MONEYA, l.NOTE FROM RETAILSS l LEFT JOIN GOODS g "
                                   "ON g.GOODSID = l.GOODSID WHERE l.SALENO = :N ORDER BY l.SQ1"),
                    {{"N", saleNo}});
}

// PHRASE09 supplies the money type's name, while MoneyTypeID is kept as well for
// CounterCashSheetRows to pick the amount column.
ReportRows ReadShiftCash(TDatabase& db, int counterId, int retailId) {
    return ReadRows(db,
                    QStringLiteral("SELECT h.CHANGEID, h.CHANGEDATE, h.CHANGETIME, h.SUBJECT, "
                                   "p.Name AS MONEYTYPE, h.INMONEY, h.OUTMONEY, h.REMARK, h.NOTE, "
                                   "h.AGREEID, h.MoneyTypeID FROM CHANGEA h LEFT JOIN PHRASE09 p "
                                   "ON p.Id = h.MoneyTypeID WHERE h.CounterId = :C AND "
                                   "h.RETAILID = :R ORDER BY h.CHANGEID, h.SQNO"),
                    {{"C", counterId}, {"R", retailId}});
}

// Only the newest hand-over by TurnId is read, so the result has at most one row.
ReportRows ReadHandOver(TDatabase& db, int counterId, int retailId) {
    ReportRows rows = ReadRows(db,
                               QStringLiteral("SELECT * FROM TURNOVER WHERE CounterId = :C AND "
                                              "RETAILID = :R ORDER BY TurnId DESC LIMIT 1"),
                               {{"C", counterId}, {"R", retailId}});
    // The denominations follow CheckC1 to CheckC7. A CheckC2 of 3 gives PRODUCT2 = 1500, and
    // COUNTTOTAL adds all seven products.
    static const int values[] = {1000, 500, 100, 50, 10, 5, 1};
    for (int r = 0; r < rows.size(); ++r) {
        double total = 0;
        for (int i = 0; i < 7; ++i) {
            const double product =
                rows.number(r, QStringLiteral("CheckC%1").arg(i + 1)) * values[i];
            rows.set(r, QStringLiteral("PRODUCT%1").arg(i + 1), product);
            total += product;
        }
        rows.set(r, QStringLiteral("COUNTTOTAL"), total);
    }
    return rows;
}

// Each shift listed becomes a section of rows, one per cash line except settlement lines. Each row
// carries the shift's heading fields, its six amounts, the section subtotals and balance, and on
// the last section the grand totals as text.
ReportRows CounterCashSheetRows(TDatabase& db, const ReportRows& shifts) {
    ReportRows out;
    double grand[6] = {};
    int lastSectionFirst = -1, lastSectionEnd = -1;
    for (int s = 0; s < shifts.size(); ++s) {
        const int counterId = shifts.value(s, QStringLiteral("CounterId")).toInt();
        const int retailId = shifts.value(s, QStringLiteral("RETAILID")).toInt();
        const ReportRows cash = ReadShiftCash(db, counterId, retailId);
        const int first = out.size();
        double sub[6] = {};
        for (int r = 0; r < cash.size(); ++r) {
            const QString subject = cash.text(r, QStringLiteral("SUBJECT"));
            // Settlement lines print nothing and add to no total.
            if (subject == kSubjectSettlement) continue;
            double v[6] = {};
            // A takings line is replaced by the shift's slip sums: C is cash, V is card, and O is
            // the remainder after discount, cash and card; the change G lands in CASHOUT. MONEYA
            // 1000, FREEMONEY 50, MONEY1 600 and MONEY5 300 give O = 50.
            if (subject == kSubjectTakings) {
                const ReportRows t = ReadRows(
                    db,
                    QStringLiteral("SELECT SUM(MONEY1) AS C, SUM(MONEY5) AS V, "
                                   "SUM(COALESCE(MONEYA, 0) - COALESCE(FREEMONEY, 0) - "
                                   "COALESCE(MONEY1, 0) - COALESCE(MONEY5, 0)) AS O, "
                                   "SUM(MONEY9) AS G FROM RETAILS WHERE CounterId = :C AND "
                                   "RETAILID = :R"),
                    {{"C", counterId}, {"R", retailId}});
                v[0] = t.number(0, "C");
                v[1] = t.number(0, "V");
                v[2] = t.number(0, "O");
                v[3] = t.number(0, "G");
            } else {
                const QString type = cash.text(r, QStringLiteral("MoneyTypeID")).trimmed();
                // MoneyTypeID "C" picks cash, "V" picks card, and any other value, blank included,
                // picks other. The line's in amount goes to that column and its out amount to the
                // column three later.
                const int column = type == QLatin1String("C")   ? 0
                                   : type == QLatin1String("V") ? 1
                                                                : 2;
                v[column] = cash.number(r, QStringLiteral("INMONEY"));
                v[column + 3] = cash.number(r, QStringLiteral("OUTMONEY"));
            }
            const int row = out.append();
            // The counter and shift ids form the group key, for example "3-12". Rows are appended
            // shift by shift, so each key's rows are contiguous.
            out.set(row, QStringLiteral("SHIFTKEY"),
                    QStringLiteral("%1-%2").arg(counterId).arg(retailId));
            for (const char* f : {"COUNTERNAME", "STARTDATE", "STARTTIME", "USERNAME", "STORENAME"})
                out.set(row, QLatin1String(f), shifts.value(s, QLatin1String(f)));
            out.set(row, QStringLiteral("SUBJECT"), subject);
            out.set(row, QStringLiteral("MONEYTYPE"), cash.value(r, QStringLiteral("MONEYTYPE")));
            out.set(row, QStringLiteral("REMARK"), cash.value(r, QStringLiteral("REMARK")));
            out.set(row, QStringLiteral("NOTE"), cash.value(r, QStringLiteral("NOTE")));
            for (int i = 0; i < 6; ++i) {
                out.set(row, QLatin1String(kAmounts[i]), v[i]);
                sub[i] += v[i];
            }
        }
        if (out.size() == first) continue;  // a shift without rows prints no section
        // The section's subtotals are copied onto every row, so the group footer reads the same
        // values whichever row it evaluates.
        for (int row = first; row < out.size(); ++row) {
            for (int i = 0; i < 6; ++i)
                out.set(row, QStringLiteral("SUB_") + QLatin1String(kAmounts[i]), sub[i]);
            out.set(row, QStringLiteral("BALANCE"),
                    sub[0] + sub[1] + sub[2] - sub[3] - sub[4] - sub[5]);
            // Cleared here, then overwritten by the loop after all sections.
            out.set(row, QStringLiteral("TOTALCAPTION"), QString());
        }
        // The grand total adds every section up: it is never reset between sections.
        for (int i = 0; i < 6; ++i) grand[i] += sub[i];
        // Only the last section that produced rows is remembered. Shifts with no rows leave it
        // unchanged.
        lastSectionFirst = first;
        lastSectionEnd = out.size();
    }
    // The grand totals, as text, go only on the rows of the last section, and every other row gets
    // empty strings, so only the final group footer prints "總計：". With no rows at all, both bounds
    // stay -1 and nothing is marked.
    for (int row = 0; row < out.size(); ++row) {
        const bool last = row >= lastSectionFirst && row < lastSectionEnd;
        out.set(row, QStringLiteral("TOTALCAPTION"), last ? QStringLiteral("總計：") : QString());
        for (int i = 0; i < 6; ++i)
            out.set(row, QStringLiteral("TOT_") + QLatin1String(kAmounts[i]),
                    last ? MoneyText(grand[i]) : QString());
    }
    return out;
}

std::unique_ptr<ReportSheet> BuildCounterCashSheet(const ReportRows& sheetRows) {
    auto sheet = std::make_unique<ReportSheet>();
    sheet->rows = sheetRows;
    Report& r = sheet->report;
    // On letter paper, 215.9 mm minus two 6.35 mm margins leaves 203.2 mm of width.
    r.page = PageSetup::letter().withMargins(6.35, 6.35, 6.35, 6.35);
    const double width = 215.9 - 2 * 6.35;
    ReportFont big;
    big.pointSize = 14;
    big.bold = true;
    ReportBand& page = r.pageHeader();
    page.addLabel(0, 0, width, 8, QStringLiteral("門市收支單"), big, Qt::AlignCenter);
    page.addLabel(0, 9, 80, 5, QStringLiteral("製表日期：") + ReportToday());
    page.addSystemValue(width - 40, 9, 40, 5, ReportItem::System::PageNumber,
                        QStringLiteral("頁數："), {}, Qt::AlignRight | Qt::AlignVCenter);
    page.height = 15;

    // Each SHIFTKEY forms one group, with the shift's heading over its lines and its subtotals
    // under them.
    ReportGroup& shift = r.addGroup(QStringLiteral("SHIFTKEY"));
    const std::vector<SheetColumn> columns = {
        {QStringLiteral("收支種類"), QStringLiteral("SUBJECT"), 22, {}},
        {QStringLiteral("金額類別"), QStringLiteral("MONEYTYPE"), 16, {}},
        {QStringLiteral("收發原因"), QStringLiteral("REMARK"), 30, {}},
        {QStringLiteral("備註"), QStringLiteral("NOTE"), 26, {}},
        {QStringLiteral("現金收入"), QStringLiteral("CASHIN"), 18, kMoney},
        {QStringLiteral("刷卡收入"), QStringLiteral("CARDIN"), 18, kMoney},
        {QStringLiteral("其他收入"), QStringLiteral("OTHERIN"), 18, kMoney},
        {QStringLiteral("現金支出"), QStringLiteral("CASHOUT"), 18, kMoney},
        {QStringLiteral("刷卡支出"), QStringLiteral("CARDOUT"), 18, kMoney},
        {QStringLiteral("其他支出"), QStringLiteral("OTHEROUT"), 18, kMoney},
    };
    // The heading cells are 40+38+38+44+43 = 203 mm wide, within the 203.2 mm. Each one is a 16 mm
    // caption followed by its field, with 1 mm to spare.
    double x = 0;
    const struct {
        const char *caption, *field;
        double width;
    } heads[] = {{"收銀台", "COUNTERNAME", 40},
                 {"登錄日期", "STARTDATE", 38},
                 {"登錄時間", "STARTTIME", 38},
                 {"收銀員", "USERNAME", 44},
                 {"倉庫", "STORENAME", 43}};
    for (const auto& h : heads) {
        shift.header.addLabel(x, 1, 16, 5, QString::fromUtf8(h.caption) + QStringLiteral("："));
        shift.header.addField(x + 16, 1, h.width - 17, 5, QLatin1String(h.field)).name =
            QLatin1String(h.field);
        x += h.width;
    }
    // The columns add up to 22+16+30+26+6×18 = 202 mm under the shift heading, which starts 8 mm
    // down.
    AddSheetColumns(shift.header, 8, r.detail(), 0, columns);
    shift.header.height = 14;
    r.detail().height = 5.5;

    ReportBand& foot = shift.footer;
    // The text columns end at 94 mm, where the first amount column starts. The footer steps 18 mm
    // per amount, matching the column widths, with 17 mm fields.
    const double amountsX = 22 + 16 + 30 + 26;
    foot.addLabel(0, 1, amountsX, 5, QStringLiteral("小計："));
    foot.addLabel(0, 7, 30, 5, QStringLiteral("結餘金額："));
    foot.addField(30, 7, 40, 5, QStringLiteral("BALANCE"), kMoney).name = QStringLiteral("BALANCE");
    foot.addField(0, 13, amountsX, 5, QStringLiteral("TOTALCAPTION")).name =
        QStringLiteral("TOTALCAPTION");
    x = amountsX;
    for (const char* f : kAmounts) {
        const QString field = QLatin1String(f);
        foot.addField(x, 1, 17, 5, QStringLiteral("SUB_") + field, kMoney, {},
                      Qt::AlignRight | Qt::AlignVCenter)
            .name = QStringLiteral("SUB_") + field;
        // TOT_ fields carry no mask because CounterCashSheetRows already formatted them, and they
        // are blank outside the last section.
        foot.addField(x, 13, 17, 5, QStringLiteral("TOT_") + field, {}, {},
                      Qt::AlignRight | Qt::AlignVCenter)
            .name = QStringLiteral("TOT_") + field;
        x += 18;
    }
    foot.height = 20;
    sheet->bind();
    return sheet;
}

// Both ends are converted by DateBound and included by BETWEEN. TDirTurnOverForm's check makes
// sure both are given.
ReportRows ReadTurnOvers(TDatabase& db, const QString& fromDate, const QString& toDate) {
    return ReadRows(db,
                    QStringLiteral("SELECT TurnDate, TurnTime, TurnName, ShouldMoney, RealMoney, "
                                   "BalMoney, TraMoney, HoldMoney, SaMoney, MoMoney FROM TURNOVER "
                                   "WHERE TurnDate BETWEEN :F AND :T ORDER BY TurnDate, TurnTime"),
                    {{"F", DateBound(fromDate)}, {"T", DateBound(toDate)}});
}

// The inner join on GOODS keeps only lines whose GOODSNO matches a goods row. TAX comes from the
// slip, so every line of a slip gets the same rate.
ReportRows ReadRetailDateList(TDatabase& db, const QString& fromDate, const QString& toDate) {
    ReportRows rows = ReadRows(
        db,
        QStringLiteral("SELECT l.SALENO, l.GOODSNO, g.GOODSNAME, l.PRICE, l.QTY, l.PERCENT, "
                       "l.MONEYA, l.NOTE, s.TAX FROM RETAILS s JOIN RETAILSS l ON l.SALENO = "
                       "s.SALENO JOIN GOODS g ON g.GOODSNO = l.GOODSNO "
                       "WHERE s.SALEDATE BETWEEN :F AND :T ORDER BY l.SALENO, l.SQ1, l.SQNO"),
        {{"F", DateBound(fromDate)}, {"T", DateBound(toDate)}}, 1);
    // The tax is a percentage of the line amount: a TAX of 5 on MONEYA 200 gives a TaxValue of 10.
    for (int r = 0; r < rows.size(); ++r)
        rows.set(
            r, QStringLiteral("TaxValue"),
            rows.number(r, QStringLiteral("TAX")) / 100 * rows.number(r, QStringLiteral("MONEYA")));
    // TaxValue is made a listed field even when the loop set nothing, as with an empty period, so
    // the grid's TaxValue column still finds its field.
    if (rows.column(QStringLiteral("TaxValue")) < 0) rows.fields << QStringLiteral("TaxValue");
    return rows;
}

TRetailDateTotals RetailDateTotals(const ReportRows& lines) {
    // The net is the sum of MONEYA and the tax is the sum of the computed TaxValue, so
    // RetailDateTotals needs rows that went through ReadRetailDateList.
    return {lines.sum(QStringLiteral("MONEYA")), lines.sum(QStringLiteral("TaxValue"))};
}

std::unique_ptr<ReportSheet> BuildRetailDateListSheet(const ReportRows& lines,
                                                      const QString& caption,
                                                      const QString& fromDate,
                                                      const QString& toDate) {
    auto sheet = std::make_unique<ReportSheet>();
    sheet->rows = lines;
    Report& r = sheet->report;
    // On A4, 210 mm minus two 10 mm margins gives the 190 mm width used below.
    r.page = PageSetup::a4().withMargins(10, 10, 10, 10);
    r.printWhenEmpty = true;  // an empty period still prints its zero totals
    const double width = 190;
    ReportFont big;
    big.pointSize = 14;
    big.bold = true;
    ReportBand& page = r.pageHeader();
    page.addLabel(0, 0, width, 8, caption + QStringLiteral("報表"), big, Qt::AlignCenter).name =
        QStringLiteral("TITLE");
    page.addLabel(0, 9, 100, 5,
                  QStringLiteral("資料區間：") + fromDate + QStringLiteral("至") + toDate);
    page.addLabel(100, 9, 50, 5, QStringLiteral("列印日期：") + ReportToday());
    page.addSystemValue(width - 40, 9, 40, 5, ReportItem::System::PageNumber,
                        QStringLiteral("頁 數："), {}, Qt::AlignRight | Qt::AlignVCenter);
    // The columns total 22+26+44+18+16+14+20+30 = 190 mm. TaxValue prints only in the summary
    // totals, never as a column.
    const std::vector<SheetColumn> columns = {
        {QStringLiteral("零售單號"), QStringLiteral("SALENO"), 22, {}},
        {QStringLiteral("產品編號"), QStringLiteral("GOODSNO"), 26, {}},
        {QStringLiteral("產 品 名 稱"), QStringLiteral("GOODSNAME"), 44, {}},
        {QStringLiteral("單  價"), QStringLiteral("PRICE"), 18, kMoney},
        {QStringLiteral("數  量"), QStringLiteral("QTY"), 16, kMoney},
        {QStringLiteral("折扣率"), QStringLiteral("PERCENT"), 14, QStringLiteral("0")},
        {QStringLiteral("金  額"), QStringLiteral("MONEYA"), 20, kMoney},
        {QStringLiteral("備  註"), QStringLiteral("NOTE"), 30, {}},
    };
    AddSheetColumns(page, 16, r.detail(), 0, columns);
    page.height = 22;
    r.detail().height = 5.5;
    const TRetailDateTotals t = RetailDateTotals(lines);
    ReportBand& sum = r.summary();
    // Fixed texts: they print on the page of an empty period too, where no row evaluates them.
    const QStringList totals = {QStringLiteral("資料區間門市淨額：") + MoneyText(t.net),
                                QStringLiteral("稅額：") + MoneyText(t.tax),
                                QStringLiteral("總額：") + MoneyText(t.total())};
    // The three totals stack 6 mm apart at y 1, 7 and 13 mm, inside the 19 mm band.
    for (int i = 0; i < totals.size(); ++i) sum.addLabel(60, 1 + 6 * i, 90, 5, totals[i]);
    sum.height = 19;
    sheet->bind();
    return sheet;
}
