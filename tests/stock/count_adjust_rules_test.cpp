// The stock count and the quantity adjustment without a window: the fill by ranges, the
// completion's stamp on the stock rows, the adjustment loaded from a finished count, its confirm
// and restore, and the guards between the two; and the stock query's statement.
#include <gtest/gtest.h>

#include "platform/db/databaseerror.h"
#include "stock/count/recountrules.h"
#include "stock/lists/queryqtyrules.h"
#include "stock/slips/adjustrules.h"
#include "stockfixture.h"

namespace {

class CountRules : public StockFixture<TRecountRules> {
  protected:
    // The goods numbers of the count's lines, as the fill leaves them.
    QString filled(const std::function<void()>& ranges) {
        header().Append();
        ranges();
        boxes_->Answer(IDOK);
        // OK answers the fill's question. The line loop then reads each goods number with its
        // STOCKQTY in cursor order.
        rules_->Fill();
        QStringList nos;
        for (lines().First(); !lines().Eof(); lines().Next())
            nos << lines().FieldValue("GOODSNO").toString() + "@" +
                       QString::number(lines().FieldValue("STOCKQTY").toDouble());
        // Cancelling the header drops the filled lines, which is why no RECOUNTS rows remain after
        // all the cases.
        header().Cancel();
        return nos.join(' ');
    }
};

TEST_F(CountRules, TheFillTakesTheStockRowsOfOrdinaryAndAssembledGoodsWithinTheRanges) {
    struct Case {
        const char* name;
        std::function<void(TTable&)> ranges;
        const char* lines;
    };
    const Case cases[] = {
        {"no range, no warehouse", [](TTable& h) { h.SetFieldValue("STOREID", QVariant()); },
         "G10@5 G11@10 G12@3 G11@0"},
        {"the default warehouse", [](TTable&) {}, "G10@5 G11@10 G12@3"},
        {"type 1 to 1 (goods without a type out)",
         [](TTable& h) {
             h.SetFieldValue("TypeIdFrom", 1);
             h.SetFieldValue("TypeIdTo", 1);
         },
         "G11@10"},
        {"place from 2 (rows without a place out)",
         [](TTable& h) { h.SetFieldValue("PlaceIdFrom", 2); }, "G10@5"},
        {"numbers G11 to G12",
         [](TTable& h) {
             h.SetFieldValue("GOODSNO1", "G11");
             h.SetFieldValue("GOODSNO2", "G12");
         },
         "G11@10 G12@3"},
        {"a part of the name", [](TTable& h) { h.SetFieldValue("GOODSNAME", "螺"); },
         "G11@10 G12@3"},
        {"a name quote stays a value", [](TTable& h) { h.SetFieldValue("GOODSNAME", "螺' OR '1"); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filled([&] { c.ranges(header()); }), c.lines);
    }
    EXPECT_EQ(count("RECOUNTS"), 0);  // cancelled counts leave no lines
}

TEST_F(CountRules, FillingAgainReplacesEveryLine) {
    header().Append();
    boxes_->Answer(IDOK);
    rules_->Fill();
    lines().First();
    lines().Edit();
    lines().SetFieldValue("RECOUNTQTY", 7);
    lines().Post();
    // The second fill is narrowed to G12 and replaces every line, including the one counted as 7.
    header().SetFieldValue("GOODSNO1", "G12");
    boxes_->Answer(IDOK);
    rules_->Fill();
    EXPECT_EQ(rules_->LineCount(), 1);
    header().Post();
    EXPECT_EQ(count("RECOUNTS"), 1);
    // The stored header carries the default warehouse's name.
    EXPECT_EQ(scalar("SELECT STORENAME FROM RECOUNT").toString(), "主倉庫");
}

TEST_F(CountRules, CompletionStampsTheStockRowsAndLeavesTheQuantities) {
    header().Append();
    boxes_->Answer(IDOK);
    rules_->Fill();
    for (lines().First(); !lines().Eof(); lines().Next()) {
        const QString no = lines().FieldValue("GOODSNO").toString();
        if (no == "G10") continue;  // never counted
        lines().Edit();
        // G11 is counted as 9 and G12 as 4. G10 is skipped so that its count stays empty.
        lines().SetFieldValue("RECOUNTQTY", no == "G11" ? 9 : 4);
        lines().Post();
    }
    const QString quantities = tables({"STOCK"}).section("\n", 0, 0);
    boxes_->Clear();
    boxes_->Answer(IDOK);
    rules_->Complete();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定完成？"});
    EXPECT_EQ(header().FieldValue("FINISHDATE").toString(), "114/11/05");
    EXPECT_TRUE(rules_->Finished());
    auto stamp = [&](int goods) {
        auto q = OpenBound(
            *db_,
            "SELECT STOCKDATE, STOCKRENUM, STOCKQTY FROM STOCK WHERE STOREID = 1 AND GOODSID = :G",
            {{"G", goods}});
        const auto& f = q->Fields();
        return f[0]->AsString() + "/" +
               (f[1]->IsNull() ? QStringLiteral("NULL") : QString::number(f[1]->AsFloat())) + "/" +
               QString::number(f[2]->AsFloat());
    };
    // Completion sets STOCKDATE and copies the counted quantity into STOCKRENUM. It leaves
    // STOCKQTY at the book figure, so G11 keeps 10 although 9 were counted.
    EXPECT_EQ(stamp(11), "114/11/05/9/10");
    // A line that was never counted leaves STOCKRENUM NULL but still gets the date.
    EXPECT_EQ(stamp(10), "114/11/05/NULL/5");
    EXPECT_EQ(stamp(12), "114/11/05/4/3");
    // Only rows of the count's warehouse are stamped, and warehouse 2 keeps a NULL date.
    EXPECT_TRUE(scalar("SELECT STOCKDATE FROM STOCK WHERE STOREID = 2").isNull());
    // Finished: read-only.
    EXPECT_THROW(header().Edit(), EAbort);
}

TEST_F(CountRules, ClosingWhileTypedIsRefused) {
    header().Append();
    boxes_->Clear();
    // CanClose refuses while the header is in insert and tells why. After a Cancel, it allows
    // closing.
    EXPECT_FALSE(rules_->CanClose());
    EXPECT_EQ(boxes_->Texts(),
              QStringList{"單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開"});
    header().Cancel();
    EXPECT_TRUE(rules_->CanClose());
}

// The planned day is a Minguo date like the count's own: a day that does not exist is refused,
// a real one is kept with its year padded.
TEST_F(CountRules, ThePlannedDayMustExist) {
    header().Append();
    TField* planned = header().FieldByName("PREOKDATE");
    // Month 13 is refused with a field error, and the field keeps its empty value.
    EXPECT_THROW(planned->SetText("115/13/40"), EFieldValueError);
    EXPECT_TRUE(planned->AsString().isEmpty());
    // A two-digit year with a leading blank is stored padded to three digits.
    planned->SetText(" 95/02/28");
    EXPECT_EQ(planned->AsString(), "095/02/28");
    header().Cancel();
}

// A finished count of warehouse 1: G11 book 10 counted 10, G10 book 5 never counted, G12 book 3
// counted 4.
class AdjustRules : public StockFixture<TAdjustRules> {
  protected:
    void SeedRows() override {
        StockFixture<TAdjustRules>::SeedRows();
        exec(
            "INSERT INTO RECOUNT (RECOUNTNO, RECOUNTDATE, FINISHDATE, STOREID) VALUES "
            "('C1', '114/11/01', '114/11/02', 1), ('C2', '114/11/01', NULL, 1)");
        exec(
            "INSERT INTO RECOUNTS (RECOUNTNO, GOODSID, GOODSNO, GOODSNAME, STOCKQTY, RECOUNTQTY, "
            "NOTE) VALUES ('C1', 11, 'G11', '螺絲', 10, 10, NULL), ('C1', 10, 'G10', '墊片', 5, "
            "NULL, '不見了'), ('C1', 12, 'G12', '螺帽', 3, 4, NULL)");
    }
    void load(const QString& count) {
        header().SetFieldValue("RECOUNTNO", count);
        boxes_->Answer(IDYES);
        // Sets the count number, answers Yes to the load question, and passes an empty argument.
        rules_->LoadRecount(QString());
    }
    void confirm() {
        boxes_->Answer(IDYES);
        // One call toggles the slip: Yes confirms an open slip, and on a confirmed slip it
        // restores instead.
        rules_->bbtnFinishClick();
    }
    QString adjustments() {
        QStringList all;
        for (lines().First(); !lines().Eof(); lines().Next())
            all << lines().FieldValue("GOODSNO").toString() + ":" +
                       QString::number(lines().FieldValue("ADJQTY").toDouble());
        return all.join(' ');
    }
};

TEST_F(AdjustRules, AFinishedCountLoadsItsDifferencesAndConfirmingBooksThem) {
    header().Append();
    load("C1");
    // G11 counted 10 against 10 gives no line. G10's empty count counts as 0, so 0 − 5 = −5, and
    // G12 gives 4 − 3 = 1. The count's note is carried onto the G10 line.
    EXPECT_EQ(adjustments(), "G10:-5 G12:1");
    lines().First();
    EXPECT_EQ(lines().FieldValue("NOTE").toString(), "不見了");
    EXPECT_EQ(count("ADJUSTS"), 0);

    // The save alone is refused: only a confirmed slip is stored.
    expectSaveRefused("請確定調整後才能存檔並離開!!  ");
    EXPECT_EQ(count("ADJUST"), 0);

    boxes_->Clear();
    confirm();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定執行調整？"});
    EXPECT_FALSE(rules_->HeaderEditing());
    EXPECT_EQ(scalar("SELECT SURE FROM ADJUST").toString(), "Y");
    // Confirming books the differences into warehouse 1: G10 goes to 0, G12 to 4, and G11 is
    // untouched.
    EXPECT_DOUBLE_EQ(stockQty(1, 10), 0);
    EXPECT_DOUBLE_EQ(stockQty(1, 12), 4);
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 10);
    EXPECT_THROW(header().Edit(), EAbort);  // confirmed: locked
}

// "還原調整" stores SURE "N" at once and reverses the stock; the slip is open again, and a stored
// "N" slip opens that way later too; confirming again applies the lines as they then stand.
TEST_F(AdjustRules, RestoreIsStoredAtOnceAndTheSlipStaysOpen) {
    header().Append();
    load("C1");
    confirm();
    boxes_->Clear();
    // The second click on the same slip restores it. SURE "N" and the reversed stock are stored at
    // once, while the header stays in editing.
    confirm();  // restore
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定執行還原調整？"});
    EXPECT_EQ(scalar("SELECT SURE FROM ADJUST").toString(), "N");
    EXPECT_DOUBLE_EQ(stockQty(1, 10), 5);
    EXPECT_DOUBLE_EQ(stockQty(1, 12), 3);
    EXPECT_TRUE(rules_->HeaderEditing());

    // The cancel only leaves editing. The stored "N" is not rolled back.
    header().Cancel();  // leaves it restored
    EXPECT_EQ(scalar("SELECT SURE FROM ADJUST").toString(), "N");
    header().Edit();
    lines().Last();
    lines().Edit();
    // The last line is G12. Its new quantity of 6 is applied on the next confirm, 3 → 6, and G10
    // drops to 0 again.
    lines().SetFieldValue("NEWQTY", 6);
    lines().Post();
    confirm();
    EXPECT_DOUBLE_EQ(stockQty(1, 12), 6);
    EXPECT_DOUBLE_EQ(stockQty(1, 10), 0);

    // Restored and deleted: the stock is back and nothing of the slip is left.
    confirm();
    boxes_->Clear();
    boxes_->Answer(IDYES);
    rules_->DeleteSlip();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定要刪除,包含所有的明細均會不見,請三思？"});
    EXPECT_EQ(count("ADJUST"), 0);
    EXPECT_EQ(count("ADJUSTS"), 0);
    EXPECT_DOUBLE_EQ(stockQty(1, 12), 3);
    EXPECT_DOUBLE_EQ(stockQty(1, 10), 5);
}

TEST_F(AdjustRules, LoadGuards) {
    header().Append();
    boxes_->Clear();
    load("C2");
    EXPECT_EQ(boxes_->Texts(),
              (QStringList{"確定要代入？", "這張盤點單還未執行【盤點完成】,請回盤點單執行!!!"}));
    // An unfinished count is refused before any line is added.
    EXPECT_EQ(rules_->LineCount(), 0);
    boxes_->Clear();
    load("C9");
    EXPECT_EQ(boxes_->Texts(), (QStringList{"確定要代入？", "找不到你所輸入的盤點單號"}));
    // No count typed and no count form open: the slip is dropped.
    header().SetFieldValue("RECOUNTNO", "");
    boxes_->Clear();
    boxes_->Answer(IDYES);
    // With neither a typed count nor an open count form to take one from, the load drops the whole
    // slip.
    rules_->LoadRecount(QString());
    EXPECT_EQ(boxes_->Texts(),
              (QStringList{"確定要代入？", "請先進入盤點單的畫面並移到欲代入的那筆"}));
    EXPECT_FALSE(rules_->HeaderEditing());

    // A slip of a count takes no typed line; a loaded line's new quantity may change.
    header().Append();
    load("C1");
    boxes_->Clear();
    // A slip loaded from a count refuses a typed line.
    EXPECT_THROW(addLine("G11", "NEWQTY", 3), EAbort);
    EXPECT_EQ(boxes_->Texts(),
              QStringList{"盤點單必需用(代入盤點單)不得自行輸入,請另外新增一新單號!!"});
    lines().Cancel();
    lines().First();
    lines().Edit();
    lines().SetFieldValue("NEWQTY", 2);
    lines().Post();
    // G10's new quantity of 2 against its old 5 gives an adjustment of 2 − 5 = −3.
    EXPECT_DOUBLE_EQ(lines().FieldValue("ADJQTY").toDouble(), -3);
    // Loading again asks first and replaces the lines.
    boxes_->Clear();
    load("C1");
    // Loading over existing lines first asks with a warning, then replaces the lines, which undoes
    // the −3 edit.
    EXPECT_EQ(boxes_->Texts().value(0), "警告!已有調整單明細,確定要代入？");
    EXPECT_EQ(adjustments(), "G10:-5 G12:1");
    header().Cancel();
    EXPECT_EQ(count("ADJUSTS"), 0);
}

TEST_F(AdjustRules, TypedLinesTakeTheWarehouseStockAsOldQuantity) {
    header().Append();
    lines().Append();
    rules_->TakeGoods(11);
    // A typed line takes the warehouse's book stock of G11, 10, as its old quantity. A new
    // quantity of 12 then gives +2.
    EXPECT_DOUBLE_EQ(lines().FieldValue("OLDQTY").toDouble(), 10);
    lines().SetFieldValue("NEWQTY", 12);
    lines().Post();
    EXPECT_DOUBLE_EQ(lines().FieldValue("ADJQTY").toDouble(), 2);
    // With stopped goods refused and G10 stopped, typing G10 aborts with a not-found message.
    exec("UPDATE SYSTEMS SET STOPP = 'N'");
    exec("UPDATE GOODS SET STOPMARK = 'True' WHERE GOODSID = 10");
    boxes_->Clear();
    EXPECT_THROW(addLine("G10", "NEWQTY", 1), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"無此產品或己經停用!"});
    lines().Cancel();
    confirm();
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 12);
}

