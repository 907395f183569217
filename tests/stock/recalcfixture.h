// The verification's installation: warehouses 1 主倉庫 and 2 分倉, ordinary goods A001 (id 1,
// opening 10 in warehouse 1), A002 (id 2, opening 1.23456) and C001 (id 4), an assembled B001
// (id 3), three goods types and two storage places; the program's context points at it and
// every message box is scripted.
#pragma once

#include <memory>

#include "core/mainglobals.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "platform/ui/tform.h"
#include "stockstartfixture.h"

class RecalcFixture : public StockStartFixture {
  protected:
    void seed() override {
        exec("INSERT INTO PHRASE01 (TypeID, TYPEA) VALUES (1, '五金'), (2, '電器'), (3, '文具')");
        exec("INSERT INTO STOREPLACE (PlaceID, PlaceName) VALUES (1, 'A架'), (2, 'B架')");
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, TypeID, NEWCOST, "
            "GOODSCOST, STOPMARK) VALUES (1, 'A001', '螺絲', 'N', 1, 5, 0, 'False'), (2, 'A002', "
            "'墊片', 'N', 2, 2.5, 0, 'False'), (3, 'B001', '螺帽組', 'B', 1, 9, 0, 'False'), "
            "(4, 'C001', '膠帶', 'N', 3, 1, 0, 'False')");
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STARTQTY, STOCKQTY, PlaceID) VALUES "
            "(1, 1, 10, 0, 1), (2, 1, 0, 0, 2), (1, 2, 1.23456, 0, 1), (1, 3, 0, 0, 1), "
            "(1, 4, 0, 0, 2)");
    }
    void SetUp() override {
        StockStartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        saved_ = ProgramContext();
        ProgramContext() = ctx_;
    }
    void TearDown() override {
        for (TForm* f : TForm::Forms()) f->Free();
        ProgramContext() = saved_;
        StockStartFixture::TearDown();
    }

    // A document of two tables, its lines given as (warehouse, goods, quantity, price).
    void doc(const QString& header, const QString& lines, const QString& noField,
             const QString& dateField, const QString& no, const QString& date,
             const QString& headerExtra, const QString& headerValues,
             std::initializer_list<std::tuple<int, int, double, double>> rows,
             const QString& qtyField = QStringLiteral("QTY")) {
        exec(QStringLiteral("INSERT INTO %1 (%2, %3%4) VALUES (:NO, :D%5)")
                 .arg(header, noField, dateField, headerExtra, headerValues),
             {{"NO", no}, {"D", date}});
        int sub = 0;
        const bool priced = lines != "ADJUSTS" && lines != "MOVES" && lines != "GOODSIOS";
        const bool stored = lines != "ADJUSTS" && lines != "MOVES";  // the header's warehouse
        for (const auto& [store, goods, qty, price] : rows) {
            BoundParams params{{"NO", no}, {"G", goods}, {"Q", qty}};
            QString fields = noField + ", GOODSID, " + qtyField, values = ":NO, :G, :Q";
            if (stored) {
                fields += ", STOREID";
                values += ", :S";
                params.emplace_back("S", store);
            }
            if (priced) {
                fields += ", PRICE, SUBNO";
                values += ", :P, :SUB";
                params.emplace_back("P", price);
                params.emplace_back("SUB", QString::number(sub++));
            }
            exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(lines, fields, values),
                 params);
        }
    }

    CoreContext saved_;
};
