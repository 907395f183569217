// The basic data tables: fields in stored order, keys, document-number indexes and seed
// rows. Document headers carry a unique index on their number, which the numbering retry relies on.
#include "basicdata/basicdatatables.h"

#include "basicdata/postaltables.h"
#include "platform/db/schemaregistry.h"

TableDef GoodsTableDef() {
    TableDef t;
    t.name = QStringLiteral("GOODS");
    t.fields = {
        {"SQNO", ftAutoInc},         {"GOODSID", ftFloat},      {"GOODSNO", ftString, 13},
        {"GOODSNAME", ftString, 30}, {"BARCODE", ftString, 13}, {"GOODSTYPE", ftString, 1},
        {"GIFTCOST", ftString, 1},   {"FORMATA", ftString, 30}, {"STARTDATE", ftString, 10},
        {"OVERDATE", ftString, 10},  {"UNIT1", ftString, 8},    {"UNIT2", ftString, 8},
        {"UNIT3", ftString, 8},      {"UNIT12", ftFloat},       {"UNIT23", ftFloat},
        {"PRICE2", ftFloat},         {"PRICE3", ftFloat},       {"PRICE3A", ftFloat},
        {"GOODSCOST", ftFloat},      {"NOTE", ftString, 30},    {"PICTURE", ftString, 30},
        {"NEWCOST", ftFloat},        {"AVRCOST", ftFloat},      {"NOWMONTH", ftString, 6},
        {"NEWCOST01", ftFloat},      {"NEWCOST02", ftFloat},    {"NEWCOST03", ftFloat},
        {"NEWCOST04", ftFloat},      {"NEWCOST05", ftFloat},    {"NEWCOST06", ftFloat},
        {"NEWCOST07", ftFloat},      {"NEWCOST08", ftFloat},    {"NEWCOST09", ftFloat},
        {"NEWCOST10", ftFloat},      {"NEWCOST11", ftFloat},    {"NEWCOST12", ftFloat},
        {"AVRCOST01", ftFloat},      {"AVRCOST02", ftFloat},    {"AVRCOST03", ftFloat},
        {"AVRCOST04", ftFloat},      {"AVRCOST05", ftFloat},    {"AVRCOST06", ftFloat},
        {"AVRCOST07", ftFloat},      {"AVRCOST08", ftFloat},    {"AVRCOST09", ftFloat},
        {"AVRCOST10", ftFloat},      {"AVRCOST11", ftFloat},    {"AVRCOST12", ftFloat},
        {"ACCNO", ftString, 7},      {"PREMONEY", ftFloat},     {"ACCNO1", ftString, 7},
        {"PREMONEY1", ftFloat},      {"STOPMARK", ftString, 5}, {"SUREDAY", ftFloat},
        {"OTHER1", ftString, 30},    {"TypeID", ftInteger},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_GOODS"), QStringLiteral("GOODSID"), ixUnique),
                 IndexDef(QStringLiteral("PM_GOODNO"), QStringLiteral("GOODSNO"), ixUnique)};
    t.orderInBig5({"GOODSNAME", "FORMATA", "NOTE"});
    t.seedSql = {
        QStringLiteral("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSTYPE, UNIT12, UNIT23, NEWCOST, "
                       "STOPMARK) VALUES (1, 'A001', 'N', 1, 1, 5, 'False')"),
    };
    return t;
}

TableDef StockTableDef() {
    TableDef t;
    t.name = QStringLiteral("STOCK");
    t.fields = {
        {"SQNO", ftAutoInc},       {"STOREID", ftFloat},        {"WHEREA", ftString, 20},
        {"GOODSID", ftFloat},      {"BUYER", ftFloat},          {"STOCKSAFE", ftFloat},
        {"STOCKQTY", ftFloat},     {"STOCKMAX", ftFloat},       {"STARTDATE", ftString, 10},
        {"STARTQTY", ftFloat},     {"STOCKDATE", ftString, 10}, {"STOCKRENUM", ftFloat},
        {"OUTDATE", ftString, 10}, {"INDATE", ftString, 10},    {"STARTBILLQTY", ftFloat},
        {"NOWBILLQTY", ftFloat},   {"NOTE", ftString, 30},      {"FREEZEMARK", ftString, 1},
        {"PlaceID", ftInteger},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("STOCK_IDX1"), QStringLiteral("STOREID")),
                 IndexDef(QStringLiteral("STOCK_IDX2"), QStringLiteral("GOODSID")),
                 IndexDef(QStringLiteral("STOCK_STOREGOODS"), QStringLiteral("STOREID;GOODSID"))};
    t.seedSql = {
        QStringLiteral(
            "INSERT INTO STOCK (STOREID, GOODSID, STARTQTY, STOCKQTY) VALUES (1, 1, 20, 20)"),
    };
    return t;
}

