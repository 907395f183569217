// The verification rules. Invariant kept by the quantity recalculation: the stock of a warehouse
// and goods is its opening quantity plus every finished movement of that warehouse and goods.
#include "stock/recalc/recalcrules.h"

#include <QFile>
#include <algorithm>
#include <map>
#include <set>

#include "core/rounding.h"
#include "core/sharedroutines.h"
#include "core/stockupdates.h"
#include "documents/stockmovements.h"
#include "platform/db/database.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/dataset/query.h"
#include "platform/text/big5.h"
#include "platform/text/formatfloat.h"
#include "reports/csvtext.h"

using zelvar::db::LightStatement;

namespace {

// Up to this many goods are named in the statements; more read every row and keep the listed.
constexpr int kNamedGoods = 500;
// Rows written per transaction, in one statement: short enough that other workstations barely
// wait, and a stopped run keeps every batch it wrote.
constexpr int kRowsPerWrite = kValuesRowsAtOnce;

// " AND col IN (:G0, :G1 ...)" for a few goods, nothing for many.
QString GoodsFilter(const QString& col, const std::vector<int>& goods, BoundParams& params) {
    // An empty list and a list longer than kNamedGoods both give no filter, so the statement reads
    // every goods; callers that want only the named goods must drop the rest themselves. For goods
    // {7, 9} on GOODSID, the text is " AND GOODSID IN (:G0, :G1)", with G0 = 7 and G1 = 9 appended
    // to params.
    if (goods.empty() || goods.size() > static_cast<size_t>(kNamedGoods)) return {};
    QStringList names;
    for (size_t i = 0; i < goods.size(); ++i) {
        const QString name = QStringLiteral("G%1").arg(i);
        names << QLatin1Char(':') + name;
        params.emplace_back(name, goods[i]);
    }
    return QStringLiteral(" AND %1 IN (%2)").arg(col, names.join(QStringLiteral(", ")));
}

using Key = std::pair<int, int>;  // warehouse, goods

// The movement sums of every available source for the goods, by warehouse and goods.
std::vector<std::map<Key, double>> MovementSums(TDatabase& db, const std::vector<int>& goods) {
    // There is one map per entry of QtySources(), in the same order, so AddMovements can pair each
    // map with its source's sign and rounding. A source whose tables are absent keeps an empty map
    // and adds nothing.
    std::vector<std::map<Key, double>> sums(QtySources().size());
    const QStringList present = db.TableNames();
    for (size_t i = 0; i < QtySources().size(); ++i) {
        const TQtySource& s = QtySources()[i];
        if (!TablesPresent(present, s.tables)) continue;
        BoundParams params;
        const QString filter = GoodsFilter(s.goodsCol, goods, params);
        // Over every goods the lines are read in their stored order: walking them whole by the
        // goods index (which only half gives the grouping) costs a lookup per line. A few goods
        // named are found by that index.
        const QString goodsCol = filter.isEmpty() ? QLatin1Char('+') + s.goodsCol : s.goodsCol;
        // Each source's from text is followed by AND conditions, so the goods filter starts with
        // AND. GROUP BY 1, 2 gives one sum per warehouse and goods.
        auto q = OpenBound(db,
                           QStringLiteral("SELECT %1, %2, SUM(%3) %4%5 GROUP BY 1, 2")
                               .arg(s.storeCol, goodsCol, s.qtyCol, s.from, filter),
                           params);
        for (q->First(); !q->Eof(); q->Next())
            sums[i][{q->Fields()[0]->AsInteger(), q->Fields()[1]->AsInteger()}] =
                q->Fields()[2]->AsFloat();
    }
    return sums;
}

// The opening quantity and the sources' sums in their order, each step rounded to 4 decimals.
double AddMovements(double startQty, const std::vector<std::map<Key, double>>& sums, Key key) {
    // A key missing from a source counts as 0. With a start of 10, a source of sign +1 summing 4
    // and a source of sign -1 summing 3.5, q goes 10, 14, 10.5.
    double q = RoundDec(4, startQty);
    for (size_t i = 0; i < sums.size(); ++i) {
        const auto it = sums[i].find(key);
        double sum = it == sums[i].end() ? 0 : it->second;
        const TQtySource& s = QtySources()[i];
        if (s.roundSum) sum = RoundDec(4, sum);
        q = RoundDec(4, q + s.sign * sum);
    }
    return q;
}

// Sorted ascending with repeats removed; the order of the input is not kept.
std::vector<int> Distinct(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// One line of the cost sources.
struct CostMove {
    // The keys hold the sort fields as Big5 bytes (the type as Latin-1), so lines sort in Big5
    // byte order rather than by Unicode code points.
    QString type, no, date, subNo;
    double qty = 0, price = 0;
    QByteArray dateKey, typeKey, noKey, subKey;
};

// Writes the CALCCOST trace with a running SQNO, together with the cost updates of one run.
// RecalcGoodsCost winds the counter back when a goods throws.
class CostRun {
  public:
    explicit CostRun(TDatabase& db) : db_(db) {}

    // SQNO is incremented before the insert, so the first trace row after the counter starts at 0
    // is numbered 1.
    void trace(int goodsId, const QString& title, const QVariant& no, const QVariant& date,
               const QVariant& qty, const QVariant& amt, const QVariant& all,
               const QVariant& note = {}, const QVariant& avgQty = {},
               const QVariant& avgCost = {}) {
        ExecBound(db_,
                  QStringLiteral("INSERT INTO CALCCOST (SQNO, TITLE, INNO, INDATE, NOWQTY, NOWAMT, "
                                 "NOWALL, CALCNOTE, AVGQTY, AVGCOST, GOODSID) VALUES (:SQ, :T, "
                                 ":NO, :D, :Q, :A, :L, :N, :AQ, :AC, :G)"),
                  {{"SQ", ++sqNo_},
                   {"T", title},
                   {"NO", no},
                   {"D", date},
                   {"Q", qty},
                   {"A", amt},
                   {"L", all},
                   {"N", note},
                   {"AQ", avgQty},
                   {"AC", avgCost},
                   {"G", goodsId}});
    }
    // An empty update statement means the source has no cost to write, and the line is left alone;
    // otherwise the statement binds :C, :NO and :G.
    void setLineCost(const QString& updateSql, const QString& no, int goodsId, double cost) {
        if (!updateSql.isEmpty())
            ExecBound(db_, updateSql, {{"C", cost}, {"NO", no}, {"G", goodsId}});
    }
    void setGoodsCost(int goodsId, double cost) {
        ExecBound(db_, QStringLiteral("UPDATE GOODS SET GOODSCOST = :C WHERE GOODSID = :G"),
                  {{"C", cost}, {"G", goodsId}});
    }
    double newCost(int goodsId) {
        return ScalarBound(db_, QStringLiteral("SELECT NEWCOST FROM GOODS WHERE GOODSID = :G"),
                           {{"G", goodsId}});
    }
    int sqNo() const { return sqNo_; }
    void setSqNo(int n) { sqNo_ = n; }

  private:
    TDatabase& db_;
    int sqNo_ = 0;
};

// A type that no source has falls back to the first source. The moves passed here carry types
// taken from CostSources, so they always match.
const TCostSource& CostSourceOf(const QString& type) {
    for (const TCostSource& s : CostSources())
        if (s.type == type) return s;
    return CostSources().front();
}

// Every line of the cost sources for the goods, each goods' lines by date, type, number and line
// mark as Big5 text, lines that tie keeping the order the database gave them.
std::map<int, std::vector<CostMove>> CostMoves(TDatabase& db, const std::vector<int>& goods,
                                               bool weighted) {
    std::map<int, std::vector<CostMove>> moves;
    const std::set<int> wanted(goods.begin(), goods.end());
    const QStringList present = db.TableNames();
    for (const TCostSource& s : CostSources()) {
        if (!weighted && s.type.toInt() > 4) continue;  // the latest cost reads types 1 to 4
        if (!TablesPresent(present, s.tables)) continue;
        BoundParams params;
        const QString filter = GoodsFilter(s.goodsCol, goods, params);
        auto q = OpenBound(db, s.select + filter, params);
        for (q->First(); !q->Eof(); q->Next()) {
            const int goodsId = q->FieldByName("GOODSID")->AsInteger();
            // This check is needed when GoodsFilter gave no filter (more than kNamedGoods goods),
            // because then the lines of every goods arrive.
            if (!wanted.count(goodsId)) continue;
            CostMove m;
            m.type = s.type;
            m.no = q->FieldByName("INNO")->AsString();
            m.date = q->FieldByName("INDATE")->AsString();
            m.subNo = q->FieldByName("SUBNO")->AsString();
            m.qty = q->FieldByName("QTY")->AsFloat();
            m.price = q->FieldByName("PRICE")->AsFloat();
            m.dateKey = big5::encode(m.date);
            m.typeKey = m.type.toLatin1();
            m.noKey = big5::encode(m.no);
            m.subKey = big5::encode(m.subNo);
            moves[goodsId].push_back(std::move(m));
        }
    }
    // stable_sort keeps the database order among lines whose four keys tie.
    for (auto& [id, list] : moves)
        std::stable_sort(list.begin(), list.end(), [](const CostMove& a, const CostMove& b) {
            return std::tie(a.dateKey, a.typeKey, a.noKey, a.subKey) <
                   std::tie(b.dateKey, b.typeKey, b.noKey, b.subKey);
        });
    return moves;
}

// The sales line tables a fixed cost rewrites, of those in the database.
QStringList FixedCostTables(TDatabase& db) {
    // Only those of the three tables that are present are returned, so FixedCost never updates a
    // missing table.
    const QStringList present = db.TableNames();
    QStringList tables;
    for (const char* table : {"OUTDATAS", "OUTDATBS", "RETAILSS"})
        if (TablesPresent(present, {QString::fromLatin1(table)}))
            tables << QString::fromLatin1(table);
    return tables;
}

// The opening cost, rounded to 4 decimals, becomes the cost of every line of the goods in those
// tables and of the goods itself; the trace gets a single row.
void FixedCost(TDatabase& db, CostRun& run, int goodsId, const QStringList& tables) {
    const double c = RoundDec(4, run.newCost(goodsId));
    run.trace(goodsId, QStringLiteral("期初成本"), {}, {}, {}, c, {});
    for (const QString& table : tables)
        ExecBound(db, QStringLiteral("UPDATE %1 SET GOODSCOST = :C WHERE GOODSID = :G").arg(table),
                  {{"C", c}, {"G", goodsId}});
    run.setGoodsCost(goodsId, c);
}

// Lines come in date order. A receipt (type 1) with a positive price sets the running cost, and
// every other line is written with the cost in force at its place. For example, with NEWCOST 10, a
// receipt at 12, then a sale, then a receipt at 0, the sale gets 12 and the goods ends at 12. Only
// types 1 to 4 arrive here.
void LatestCost(CostRun& run, int goodsId, const std::vector<CostMove>& moves) {
    double c = run.newCost(goodsId);
    run.trace(goodsId, QStringLiteral("期初成本"), QString(), QString(), 0.0, c, 0.0);
    for (const CostMove& m : moves) {
        if (m.type == QLatin1String("1")) {
            run.trace(goodsId, QStringLiteral("進貨單"), m.no, m.date, m.qty, m.price,
                      m.qty * m.price);
            if (m.price > 0) c = RoundDec(4, m.price);
        } else {
            run.setLineCost(CostSourceOf(m.type).costUpdate, m.no, goodsId, c);
        }
    }
    run.setGoodsCost(goodsId, RoundDec(4, c));
}

// Formats numbers in the weighted trace notes: grouped, with up to 4 decimals.
QString F(double x) { return FormatFloat(QStringLiteral("#,##0.####"), x); }

// a is the running quantity over every warehouse and k is the running average. An opening quantity
// of 0 leaves both at 0, so NEWCOST does not enter the average. With a = 10 and k = 5, a weighing
// receipt of 10 at 8 gives k = (50 + 80) / (10 + 10) = 6.5 and a = 20, while a receipt of 0 or
// less changes only a. Every non-receipt line is written with k as it stands, and the rounded k
// becomes the goods' cost.
void WeightedCost(TDatabase& db, CostRun& run, int goodsId, const std::vector<CostMove>& moves) {
    const double q0 = ScalarBound(
        db, QStringLiteral("SELECT SUM(STARTQTY) FROM STOCK WHERE GOODSID = :G"), {{"G", goodsId}});
    const double p0 = run.newCost(goodsId);
    double a = 0, k = 0;
    if (q0 != 0) {
        a = q0;
        k = p0;
    }
    run.trace(goodsId, QStringLiteral("期初數量及成本"), QString(), QString(), q0, p0, q0 * p0,
              QStringLiteral("期初數量及成本"), a, RoundDec(4, k));
    for (const CostMove& m : moves) {
        const int type = m.type.toInt();
        const double q = m.qty;
        if (type == 1) {
            // Sold before it was received: the receipt weighs against no stock, its note shows
            // the price alone.
            const bool weighs = WeighsIntoAverage(a + q, q);
            const double before = weighs ? a : 0, m0 = weighs ? a * k : 0, l = q * m.price;
            if (q > 0) k = weighs ? (a * k + q * m.price) / (a + q) : m.price;
            a += q;
            const QString note = q > 0 ? QStringLiteral("這次的平均成本 ＝(") + F(m0) +
                                             QStringLiteral("＋") + F(l) + QStringLiteral(")／(") +
                                             F(before) + QStringLiteral("＋") + F(q) +
                                             QStringLiteral(") ")
                                       : QString();
            k = RoundDec(4, k);
            run.trace(goodsId, QStringLiteral("進貨單"), m.no, m.date, q, m.price, l, note, a, k);
            continue;
        }
        if (type == 2 || type == 4 || type == 5 || type == 6 || type == 9)
            a -= q;
        else
            a += q;  // 3, 7, 8, 10 to 14; other goods in and out carry their sign
        run.setLineCost(CostSourceOf(m.type).costUpdate, m.no, goodsId, k);
    }
    k = RoundDec(4, k);
    run.trace(goodsId, QStringLiteral("最後算出平均成本"), QString(), QString(), 0.0, 0.0, 0.0,
              QStringLiteral("最後算出平均成本"), a, k);
    run.setGoodsCost(goodsId, k);
}

}  // namespace

// The order is checked before the choice, so with type1Pos 3 and type2Pos -1 the answer is the
// reversed-order message, not the unchosen one. A goods number prefix is not checked; an empty one
// makes the pattern '%', which matches every goods number.
QString CheckRecalcConditions(const TRecalcConditions& c) {
    switch (c.range) {
        case TRecalcRange::GoodsName:
            if (c.goodsName.isEmpty()) return QStringLiteral("產品名稱沒有輸入!");
            break;
        case TRecalcRange::GoodsType:
            if (c.type2Pos < c.type1Pos) return QStringLiteral("產品類別順序顛倒!");
            if (c.type1Pos < 0 || c.type2Pos < 0) return QStringLiteral("產品類別沒有選擇.....!");
            break;
        case TRecalcRange::StorePlace:
            if (c.place2Pos < c.place1Pos) return QStringLiteral("存放位置順序顛倒!");
            if (c.place1Pos < 0 || c.place2Pos < 0) return QStringLiteral("存放位置選項沒有輸入!");
            break;
        case TRecalcRange::SingleGoodsNo:
            if (c.goodsNos.isEmpty()) return QStringLiteral("單一產品編號沒有輸入內容...!");
            break;
        default:
            break;
    }
    return {};
}

// Lists only goods of GOODSTYPE 'N', one row per warehouse and goods, ordered by goods number and
// then warehouse; this keeps a goods' rows together for GoodsOfRows. AllQty sums STOCKQTY over
// every warehouse of the goods, whatever warehouse is chosen.
QString RecalcListSql(const TRecalcConditions& c, BoundParams& params) {
    QString sql = QStringLiteral(
        "SELECT STOCK.STOREID AS StoreID, STORE.STORENAME AS StoreName, STOCK.GOODSID AS GoodsID, "
        "GOODS.GOODSNO AS GoodsNo, GOODS.GOODSNAME AS GoodsName, STOCK.STARTQTY AS StartQty, "
        "GOODS.NEWCOST AS NewCost, (SELECT SUM(S2.STOCKQTY) FROM STOCK S2 WHERE S2.GOODSID = "
        "STOCK.GOODSID) AS AllQty, STOCK.STOCKQTY AS StockQty, GOODS.GOODSCOST AS GoodsCost "
        "FROM STOCK INNER JOIN GOODS ON STOCK.GOODSID = GOODS.GOODSID INNER JOIN STORE ON "
        "STOCK.STOREID = STORE.STOREID WHERE (GOODS.GOODSTYPE = 'N')");
    if (!c.storeId.isNull()) {
        sql += QStringLiteral(" AND STOCK.STOREID = :STORE");
        params.emplace_back(QStringLiteral("STORE"), c.storeId);
    }
    switch (c.range) {
        case TRecalcRange::GoodsName:
            sql += QStringLiteral(" AND GOODS.GOODSNAME LIKE :NAME");
            // The name is wrapped in %, so 螺絲 matches any name containing it.
            params.emplace_back(QStringLiteral("NAME"), QLatin1Char('%') + c.goodsName + '%');
            break;
        case TRecalcRange::GoodsType:
            // Type and place ranges compare ids, inclusive at both ends, not the combo positions.
            sql += QStringLiteral(" AND GOODS.TYPEID >= :T1 AND GOODS.TYPEID <= :T2");
            params.emplace_back(QStringLiteral("T1"), c.type1Id);
            params.emplace_back(QStringLiteral("T2"), c.type2Id);
            break;
        case TRecalcRange::StorePlace:
            sql += QStringLiteral(" AND STOCK.PLACEID >= :P1 AND STOCK.PLACEID <= :P2");
            params.emplace_back(QStringLiteral("P1"), c.place1Id);
            params.emplace_back(QStringLiteral("P2"), c.place2Id);
            break;
        case TRecalcRange::GoodsNoPrefix:
            sql += QStringLiteral(" AND GOODS.GOODSNO LIKE :PREFIX");
            params.emplace_back(QStringLiteral("PREFIX"), c.goodsNoPrefix + '%');
            break;
        case TRecalcRange::SingleGoodsNo: {
            QStringList any;
            for (int i = 0; i < c.goodsNos.size(); ++i) {
                // Each number gets its own parameter, NO0, NO1 and so on. They are joined with OR
                // inside parentheses so the OR does not loosen the earlier conditions.
                any << QStringLiteral("GOODS.GOODSNO = :NO%1").arg(i);
                params.emplace_back(QStringLiteral("NO%1").arg(i), c.goodsNos[i]);
            }
            sql += QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + ')';
            break;
        }
        default:
            break;
    }
    return sql + QStringLiteral(" ORDER BY GOODS.GOODSNO, STOCK.STOREID");
}

// When a warehouse is given, the goods must have a STOCK row there. Goods of type 'N' or 'B' are
// accepted, but RecalcListSql lists only 'N', so a 'B' number is accepted yet brings no rows. A
// number that is not found is reported before a repeat, and name is set only on success.
QString CheckSingleGoodsNo(TDatabase& db, const QVariant& storeId, const QString& goodsNo,
                           const QStringList& already, QString& name) {
    std::unique_ptr<TQuery> q;
    if (!storeId.isNull())
        q = OpenBound(db,
                      QStringLiteral("SELECT GOODS.GOODSNAME FROM STOCK, GOODS WHERE "
                                     "STOCK.GOODSID = GOODS.GOODSID AND GOODS.GOODSTYPE IN ('N', "
                                     "'B') AND STOCK.STOREID = :S AND GOODS.GOODSNO = :NO"),
                      {{"S", storeId}, {"NO", goodsNo}});
    else
        q = OpenBound(db,
                      QStringLiteral("SELECT GOODSNAME FROM GOODS WHERE GOODSTYPE IN ('N', 'B') "
                                     "AND GOODSNO = :NO"),
                      {{"NO", goodsNo}});
    if (q->IsEmpty()) return goodsNo + QStringLiteral("產品編號找不到！");
    if (already.contains(goodsNo)) return goodsNo + QStringLiteral("產品編號己重複！");
    name = q->Fields()[0]->AsString();
    return {};
}

// Reads the movement sums and stored quantities in one transaction, then writes in batches of
// kRowsPerWrite, each in its own transaction. Each row becomes target + (current - seen): with
// target 40 and 38 seen at the snapshot, a sale of 2 made elsewhere meanwhile leaves 36 in the
// table, and the row becomes 40 + (36 - 38) = 38. A key with no STOCK row reads seen 0, and the
// update matches nothing. Returns the number of rows written; a false from progress stops after
// the batch just written.
int RecalcStockQty(TDatabase& db, const std::vector<TStockRow>& rows,
                   const TRecalcProgress& progress) {
    std::vector<int> goods;
    for (const TStockRow& r : rows) goods.push_back(r.goodsId);
    goods = Distinct(goods);
    // One snapshot gives both the sums and the stored quantities, so that what another
    // workstation moves before a row is written survives as the change since the snapshot.
    std::vector<double> target(rows.size()), seen(rows.size());
    WithTransaction(db, [&] {
        const auto sums = MovementSums(db, goods);
        BoundParams params;
        const QString filter = GoodsFilter(QStringLiteral("GOODSID"), goods, params);
        std::map<Key, double> stored;
        auto q = OpenBound(
            db, QStringLiteral("SELECT STOREID, GOODSID, STOCKQTY FROM STOCK WHERE 1 = 1") + filter,
            params);
        for (q->First(); !q->Eof(); q->Next())
            stored[{q->Fields()[0]->AsInteger(), q->Fields()[1]->AsInteger()}] =
                q->Fields()[2]->AsFloat();
        // target and seen are filled by row index, so they line up with rows for the batches
        // below.
        for (size_t i = 0; i < rows.size(); ++i) {
            const Key key{rows[i].storeId, rows[i].goodsId};
            target[i] = AddMovements(rows[i].startQty, sums, key);
            seen[i] = stored.count(key) ? stored[key] : 0;
        }
    });
    const int total = static_cast<int>(rows.size());
    int done = 0;
    while (done < total) {
        const int end = std::min(total, done + kRowsPerWrite);
        const QString real = QStringLiteral("REAL");
        LightStatement update(
            db,
            QStringLiteral("UPDATE STOCK SET STOCKQTY = m.column3 + (COALESCE(STOCKQTY, 0) - "
                           "m.column4) FROM %1 WHERE STOCK.STOREID = m.column1 AND "
                           "STOCK.GOODSID = m.column2")
                .arg(ValuesRows(end - done, {real, real, real, real}, QStringLiteral("m"))),
            LightStatement::Native{QStringLiteral("STOCK"), {QStringLiteral("STOCKQTY")}});
        // Four values per row in the order store, goods, target, seen, which the statement reads
        // as m.column1 to m.column4.
        std::vector<QVariant> values;
        values.reserve(size_t(end - done) * 4);
        for (int i = done; i < end; ++i) {
            values.emplace_back(rows[size_t(i)].storeId);
            values.emplace_back(rows[size_t(i)].goodsId);
            values.emplace_back(target[size_t(i)]);
            values.emplace_back(seen[size_t(i)]);
        }
        update.bindUnnamed(std::move(values));
        WithTransaction(db, [&] { update.exec(); });
        done = end;
        if (progress && !progress(done, total)) break;
    }
    return done;
}

// Computes one pair's quantity the way RecalcStockQty does, outside any transaction and without
// writing it.
double RecalculatedQty(TDatabase& db, int storeId, int goodsId, double startQty) {
    return AddMovements(startQty, MovementSums(db, {goodsId}), {storeId, goodsId});
}

// Only an exact match with one of the three names gives a method; anything else, including an
// empty text, is Unknown.
TCostMethod CostMethodOf(const QString& costType) {
    if (costType == QStringLiteral("固定成本")) return TCostMethod::Fixed;
    if (costType == QStringLiteral("最新成本")) return TCostMethod::Latest;
    if (costType == QStringLiteral("加權平均成本")) return TCostMethod::Weighted;
    return TCostMethod::Unknown;
}

// Repeats that are not adjacent are kept: ids 5, 5, 8, 5 give 5, 8, 5.
std::vector<int> GoodsOfRows(const std::vector<TStockRow>& rows) {
    // The list is ordered by goods number, so a goods' rows follow one another; a change of id
    // starts the next goods, whatever its number holds (an empty one too).
    std::vector<int> goods;
    for (const TStockRow& r : rows)
        if (goods.empty() || goods.back() != r.goodsId) goods.push_back(r.goodsId);
    return goods;
}

// Unknown changes nothing and returns 0. Otherwise CALCCOST is cleared, the lines of every goods
// are read once up front, and each goods is costed in its own transaction. If a goods throws, the
// trace counter goes back to where that goods began and the error passes on, so later goods are
// not costed. Returns the number of goods done; a false from progress stops after the current
// goods.
int RecalcGoodsCost(TDatabase& db, TCostMethod method, const std::vector<int>& goods,
                    const TRecalcProgress& progress) {
    if (method == TCostMethod::Unknown) return 0;
    ExecBound(db, QStringLiteral("DELETE FROM CALCCOST"));
    CostRun run(db);
    std::map<int, std::vector<CostMove>> moves;
    QStringList fixedTables;
    if (method == TCostMethod::Fixed)
        fixedTables = FixedCostTables(db);
    else
        moves = CostMoves(db, Distinct(goods), method == TCostMethod::Weighted);
    const int total = static_cast<int>(goods.size());
    int done = 0;
    for (const int goodsId : goods) {
        const int sqNo = run.sqNo();
        try {
            WithTransaction(db, [&] {
                // operator[] gives an empty list for a goods without lines (always the case for
                // the fixed method), which then costs it from its opening values alone.
                const std::vector<CostMove>& list = moves[goodsId];
                if (method == TCostMethod::Fixed)
                    FixedCost(db, run, goodsId, fixedTables);
                else if (method == TCostMethod::Latest)
                    LatestCost(run, goodsId, list);
                else
                    WeightedCost(db, run, goodsId, list);
            });
        } catch (...) {
            run.setSqNo(sqNo);
            throw;
        }
        ++done;
        if (progress && !progress(done, total)) break;
    }
    return done;
}

// Rebuilds CALCSTOCK for one warehouse and goods: an opening row, then every source line, with
// balances taken in date, title and number order. SQNO keeps the reading order, SQNO_NEW holds the
// row's place in the sorted order, and NOWQTY holds the balance after it. With an opening of 10, a
// receipt of 5 and a sale of 3, the balances run 10, 15, 12, and 12 is returned.
double BuildMovementList(TDatabase& db, int storeId, int goodsId) {
    struct Row {
        QString title, no, date;
        double in = 0, out = 0;
        QByteArray dateKey, titleKey, noKey;
    };
    double balance = 0;
    WithTransaction(db, [&] {
        ExecBound(db, QStringLiteral("DELETE FROM CALCSTOCK"));
        QString storeName;
        auto store = OpenBound(db, QStringLiteral("SELECT STORENAME FROM STORE WHERE STOREID = :S"),
                               {{"S", storeId}});
        if (!store->IsEmpty()) storeName = store->Fields()[0]->AsString();
        std::vector<Row> rows;
        Row opening;
        opening.title = QStringLiteral("期初數量");
        // As Big5 bytes, eight spaces sort before any date made of digits, so the opening row
        // comes first.
        opening.date = QStringLiteral("        ");
        opening.in = ScalarBound(
            db, QStringLiteral("SELECT STARTQTY FROM STOCK WHERE STOREID = :S AND GOODSID = :G"),
            {{"S", storeId}, {"G", goodsId}});
        rows.push_back(opening);
        const QStringList present = db.TableNames();
        for (const TQtySource& s : QtySources()) {
            if (!TablesPresent(present, s.tables)) continue;
            auto q =
                OpenBound(db,
                          QStringLiteral("SELECT %1, %2, %3 %4 AND %5 = :S AND %6 = :G")
                              .arg(s.noCol, s.dateCol, s.qtyCol, s.from, s.storeCol, s.goodsCol),
                          {{"S", storeId}, {"G", goodsId}});
            for (q->First(); !q->Eof(); q->Next()) {
                Row r;
                r.title = s.title;
                r.no = q->Fields()[0]->AsString();
                r.date = q->Fields()[1]->AsString();
                (s.sign > 0 ? r.in : r.out) = q->Fields()[2]->AsFloat();
                rows.push_back(r);
            }
        }
        for (Row& r : rows) {
            r.dateKey = big5::encode(r.date);
            r.titleKey = big5::encode(r.title);
            r.noKey = big5::encode(r.no);
        }
        // Indexes are sorted instead of rows, so each row keeps its reading position for SQNO.
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return std::tie(rows[a].dateKey, rows[a].titleKey, rows[a].noKey) <
                   std::tie(rows[b].dateKey, rows[b].titleKey, rows[b].noKey);
        });
        std::vector<double> balances(rows.size());
        std::vector<int> position(rows.size());
        for (size_t n = 0; n < order.size(); ++n) {
            balance += rows[order[n]].in - rows[order[n]].out;
            balances[order[n]] = balance;
            position[order[n]] = static_cast<int>(n) + 1;
        }
        for (size_t i = 0; i < rows.size(); ++i)
            ExecBound(db,
                      QStringLiteral("INSERT INTO CALCSTOCK (SQNO, STOREID, STORENAME, TITLE, SNO, "
                                     "SDATE, INQTY, OUTQTY, NOWQTY, SQNO_NEW) VALUES (:SQ, :S, "
                                     ":SN, :T, :NO, :D, :I, :O, :B, :N)"),
                      {{"SQ", static_cast<int>(i) + 1},
                       {"S", storeId},
                       {"SN", storeName},
                       {"T", rows[i].title},
                       {"NO", rows[i].no},
                       {"D", rows[i].date},
                       {"I", rows[i].in},
                       {"O", rows[i].out},
                       {"B", balances[i]},
                       {"N", position[i]}});
    });
    return balance;
}

bool WriteGridText(const QString& fileName, const QStringList& titles,
                   const std::vector<QStringList>& rows) {
    return WriteCsvText(fileName, titles, rows, CsvCleanDrop);
}
