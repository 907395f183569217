// Table definitions as data: the field and index lists that CreateTable builds a table from, that
// subsystems declare in their tables files, and that our catalog keeps for every table.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/db/dbtypes.h"

struct FieldDef {
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;  // alpha: bytes of Big5; memo: bytes kept in the record (informational)
    bool required = false;
    // Text ordered and compared by its Big5 bytes (names, addresses, notes), in every ORDER BY,
    // range and index of the column; codes and numbers keep the plain order.
    bool big5Order = false;

    FieldDef() = default;
    FieldDef(QString n, TFieldType t, int s = 0, bool req = false)
        : name(std::move(n)), type(t), size(s), required(req) {}
};

struct IndexDef {
    QString name;          // empty for the primary index (as the engine names it)
    QStringList fields;    // in key order; IndexDef("X", "A;B") splits on ';'
    bool primary = false;  // the primary index: unique, and the default order of TTable
    bool unique = false;
    bool caseInsensitive = false;
    bool descending = false;
    bool search = false;  // see ixSearch

    IndexDef() = default;
    IndexDef(QString n, const QString& fieldList, TIndexOptions options = 0);
    TIndexOptions Options() const;
};

// A table with optional seed rows. Seed rows are either SQL statements in the engine's dialect or
// value lists in field order (a shorter list leaves the remaining fields NULL).
struct TableDef {
    QString name;  // without ".db", any case; stored in capitals
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    bool autonomous = false;  // lives in the autonomous file (see database.h)
    QStringList seedSql;
    QList<QVariantList> seedRows;

    const FieldDef* findField(const QString& fieldName) const;  // case-insensitive
    // Declares the named text fields as ordered in Big5 (see FieldDef::big5Order); after the
    // indexes, none of which may hold them.
    void orderInBig5(const QStringList& fieldNames);
    const IndexDef* primaryIndex() const;
};
