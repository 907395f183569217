// Packing of the company database: the five groups of tables the packing dialog offers and the
// run that rebuilds their indexes and rewrites the database files without their free pages
// (SQLite's REINDEX and VACUUM). A file is packed only when no other connection, of this program
// or of another workstation, has it open: the check is the engine's own (leaving the write-ahead
// journal needs every other connection gone), made before anything is written.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct TPackGroup {
    QString box;      // the check box's component name
    QString caption;  // its caption
    QString status;   // the status text while its tables are packed
    QStringList tables;
};

// In the order the run packs them.
const std::vector<TPackGroup>& PackGroups();

enum class TPackOutcome { Packed, InUse };

// What a user who asks to pack a database on a server is told (an empty folder refuses).
QString ServerPackMessage();

// Packs the tables of the groups (indexes into PackGroups) in folder's database; progress is told
// the group in work and the tables of it done. Every connection of this process must be released
// first (TDatabase::ReleaseAll). InUse: another connection holds a file, nothing was changed. An
// engine failure is raised as EDatabaseError; the files keep their rows (VACUUM is all or
// nothing).
TPackOutcome PackDatabase(const QString& folder, const std::vector<int>& groups,
                          const std::function<void(int group, int done, int total)>& progress = {});
