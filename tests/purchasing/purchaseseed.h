// Rows the purchasing fixtures share: vendor F001 (供應商, 王先生) on the given payment terms, and
// goods G11 (螺絲, one unit, cost 5) and G10 (墊片, a box of 10 packs of 12, cost `g10Cost`).
#pragma once

#include <QString>

#include "core/boundstatement.h"
#include "platform/db/database.h"

inline void SeedVendorAndGoods(TDatabase& db, const QString& getWay, int getDay, int g10Cost) {
    ExecBound(db, QStringLiteral("INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, NAME1, GETWAY, "
                                 "GETDAY, AMOUNT, NOWMONEY, MAXMONEY, MARKSTOP) VALUES (100, "
                                 "'F001', '供應商', '王先生', '%1', %2, 0, 0, 100000, 'False')")
                      .arg(getWay)
                      .arg(getDay));
    ExecBound(db,
              QStringLiteral("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT1, "
                             "UNIT2, UNIT3, UNIT12, UNIT23, PRICE2, GOODSCOST, STOPMARK) VALUES "
                             "(11, 'G11', '螺絲', 'N', '個', '個', '個', 1, 1, 9, 5, 'False'), "
                             "(10, 'G10', '墊片', 'N', '箱', '盒', '片', 10, 12, 24, %1, 'False')")
                  .arg(g10Cost));
}
