// Goods rules: the save checks of goods (id, bar-code numbers, duplicates, fixed numbers, units),
// the stock row of a new goods, the bill-of-materials cost and type, stock-row checks and the
// delete cascade.
#include "basicdata/goodsrules.h"

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/query.h"

namespace {

// Shows the text through the program context, then ends the current action with the silent abort.
// It is marked noreturn, so every caller treats a refusal as the end of its path.
[[noreturn]] void refuse(const QString& text) {
    ProgramContext().tell(text);
    Abort();
}

// Gives the dataset's connection. A dataset without a database object raises a database-not-found
// error here, so callers never handle a null connection.
TDatabase& dbOf(TDataSet& ds) {
    TDatabase* db = ds.databaseObject();
    if (!db) throw EDatabaseError(dbeDatabaseNotFound, QStringLiteral("no connection"));
    return *db;
}

// A copy of the program context whose database is the dataset's own connection. It is handed to
// the stock routine so that the stock row is written through the same connection as the goods
// save.
CoreContext contextFor(TDatabase& db) {
    CoreContext ctx = ProgramContext();
    ctx.database = &db;
    return ctx;
}

QString str(TDataSet& ds, const char* field) {
    return ds.FieldByName(QString::fromLatin1(field))->AsString();
}
double num(TDataSet& ds, const char* field) {
    return ds.FieldByName(QString::fromLatin1(field))->AsFloat();
}
// Ids are read as floats and truncated toward zero, so a field holding 12.0 gives 12.
int id(TDataSet& ds, const char* field) {
    return static_cast<int>(ds.FieldByName(QString::fromLatin1(field))->AsFloat());
}
void set(TDataSet& ds, const char* field, const QVariant& v) {
    ds.FieldByName(QString::fromLatin1(field))->SetAsVariant(v);
}

}  // namespace

// Reads SYSTEMS on every call. With no row, each setting keeps its default: numbers are not bar
// codes, the change unit is empty, the discount is 0 and the store is 0. Only the exact text "Y"
// turns bar-code numbering on.
GoodsRules::Settings GoodsRules::ReadSettings(TDatabase& db) {
    Settings s;
    auto q = OpenBound(
        db, QStringLiteral("SELECT GoodsNo_Is_BarCode, CHANGUNIT, DISCOUNT, STOREID FROM SYSTEMS"));
    if (q->IsEmpty()) return s;
    s.numbersAreBarCodes = q->FieldByName("GoodsNo_Is_BarCode")->AsString() == QStringLiteral("Y");
    s.changeUnit = q->FieldByName("CHANGUNIT")->AsString();
    s.memberDiscount = q->FieldByName("DISCOUNT")->AsFloat();
    s.defaultStore = static_cast<int>(q->FieldByName("STOREID")->AsFloat());
    return s;
}

// Only the first twelve characters count, so a longer entry is cut to twelve before the check
// digit is added. A null error pointer leaves the empty result as the only sign of failure.
QString GoodsRules::Ean13(const QString& typed, QString* error) {
    const QString twelve = typed.left(12);
    // Too few characters gets the first message; a non-digit among the twelve gets the second one,
    // from inside the loop.
    if (twelve.size() < 12) {
        if (error) *error = QStringLiteral("產品編號須為12碼數字 !");
        return {};
    }
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = twelve.at(i);
        if (c < u'0' || c > u'9') {
            if (error)
                *error = QStringLiteral("產品編號設定為條碼編號時\r\n產品編號設定須為12碼數字 !");
            return {};
        }
        // Odd positions (1st, 3rd ...) weigh 1, even positions 3.
        sum += (c.unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    }
    // For example, 471000000001 weighs to 4 + 21 + 1 + 3 = 29, so r = 9 and the check digit is 1,
    // giving 4710000000011. A sum ending in 0 gives the check digit 0, not 10.
    const int r = sum % 10;
    return twelve + QChar(u'0' + (r == 0 ? 0 : 10 - r));
}

