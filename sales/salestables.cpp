// The sales tables: fields in stored order, keys, document-number indexes and seed
// rows. Document headers carry a unique index on their number, which the numbering retry relies on.
#include "sales/salestables.h"

#include "core/tablebuild.h"
#include "documents/linefields.h"
#include "platform/db/schema/schemaregistry.h"

using namespace linefields;
using namespace tablebuild;

// Columns reads name and type pairs in stored order. SQNO is the autoinc primary key, while the
// unique PK_OUTDATA index allows one header per OUTNO. The column names are the ones the slip's
// print and query kinds select.
TableDef OutdataTableDef() {
    return Table(
        "OUTDATA",
        Columns("SQNO autoinc, OUTNO string(10), SALETYPE string(1), ORDERNO string(10), "
                "OUTDATE string(10), CUSFACID float, CUSFACNO string(9), "
                "TRADDRESS string(60), BILLNO string(10), UNIFORM string(8), "
                "BILLCORP string(30), BIADDRESS string(60), NAME1 string(8), SALESID float, "
                "GETWAY string(1), GETDAY float, TAX float, MONEYA float, OKMONEY float, "
                "DISCOUNT float, NOTE memo, VOUCHERNO string(9), FINISH string(1), "
                "TMONEY float, YM string(6)"),
        Searched({Primary("SQNO"), Unique("PK_OUTDATA", "OUTNO"), Index("PX_OUTDATE", "OUTDATE"),
                  // One salesperson's receivables.
                  Index("OUTDATA_SALES", "SALESID"),
                  // The customer's total sums TMONEY from the index alone.
                  Index("OUTDATA_CUSFAC", "CUSFACID;TMONEY"),
                  // A party's statistics by the number it was written with.
                  Index("OUTDATA_CUSFACNO", "CUSFACNO"),
                  // A sales order line's save and delete look for the slips of its order.
                  Index("OUTDATA_ORDERNO", "ORDERNO")},
                 "OUTDATA", {"OUTNO", "CUSFACNO", "BILLNO"}));
}

// Join lays the groups out in the order given, which becomes the stored field order of a slip
// line. Goods("OUTNO") ties each line to its header number, and OutDatas_IDX2 serves reading one
// slip's lines.
TableDef OutdatasTableDef() {
    return Table("OUTDATAS",
                 Join({Goods("OUTNO"),
                       {{"PRICE", ftFloat},
                        {"GOODSCOST", ftFloat},
                        {"DISCOUNT", ftFloat},
                        Note(),
                        {"SQ1", ftFloat},
                        {"SQ2", ftFloat}},
                       Typed(),
                       {{"Qtyt3", ftInteger}},
                       Units(),
                       Source()}),
                 {Primary("SQNO"), Index("OutDatas_IDX2", "OUTNO"),
                  // A return's cost: the sales of one goods, not every line.
                  Index("OUTDATAS_GOODSNO", "GOODSNO"),
                  // A goods' movement list.
                  Index("OUTDATAS_GOODSID", "GOODSID")});
}

// The return stores PAYWAY, PAYDAY and ADDRESS2 where the slip stores GETWAY, GETDAY and
// TRADDRESS. It keeps OUTNO, the returned slip, indexed by OUTDATB_OUTNO, and OUTBNO is unique per
// return.
TableDef OutdatbTableDef() {
    return Table(
        "OUTDATB",
        Columns("SQNO autoinc, OUTBNO string(10), OUTNO string(10), OUTBDATE string(10), "
                "CUSFACID float, CUSFACNO string(9), ADDRESS2 string(60), "
                "UNIFORM string(8), BIADDRESS string(60), BILLNO string(10), "
                "BILLCORP string(30), NAME1 string(8), SALESID float, PAYWAY string(1), "
                "PAYDAY float, TAX float, MONEYA float, OKMONEY float, DISCOUNT float, "
                "NOTE memo, VOUCHERNO string(9), TMONEY float, FINISH string(1)"),
        Searched({Primary("SQNO"), Unique("PK_OUTDATB", "OUTBNO"), Index("PX_OUTBATE", "OUTBDATE"),
                  // One salesperson's receivables.
                  Index("OUTDATB_SALES", "SALESID"), Index("OUTDATB_CUSFAC", "CUSFACID;TMONEY"),
                  // A party's statistics by the number it was written with.
                  Index("OUTDATB_CUSFACNO", "CUSFACNO"), Index("OUTDATB_OUTNO", "OUTNO")},
                 "OUTDATB", {"OUTBNO", "CUSFACNO", "BILLNO", "OUTNO"}));
}

