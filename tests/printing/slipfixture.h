// Slips of every kind the slip print dialog serves, on a temporary installation: vendor F001 (way
// "A", 45 days), customer C001 (20 days), goods G10 and G11, salesperson 5 "業務甲".
#pragma once

#include <QVariantMap>
#include <initializer_list>

#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "printing/slipdata.h"
#include "startfixture.h"

// One line of a seeded slip. The goods number is built as "G" plus goodsId and the name is "墊片"
// for 10 and "螺絲" for any other id, so only 10 and 11 match the GOODS rows SetUp inserts.
struct SeedLine {
    int goodsId;
    double qty, price, discount;
    const char* note = "";
};

class SlipFixture : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        // A skipped base setup has no usable database, so nothing is inserted.
        if (::testing::Test::IsSkipped()) return;
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, TELNUM1, UNIFORM, BIADDRESS, TRADDRESS, "
            "GETWAY, GETDAY, AMOUNT, NOWMONEY, MAXMONEY) VALUES (100, 'F001', '供應商', "
            "'02-1111', '11111111', '廠商發票地址', '廠商送貨地址', 'A', 45, 0, 0, 0), (201, "
            "'C001', '客戶甲', '02-2222', '22222222', '客戶發票地址', '客戶送貨地址', 'C', 20, 0, "
            "0, 0)");
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT3, STOPMARK) VALUES "
            "(11, 'G11', '螺絲', 'N', '個', 'False'), (10, 'G10', '墊片', 'N', '片', 'False')");
        exec("INSERT INTO SALES (SALESID, NAMEA) VALUES (5, '業務甲')");
        // The money and quantity formats are globals, so the old ones are kept for TearDown before
        // "#,##0" makes every amount print as a grouped whole number.
        savedMoney_ = MoneyFmt;
        savedQty_ = QtyFmt;
        MoneyFmt = QtyFmt = "#,##0";
        // The whole context is copied so TearDown can put back the database and clock it replaces.
        saved_ = ProgramContext();
        ProgramContext().database = db_.get();
        // A fixed day keeps every date default the slips derive from today repeatable.
        ProgramContext().today = [] { return QDate(2025, 11, 5); };
    }
    void TearDown() override {
        // The context and formats are restored before the base teardown releases the database they
        // point at.
        ProgramContext() = saved_;
        MoneyFmt = savedMoney_;
        QtyFmt = savedQty_;
        StartFixture::TearDown();
    }

    static const SlipKind& kind(SlipKind::Id id) { return SlipKinds()[id]; }

    // A slip of the kind with its header fields and lines; the partner is the kind's vendor or
    // customer unless fields name another CUSFACID.
    void seed(SlipKind::Id id, const QString& no, const QString& date, QVariantMap fields,
              std::initializer_list<SeedLine> lines) {
        const SlipKind& k = kind(id);
        // Without an explicit CUSFACID the partner follows the kind: vendor kinds get 100/F001 and
        // the others get 201/C001. A caller naming another CUSFACID must also give its CUSFACNO.
        if (!fields.contains("CUSFACID")) {
            fields.insert("CUSFACID", k.vendor ? 100 : 201);
            fields.insert("CUSFACNO", k.vendor ? "F001" : "C001");
        }
        // The number and date are written last, so they replace any same-named keys in fields.
        fields.insert(k.noField, no);
        fields.insert(k.dateField, date);
        QStringList names, marks;
        BoundParams params;
        // One pass builds the column names, the ":KEY" placeholders and the bound values together,
        // so all three stay in the same order.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            names << it.key();
            marks << ":" + it.key();
            params.emplace_back(it.key(), it.value());
        }
        exec("INSERT INTO " + k.header + " (" + names.join(",") + ") VALUES (" + marks.join(",") +
                 ")",
             params);
        // Each line binds Q and P twice, so QTYU equals QTY and PRICEU equals PRICE. The unit is
        // always '個', and goods 10 gets "G10" and "規格10".
        for (const SeedLine& l : lines)
            exec("INSERT INTO " + k.lines + " (" + k.noField +
                     ", GOODSID, GOODSNO, GOODSNAME, FORMATA, UNIT, QTYU, PRICEU, DISCOUNT, NOTE, "
                     "QTY, PRICE) VALUES (:NO, :G, :GNO, :GNAME, :FORMAT, '個', :Q, :P, :D, :N, "
                     ":Q, :P)",
                 {{"NO", no},
                  {"G", l.goodsId},
                  {"GNO", "G" + QString::number(l.goodsId)},
                  {"GNAME", l.goodsId == 10 ? "墊片" : "螺絲"},
                  {"FORMAT", "規格" + QString::number(l.goodsId)},
                  {"Q", l.qty},
                  {"P", l.price},
                  {"D", l.discount},
                  {"N", QString::fromUtf8(l.note)}});
    }

    CoreContext saved_;
    QString savedMoney_, savedQty_;
};
