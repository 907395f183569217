// Internal: what the server connection's files share over libpq (pgconnection.h).
#pragma once

#include <libpq-fe.h>

#include <QByteArray>
#include <vector>

namespace zelvar::db::pglibpq {

// Every write transaction of every workstation takes this lock first (see pgconnection.h); the
// autonomous tables' writes take the second.
inline constexpr const char* kWriteLock = "SELECT pg_advisory_xact_lock(7303117)";
inline constexpr const char* kAutonomousLock = "SELECT pg_advisory_xact_lock(7303118)";

// The connection's one cursor.
inline constexpr const char* kCursor = "zelvar_cursor";

struct Result {
    PGresult* r;
    explicit Result(PGresult* p) : r(p) {}
    ~Result() { PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    bool ok() const {
        const auto s = PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
};

// The values of a statement as libpq takes them; a missing or null value is NULL.
struct Values {
    std::vector<const char*> v;
    std::vector<int> lengths;
    std::vector<int> formats;
    Values(int n, const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
           const std::vector<int>& fmts)
        : v(static_cast<size_t>(n), nullptr),
          lengths(static_cast<size_t>(n), 0),
          formats(static_cast<size_t>(n), 0) {
        for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
            if (k < values.size() && !(k < nulls.size() && nulls[k])) {
                v[k] = values[k].constData();
                lengths[k] = static_cast<int>(values[k].size());
                formats[k] = k < fmts.size() ? fmts[k] : 0;
            }
        }
    }
};

// Clears every result of a pipeline but the one at index: that one (null past the end) is the
// caller's to tell and clear.
inline PGresult* keepOnly(std::vector<PGresult*>& results, size_t index) {
    for (size_t i = 0; i < results.size(); ++i)
        if (i != index) PQclear(results[i]);
    return index < results.size() ? results[index] : nullptr;
}

}  // namespace zelvar::db::pglibpq
