// Stock slips on a temporary installation: warehouses 1 主倉庫 and 2 分倉, ordinary goods G11
// (10 in warehouse 1) and G10 (5 in warehouse 1), a gift G90 that keeps no stock, goods types
// and storage places for the count's ranges.
#pragma once

#include "docfixture.h"

template <class Rules>
class StockFixture : public DocFixture<Rules> {
  protected:
    void SeedRows() override {
        this->clearGoodsBesideTwoWarehouses();
        this->exec("UPDATE SYSTEMS SET STOREID = 1, STOPP = 'Y'");
        this->exec("INSERT INTO PHRASE01 (TypeID, TYPEA) VALUES (1, '五金'), (2, '電器')");
        this->exec("INSERT INTO STOREPLACE (PlaceID, PlaceName) VALUES (1, 'A架'), (2, 'B架')");
        this->exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, TypeID, UNIT1, UNIT2, "
            "UNIT3, UNIT12, UNIT23, STOPMARK) VALUES (11, 'G11', '螺絲', 'N', 1, '個', '個', "
            "'個', 1, 1, 'False'), (10, 'G10', '墊片', 'N', 2, '箱', '盒', '片', 10, 12, "
            "'False'), (12, 'G12', '螺帽', 'B', NULL, '個', '個', '個', 1, 1, 'False'), "
            "(90, 'G90', '贈品', 'G', 1, '個', '個', '個', 1, 1, 'False')");
        this->exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX, PlaceID) VALUES "
            "(1, 11, 10, 0, 0, 1), (1, 10, 5, 0, 0, 2), (1, 12, 3, 0, 0, NULL), "
            "(2, 11, 0, 0, 0, 1), (1, 90, 0, 0, 0, 1)");
    }

    // A line of the slip being typed, by goods number.
    void addLine(const QString& goodsNo, const char* qtyField, double qty) {
        this->lines().Append();
        this->lines().SetFieldValue("GOODSNO", goodsNo);
        this->lines().SetFieldValue(qtyField, qty);
        this->lines().Post();
    }
    // The user ZELVAR keeps only `rights` on the form `formId`.
    void grantOnly(const char* formId, std::initializer_list<const char*> rights) {
        this->exec("DELETE FROM POWERA WHERE USERID = 'ZELVAR' AND FORMID = :F", {{"F", formId}});
        for (const char* right : rights)
            this->exec(
                "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES ('001', 'ZELVAR', :F, "
                ":R)",
                {{"F", formId}, {"R", right}});
    }
    // The finish button answered OK.
    void finishButton() {
        this->boxes_->Answer(IDOK);
        this->rules_->bbtnFinishClick();
    }
};
