// The sales slip's rules: checks, customer entry, goods lookup and fill with package contents,
// the stock question, the tax-inclusive price conversion, finishing and restoring, and the work
// after a save, cancel and delete.
//
// Invariants kept here: the stock of a goods in a warehouse lacks the quantity of every finished
// slip line, the customer's sales amount holds every finished slip, and a sales-order or lend
// line's open quantity lacks the lines of finished slips copied from it. A restored slip has all
// of these given back, inside its transaction, until it is saved again or cancelled.
#include "sales/outdatarules.h"

#include <cmath>
#include <map>
#include <vector>

#include "core/boundstatement.h"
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

TDocNames OutdataNames() {
    TDocNames s;
    s.headerTable = QStringLiteral("OUTDATA");
    s.linesTable = QStringLiteral("OUTDATAS");
    s.noField = QStringLiteral("OUTNO");
    s.dateField = QStringLiteral("OUTDATE");
    s.formCaption = QStringLiteral("銷貨單");
    s.rightsCaption = QStringLiteral("銷貨單(&S)");
    s.docWord = QStringLiteral("銷貨單");
    s.finishedEditRefusal = QStringLiteral("銷售單已完成結算，必須先行\r\n還原後方可修改資料!!");
    s.payWayField = QStringLiteral("GETWAY");
    s.payWayRefusal = QStringLiteral("付款條件尚未輸入,請輸入! ");
    s.restoreQuestion = QStringLiteral("是否確定還原？");
    s.failedWriteText = QStringLiteral("資料寫入失敗，系統自動還原！");
    s.failedWriteShowsError = true;
    s.noGoodsRefusal = QStringLiteral("無此產品!");
    s.lineGoodsHonoursStop = false;
    return s;
}

const QString kSpecialContent = QStringLiteral("特賣內容");
const QString kGiftContent = QStringLiteral("贈品內容");

void Msg(const QString& text) { ShowMsg(text, kProductName, 1); }

bool IsPackageType(const QString& type) {
    return type == QStringLiteral("S") || type == QStringLiteral("G");
}

struct SlipLine {
    int storeId;
    int goodsId;
    double qty;
    QString sn1;
};

std::vector<SlipLine> SavedLines(TDatabase& db, const QString& outNo) {
    auto q = OpenBound(db,
                       QStringLiteral("SELECT STOREID, GOODSID, QTY, SN1 FROM OUTDATAS "
                                      "WHERE OUTNO = :NO ORDER BY SQNO"),
                       {{"NO", outNo}});
    std::vector<SlipLine> lines;
    for (q->First(); !q->Eof(); q->Next())
        lines.push_back({q->FieldByName("STOREID")->AsInteger(),
                         q->FieldByName("GOODSID")->AsInteger(), q->FieldByName("QTY")->AsFloat(),
                         q->FieldByName("SN1")->AsString()});
    return lines;
}

QString SystemsText(TDatabase& db, const QString& field) {
    const auto q = OpenBound(db, QStringLiteral("SELECT %1 FROM SYSTEMS").arg(field));
    return q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
}

}  // namespace

TOutdataRules::TOutdataRules(const CoreContext& ctx) : TDocRules(ctx, OutdataNames()) {}

// --- header

void TOutdataRules::NewHeaderDefaults() {
    TDatabase& db = *ctx_.database;
    Table1.SetFieldValue(QStringLiteral("SALETYPE"), QStringLiteral("N"));
    Table1.SetFieldValue(QStringLiteral("TAX"),
                         ScalarBound(db, QStringLiteral("SELECT OutTax FROM SYSTEMS")));
    const auto sales = OpenBound(db, QStringLiteral("SELECT SALESID FROM SALES"));
    if (sales->RecordCount() == 1)
        Table1.SetFieldValue(QStringLiteral("SALESID"), sales->Fields()[0]->AsVariant());
    // The box is unticked for the new slip; its prices are not to be converted by that.
    noTaxPrice_ = false;
    taxConversionPending_ = false;
    justRestored_ = false;
    restoredPartner_ = QVariant();
    if (salesView.noTaxPriceChanged) salesView.noTaxPriceChanged(false);
}

