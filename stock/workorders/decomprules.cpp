// The dismantling work order, its issues, returns and closing, and its parts' receipt slips.
#include "stock/workorders/decomprules.h"

#include "core/boundstatement.h"
#include "core/deferredtells.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"

namespace {

// Binds :NO, which several queries below use more than once with the same order number.
BoundParams no(const QString& decompNo) { return {{QStringLiteral("NO"), decompNo}}; }

}  // namespace

bool TDecompRules::Exists(const QString& decompNo) const {
    return ScalarBound(*ctx_.database,
                       QStringLiteral("SELECT COUNT(*) FROM DECOMP WHERE DECOMPNO = :NO"),
                       no(decompNo)) > 0;
}

// An unknown order counts as open; otherwise WorkOrderClosed judges the FINISHDATE2 text.
bool TDecompRules::Closed(const QString& decompNo) const {
    auto q = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT FINISHDATE2 FROM DECOMP WHERE DECOMPNO = :NO"),
                       no(decompNo));
    return !q->IsEmpty() && WorkOrderClosed(q->Fields()[0]->AsString());
}

// Adds up the part, issue and return rows of the order: 3 parts, 1 issue and no returns give 4.
// Any nonzero count blocks GenerateParts and deleting the order.
int TDecompRules::RowCount(const QString& decompNo) const {
    return int(
        ScalarBound(*ctx_.database,
                    QStringLiteral("SELECT (SELECT COUNT(*) FROM DECOMPS WHERE DECOMPNO = :NO) + "
                                   "(SELECT COUNT(*) FROM DECGET WHERE DECOMPNO = :NO) + "
                                   "(SELECT COUNT(*) FROM DECBACK WHERE DECOMPNO = :NO)"),
                    no(decompNo)));
}

// Counts only applied rows (FINISH Y), with an empty sum taken as 0. Applied issues of 10 and 5
// and an applied return of 3 give 12.
double TDecompRules::NetIssued(const QString& decompNo) const {
    return ScalarBound(
        *ctx_.database,
        QStringLiteral("SELECT COALESCE((SELECT SUM(QTY) FROM DECGET WHERE DECOMPNO = :NO "
                       "AND FINISH = 'Y'), 0) - COALESCE((SELECT SUM(QTY) FROM DECBACK "
                       "WHERE DECOMPNO = :NO AND FINISH = 'Y'), 0)"),
        no(decompNo));
}

// Refuses an unknown or closed order, and one that already has any part, issue or return row.
// Otherwise each non-expendable BOM line of the order's goods, in BOM.SQNO order, becomes a part.
// Its QTY is the order quantity × USEQTY rounded by RoundQty, and its TRUEQTY is 0; quantity 4 and
// USEQTY 2.5 give 10.
bool TDecompRules::GenerateParts(const QString& decompNo) {
    TDatabase& db = *ctx_.database;
    auto h = OpenBound(db, QStringLiteral("SELECT GOODSID, QTY FROM DECOMP WHERE DECOMPNO = :NO"),
                       no(decompNo));
    if (h->IsEmpty() || Closed(decompNo) || RowCount(decompNo) > 0) return false;
    const int goods = h->Fields()[0]->AsInteger();
    const double qty = h->Fields()[1]->AsFloat();
    // The delete and the inserts run in one transaction, so the parts are replaced as a whole.
    WithTransaction(db, [&] {
        ExecBound(db, QStringLiteral("DELETE FROM DECOMPS WHERE DECOMPNO = :NO"), no(decompNo));
        auto bom = OpenBound(
            db,
            QStringLiteral("SELECT GOODS.GOODSID, GOODS.GOODSNO, BOM.USEQTY FROM BOM, GOODS "
                           "WHERE BOM.MAKEGOODSID = :G AND GOODS.GOODSID = BOM.USESTOCKID "
                           "AND COALESCE(BOM.EXPENDABLE, '') <> 'Y' ORDER BY BOM.SQNO"),
            {{QStringLiteral("G"), goods}});
        for (bom->First(); !bom->Eof(); bom->Next())
            ExecBound(
                db,
                QStringLiteral("INSERT INTO DECOMPS (DECOMPNO, GOODSID, GOODSNO, QTY, TRUEQTY) "
                               "VALUES (:NO, :G, :GNO, :QTY, 0)"),
                {{QStringLiteral("NO"), decompNo},
                 {QStringLiteral("G"), bom->Fields()[0]->AsInteger()},
                 {QStringLiteral("GNO"), bom->Fields()[1]->AsString()},
                 {QStringLiteral("QTY"), RoundQty(ctx_, qty * bom->Fields()[2]->AsFloat())}});
    });
    return true;
}

