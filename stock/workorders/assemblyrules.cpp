// The assembly work order, its receipts, its closing and its material issue and return slips.
#include "stock/workorders/assemblyrules.h"

#include "core/boundstatement.h"
#include "core/deferredtells.h"
#include "core/docno.h"
#include "core/rocdate.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"

namespace {

// Reads the named column of the query's current row as text.
QString text(TQuery& q, const char* field) {
    return q.FieldByName(QString::fromLatin1(field))->AsString();
}
// Reads the named column of the query's current row as a floating-point number.
double number(TQuery& q, const char* field) {
    return q.FieldByName(QString::fromLatin1(field))->AsFloat();
}

}  // namespace

// The issue slip kind is built once, on first call, and shared by every caller. It names the
// ASSEGET header and ASSEGETS line tables and their number and date fields, and carries the user
// messages. Its sign of -1 makes confirming take stock out of the warehouse and add to the lines'
// issued quantity.
const TAsseSlipKind& TAsseSlipKind::Issue() {
    static const TAsseSlipKind k{QStringLiteral("ASSEGET"),
                                 QStringLiteral("ASSEGETS"),
                                 QStringLiteral("ASSEGETNO"),
                                 QStringLiteral("ASSEGETDATE"),
                                 -1,
                                 QStringLiteral("此加工單已結案無法領料"),
                                 QStringLiteral("缺少領料單號"),
                                 QStringLiteral("請先確認領料單")};
    return k;
}

// The return slip kind mirrors the issue kind over the ASSEBAK tables. Its sign of 1 makes
// confirming put stock back and lower the issued quantity of each line.
const TAsseSlipKind& TAsseSlipKind::Return() {
    static const TAsseSlipKind k{QStringLiteral("ASSEBAK"),
                                 QStringLiteral("ASSEBAKS"),
                                 QStringLiteral("ASSEBACKNO"),
                                 QStringLiteral("ASSEBACKDATE"),
                                 1,
                                 QStringLiteral("此加工單已結案無法退料"),
                                 QStringLiteral("缺少退料單號"),
                                 QStringLiteral("請先確認退料單")};
    return k;
}

TWorkOrderRules::TWorkOrderRules(const CoreContext& ctx) : ctx_(ctx) {}

// Draws the next document number for the table and field from GetDocNo and drops its first
// character. For example, "X0012" becomes "0012". A number of one character or none comes back
// unchanged.
QString TWorkOrderRules::NextNumber(const QString& table, const QString& field) const {
    QString no;
    GetDocNo(ctx_, table, field, no);
    return no.size() > 1 ? no.mid(1) : no;
}

// Today's date as text, built by RocToday from the context's current day; every receipt, slip and
// closing date written here comes from this.
QString TWorkOrderRules::Today() const { return RocToday(ctx_.today()); }

// True when at least one ASSE row carries this order number.
bool TAssemblyRules::Exists(const QString& asseNo) const {
    return ScalarBound(*ctx_.database,
                       QStringLiteral("SELECT COUNT(*) FROM ASSE WHERE ASSENO = :NO"),
                       {{QStringLiteral("NO"), asseNo}}) > 0;
}

// An order that has no ASSE row counts as open. Otherwise WorkOrderClosed decides from the text of
// FINISHDATE2.
bool TAssemblyRules::Closed(const QString& asseNo) const {
    auto q =
        OpenBound(*ctx_.database, QStringLiteral("SELECT FINISHDATE2 FROM ASSE WHERE ASSENO = :NO"),
                  {{QStringLiteral("NO"), asseNo}});
    return !q->IsEmpty() && WorkOrderClosed(q->Fields()[0]->AsString());
}

// Counts the order's material lines in ASSES; zero means the materials have not been generated
// yet.
int TAssemblyRules::MaterialCount(const QString& asseNo) const {
    return int(ScalarBound(*ctx_.database,
                           QStringLiteral("SELECT COUNT(*) FROM ASSES WHERE ASSENO = :NO"),
                           {{QStringLiteral("NO"), asseNo}}));
}

// Counts the order's product receipts in ASSEIN.
int TAssemblyRules::ReceiptCount(const QString& asseNo) const {
    return int(ScalarBound(*ctx_.database,
                           QStringLiteral("SELECT COUNT(*) FROM ASSEIN WHERE ASSENO = :NO"),
                           {{QStringLiteral("NO"), asseNo}}));
}

