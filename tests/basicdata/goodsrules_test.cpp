// Goods rules without the form: bar-code numbers, ids, duplicates, the stock row of new goods,
// the bill-of-materials cost and type, stock-row checks and the delete cascade and refusal.
#include "basicdata/goodsrules.h"

#include <gtest/gtest.h>

#include "basicdatafixture.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/datasource.h"

namespace {

// The expected codes follow the EAN-13 weighting of the twelve digits by 1 and 3 in turn. For
// 400638133393 the odd places give 4+0+3+1+3+9 = 20 and the even places (0+6+8+3+3+3) × 3 = 69,
// making 89, so the check digit is 10 − 9 = 1.
TEST(Ean13, CheckDigitAndRefusals) {
    struct Case {
        const char* typed;
        const char* code;
        const char* error;
    };
    // A thirteenth digit that is typed is recomputed, not trusted. Too few digits and an empty
    // number share one message, while twelve characters with a letter among them get the bar-code
    // message.
    const Case cases[] = {
        {"400638133393", "4006381333931", ""},
        {"4006381333939", "4006381333931", ""},  // a wrong 13th digit is replaced
        {"471000000001", "4710000000011", ""},
        {"000000000000", "0000000000000", ""},  // sum ending in 0: check digit 0
        {"12345678901", "", "產品編號須為12碼數字 !"},
        {"12345678901A", "", "產品編號設定為條碼編號時\r\n產品編號設定須為12碼數字 !"},
        {"", "", "產品編號須為12碼數字 !"},
    };
    for (const Case& c : cases) {
        // Declared fresh each round, so a valid number must leave it empty and no earlier message
        // can make a case pass.
        QString error;
        EXPECT_EQ(GoodsRules::Ean13(QString::fromUtf8(c.typed), &error), QString::fromUtf8(c.code))
            << c.typed;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.typed;
    }
}

// Drives GoodsRules through real tables wired as the form wires them, so each insert, post and
// delete of goods_, bom_ and stock_ runs the matching rule. The two detail tables follow the
// current goods through goodsSource_ on GOODSID.
class GoodsRulesTest : public BasicDataFixture {
  protected:
    void SetUp() override {
        BasicDataFixture::SetUp();
        goods_.SetName("Table1");
        goods_.OnNewRecord = [this](TDataSet* ds) { rules_.NewRecord(*ds); };
        goods_.BeforePost = [this](TDataSet* ds) { rules_.BeforePost(*ds, changeUnit_); };
        goods_.AfterPost = [this](TDataSet* ds) { rules_.AfterPost(*ds); };
        // A post refused by the database itself is reported to the rules too, not only the
        // refusals the rules raise.
        goods_.OnPostError = [this](TDataSet*, EDatabaseError&, TDataAction&) {
            rules_.PostFailed();
        };
        openTable(goods_, "GOODS", "GOODSNO");
        // With MAKEGOODSID as the index and GOODSID as the master field, bom_ shows only the bill
        // rows of the goods that goods_ stands on.
        bom_.SetIndexFieldNames("MAKEGOODSID");
        bom_.SetMasterSource(&goodsSource_);
        bom_.SetMasterFields("GOODSID");
        bom_.OnNewRecord = [this](TDataSet* ds) { rules_.BomNewRecord(*ds); };
        bom_.BeforePost = [this](TDataSet* ds) { rules_.BomBeforePost(*ds); };
        // Both a saved and a deleted bill row recompute the made goods, which
        // BillOfMaterialsSetsCostAndType checks in both directions.
        bom_.AfterPost = [this](TDataSet*) { rules_.BomChanged(goods_, bom_); };
        bom_.AfterDelete = [this](TDataSet*) { rules_.BomChanged(goods_, bom_); };
        openTable(bom_, "BOM", "MAKEGOODSID");
        stock_.SetMasterSource(&goodsSource_);
        stock_.SetMasterFields("GOODSID");
        stock_.OnNewRecord = [this](TDataSet* ds) { rules_.StockNewRecord(*ds); };
        stock_.BeforePost = [this](TDataSet* ds) { rules_.StockBeforePost(*ds); };
        openTable(stock_, "STOCK", "GOODSID");
    }
    void TearDown() override {
        stock_.Close();
        bom_.Close();
        goods_.Close();
        BasicDataFixture::TearDown();
    }