// Returns an invalid value when the order or its goods is not found. A UNIT23 of 0 makes the unit
// cost 0, so the result is 0.
QVariant TDecompRules::RowCost(const QString& decompNo, double qty) const {
    auto q =
        OpenBound(*ctx_.database,
                  QStringLiteral("SELECT GOODS.GOODSCOST, GOODS.UNIT23 FROM DECOMP, GOODS WHERE "
                                 "DECOMP.DECOMPNO = :NO AND GOODS.GOODSID = DECOMP.GOODSID"),
                  no(decompNo));
    if (q->IsEmpty()) return {};
    const double unit23 = q->Fields()[1]->AsFloat();
    const double cost = unit23 != 0 ? q->Fields()[0]->AsFloat() / unit23 : 0;
    return RoundMoney(ctx_, qty * cost);
}

bool TDecompRules::Issue(int sqno) { return Apply(sqno, true); }
bool TDecompRules::Return(int sqno) { return Apply(sqno, false); }

// Applies one issue or return row, chosen by its SQNO, in a transaction. It checks the row, stamps
// its date and cost, marks it FINISH Y and moves stock. Returns true only when all of that
// happens.
bool TDecompRules::Apply(int sqno, bool issue) {
    TDatabase& db = *ctx_.database;
    const QString table = issue ? QStringLiteral("DECGET") : QStringLiteral("DECBACK");
    const QString dateField = issue ? QStringLiteral("DECGETDATE") : QStringLiteral("DECBACKDATE");
    bool applied = false;
    // What is refused is found under the write lock and told once it is released; a removed
    // row is removed for good first.
    DeferredTells tells(ctx_);
    WithTransaction(db, [&] {
        // Starts each run of the transaction body with no pending messages.
        tells.Clear();
        auto r = OpenBound(
            db,
            QStringLiteral("SELECT %1.DECOMPNO, %1.STOREID, %1.QTY, %1.FINISH, DECOMP.GOODSID, "
                           "DECOMP.QTY, DECOMP.FINISHDATE2 FROM %1, DECOMP WHERE %1.SQNO = :SQ "
                           "AND DECOMP.DECOMPNO = %1.DECOMPNO")
                .arg(table),
            {{QStringLiteral("SQ"), sqno}});
        // A missing row, or one already applied, is skipped without a message.
        if (r->IsEmpty() || r->Fields()[3]->AsString() == QStringLiteral("Y"))
            return;  // never twice
        const QString decompNo = r->Fields()[0]->AsString();
        const int store = r->Fields()[1]->AsInteger();
        const double qty = r->Fields()[2]->AsFloat();
        if (qty == 0) {
            tells.Quiet().tell(issue ? QStringLiteral("數量等於0!無法領料!")
                                     : QStringLiteral("數量等於0!無法退料!"));
            return;
        }
        if (WorkOrderClosed(r->Fields()[6]->AsString())) {
            tells.Quiet().tell(issue ? QStringLiteral("已結案!無法領料!")
                                     : QStringLiteral("已結案!無法退料!"));
            return;
        }
        // A row without a warehouse is left unapplied without a message.
        if (store == 0) return;
        // This row is not yet applied, so NetIssued leaves it out and it is added here. Order
        // quantity 10, applied issues 8 and a new issue of 3 give 11, which is over 10. Applied
        // issues 5, applied returns 2 and a new return of 4 give −1.
        const double net = NetIssued(decompNo) + (issue ? qty : -qty);
        // An issue beyond the order, or a return of more than was issued, is removed again.
        if (issue ? net > r->Fields()[5]->AsFloat() : net < 0) {
            // The refused row is deleted inside the transaction, and its message is shown only
            // after the transaction ends.
            ExecBound(db, QStringLiteral("DELETE FROM %1 WHERE SQNO = :SQ").arg(table),
                      {{QStringLiteral("SQ"), sqno}});
            tells.Quiet().tell(issue ? QStringLiteral("領用數量大於柝解數量!領料異常請檢查資料")
                                     : QStringLiteral("退料數量大於柝解數量!領料異常請檢查資料"));
            return;
        }
        ExecBound(db,
                  QStringLiteral(
                      "UPDATE %1 SET %2 = :D, GOODSCOST = :COST, FINISH = 'Y' WHERE SQNO = :SQ")
                      .arg(table, dateField),
                  {{QStringLiteral("D"), Today()},
                   {QStringLiteral("COST"), RowCost(decompNo, qty)},
                   {QStringLiteral("SQ"), sqno}});
        // Only a return lowers the order's finished quantity.
        if (!issue)
            ExecBound(
                db,
                QStringLiteral(
                    "UPDATE DECOMP SET TRUEQTY = COALESCE(TRUEQTY, 0) - :QTY WHERE DECOMPNO = :NO"),
                {{QStringLiteral("QTY"), qty}, {QStringLiteral("NO"), decompNo}});
        // An issue takes the quantity of the order's goods out of the row's warehouse; a return
        // puts it back.
        AddStockQty(ctx_, store, r->Fields()[4]->AsInteger(), issue ? -qty : qty);
        applied = true;
    });
    tells.Show();
    return applied;
}