// A typed number another slip holds is refused before any stock moves.
TEST_F(AdjustRules, ADuplicateTypedNumberIsRefusedBeforeTheStockMoves) {
    exec(
        "INSERT INTO ADJUST (QTYADJNO, ADJDATE, STOREID, SURE) VALUES ('A1', '114/11/01', 1, "
        "'Y')");
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'QTYADJNO'");
    // The rules object is rebuilt and reopened after the numbering change, so the new object works
    // under the typed-number setting.
    rules_ = std::make_unique<TAdjustRules>(ctx_);
    rules_->Open(LoginUserID, LoginCompID);
    const QString before = tables({"STOCK", "ADJUST", "ADJUSTS"});
    header().Append();
    header().SetFieldValue("QTYADJNO", "A1");
    load("C1");
    boxes_->Clear();
    EXPECT_THROW(confirm(), EAbort);
    EXPECT_EQ(boxes_->Texts(), (QStringList{"確定執行調整？", "單號重覆!!此單號已經被使用了!!"}));
    // The duplicate number is caught before any write: STOCK, ADJUST and ADJUSTS are byte-for-byte
    // as before, and the slip stays in editing with SURE "N".
    EXPECT_EQ(tables({"STOCK", "ADJUST", "ADJUSTS"}), before);
    EXPECT_TRUE(rules_->HeaderEditing());
    EXPECT_EQ(header().FieldValue("SURE").toString(), "N");
    header().Cancel();
}

