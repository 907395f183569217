// The movement kinds of the ledger and the monthly report. Assembly, dismantling and retail lines
// count whatever their state; the other documents once finished (adjustments once confirmed).
#include "printing/lists/movementkinds.h"

namespace {

MovementKind kind(const char* title, const char* header, const char* lines, const char* join,
                  const char* where, const char* store, const char* goods, const char* qty,
                  const char* no, const char* date, bool in, int sign) {
    MovementKind k;
    k.title = QString::fromUtf8(title);
    k.tables = {QString::fromLatin1(header), QString::fromLatin1(lines)};
    k.from = QStringLiteral("FROM %1 H JOIN %2 L ON %3 WHERE %4")
                 .arg(QString::fromLatin1(header), QString::fromLatin1(lines),
                      QString::fromLatin1(join), QString::fromLatin1(where));
    k.store = QString::fromLatin1(store);
    k.goods = QString::fromLatin1(goods);
    k.qty = QString::fromLatin1(qty);
    k.no = QString::fromLatin1(no);
    k.date = QString::fromLatin1(date);
    k.in = in;
    k.sign = sign;
    return k;
}

std::vector<MovementKind> makeKinds() {
    return {
        kind("進貨", "INDATA", "INDATAS", "H.INNO = L.INNO", "H.FINISH = 'Y'", "L.STOREID",
             "L.GOODSID", "L.QTY", "H.INNO", "H.INDATE", true, 1),
        kind("進退貨", "INDATAB", "INDATABS", "H.INBNO = L.INBNO", "H.FINISH = 'Y'", "L.STOREID",
             "L.GOODSID", "L.QTY", "H.INBNO", "H.INBDATE", false, -1),
        kind("銷貨", "OUTDATA", "OUTDATAS", "H.OUTNO = L.OUTNO", "H.FINISH = 'Y'", "L.STOREID",
             "L.GOODSID", "L.QTY", "H.OUTNO", "H.OUTDATE", false, -1),
        kind("銷退貨", "OUTDATB", "OUTDATBS", "H.OUTBNO = L.OUTBNO", "H.FINISH = 'Y'", "L.STOREID",
             "L.GOODSID", "L.QTY", "H.OUTBNO", "H.OUTBDATE", true, 1),
        kind("組合領料", "ASSEGET", "ASSEGETS", "H.ASSEGETNO = L.ASSEGETNO", "1 = 1", "L.STOREID",
             "L.GOODSID", "L.QTY", "H.ASSEGETNO", "H.ASSEGETDATE", false, -1),
        kind("組合退料", "ASSEBAK", "ASSEBAKS", "H.ASSEBACKNO = L.ASSEBACKNO", "1 = 1", "L.STOREID",
             "L.GOODSID", "L.QTY", "H.ASSEBACKNO", "H.ASSEBACKDATE", true, 1),
        kind("組合入庫", "ASSE", "ASSEIN", "H.ASSENO = L.ASSENO", "1 = 1", "L.STOREID", "H.GOODSID",
             "L.QTY", "L.ASSEINNO", "L.ASSEINDATE", true, 1),
        kind("拆解領料", "DECOMP", "DECGET", "H.DECOMPNO = L.DECOMPNO", "1 = 1", "L.STOREID",
             "H.GOODSID", "L.QTY", "L.DECGETNO", "L.DECGETDATE", false, -1),
        kind("拆解退料", "DECOMP", "DECBACK", "H.DECOMPNO = L.DECOMPNO", "1 = 1", "L.STOREID",
             "H.GOODSID", "L.QTY", "L.DECBACKNO", "L.DECBACKDATE", true, 1),
        kind("拆解入庫", "DECIN", "DECINS", "H.DECINNO = L.DECINNO", "1 = 1", "L.STOREID",
             "L.GOODSID", "L.QTY", "H.DECINNO", "H.DECINDATE", true, 1),
        // Only a completed slip (its sale date stamped) has taken its stock.
        kind("零售", "RETAILS", "RETAILSS", "H.SALENO = L.SALENO", "H.SALEDATE <> ''", "H.STOREID",
             "L.GOODSID", "L.QTY", "H.SALENO", "H.SALEDATE", false, -1),
        kind("調撥", "MOVEA", "MOVES", "H.MOVENO = L.MOVENO", "H.FINISH = 'Y'", "H.TARGET",
             "L.GOODSID", "L.QTY", "H.MOVENO", "H.MOVEDATE", true, 1),
        kind("調撥", "MOVEA", "MOVES", "H.MOVENO = L.MOVENO", "H.FINISH = 'Y'", "H.SOURCE",
             "L.GOODSID", "L.QTY", "H.MOVENO", "H.MOVEDATE", false, -1),
        kind("借入", "BORROW", "BORROWS", "H.BORROWNO = L.BORROWNO", "H.FINISH = 'Y'", "L.STOREID",
             "L.GOODSID", "L.QTY", "H.BORROWNO", "H.BORROWDATE", true, 0),
        kind("還出", "BORROWR", "BORROWRS", "H.BORROWRNO = L.BORROWRNO", "H.FINISH = 'Y'",
             "L.STOREID", "L.GOODSID", "L.QTY", "H.BORROWRNO", "H.BORROWRDATE", false, 0),
        kind("借出", "LEND", "LENDS", "H.LENDNO = L.LENDNO", "H.FINISH = 'Y'", "L.STOREID",
             "L.GOODSID", "L.QTY", "H.LENDNO", "H.LENDDATE", false, 0),
        kind("還入", "LENDR", "LENDRS", "H.LENDRNO = L.LENDRNO", "H.FINISH = 'Y'", "L.STOREID",
             "L.GOODSID", "L.QTY", "H.LENDRNO", "H.LENDBDATE", true, 0),
        kind("調整", "ADJUST", "ADJUSTS", "H.QTYADJNO = L.QTYADJNO", "H.SURE = 'Y'", "H.STOREID",
             "L.GOODSID", "L.ADJQTY", "H.QTYADJNO", "H.ADJDATE", true, 1),
        kind("收發", "GOODSIO", "GOODSIOS", "H.GOODSIONO = L.GOODSIONO", "H.FINISH = 'Y'",
             "L.STOREID", "L.GOODSID", "L.QTY", "H.GOODSIONO", "H.GOODSIODATE", true, 1),
    };
}

std::vector<MonthlyColumn> makeColumns() {
    const std::vector<MovementKind>& k = LedgerKinds();
    auto of = [](const char* field, const MovementKind& kind, int openingSign,
                 const char* qty = nullptr) {
        return MonthlyColumn{QString::fromLatin1(field),
                             kind.tables,
                             kind.from,
                             kind.goods,
                             qty ? QString::fromLatin1(qty) : kind.qty,
                             kind.date,
                             openingSign};
    };
    // The kinds 1 to 11 in their order, then borrowings and lendings by their returned
    // quantities (whatever their state), the transfers once, the adjustments and goods in/out.
    std::vector<MonthlyColumn> c;
    for (int i = 0; i < 11; ++i)
        c.push_back(of(QStringLiteral("T%1").arg(i + 4).toLatin1().constData(), k[size_t(i)],
                       k[size_t(i)].sign));
    MonthlyColumn borrow = of("T15", k[13], 0, "L.RETURNQTY");
    borrow.from =
        QStringLiteral("FROM BORROW H JOIN BORROWS L ON H.BORROWNO = L.BORROWNO WHERE 1 = 1");
    MonthlyColumn lend = of("T16", k[15], 0, "L.RETURNQTY");
    lend.from = QStringLiteral("FROM LEND H JOIN LENDS L ON H.LENDNO = L.LENDNO WHERE 1 = 1");
    c.push_back(borrow);
    c.push_back(lend);
    c.push_back(of("T17", k[11], 0));
    c.push_back(of("T18", k[17], 1));
    c.push_back(of("T19", k[18], 1));
    return c;
}

}  // namespace

const std::vector<MovementKind>& LedgerKinds() {
    static const std::vector<MovementKind> kinds = makeKinds();
    return kinds;
}

const std::vector<MonthlyColumn>& MonthlyColumns() {
    static const std::vector<MonthlyColumn> columns = makeColumns();
    return columns;
}
