// The assembly work order without widgets: materials from the bill of materials, receipts of the
// product, issue and return slips, closing, and failures inside each write.
#include "stock/workorders/assemblyrules.h"
#include "workorderfixture.h"

namespace {

class AssemblyRules : public WorkOrderFixture {
  protected:
    // The base SetUp must run first because it provides ctx_, which the rules are built on.
    void SetUp() override {
        WorkOrderFixture::SetUp();
        rules_ = std::make_unique<TAssemblyRules>(ctx_);
        // What the rules tell stands as a box while another workstation writes.
        prompts_.boxesToo = true;
        writeAsAnotherWorkstationAtEveryBox();
        // Each question is recorded in order and answered with answer_. A test can therefore flip
        // answer_ between calls and check which questions were asked.
        prompts_.answer = [this](const QString& q) {
            questions_ << q;
            return answer_;
        };
    }
    // This inserts only the header, with FINISHQTY 0 and no material rows. A null goods value
    // models an order with no product.
    void newOrder(const QString& no, QVariant goods, const QString& goodsNo, double qty) {
        exec(
            "INSERT INTO ASSE (ASSENO, ASSEDATE, GOODSID, GOODSNO, QTY, FINISHQTY) VALUES "
            "(:NO, '114/11/05', :G, :GNO, :Q, 0)",
            {{"NO", no}, {"G", goods}, {"GNO", goodsNo}, {"Q", qty}});
    }
    // An order of 4 P20 with its materials: 10 M21 and 4 M22.
    void plannedOrder() {
        newOrder("A1", 20, "P20", 4);
        // As the materials test below shows, generation also adds E23 at 4, so the order has three
        // material rows.
        ASSERT_TRUE(rules_->GenerateMaterials("A1"));
    }
    // Returns the slip's number after starting and filling it but before confirming it. The same
    // helper builds a return slip when it is given TAsseSlipKind::Return().
    QString issue(const TAsseSlipKind& kind = TAsseSlipKind::Issue()) {
        const QString slip = rules_->StartSlip(kind, "A1");
        EXPECT_TRUE(rules_->FillSlip(kind, slip));
        return slip;
    }
    // The field name is spliced into the SQL text, so only literal column names are passed.
    double material(const char* field, int goods) {
        return scalar(
                   QString("SELECT %1 FROM ASSES WHERE ASSENO = 'A1' AND GOODSID = :G").arg(field),
                   {{"G", goods}})
            .toDouble();
    }
    double header(const char* field) {
        return scalar(QString("SELECT %1 FROM ASSE WHERE ASSENO = 'A1'").arg(field)).toDouble();
    }

