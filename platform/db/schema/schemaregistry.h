// SchemaRegistry: the tables every subsystem declares (core/, basicdata/, ... each registers its
// TableDefs with seed rows). CreateMissing creates every registered table a database lacks and
// puts in its seed rows; the tests use it. Upgrade, run by the program on every start, brings a
// database of any older program forward without losing a row: it does what CreateMissing does,
// adds the registered fields and indexes an existing table lacks, rebuilds tables whose length
// checks an older program made (catalog.h), changes a server's older text columns to "C" in place,
// and stamps the files with this program's schema version.
//
// Registration from a subsystem's tables file:
//   static const bool registered = SchemaRegistry::Register(TableDef{...});
// or an explicit function the program calls at start.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/db/schema/tabledef.h"

class TDatabase;

class SchemaRegistry {
  public:
    static bool Register(const TableDef& def);  // replaces a table of the same name
    static void Unregister(const QString& name);
    static void Clear();
    static const TableDef* Find(const QString& name);
    static std::vector<TableDef> Tables();
    // Creates the registered tables that do not exist on db and seeds them; returns their names.
    static QStringList CreateMissing(TDatabase& db);
    // The same on a folder's database (creates the database files when createDatabase is true).
    static QStringList CreateMissing(const QString& folder, bool createDatabase);
    // Called inside the upgrade's transaction, before it commits, with the fields it added to
    // existing tables ("TABLE.FIELD", capitals): what gives them their first values is then part
    // of the same all-or-nothing step. Statements on db's connection run inside it.
    using AddedFieldsHook = std::function<void(const QStringList& added)>;
    // Upgrades the database of db or of a folder (never creating it); returns the tables made or
    // changed. All or nothing per file: on failure the files are as they were. prepare runs first
    // inside the same transaction, when there is anything to upgrade: it mends rows that an index
    // about to be made unique would refuse. A registered index stored under its name in another
    // shape (not unique, other fields) is made again as registered; rows that break a unique
    // index fail the upgrade with a message naming the index and its table.
    static QStringList Upgrade(TDatabase& db, const AddedFieldsHook& filled = {},
                               const std::function<void()>& prepare = {});
    static QStringList Upgrade(const QString& folder);
};
