// The lend-out and return-in slips: their checks, the lend lines' outstanding quantities, the
// return-in slip's copy-in, and the return queries' statement.
#include "stock/borrowlend/lendrules.h"

#include <QScopedValueRollback>

#include "core/boundstatement.h"
#include "core/rocdate.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"

namespace {

// Refusals for a lend line or slip once something was returned in or sold against it.
// lineEditGuard uses the first; DeleteAllowed and LineBeforeDelete use the second.
const QString kLendReturnedEdit = QStringLiteral("此借出單已有還貨過，不允許修改！！");
const QString kLendReturnedDelete = QStringLiteral("此借出單已有還貨或銷貨過，不允許刪除！！");

// Every save finishes the slip; an edit unfinishes it until then.
void UnfinishOnEdit(TTable& header) {
    // Any AfterEdit handler already set is kept and run after FINISH is cleared. The lambda holds
    // `header` by reference, so the table must outlive the handler. This holds for the Table1
    // members passed in. HeaderSaveChecks sets FINISH back to "Y" when a save goes through.
    auto edit = header.AfterEdit;
    header.AfterEdit = [&header, edit](TDataSet* d) {
        header.SetFieldValue(QStringLiteral("FINISH"), QStringLiteral("N"));
        if (edit) edit(d);
    };
}

// Packs the table, key, date and rights names for the base class. Both slip kinds share the same
// finish question.
TStockSlipNames LendNames(const char* header, const char* lines, const char* no, const char* date,
                          const char* rights) {
    TStockSlipNames n{QString::fromUtf8(header), QString::fromUtf8(lines), QString::fromUtf8(no),
                      QString::fromUtf8(date), QString::fromUtf8(rights)};
    n.finishQuestion = QStringLiteral("確定完成？");
    return n;
}

}  // namespace

// --- lend-out

TLendRules::TLendRules(const CoreContext& ctx)
    : TBorrowSlipBase(ctx, LendNames("LEND", "LENDS", "LENDNO", "LENDDATE", "借出單(&L)")) {
    UnfinishOnEdit(Table1);
    askOnClose_ = true;
    // The line guards are chained after any handlers the base class already set, so those still
    // run first.
    auto insert = Table2.BeforeInsert;
    Table2.BeforeInsert = [this, insert](TDataSet* d) {
        if (insert) insert(d);
        lineEditGuard();
    };
    auto edit = Table2.BeforeEdit;
    Table2.BeforeEdit = [this, edit](TDataSet* d) {
        if (edit) edit(d);
        // Edits made while loading_ is set are not checked, so filling the grid does not trip the
        // guard.
        if (!loading_) lineEditGuard();
    };
}

// A line partly returned or sold stays as it is; a new line is not added while the grid stands
// on one.
void TLendRules::lineEditGuard() {
    // With no lines there is no current row to protect, so inserting the first line is always
    // allowed.
    if (Table2.IsEmpty()) return;
    // A saved line starts with RETURNQTY = QTY. Any difference means part of it was returned in or
    // sold. For example, QTY 10 with RETURNQTY 7 is refused.
    if (Table2.FieldValue(QStringLiteral("QTY")).toDouble() !=
        Table2.FieldValue(QStringLiteral("RETURNQTY")).toDouble()) {
        ctx_.refuse(kLendReturnedEdit);
        Abort();
    }
}

bool TLendRules::DeleteAllowed() const {
    // COALESCE counts a NULL quantity as 0, so NULL against 0 is not a difference. LIMIT 1 is
    // enough because only existence matters.
    const auto q = OpenBound(*ctx_.database,
                             QStringLiteral("SELECT SQNO FROM LENDS WHERE LENDNO = :NO AND "
                                            "COALESCE(QTY, 0) <> COALESCE(RETURNQTY, 0) LIMIT 1"),
                             {{"NO", DocNo()}});
    if (q->IsEmpty()) return true;
    ctx_.refuse(kLendReturnedDelete);
    return false;
}

