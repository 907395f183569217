// The consignment count's statistics, deletion and sheet rows.
#include "stock/borrowlend/lendstockrules.h"

#include <QMap>

#include "core/boundstatement.h"
#include "core/rocdate.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"

// Spaces and underscores are stripped first, so " 97/1/_5" becomes "97/1/5".
QString LendStockDate(const QString& typed) {
    QString text = typed;
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('_'));
    const QStringList parts = text.split(QLatin1Char('/'));
    // Exactly three parts are needed, and each must parse as an integer. Anything else gives the
    // empty result.
    if (parts.size() != 3) return {};
    for (const QString& p : parts) {
        bool ok = false;
        p.toInt(&ok);
        if (!ok) return {};
    }
    try {
        // Month and day are zero-padded to two digits before normalising. For example, "97/1/5" is
        // passed on as "97/01/05".
        const QString stored = NormRocDate(QStringLiteral("%1/%2/%3")
                                               .arg(parts[0].toInt())
                                               .arg(parts[1].toInt(), 2, 10, QLatin1Char('0'))
                                               .arg(parts[2].toInt(), 2, 10, QLatin1Char('0')));
        RocStrToDate(stored);  // refuses a day no calendar has
        return stored;
    } catch (...) {
        return {};
    }
}

QStringList LendStockCustomers(TDatabase& db, const TLendStockRun& run) {
    QStringList customers;
    // With allCustomers, NULL customer numbers are skipped and the list is sorted. A single
    // customer with no lend slips yields an empty list, so nothing is written.
    auto q = run.allCustomers
                 ? OpenBound(db, QStringLiteral("SELECT DISTINCT CUSFACNO FROM LEND WHERE "
                                                "CUSFACNO IS NOT NULL ORDER BY CUSFACNO"))
                 : OpenBound(db,
                             QStringLiteral("SELECT DISTINCT CUSFACNO FROM LEND WHERE CUSFACNO = "
                                            ":C"),
                             {{"C", run.customer}});
    for (q->First(); !q->Eof(); q->Next()) customers << q->Fields()[0]->AsString();
    return customers;
}

int ComputeLendStock(TDatabase& db, const TLendStockRun& run, const QString& customer) {
    // The goods lent to the customer, each with the name of its latest lend-out line.
    QMap<QString, QString> goods;
    {
        // Rows are ordered by date and SQNO, and QMap::insert overwrites an existing key, so the
        // last-read name of each GOODSNO wins.
        QString sql = QStringLiteral(
            "SELECT LS.GOODSNO, LS.GOODSNAME FROM LENDS LS JOIN LEND L ON L.LENDNO = LS.LENDNO "
            "WHERE L.CUSFACNO = :C AND L.LENDDATE <= :E");
        BoundParams p = {{"C", customer}, {"E", run.end}};
        // In history mode there is no start bound, so every goods ever lent up to the end date is
        // considered.
        if (!run.history) {
            sql += QStringLiteral(" AND L.LENDDATE >= :S");
            p.emplace_back(QStringLiteral("S"), run.start);
        }
        auto q = OpenBound(db, sql + QStringLiteral(" ORDER BY L.LENDDATE, LS.SQNO"), p);
        for (q->First(); !q->Eof(); q->Next())
            goods.insert(q->Fields()[0]->AsString(), q->Fields()[1]->AsString());
    }
    int written = 0;
    for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
        const BoundParams p = {{"G", it.key()}, {"C", customer}, {"S", run.start}, {"E", run.end}};
        const double lent = ScalarBound(
            db,
            QStringLiteral("SELECT SUM(QTY) FROM LENDS WHERE GOODSNO = :G AND LENDNO IN (SELECT "
                           "LENDNO FROM LEND WHERE CUSFACNO = :C AND LENDDATE >= :S AND "
                           "LENDDATE <= :E)"),
            p);
        // Returns are dated by the return-in slip's LENDBDATE inside the period. The lend slip
        // they name may be of any date, as long as it belongs to the customer.
        const double returned = ScalarBound(
            db,
            QStringLiteral("SELECT SUM(RS.QTY) FROM LEND L JOIN LENDR R ON R.LENDNO = L.LENDNO "
                           "JOIN LENDRS RS ON RS.LENDRNO = R.LENDRNO WHERE RS.GOODSNO = :G AND "
                           "L.CUSFACNO = :C AND R.LENDBDATE >= :S AND R.LENDBDATE <= :E"),
            p);
        // Outside history mode, goods whose period lent and returned cancel out get no row. In
        // history mode they get one anyway.
        if (!run.history && lent - returned == 0) continue;
        double lower = 0;
        {
            // The carry comes from the customer's latest period for this goods that stopped before
            // this start. For example, LENDTOTAL 8 and TURNOUT 3 give lower 5; then lent 4 and
            // returned 1 give total 8.
            auto prev = OpenBound(
                db,
                QStringLiteral("SELECT LENDTOTAL, TURNOUT FROM LENDSTOCK WHERE CUSFACNO = :C AND "
                               "GOODSNO = :G AND STOPDATE = (SELECT MAX(STOPDATE) FROM LENDSTOCK "
                               "WHERE CUSFACNO = :C AND GOODSNO = :G AND STOPDATE < :S)"),
                {{"C", customer}, {"G", it.key()}, {"S", run.start}});
            if (!prev->IsEmpty())
                lower = prev->Fields()[0]->AsFloat() - prev->Fields()[1]->AsFloat();
        }
        const double total = lower + lent - returned;
        // The row is found by its key alone (any case), so a goods renamed since is refreshed.
        const BoundParams row = {{"C", customer}, {"S", run.start},  {"E", run.end},
                                 {"G", it.key()}, {"N", it.value()}, {"Q", lent},
                                 {"R", returned}, {"L", lower},      {"T", total}};
        const int updated = ExecBound(
            db,
            QStringLiteral("UPDATE LENDSTOCK SET THISQTY = :Q, THISRETURN = :R, LOWERQTY = :L, "
                           "LENDTOTAL = :T, GOODSNAME = :N WHERE UPPER(CUSFACNO) = UPPER(:C) AND "
                           "STARTDATE = :S AND STOPDATE = :E AND UPPER(GOODSNO) = UPPER(:G)"),
            row);
        // No row for this key was updated, so the row is inserted. written counts updates and
        // inserts alike.
        if (updated == 0)
            ExecBound(
                db,
                QStringLiteral("INSERT INTO LENDSTOCK (CUSFACNO, STARTDATE, STOPDATE, GOODSNO, "
                               "GOODSNAME, THISQTY, THISRETURN, LOWERQTY, LENDTOTAL) VALUES "
                               "(:C, :S, :E, :G, :N, :Q, :R, :L, :T)"),
                row);
        ++written;
    }
    return written;
}

