// Postings applied grouped and reverted: what the grouping must not change.
#include "documents/postings.h"

#include "../core/coredbfixture.h"

namespace {

class PostingsTest : public CoreDbTest {
  protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        exec("UPDATE SYSTEMS SET COSTTYPE = '加權平均成本'");
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT12, UNIT23, GOODSCOST) "
            "VALUES (1, 'A001', '原子筆', 'N', 12, 10, 5)");
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT12, UNIT23, GOODSCOST) "
            "VALUES (3, 'G001', '贈品包', 'G', 1, 1, 2)");
        exec("INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY) VALUES (1, 1, 10)");
    }
    QString state() {
        return scalar(
                   "SELECT GROUP_CONCAT(STOREID || '/' || GOODSID || '=' || STOCKQTY, ' ') "
                   "FROM (SELECT * FROM STOCK ORDER BY STOREID, GOODSID)")
                   .toString() +
               " cost " + scalar("SELECT GOODSCOST FROM GOODS WHERE GOODSID = 1").toString() +
               " / " + scalar("SELECT GOODSCOST FROM GOODS WHERE GOODSID = 3").toString();
    }
    static TPosting move(TPosting::Kind kind, int store, int goods, double qty, double price = 0) {
        TPosting p{kind};
        p.storeId = store;
        p.goodsId = goods;
        p.qty = qty;
        p.price = price;
        return p;
    }
};

}  // namespace

// One goods on two lines of a receiving: each line's cost is weighed over the stock as it stood
// after that line, not after the whole document, and the restore takes them out in reverse.
TEST_F(PostingsTest, OneGoodsOnTwoLinesWeighsEachLineAtItsPlace) {
    const QString before = state();
    const TPostings postings = {
        move(TPosting::StockQty, 1, 1, 10), move(TPosting::GoodsCost, 1, 1, 10, 0.8),
        move(TPosting::StockQty, 1, 3, 4),  move(TPosting::GoodsCost, 1, 3, 4, 9),
        move(TPosting::StockQty, 2, 1, 20), move(TPosting::GoodsCost, 2, 1, 20, 1.1),
    };
    ApplyPostings(ctx_, postings);
    // 10 at 5, 10 at 8: 6.5; then 20 at 6.5 and 20 at 11: 8.75. The gift package keeps no stock.
    EXPECT_EQ(state().toStdString(), "1.0/1.0=20.0 2.0/1.0=20.0 cost 8.75 / 9");
    RevertPostings(ctx_, postings);
    EXPECT_EQ(state().toStdString(), "1.0/1.0=10.0 2.0/1.0=0.0 cost 5 / 9");
    EXPECT_NE(state(), before);  // the appended row stays, emptied; a latest cost is not undone
}