    // Adds goods as the form does; the refusal text when the save is refused.
    QString add(const QString& number, double cost = 0, const QString& unit3 = {}) {
        // Collects the text of each box shown while it lives, so an empty result means the save
        // went through without any box.
        ScriptedMessageBoxes boxes;
        goods_.Insert();
        goods_.FieldByName("GOODSNO")->SetAsString(number);
        goods_.FieldByName("GOODSNAME")->SetAsString(number + "名");
        goods_.FieldByName("GOODSCOST")->SetAsFloat(cost);
        goods_.FieldByName("UNIT3")->SetAsString(unit3);
        // The rules refuse a save by throwing EAbort; Cancel drops the refused insert so that the
        // next add starts from browse.
        try {
            goods_.Post();
        } catch (const EAbort&) {
            goods_.Cancel();
        }
        return boxes.Texts().join("|");
    }
    int idOf(const QString& number) {
        // A number with no row gives an invalid value, which reads as 0.
        return scalar("SELECT GOODSID FROM GOODS WHERE GOODSNO = :N", {{"N", number}}).toInt();
    }

    GoodsRules rules_;
    // Handed to each BeforePost; SmallUnitOnlyFillsAllThreeUnits switches it to N.
    QString changeUnit_ = "Y";
    TTable goods_, bom_, stock_;
    // Declared after the tables, so it is built on an already constructed goods_; bom_ and stock_
    // take it as their master source.
    TDataSource goodsSource_{&goods_};
};

TEST_F(GoodsRulesTest, BarCodeNumbersAreSavedAsEan13) {
    exec("UPDATE SYSTEMS SET GoodsNo_Is_BarCode = 'Y'");
    // Twelve digits are saved as 4006381333931 in both GOODSNO and BARCODE. The short and the
    // lettered numbers below are refused and write nothing, so the final count is the seed goods
    // plus this one.
    EXPECT_EQ(add("400638133393"), "");
    EXPECT_EQ(scalar("SELECT BARCODE FROM GOODS WHERE GOODSNO = '4006381333931'").toString(),
              "4006381333931");
    EXPECT_EQ(add("40063813339"), "產品編號須為12碼數字 !");
    EXPECT_EQ(add("40063813339X"), "產品編號設定為條碼編號時\r\n產品編號設定須為12碼數字 !");
    EXPECT_EQ(count("GOODS"), 2);
}

// The id is drawn under the write lock; a number refused after the draw is told once the lock is
// released, so another workstation's save does not wait on the box.
TEST_F(GoodsRulesTest, ANumberRefusedAfterTheIdDrawKeepsNoOtherWorkstationWaiting) {
    const struct {
        const char* barCodes;
        const char* number;
        const char* message;
    } cases[] = {
        {"N", "A001", "A001產品編號重複！"},
        {"Y", "40063813339", "產品編號須為12碼數字 !"},
        {"Y", "40063813339X", "產品編號設定為條碼編號時\r\n產品編號設定須為12碼數字 !"},
    };
    // From here each box makes another connection write. If the id lock were still held while a
    // box showed, that write would wait on it.
    writeAsAnotherWorkstationAtEveryBox();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        exec("UPDATE SYSTEMS SET GoodsNo_Is_BarCode = :B", {{"B", c.barCodes}});
        boxTexts_.clear();
        goods_.Insert();
        goods_.FieldByName("GOODSNO")->SetAsString(c.number);
        EXPECT_THROW(goods_.Post(), EAbort);
        goods_.Cancel();
        // Exactly one box for each refusal, and no transaction is left open after it.
        EXPECT_EQ(boxTexts_, QStringList{c.message});
        EXPECT_FALSE(db_->InTransaction());
    }
    EXPECT_EQ(count("GOODS"), 1);
}

TEST_F(GoodsRulesTest, FirstGoodsGetsIdOneAndAStockRowInTheDefaultWarehouse) {
    // Emptied so that the first id drawn is 1; Refresh makes goods_ drop the rows deleted behind
    // its back.
    exec("DELETE FROM STOCK");
    exec("DELETE FROM GOODS");
    exec("UPDATE SYSTEMS SET STOREID = 3");
    goods_.Refresh();
    EXPECT_EQ(add("X1"), "");
    EXPECT_EQ(idOf("X1"), 1);
    // The stock row goes to the warehouse set in SYSTEMS.STOREID, here 3.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK WHERE GOODSID = 1 AND STOREID = 3").toInt(), 1);
    EXPECT_EQ(add("X2"), "");
    EXPECT_EQ(idOf("X2"), 2);
    // Each save closes its own transaction.
    EXPECT_FALSE(db_->InTransaction());
}

