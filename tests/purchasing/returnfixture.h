// A purchase return on a temporary installation: the receiving's vendor, goods and settings,
// warehouse 1 stocking both goods, and finished receivings seeded as stored rows.
#pragma once

#include <initializer_list>

#include "docfixture.h"
#include "purchaseseed.h"
#include "purchasing/indatabrules.h"
#include "purchasing/indatarules.h"

class PurchaseReturnFixture : public DocFixture<TIndatabRules> {
  protected:
    void SeedRows() override {
        exec(
            "UPDATE SYSTEMS SET COSTTYPE = '加權平均成本', InTax = 5, STOREID = 1, STOPP = 'Y', "
            "InPiKind = '0'");
        SeedVendorAndGoods(*db_, QStringLiteral("C"), 0, 2);
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) VALUES "
            "(1, 11, 50, 0, 0)");
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) VALUES "
            "(1, 10, 50, 0, 0)");
    }

    struct SeedLine {
        int goodsId;
        double qty;
        double price;
        double returned;  // Qtyt3
    };
    // A finished receiving of vendor F001 in warehouse 1, stored as it is after its save.
    void seedReceiving(const QString& no, std::initializer_list<SeedLine> rows) {
        exec(
            QStringLiteral("INSERT INTO INDATA (INNO, INDATE, CUSFACID, CUSFACNO, ADDRESS2, NAME1, "
                           "PAYWAY, PAYDAY, TAX, MONEYA, DISCOUNT, FINISH, TMONEY, OKMONEY, "
                           "SALETYPE) VALUES ('%1', '114/11/01', 100, 'F001', '台北倉', '王先生', "
                           "'C', 0, 5, 0, 0, 'Y', 0, 0, 'N')")
                .arg(no));
        char sub = '0';
        for (const SeedLine& l : rows)
            exec(QStringLiteral("INSERT INTO INDATAS (INNO, STOREID, GOODSID, SUBNO, GOODSNO, "
                                "GOODSNAME, QTY, PRICE, DISCOUNT, UNITID, QTYU, PRICEU, QTYT3) "
                                "SELECT '%1', 1, GOODSID, '%2', GOODSNO, GOODSNAME, %3, %4, 100, "
                                "3, %3, %4, %5 FROM GOODS WHERE GOODSID = %6")
                     .arg(no, QString(QChar(sub++)))
                     .arg(l.qty)
                     .arg(l.price)
                     .arg(l.returned)
                     .arg(l.goodsId));
    }
    // A finished return already stored against a receiving, of one goods.
    void seedReturn(const QString& no, const QString& receivingNo, int goodsId, double qty) {
        exec(QStringLiteral("INSERT INTO INDATAB (INBNO, INNO, INBDATE, CUSFACID, CUSFACNO, "
                            "GETWAY, TAX, MONEYA, DISCOUNT, FINISH, TMONEY, OKMONEY) VALUES "
                            "('%1', '%2', '114/11/02', 100, 'F001', 'C', 5, 0, 0, 'Y', 0, 0)")
                 .arg(no, receivingNo));
        exec(QStringLiteral("INSERT INTO INDATABS (INBNO, STOREID, GOODSID, SUBNO, GOODSNO, QTY, "
                            "PRICE, DISCOUNT, UNITID, QTYU, PRICEU, InputNo) SELECT '%1', 1, "
                            "GOODSID, '0', GOODSNO, %2, 1, 100, 3, %2, 1, '%3' FROM GOODS WHERE "
                            "GOODSID = %4")
                 .arg(no)
                 .arg(qty)
                 .arg(receivingNo)
                 .arg(goodsId));
    }

    // A new return copied from a receiving, not yet saved.
    void copiedReturn(const QString& receivingNo) {
        header().Append();
        rules_->CopyIn(receivingNo);
    }
    // A typed line of a free return.
    void addLine(int goodsId, double qtyU, double priceU) {
        lines().Append();
        lines().SetFieldValue("UNITID", 3);
        rules_->FillGoodsLine(goodsId);
        lines().SetFieldValue("QTYU", qtyU);
        lines().SetFieldValue("PRICEU", priceU);
        lines().Post();
    }
    // Stock in the main warehouse.
    double stockQty(int goodsId) { return StartFixture::stockQty(1, goodsId); }
    // Qtyt3 of a receiving's lines in line order.
    QList<int> returnedQty(const QString& receivingNo) {
        QList<int> out;
        auto q = OpenBound(*db_,
                           QStringLiteral("SELECT QTYT3 FROM INDATAS WHERE INNO = :NO ORDER "
                                          "BY SQNO"),
                           {{"NO", receivingNo}});
        for (q->First(); !q->Eof(); q->Next()) out << q->Fields()[0]->AsInteger();
        return out;
    }
    double vendorBalance() {
        return scalar("SELECT NOWMONEY FROM CUSFAC WHERE CUSFACID = 100").toDouble();
    }
    // Every row a return touches, as text.
    QString snapshot() { return tables({"INDATAB", "INDATABS", "INDATAS", "STOCK", "CUSFAC"}); }
};