void TOutdataRules::HeaderSaveChecks() {
    TDatabase& db = *ctx_.database;
    CheckPayWay();
    const QString getWay = headerString(QStringLiteral("GETWAY"));
    const double getDay = std::trunc(headerFloat(QStringLiteral("GETDAY")));
    if (getWay == QStringLiteral("A") && getDay < 1) {
        Msg(QStringLiteral("請輸入貨到後日數!"));
        Abort();
    }
    if (getWay == QStringLiteral("M") && getDay < 1) {
        Msg(QStringLiteral("請輸入月結日!"));
        Abort();
    }
    const QString kind = headerString(QStringLiteral("SALETYPE"));
    if (kind != QStringLiteral("O") && kind != QStringLiteral("L") && kind != QStringLiteral("N")) {
        Msg(QStringLiteral("請輸入銷貨種類!"));
        Abort();
    }
    const QString no = partnerNo();
    const auto customer = OpenBound(
        db, QStringLiteral("SELECT CUSFACID FROM CUSFAC WHERE CUSFACNO = :NO"), {{"NO", no}});
    if (customer->IsEmpty()) {
        ShowMessage(QStringLiteral("沒有此客戶或廠商編號!!!!!!"));
        Abort();
    }
    const QVariant salesId = Table1.FieldValue(QStringLiteral("SALESID"));
    if (salesId.isNull()) {
        ShowMessage(QStringLiteral("沒有輸入業務員!!!!!!"));
        Abort();
    }
    if (OpenBound(db, QStringLiteral("SELECT SALESID FROM SALES WHERE SALESID = :ID"),
                  {{"ID", salesId}})
            ->IsEmpty()) {
        ShowMessage(QStringLiteral("業務員代號有誤!!!!!!"));
        Abort();
    }
    if (!no.startsWith(QLatin1Char('C'))) {
        ShowMessage(QStringLiteral("銷貨單的客戶第一個字必須為 C ,不可以是 F ,!!!!!!"));
        Abort();
    }
    // The number typed is what the slip posts to, whatever id an earlier entry left.
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), customer->Fields()[0]->AsVariant());
    Table1.SetFieldValue(QStringLiteral("YM"), headerString(QStringLiteral("OUTDATE")).left(6));
}

