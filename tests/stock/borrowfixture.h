// Borrowing and lending on a temporary installation: the stock fixture's goods and warehouses,
// a goods G40 of 4 boxes a case and 6 pieces a box, vendor F001 and customer C001, one
// salesperson 7.
#pragma once

#include "stock/borrowlend/borrowrules.h"
#include "stock/borrowlend/lendrules.h"
#include "stockfixture.h"

template <class Rules>
class BorrowFixture : public StockFixture<Rules> {
  protected:
    void SeedRows() override {
        // The base seeding runs first, so the rows below add to or replace its rows.
        StockFixture<Rules>::SeedRows();
        // SALES is cleared so that salesperson 7 is the only row left to be filled into a new
        // slip.
        this->exec("DELETE FROM SALES");
        this->exec("INSERT INTO SALES (SALESID, NAMEA) VALUES (7, '王小明')");
        // UNIT12 is 4 and UNIT23 is 6, so one unit-1 case holds 4×6 = 24 of unit 3.
        this->exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT1, UNIT2, UNIT3, "
            "UNIT12, UNIT23, STOPMARK) VALUES (40, 'G40', '紙巾', 'N', '箱', '盒', '包', 4, 6, "
            "'False')");
        this->exec("INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY) VALUES (1, 40, 0)");
        this->exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, NAME1) VALUES (100, 'F001', '大同行', "
            "'陳先生'), (200, 'C001', '好客商店', '林小姐')");
    }
    // A stored, finished borrow (or lend) slip `no` of lines (goods, quantity, outstanding).
    void storedSlip(const char* table, const char* no,
                    std::initializer_list<std::tuple<int, double, double>> lines) {
        const QString t = QString::fromUtf8(table);
        const QString noField = t + QStringLiteral("NO");
        // BORROW slips go to vendor F001 (id 100) and any other table to customer C001 (id 200).
        // The table name also gives the key "<table>NO" and the line table "<table>S".
        const QString partner = t == QStringLiteral("BORROW") ? "F001" : "C001";
        const int partnerId = t == QStringLiteral("BORROW") ? 100 : 200;
        this->exec(QStringLiteral("INSERT INTO %1 (%2, %1DATE, RETURNDATE, CUSFACID, CUSFACNO, "
                                  "SALESID, FINISH) VALUES (:N, '114/11/01', '114/12/01', :P, "
                                  ":C, 7, 'Y')")
                       .arg(t, noField),
                   {{"N", no}, {"P", partnerId}, {"C", partner}});
        QString subNo = QStringLiteral("0");
        for (const auto& [goods, qty, open] : lines) {
            // Every line is stored in unit 3 with QTYU equal to QTY, so QTY is already in the
            // small unit.
            this->exec(QStringLiteral("INSERT INTO %1S (%2, STOREID, GOODSID, SUBNO, GOODSNO, "
                                      "GOODSNAME, QTY, RETURNQTY, UNITID, QTYU) SELECT :N, 1, "
                                      "GOODSID, :U, GOODSNO, GOODSNAME, :Q, :R, 3, :Q FROM GOODS "
                                      "WHERE GOODSID = :G")
                           .arg(t, noField),
                       {{"N", no}, {"U", subNo}, {"Q", qty}, {"R", open}, {"G", goods}});
            // Marks advance by character code from '0', so a tenth line is '9' and an eleventh is
            // ':'.
            subNo = QChar(subNo.at(0).unicode() + 1);
        }
    }
    // Reads RETURNQTY, the quantity still outstanding, of the line with mark subNo on slip no.
    double open(const char* table, const char* no, const char* subNo) {
        const QString t = QString::fromUtf8(table);
        return this
            ->scalar(
                QStringLiteral("SELECT RETURNQTY FROM %1S WHERE %1NO = :N AND SUBNO = :U").arg(t),
                {{"N", no}, {"U", subNo}})
            .toDouble();
    }
    // Unit 3 is the default, so a typed quantity is in the small unit unless another unit is
    // given.
    void addTyped(const QString& goodsNo, double qtyU, int unitId = 3) {
        this->lines().Append();
        this->lines().SetFieldValue("GOODSNO", goodsNo);
        this->lines().SetFieldValue("UNITID", unitId);
        this->lines().SetFieldValue("QTYU", qtyU);
        this->lines().Post();
    }
};
