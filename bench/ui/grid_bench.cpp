// A grid over a 1,000,000-row table: open it, show it, scroll to the middle and to the end and
// make the last row current. Our data-aware grid on a table cursor against a QTableView whose
// model reads each shown row by its row id with a prepared raw SQLite statement. Run with
// QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>
#include <cstdlib>

#include "bench/benchfolder.h"
#include "bench/benchmain.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/dbgrid.h"

namespace {

constexpr int kRows = 1000000;

// One database folder with BIG (ID, NAME) for the whole run.
struct Fixture : BenchFolder {
    Fixture() {
        TTable t;
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("BIG");
        t.FieldDefs() = {{"ID", ftInteger}, {"NAME", ftString, 20}};
        t.IndexDefs() = {IndexDef("", "ID", ixPrimary)};
        t.CreateTable();
        char* error = nullptr;
        const QByteArray fill =
            QStringLiteral(
                "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < %1) "
                "INSERT INTO BIG (ID, NAME) SELECT i, 'name ' || i FROM c")
                .arg(kRows - 1)
                .toUtf8();
        sqlite3_exec(raw, fill.constData(), nullptr, nullptr, &error);
        if (error) {
            std::fprintf(stderr, "filling BIG: %s\n", error);
            std::abort();
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The rows the view asks for, read one by one by row id: what a hand-written model would do.
class RawModel : public QAbstractTableModel {
  public:
    explicit RawModel(sqlite3* db) {
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM BIG", -1, &count, nullptr);
        if (sqlite3_step(count) == SQLITE_ROW) rows_ = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        sqlite3_prepare_v2(db, "SELECT ID, NAME FROM BIG WHERE rowid = ?", -1, &row_, nullptr);
    }
    ~RawModel() override { sqlite3_finalize(row_); }
    int rowCount(const QModelIndex& = {}) const override { return rows_; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        sqlite3_bind_int64(row_, 1, index.row() + 1);
        QVariant v;
        if (sqlite3_step(row_) == SQLITE_ROW)
            v = index.column() == 0 ? QVariant(sqlite3_column_int(row_, 0))
                                    : QVariant(QString::fromUtf8(reinterpret_cast<const char*>(
                                          sqlite3_column_text(row_, 1))));
        sqlite3_reset(row_);
        return v;
    }

  private:
    sqlite3_stmt* row_ = nullptr;
    int rows_ = 0;
};

// Shows the view and moves through it as a user does; the last row ends current.
void scrollThrough(QTableView& view) {
    view.resize(600, 400);
    view.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    view.setCurrentIndex(view.model()->index(kRows - 1, 0));
    QCoreApplication::processEvents();
}

void LayerGrid(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        TTable big;
        big.SetDatabaseName("ZELVAR");
        big.SetTableName("BIG");
        TDataSource source(&big);
        DBGrid view;
        view.SetDataSource(&source);
        big.Open();
        scrollThrough(view);
        if (big.FieldByName("ID")->AsInteger() != kRows - 1) state.SkipWithError("current row");
    }
}

void RawGrid(benchmark::State& state) {
    sqlite3* db = fixture().raw;
    for (auto _ : state) {
        RawModel model(db);
        QTableView view;
        view.setModel(&model);
        scrollThrough(view);
        if (view.currentIndex().row() != kRows - 1) state.SkipWithError("current row");
    }
}

BENCHMARK(RawGrid)->Name("raw/grid_1m")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LayerGrid)->Name("layer/grid_1m")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
