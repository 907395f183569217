// The receiving's rules: checks, finishing and restoring, price history, returned quantities,
// order backlog, vendor entry and price suggestions.
//
// Invariant kept here: the stock of a goods in a warehouse holds the quantity of every finished
// receiving line, and the vendor's amount its finished receivings (see documents/postings.h).
#include "purchasing/indatarules.h"

#include <QScopedValueRollback>
#include <cmath>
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
#include "purchasing/buybacklog.h"
#include "purchasing/purchasegoods.h"

namespace {

// The receiving's table, field and text names for TDocRules: header INDATA with lines INDATAS
// keyed by INNO and dated INDATE, partners whose number starts with "F", the refusal texts,
// INPRICE as the price-history field, and the return tables INDATAB/INDATABS keyed by INBNO.
TDocNames IndataNames() {
    TDocNames s;
    s.headerTable = QStringLiteral("INDATA");
    s.linesTable = QStringLiteral("INDATAS");
    s.noField = QStringLiteral("INNO");
    s.dateField = QStringLiteral("INDATE");
    s.rightsCaption = QStringLiteral("進貨單(&N)");
    s.partnerLetter = QStringLiteral("F");
    s.texts.formCaption = QStringLiteral("進貨單");
    s.texts.docWord = QStringLiteral("進貨單");
    s.texts.finishedEditRefusal =
        QStringLiteral("進貨單已完成結算，必須先行\r\n還原後方可修改資料！");
    s.texts.partnerLetterRefusal =
        QStringLiteral("進貨單的客戶第一個字必須為 F ,不可以是 C ,!!!!!!");
    s.texts.creditQuestion = QStringLiteral("此廠商的使用額度己超過安全額度,是否繼續？");
    s.texts.typedOrderLineRefusal =
        QStringLiteral("採購單必需用(代入採購單)不得自行輸入,請另外新增一新單號!!");
    s.texts.typedLendLineRefusal =
        QStringLiteral("借入單必需用(代入借入單)不得自行輸入,請另外新增一新單號!!");
    s.historyPriceField = QStringLiteral("INPRICE");
    s.returnsTable = QStringLiteral("INDATAB");
    s.returnLinesTable = QStringLiteral("INDATABS");
    s.returnNoField = QStringLiteral("INBNO");
    return s;
}

}  // namespace

TIndataRules::TIndataRules(const CoreContext& ctx) : TDocRules(ctx, IndataNames()) {}

// A new receiving starts as kind "N" with the buying company filled, and TAX from the SYSTEMS
// value INTAX read as a number.
void TIndataRules::NewHeaderDefaults() {
    TDatabase& db = *ctx_.database;
    Table1.SetFieldValue(QStringLiteral("SALETYPE"), QStringLiteral("N"));
    FillBuyingCompany(db, Table1);
    Table1.SetFieldValue(QStringLiteral("TAX"),
                         ReadSystemsValue(db, QStringLiteral("INTAX")).toDouble());
}

void TIndataRules::HeaderSaveChecks() {
    // The header checks run in this order: payment days, that the vendor exists, then its first
    // letter.
    partner_.CheckPayDays();
    partner_.CheckExists();
    partner_.CheckLetter();
}

// Builds one vendor posting of MONEYA for CUSFACID, then three postings per line that share its
// warehouse, goods and quantity, because p is reused: stock quantity, goods cost at PRICE, and
// stock date from the header's INDATE; 2 lines give 1 + 3 × 2 = 7 postings.
TPostings TIndataRules::Postings(const TDocSnapshot& doc) const {
    const QVariantMap& h = doc.header;
    TPostings out;
    TPosting amount{TPosting::BuyAmount};
    amount.cusfacId = h.value(QStringLiteral("CUSFACID")).toInt();
    amount.amount = h.value(QStringLiteral("MONEYA")).toDouble();
    out.push_back(amount);
    for (const QVariantMap& l : doc.lines) {
        TPosting p{TPosting::StockQty};
        p.storeId = l.value(QStringLiteral("STOREID")).toInt();
        p.goodsId = l.value(QStringLiteral("GOODSID")).toInt();
        p.qty = l.value(QStringLiteral("QTY")).toDouble();
        out.push_back(p);
        // After the stock: the weighted average counts the receipt in.
        p.kind = TPosting::GoodsCost;
        p.price = l.value(QStringLiteral("PRICE")).toDouble();
        out.push_back(p);
        p.kind = TPosting::StockDate;
        p.dateField = QStringLiteral("INDATE");
        p.date = h.value(QStringLiteral("INDATE")).toString();
        out.push_back(p);
    }
    return out;
}

