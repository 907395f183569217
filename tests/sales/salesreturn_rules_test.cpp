// The sales return's rules without a window: the import from a slip, the refusal of more
// returned than shipped, finishing, restoring and deleting with the slip's returned quantities
// and the customer's totals, the settlement guards, and the cost of a line.
#include <gtest/gtest.h>

#include "salesreturnfixture.h"

namespace {

class SalesReturnRules : public SalesReturnFixture {
  protected:
    // A finished return of S1: the import, the G10 line dropped and the second G11 line cut to
    // 1, so 2 (R0) + 3 + 1 = 6 of G11 are back.
    void finishedReturnOfS1() {
        header().Append();
        header().SetFieldValue("OUTNO", "S1");
        ASSERT_TRUE(importSlip("S1"));
        lines().Last();
        ASSERT_EQ(lines().FieldValue("GOODSNO").toString(), "G10");
        lines().Delete();
        lines().Last();
        lines().Edit();
        lines().SetFieldValue("QTYU", 1);
        lines().Post();
        saveFinished();
    }
};

TEST_F(SalesReturnRules, TheImportTakesWhatIsNotYetReturnedAtTheSlipsPrices) {
    boxes_->Clear();
    ASSERT_TRUE(importSlip(QStringLiteral("S1")));
    EXPECT_EQ(boxes_->Texts(), QStringList{"目前的單號不在編輯狀態,即將新增一單號,確定要代入？"});
    EXPECT_EQ(header().FieldValue("OUTNO").toString(), "S1");
    EXPECT_EQ(header().FieldValue("CUSFACNO").toString(), "C001");
    EXPECT_EQ(header().FieldValue("BILLCORP").toString(), "甲公司");
    EXPECT_EQ(header().FieldValue("NAME1").toString(), "林先生");
    EXPECT_EQ(header().FieldValue("PAYWAY").toString(), "M");
    EXPECT_EQ(header().FieldValue("PAYDAY").toInt(), 25);
    QStringList got;
    for (lines().First(); !lines().Eof(); lines().Next())
        got << QStringLiteral("%1 %2/%3 %4@%5 cost %6 %7")
                   .arg(lines().FieldValue("SUBNO").toString(),
                        lines().FieldValue("STOREID").toString(),
                        lines().FieldValue("GOODSNO").toString(),
                        lines().FieldValue("QTY").toString(),
                        lines().FieldValue("PRICE").toString(),
                        lines().FieldValue("GOODSCOST").toString(),
                        lines().FieldValue("InputNo").toString());
    // The first line shipped 5 of which 2 came back.
    EXPECT_EQ(got, (QStringList{"0 1/G11 3@10 cost 4.5 S1", "1 1/G11 3@10 cost 4.5 S1",
                                "2 2/G10 24@2.5 cost 0.9 S1"}));
    EXPECT_DOUBLE_EQ(header().FieldValue("MONEYA").toDouble(), 120);
}

TEST_F(SalesReturnRules, AFinishedReturnRaisesStockLowersTheCustomerAndReallocatesTheSlip) {
    const QVariantList before = postings();
    const double balance = customer("NOWMONEY");
    finishedReturnOfS1();
    EXPECT_FALSE(rules_->HeaderEditing());
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "Y");
    EXPECT_DOUBLE_EQ(header().FieldValue("TMONEY").toDouble(), 42);  // 4 x 10, tax 5%
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 12 + 4);
    EXPECT_DOUBLE_EQ(stockQty(2, 10), 100);
    EXPECT_DOUBLE_EQ(customer("NOWMONEY"), balance - 42);
    EXPECT_EQ(returned("S1"), "5,1,0");
    const QVariantList finished = postings();

    // Restored and cancelled, and restored and saved again: as finished, once.
    restore();
    EXPECT_EQ(postings(), finished);
    header().Cancel();
    EXPECT_EQ(postings(), finished);
    restore();
    saveFinished();
    EXPECT_EQ(postings(), finished);

    // A line deleted on a restored return gives its goods back to the slip when saved.
    restore();
    lines().First();
    lines().Delete();
    saveFinished();
    EXPECT_EQ(returned("S1"), "3,0,0");
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 12 + 1);

    restore();
    boxes_->Answer(IDYES);  // 確定刪除資料？
    header().Delete();
    EXPECT_EQ(postings(), before);
    EXPECT_EQ(returned("S1"), "2,0,0");
    EXPECT_FALSE(db_->InTransaction());
}

