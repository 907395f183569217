// Backup and restore of a database folder (BENCH_BACKUP_MB megabytes, 1 GB unless set) through
// the archive against zlib alone on one core doing the same job: read, deflate each 16 KB chunk
// at the same level, write; and read, inflate, write. The all-cores cases run on the cores found
// free when they start (their label says how many), where a case on N cores aims at 1.5/N of
// zlib's time on one.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "maintenance/databasesnapshot.h"
#include "maintenance/qvbackupfile.h"
#include "platform/db/database.h"

namespace {

struct Folder {
    QTemporaryDir dir;
    QString data, dbFile, archive;
    Folder() {
        data = dir.path() + "/data";
        dbFile = data + "/" + TDatabase::DatabaseFileName();
        archive = dir.path() + "/bench.bck";
        TDatabase::CreateDatabase(data);
        TDatabase::ReleaseAll();
        const qint64 megabytes = qEnvironmentVariableIntValue("BENCH_BACKUP_MB") > 0
                                     ? qEnvironmentVariableIntValue("BENCH_BACKUP_MB")
                                     : 1024;
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(dbFile).constData(), &db);
        sqlite3_exec(db,
                     "PRAGMA synchronous=OFF; CREATE TABLE LINES(ID INTEGER PRIMARY KEY, "
                     "GOODSID TEXT, QTY REAL, NOTE TEXT); BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO LINES(GOODSID, QTY, NOTE) VALUES (?, ?, ?)", -1, &st,
                           nullptr);
        // Rows like a shop's: repeated words and numbers with some noise, about 3:1 compressible.
        std::mt19937 rng(42);
        static const char* words[] = {"GOODS", "台北門市", "STOCK", "銷貨", "0012", "規格"};
        const qint64 rows = megabytes * 1024 * 1024 / 300;
        for (qint64 i = 0; i < rows; ++i) {
            QByteArray note;
            while (note.size() < 200) {
                note += words[rng() % 6];
                note += QByteArray::number(int(rng() % 100000));
            }
            const QByteArray goods = "G" + QByteArray::number(int(rng() % 50000));
            sqlite3_bind_text(st, 1, goods.constData(), int(goods.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 2, double(rng() % 1000) / 4);
            sqlite3_bind_text(st, 3, note.constData(), int(note.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

// The cores idle over half a second (from /proc/stat), at least one: the all-cores cases run
// on as many threads, since cores busy with other work would time that work, not the
// archive's. Found once, before the first such case.
int cores() {
    static const int free = [] {
        const int all = std::max(1, int(std::thread::hardware_concurrency()));
        // Busy and idle ticks of all cores so far.
        auto ticks = [] {
            std::ifstream stat("/proc/stat");
            std::string cpu;
            unsigned long long v[8] = {}, busy = 0, idle = 0;
            stat >> cpu;
            for (int i = 0; i < 8 && (stat >> v[i]); ++i) (i == 3 || i == 4 ? idle : busy) += v[i];
            return std::pair{busy, idle};
        };
        const auto [busy0, idle0] = ticks();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto [busy1, idle1] = ticks();
        const double spent = double(busy1 - busy0 + idle1 - idle0);
        if (spent <= 0) return all;
        return std::clamp(int(all * double(idle1 - idle0) / spent), 1, all);
    }();
    return free;
}

std::string coresLabel(int threads) {
    return "cores " + std::to_string(threads) + " of " +
           std::to_string(std::max(1, int(std::thread::hardware_concurrency()))) + " free";
}

void layerBackup(benchmark::State& state, bool allCores) {
    const int threads = allCores ? cores() : 1;
    Folder& f = folder();
    for (auto _ : state) {
        TQvBackupFile c;
        c.Threads = threads;
        c.CompressionLevel = clDefault;
        const DatabaseSnapshot snapshot(f.data);
        snapshot.applyTo(c);
        if (!c.Backup({f.data + "/*.*"}, f.archive)) state.SkipWithError("backup failed");
    }
    if (allCores) state.SetLabel(coresLabel(threads));
}

// zlib alone, one core: the same bytes, chunk by chunk, at the same level.
void rawBackup(benchmark::State& state) {
    Folder& f = folder();
    for (auto _ : state) {
        QFile in(f.dbFile), out(f.dir.path() + "/raw.z");
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        z_stream z{};
        deflateInit(&z, Z_DEFAULT_COMPRESSION);
        QByteArray raw(16384, '\0'), packed(16384, '\0');
        for (qint64 got; (got = in.read(raw.data(), raw.size())) > 0;) {
            deflateReset(&z);
            z.next_in = reinterpret_cast<Bytef*>(raw.data());
            z.avail_in = uInt(got);
            z.next_out = reinterpret_cast<Bytef*>(packed.data());
            z.avail_out = uInt(packed.size());
            if (deflate(&z, Z_FINISH) == Z_STREAM_END)
                out.write(packed.constData(), qint64(z.total_out));
            else
                out.write(raw.constData(), got);
        }
        deflateEnd(&z);
    }
}

void layerRestore(benchmark::State& state) {
    Folder& f = folder();
    for (auto _ : state) {
        TQvBackupFile c;
        c.Threads = cores();
        if (!c.Restore(f.archive, f.dir.path() + "/restored"))
            state.SkipWithError("restore failed");
    }
    state.SetLabel(coresLabel(cores()));
}

// zlib alone, one core: every chunk of the same archive inflated and written.
void rawRestore(benchmark::State& state) {
    Folder& f = folder();
    for (auto _ : state) {
        QFile in(f.archive), out(f.dir.path() + "/raw.out");
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        auto i32 = [&] {
            qint32 v = 0;
            in.read(reinterpret_cast<char*>(&v), 4);
            return v;
        };
        in.seek(i32() + 12);  // title, totals
        z_stream z{};
        inflateInit(&z);
        QByteArray packed, plain(16384, '\0');
        for (qint32 n = i32(); n > 0; n = i32()) {
            in.seek(in.pos() + n + 4 + 4);  // name, date-time, marker
            for (qint32 len = i32(); len != 0; len = i32()) {
                packed = in.read(std::abs(len));
                if (len < 0) {
                    out.write(packed);
                    continue;
                }
                inflateReset(&z);
                z.next_in = reinterpret_cast<Bytef*>(packed.data());
                z.avail_in = uInt(packed.size());
                z.next_out = reinterpret_cast<Bytef*>(plain.data());
                z.avail_out = uInt(plain.size());
                inflate(&z, Z_FINISH);
                out.write(plain.constData(), qint64(z.total_out));
            }
        }
        inflateEnd(&z);
    }
}

void BM_layer_backup_1core(benchmark::State& s) { layerBackup(s, false); }
void BM_layer_backup_allcores(benchmark::State& s) { layerBackup(s, true); }

}  // namespace

BENCHMARK(BM_layer_backup_1core)
    ->Name("layer/backup_1core")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(rawBackup)
    ->Name("raw/backup_1core")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_layer_backup_allcores)
    ->Name("layer/backup_allcores")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(rawBackup)
    ->Name("raw/backup_allcores")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(layerRestore)
    ->Name("layer/restore_allcores")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(rawRestore)
    ->Name("raw/restore_allcores")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
