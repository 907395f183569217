// The purchase order's rules: defaults, save checks, the line lock once received, the open
// quantities and the copy-in of an inquiry.
#include "purchasing/buyrules.h"

#include <QScopedValueRollback>

#include "core/boundstatement.h"
#include "core/confirmations.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "purchasing/buybacklog.h"
#include "purchasing/purchasegoods.h"

namespace {

// Order names for the shared rules. Finishing does not check the pay way, line values are not
// rounded, and the refusal texts are the order's own. The trading-terms confirmation text is left
// empty.
TDocNames BuyNames() {
    TDocNames s;
    s.headerTable = QStringLiteral("BUY");
    s.linesTable = QStringLiteral("BUYS");
    s.noField = QStringLiteral("BUYNO");
    s.dateField = QStringLiteral("BUYDATE");
    s.rightsCaption = QStringLiteral("採購單(&Y)");
    s.finishChecksPayWay = false;
    s.roundsLineValues = false;
    s.historyPriceField = QStringLiteral("INPRICE");  // the price suggestions read the purchases
    s.texts.formCaption = QStringLiteral("採購單");
    s.texts.docWord = QStringLiteral("採購單");
    s.texts.finishedEditRefusal =
        QStringLiteral("單據已完成結算，必須先行\r\n還原後方可修改資料！");
    s.texts.payWayRefusal = QStringLiteral("付款條件尚未輸入,請輸入! ");
    s.texts.tradingTermsDone.clear();
    return s;
}

}  // namespace

TBuyRules::TBuyRules(const CoreContext& ctx) : TDocRules(ctx, BuyNames()) {
    // Cancelling an order is asked first; a form closed by force is not (the engine's destructor
    // drops this handler before it cancels).
    auto engineCancel = Table1.BeforeCancel;
    Table1.BeforeCancel = [this, engineCancel](TDataSet* d) {
        ConfirmCancel(ctx_);
        engineCancel(d);
    };
}

// A new order starts with the delivery date set to today as Minguo date text, the buying company
// filled in, and header discount and tax at 0.
void TBuyRules::NewHeaderDefaults() {
    const QString today = NormRocDate(DateStrToRoc(ctx_.today()));
    Table1.SetFieldValue(QStringLiteral("GETDATE"), today);
    FillBuyingCompany(*ctx_.database, Table1);
    Table1.SetFieldValue(QStringLiteral("DISCOUNT"), 0);
    Table1.SetFieldValue(QStringLiteral("TAX"), 0);
}

// Total = MONEYA × (1 + TAX/100) − DISCOUNT, then rounded by RoundMoney. For example, MONEYA 1000,
// TAX 5 and DISCOUNT 20 give 1030 before rounding.
double TBuyRules::TotalM() const {
    return RoundMoney(ctx_, (headerFloat(QStringLiteral("TAX")) / 100 + 1) *
                                    headerFloat(QStringLiteral("MONEYA")) -
                                headerFloat(QStringLiteral("DISCOUNT")));
}

void TBuyRules::HeaderSaveChecks() {
    checkTypedDocNo();
    CheckPayWay();
    partner_.CheckPayDays();
    partner_.CheckExists();
}

// The vendor's GETWAY and GETDAY are written into the order's PAYWAY and PAYDAY, so the vendor's
// terms become the order's terms.
void TBuyRules::PartnerChosen(const QVariant& cusfacId, const QString& cusfacNo,
                              const QString& name1, const QString& getWay, const QVariant& getDay) {
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), cusfacId);
    Table1.SetFieldValue(QStringLiteral("CUSFACNO"), cusfacNo);
    Table1.SetFieldValue(QStringLiteral("NAME1"), name1);
    Table1.SetFieldValue(QStringLiteral("PAYWAY"), getWay);
    Table1.SetFieldValue(QStringLiteral("PAYDAY"), getDay);
}

void TBuyRules::FillGoodsLine(int goodsId) {
    goodsLine_.Fill(goodsId, PriceSlots);
    // A freshly filled goods line gets quantity 1 only while a line is being edited.
    if (LineEditing()) Table2.SetFieldValue(QStringLiteral("QTYU"), 1);
}

int TBuyRules::FindGoodsNo(const QString& goodsNo) { return FindPurchaseGoodsNo(ctx_, goodsNo); }