void TOutdataRules::CreditCheck() {
    if (CopyMode) return;
    const auto customer =
        OpenBound(*ctx_.database,
                  QStringLiteral("SELECT NOWMONEY, MAXMONEY FROM CUSFAC WHERE CUSFACNO = :NO"),
                  {{"NO", partnerNo()}});
    if (customer->IsEmpty()) return;
    const double now = customer->FieldByName("NOWMONEY")->AsFloat();
    const double max = customer->FieldByName("MAXMONEY")->AsFloat();
    const double total = headerFloat(QStringLiteral("TMONEY"));
    // An edited slip's total is still in the balance from before its restore.
    const double after = Table1.State() == dsInsert ? now + total : now - SavedTotal + total;
    if (after > max && MessageBox(QStringLiteral("此客戶的使用額度己超過安全額度,是否繼續？"),
                                  kProductName, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        Abort();
}

// --- finishing and restoring

void TOutdataRules::moveLines(double sign, bool setStockDate) {
    TDatabase& db = *ctx_.database;
    const QString kind = headerString(QStringLiteral("SALETYPE"));
    const QString sourceNo = headerString(QStringLiteral("ORDERNO"));
    const QString date = headerString(QStringLiteral("OUTDATE"));
    // The backlog statements run in the slip's transaction with bound values: a cancel or a
    // failed save takes them back with the stock and the customer.
    QString backlog;
    if (kind == QStringLiteral("O"))
        backlog = QStringLiteral(
            "UPDATE ORDERS SET QTYWAIT = QTYWAIT + :Q WHERE ORDERNO = :N AND STOREID = :S AND "
            "SUBNO = :U AND GOODSID = :G");
    else if (kind == QStringLiteral("L"))
        backlog = QStringLiteral(
            "UPDATE LENDS SET RETURNQTY = RETURNQTY + :Q WHERE LENDNO = :N AND STOREID = :S AND "
            "SUBNO = :U AND GOODSID = :G");
    const auto lines = SavedLines(db, docNo());
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        AddStockQty(ctx_, it->storeId, it->goodsId, sign * it->qty);
        if (setStockDate)
            ExecBound(
                db,
                QStringLiteral("UPDATE STOCK SET OUTDATE = :D WHERE STOREID = :S AND GOODSID = :G"),
                {{"D", date}, {"S", it->storeId}, {"G", it->goodsId}});
        if (!backlog.isEmpty())
            ExecBound(db, backlog,
                      {{"Q", sign * it->qty},
                       {"N", sourceNo},
                       {"S", it->storeId},
                       {"U", it->sn1},
                       {"G", it->goodsId}});
    }
}

void TOutdataRules::FinishEffects() {
    AddSellAmount(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(),
                  headerFloat(QStringLiteral("MONEYA")));
    moveLines(-1, true);
    justRestored_ = false;
}

void TOutdataRules::RestoreEffects() {
    restoredPartner_ = Table1.FieldValue(QStringLiteral("CUSFACID"));
    AddSellAmount(ctx_, restoredPartner_.toInt(), -headerFloat(QStringLiteral("MONEYA")));
    moveLines(1, false);
    justRestored_ = true;
}

void TOutdataRules::AfterSaveRecalc() {
    recalcReturnedQty();
    const QVariant partner = Table1.FieldValue(QStringLiteral("CUSFACID"));
    if (!partner.isNull()) RecalcCusAmount(ctx_, partner.toInt());
    // A restored slip saved for another customer leaves the former one's totals behind.
    if (!restoredPartner_.isNull() && restoredPartner_.toInt() != partner.toInt())
        RecalcCusAmount(ctx_, restoredPartner_.toInt());
    restoredPartner_ = QVariant();
}

void TOutdataRules::AfterRollbackRecalc(const QString&, const QString&, const QVariant& partnerId) {
    justRestored_ = false;
    if (!partnerId.isNull()) RecalcCusAmount(ctx_, partnerId.toInt());
    if (!restoredPartner_.isNull() && restoredPartner_.toInt() != partnerId.toInt())
        RecalcCusAmount(ctx_, restoredPartner_.toInt());
    restoredPartner_ = QVariant();
}

void TOutdataRules::recalcReturnedQty() {
    // Worked out in memory on this connection, so two slips saved at once never share work rows.
    TDatabase& db = *ctx_.database;
    const QString no = docNo();
    auto lines = OpenBound(
        db,
        QStringLiteral("SELECT SQNO, GOODSID, QTY FROM OUTDATAS WHERE OUTNO = :NO ORDER BY SQNO"),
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
                           QStringLiteral("SELECT SUM(OUTDATBS.QTY) FROM OUTDATB, OUTDATBS WHERE "
                                          "OUTDATB.OUTBNO = OUTDATBS.OUTBNO AND OUTDATB.OUTNO = "
                                          ":NO AND OUTDATBS.GOODSID = :G"),
                           {{"NO", no}, {"G", goodsId}});
    WithTransaction(db, [&] {
        // The returned total fills the lines of one goods in line order, each up to its quantity.
        for (const Line& l : all) {
            double& rest = returned[l.goodsId];
            const double take = l.qty >= rest ? rest : l.qty;
            rest -= take;
            ExecBound(db, QStringLiteral("UPDATE OUTDATAS SET QTYT3 = :Q WHERE SQNO = :S"),
                      {{"Q", static_cast<int>(std::nearbyint(take))}, {"S", l.sqno}});
        }
    });
    if (Table2.Active() && !LineEditing()) Table2.Refresh();
}

// --- customer

void TOutdataRules::applyCustomer(const QVariant& cusfacId, bool overwrite) {
    const auto c =
        OpenBound(*ctx_.database,
                  QStringLiteral("SELECT CUSFACID, CUSFACNO, NAME1, TRADDRESS, BILLCORP, "
                                 "BIADDRESS, UNIFORM, SALESID, GETWAY, GETDAY FROM "
                                 "CUSFAC WHERE CUSFACID = :ID"),
                  {{"ID", cusfacId}});
    if (c->IsEmpty()) return;
    auto value = [&](const char* f) { return c->FieldByName(QString::fromUtf8(f))->AsVariant(); };
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), value("CUSFACID"));
    if (overwrite) Table1.SetFieldValue(QStringLiteral("CUSFACNO"), value("CUSFACNO"));
    for (const char* f : {"NAME1", "TRADDRESS", "BILLCORP", "BIADDRESS", "UNIFORM"}) {
        const QString name = QString::fromUtf8(f);
        if (overwrite || headerString(name).isEmpty()) Table1.SetFieldValue(name, value(f));
    }
    if (overwrite) {
        // The picker's values replace the slip's where the customer has them.
        for (const char* f : {"SALESID", "GETWAY", "GETDAY"})
            if (!value(f).isNull()) Table1.SetFieldValue(QString::fromUtf8(f), value(f));
        return;
    }
    if (Table1.FieldValue(QStringLiteral("SALESID")).isNull())
        Table1.SetFieldValue(QStringLiteral("SALESID"), value("SALESID"));
    if (headerString(QStringLiteral("GETWAY")).isEmpty()) {
        Table1.SetFieldValue(QStringLiteral("GETWAY"), value("GETWAY"));
        Table1.SetFieldValue(QStringLiteral("GETDAY"), value("GETDAY"));
    }
}

