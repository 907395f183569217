// The stock-moving document lines as data. Assembly and dismantling rows carry no finished flag:
// they count as stored, except issues and returns of a dismantling order, which move stock only
// once "領" or "退" has dated them.
#include "documents/stockmovements.h"

namespace {

std::vector<TQtySource> MakeQtySources() {
    auto src = [](const char* title, int sign, bool roundSum, QStringList tables, QString from,
                  const char* store, const char* goods, const char* qty, const char* no,
                  const char* date, const char* docTable, const char* docDate = nullptr) {
        TQtySource s;
        s.title = QString::fromUtf8(title);
        s.sign = sign;
        s.roundSum = roundSum;
        s.tables = std::move(tables);
        s.from = std::move(from);
        s.storeCol = QString::fromLatin1(store);
        s.goodsCol = QString::fromLatin1(goods);
        s.qtyCol = QString::fromLatin1(qty);
        s.noCol = QString::fromLatin1(no);
        s.dateCol = QString::fromLatin1(date);
        s.docTable = QString::fromLatin1(docTable);
        s.docDateCol = QString::fromLatin1(docDate ? docDate : date);
        return s;
    };
    return {
        src("進貨單(＋庫存)", 1, false, {"INDATA", "INDATAS"},
            "FROM INDATA H JOIN INDATAS L ON H.INNO = L.INNO WHERE H.FINISH = 'Y'", "L.STOREID",
            "L.GOODSID", "L.QTY", "H.INNO", "H.INDATE", "INDATA"),
        src("進退單(－庫存)", -1, false, {"INDATAB", "INDATABS"},
            "FROM INDATAB H JOIN INDATABS L ON H.INBNO = L.INBNO WHERE H.FINISH = 'Y'", "L.STOREID",
            "L.GOODSID", "L.QTY", "H.INBNO", "H.INBDATE", "INDATAB"),
        src("銷貨單(－庫存)", -1, false, {"OUTDATA", "OUTDATAS"},
            "FROM OUTDATA H JOIN OUTDATAS L ON H.OUTNO = L.OUTNO WHERE H.FINISH = 'Y'", "L.STOREID",
            "L.GOODSID", "L.QTY", "H.OUTNO", "H.OUTDATE", "OUTDATA"),
        src("銷退單(＋庫存)", 1, false, {"OUTDATB", "OUTDATBS"},
            "FROM OUTDATB H JOIN OUTDATBS L ON H.OUTBNO = L.OUTBNO WHERE H.FINISH = 'Y'",
            "L.STOREID", "L.GOODSID", "L.QTY", "H.OUTBNO", "H.OUTBDATE", "OUTDATB"),
        src("組合領料單(－庫存)", -1, false, {"ASSEGET", "ASSEGETS"},
            "FROM ASSEGET H JOIN ASSEGETS L ON H.ASSEGETNO = L.ASSEGETNO WHERE H.FINISH = 'Y'",
            "L.STOREID", "L.GOODSID", "L.QTY", "H.ASSEGETNO", "H.ASSEGETDATE", "ASSEGET"),
        src("組合退料單(＋庫存)", 1, false, {"ASSEBAK", "ASSEBAKS"},
            "FROM ASSEBAK H JOIN ASSEBAKS L ON H.ASSEBACKNO = L.ASSEBACKNO WHERE H.FINISH = 'Y'",
            "L.STOREID", "L.GOODSID", "L.QTY", "H.ASSEBACKNO", "H.ASSEBACKDATE", "ASSEBAK"),
        src("組合入庫單(＋庫存)", 1, false, {"ASSE", "ASSEIN"},
            "FROM ASSE H JOIN ASSEIN L ON H.ASSENO = L.ASSENO WHERE 1 = 1", "L.STOREID",
            "H.GOODSID", "L.QTY", "H.ASSENO", "H.ASSEDATE", "ASSEIN", "L.ASSEINDATE"),
        src("拆解領料單(－庫存)", -1, false, {"DECOMP", "DECGET"},
            "FROM DECOMP H JOIN DECGET L ON H.DECOMPNO = L.DECOMPNO WHERE L.FINISH = 'Y'",
            "L.STOREID", "H.GOODSID", "L.QTY", "H.DECOMPNO", "H.DECOMPDATE", "DECGET",
            "L.DECGETDATE"),
        src("拆解退料單(＋庫存)", 1, false, {"DECOMP", "DECBACK"},
            "FROM DECOMP H JOIN DECBACK L ON H.DECOMPNO = L.DECOMPNO WHERE L.FINISH = 'Y'",
            "L.STOREID", "H.GOODSID", "L.QTY", "H.DECOMPNO", "H.DECOMPDATE", "DECBACK",
            "L.DECBACKDATE"),
        src("拆解入庫單(＋庫存)", 1, false, {"DECIN", "DECINS"},
            "FROM DECIN H JOIN DECINS L ON H.DECINNO = L.DECINNO WHERE H.FINISH = 'Y'", "L.STOREID",
            "L.GOODSID", "L.QTY", "H.DECINNO", "H.DECINDATE", "DECIN"),
        // Only a completed slip (its sale date stamped) has taken its stock.
        src("門市零售(－庫存)", -1, false, {"RETAILS", "RETAILSS"},
            "FROM RETAILS H JOIN RETAILSS L ON H.SALENO = L.SALENO WHERE H.SALEDATE <> ''",
            "H.STOREID", "L.GOODSID", "L.QTY", "H.SALENO", "H.SALEDATE", "RETAILS"),
        src("調撥單【目的倉】(＋庫存)", 1, false, {"MOVEA", "MOVES"},
            "FROM MOVEA H JOIN MOVES L ON H.MOVENO = L.MOVENO WHERE H.FINISH = 'Y'", "H.TARGET",
            "L.GOODSID", "L.QTY", "H.MOVENO", "H.MOVEDATE", "MOVEA"),
        src("調撥單【來源倉】(－庫存)", -1, true, {"MOVEA", "MOVES"},
            "FROM MOVEA H JOIN MOVES L ON H.MOVENO = L.MOVENO WHERE H.FINISH = 'Y'", "H.SOURCE",
            "L.GOODSID", "L.QTY", "H.MOVENO", "H.MOVEDATE", "MOVEA"),
        src("數量調整單(＋庫存)", 1, true, {"ADJUST", "ADJUSTS"},
            "FROM ADJUST H JOIN ADJUSTS L ON H.QTYADJNO = L.QTYADJNO WHERE H.SURE = 'Y'",
            "H.STOREID", "L.GOODSID", "L.ADJQTY", "H.QTYADJNO", "H.ADJDATE", "ADJUST"),
        src("收發單(＋庫存)", 1, false, {"GOODSIO", "GOODSIOS"},
            "FROM GOODSIO H JOIN GOODSIOS L ON H.GOODSIONO = L.GOODSIONO WHERE H.FINISH = 'Y'",
            "L.STOREID", "L.GOODSID", "L.QTY", "H.GOODSIONO", "H.GOODSIODATE", "GOODSIO"),
    };
}

std::vector<TCostSource> MakeCostSources() {
    auto src = [](const char* type, QStringList tables, const char* goods, const char* no,
                  const char* date, const char* line, const char* qty, const char* price,
                  const char* from, const char* update) {
        TCostSource s;
        s.type = QString::fromLatin1(type);
        s.tables = std::move(tables);
        s.goodsCol = QString::fromLatin1(goods);
        s.select = QStringLiteral(
                       "SELECT %1 AS GOODSID, '%2' AS TYPE, %3 AS INNO, %4 AS INDATE, "
                       "%5 AS SUBNO, %6 AS QTY, %7 AS PRICE %8")
                       .arg(s.goodsCol, s.type, QString::fromLatin1(no), QString::fromLatin1(date),
                            QString::fromLatin1(line), QString::fromLatin1(qty),
                            QString::fromLatin1(price), QString::fromLatin1(from));
        s.costUpdate = QString::fromLatin1(update);
        return s;
    };
    return {
        src("1", {"INDATA", "INDATAS"}, "L.GOODSID", "H.INNO", "H.INDATE", "L.SUBNO", "L.QTY",
            "L.PRICE", "FROM INDATA H JOIN INDATAS L ON H.INNO = L.INNO WHERE 1 = 1", ""),
        src("2", {"OUTDATA", "OUTDATAS"}, "L.GOODSID", "H.OUTNO", "H.OUTDATE", "L.SUBNO", "L.QTY",
            "L.PRICE", "FROM OUTDATA H JOIN OUTDATAS L ON H.OUTNO = L.OUTNO WHERE 1 = 1",
            "UPDATE OUTDATAS SET GOODSCOST = :C WHERE OUTNO = :NO AND GOODSID = :G"),
        src("3", {"OUTDATB", "OUTDATBS"}, "L.GOODSID", "H.OUTBNO", "H.OUTBDATE", "L.SUBNO", "L.QTY",
            "L.PRICE", "FROM OUTDATB H JOIN OUTDATBS L ON H.OUTBNO = L.OUTBNO WHERE 1 = 1",
            "UPDATE OUTDATBS SET GOODSCOST = :C WHERE OUTBNO = :NO AND GOODSID = :G"),
        src("4", {"RETAILS", "RETAILSS"}, "L.GOODSID", "H.SALENO", "H.SALEDATE", "''", "L.QTY",
            "L.PRICE", "FROM RETAILS H JOIN RETAILSS L ON H.SALENO = L.SALENO WHERE 1 = 1",
            "UPDATE RETAILSS SET GOODSCOST = :C WHERE SALENO = :NO AND GOODSID = :G"),
        src("5", {"INDATAB", "INDATABS"}, "L.GOODSID", "H.INBNO", "H.INBDATE", "L.SUBNO", "L.QTY",
            "L.PRICE", "FROM INDATAB H JOIN INDATABS L ON H.INBNO = L.INBNO WHERE 1 = 1", ""),
        src("6", {"ASSEGET", "ASSEGETS"}, "L.GOODSID", "H.ASSEGETNO", "H.ASSEGETDATE", "''",
            "L.QTY", "L.GOODSCOST",
            "FROM ASSEGET H JOIN ASSEGETS L ON H.ASSEGETNO = L.ASSEGETNO WHERE 1 = 1", ""),
        src("7", {"ASSEBAK", "ASSEBAKS"}, "L.GOODSID", "H.ASSEBACKNO", "H.ASSEBACKDATE", "''",
            "L.QTY", "L.GOODSCOST",
            "FROM ASSEBAK H JOIN ASSEBAKS L ON H.ASSEBACKNO = L.ASSEBACKNO WHERE 1 = 1", ""),
        src("8", {"ASSE", "ASSEIN"}, "H.GOODSID", "L.ASSENO", "L.ASSEINDATE", "''", "L.QTY",
            "H.COST", "FROM ASSE H JOIN ASSEIN L ON H.ASSENO = L.ASSENO WHERE 1 = 1", ""),
        src("9", {"DECOMP", "DECGET"}, "H.GOODSID", "H.DECOMPNO", "L.DECGETDATE", "''", "L.QTY",
            "L.GOODSCOST", "FROM DECOMP H JOIN DECGET L ON H.DECOMPNO = L.DECOMPNO WHERE 1 = 1",
            ""),
        src("10", {"DECOMP", "DECBACK"}, "H.GOODSID", "H.DECOMPNO", "L.DECBACKDATE", "''", "L.QTY",
            "L.GOODSCOST", "FROM DECOMP H JOIN DECBACK L ON H.DECOMPNO = L.DECOMPNO WHERE 1 = 1",
            ""),
        src("11", {"DECIN", "DECINS"}, "L.GOODSID", "H.DECINNO", "H.DECINDATE", "''", "L.QTY",
            "L.GOODSCOST", "FROM DECIN H JOIN DECINS L ON H.DECINNO = L.DECINNO WHERE 1 = 1", ""),
        src("12", {"ADJUST", "ADJUSTS"}, "L.GOODSID", "H.QTYADJNO", "H.ADJDATE", "''", "L.ADJQTY",
            "0", "FROM ADJUST H JOIN ADJUSTS L ON H.QTYADJNO = L.QTYADJNO WHERE 1 = 1", ""),
        src("13", {"GOODSIO", "GOODSIOS"}, "L.GOODSID", "H.GOODSIONO", "H.GOODSIODATE", "''",
            "L.QTY", "L.GOODSCOST",
            "FROM GOODSIO H JOIN GOODSIOS L ON H.GOODSIONO = L.GOODSIONO WHERE L.QTY > 0",
            "UPDATE GOODSIOS SET GOODSCOST = :C WHERE GOODSIONO = :NO AND GOODSID = :G"),
        src("14", {"GOODSIO", "GOODSIOS"}, "L.GOODSID", "H.GOODSIONO", "H.GOODSIODATE", "''",
            "L.QTY", "L.GOODSCOST",
            "FROM GOODSIO H JOIN GOODSIOS L ON H.GOODSIONO = L.GOODSIONO WHERE L.QTY < 0",
            "UPDATE GOODSIOS SET GOODSCOST = :C WHERE GOODSIONO = :NO AND GOODSID = :G"),
    };
}

}  // namespace

const std::vector<TQtySource>& QtySources() {
    static const std::vector<TQtySource> sources = MakeQtySources();
    return sources;
}

const std::vector<TCostSource>& CostSources() {
    static const std::vector<TCostSource> sources = MakeCostSources();
    return sources;
}

bool TablesPresent(const QStringList& names, const QStringList& tables) {
    for (const QString& t : tables)
        if (!names.contains(t, Qt::CaseInsensitive)) return false;
    return true;
}