int TBuyRules::FindGoodsByVendorCode(const QString& cfGoodsNo) {
    return FindPurchaseGoodsByVendorCode(
        ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(), cfGoodsNo);
}

QString TBuyRules::receivingOfLine() const {
    // A stored line is known to receivings by its stored identity (its number, warehouse, goods
    // and letter as saved), whatever the buffer holds now.
    TBuyLineKey key{docNo(), Table2.FieldValue(QStringLiteral("STOREID")),
                    Table2.FieldValue(QStringLiteral("GOODSID")),
                    Table2.FieldValue(QStringLiteral("SUBNO"))};
    // The stored key replaces the buffer's only when the order has a stored number and a BUYS row
    // with this SQNO exists under it. Otherwise the buffer's values under the current number are
    // used.
    if (!session_.StoredNo().isEmpty()) {
        const auto stored = OpenBound(
            *ctx_.database,
            QStringLiteral(
                "SELECT STOREID, GOODSID, SUBNO FROM BUYS WHERE SQNO = :Q AND BUYNO = :B"),
            {{"Q", Table2.FieldValue(QStringLiteral("SQNO"))}, {"B", session_.StoredNo()}});
        if (!stored->IsEmpty())
            key = {session_.StoredNo(), stored->Fields()[0]->AsVariant(),
                   stored->Fields()[1]->AsVariant(), stored->Fields()[2]->AsVariant()};
    }
    return BuyLineReceivingNo(*ctx_.database, key);
}

void TBuyRules::LineConvertedChecks() {
    // Only a line in dsEdit is looked up, so an appended line is never refused here.
    if (Table2.State() == dsEdit) {
        const QString stored = receivingOfLine();
        if (!stored.isEmpty()) {
            ctx_.tell(QStringLiteral("此筆明細資料己經轉入進貨單,單號為") + stored +
                      QStringLiteral(",不得更改!!"));
            Abort();
        }
    }
    const double qty = Table2.FieldValue(QStringLiteral("QTY")).toDouble();
    const double price = Table2.FieldValue(QStringLiteral("PRICEU")).toDouble();
    // Nothing of the line was received (it would be locked): its whole quantity is open.
    Table2.SetFieldValue(QStringLiteral("QTYWAIT"), qty);
    // The zero warnings do not stop the save. The combined case is tested first so that only one
    // message shows.
    if (qty == 0 && price == 0)
        ctx_.tell(QStringLiteral("警告!數量及單價為0"));
    else if (qty == 0)
        ctx_.tell(QStringLiteral("警告!數量為0"));
    else if (price == 0)
        ctx_.tell(QStringLiteral("警告!單價為0"));
}

void TBuyRules::LineBeforeDelete() {
    const QString stored = receivingOfLine();
    if (stored.isEmpty()) return;
    ctx_.tell(QStringLiteral("此筆明細資料己經轉入進貨單,單號為") + stored +
              QStringLiteral(",不得刪除!"));
    Abort();
}

void TBuyRules::HeaderDeleteConfirmed() {
    // While a session is open the stored number is used rather than the buffer's. QTY − QTYWAIT
    // summed over the lines is what receivings took; for example, QTY 10 with QTYWAIT 6 adds 4.
    // Any nonzero sum refuses the deletion.
    const QString no = session_.IsOpen() ? session_.StoredNo() : docNo();
    if (ScalarBound(*ctx_.database,
                    QStringLiteral("SELECT SUM(QTY - QTYWAIT) FROM BUYS WHERE BUYNO = :NO"),
                    {{"NO", no}}) != 0) {
        ctx_.tell(QStringLiteral("已有進貨無法刪除"));
        Abort();
    }
}

