// How a program's process keeps the memory it frees, set once at the program's start (it is the
// whole process's allocator, so a library has no business setting it).
#pragma once

#include <malloc.h>

// Freed memory stays with the process. A write that opens SQLite's temporary database (its
// RETURNING, a work table) takes some hundred kilobytes and gives them back at its end; glibc
// returned them to the system each time and the next statement faulted them in again page by
// page, at five times the cost of the statement itself.
inline void KeepFreedMemory() {
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
}
