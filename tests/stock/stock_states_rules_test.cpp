// Goods states, the count list and the consignment count without a window: the thresholds and
// their checks, the classification of stock rows from their net sales in the period, the state
// write-back, the count list's differences and total, and the consignment carry between periods.
#include <gtest/gtest.h>

#include "borrowfixture.h"
#include "stock/borrowlend/lendstockrules.h"
#include "stock/count/recountlistrules.h"
#include "stock/count/recountrules.h"
#include "stock/goodsstate/goodsstaterules.h"

namespace {

TGoodsStateSettings Thresholds() {
    TGoodsStateSettings s;
    // 暢銷 >= 100; 50 <= 普通 < 100; 10 <= 滯銷 < 50; 呆料 < 10; 停用 idle >= 30 and stock <= 5;
    // a period of 30 days.
    s.edit = {"100", "50", "10", "10", "100", "50", "30", "30", "5"};
    return s;
}

TEST(GoodsStateSettings, TheFirstFailingCheckGivesItsMessageAndBox) {
    struct Case {
        int box;  // EditW<box> takes the text
        const char* text;
        const char* message;
        int focus;
    } cases[] = {
        {9, "", "輸入條件不允許空白!!!!", 1},
        {1, "50", "普通條件上限不能超過暢銷條件下限!!!!", 5},  // EditW5 60 > EditW1 50 below
        {2, "120", "普通條件上限小於普通條件下限!!!!", 2},
        {6, "60", "滯銷條件上限不能超過普通條件下限!!!!", 6},
        {3, "60", "滯銷條件上限小於滯銷條件下限!!!!", 3},
        {4, "20", "呆料條件上限不能超過滯銷條件下限!!!!", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TGoodsStateSettings s = Thresholds();
        s.edit[c.box - 1] = c.text;
        if (c.box == 1) s.edit[4] = "60";
        const TSettingsRefusal r = CheckStateSettings(s);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.focusBox, c.focus);
    }
    EXPECT_FALSE(CheckStateSettings(Thresholds()));
    // A period of no day cannot be averaged over.
    TGoodsStateSettings zero = Thresholds();
    zero.edit[6] = "0";
    EXPECT_FALSE(CheckStateSettings(zero));
    EXPECT_EQ(CheckSettingsForEvaluation(zero).focusBox, 7);
}

TEST(GoodsStateDates, PeriodStartsAndDayCountsAcrossMonthsYearsAndLeapDays) {
    EXPECT_EQ(RocPeriodStart("97/03/01", 2), "097/02/29");
    EXPECT_EQ(RocPeriodStart("99/03/01", 2), "099/02/28");
    EXPECT_EQ(RocPeriodStart("99/03/10", 15), "099/02/24");
    EXPECT_EQ(RocPeriodStart("114/11/05", 1), "114/11/05");
    EXPECT_EQ(RocDaysBetween("98/12/31", "99/01/01"), 2);
    EXPECT_EQ(RocDaysBetween("113/12/31", "114/01/01"), 2);  // three-digit years read alike
    EXPECT_EQ(RocDaysBetween("114/11/05", "114/11/05"), 1);
    EXPECT_FALSE(ReadRocDate("").isValid());
    EXPECT_FALSE(ReadRocDate("114/13/01").isValid());
}

TEST(GoodsStateClassification, BoundsGapsAndClearedCheckBoxes) {
    const TGoodsStateSettings s = Thresholds();
    struct Case {
        double v;
        int idle;
        double stock;
        const char* state;
    } cases[] = {
        {100, 0, 0, "暢銷"},  {99.9, 0, 0, "普通"}, {50, 0, 0, "普通"}, {49, 0, 0, "滯銷"},
        {10, 0, 0, "滯銷"},   {9, 29, 9, "呆料"},   {9, 30, 6, "呆料"}, {9, 30, 5, "停用"},
        {9, 30, 5.5, "呆料"},  // the stock rounds halves to even: 6 > 5
        {9, 30, 4.5, "停用"},  // 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        SCOPED_TRACE(c.stock);
        EXPECT_EQ(ClassifyGoodsState(s, c.v, c.idle, c.stock, "False"), c.state);
    }
    // 普通 ends below 80 while 暢銷 starts at 100: 90 falls in the gap.
    TGoodsStateSettings gap = s;
    gap.edit[4] = "80";
    EXPECT_EQ(ClassifyGoodsState(gap, 90, 0, 0, "False"), "");
    // V equal to 呆料's bound and below 滯銷's: no state.
    TGoodsStateSettings below = s;
    below.edit[2] = "20";
    EXPECT_EQ(ClassifyGoodsState(below, 10, 0, 0, "False"), "");
    TGoodsStateSettings cleared = s;
    cleared.check[0] = false;
    EXPECT_EQ(ClassifyGoodsState(cleared, 150, 0, 0, "滯銷"), "滯銷");
}

// Sales of the stock fixture's goods around 114/11/05, the day the fixture runs on.
class GoodsStateSales : public StockFixture<TRecountRules> {
  protected:
    void SeedRows() override {
        StockFixture<TRecountRules>::SeedRows();
        sale("S1", "114/10/10", 11, 100);  // within the 30 days
        sale("S2", "114/11/05", 11, 30);   // today
        sale("S3", "114/10/01", 11, 500);  // before the period
        ret("B1", "114/11/01", 11, 10);
        sale("S4", "114/11/02", 10, 60);
        sale("S5", "114/11/03", 12, 1);
        exec("UPDATE STOCK SET INDATE = '114/11/01' WHERE GOODSID = 12");
        exec(
            "UPDATE STOCK SET INDATE = '114/09/01', STOCKQTY = 3 WHERE GOODSID = 10 AND "
            "STOREID = 1");
    }
    void sale(const char* no, const char* date, int goods, double qty) {
        exec("INSERT INTO OUTDATA (OUTNO, OUTDATE, FINISH) VALUES (:N, :D, 'N')",
             {{"N", no}, {"D", date}});
        exec("INSERT INTO OUTDATAS (OUTNO, GOODSID, QTY) VALUES (:N, :G, :Q)",
             {{"N", no}, {"G", goods}, {"Q", qty}});
    }
    void ret(const char* no, const char* date, int goods, double qty) {
        exec("INSERT INTO OUTDATB (OUTBNO, OUTBDATE) VALUES (:N, :D)", {{"N", no}, {"D", date}});
        exec("INSERT INTO OUTDATBS (OUTBNO, GOODSID, QTY) VALUES (:N, :G, :Q)",
             {{"N", no}, {"G", goods}, {"Q", qty}});
    }
    TStateEvaluation evaluate(int goods, const QString& indate, double stock) {
        return EvaluateGoodsState(*db_, Thresholds(), indate, goods, stock, "False",
                                  QDate(2025, 11, 5), HasRetailSales(*db_));
    }
};

TEST_F(GoodsStateSales, EachRowIsClassifiedFromItsNetSalesInThePeriod) {
    // 130 sold less 10 returned over 30 days, the sale before the period left out.
    const TStateEvaluation well = evaluate(11, "", 10);
    EXPECT_DOUBLE_EQ(well.sumQty, 120);
    EXPECT_EQ(well.idleDays, 0);
    EXPECT_EQ(well.periodDays, 30);
    EXPECT_EQ(well.finnum, "120.0000");
    EXPECT_EQ(well.state, "暢銷");
    EXPECT_EQ(evaluate(10, "", 5).state, "普通");
    // In four days before today: the window and the period start at the in-date (R = D = 5).
    const TStateEvaluation late = evaluate(12, "114/11/01", 3);
    EXPECT_EQ(late.idleDays, 5);
    EXPECT_EQ(late.periodDays, 5);
    EXPECT_EQ(late.finnum, "6.0000");
    EXPECT_EQ(late.state, "呆料");
    // No sale, in-date long ago: 停用 with little stock, 呆料 with more; a two-digit year reads.
    EXPECT_EQ(evaluate(90, "114/09/01", 3).state, "停用");
    EXPECT_EQ(evaluate(90, "114/09/01", 8).state, "呆料");
    EXPECT_EQ(evaluate(90, "99/09/01", 3).idleDays,
              QDate(2010, 9, 1).daysTo(QDate(2025, 11, 5)) + 1);
    // Ten sold in the period: 滯銷.
    sale("S6", "114/11/04", 90, 10);
    EXPECT_EQ(evaluate(90, "", 0).state, "滯銷");
}

TEST_F(GoodsStateSales, WrittenStatesAreListedAsPresentAndLeaveTheStoppedMarkAlone) {
    WriteGoodsStates(*db_, {{1, 11, "暢銷"}, {1, 10, "普通"}}, "114/11/05");
    WriteGoodsStates(*db_, {{1, 11, "滯銷"}}, "114/11/05");  // replaces, one row a stock row
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODSTATEEVAL").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS WHERE STOPMARK <> 'False'").toInt(), 0);

    auto list = [this](const TStateConditions& c) {
        BoundParams p;
        auto q = OpenBound(*db_, GoodsStateListSql(c, p) + GoodsStateOrder(), p);
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next())
            rows << q->FieldByName("GoodsNo")->AsString() + "@" +
                        q->FieldByName("StoreID")->AsString() + ":" +
                        q->FieldByName("StopMark")->AsString();
        return rows.join(' ');
    };
    TStateConditions c;
    c.range = TStateRange::GoodsNoRange;
    c.from = "G";
    c.to = "G99";
    EXPECT_EQ(list(c), "G10@1:普通 G11@1:滯銷 G11@2:False G12@1:False");  // never G90, a gift
    c.stateFrom = "普通";
    c.stateTo = "滯銷";  // 普通, 暢銷, 滯銷 in the list's order
    EXPECT_EQ(list(c), "G10@1:普通 G11@1:滯銷");
    c.stateFrom = c.stateTo = kAllStates;
    c.storePos1 = c.storePos2 = 2;
    c.storeId1 = c.storeId2 = 2;
    EXPECT_EQ(list(c), "G11@2:False");
    c.storePos1 = 0;
    c.storeId1 = 999;  // "全部倉庫" at one end: no warehouse lies between
    EXPECT_EQ(list(c), "");
    // Names and numbers chosen one by one, a quote among them, bound.
    TStateConditions names;
    names.names = {"螺絲", "墊片", "it's"};
    EXPECT_EQ(list(names), "G10@1:普通 G11@1:滯銷 G11@2:False");
    names.range = TStateRange::GoodsNoList;
    names.names = {"G12", "x' OR '1'='1"};
    EXPECT_EQ(list(names), "G12@1:False");
    names.selectedGoodsNos = {"G11"};  // the print of selected rows: every warehouse of it
    EXPECT_EQ(list(names), "G11@1:滯銷 G11@2:False");
}