TableDef GiftbuyTableDef() {
    TableDef t;
    t.name = QStringLiteral("GIFTBUY");
    t.fields = {
        {"SQNO", ftAutoInc},       {"GIFTID", ftFloat}, {"GOODSID", ftFloat},
        {"GOODSNO", ftString, 13}, {"QTY", ftFloat},    {"STOCKCOST", ftFloat},
        {"NOTE", ftString, 30},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("GIFTBUY_IDX1"), QStringLiteral("GIFTID")),
                 IndexDef(QStringLiteral("GOODTYPE_IDX1"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef GiftsTableDef() {
    TableDef t;
    t.name = QStringLiteral("GIFTS");
    t.fields = {
        {"SQNO", ftAutoInc},       {"GIFTID", ftFloat}, {"GOODSID", ftFloat},
        {"GOODSNO", ftString, 13}, {"QTY", ftFloat},    {"GOODSCOST", ftFloat},
        {"NOTE", ftString, 30},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("GIFTS_IDX1"), QStringLiteral("GIFTID"))};
    return t;
}

// Cost ways offered for a package's GIFTCOST; shipped empty.
TableDef GiftcostTableDef() {
    TableDef t;
    t.name = QStringLiteral("GIFTCOST");
    t.fields = {
        {"SQNO", ftAutoInc},
        {"WAYNO", ftString, 1},
        {"WAYNAME", ftString, 20},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary)};
    return t;
}

// The goods a customer regularly buys, in SubNo order per customer.
TableDef CusGoodsTableDef() {
    TableDef t;
    t.name = QStringLiteral("CusGoods");
    t.fields = {
        {"CusfacID", ftInteger},   {"SubNo", ftSmallint},     {"StoreID", ftSmallint},
        {"GoodsID", ftInteger},    {"GoodsNo", ftString, 13}, {"GoodsName", ftString, 30},
        {"Formata", ftString, 30}, {"UnitID", ftSmallint},    {"Unit", ftString, 12},
        {"QtyU", ftFloat},         {"PriceU", ftFloat},       {"Note", ftString, 12},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("CusfacID;SubNo"), ixPrimary)};
    return t;
}

TableDef CusfacTableDef() {
    TableDef t;
    t.name = QStringLiteral("CUSFAC");
    t.fields = {
        {"SQNO", ftAutoInc},         {"CUSFACID", ftFloat},       {"CUSFACNO", ftString, 9},
        {"CORP", ftString, 30},      {"NAMEA", ftString, 8},      {"BIRTHDAY", ftString, 10},
        {"NAME1", ftString, 8},      {"TITLE1", ftString, 14},    {"TELNUM1", ftString, 20},
        {"NAME2", ftString, 8},      {"TITLE2", ftString, 14},    {"TELNUM2", ftString, 20},
        {"NAME3", ftString, 8},      {"TITLE3", ftString, 14},    {"TELNUM3", ftString, 20},
        {"CLASSNO", ftString, 4},    {"SALEWHAT", ftString, 50},  {"PROFESS", ftString, 12},
        {"AREA", ftString, 20},      {"FAX1", ftString, 20},      {"FAX2", ftString, 20},
        {"EMAIL", ftString, 40},     {"EMAIL2", ftString, 40},    {"ADDRESS", ftString, 60},
        {"TRADDRESS", ftString, 60}, {"UNIFORM", ftString, 8},    {"BILLCORP", ftString, 30},
        {"BIADDRESS", ftString, 60}, {"SALESID", ftFloat},        {"MARKSTOP", ftString, 5},
        {"MARKBAD", ftString, 5},    {"PICTURE", ftString, 30},   {"PAYDAY", ftFloat},
        {"PAYMONEY", ftFloat},       {"GETMONEY", ftFloat},       {"PAYDATE", ftString, 10},
        {"GETDATE", ftString, 10},   {"SELLDATE", ftString, 10},  {"BUYDATE", ftString, 10},
        {"DISCOUNT1", ftFloat},      {"DISCOUNT2", ftFloat},      {"AMOUNT", ftFloat},
        {"MAXMONEY", ftFloat},       {"NOWMONEY", ftFloat},       {"NOTE", ftMemo},
        {"GETACCNO1", ftString, 16}, {"PAYACCNO1", ftString, 16}, {"GETACCNO2", ftString, 16},
        {"PAYACCNO2", ftString, 16}, {"GETWAY", ftString, 1},     {"GETDAY", ftFloat},
        {"OTHER1", ftString, 30},    {"ACCNO1", ftString, 7},     {"PREMONEY1", ftFloat},
        {"ACCNO2", ftString, 7},     {"PREMONEY2", ftFloat},      {"GETACCNO3", ftString, 16},
        {"PAYACCNO3", ftString, 16}, {"UpdateMark", ftBoolean},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_CUSFAC"), QStringLiteral("CUSFACID"), ixUnique),
                 IndexDef(QStringLiteral("PM_CUSFACNO"), QStringLiteral("CUSFACNO"), ixUnique)};
    t.orderInBig5(
        {"CORP", "NAMEA", "NAME1", "ADDRESS", "TRADDRESS", "BILLCORP", "BIADDRESS", "NOTE"});
    return t;
}

