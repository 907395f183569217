// Shared enumerations and small value types of the database layer (platform/db).
//
// The layer is a stand-in for the desktop database engine the program was first written against:
// aliases, connections, tables and queries behaving as cursors with fields, events and data
// sources, local SQL written as text. It runs over SQLite's C API. Names follow the original
// engine's so that the forms and rules read almost line for line.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

// Declared field types. Each keeps its meaning in our catalog (see tabledef.h):
//   ftString    alpha n: n bytes of Big5 text; blank is stored as NULL; longer text is cut on Post
//   ftSmallint  short (16-bit), ftInteger long (32-bit), ftAutoInc autoincrement (32-bit)
//   ftFloat     number (double), ftCurrency money (double): arithmetic stays floating point
//   ftBoolean   logical
//   ftDate, ftTime, ftDateTime (timestamp)
//   ftMemo      text of any length, ftBlob / ftGraphic binary
enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftAutoInc,
    ftFloat,
    ftCurrency,
    ftBoolean,
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,
    ftBlob,
    ftGraphic,
};

// Where a field's value comes from.
enum TFieldKind { fkData, fkCalculated, fkLookup };

// Dataset states. dsSetKey is entered by SetKey / SetRangeStart / SetRangeEnd (field assignments
// then fill the key buffer); dsCalcFields while OnCalcFields runs; dsFilter while OnFilterRecord
// runs.
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter };

// The action out-parameter of OnPostError / OnEditError / OnDeleteError.
enum TDataAction { daFail, daAbort, daRetry };

// Locate options (combine with |).
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

// Filter options (combine with |).
enum TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = int;

// Index options of IndexDef / TTable::AddIndex (combine with |).
enum TIndexOption {
    ixPrimary = 1,
    ixUnique = 2,
    ixDescending = 4,
    ixCaseInsensitive = 8,
    // Serves a search by the start of a text, whatever its case (LIKE 'abc%'), on either engine;
    // not an order of TTable.
    ixSearch = 16,
};
using TIndexOptions = int;

// Notifications a dataset sends to its data sources (and they to their links / subscribers).
enum TDataEvent {
    deFieldChange,    // a field's value changed; the field is passed
    deRecordChange,   // the current record's values changed (field or nullptr for the whole record)
    deDataSetChange,  // the rows on display changed as a whole (open, refresh, jump, insert, post)
    deDataSetScroll,  // the current record moved (Next, Prior, MoveBy...); info = distance
    deLayoutChange,   // the structure changed (fields added, removed, retyped, shown or hidden)
    deUpdateRecord,   // controls must write their pending edits into the fields now (before Post)
    deUpdateState,    // the state changed (dsBrowse, dsEdit, dsInsert, ...), also open and close
    deCheckBrowseMode,  // the dataset is about to leave an edit state
    deFocusControl,     // TField::FocusControl: the control bound to the field should take focus
    deActiveChange,     // opened or closed (sent together with deUpdateState)
};

// A position in a dataset that survives scrolling: GetBookmark / GotoBookmark. Valid while the row
// exists; an empty bookmark is invalid. Compare with ==.
struct TBookmark {
    std::int64_t rowId = 0;     // row identity (SQLite rowid for tables, row index for queries)
    std::vector<QVariant> key;  // the index key of the row when taken (tables)
    bool valid = false;
    bool operator==(const TBookmark& o) const { return valid == o.valid && rowId == o.rowId; }
    bool IsEmpty() const { return !valid; }
};

// Parses one field type name as table definitions write it and ALTER TABLE:
// "alpha", "A", "CHAR", "number", "N", "FLOAT", "money", "$", "short", "S", "SMALLINT", "long",
// "I", "INTEGER", "autoincrement", "+", "logical", "L", "BOOLEAN", "date", "D", "time", "T",
// "timestamp", "@", "TIMESTAMP", "memo", "M", "blob", "B", "graphic", "G". ftUnknown if none.
TFieldType FieldTypeFromName(const QString& name);
// The catalog name of a type ("alpha", "number", "money", "short", "long", "autoincrement",
// "logical", "date", "time", "timestamp", "memo", "blob", "graphic").
QString FieldTypeName(TFieldType type);
