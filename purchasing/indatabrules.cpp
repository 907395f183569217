// The purchase return's rules: checks, what finishing moves, the copy-in from a receiving, the
// limit of what may be returned and the receiving's returned quantities.
//
// Invariant kept here: a receiving's Qtyt3 are the saved returns naming it, allocated over its
// lines; the returns naming a receiving hold no more of a goods than it brought in.
#include "purchasing/indatabrules.h"

#include <QScopedValueRollback>
#include <cmath>
#include <map>
#include <vector>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"

namespace {

// Refusal shared by the header save check and the copy-in when the receiving number finds no
// INDATA row.
const QString kNoReceiving = QStringLiteral("找不到你所輸入的進貨單號");
// Refusal shared by the header save check and the check that runs after each line save.
const QString kOverReturn = QStringLiteral("進退貨數量大於進貨數量,不合理!!");

TDocNames IndatabNames() {
    // Only the return's differences from the TDocNames defaults are set: creditQuestion and the
    // returns tables stay empty, so no credit question is asked and no returns of this document
    // are read.
    TDocNames s;
    s.headerTable = QStringLiteral("INDATAB");
    s.linesTable = QStringLiteral("INDATABS");
    s.noField = QStringLiteral("INBNO");
    s.dateField = QStringLiteral("INBDATE");
    s.rightsCaption = QStringLiteral("進退單(&A)");
    s.payWayField = QStringLiteral("GETWAY");
    s.payDayField = QStringLiteral("GETDAY");
    // Every partner number of a return must start with F; the letter check refuses any other
    // number with the text set below.
    s.partnerLetter = QStringLiteral("F");
    // These header fields are filled from the vendor where they are empty, and the trading terms
    // write them back.
    s.partnerTerms = {QStringLiteral("TRADDRESS"), QStringLiteral("UNIFORM"),
                      QStringLiteral("BILLCORP"), QStringLiteral("BIADDRESS"),
                      QStringLiteral("NAME1")};
    s.historyPriceField = QStringLiteral("INPRICE");
    s.texts.formCaption = QStringLiteral("進退單");
    s.texts.docWord = QStringLiteral("進退貨單");
    s.texts.finishedEditRefusal =
        QStringLiteral("進退單已完成結算，必須先行\r\n還原後方可修改資料！");
    s.texts.payWayRefusal = QStringLiteral("收款條件尚未輸入,請輸入! \r\n請先完成其它表單交易動作");
    s.texts.finishQuestion = QStringLiteral("確定完成？");
    s.texts.failedWriteText =
        QStringLiteral("資料寫入失敗，系統將自動還原！\r\n請先完成其它表單交易動作");
    s.texts.partnerLetterRefusal =
        QStringLiteral("進退單的客戶第一個字必須是 F ,不可以是 C ,!!!!!!");
    return s;
}

bool Confirmed(const CoreContext& ctx, const QString& question) {
    return ctx.askYesNo(question, kProductName, false);
}

}  // namespace

// Rewrites the Qtyt3 of the receiving's INDATAS lines from the INDATABS lines of the saved INDATAB
// headers whose INNO names it, joined by INBNO.
void RecalcSourceReturnedQty(TDatabase& db, const QString& receivingNo) {
    AllocateReturnedQty(
        db,
        {QStringLiteral("INDATAS"), QStringLiteral("INNO"), QStringLiteral("INDATAB"),
         QStringLiteral("INDATABS"), QStringLiteral("INBNO")},
        receivingNo);
}

TIndatabRules::TIndatabRules(const CoreContext& ctx) : TDocRules(ctx, IndatabNames()) {
    // The shared AfterPost handler is kept and runs first; lineSaved follows, so the over-return
    // check already sees the posted line.
    auto shared = Table2.AfterPost;
    Table2.AfterPost = [this, shared](TDataSet* ds) {
        if (shared) shared(ds);
        lineSaved();
    };
}