bool TOutdataRules::PartnerEntered(const QString& cusfacNo) {
    if (!HeaderEditing()) return true;
    const auto c = OpenBound(*ctx_.database,
                             QStringLiteral("SELECT CUSFACID FROM CUSFAC WHERE CUSFACNO = :NO"),
                             {{"NO", cusfacNo}});
    if (c->IsEmpty()) return false;
    applyCustomer(c->Fields()[0]->AsVariant(), false);
    fillRegularGoods();
    return true;
}

void TOutdataRules::PartnerChosen(const QVariant& cusfacId) {
    if (!HeaderEditing()) return;
    applyCustomer(cusfacId, true);
    fillRegularGoods();
}

void TOutdataRules::fillRegularGoods() {
    TDatabase& db = *ctx_.database;
    const QVariant cusfacId = Table1.FieldValue(QStringLiteral("CUSFACID"));
    if (!HeaderEditing() || cusfacId.isNull() ||
        SystemsText(db, QStringLiteral("CusGd")) != QStringLiteral("Y"))
        return;
    if (ScalarBound(db, QStringLiteral("SELECT COUNT(*) FROM OUTDATAS WHERE OUTNO = :NO"),
                    {{"NO", docNo()}}) > 0 ||
        LineEditing())
        return;
    auto rows = OpenBound(db,
                          QStringLiteral("SELECT StoreID, GoodsID, GoodsNo, GoodsName, Formata, "
                                         "UnitID, Unit, QtyU, PriceU, Note FROM CusGoods WHERE "
                                         "CusfacID = :C ORDER BY SubNo"),
                          {{"C", cusfacId}});
    for (rows->First(); !rows->Eof(); rows->Next()) {
        Table2.Append();
        for (const char* f : {"STOREID", "GOODSID", "GOODSNO", "GOODSNAME", "FORMATA", "UNITID",
                              "UNIT", "QTYU", "PRICEU", "NOTE"})
            Table2.SetFieldValue(QString::fromUtf8(f),
                                 rows->FieldByName(QString::fromUtf8(f))->AsVariant());
        Table2.SetFieldValue(
            QStringLiteral("GOODSCOST"),
            ScalarBound(db, QStringLiteral("SELECT GOODSCOST FROM GOODS WHERE GOODSID = :G"),
                        {{"G", rows->FieldByName("GOODSID")->AsVariant()}}));
        Table2.Post();
    }
}

void TOutdataRules::RecordTradingTerms() {
    if (!HeaderEditing()) {
        Msg(QStringLiteral("請先進入編輯模式方可修改!"));
        Abort();
    }
    TDatabase& db = *ctx_.database;
    const QVariant id = Table1.FieldValue(QStringLiteral("CUSFACID"));
    for (const char* f : {"TRADDRESS", "UNIFORM", "BILLCORP", "BIADDRESS", "NAME1"}) {
        const QString name = QString::fromUtf8(f);
        const QString v = headerString(name);
        if (!v.isEmpty())
            ExecBound(db,
                      QStringLiteral("UPDATE CUSFAC SET %1 = :V WHERE CUSFACID = :ID").arg(name),
                      {{"V", v}, {"ID", id}});
    }
    ExecBound(db, QStringLiteral("UPDATE CUSFAC SET SALESID = :V WHERE CUSFACID = :ID"),
              {{"V", Table1.FieldValue(QStringLiteral("SALESID"))}, {"ID", id}});
    if (!headerString(QStringLiteral("GETWAY")).isEmpty())
        ExecBound(db,
                  QStringLiteral("UPDATE CUSFAC SET GETWAY = :W, GETDAY = :D WHERE CUSFACID = :ID"),
                  {{"W", headerString(QStringLiteral("GETWAY"))},
                   {"D", Table1.FieldValue(QStringLiteral("GETDAY"))},
                   {"ID", id}});
    Msg(QStringLiteral("資料更新完成!"));
}