// Refuses an unknown or closed order, then asks for confirmation, showing the goods name. A
// stronger question is asked when the finished quantity differs from the ordered one, and a no
// returns false. Closing spreads the net cost of the goods taken apart over the parts, then stamps
// the order.
bool TDecompRules::Close(const QString& decompNo) {
    TDatabase& db = *ctx_.database;
    if (!Exists(decompNo) || Closed(decompNo)) return false;
    auto h = OpenBound(
        db,
        QStringLiteral("SELECT DECOMP.QTY, DECOMP.TRUEQTY, GOODS.GOODSNAME FROM DECOMP LEFT JOIN "
                       "GOODS ON GOODS.GOODSID = DECOMP.GOODSID WHERE DECOMPNO = :NO"),
        no(decompNo));
    if (!ask(h->Fields()[1]->AsFloat() != h->Fields()[0]->AsFloat()
                 ? QStringLiteral("完成數量不同,確定要結案?")
                 : QStringLiteral("確定要結案?"),
             h->Fields()[2]->AsString()))
        return false;
    WithTransaction(db, [&] {
        // The cost of the goods taken apart, net of what came back.
        const double s =
            ScalarBound(db,
                        QStringLiteral("SELECT COALESCE((SELECT SUM(GOODSCOST) FROM DECGET WHERE "
                                       "DECOMPNO = :NO AND FINISH = 'Y'), 0) - COALESCE((SELECT "
                                       "SUM(GOODSCOST) FROM DECBACK WHERE DECOMPNO = :NO AND "
                                       "FINISH = 'Y'), 0)"),
                        no(decompNo));
        const QString unitCostSql = QStringLiteral(
            "SELECT CASE WHEN UNIT23 = 0 THEN 0 ELSE GOODSCOST / UNIT23 END FROM GOODS WHERE "
            "GOODSID = :G");
        // V sums each part's current unit cost times its finished quantity. Take S = 1000, part A
        // at unit cost 20 with TRUEQTY 10, and part B at 30 with TRUEQTY 20: then V = 800. A's
        // unit becomes 25 and B's 37.5, and 25×10 + 37.5×20 gives back 1000.
        double v = ScalarBound(
            db,
            QStringLiteral("SELECT SUM(COALESCE(CASE WHEN GOODS.UNIT23 = 0 THEN 0 ELSE "
                           "GOODS.GOODSCOST / GOODS.UNIT23 END, 0) * COALESCE(DECOMPS.TRUEQTY, 0)) "
                           "FROM DECOMPS, GOODS WHERE DECOMPS.DECOMPNO = :NO AND "
                           "GOODS.GOODSID = DECOMPS.GOODSID"),
            no(decompNo));
        // Each part's unit is its current unit cost scaled by S / V, read anew for every line
        // because an earlier line of the same goods has just changed it.
        double loss = 0;
        // Parts are read from the highest SQNO down.
        auto parts = OpenBound(db,
                               QStringLiteral("SELECT GOODSID, QTY, TRUEQTY FROM DECOMPS WHERE "
                                              "DECOMPNO = :NO ORDER BY SQNO DESC"),
                               no(decompNo));
        for (parts->First(); !parts->Eof(); parts->Next()) {
            // A V of 0 is taken as 1, which avoids dividing by zero; the unit is then S times the
            // unit cost.
            if (v == 0) v = 1;
            const int goods = parts->Fields()[0]->AsInteger();
            const double trueQty = parts->Fields()[2]->AsFloat();
            const double cost = ScalarBound(db, unitCostSql, {{QStringLiteral("G"), goods}});
            const double unit = RoundMoney(ctx_, s * cost / v);
            // The loss adds each unfinished quantity at the new unit: with A ordered at 12 and 10
            // finished, (12 − 10) × 25 = 50.
            loss += (parts->Fields()[1]->AsFloat() - trueQty) * unit;
            UpdateGoodsCost(ctx_, goods, 3, unit, trueQty);
        }
        // Cost and loss are stored rounded, and FINISHDATE2 gets today's date, which is the field
        // Closed reads.
        ExecBound(db,
                  QStringLiteral("UPDATE DECOMP SET COST = :COST, LOSTMONEY = :LOST, FINISHDATE2 = "
                                 ":D WHERE DECOMPNO = :NO"),
                  {{QStringLiteral("COST"), RoundMoney(ctx_, s)},
                   {QStringLiteral("LOST"), RoundMoney(ctx_, loss)},
                   {QStringLiteral("D"), Today()},
                   {QStringLiteral("NO"), decompNo}});
    });
    return true;
}

