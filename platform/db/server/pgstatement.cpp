// Internal: a statement of the server connection, its values and its rows read whole or in
// batches through the connection's cursor.
#include <exception>
#include <utility>

#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/server/pgconnection.h"
#include "platform/db/server/pglibpq.h"

namespace zelvar::db {

using namespace pglibpq;

namespace {

// Result types (pg_type oids) the layer reads.
enum : unsigned {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700
};

}  // namespace

// Bool and the integer types read as Integer. A numeric reads as Real only when its text has a
// '.', an exponent or the N of NaN, so "42" is Integer and "4.50" or "1e3" is Real. Null text
// scans nothing and reads as Integer.
ColumnType pgColumnType(unsigned type, const char* text) {
    switch (type) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return ColumnType::Integer;
        case kFloat4:
        case kFloat8:
            return ColumnType::Real;
        case kNumeric:
            // SUM of whole numbers is numeric on the server, an integer in SQLite.
            for (const char* p = text; p && *p; ++p)
                if (*p == '.' || *p == 'e' || *p == 'E' || *p == 'N') return ColumnType::Real;
            return ColumnType::Integer;
        case kBytea:
            return ColumnType::Blob;
        default:
            return ColumnType::Text;
    }
}

// A statement: its prepared text, the values bound to it and the rows of its last run: read
// whole, or, read lazily, through the connection's cursor in batches that grow as the reader goes
// on.
class PgStatement final : public Statement {
  public:
    // The cap on lazily read batches, which double from the first: readLazily(10) fetches 10, then
    // 20, 40 and so on up to 640, then 1024 each time after.
    static constexpr int kMaxBatch = 1024;

    // The text is prepared as the statement is made, so a preparation error is raised from the
    // constructor.
    PgStatement(PgConnection& c, const QString& sql) : conn_(c), prepared_(c.prepare(sql)) {}
    // Clearing may close the connection's cursor on the server; a failure there must not escape a
    // destructor.
    ~PgStatement() override {
        try {
            clear();
        } catch (...) {
        }
    }

    void bind(int index, const QVariant& raw) override {
        // An invalid or null QVariant binds SQL NULL. Every value except a byte array goes as text
        // (format 0).
        if (!raw.isValid() || raw.isNull()) {
            set(index, {}, true);
            return;
        }
        switch (raw.typeId()) {
            case QMetaType::Bool:
                set(index, raw.toBool() ? "1" : "0", false);
                return;
            case QMetaType::Double:
            case QMetaType::Float:
                set(index, QByteArray::number(raw.toDouble(), 'g', 17), false);
                return;
            case QMetaType::QByteArray:
                set(index, raw.toByteArray(), false, 1);
                return;
            case QMetaType::QDate:
            case QMetaType::QTime:
            case QMetaType::QDateTime:
                set(index, toStorage(raw).toString().toUtf8(), false);
                return;
            default:
                set(index, raw.toString().toUtf8(), false);
                return;
        }
    }
    void bindCell(int index, const Value& v) override { bind(index, v.toVariant()); }
    int parameterCount() const override {
        return static_cast<int>(prepared_->text.parameters.size());
    }
    QString parameterName(int index) const override {
        const auto& names = prepared_->text.parameters;
        return index >= 1 && static_cast<size_t>(index) <= names.size()
                   ? names[static_cast<size_t>(index - 1)]
                   : QString();
    }
    bool readOnly() const override { return !prepared_->text.write; }

    bool step() override {
        // The first step runs the statement. A statement returning its row id, or changing the
        // schema, runs but yields no rows to the caller.
        if (!started_) start();
        if (prepared_->returnsRowid || prepared_->text.schemaChange) return false;
        return next();
    }
    void reset() override { clear(); }
    // Any request below one row still reads lazily, one row first.
    void readLazily(int firstRows) override { lazy_ = std::max(firstRows, 1); }
    QStringList plan() override { return conn_.explain(*prepared_, values_, nulls_, formats_); }
    void readAlongNextWrite() override {
        conn_.readAlongNextWrite(prepared_, values_, nulls_, formats_);
    }
    void readAlongNextRead() override {
        conn_.readAlongNextRead(prepared_, values_, nulls_, formats_);
    }
    // Another command is about to run on the connection: the rest of the rows come now.
    void displaced() override {
        // Only the statement holding the cursor owes rows. A failed fetch is kept and raised by
        // next() once the rows already read run out, not here, where another command is starting.
        if (!conn_.cursorOwnedBy(this)) return;
        try {
            rest_ = conn_.fetch(-1);
        } catch (...) {
            failed_ = std::current_exception();
        }
    }