// Builds the material lines from the product's bill of materials, scaled by the planned quantity.
// It needs a header with a product number and a GOODSID, and a positive quantity; otherwise it
// tells the user and returns false.
bool TAssemblyRules::GenerateMaterials(const QString& asseNo) {
    TDatabase& db = *ctx_.database;
    auto h =
        OpenBound(db, QStringLiteral("SELECT GOODSID, GOODSNO, QTY FROM ASSE WHERE ASSENO = :NO"),
                  {{QStringLiteral("NO"), asseNo}});
    // A missing order is reported with the same message as a missing product.
    if (h->IsEmpty() || text(*h, "GOODSNO").trimmed().isEmpty() ||
        h->FieldByName("GOODSID")->IsNull()) {
        ctx_.tell(QStringLiteral("產品編號沒有輸入!!!"));
        return false;
    }
    const double qty = number(*h, "QTY");
    // Written as a negation so that a NaN quantity is refused as well as zero and negative ones.
    if (!(qty > 0)) {
        ctx_.tell(QStringLiteral("生產數量沒有輸入!!!"));
        return false;
    }
    // The materials are generated once: afterwards issues post against these lines.
    if (Closed(asseNo) || MaterialCount(asseNo) > 0) return false;
    const int product = h->FieldByName("GOODSID")->AsInteger();
    // The delete and the inserts run in one transaction, so a failure leaves the order without
    // partial lines.
    WithTransaction(db, [&] {
        ExecBound(db, QStringLiteral("DELETE FROM ASSES WHERE ASSENO = :NO"),
                  {{QStringLiteral("NO"), asseNo}});
        // The inner join with GOODS drops BOM rows whose component has no goods record. SQNO keeps
        // the lines in bill order.
        auto bom = OpenBound(
            db,
            QStringLiteral("SELECT GOODS.GOODSID, GOODS.GOODSNO, BOM.USEQTY FROM BOM, GOODS "
                           "WHERE BOM.MAKEGOODSID = :G AND GOODS.GOODSID = BOM.USESTOCKID "
                           "ORDER BY BOM.SQNO"),
            {{QStringLiteral("G"), product}});
        // Each line's quantity is the planned quantity times USEQTY, rounded by RoundQty. For
        // example, 20 planned × 0.5 per unit gives 10. Cost and issued quantity start at 0 and are
        // filled in later by confirmed issue slips.
        for (bom->First(); !bom->Eof(); bom->Next())
            ExecBound(db,
                      QStringLiteral(
                          "INSERT INTO ASSES (ASSENO, GOODSID, GOODSNO, QTY, STOCKCOST, TRUEQTY) "
                          "VALUES (:NO, :G, :GNO, :QTY, 0, 0)"),
                      {{QStringLiteral("NO"), asseNo},
                       {QStringLiteral("G"), bom->Fields()[0]->AsInteger()},
                       {QStringLiteral("GNO"), bom->Fields()[1]->AsString()},
                       {QStringLiteral("QTY"), RoundQty(ctx_, qty * bom->Fields()[2]->AsFloat())}});
    });
    return true;
}