// More returned than the slip shipped (over every return of it) drops the whole return.
TEST_F(SalesReturnRules, ReturningMoreThanShippedCancelsTheWholeReturn) {
    const QVariantList before = postings();
    struct Case {
        const char* what;
        const char* goodsNo;
        double qty;
        QString message;
    } cases[] = {
        {"one more than the 3 left of the first line", "G11", 7, "銷退貨數量大於銷貨數量,不合理!!"},
        {"goods the slip does not have", "G20", 1, "無此銷售單編號，請確認!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(importSlip("S1"));
        lines().First();
        lines().Edit();
        lines().SetFieldValue("GOODSNO", c.goodsNo);
        lines().SetFieldValue("QTYU", c.qty);
        boxes_->Clear();
        EXPECT_THROW(lines().Post(), EAbort);
        EXPECT_EQ(boxes_->Texts(), QStringList{c.message});
        if (rules_->HeaderEditing()) header().Cancel();
        EXPECT_EQ(postings(), before);
    }
    // The first line's 3 left and the second's 3 together are fine: 2 + 6 = 8 shipped.
    ASSERT_TRUE(importSlip("S1"));
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 4);
    boxes_->Clear();
    EXPECT_THROW(lines().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"銷退貨數量大於銷貨數量,不合理!!"});
    EXPECT_FALSE(rules_->HeaderEditing());  // nothing of the return is left to save
    EXPECT_EQ(postings(), before);
}

// Typed lines of a return without slip count against a slip once the header names it, and leave
// it again when the header no longer does.
TEST_F(SalesReturnRules, TheSlipNamedAtSaveTakesTheReturnAndTheSlipLeftGivesItBack) {
    newDocument("C001");
    lines().Append();
    rules_->FillGoodsLine(11);
    lines().SetFieldValue("QTYU", 7);  // 2 of R0 and 7: more than the 8 shipped
    lines().Post();
    header().SetFieldValue("OUTNO", "S1");
    expectSaveRefused("銷退貨數量大於銷貨數量,不合理!!");
    ASSERT_TRUE(rules_->HeaderEditing());
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 6);
    lines().Post();
    saveFinished();
    EXPECT_EQ(returned("S1"), "5,3,0");
    EXPECT_EQ(scalar("SELECT InputNo FROM OUTDATBS WHERE OUTBNO = :B",
                     {{"B", header().FieldValue("OUTBNO")}})
                  .toString(),
              "S1");
    restore();
    header().SetFieldValue("OUTNO", "");
    saveFinished();
    EXPECT_EQ(returned("S1"), "2,0,0");
}

TEST_F(SalesReturnRules, RefusalsOfTheImportAndOfTypedLines) {
    const QVariantList before = postings();
    // A slip returned whole, and no slip of that number: the return started for it goes.
    boxes_->Clear();
    EXPECT_FALSE(importSlip("S4"));
    EXPECT_EQ(boxes_->Texts().last(), "銷貨單 S4 已無產品可供退貨!");
    EXPECT_FALSE(rules_->HeaderEditing());
    boxes_->Clear();
    EXPECT_FALSE(importSlip("NOSUCH"));
    EXPECT_EQ(boxes_->Texts().last(), "找不到你所輸入的銷貨單號");
    EXPECT_FALSE(rules_->HeaderEditing());
    EXPECT_EQ(postings(), before);

    // A return against a slip takes no typed lines.
    ASSERT_TRUE(importSlip("S1"));
    lines().Append();
    rules_->FillGoodsLine(11);
    boxes_->Clear();
    EXPECT_THROW(lines().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(),
              QStringList{"此張單據為由銷貨單代入,不得自行輸入,請另外新增一新單號!!"});
    lines().Cancel();
    // A number that names no slip is not saved.
    header().SetFieldValue("OUTNO", "NOSUCH");
    expectSaveRefused("找不到你所輸入的銷貨單號");
    header().Cancel();
    EXPECT_EQ(postings(), before);
}