// Two counts of warehouse 1 and one of warehouse 2, one line never counted.
class CountList : public StockFixture<TRecountRules> {
  protected:
    void SeedRows() override {
        StockFixture<TRecountRules>::SeedRows();
        exec("UPDATE GOODS SET GOODSCOST = 12.5, FORMATA = 'M3' WHERE GOODSID = 11");
        exec("UPDATE GOODS SET GOODSCOST = 100 WHERE GOODSID = 10");
        exec("UPDATE GOODS SET GOODSCOST = 7, STOPMARK = 'True' WHERE GOODSID = 12");
        exec("INSERT INTO GOODTYPE (GOODSID, TYPEA) VALUES (11, '五金零件'), (10, '電器')");
        exec(
            "INSERT INTO RECOUNT (RECOUNTNO, STOREID, STORENAME) VALUES ('R1', 1, '主倉庫'), "
            "('R2', 1, '主倉庫'), ('R3', 2, '分倉')");
        line("R1", 11, "螺絲", 10, 7.5, "A架");
        line("R1", 10, "墊片", 5, QVariant(), "B架");
        line("R1", 12, "螺帽", 3, 4, "A架");
        line("R2", 10, "墊片", 5, 6.25, "B架");
        line("R3", 11, "螺絲", 0, 2, "A架");
    }
    void line(const char* no, int goods, const char* name, double stock, const QVariant& counted,
              const char* place) {
        exec(
            "INSERT INTO RECOUNTS (RECOUNTNO, GOODSID, GOODSNO, GOODSNAME, STOCKQTY, RECOUNTQTY, "
            "WHEREA) SELECT :N, GOODSID, GOODSNO, :M, :S, :C, :P FROM GOODS WHERE GOODSID = :G",
            {{"N", no}, {"G", goods}, {"M", name}, {"S", stock}, {"C", counted}, {"P", place}});
    }
    static QString show(const std::vector<TCountListRow>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.recountNo + "/" + r.nameWithFormat() + "/" + r.typeA + "/" +
                       (r.diffQty.isNull() ? "-" : QString::number(r.diffQty.toDouble())) + "/" +
                       (r.diffAmount.isNull() ? "-" : QString::number(r.diffAmount.toDouble()));
        return out.join(' ');
    }
};