// --- goods of a line

namespace {

// Goods with a stock row in the warehouse, or packages valid today; `condition` picks the goods.
int FindOfferedGoods(TDatabase& db, const QDate& today, const QString& condition,
                     const QVariant& key, int storeId) {
    QString sql = QStringLiteral(
                      "SELECT GOODSID FROM GOODS WHERE (%1) AND (GOODSID IN (SELECT GOODSID FROM "
                      "STOCK WHERE STOREID = :S) OR GOODSID IN (SELECT GOODSID FROM GOODS WHERE "
                      "GOODSTYPE IN ('S', 'G') AND STARTDATE <= :T1 AND OVERDATE >= :T2))")
                      .arg(condition);
    if (SystemsText(db, QStringLiteral("STOPP")) == QStringLiteral("N"))
        sql += QStringLiteral(" AND STOPMARK = 'False'");
    const QString day = RocToday(today);
    const auto g = OpenBound(db, sql, {{"K", key}, {"S", storeId}, {"T1", day}, {"T2", day}});
    return g->IsEmpty() ? -1 : g->Fields()[0]->AsInteger();
}

}  // namespace

int TOutdataRules::FindGoodsNo(const QString& goodsNo, int storeId) {
    return FindOfferedGoods(*ctx_.database, ctx_.today(), QStringLiteral("GOODSNO = :K"), goodsNo,
                            storeId);
}

int TOutdataRules::FindGoodsByCfNo(const QString& cfGoodsNo, int storeId) {
    const int id =
        ::FindGoodsByCfNo(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(), cfGoodsNo);
    if (id < 0) return -1;
    return FindOfferedGoods(*ctx_.database, ctx_.today(), QStringLiteral("GOODSID = :K"), id,
                            storeId);
}

int TOutdataRules::LineStoreId() const {
    return Table2.Active() ? Table2.FieldValue(QStringLiteral("STOREID")).toInt() : 0;
}

bool TOutdataRules::IsContentLine() const {
    if (!Table2.Active()) return false;
    const QString cf = Table2.FieldValue(QStringLiteral("CFGOODSNO")).toString();
    return cf == kSpecialContent || cf == kGiftContent;
}