TableDef CfclassTableDef() {
    TableDef t;
    t.name = QStringLiteral("CFCLASS");
    t.fields = {
        {"SQNO", ftAutoInc},
        {"CLASSNO", ftString, 3},
        {"CLASSNAME", ftString, 8},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary)};
    t.orderInBig5({"CLASSNAME"});
    t.seedSql = {
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('A', '協力商')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('A+', '協力  優')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('A-', '協力  差')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('F+', '供應  佳')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('F', '供應商')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('F-', '供應  差')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('C+', '經銷  佳')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('C', '經銷商')"),
        QStringLiteral("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('C-', '經銷  差')"),
    };
    return t;
}

TableDef StoreTableDef() {
    TableDef t;
    t.name = QStringLiteral("STORE");
    t.fields = {
        {"SQNO", ftAutoInc},         {"STOREID", ftFloat},     {"STORENO", ftString, 4},
        {"STORENAME", ftString, 20}, {"WHEREA", ftString, 60}, {"NOTE", ftMemo},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("STORE_ID"), QStringLiteral("STOREID"))};
    t.orderInBig5({"STORENAME", "WHEREA", "NOTE"});
    t.seedSql = {
        QStringLiteral(
            "INSERT INTO STORE (STOREID, STORENO, STORENAME) VALUES (1, '001', '主倉庫')"),
    };
    return t;
}

TableDef SalesTableDef() {
    TableDef t;
    t.name = QStringLiteral("SALES");
    t.fields = {
        {"SQNO", ftAutoInc},
        {"SALESID", ftFloat},
        {"NAMEA", ftString, 8},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("SALES_SALESID"), QStringLiteral("SALESID"))};
    t.orderInBig5({"NAMEA"});
    t.seedSql = {
        QStringLiteral("INSERT INTO SALES (SALESID, NAMEA) VALUES (1, '111')"),
    };
    return t;
}

TableDef BuyerTableDef() {
    TableDef t;
    t.name = QStringLiteral("BUYER");
    t.fields = {
        {"SQNO", ftAutoInc},
        {"BUYERID", ftFloat},
        {"NAMEA", ftString, 8},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary)};
    t.orderInBig5({"NAMEA"});
    return t;
}

namespace {

// A list of phrases offered while typing: one text and the day it was last used.
TableDef PhraseTable(const char* name, const char* textField, int size) {
    TableDef t;
    t.name = QLatin1String(name);
    t.fields = {{"SQNO", ftAutoInc}, {textField, ftString, size}, {"LASTDATE", ftString, 10}};
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary)};
    return t;
}

}  // namespace

TableDef Phrase01TableDef() {
    TableDef t;
    t.name = QStringLiteral("PHRASE01");
    t.fields = {
        {"SQNO", ftAutoInc},
        {"TYPEA", ftString, 16},
        {"LASTDATE", ftString, 10},
        {"TypeID", ftInteger},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("Ph01_Idx1"), QStringLiteral("TypeID"))};
    t.orderInBig5({"TYPEA"});
    return t;
}