// Opens a receipt slip. An unknown order gives an empty number silently; a closed one gives an
// empty number with a message. Without a given number, the next DECIN/DECINNO number is used. The
// header is inserted unconfirmed (FINISH N) and its number returned.
QString TDecompRules::StartReceipt(const QString& decompNo, QString slipNo) {
    if (!Exists(decompNo)) return {};
    if (Closed(decompNo)) {
        ctx_.tell(QStringLiteral("此拆解單已結案無法入庫"));
        return {};
    }
    if (slipNo.isEmpty()) slipNo = NextNumber(QStringLiteral("DECIN"), QStringLiteral("DECINNO"));
    ExecBound(
        *ctx_.database,
        QStringLiteral(
            "INSERT INTO DECIN (DECINNO, DECOMPNO, DECINDATE, FINISH) VALUES (:SNO, :NO, :D, 'N')"),
        {{QStringLiteral("SNO"), slipNo},
         {QStringLiteral("NO"), decompNo},
         {QStringLiteral("D"), Today()}});
    return slipNo;
}

// Confirmed means FINISH is Y; an unknown slip is not confirmed.
bool TDecompRules::ReceiptConfirmed(const QString& slipNo) const {
    auto q =
        OpenBound(*ctx_.database, QStringLiteral("SELECT FINISH FROM DECIN WHERE DECINNO = :SNO"),
                  {{QStringLiteral("SNO"), slipNo}});
    return !q->IsEmpty() && q->Fields()[0]->AsString() == QStringLiteral("Y");
}