TEST_F(SalesReturnRules, ANewReturnWithoutSlipCostsItsLinesByTheLatestSaleOfThatGoods) {
    newDocument("C001");
    // The signed-in company's invoice name stays when the customer is entered.
    EXPECT_EQ(header().FieldValue("BILLCORP").toString(),
              scalar("SELECT BILLCORP FROM COMPANY WHERE COMPID = '001'").toString());
    EXPECT_EQ(header().FieldValue("PAYWAY").toString(), "C");
    for (int goods : {11, 20}) {
        lines().Append();
        rules_->FillGoodsLine(goods);
        lines().SetFieldValue("QTYU", 2);
        lines().Post();
    }
    // A typed amount does not outlive the save.
    header().SetFieldValue("MONEYA", 9999);
    saveFinished();
    auto cost = [&](const char* goodsNo) {
        return scalar("SELECT GOODSCOST FROM OUTDATBS WHERE OUTBNO = :B AND GOODSNO = :G",
                      {{"B", header().FieldValue("OUTBNO")}, {"G", goodsNo}})
            .toDouble();
    };
    // G11's latest sale in the return's ten days is S3; G111 sold that very day is another goods.
    EXPECT_DOUBLE_EQ(cost("G11"), 4.8);
    EXPECT_DOUBLE_EQ(cost("G20"), 3);                                // never sold: its own cost
    EXPECT_DOUBLE_EQ(header().FieldValue("TMONEY").toDouble(), 34);  // (2 x 10 + 2 x 6) x 1.05
    EXPECT_DOUBLE_EQ(stockQty(1, 20), 2);
}

TEST_F(SalesReturnRules, AReturnFoundUnfinishedIsSavedAndFinishedByTheFinishButton) {
    const double stock = stockQty(2, 10);
    newDocument("C001");
    lines().Append();
    rules_->FillGoodsLine(11);
    lines().Post();
    boxes_->Answer(IDNO);  // 是否確定完成？ No: nothing is saved
    EXPECT_THROW(header().Post(), EAbort);
    header().Cancel();
    header().First();
    ASSERT_EQ(header().FieldValue("OUTBNO").toString(), "R9");
    boxes_->Answer(IDYES);
    rules_->FinishClick();
    EXPECT_FALSE(rules_->HeaderEditing());
    EXPECT_EQ(scalar("SELECT FINISH FROM OUTDATB WHERE OUTBNO = 'R9'").toString(), "Y");
    EXPECT_DOUBLE_EQ(stockQty(2, 10), stock + 2);

    // Finished, it is changed only through a restore.
    boxes_->Clear();
    EXPECT_THROW(header().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"銷退單已完成結算，必須先行\r\n還原後方可修改資料！"});
}

// A return settled by a receivable voucher keeps its customer, number and amount, and stays.
TEST_F(SalesReturnRules, ASettledReturnRefusesChangesOfCustomerNumberAndAmountAndDeletion) {
    finishedReturnOfS1();
    const QString no = header().FieldValue("OUTBNO").toString();
    exec("INSERT INTO GMONEYOB (GETMONEYNO, OUTBNO, MONEYA) VALUES ('G1', :B, 42)", {{"B", no}});
    boxes_->Answer(IDYES);
    rules_->RecountSettled();
    header().Refresh();
    ASSERT_DOUBLE_EQ(header().FieldValue("OKMONEY").toDouble(), 42);
    const QVariantList settled = postings();
    struct Case {
        const char* field;
        QVariant value;
        const char* message;
    } cases[] = {
        {"CUSFACNO", "C002", "己經沖過帳,不得再改客戶編號!!!!"},
        {"OUTBNO", "R77", "己經沖過帳,不得再改銷退貨單號!!!!"},
        {"DISCOUNT", 2, "己經沖帳完成,不得再修改金額!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        restore();
        header().SetFieldValue(c.field, c.value);
        boxes_->Clear();
        boxes_->Answer(IDYES);
        EXPECT_THROW(header().Post(), EAbort);
        EXPECT_EQ(boxes_->Texts().last(), c.message);
        header().Cancel();
        EXPECT_EQ(postings(), settled);
    }
    restore();
    boxes_->Clear();
    EXPECT_THROW(header().Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"己經沖過帳,不得再刪除!!!!"});
    header().Cancel();
    EXPECT_EQ(postings(), settled);
}

}  // namespace
