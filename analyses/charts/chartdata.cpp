// The six charts' members, the period list and the grouped statements behind the points.
#include "analyses/charts/chartdata.h"

#include <map>
#include <set>

#include "analyses/statrules.h"
#include "core/boundstatement.h"

namespace {

// The display name is read as UTF-8 because it holds Chinese text. The table, column and
// expression texts are plain SQL and are read as Latin-1.
ChartFigureDef Fig(const char* name, const char* header, const char* lines, const char* number,
                   const char* date, const char* value) {
    return {QString::fromUtf8(name),     QString::fromLatin1(header), QString::fromLatin1(lines),
            QString::fromLatin1(number), QString::fromLatin1(date),   QString::fromLatin1(value)};
}

// The sales side, shared by the customer, salesperson and buyer charts.
ChartFigureDef Sales(const char* name, const char* value) {
    // The header OUTDATA with lines OUTDATAS, joined on OUTNO and dated by OUTDATE. Only the
    // summed expression varies between sales figures.
    return Fig(name, "OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", value);
}
// The purchase side in the same shape: INDATA with INDATAS, joined on INNO and dated by INDATE.
ChartFigureDef Receiving(const char* name, const char* value) {
    return Fig(name, "INDATA", "INDATAS", "INNO", "INDATE", value);
}
// The returns, lending and borrowing figures always sum quantity, so they are fixed objects shared
// by the members rather than built per member.
const ChartFigureDef kSalesReturn =
    Fig("銷退", "OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", "L.QTY");
const ChartFigureDef kLend = Fig("借出貨", "LEND", "LENDS", "LENDNO", "LENDDATE", "L.QTY");
const ChartFigureDef kPurchaseReturn =
    Fig("進退", "INDATAB", "INDATABS", "INBNO", "INBDATE", "L.QTY");
const ChartFigureDef kBorrow =
    Fig("借入貨", "BORROW", "BORROWS", "BORROWNO", "BORROWDATE", "L.QTY");
// The three value expressions over the line alias L: quantity, quantity times price, and quantity
// times the margin of price over GOODSCOST.
const char* const kQty = "L.QTY";
const char* const kAmount = "L.QTY*L.PRICE";
const char* const kProfit = "L.QTY*(L.PRICE-L.GOODSCOST)";

// Members 1 and 4 both use this list, so changing it changes both the customer chart and the
// salesperson chart.
std::vector<ChartFigureDef> CustomerFigures() {
    return {Sales("銷貨", kQty), kSalesReturn, kLend, Sales("總金額", kAmount),
            Sales("毛利", kProfit)};
}

ChartMemberDef Member(int n, const char* caption, const char* title, const char* entity,
                      const char* key, const char* join, std::vector<ChartFigureDef> figures) {
    ChartMemberDef m;
    m.number = n;
    m.caption = QString::fromUtf8(caption);
    m.title = QString::fromUtf8(title);
    m.entityCaption = QString::fromUtf8(entity);
    m.key = QString::fromLatin1(key);
    m.join = QString::fromLatin1(join);
    m.figures = std::move(figures);
    return m;
}

// Members are pushed in number order 1 to 6. ChartMember indexes this vector by number minus one,
// so the order must match the numbers.
std::vector<ChartMemberDef> MakeMembers() {
    std::vector<ChartMemberDef> m;
    m.push_back(
        Member(1, "客戶銷貨統計", "客戶銷貨統計表", "客戶", "H.CUSFACID", "", CustomerFigures()));
    m.push_back(
        Member(2, "廠商進貨統計", "廠商進貨統計表", "廠商", "H.CUSFACID", "",
               {Receiving("進貨", kQty), kPurchaseReturn, kBorrow, Receiving("總金額", kAmount)}));
    // Goods go by their number, as the user knows them; the lines reach it through their id.
    m.push_back(Member(
        3, "產品統計", "產品統計表", "產品", "G.GOODSNO", " JOIN GOODS G ON G.GOODSID = L.GOODSID",
        {Receiving("進貨數量", kQty), Sales("銷貨數量", kQty), Receiving("進貨金額", kAmount),
         Sales("銷貨金額", kAmount), Sales("毛利", kProfit)}));
    // Goods numbers are compared as text, so a number such as 007 is not turned into 7 when
    // results are matched to entities.
    m.back().textKey = true;
    m.push_back(
        Member(4, "業務銷貨統計", "業務銷貨統計表", "業務", "H.SALESID", "", CustomerFigures()));
    // A buyer answers for the goods of a warehouse: a line counts for the buyer its warehouse
    // and goods name in STOCK.
    m.push_back(Member(5, "採購銷貨統計", "採購員銷貨統計表", "倉管採購員", "S.BUYER",
                       " JOIN STOCK S ON S.STOREID = L.STOREID AND S.GOODSID = L.GOODSID",
                       {Sales("銷貨", kQty), kSalesReturn, kLend, Sales("銷貨金額", kAmount),
                        Sales("毛利", kProfit), Receiving("進貨", kQty), kPurchaseReturn, kBorrow,
                        Receiving("進貨金額", kAmount)}));
    // Salesclerks are compared by name: two salespeople of one name sum under it.
    m.push_back(Member(6, "門市銷售員銷貨統計", "門市銷貨統計表", "門市銷售員", "S.NAMEA",
                       " JOIN SALES S ON S.SALESID = H.SALESID",
                       {Fig("金額", "RETAILS", "", "SALENO", "SALEDATE", "H.MONEYA")}));
    // The salesclerk chart keys by the name itself and compares it as text. Its figure has no line
    // table, so H.MONEYA is summed per header.
    m.back().keyByName = true;
    m.back().textKey = true;
    return m;
}

// A key as both sides of the comparison see it: ids as numbers, names and numbers as they are.
QString KeyText(const QVariant& v, bool text) {
    if (text) return v.toString();
    // For id keys both sides go through a double: the entity's "12" and a database value of 12.0
    // both become "12". Text that does not parse is kept as it is.
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : v.toString();
}

// The value bound for a key is a number for id keys, so the IN list compares numerically.
// Otherwise it is the text; a key that does not parse also stays text.
QVariant KeyValue(const QString& key, bool text) {
    bool ok = false;
    const double d = key.trimmed().toDouble(&ok);
    if (text || !ok) return key;
    return d;
}

// The sums of a figure per key and window, from one grouped statement.
using FigureSums = std::map<std::pair<QString, int>, double>;

// Builds one statement that returns the summed value per key and window index P. The windows
// become a derived table of literal rows, so every window is summed in the same pass.
FigureSums SumFigure(TDatabase& db, const ChartMemberDef& m, const ChartFigureDef& f,
                     const QStringList& keys, const std::vector<ChartPeriod>& windows) {
    FigureSums sums;
    // With no keys or no windows, the IN list or the UNION would have nothing in it. An empty map
    // is returned instead, and every later lookup reads 0.
    if (keys.isEmpty() || windows.empty()) return sums;
    BoundParams params;
    QStringList win, in;
    // Example with two windows: "SELECT 0 AS P, :F0 AS F, :T0 AS T" and "SELECT 1 AS P, :F1 AS F,
    // :T1 AS T" are joined by UNION ALL. P is the window's index, which SumOf later looks up.
    for (size_t w = 0; w < windows.size(); ++w) {
        const QString n = QString::number(w);
        win << QStringLiteral("SELECT %1 AS P, :F%1 AS F, :T%1 AS T").arg(n);
        params.emplace_back(QStringLiteral("F") + n, windows[w].from);
        params.emplace_back(QStringLiteral("T") + n, windows[w].to);
    }
    // The whole span as well, so that the date index narrows the rows before the periods sort
    // them out.
    QString low = windows.front().from, high = windows.front().to;
    // Dates are text such as 089/05/01, so min and max compare them as strings. This ordering
    // holds only for the fixed-width year/month/day form.
    for (const ChartPeriod& w : windows) {
        low = std::min(low, w.from);
        high = std::max(high, w.to);
    }
    params.emplace_back(QStringLiteral("LO"), low);
    params.emplace_back(QStringLiteral("HI"), high);
    // Each distinct key gets its own parameter K0, K1, and so on; KeyValue decides whether it is
    // bound as a number or as text.
    for (int k = 0; k < keys.size(); ++k) {
        const QString n = QStringLiteral("K%1").arg(k);
        in << QStringLiteral(":") + n;
        params.emplace_back(n, KeyValue(keys[k], m.textKey));
    }
    const QString date = QStringLiteral("H.") + f.date;
    const QString periodRows = win.join(QStringLiteral(" UNION ALL "));
    QString sql = QStringLiteral("SELECT %1 AS K, W.P AS P, SUM(%2) AS V FROM %3 H")
                      .arg(m.key, f.value, f.header);
    // Keyed by the document: its period is found once per document, its lines joined after it
    // (the cross joins keep that order), rather than once per line.
    const bool byDocument =
        m.key.startsWith(QLatin1String("H.")) && !f.lines.isEmpty() && m.join.isEmpty();
    if (byDocument) {
        sql += QStringLiteral(" CROSS JOIN (%1) W CROSS JOIN %2 L WHERE L.%3 = H.%3 AND")
                   .arg(periodRows, f.lines, f.number);
    } else {
        if (!f.lines.isEmpty())
            sql += QStringLiteral(" JOIN %1 L ON L.%2 = H.%2").arg(f.lines, f.number);
        sql += m.join + QStringLiteral(" JOIN (%1) W ON").arg(periodRows);
    }
    // In the document form this condition continues the WHERE that is already open, so it starts
    // with AND; the other form opens WHERE here. :LO and :HI bound the same date column as a
    // single plain range.
    sql += QStringLiteral(
               " %1 >= W.F AND %1 <= W.T %2 %1 >= :LO AND %1 <= :HI AND %3 IN (%4) "
               "GROUP BY %3, W.P")
               .arg(date, byDocument ? QStringLiteral("AND") : QStringLiteral("WHERE"), m.key,
                    in.join(','));
    // The first callback receives the column names and ignores them; each row then arrives as K,
    // P, V.
    ReadBound(
        db, sql, params, [](const QStringList&) {},
        [&](QVariantList&& row) {
            // The key is normalised exactly as ChartPoints normalises its lookups, so an id read
            // back as 12.0 still matches the entity key 12.
            sums[{KeyText(row.value(0), m.textKey), row.value(1).toInt()}] =
                row.value(2).toDouble();
        });
    return sums;
}

// A key and window with no documents produce no group, so the missing entry reads as 0.
double SumOf(const FigureSums& sums, const QString& key, int window) {
    const auto it = sums.find({key, window});
    return it == sums.end() ? 0 : it->second;
}

}  // namespace

