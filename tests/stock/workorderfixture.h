// Work orders on a temporary installation: the assembled goods P20 (type B) made of 2.5 M21 and
// one M22 plus one expendable E23; warehouses 1 and 2; materials in stock in warehouse 1. Costs
// follow the latest receipt so that the expected goods costs are plain numbers.
#pragma once

#include <memory>

#include "core/boundstatement.h"
#include "core/systemsettings.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "stock/recalc/recalcrules.h"
#include "stockstartfixture.h"
#include "testprompts.h"

class WorkOrderFixture : public StockStartFixture {
  protected:
    void seed() override {
        exec("UPDATE SYSTEMS SET STOREID = 1, COSTTYPE = :C", {{"C", kLatestCost}});
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT1, UNIT2, UNIT3, "
            "UNIT12, "
            "UNIT23, GOODSCOST, STOPMARK) VALUES "
            "(20, 'P20', '組合機', 'B', '台', '台', '台', 1, 1, 50, 'False'), "
            "(21, 'M21', '外殼', 'N', '個', '個', '個', 1, 1, 8, 'False'), "
            "(22, 'M22', '馬達', 'N', '箱', '盒', '個', 1, 2, 30, 'False'), "
            "(23, 'E23', '膠帶', 'N', '個', '個', '個', 1, 1, 1, 'False')");
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) VALUES "
            "(1, 20, 5, 0, 0), (1, 21, 100, 0, 0), (1, 22, 100, 0, 0), (1, 23, 100, 0, 0), "
            "(2, 21, 0, 0, 0)");
        exec("UPDATE STOCK SET STARTQTY = STOCKQTY");
        exec(
            "INSERT INTO BOM (MAKEGOODSID, MAKEQTY, USESTOCKID, USEQTY, EXPENDABLE) VALUES "
            "(20, 1, 21, 2.5, 'N'), (20, 1, 22, 1, 'N'), (20, 1, 23, 1, 'Y')");
        prompts_.notes = &messages_;
        prompts_.boxesToo = false;
        ctx_.prompts = &prompts_;
    }

    // What the orders and slips left in stock is what the recalculation makes of the opening
    // quantities and the movements stored since.
    void expectRecalculatedStock() {
        auto q = OpenBound(*db_, QStringLiteral("SELECT STOREID, GOODSID, STARTQTY, STOCKQTY FROM "
                                                "STOCK ORDER BY STOREID, GOODSID"));
        for (; !q->Eof(); q->Next()) {
            const int store = q->FieldByName("STOREID")->AsInteger();
            const int goods = q->FieldByName("GOODSID")->AsInteger();
            EXPECT_DOUBLE_EQ(
                RecalculatedQty(*db_, store, goods, q->FieldByName("STARTQTY")->AsFloat()),
                q->FieldByName("STOCKQTY")->AsFloat())
                << "warehouse " << store << " goods " << goods;
        }
    }
    double goodsCost(int goods) {
        return scalar("SELECT GOODSCOST FROM GOODS WHERE GOODSID = :G", {{"G", goods}}).toDouble();
    }
    // The last message shown, and the list emptied.
    QString lastMessage() {
        const QString m = messages_.isEmpty() ? QString() : messages_.last();
        messages_.clear();
        return m;
    }
    QStringList messages_;
    TestPrompts prompts_;
};