// Replaces the lines of an unconfirmed slip with one line per part of its order, at the part's
// planned QTY. Each line uses the warehouse from the STOREID system setting, or null when that
// text is empty. A blank slip number is reported with a message; an unknown or confirmed slip
// gives false.
bool TDecompRules::FillReceipt(const QString& slipNo) {
    if (slipNo.trimmed().isEmpty()) {
        ctx_.tell(QStringLiteral("缺少入庫單號"));
        return false;
    }
    TDatabase& db = *ctx_.database;
    auto h =
        OpenBound(db, QStringLiteral("SELECT DECOMPNO, FINISH FROM DECIN WHERE DECINNO = :SNO"),
                  {{QStringLiteral("SNO"), slipNo}});
    if (h->IsEmpty() || h->Fields()[1]->AsString() == QStringLiteral("Y")) return false;
    const QString decompNo = h->Fields()[0]->AsString();
    const QString store = ReadSystemsText(db, QStringLiteral("STOREID"));
    WithTransaction(db, [&] {
        ExecBound(db, QStringLiteral("DELETE FROM DECINS WHERE DECINNO = :SNO"),
                  {{QStringLiteral("SNO"), slipNo}});
        auto parts = OpenBound(
            db,
            QStringLiteral(
                "SELECT GOODSID, GOODSNO, QTY FROM DECOMPS WHERE DECOMPNO = :NO ORDER BY SQNO"),
            no(decompNo));
        for (parts->First(); !parts->Eof(); parts->Next())
            ExecBound(
                db,
                QStringLiteral("INSERT INTO DECINS (DECINNO, STOREID, GOODSID, GOODSNO, QTY) "
                               "VALUES (:SNO, :S, :G, :GNO, :QTY)"),
                {{QStringLiteral("SNO"), slipNo},
                 {QStringLiteral("S"), store.isEmpty() ? QVariant() : QVariant(store.toInt())},
                 {QStringLiteral("G"), parts->Fields()[0]->AsInteger()},
                 {QStringLiteral("GNO"), parts->Fields()[1]->AsString()},
                 {QStringLiteral("QTY"), parts->Fields()[2]->AsFloat()}});
    });
    return true;
}

// Books an unconfirmed slip that has lines, in one transaction. Each line, from the highest SQNO
// down, adds its quantity to TRUEQTY of the order's part rows with that goods and to the stock of
// its warehouse. The order's TRUEQTY is then set to NetIssued, and the slip is marked FINISH Y.
// Returns true only when this ran.
bool TDecompRules::ConfirmReceipt(const QString& slipNo) {
    TDatabase& db = *ctx_.database;
    bool applied = false;
    WithTransaction(db, [&] {
        auto h =
            OpenBound(db, QStringLiteral("SELECT DECOMPNO, FINISH FROM DECIN WHERE DECINNO = :SNO"),
                      {{QStringLiteral("SNO"), slipNo}});
        if (h->IsEmpty() || h->Fields()[1]->AsString() == QStringLiteral("Y"))
            return;  // never twice
        const QString decompNo = h->Fields()[0]->AsString();
        auto lines = OpenBound(
            db,
            QStringLiteral(
                "SELECT STOREID, GOODSID, QTY FROM DECINS WHERE DECINNO = :SNO ORDER BY SQNO DESC"),
            {{QStringLiteral("SNO"), slipNo}});
        // A slip without lines stays unconfirmed, and false is returned.
        if (lines->IsEmpty()) return;
        for (lines->First(); !lines->Eof(); lines->Next()) {
            const int goods = lines->Fields()[1]->AsInteger();
            const double qty = lines->Fields()[2]->AsFloat();
            ExecBound(db,
                      QStringLiteral("UPDATE DECOMPS SET TRUEQTY = COALESCE(TRUEQTY, 0) + :QTY "
                                     "WHERE DECOMPNO = :NO AND GOODSID = :G"),
                      {{QStringLiteral("QTY"), qty},
                       {QStringLiteral("NO"), decompNo},
                       {QStringLiteral("G"), goods}});
            AddStockQty(ctx_, lines->Fields()[0]->AsInteger(), goods, qty);
        }
        ExecBound(db, QStringLiteral("UPDATE DECOMP SET TRUEQTY = :Q WHERE DECOMPNO = :NO"),
                  {{QStringLiteral("Q"), NetIssued(decompNo)}, {QStringLiteral("NO"), decompNo}});
        ExecBound(db, QStringLiteral("UPDATE DECIN SET FINISH = 'Y' WHERE DECINNO = :SNO"),
                  {{QStringLiteral("SNO"), slipNo}});
        applied = true;
    });
    return applied;
}

// A confirmed slip is kept. Otherwise its lines and then its header are deleted in one
// transaction.
void TDecompRules::CancelReceipt(const QString& slipNo) {
    TDatabase& db = *ctx_.database;
    if (ReceiptConfirmed(slipNo)) return;
    WithTransaction(db, [&] {
        ExecBound(db, QStringLiteral("DELETE FROM DECINS WHERE DECINNO = :SNO"),
                  {{QStringLiteral("SNO"), slipNo}});
        ExecBound(db, QStringLiteral("DELETE FROM DECIN WHERE DECINNO = :SNO"),
                  {{QStringLiteral("SNO"), slipNo}});
    });
}