// Unlike slip lines, return lines carry FINISH and GOODSCOST as plain columns, and their keys come
// from GoodsLineKeys instead of a listed set.
TableDef OutdatbsTableDef() {
    return Table("OUTDATBS",
                 Join({Goods("OUTBNO"),
                       {{"PRICE", ftFloat}, {"DISCOUNT", ftFloat}, Note()},
                       Typed(),
                       Columns("FINISH string(1), GOODSCOST float"),
                       Units(),
                       Source()}),
                 GoodsLineKeys("OUTDATBS", "OUTBNO"));
}

// The order keeps no BILLNO, VOUCHERNO, OKMONEY or TMONEY; the order print works out its total
// from MONEYA, TAX and DISCOUNT instead.
TableDef OrderaTableDef() {
    return Table(
        "ORDERA",
        Columns("SQNO autoinc, ORDERNO string(10), ORDERDATE string(10), CUSFACID float, "
                "CUSFACNO string(9), TRADDRESS string(60), BILLCORP string(30), "
                "BIADDRESS string(60), UNIFORM string(8), GETDATE string(10), "
                "NAME1 string(8), SALESID float, GETWAY string(1), GETDAY float, TAX float, "
                "MONEYA float, DISCOUNT float, NOTE memo"),
        Searched({Primary("SQNO"), Unique("PK_ORDERA", "ORDERNO"),
                  // The form browses the orders in date order.
                  Index("PX_ORDERDATE", "ORDERDATE")},
                 "ORDERA", {"ORDERNO", "CUSFACNO"}));
}

// Order lines add the Backlog group between the price and cost columns and the note. ORDERS_IDX1
// finds one order's lines by ORDERNO.
TableDef OrdersTableDef() {
    return Table("ORDERS",
                 Join({Goods("ORDERNO"),
                       Columns("PRICE float, GOODSCOST float, DISCOUNT float"),
                       Backlog(),
                       {Note()},
                       Typed(),
                       Units()}),
                 {Primary("SQNO"), Index("ORDERS_IDX1", "ORDERNO")});
}

// Besides the primary key, the quote header has only the unique QUOTENO index; there is no date
// index.
TableDef QuoteTableDef() {
    return Table("QUOTE",
                 Columns("SQNO autoinc, QUOTENO string(10), QUOTEDATE string(10), CUSFACID float, "
                         "CUSFACNO string(9), VALIDDATE string(10), NOTE memo, GETWAY string(1), "
                         "GETDAY float"),
                 Searched({Primary("SQNO"), Unique("PK_QUOTE", "QUOTENO")}, "QUOTE",
                          {"QUOTENO", "CUSFACNO"}));
}

// Quote lines take their payment way and day through Offer. QUOTES_IDX1 serves the search dialog's
// line query, which filters on QUOTENO.
TableDef QuotesTableDef() {
    return Table("QUOTES",
                 Join({Goods("QUOTENO", false),
                       Offer("GETWAY", "GETDAY", true),
                       Typed(),
                       Units(),
                       {{"SGID", ftInteger}},
                       Asked()}),
                 {Primary("SQNO"), Index("QUOTES_IDX1", "QUOTENO")});
}

// All eight definitions are built and handed to Register in one list.
void RegisterSalesTables() {
    Register({OutdataTableDef(), OutdatasTableDef(), OutdatbTableDef(), OutdatbsTableDef(),
              OrderaTableDef(), OrdersTableDef(), QuoteTableDef(), QuotesTableDef()});
}
