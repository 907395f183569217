// Statements of the gross-profit statistics and of its drill-down.
#include "analyses/goods/goodsprofit.h"

#include <algorithm>

#include "core/boundstatement.h"
#include "core/rounding.h"
#include "platform/text/formatfloat.h"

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

GoodsProfit QueryGoodsProfit(TDatabase& db, const StatPeriod& period, ProfitOrder order) {
    GoodsProfit r;
    ResetScratch(db, ScratchTable::GoodsSumValue);
    const BoundParams params = {{"D1", period.start}, {"D2", period.end}};
    auto fill = [&](const QString& head, const QString& lines, const QString& no,
                    const QString& date, const QString& note, const QString& sign) {
        const QString net = QStringLiteral("(L.PRICE * L.QTY * L.DISCOUNT / 100)");
        // Each line's tax goes along: the total tax needs no second pass over the lines.
        ExecBound(db,
                  QStringLiteral("INSERT INTO temp.GOODSSUMVALUE (GOODSNO, QTY, PRICE, Stotal, "
                                 "GOODSNAME, OUTNO, OUTDATE, CUSFACNO, Note, DISCOUNT, TAX) SELECT "
                                 "L.GOODSNO, %1L.QTY, %1%2, %1(%2 - L.GOODSCOST * L.QTY), "
                                 "L.GOODSNAME, H.%3, H.%4, H.CUSFACNO, '%5', %1(L.PRICE * L.QTY - "
                                 "%2), %1(%2 * H.TAX / 100) FROM %6 H JOIN %7 L ON L.%3 = H.%3 "
                                 "WHERE H.%4 >= :D1 AND H.%4 <= :D2 AND L.GOODSNO <> ''")
                      .arg(sign, net, no, date, note, head, lines),
                  params);
    };
    fill("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "銷貨單", {});
    fill("OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", "銷退單", "-");
    ExecBound(db,
              QStringLiteral("INSERT INTO temp.GOODSSUMVALUE (GOODSNO, QTY, PRICE, Stotal, "
                             "GOODSNAME, OUTNO, OUTDATE, CUSFACNO, Note, DISCOUNT) SELECT "
                             "L.GOODSNO, L.QTY, L.PRICE * L.QTY * L.PERCENT / 100, L.PRICE * L.QTY "
                             "* L.PERCENT / 100 - L.GOODSCOST * L.QTY, G.GOODSNAME, H.SALENO, "
                             "H.SALEDATE, '零售客戶', '門市零售', L.PRICE * L.QTY - L.PRICE * "
                             "L.QTY * L.PERCENT / 100 FROM RETAILS H JOIN RETAILSS L ON L.SALENO = "
                             "H.SALENO JOIN GOODS G ON G.GOODSNO = L.GOODSNO WHERE H.SALEDATE >= "
                             ":D1 AND H.SALEDATE <= :D2 AND H.SALEDATE <> '' AND L.GOODSNO <> ''"),
              params);
    // The slips' and returns' tax from their lines above; the retail sales' from every line,
    // its goods on file or not.
    r.tax = ScalarBound(db, QStringLiteral("SELECT SUM(TAX) FROM temp.GOODSSUMVALUE")) +
            ScalarBound(db,
                        QStringLiteral("SELECT SUM(L.QTY * L.PRICE * H.TAX / 100) FROM RETAILS H "
                                       "JOIN RETAILSS L ON L.SALENO = H.SALENO WHERE H.SALEDATE >= "
                                       ":D1 AND H.SALEDATE <= :D2 AND H.SALEDATE <> '' AND "
                                       "L.GOODSNO <> ''"),
                        params);
    static const char* const kOrder[] = {"SQTY DESC", "SPRICE DESC", "Sumvalue DESC", "GOODSNO"};
    // The totals come from the groups: one pass over the lines, not a second one for them.
    r.rows = ReadRows(db,
                      QStringLiteral("SELECT GOODSNO, GOODSNAME, SUM(QTY) AS SQTY, SUM(PRICE) AS "
                                     "SPRICE, SUM(Stotal) AS Sumvalue, CASE WHEN SUM(PRICE) = 0 "
                                     "THEN NULL ELSE SUM(Stotal) / SUM(PRICE) * 100 END AS "
                                     "PRSTrote, SUM(DISCOUNT) AS SDISCOUNT FROM "
                                     "temp.GOODSSUMVALUE GROUP BY GOODSNO, GOODSNAME ORDER BY %1, "
                                     "GOODSNO, GOODSNAME")
                          .arg(QString::fromLatin1(kOrder[int(order)])),
                      {}, 1);
    for (int i = 0; i < r.rows.size(); ++i) {
        r.sq += r.rows.number(i, "SQTY");
        r.sp += r.rows.number(i, "SPRICE");
        r.sst += r.rows.number(i, "Sumvalue");
        r.discount += r.rows.number(i, "SDISCOUNT");
    }
    r.net = r.sp;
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

bool GoodsProfitLinesExist(TDatabase& db) {
    EnsureScratch(db, ScratchTable::GoodsSumValue);
    return ScalarBound(db, QStringLiteral("SELECT COUNT(*) FROM temp.GOODSSUMVALUE")) > 0;
}

namespace {

const QString kNumber = QStringLiteral("#,##0.####");

QString Num(double v) { return FormatFloat(kNumber, v); }

// The goods' sum and the table's sum of one field of GOODSSUMVALUE.
double SumOf(TDatabase& db, const QString& field, const BoundParams& goods) {
    const QString where =
        goods.empty() ? QString() : QStringLiteral(" WHERE GOODSNO = :G AND GOODSNAME = :N");
    return ScalarBound(db, "SELECT SUM(" + field + ") FROM temp.GOODSSUMVALUE" + where, goods);
}

}  // namespace

GoodsDrill QueryGoodsDrill(TDatabase& db, int mode, const QString& goodsNo,
                           const QString& goodsName, const StatPeriod& period) {
    GoodsDrill d;
    const BoundParams goods = {{"G", goodsNo}, {"N", goodsName}};
    if (mode == 2) {
        const BoundParams p = {
            {"G", goodsNo}, {"N", goodsName}, {"D1", period.start}, {"D2", period.end}};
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
        double sum = 0;
        for (int i = 0; i < d.rows.size(); ++i) sum += d.rows.number(i, "NETAMT");
        d.totals = QStringLiteral("產品合計毛利：") + Num(sum);
        d.formula = QStringLiteral(
            "【銷售額＝(數量ｘ單價ｘ折扣％)】【成本＝(單位成本ｘ數量)】【毛利＝銷售額－成本】");
        return d;
    }
    QString select = QStringLiteral("OUTDATE, Note AS NOTE, OUTNO, CUSFACNO, QTY, PRICE");
    d.fields = {"OUTDATE", "NOTE", "OUTNO", "CUSFACNO", "QTY", "PRICE"};
    d.titles = {"日期", "單據別", "單據號碼", "客戶號碼", "數量", "金額"};
    if (mode == 5) {
        select = QStringLiteral("OUTDATE, Note AS NOTE, OUTNO, CUSFACNO, Stotal AS STOTAL");
        d.fields = {"OUTDATE", "NOTE", "OUTNO", "CUSFACNO", "STOTAL"};
        d.titles = {"日期", "單據別", "單據號碼", "客戶號碼", "毛利"};
    } else if (mode == 6) {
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
            const int k = mode - 3;
            const QString what = QString::fromUtf8(kWhat[k]);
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
    return goodsNo + goodsName + QString::fromUtf8(kSuffix[std::clamp(mode, 1, 6) - 1]);
}
