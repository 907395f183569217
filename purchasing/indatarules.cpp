// The receiving's rules: checks, finishing and restoring, price history, returned quantities,
// order backlog, vendor entry and price suggestions.
//
// Invariant kept here: the stock of a goods in a warehouse holds the quantity of every finished
// receiving line; a restored receiving has its lines taken out again until it is saved.
#include "purchasing/indatarules.h"

#include <QDateTime>
#include <cmath>
#include <map>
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
    s.formCaption = QStringLiteral("進貨單");
    s.rightsCaption = QStringLiteral("進貨單(&N)");
    s.docWord = QStringLiteral("進貨單");
    s.finishedEditRefusal = QStringLiteral("進貨單已完成結算，必須先行\r\n還原後方可修改資料！");
    return s;
}

// SYSTEMS.STOPP "N": stopped goods cannot be entered.
bool StoppedGoodsRefused(TDatabase& db) {
    const auto stopp = OpenBound(db, QStringLiteral("SELECT STOPP FROM SYSTEMS"));
    return !stopp->IsEmpty() && stopp->Fields()[0]->AsString() == QStringLiteral("N");
}

struct ReceivedLine {
    int storeId;
    int goodsId;
    double qty;
    double price;
};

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
    const QString payWay = headerString(QStringLiteral("PAYWAY"));
    const double payDay = std::trunc(headerFloat(QStringLiteral("PAYDAY")));
    if (payWay == QStringLiteral("A") && payDay < 1) {
        ShowMsg(QStringLiteral("請輸入貨到後日數!"), kProductName, 1);
        Abort();
    }
    if (payWay == QStringLiteral("M") && payDay < 1) {
        ShowMsg(QStringLiteral("請輸入月結日!"), kProductName, 1);
        Abort();
    }
    const QString no = partnerNo();
    const auto found =
        OpenBound(*ctx_.database,
                  QStringLiteral("SELECT CUSFACID FROM CUSFAC WHERE CUSFACNO = :NO"), {{"NO", no}});
    if (found->IsEmpty()) {
        ShowMessage(QStringLiteral("沒有此客戶或廠商編號!!!!!!"));
        Abort();
    }
    if (!no.startsWith(QLatin1Char('F'))) {
        ShowMessage(QStringLiteral("進貨單的客戶第一個字必須為 F ,不可以是 C ,!!!!!!"));
        Abort();
    }
}