TEST_F(GoodsRulesTest, SaveRefusalsLeaveNothingWritten) {
    EXPECT_EQ(add("A001"), "A001產品編號重複！");
    EXPECT_EQ(add(""), "缺少產品編號!");
    // A quote and a % in the number are taken literally: the first save finds no duplicate, and
    // the second finds exactly its own row.
    EXPECT_EQ(add("O'Brien%"), "");
    EXPECT_EQ(add("O'Brien%"), "O'Brien%產品編號重複！");
    // The seed goods plus O'Brien%; both of the first two refusals wrote nothing.
    EXPECT_EQ(count("GOODS"), 2);
    EXPECT_FALSE(db_->InTransaction());

    // A saved number cannot change.
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(goods_.Locate("GOODSNO", "A001"));
    goods_.Edit();
    goods_.FieldByName("GOODSNO")->SetAsString("A002");
    EXPECT_THROW(goods_.Post(), EAbort);
    EXPECT_EQ(boxes.Texts(), QStringList{"A002產品編號是不能修改的！"});
    goods_.Cancel();
}

TEST_F(GoodsRulesTest, SmallUnitOnlyFillsAllThreeUnits) {
    // With changeUnit_ N and only UNIT3 given, UNIT1 and UNIT2 take 個 as well, and the two
    // conversion factors add up to 2.
    changeUnit_ = "N";
    EXPECT_EQ(add("U1", 0, "個"), "");
    EXPECT_EQ(scalar("SELECT UNIT1 || UNIT2 || UNIT3 FROM GOODS WHERE GOODSNO = 'U1'").toString(),
              "個個個");
    EXPECT_EQ(scalar("SELECT UNIT12 + UNIT23 FROM GOODS WHERE GOODSNO = 'U1'").toDouble(), 2.0);
}

TEST_F(GoodsRulesTest, MemberPriceFollowsTheDiscountOnInsert) {
    // 99 × 85 % = 84.15, which is stored as 84 under these settings.
    exec("UPDATE SYSTEMS SET DISCOUNT = 85, MFRAC = 0, MROUND = '四捨五入'");
    goods_.Insert();
    goods_.FieldByName("GOODSNO")->SetAsString("P1");
    goods_.FieldByName("PRICE3")->SetAsFloat(99);
    goods_.Post();
    EXPECT_EQ(scalar("SELECT PRICE3A FROM GOODS WHERE GOODSNO = 'P1'").toDouble(), 84.0);
}

TEST_F(GoodsRulesTest, BillOfMaterialsSetsCostAndType) {
    // M1 costs 7.5, and two of it make 15 for the kit. Saving a bill row turns K1 to type B;
    // deleting its last row turns it back to N but leaves the cost at 15.
    ASSERT_EQ(add("M1", 7.5), "");
    ASSERT_EQ(add("K1"), "");
    ASSERT_TRUE(goods_.Locate("GOODSNO", "K1"));
    const int kit = goods_.FieldByName("GOODSID")->AsInteger();

    // Saving a row without material is refused.
    {
        ScriptedMessageBoxes boxes;
        bom_.Insert();
        // A new bill row starts at one unit and not expendable.
        EXPECT_EQ(bom_.FieldByName("USEQTY")->AsFloat(), 1.0);
        EXPECT_EQ(bom_.FieldByName("EXPENDABLE")->AsString(), "N");
        EXPECT_THROW(bom_.Post(), EAbort);
        EXPECT_EQ(boxes.Texts(), QStringList{"請選擇產品 !"});
        bom_.Cancel();
    }
    TQuery chosen;
    chosen.SetDatabaseName(AliasConfig::BaseAlias());
    chosen.SQL().Add("SELECT * FROM GOODS WHERE GOODSNO = 'M1'");
    chosen.Open();
    bom_.Insert();
    // Fills the bill row from the chosen goods row, as the picker does; without this the post is
    // refused as above.
    rules_.BomMaterialChosen(bom_, chosen);
    bom_.FieldByName("USEQTY")->SetAsFloat(2);
    bom_.Post();
    EXPECT_EQ(scalar("SELECT GOODSTYPE FROM GOODS WHERE GOODSID = :ID", {{"ID", kit}}), "B");
    EXPECT_EQ(scalar("SELECT GOODSCOST FROM GOODS WHERE GOODSID = :ID", {{"ID", kit}}).toDouble(),
              15.0);

    bom_.Delete();
    EXPECT_EQ(scalar("SELECT GOODSTYPE FROM GOODS WHERE GOODSID = :ID", {{"ID", kit}}), "N");
    EXPECT_EQ(scalar("SELECT GOODSCOST FROM GOODS WHERE GOODSID = :ID", {{"ID", kit}}).toDouble(),
              15.0);
}