void TIndatabRules::NewHeaderDefaults() {
    TDatabase& db = *ctx_.database;
    // BUYNAME1 defaults to the company's NAME1 only when the login company has a row; TAX comes
    // from the INTAX setting and becomes 0 when that is not a number.
    const auto company = OpenBound(
        db, QStringLiteral("SELECT NAME1 FROM COMPANY WHERE COMPID = :C"), {{"C", LoginCompID}});
    if (!company->IsEmpty())
        Table1.SetFieldValue(QStringLiteral("BUYNAME1"), company->Fields()[0]->AsVariant());
    Table1.SetFieldValue(QStringLiteral("TAX"),
                         ReadSystemsValue(db, QStringLiteral("INTAX")).toDouble());
}

void TIndatabRules::HeaderSaveChecks() {
    // The partner and the refund way are checked before the receiving; the first refusal aborts
    // the save.
    partner_.CheckExists();
    partner_.CheckLetter();
    CheckPayWay();
    TDatabase& db = *ctx_.database;
    const QString receiving = receivingNo();
    // Only a receiving that exists can be returned against; an older return of a receiving
    // deleted since keeps its number until it is edited.
    if (!receiving.isEmpty() &&
        OpenBound(db, QStringLiteral("SELECT INNO FROM INDATA WHERE INNO = :NO"),
                  {{"NO", receiving}})
            ->IsEmpty()) {
        ctx_.tell(kNoReceiving);
        Abort();
    }
    // Returns saved elsewhere meanwhile, or a receiving number changed after the lines, count
    // here as well.
    if (!receiving.isEmpty()) {
        // Each distinct goods of the lines as typed is checked against the receiving; a single
        // over-return refuses the whole save.
        auto goods =
            OpenBound(db, QStringLiteral("SELECT DISTINCT GOODSID FROM %1").arg(LinesTable()));
        for (goods->First(); !goods->Eof(); goods->Next())
            if (overReturned(goods->Fields()[0]->AsVariant())) {
                ctx_.tell(kOverReturn);
                Abort();
            }
    }
    // The receiving number the return had as stored (empty for a new return) is kept for
    // AfterSaveRecalc, so moving a return from R1 to R2 recounts both receivings.
    const auto stored = OpenBound(db, QStringLiteral("SELECT INNO FROM INDATAB WHERE INBNO = :NO"),
                                  {{"NO", session_.StoredNo()}});
    storedReceivingNo_ = stored->IsEmpty() ? QString() : stored->Fields()[0]->AsString().trimmed();
}

// The stock leaves line by line, the last line first.
TPostings TIndatabRules::Postings(const TDocSnapshot& doc) const {
    TPostings out;
    for (auto l = doc.lines.rbegin(); l != doc.lines.rend(); ++l) {
        TPosting p{TPosting::StockQty};
        p.storeId = l->value(QStringLiteral("STOREID")).toInt();
        p.goodsId = l->value(QStringLiteral("GOODSID")).toInt();
        // QTY, which a line save holds in the small unit, is negated: a line of 12 takes 12 out of
        // its warehouse's stock.
        p.qty = -l->value(QStringLiteral("QTY")).toDouble();
        out.push_back(p);
    }
    return out;
}

void TIndatabRules::AfterSaveRecalc() {
    TDatabase& db = *ctx_.database;
    // Every goods of the receiving, so a goods whose lines were all deleted is given back too.
    RecalcSourceReturnedQty(db, receivingNo());
    // A receiving the return was moved away from is recounted too, so it no longer counts this
    // return.
    if (storedReceivingNo_ != receivingNo()) RecalcSourceReturnedQty(db, storedReceivingNo_);
    const QVariant partner = Table1.FieldValue(QStringLiteral("CUSFACID"));
    // The vendor's amount is recounted for the current partner and, when the partner changed, also
    // for the partner stored before.
    if (!partner.isNull()) RecalcFacAmount(ctx_, partner.toInt());
    if (!storedPartner().isNull() && storedPartner() != partner)
        RecalcFacAmount(ctx_, storedPartner().toInt());
}

void TIndatabRules::AfterDeleteRecalc(const QString& /*kind*/, const QString& sourceNo,
                                      const QVariant& partnerId) {
    // Works from the values kept before the delete, so the receiving loses this return's
    // quantities and the partner's amount no longer counts it.
    RecalcSourceReturnedQty(*ctx_.database, sourceNo.trimmed());
    if (!partnerId.isNull()) RecalcFacAmount(ctx_, partnerId.toInt());
}

