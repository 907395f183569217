// The dismantling work order and its receipt slips without widgets: parts from the bill of
// materials, issues and returns of the goods, receipts of the parts, the closing's cost shares,
// and failures inside each write.
#include "stock/workorders/decomprules.h"
#include "workorderfixture.h"

namespace {

class DecompRules : public WorkOrderFixture {
  protected:
    void SetUp() override {
        WorkOrderFixture::SetUp();
        rules_ = std::make_unique<TDecompRules>(ctx_);
        // What the rules tell stands as a box while another workstation writes.
        prompts_.boxesToo = true;
        writeAsAnotherWorkstationAtEveryBox();
        prompts_.answer = [this](const QString& q) {
            questions_ << q;
            return true;
        };
        // Taking apart 4 P20 (cost 50 a piece) gives 10 M21 and 4 M22; the tape is used up.
        exec(
            "INSERT INTO DECOMP (DECOMPNO, GOODSID, GOODSNO, QTY, TRUEQTY, DECOMPDATE) VALUES "
            "('D1', 20, 'P20', 4, 0, '114/11/05')");
    }
    // An issue (DECGET) or return (DECBACK) row as the grid stores it; its SQNO.
    int row(const char* table, double qty, int store = 1) {
        const QString t = QString::fromLatin1(table);
        exec(QString("INSERT INTO %1 (%2NO, DECOMPNO, STOREID, QTY) VALUES ('X', 'D1', :S, :Q)")
                 .arg(t, t),
             {{"S", store}, {"Q", qty}});
        return scalar(QString("SELECT MAX(SQNO) FROM %1").arg(t)).toInt();
    }
    double header(const char* field) {
        return scalar(QString("SELECT %1 FROM DECOMP").arg(field)).toDouble();
    }
    double part(const char* field, int goods) {
        return scalar(QString("SELECT %1 FROM DECOMPS WHERE GOODSID = :G").arg(field),
                      {{"G", goods}})
            .toDouble();
    }
    // A confirmed receipt slip of the planned parts.
    void receiveAll() {
        const QString slip = rules_->StartReceipt("D1");
        ASSERT_TRUE(rules_->FillReceipt(slip));
        ASSERT_TRUE(rules_->ConfirmReceipt(slip));
    }