TEST_F(GoodsRulesTest, SecondStockRowOfAWarehouseIsRefused) {
    // The seed goods already has its stock row in warehouse 1, which is also the new row's
    // default, so a second row is refused.
    ASSERT_TRUE(goods_.Locate("GOODSNO", "A001"));
    ScriptedMessageBoxes boxes;
    stock_.Insert();
    EXPECT_EQ(stock_.FieldByName("STOREID")->AsInteger(), 1);
    EXPECT_THROW(stock_.Post(), EAbort);
    EXPECT_EQ(boxes.Texts(), QStringList{"錯誤!同一個倉庫同一種商品在此檔只能有一筆資料!"});
    stock_.Cancel();

    // Editing the existing row passes; an opening quantity fills an empty book quantity.
    exec("UPDATE STOCK SET STOCKQTY = 0");
    // Refreshed so that stock_ sees the quantity set behind it before the edit.
    stock_.Refresh();
    stock_.Edit();
    stock_.FieldByName("STARTQTY")->SetAsFloat(12);
    // Called by hand, as the field's change event would call it: the book quantity of 0 takes the
    // opening 12.
    rules_.StockStartQtyChanged(stock_);
    stock_.Post();
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK WHERE GOODSID = 1").toDouble(), 12.0);
}

TEST_F(GoodsRulesTest, GoodsOnAReceivingLineIsNotDeleted) {
    // A receiving line naming goods 1 blocks the delete with no confirmation asked, and both the
    // goods row and the stock row stay.
    exec("INSERT INTO INDATAS (INNO, GOODSID) VALUES ('A1', 1)");
    ASSERT_TRUE(goods_.Locate("GOODSNO", "A001"));
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(rules_.Delete(goods_));
    EXPECT_EQ(boxes.Texts(), QStringList{"此產品己經存在於進貨單中,不可刪除！"});
    EXPECT_EQ(count("GOODS"), 1);
    EXPECT_EQ(count("STOCK"), 1);
}

TEST_F(GoodsRulesTest, DeletingUnusedGoodsRemovesItsRowsButKeepsOtherBills) {
    ASSERT_EQ(add("K1"), "");
    const int kit = idOf("K1");
    // K1 uses goods 1 as its material, while goods 1's own bill uses material 9.
    exec("INSERT INTO BOM (MAKEGOODSID, USESTOCKID, USEQTY, ItemCost) VALUES (:K, 1, 1, 5)",
         {{"K", kit}});
    exec("INSERT INTO BOM (MAKEGOODSID, USESTOCKID, USEQTY, ItemCost) VALUES (1, 9, 1, 5)");
    exec("INSERT INTO PIC1 (PICID) VALUES (1)");
    exec("INSERT INTO HISTORY (CUSFACID, GOODSID) VALUES (4, 1)");
    ASSERT_TRUE(goods_.Locate("GOODSNO", "A001"));

    {
        // Answering No to the confirmation deletes nothing.
        ScriptedMessageBoxes no({IDNO});
        EXPECT_FALSE(rules_.Delete(goods_));
        EXPECT_EQ(no.Texts(), QStringList{"確定要刪除？"});
        EXPECT_EQ(count("GOODS"), 2);
    }
    ScriptedMessageBoxes yes({IDYES});
    EXPECT_TRUE(rules_.Delete(goods_));
    // On Yes each row keyed by goods 1 goes: the goods itself, its picture, stock, history and its
    // own bill.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS WHERE GOODSID = 1").toInt(), 0);
    EXPECT_EQ(count("PIC1"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK WHERE GOODSID = 1").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM HISTORY WHERE GOODSID = 1").toInt(), 0);
    // Its own bill is gone; the kit that used it as material keeps its row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BOM WHERE MAKEGOODSID = 1").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BOM WHERE MAKEGOODSID = :K", {{"K", kit}}).toInt(), 1);

    // The kit's bill still reads with its material gone.
    ASSERT_TRUE(goods_.Locate("GOODSNO", "K1"));
    // Recomputing while the material row points to deleted goods keeps the kit at type B.
    bom_.First();
    rules_.BomChanged(goods_, bom_);
    EXPECT_EQ(scalar("SELECT GOODSTYPE FROM GOODS WHERE GOODSID = :K", {{"K", kit}}), "B");
}

}  // namespace