// Records a receipt of finished product into a warehouse. It raises that warehouse's stock and the
// order's FINISHQTY in one transaction, and returns whether the row was stored.
bool TAssemblyRules::AddReceipt(const QString& asseNo, const QString& receiptNo,
                                const QVariant& storeId, double qty, const QString& note) {
    // A row without quantity or warehouse is dropped silently.
    if (qty == 0 || !storeId.isValid() || storeId.isNull() || storeId.toInt() == 0) return false;
    TDatabase& db = *ctx_.database;
    bool stored = false;
    // The refusals are found under the write lock and told once it is released.
    DeferredTells tells(ctx_);
    // The closed state and the received total are read inside the transaction, so the check and
    // the insert see the same data.
    WithTransaction(db, [&] {
        // Clearing at the start of the body means Show reports only what this body's last pass
        // collected.
        tells.Clear();
        auto h = OpenBound(
            db, QStringLiteral("SELECT GOODSID, QTY, FINISHDATE2 FROM ASSE WHERE ASSENO = :NO"),
            {{QStringLiteral("NO"), asseNo}});
        // A missing order stores nothing and tells nothing.
        if (h->IsEmpty()) return;
        if (WorkOrderClosed(text(*h, "FINISHDATE2"))) {
            tells.Quiet().tell(QStringLiteral("已結案!無法入庫!"));
            return;
        }
        const double received =
            ScalarBound(db, QStringLiteral("SELECT SUM(QTY) FROM ASSEIN WHERE ASSENO = :NO"),
                        {{QStringLiteral("NO"), asseNo}});
        // Refuses a receipt that would take the total past the planned quantity. For example, with
        // 80 received and 100 planned, 30 more gives 110 and is refused, while 20 more reaches
        // exactly 100 and is accepted.
        if (received + qty > number(*h, "QTY")) {
            tells.Quiet().tell(QStringLiteral("完成數量已經超過生產數量!!!"));
            return;
        }
        ExecBound(
            db,
            QStringLiteral("INSERT INTO ASSEIN (ASSEINNO, ASSENO, ASSEINDATE, STOREID, QTY, NOTE) "
                           "VALUES (:INNO, :NO, :D, :S, :QTY, :NOTE)"),
            {{QStringLiteral("INNO"), receiptNo},
             {QStringLiteral("NO"), asseNo},
             {QStringLiteral("D"), Today()},
             {QStringLiteral("S"), storeId.toInt()},
             {QStringLiteral("QTY"), qty},
             {QStringLiteral("NOTE"), note}});
        // The product's stock rises now, at receipt time; Close later updates only its cost.
        AddStockQty(ctx_, storeId.toInt(), h->FieldByName("GOODSID")->AsInteger(), qty);
        ExecBound(
            db,
            QStringLiteral(
                "UPDATE ASSE SET FINISHQTY = COALESCE(FINISHQTY, 0) + :QTY WHERE ASSENO = :NO"),
            {{QStringLiteral("QTY"), qty}, {QStringLiteral("NO"), asseNo}});
        stored = true;
    });
    // Shown only after WithTransaction returns, that is, after the write lock is released.
    tells.Show();
    return stored;
}

// Undoes one receipt, found by its SQNO. It takes the quantity back out of the warehouse stock and
// the order's FINISHQTY, then deletes the row, all in one transaction.
bool TAssemblyRules::DeleteReceipt(int sqno) {
    TDatabase& db = *ctx_.database;
    bool deleted = false;
    DeferredTells tells(ctx_);
    WithTransaction(db, [&] {
        tells.Clear();
        auto r = OpenBound(
            db,
            QStringLiteral("SELECT ASSEIN.STOREID, ASSEIN.QTY, ASSEIN.ASSENO, ASSE.GOODSID, "
                           "ASSE.FINISHDATE2 FROM ASSEIN, ASSE WHERE ASSEIN.SQNO = :SQ "
                           "AND ASSE.ASSENO = ASSEIN.ASSENO"),
            {{QStringLiteral("SQ"), sqno}});
        // An unknown SQNO, or a receipt whose order row is gone, deletes nothing.
        if (r->IsEmpty()) return;
        const double qty = number(*r, "QTY");
        const int store = r->FieldByName("STOREID")->AsInteger();
        // A receipt with no quantity or no warehouse is left in place and false is returned, with
        // no message.
        if (qty == 0 || store == 0) return;
        if (WorkOrderClosed(text(*r, "FINISHDATE2"))) {
            tells.Quiet().tell(QStringLiteral("已結案!無法刪除!"));
            return;
        }
        // The same warehouse, product and quantity that AddReceipt added are subtracted here, so
        // stock and FINISHQTY return to their values before that receipt.
        AddStockQty(ctx_, store, r->FieldByName("GOODSID")->AsInteger(), -qty);
        ExecBound(
            db,
            QStringLiteral(
                "UPDATE ASSE SET FINISHQTY = COALESCE(FINISHQTY, 0) - :QTY WHERE ASSENO = :NO"),
            {{QStringLiteral("QTY"), qty}, {QStringLiteral("NO"), text(*r, "ASSENO")}});
        ExecBound(db, QStringLiteral("DELETE FROM ASSEIN WHERE SQNO = :SQ"),
                  {{QStringLiteral("SQ"), sqno}});
        deleted = true;
    });
    tells.Show();
    return deleted;
}

