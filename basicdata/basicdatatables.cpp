// The basic data tables: fields in stored order, keys, document-number indexes and seed
// rows. Document headers carry a unique index on their number, which the numbering retry relies on.
#include "basicdata/basicdatatables.h"

#include "basicdata/postaltables.h"
#include "core/tablebuild.h"
#include "platform/db/schema/schemaregistry.h"

using namespace tablebuild;

namespace {

// The keys of the goods and the partners: the row, the id documents carry, and the number a user
// types, unique and found by its start (the pickers, the lists and reports by number).
std::vector<IndexDef> MasterKeys(const char* idIndex, const char* id, const char* noIndex,
                                 const char* no, const char* searchIndex) {
    // Four keys in this order: the SQNO primary key, a unique index on the id, a unique index on
    // the typed number, and a search index on that same number. For GOODS this gives PK_GOODS on
    // GOODSID, and PM_GOODNO and GOODS_NO_SEARCH on GOODSNO; despite its name, the PK_ index is a
    // unique index, not the primary key.
    return {Primary("SQNO"), Unique(idIndex, id), Unique(noIndex, no), Search(searchIndex, no)};
}

}  // namespace

// Besides the current NEWCOST and AVRCOST, each has twelve numbered columns, 01 to 12, next to
// NOWMONTH, a six-character text.
TableDef GoodsTableDef() {
    TableDef t =
        Table("GOODS",
              Columns("SQNO autoinc, GOODSID float, GOODSNO string(13), GOODSNAME string(30), "
                      "BARCODE string(13), GOODSTYPE string(1), GIFTCOST string(1), "
                      "FORMATA string(30), STARTDATE string(10), OVERDATE string(10), "
                      "UNIT1 string(8), UNIT2 string(8), UNIT3 string(8), UNIT12 float, "
                      "UNIT23 float, PRICE2 float, PRICE3 float, PRICE3A float, GOODSCOST float, "
                      "NOTE string(30), PICTURE string(30), NEWCOST float, AVRCOST float, "
                      "NOWMONTH string(6), NEWCOST01 float, NEWCOST02 float, NEWCOST03 float, "
                      "NEWCOST04 float, NEWCOST05 float, NEWCOST06 float, NEWCOST07 float, "
                      "NEWCOST08 float, NEWCOST09 float, NEWCOST10 float, NEWCOST11 float, "
                      "NEWCOST12 float, AVRCOST01 float, AVRCOST02 float, AVRCOST03 float, "
                      "AVRCOST04 float, AVRCOST05 float, AVRCOST06 float, AVRCOST07 float, "
                      "AVRCOST08 float, AVRCOST09 float, AVRCOST10 float, AVRCOST11 float, "
                      "AVRCOST12 float, ACCNO string(7), PREMONEY float, ACCNO1 string(7), "
                      "PREMONEY1 float, STOPMARK string(5), SUREDAY float, OTHER1 string(30), "
                      "TypeID integer"),
              MasterKeys("PK_GOODS", "GOODSID", "PM_GOODNO", "GOODSNO", "GOODS_NO_SEARCH"));
    // Only these three text columns are passed to orderInBig5; GOODSNO and BARCODE are not in the
    // list.
    t.orderInBig5({"GOODSNAME", "FORMATA", "NOTE"});
    // The one seed item has GOODSID 1, which the STOCK seed row refers to; STOPMARK holds the text
    // 'False', since the column is a five-character string, not a boolean.
    t.seedSql = {
        QStringLiteral("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSTYPE, UNIT12, UNIT23, NEWCOST, "
                       "STOPMARK) VALUES (1, 'A001', 'N', 1, 1, 5, 'False')")};
    return t;
}