// Kind "O" recounts the purchase order's backlog, "L" the borrow slip's returned quantities; "N"
// and any other kind touch no source.
void TIndataRules::recalcSources(const QString& kind, const QString& sourceNo) {
    if (kind == QStringLiteral("O"))
        RecalcBuyBacklog(sourceNo);
    else if (kind == QStringLiteral("L"))
        UpdateBorrowReturnQty(ctx_, sourceNo);
}

void TIndataRules::AfterSaveRecalc() {
    // After a save the header is still current, so the kind, source number and vendor are read
    // from it.
    recalcSources(headerString(QStringLiteral("SALETYPE")), headerString(QStringLiteral("BUYNO")));
    RecalcFacAmount(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt());
}

void TIndataRules::AfterDeleteRecalc(const QString& kind, const QString& sourceNo,
                                     const QVariant& partnerId) {
    // After a delete the header is gone, so the caller passes the deleted receiving's kind, source
    // and vendor; a null vendor skips the amount recount.
    recalcSources(kind, sourceNo);
    if (!partnerId.isNull()) RecalcFacAmount(ctx_, partnerId.toInt());
}

void TIndataRules::LineSourceLink() {
    // Each line records the header's source number and kind as InputNo and InputType.
    Table2.SetFieldValue(QStringLiteral("InputNo"), Table1.FieldValue(QStringLiteral("BUYNO")));
    Table2.SetFieldValue(QStringLiteral("InputType"),
                         Table1.FieldValue(QStringLiteral("SALETYPE")));
}

void TIndataRules::SavedLine(const QVariantMap& line) {
    // The vendor's price history for the saved line also takes the vendor's own code, today's date
    // from prices_ and the save moment.
    prices_.Write(Table1.FieldValue(QStringLiteral("CUSFACID")), line,
                  QStringLiteral("CFGOODSNO = :CF, INDATE = :D, INUPDDATE = :T"),
                  {{"CF", line.value(QStringLiteral("CFGOODSNO")).toString()},
                   {"D", prices_.TodayRoc()},
                   {"T", saveMoment()}});
}

void TIndataRules::RecalcBuyBacklog(const QString& buyNo) {
    ::RecalcBuyBacklog(*ctx_.database, buyNo);
}

