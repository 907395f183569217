// Customers and vendors on a temporary installation for the labels and the conditional list:
// salespeople 1 "王業務" and 2 "李業務", grades A and B, and five partners:
//
//   no    corp      area    sales grade stop   bad    address            way owes/limit
//   C001  大華公司   A       1     A     False  False  台北市信義路1號     C   10/100
//   C002  小林商行   B       2     B     True   False  台中市台北路2號     C   0/100
//   C003  孤兒行     A       9     A     False  False  O'Hare St 5        C   0/100   (no SALES
//   row) F001  永興       O'Hare  2     A     null   True   台北市中山路3號     M   200/100 F002
//   遠東       A       1     B     True   False  高雄市台北街        C   0/100
#pragma once

#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "startfixture.h"

class PartnersFixture : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        for (const char* t : {"SALES", "CFCLASS", "CUSFAC"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        exec("INSERT INTO SALES (SALESID, NAMEA) VALUES (1, '王業務'), (2, '李業務')");
        exec("INSERT INTO CFCLASS (CLASSNO, CLASSNAME) VALUES ('A', '甲等'), ('B', '乙等')");
        partner(1, "C001", "大華公司", "A", 1, "A", "False", "False", "台北市信義路1號", "C", 10);
        partner(2, "C002", "小林商行", "B", 2, "B", "True", "False", "台中市台北路2號", "C", 0);
        partner(3, "C003", "孤兒行", "A", 9, "A", "False", "False", "O'Hare St 5", "C", 0);
        partner(4, "F001", "永興", "O'Hare", 2, "A", QVariant(), "True", "台北市中山路3號", "M",
                200);
        partner(5, "F002", "遠東", "A", 1, "B", "True", "False", "高雄市台北街", "C", 0);
        exec(
            "UPDATE COMPANY SET COMPNAME = '範例公司', ADDRESS1 = '新竹市光復路9號' "
            "WHERE COMPID = '001'");
        saved_ = ProgramContext();
        ProgramContext().database = db_.get();
        LoginCompID = QStringLiteral("001");
    }
    void TearDown() override {
        ProgramContext() = saved_;
        StartFixture::TearDown();
    }

    void partner(int id, const char* no, const char* corp, const char* area, int sales,
                 const char* grade, const QVariant& stop, const char* bad, const char* address,
                 const char* way, double owes) {
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, NAMEA, AREA, SALESID, CLASSNO, "
            "MARKSTOP, MARKBAD, ADDRESS, GETWAY, NOWMONEY, MAXMONEY, UNIFORM, PROFESS) VALUES "
            "(:ID, :NO, :CORP, :NAMEA, :AREA, :S, :G, :STOP, :BAD, :ADDR, :WAY, :OWES, 100, "
            ":UNIFORM, :TRADE)",
            {{"ID", id},
             {"NO", QString::fromUtf8(no)},
             {"CORP", QString::fromUtf8(corp)},
             {"NAMEA", QStringLiteral("負責%1").arg(id)},
             {"AREA", QString::fromUtf8(area)},
             {"S", sales},
             {"G", QString::fromUtf8(grade)},
             {"STOP", stop},
             {"BAD", QString::fromUtf8(bad)},
             {"ADDR", QString::fromUtf8(address)},
             {"WAY", QString::fromUtf8(way)},
             {"OWES", owes},
             {"UNIFORM", QStringLiteral("1234567%1").arg(id)},
             {"TRADE", id % 2 ? QStringLiteral("零售") : QStringLiteral("批發")}});
    }

    CoreContext saved_;
};