// A number outside 1..6 is clamped, so 0 yields member 1 and 9 yields member 6. The vector is
// built once, on first use.
const ChartMemberDef& ChartMember(int number) {
    static const std::vector<ChartMemberDef> members = MakeMembers();
    return members.at(size_t(std::clamp(number, 1, 6) - 1));
}

QString ChartTableName(int number) { return QStringLiteral("DATA%1").arg(number); }

// Example: "(C001)Big Co" gives "C001". An item without a "(" before a ")" gives an empty key,
// which matches no document.
QString EntityKey(const ChartMemberDef& member, const QString& item) {
    if (member.keyByName) return item;
    const int open = item.indexOf('('), close = item.indexOf(')');
    if (open < 0 || close <= open) return {};
    return item.mid(open + 1, close - open - 1);
}

namespace {

// An edit that shows only slashes and spaces, such as "   /  /  ", counts as blank.
bool Blank(const QString& typed) { return typed.trimmed().remove('/').trimmed().isEmpty(); }

// Dates are read by position: the year from index 0 for 3 characters, the month from index 4 for
// 2. Text that is not a number reads as 0.
int Part(const QString& date, int from, int n) { return date.mid(from, n).trimmed().toInt(); }

}  // namespace

// Example: 089/03/01 to 091/02/10 gives 89年, 90年 and 91年. The year is printed without leading
// zeros.
std::optional<QStringList> YearPeriods(const QString& from, const QString& to) {
    if (Blank(from) || Blank(to)) return std::nullopt;
    QStringList list;
    for (int y = Part(from, 0, 3); y <= Part(to, 0, 3); ++y)
        list << QString::number(y) + QStringLiteral("年");
    return list;
}