TEST_F(AdjustRules, ACountAnAdjustmentNamesCannotBeDeleted) {
    header().Append();
    load("C1");
    confirm();
    rules_.reset();
    TRecountRules count(ctx_);
    count.Open(LoginUserID, LoginCompID);
    ASSERT_TRUE(count.Table1.Locate("RECOUNTNO", "C1"));
    boxes_->Clear();
    // C1 is named by a confirmed adjustment, so its deletion is refused and both counts and all
    // three lines remain.
    EXPECT_THROW(count.Table1.Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"!此盤點單號已經在[數量調整單]中使用了不得刪除!!"});
    EXPECT_EQ(this->count("RECOUNT"), 2);
    EXPECT_EQ(this->count("RECOUNTS"), 3);
}

// A counted line goes only while the count is edited, and not once an adjustment of the count
// holds its goods; the rest of the count's lines may still go.
TEST_F(AdjustRules, ACountLineGoesOnlyWhileEditedAndNotOnceAdjusted) {
    exec("UPDATE RECOUNT SET FINISHDATE = NULL WHERE RECOUNTNO = 'C1'");
    // C1 is reopened for editing, and a stored adjustment of C1 now holds G10.
    exec("INSERT INTO ADJUST (QTYADJNO, RECOUNTNO, SURE) VALUES ('A1', 'C1', 'Y')");
    exec("INSERT INTO ADJUSTS (QTYADJNO, GOODSID, GOODSNO) VALUES ('A1', 10, 'G10')");
    rules_.reset();
    TRecountRules count(ctx_);
    count.Open(LoginUserID, LoginCompID);
    ASSERT_TRUE(count.Table1.Locate("RECOUNTNO", "C1"));
    ASSERT_TRUE(count.Table2.Locate("GOODSNO", "G10"));
    boxes_->Clear();
    // Outside editing, no count line may be deleted at all.
    EXPECT_THROW(count.Table2.Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"請先進入編輯模式"});
    count.Table1.Edit();
    ASSERT_TRUE(count.Table2.Locate("GOODSNO", "G10"));
    boxes_->Clear();
    // In editing, the G10 line is still refused because the adjustment holds that goods. The G12
    // line is not held and can be deleted, leaving 2 lines.
    EXPECT_THROW(count.Table2.Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts(),
              QStringList{"!此盤點單號及產品已經在[數量調整單]中使用了不得刪除!!"});
    ASSERT_TRUE(count.Table2.Locate("GOODSNO", "G12"));
    count.Table2.Delete();
    count.Table1.Post();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RECOUNTS WHERE RECOUNTNO = 'C1'").toInt(), 2);
}

