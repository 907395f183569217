// The sales return's rules: checks, customer entry, goods lookup and fill, the import from a
// sales slip, the cost of a line from the latest sale, finishing (stock raised) and the slip's
// returned quantities after a save or delete.
//
// Invariants kept here: the stock of a goods in a warehouse holds the quantity of every finished
// return line; the customer's totals are rebuilt inside every save and delete; a slip line's
// Qtyt3 is what the stored returns naming the slip give back of its goods, and no goods of a slip
// is returned beyond what the slip shipped.
#include "sales/outdatbrules.h"

#include <QScopedValueRollback>
#include <cmath>
#include <map>
#include <vector>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/rounding.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "sales/outdatarules.h"

namespace {

// The names and texts the shared document rules use for the return. A customer's number must start
// with "C", and the history price is read from OUTPRICE.
TDocNames OutdatbNames() {
    TDocNames s;
    s.headerTable = QStringLiteral("OUTDATB");
    s.linesTable = QStringLiteral("OUTDATBS");
    s.noField = QStringLiteral("OUTBNO");
    s.dateField = QStringLiteral("OUTBDATE");
    s.rightsCaption = QStringLiteral("銷退單(&B)");
    s.partnerLetter = QStringLiteral("C");
    s.partnerTerms = {QStringLiteral("NAME1")};
    s.partnerKeys = {QStringLiteral("SALESID")};
    s.historyPriceField = QStringLiteral("OUTPRICE");
    s.texts.formCaption = QStringLiteral("銷退單");
    s.texts.docWord = QStringLiteral("銷退貨單");
    s.texts.finishedEditRefusal =
        QStringLiteral("銷退單已完成結算，必須先行\r\n還原後方可修改資料！");
    s.texts.payWayRefusal = QStringLiteral("請輸入退款方式! ");
    s.texts.partnerLetterRefusal =
        QStringLiteral("銷退單的客戶第一個字必須是 C ,不可以是 F ,!!!!!!");
    return s;
}

// Shown both by the save checks and by the import when the sales slip number does not exist.
const QString kNoSlip = QStringLiteral("找不到你所輸入的銷貨單號");
const QString kOverReturn = QStringLiteral("銷退貨數量大於銷貨數量,不合理!!");

bool SlipExists(TDatabase& db, const QString& outNo) {
    return !OpenBound(db, QStringLiteral("SELECT OUTNO FROM OUTDATA WHERE OUTNO = :N"),
                      {{"N", outNo}})
                ->IsEmpty();
}

}  // namespace

// Recounts the returned quantities of one sales slip's lines from every stored return that names
// it. The shared routine is told the slip tables, the return tables and their number fields.
void AllocateSlipReturns(TDatabase& db, const QString& outNo) {
    AllocateReturnedQty(
        db,
        {QStringLiteral("OUTDATAS"), QStringLiteral("OUTNO"), QStringLiteral("OUTDATB"),
         QStringLiteral("OUTDATBS"), QStringLiteral("OUTBNO")},
        outNo);
}

TOutdatbRules::TOutdatbRules(const CoreContext& ctx) : TDocRules(ctx, OutdatbNames()) {}

// --- header

void TOutdatbRules::NewHeaderDefaults() {
    // Defaults a new return's header: the company's BILLCORP (only when the company row exists),
    // TAX from SYSTEMS.OUTTAX, and the salesperson. Focus then goes to the number when DocNoKind
    // is "4", otherwise to the sales slip number.
    TDatabase& db = *ctx_.database;
    const auto company = OpenBound(
        db, QStringLiteral("SELECT BILLCORP FROM COMPANY WHERE COMPID = :C"), {{"C", LoginCompID}});
    if (!company->IsEmpty())
        Table1.SetFieldValue(QStringLiteral("BILLCORP"), company->Fields()[0]->AsVariant());
    Table1.SetFieldValue(QStringLiteral("TAX"),
                         ReadSystemsValue(db, QStringLiteral("OUTTAX")).toDouble());
    defaultOnlySalesperson();
    if (DocNoKind == QStringLiteral("4")) {
        if (view.focusNumber) view.focusNumber();
    } else if (view.focusSourceNo) {
        view.focusSourceNo();
    }
}

