// The database layer against raw SQLite statements on the same file, in one run. Each case is a
// pair, layer/<case> and raw/<case>; bench/run prints their ratio.
//   open_first100  open a 1,000,000-row table in an index order and read 100 rows
//   scan           read every row and field of it
//   append         100,000 appends in one transaction
//   findkey        10,000 FindKey on an index
//   locate         10,000 Locate on an indexed field
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <cstdio>
#include <memory>
#include <random>

#include "bench/benchfolder.h"
#include "bench/benchmain.h"
#include "platform/db/dataset/table.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kAppends = 100000;
constexpr int kLookups = 10000;

// One database folder with BIG (1,000,000 rows) for the whole run.
struct Fixture : BenchFolder {
    std::vector<QString> keys;  // GOODSNO values to look up, in random order

    // Builds BIG and APPENDED through the layer, so both get the same seven fields and two indexes
    // and the layer knows them. Then it fills only BIG, over the raw handle, inside a single
    // transaction. APPENDED is left empty here; the append cases empty it again before each
    // iteration.
    Fixture() {
        for (const char* name : {"BIG", "APPENDED"}) {
            TTable t;
            t.SetDatabaseName("ZELVAR");
            t.SetTableName(name);
            t.FieldDefs() = {
                {"GOODSID", ftFloat},  {"GOODSNO", ftString, 13}, {"GOODSNAME", ftString, 30},
                {"PRICE", ftFloat},    {"QTY", ftFloat},          {"GOODSTYPE", ftString, 1},
                {"NOTE", ftString, 20}};
            t.IndexDefs() = {IndexDef("", "GOODSID", ixPrimary),
                             IndexDef("PM_GOODNO", "GOODSNO", ixUnique)};
            t.CreateTable();
        }
        sqlite3_exec(raw, "PRAGMA synchronous=FULL; PRAGMA cache_size=-16384", nullptr, nullptr,
                     nullptr);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO BIG VALUES (?,?,?,?,?,?,?)", -1, &ins, nullptr);
        // The fixed seed makes the shuffle of keys below the same on every run, so layer and raw
        // look keys up in the same order each time.
        std::mt19937 rng(42);
        for (int i = 1; i <= kRows; ++i) {
            char no[16], name[32];
            // Numbers in an order of their own, so the two indexes differ.
            std::snprintf(no, sizeof no, "G%09u", static_cast<unsigned>((i * 7919L) % 1000003));
            std::snprintf(name, sizeof name, "goods name %d", i);
            sqlite3_bind_double(ins, 1, i);
            sqlite3_bind_text(ins, 2, no, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 4, i * 1.25);
            sqlite3_bind_double(ins, 5, i % 97);
            // Rows whose i is a multiple of 3 get "B"; all others get "N". NOTE is left NULL on
            // every row.
            sqlite3_bind_text(ins, 6, i % 3 ? "N" : "B", -1, SQLITE_STATIC);
            sqlite3_bind_null(ins, 7);
            sqlite3_step(ins);
            sqlite3_reset(ins);
            // Every 100th row is kept: i=100, 200, and so on up to 1,000,000. That gives exactly
            // kLookups keys, and every one of them exists in BIG.
            if (i % 100 == 0 && keys.size() < kLookups) keys.push_back(QString::fromLatin1(no));
        }
        sqlite3_finalize(ins);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        std::shuffle(keys.begin(), keys.end(), rng);
    }
};

// The function-local static builds the million-row folder on the first call and keeps it until the
// program exits. Each case calls this before its timed loop, so the setup never counts in a
// measurement.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Reads a column the way a Qt program using the raw API does: numbers as double, text into a
// QString (the form the program holds text in; the layer hands out the same).
inline void touchColumn(sqlite3_stmt* s, int c, double& sum, size_t& bytes) {
    // Integers are read as double too. NULL, as in NOTE, falls to the default branch and adds
    // nothing to either total.
    switch (sqlite3_column_type(s, c)) {
        case SQLITE_FLOAT:
        case SQLITE_INTEGER:
            sum += sqlite3_column_double(s, c);
            break;
        case SQLITE_TEXT: {
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                  sqlite3_column_bytes(s, c));
            // QString::size counts UTF-16 code units. The layer side adds AsString().size(), so
            // both sides count text the same way.
            bytes += static_cast<size_t>(text.size());
            break;
        }
        default:
            break;
    }
}

// Every field of the current record, as business code reads them.
void readFields(TDataSet& t, double& sum, size_t& bytes) {
    for (TField* f : t.Fields()) {
        if (f->IsNumeric())
            sum += f->AsFloat();
        else
            bytes += static_cast<size_t>(f->AsString().size());
    }
}