void TLendRules::NewHeaderDefaults() { defaultOnlySalesperson(); }

void TLendRules::HeaderSaveChecks() {
    // The question is asked before any other check. Declining aborts the save and leaves FINISH at
    // "N", as set by the edit.
    if (!ask(names_.finishQuestion)) Abort();
    checkPartnerAndSales();
    Table1.SetFieldValue(QStringLiteral("FINISH"), QStringLiteral("Y"));
}

void TLendRules::LineNewDefaults() {
    // QTYU starts at 1 and UNITID at 3 for every new lend line. The return-in slip sets the unit
    // but not QTYU.
    Table2.SetFieldValue(QStringLiteral("STOREID"), DefaultStore(*ctx_.database));
    Table2.SetFieldValue(QStringLiteral("QTYU"), 1);
    Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
}

int TLendRules::LendableGoods(const QString& goodsNo, const QVariant& storeId) const {
    // Special-sale and gift goods are valid when today, in ROC form, lies within their STARTDATE
    // to OVERDATE. Stocked goods only need a STOCK row in the warehouse.
    const QString today = DateStrToRoc(ctx_.today());
    QString sql = QStringLiteral(
        "SELECT GOODSID FROM GOODS WHERE ((GOODSID IN (SELECT GOODSID FROM STOCK WHERE STOREID = "
        ":S)) OR (GOODSTYPE IN ('S', 'G') AND STARTDATE <= :T AND OVERDATE >= :T)) AND GOODSNO = "
        ":NO");
    // Stopped goods are excluded only when StoppedGoodsRefused says so. Otherwise they can still
    // be lent.
    if (StoppedGoodsRefused(*ctx_.database)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    const auto g = OpenBound(*ctx_.database, sql, {{"S", storeId}, {"T", today}, {"NO", goodsNo}});
    // The first matching GOODSID is returned. -1 is the "none" answer that LineSaveChecks tests
    // for.
    return g->IsEmpty() ? -1 : g->Fields()[0]->AsInteger();
}

void TLendRules::LineSaveChecks(bool inserting) {
    const int goodsId = LendableGoods(Table2.FieldValue(QStringLiteral("GOODSNO")).toString(),
                                      Table2.FieldValue(QStringLiteral("STOREID")));
    if (goodsId < 0) {
        ctx_.tell(QStringLiteral("在指定的倉庫中沒有這種產品或己經停用........."));
        Abort();
    }
    Table2.SetFieldValue(QStringLiteral("GOODSID"), goodsId);
    // Only a new line gets a new SUBNO. An edited line keeps its SUBNO, because return-in and
    // sales lines point at it through SN1.
    if (inserting) newSubNo();
    convertQty();
    // Every saved line is stored as wholly out. AfterSaveWrite then subtracts what finished
    // documents already took.
    Table2.SetFieldValue(QStringLiteral("RETURNQTY"), Table2.FieldValue(QStringLiteral("QTY")));
}

void TLendRules::LineBeforeDelete() {
    // The base class checks run first; the partly-returned refusal comes after them.
    TStockSlipRules::LineBeforeDelete();
    if (Table2.FieldValue(QStringLiteral("QTY")).toDouble() !=
        Table2.FieldValue(QStringLiteral("RETURNQTY")).toDouble()) {
        ctx_.refuse(kLendReturnedDelete);
        Abort();
    }
}

// The saved lines carry what was out when the slip was opened; what other workstations returned
// in or sold meanwhile is counted again from those documents, inside the save's write.
void TLendRules::AfterSaveWrite() {
    // Only headers with FINISH 'Y' count. Sales slips count only with SALETYPE 'L' and ORDERNO
    // equal to this slip. Lines are matched on warehouse, goods and SN1 = SUBNO. For example, QTY
    // 10 with finished return-ins of 3 and finished sales of 2 gives RETURNQTY 5.
    ExecBound(*ctx_.database,
              QStringLiteral(
                  "UPDATE LENDS SET RETURNQTY = QTY - COALESCE((SELECT SUM(R.QTY) FROM LENDR H "
                  "JOIN LENDRS R ON R.LENDRNO = H.LENDRNO WHERE H.FINISH = 'Y' AND H.LENDNO = "
                  "LENDS.LENDNO AND R.STOREID = LENDS.STOREID AND R.GOODSID = LENDS.GOODSID AND "
                  "R.SN1 = LENDS.SUBNO), 0) - COALESCE((SELECT SUM(O.QTY) FROM OUTDATA H JOIN "
                  "OUTDATAS O ON O.OUTNO = H.OUTNO WHERE H.FINISH = 'Y' AND H.SALETYPE = 'L' AND "
                  "H.ORDERNO = LENDS.LENDNO AND O.STOREID = LENDS.STOREID AND O.GOODSID = "
                  "LENDS.GOODSID AND O.SN1 = LENDS.SUBNO), 0) WHERE LENDNO = :NO"),
              {{"NO", DocNo()}});
}

// --- return-in

TLendrRules::TLendrRules(const CoreContext& ctx)
    : TBorrowSlipBase(ctx, LendNames("LENDR", "LENDRS", "LENDRNO", "LENDBDATE", "還入單(&R)")) {
    UnfinishOnEdit(Table1);
    askOnClose_ = true;
}

void TLendrRules::HeaderSaveChecks() {
    // Unlike the lend-out slip, no partner or salesperson check is made before finishing.
    if (!ask(names_.finishQuestion)) Abort();
    Table1.SetFieldValue(QStringLiteral("FINISH"), QStringLiteral("Y"));
}

void TLendrRules::LineNewDefaults() {
    Table2.SetFieldValue(QStringLiteral("STOREID"), DefaultStore(*ctx_.database));
    Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
}

void TLendrRules::LineSaveChecks(bool inserting) {
    CheckLineGoods(ctx_, *ctx_.database, Table2);
    // While CopyInLend is copying, SUBNO is not renumbered, so each copied line keeps the lend
    // line's SUBNO.
    if (inserting && !copying_) newSubNo();
    convertQty();
}

// Each line lowers what is still out on the lend line it names.
TPostings TLendrRules::Postings(const TDocSnapshot& doc) const {
    TPostings out;
    // Without a lend number the slip posts nothing, so its lines change no lend line.
    const QString lendNo = doc.header.value(QStringLiteral("LENDNO")).toString().trimmed();
    if (lendNo.isEmpty()) return out;
    for (const QVariantMap& l : doc.lines) {
        TPosting b{TPosting::Backlog};
        b.sql = QStringLiteral(
            "UPDATE LENDS SET RETURNQTY = RETURNQTY - :Q WHERE LENDNO = :N AND STOREID = :S AND "
            "SUBNO = :U AND GOODSID = :G");
        // The posting's quantity is the line's QTY. It is subtracted from RETURNQTY by the
        // statement above.
        b.qty = l.value(QStringLiteral("QTY")).toDouble();
        b.key = {{"N", lendNo},
                 {"S", l.value(QStringLiteral("STOREID"))},
                 {"U", l.value(QStringLiteral("SN1")).toString()},
                 {"G", l.value(QStringLiteral("GOODSID"))}};
        out.push_back(b);
    }
    return out;
}

void TLendrRules::CopyInLend(const QString& lendNo) {
    TDatabase& db = *ctx_.database;
    const QString no = lendNo.trimmed();
    // An empty number is refused without querying. The header check comes first, so a bad number
    // touches no table.
    if (no.isEmpty() ||
        OpenBound(db, QStringLiteral("SELECT LENDNO FROM LEND WHERE LENDNO = :NO"), {{"NO", no}})
            ->IsEmpty()) {
        ctx_.tell(QStringLiteral("找不到你所輸入的借出單號"));
        Abort();
    }
    // When the slip is only being browsed, a new header is appended, so the copy always lands in a
    // slip being typed.
    if (!HeaderEditing()) Table1.Append();
    // copying_ is restored when this scope ends, including when an Abort inside leaves early.
    const QScopedValueRollback<bool> copying(copying_, true);
    // A line still being typed is posted before the header's LENDNO changes and new lines are
    // appended.
    if (LineEditing()) Table2.Post();
    Table1.SetFieldValue(QStringLiteral("LENDNO"), no);
    const auto lines = OpenBound(
        db,
        QStringLiteral("SELECT L.STOREID, L.SUBNO, L.GOODSID, L.GOODSNO, L.CFGOODSNO, "
                       "L.GOODSNAME, L.FORMATA, L.NOTE, L.RETURNQTY FROM LENDS L WHERE L.LENDNO "
                       "= :NO ORDER BY L.SQNO DESC"),
        {{"NO", no}});
    // The lines come in descending SQNO order, so the lend slip's last line is appended first.
    for (lines->First(); !lines->Eof(); lines->Next()) {
        auto v = [&](const char* f) {
            return lines->FieldByName(QString::fromUtf8(f))->AsVariant();
        };
        Table2.Append();
        for (const char* f : {"STOREID", "SUBNO", "GOODSID", "GOODSNO", "CFGOODSNO", "GOODSNAME",
                              "FORMATA", "NOTE"})
            Table2.SetFieldValue(QString::fromUtf8(f), v(f));
        // The quantity copied is RETURNQTY, what is still out. For example, 10 lent with 4 back
        // copies 4. Lines with nothing out are copied with 0.
        Table2.SetFieldValue(QStringLiteral("QTYU"), v("RETURNQTY"));
        Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
        Table2.SetFieldValue(QStringLiteral("SN1"), v("SUBNO"));
        Table2.Post();
    }
    // Table2.Post is called once per copied line; stateChanged then runs once after the copy.
    stateChanged();
}

// --- the return queries

QString ReturnQuerySql(bool lend, const QString& no, const QString& from, const QString& to,
                       bool onlyOpen, BoundParams& params) {
    // For lend, %1..%4 become LEND, LENDS, LEND and LENDNO, so "%3DATE" reads LENDDATE. For
    // borrow, the same places read BORROW, BORROWS, BORROW and BORROWNO.
    const QString h = lend ? QStringLiteral("LEND") : QStringLiteral("BORROW");
    const QString l = h + QLatin1Char('S');
    const QString noField = h + QStringLiteral("NO");
    QString sql = QStringLiteral(
                      "SELECT H.%3DATE AS %3DATE, H.%4 AS %4, H.RETURNDATE, H.CUSFACNO, C.NAMEA, "
                      "L.GOODSNO, L.GOODSNAME, L.QTY, L.QTY - L.RETURNQTY AS RETURNED, "
                      "L.RETURNQTY FROM %1 H JOIN %2 L ON L.%4 = H.%4 LEFT JOIN CUSFAC C ON "
                      "C.CUSFACID = H.CUSFACID WHERE H.FINISH = 'Y'")
                      .arg(h, l, h, noField);
    // A blank date field arrives as this mask text, and it is treated like an empty bound.
    const QString empty = QStringLiteral("   /  /  ");
    if (!no.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND H.%1 = :NO").arg(noField);
        // The slip number is trimmed both for the test and for the bound value.
        params.emplace_back(QStringLiteral("NO"), no.trimmed());
    }
    if (!from.isEmpty() && from != empty) {
        sql += QStringLiteral(" AND H.RETURNDATE >= :FROM");
        params.emplace_back(QStringLiteral("FROM"), from);
    }
    if (!to.isEmpty() && to != empty) {
        sql += QStringLiteral(" AND H.RETURNDATE <= :TO");
        params.emplace_back(QStringLiteral("TO"), to);
    }
    // RETURNQTY is the quantity still out, so "open" means something remains to be returned.
    if (onlyOpen) sql += QStringLiteral(" AND L.RETURNQTY > 0");
    sql += QStringLiteral(" ORDER BY H.%1DATE DESC, H.%2, L.SQNO").arg(h, noField);
    return sql;
}