// Closes an open, existing order after the user confirms. It stamps FINISHDATE2 and COST and
// passes the product's unit cost to UpdateGoodsCost. It returns false when the order is already
// closed or missing, has no materials, or the user declines.
bool TAssemblyRules::Close(const QString& asseNo) {
    TDatabase& db = *ctx_.database;
    if (Closed(asseNo) || !Exists(asseNo)) return false;
    if (MaterialCount(asseNo) == 0) {
        ctx_.tell(QStringLiteral("你忘記按【產生原料】了!!!!!"));
        return false;
    }
    auto h = OpenBound(
        db,
        QStringLiteral("SELECT ASSE.GOODSID, ASSE.QTY, ASSE.FINISHQTY, GOODS.GOODSNAME FROM ASSE "
                       "LEFT JOIN GOODS ON GOODS.GOODSID = ASSE.GOODSID WHERE ASSENO = :NO"),
        {{QStringLiteral("NO"), asseNo}});
    // The product name serves as the caption of both questions; the left join keeps the order row
    // even when the product has no GOODS row.
    const QString caption = text(*h, "GOODSNAME");
    // Closing without any receipt needs an extra confirmation before the normal one.
    if (ReceiptCount(asseNo) == 0 &&
        !ask(QStringLiteral("沒有入庫就要結案了，是否確定!!!!!"), caption))
        return false;
    const double finishQty = number(*h, "FINISHQTY");
    // The question changes when FINISHQTY differs from the planned QTY, which warns of a short or
    // partial completion.
    if (!ask(finishQty != number(*h, "QTY") ? QStringLiteral("完成數量不同,確定要結案?")
                                            : QStringLiteral("確定要結案?"),
             caption))
        return false;
    const int product = h->FieldByName("GOODSID")->AsInteger();
    WithTransaction(db, [&] {
        // The order's cost is the sum of each material line's weighted unit cost times its issued
        // quantity, rounded by RoundMoney. For example, lines of 10 at 5 and 4 at 25 give 150.
        const double cost = RoundMoney(
            ctx_,
            ScalarBound(db,
                        QStringLiteral("SELECT SUM(COALESCE(STOCKCOST, 0) * COALESCE(TRUEQTY, 0)) "
                                       "FROM ASSES WHERE ASSENO = :NO"),
                        {{QStringLiteral("NO"), asseNo}}));
        ExecBound(
            db, QStringLiteral("UPDATE ASSE SET FINISHDATE2 = :D, COST = :COST WHERE ASSENO = :NO"),
            {{QStringLiteral("D"), Today()},
             {QStringLiteral("COST"), cost},
             {QStringLiteral("NO"), asseNo}});
        // The product's stock was raised by the receipts; only its cost follows here.
        if (finishQty != 0)
            UpdateGoodsCost(ctx_, product, 3, RoundMoney(ctx_, cost / finishQty), finishQty);
    });
    return true;
}

// Creates an unconfirmed slip header (FINISH 'N') for an open order and returns its number. An
// empty result means no slip was made: the order is missing, or it is closed and the user is told
// so.
QString TAssemblyRules::StartSlip(const TAsseSlipKind& kind, const QString& asseNo,
                                  QString slipNo) {
    if (!Exists(asseNo)) return {};
    if (Closed(asseNo)) {
        ctx_.tell(kind.closedText);
        return {};
    }
    // A caller-supplied number is used as given; an empty one draws the next number for the kind's
    // header table.
    if (slipNo.isEmpty()) slipNo = NextNumber(kind.headerTable, kind.noField);
    // Table and field names are spliced into the SQL from the kind; only the values are bound.
    ExecBound(*ctx_.database,
              QStringLiteral("INSERT INTO %1 (%2, ASSENO, %3, FINISH) VALUES (:SNO, :NO, :D, 'N')")
                  .arg(kind.headerTable, kind.noField, kind.dateField),
              {{QStringLiteral("SNO"), slipNo},
               {QStringLiteral("NO"), asseNo},
               {QStringLiteral("D"), Today()}});
    return slipNo;
}

// True only when the slip header exists and its FINISH is exactly "Y"; a missing slip counts as
// unconfirmed.
bool TAssemblyRules::SlipConfirmed(const TAsseSlipKind& kind, const QString& slipNo) const {
    auto q = OpenBound(
        *ctx_.database,
        QStringLiteral("SELECT FINISH FROM %1 WHERE %2 = :SNO").arg(kind.headerTable, kind.noField),
        {{QStringLiteral("SNO"), slipNo}});
    return !q->IsEmpty() && q->Fields()[0]->AsString() == QStringLiteral("Y");
}