// Save checks in order: pay way, customer and salesperson, the customer's letter, then the sales
// slip. The slip number stored before this save is kept in storedSlip_ so AfterSaveRecalc can also
// recount a slip the return no longer names.
void TOutdatbRules::HeaderSaveChecks() {
    TDatabase& db = *ctx_.database;
    CheckPayWay();
    const auto stored = OpenBound(db, QStringLiteral("SELECT OUTNO FROM OUTDATB WHERE OUTBNO = :B"),
                                  {{"B", session_.StoredNo()}});
    storedSlip_ = stored->IsEmpty() ? QString() : stored->Fields()[0]->AsString().trimmed();
    const QVariant customer = CheckCustomerAndSalesPerson(
        ctx_, db, partner_, Table1.FieldValue(QStringLiteral("SALESID")));
    partner_.CheckLetter();
    // The number typed is what the return posts to, whatever id an earlier entry left.
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), customer);
    const QString slip = slipNo();
    // A return without a sales slip skips every slip check.
    if (slip.isEmpty()) return;
    if (!SlipExists(db, slip)) {
        ctx_.tell(kNoSlip);
        Abort();
    }
    // The lines name the slip the header names now, and together stay within what it shipped.
    ExecBound(db, QStringLiteral("UPDATE %1 SET InputNo = :S WHERE OUTBNO = :B").arg(LinesTable()),
              {{"S", slip}, {"B", docNo()}});
    // Each goods of the stored lines is checked with nothing skipped and nothing extra. All stored
    // lines of this return plus those of other returns must stay within the slip's shipped
    // quantity.
    auto goods = OpenBound(
        db, QStringLiteral("SELECT DISTINCT GOODSID FROM %1 WHERE OUTBNO = :B").arg(LinesTable()),
        {{"B", docNo()}});
    for (goods->First(); !goods->Eof(); goods->Next())
        if (overReturned(slip, goods->Fields()[0]->AsInteger(), 0, QVariant())) {
            ctx_.tell(kOverReturn);
            Abort();
        }
}

// --- finishing and the work after a save or delete

TPostings TOutdatbRules::Postings(const TDocSnapshot& doc) const {
    TPostings out;
    for (auto it = doc.lines.rbegin(); it != doc.lines.rend(); ++it) {
        TPosting p{TPosting::StockQty};
        p.storeId = it->value(QStringLiteral("STOREID")).toInt();
        p.goodsId = it->value(QStringLiteral("GOODSID")).toInt();
        p.qty = it->value(QStringLiteral("QTY")).toDouble();
        out.push_back(p);
    }
    return out;
}

// When the customer changed, both customers are recounted. For example, moving a return from
// customer 12 to 15 recalculates 15, then 12.
void TOutdatbRules::AfterSaveRecalc() {
    TDatabase& db = *ctx_.database;
    const QVariant partner = Table1.FieldValue(QStringLiteral("CUSFACID"));
    if (!partner.isNull()) RecalcCusAmount(ctx_, partner.toInt());
    const QVariant former = storedPartner();
    if (!former.isNull() && former.toInt() != partner.toInt())
        RecalcCusAmount(ctx_, former.toInt());
    // Inside the save's write: the slip's returned quantities are never out of step with it.
    const QString slip = slipNo();
    if (!slip.isEmpty()) AllocateSlipReturns(db, slip);
    // A return moved from one sales slip to another gives its quantities back to the old slip as
    // well.
    if (!storedSlip_.isEmpty() && storedSlip_ != slip) AllocateSlipReturns(db, storedSlip_);
}