    int columnCount() const override { return static_cast<int>(prepared_->columns.size()); }
    QString columnName(int i) const override { return column(i).name; }
    // The server's columns carry the layer's types in its catalog (columnTable, columnOrigin);
    // an expression has no declared type, as in SQLite.
    QString columnDeclType(int) const override { return {}; }
    QString columnTable(int i) const override { return conn_.tableName(column(i).table); }
    QString columnOrigin(int i) const override {
        const auto& c = column(i);
        return conn_.columnName(c.table, c.tableColumn);
    }
    ColumnType columnType(int i) const override {
        // A numeric column's type depends on this row's text, so it can differ from row to row.
        if (null(i)) return ColumnType::Null;
        return pgColumnType(column(i).type, cell(i));
    }
    std::int64_t int64(int i) const override {
        if (null(i)) return 0;
        const char* v = cell(i);
        // The server gives logical results as the text "t" or "f".
        if (v[0] == 't' && v[1] == 0) return 1;  // a logical result
        if (v[0] == 'f' && v[1] == 0) return 0;
        bool ok = false;
        const qint64 n = QByteArray(v).toLongLong(&ok);
        // Text that is not a whole number, such as "3.7", is read as a double and truncated toward
        // zero, giving 3.
        return ok ? n : static_cast<std::int64_t>(QByteArray(v).toDouble());
    }
    double real(int i) const override {
        if (null(i)) return 0;
        const char* v = cell(i);
        if (v[0] == 't' && v[1] == 0) return 1;
        return QByteArray(v).toDouble();
    }
    QString text(int i) const override { return null(i) ? QString() : QString::fromUtf8(cell(i)); }
    QByteArrayView utf8(int i) const override {
        if (null(i)) return {};
        // The view points into the result's own memory; it lasts only until that result is
        // cleared, by reset or by a step that moves to the next batch.
        return QByteArrayView(cell(i), PQgetlength(result_, row_, at(i)));
    }
    QByteArray blob(int i) const override {
        if (null(i)) return {};
        size_t n = 0;
        // A bytea cell arrives in escaped text form; it is unescaped into libpq memory, copied,
        // then freed with PQfreemem.
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(cell(i)), &n);
        QByteArray out(reinterpret_cast<const char*>(b), static_cast<qsizetype>(n));
        PQfreemem(b);
        return out;
    }

  private:
    void clear() {
        // Both the current rows and those read when displaced are freed, so the next step runs the
        // statement again from the start.
        for (PGresult** r : {&result_, &rest_}) {
            if (*r) PQclear(*r);
            *r = nullptr;
        }
        row_ = -1;
        started_ = false;
        failed_ = nullptr;
        if (conn_.cursorOwnedBy(this)) conn_.closeCursor();
    }
    void start() {
        // Only reads the connection accepts go through its cursor. The statement passes itself as
        // the owner and displaced() as the call for when another command needs the connection.
        if (lazy_ > 0 && conn_.readsLazily(*prepared_)) {
            result_ = conn_.openCursor(prepared_, values_, nulls_, formats_, lazy_, this,
                                       [this] { displaced(); });
            batch_ = lazy_;
            if (conn_.cursorOwnedBy(this)) conn_.releaseWhenIdle();
        } else {
            // Everything else comes back whole in one result.
            result_ = conn_.run(prepared_, values_, nulls_, formats_);
        }
        started_ = true;
        row_ = -1;
    }
    bool next() {
        for (;;) {
            // Rows of the current result come first. When they are spent, a stored failure is
            // raised, then rows kept by displaced() take over, and only then is the next, doubled
            // batch fetched.
            if (row_ + 1 < PQntuples(result_)) {
                ++row_;
                return true;
            }
            row_ = PQntuples(result_);
            if (failed_) std::rethrow_exception(failed_);
            if (rest_) {
                PQclear(result_);
                result_ = std::exchange(rest_, nullptr);
                row_ = -1;
                continue;
            }
            // Without the cursor and with nothing kept, the rows have ended.
            if (!conn_.cursorOwnedBy(this)) return false;
            batch_ = std::min(2 * batch_, kMaxBatch);
            PGresult* more = conn_.fetch(batch_);
            PQclear(result_);
            result_ = more;
            row_ = -1;
            // The cursor may have been given up during the fetch, so ownership is checked again.
            if (conn_.cursorOwnedBy(this)) conn_.releaseWhenIdle();
        }
    }
    const PgConnection::Column& column(int i) const {
        return prepared_->columns[static_cast<size_t>(i)];
    }
    int at(int column) const { return prepared_->positions[static_cast<size_t>(column)]; }
    const char* cell(int column) const { return PQgetvalue(result_, row_, at(column)); }
    bool null(int column) const {
        // Before the first step, or before a row is reached, every column reads as null, so the
        // accessors give zero or empty values.
        return !result_ || row_ < 0 || PQgetisnull(result_, row_, at(column));
    }
    void set(int index, const QByteArray& v, bool isNull, int format = 0) {
        // Indexes are 1-based; one outside the statement's parameters is ignored. Binding 3 first,
        // with three parameters, leaves slots 1 and 2 null in text format.
        const size_t k = static_cast<size_t>(index - 1);
        if (index < 1 || k >= prepared_->text.parameters.size()) return;
        if (values_.size() <= k) {
            values_.resize(k + 1);
            nulls_.resize(k + 1, true);
            formats_.resize(k + 1, 0);
        }
        values_[k] = v;
        nulls_[k] = isNull;
        formats_[k] = format;
    }

    PgConnection& conn_;
    std::shared_ptr<PgConnection::Prepared> prepared_;
    std::vector<QByteArray> values_;
    std::vector<bool> nulls_;
    std::vector<int> formats_;
    PGresult* result_ = nullptr;
    // Stays null unless displaced() ran while this statement held the cursor.
    PGresult* rest_ = nullptr;   // the rows after result_'s, read at once when displaced
    std::exception_ptr failed_;  // reading the rest failed; raised at every step until reset
    int row_ = -1;
    bool started_ = false;
    int lazy_ = 0;  // rows of the first batch; 0: the whole result at once
    // The size of the last batch fetched; next() doubles it up to kMaxBatch.
    int batch_ = 0;
};

std::unique_ptr<Statement> PgConnection::statement(const QString& sql) {
    return std::make_unique<PgStatement>(*this, sql);
}

}  // namespace zelvar::db
