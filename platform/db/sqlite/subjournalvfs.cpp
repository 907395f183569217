// Internal: the undo of statements and savepoints kept in memory up to a bound.
#include "platform/db/sqlite/subjournalvfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace zelvar::db {
namespace {

sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs vfs;

// One undo file: its bytes in memory, or (past the bound) the system's temporary file.
struct UndoFile {
    sqlite3_file base;
    std::vector<unsigned char>* bytes;
    sqlite3_file* spilled;
    int flags;
};

UndoFile* undo(sqlite3_file* f) { return reinterpret_cast<UndoFile*>(f); }

// Moves the bytes to a temporary file of the system's; the memory is freed only once they are
// all there, so a failure keeps the file usable as it was.
int spill(UndoFile* u) {
    auto* file =
        static_cast<sqlite3_file*>(std::calloc(1, static_cast<size_t>(systemVfs->szOsFile)));
    if (!file) return SQLITE_IOERR_NOMEM;
    int out = 0;
    int rc = systemVfs->xOpen(systemVfs, nullptr, file, u->flags, &out);
    // In pieces: the system's file cuts a write at 128 KiB and calls the rest a full disk.
    constexpr size_t kPiece = 64 * 1024;
    for (size_t at = 0; rc == SQLITE_OK && at < u->bytes->size(); at += kPiece)
        rc = file->pMethods->xWrite(file, u->bytes->data() + at,
                                    static_cast<int>(std::min(kPiece, u->bytes->size() - at)),
                                    static_cast<sqlite3_int64>(at));
    if (rc != SQLITE_OK) {
        if (file->pMethods) file->pMethods->xClose(file);
        std::free(file);
        return rc;
    }
    delete u->bytes;
    u->bytes = nullptr;
    u->spilled = file;
    return SQLITE_OK;
}

int undoClose(sqlite3_file* f) {
    UndoFile* u = undo(f);
    int rc = SQLITE_OK;
    if (u->spilled) {
        rc = u->spilled->pMethods->xClose(u->spilled);
        std::free(u->spilled);
    }
    delete u->bytes;
    u->bytes = nullptr;
    u->spilled = nullptr;
    return rc;
}

int undoRead(sqlite3_file* f, void* to, int amount, sqlite3_int64 offset) {
    UndoFile* u = undo(f);
    if (u->spilled) return u->spilled->pMethods->xRead(u->spilled, to, amount, offset);
    const auto size = static_cast<sqlite3_int64>(u->bytes->size());
    const sqlite3_int64 have = std::clamp<sqlite3_int64>(size - offset, 0, amount);
    if (have > 0) std::memcpy(to, u->bytes->data() + offset, static_cast<size_t>(have));
    if (have == amount) return SQLITE_OK;
    // A short read fills the rest with zeros, as the system's files do.
    std::memset(static_cast<unsigned char*>(to) + have, 0, static_cast<size_t>(amount - have));
    return SQLITE_IOERR_SHORT_READ;
}

int undoWrite(sqlite3_file* f, const void* from, int amount, sqlite3_int64 offset) {
    UndoFile* u = undo(f);
    if (!u->spilled && offset + amount > SubjournalVfs::kMemoryBytes) {
        const int rc = spill(u);
        if (rc != SQLITE_OK) return rc;
    }
    if (u->spilled) return u->spilled->pMethods->xWrite(u->spilled, from, amount, offset);
    const auto end = static_cast<size_t>(offset + amount);
    try {
        if (u->bytes->size() < end) u->bytes->resize(end);
    } catch (const std::bad_alloc&) {
        return SQLITE_IOERR_NOMEM;
    }
    std::memcpy(u->bytes->data() + offset, from, static_cast<size_t>(amount));
    return SQLITE_OK;
}

int undoTruncate(sqlite3_file* f, sqlite3_int64 size) {
    UndoFile* u = undo(f);
    if (u->spilled) return u->spilled->pMethods->xTruncate(u->spilled, size);
    if (static_cast<sqlite3_int64>(u->bytes->size()) > size)
        u->bytes->resize(static_cast<size_t>(size));
    return SQLITE_OK;
}

// Undo never needs to reach the disk: it is gone with the transaction.
int undoSync(sqlite3_file*, int) { return SQLITE_OK; }

int undoFileSize(sqlite3_file* f, sqlite3_int64* size) {
    UndoFile* u = undo(f);
    if (u->spilled) return u->spilled->pMethods->xFileSize(u->spilled, size);
    *size = static_cast<sqlite3_int64>(u->bytes->size());
    return SQLITE_OK;
}

int undoLock(sqlite3_file*, int) { return SQLITE_OK; }

int undoCheckReservedLock(sqlite3_file*, int* out) {
    *out = 0;
    return SQLITE_OK;
}

int undoFileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }

int undoSectorSize(sqlite3_file*) { return 4096; }

int undoDeviceCharacteristics(sqlite3_file*) { return 0; }

const sqlite3_io_methods undoMethods = {
    1,
    undoClose,
    undoRead,
    undoWrite,
    undoTruncate,
    undoSync,
    undoFileSize,
    undoLock,
    undoLock,
    undoCheckReservedLock,
    undoFileControl,
    undoSectorSize,
    undoDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (!(flags & SQLITE_OPEN_SUBJOURNAL))
        return systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
    UndoFile* u = undo(file);
    u->bytes = new (std::nothrow) std::vector<unsigned char>();
    u->spilled = nullptr;
    u->flags = flags;
    if (!u->bytes) {
        u->base.pMethods = nullptr;
        return SQLITE_IOERR_NOMEM;
    }
    u->base.pMethods = &undoMethods;
    if (outFlags) *outFlags = flags;
    return SQLITE_OK;
}

}  // namespace

const char* SubjournalVfs::name() {
    static std::once_flag once;
    std::call_once(once, [] {
        systemVfs = sqlite3_vfs_find(nullptr);
        // Everything but opening an undo file is the system's own.
        vfs = *systemVfs;
        vfs.zName = "zelvar-undo-in-memory";
        vfs.szOsFile = std::max(systemVfs->szOsFile, static_cast<int>(sizeof(UndoFile)));
        vfs.pNext = nullptr;
        vfs.xOpen = open;
        sqlite3_vfs_register(&vfs, 0);
    });
    return vfs.zName;
}

}  // namespace zelvar::db