void TIndataRules::CopyInOrder(const QString& buyNo) {
    TDatabase& db = *ctx_.database;
    const QString no = buyNo.trimmed();
    const auto order = OpenBound(
        db,
        QStringLiteral("SELECT CUSFACID, CUSFACNO, BUYNO, ADDRESS2, UNIFORM, BILLCORP, BIADDRESS, "
                       "NAME1, BUYNAME1, GETNAME1, PAYWAY, PAYDAY, TAX, MONEYA, DISCOUNT FROM BUY "
                       "WHERE BUYNO = :NO"),
        {{"NO", no}});
    // The order is queried first and refused when the typed number is blank or finds no order;
    // Abort comes before any header or line is changed.
    if (no.isEmpty() || order->IsEmpty()) {
        ctx_.tell(QStringLiteral("找不到你所輸入的採購單號"));
        Abort();
    }
    // CopyingIn is true for the whole copy and goes back to its former value on return, exceptions
    // included.
    const QScopedValueRollback<bool> copying(CopyingIn, true);
    dropAllLines();
    // Every selected BUY column is copied into the header field of the same name, BUYNO among
    // them, before the kind is set to "O".
    for (int i = 0; i < order->FieldCount(); ++i)
        Table1.SetFieldValue(order->Fields()[i]->FieldName(), order->Fields()[i]->AsVariant());
    Table1.SetFieldValue(QStringLiteral("SALETYPE"), QStringLiteral("O"));
    // What this receiving took as stored is open to it again when it is copied anew.
    const QString stored = session_.StoredNo();
    // OPENQTY is the order line's QTYWAIT plus what the stored, finished kind-"O" receiving took
    // for the same order, warehouse, goods and line letter; a line with QTYWAIT 3 of which this
    // receiving took 5 is offered 8 again.
    auto lines = OpenBound(
        db,
        QStringLiteral(
            "SELECT B.STOREID, B.SUBNO, B.GOODSID, B.GOODSNO, B.CFGOODSNO, B.GOODSNAME, B.FORMATA, "
            "B.PRICE, B.DISCOUNT, B.NOTE, B.MARKCANCEL, B.QTYWAIT + COALESCE((SELECT SUM(L.QTY) "
            "FROM INDATA H, INDATAS L WHERE H.INNO = L.INNO AND H.INNO = :OWN AND H.SALETYPE = "
            "'O' AND H.INDATE IS NOT NULL AND H.BUYNO = B.BUYNO AND L.STOREID = B.STOREID AND "
            "L.GOODSID = B.GOODSID AND L.SUBNO = B.SUBNO), 0) AS OPENQTY FROM BUYS B WHERE "
            "B.BUYNO = :NO ORDER BY B.SQNO"),
        {{"NO", no}, {"OWN", stored}});
    for (lines->First(); !lines->Eof(); lines->Next()) {
        auto v = [&](const char* f) {
            return lines->FieldByName(QString::fromUtf8(f))->AsVariant();
        };
        // Lines marked "*" are skipped.
        if (v("MARKCANCEL").toString() == QStringLiteral("*")) continue;
        // Whole pieces are received: an exact half goes to the even neighbour.
        const double open = std::nearbyint(v("OPENQTY").toDouble());
        if (open <= 0) continue;
        const QString goodsNo = v("GOODSNO").toString();
        // Refuses at the first order line whose goods number is not found.
        const int goodsId = FindGoodsNo(goodsNo);
        if (goodsId < 0) {
            ctx_.tell(QStringLiteral("找不到此產品編號或者已經停用!!"));
            Abort();
        }
        Table2.Append();
        for (const char* f :
             {"STOREID", "SUBNO", "GOODSID", "GOODSNO", "CFGOODSNO", "GOODSNAME", "FORMATA"})
            Table2.SetFieldValue(QString::fromUtf8(f), v(f));
        Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
        // FillGoodsLine runs before QTYU, PRICEU, DISCOUNT and NOTE are set, so the order's price
        // overrides the suggested PRICEU.
        FillGoodsLine(goodsId);
        Table2.SetFieldValue(QStringLiteral("QTYU"), open);
        Table2.SetFieldValue(QStringLiteral("PRICEU"), v("PRICE"));
        Table2.SetFieldValue(QStringLiteral("DISCOUNT"), v("DISCOUNT"));
        Table2.SetFieldValue(QStringLiteral("NOTE"), v("NOTE"));
        // SN1 keeps the order line's SUBNO.
        Table2.SetFieldValue(QStringLiteral("SN1"), v("SUBNO"));
        Table2.Post();
    }
}

void TIndataRules::PartnerChosen(const QVariant& cusfacId, const QString& cusfacNo,
                                 const QString& name1, const QString& getWay,
                                 const QVariant& getDay) {
    // Unlike the typed vendor entry, the picker overwrites NAME1 and the payment term even when
    // they are filled.
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), cusfacId);
    Table1.SetFieldValue(QStringLiteral("CUSFACNO"), cusfacNo);
    Table1.SetFieldValue(QStringLiteral("NAME1"), name1);
    Table1.SetFieldValue(QStringLiteral("PAYWAY"), getWay);
    Table1.SetFieldValue(QStringLiteral("PAYDAY"), getDay);
}

// The lookup takes only the goods number; no warehouse is passed.
int TIndataRules::FindGoodsNo(const QString& goodsNo) { return FindPurchaseGoodsNo(ctx_, goodsNo); }

int TIndataRules::FindGoodsByVendorCode(const QString& cfGoodsNo) {
    // Reads the header's CUSFACID, so the vendor must be set before a vendor code can be found.
    return FindPurchaseGoodsByVendorCode(
        ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(), cfGoodsNo);
}

void TIndataRules::FillGoodsLine(int goodsId) { goodsLine_.Fill(goodsId, PriceSlots); }