    std::unique_ptr<TDecompRules> rules_;
    QStringList questions_;
};

TEST_F(DecompRules, PartsLeaveOutExpendablesAndAreMadeOnce) {
    ASSERT_TRUE(rules_->GenerateParts("D1"));
    EXPECT_EQ(rows("SELECT GOODSNO, QTY, TRUEQTY FROM DECOMPS ORDER BY SQNO"),
              "M21|10|0|\nM22|4|0|\n");
    EXPECT_FALSE(rules_->GenerateParts("D1"));
    EXPECT_EQ(count("DECOMPS"), 2);
}

TEST_F(DecompRules, IssuesAndReturnsMoveTheGoodsWithinTheOrder) {
    struct Step {
        const char* table;
        double qty;
        bool applied;
        const char* message;
        double stock;  // P20 in warehouse 1 afterwards
    };
    const Step steps[] = {
        {"DECGET", 0, false, "數量等於0!無法領料!", 5},
        {"DECGET", 3, true, "", 2},
        {"DECGET", 2, false, "領用數量大於柝解數量!領料異常請檢查資料", 2},
        {"DECGET", 1, true, "", 1},  // exactly the order's quantity
        {"DECBACK", 0, false, "數量等於0!無法退料!", 1},
        {"DECBACK", 5, false, "退料數量大於柝解數量!領料異常請檢查資料", 1},
        {"DECBACK", 1, true, "", 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QString("%1 %2").arg(s.table).arg(s.qty).toStdString());
        const int sq = row(s.table, s.qty);
        const bool issue = QString(s.table) == "DECGET";
        EXPECT_EQ(issue ? rules_->Issue(sq) : rules_->Return(sq), s.applied);
        EXPECT_EQ(lastMessage(), s.message);
        EXPECT_DOUBLE_EQ(stockQty(1, 20), s.stock);
        const bool over = QString(s.message).contains("大於");
        EXPECT_EQ(
            scalar(QString("SELECT COUNT(*) FROM %1 WHERE SQNO = :Q").arg(s.table), {{"Q", sq}})
                .toInt(),
            over ? 0 : 1);  // an issue or return beyond the order is removed
        if (s.applied) {
            // Applied once: a second press moves nothing.
            EXPECT_FALSE(issue ? rules_->Issue(sq) : rules_->Return(sq));
            EXPECT_DOUBLE_EQ(stockQty(1, 20), s.stock);
        }
    }
    // Cost per row: quantity × unit cost of the goods in the small unit (50 / 1).
    EXPECT_EQ(rows("SELECT QTY, GOODSCOST, DECGETDATE, FINISH FROM DECGET WHERE FINISH = 'Y' ORDER "
                   "BY SQNO"),
              "3|150|114/11/05|Y|\n1|50|114/11/05|Y|\n");
    EXPECT_DOUBLE_EQ(header("TRUEQTY"), -1);  // lowered by the return; rewritten by receipts
    expectRecalculatedStock();
}

TEST_F(DecompRules, AReceiptSlipRaisesThePartsAndRewritesTheCompletedQuantity) {
    ASSERT_TRUE(rules_->GenerateParts("D1"));
    ASSERT_TRUE(rules_->Issue(row("DECGET", 4)));
    ASSERT_TRUE(rules_->Return(row("DECBACK", 1)));
    row("DECGET", 1);  // stored, never issued: it counts nowhere
    const QString slip = rules_->StartReceipt("D1");
    EXPECT_FALSE(rules_->FillReceipt(""));
    EXPECT_EQ(lastMessage(), "缺少入庫單號");
    ASSERT_TRUE(rules_->FillReceipt(slip));
    EXPECT_EQ(rows("SELECT STOREID, GOODSNO, QTY FROM DECINS ORDER BY SQNO"),
              "1|M21|10|\n1|M22|4|\n");
    exec("UPDATE DECINS SET QTY = 7, STOREID = 2 WHERE GOODSID = 21");
    ASSERT_TRUE(rules_->ConfirmReceipt(slip));
    EXPECT_FALSE(rules_->ConfirmReceipt(slip));  // never twice
    EXPECT_DOUBLE_EQ(stockQty(2, 21), 7);
    EXPECT_DOUBLE_EQ(stockQty(1, 22), 104);
    EXPECT_DOUBLE_EQ(part("TRUEQTY", 21), 7);
    EXPECT_DOUBLE_EQ(header("TRUEQTY"), 3);

    // A slip of a closed order cannot be started; one started before the closing still confirms.
    const QString late = rules_->StartReceipt("D1");
    ASSERT_TRUE(rules_->FillReceipt(late));
    ASSERT_TRUE(rules_->Close("D1"));
    EXPECT_TRUE(rules_->StartReceipt("D1").isEmpty());
    EXPECT_EQ(lastMessage(), "此拆解單已結案無法入庫");
    EXPECT_TRUE(rules_->ConfirmReceipt(late));
    EXPECT_DOUBLE_EQ(part("TRUEQTY", 21), 17);
    expectRecalculatedStock();
}

TEST_F(DecompRules, ClosingSharesTheCostOverTheReceivedPartsAndValuesTheMissingOnesAsLoss) {
    ASSERT_TRUE(rules_->GenerateParts("D1"));
    ASSERT_TRUE(rules_->Issue(row("DECGET", 4)));  // S = 200
    const QString slip = rules_->StartReceipt("D1");
    ASSERT_TRUE(rules_->FillReceipt(slip));
    exec("UPDATE DECINS SET QTY = 8 WHERE GOODSID = 21");
    ASSERT_TRUE(rules_->ConfirmReceipt(slip));
    ASSERT_TRUE(rules_->Close("D1"));
    EXPECT_EQ(questions_, QStringList{"確定要結案?"});
    // V = 8×8 + 4×(30/2) = 124; units (money to one decimal): M21 200×8/124 = 12.9,
    // M22 200×15/124 = 24.2.
    EXPECT_DOUBLE_EQ(header("COST"), 200);
    EXPECT_DOUBLE_EQ(header("LOSTMONEY"), 25.8);
    EXPECT_DOUBLE_EQ(goodsCost(21), 12.9);
    EXPECT_DOUBLE_EQ(goodsCost(22), 48.4);  // per middle unit: 24.2 × 2
    EXPECT_TRUE(rules_->Closed("D1"));
    EXPECT_FALSE(rules_->Issue(row("DECGET", 1)));
    EXPECT_EQ(lastMessage(), "已結案!無法領料!");
}

TEST_F(DecompRules, ClosingWithNothingReceivedTakesTheWholeCostAsLoss) {
    ASSERT_TRUE(rules_->GenerateParts("D1"));
    ASSERT_TRUE(rules_->Issue(row("DECGET", 1)));  // S = 50, V = 0 -> 1
    ASSERT_TRUE(rules_->Close("D1"));
    EXPECT_EQ(questions_, QStringList{"完成數量不同,確定要結案?"});
    // units: M21 50×8 = 400, M22 50×15 = 750; loss 10×400 + 4×750.
    EXPECT_DOUBLE_EQ(header("LOSTMONEY"), 7000);
}

TEST_F(DecompRules, AFailureInsideAnyWriteLeavesOrderSlipsAndStockAsBefore) {
    const std::initializer_list<const char*> all = {"DECOMP", "DECOMPS", "DECGET", "DECBACK",
                                                    "DECIN",  "DECINS",  "STOCK",  "GOODS"};
    EXPECT_GT(failEveryWrite(all, [&] { rules_->GenerateParts("D1"); }), 2);
    const int issue = row("DECGET", 3);
    EXPECT_GT(failEveryWrite(all, [&] { rules_->Issue(issue); }), 2);
    const int back = row("DECBACK", 1);
    EXPECT_GT(failEveryWrite(all, [&] { rules_->Return(back); }), 2);
    const QString slip = rules_->StartReceipt("D1");
    ASSERT_TRUE(rules_->FillReceipt(slip));
    EXPECT_GT(failEveryWrite(all, [&] { rules_->ConfirmReceipt(slip); }), 4);
    EXPECT_GT(failEveryWrite(all, [&] { rules_->Close("D1"); }), 2);
    EXPECT_TRUE(rules_->Closed("D1"));
    EXPECT_DOUBLE_EQ(stockQty(1, 20), 3);
}

}  // namespace
