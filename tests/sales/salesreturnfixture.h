// A sales return on a temporary installation: customers C001 and C002, goods G11 (12 in
// warehouse 1), G111 (a number G11 is the start of), G10 (100 in warehouse 2) and G20 (never
// sold, cost 3), the seeded salesperson 1, tax 5. Finished sales slips of C001: S1 on 114/10/20
// (G11 5 and 3 in warehouse 1 at 10, cost 4.5; G10 24 in warehouse 2 at 2.5, cost 0.9) of which
// return R0 takes back 2 of G11; S3 on 114/11/02 (G11 1, cost 4.8); S2 of G111 on 114/11/05 (the
// return day, cost 7.7); S4 (G10 2) wholly returned by R9. R0 and R9 are
// saved, not finished (they count against their slips all the same). C001's totals are those of
// these.
#pragma once

#include "core/stockupdates.h"
#include "docfixture.h"
#include "sales/outdatbrules.h"

class SalesReturnFixture : public DocFixture<TOutdatbRules> {
  protected:
    void SeedRows() override {
        exec("UPDATE SYSTEMS SET OutTax = 5, STOREID = 1, STOPP = 'Y', OutPiKind = '1'");
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, NAME1, SALESID, GETWAY, GETDAY, "
            "AMOUNT, NOWMONEY, MAXMONEY) VALUES (201, 'C001', '客戶甲', '陳小姐', 1, 'C', 0, 174, "
            "148, 100000), (202, 'C002', '客戶乙', NULL, 1, 'C', 0, 0, 0, 100000)");
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT1, UNIT2, UNIT3, "
            "UNIT12, UNIT23, PRICE2, PRICE3, PRICE3A, GOODSCOST, STOPMARK) VALUES "
            "(11, 'G11', '螺絲', 'N', '個', '個', '個', 1, 1, 8, 10, 9, 5, 'False'), "
            "(12, 'G111', '長螺絲', 'N', '個', '個', '個', 1, 1, 8, 10, 9, 7, 'False'), "
            "(10, 'G10', '墊片', 'N', '箱', '盒', '片', 10, 12, 24, 2.5, 2, 1, 'False'), "
            "(20, 'G20', '華司', 'N', '個', '個', '個', 1, 1, 8, 6, 6, 3, 'False')");
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) VALUES "
            "(1, 11, 12, 0, 0), (1, 12, 10, 0, 0), (2, 10, 100, 0, 0), (1, 20, 0, 0, 0)");
        exec(
            "INSERT INTO OUTDATA (OUTNO, SALETYPE, OUTDATE, CUSFACID, CUSFACNO, BILLCORP, NAME1, "
            "SALESID, GETWAY, GETDAY, TAX, MONEYA, DISCOUNT, OKMONEY, FINISH, TMONEY) VALUES "
            "('S1', 'N', '114/10/20', 201, 'C001', '甲公司', '林先生', 1, 'M', 25, 5, 140, 0, "
            "0, 'Y', 147), ('S3', 'N', '114/11/02', 201, 'C001', '', '', 1, 'C', 0, 5, 10, 0, "
            "0, 'Y', 11), ('S2', 'N', '114/11/05', 201, 'C001', '', '', 1, 'C', 0, 5, 10, 0, 0, "
            "'Y', 11), ('S4', 'N', '114/10/01', 201, 'C001', '', '', 1, 'C', 0, 5, 5, 0, 0, "
            "'Y', 5)");
        exec(
            "INSERT INTO OUTDATAS (OUTNO, STOREID, GOODSID, SUBNO, GOODSNO, GOODSNAME, QTY, "
            "PRICE, GOODSCOST, DISCOUNT, NOTE, Qtyt3, UNITID, QTYU, PRICEU) VALUES "
            "('S1', 1, 11, '0', 'G11', '螺絲', 5, 10, 4.5, 100, '甲', 2, 3, 5, 10), "
            "('S1', 1, 11, '1', 'G11', '螺絲', 3, 10, 4.5, 100, '乙', 0, 3, 3, 10), "
            "('S1', 2, 10, '2', 'G10', '墊片', 24, 2.5, 0.9, 100, '', 0, 3, 24, 2.5), "
            "('S3', 1, 11, '0', 'G11', '螺絲', 1, 10, 4.8, 100, '', 0, 3, 1, 10), "
            "('S2', 1, 12, '0', 'G111', '長螺絲', 1, 10, 7.7, 100, '', 0, 3, 1, 10), "
            "('S4', 2, 10, '0', 'G10', '墊片', 2, 2.5, 0.9, 100, '', 2, 3, 2, 2.5)");
        exec(
            "INSERT INTO OUTDATB (OUTBNO, OUTNO, OUTBDATE, CUSFACID, CUSFACNO, SALESID, PAYWAY, "
            "PAYDAY, TAX, MONEYA, DISCOUNT, OKMONEY, FINISH, TMONEY) VALUES ('R0', 'S1', "
            "'114/10/25', 201, 'C001', 1, 'C', 0, 5, 20, 0, 0, 'N', 21), ('R9', 'S4', "
            "'114/10/02', 201, 'C001', 1, 'C', 0, 5, 5, 0, 0, 'N', 5)");
        exec(
            "INSERT INTO OUTDATBS (OUTBNO, STOREID, GOODSID, SUBNO, GOODSNO, QTY, PRICE, "
            "DISCOUNT, GOODSCOST, UNITID, QTYU, PRICEU, InputNo) VALUES ('R0', 1, 11, '0', "
            "'G11', 2, 10, 100, 4.5, 3, 2, 10, 'S1'), ('R9', 2, 10, '0', 'G10', 2, 2.5, 100, "
            "0.9, 3, 2, 2.5, 'S4')");
    }

    // "代入銷貨單" into a new return, every question answered Yes.
    bool importSlip(const QString& outNo) {
        boxes_->Answer(IDYES);
        return rules_->ImportSlip(outNo);
    }
    double customer(const QString& field, int id = 201) {
        return scalar("SELECT " + field + " FROM CUSFAC WHERE CUSFACID = :ID", {{"ID", id}})
            .toDouble();
    }
    // The slip's returned quantities in line order, as "2,0,0".
    QString returned(const QString& outNo) {
        auto q = OpenBound(*db_, "SELECT Qtyt3 FROM OUTDATAS WHERE OUTNO = :N ORDER BY SQNO",
                           {{"N", outNo}});
        QStringList all;
        for (q->First(); !q->Eof(); q->Next()) all << q->Fields()[0]->AsString();
        return all.join(u',');
    }
    // Everything a return moves, in one list, to compare before and after.
    QVariantList postings() {
        return {stockQty(1, 11),
                stockQty(2, 10),
                stockQty(1, 20),
                customer("AMOUNT"),
                customer("NOWMONEY"),
                returned("S1"),
                count("OUTDATB"),
                count("OUTDATBS"),
                scalar("SELECT GROUP_CONCAT(OUTBNO || ':' || FINISH || ':' || TMONEY) FROM "
                       "OUTDATB")};
    }
};
