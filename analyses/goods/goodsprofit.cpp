// Statements of the gross-profit statistics and of its drill-down.
#include "analyses/goods/goodsprofit.h"

#include <algorithm>

#include "core/boundstatement.h"
#include "core/rounding.h"
#include "platform/text/formatfloat.h"

// Maps the ordering to the title of the share column. Quantity and Amount get their own titles;
// Profit and GoodsNo both fall to the gross-profit title through the default branch, which matches
// the share QueryGoodsProfit computes for those two orders.
QString ShareTitle(ProfitOrder order) {
    switch (order) {
        case ProfitOrder::Quantity:
            return QStringLiteral("數量比率");
        case ProfitOrder::Amount:
            return QStringLiteral("金額比率");
        default:
            return QStringLiteral("毛利比率");
    }
}

namespace {

// The columns of GOODSSUMVALUE that the statistics' lines carry, in the order of lineSelects;
// the grouping reads the amounts only (the first kAmountColumns).
const QStringList kLineColumns = {"GOODSNO", "GOODSNAME", "QTY", "PRICE",
                                  "Stotal",  "DISCOUNT",  "TAX", "OUTNO",
                                  "OUTDATE", "CUSFACNO",  "Note"};
// GOODSNO through TAX are the columns the grouping query needs. OUTNO, OUTDATE, CUSFACNO and Note
// are carried only when the lines are stored for the drill-down.
constexpr int kAmountColumns = 7;

// The lines of the period's sales slips, sales returns (negated) and retail sales, one SELECT
// each, bound to :D1 and :D2: every column of kLineColumns, or the amounts only. A slip's and a
// return's line carries its tax; a retail line none.
QStringList lineSelects(bool amountsOnly) {
    // Pairs each expression with the column name at the same index of kLineColumns, so every
    // SELECT yields the same names in the same order. UNION ALL and the INSERT's column list both
    // rely on that. With amountsOnly, the trailing four expressions are dropped.
    auto select = [&](const QStringList& values) {
        QStringList named;
        for (int i = 0; i < (amountsOnly ? kAmountColumns : values.size()); ++i)
            named << values[i] + " AS " + kLineColumns[i];
        return "SELECT " + named.join(QStringLiteral(", "));
    };
    // Joins a header table to its line table on the number column. sign is empty for slips and "-"
    // for returns, so a return line's quantity and every amount come out negative and subtract in
    // any sum.
    auto half = [&](const QString& head, const QString& lines, const QString& no,
                    const QString& date, const QString& note, const QString& sign) {
        // Net sale amount of a line. For example, price 50, qty 4 and discount 90 give 180; with
        // GOODSCOST 30 the profit is 180 − 120 = 60, the DISCOUNT column holds 200 − 180 = 20, and
        // TAX is 180 times the header's percent over 100.
        const QString net = QStringLiteral("(L.PRICE * L.QTY * L.DISCOUNT / 100)");
        return select({"L.GOODSNO", "L.GOODSNAME", sign + "L.QTY", sign + net,
                       sign + "(" + net + " - L.GOODSCOST * L.QTY)",
                       sign + "(L.PRICE * L.QTY - " + net + ")",
                       sign + "(" + net + " * H.TAX / 100)", "H." + no, "H." + date, "H.CUSFACNO",
                       "'" + note + "'"}) +
               QStringLiteral(
                   " FROM %1 H JOIN %2 L ON L.%3 = H.%3 WHERE H.%4 >= :D1 AND H.%4 <= "
                   ":D2 AND L.GOODSNO <> ''")
                   .arg(head, lines, no, date);
    };
    // Retail lines use PERCENT where slips use DISCOUNT. They take the name from GOODS through an
    // inner join, so lines of goods not on file are left out. Their tax is NULL because
    // QueryGoodsProfit adds the retail tax separately.
    const QString retailNet = QStringLiteral("L.PRICE * L.QTY * L.PERCENT / 100");
    return {half("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "銷貨單", {}),
            half("OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", "銷退單", "-"),
            select({"L.GOODSNO", "G.GOODSNAME", "L.QTY", retailNet,
                    retailNet + " - L.GOODSCOST * L.QTY", "L.PRICE * L.QTY - " + retailNet, "NULL",
                    "H.SALENO", "H.SALEDATE", "'零售客戶'", "'門市零售'"}) +
                QStringLiteral(
                    " FROM RETAILS H JOIN RETAILSS L ON L.SALENO = H.SALENO JOIN GOODS G ON "
                    "G.GOODSNO = L.GOODSNO WHERE H.SALEDATE >= :D1 AND H.SALEDATE <= :D2 AND "
                    "H.SALEDATE <> '' AND L.GOODSNO <> ''")};
}

// The statistics leave the period of their lines in a row of GOODSSUMVALUE of its own (no goods,
// this note; OUTDATE and OUTNO hold the bounds): the lines are written when a drill-down first
// asks for them, not with every run over a whole period.
const QString kOwedNote = QStringLiteral("#OWED");

// Turns a pending marker row into real lines. It reads the period stored in the marker, then, in
// one transaction, deletes the marker and inserts the full lines of all three selects for that
// period. Without a marker it returns at once, so later calls do not insert the lines again.
void writeOwedLines(TDatabase& db) {
    EnsureScratch(db, ScratchTable::GoodsSumValue);
    const auto owed = RowBound(db,
                               QStringLiteral("SELECT OUTDATE, OUTNO FROM temp.GOODSSUMVALUE WHERE "
                                              "GOODSNO IS NULL AND Note = :N LIMIT 1"),
                               {{"N", kOwedNote}});
    // No marker means no statistics ran since the table was reset, or their lines were already
    // written.
    if (!owed) return;
    // OUTDATE holds the start and OUTNO the end, as QueryGoodsProfit stored them; they bind :D1
    // and :D2 of each select.
    const BoundParams period = {{"D1", owed->at(0)}, {"D2", owed->at(1)}};
    WithTransaction(db, [&] {
        ExecBound(db,
                  QStringLiteral("DELETE FROM temp.GOODSSUMVALUE WHERE GOODSNO IS NULL AND Note = "
                                 ":N"),
                  {{"N", kOwedNote}});
        // Each select's columns follow kLineColumns, so the joined column list lines up with it
        // position by position.
        for (const QString& select : lineSelects(false))
            ExecBound(db,
                      "INSERT INTO temp.GOODSSUMVALUE (" + kLineColumns.join(", ") + ") " + select,
                      period);
    });
}

}  // namespace

// Leaves only a marker row holding the period in the scratch table. It then groups the lines
// straight from the document tables, so a run writes no lines; the drill-down materialises them
// later from the marker.
GoodsProfit QueryGoodsProfit(TDatabase& db, const StatPeriod& period, ProfitOrder order) {
    GoodsProfit r;
    const BoundParams params = {{"D1", period.start}, {"D2", period.end}};
    // Resetting first drops the lines or marker of an earlier run, so a drill-down cannot explain
    // another period.
    ResetScratch(db, ScratchTable::GoodsSumValue);
    ExecBound(db,
              QStringLiteral("INSERT INTO temp.GOODSSUMVALUE (OUTDATE, OUTNO, Note) VALUES (:D1, "
                             ":D2, :N)"),
              {{"D1", period.start}, {"D2", period.end}, {"N", kOwedNote}});
    // Indexed by the value of ProfitOrder (Quantity, Amount, Profit, GoodsNo in enum order). Only
    // the GoodsNo entry sorts ascending.
    static const char* const kOrder[] = {"SQTY DESC", "SPRICE DESC", "Sumvalue DESC", "GOODSNO"};
    // One grouped statement over the lines; the totals and the slips' and returns' tax come
    // from the groups: one pass over the lines, not a second one for them. Ties go by the goods'
    // number and name as the lines spell them (by position: the server would order a name
    // column of the goods table by its Big5 key).
    r.rows = ReadRows(db,
                      QStringLiteral("SELECT GOODSNO, GOODSNAME, SUM(QTY) AS SQTY, SUM(PRICE) AS "
                                     "SPRICE, SUM(Stotal) AS Sumvalue, CASE WHEN SUM(PRICE) = 0 "
                                     "THEN NULL ELSE SUM(Stotal) / SUM(PRICE) * 100 END AS "
                                     "PRSTrote, SUM(DISCOUNT) AS SDISCOUNT, SUM(TAX) AS STAX FROM "
                                     "(%1) T GROUP BY GOODSNO, GOODSNAME ORDER BY %2, 1, 2")
                          .arg(lineSelects(true).join(QStringLiteral(" UNION ALL ")),
                               QString::fromLatin1(kOrder[int(order)])),
                      params, 1);
    // The retail sales' tax from every line, its goods on file or not.
    r.tax = ScalarBound(db,
                        QStringLiteral("SELECT SUM(L.QTY * L.PRICE * H.TAX / 100) FROM RETAILS H "
                                       "JOIN RETAILSS L ON L.SALENO = H.SALENO WHERE H.SALEDATE >= "
                                       ":D1 AND H.SALEDATE <= :D2 AND H.SALEDATE <> '' AND "
                                       "L.GOODSNO <> ''"),
                        params);
    // STAX is read only to add the slips' and returns' tax into r.tax. It is then removed, so the
    // rows carry just the columns the header lists.
    const int taxColumn = r.rows.column(QStringLiteral("STAX"));
    for (int i = 0; i < r.rows.size(); ++i) {
        r.sq += r.rows.number(i, "SQTY");
        r.sp += r.rows.number(i, "SPRICE");
        r.sst += r.rows.number(i, "Sumvalue");
        r.discount += r.rows.number(i, "SDISCOUNT");
        // Adds onto the retail tax already in r.tax.
        r.tax += r.rows.rows[size_t(i)].at(taxColumn).toDouble();
        // Every row loses the same index, so rows stay aligned with the field list once the field
        // itself is removed below.
        r.rows.rows[size_t(i)].removeAt(taxColumn);
    }
    if (taxColumn >= 0) r.rows.fields.removeAt(taxColumn);
    // SPRICE is already net of discounts, so the summed SPRICE is the net; the form adds tax to it
    // for the total.
    r.net = r.sp;
    // Shares need the finished totals, so they are set in a second pass. Each row's figure is
    // divided by the total that matches the ordering, and Profit and GoodsNo both use gross
    // profit.
    for (int i = 0; i < r.rows.size(); ++i) {
        QVariant share;
        switch (order) {
            case ProfitOrder::Quantity:
                share = Share(r.rows.number(i, "SQTY"), r.sq, 2);
                break;
            case ProfitOrder::Amount:
                share = Share(r.rows.number(i, "SPRICE"), r.sp, 2);
                break;
            default:
                share = Share(r.rows.number(i, "Sumvalue"), r.sst, 2);
                break;
        }
        r.rows.set(i, QStringLiteral("Srote"), share);
    }
    return r;
}

// Writing the pending lines first also deletes the marker row. A count above zero therefore means
// real lines, and zero means no run or a period without lines.
bool GoodsProfitLinesExist(TDatabase& db) {
    writeOwedLines(db);
    return ScalarBound(db, QStringLiteral("SELECT COUNT(*) FROM temp.GOODSSUMVALUE")) > 0;
}

namespace {

// The number mask of the drill-down's totals and of the quantity ratio.
const QString kNumber = QStringLiteral("#,##0.####");

QString Num(double v) { return FormatFloat(kNumber, v); }

// The goods' sum and the table's sum of one field of GOODSSUMVALUE.
double SumOf(TDatabase& db, const QString& field, const BoundParams& goods) {
    // With no parameters the whole table is summed. Otherwise both goods number and name must
    // match, as the statistics group by both.
    const QString where =
        goods.empty() ? QString() : QStringLiteral(" WHERE GOODSNO = :G AND GOODSNAME = :N");
    return ScalarBound(db, "SELECT SUM(" + field + ") FROM temp.GOODSSUMVALUE" + where, goods);
}

}  // namespace

// Mode 2 reads the document tables for the period. Every other mode reads the lines stored in the
// scratch table, writing any pending ones first, and ignores period. A mode not handled below gets
// the quantity and amount columns with no totals.
GoodsDrill QueryGoodsDrill(TDatabase& db, int mode, const QString& goodsNo,
                           const QString& goodsName, const StatPeriod& period) {
    GoodsDrill d;
    const BoundParams goods = {{"G", goodsNo}, {"N", goodsName}};
    if (mode != 2) writeOwedLines(db);
    if (mode == 2) {
        const BoundParams p = {
            {"G", goodsNo}, {"N", goodsName}, {"D1", period.start}, {"D2", period.end}};
        // Unlike lineSelects, this shows unit cost, the discount percent and the cost amount
        // separately. sign negates a return's quantity, price, cost and amounts, but not its
        // discount percent.
        auto half = [](const QString& head, const QString& lines, const QString& no,
                       const QString& date, const QString& note, const QString& sign) {
            return QStringLiteral(
                       "SELECT H.%1 AS SNO, H.%2 AS SDATE, %3L.QTY AS QTY, %3L.PRICE AS PRICE, "
                       "%3L.GOODSCOST AS GOODSCOST, L.DISCOUNT AS DISCOUNT, %3(L.PRICE * L.QTY * "
                       "L.DISCOUNT / 100) AS SALEAMT, %3(L.GOODSCOST * L.QTY) AS COSTAMT, "
                       "%3(L.PRICE "
                       "* L.QTY * L.DISCOUNT / 100 - L.GOODSCOST * L.QTY) AS NETAMT, '%4' AS NOTE "
                       "FROM %5 H JOIN %6 L ON L.%1 = H.%1 WHERE L.GOODSNO = :G AND L.GOODSNAME = "
                       ":N AND H.%2 >= :D1 AND H.%2 <= :D2")
                .arg(no, date, sign, note, head, lines);
        };
        // Retail lines are matched by goods number alone and need the goods in GOODS. Rows sort by
        // date, then document kind, then number.
        d.rows = ReadRows(
            db,
            half("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "銷貨單", {}) + " UNION ALL " +
                half("OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", "銷退單", "-") +
                QStringLiteral(
                    " UNION ALL SELECT H.SALENO, H.SALEDATE, L.QTY, L.PRICE, L.GOODSCOST, "
                    "L.PERCENT, L.PRICE * L.QTY * L.PERCENT / 100, L.GOODSCOST * L.QTY, L.PRICE * "
                    "L.QTY * L.PERCENT / 100 - L.GOODSCOST * L.QTY, '門市銷售' FROM RETAILS H JOIN "
                    "RETAILSS L ON L.SALENO = H.SALENO JOIN GOODS G ON G.GOODSNO = L.GOODSNO WHERE "
                    "L.GOODSNO = :G AND H.SALEDATE >= :D1 AND H.SALEDATE <= :D2 AND H.SALEDATE <> "
                    "'' ORDER BY 2, 10, 1"),
            p);
        d.fields = {"SNO",      "SDATE",   "QTY",     "PRICE",  "GOODSCOST",
                    "DISCOUNT", "SALEAMT", "COSTAMT", "NETAMT", "NOTE"};
        d.titles = {"單號",   "單據日期", "數量", "單價", "單位成本",
                    "折扣％", "銷售額",   "成本", "毛利", "單據別"};
        // Total profit is summed from the shown lines, so return lines subtract.
        double sum = 0;
        for (int i = 0; i < d.rows.size(); ++i) sum += d.rows.number(i, "NETAMT");
        d.totals = QStringLiteral("產品合計毛利：") + Num(sum);
        d.formula = QStringLiteral(
            "【銷售額＝(數量ｘ單價ｘ折扣％)】【成本＝(單位成本ｘ數量)】【毛利＝銷售額－成本】");
        return d;
    }
    // Mode 1, modes 3 and 4, and any other mode show quantity and amount.
    QString select = QStringLiteral("OUTDATE, Note AS NOTE, OUTNO, CUSFACNO, QTY, PRICE");
    d.fields = {"OUTDATE", "NOTE", "OUTNO", "CUSFACNO", "QTY", "PRICE"};
    d.titles = {"日期", "單據別", "單據號碼", "客戶號碼", "數量", "金額"};
    if (mode == 5) {
        select = QStringLiteral("OUTDATE, Note AS NOTE, OUTNO, CUSFACNO, Stotal AS STOTAL");
        d.fields = {"OUTDATE", "NOTE", "OUTNO", "CUSFACNO", "STOTAL"};
        d.titles = {"日期", "單據別", "單據號碼", "客戶號碼", "毛利"};
    } else if (mode == 6) {
        // Amount minus profit is the cost; for example, 180 − 60 = 120.
        select = QStringLiteral(
            "OUTDATE, Note AS NOTE, OUTNO, CUSFACNO, Stotal AS STOTAL, PRICE, PRICE - Stotal AS "
            "COSTAMT");
        d.fields = {"OUTDATE", "NOTE", "OUTNO", "CUSFACNO", "STOTAL", "PRICE", "COSTAMT"};
        d.titles = {"日期", "單據別", "單據號碼", "客戶號碼", "毛利", "金額", "成本"};
    }
    d.rows = ReadRows(db,
                      "SELECT " + select +
                          " FROM temp.GOODSSUMVALUE WHERE GOODSNO = :G AND GOODSNAME = :N ORDER "
                          "BY OUTDATE, OUTNO",
                      goods);
    // part of whole, as the formula line shows it; empty when the whole is 0
    auto ratio = [](double part, double whole, const QString& mask) {
        return whole == 0 ? QString() : FormatFloat(mask, RoundDec(2, part / whole * 100));
    };
    switch (mode) {
        case 1:
            d.totals = QStringLiteral("產品合計數量：") + Num(SumOf(db, "QTY", goods)) +
                       QStringLiteral("  合計金額：") + Num(SumOf(db, "PRICE", goods)) +
                       QStringLiteral(" ");
            break;
        case 3:
        case 4:
        case 5: {
            static const char* const kWhat[] = {"數量", "金額", "毛利"};
            static const char* const kField[] = {"QTY", "PRICE", "Stotal"};
            // k maps modes 3, 4 and 5 to quantity, amount and gross profit in both arrays.
            const int k = mode - 3;
            const QString what = QString::fromUtf8(kWhat[k]);
            // all sums every goods of the period; part sums only this goods.
            const double all = SumOf(db, kField[k], {}), part = SumOf(db, kField[k], goods);
            d.totals = QStringLiteral("全部") + what + QStringLiteral("：") + Num(all) +
                       QStringLiteral("    產品") + what + QStringLiteral("：") + Num(part);
            d.formula = what + QStringLiteral("比率：(") + Num(part) + QStringLiteral("／") +
                        Num(all) + QStringLiteral(")＊100＝ ") +
                        ratio(part, all, mode == 3 ? kNumber : QStringLiteral("#,##0.##")) +
                        QStringLiteral("％");
            d.hint = what + QStringLiteral("比率＝(產品") + what + QStringLiteral("/全部") + what +
                     QStringLiteral(")*100");
            break;
        }
        case 6: {
            // Margin is the goods' profit over its own amount; for example, 60 / 180 shows 33.33%.
            const double margin = SumOf(db, "Stotal", goods), amount = SumOf(db, "PRICE", goods);
            d.totals = QStringLiteral("產品毛利：") + Num(margin) +
                       QStringLiteral("    產品金額：") + Num(amount);
            d.formula = QStringLiteral("產品毛利率：(") + Num(margin) + QStringLiteral("／") +
                        Num(amount) + QStringLiteral(")＊100＝ ") +
                        ratio(margin, amount, QStringLiteral("#,##0.##")) + QStringLiteral("％");
            d.hint = QStringLiteral("產品毛利比率＝(產品毛利/產品金額)*100");
            break;
        }
    }
    return d;
}

QString GoodsDrillFileName(int mode, const QString& goodsNo, const QString& goodsName) {
    static const char* const kSuffix[] = {"產品數量及金額明細表.txt", "產品毛利計算方法.txt",
                                          "產品數量比率計算方法.txt", "產品金額比率計算方法.txt",
                                          "產品毛利比率計算方法.txt", "產品毛利率計算方法.txt"};
    // clamp sends modes below 1 to the first name and above 6 to the last; the array index is mode
    // − 1.
    return goodsNo + goodsName + QString::fromUtf8(kSuffix[std::clamp(mode, 1, 6) - 1]);
}