void TOutdataRules::FillGoodsLine(int goodsId, bool withContents) {
    TDatabase& db = *ctx_.database;
    const auto g = OpenBound(
        db,
        QStringLiteral("SELECT GOODSID, GOODSNO, GOODSNAME, FORMATA, GOODSCOST, PRICE3, PRICE3A, "
                       "PRICE2, UNIT1, UNIT2, UNIT3, UNIT12, UNIT23, GOODSTYPE FROM GOODS WHERE "
                       "GOODSID = :G"),
        {{"G", goodsId}});
    if (g->IsEmpty()) return;
    if (!LineEditing()) Table2.Edit();
    for (const char* f : {"GOODSID", "GOODSNO", "GOODSNAME", "FORMATA", "GOODSCOST"})
        Table2.SetFieldValue(QString::fromUtf8(f),
                             g->FieldByName(QString::fromUtf8(f))->AsVariant());
    const int cusfacId = Table1.FieldValue(QStringLiteral("CUSFACID")).toInt();
    Table2.SetFieldValue(QStringLiteral("CFGOODSNO"), GetCfGoodsNo(ctx_, cusfacId, goodsId));
    int unitId = Table2.FieldValue(QStringLiteral("UNITID")).toInt();
    if (unitId < 1 || unitId > 3) unitId = 3;
    Table2.SetFieldValue(QStringLiteral("UNIT"),
                         g->FieldByName(QStringLiteral("UNIT%1").arg(unitId))->AsVariant());

    const double unit12 = g->FieldByName("UNIT12")->AsFloat();
    const double unit23 = g->FieldByName("UNIT23")->AsFloat();
    const double price2 = g->FieldByName("PRICE2")->AsFloat();
    // Retail and member prices are kept per small unit, wholesale per middle unit.
    const double small = unitId == 1 ? unit23 * unit12 : unitId == 2 ? unit23 : 1;
    const QString historyField = unitId == 1   ? QStringLiteral("OUTPRICEL")
                                 : unitId == 2 ? QStringLiteral("OUTPRICEM")
                                               : QStringLiteral("OUTPRICE");
    PriceSlots[0] = static_cast<float>(
        ScalarBound(db,
                    QStringLiteral("SELECT %1 FROM HISTORY WHERE CUSFACID = :C AND GOODSID = :G")
                        .arg(historyField),
                    {{"C", cusfacId}, {"G", goodsId}}));
    PriceSlots[1] = static_cast<float>(g->FieldByName("PRICE3")->AsFloat() * small);
    PriceSlots[2] = static_cast<float>(g->FieldByName("PRICE3A")->AsFloat() * small);
    PriceSlots[3] = static_cast<float>(unit23 == 0   ? price2
                                       : unitId == 1 ? price2 * unit12
                                       : unitId == 2 ? price2
                                                     : price2 / unit23);
    const QString type = g->FieldByName("GOODSTYPE")->AsString();
    if (IsPackageType(type)) {
        Table2.SetFieldValue(QStringLiteral("PRICEU"), static_cast<double>(PriceSlots[1]));
        Table2.SetFieldValue(QStringLiteral("SQ2"), 1);
        if (withContents) appendContentLines(goodsId, type);
        return;
    }
    const QString kindText = SystemsText(db, QStringLiteral("OutPiKind"));
    bool ok = false;
    const int kind = kindText.trimmed().toInt(&ok);
    // A kind that names no slot leaves the price as entered.
    if (ok && kind >= 0 && kind <= 3)
        Table2.SetFieldValue(QStringLiteral("PRICEU"), static_cast<double>(PriceSlots[kind]));
}

void TOutdataRules::appendContentLines(int packageId, const QString& type) {
    TDatabase& db = *ctx_.database;
    // Content leaves the warehouse the package is sold from.
    const QVariant storeId = Table2.FieldValue(QStringLiteral("STOREID"));
    struct Part {
        QVariant goodsId, goodsNo, goodsName, formata, cost;
        double qty;
        QString marker, note;
    };
    std::vector<Part> parts;
    auto read = [&](const QString& sql, const QString& costField, const QString& marker,
                    const QString& note) {
        auto q = OpenBound(db, sql, {{"ID", packageId}});
        for (q->First(); !q->Eof(); q->Next())
            parts.push_back(
                {q->FieldByName("GOODSID")->AsVariant(), q->FieldByName("GOODSNO")->AsVariant(),
                 q->FieldByName("GOODSNAME")->AsVariant(), q->FieldByName("FORMATA")->AsVariant(),
                 q->FieldByName(costField)->AsVariant(), q->FieldByName("QTY")->AsFloat(), marker,
                 note});
    };
    read(
        QStringLiteral("SELECT GIFTBUY.GOODSID, GIFTBUY.GOODSNO, GIFTBUY.QTY, GIFTBUY.STOCKCOST, "
                       "GOODS.GOODSNAME, GOODS.FORMATA FROM GIFTBUY, GOODS WHERE GIFTBUY.GOODSID = "
                       "GOODS.GOODSID AND GIFTBUY.GIFTID = :ID ORDER BY GIFTBUY.SQNO"),
        QStringLiteral("STOCKCOST"), kSpecialContent, QStringLiteral("特賣品"));
    if (type == QStringLiteral("G"))
        read(
            QStringLiteral("SELECT GIFTS.GOODSID, GIFTS.GOODSNO, GIFTS.QTY, GIFTS.GOODSCOST, "
                           "GOODS.GOODSNAME, GOODS.FORMATA FROM GIFTS, GOODS WHERE GIFTS.GOODSID = "
                           "GOODS.GOODSID AND GIFTS.GIFTID = :ID ORDER BY GIFTS.SQNO"),
            QStringLiteral("GOODSCOST"), kGiftContent, QStringLiteral("贈品"));
    for (const Part& p : parts) {
        Table2.Append();  // saves the package line first
        Table2.SetFieldValue(QStringLiteral("STOREID"), storeId);
        Table2.SetFieldValue(QStringLiteral("GOODSID"), p.goodsId);
        Table2.SetFieldValue(QStringLiteral("GOODSNO"), p.goodsNo);
        Table2.SetFieldValue(QStringLiteral("GOODSNAME"), p.goodsName);
        Table2.SetFieldValue(QStringLiteral("FORMATA"), p.formata);
        Table2.SetFieldValue(QStringLiteral("GOODSCOST"), p.cost);
        Table2.SetFieldValue(QStringLiteral("CFGOODSNO"), p.marker);
        Table2.SetFieldValue(QStringLiteral("NOTE"), p.note);
        Table2.SetFieldValue(QStringLiteral("QTYU"), RoundQty(ctx_, p.qty));
        Table2.SetFieldValue(QStringLiteral("SQ2"), 0);
        Table2.Post();
    }
}