// A receiving another workstation saved while this order was open may name a line changed here:
// that line stays as stored, as if the lock had been there when it was typed.
void TBuyRules::LinesChecksAtSave() {
    // An order with no stored number has no stored lines to protect.
    const QString stored = session_.StoredNo();
    if (stored.isEmpty()) return;
    TDatabase& db = *ctx_.database;
    // Both selects use the same column list, so the values compare by position. SQNO is field 0
    // only in the stored query, which is why the comparison reads field i + 1.
    const QString columns = QStringLiteral(
        "STOREID, GOODSID, SUBNO, QTY, PRICE, DISCOUNT, COALESCE(MARKCANCEL, ''), BUYNO");
    auto lines =
        OpenBound(db, QStringLiteral("SELECT SQNO, %1 FROM BUYS WHERE BUYNO = :B").arg(columns),
                  {{"B", stored}});
    for (lines->First(); !lines->Eof(); lines->Next()) {
        const QString receivingNo = BuyLineReceivingNo(
            db, {stored, lines->Fields()[1]->AsVariant(), lines->Fields()[2]->AsVariant(),
                 lines->Fields()[3]->AsVariant()});
        if (receivingNo.isEmpty()) continue;
        // The typed copy is found in LinesTable() by SQNO. No row there counts as a deletion and a
        // differing row as a change. Either is refused only when a receiving names the stored
        // line.
        const auto typed = OpenBound(
            db, QStringLiteral("SELECT %1 FROM %2 WHERE SQNO = :Q").arg(columns, LinesTable()),
            {{"Q", lines->Fields()[0]->AsVariant()}});
        bool same = !typed->IsEmpty();
        for (int i = 0; same && i < typed->FieldCount(); ++i)
            same = typed->Fields()[i]->AsString() == lines->Fields()[i + 1]->AsString();
        if (same) continue;
        ctx_.tell(
            QStringLiteral("此筆明細資料己經轉入進貨單,單號為") + receivingNo +
            (typed->IsEmpty() ? QStringLiteral(",不得刪除!") : QStringLiteral(",不得更改!!")));
        Abort();
    }
}

// After every save the open quantities of the whole order are rebuilt from the documents rather
// than adjusted.
void TBuyRules::AfterSaveRecalc() { RecalcBuyBacklog(*ctx_.database, docNo()); }

// Enters line edit if needed, switches between "*" and empty, and posts at once, so each toggle is
// posted by itself.
void TBuyRules::ToggleCancelMark() {
    if (!LineEditing()) Table2.Edit();
    const bool marked =
        Table2.FieldValue(QStringLiteral("MARKCANCEL")).toString() == QStringLiteral("*");
    Table2.SetFieldValue(QStringLiteral("MARKCANCEL"), marked ? QString() : QStringLiteral("*"));
    Table2.Post();
}

void TBuyRules::CopyInquiry(const QVariantMap& inquiry, const std::vector<QVariantMap>& lines) {
    // CopyingIn stays true for the whole copy and is restored on any exit, throws included.
    const QScopedValueRollback<bool> copying(CopyingIn, true);
    // Any open line edit is dropped first. A stored order then loses every line, deleted from the
    // first until none remain. A new order keeps whatever lines it holds.
    if (LineEditing()) Table2.Cancel();
    if (!session_.StoredNo().isEmpty())
        for (Table2.First(); !Table2.IsEmpty();) Table2.Delete();
    for (const char* f : {"CUSFACID", "CUSFACNO", "PAYWAY", "PAYDAY"})
        Table1.SetFieldValue(QString::fromUtf8(f), inquiry.value(QString::fromUtf8(f)));
    const auto vendor =
        OpenBound(*ctx_.database, QStringLiteral("SELECT NAME1 FROM CUSFAC WHERE CUSFACNO = :NO"),
                  {{"NO", inquiry.value(QStringLiteral("CUSFACNO"))}});
    Table1.SetFieldValue(QStringLiteral("NAME1"),
                         vendor->IsEmpty() ? QString() : vendor->Fields()[0]->AsString());
    // TAX becomes 5 when the inquiry's MUSTBILL is "Y" and 0 otherwise, and the header discount
    // resets to 0.
    Table1.SetFieldValue(
        QStringLiteral("TAX"),
        inquiry.value(QStringLiteral("MUSTBILL")).toString() == QStringLiteral("Y") ? 5 : 0);
    Table1.SetFieldValue(QStringLiteral("DISCOUNT"), 0);
    // Each inquiry line becomes a new posted line carrying only the listed fields.
    for (const QVariantMap& l : lines) {
        Table2.Append();
        for (const char* f : {"SUBNO", "GOODSID", "GOODSNO", "CFGOODSNO", "GOODSNAME", "FORMATA",
                              "UNITID", "UNIT", "PRICEU", "QTYU", "NOTE"})
            Table2.SetFieldValue(QString::fromUtf8(f), l.value(QString::fromUtf8(f)));
        Table2.Post();
    }
}