TableDef StoreplaceTableDef() {
    TableDef t;
    t.name = QStringLiteral("STOREPLACE");
    t.fields = {
        {"PlaceID", ftInteger},
        {"PlaceName", ftString, 20},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("PlaceID"), ixPrimary)};
    t.orderInBig5({"PlaceName"});
    return t;
}

TableDef GoodtypeTableDef() {
    TableDef t;
    t.name = QStringLiteral("GOODTYPE");
    t.fields = {
        {"SQNO", ftAutoInc},
        {"GOODSID", ftFloat},
        {"TYPEA", ftString, 16},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("GOODTYPE_IDX2"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef Phrase02TableDef() {
    TableDef t = PhraseTable("PHRASE02", "REMARK", 30);
    // A slip's reason is looked up by its text at every save of other goods in and out.
    t.indexes.push_back(IndexDef(QStringLiteral("PHRASE02_REMARK"), QStringLiteral("REMARK")));
    return t;
}

TableDef Phrase03TableDef() { return PhraseTable("PHRASE03", "STATUS", 8); }

TableDef Phrase04TableDef() { return PhraseTable("PHRASE04", "REMARK", 30); }

TableDef Phrase05TableDef() { return PhraseTable("PHRASE05", "SALENAME", 12); }

TableDef Phrase06TableDef() { return PhraseTable("PHRASE06", "REMARK", 30); }

TableDef Phrase07TableDef() { return PhraseTable("PHRASE07", "REMARK", 30); }

TableDef BomTableDef() {
    TableDef t;
    t.name = QStringLiteral("BOM");
    t.fields = {
        {"SQNO", ftAutoInc},     {"MAKEGOODSID", ftFloat}, {"MAKEQTY", ftFloat},
        {"USESTOCKID", ftFloat}, {"USEQTY", ftFloat},      {"EXPENDABLE", ftString, 1},
        {"ItemCost", ftFloat},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("BOM_IDX1"), QStringLiteral("MAKEGOODSID"))};
    return t;
}

// Pictures of goods (PIC1) and of partners (PIC2): one bitmap per id.
static TableDef PictureTableDef(const QString& name, const QString& index) {
    TableDef t;
    t.name = name;
    t.fields = {
        {"SQNO", ftAutoInc},
        {"PICID", ftFloat},
        {"PIC", ftGraphic},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(index, QStringLiteral("PICID"))};
    return t;
}

TableDef Pic1TableDef() {
    return PictureTableDef(QStringLiteral("PIC1"), QStringLiteral("PK_PIC1"));
}
TableDef Pic2TableDef() {
    return PictureTableDef(QStringLiteral("PIC2"), QStringLiteral("PK_PIC2"));
}

void RegisterBasicDataTables() {
    SchemaRegistry::Register(GoodsTableDef());
    SchemaRegistry::Register(StockTableDef());
    SchemaRegistry::Register(GiftbuyTableDef());
    SchemaRegistry::Register(GiftsTableDef());
    SchemaRegistry::Register(CusfacTableDef());
    SchemaRegistry::Register(GiftcostTableDef());
    SchemaRegistry::Register(CusGoodsTableDef());
    SchemaRegistry::Register(CfclassTableDef());
    SchemaRegistry::Register(StoreTableDef());
    SchemaRegistry::Register(SalesTableDef());
    SchemaRegistry::Register(BuyerTableDef());
    SchemaRegistry::Register(Phrase01TableDef());
    SchemaRegistry::Register(StoreplaceTableDef());
    SchemaRegistry::Register(GoodtypeTableDef());
    SchemaRegistry::Register(Phrase02TableDef());
    SchemaRegistry::Register(Phrase03TableDef());
    SchemaRegistry::Register(Phrase04TableDef());
    SchemaRegistry::Register(Phrase05TableDef());
    SchemaRegistry::Register(Phrase06TableDef());
    SchemaRegistry::Register(Phrase07TableDef());
    SchemaRegistry::Register(BomTableDef());
    SchemaRegistry::Register(Pic1TableDef());
    SchemaRegistry::Register(Pic2TableDef());
    for (const TableDef& t : PostalTableDefs()) SchemaRegistry::Register(t);
}