// Example: 089/11 to 090/02 gives 89年11月, 89年12月, 90年1月 and 90年2月. A start year after the end year
// gives an empty list, and so does a same-year range whose start month is past its end month.
std::optional<QStringList> MonthPeriods(const QString& from, const QString& to) {
    if (Blank(from) || Blank(to)) return std::nullopt;
    const int y1 = Part(from, 0, 3), y2 = Part(to, 0, 3);
    const int m1 = Part(from, 4, 2), m2 = Part(to, 4, 2);
    QStringList list;
    auto add = [&](int y, int m) {
        list << QString::number(y) + QStringLiteral("年") + QString::number(m) +
                    QStringLiteral("月");
    };
    if (y1 == y2) {
        for (int m = m1; m <= m2; ++m) add(y1, m);
    } else if (y1 < y2) {
        for (int m = m1; m <= 12; ++m) add(y1, m);
        for (int y = y1 + 1; y < y2; ++y)
            for (int m = 1; m <= 12; ++m) add(y, m);
        for (int m = 1; m <= m2; ++m) add(y2, m);
    }
    return list;
}

// Works back from the list text: the year before 年 is padded to three digits and the month before
// 月 to two.
ChartPeriod PeriodBounds(const QString& period) {
    const int yearEnd = period.indexOf(QStringLiteral("年"));
    const QString y3 = period.left(yearEnd).rightJustified(3, '0');
    const int monthEnd = period.indexOf(QStringLiteral("月"));
    if (monthEnd < 0) return {y3 + QStringLiteral("/01/01"), y3 + QStringLiteral("/12/31")};
    // Day 31 of every month: as a text bound it closes the whole month.
    const QString m2 = period.mid(yearEnd + 1, monthEnd - yearEnd - 1).rightJustified(2, '0');
    return {y3 + '/' + m2 + QStringLiteral("/01"), y3 + '/' + m2 + QStringLiteral("/31")};
}

