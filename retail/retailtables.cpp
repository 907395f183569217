// The retail store tables: fields in stored order, keys, indexes and seed rows. The slip header
// carries a unique index on its number, which the numbering retry relies on; a shift number is
// unique per counter, so two tills signing in at once never share one.
#include "retail/retailtables.h"

#include "platform/db/schemaregistry.h"

TableDef ReceivecounterTableDef() {
    TableDef t;
    t.name = QStringLiteral("RECEIVECOUNTER");
    t.fields = {
        {"Id", ftSmallint},
        {"Name", ftString, 20},
        {"Remark", ftString, 40},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("Id"), ixPrimary)};
    t.seedSql = {
        QStringLiteral("INSERT INTO RECEIVECOUNTER (Id, Name) VALUES (0, '收銀台')"),
        QStringLiteral("INSERT INTO RECEIVECOUNTER (Id, Name) VALUES (1, '補單台')"),
    };
    return t;
}

TableDef RetailuTableDef() {
    TableDef t;
    t.name = QStringLiteral("RETAILU");
    t.fields = {
        {"SQNO", ftAutoInc},      {"RETAILID", ftFloat}, {"STARTDATE", ftString, 10},
        {"USERID", ftString, 10}, {"MONEYA", ftFloat},   {"PREVID", ftFloat},
        {"PREVMONEY", ftFloat},   {"NOTE", ftMemo},      {"STARTTIME", ftString, 10},
        {"STOREID", ftFloat},     {"PREVSALE", ftFloat}, {"CounterId", ftInteger},
    };
    t.indexes = {
        IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
        IndexDef(QStringLiteral("PK_RETAILU"), QStringLiteral("CounterId;RETAILID"), ixUnique)};
    return t;
}

TableDef ChangeaTableDef() {
    TableDef t;
    t.name = QStringLiteral("CHANGEA");
    t.fields = {
        {"SQNO", ftAutoInc},          {"RETAILID", ftFloat},     {"CHANGEID", ftFloat},
        {"CHANGEDATE", ftString, 10}, {"SUBJECT", ftString, 10}, {"AGREEID", ftString, 10},
        {"INMONEY", ftFloat},         {"OUTMONEY", ftFloat},     {"REMARK", ftString, 30},
        {"CHANGETIME", ftString, 10}, {"NOTE", ftMemo},          {"MoneyTypeID", ftString, 2},
        {"CounterId", ftInteger},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("CHANGEA_IDX1"), QStringLiteral("RETAILID")),
                 IndexDef(QStringLiteral("Chcr_Indxe"), QStringLiteral("CounterId;RETAILID"))};
    return t;
}

TableDef RetailsTableDef() {
    TableDef t;
    t.name = QStringLiteral("RETAILS");
    t.fields = {
        {"SQNO", ftAutoInc},
        {"RETAILID", ftFloat},
        {"SALENO", ftString, 10},
        {"OLDSALENO", ftString, 10},
        {"NEWSALENO", ftString, 10},
        {"SALEDATE", ftString, 10},
        {"CUSTOMTYPE", ftString, 8},
        {"UNIFORM", ftString, 8},
        {"MONEYA", ftFloat},
        {"DISCOUNT", ftFloat},
        {"TAX", ftFloat},
        {"FREEMONEY", ftFloat},
        {"MONEY1", ftFloat},
        {"MONEY2", ftFloat},
        {"MONEY3", ftFloat},
        {"MONEY4", ftFloat},
        {"MONEY5", ftFloat},
        {"MONEY6", ftFloat},
        {"MONEY7", ftFloat},
        {"MONEY8", ftFloat},
        {"MONEY9", ftFloat},
        {"NOTE", ftMemo},
        {"STOREID", ftFloat},
        {"SALENAME", ftString, 12},
        {"SALETIME", ftString, 10},
        {"TIMENO", ftFloat},
        {"SalesID", ftFloat},
        {"CounterId", ftInteger},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_RETAILS"), QStringLiteral("SALENO"), ixUnique),
                 IndexDef(QStringLiteral("RETAILS_IDX1"), QStringLiteral("RETAILID")),
                 IndexDef(QStringLiteral("PX_SALEDATE"), QStringLiteral("SALEDATE")),
                 IndexDef(QStringLiteral("Rscr_Index"), QStringLiteral("CounterId;RETAILID"))};
    return t;
}