// Each line of the return is confirmed too; No at any of them keeps the whole return.
void TIndatabRules::HeaderDeleteConfirmed() {
    // While the session is open, the lines are counted in the working lines table; otherwise the
    // saved INDATABS rows of this number are counted.
    const int count = static_cast<int>(
        session_.IsOpen()
            ? ScalarBound(*ctx_.database,
                          QStringLiteral("SELECT COUNT(*) FROM %1").arg(LinesTable()))
            : ScalarBound(*ctx_.database,
                          QStringLiteral("SELECT COUNT(*) FROM INDATABS WHERE INBNO = :NO"),
                          {{"NO", docNo()}}));
    // One question per line: a return of 3 lines asks up to 3 times, the first No aborts, and a
    // return without lines asks nothing here.
    for (int i = 0; i < count; ++i)
        if (!Confirmed(ctx_, QStringLiteral("確定刪除資料？"))) Abort();
}

void TIndatabRules::LineSaveChecks(bool inserting) {
    // A return copied from a receiving takes no typed lines; copy-in inserts pass because
    // CopyingIn is set.
    if (inserting && !CopyingIn && !receivingNo().isEmpty()) {
        ctx_.tell(QStringLiteral("此張單據為由進貨單代入,不得自行輸入,請另外新增一新單號!!"));
        Abort();
    }
    // Copied lines are numbered as typed ones are.
    if (inserting && CopyingIn) {
        // The MAX(SUBNO) of the lines so far goes through NextSubNo: no lines gives "0", and "9"
        // gives ":".
        const auto top = OpenBound(*ctx_.database,
                                   QStringLiteral("SELECT MAX(SUBNO) FROM %1").arg(LinesTable()));
        Table2.SetFieldValue(QStringLiteral("SUBNO"),
                             NextSubNo(top->IsEmpty() ? QString() : top->Fields()[0]->AsString()));
    }
}

void TIndatabRules::LineSourceLink() {
    // InputNo takes the header's INNO as it stands when the line is linked.
    Table2.SetFieldValue(QStringLiteral("InputNo"), Table1.FieldValue(QStringLiteral("INNO")));
}

// Compares three sums for one goods: what the receiving brought in, what the other stored returns
// of that receiving hold, and this return's typed lines.
bool TIndatabRules::overReturned(const QVariant& goodsId) const {
    TDatabase& db = *ctx_.database;
    const QString receiving = receivingNo();
    const double received = ScalarBound(
        db, QStringLiteral("SELECT SUM(QTY) FROM INDATAS WHERE INNO = :R AND GOODSID = :G"),
        {{"R", receiving}, {"G", goodsId}});
    // The other returns as stored, this one as typed.
    const double others = ScalarBound(
        db,
        QStringLiteral("SELECT SUM(INDATABS.QTY) FROM INDATAB, INDATABS WHERE INDATAB.INBNO = "
                       "INDATABS.INBNO AND INDATAB.INNO = :R AND INDATABS.GOODSID = :G AND "
                       "INDATAB.INBNO <> :OWN"),
        {{"R", receiving}, {"G", goodsId}, {"OWN", session_.StoredNo()}});
    const double own = ScalarBound(
        db, QStringLiteral("SELECT SUM(QTY) FROM %1 WHERE GOODSID = :G").arg(LinesTable()),
        {{"G", goodsId}});
    // The 1e-9 margin keeps equal float sums from refusing: received 10, others 6 and own 4
    // passes, while own 5 makes 11 and fails.
    return others + own > received + 1e-9;
}

void TIndatabRules::lineSaved() {
    // Skipped outside header editing, during a copy-in (which computes its own quantities) and on
    // a return without a receiving.
    if (!HeaderEditing() || CopyingIn || receivingNo().isEmpty()) return;
    if (!overReturned(Table2.FieldValue(QStringLiteral("GOODSID")))) return;
    ctx_.tell(kOverReturn);
    // Everything typed since the new or the edit goes; nothing of it was stored.
    Table1.Cancel();
    Abort();
}