TEST_F(CountList, DifferencesAtCostWithNeverCountedLinesAddingNothing) {
    TCountListConditions c;
    c.storeName = "主倉庫";
    const auto rows = ReadCountList(*db_, c, false);
    // Stopped goods are left out; decimals of the difference are kept.
    EXPECT_EQ(show(rows), "R1/墊片/電器/-/- R2/墊片/電器/1.25/125 R1/螺絲M3/五金零件/-2.5/-31.25");
    EXPECT_DOUBLE_EQ(CountListTotal(rows), 93.75);
    c.includeStopped = true;
    EXPECT_DOUBLE_EQ(CountListTotal(ReadCountList(*db_, c, false)), 93.75 + 7);

    struct Case {
        const char* name;
        std::function<void(TCountListConditions&)> set;
        bool sheet;
        const char* rows;
    } cases[] = {
        {"type prefix, goods without a type row left out", [](auto& c) { c.typeText = "五金"; },
         false, "R1/螺絲M3/五金零件/-2.5/-31.25"},
        {"number range",
         [](auto& c) {
             c.noFrom = "R2";
             c.noTo = "R2";
         },
         false, "R2/墊片/電器/1.25/125"},
        {"name prefix in the listing", [](auto& c) { c.goodsName = "螺"; }, false,
         "R1/螺絲M3/五金零件/-2.5/-31.25"},
        {"name as typed on the sheet", [](auto& c) { c.goodsName = "螺"; }, true, ""},
        {"the sheet lists every warehouse, by count", [](auto&) {}, true,
         "R1/墊片/電器/-/- R1/螺絲M3/五金零件/-2.5/-31.25 R2/墊片/電器/1.25/125 "
         "R3/螺絲M3/五金零件/2/25"},
        {"storage place", [](auto& c) { c.place = "B架"; }, false,
         "R1/墊片/電器/-/- R2/墊片/電器/1.25/125"},
        {"a quote in the type text", [](auto& c) { c.typeText = "'"; }, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TCountListConditions x;
        x.storeName = "主倉庫";
        k.set(x);
        EXPECT_EQ(show(ReadCountList(*db_, x, k.sheet)), k.rows);
    }
}

// Lendings to customer C001 of goods G11 and G40 over two count periods.
class ConsignmentCount : public BorrowFixture<TLendRules> {
  protected:
    void SeedRows() override {
        BorrowFixture<TLendRules>::SeedRows();
        lend("L1", "114/10/05", "G11", "螺絲", 10);
        lend("L2", "114/11/03", "G11", "螺絲", 3);
        giveBack("R1", "L2", "114/11/20", "G11", 1);
        lend("L3", "114/11/04", "G40", "紙巾", 2);
        giveBack("R2", "L3", "114/11/05", "G40", 2);
    }
    void lend(const char* no, const char* date, const char* goods, const char* name, double q) {
        exec("INSERT INTO LEND (LENDNO, LENDDATE, CUSFACNO, FINISH) VALUES (:N, :D, 'C001', 'Y')",
             {{"N", no}, {"D", date}});
        exec("INSERT INTO LENDS (LENDNO, GOODSNO, GOODSNAME, QTY) VALUES (:N, :G, :M, :Q)",
             {{"N", no}, {"G", goods}, {"M", name}, {"Q", q}});
    }
    void giveBack(const char* no, const char* lendNo, const char* date, const char* goods,
                  double q) {
        exec("INSERT INTO LENDR (LENDRNO, LENDNO, LENDBDATE, FINISH) VALUES (:N, :L, :D, 'Y')",
             {{"N", no}, {"L", lendNo}, {"D", date}});
        exec("INSERT INTO LENDRS (LENDRNO, GOODSNO, QTY) VALUES (:N, :G, :Q)",
             {{"N", no}, {"G", goods}, {"Q", q}});
    }
    void run(const char* start, const char* end, bool history = true) {
        TLendStockRun r;
        r.customer = "C001";
        r.start = start;
        r.end = end;
        r.history = history;
        ComputeLendStockAll(*db_, r);
    }
    QString row(const char* end, const char* goods) {
        auto q =
            OpenBound(*db_,
                      "SELECT GOODSNAME, LOWERQTY, THISQTY, THISRETURN, LENDTOTAL, "
                      "STOCKTCKING, TURNOUT FROM LENDSTOCK WHERE STOPDATE = :E AND GOODSNO = :G",
                      {{"E", end}, {"G", goods}});
        if (q->IsEmpty()) return "none";
        QStringList v;
        for (int i = 0; i < q->Fields().Count(); ++i) v << q->Fields()[i]->AsString();
        return v.join(',');
    }
};

TEST_F(ConsignmentCount, BalancesCarryFromOnePeriodToTheNextLessWhatWasTurnedOut) {
    run("114/10/01", "114/10/31");
    EXPECT_EQ(row("114/10/31", "G11"), "螺絲,0,10,0,10,,");  // a first period carries nothing
    EXPECT_EQ(row("114/10/31", "G40"), "none");              // not lent up to the period's end
    // The count typed: 6 found, 4 turned out.
    exec("UPDATE LENDSTOCK SET STOCKTCKING = 6, TURNOUT = 4");
    run("114/11/01", "114/11/30");
    EXPECT_EQ(row("114/11/30", "G11"), "螺絲,6,3,1,8,,");
    EXPECT_EQ(row("114/11/30", "G40"), "紙巾,0,2,2,0,,");  // history: every goods gets a row
    // Computed again after a rename and a late lending: typed figures stay, the name follows.
    exec("UPDATE LENDS SET GOODSNAME = '螺絲釘' WHERE LENDNO = 'L1'");
    lend("L4", "114/10/20", "G11", "螺絲釘", 5);
    run("114/10/01", "114/10/31");
    EXPECT_EQ(row("114/10/31", "G11"), "螺絲釘,0,15,0,15,6,4");
    EXPECT_EQ(LastLendStockStop(*db_, "C001"), "114/11/30");
    // The sheet of the latest period, with the goods' prices.
    exec("UPDATE GOODS SET PRICE2 = 8, PRICE3 = 12 WHERE GOODSNO = 'G11'");
    const TLendSheetData sheet = ReadLendSheet(*db_, QString(), QString(), true, true);
    ASSERT_EQ(sheet.customers.size(), 1u);
    EXPECT_EQ(sheet.customers[0].value("CORP").toString(), "好客商店");
    ASSERT_EQ(sheet.rows.size(), 2u);  // G40 carried 0 but lent 2 in the period
    EXPECT_EQ(sheet.rows[0].value("GOODSNO").toString(), "G11");
    EXPECT_EQ(sheet.rows[0].value("PRICE2").toDouble(), 8);
    EXPECT_EQ(sheet.rows[0].value("PRICE3").toDouble(), 12);
    EXPECT_EQ(sheet.rows[0].value("STOPDATE").toString(), "114/11/30");

    EXPECT_EQ(DeleteLendStockPeriod(*db_, "c001", "114/11/01", "114/11/30"), 2);
    EXPECT_EQ(row("114/11/30", "G11"), "none");
    EXPECT_EQ(row("114/10/31", "G11"), "螺絲釘,0,15,0,15,6,4");
}

TEST_F(ConsignmentCount, WithoutHistoryGoodsWhoseLendingsCancelOutGetNoRow) {
    run("114/11/01", "114/11/30", false);
    EXPECT_EQ(row("114/11/30", "G11"), "螺絲,0,3,1,2,,");
    EXPECT_EQ(row("114/11/30", "G40"), "none");
}

using StateTablesUpgrade = StartFixture;

TEST_F(StateTablesUpgrade, AnOlderDatabaseGainsTheStateAndConsignmentTables) {
    for (const char* t : {"GOODSTATE", "GOODSTATEEVAL", "LENDSTOCK"}) {
        exec(QStringLiteral("DROP TABLE %1").arg(t));
        exec("DELETE FROM zelvar_fields WHERE tbl = :T", {{"T", t}});
        exec("DELETE FROM zelvar_indexes WHERE tbl = :T", {{"T", t}});
    }
    exec("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME) VALUES (501, 'K1', '舊')");
    SchemaRegistry::Upgrade(*db_);
    EXPECT_EQ(rows("SELECT State, StateName FROM GOODSTATE ORDER BY State"),
              "1|暢銷|\n2|普通|\n3|滯銷|\n4|呆料|\n5|停用|\n");
    EXPECT_EQ(count("GOODSTATEEVAL"), 0);
    EXPECT_EQ(count("LENDSTOCK"), 0);
    EXPECT_EQ(count("GOODS WHERE GOODSNO = 'K1'"), 1);
}

TEST(ConsignmentDates, TypedDatesOfTwoOrThreeYearDigitsAreStoredPadded) {
    EXPECT_EQ(LendStockDate(" 97/01/05"), "097/01/05");
    EXPECT_EQ(LendStockDate("114/11/30"), "114/11/30");
    EXPECT_EQ(LendStockDate("   /  /  "), "");
    EXPECT_EQ(LendStockDate("114/02/30"), "");
}

}  // namespace