void TOutdataRules::UnitChanged() {
    if (!Table2.Active() || Table2.FieldValue(QStringLiteral("GOODSID")).toInt() == 0) return;
    const int id =
        FindGoodsNo(Table2.FieldValue(QStringLiteral("GOODSNO")).toString(), LineStoreId());
    if (id < 0) {
        ShowMessage(QStringLiteral("找不到此產品編號或者已經沒有庫存!!"));
        Abort();
    }
    // The unit name and the suggestions follow the new unit; a package keeps the content lines
    // it already has.
    FillGoodsLine(id, false);
}

// --- lines

void TOutdataRules::LineNewDefaults() {
    Table2.SetFieldValue(QStringLiteral("QTYT1"), 0);
    Table2.SetFieldValue(QStringLiteral("QTYT2"), 1);
    Table2.SetFieldValue(QStringLiteral("PRICEU"), 0);
    Table2.SetFieldValue(QStringLiteral("SQ2"), 1);
    Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
}

void TOutdataRules::LineSaveChecks(bool inserting) {
    if (!inserting || CopyingIn) return;
    const QString kind = headerString(QStringLiteral("SALETYPE"));
    if (kind == QStringLiteral("O")) {
        ShowMessage(QStringLiteral("訂購單必需用(代入訂購單)不得自行輸入,請另外新增一新單號!!"));
        Abort();
    }
    if (kind == QStringLiteral("L")) {
        ShowMessage(QStringLiteral("借出單必需用(代入借出單)不得自行輸入,請另外新增一新單號!!"));
        Abort();
    }
}

void TOutdataRules::LineSourceLink() {
    Table2.SetFieldValue(QStringLiteral("InputNo"), Table1.FieldValue(QStringLiteral("ORDERNO")));
    if (Table2.State() == dsInsert)
        Table2.SetFieldValue(
            QStringLiteral("SQ1"),
            1 + ScalarBound(*ctx_.database,
                            QStringLiteral("SELECT MAX(SQ1) FROM OUTDATAS WHERE OUTNO = :NO"),
                            {{"NO", docNo()}}));
}

