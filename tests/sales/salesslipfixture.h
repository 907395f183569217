// A sales slip on a temporary installation: customers C001 and C002 (and vendor F001), goods G11
// (one unit, 12 in warehouse 1, safety stock 10) and G10 (box of 10 packs of 12 pieces, 100 in
// warehouse 2 only), gift package P30 (two G11 bought, three G10 given), sales order O1 and lend
// note L1 on G11, the seeded salesperson 1, tax 5, retail price suggestion.
#pragma once

#include "docfixture.h"
#include "sales/outdatarules.h"
#include "salesseed.h"

class SalesSlipFixture : public DocFixture<TOutdataRules> {
  protected:
    void SeedRows() override {
        SeedSalesCustomerAndGoods(*db_);
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, SALESID, GETWAY, GETDAY, AMOUNT, "
            "NOWMONEY, MAXMONEY) VALUES (202, 'C002', '客戶乙', 1, 'C', 0, 0, 0, 100000)");
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, SALESID, GETWAY, GETDAY, MAXMONEY) "
            "VALUES (200, 'F001', '供應商', 1, 'C', 0, 100000)");
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT1, UNIT2, UNIT3, "
            "UNIT12, UNIT23, PRICE2, PRICE3, PRICE3A, GOODSCOST, STARTDATE, OVERDATE, STOPMARK) "
            "VALUES (30, 'P30', '禮盒', 'G', '盒', '盒', '盒', 1, 1, 40, 50, 45, 20, '114/01/01', "
            "'114/12/31', 'False')");
        exec(
            "INSERT INTO GIFTBUY (GIFTID, GOODSID, GOODSNO, QTY, STOCKCOST) VALUES "
            "(30, 11, 'G11', 2, 5)");
        exec(
            "INSERT INTO GIFTS (GIFTID, GOODSID, GOODSNO, QTY, GOODSCOST) VALUES "
            "(30, 10, 'G10', 3, 1)");
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) VALUES "
            "(1, 11, 12, 10, 0)");
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) VALUES "
            "(2, 10, 100, 0, 0)");
        exec(
            "INSERT INTO ORDERS (ORDERNO, STOREID, GOODSID, SUBNO, QTY, QTYWAIT) VALUES "
            "('O1', 1, 11, '0', 10, 10), ('O1', 1, 11, '1', 10, 10), ('O2', 1, 11, '0', 7, 7)");
        exec(
            "INSERT INTO LENDS (LENDNO, STOREID, GOODSID, SUBNO, QTY, RETURNQTY) VALUES "
            "('L1', 1, 11, '0', 5, 5), ('L2', 1, 11, '0', 4, 4)");
    }

    // A new slip for the customer, not yet saved.
    void newSlip(const QString& customer = QStringLiteral("C001")) { newDocument(customer); }
    // A line of goods in a warehouse, filled as the form fills it, saved. A package line keeps
    // the quantity 1 and the price the fill gave it.
    void addLine(int goodsId, double qtyU, double priceU, int storeId = 1, int unitId = 3) {
        lines().Append();
        lines().SetFieldValue("STOREID", storeId);
        lines().SetFieldValue("UNITID", unitId);
        rules_->FillGoodsLine(goodsId);
        if (!rules_->LineEditing()) return;  // a package: saved with its contents, as filled
        lines().SetFieldValue("QTYU", qtyU);
        lines().SetFieldValue("PRICEU", priceU);
        lines().Post();
    }
    // A line copied from the source line with sub-number subNo of an order or lend note.
    void addCopiedLine(int goodsId, double qty, double price, const QString& subNo) {
        rules_->CopyingIn = true;
        lines().Append();
        lines().SetFieldValue("SUBNO", subNo);
        lines().SetFieldValue("SN1", subNo);
        rules_->FillGoodsLine(goodsId);
        lines().SetFieldValue("QTYU", qty);
        lines().SetFieldValue("PRICEU", price);
        lines().Post();
        rules_->CopyingIn = false;
    }
    double customer(const QString& field, int id = 201) {
        return scalar("SELECT " + field + " FROM CUSFAC WHERE CUSFACID = :ID", {{"ID", id}})
            .toDouble();
    }
    double orderWait(const QString& no, const QString& subNo) {
        return scalar("SELECT QTYWAIT FROM ORDERS WHERE ORDERNO = :N AND SUBNO = :U",
                      {{"N", no}, {"U", subNo}})
            .toDouble();
    }
    double lendOut(const QString& no) {
        return scalar("SELECT RETURNQTY FROM LENDS WHERE LENDNO = :N", {{"N", no}}).toDouble();
    }
    // Everything finishing moves, in one list, to compare before and after.
    QVariantList postings() {
        return {stockQty(1, 11),      stockQty(2, 10),         customer("AMOUNT"),
                customer("NOWMONEY"), customer("AMOUNT", 202), orderWait("O1", "0"),
                orderWait("O1", "1"), orderWait("O2", "0"),    lendOut("L1"),
                lendOut("L2"),        count("OUTDATA"),        count("OUTDATAS")};
    }
};
