// The ledger and monthly stock builds.
#include "printing/lists/stockledger.h"

#include <functional>
#include <map>

#include "core/boundstatement.h"
#include "core/rocdate.h"
#include "documents/stockmovements.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "printing/lists/movementkinds.h"
#include "reports/conditions.h"

namespace {

// A month typed as "yyy/mm" with a real month; blanks and half-typed months are not.
bool validMonth(const QString& typed) {
    // The trimmed text must be six characters with '/' in place 3, so "095/01" passes. The blank "
    // /  " trims to "/" and fails, and "095/13" fails the month range.
    const QString m = typed.trimmed();
    if (m.size() != 6 || m[3] != QLatin1Char('/')) return false;
    bool yearOk = false, monthOk = false;
    m.left(3).trimmed().toInt(&yearOk);
    const int month = m.mid(4, 2).toInt(&monthOk);
    return yearOk && monthOk && month >= 1 && month <= 12;
}

// The month as the documents' dates start: a short year gets its leading zero.
QString monthText(const QString& typed) {
    // The year is zero-padded to three digits, so " 95/03" gives "095/03". With a fixed width,
    // plain text comparison of two months follows their order.
    const QString m = typed.trimmed();
    return QStringLiteral("%1/%2")
        .arg(m.left(3).trimmed().toInt(), 3, 10, QLatin1Char('0'))
        .arg(m.mid(4, 2));
}

// This is an exact match on GOODSNO, and only the first row found fills into. A null into checks
// only that the goods exists.
bool findGoods(TDatabase& db, const QString& no, StockReportGoods* into) {
    auto q = OpenBound(db,
                       QStringLiteral("SELECT GOODSID, GOODSNO, GOODSNAME FROM GOODS "
                                      "WHERE GOODSNO = :NO"),
                       {{QStringLiteral("NO"), no}});
    if (q->IsEmpty()) return false;
    if (into) {
        into->goodsId = q->Fields()[0]->AsInteger();
        into->goodsNo = q->Fields()[1]->AsString();
        into->goodsName = q->Fields()[2]->AsString();
    }
    return true;
}

// The id is zero-padded to two digits before the name: id 3 with "總倉" gives "03總倉". Either form is
// cut to 20 characters.
QString storeText(int id, const QString& name, bool nameOnly) {
    const QString t =
        nameOnly ? name : QStringLiteral("%1").arg(id, 2, 10, QLatin1Char('0')) + name;
    return t.left(20);
}

}  // namespace

// The checks run in order, and the first one that fails returns its message. When all pass, found
// holds the from-goods and the chosen warehouse.
QString CheckStockReport(TDatabase& db, const StockReportInput& in, StockReportGoods& found) {
    const bool monthly = in.kind == StockReportKind::Monthly;
    // Both months of the ledger are needed: its opening is counted up to its start month.
    if (!validMonth(in.fromMonth) || (!monthly && !validMonth(in.toMonth)))
        return QStringLiteral("請輸入月份!");
    // Padded month texts compare as text, so "095/12" against "096/01" passes. A from month later
    // than the to month is refused.
    if (!monthly && monthText(in.fromMonth) > monthText(in.toMonth))
        return QStringLiteral("月份順序顛倒!");
    // Goods numbers are compared as text, and only for the monthly report.
    if (monthly && in.fromGoods > in.toGoods) return QStringLiteral("產品編號順序顛倒!");
    // The from goods must exist for both kinds and is what fills found. A blank to goods skips the
    // second lookup.
    if (!findGoods(db, in.fromGoods, &found)) return QStringLiteral("無此產品!");
    if (!in.toGoods.isEmpty() && !findGoods(db, in.toGoods, nullptr))
        return QStringLiteral("無此產品!");
    // The store id is cleared first. A warehouse name with no STORE row leaves it null, which the
    // builds read as every warehouse.
    found.storeId = QVariant();
    if (in.warehouse != kAllWarehouses) {
        auto q = OpenBound(db, QStringLiteral("SELECT STOREID FROM STORE WHERE STORENAME = :N"),
                           {{QStringLiteral("N"), in.warehouse}});
        if (!q->IsEmpty()) found.storeId = q->Fields()[0]->AsInteger();
    }
    return {};
}