// The goods' current GOODSCOST, rounded by RoundMoney. An unknown goods id gives a null value,
// which is written as a null line cost.
QVariant TAssemblyRules::LineCost(int goodsId) const {
    auto q =
        OpenBound(*ctx_.database, QStringLiteral("SELECT GOODSCOST FROM GOODS WHERE GOODSID = :G"),
                  {{QStringLiteral("G"), goodsId}});
    if (q->IsEmpty()) return {};
    return RoundMoney(ctx_, q->Fields()[0]->AsFloat());
}

// Replaces the slip's lines with one line per material of its order. Each line gets the default
// warehouse, the outstanding quantity and the current goods cost. An empty slip number is told to
// the user; a missing or already confirmed slip returns false silently.
bool TAssemblyRules::FillSlip(const TAsseSlipKind& kind, const QString& slipNo) {
    if (slipNo.trimmed().isEmpty()) {
        ctx_.tell(kind.noNumberText);
        return false;
    }
    TDatabase& db = *ctx_.database;
    auto h = OpenBound(db,
                       QStringLiteral("SELECT ASSENO, FINISH FROM %1 WHERE %2 = :SNO")
                           .arg(kind.headerTable, kind.noField),
                       {{QStringLiteral("SNO"), slipNo}});
    if (h->IsEmpty() || text(*h, "FINISH") == QStringLiteral("Y")) return false;
    const QString asseNo = text(*h, "ASSENO");
    // The default warehouse comes from the STOREID system setting. Empty setting text leaves
    // STOREID null on every line.
    const QVariant store = ReadSystemsText(db, QStringLiteral("STOREID"));
    WithTransaction(db, [&] {
        ExecBound(
            db, QStringLiteral("DELETE FROM %1 WHERE %2 = :SNO").arg(kind.linesTable, kind.noField),
            {{QStringLiteral("SNO"), slipNo}});
        auto m = OpenBound(db,
                           QStringLiteral("SELECT GOODSID, GOODSNO, QTY, TRUEQTY FROM ASSES WHERE "
                                          "ASSENO = :NO ORDER BY SQNO"),
                           {{QStringLiteral("NO"), asseNo}});
        // Each line's quantity is the planned material quantity minus what was already issued. For
        // example, 10 planned and 4 issued gives 6. Return slips are filled the same way.
        for (m->First(); !m->Eof(); m->Next()) {
            const int goods = m->Fields()[0]->AsInteger();
            ExecBound(
                db,
                QStringLiteral("INSERT INTO %1 (%2, STOREID, GOODSID, GOODSNO, QTY, GOODSCOST) "
                               "VALUES (:SNO, :S, :G, :GNO, :QTY, :COST)")
                    .arg(kind.linesTable, kind.noField),
                {{QStringLiteral("SNO"), slipNo},
                 {QStringLiteral("S"),
                  store.toString().isEmpty() ? QVariant() : QVariant(store.toInt())},
                 {QStringLiteral("G"), goods},
                 {QStringLiteral("GNO"), m->Fields()[1]->AsString()},
                 {QStringLiteral("QTY"), m->Fields()[2]->AsFloat() - m->Fields()[3]->AsFloat()},
                 {QStringLiteral("COST"), LineCost(goods)}});
        }
    });
    return true;
}

