// The retail store tables: fields in stored order, keys, document-number indexes and seed
// rows. Document headers carry a unique index on their number, which the numbering retry relies on.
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
    SchemaRegistry::Register(Phrase08TableDef());
    SchemaRegistry::Register(Phrase09TableDef());
}
