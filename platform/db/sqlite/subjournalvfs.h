// Internal: the file system the embedded engine opens company files through: the system's own,
// except that the undo a statement or a savepoint keeps stays in memory up to a bound.
#pragma once

namespace zelvar::db {

// SQLite writes a statement's or a savepoint's undo to a file in the temporary folder once it
// passes 64 KiB: in a large shop nearly every save passes it (its index pages lie far apart), and
// making, writing and deleting that file costs the save more than its own pages. Debian 12's
// SQLite fails large statements when its own limit is raised past 128 KiB (it writes the undo
// kept so far in one piece, which the system's file cuts at 128 KiB and calls a full disk), so the
// undo is served from memory here instead, up to kMemoryBytes, and beyond it from a file.
class SubjournalVfs {
  public:
    // The name to open a connection with; the file system is registered on first use.
    static const char* name();

    // Undo beyond this many bytes goes to a file in the temporary folder.
    static constexpr long long kMemoryBytes = 8LL * 1024 * 1024;
};

}  // namespace zelvar::db