// Windows come from the typed range in the first layout or from each listed period in the others,
// and keys come from the entity items. The layout then decides how many statements run and how
// their sums become points.
std::vector<ChartPoint> ChartPoints(TDatabase& db, const ChartMemberDef& member,
                                    const ChartRequest& request) {
    std::vector<ChartPoint> points;
    if (request.entities.isEmpty()) return points;
    const auto& figures = member.figures;
    std::vector<ChartPeriod> windows;
    if (request.layout == PointLayout::FiguresOnX) {
        const StatPeriod p = BindPeriod(request.from, request.to);
        // The first layout has a single window, index 0, covering the typed range.
        windows.push_back({p.start, p.end});
    } else {
        for (const QString& period : request.periods) windows.push_back(PeriodBounds(period));
    }
    QStringList keys;
    for (const QString& item : request.entities) keys << EntityKey(member, item);
    // Duplicates are removed only for the IN list. keys keeps one entry per list item, so a
    // repeated entity still gets its own line.
    QStringList distinct = keys;
    distinct.removeDuplicates();

    WithReadTransaction(db, [&] {
        if (request.layout == PointLayout::FiguresOnX) {
            std::vector<FigureSums> sums;
            for (const ChartFigureDef& f : figures)
                sums.push_back(SumFigure(db, member, f, distinct, windows));
            // Line i+1 is the i-th entity and x j+1 is the j-th figure. This gives entities ×
            // figures points from one statement per figure.
            for (int i = 0; i < keys.size(); ++i)
                for (size_t j = 0; j < figures.size(); ++j)
                    points.push_back({i + 1, int(j) + 1, figures[j].name, request.entities[i],
                                      SumOf(sums[j], KeyText(keys[i], member.textKey), 0)});
        } else if (request.layout == PointLayout::PeriodsOnX) {
            // The figure index is clamped into the member's figures, so -1 picks the first figure
            // and a too-large index picks the last.
            const size_t figure = size_t(std::clamp(request.figure, 0, int(figures.size()) - 1));
            const FigureSums sums = SumFigure(db, member, figures[figure], distinct, windows);
            for (int i = 0; i < keys.size(); ++i)
                for (int p = 0; p < request.periods.size(); ++p)
                    points.push_back({i + 1, p + 1, request.periods[p], request.entities[i],
                                      SumOf(sums, KeyText(keys[i], member.textKey), p)});
        } else {
            // A selected index outside the list falls back to the first entity. keys is not empty,
            // because an empty entity list returned above.
            const int chosen =
                request.selected >= 0 && request.selected < keys.size() ? request.selected : 0;
            const QString key = keys[chosen];
            for (size_t j = 0; j < figures.size(); ++j) {
                // Only the chosen key is summed, one statement per figure. Each line is a figure
                // and each x is a period.
                const FigureSums sums = SumFigure(db, member, figures[j], {key}, windows);
                for (int p = 0; p < request.periods.size(); ++p)
                    points.push_back({int(j) + 1, p + 1, request.periods[p], figures[j].name,
                                      SumOf(sums, KeyText(key, member.textKey), p)});
            }
        }
    });
    return points;
}