class StockQuery : public StockFixture<TRecountRules> {
  protected:
    QString listed(const TQtyConditions& c) {
        BoundParams params;
        auto q = OpenBound(*this->db_, QueryQtySql(*this->db_, c, params), params);
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next())
            rows << q->FieldByName("STOREID")->AsString() + "/" +
                        q->FieldByName("GOODSNO")->AsString();
        return rows.join(' ');
    }
};

TEST_F(StockQuery, ConditionsNarrowTheStockRows) {
    exec(
        "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE) VALUES (13, 'H1', '小螺絲', "
        "'N')");
    exec("INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY) VALUES (2, 13, 1)");
    TQtyConditions all;
    EXPECT_EQ(listed(all), "1/G10 1/G11 1/G12 1/G90 2/G11 2/H1");
    TQtyConditions c;
    c.goodsName = "螺";
    EXPECT_EQ(listed(c), "1/G11 1/G12 2/G11");  // begins with, not contains
    c = {};
    c.storeName = "分倉";
    EXPECT_EQ(listed(c), "2/G11 2/H1");
    c.storeName = "沒有這個倉";
    // An unknown warehouse name sets no filter, so the list matches the unfiltered one.
    EXPECT_EQ(listed(c), listed(all));
    c = {};
    c.goodsNo = "G1";
    c.typeId = 1;
    // Goods number G1 together with type 1 leaves only G11, in both warehouses.
    EXPECT_EQ(listed(c), "1/G11 2/G11");
    c = {};
    c.placeId = 2;
    EXPECT_EQ(listed(c), "1/G10");
    c = {};
    c.goodsNo = "G' OR 1=1 --";
    // The quote and comment marks are matched as a goods number, so no row qualifies.
    EXPECT_EQ(listed(c), "");
}

}  // namespace
