// A sales order on a temporary installation: customer C001 (salesperson 1, payment term C),
// goods G11 (one unit, in warehouse 1), G10 (box of 10 packs of 12 pieces, wholesale 24 a pack,
// in warehouse 2 only) and G20 (no unit factors, retail 7, in warehouse 1), and the one seeded
// salesperson. A sales slip on the same database finishes and restores against the orders.
#pragma once

#include "docfixture.h"
#include "sales/orderarules.h"
#include "sales/outdatarules.h"
#include "salesseed.h"

class SalesOrderFixture : public DocFixture<TOrderaRules> {
  protected:
    void SeedRows() override {
        SeedSalesCustomerAndGoods(*db_);
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT1, UNIT2, UNIT3, "
            "UNIT12, UNIT23, PRICE2, PRICE3, PRICE3A, GOODSCOST, STOPMARK) VALUES (20, 'G20', "
            "'鐵絲', 'N', '捆', '卷', '條', 0, 0, 30, 7, 6, 3, 'False')");
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) VALUES "
            "(1, 11, 100, 0, 0), (2, 10, 100, 0, 0), (1, 20, 100, 0, 0)");
    }

    // A new order for C001, not yet saved.
    void newOrder() { newDocument(QStringLiteral("C001")); }
    // A line of goods filled as the form fills it, then quantity and price in the line's unit.
    void addLine(int goodsId, double qtyU, double priceU, int storeId = 1, int unitId = 3) {
        lines().Append();
        lines().SetFieldValue("STOREID", storeId);
        lines().SetFieldValue("UNITID", unitId);
        rules_->FillGoodsLine(goodsId);
        lines().SetFieldValue("QTYU", qtyU);
        lines().SetFieldValue("PRICEU", priceU);
        lines().Post();
    }
    QString orderNo() { return header().FieldValue("ORDERNO").toString(); }
    double wait(const QString& subNo, const QString& no = {}) {
        return scalar("SELECT QTYWAIT FROM ORDERS WHERE ORDERNO = :N AND SUBNO = :U",
                      {{"N", no.isEmpty() ? orderNo() : no}, {"U", subNo}})
            .toDouble();
    }

    // A sales slip on the same database (its own form would be open beside the order's).
    std::unique_ptr<TOutdataRules> openSlip() {
        auto slip = std::make_unique<TOutdataRules>(ctx_);
        slip->Open(LoginUserID, LoginCompID);
        return slip;
    }
    // A new slip copied from order `no` ("代入訂購單" answered Yes).
    void copyIntoNewSlip(TOutdataRules& slip, const QString& no) {
        boxes_->Answer(IDYES);
        ASSERT_TRUE(slip.CopyInOrder([&] { return no; }));
    }
    // The slip's save, finishing it.
    void saveSlip(TOutdataRules& slip) {
        boxes_->Answer(IDYES);
        slip.Table1.Post();
    }
};