// ---- open_first100 ------------------------------------------------------------------------

void layerOpenFirst100(benchmark::State& state) {
    // Touching the fixture first keeps its one-time construction out of the first timed iteration.
    fixture();
    for (auto _ : state) {
        double sum = 0;
        size_t bytes = 0;
        // The table is created, opened and closed inside the loop, so the cost of opening is part
        // of each measurement.
        TTable t;
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("BIG");
        // PM_GOODNO orders the rows by GOODSNO, which matches the raw side's ORDER BY GOODSNO.
        t.SetIndexName("PM_GOODNO");
        t.Open();
        for (int i = 0; i < 100 && !t.Eof(); ++i) {
            readFields(t, sum, bytes);
            t.Next();
        }
        t.Close();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(bytes);
    }
}

void rawOpenFirst100(benchmark::State& state) {
    sqlite3* db = fixture().raw;
    for (auto _ : state) {
        double sum = 0;
        size_t bytes = 0;
        sqlite3_stmt* s = nullptr;
        // The statement is prepared on every iteration, which is the raw counterpart of opening
        // the table each time. The 7 in the loop below is BIG's field count.
        sqlite3_prepare_v2(db, "SELECT * FROM BIG ORDER BY GOODSNO", -1, &s, nullptr);
        for (int i = 0; i < 100 && sqlite3_step(s) == SQLITE_ROW; ++i)
            for (int c = 0; c < 7; ++c) touchColumn(s, c, sum, bytes);
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(bytes);
    }
}

// ---- scan ---------------------------------------------------------------------------------

void layerScan(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        double sum = 0;
        size_t bytes = 0;
        int rows = 0;
        TTable t;
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("BIG");
        // With no index name set, the table runs in primary (GOODSID) order, which matches the raw
        // side's ORDER BY GOODSID.
        t.Open();
        while (!t.Eof()) {
            readFields(t, sum, bytes);
            ++rows;
            t.Next();
        }
        // A short or long scan marks the case as failed instead of reporting a misleading time.
        if (rows != kRows) state.SkipWithError("row count");
        benchmark::DoNotOptimize(sum);
    }
}

void rawScan(benchmark::State& state) {
    sqlite3* db = fixture().raw;
    for (auto _ : state) {
        double sum = 0;
        size_t bytes = 0;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM BIG ORDER BY GOODSID", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < 7; ++c) touchColumn(s, c, sum, bytes);
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(bytes);
    }
}

// ---- append -------------------------------------------------------------------------------

void emptyAppended() {
    // Both append cases empty APPENDED through the layer, so each iteration starts from an empty
    // table on either side.
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("APPENDED");
    t.EmptyTable();
}

void layerAppend(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        // Emptying the table happens with timing paused, so only the appends are measured.
        state.PauseTiming();
        emptyAppended();
        state.ResumeTiming();
        // The transaction is taken on the database that the alias names; the table reaches the
        // same database through SetDatabaseName.
        TDatabase* db = TDatabase::ForName("ZELVAR");
        TTable t;
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("APPENDED");
        t.Open();
        // Field pointers are looked up once outside the loop, as the raw side prepares its
        // statement once. NOTE is never set, matching the NULL bound to column 7 on the raw side.
        TField* id = t.FieldByName("GOODSID");
        TField* no = t.FieldByName("GOODSNO");
        TField* name = t.FieldByName("GOODSNAME");
        TField* price = t.FieldByName("PRICE");
        TField* qty = t.FieldByName("QTY");
        TField* type = t.FieldByName("GOODSTYPE");
        db->StartTransaction();
        for (int i = 1; i <= kAppends; ++i) {
            t.Append();
            id->SetAsInteger(i);
            // The key is padded to nine digits, so i=42 gives "A000000042", the same text the raw
            // side binds.
            no->SetAsString(QStringLiteral("A%1").arg(i, 9, 10, QLatin1Char('0')));
            name->SetAsString(QStringLiteral("appended %1").arg(i));
            price->SetAsFloat(i * 0.5);
            qty->SetAsFloat(i % 13);
            type->SetAsString(QStringLiteral("N"));
            t.Post();
        }
        db->Commit();
    }
}