namespace {

// A TEMP table belongs to the connection, so it is created on demand before every write and read.
// IF NOT EXISTS keeps the existing rows on repeated calls.
void EnsureChartTable(TDatabase& db, int number) {
    ExecBound(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (Rowid INTEGER PRIMARY KEY, "
                                 "Lineid FLOAT, Xtxt VARCHAR(30), Ytxt VARCHAR(30), X FLOAT, Y "
                                 "FLOAT, Title VARCHAR(30))")
                      .arg(ChartTableName(number)));
}

}  // namespace

// The delete and all the inserts run inside one WithTransaction call. Rowid follows the insert
// order, and Ytxt is left empty. Texts are cut to 30 characters, the columns' declared width.
void WriteChartTable(TDatabase& db, int number, const std::vector<ChartPoint>& points) {
    EnsureChartTable(db, number);
    const QString table = QStringLiteral("temp.") + ChartTableName(number);
    WithTransaction(db, [&] {
        ExecBound(db, QStringLiteral("DELETE FROM ") + table);
        for (const ChartPoint& p : points)
            ExecBound(db,
                      QStringLiteral("INSERT INTO %1 (Lineid, Xtxt, X, Y, Title) VALUES (:L, :XT, "
                                     ":X, :Y, :T)")
                          .arg(table),
                      {{QStringLiteral("L"), p.line},
                       {QStringLiteral("XT"), p.xtxt.left(30)},
                       {QStringLiteral("X"), p.x},
                       {QStringLiteral("Y"), p.y},
                       {QStringLiteral("T"), p.title.left(30)}});
    });
}

// Ordering by Rowid returns the points in the order WriteChartTable inserted them.
ReportRows ReadChartTable(TDatabase& db, int number) {
    EnsureChartTable(db, number);
    return ReadRows(db, QStringLiteral("SELECT Rowid, Lineid, Xtxt, Ytxt, X, Y, Title FROM temp.%1 "
                                       "ORDER BY Rowid")
                            .arg(ChartTableName(number)));
}

namespace {

// Formats an entity item as "(key)name", the form EntityKey parses back. The key passes through
// KeyText, so ids print as numbers.
QString Item(const QVariant& key, const QString& name, bool text = false) {
    return QStringLiteral("(") + KeyText(key, text) + QStringLiteral(")") + name;
}

}  // namespace