// GOODSID 0 is a placeholder until BeforePost draws the real id on insert. The goods starts as
// ordinary ("N") and not stopped, with both unit ratios 1 and every price and cost 0.
void GoodsRules::NewRecord(TDataSet& goods) {
    set(goods, "GOODSID", 0);
    set(goods, "GOODSTYPE", QStringLiteral("N"));
    set(goods, "STOPMARK", QStringLiteral("False"));
    set(goods, "UNIT12", 1);
    set(goods, "UNIT23", 1);
    for (const char* f : {"PRICE2", "NEWCOST", "PRICE3", "PRICE3A", "GOODSCOST"}) set(goods, f, 0);
}

// The empty number is refused before the settings are read or any id is drawn, so nothing is
// locked yet. The unit rule uses the changeUnit argument, not the CHANGUNIT setting read here.
void GoodsRules::BeforePost(TDataSet& goods, const QString& changeUnit) {
    TDatabase& db = dbOf(goods);
    // The state is taken before any field is set, since the later sets on an inserting record must
    // not change which branch runs.
    const bool inserting = goods.State() == dsInsert;
    if (str(goods, "GOODSNO").isEmpty()) refuse(QStringLiteral("缺少產品編號!"));
    const Settings settings = ReadSettings(db);
    // A refusal found while the id is drawn is told once the draw's write lock is released.
    QString refusal;
    // Stores the text and aborts at once. The catch below then rolls the draw back and only
    // afterwards shows the stored text, so the message box never waits while the write lock is
    // held.
    const auto refuseDrawn = [&refusal](const QString& text) {
        refusal = text;
        Abort();
    };
    try {
        if (inserting) {
            // Draw begins or joins the write transaction. It stays open after this method returns
            // until AfterPost commits it, or PostFailed or the catch below rolls it back.
            const int newId = idDraw_.Draw(db, QStringLiteral("GOODS"), QStringLiteral("GOODSID"));
            set(goods, "GOODSID", newId);
            set(goods, "PRICE3A",
                RoundMoney(ReadRoundingSettings(db),
                           settings.memberDiscount * num(goods, "PRICE3") / 100));
            // A goods saved without a cost is stored with cost 0.
            if (goods.FieldByName("GOODSCOST")->IsNull()) set(goods, "GOODSCOST", 0);
            // In bar-code mode the typed number is replaced by its 13-digit form and copied to
            // BARCODE. The duplicate check below therefore compares the number that will actually
            // be stored.
            if (settings.numbersAreBarCodes) {
                QString error;
                const QString code = Ean13(str(goods, "GOODSNO"), &error);
                if (code.isEmpty()) refuseDrawn(error);
                set(goods, "GOODSNO", code);
                set(goods, "BARCODE", code);
            }
            // Checks that the drawn id is not already taken before the row is written.
            auto q = OpenBound(db, QStringLiteral("SELECT GoodsID FROM GOODS WHERE GOODSID = :ID"),
                               {{"ID", newId}});
            if (!q->IsEmpty())
                refuseDrawn(QString::number(newId) + QStringLiteral("產品內部ID編號重複！"));
            // The number must be unique; this check runs only for inserts, because the edit branch
            // forbids changing the number at all.
            q = OpenBound(db, QStringLiteral("SELECT GoodsNo FROM GOODS WHERE GOODSNO = :NO"),
                          {{"NO", str(goods, "GOODSNO")}});
            if (!q->IsEmpty())
                refuseDrawn(q->FieldByName("GOODSNO")->AsString() +
                            QStringLiteral("產品編號重複！"));
        } else if (goods.State() == dsEdit) {
            // On edit no id is drawn, so these refusals call refuse directly rather than going
            // through refuseDrawn.
            const int goodsId = id(goods, "GOODSID");
            auto q = OpenBound(db, QStringLiteral("SELECT GoodsNo FROM GOODS WHERE GOODSID = :ID"),
                               {{"ID", goodsId}});
            if (q->IsEmpty())
                refuse(QString::number(goodsId) + QStringLiteral("產品內部ID編號不存在不合理！"));
            if (q->FieldByName("GOODSNO")->AsString() != str(goods, "GOODSNO"))
                refuse(str(goods, "GOODSNO") + QStringLiteral("產品編號是不能修改的！"));
        }
        // When the change unit is "N", UNIT1 and UNIT2 both take UNIT3's text. This applies on
        // edits as well as inserts.
        if (changeUnit == QStringLiteral("N")) {
            set(goods, "UNIT1", str(goods, "UNIT3"));
            set(goods, "UNIT2", str(goods, "UNIT3"));
        }
    } catch (...) {
        idDraw_.Rollback();
        if (!refusal.isEmpty()) ProgramContext().tell(refusal);
        throw;
    }
}

