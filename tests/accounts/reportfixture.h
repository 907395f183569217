// A small book of receivables for the account reports: salespeople 11 王業務 and 12 李業務;
// customers C001 (salesperson 11), C002 (salesperson 9, who does not exist) and C003 (none);
// documents are added per test with slip() and ret().
#pragma once

#include "startfixture.h"

class ReportFixture : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        // A skipped base setup leaves no database to insert into, so nothing more is done.
        if (::testing::Test::IsSkipped()) return;
        // Salesperson 9, given to C002, is deliberately left out of SALES.
        exec("INSERT INTO SALES (SALESID, NAMEA) VALUES (11, '王業務'), (12, '李業務')");
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, SALESID, NOTE, MARKSTOP) VALUES "
            "(201, 'C001', '客戶甲', 11, '月底對帳', 'False'), (202, 'C002', '客戶乙', 9, '', "
            "'False'), (203, 'C003', '客戶丙', NULL, '', 'False'), (301, 'F001', '廠商甲', NULL, "
            "'', 'False')");
        // The program-wide context points at this database with today fixed, and TearDown puts
        // back a null database and the real clock so later tests are not affected.
        ProgramContext().database = db_.get();
        ProgramContext().today = [] { return QDate(2006, 1, 20); };  // 095/01/20
    }
    void TearDown() override {
        ProgramContext().database = nullptr;
        ProgramContext().today = [] { return QDate::currentDate(); };
        StartFixture::TearDown();
    }

    // Goods 901 G1, 902 G2, ... named in turn, plain goods all.
    void addGoods(std::initializer_list<const char*> names) {
        // Ids start at 901 and the number is the id less 900, so {"a", "b"} gives 901 G1 and 902
        // G2.
        int id = 901;
        for (const char* name : names) {
            exec(
                "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE) VALUES (:I, :N, :M, "
                "'N')",
                {{"I", id},
                 {"N", QStringLiteral("G%1").arg(id - 900)},
                 {"M", QString::fromUtf8(name)}});
            ++id;
        }
    }

    // Defaults give a finished document of customer 201 with way "C" and salesperson 11; salesId
    // is a QVariant so a test can store a null.
    struct Doc {
        QString no, date;
        int cus = 201;
        QString way = "C";
        double moneyA = 0, tax = 0, discount = 0, tMoney = 0, okMoney = 0;
        QString finish = "Y";
        QVariant salesId = 11;
    };
    // The three kinds of document share one insert and differ only in table, number, date and way
    // column names.
    void slip(const Doc& d) { add("OUTDATA", "OUTNO", "OUTDATE", "GETWAY", d); }
    void ret(const Doc& d) { add("OUTDATB", "OUTBNO", "OUTBDATE", "PAYWAY", d); }
    void receiving(const Doc& d) { add("INDATA", "INNO", "INDATE", "PAYWAY", d); }
    void line(const QString& table, const QString& noField, const QString& no, const QString& goods,
              double qty, double price, double discount = 100, double qtyU = 0, double priceU = 0,
              double cost = 0) {
        exec("INSERT INTO " + table + " (" + noField +
                 ", GOODSNO, GOODSNAME, QTY, PRICE, DISCOUNT, QTYU, PRICEU, GOODSCOST, UNIT) "
                 "VALUES (:NO, :G, :G, :Q, :P, :D, :QU, :PU, :C, '個')",
             {{"NO", no},
              {"G", goods},
              {"Q", qty},
              {"P", price},
              {"D", discount},
              {"QU", qtyU ? qtyU : qty},
              {"PU", priceU ? priceU : price},
              {"C", cost}});
    }

  private:
    void add(const QString& table, const QString& noField, const QString& dateField,
             const QString& wayField, const Doc& d) {
        // The partner's number is read from CUSFAC so the document carries both its id and its
        // number.
        const QString cusNo =
            scalar("SELECT CUSFACNO FROM CUSFAC WHERE CUSFACID = :C", {{"C", d.cus}}).toString();
        // Only OUTDATA has YM, filled from the first six characters of the date, e.g. "095/01/15"
        // gives "095/01".
        const QString ym = table == "OUTDATA" ? ", YM" : "";
        // Both OUT tables carry a salesperson; INDATA does not.
        const bool sales = table.startsWith("OUT");
        BoundParams params = {{"NO", d.no},      {"DT", d.date},    {"C", d.cus},
                              {"CN", cusNo},     {"W", d.way},      {"M", d.moneyA},
                              {"T", d.tax},      {"D", d.discount}, {"TM", d.tMoney},
                              {"OK", d.okMoney}, {"F", d.finish}};
        if (sales) params.emplace_back("S", d.salesId);
        if (!ym.isEmpty()) params.emplace_back("YM", d.date.left(6));
        // Optional columns and their placeholders are appended in the same order, SALESID before
        // YM, so the two lists stay aligned.
        exec("INSERT INTO " + table + " (" + noField + ", " + dateField + ", CUSFACID, CUSFACNO, " +
                 wayField + ", MONEYA, TAX, DISCOUNT, TMONEY, OKMONEY, FINISH" +
                 (sales ? ", SALESID" : "") + ym +
                 ") VALUES (:NO, :DT, :C, :CN, :W, :M, :T, :D, :TM, :OK, :F" +
                 (sales ? ", :S" : "") + (ym.isEmpty() ? "" : ", :YM") + ")",
             params);
    }
};
