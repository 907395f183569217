// A statement prepared on the raw SQLite handle, bound by name and stepped with every column read
// into a C++ value: the in-process limit the report benchmarks compare their layer against.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <stdexcept>
#include <string>

#include "core/boundstatement.h"

// Binds a statement's values by name and steps it, reading every column into a C++ value.
class RawStatement {
  public:
    RawStatement(sqlite3* db, const QString& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~RawStatement() { sqlite3_finalize(s_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    void bind(const BoundParams& params) {
        for (const auto& [name, value] : params) {
            const int i = sqlite3_bind_parameter_index(s_, (":" + name).toUtf8().constData());
            if (i == 0) continue;
            if (value.typeId() == QMetaType::QString) {
                const QByteArray u = value.toString().toUtf8();
                sqlite3_bind_text(s_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::Double) {
                sqlite3_bind_double(s_, i, value.toDouble());
            } else if (value.isValid() && !value.isNull()) {
                sqlite3_bind_int64(s_, i, value.toLongLong());
            }
        }
    }
    // Every row, every column; the rows read.
    long run() {
        long rows = 0;
        int rc;
        while ((rc = sqlite3_step(s_)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s_); ++c) {
                switch (sqlite3_column_type(s_, c)) {
                    case SQLITE_INTEGER:
                        benchmark::DoNotOptimize(sqlite3_column_int64(s_, c));
                        break;
                    case SQLITE_FLOAT:
                        benchmark::DoNotOptimize(sqlite3_column_double(s_, c));
                        break;
                    case SQLITE_TEXT: {
                        const auto* t = sqlite3_column_text(s_, c);
                        std::string v(reinterpret_cast<const char*>(t),
                                      size_t(sqlite3_column_bytes(s_, c)));
                        benchmark::DoNotOptimize(v);
                        break;
                    }
                    default:
                        break;
                }
            }
            ++rows;
        }
        sqlite3_reset(s_);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        return rows;
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};