// Runs after the row is written. The draw is committed only once the stock row exists, so a
// transaction this draw began commits the goods and its stock row together. On an edit nothing is
// pending and Commit does nothing.
void GoodsRules::AfterPost(TDataSet& goods) {
    TDatabase& db = dbOf(goods);
    try {
        const Settings settings = ReadSettings(db);
        const int goodsId = id(goods, "GOODSID");
        auto q = OpenBound(
            db, QStringLiteral("SELECT GoodsID FROM STOCK WHERE STOREID = :S AND GOODSID = :G"),
            {{"S", settings.defaultStore}, {"G", goodsId}});
        if (q->IsEmpty()) AddStockQty(contextFor(db), settings.defaultStore, goodsId, 0);
    } catch (...) {
        idDraw_.Rollback();
        throw;
    }
    idDraw_.Commit();
}

// For a post that fails after BeforePost succeeded: it releases the pending draw. With nothing
// pending it does nothing.
void GoodsRules::PostFailed() { idDraw_.Rollback(); }

// Puts a browsing record into edit mode and sets the member price without posting it. For example,
// a discount of 90 and a PRICE3 of 200 give RoundMoney(180).
void GoodsRules::ComputeMemberPrice(TDataSet& goods) {
    TDatabase& db = dbOf(goods);
    const Settings settings = ReadSettings(db);
    if (goods.State() != dsEdit && goods.State() != dsInsert) goods.Edit();
    set(goods, "PRICE3A",
        RoundMoney(ReadRoundingSettings(db), settings.memberDiscount * num(goods, "PRICE3") / 100));
}

// Returns false for an inactive or empty dataset. Id 0, a record never saved, skips the usage
// check. The dependent rows are deleted before the goods row itself, all inside the transaction
// wrapper.
bool GoodsRules::Delete(TDataSet& goods) {
    if (!goods.Active() || goods.IsEmpty()) return false;
    const int goodsId = id(goods, "GOODSID");
    if (goodsId != 0 && GoodsInUse(goodsId)) return false;
    if (!ProgramContext().askYesNo(QStringLiteral("確定要刪除？"), kProductName, false))
        return false;
    TDatabase& db = dbOf(goods);
    WithTransaction(db, [&] {
        const BoundParams p = {{"ID", goodsId}};
        ExecBound(db, QStringLiteral("DELETE FROM PIC1 WHERE PICID = :ID"), p);
        ExecBound(db, QStringLiteral("DELETE FROM STOCK WHERE GOODSID = :ID"), p);
        ExecBound(db, QStringLiteral("DELETE FROM BOM WHERE MAKEGOODSID = :ID"), p);
        ExecBound(db, QStringLiteral("DELETE FROM HISTORY WHERE GOODSID = :ID"), p);
        goods.Delete();
    });
    return true;
}

// A new BOM line is not expendable and uses a quantity of 1.
void GoodsRules::BomNewRecord(TDataSet& bom) {
    set(bom, "EXPENDABLE", QStringLiteral("N"));
    set(bom, "USEQTY", 1);
}

