// Builders the tables files write their definitions with, so that each definition reads as its
// name, its columns (as a column list reads in SQL) and its keys, and the steps of filling a
// TableDef stand in one place.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/db/schema/schemaregistry.h"
#include "platform/db/schema/tabledef.h"

namespace tablebuild {

// "NAME type[(size)][ required], ..." in stored order; the types are autoinc, boolean, datetime,
// float, graphic, integer, memo, smallint and string. A list that does not read so is a fault of
// the program, stopped at registration, before any table is made from it.
inline std::vector<FieldDef> Columns(const char* list) {
    static const QHash<QString, TFieldType> kTypes = {
        {QStringLiteral("autoinc"), ftAutoInc},   {QStringLiteral("boolean"), ftBoolean},
        {QStringLiteral("datetime"), ftDateTime}, {QStringLiteral("float"), ftFloat},
        {QStringLiteral("graphic"), ftGraphic},   {QStringLiteral("integer"), ftInteger},
        {QStringLiteral("memo"), ftMemo},         {QStringLiteral("smallint"), ftSmallint},
        {QStringLiteral("string"), ftString}};
    std::vector<FieldDef> out;
    for (const QString& column : QString::fromUtf8(list).split(QLatin1Char(','))) {
        const QStringList words = column.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString type = words.value(1);
        int size = 0;
        bool sized = true;
        if (const qsizetype open = type.indexOf(QLatin1Char('(')); open > 0 && type.endsWith(')')) {
            size = type.mid(open + 1, type.size() - open - 2).toInt(&sized);
            type.truncate(open);
        }
        const bool required = words.size() == 3 && words[2] == QLatin1String("required");
        if (words.size() < 2 || (words.size() == 3 && !required) || words.size() > 3 || !sized ||
            !kTypes.contains(type))
            qFatal("Column \"%s\" of a table definition does not read as NAME type[(size)]",
                   qUtf8Printable(column.trimmed()));
        out.emplace_back(words[0], kTypes.value(type), size, required);
    }
    return out;
}

inline IndexDef Primary(const QString& fields) { return IndexDef(QString(), fields, ixPrimary); }
inline IndexDef Index(const QString& name, const QString& fields, TIndexOptions options = 0) {
    return IndexDef(name, fields, options);
}
// A search box's index: finds the rows whose text starts with what was typed, in any case.
inline IndexDef Search(const QString& name, const QString& field) {
    return IndexDef(name, field, ixSearch);
}
// The fields of table a query dialog finds by their start (its number, its partner's number, its
// invoice number), each with a search key named after the table, after keys.
inline std::vector<IndexDef> Searched(std::vector<IndexDef> keys, const QString& table,
                                      std::initializer_list<const char*> fields) {
    for (const char* f : fields)
        keys.push_back(
            Search(table + QLatin1Char('_') + QLatin1String(f) + QStringLiteral("_SEARCH"),
                   QLatin1String(f)));
    return keys;
}
// Document headers carry one on their number: the numbering retry relies on it.
inline IndexDef Unique(const QString& name, const QString& fields) {
    return IndexDef(name, fields, ixUnique);
}

// The keys of a document's goods lines: the lines of one document by its number, and a goods'
// movement list by the goods.
inline std::vector<IndexDef> GoodsLineKeys(const QString& table, const QString& noField) {
    return {Primary("SQNO"), Index(table + "_IDX1", noField), Index(table + "_GOODSID", "GOODSID")};
}

inline TableDef Table(const QString& name, std::vector<FieldDef> fields,
                      std::vector<IndexDef> indexes) {
    TableDef t;
    t.name = name;
    t.fields = std::move(fields);
    t.indexes = std::move(indexes);
    return t;
}

// A folder's tables registered in order.
inline void Register(std::initializer_list<TableDef> tables) {
    for (const TableDef& t : tables) SchemaRegistry::Register(t);
}

}  // namespace tablebuild
