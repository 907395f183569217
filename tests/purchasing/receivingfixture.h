// A receiving on a temporary installation: a vendor F001 and a customer C001, goods G11 (one
// unit, cost 5, 10 in stock) and G10 (box of 10 packs of 12), weighted average cost, tax 5.
#pragma once

#include "docfixture.h"
#include "purchaseseed.h"
#include "purchasing/indatarules.h"

class ReceivingFixture : public DocFixture<TIndataRules> {
  protected:
    void SeedRows() override {
        exec(
            "UPDATE SYSTEMS SET COSTTYPE = '加權平均成本', InTax = 5, STOREID = 1, STOPP = 'Y', "
            "InPiKind = '0'");
        SeedVendorAndGoods(*db_, QStringLiteral("C"), 0, 24);
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, AMOUNT, NOWMONEY, MAXMONEY) VALUES "
            "(101, 'C001', '客戶', 0, 0, 100000)");
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) VALUES "
            "(1, 11, 10, 0, 0)");
    }

    // A new receiving for the vendor, not yet saved.
    void newReceiving(const QString& vendor = QStringLiteral("F001")) { newDocument(vendor); }
    // A saved and finished receiving of one line.
    QString finishedReceiving(int goodsId, double qty, double price) {
        newReceiving();
        addLine(goodsId, qty, price);
        saveFinished();
        return header().FieldValue("INNO").toString();
    }
    // Stock in the main warehouse.
    double stockQty(int goodsId) { return StartFixture::stockQty(1, goodsId); }
    double goodsCost(int goodsId) {
        return scalar("SELECT GOODSCOST FROM GOODS WHERE GOODSID = :G", {{"G", goodsId}})
            .toDouble();
    }
    // Every row of the tables a receiving touches, as text: two snapshots are equal when the
    // receiving left nothing behind between them.
    QString snapshot() {
        return tables({"INDATA", "INDATAS", "STOCK", "GOODS", "CUSFAC", "HISTORY"});
    }
    QVariant vendor(const QString& field) {
        return scalar("SELECT " + field + " FROM CUSFAC WHERE CUSFACID = 100");
    }
};