// Applies a slip's lines to the order's materials and to warehouse stock, then marks the slip
// confirmed. Everything runs in one transaction, and the return value tells whether it was
// applied.
bool TAssemblyRules::ConfirmSlip(const TAsseSlipKind& kind, const QString& slipNo) {
    TDatabase& db = *ctx_.database;
    bool applied = false;
    WithTransaction(db, [&] {
        auto h = OpenBound(db,
                           QStringLiteral("SELECT ASSENO, FINISH FROM %1 WHERE %2 = :SNO")
                               .arg(kind.headerTable, kind.noField),
                           {{QStringLiteral("SNO"), slipNo}});
        if (h->IsEmpty() || text(*h, "FINISH") == QStringLiteral("Y")) return;  // never twice
        const QString asseNo = text(*h, "ASSENO").trimmed();
        auto lines = OpenBound(db,
                               QStringLiteral("SELECT STOREID, GOODSID, QTY, GOODSCOST FROM %1 "
                                              "WHERE %2 = :SNO ORDER BY SQNO DESC")
                                   .arg(kind.linesTable, kind.noField),
                               {{QStringLiteral("SNO"), slipNo}});
        // A slip without lines is not applied and stays unconfirmed.
        if (lines->IsEmpty()) return;
        double total = 0;
        for (lines->First(); !lines->Eof(); lines->Next()) {
            const int store = lines->Fields()[0]->AsInteger();
            const int goods = lines->Fields()[1]->AsInteger();
            const double qty = lines->Fields()[2]->AsFloat();
            const double cost = lines->Fields()[3]->AsFloat();
            // QTY, NO and G are bound in both branches; only the issue branch adds COST.
            BoundParams p{{QStringLiteral("QTY"), qty},
                          {QStringLiteral("NO"), asseNo},
                          {QStringLiteral("G"), goods}};
            if (kind.sign < 0) {
                p.emplace_back(QStringLiteral("COST"), cost);
                // STOCKCOST stays the unit cost of what was issued: the weighted mean of the
                // issues.
                ExecBound(
                    db,
                    QStringLiteral(
                        "UPDATE ASSES SET STOCKCOST = CASE WHEN COALESCE(TRUEQTY, 0) + :QTY = 0 "
                        "THEN :COST ELSE (COALESCE(STOCKCOST, 0) * COALESCE(TRUEQTY, 0) + "
                        ":COST * :QTY) / (COALESCE(TRUEQTY, 0) + :QTY) END, "
                        "TRUEQTY = COALESCE(TRUEQTY, 0) + :QTY WHERE ASSENO = :NO AND GOODSID = "
                        ":G"),
                    p);
            } else {
                // A return lowers the issued quantity but leaves the line's unit cost as it was.
                ExecBound(db,
                          QStringLiteral("UPDATE ASSES SET TRUEQTY = COALESCE(TRUEQTY, 0) - :QTY "
                                         "WHERE ASSENO = :NO AND GOODSID = :G"),
                          p);
            }
            // Issues (sign -1) take stock out of the line's warehouse; returns (sign 1) put it
            // back.
            AddStockQty(ctx_, store, goods, kind.sign * qty);
            // Sums quantity × line cost over this slip's lines only; it is used just below, for
            // issues.
            total += qty * cost;
        }
        if (kind.sign < 0) {
            // The product's cost as this slip gives it, per planned unit.
            auto o =
                OpenBound(db, QStringLiteral("SELECT QTY, GOODSID FROM ASSE WHERE ASSENO = :NO"),
                          {{QStringLiteral("NO"), asseNo}});
            // The product's GOODSCOST becomes this slip's total over the planned quantity. For
            // example, 300 over 100 gives 3. A zero planned quantity or a missing order leaves
            // GOODSCOST unchanged.
            if (!o->IsEmpty() && o->Fields()[0]->AsFloat() != 0)
                ExecBound(db,
                          QStringLiteral("UPDATE GOODS SET GOODSCOST = :COST WHERE GOODSID = :G"),
                          {{QStringLiteral("COST"), total / o->Fields()[0]->AsFloat()},
                           {QStringLiteral("G"), o->Fields()[1]->AsInteger()}});
        }
        // Marking FINISH 'Y' last, inside the same transaction, is what keeps the early return
        // above from applying a slip a second time.
        ExecBound(db,
                  QStringLiteral("UPDATE %1 SET FINISH = 'Y' WHERE %2 = :SNO")
                      .arg(kind.headerTable, kind.noField),
                  {{QStringLiteral("SNO"), slipNo}});
        applied = true;
    });
    return applied;
}

// Deletes an unconfirmed slip, lines first and then header, in one transaction. A confirmed slip
// is left untouched, because its effects on stock and materials have already been applied.
void TAssemblyRules::CancelSlip(const TAsseSlipKind& kind, const QString& slipNo) {
    TDatabase& db = *ctx_.database;
    if (SlipConfirmed(kind, slipNo)) return;
    WithTransaction(db, [&] {
        ExecBound(
            db, QStringLiteral("DELETE FROM %1 WHERE %2 = :SNO").arg(kind.linesTable, kind.noField),
            {{QStringLiteral("SNO"), slipNo}});
        ExecBound(
            db,
            QStringLiteral("DELETE FROM %1 WHERE %2 = :SNO").arg(kind.headerTable, kind.noField),
            {{QStringLiteral("SNO"), slipNo}});
    });
}