// The document kind is not used; the deleted return's customer and sales slip are recounted.
void TOutdatbRules::AfterDeleteRecalc(const QString&, const QString& sourceNo,
                                      const QVariant& partnerId) {
    if (!partnerId.isNull()) RecalcCusAmount(ctx_, partnerId.toInt());
    if (!sourceNo.trimmed().isEmpty()) AllocateSlipReturns(*ctx_.database, sourceNo.trimmed());
}

// A finished return (FINISH "Y") goes to the restore. Otherwise posting the header is the
// finishing step. If this click opened the edit and the post throws, the return is cancelled back
// to its stored state.
void TOutdatbRules::FinishClick() {
    if (headerString(QStringLiteral("FINISH")) == QStringLiteral("Y")) {
        bbtnFinishClick();
        return;
    }
    const bool started = !HeaderEditing();
    if (started) Table1.Edit();
    try {
        Table1.Post();
    } catch (...) {
        // A return this click opened goes back to how it was stored.
        if (started && HeaderEditing()) Table1.Cancel();
        throw;
    }
}

// --- customer

void TOutdatbRules::PartnerChosen(const QVariant& cusfacId) {
    if (!HeaderEditing()) return;
    partner_.Apply(cusfacId, true);
}

// --- goods of a line

int TOutdatbRules::FindGoodsNo(const QString& goodsNo, int storeId) {
    return FindOfferedGoodsNo(ctx_, goodsNo, storeId);
}

// Customer code to goods id, then to goods number, then the same warehouse lookup. A miss at any
// step gives -1.
int TOutdatbRules::FindGoodsByCfNo(const QString& cfGoodsNo, int storeId) {
    const int id =
        ::FindGoodsByCfNo(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(), cfGoodsNo);
    if (id < 0) return -1;
    const auto g =
        OpenBound(*ctx_.database, QStringLiteral("SELECT GOODSNO FROM GOODS WHERE GOODSID = :G"),
                  {{"G", id}});
    return g->IsEmpty() ? -1 : FindGoodsNo(g->Fields()[0]->AsString(), storeId);
}

// Fills the line through the shared goods line. Nothing more happens when the fill fails. A
// special-sale or gift package takes the retail slot (1) as PRICEU and gets no content lines here.
void TOutdatbRules::FillGoodsLine(int goodsId) {
    TDatabase& db = *ctx_.database;
    QString type;
    if (!goodsLine_.Fill(goodsId, PriceSlots, type)) return;
    if (type == QStringLiteral("S") || type == QStringLiteral("G")) {
        Table2.SetFieldValue(QStringLiteral("PRICEU"), static_cast<double>(PriceSlots[1]));
        return;
    }
    // SYSTEMS.OutPiKind picks the slot (for example "3" takes slot 3), rounded to MFRAC decimals.
    // A value that is not a number, or is outside 0..3, leaves PRICEU as the fill set it.
    bool ok = false;
    const int kind = ReadSystemsText(db, QStringLiteral("OutPiKind")).trimmed().toInt(&ok);
    if (ok && kind >= 0 && kind <= 3)
        Table2.SetFieldValue(
            QStringLiteral("PRICEU"),
            RoundDec(static_cast<int>(ScalarBound(db, QStringLiteral("SELECT MFRAC FROM SYSTEMS"))),
                     static_cast<double>(PriceSlots[static_cast<size_t>(kind)])));
}