void GoodsRules::BomBeforePost(TDataSet& bom) {
    // Id 0 means no material was picked in the picker.
    if (id(bom, "USESTOCKID") == 0) refuse(QStringLiteral("請選擇產品 !"));
}

void GoodsRules::BomMaterialChosen(TDataSet& bom, TDataSet& chosen) {
    // Puts a browsing BOM row into edit mode, then copies the chosen goods' cost and id into it.
    if (bom.State() != dsEdit && bom.State() != dsInsert) bom.Edit();
    set(bom, "ItemCost", num(chosen, "GOODSCOST"));
    set(bom, "USESTOCKID", id(chosen, "GOODSID"));
}

// The cost is the sum over every BOM row of this goods: rows of 2 × 5 and 3 × 1.5 give 14.5. The
// goods row is posted for the cost only when it is recomputed, and for the type only when the type
// actually changes.
void GoodsRules::BomChanged(TDataSet& goods, TDataSet& bom) {
    if (!goods.Active() || goods.IsEmpty()) return;
    TDatabase& db = dbOf(goods);
    const int goodsId = id(goods, "GOODSID");
    // A material deleted since it was put on the bill has no name: its row keeps its stored
    // cost in the sum but does not start a recomputation.
    bool recompute = false;
    // Only the BOM dataset's current row is checked, to decide whether the cost is recomputed.
    if (bom.Active() && !bom.IsEmpty()) {
        auto q = OpenBound(db, QStringLiteral("SELECT GOODSNAME FROM GOODS WHERE GOODSID = :ID"),
                           {{"ID", id(bom, "USESTOCKID")}});
        recompute = !q->IsEmpty() && !q->FieldByName("GOODSNAME")->AsString().isEmpty();
    }
    if (recompute) {
        const double cost = ScalarBound(
            db, QStringLiteral("SELECT SUM(USEQTY * ItemCost) FROM BOM WHERE MAKEGOODSID = :ID"),
            {{"ID", goodsId}});
        goods.Edit();
        set(goods, "GOODSCOST", cost);
        goods.Post();
    }
    const bool hasRows =
        ScalarBound(db, QStringLiteral("SELECT COUNT(*) FROM BOM WHERE MAKEGOODSID = :ID"),
                    {{"ID", goodsId}}) > 0;
    // Any BOM row left makes the goods assembled ("B"); none makes it ordinary ("N").
    const QString type = hasRows ? QStringLiteral("B") : QStringLiteral("N");
    if (str(goods, "GOODSTYPE") != type) {
        goods.Edit();
        set(goods, "GOODSTYPE", type);
        goods.Post();
    }
}

void GoodsRules::StockNewRecord(TDataSet& stock) {
    set(stock, "STOREID", ReadSettings(dbOf(stock)).defaultStore);
}

void GoodsRules::StockBeforePost(TDataSet& stock) {
    // Only inserts are checked; an edit that changes a row's warehouse or goods passes unchecked.
    if (stock.State() != dsInsert) return;
    auto q =
        OpenBound(dbOf(stock),
                  QStringLiteral("SELECT GoodsID FROM STOCK WHERE STOREID = :S AND GOODSID = :G"),
                  {{"S", id(stock, "STOREID")}, {"G", id(stock, "GOODSID")}});
    if (!q->IsEmpty()) refuse(QStringLiteral("錯誤!同一個倉庫同一種商品在此檔只能有一筆資料!"));
}

void GoodsRules::StockStartQtyChanged(TDataSet& stock) {
    if (stock.State() != dsEdit && stock.State() != dsInsert) return;
    // For example, STOCKQTY 0 with STARTQTY 25 makes STOCKQTY 25, while STOCKQTY 3 stays 3. A
    // dataset in browse mode is left alone.
    if (num(stock, "STOCKQTY") == 0) set(stock, "STOCKQTY", num(stock, "STARTQTY"));
}
