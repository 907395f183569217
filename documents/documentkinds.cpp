// The document kinds as data. In the stock fold, assembly and dismantling rows carry no finished
// flag: they count as stored, except issues and returns of a dismantling order, which move stock
// only once "領" or "退" has dated them. The ledger counts assembly, dismantling and retail lines
// whatever their state, the other documents once finished (adjustments once confirmed).
#include "documents/documentkinds.h"

namespace {

// Table and column names are plain ASCII literals and are read as Latin-1, while titles and item
// names, which hold Chinese text, go through fromUtf8 instead.
QString latin(const char* s) { return QString::fromLatin1(s); }

// Builds one stock source: the tables it reads, a from text with its own WHERE, and the columns
// for store, goods, quantity, number and date. sign is +1 where the rows add to a store and -1
// where they take from it. docDate falls back to date: most kinds pass none, so docDateCol equals
// dateCol, and the assembly receipt passes "L.ASSEINDATE" to keep its own date beside the order's
// "H.ASSEDATE".
TQtySource stock(const char* title, int sign, bool roundSum, QStringList tables, QString from,
                 const char* store, const char* goods, const char* qty, const char* no,
                 const char* date, const char* docDate = nullptr) {
    // docTable is left unset here and filled with the kind's header by add() in makeKinds, after
    // the kind is built.
    TQtySource s;
    s.title = QString::fromUtf8(title);
    s.sign = sign;
    s.roundSum = roundSum;
    s.tables = std::move(tables);
    s.from = std::move(from);
    s.storeCol = latin(store);
    s.goodsCol = latin(goods);
    s.qtyCol = latin(qty);
    s.noCol = latin(no);
    s.dateCol = latin(date);
    s.docDateCol = latin(docDate ? docDate : date);
    return s;
}

// Builds one cost source as a ready select whose columns carry fixed aliases (GOODSID, TYPE, INNO,
// INDATE, SUBNO, QTY, PRICE), so the selects of every kind yield the same column names whatever
// their own tables call them. update defaults to an empty text for kinds that write no cost back
// to their lines.
TCostSource cost(const char* type, QStringList tables, const char* goods, const char* no,
                 const char* date, const char* line, const char* qty, const char* price,
                 const char* from, const char* update = "") {
    TCostSource s;
    s.type = latin(type);
    s.tables = std::move(tables);
    s.goodsCol = latin(goods);
    // The type code is pasted inside quotes as a literal, and from, with its own WHERE, closes the
    // statement. For example, cost("1", ..., "L.GOODSID", "H.INNO", "H.INDATE", "L.SUBNO", ...)
    // gives "SELECT L.GOODSID AS GOODSID, '1' AS TYPE, H.INNO AS INNO, H.INDATE AS INDATE, L.SUBNO
    // AS SUBNO, ...". A line of "''" makes SUBNO an empty string. All eight values are substituted
    // in one pass, so a value that holds a %n is not substituted again.
    s.select = QStringLiteral(
                   "SELECT %1 AS GOODSID, '%2' AS TYPE, %3 AS INNO, %4 AS INDATE, "
                   "%5 AS SUBNO, %6 AS QTY, %7 AS PRICE %8")
                   .arg(s.goodsCol, s.type, latin(no), latin(date), latin(line), latin(qty),
                        latin(price), latin(from));
    s.costUpdate = latin(update);
    return s;
}

// Builds one ledger movement from a header aliased H joined to lines aliased L. join and where are
// pasted as given, so where must be a whole condition, with "1 = 1" taking every row. in gives the
// direction; sign is the effect on the balance, and it is 0 for the borrow and lend kinds, which
// the ledger lists but whose balance it leaves alone.
MovementKind ledger(const char* title, const char* header, const char* lines, const char* join,
                    const char* where, const char* store, const char* goods, const char* qty,
                    const char* no, const char* date, bool in, int sign) {
    MovementKind k;
    k.title = QString::fromUtf8(title);
    k.tables = {latin(header), latin(lines)};
    // For example, ledger("進貨", "INDATA", "INDATAS", "H.INNO = L.INNO", "H.FINISH = 'Y'", ...)
    // gives "FROM INDATA H JOIN INDATAS L ON H.INNO = L.INNO WHERE H.FINISH = 'Y'".
    k.from = QStringLiteral("FROM %1 H JOIN %2 L ON %3 WHERE %4")
                 .arg(latin(header), latin(lines), latin(join), latin(where));
    k.store = latin(store);
    k.goods = latin(goods);
    k.qty = latin(qty);
    k.no = latin(no);
    k.date = latin(date);
    k.in = in;
    k.sign = sign;
    return k;
}

// Builds a kind's identity: item is its display name, header its header table, and date and number
// the header's fields. lines names the line tables and stays empty for kinds held in a single
// table.
DocumentKind kind(const char* item, const char* header, const char* date, const char* number,
                  QStringList lines = {}) {
    DocumentKind k;
    k.item = QString::fromUtf8(item);
    k.header = latin(header);
    k.date = latin(date);
    k.number = latin(number);
    k.lines = std::move(lines);
    return k;
}

// Kinds are appended in a fixed order; DocumentKinds() keeps that order, and FindDocumentKind
// searches it front to back.
std::vector<DocumentKind> makeKinds() {
    std::vector<DocumentKind> all;
    // Each stock source is stamped with the kind's header table before the kind is moved in. The
    // returned reference lets a caller set a field on the stored element, as the work orders below
    // do, but it holds only until a later push_back may reallocate the vector.
    auto add = [&all](DocumentKind k) -> DocumentKind& {
        for (TQtySource& s : k.stock) s.docTable = k.header;
        all.push_back(std::move(k));
        return all.back();
    };
    {
        DocumentKind k = kind("進貨單", "INDATA", "INDATE", "INNO", {"INDATAS"});
        k.postings = true;
        k.stock = {stock("進貨單(＋庫存)", 1, false, {"INDATA", "INDATAS"},
                         "FROM INDATA H JOIN INDATAS L ON H.INNO = L.INNO WHERE H.FINISH = 'Y'",
                         "L.STOREID", "L.GOODSID", "L.QTY", "H.INNO", "H.INDATE")};
        // The cost source takes every line whatever the header's finished flag ("WHERE 1 = 1"),
        // while the stock and ledger sources above and below take finished headers only.
        k.costs = {cost("1", {"INDATA", "INDATAS"}, "L.GOODSID", "H.INNO", "H.INDATE", "L.SUBNO",
                        "L.QTY", "L.PRICE",
                        "FROM INDATA H JOIN INDATAS L ON H.INNO = L.INNO WHERE 1 = 1")};
        k.ledger = {ledger("進貨", "INDATA", "INDATAS", "H.INNO = L.INNO", "H.FINISH = 'Y'",
                           "L.STOREID", "L.GOODSID", "L.QTY", "H.INNO", "H.INDATE", true, 1)};
        add(std::move(k));
    }
    {
        DocumentKind k = kind("進退單", "INDATAB", "INBDATE", "INBNO", {"INDATABS"});
        k.postings = true;
        k.stock = {stock("進退單(－庫存)", -1, false, {"INDATAB", "INDATABS"},
                         "FROM INDATAB H JOIN INDATABS L ON H.INBNO = L.INBNO WHERE H.FINISH = 'Y'",
                         "L.STOREID", "L.GOODSID", "L.QTY", "H.INBNO", "H.INBDATE")};
        k.costs = {cost("5", {"INDATAB", "INDATABS"}, "L.GOODSID", "H.INBNO", "H.INBDATE",
                        "L.SUBNO", "L.QTY", "L.PRICE",
                        "FROM INDATAB H JOIN INDATABS L ON H.INBNO = L.INBNO WHERE 1 = 1")};
        k.ledger = {ledger("進退貨", "INDATAB", "INDATABS", "H.INBNO = L.INBNO", "H.FINISH = 'Y'",
                           "L.STOREID", "L.GOODSID", "L.QTY", "H.INBNO", "H.INBDATE", false, -1)};
        add(std::move(k));
    }
    {
        DocumentKind k = kind("銷貨單", "OUTDATA", "OUTDATE", "OUTNO", {"OUTDATAS"});
        k.postings = true;
        k.stock = {stock("銷貨單(－庫存)", -1, false, {"OUTDATA", "OUTDATAS"},
                         "FROM OUTDATA H JOIN OUTDATAS L ON H.OUTNO = L.OUTNO WHERE H.FINISH = 'Y'",
                         "L.STOREID", "L.GOODSID", "L.QTY", "H.OUTNO", "H.OUTDATE")};
        // Besides this kind, only OUTDATB, RETAILS and GOODSIO give an update text. It binds :C,
        // :NO and :G, so the cost lands on every line of the document that holds the same goods.
        k.costs = {cost("2", {"OUTDATA", "OUTDATAS"}, "L.GOODSID", "H.OUTNO", "H.OUTDATE",
                        "L.SUBNO", "L.QTY", "L.PRICE",
                        "FROM OUTDATA H JOIN OUTDATAS L ON H.OUTNO = L.OUTNO WHERE 1 = 1",
                        "UPDATE OUTDATAS SET GOODSCOST = :C WHERE OUTNO = :NO AND GOODSID = :G")};
        k.ledger = {ledger("銷貨", "OUTDATA", "OUTDATAS", "H.OUTNO = L.OUTNO", "H.FINISH = 'Y'",
                           "L.STOREID", "L.GOODSID", "L.QTY", "H.OUTNO", "H.OUTDATE", false, -1)};
        add(std::move(k));
    }
    {
        DocumentKind k = kind("銷退單", "OUTDATB", "OUTBDATE", "OUTBNO", {"OUTDATBS"});
        k.postings = true;
        k.stock = {
            stock("銷退單(＋庫存)", 1, false, {"OUTDATB", "OUTDATBS"},
                  "FROM OUTDATB H JOIN OUTDATBS L ON H.OUTBNO = L.OUTBNO WHERE H.FINISH = 'Y'",
                  "L.STOREID", "L.GOODSID", "L.QTY", "H.OUTBNO", "H.OUTBDATE")};
        k.costs = {cost("3", {"OUTDATB", "OUTDATBS"}, "L.GOODSID", "H.OUTBNO", "H.OUTBDATE",
                        "L.SUBNO", "L.QTY", "L.PRICE",
                        "FROM OUTDATB H JOIN OUTDATBS L ON H.OUTBNO = L.OUTBNO WHERE 1 = 1",
                        "UPDATE OUTDATBS SET GOODSCOST = :C WHERE OUTBNO = :NO AND GOODSID = :G")};
        k.ledger = {ledger("銷退貨", "OUTDATB", "OUTDATBS", "H.OUTBNO = L.OUTBNO", "H.FINISH = 'Y'",
                           "L.STOREID", "L.GOODSID", "L.QTY", "H.OUTBNO", "H.OUTBDATE", true, 1)};
        add(std::move(k));
    }
    {
        // The stock source filters on H.FINISH = 'Y', but the ledger's where is "1 = 1", so the
        // ledger counts every issue row whatever its flag.
        DocumentKind k = kind("組合領料單", "ASSEGET", "ASSEGETDATE", "ASSEGETNO", {"ASSEGETS"});
        k.stock = {stock(
            "組合領料單(－庫存)", -1, false, {"ASSEGET", "ASSEGETS"},
            "FROM ASSEGET H JOIN ASSEGETS L ON H.ASSEGETNO = L.ASSEGETNO WHERE H.FINISH = 'Y'",
            "L.STOREID", "L.GOODSID", "L.QTY", "H.ASSEGETNO", "H.ASSEGETDATE")};
        // The line field is "''", so SUBNO is empty, and the price column is the line's GOODSCOST
        // rather than a sale or purchase price.
        k.costs = {cost("6", {"ASSEGET", "ASSEGETS"}, "L.GOODSID", "H.ASSEGETNO", "H.ASSEGETDATE",
                        "''", "L.QTY", "L.GOODSCOST",
                        "FROM ASSEGET H JOIN ASSEGETS L ON H.ASSEGETNO = L.ASSEGETNO WHERE 1 = 1")};
        k.ledger = {ledger("組合領料", "ASSEGET", "ASSEGETS", "H.ASSEGETNO = L.ASSEGETNO", "1 = 1",
                           "L.STOREID", "L.GOODSID", "L.QTY", "H.ASSEGETNO", "H.ASSEGETDATE", false,
                           -1)};
        add(std::move(k));
    }
    {
        DocumentKind k = kind("組合退料單", "ASSEBAK", "ASSEBACKDATE", "ASSEBACKNO", {"ASSEBAKS"});
        k.stock = {stock(
            "組合退料單(＋庫存)", 1, false, {"ASSEBAK", "ASSEBAKS"},
            "FROM ASSEBAK H JOIN ASSEBAKS L ON H.ASSEBACKNO = L.ASSEBACKNO WHERE H.FINISH = 'Y'",
            "L.STOREID", "L.GOODSID", "L.QTY", "H.ASSEBACKNO", "H.ASSEBACKDATE")};
        k.costs = {
            cost("7", {"ASSEBAK", "ASSEBAKS"}, "L.GOODSID", "H.ASSEBACKNO", "H.ASSEBACKDATE", "''",
                 "L.QTY", "L.GOODSCOST",
                 "FROM ASSEBAK H JOIN ASSEBAKS L ON H.ASSEBACKNO = L.ASSEBACKNO WHERE 1 = 1")};
        k.ledger = {ledger("組合退料", "ASSEBAK", "ASSEBAKS", "H.ASSEBACKNO = L.ASSEBACKNO",
                           "1 = 1", "L.STOREID", "L.GOODSID", "L.QTY", "H.ASSEBACKNO",
                           "H.ASSEBACKDATE", true, 1)};
        add(std::move(k));
    }
    {
        // A receipt of an assembly order: its goods are the order's, its date its own.
        DocumentKind k = kind("組合入庫單", "ASSEIN", "ASSEINDATE", "ASSEINNO");
        // The join is reversed here: H is the assembly order ASSE and L is the receipt ASSEIN.
        // Goods come from the order and store and quantity from the receipt. The date column is
        // the order's, and the document date is the receipt's.
        k.stock = {stock("組合入庫單(＋庫存)", 1, false, {"ASSE", "ASSEIN"},
                         "FROM ASSE H JOIN ASSEIN L ON H.ASSENO = L.ASSENO WHERE 1 = 1",
                         "L.STOREID", "H.GOODSID", "L.QTY", "H.ASSENO", "H.ASSEDATE",
                         "L.ASSEINDATE")};
        // The receipt is costed at the order's H.COST, with the receipt's date and the order
        // number read through the receipt (L.ASSENO).
        k.costs = {cost("8", {"ASSE", "ASSEIN"}, "H.GOODSID", "L.ASSENO", "L.ASSEINDATE", "''",
                        "L.QTY", "H.COST",
                        "FROM ASSE H JOIN ASSEIN L ON H.ASSENO = L.ASSENO WHERE 1 = 1")};
        // The ledger shows the receipt's own number and date (L.ASSEINNO, L.ASSEINDATE), not the
        // order's, and its where takes every row.
        k.ledger = {ledger("組合入庫", "ASSE", "ASSEIN", "H.ASSENO = L.ASSENO", "1 = 1",
                           "L.STOREID", "H.GOODSID", "L.QTY", "L.ASSEINNO", "L.ASSEINDATE", true,
                           1)};
        add(std::move(k));
    }
    {
        DocumentKind k = kind("拆解領料單", "DECGET", "DECGETDATE", "DECGETNO");
        // DECGET is the line side of the join with the order DECOMP, so the finished flag tested
        // is the issue row's own (L.FINISH), and the goods are the order's (H.GOODSID).
        k.stock = {stock("拆解領料單(－庫存)", -1, false, {"DECOMP", "DECGET"},
                         "FROM DECOMP H JOIN DECGET L ON H.DECOMPNO = L.DECOMPNO WHERE L.FINISH "
                         "= 'Y'",
                         "L.STOREID", "H.GOODSID", "L.QTY", "H.DECOMPNO", "H.DECOMPDATE",
                         "L.DECGETDATE")};
        // The cost rows carry the order's number (H.DECOMPNO) with the issue's date, while the
        // ledger below shows the issue's own number L.DECGETNO.
        k.costs = {cost("9", {"DECOMP", "DECGET"}, "H.GOODSID", "H.DECOMPNO", "L.DECGETDATE", "''",
                        "L.QTY", "L.GOODSCOST",
                        "FROM DECOMP H JOIN DECGET L ON H.DECOMPNO = L.DECOMPNO WHERE 1 = 1")};
        k.ledger = {ledger("拆解領料", "DECOMP", "DECGET", "H.DECOMPNO = L.DECOMPNO", "1 = 1",
                           "L.STOREID", "H.GOODSID", "L.QTY", "L.DECGETNO", "L.DECGETDATE", false,
                           -1)};
        add(std::move(k));
    }
    {
        DocumentKind k = kind("拆解退料單", "DECBACK", "DECBACKDATE", "DECBACKNO");
        // The same shape as the dismantling issue above, reading DECBACK with sign +1 and the
        // return's date as the document date.
        k.stock = {stock("拆解退料單(＋庫存)", 1, false, {"DECOMP", "DECBACK"},
                         "FROM DECOMP H JOIN DECBACK L ON H.DECOMPNO = L.DECOMPNO WHERE "
                         "L.FINISH = 'Y'",
                         "L.STOREID", "H.GOODSID", "L.QTY", "H.DECOMPNO", "H.DECOMPDATE",
                         "L.DECBACKDATE")};
        k.costs = {cost("10", {"DECOMP", "DECBACK"}, "H.GOODSID", "H.DECOMPNO", "L.DECBACKDATE",
                        "''", "L.QTY", "L.GOODSCOST",
                        "FROM DECOMP H JOIN DECBACK L ON H.DECOMPNO = L.DECOMPNO WHERE 1 = 1")};
        k.ledger = {ledger("拆解退料", "DECOMP", "DECBACK", "H.DECOMPNO = L.DECOMPNO", "1 = 1",
                           "L.STOREID", "H.GOODSID", "L.QTY", "L.DECBACKNO", "L.DECBACKDATE", true,
                           1)};
        add(std::move(k));
    }
    {
        DocumentKind k = kind("拆解入庫單", "DECIN", "DECINDATE", "DECINNO", {"DECINS"});
        k.stock = {stock("拆解入庫單(＋庫存)", 1, false, {"DECIN", "DECINS"},
                         "FROM DECIN H JOIN DECINS L ON H.DECINNO = L.DECINNO WHERE H.FINISH = 'Y'",
                         "L.STOREID", "L.GOODSID", "L.QTY", "H.DECINNO", "H.DECINDATE")};
        k.costs = {cost("11", {"DECIN", "DECINS"}, "L.GOODSID", "H.DECINNO", "H.DECINDATE", "''",
                        "L.QTY", "L.GOODSCOST",
                        "FROM DECIN H JOIN DECINS L ON H.DECINNO = L.DECINNO WHERE 1 = 1")};
        k.ledger = {ledger("拆解入庫", "DECIN", "DECINS", "H.DECINNO = L.DECINNO", "1 = 1",
                           "L.STOREID", "L.GOODSID", "L.QTY", "H.DECINNO", "H.DECINDATE", true, 1)};
        add(std::move(k));
    }
    {
        // The till's sale: only a completed slip (its sale date stamped) has taken its stock.
        // The shifts and the counter cash of the same days go with it.
        DocumentKind k = kind("零售單", "RETAILS", "SALEDATE", "SALENO", {"RETAILSS"});
        k.postings = true;
        // A slip counts once SALEDATE is not empty, so no FINISH flag is read. The store is the
        // header's (H.STOREID), which makes every line of a slip leave the same store.
        k.stock = {
            stock("門市零售(－庫存)", -1, false, {"RETAILS", "RETAILSS"},
                  "FROM RETAILS H JOIN RETAILSS L ON H.SALENO = L.SALENO WHERE H.SALEDATE <> ''",
                  "H.STOREID", "L.GOODSID", "L.QTY", "H.SALENO", "H.SALEDATE")};
        k.costs = {cost("4", {"RETAILS", "RETAILSS"}, "L.GOODSID", "H.SALENO", "H.SALEDATE", "''",
                        "L.QTY", "L.PRICE",
                        "FROM RETAILS H JOIN RETAILSS L ON H.SALENO = L.SALENO WHERE 1 = 1",
                        "UPDATE RETAILSS SET GOODSCOST = :C WHERE SALENO = :NO AND GOODSID = :G")};
        k.ledger = {ledger("零售", "RETAILS", "RETAILSS", "H.SALENO = L.SALENO", "H.SALEDATE <> ''",
                           "H.STOREID", "L.GOODSID", "L.QTY", "H.SALENO", "H.SALEDATE", false, -1)};
        k.alsoDated = {{"RETAILU", "STARTDATE"}, {"CHANGEA", "CHANGEDATE"}};
        add(std::move(k));
    }
    {
        // The target warehouse is added before the source takes, as the recalculation always
        // did; the source's sum is rounded first.
        DocumentKind k = kind("調撥單", "MOVEA", "MOVEDATE", "MOVENO", {"MOVES"});
        k.postings = true;
        const char* from = "FROM MOVEA H JOIN MOVES L ON H.MOVENO = L.MOVENO WHERE H.FINISH = 'Y'";
        // Both sources read the same rows through one from text and differ only in the store
        // column (H.TARGET or H.SOURCE), the sign and roundSum. A finished transfer line therefore
        // yields one addition and one withdrawal of equal quantity.
        k.stock = {stock("調撥單【目的倉】(＋庫存)", 1, false, {"MOVEA", "MOVES"}, from, "H.TARGET",
                         "L.GOODSID", "L.QTY", "H.MOVENO", "H.MOVEDATE"),
                   stock("調撥單【來源倉】(－庫存)", -1, true, {"MOVEA", "MOVES"}, from, "H.SOURCE",
                         "L.GOODSID", "L.QTY", "H.MOVENO", "H.MOVEDATE")};
        // Two ledger entries share the title, so each transfer line is listed twice: once as an
        // in-movement of the target and once as an out-movement of the source.
        k.ledger = {ledger("調撥", "MOVEA", "MOVES", "H.MOVENO = L.MOVENO", "H.FINISH = 'Y'",
                           "H.TARGET", "L.GOODSID", "L.QTY", "H.MOVENO", "H.MOVEDATE", true, 1),
                    ledger("調撥", "MOVEA", "MOVES", "H.MOVENO = L.MOVENO", "H.FINISH = 'Y'",
                           "H.SOURCE", "L.GOODSID", "L.QTY", "H.MOVENO", "H.MOVEDATE", false, -1)};
        add(std::move(k));
    }
    // Borrowings and lendings are listed by the ledger but leave the balance alone.
    {
        DocumentKind k = kind("借入單", "BORROW", "BORROWDATE", "BORROWNO", {"BORROWS"});
        k.ledger = {ledger("借入", "BORROW", "BORROWS", "H.BORROWNO = L.BORROWNO", "H.FINISH = 'Y'",
                           "L.STOREID", "L.GOODSID", "L.QTY", "H.BORROWNO", "H.BORROWDATE", true,
                           0)};
        add(std::move(k));
    }
    {
        DocumentKind k = kind("還出單", "BORROWR", "BORROWRDATE", "BORROWRNO", {"BORROWRS"});
        k.ledger = {ledger("還出", "BORROWR", "BORROWRS", "H.BORROWRNO = L.BORROWRNO",
                           "H.FINISH = 'Y'", "L.STOREID", "L.GOODSID", "L.QTY", "H.BORROWRNO",
                           "H.BORROWRDATE", false, 0)};
        add(std::move(k));
    }
    {
        DocumentKind k = kind("借出單", "LEND", "LENDDATE", "LENDNO", {"LENDS"});
        k.ledger = {ledger("借出", "LEND", "LENDS", "H.LENDNO = L.LENDNO", "H.FINISH = 'Y'",
                           "L.STOREID", "L.GOODSID", "L.QTY", "H.LENDNO", "H.LENDDATE", false, 0)};
        add(std::move(k));
    }
    {
        // A return-in moves no stock: its postings keep the lend's outstanding quantities.
        DocumentKind k = kind("還入單", "LENDR", "LENDBDATE", "LENDRNO", {"LENDRS"});
        // postings is set although the kind has no stock or cost source, so only its postings and
        // its ledger entry (sign 0) touch it.
        k.postings = true;
        k.ledger = {ledger("還入", "LENDR", "LENDRS", "H.LENDRNO = L.LENDRNO", "H.FINISH = 'Y'",
                           "L.STOREID", "L.GOODSID", "L.QTY", "H.LENDRNO", "H.LENDBDATE", true, 0)};
        add(std::move(k));
    }
    {
        DocumentKind k = kind("數量調整單", "ADJUST", "ADJDATE", "QTYADJNO", {"ADJUSTS"});
        k.postings = true;
        // Confirmation is read from H.SURE rather than FINISH, and the quantity is ADJQTY. With
        // sign +1, a negative ADJQTY lowers stock: an ADJQTY of -3 takes 3 from the store.
        // roundSum is set for this source as for the transfer's source.
        k.stock = {
            stock("數量調整單(＋庫存)", 1, true, {"ADJUST", "ADJUSTS"},
                  "FROM ADJUST H JOIN ADJUSTS L ON H.QTYADJNO = L.QTYADJNO WHERE H.SURE = 'Y'",
                  "H.STOREID", "L.GOODSID", "L.ADJQTY", "H.QTYADJNO", "H.ADJDATE")};
        // The price column is the literal 0, so an adjustment enters the cost rule with quantity
        // only.
        k.costs = {cost("12", {"ADJUST", "ADJUSTS"}, "L.GOODSID", "H.QTYADJNO", "H.ADJDATE", "''",
                        "L.ADJQTY", "0",
                        "FROM ADJUST H JOIN ADJUSTS L ON H.QTYADJNO = L.QTYADJNO WHERE 1 = 1")};
        k.ledger = {ledger("調整", "ADJUST", "ADJUSTS", "H.QTYADJNO = L.QTYADJNO", "H.SURE = 'Y'",
                           "H.STOREID", "L.GOODSID", "L.ADJQTY", "H.QTYADJNO", "H.ADJDATE", true,
                           1)};
        add(std::move(k));
    }
    {
        DocumentKind k = kind("收發單", "GOODSIO", "GOODSIODATE", "GOODSIONO", {"GOODSIOS"});
        k.postings = true;
        // Stock takes each line's QTY with sign +1 whatever its sign, so a line of -5 lowers stock
        // by 5. The cost rule splits the same lines by sign into type "13" (QTY > 0) and type "14"
        // (QTY < 0), and a line with a QTY of 0 falls in neither.
        k.stock = {stock(
            "收發單(＋庫存)", 1, false, {"GOODSIO", "GOODSIOS"},
            "FROM GOODSIO H JOIN GOODSIOS L ON H.GOODSIONO = L.GOODSIONO WHERE H.FINISH = 'Y'",
            "L.STOREID", "L.GOODSID", "L.QTY", "H.GOODSIONO", "H.GOODSIODATE")};
        // Goods in and goods out are two movement types of the cost rule.
        k.costs = {
            cost("13", {"GOODSIO", "GOODSIOS"}, "L.GOODSID", "H.GOODSIONO", "H.GOODSIODATE", "''",
                 "L.QTY", "L.GOODSCOST",
                 "FROM GOODSIO H JOIN GOODSIOS L ON H.GOODSIONO = L.GOODSIONO WHERE L.QTY > 0",
                 "UPDATE GOODSIOS SET GOODSCOST = :C WHERE GOODSIONO = :NO AND GOODSID = :G"),
            cost("14", {"GOODSIO", "GOODSIOS"}, "L.GOODSID", "H.GOODSIONO", "H.GOODSIODATE", "''",
                 "L.QTY", "L.GOODSCOST",
                 "FROM GOODSIO H JOIN GOODSIOS L ON H.GOODSIONO = L.GOODSIONO WHERE L.QTY < 0",
                 "UPDATE GOODSIOS SET GOODSCOST = :C WHERE GOODSIONO = :NO AND GOODSID = :G")};
        k.ledger = {ledger("收發", "GOODSIO", "GOODSIOS", "H.GOODSIONO = L.GOODSIONO",
                           "H.FINISH = 'Y'", "L.STOREID", "L.GOODSID", "L.QTY", "H.GOODSIONO",
                           "H.GOODSIODATE", true, 1)};
        add(std::move(k));
    }
    // The work orders: their issues, returns and receipts above move the stock through them.
    add(kind("拆解單", "DECOMP", "DECOMPDATE", "DECOMPNO", {"DECOMPS"})).keptWhileNamedBy = {
        "DECGET", "DECBACK"};
    // keptWhileNamedBy is set through the reference add returns, before any later add can move the
    // vector. It names the tables whose rows refer to the order: DECGET and DECBACK for DECOMP,
    // ASSEIN for ASSE.
    add(kind("組合單", "ASSE", "ASSEDATE", "ASSENO", {"ASSES"})).keptWhileNamedBy = {"ASSEIN"};
    // These kinds carry only their identity: no stock, cost or ledger source and no postings flag.
    // Each is copied out of the initializer list by the loop variable and then moved into the
    // list.
    for (DocumentKind k :
         {kind("訂購單", "ORDERA", "ORDERDATE", "ORDERNO", {"ORDERS"}),
          kind("採購單", "BUY", "BUYDATE", "BUYNO", {"BUYS"}),
          kind("報價單", "QUOTE", "QUOTEDATE", "QUOTENO", {"QUOTES"}),
          kind("詢價單", "QUERYA", "QUERYDATE", "QUERYNO", {"QUERYS"}),
          kind("預付帳款收支單", "PREPAYS", "PREPAYDATE", "PREPAYNO"),
          kind("預收帳款收支單", "PREGETS", "PREGETDATE", "PREGETNO"),
          kind("盤點單", "RECOUNT", "RECOUNTDATE", "RECOUNTNO", {"RECOUNTS"}),
          kind("應付帳款沖帳單", "PMONEY", "PAYMONEYDATE", "PAYMONEYNO",
               {"PMONEYG", "PMONEYP", "PMONEYI", "PMONEYIB"}),
          kind("應付帳款訂金單", "PREPAYT", "PREPAYDATE", "PREPAYTNO", {"PREPAYTS"}),
          kind("應收帳款沖帳單", "GMONEY", "GETMONEYDATE", "GETMONEYNO",
               {"GMONEYG", "GMONEYP", "GMONEYO", "GMONEYOB"}),
          kind("應收帳款訂金單", "PREGETT", "PREGETDATE", "PREGETTNO", {"PREGETTS"}),
          kind("驗算單", "RECALC", "RECALCDATE", "RECALCNO", {"RECALCS"})})
        add(std::move(k));
    return all;
}

}  // namespace

// A function-local static is built once, on the first call, even with concurrent first callers,
// and lives until the program ends. Pointers returned by FindDocumentKind point into it and stay
// valid for that time.
const std::vector<DocumentKind>& DocumentKinds() {
    static const std::vector<DocumentKind> kinds = makeKinds();
    return kinds;
}

// Matches the header table only, ignoring case, and returns the first match or nullptr. "indata"
// finds the INDATA kind, while a line table such as "INDATAS" finds nothing.
const DocumentKind* FindDocumentKind(const QString& header) {
    for (const DocumentKind& k : DocumentKinds())
        if (k.header.compare(header, Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}
