// The purchasing tables: fields in stored order, keys, document-number indexes and seed
// rows. Document headers carry a unique index on their number, which the numbering retry relies on.
#include "purchasing/purchasingtables.h"

#include "core/tablebuild.h"
#include "documents/linefields.h"
#include "platform/db/schema/schemaregistry.h"

using namespace linefields;
using namespace tablebuild;

// Each header key is a document number with a unique index. The CUSFACID;TMONEY index lists two
// columns separated by ";".
TableDef IndataTableDef() {
    return Table(
        "INDATA",
        Columns("SQNO autoinc, INNO string(10), SALETYPE string(1), BUYNO string(10), "
                "INDATE string(10), CUSFACID float, CUSFACNO string(9), "
                "ADDRESS2 string(60), BILLNO string(10), UNIFORM string(8), "
                "BILLCORP string(30), BIADDRESS string(60), NAME1 string(8), "
                "BUYNAME1 string(8), GETNAME1 string(8), PAYWAY string(1), PAYDAY float, "
                "TAX float, MONEYA float, OKMONEY float, DISCOUNT float, NOTE memo, "
                "VOUCHERNO string(9), FINISH string(1), TMONEY float"),
        Searched({Primary("SQNO"), Unique("PK_INDATA", "INNO"), Index("PX_INDATE", "INDATE"),
                  // The vendor's total sums TMONEY from the index alone.
                  Index("INDATA_CUSFAC", "CUSFACID;TMONEY"),
                  // A party's statistics by the number it was written with.
                  Index("INDATA_CUSFACNO", "CUSFACNO"), Index("INDATA_BUYNO", "BUYNO")},
                 "INDATA", {"INNO", "CUSFACNO", "BILLNO"}));
}

// Join concatenates the field groups in the order given. The receiving's lines are the only line
// table here with the integer Qtyt3 column, which sits between Typed() and Units().
TableDef IndatasTableDef() {
    return Table(
        "INDATAS",
        Join({Goods("INNO"),
              {{"PRICE", ftFloat}, {"DISCOUNT", ftFloat}, Note()},
              Typed(),
              {{"Qtyt3", ftInteger}},
              Units(),
              Source()}),
        {Primary("SQNO"), Index("INDATAS_IDX1", "INNO"), Index("INDATAS_INPUTNO", "INPUTNO"),
         // A goods' movement list.
         Index("INDATAS_GOODSID", "GOODSID")});
}

// The return carries the receiving's number INNO and indexes it. Its address column is TRADDRESS
// and its payment columns are GETWAY and GETDAY.
TableDef IndatabTableDef() {
    return Table("INDATAB",
                 Columns("SQNO autoinc, INBNO string(10), INNO string(10), INBDATE string(10), "
                         "CUSFACID float, CUSFACNO string(9), TRADDRESS string(60), "
                         "BILLNO string(10), UNIFORM string(8), BILLCORP string(30), "
                         "BIADDRESS string(60), NAME1 string(8), BUYNAME1 string(8), "
                         "GETNAME1 string(8), GETWAY string(1), GETDAY float, TAX float, "
                         "MONEYA float, OKMONEY float, DISCOUNT float, NOTE memo, "
                         "VOUCHERNO string(9), FINISH string(1), TMONEY float"),
                 Searched({Primary("SQNO"), Unique("PK_INDATAB", "INBNO"),
                           Index("INDATAB_CUSFAC", "CUSFACID;TMONEY"),
                           // A party's statistics by the number it was written with.
                           Index("INDATAB_CUSFACNO", "CUSFACNO"), Index("INDATAB_INNO", "INNO"),
                           // The form opens in date order at the last return.
                           Index("INDATAB_DATE", "INBDATE")},
                          "INDATAB", {"INBNO", "CUSFACNO", "BILLNO", "INNO"}));
}

// Return lines add GOODSCOST and take their keys from GoodsLineKeys rather than a list written out
// here.
TableDef IndatabsTableDef() {
    return Table("INDATABS",
                 Join({Goods("INBNO"),
                       {{"PRICE", ftFloat}, {"GOODSCOST", ftFloat}, {"DISCOUNT", ftFloat}, Note()},
                       Typed(),
                       Units(),
                       Source()}),
                 GoodsLineKeys("INDATABS", "INBNO"));
}

// The order header has no TMONEY, OKMONEY, BILLNO or VOUCHERNO. BuyPrintKind depends on this when
// it computes TMONEY and drops the voucher place.
TableDef BuyTableDef() {
    return Table(
        "BUY",
        Columns("SQNO autoinc, BUYNO string(10), BUYDATE string(10), CUSFACID float, "
                "CUSFACNO string(9), ADDRESS2 string(60), BILLCORP string(30), "
                "BIADDRESS string(60), UNIFORM string(8), GETDATE string(10), "
                "NAME1 string(8), BUYNAME1 string(8), GETNAME1 string(8), PAYWAY string(1), "
                "PAYDAY float, TAX float, MONEYA float, DISCOUNT float, NOTE memo"),
        Searched({Primary("SQNO"), Unique("PK_BUY", "BUYNO"),
                  // The form opens in date order at the last order.
                  Index("BUY_DATE", "BUYDATE")},
                 "BUY", {"BUYNO", "CUSFACNO"}));
}

// Only the order's lines add the Backlog() group, between the price columns and the note.
TableDef BuysTableDef() {
    return Table("BUYS",
                 Join({Goods("BUYNO"),
                       Columns("PRICE float, DISCOUNT float"),
                       Backlog(),
                       {Note()},
                       Typed(),
                       Units()}),
                 {Primary("SQNO"), Index("BUYS_IDX1", "BUYNO")});
}

// The inquiry header, read by the inquiry sheet for VALIDDATE, NOTE and CUSFACNO. It has no money
// columns.
TableDef QueryaTableDef() {
    return Table(
        "QUERYA",
        Columns("SQNO autoinc, QUERYNO string(10), QUERYDATE string(10), CUSFACID float, "
                "CUSFACNO string(9), VALIDDATE string(10), NOTE memo, QTYT1 float, "
                "QTYT2 float, PAYWAY string(1), MUSTBILL string(1), PAYDAY float"),
        {Primary("SQNO"), Unique("PK_QUERYA", "QUERYNO"), Index("QUERYA_DATE", "QUERYDATE")});
}

// The inquiry's lines are keyed to QUERYNO. The inquiry sheet reads them by that number, ordered
// by SUBNO.
TableDef QuerysTableDef() {
    return Table("QUERYS",
                 Join({Goods("QUERYNO", false), Offer("PAYWAY", "PAYDAY", false), Typed(), Units(),
                       Asked()}),
                 {Primary("SQNO"), Index("QUERYS_IDX1", "QUERYNO")});
}

// One definition used under two names. NO is string(10), the same width as INNO and INBNO.
TableDef Qtyt3TempTableDef(const QString& name) {
    return Table(name, Columns("SQNO autoinc, NO string(10), GOODSID integer, BACKQTY float"),
                 {Primary("SQNO")});
}

// Registers ten definitions, with the work table appearing twice under its two names.
void RegisterPurchasingTables() {
    Register({IndataTableDef(), IndatasTableDef(), IndatabTableDef(), IndatabsTableDef(),
              BuyTableDef(), BuysTableDef(), QueryaTableDef(), QuerysTableDef(),
              Qtyt3TempTableDef(QStringLiteral("QTYT3TEMP2")),
              Qtyt3TempTableDef(QStringLiteral("QTYT3TEMP3"))});
}