TableDef RetailssTableDef() {
    TableDef t;
    t.name = QStringLiteral("RETAILSS");
    t.fields = {
        {"SQNO", ftAutoInc},      {"RETAILID", ftFloat},     {"SALENO", ftString, 10},
        {"GOODSID", ftFloat},     {"GOODSNO", ftString, 13}, {"GOODSCOST", ftFloat},
        {"PRICE", ftFloat},       {"QTY", ftFloat},          {"MONEYA", ftFloat},
        {"PERCENT", ftFloat},     {"NOTE", ftString, 12},    {"GOODSTYPE", ftString, 1},
        {"CounterId", ftInteger}, {"SubNo", ftInteger},      {"SQ1", ftInteger},
        {"SQ2", ftInteger},
    };
    // The lines of one slip are read in entry order by (SALENO, SQ1).
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("Rss_Index1"), QStringLiteral("SQ1;SQ2")),
                 IndexDef(QStringLiteral("RETAILSS_IDX1"), QStringLiteral("SALENO;SQ1")),
                 // A goods' movement list reads its store sales by goods.
                 IndexDef(QStringLiteral("RETAILSS_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

// Keyed by counter, shift and hand-over number: two counters whose shifts carry the same number
// each keep their own hand-overs.
TableDef TurnoverTableDef() {
    TableDef t;
    t.name = QStringLiteral("TURNOVER");
    t.fields = {
        {"RETAILID", ftFloat},      {"TurnId", ftFloat},        {"TurnDate", ftString, 10},
        {"TurnTime", ftString, 10}, {"ShouldMoney", ftFloat},   {"RealMoney", ftFloat},
        {"BalMoney", ftFloat},      {"TraMoney", ftFloat},      {"HoldMoney", ftFloat},
        {"SaMoney", ftFloat},       {"MoMoney", ftFloat},       {"CMoney", ftFloat},
        {"VMoney", ftFloat},        {"BMoney", ftFloat},        {"OMoney", ftFloat},
        {"CheckC1", ftFloat},       {"CheckC2", ftFloat},       {"CheckC3", ftFloat},
        {"CheckC4", ftFloat},       {"CheckC5", ftFloat},       {"CheckC6", ftFloat},
        {"CheckC7", ftFloat},       {"CheckVisa", ftFloat},     {"CheckBill", ftFloat},
        {"CheckOther", ftFloat},    {"TurnName", ftString, 10}, {"CounterId", ftInteger},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("CounterId;RETAILID;TurnId"), ixPrimary)};
    return t;
}

TableDef Phrase08TableDef() {
    TableDef t;
    t.name = QStringLiteral("PHRASE08");
    t.fields = {
        {"Id", ftSmallint},
        {"Subject", ftString, 10},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("Id"), ixPrimary)};
    t.seedSql = {
        QStringLiteral("INSERT INTO PHRASE08 (Id, Subject) VALUES (1, '收入現金')"),
        QStringLiteral("INSERT INTO PHRASE08 (Id, Subject) VALUES (2, '支出現金')"),
        QStringLiteral("INSERT INTO PHRASE08 (Id, Subject) VALUES (3, '收入刷卡')"),
        QStringLiteral("INSERT INTO PHRASE08 (Id, Subject) VALUES (4, '收入支票')"),
    };
    return t;
}

TableDef Phrase09TableDef() {
    TableDef t;
    t.name = QStringLiteral("PHRASE09");
    t.fields = {
        {"Id", ftString, 2},
        {"Name", ftString, 10},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("Id"), ixPrimary)};
    t.seedSql = {
        QStringLiteral("INSERT INTO PHRASE09 (Id, Name) VALUES ('B', '票據')"),
        QStringLiteral("INSERT INTO PHRASE09 (Id, Name) VALUES ('C', '現金')"),
        QStringLiteral("INSERT INTO PHRASE09 (Id, Name) VALUES ('O', '其他')"),
        QStringLiteral("INSERT INTO PHRASE09 (Id, Name) VALUES ('V', '刷卡')"),
    };
    return t;
}

void RegisterRetailTables() {
    SchemaRegistry::Register(ReceivecounterTableDef());
    SchemaRegistry::Register(RetailuTableDef());
    SchemaRegistry::Register(ChangeaTableDef());
    SchemaRegistry::Register(RetailsTableDef());
    SchemaRegistry::Register(RetailssTableDef());
    SchemaRegistry::Register(TurnoverTableDef());
    SchemaRegistry::Register(Phrase08TableDef());
    SchemaRegistry::Register(Phrase09TableDef());
}