ReportRows BuildLedgerRows(TDatabase& db, const QString& fromMonth, const QString& toMonth,
                           int goodsId, const QVariant& storeId) {
    // Day 31 is used for every month. Because dates compare as text, "095/02/31" still bounds
    // every real February date.
    const QString start = monthText(fromMonth) + QStringLiteral("/01");
    const QString end = monthText(toMonth) + QStringLiteral("/31");
    // A kind or column whose tables are not all among these names is skipped rather than queried.
    const QStringList present = db.TableNames();

    struct Line {
        QString date, kind, no;
        double qty;
        bool in, nameOnly;
        int sign;
    };
    struct Store {
        int id;
        QString name;
        double opening = 0;
        std::vector<Line> lines{};
    };
    // stores keeps STORE order by id, and byId maps a store id to its place in stores.
    std::vector<Store> stores;
    std::map<int, size_t> byId;
    {
        SqlConditions c;
        c.add(QStringLiteral("STOREID = :W"), QStringLiteral("W"), storeId);
        auto q = OpenBound(
            db, "SELECT STOREID, STORENAME FROM STORE WHERE 1 = 1" + c.text() + " ORDER BY STOREID",
            c.params());
        for (; !q->Eof(); q->Next()) {
            byId[q->Fields()[0]->AsInteger()] = stores.size();
            stores.push_back({q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString()});
        }
    }
    // Rows of a store outside the list are dropped, so a warehouse filter also filters movements
    // and openings.
    auto addTo = [&](int store, const std::function<void(Store&)>& f) {
        auto it = byId.find(store);
        if (it != byId.end()) f(stores[it->second]);
    };
    const BoundParams goods = {{QStringLiteral("G"), goodsId}};
    ReadBound(
        db,
        QStringLiteral("SELECT STOREID, SUM(STARTQTY) FROM STOCK WHERE GOODSID = :G "
                       "GROUP BY STOREID"),
        goods, [](const QStringList&) {},
        [&](QVariantList&& r) {
            // Each store's opening starts from its summed STARTQTY for the goods.
            addTo(r[0].toInt(), [&](Store& s) { s.opening += r[1].toDouble(); });
        });
    // One statement a kind: its lines up to the period's end; those before the period count
    // into the opening (borrowings and lendings do not), the others are listed.
    for (const MovementKind& k : LedgerKinds()) {
        if (!TablesPresent(present, k.tables)) continue;
        SqlConditions c;
        c.add(k.store + " = :W", QStringLiteral("W"), storeId);
        // Each kind fills in its own store, date, number and quantity columns along with its FROM
        // part. Lines are sorted by date and then number within the kind.
        const QString sql = QStringLiteral("SELECT %1, %2, %3, %4 %5 AND %6 = :G AND %2 <= :E")
                                .arg(k.store, k.date, k.no, k.qty, k.from, k.goods) +
                            c.text() + QStringLiteral(" ORDER BY %1, %2").arg(k.date, k.no);
        BoundParams params = {{QStringLiteral("G"), goodsId}, {QStringLiteral("E"), end}};
        params.insert(params.end(), c.params().begin(), c.params().end());
        // Lines of the 收發 kind show only the warehouse name, without its id.
        const bool nameOnly = k.title == QStringLiteral("收發");
        ReadBound(
            db, sql, params, [](const QStringList&) {},
            [&](QVariantList&& r) {
                addTo(r[0].toInt(), [&](Store& s) {
                    const QString date = r[1].toString();
                    // A line before the start moves the opening by its signed quantity: opening 10
                    // and an earlier sale of 3 with sign −1 give 7.
                    if (date < start) {
                        s.opening += k.sign * r[3].toDouble();
                        return;
                    }
                    // Lines are appended kind by kind, so across kinds they are not yet in date
                    // order. ReadWorkRows sorts them by T1 later.
                    s.lines.push_back(
                        {date, k.title, r[2].toString(), r[3].toDouble(), k.in, nameOnly, k.sign});
                });
            });
    }

    ReportRows rows;
    rows.fields = {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"};
    // Each store gives one opening row, its lines, and one closing row.
    for (const Store& s : stores) {
        const QString where = storeText(s.id, s.name, false);
        int r = rows.append();
        // The opening row's T1 is the bare month, "095/03", which sorts before every "095/03/dd"
        // date.
        rows.set(r, "T1", monthText(fromMonth));
        rows.set(r, "T2", QStringLiteral("期初存量"));
        rows.set(r, "T4", where);
        rows.set(r, "T5", s.opening);
        double balance = s.opening;
        for (const Line& l : s.lines) {
            r = rows.append();
            rows.set(r, "T1", l.date);
            rows.set(r, "T2", l.kind);
            rows.set(r, "T3", l.no);
            rows.set(r, "T4", storeText(s.id, s.name, l.nameOnly));
            // Inward quantities go to T6 and the others to T7. Only the closing row carries the
            // balance: opening 10, in 5 and out 3 give T8 = 12.
            rows.set(r, l.in ? "T6" : "T7", l.qty);
            balance += l.sign * l.qty;
        }
        r = rows.append();
        rows.set(r, "T1", monthText(toMonth) + QStringLiteral("　　"));
        rows.set(r, "T2", QStringLiteral("期末存量"));
        rows.set(r, "T4", where);
        rows.set(r, "T8", balance);
    }
    return rows;
}

ReportRows BuildMonthlyRows(TDatabase& db, const QString& month, const QString& fromGoods,
                            const QString& toGoods) {
    const QString start = monthText(month) + QStringLiteral("/01");
    const QString end = monthText(month) + QStringLiteral("/31");
    const QStringList present = db.TableNames();
    // F and T bound the goods numbers both in the main read and in each inRange subquery.
    const BoundParams range = {{QStringLiteral("F"), fromGoods}, {QStringLiteral("T"), toGoods}};
    const QString inRange =
        QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO >= :F AND GOODSNO <= :T");

    ReportRows rows;
    rows.fields = {"T1", "T2"};
    // The fields are T1 to T23. Each goods row starts with every value at 0.0, so goods without
    // movements still print zeros.
    for (int i = 3; i <= 23; ++i) rows.fields << QStringLiteral("T%1").arg(i);
    // Every value of a row is set by its column's place: a shop's thousands of goods times its
    // columns would otherwise look each column up by name.
    const auto at = [&](const char* field) { return rows.column(QLatin1String(field)); };
    // T3 holds the opening and T21 the book quantity.
    const int opening = at("T3"), book = at("T21");
    std::map<int, int> rowOf;
    std::vector<double> bookMoves;
    ReadBound(
        db,
        QStringLiteral("SELECT GOODSID, GOODSNO, GOODSNAME FROM GOODS WHERE GOODSNO >= :F "
                       "AND GOODSNO <= :T ORDER BY GOODSNO"),
        range, [](const QStringList&) {},
        [&](QVariantList&& g) {
            // rowOf maps a goods id to its row. T1 holds the goods number and T2 its name.
            rowOf[g[0].toInt()] = rows.size();
            QVariantList row(rows.fields.size(), 0.0);
            row[0] = g[1];
            row[1] = g[2];
            rows.rows.push_back(std::move(row));
        });
    bookMoves.assign(size_t(rows.size()), 0.0);
    // add returns the row it changed, or −1 for goods outside the range.
    auto add = [&](int goods, int column, double v) {
        auto it = rowOf.find(goods);
        if (it == rowOf.end()) return -1;
        QVariant& cell = rows.rows[size_t(it->second)][column];
        cell = cell.toDouble() + v;
        return it->second;
    };
    ReadBound(
        db,
        "SELECT GOODSID, SUM(STARTQTY), SUM(STOCKQTY), SUM(STOCKRENUM) FROM STOCK "
        "WHERE GOODSID IN (" +
            inRange + ") GROUP BY GOODSID",
        range, [](const QStringList&) {},
        [&, stock = at("T20"), renum = at("T22")](QVariantList&& r) {
            // Stock sums give the starting opening (T3), the stock quantity (T20) and the counted
            // quantity (T22).
            add(r[0].toInt(), opening, r[1].toDouble());
            add(r[0].toInt(), stock, r[2].toDouble());
            add(r[0].toInt(), renum, r[3].toDouble());
        });
    for (const MonthlyColumn& c : MonthlyColumns()) {
        if (!TablesPresent(present, c.tables)) continue;
        // One statement per column splits each goods' quantity at the month's start. One sum is
        // for before the month and one for within it, both up to the end date.
        const QString sql = QStringLiteral(
                                "SELECT %1, SUM(CASE WHEN %2 < :S THEN %3 ELSE 0 END), "
                                "SUM(CASE WHEN %2 >= :S THEN %3 ELSE 0 END) %4 AND %2 <= :E "
                                "AND %1 IN (")
                                .arg(c.goods, c.date, c.qty, c.from) +
                            inRange + QStringLiteral(") GROUP BY %1").arg(c.goods);
        BoundParams params = range;
        params.push_back({QStringLiteral("S"), start});
        params.push_back({QStringLiteral("E"), end});
        const int column = rows.column(c.field);
        ReadBound(
            db, sql, params, [](const QStringList&) {},
            [&](QVariantList&& r) {
                const int goods = r[0].toInt();
                const double before = r[1].toDouble(), inMonth = r[2].toDouble();
                // The month's own quantity goes into the column's field.
                add(goods, column, inMonth);
                // A column with openingSign 0 changes neither the opening nor the book quantity.
                if (c.openingSign == 0) return;
                // With STARTQTY 100, earlier sales of 30 at sign −1 give an opening of 70. A
                // purchase of 20 in the month at sign +1 then adds to bookMoves, so T21 becomes
                // 90.
                const int row = add(goods, opening, c.openingSign * before);
                if (row >= 0) bookMoves[size_t(row)] += c.openingSign * inMonth;
            });
    }
    // The book quantity is the opening plus the month's signed movements, so that it is what
    // the stock was at the month's end whatever moved before it.
    for (int r = 0; r < rows.size(); ++r)
        rows.rows[size_t(r)][book] =
            rows.rows[size_t(r)][opening].toDouble() + bookMoves[size_t(r)];
    return rows;
}

// All old rows are deleted first, so the table holds only this build. Each row is inserted with
// named parameters that match its field names. A short row binds null for its missing values,
// since QList::value returns a default QVariant.
void SaveWorkRows(TDatabase& db, const QString& table, const ReportRows& rows) {
    WithTransaction(db, [&] {
        ExecBound(db, "DELETE FROM " + table);
        QStringList names;
        for (const QString& f : rows.fields) names << ":" + f;
        const QString sql = "INSERT INTO " + table + " (" + rows.fields.join(", ") + ") VALUES (" +
                            names.join(", ") + ")";
        for (const QVariantList& r : rows.rows) {
            BoundParams p;
            for (int i = 0; i < rows.fields.size(); ++i) p.push_back({rows.fields[i], r.value(i)});
            ExecBound(db, sql, p);
        }
    });
}

// ROWID follows insertion order, so each table reads back as SaveWorkRows wrote it.
ReportRows ReadWorkRows(TDatabase& db, const QString& table) {
    // Rows of one date keep the order they were written in.
    const QString order = table.compare(QStringLiteral("B10TEMP"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral(" ORDER BY T1, ROWID")
                              : QStringLiteral(" ORDER BY ROWID");
    return ReadRows(db, "SELECT * FROM " + table + order);
}