void TIndataRules::CreditCheck() {
    const auto partner =
        OpenBound(*ctx_.database,
                  QStringLiteral("SELECT NOWMONEY, MAXMONEY FROM CUSFAC WHERE CUSFACNO = :NO"),
                  {{"NO", partnerNo()}});
    if (partner->IsEmpty()) return;
    const double now = partner->FieldByName("NOWMONEY")->AsFloat();
    const double max = partner->FieldByName("MAXMONEY")->AsFloat();
    const double total = headerFloat(QStringLiteral("TMONEY"));
    const double after = Table1.State() == dsInsert ? now + total : now - SavedTotal + total;
    if (after > max && MessageBox(QStringLiteral("此廠商的使用額度己超過安全額度,是否繼續？"),
                                  kProductName, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        Abort();
}

namespace {

std::vector<ReceivedLine> SavedLines(TDatabase& db, const QString& inNo) {
    auto q = OpenBound(db,
                       QStringLiteral("SELECT STOREID, GOODSID, QTY, PRICE FROM INDATAS "
                                      "WHERE INNO = :NO ORDER BY SQNO"),
                       {{"NO", inNo}});
    std::vector<ReceivedLine> lines;
    for (q->First(); !q->Eof(); q->Next())
        lines.push_back({q->FieldByName("STOREID")->AsInteger(),
                         q->FieldByName("GOODSID")->AsInteger(), q->FieldByName("QTY")->AsFloat(),
                         q->FieldByName("PRICE")->AsFloat()});
    return lines;
}

}  // namespace

void TIndataRules::FinishEffects() {
    TDatabase& db = *ctx_.database;
    const int cusfacId = Table1.FieldValue(QStringLiteral("CUSFACID")).toInt();
    AddBuyAmount(ctx_, cusfacId, headerFloat(QStringLiteral("MONEYA")));
    const QString date = headerString(QStringLiteral("INDATE"));
    for (const ReceivedLine& l : SavedLines(db, docNo())) {
        AddStockQty(ctx_, l.storeId, l.goodsId, l.qty);
        // PRICE is per small unit: the cost update is told so (it keeps the cost per middle unit).
        UpdateGoodsCost(ctx_, l.goodsId, 3, l.price, l.qty);
        ExecBound(
            db, QStringLiteral("UPDATE STOCK SET INDATE = :D WHERE STOREID = :S AND GOODSID = :G"),
            {{"D", date}, {"S", l.storeId}, {"G", l.goodsId}});
    }
}

void TIndataRules::RestoreEffects() {
    TDatabase& db = *ctx_.database;
    const int cusfacId = Table1.FieldValue(QStringLiteral("CUSFACID")).toInt();
    AddBuyAmount(ctx_, cusfacId, -headerFloat(QStringLiteral("MONEYA")));
    const bool weighted = ReadCostType(db) == kWeightedAverageCost;
    // Last line first, the reverse of finishing, so the average comes back to where it was.
    const auto lines = SavedLines(db, docNo());
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        AddStockQty(ctx_, it->storeId, it->goodsId, -it->qty);
        if (weighted) takeOutOfGoodsCost(it->goodsId, it->price, it->qty);
    }
}

void TIndataRules::takeOutOfGoodsCost(int goodsId, double price, double qty) {
    TDatabase& db = *ctx_.database;
    const BoundParams id = {{QStringLiteral("G"), goodsId}};
    const double left =
        ScalarBound(db, QStringLiteral("SELECT SUM(STOCKQTY) FROM STOCK WHERE GOODSID = :G"), id);
    if (left <= 0) return;  // nothing left to weigh: the cost stays
    auto goods =
        OpenBound(db, QStringLiteral("SELECT GOODSCOST, UNIT23 FROM GOODS WHERE GOODSID = :G"), id);
    if (goods->IsEmpty()) return;
    const double cost = goods->FieldByName("GOODSCOST")->AsFloat();
    const double middlePrice = RoundMoney(ctx_, price * goods->FieldByName("UNIT23")->AsFloat());
    const double before = RoundDec(6, ((left + qty) * cost - qty * middlePrice) / left);
    ExecBound(db, QStringLiteral("UPDATE GOODS SET GOODSCOST = :C WHERE GOODSID = :G"),
              {{"C", before}, {"G", goodsId}});
}

void TIndataRules::recalcSources(const QString& kind, const QString& sourceNo) {
    if (kind == QStringLiteral("O"))
        RecalcBuyBacklog(sourceNo);
    else if (kind == QStringLiteral("L"))
        UpdateBorrowReturnQty(ctx_, sourceNo);
}

void TIndataRules::AfterSaveRecalc() {
    RecalcReturnedQty();
    recalcSources(headerString(QStringLiteral("SALETYPE")), headerString(QStringLiteral("BUYNO")));
    RecalcFacAmount(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt());
}

void TIndataRules::AfterRollbackRecalc(const QString& kind, const QString& sourceNo,
                                       const QVariant& partnerId) {
    recalcSources(kind, sourceNo);
    if (!partnerId.isNull()) RecalcFacAmount(ctx_, partnerId.toInt());
}

void TIndataRules::LineSaveChecks(bool inserting) {
    if (!inserting || CopyingIn) return;
    const QString kind = headerString(QStringLiteral("SALETYPE"));
    if (kind == QStringLiteral("O")) {
        ShowMessage(QStringLiteral("採購單必需用(代入採購單)不得自行輸入,請另外新增一新單號!!"));
        Abort();
    }
    if (kind == QStringLiteral("L")) {
        ShowMessage(QStringLiteral("借入單必需用(代入借入單)不得自行輸入,請另外新增一新單號!!"));
        Abort();
    }
}

void TIndataRules::LineSourceLink() {
    Table2.SetFieldValue(QStringLiteral("InputNo"), Table1.FieldValue(QStringLiteral("BUYNO")));
    Table2.SetFieldValue(QStringLiteral("InputType"),
                         Table1.FieldValue(QStringLiteral("SALETYPE")));
}

void TIndataRules::LineAfterPost() {
    // Inside the document's transaction: a cancelled document leaves no history.
    TDatabase& db = *ctx_.database;
    const QVariant cusfacId = Table1.FieldValue(QStringLiteral("CUSFACID"));
    const QVariant goodsId = Table2.FieldValue(QStringLiteral("GOODSID"));
    const int unitId = Table2.FieldValue(QStringLiteral("UNITID")).toInt();
    const QString priceField = unitId == 1   ? QStringLiteral("INPRICEL")
                               : unitId == 2 ? QStringLiteral("INPRICEM")
                               : unitId == 3 ? QStringLiteral("INPRICE")
                                             : QString();
    const BoundParams key = {{"C", cusfacId}, {"G", goodsId}};
    const auto row = OpenBound(
        db, QStringLiteral("SELECT SQNO FROM HISTORY WHERE CUSFACID = :C AND GOODSID = :G"), key);
    if (row->IsEmpty())
        ExecBound(db, QStringLiteral("INSERT INTO HISTORY (CUSFACID, GOODSID) VALUES (:C, :G)"),
                  key);
    QString set = QStringLiteral("CFGOODSNO = :CF, INDATE = :D, INUPDDATE = :T");
    BoundParams params = key;
    params.emplace_back("CF", Table2.FieldValue(QStringLiteral("CFGOODSNO")).toString());
    params.emplace_back("D", DateStrToRoc(ctx_.today()));
    params.emplace_back("T", QDateTime::currentDateTime());
    if (!priceField.isEmpty()) {
        set += QStringLiteral(", %1 = :P").arg(priceField);
        params.emplace_back("P", Table2.FieldValue(QStringLiteral("PRICEU")).toDouble());
    }
    ExecBound(db,
              QStringLiteral("UPDATE HISTORY SET %1 WHERE CUSFACID = :C AND GOODSID = :G").arg(set),
              params);
    const QString buyNo = headerString(QStringLiteral("BUYNO"));
    if (headerString(QStringLiteral("SALETYPE")) == QStringLiteral("L") && !buyNo.isEmpty() &&
        !CopyingIn)
        UpdateBorrowReturnQty(ctx_, buyNo);
}

void TIndataRules::LineSourceRecalc(const QString& kind, const QString& sourceNo) {
    if (kind == QStringLiteral("L") && !sourceNo.isEmpty()) UpdateBorrowReturnQty(ctx_, sourceNo);
}

void TIndataRules::RecalcReturnedQty() {
    // Worked out in memory, so two receivings saved at once never share work rows.
    TDatabase& db = *ctx_.database;
    const QString no = docNo();
    auto lines = OpenBound(
        db, QStringLiteral("SELECT SQNO, GOODSID, QTY FROM INDATAS WHERE INNO = :NO ORDER BY SQNO"),
        {{"NO", no}});
    struct Line {
        QVariant sqno;
        int goodsId;
        double qty;
    };
    std::vector<Line> all;
    std::map<int, double> returned;
    for (lines->First(); !lines->Eof(); lines->Next()) {
        all.push_back({lines->FieldByName("SQNO")->AsVariant(),
                       lines->FieldByName("GOODSID")->AsInteger(),
                       lines->FieldByName("QTY")->AsFloat()});
        returned[all.back().goodsId] = 0;
    }
    for (auto& [goodsId, back] : returned)
        back = ScalarBound(db,
                           QStringLiteral("SELECT SUM(INDATABS.QTY) FROM INDATAB, INDATABS WHERE "
                                          "INDATAB.INBNO = INDATABS.INBNO AND INDATAB.INNO = :NO "
                                          "AND INDATABS.GOODSID = :G"),
                           {{"NO", no}, {"G", goodsId}});
    WithTransaction(db, [&] {
        // The returned total fills the lines of one goods in line order, each up to its quantity.
        for (const Line& l : all) {
            double& rest = returned[l.goodsId];
            const double take = l.qty >= rest ? rest : l.qty;
            rest -= take;
            ExecBound(db, QStringLiteral("UPDATE INDATAS SET QTYT3 = :Q WHERE SQNO = :S"),
                      {{"Q", static_cast<int>(std::lround(take))}, {"S", l.sqno}});
        }
    });
    if (Table2.Active() && !LineEditing()) Table2.Refresh();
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

bool TIndataRules::PartnerEntered(const QString& cusfacNo) {
    if (!HeaderEditing()) return true;
    const auto p = OpenBound(
        *ctx_.database,
        QStringLiteral("SELECT CUSFACID, NAME1, GETWAY, GETDAY FROM CUSFAC WHERE CUSFACNO = :NO"),
        {{"NO", cusfacNo}});
    if (p->IsEmpty()) return false;
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), p->FieldByName("CUSFACID")->AsVariant());
    if (headerString(QStringLiteral("NAME1")).isEmpty())
        Table1.SetFieldValue(QStringLiteral("NAME1"), p->FieldByName("NAME1")->AsVariant());
    if (headerString(QStringLiteral("PAYWAY")).isEmpty()) {
        Table1.SetFieldValue(QStringLiteral("PAYWAY"), p->FieldByName("GETWAY")->AsVariant());
        Table1.SetFieldValue(QStringLiteral("PAYDAY"), p->FieldByName("GETDAY")->AsVariant());
    }
    return true;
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

void TIndataRules::RecordTradingTerms() {
    if (!HeaderEditing()) {
        ShowMsg(QStringLiteral("請先進入編輯模式方可修改!"), kProductName, 1);
        Abort();
    }
    // The header's own partner, whichever row the shared partner table stands on.
    const QVariant id = Table1.FieldValue(QStringLiteral("CUSFACID"));
    const QString name1 = headerString(QStringLiteral("NAME1"));
    const QString payWay = headerString(QStringLiteral("PAYWAY"));
    if (!name1.isEmpty())
        ExecBound(*ctx_.database,
                  QStringLiteral("UPDATE CUSFAC SET NAME1 = :N WHERE CUSFACID = :ID"),
                  {{"N", name1}, {"ID", id}});
    if (!payWay.isEmpty())
        ExecBound(*ctx_.database,
                  QStringLiteral("UPDATE CUSFAC SET GETWAY = :W, GETDAY = :D WHERE CUSFACID = :ID"),
                  {{"W", payWay}, {"D", Table1.FieldValue(QStringLiteral("PAYDAY"))}, {"ID", id}});
    ShowMsg(QStringLiteral("資料更新完成!"), kProductName, 1);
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

void TIndataRules::FillGoodsLine(int goodsId) {
    TDatabase& db = *ctx_.database;
    const auto g = OpenBound(db,
                             QStringLiteral("SELECT GOODSID, GOODSNO, GOODSNAME, FORMATA, PRICE2, "
                                            "UNIT1, UNIT2, UNIT3, UNIT12, UNIT23 FROM GOODS WHERE "
                                            "GOODSID = :G"),
                             {{"G", goodsId}});
    if (g->IsEmpty()) return;
    if (!LineEditing()) Table2.Edit();
    for (const char* f : {"GOODSID", "GOODSNO", "GOODSNAME", "FORMATA"})
        Table2.SetFieldValue(QString::fromUtf8(f),
                             g->FieldByName(QString::fromUtf8(f))->AsVariant());
    const int cusfacId = Table1.FieldValue(QStringLiteral("CUSFACID")).toInt();
    Table2.SetFieldValue(QStringLiteral("CFGOODSNO"), GetCfGoodsNo(ctx_, cusfacId, goodsId));
    int unitId = Table2.FieldValue(QStringLiteral("UNITID")).toInt();
    if (unitId >= 1 && unitId <= 3)
        Table2.SetFieldValue(QStringLiteral("UNIT"),
                             g->FieldByName(QStringLiteral("UNIT%1").arg(unitId))->AsVariant());
    const double price2 = g->FieldByName("PRICE2")->AsFloat();
    const double unit12 = g->FieldByName("UNIT12")->AsFloat();
    const double unit23 = g->FieldByName("UNIT23")->AsFloat();
    const QString historyField = unitId == 1   ? QStringLiteral("INPRICEL")
                                 : unitId == 2 ? QStringLiteral("INPRICEM")
                                               : QStringLiteral("INPRICE");
    PriceSlots[0] = static_cast<float>(
        ScalarBound(db,
                    QStringLiteral("SELECT %1 FROM HISTORY WHERE CUSFACID = :C AND GOODSID = :G")
                        .arg(historyField),
                    {{"C", cusfacId}, {"G", goodsId}}));
    // The small unit's wholesale price of goods without a middle-to-small factor: undivided.
    PriceSlots[1] = static_cast<float>(unitId == 1   ? price2 * unit12
                                       : unitId == 2 ? price2
                                       : unit23 != 0 ? price2 / unit23
                                                     : price2);
    const auto latest = OpenBound(
        db,
        QStringLiteral("SELECT %1 FROM HISTORY WHERE GOODSID = :G AND INUPDDATE IS NOT NULL "
                       "ORDER BY INUPDDATE DESC, SQNO DESC")
            .arg(historyField),
        {{"G", goodsId}});
    PriceSlots[2] = latest->IsEmpty() ? 0.0f : static_cast<float>(latest->Fields()[0]->AsFloat());
    const int kind =
        static_cast<int>(ScalarBound(db, QStringLiteral("SELECT InPiKind FROM SYSTEMS")));
    // A kind that names no slot leaves the price as entered.
    if (kind >= 0 && kind <= 2)
        Table2.SetFieldValue(QStringLiteral("PRICEU"), static_cast<double>(PriceSlots[kind]));
}
