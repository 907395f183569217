// A statement prepared on a raw libpq connection, bound by name and run with every value of every
// row read: the server cases' counterpart of RawStatement (rawstatement.h).
#pragma once

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/boundstatement.h"

// Each instance owns one named prepared statement on the connection it is given; copying is
// deleted so only one object ever deallocates it.
class RawPgStatement {
  public:
    // sql names its values :NAME; the server numbers them $1, $2, ... in order of first use.
    RawPgStatement(PGconn* conn, const QString& sql) : conn_(conn), name_("raw" + next()) {
        QString numbered;
        for (int i = 0; i < sql.size();) {
            // A double colon is copied whole so a cast such as x::text is not read as a parameter.
            if (sql.mid(i, 2) == QLatin1String("::")) {  // a cast
                numbered += sql.mid(i, 2);
                i += 2;
            } else if (sql[i] == QLatin1Char(':') && i + 1 < sql.size() && sql[i + 1].isLetter()) {
                int j = i + 1;
                while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                    ++j;
                const QString name = sql.mid(i + 1, j - i - 1);
                int at = int(names_.indexOf(name));
                if (at < 0) {
                    names_ << name;
                    at = int(names_.size()) - 1;
                }
                numbered += QLatin1Char('$') + QString::number(at + 1);
                i = j;
            } else {
                numbered += sql[i++];
            }
        }
        // No parameter types are passed, so the server infers each one; a failed prepare throws
        // through check.
        check(PQprepare(conn_, name_.constData(), numbered.toUtf8().constData(), 0, nullptr),
              PGRES_COMMAND_OK);
        // One text slot per distinct name; a slot never bound stays an empty QByteArray, whose
        // constData is an empty string, so it is sent as '' rather than NULL.
        values_.resize(size_t(names_.size()));
    }
    ~RawPgStatement() { PQclear(PQexec(conn_, ("DEALLOCATE " + name_).constData())); }
    RawPgStatement(const RawPgStatement&) = delete;
    RawPgStatement& operator=(const RawPgStatement&) = delete;

    void bind(const BoundParams& params) {
        for (const auto& [name, value] : params) {
            const int at = int(names_.indexOf(name));
            // Names the statement does not use are ignored; every value is sent as its text form.
            if (at >= 0) values_[size_t(at)] = value.toString().toUtf8();
        }
    }
    // Every row, every column; the rows read.
    long run() {
        std::vector<const char*> values;
        for (const QByteArray& v : values_) values.push_back(v.constData());
        // Null length and format arrays send every value as text, and the trailing 0 asks for text
        // results.
        PGresult* r = PQexecPrepared(conn_, name_.constData(), int(values.size()), values.data(),
                                     nullptr, nullptr, 0);
        // Any other status throws from check, which also clears the result.
        if (PQresultStatus(r) != PGRES_TUPLES_OK) check(r, PGRES_TUPLES_OK);
        const int rows = PQntuples(r), columns = PQnfields(r);
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < columns; ++c) {
                std::string v(PQgetvalue(r, i, c), size_t(PQgetlength(r, i, c)));
                benchmark::DoNotOptimize(v);
            }
        PQclear(r);
        return rows;
    }

  private:
    static QByteArray next() {
        static int count = 0;
        return QByteArray::number(++count);
    }
    void check(PGresult* r, ExecStatusType wanted) {
        const bool ok = PQresultStatus(r) == wanted;
        // The message is copied before PQclear because it points into the result's memory.
        const std::string message = ok ? std::string() : PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw std::runtime_error("raw statement: " + message);
    }

    PGconn* conn_;
    QByteArray name_;
    QStringList names_;
    std::vector<QByteArray> values_;
};