void rawAppend(benchmark::State& state) {
    sqlite3* db = fixture().raw;
    for (auto _ : state) {
        state.PauseTiming();
        emptyAppended();
        state.ResumeTiming();
        // The raw side opens and closes its transaction on its own handle, around the same 100,000
        // rows.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO APPENDED (GOODSID, GOODSNO, GOODSNAME, PRICE, QTY, "
                           "GOODSTYPE, NOTE) VALUES (?,?,?,?,?,?,?)",
                           -1, &s, nullptr);
        for (int i = 1; i <= kAppends; ++i) {
            const QByteArray no = QStringLiteral("A%1").arg(i, 9, 10, QLatin1Char('0')).toUtf8();
            const QByteArray name = QStringLiteral("appended %1").arg(i).toUtf8();
            sqlite3_bind_double(s, 1, i);
            sqlite3_bind_text(s, 2, no.constData(), static_cast<int>(no.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 3, name.constData(), static_cast<int>(name.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_double(s, 4, i * 0.5);
            sqlite3_bind_double(s, 5, i % 13);
            sqlite3_bind_text(s, 6, "N", 1, SQLITE_STATIC);
            sqlite3_bind_null(s, 7);
            // On an error the case is marked failed, but the loop still runs to the end.
            if (sqlite3_step(s) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// ---- findkey ------------------------------------------------------------------------------

void layerFindKey(benchmark::State& state) {
    const auto& keys = fixture().keys;
    for (auto _ : state) {
        TTable t;
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("BIG");
        t.SetIndexName("PM_GOODNO");
        t.Open();
        TField* price = t.FieldByName("PRICE");
        double sum = 0;
        for (const QString& k : keys) {
            // FindKey searches on the current index, PM_GOODNO, with the key as its only value. A
            // miss marks the case failed, and PRICE is still read.
            if (!t.FindKey({k})) state.SkipWithError("key not found");
            sum += price->AsFloat();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void rawFindKey(benchmark::State& state) {
    sqlite3* db = fixture().raw;
    const auto& keys = fixture().keys;
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        // Selecting rowid first shifts the fields by one. Column 4 is therefore PRICE (0 rowid, 1
        // GOODSID, 2 GOODSNO, 3 GOODSNAME). The ORDER BY with LIMIT 1 takes the first match in
        // GOODSNO order.
        sqlite3_prepare_v2(
            db, "SELECT rowid, * FROM BIG WHERE GOODSNO = ? ORDER BY GOODSNO, rowid LIMIT 1", -1,
            &s, nullptr);
        double sum = 0;
        for (const QString& k : keys) {
            const QByteArray u = k.toUtf8();
            sqlite3_bind_text(s, 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("key not found");
            sum += sqlite3_column_double(s, 4);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(sum);
    }
}

// ---- locate -------------------------------------------------------------------------------

void layerLocate(benchmark::State& state) {
    const auto& keys = fixture().keys;
    for (auto _ : state) {
        TTable t;
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("BIG");  // primary order; GOODSNO has an index of its own
        t.Open();
        TField* price = t.FieldByName("PRICE");
        double sum = 0;
        for (const QString& k : keys) {
            // Locate searches on GOODSNO while the table stays in primary order, unlike FindKey,
            // which uses the current index.
            if (!t.Locate("GOODSNO", k)) state.SkipWithError("not located");
            sum += price->AsFloat();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void rawLocate(benchmark::State& state) {
    sqlite3* db = fixture().raw;
    const auto& keys = fixture().keys;
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(
            db, "SELECT rowid, * FROM BIG WHERE GOODSNO = ? ORDER BY GOODSID, rowid LIMIT 1", -1,
            &s, nullptr);
        double sum = 0;
        for (const QString& k : keys) {
            const QByteArray u = k.toUtf8();
            sqlite3_bind_text(s, 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("not located");
            sum += sqlite3_column_double(s, 4);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

// Each case is registered under a layer/ or raw/ name so that the pairs line up. open_first100
// lets the library choose its iteration count.
BENCHMARK(layerOpenFirst100)->Name("layer/open_first100")->Unit(benchmark::kMicrosecond);
BENCHMARK(rawOpenFirst100)->Name("raw/open_first100")->Unit(benchmark::kMicrosecond);
// The heavy cases run a fixed number of iterations: 3 for a full scan or 100,000 appends, and 5
// for the 10,000 lookups.
BENCHMARK(layerScan)->Name("layer/scan")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(rawScan)->Name("raw/scan")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(layerAppend)->Name("layer/append")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(rawAppend)->Name("raw/append")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(layerFindKey)->Name("layer/findkey")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(rawFindKey)->Name("raw/findkey")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(layerLocate)->Name("layer/locate")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(rawLocate)->Name("raw/locate")->Unit(benchmark::kMillisecond)->Iterations(5);

// RunBenchmarks takes argc by reference so the library can strip its own flags from the command
// line.
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