// Customers and vendors rank by header MONEYA, goods by line quantity times price, and salespeople
// by header MONEYA. "ORDER BY 3 DESC, 1" breaks ties by key.
QStringList RankedEntities(TDatabase& db, int number, const QString& from, const QString& to) {
    const StatPeriod p = BindPeriod(from, to);
    const BoundParams params = {{QStringLiteral("F"), p.start}, {QStringLiteral("T"), p.end}};
    QString sql;
    switch (number) {
        case 1:
            sql = QStringLiteral(
                "SELECT C.CUSFACID, C.CORP, SUM(H.MONEYA) FROM OUTDATA H JOIN CUSFAC C ON "
                "C.CUSFACID = H.CUSFACID WHERE H.OUTDATE IS NOT NULL AND H.OUTDATE >= :F AND "
                "H.OUTDATE <= :T GROUP BY C.CUSFACID, C.CORP ORDER BY 3 DESC, 1 LIMIT 10");
            break;
        case 2:
            sql = QStringLiteral(
                "SELECT C.CUSFACID, C.CORP, SUM(H.MONEYA) FROM INDATA H JOIN CUSFAC C ON "
                "C.CUSFACID = H.CUSFACID WHERE H.INDATE IS NOT NULL AND H.INDATE >= :F AND "
                "H.INDATE <= :T GROUP BY C.CUSFACID, C.CORP ORDER BY 3 DESC, 1 LIMIT 10");
            break;
        case 3:
            sql = QStringLiteral(
                "SELECT G.GOODSNO, G.GOODSNAME, SUM(L.QTY*L.PRICE) FROM OUTDATA H JOIN OUTDATAS L "
                "ON L.OUTNO = H.OUTNO JOIN GOODS G ON G.GOODSID = L.GOODSID WHERE H.OUTDATE IS NOT "
                "NULL AND H.OUTDATE >= :F AND H.OUTDATE <= :T GROUP BY G.GOODSNO, G.GOODSNAME "
                "ORDER BY 3 DESC, 1 LIMIT 10");
            break;
        case 4:
            sql = QStringLiteral(
                "SELECT S.SALESID, S.NAMEA, SUM(H.MONEYA) FROM OUTDATA H JOIN SALES S ON S.SALESID "
                "= H.SALESID WHERE H.OUTDATE IS NOT NULL AND H.OUTDATE >= :F AND H.OUTDATE <= :T "
                "GROUP BY S.SALESID, S.NAMEA ORDER BY 3 DESC, 1 LIMIT 10");
            break;
        case 6: {
            // Every salesclerk with takings, by name, highest first: no limit of ten.
            QStringList names;
            // Returns bare names rather than "(key)name" items, to match member 6 keying by name.
            for (const QVariantList& r :
                 ReadRows(
                     db,
                     QStringLiteral("SELECT S.NAMEA, SUM(H.MONEYA) FROM RETAILS H JOIN SALES S "
                                    "ON S.SALESID = H.SALESID WHERE H.SALEDATE IS NOT NULL AND "
                                    "H.SALEDATE >= :F AND H.SALEDATE <= :T GROUP BY S.NAMEA "
                                    "ORDER BY 2 DESC, 1"),
                     params)
                     .rows)
                names << r.value(0).toString();
            return names;
        }
        // Member 5, and any number without a case, has no ranking and gets an empty list.
        default:
            return {};
    }
    QStringList items;
    for (const QVariantList& r : ReadRows(db, sql, params).rows)
        items << Item(r.value(0), r.value(1).toString(), ChartMember(number).textKey);
    return items;
}

// Only members 4, 5 and 6 fill the list; for any other number it stays empty. The salesperson and
// buyer lists ignore the dates and list every record by id.
QStringList AllEntities(TDatabase& db, int number, const QString& from, const QString& to) {
    QStringList items;
    if (number == 4 || number == 5) {
        const QString sql =
            number == 4 ? QStringLiteral("SELECT SALESID, NAMEA FROM SALES ORDER BY SALESID")
                        : QStringLiteral("SELECT BUYERID, NAMEA FROM BUYER ORDER BY BUYERID");
        for (const QVariantList& r : ReadRows(db, sql).rows)
            items << Item(r.value(0), r.value(1).toString());
    } else if (number == 6) {
        const StatPeriod p = BindPeriod(from, to);
        // Names are grouped so that two salespeople with one name appear once, ordered by the
        // lowest id under that name. Only names with a dated retail sale inside the range appear.
        const ReportRows rows = ReadRows(
            db,
            QStringLiteral("SELECT S.NAMEA FROM SALES S WHERE S.SALESID IN (SELECT SALESID FROM "
                           "RETAILS WHERE SALEDATE IS NOT NULL AND SALEDATE >= :F AND SALEDATE <= "
                           ":T) GROUP BY S.NAMEA ORDER BY MIN(S.SALESID)"),
            {{QStringLiteral("F"), p.start}, {QStringLiteral("T"), p.end}});
        for (const QVariantList& r : rows.rows) items << r.value(0).toString();
    }
    return items;
}