int ComputeLendStockAll(TDatabase& db, const TLendStockRun& run,
                        const std::function<void(int, int)>& progress) {
    int written = 0;
    // The customer list is read inside the same transaction as the writes. progress receives
    // (done, count), for example (1,3), (2,3), (3,3).
    WithTransaction(db, [&] {
        const QStringList customers = LendStockCustomers(db, run);
        for (int i = 0; i < customers.size(); ++i) {
            written += ComputeLendStock(db, run, customers[i]);
            if (progress) progress(i + 1, customers.size());
        }
    });
    return written;
}

QString LastLendStockStop(TDatabase& db, const QString& customer) {
    auto q =
        OpenBound(db, QStringLiteral("SELECT MAX(STOPDATE) FROM LENDSTOCK WHERE CUSFACNO = :C"),
                  {{"C", customer}});
    // MAX gives the customer's latest STOPDATE.
    return q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
}

int DeleteLendStockPeriod(TDatabase& db, const QString& customer, const QString& start,
                          const QString& stop) {
    int deleted = 0;
    WithTransaction(db, [&] {
        // Only rows whose goods appear on the customer's lend-out lines are deleted. Customer and
        // goods numbers are compared case-insensitively. The number of deleted rows is returned.
        deleted = ExecBound(
            db,
            QStringLiteral(
                "DELETE FROM LENDSTOCK WHERE UPPER(CUSFACNO) = UPPER(:C) AND STARTDATE "
                "= :S AND STOPDATE = :E AND UPPER(GOODSNO) IN (SELECT UPPER(LS.GOODSNO) "
                "FROM LENDS LS JOIN LEND L ON L.LENDNO = LS.LENDNO WHERE UPPER(L.CUSFACNO) = "
                "UPPER(:C))"),
            {{"C", customer}, {"S", start}, {"E", stop}});
    });
    return deleted;
}

TLendSheetData ReadLendSheet(TDatabase& db, const QString& customer, const QString& stop,
                             bool allCustomers, bool zeroHidden) {
    TLendSheetData data;
    // The inner join to CUSFAC leaves out customer numbers that have no CUSFAC row. Their rows are
    // not read either.
    QString sql = QStringLiteral(
        "SELECT DISTINCT L.CUSFACNO, C.CORP, C.TRADDRESS, C.NAME1, C.TELNUM1 FROM LEND L JOIN "
        "CUSFAC C ON C.CUSFACNO = L.CUSFACNO");
    BoundParams p;
    if (!allCustomers) {
        sql += QStringLiteral(" WHERE L.CUSFACNO = :C");
        p.emplace_back(QStringLiteral("C"), customer);
    }
    auto cq = OpenBound(db, sql + QStringLiteral(" ORDER BY L.CUSFACNO"), p);
    for (cq->First(); !cq->Eof(); cq->Next()) data.customers.push_back(RowByName(*cq));
    for (const QVariantMap& c : data.customers) {
        const QString no = c.value(QStringLiteral("CUSFACNO")).toString();
        QString rows = QStringLiteral(
            "SELECT LS.*, G.PRICE2, G.PRICE3 FROM LENDSTOCK LS LEFT JOIN GOODS G ON G.GOODSNO = "
            "LS.GOODSNO WHERE LS.CUSFACNO = :C AND LS.STOPDATE = ");
        BoundParams rp = {{"C", no}};
        if (allCustomers) {
            // With allCustomers, each customer gets its own latest STOPDATE, so customers may show
            // different periods.
            rows += QStringLiteral("(SELECT MAX(STOPDATE) FROM LENDSTOCK WHERE CUSFACNO = :C)");
        } else {
            rows += QStringLiteral(":E");
            rp.emplace_back(QStringLiteral("E"), stop);
        }
        // A row is hidden only when both the carried and the period-lent quantities are zero.
        // Returns alone do not keep it.
        if (zeroHidden) rows += QStringLiteral(" AND (LS.LOWERQTY <> 0 OR LS.THISQTY <> 0)");
        auto rq = OpenBound(db, rows + QStringLiteral(" ORDER BY LS.GOODSNO"), rp);
        // All customers' rows go into one list; each keeps its CUSFACNO. The left join leaves
        // PRICE2 and PRICE3 NULL for goods with no GOODS row.
        for (rq->First(); !rq->Eof(); rq->Next()) data.rows.push_back(RowByName(*rq));
    }
    return data;
}