    std::unique_ptr<TAssemblyRules> rules_;
    QStringList questions_;
    bool answer_ = true;
};

TEST_F(AssemblyRules, MaterialsNeedAProductAndAQuantityAndAreMadeOnce) {
    const struct {
        QVariant goods;
        const char* goodsNo;
        double qty;
        const char* message;
    } refused[] = {{QVariant(), "", 4, "產品編號沒有輸入!!!"},
                   {20, "P20", 0, "生產數量沒有輸入!!!"}};
    // ASSE is emptied before each case so that A1 is inserted again as a fresh order.
    for (const auto& c : refused) {
        exec("DELETE FROM ASSE");
        newOrder("A1", c.goods, c.goodsNo, c.qty);
        EXPECT_FALSE(rules_->GenerateMaterials("A1"));
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(count("ASSES"), 0);
    }
    exec("DELETE FROM ASSE");
    plannedOrder();
    // The expendable item is a material of an assembly too.
    EXPECT_EQ(rows("SELECT GOODSNO, QTY, STOCKCOST, TRUEQTY FROM ASSES ORDER BY SQNO"),
              "M21|10|0|0|\nM22|4|0|0|\nE23|4|0|0|\n");
    // A second generation is refused, and the order keeps its three rows.
    EXPECT_FALSE(rules_->GenerateMaterials("A1"));
    EXPECT_EQ(count("ASSES"), 3);
}

TEST_F(AssemblyRules, ReceiptsRaiseStockAndFinishedQuantityUpToThePlannedOne) {
    newOrder("A1", 20, "P20", 10);
    ASSERT_TRUE(rules_->AddReceipt("A1", "R1", 1, 6, ""));
    ASSERT_TRUE(rules_->AddReceipt("A1", "R2", 2, 4, ""));
    // Store 1 goes from 5 to 11 and store 2 from 0 to 4. FINISHQTY reaches 6 + 4 = 10, the planned
    // quantity.
    EXPECT_DOUBLE_EQ(stockQty(1, 20), 11);
    EXPECT_DOUBLE_EQ(stockQty(2, 20), 4);
    EXPECT_DOUBLE_EQ(header("FINISHQTY"), 10);
    EXPECT_EQ(scalar("SELECT ASSEINDATE FROM ASSEIN WHERE ASSEINNO = 'R1'").toString(),
              "114/11/05");

    // Once FINISHQTY equals QTY, even one more is refused with a message. A zero quantity or a
    // null store is refused silently, which the empty messages_ confirms.
    EXPECT_FALSE(rules_->AddReceipt("A1", "R3", 1, 1, ""));
    EXPECT_EQ(lastMessage(), "完成數量已經超過生產數量!!!");
    EXPECT_FALSE(rules_->AddReceipt("A1", "R3", 1, 0, ""));  // dropped without a word
    EXPECT_FALSE(rules_->AddReceipt("A1", "R3", QVariant(), 1, ""));
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(count("ASSEIN"), 2);

    // Deleting R2 reverses both of its effects: store 2 drops from 4 to 0 and FINISHQTY from 10 to
    // 6.
    rules_->DeleteReceipt(scalar("SELECT SQNO FROM ASSEIN WHERE ASSEINNO = 'R2'").toInt());
    EXPECT_DOUBLE_EQ(stockQty(2, 20), 0);
    EXPECT_DOUBLE_EQ(header("FINISHQTY"), 6);
    EXPECT_EQ(count("ASSEIN"), 1);
    expectRecalculatedStock();
}

TEST_F(AssemblyRules, AnIssueSlipProposesWhatIsStillToIssueAndAppliesItOnce) {
    plannedOrder();
    const QString slip = issue();
    // The first slip proposes each material's full planned quantity from store 1, at the goods'
    // current cost.
    EXPECT_EQ(rows("SELECT STOREID, GOODSNO, QTY, GOODSCOST FROM ASSEGETS ORDER BY SQNO"),
              "1|M21|10|8|\n1|M22|4|30|\n1|E23|4|1|\n");
    exec("UPDATE ASSEGETS SET QTY = 6 WHERE GOODSID = 21");  // issued in part
    ASSERT_TRUE(rules_->ConfirmSlip(TAsseSlipKind::Issue(), slip));
    // 100 − 6 = 94. Only the edited quantity leaves stock, and TRUEQTY records 6.
    EXPECT_DOUBLE_EQ(stockQty(1, 21), 94);
    EXPECT_DOUBLE_EQ(stockQty(1, 22), 96);
    EXPECT_DOUBLE_EQ(material("TRUEQTY", 21), 6);
    EXPECT_DOUBLE_EQ(material("STOCKCOST", 21), 8);
    // The product's cost from this slip over the planned quantity: (6×8 + 4×30 + 4×1) / 4.
    EXPECT_DOUBLE_EQ(goodsCost(20), 43);
    EXPECT_FALSE(rules_->ConfirmSlip(TAsseSlipKind::Issue(), slip));  // never twice
    EXPECT_DOUBLE_EQ(stockQty(1, 21), 94);

    // The next slip proposes the rest; a second issue at another cost is weighed in.
    exec("UPDATE GOODS SET GOODSCOST = 11 WHERE GOODSID = 21");
    const QString second = issue();
    // The remainder is proposed: M21 gets 10 − 6 = 4, and M22 gets 4 − 4 = 0.
    EXPECT_DOUBLE_EQ(
        scalar("SELECT QTY FROM ASSEGETS WHERE ASSEGETNO = :S AND GOODSID = 21", {{"S", second}})
            .toDouble(),
        4);
    EXPECT_DOUBLE_EQ(
        scalar("SELECT QTY FROM ASSEGETS WHERE ASSEGETNO = :S AND GOODSID = 22", {{"S", second}})
            .toDouble(),
        0);
    ASSERT_TRUE(rules_->ConfirmSlip(TAsseSlipKind::Issue(), second));
    EXPECT_DOUBLE_EQ(material("TRUEQTY", 21), 10);
    // The weighted cost is (48 + 44) / 10 = 9.2.
    EXPECT_DOUBLE_EQ(material("STOCKCOST", 21), (6 * 8 + 4 * 11) / 10.0);
    EXPECT_DOUBLE_EQ(goodsCost(20), 11);  // only the second slip's lines: 4×11 / 4
    expectRecalculatedStock();
}

TEST_F(AssemblyRules, AReturnPutsMaterialBackAndLeavesUnitCostAndProductCost) {
    plannedOrder();
    ASSERT_TRUE(rules_->ConfirmSlip(TAsseSlipKind::Issue(), issue()));
    // The product's cost is set to 99 so that any change made by the return would show.
    exec("UPDATE GOODS SET GOODSCOST = 99 WHERE GOODSID = 20");
    const QString back = rules_->StartSlip(TAsseSlipKind::Return(), "A1");
    // The return line is inserted by hand into store 2: 3 M21 at 8.
    exec(
        "INSERT INTO ASSEBAKS (ASSEBACKNO, STOREID, GOODSID, GOODSNO, QTY, GOODSCOST) VALUES "
        "(:S, 2, 21, 'M21', 3, 8)",
        {{"S", back}});
    ASSERT_TRUE(rules_->ConfirmSlip(TAsseSlipKind::Return(), back));
    EXPECT_DOUBLE_EQ(stockQty(2, 21), 3);
    // TRUEQTY drops from 10 to 7, while the unit cost and the product's 99 stay as they were.
    EXPECT_DOUBLE_EQ(material("TRUEQTY", 21), 7);
    EXPECT_DOUBLE_EQ(material("STOCKCOST", 21), 8);
    EXPECT_DOUBLE_EQ(goodsCost(20), 99);
    expectRecalculatedStock();
}

TEST_F(AssemblyRules, ClosingCostsTheIssuedMaterialsAndPassesTheUnitCostToTheProduct) {
    newOrder("A1", 20, "P20", 4);
    EXPECT_FALSE(rules_->Close("A1"));
    EXPECT_EQ(lastMessage(), "你忘記按【產生原料】了!!!!!");
    ASSERT_TRUE(rules_->GenerateMaterials("A1"));
    ASSERT_TRUE(rules_->ConfirmSlip(TAsseSlipKind::Issue(), issue()));

    // With no receipts, the first question is asked. A No answer stops the closing and leaves the
    // order open.
    answer_ = false;
    EXPECT_FALSE(rules_->Close("A1"));
    EXPECT_EQ(questions_, QStringList{"沒有入庫就要結案了，是否確定!!!!!"});
    EXPECT_FALSE(rules_->Closed("A1"));

    answer_ = true;
    questions_.clear();
    // A receipt of 3 against 4 planned triggers the differing-quantity question, which is answered
    // Yes.
    ASSERT_TRUE(rules_->AddReceipt("A1", "R1", 1, 3, ""));
    ASSERT_TRUE(rules_->Close("A1"));
    EXPECT_EQ(questions_, QStringList{"完成數量不同,確定要結案?"});
    // 10×8 + 4×30 + 4×1 = 204; the product's unit cost 204 / 3 = 68.
    EXPECT_DOUBLE_EQ(header("COST"), 204);
    // FINISHDATE2 takes the same text as the order's own date field.
    EXPECT_EQ(scalar("SELECT FINISHDATE2 FROM ASSE").toString(), "114/11/05");
    EXPECT_DOUBLE_EQ(goodsCost(20), 68);
    // 5 + 3 = 8: only the receipt moved stock.
    EXPECT_DOUBLE_EQ(stockQty(1, 20), 8);  // the closing moves no stock

    const struct {
        std::function<bool()> action;
        const char* message;
    } refused[] = {
        {[&] { return rules_->AddReceipt("A1", "R2", 1, 1, ""); }, "已結案!無法入庫!"},
        {[&] { return rules_->DeleteReceipt(scalar("SELECT SQNO FROM ASSEIN").toInt()); },
         "已結案!無法刪除!"},
        {[&] { return !rules_->StartSlip(TAsseSlipKind::Issue(), "A1").isEmpty(); },
         "此加工單已結案無法領料"},
        {[&] { return !rules_->StartSlip(TAsseSlipKind::Return(), "A1").isEmpty(); },
         "此加工單已結案無法退料"},
    };
    // The snapshot taken before the refused actions must match the one taken after, so none of
    // them writes anything.
    const QString before = tables({"ASSE", "ASSEIN", "ASSEGET", "ASSEBAK", "STOCK"});
    for (const auto& c : refused) {
        EXPECT_FALSE(c.action());
        EXPECT_EQ(lastMessage(), c.message);
    }
    EXPECT_EQ(tables({"ASSE", "ASSEIN", "ASSEGET", "ASSEBAK", "STOCK"}), before);
    expectRecalculatedStock();
}

TEST_F(AssemblyRules, ClosingWithoutReceiptsLeavesTheProductCostAlone) {
    plannedOrder();
    ASSERT_TRUE(rules_->Close("A1"));
    // Both questions are asked, in this order, because FINISHQTY 0 differs from the planned 4.
    EXPECT_EQ(questions_,
              (QStringList{"沒有入庫就要結案了，是否確定!!!!!", "完成數量不同,確定要結案?"}));
    EXPECT_DOUBLE_EQ(header("COST"), 0);
    // With nothing received, COST stays 0 and the product keeps its cost of 50.
    EXPECT_DOUBLE_EQ(goodsCost(20), 50);
    EXPECT_TRUE(rules_->Closed("A1"));
}

TEST_F(AssemblyRules, AFailureInsideAnyWriteLeavesOrderSlipsAndStockAsBefore) {
    const std::initializer_list<const char*> all = {
        "ASSE", "ASSES", "ASSEIN", "ASSEGET", "ASSEGETS", "ASSEBAK", "ASSEBAKS", "STOCK", "GOODS"};
    newOrder("A1", 20, "P20", 4);
    // Each call must report more writes than the bound, so every action is checked across several
    // writes.
    EXPECT_GT(failEveryWrite(all, [&] { rules_->GenerateMaterials("A1"); }), 2);
    EXPECT_GT(failEveryWrite(all, [&] { rules_->AddReceipt("A1", "R1", 1, 2, ""); }), 2);
    EXPECT_GT(failEveryWrite(
                  all, [&] { rules_->DeleteReceipt(scalar("SELECT SQNO FROM ASSEIN").toInt()); }),
              2);
    // The receipt is added again because the DeleteReceipt run above removed it.
    rules_->AddReceipt("A1", "R1", 1, 2, "");
    const QString slip = issue();
    EXPECT_GT(failEveryWrite(all, [&] { rules_->ConfirmSlip(TAsseSlipKind::Issue(), slip); }), 6);
    // The action is in force once failEveryWrite returns, as SlipConfirmed here and Closed below
    // show.
    EXPECT_TRUE(rules_->SlipConfirmed(TAsseSlipKind::Issue(), slip));
    const QString back = issue(TAsseSlipKind::Return());
    EXPECT_GT(failEveryWrite(all, [&] { rules_->ConfirmSlip(TAsseSlipKind::Return(), back); }), 6);
    EXPECT_GT(failEveryWrite(all, [&] { rules_->Close("A1"); }), 1);
    EXPECT_TRUE(rules_->Closed("A1"));
}

}  // namespace
