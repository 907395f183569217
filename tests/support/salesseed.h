// Rows both the sales slip and the sales order tests start from.
#pragma once

#include "core/boundstatement.h"

// Tax 5, warehouse 1, stopped goods refused, retail price suggestion, no customer goods memory;
// customer C001 (salesperson 1, payment term C); goods G11 (one unit) and G10 (box of 10 packs
// of 12 pieces, wholesale 24 a pack).
inline void SeedSalesCustomerAndGoods(TDatabase& db) {
    for (const char* sql :
         {"UPDATE SYSTEMS SET OutTax = 5, STOREID = 1, STOPP = 'Y', OutPiKind = '1', CusGd = 'N'",
          "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, NAME1, TRADDRESS, SALESID, GETWAY, "
          "GETDAY, AMOUNT, NOWMONEY, MAXMONEY) VALUES (201, 'C001', '客戶甲', '陳小姐', '台北', 1, "
          "'C', 0, 0, 0, 100000)",
          "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT1, UNIT2, UNIT3, UNIT12, "
          "UNIT23, PRICE2, PRICE3, PRICE3A, GOODSCOST, STOPMARK) VALUES (11, 'G11', '螺絲', 'N', "
          "'個', '個', '個', 1, 1, 8, 10, 9, 5, 'False'), (10, 'G10', '墊片', 'N', '箱', '盒', "
          "'片', 10, 12, 24, 2.5, 2, 1, 'False')"})
        ExecBound(db, QString::fromUtf8(sql));
}
