// A plain libpq session of a test's own, standing for another workstation or an administrator.
#pragma once

#include <libpq-fe.h>

#include <QString>

class RawSession {
  public:
    explicit RawSession(const QString& conninfo) : c_(PQconnectdb(conninfo.toUtf8().constData())) {}
    ~RawSession() { PQfinish(c_); }
    RawSession(const RawSession&) = delete;
    RawSession& operator=(const RawSession&) = delete;
    bool ok() const { return PQstatus(c_) == CONNECTION_OK; }
    // The first column of the first row, or "error: ..." when the statement fails.
    QString value(const QString& sql) {
        PGresult* r = PQexec(c_, sql.toUtf8().constData());
        QString out;
        const auto status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            out = "error: " + QString::fromUtf8(PQresultErrorMessage(r));
        else if (PQntuples(r) > 0)
            out = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        return out;
    }

  private:
    PGconn* c_;
};