// Looks the goods number up again in GOODS only, not per warehouse, leaving out stopped goods when
// the settings refuse them. Then the line is refilled. Lines without goods, or a closed lines
// table, are left alone.
void TOutdatbRules::UnitChanged() {
    if (!Table2.Active() || Table2.FieldValue(QStringLiteral("GOODSID")).toInt() == 0) return;
    TDatabase& db = *ctx_.database;
    QString sql = QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO = :K");
    if (StoppedGoodsRefused(db)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    const auto g =
        OpenBound(db, sql, {{"K", Table2.FieldValue(QStringLiteral("GOODSNO")).toString()}});
    if (g->IsEmpty()) {
        ctx_.tell(QStringLiteral("找不到此產品編號或者已經停用!!"));
        Abort();
    }
    FillGoodsLine(g->Fields()[0]->AsInteger());
}

// The cost for a returned goods. With a sales slip it is the slip's first line of that goods by
// SQNO; without one it is taken from all sales. -1 means none.
double TOutdatbRules::LatestSaleCost(const QString& goodsNo, const QString& outNo,
                                     const QString& date) const {
    TDatabase& db = *ctx_.database;
    if (!outNo.isEmpty()) {
        const auto q = OpenBound(db,
                                 QStringLiteral("SELECT GOODSCOST FROM OUTDATAS WHERE OUTNO = :N "
                                                "AND GOODSNO = :G ORDER BY SQNO"),
                                 {{"N", outNo}, {"G", goodsNo}});
        return q->IsEmpty() ? -1 : q->Fields()[0]->AsFloat();
    }
    // Latest first; the longest common start with the return's date (the day, the ten days, the
    // month, the year) wins, then the latest of all.
    auto q = OpenBound(db,
                       QStringLiteral("SELECT H.OUTDATE, S.GOODSCOST FROM OUTDATA H, OUTDATAS S "
                                      "WHERE H.OUTNO = S.OUTNO AND S.GOODSNO = :G ORDER BY "
                                      "H.OUTDATE DESC, H.OUTNO DESC"),
                       {{"G", goodsNo}});
    std::vector<std::pair<QString, double>> sales;
    for (q->First(); !q->Eof(); q->Next())
        sales.emplace_back(q->Fields()[0]->AsString(), q->Fields()[1]->AsFloat());
    // The prefix shortens one character per round. At length 0 every sale matches, so the latest
    // sale wins, and -1 remains only when the goods was never sold.
    for (qsizetype n = date.size(); n >= 0; --n)
        for (const auto& [day, cost] : sales)
            if (day.startsWith(date.left(n))) return cost;
    return -1;
}

// --- import from a sales slip

bool TOutdatbRules::ImportSlip(const QString& outNo) {
    TDatabase& db = *ctx_.database;
    const QString no = outNo.trimmed();
    const bool hasLines =
        HeaderEditing() &&
        ScalarBound(db,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OUTBNO = :B").arg(LinesTable()),
                    {{"B", docNo()}}) > 0;
    const QString question =
        !HeaderEditing() ? QStringLiteral("目前的單號不在編輯狀態,即將新增一單號,確定要代入？")
        : hasLines ? QStringLiteral("警告!已有銷退單明細,確定要代入？")
                   : QStringLiteral("確定要代入？");
    if (!ctx_.askYesNo(question, kProductName, false)) return false;
    const bool started = !HeaderEditing();
    if (started) Table1.Append();
    auto give_up = [&](const QString& text) {
        ctx_.tell(text);
        if (started && HeaderEditing()) Table1.Cancel();
        return false;
    };
    if (no.isEmpty()) return give_up(QStringLiteral("請先進入銷貨單的畫面並移到欲代入的那筆"));
    const auto slip = OpenBound(db,
                                QStringLiteral("SELECT CUSFACID, CUSFACNO, BILLCORP, NAME1, "
                                               "SALESID, GETWAY, GETDAY, TAX, MONEYA, DISCOUNT "
                                               "FROM OUTDATA WHERE OUTNO = :N"),
                                {{"N", no}});
    if (slip->IsEmpty()) return give_up(kNoSlip);

    // CopyingIn stays true until return and is reset even on an exception. While it is true,
    // LineSaveChecks lets lines in and LineSourceLink numbers them.
    const QScopedValueRollback<bool> copying(CopyingIn, true);
    if (LineEditing()) Table2.Cancel();
    // Every existing line is deleted one at a time before copying.
    while (!Table2.IsEmpty()) {
        Table2.First();
        Table2.Delete();
    }
    for (const char* f :
         {"CUSFACID", "CUSFACNO", "BILLCORP", "NAME1", "SALESID", "TAX", "MONEYA", "DISCOUNT"})
        Table1.SetFieldValue(QString::fromUtf8(f),
                             slip->FieldByName(QString::fromUtf8(f))->AsVariant());
    Table1.SetFieldValue(QStringLiteral("OUTNO"), no);
    Table1.SetFieldValue(QStringLiteral("PAYWAY"), slip->FieldByName("GETWAY")->AsVariant());
    Table1.SetFieldValue(QStringLiteral("PAYDAY"), slip->FieldByName("GETDAY")->AsVariant());

    auto lines = OpenBound(db,
                           QStringLiteral("SELECT S.STOREID, S.GOODSID, S.GOODSNO, S.CFGOODSNO, "
                                          "S.GOODSNAME, S.FORMATA, S.DISCOUNT, S.NOTE, S.QTY, "
                                          "S.Qtyt3, S.PRICE, G.GOODSCOST, G.UNIT3 FROM OUTDATAS S "
                                          "LEFT JOIN GOODS G ON G.GOODSID = S.GOODSID WHERE "
                                          "S.OUTNO = :N ORDER BY S.SQNO"),
                           {{"N", no}});
    int imported = 0;
    for (lines->First(); !lines->Eof(); lines->Next()) {
        // Shipped and already returned quantities are rounded to whole numbers. For example, QTY
        // 10 and Qtyt3 3.6 give 10 and 4, so 6 is imported in unit 3 at the slip line's PRICE.
        // Lines with nothing left are skipped.
        const double qty = std::nearbyint(lines->FieldByName("QTY")->AsFloat());
        const double back = std::nearbyint(lines->FieldByName("Qtyt3")->AsFloat());
        if (qty <= back) continue;
        Table2.Append();
        for (const char* f : {"STOREID", "GOODSID", "GOODSNO", "CFGOODSNO", "GOODSNAME", "FORMATA",
                              "DISCOUNT", "NOTE", "GOODSCOST"})
            Table2.SetFieldValue(QString::fromUtf8(f),
                                 lines->FieldByName(QString::fromUtf8(f))->AsVariant());
        Table2.SetFieldValue(QStringLiteral("UNIT"), lines->FieldByName("UNIT3")->AsVariant());
        Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
        Table2.SetFieldValue(QStringLiteral("QTYU"), qty - back);
        Table2.SetFieldValue(QStringLiteral("PRICEU"), lines->FieldByName("PRICE")->AsVariant());
        Table2.Post();
        ++imported;
    }
    // When no line had anything left, the header being edited is cancelled, whether it was started
    // here or not.
    if (imported == 0) {
        ctx_.tell(QStringLiteral("銷貨單 ") + no + QStringLiteral(" 已無產品可供退貨!"));
        if (HeaderEditing()) Table1.Cancel();
        return false;
    }
    RecalcMoneyA();
    return true;
}

// --- lines

void TOutdatbRules::LineNewDefaults() { Table2.SetFieldValue(QStringLiteral("UNITID"), 3); }

// A return naming a sales slip refuses a line typed outside the import. Edits to existing lines
// are still allowed.
void TOutdatbRules::LineSaveChecks(bool inserting) {
    // Lines of a return against a slip come only from the import, within what the slip shipped.
    if (inserting && !CopyingIn && !slipNo().isEmpty()) {
        ctx_.tell(QStringLiteral("此張單據為由銷貨單代入,不得自行輸入,請另外新增一新單號!!"));
        Abort();
    }
}

// Each line carries the header's OUTNO in InputNo. During the import, SUBNO follows the highest
// number stored for this return.
void TOutdatbRules::LineSourceLink() {
    Table2.SetFieldValue(QStringLiteral("InputNo"), Table1.FieldValue(QStringLiteral("OUTNO")));
    // The engine numbers typed lines only; imported ones are numbered here.
    if (Table2.State() == dsInsert && CopyingIn) {
        const auto top = OpenBound(
            *ctx_.database,
            QStringLiteral("SELECT MAX(SUBNO) FROM %1 WHERE OUTBNO = :B").arg(LinesTable()),
            {{"B", docNo()}});
        Table2.SetFieldValue(QStringLiteral("SUBNO"),
                             NextSubNo(top->IsEmpty() ? QString() : top->Fields()[0]->AsString()));
    }
}

// Takes the cost from the latest sale, or from the named slip. With a slip that never sold this
// goods, the line is cancelled, focus goes to the slip number, and the save stops.
void TOutdatbRules::LineConvertedChecks() {
    const QString slip = slipNo();
    const QString goodsNo = Table2.FieldValue(QStringLiteral("GOODSNO")).toString();
    const double cost = LatestSaleCost(goodsNo, slip, headerString(QStringLiteral("OUTBDATE")));
    if (cost >= 0) Table2.SetFieldValue(QStringLiteral("GOODSCOST"), cost);
    if (slip.isEmpty()) return;  // a goods never sold keeps the cost of its fill
    if (cost < 0) {
        ctx_.tell(QStringLiteral("無此銷售單編號，請確認!!"));
        Table2.Cancel();
        if (view.focusSourceNo) view.focusSourceNo();
        Abort();
    }
    // This line's typed QTY is counted as extra, and its stored SQNO is left out so the line is
    // not counted twice.
    if (overReturned(slip, Table2.FieldValue(QStringLiteral("GOODSID")).toInt(),
                     Table2.FieldValue(QStringLiteral("QTY")).toDouble(),
                     Table2.FieldValue(QStringLiteral("SQNO"))))
        refuseOverReturn();
}

// True when other stored returns plus this return's other stored lines plus extra exceed what the
// slip shipped. For example, shipped 10, others 4, mine 3 and extra 4 give 11 > 10, so it is true.
// The 1e-9 margin keeps float sums that equal the shipped quantity from counting as over.
bool TOutdatbRules::overReturned(const QString& outNo, int goodsId, double extra,
                                 const QVariant& skipSqno) const {
    TDatabase& db = *ctx_.database;
    const double shipped = ScalarBound(
        db, QStringLiteral("SELECT SUM(QTY) FROM OUTDATAS WHERE OUTNO = :N AND GOODSID = :G"),
        {{"N", outNo}, {"G", goodsId}});
    // Other returns as stored; this one as typed.
    const double others = ScalarBound(
        db,
        QStringLiteral("SELECT SUM(L.QTY) FROM OUTDATB H, OUTDATBS L WHERE H.OUTBNO = L.OUTBNO "
                       "AND H.OUTNO = :N AND L.GOODSID = :G AND H.OUTBNO <> :SELF"),
        {{"N", outNo}, {"G", goodsId}, {"SELF", session_.StoredNo()}});
    const double mine = ScalarBound(
        db,
        QStringLiteral("SELECT SUM(QTY) FROM %1 WHERE OUTBNO = :B AND GOODSID = :G AND SQNO <> :S")
            .arg(LinesTable()),
        {{"B", docNo()}, {"G", goodsId}, {"S", skipSqno.isNull() ? QVariant(-1) : skipSqno}});
    return shipped + 1e-9 < others + mine + extra;
}

// Cancels the line, then the header, so all of the return's unsaved work goes, and stops the save.
void TOutdatbRules::refuseOverReturn() {
    ctx_.tell(kOverReturn);
    // All of the return's unsaved work goes.
    if (LineEditing()) Table2.Cancel();
    if (HeaderEditing()) Table1.Cancel();
    Abort();
}