void TOutdataRules::LineConvertedChecks() {
    if (CopyMode) return;
    const auto stock =
        OpenBound(*ctx_.database,
                  QStringLiteral("SELECT STOCKQTY FROM STOCK WHERE STOREID = :S AND GOODSID = :G"),
                  {{"S", Table2.FieldValue(QStringLiteral("STOREID"))},
                   {"G", Table2.FieldValue(QStringLiteral("GOODSID"))}});
    if (stock->IsEmpty()) return;  // goods without a stock row here are not checked
    const double have = stock->Fields()[0]->AsFloat();
    if (have >= Table2.FieldValue(QStringLiteral("QTY")).toDouble()) return;
    if (MessageBox(QStringLiteral("庫存量不足！現量為%1，仍確定此銷售量？")
                       .arg(QString::number(have, 'g', 15)),
                   kProductName, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        Msg(QStringLiteral("儲存動作被中止!"));
        Abort();
    }
}

void TOutdataRules::LineAfterPost() {
    // Inside the slip's transaction: a cancelled slip leaves no price memory.
    TDatabase& db = *ctx_.database;
    const QVariant cusfacId = Table1.FieldValue(QStringLiteral("CUSFACID"));
    const QVariant goodsId = Table2.FieldValue(QStringLiteral("GOODSID"));
    const int unitId = Table2.FieldValue(QStringLiteral("UNITID")).toInt();
    const QString priceField = unitId == 1   ? QStringLiteral("OUTPRICEL")
                               : unitId == 2 ? QStringLiteral("OUTPRICEM")
                               : unitId == 3 ? QStringLiteral("OUTPRICE")
                                             : QString();
    const BoundParams key = {{"C", cusfacId}, {"G", goodsId}};
    if (OpenBound(db,
                  QStringLiteral("SELECT SQNO FROM HISTORY WHERE CUSFACID = :C AND GOODSID = :G"),
                  key)
            ->IsEmpty())
        ExecBound(db, QStringLiteral("INSERT INTO HISTORY (CUSFACID, GOODSID) VALUES (:C, :G)"),
                  key);
    QString set = QStringLiteral("OUTDATE = :D, QTYBASE = :Q, DISCOUNT = :DI");
    BoundParams params = key;
    params.emplace_back("D", DateStrToRoc(ctx_.today()));
    params.emplace_back("Q", Table2.FieldValue(QStringLiteral("QTY")).toDouble());
    params.emplace_back("DI", Table2.FieldValue(QStringLiteral("DISCOUNT")).toDouble());
    const QString cf = Table2.FieldValue(QStringLiteral("CFGOODSNO")).toString();
    if (!cf.trimmed().isEmpty() && !IsContentLine()) {
        set += QStringLiteral(", CFGOODSNO = :CF");
        params.emplace_back("CF", cf);
    }
    if (!priceField.isEmpty()) {
        set += QStringLiteral(", %1 = :P").arg(priceField);
        params.emplace_back("P", Table2.FieldValue(QStringLiteral("PRICEU")).toDouble());
    }
    ExecBound(db,
              QStringLiteral("UPDATE HISTORY SET %1 WHERE CUSFACID = :C AND GOODSID = :G").arg(set),
              params);
}

void TOutdataRules::LineBeforeDelete() {
    if (deletingContents_) return;
    deletedMain_ = !IsContentLine();
    if (deletedMain_) deletedSq1_ = Table2.FieldValue(QStringLiteral("SQ1")).toDouble();
}

void TOutdataRules::LineAfterDelete() {
    // Only a package (or ordinary) line takes the content lines that follow it along; deleting
    // one content line leaves its siblings.
    if (deletingContents_ || !deletedMain_) return;
    deletingContents_ = true;
    try {
        while (!Table2.IsEmpty() && IsContentLine() &&
               Table2.FieldValue(QStringLiteral("SQ1")).toDouble() >= deletedSq1_)
            Table2.Delete();
    } catch (...) {
        deletingContents_ = false;
        throw;
    }
    deletingContents_ = false;
}

// --- tax-inclusive price conversion

void TOutdataRules::NoTaxPriceClick(bool checked) {
    noTaxPrice_ = checked;
    taxConversionPending_ = true;
    if (justRestored_) {
        justRestored_ = false;
        return;
    }
    TaxEditExit();
}

void TOutdataRules::TaxEditExit() {
    const QVariant tax = Table1.Active() ? Table1.FieldValue(QStringLiteral("TAX")) : QVariant();
    if (tax.isNull() || tax.toString().trimmed().isEmpty()) return;
    const int rate = static_cast<int>(std::trunc(tax.toDouble()));
    if (taxConversionPending_ && rate != 0 && HeaderEditing()) {
        convertPrices(noTaxPrice_, rate);
        taxConversionPending_ = false;
    }
}

bool TOutdataRules::TaxEditReadOnly() const {
    return HeaderEditing() && noTaxPrice_ &&
           static_cast<int>(std::trunc(headerFloat(QStringLiteral("TAX")))) != 0;
}

void TOutdataRules::convertPrices(bool toNet, double rate) {
    const double factor = rate / 100 + 1;
    if (LineEditing()) Table2.Post();
    for (Table2.First(); !Table2.Eof(); Table2.Next()) {
        Table2.Edit();
        for (const char* f : {"PRICE", "PRICEU"}) {
            const QString name = QString::fromUtf8(f);
            const double v = Table2.FieldValue(name).toDouble();
            Table2.SetFieldValue(name, RoundDec(4, toNet ? v / factor : v * factor));
        }
        Table2.Post();
    }
}
