// The quantity adjustment: defaults, the line checks, the load of a count and the postings.
#include "stock/slips/adjustrules.h"

#include <QScopedValueRollback>

#include "core/boundstatement.h"
#include "core/stockupdates.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"

const QString kAdjustDeleteQuestion = QStringLiteral("確定要刪除,包含所有的明細均會不見,請三思？");

// The header table is ADJUST, the line table ADJUSTS, the key QTYADJNO and the date ADJDATE.
// Finish state lives in SURE, and both the confirm and the restore questions are yes/no.
TAdjustRules::TAdjustRules(const CoreContext& ctx)
    : TStockSlipRules(ctx, [] {
          TStockSlipNames n{QStringLiteral("ADJUST"), QStringLiteral("ADJUSTS"),
                            QStringLiteral("QTYADJNO"), QStringLiteral("ADJDATE"), QString()};
          n.finishField = QStringLiteral("SURE");
          n.finishQuestion = QStringLiteral("確定執行調整？");
          n.restoreQuestion = QStringLiteral("確定執行還原調整？");
          n.yesNoQuestions = true;
          return n;
      }()) {}

void TAdjustRules::NewHeaderDefaults() {
    // A new slip starts on the default warehouse; loading a count later overwrites it with the
    // count's warehouse.
    Table1.SetFieldValue(QStringLiteral("STOREID"), DefaultStore(*ctx_.database));
}

// Only a confirmed slip is ever saved: confirming is saving.
void TAdjustRules::HeaderSaveChecks() {
    if (!Finished()) {
        ctx_.tell(QStringLiteral("請確定調整後才能存檔並離開!!  "));
        // Abort ends the save here, so an unconfirmed slip is never written.
        Abort();
    }
}

void TAdjustRules::DeleteQuestion() {
    // The default answer is "no", so only an explicit yes lets the deletion go on.
    if (!ctx_.askYesNo(kAdjustDeleteQuestion, kProductName, false)) Abort();
}

// Restored, the slip is open again at once: confirmed anew or deleted.
void TAdjustRules::AfterRestore() { Table1.Edit(); }