// Three plain indexes besides the key: by store, by goods, and by the pair STOREID;GOODSID, the
// semicolon joining the fields of one index. None is unique, so the pair index does not itself
// hold one row per store and goods.
TableDef StockTableDef() {
    TableDef t =
        Table("STOCK",
              Columns("SQNO autoinc, STOREID float, WHEREA string(20), GOODSID float, "
                      "BUYER float, STOCKSAFE float, STOCKQTY float, STOCKMAX float, "
                      "STARTDATE string(10), STARTQTY float, STOCKDATE string(10), "
                      "STOCKRENUM float, OUTDATE string(10), INDATE string(10), "
                      "STARTBILLQTY float, NOWBILLQTY float, NOTE string(30), "
                      "FREEZEMARK string(1), PlaceID integer"),
              {Primary("SQNO"), Index("STOCK_IDX1", "STOREID"), Index("STOCK_IDX2", "GOODSID"),
               Index("STOCK_STOREGOODS", "STOREID;GOODSID")});
    // Store 1 and goods 1 are the seeded STORE and GOODS rows; STARTQTY and STOCKQTY both start at
    // 20, so the opening and the current quantity agree.
    t.seedSql = {QStringLiteral(
        "INSERT INTO STOCK (STOREID, GOODSID, STARTQTY, STOCKQTY) VALUES (1, 1, 20, 20)")};
    return t;
}

// Rows are found by GIFTID or by GOODSID; the second index carries the name GOODTYPE_IDX1,
// distinct from GOODTYPE's own GOODTYPE_IDX2.
TableDef GiftbuyTableDef() {
    return Table(
        "GIFTBUY",
        Columns("SQNO autoinc, GIFTID float, GOODSID float, GOODSNO string(13), QTY float, "
                "STOCKCOST float, NOTE string(30)"),
        {Primary("SQNO"), Index("GIFTBUY_IDX1", "GIFTID"), Index("GOODTYPE_IDX1", "GOODSID")});
}

// Unlike GIFTBUY, only GIFTID is indexed, and the cost column is GOODSCOST rather than STOCKCOST.
TableDef GiftsTableDef() {
    return Table(
        "GIFTS",
        Columns("SQNO autoinc, GIFTID float, GOODSID float, GOODSNO string(13), QTY float, "
                "GOODSCOST float, NOTE string(30)"),
        {Primary("SQNO"), Index("GIFTS_IDX1", "GIFTID")});
}

// Cost ways offered for a package's GIFTCOST; shipped empty.
TableDef GiftcostTableDef() {
    return Table("GIFTCOST", Columns("SQNO autoinc, WAYNO string(1), WAYNAME string(20)"),
                 {Primary("SQNO")});
}

// The goods a customer regularly buys, in SubNo order per customer.
TableDef CusGoodsTableDef() {
    // No SQNO here: the primary key is the pair CusfacID;SubNo, so each SubNo may appear once per
    // customer, and inserting a repeated pair fails on the key.
    return Table("CusGoods",
                 Columns("CusfacID integer, SubNo smallint, StoreID smallint, GoodsID integer, "
                         "GoodsNo string(13), GoodsName string(30), Formata string(30), "
                         "UnitID smallint, Unit string(12), QtyU float, PriceU float, "
                         "Note string(12)"),
                 {Primary("CusfacID;SubNo")});
}

// Keyed like GOODS through MasterKeys, on CUSFACID and CUSFACNO. NOTE is a memo and UpdateMark a
// boolean, while MARKSTOP and MARKBAD are five-character text like the STOPMARK of GOODS.
TableDef CusfacTableDef() {
    TableDef t =
        Table("CUSFAC",
              Columns("SQNO autoinc, CUSFACID float, CUSFACNO string(9), CORP string(30), "
                      "NAMEA string(8), BIRTHDAY string(10), NAME1 string(8), TITLE1 string(14), "
                      "TELNUM1 string(20), NAME2 string(8), TITLE2 string(14), "
                      "TELNUM2 string(20), NAME3 string(8), TITLE3 string(14), "
                      "TELNUM3 string(20), CLASSNO string(4), SALEWHAT string(50), "
                      "PROFESS string(12), AREA string(20), FAX1 string(20), FAX2 string(20), "
                      "EMAIL string(40), EMAIL2 string(40), ADDRESS string(60), "
                      "TRADDRESS string(60), UNIFORM string(8), BILLCORP string(30), "
                      "BIADDRESS string(60), SALESID float, MARKSTOP string(5), "
                      "MARKBAD string(5), PICTURE string(30), PAYDAY float, PAYMONEY float, "
                      "GETMONEY float, PAYDATE string(10), GETDATE string(10), "
                      "SELLDATE string(10), BUYDATE string(10), DISCOUNT1 float, DISCOUNT2 float, "
                      "AMOUNT float, MAXMONEY float, NOWMONEY float, NOTE memo, "
                      "GETACCNO1 string(16), PAYACCNO1 string(16), GETACCNO2 string(16), "
                      "PAYACCNO2 string(16), GETWAY string(1), GETDAY float, OTHER1 string(30), "
                      "ACCNO1 string(7), PREMONEY1 float, ACCNO2 string(7), PREMONEY2 float, "
                      "GETACCNO3 string(16), PAYACCNO3 string(16), UpdateMark boolean"),
              MasterKeys("PK_CUSFAC", "CUSFACID", "PM_CUSFACNO", "CUSFACNO", "CUSFAC_NO_SEARCH"));
    // The name and address columns, NOTE included, are passed to orderInBig5.
    t.orderInBig5(
        {"CORP", "NAMEA", "NAME1", "ADDRESS", "TRADDRESS", "BILLCORP", "BIADDRESS", "NOTE"});
    return t;
}

