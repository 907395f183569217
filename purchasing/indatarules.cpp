// The receiving's rules: checks, finishing and restoring, price history, returned quantities,
// order backlog, vendor entry and price suggestions.
//
// Invariant kept here: the stock of a goods in a warehouse holds the quantity of every finished
// receiving line, and the vendor's amount its finished receivings (see documents/postings.h).
#include "purchasing/indatarules.h"

#include <QDateTime>
#include <cmath>
#include <vector>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/rounding.h"
#include "core/sharedroutines.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/abort.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"

namespace {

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

void TIndataRules::NewHeaderDefaults() {
    TDatabase& db = *ctx_.database;
    Table1.SetFieldValue(QStringLiteral("SALETYPE"), QStringLiteral("N"));
    const auto company = OpenBound(
        db,
        QStringLiteral("SELECT ADDRESS2, BILLCORP, BIADDRESS, UNIFORM, NAME1 FROM COMPANY "
                       "WHERE COMPID = :C"),
        {{"C", LoginCompID}});
    if (!company->IsEmpty()) {
        for (const char* f : {"ADDRESS2", "BILLCORP", "BIADDRESS", "UNIFORM"})
            Table1.SetFieldValue(QString::fromUtf8(f),
                                 company->FieldByName(QString::fromUtf8(f))->AsVariant());
        Table1.SetFieldValue(QStringLiteral("BUYNAME1"),
                             company->FieldByName("NAME1")->AsVariant());
    }
    Table1.SetFieldValue(QStringLiteral("TAX"),
                         ScalarBound(db, QStringLiteral("SELECT InTax FROM SYSTEMS")));
}

void TIndataRules::HeaderSaveChecks() {
    checkPayDays();
    checkPartnerExists();
    checkPartnerLetter();
}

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

void TIndataRules::recalcSources(const QString& kind, const QString& sourceNo) {
    if (kind == QStringLiteral("O"))
        RecalcBuyBacklog(sourceNo);
    else if (kind == QStringLiteral("L"))
        UpdateBorrowReturnQty(ctx_, sourceNo);
}

void TIndataRules::AfterSaveRecalc() {
    recalcSources(headerString(QStringLiteral("SALETYPE")), headerString(QStringLiteral("BUYNO")));
    RecalcFacAmount(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt());
}

void TIndataRules::AfterDeleteRecalc(const QString& kind, const QString& sourceNo,
                                     const QVariant& partnerId) {
    recalcSources(kind, sourceNo);
    if (!partnerId.isNull()) RecalcFacAmount(ctx_, partnerId.toInt());
}

void TIndataRules::LineSourceLink() {
    Table2.SetFieldValue(QStringLiteral("InputNo"), Table1.FieldValue(QStringLiteral("BUYNO")));
    Table2.SetFieldValue(QStringLiteral("InputType"),
                         Table1.FieldValue(QStringLiteral("SALETYPE")));
}

void TIndataRules::SavedLine(const QVariantMap& line) {
    writePriceHistory(Table1.FieldValue(QStringLiteral("CUSFACID")), line,
                      QStringLiteral("CFGOODSNO = :CF, INDATE = :D, INUPDDATE = :T"),
                      {{"CF", line.value(QStringLiteral("CFGOODSNO")).toString()},
                       {"D", DateStrToRoc(ctx_.today())},
                       {"T", QDateTime::currentDateTime()}});
}

void TIndataRules::RecalcBuyBacklog(const QString& buyNo) {
    TDatabase& db = *ctx_.database;
    auto lines =
        OpenBound(db, QStringLiteral("SELECT STOREID, GOODSID, SUBNO FROM BUYS WHERE BUYNO = :B"),
                  {{"B", buyNo}});
    struct Key {
        QVariant store, goods, subNo;
    };
    std::vector<Key> keys;
    for (lines->First(); !lines->Eof(); lines->Next())
        keys.push_back({lines->FieldByName("STOREID")->AsVariant(),
                        lines->FieldByName("GOODSID")->AsVariant(),
                        lines->FieldByName("SUBNO")->AsVariant()});
    WithTransaction(db, [&] {
        for (const Key& k : keys) {
            const BoundParams p = {{"B", buyNo}, {"S", k.store}, {"G", k.goods}, {"N", k.subNo}};
            const double received = ScalarBound(
                db,
                QStringLiteral("SELECT SUM(QTY) FROM INDATA, INDATAS WHERE INDATA.INNO = "
                               "INDATAS.INNO AND SALETYPE = 'O' AND INDATE IS NOT NULL AND BUYNO "
                               "= :B AND STOREID = :S AND GOODSID = :G AND SUBNO = :N"),
                p);
            const double ordered = ScalarBound(
                db,
                QStringLiteral("SELECT SUM(QTY) FROM BUYS WHERE BUYNO = :B AND STOREID = :S AND "
                               "GOODSID = :G AND SUBNO = :N"),
                p);
            BoundParams set = p;
            set.emplace_back("W", ordered - received);
            ExecBound(db,
                      QStringLiteral("UPDATE BUYS SET QTYWAIT = :W WHERE BUYNO = :B AND STOREID = "
                                     ":S AND GOODSID = :G AND SUBNO = :N"),
                      set);
        }
    });
}

void TIndataRules::PartnerChosen(const QVariant& cusfacId, const QString& cusfacNo,
                                 const QString& name1, const QString& getWay,
                                 const QVariant& getDay) {
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), cusfacId);
    Table1.SetFieldValue(QStringLiteral("CUSFACNO"), cusfacNo);
    Table1.SetFieldValue(QStringLiteral("NAME1"), name1);
    Table1.SetFieldValue(QStringLiteral("PAYWAY"), getWay);
    Table1.SetFieldValue(QStringLiteral("PAYDAY"), getDay);
}

int TIndataRules::FindGoodsNo(const QString& goodsNo) {
    QString sql = QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO = :NO");
    if (StoppedGoodsRefused(*ctx_.database)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    const auto g = OpenBound(*ctx_.database, sql, {{"NO", goodsNo}});
    return g->IsEmpty() ? -1 : g->Fields()[0]->AsInteger();
}

int TIndataRules::FindGoodsByVendorCode(const QString& cfGoodsNo) {
    const int goodsId =
        FindGoodsByCfNo(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(), cfGoodsNo);
    if (goodsId < 0) return -1;
    QString sql =
        QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSID = :G AND GOODSTYPE = 'N'");
    if (StoppedGoodsRefused(*ctx_.database)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    return OpenBound(*ctx_.database, sql, {{"G", goodsId}})->IsEmpty() ? -1 : goodsId;
}

void TIndataRules::FillGoodsLine(int goodsId) { fillBuyGoodsLine(goodsId); }