// The number is bound as a parameter. The STOPMARK filter is added only when the settings refuse
// stopped goods. The result is the first column, GOODSID, of the matching row, or -1 when no row
// matches, e.g. a stopped item under that setting.
int TAdjustRules::FindUsableGoods(const QString& goodsNo) const {
    QString sql = QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO = :NO");
    if (StoppedGoodsRefused(*ctx_.database)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    const auto g = OpenBound(*ctx_.database, sql, {{"NO", goodsNo}});
    return g->IsEmpty() ? -1 : g->Fields()[0]->AsInteger();
}

void TAdjustRules::TakeGoods(int goodsId) {
    TStockSlipRules::TakeGoods(goodsId);
    // Outside a load, OLDQTY becomes the current stock of the goods in the header's warehouse.
    // During a load the count supplies the book quantity instead.
    if (!loading_)
        Table2.SetFieldValue(
            QStringLiteral("OLDQTY"),
            GetStockQty(ctx_, Table1.FieldValue(QStringLiteral("STOREID")).toInt(), goodsId));
}

void TAdjustRules::LineNewDefaults() {
    // All three quantities start at 0, so ADJQTY can be computed before anything is typed.
    Table2.SetFieldValue(QStringLiteral("OLDQTY"), 0);
    Table2.SetFieldValue(QStringLiteral("NEWQTY"), 0);
    Table2.SetFieldValue(QStringLiteral("ADJQTY"), 0);
}

void TAdjustRules::LineSaveChecks(bool inserting) {
    // Lines of a slip tied to a count come only from the count.
    if (inserting && !loading_ && !headerString(QStringLiteral("RECOUNTNO")).trimmed().isEmpty()) {
        ctx_.tell(QStringLiteral("盤點單必需用(代入盤點單)不得自行輸入,請另外新增一新單號!!"));
        Abort();
    }
    // The goods number is checked again at save, so a line cannot be kept with an unknown or
    // refused number.
    const int goods = FindUsableGoods(Table2.FieldValue(QStringLiteral("GOODSNO")).toString());
    if (goods < 0) {
        ctx_.tell(QStringLiteral("無此產品或己經停用!"));
        Abort();
    }
    Table2.SetFieldValue(QStringLiteral("GOODSID"), goods);
    // For example, OLDQTY 10 and NEWQTY 7 give ADJQTY -3, which Postings later adds to the
    // warehouse stock.
    Table2.SetFieldValue(QStringLiteral("ADJQTY"),
                         Table2.FieldValue(QStringLiteral("NEWQTY")).toDouble() -
                             Table2.FieldValue(QStringLiteral("OLDQTY")).toDouble());
    Table2.SetFieldValue(QStringLiteral("SUBID"), QStringLiteral("0"));
}

void TAdjustRules::LoadRecount(const QString& openCount) {
    // A load is possible only while the slip is unlocked. loading_ is held true for the whole call
    // and restored on every return or throw, so TakeGoods and LineSaveChecks treat each appended
    // line as coming from the count.
    if (!HeaderEditing()) return;
    const QScopedValueRollback<bool> loading(loading_, true);
    const bool hasLines = LineCount() > 0;
    if (!ctx_.askYesNo(hasLines ? QStringLiteral("警告!已有調整單明細,確定要代入？")
                                : QStringLiteral("確定要代入？"),
                       kProductName, false))
        return;
    TDatabase& db = *ctx_.database;
    QString countNo = headerString(QStringLiteral("RECOUNTNO")).trimmed();
    // The typed count number wins; the open count form's number is used only when RECOUNTNO is
    // blank. With neither, the header edit is cancelled, which drops the unsaved header.
    if (countNo.isEmpty()) {
        if (openCount.trimmed().isEmpty()) {
            ctx_.tell(QStringLiteral("請先進入盤點單的畫面並移到欲代入的那筆"));
            Table1.Cancel();
            return;
        }
        countNo = openCount.trimmed();
    }
    const auto count = OpenBound(
        db,
        QStringLiteral("SELECT RECOUNTNO, STOREID, FINISHDATE FROM RECOUNT WHERE RECOUNTNO = :NO"),
        {{"NO", countNo}});
    if (count->IsEmpty()) {
        ctx_.tell(QStringLiteral("找不到你所輸入的盤點單號"));
        return;
    }
    // A count without FINISHDATE has not been completed, and nothing is loaded from it.
    if (count->FieldByName("FINISHDATE")->AsString().trimmed().isEmpty()) {
        ctx_.tell(QStringLiteral("這張盤點單還未執行【盤點完成】,請回盤點單執行!!!"));
        return;
    }
    // The loaded count replaces whatever lines the slip held.
    ExecBound(db, QStringLiteral("DELETE FROM %1 WHERE QTYADJNO = :NO").arg(LinesTable()),
              {{"NO", DocNo()}});
    Table2.Refresh();
    // The slip takes the count's number and warehouse, so the postings go to the warehouse that
    // was counted.
    Table1.SetFieldValue(QStringLiteral("RECOUNTNO"), countNo);
    Table1.SetFieldValue(QStringLiteral("STOREID"), count->FieldByName("STOREID")->AsVariant());
    auto lines = OpenBound(db,
                           QStringLiteral("SELECT GOODSID, GOODSNO, GOODSNAME, NOTE, STOCKQTY, "
                                          "RECOUNTQTY FROM RECOUNTS WHERE RECOUNTNO = :NO "
                                          "ORDER BY SQNO"),
                           {{"NO", countNo}});
    // A first pass only counts the rows, since the progress range needs the total before any line
    // is handled. More than 200 rows brings a warning.
    int total = 0;
    for (lines->First(); !lines->Eof(); lines->Next()) ++total;
    if (total > 200) ctx_.tell(QStringLiteral("你代入的筆數太多了,請務必耐心等候!!!!"));
    int done = 0;
    if (LoadProgress) LoadProgress(done, total);
    for (lines->First(); !lines->Eof(); lines->Next()) {
        // Progress is reported for every count row, skipped or not, so done ends equal to total.
        // Book 5 and counted 5 is skipped; book 5 and counted 3 appends a line with ADJQTY -2.
        if (LoadProgress) LoadProgress(++done, total);
        const double book = lines->FieldByName("STOCKQTY")->AsFloat();
        const double counted = lines->FieldByName("RECOUNTQTY")->AsFloat();  // empty reads 0
        if (book == counted) continue;
        Table2.Append();
        for (const char* f : {"GOODSID", "GOODSNO", "GOODSNAME", "NOTE"})
            Table2.SetFieldValue(QString::fromLatin1(f),
                                 lines->FieldByName(QString::fromLatin1(f))->AsVariant());
        Table2.SetFieldValue(QStringLiteral("OLDQTY"), book);
        Table2.SetFieldValue(QStringLiteral("NEWQTY"), counted);
        Table2.SetFieldValue(QStringLiteral("ADJQTY"), counted - book);
        Table2.Post();
    }
    // The cursor is left on the first loaded line.
    Table2.First();
}

// Lines from the first to the last: each adds its difference to the slip's warehouse.
TPostings TAdjustRules::Postings(const TDocSnapshot& doc) const {
    // One StockQty posting per line, all into the header's warehouse, with ADJQTY as the signed
    // amount.
    TPostings p;
    const int store = doc.header.value(QStringLiteral("STOREID")).toInt();
    for (const QVariantMap& line : doc.lines) {
        TPosting m(TPosting::StockQty);
        m.storeId = store;
        m.goodsId = line.value(QStringLiteral("GOODSID")).toInt();
        m.qty = line.value(QStringLiteral("ADJQTY")).toDouble();
        p.push_back(m);
    }
    return p;
}
