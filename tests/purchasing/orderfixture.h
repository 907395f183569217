// A purchase order on the receiving's installation (vendor F001, goods G11 of one unit and G10, a
// box of 10 packs of 12), with a receiving's rules beside it to draw the order down.
#pragma once

#include "docfixture.h"
#include "purchaseseed.h"
#include "purchasing/buyrules.h"
#include "purchasing/indatarules.h"
#include "purchasing/queryarules.h"

class OrderFixture : public DocFixture<TBuyRules> {
  protected:
    void SeedRows() override {
        exec("UPDATE SYSTEMS SET InTax = 5, STOREID = 1, STOPP = 'Y', InPiKind = '0'");
        SeedVendorAndGoods(*db_, QStringLiteral("M"), 25, 24);
        for (const char* sql :
             {// Unit factors never set: they count as 1.
              "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT1, UNIT2, UNIT3, "
              "UNIT12, UNIT23, PRICE2, GOODSCOST, STOPMARK) VALUES (12, 'G12', '墊圈', 'N', '箱', "
              "'盒', '片', 0, 0, 24, 24, 'False')",
              "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) VALUES (1, 11, "
              "10, 0, 0)"})
            exec(QString::fromUtf8(sql));
    }

    void newOrder() { newDocument(QStringLiteral("F001")); }
    // A saved order of one line per (goods, quantity in the small unit).
    QString savedOrder(std::initializer_list<std::pair<int, double>> goodsQty) {
        newOrder();
        for (const auto& [goods, qty] : goodsQty) addLine(goods, qty, 8);
        saveFinished();
        return header().FieldValue("BUYNO").toString();
    }
    double wait(const QString& buyNo, const QString& subNo) {
        return scalar("SELECT QTYWAIT FROM BUYS WHERE BUYNO = :B AND SUBNO = :S",
                      {{"B", buyNo}, {"S", subNo}})
            .toDouble();
    }
};