TableDef CfclassTableDef() {
    TableDef t = Table("CFCLASS", Columns("SQNO autoinc, CLASSNO string(3), CLASSNAME string(8)"),
                       {Primary("SQNO")});
    t.orderInBig5({"CLASSNAME"});
    // Nine classes are seeded: A, F and C, each alone and with + and -. Every code fits in the
    // three-character CLASSNO.
    t.seedSql = {
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('A', '協力商')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('A+', '協力  優')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('A-', '協力  差')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('F+', '供應  佳')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('F', '供應商')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('F-', '供應  差')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('C+', '經銷  佳')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('C', '經銷商')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('C-', '經銷  差')")};
    return t;
}

// STOREID has a plain index, not a unique one; the seed store has STOREID 1, the store that the
// STOCK seed row names.
TableDef StoreTableDef() {
    TableDef t =
        Table("STORE",
              Columns("SQNO autoinc, STOREID float, STORENO string(4), STORENAME string(20), "
                      "WHEREA string(60), NOTE memo"),
              {Primary("SQNO"), Index("STORE_ID", "STOREID")});
    t.orderInBig5({"STORENAME", "WHEREA", "NOTE"});
    t.seedSql = {QStringLiteral(
        "INSERT INTO STORE (STOREID, STORENO, STORENAME) VALUES (1, '001', '主倉庫')")};
    return t;
}

TableDef SalesTableDef() {
    TableDef t = Table("SALES", Columns("SQNO autoinc, SALESID float, NAMEA string(8)"),
                       {Primary("SQNO"), Index("SALES_SALESID", "SALESID")});
    t.orderInBig5({"NAMEA"});
    // The seeded salesperson has SALESID 1.
    t.seedSql = {QStringLiteral("INSERT INTO SALES (SALESID, NAMEA) VALUES (1, '111')")};
    return t;
}

// Only the SQNO key: unlike SALES, BUYERID has no index, and no buyer is seeded.
TableDef BuyerTableDef() {
    TableDef t =
        Table("BUYER", Columns("SQNO autoinc, BUYERID float, NAMEA string(8)"), {Primary("SQNO")});
    t.orderInBig5({"NAMEA"});
    return t;
}

namespace {

// A list of phrases offered while typing: one text and the day it was last used.
TableDef PhraseTable(const char* name, const char* textField, int size) {
    // The fields are given as a list rather than a Columns string, since the text field's name and
    // size vary. The search index is named after the table: PHRASE03 gets STATUS string(8) and
    // PHRASE03_SEARCH on STATUS.
    return Table(QLatin1String(name),
                 {{"SQNO", ftAutoInc}, {textField, ftString, size}, {"LASTDATE", ftString, 10}},
                 {Primary("SQNO"), Search(QLatin1String(name) + QStringLiteral("_SEARCH"),
                                          QLatin1String(textField))});
}

}  // namespace

// Built without PhraseTable: it adds TypeID with a unique index and has no search index on TYPEA;
// instead TYPEA goes to orderInBig5.
TableDef Phrase01TableDef() {
    TableDef t = Table(
        "PHRASE01", Columns("SQNO autoinc, TYPEA string(16), LASTDATE string(10), TypeID integer"),
        {Primary("SQNO"), Unique("Ph01_Idx1", "TypeID")});
    t.orderInBig5({"TYPEA"});
    return t;
}

// PlaceID itself is the primary key, with no SQNO column.
TableDef StoreplaceTableDef() {
    TableDef t =
        Table("STOREPLACE", Columns("PlaceID integer, PlaceName string(20)"), {Primary("PlaceID")});
    t.orderInBig5({"PlaceName"});
    return t;
}

// A goods item may hold several TYPEA rows, since the index is not unique; they are found by
// GOODSID through GOODTYPE_IDX2.
TableDef GoodtypeTableDef() {
    return Table("GOODTYPE", Columns("SQNO autoinc, GOODSID float, TYPEA string(16)"),
                 {Primary("SQNO"), Index("GOODTYPE_IDX2", "GOODSID")});
}

TableDef Phrase02TableDef() {
    // PHRASE02 ends up with two indexes on REMARK: the search index that PhraseTable adds and this
    // plain one.
    TableDef t = PhraseTable("PHRASE02", "REMARK", 30);
    // A slip's reason is looked up by its text at every save of other goods in and out.
    t.indexes.push_back(Index("PHRASE02_REMARK", "REMARK"));
    return t;
}

TableDef Phrase03TableDef() { return PhraseTable("PHRASE03", "STATUS", 8); }

// PHRASE04, PHRASE06 and PHRASE07 share PHRASE02's REMARK field of size 30 but have only the
// search index.
TableDef Phrase04TableDef() { return PhraseTable("PHRASE04", "REMARK", 30); }

TableDef Phrase05TableDef() { return PhraseTable("PHRASE05", "SALENAME", 12); }

TableDef Phrase06TableDef() { return PhraseTable("PHRASE06", "REMARK", 30); }

TableDef Phrase07TableDef() { return PhraseTable("PHRASE07", "REMARK", 30); }

// Each row pairs a made goods item (MAKEGOODSID, MAKEQTY) with one used stock item and its
// quantity; rows are found by MAKEGOODSID only.
TableDef BomTableDef() {
    return Table("BOM",
                 Columns("SQNO autoinc, MAKEGOODSID float, MAKEQTY float, USESTOCKID float, "
                         "USEQTY float, EXPENDABLE string(1), ItemCost float"),
                 {Primary("SQNO"), Index("BOM_IDX1", "MAKEGOODSID")});
}

// Pictures of goods (PIC1) and of partners (PIC2): one bitmap per id.
static TableDef PictureTableDef(const QString& name, const QString& index) {
    // The index is built directly from IndexDef on PICID while the primary key stays SQNO; the PK_
    // in the index names does not make PICID the key.
    return Table(name, Columns("SQNO autoinc, PICID float, PIC graphic"),
                 {Primary("SQNO"), IndexDef(index, QStringLiteral("PICID"))});
}

TableDef Pic1TableDef() {
    return PictureTableDef(QStringLiteral("PIC1"), QStringLiteral("PK_PIC1"));
}
TableDef Pic2TableDef() {
    return PictureTableDef(QStringLiteral("PIC2"), QStringLiteral("PK_PIC2"));
}

void RegisterBasicDataTables() {
    // Every table but the postal ones goes through Register in this one list, in this order.
    Register({GoodsTableDef(),      StockTableDef(),    GiftbuyTableDef(),  GiftsTableDef(),
              CusfacTableDef(),     GiftcostTableDef(), CusGoodsTableDef(), CfclassTableDef(),
              StoreTableDef(),      SalesTableDef(),    BuyerTableDef(),    Phrase01TableDef(),
              StoreplaceTableDef(), GoodtypeTableDef(), Phrase02TableDef(), Phrase03TableDef(),
              Phrase04TableDef(),   Phrase05TableDef(), Phrase06TableDef(), Phrase07TableDef(),
              BomTableDef(),        Pic1TableDef(),     Pic2TableDef()});
    // The postal tables come from PostalTableDefs and are handed one at a time to
    // SchemaRegistry::Register, after the twenty-three above.
    for (const TableDef& t : PostalTableDefs()) SchemaRegistry::Register(t);
}