int TIndatabRules::FindGoodsNo(const QString& goodsNo, int storeId) {
    // A goods number counts only when the warehouse has a STOCK row for it; when stopped goods are
    // refused, STOPMARK must also be 'False'. The result -1 means no match.
    QString sql = QStringLiteral(
        "SELECT GOODSID FROM GOODS WHERE GOODSNO = :NO AND GOODSID IN (SELECT GOODSID FROM STOCK "
        "WHERE STOREID = :S)");
    if (StoppedGoodsRefused(*ctx_.database)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    const auto g = OpenBound(*ctx_.database, sql, {{"NO", goodsNo}, {"S", storeId}});
    return g->IsEmpty() ? -1 : g->Fields()[0]->AsInteger();
}

int TIndatabRules::FindGoodsByVendorCode(const QString& cfGoodsNo, int storeId) {
    // The vendor's own code is mapped to a goods through the header's partner first; the mapped
    // goods then has to pass the same warehouse and stop tests.
    const int goodsId =
        FindGoodsByCfNo(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(), cfGoodsNo);
    if (goodsId < 0) return -1;
    QString sql = QStringLiteral(
        "SELECT GOODSID FROM GOODS WHERE GOODSID = :G AND GOODSID IN (SELECT GOODSID FROM STOCK "
        "WHERE STOREID = :S)");
    if (StoppedGoodsRefused(*ctx_.database)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    return OpenBound(*ctx_.database, sql, {{"G", goodsId}, {"S", storeId}})->IsEmpty() ? -1
                                                                                       : goodsId;
}

void TIndatabRules::FillGoodsLine(int goodsId) { goodsLine_.Fill(goodsId, PriceSlots); }

void TIndatabRules::CopyIn(const QString& receivingNo) {
    // The header is filled from the receiving's row, then one line is added for each receiving
    // line that still has a quantity left, in SQNO order.
    TDatabase& db = *ctx_.database;
    const QString no = receivingNo.trimmed();
    const auto source = OpenBound(
        db,
        QStringLiteral("SELECT CUSFACID, CUSFACNO, INNO, ADDRESS2, UNIFORM, BILLCORP, BIADDRESS, "
                       "NAME1, BUYNAME1, PAYWAY, PAYDAY, TAX, MONEYA, DISCOUNT FROM INDATA WHERE "
                       "INNO = :NO"),
        {{"NO", no}});
    if (no.isEmpty() || source->IsEmpty()) {
        ctx_.tell(kNoReceiving);
        Abort();
    }
    // CopyingIn stays true until the method returns or throws; while it is set, line saves number
    // the copied lines and lineSaved skips its check.
    const QScopedValueRollback<bool> copying(CopyingIn, true);
    dropAllLines();  // an edited return is copied anew
    // Receiving fields map to the return's own: ADDRESS2 goes to TRADDRESS, and PAYWAY and PAYDAY
    // go to GETWAY and GETDAY.
    const std::pair<const char*, const char*> header[] = {
        {"CUSFACID", "CUSFACID"},   {"CUSFACNO", "CUSFACNO"}, {"INNO", "INNO"},
        {"TRADDRESS", "ADDRESS2"},  {"UNIFORM", "UNIFORM"},   {"BILLCORP", "BILLCORP"},
        {"BIADDRESS", "BIADDRESS"}, {"NAME1", "NAME1"},       {"BUYNAME1", "BUYNAME1"},
        {"GETWAY", "PAYWAY"},       {"GETDAY", "PAYDAY"},     {"TAX", "TAX"},
        {"MONEYA", "MONEYA"},       {"DISCOUNT", "DISCOUNT"}};
    for (const auto& [to, from] : header)
        Table1.SetFieldValue(QString::fromUtf8(to),
                             source->FieldByName(QString::fromUtf8(from))->AsVariant());
    // The left join keeps a line whose goods row is gone, with a null GOODSCOST.
    auto lines = OpenBound(
        db,
        QStringLiteral("SELECT L.STOREID, L.GOODSID, L.QTY, L.QTYT3, L.PRICE, L.DISCOUNT, L.NOTE, "
                       "G.GOODSCOST FROM INDATAS L LEFT JOIN GOODS G ON G.GOODSID = L.GOODSID "
                       "WHERE L.INNO = :NO ORDER BY L.SQNO"),
        {{"NO", no}});
    // A new return leaves what Qtyt3 says is left. An edited one is offered its own quantities
    // once more: what the other returns took, allocated over the lines as Qtyt3 is.
    const bool edited = !session_.StoredNo().isEmpty();
    // For each goods, what the other stored returns of this receiving took; it is filled only for
    // an edited return, so a new return finds 0 for every goods.
    std::map<int, double> othersTook;
    for (lines->First(); edited && !lines->Eof(); lines->Next()) {
        const int goodsId = lines->FieldByName("GOODSID")->AsInteger();
        if (othersTook.count(goodsId)) continue;
        othersTook[goodsId] = ScalarBound(
            db,
            QStringLiteral("SELECT SUM(INDATABS.QTY) FROM INDATAB, INDATABS WHERE INDATAB.INBNO = "
                           "INDATABS.INBNO AND INDATAB.INNO = :R AND INDATABS.GOODSID = :G AND "
                           "INDATAB.INBNO <> :OWN"),
            {{"R", no}, {"G", goodsId}, {"OWN", session_.StoredNo()}});
    }
    int copied = 0;
    try {
        for (lines->First(); !lines->Eof(); lines->Next()) {
            const double qty = lines->FieldByName("QTY")->AsFloat();
            // rest is shared by the goods' lines in SQNO order: with lines of 5 and 3 and 6 taken
            // by others, the first line takes 5 and the second 1, so the offers are 0 and 2.
            double& rest = othersTook[lines->FieldByName("GOODSID")->AsInteger()];
            const double took = qty >= rest ? rest : qty;
            rest -= took;
            // Whole pieces: std::nearbyint rounds an exact half to the even neighbour in the
            // default rounding mode.
            const double q = std::nearbyint(qty);
            const double r = std::nearbyint(edited ? took : lines->FieldByName("QTYT3")->AsFloat());
            // Lines already fully returned are left out.
            if (r >= q) continue;
            const int store = lines->FieldByName("STOREID")->AsInteger();
            const int goodsId = lines->FieldByName("GOODSID")->AsInteger();
            Table2.Append();
            Table2.SetFieldValue(QStringLiteral("STOREID"), store);
            Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
            const auto goodsNo =
                OpenBound(db, QStringLiteral("SELECT GOODSNO FROM GOODS WHERE GOODSID = :G"),
                          {{"G", goodsId}});
            // Only goods still stocked in the warehouse can leave it.
            if (goodsNo->IsEmpty() || FindGoodsNo(goodsNo->Fields()[0]->AsString(), store) < 0) {
                ctx_.tell(QStringLiteral("找不到此產品編號或者已經沒有庫存!!"));
                Abort();
            }
            FillGoodsLine(goodsId);
            // For example, a line of 5 with 2 already returned offers 3.
            Table2.SetFieldValue(QStringLiteral("QTYU"), q - r);
            Table2.SetFieldValue(QStringLiteral("GOODSCOST"),
                                 lines->FieldByName("GOODSCOST")->AsVariant());
            Table2.SetFieldValue(QStringLiteral("PRICEU"), lines->FieldByName("PRICE")->AsFloat());
            Table2.SetFieldValue(QStringLiteral("DISCOUNT"),
                                 lines->FieldByName("DISCOUNT")->AsVariant());
            Table2.SetFieldValue(QStringLiteral("NOTE"), lines->FieldByName("NOTE")->AsVariant());
            // The post runs LineSaveChecks, which numbers the line, and lineSaved, which returns
            // at once while copying.
            Table2.Post();
            ++copied;
        }
    } catch (...) {
        // A copy that cannot finish leaves no half-copied return.
        if (HeaderEditing()) Table1.Cancel();
        throw;
    }
    // A receiving with nothing left leaves no empty return behind: the header is cancelled before
    // the abort.
    if (copied == 0) {
        ctx_.tell(QStringLiteral("進貨單 ") + no + QStringLiteral(" 已無產品可供退貨!"));
        Table1.Cancel();
        Abort();
    }
    // MONEYA, copied from the receiving's header above, is recalculated now that the lines exist.
    RecalcMoneyA();
}
