// The retail slip without a window: amounts and their even rounding, goods and content lines,
// member and tax-inclusive prices, tenders and change, completion with its stock, same-day
// edits, deletion, and a failure at any write of a save or delete.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>

#include "core/dravdberrreg.h"
#include "platform/devices/devices.h"
#include "platform/text/big5.h"
#include "retail/till/receipt.h"
#include "retailfixture.h"
#include "stock/recalc/recalcrules.h"

namespace {

using SaleRules = RetailFixture;

TEST(EvenRounding, HalvesGoToTheEvenNeighbour) {
    for (const auto& [x, rounded] :
         {std::pair{2.5, 2.0}, std::pair{3.5, 4.0}, std::pair{-2.5, -2.0}, std::pair{10.5, 10.0},
          std::pair{0.5, 0.0}, std::pair{2.6, 3.0}, std::pair{0.1 + 0.2 + 2.2, 2.0}})
        EXPECT_EQ(EvenRound(x), rounded) << x;
    EXPECT_EQ(RetailLineAmount(1, 2.5, 100), 2);
    EXPECT_EQ(RetailLineAmount(3, 1.5, 100), 4);  // 4.5
    EXPECT_EQ(RetailSlipTotal(90, 5, 1000), 945);
    EXPECT_EQ(RetailSlipTotal(100, 5, 210), 220);  // 220.5
}

TEST_F(SaleRules, ANewSlipTakesTheDefaultsAndABarCodeItsPrice) {
    signIn();
    ASSERT_TRUE(sale_->NewSale());
    const TSale& s = sale_->sale();
    EXPECT_EQ(s.no.size(), 9);
    EXPECT_EQ(s.discount, 100);
    EXPECT_EQ(s.tax, 0);
    EXPECT_FALSE(s.member);
    EXPECT_EQ(s.storeId, 1);
    EXPECT_EQ(sale_->FindGoods("G1"), 11);
    EXPECT_EQ(sale_->FindGoods("G9"), 0);          // unknown: the picker opens
    EXPECT_EQ(sale_->FindGoodsInStore("P1"), 14);  // a package valid today
    exec("UPDATE GOODS SET OVERDATE = '114/11/04' WHERE GOODSID = 14");
    EXPECT_EQ(sale_->FindGoodsInStore("P1"), 0);
    exec("UPDATE GOODS SET STOPMARK = 'True' WHERE GOODSID = 12");
    EXPECT_EQ(sale_->FindGoodsInStore("G2"), 0);
    exec("UPDATE SYSTEMS SET STOPP = 'Y'");
    EXPECT_EQ(sale_->FindGoodsInStore("G2"), 12);
    sale_->AddGoods(11);
    EXPECT_EQ(s.lines[0].price, 100);
    EXPECT_EQ(s.lines[0].qty, 1);
    sale_->SetMember(true);
    EXPECT_EQ(s.lines[0].price, 90);
    sale_->AddGoods(12);
    EXPECT_EQ(s.lines[1].price, 45);  // the member price from now on
    EXPECT_EQ(s.moneyA, 135);
}

// A package sold twice brings its content twice over, at no amount; the content cannot be
// changed or deleted on its own and goes with its package.
TEST_F(SaleRules, PackagesBringTheirContentLines) {
    signIn();
    ASSERT_TRUE(sale_->NewSale());
    sale_->AddGoods(14);
    ASSERT_TRUE(sale_->SetLineQty(0, 2));
    sale_->AddGoods(15);
    auto lines = [&] {
        QStringList all;
        for (const TSaleLine& l : sale_->sale().lines)
            all << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(l.goodsNo)
                       .arg(l.qty)
                       .arg(l.price)
                       .arg(l.moneyA)
                       .arg(l.note)
                       .arg(l.sq2);
        return all;
    };
    EXPECT_EQ(lines(),
              (QStringList{"P1 2 220 440  1", "G1 4 0 0 特賣內容 0", "G2 2 0 0 特賣內容 0",
                           "F1 1 100 100  1", "G1 1 0 0 特賣內容 0", "G2 1 0 0 贈品內容 0"}));
    EXPECT_EQ(sale_->sale().lines[1].goodsCost, 55);  // the package's cost of its content
    EXPECT_EQ(sale_->sale().lines[5].goodsCost, 28);
    EXPECT_FALSE(sale_->SetLineQty(1, 9));
    EXPECT_FALSE(sale_->SetLinePrice(2, 9));
    EXPECT_FALSE(sale_->DeleteLine(4));
    sale_->SetMember(true);  // the content keeps no price
    EXPECT_EQ(sale_->sale().lines[1].price, 0);
    ASSERT_TRUE(sale_->DeleteLine(0));
    EXPECT_EQ(lines(),
              (QStringList{"F1 1 100 100  1", "G1 1 0 0 特賣內容 0", "G2 1 0 0 贈品內容 0"}));
    EXPECT_EQ(sale_->sale().moneyA, 100);
}

// Tenders: only cash gives change; too little is refused, as is a slip without salesperson.
TEST_F(SaleRules, TotalsChangeAndThePaymentCheck) {
    signIn();
    exec("UPDATE GOODS SET PRICE3 = 1000 WHERE GOODSID = 11");
    struct Case {
        double discount, tax;
        std::vector<std::pair<int, double>> tenders;
        double total, change;
        const char* refusal;
    };
    const Case cases[] = {
        {90, 5, {{1, 945}}, 945, 0, nullptr},
        {100, 0, {{1, 500}, {5, 600}}, 1000, 100, nullptr},
        {100, 0, {{5, 1200}}, 1000, 0, nullptr},
        {100, 0, {{0, 100}, {2, 300}, {1, 700}}, 1000, 100, nullptr},
        {100, 0, {{1, 300}, {4, 600}}, 1000, 0, "錯誤!收入金額少於總金額!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        ASSERT_TRUE(sale_->NewSale());
        sale_->AddGoods(11);
        sale_->SetDiscount(c.discount);
        sale_->SetTax(c.tax);
        for (const auto& [tender, amount] : c.tenders) sale_->SetTender(tender, amount);
        EXPECT_EQ(sale_->sale().moneyA, c.total);
        EXPECT_EQ(sale_->sale().change, c.change);
        prompts_.texts.clear();
        if (c.refusal) {
            sale_->SetSalesperson(7, "王小明");
            EXPECT_FALSE(sale_->Complete());
            EXPECT_EQ(prompts_.texts, QStringList{QString::fromUtf8(c.refusal)});
        } else {
            EXPECT_FALSE(sale_->Complete());
            EXPECT_EQ(prompts_.texts, QStringList{"尚未選擇銷售員!\r\n若不需選擇請至參數設定修改"});
            sale_->SetSalesperson(7, "王小明");
            EXPECT_TRUE(sale_->Complete());
            EXPECT_EQ(
                scalar("SELECT MONEY9 FROM RETAILS WHERE SALENO = :N", {{"N", sale_->sale().no}})
                    .toDouble(),
                c.change);
        }
        sale_->Cancel();
    }
}

// NaN and the infinities reach the rules only past the screens' filters, numbers beyond what a
// float field keeps straight from a box; each is refused with the field layer's text naming the
// box, the slip keeps what it had, and what is stored are the amounts typed before.
TEST_F(SaleRules, AmountsThatAreNoNumberOrTooLargeAreRefusedAndChangeNothing) {
    signIn();
    ringUp({"G1"});
    const struct {
        const char* caption;
        std::function<bool(double)> set;
    } setters[] = {
        {"現金金額", [&](double v) { return sale_->SetTender(1, v); }},
        {"折讓金額", [&](double v) { return sale_->SetTender(0, v); }},
        {"信用卡金額", [&](double v) { return sale_->SetTender(5, v); }},
        {"刷卡加％", [&](double v) { return sale_->SetCardSurcharge(v); }},
        {"折扣率", [&](double v) { return sale_->SetDiscount(v); }},
        {"稅率", [&](double v) { return sale_->SetTax(v); }},
        {"數量", [&](double v) { return sale_->SetLineQty(0, v); }},
        {"單價", [&](double v) { return sale_->SetLinePrice(0, v); }},
        {"折扣數", [&](double v) { return sale_->SetLinePercent(0, v); }},
    };
    const auto shown = [&] {
        const TSale& s = sale_->sale();
        const TSaleLine& l = s.lines[0];
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
            .arg(s.moneyA)
            .arg(s.change)
            .arg(s.discount)
            .arg(s.tax)
            .arg(s.cardSurcharge)
            .arg(s.tender[1])
            .arg(l.qty)
            .arg(l.price)
            .arg(l.percent);
    };
    const QString before = shown();
    const QString noNumber = QStringLiteral("「%1」必須是數字，請重新輸入!");
    const QString tooLarge = QStringLiteral("「%1」的數字太大，請重新輸入!");
    for (const auto& [bad, text] :
         {std::pair{std::nan(""), noNumber}, std::pair{HUGE_VAL, noNumber},
          std::pair{-HUGE_VAL, noNumber}, std::pair{1e300, tooLarge}, std::pair{-1e302, tooLarge},
          std::pair{1e15, tooLarge}, std::pair{-1e15, tooLarge}})
        for (const auto& s : setters) {
            SCOPED_TRACE(std::string(s.caption) + " " + std::to_string(bad));
            prompts_.texts.clear();
            EXPECT_FALSE(s.set(bad));
            EXPECT_EQ(prompts_.texts, QStringList{text.arg(s.caption)});
            EXPECT_EQ(shown(), before);
        }
    // Values each within the limit whose amount, total, change or card with its surcharge is
    // not are refused as well, naming what would be stored.
    const struct {
        std::function<bool()> set;
        const char* caption;
    } products[] = {
        {[&] { return sale_->SetLineQty(0, 1e13); }, "金額"},
        {[&] { return sale_->SetLinePrice(0, 9e14) && sale_->SetLinePercent(0, 200); }, "金額"},
        {[&] { return sale_->SetTax(9e14) && sale_->SetDiscount(1000); }, "總金額"},
        {[&] { return sale_->SetLineQty(0, -9e12) && sale_->SetTender(1, 9e14); }, "找零"},
        {[&] { return sale_->SetTender(5, 1e14) && sale_->SetCardSurcharge(1000); }, "加計金額"},
    };
    for (const auto& p : products) {
        SCOPED_TRACE(p.caption);
        prompts_.texts.clear();
        EXPECT_FALSE(p.set());
        EXPECT_EQ(prompts_.texts, QStringList{tooLarge.arg(p.caption)});
        sale_->SetLineQty(0, 1);
        sale_->SetLinePrice(0, 100);
        sale_->SetLinePercent(0, 100);
        sale_->SetDiscount(100);
        sale_->SetTax(0);
        sale_->SetCardSurcharge(0);
        for (int i = 0; i < kTenders; ++i) sale_->SetTender(i, i == 1 ? 100 : 0);
        EXPECT_EQ(shown(), before);
    }
    ASSERT_TRUE(sale_->Complete());
    EXPECT_EQ(rows("SELECT MONEYA, MONEY1, MONEY9, DISCOUNT, TAX FROM RETAILS"),
              "100|100|0|100|0|\n");
    EXPECT_EQ(rows("SELECT QTY, PRICE, PERCENT, MONEYA FROM RETAILSS"), "1|100|100|100|\n");
}

TEST_F(SaleRules, PricesWithTaxLoseAndRegainTheTax) {
    signIn();
    exec("UPDATE GOODS SET PRICE3 = 105 WHERE GOODSID = 11");
    ASSERT_TRUE(sale_->NewSale());
    sale_->AddGoods(11);
    EXPECT_FALSE(sale_->SetPricesWithTax(true));
    EXPECT_EQ(prompts_.texts, QStringList{"未輸入稅額,計算未稅單價動作被迫中止"});
    EXPECT_FALSE(sale_->PricesWithTax());
    sale_->SetTax(5);
    ASSERT_TRUE(sale_->SetPricesWithTax(true));
    EXPECT_EQ(sale_->sale().lines[0].price, 100);
    EXPECT_EQ(sale_->sale().moneyA, 105);
    ASSERT_TRUE(sale_->SetPricesWithTax(false));
    EXPECT_EQ(sale_->sale().lines[0].price, 105);
}

// Completion stamps the slip and lowers the stock of ordinary and assembled goods only; the
// return slip links the slip it replaces, and deleting it gives everything back.
TEST_F(SaleRules, CompletionMovesStockAndDeletionGivesItBack) {
    signIn();
    const QString before = tables({"RETAILS", "RETAILSS", "STOCK"});
    ringUp({"G1", "B1", "P1"});
    ASSERT_TRUE(sale_->Complete());
    const QString first = sale_->sale().no;
    EXPECT_EQ(rows("SELECT SALEDATE, SALETIME, TIMENO, SALENAME, SalesID, CUSTOMTYPE FROM RETAILS"),
              "114/11/05|14:30:05|14|王小明|7|False|\n");
    EXPECT_EQ(stock(11), 10 - 1 - 2);  // G1 sold, and two in the package
    EXPECT_EQ(stock(12), 10 - 1);
    EXPECT_EQ(stock(13), 10 - 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK WHERE GOODSID = 14").toInt(), 0);
    EXPECT_EQ(scalar("SELECT OUTDATE FROM STOCK WHERE GOODSID = 13").toString(), "114/11/05");
    EXPECT_EQ(rows("SELECT GOODSNO, SQ1, SQ2, SubNo FROM RETAILSS ORDER BY SQ1"),
              "G1|1|1|1|\nB1|2|1|2|\nP1|3|1|3|\nG1|4|0|4|\nG2|5|0|5|\n");

    ASSERT_TRUE(sale_->NewSale(first));  // 退換貨
    sale_->AddGoods(11);
    sale_->SetLineQty(0, -1);
    sale_->SetSalesperson(7, "王小明");
    ASSERT_TRUE(sale_->Complete());
    const QString second = sale_->sale().no;
    EXPECT_EQ(scalar("SELECT NEWSALENO FROM RETAILS WHERE SALENO = :N", {{"N", first}}).toString(),
              second);
    EXPECT_EQ(stock(11), 8);
    ASSERT_TRUE(sale_->Delete());
    EXPECT_TRUE(scalar("SELECT NEWSALENO FROM RETAILS WHERE SALENO = :N", {{"N", first}}).isNull());
    EXPECT_EQ(stock(11), 7);
    ASSERT_TRUE(sale_->Load(first));
    ASSERT_TRUE(sale_->Delete());
    EXPECT_EQ(tables({"RETAILS", "RETAILSS"}) +
                  rows("SELECT STOREID, GOODSID, STOCKQTY FROM STOCK ORDER BY STOREID, GOODSID"),
              before.section("STOCK:", 0, 0) + "1|1|20|\n1|11|10|\n1|12|10|\n1|13|10|\n");
}

// Answered No, the slip is stored unconfirmed: no stock moved, and its deletion gives none back.
// A slip of yesterday cannot be edited; it can be deleted.
TEST_F(SaleRules, UnconfirmedAndYesterdaysSlips) {
    signIn();
    ringUp({"G1"});
    prompts_.Answer(false);
    ASSERT_TRUE(sale_->Complete());
    EXPECT_EQ(scalar("SELECT COALESCE(SALEDATE, '-') FROM RETAILS").toString(), "-");
    EXPECT_EQ(stock(11), 10);
    prompts_.texts.clear();
    EXPECT_FALSE(sale_->Edit());
    EXPECT_EQ(prompts_.texts, QStringList{"非當日的零售單，不允許修改！"});
    ASSERT_TRUE(sale_->Delete());
    EXPECT_EQ(stock(11), 10);

    ringUp({"G2"});
    ASSERT_TRUE(sale_->Complete());
    ctx_.today = [] { return QDate(2025, 11, 6); };
    EXPECT_FALSE(sale_->Edit());
    ASSERT_TRUE(sale_->Delete());
    EXPECT_EQ(stock(12), 10);
    EXPECT_EQ(count("RETAILS") + count("RETAILSS"), 0);
}

// Edited on its day and saved again, a slip moves the stock by the difference only; a cancelled
// edit keeps the slip as it was stored.
TEST_F(SaleRules, ASameDayEditMovesStockOnceInTotal) {
    signIn();
    ringUp({"G1", "G2"});
    ASSERT_TRUE(sale_->Complete());
    const QString stored = tables({"RETAILS", "RETAILSS"});
    ASSERT_TRUE(sale_->Edit());
    sale_->DeleteLine(1);
    sale_->SetLineQty(0, 3);
    sale_->Cancel();
    EXPECT_EQ(sale_->sale().lines.size(), 2u);
    EXPECT_EQ(tables({"RETAILS", "RETAILSS"}), stored);
    ASSERT_TRUE(sale_->Edit());
    sale_->DeleteLine(1);
    sale_->SetLineQty(0, 3);
    sale_->SetTender(1, 300);
    ASSERT_TRUE(sale_->Complete());
    EXPECT_EQ(stock(11), 7);
    EXPECT_EQ(stock(12), 10);
    EXPECT_EQ(count("RETAILSS"), 1);
    // Saved again unconfirmed, it gives all of it back.
    ASSERT_TRUE(sale_->Edit());
    prompts_.Answer(false);
    ASSERT_TRUE(sale_->Complete());
    EXPECT_EQ(stock(11), 10);
}

// A slip being typed writes nothing and holds no lock: another workstation writes at once, and a
// cancel leaves everything as it was.
TEST_F(SaleRules, TypingHoldsNoLockAndCancelLeavesNothing) {
    signIn();
    auto everything = [this] {
        return tables({"RETAILS", "RETAILSS", "STOCK"}) +
               rows("SELECT * FROM PAPERKEY ORDER BY KEYNO");
    };
    const QString before = everything();
    ringUp({"G1", "P1", "F1"});
    sale_->SetMember(true);
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(writeAsAnotherWorkstation("BEGIN IMMEDIATE; UPDATE GOODS SET FORMATA = 'x'; COMMIT"),
              SQLITE_OK);
    sale_->Cancel();
    EXPECT_FALSE(sale_->Editing());
    EXPECT_EQ(everything(), before);
}

// A cancel ends the typing even when the slip shown before cannot be read back (deleted by
// another till meanwhile): the till takes its next sale instead of refusing it without a word.
TEST_F(SaleRules, ACancelEndsTheTypingWhenTheSlipShownIsGone) {
    signIn();
    ringUp({"G1"});
    ASSERT_TRUE(sale_->Complete());
    const QString no = sale_->sale().no;
    ASSERT_TRUE(sale_->Edit());
    exec("DELETE FROM RETAILSS WHERE SALENO = :NO", {{"NO", no}});
    exec("DELETE FROM RETAILS WHERE SALENO = :NO", {{"NO", no}});
    sale_->Cancel();
    EXPECT_FALSE(sale_->Editing());
    EXPECT_TRUE(sale_->NewSale());
}

// Two tills draw the same number: the second to complete takes the next one, and each shows
// its own slip.
TEST_F(SaleRules, ANumberTakenMeanwhileIsDrawnAgain) {
    signIn();
    TSaleRules other(ctx_, TTillShift{shift_->CounterId(), shift_->RetailId(), 1});
    ringUp({"G1"});
    ASSERT_TRUE(other.NewSale());
    EXPECT_EQ(other.sale().no, sale_->sale().no);
    other.AddGoods(12);
    other.SetSalesperson(7, "王小明");
    other.SetTender(1, 50);
    ASSERT_TRUE(sale_->Complete());
    ASSERT_TRUE(other.Complete());
    EXPECT_NE(other.sale().no, sale_->sale().no);
    EXPECT_EQ(other.sale().lines.at(0).goodsNo, "G2");
    EXPECT_EQ(rows("SELECT L.GOODSNO FROM RETAILS H JOIN RETAILSS L ON L.SALENO = H.SALENO "
                   "ORDER BY H.SQNO"),
              "G1|\nG2|\n");
}

// A write failing at each statement of a completion, an edit's save and a delete: the database
// stays as it was and the slip as typed; then the action succeeds.
TEST_F(SaleRules, AFailureAtAnyWriteLeavesTheDatabaseAsBefore) {
    signIn();
    const std::initializer_list<const char*> watched = {"RETAILS", "RETAILSS", "STOCK"};
    ringUp({"G1", "P1"});
    const int writes = failEveryWrite(watched, [&] {
        EXPECT_TRUE(sale_->Editing());
        sale_->Complete();
    });
    EXPECT_GE(writes, 8);
    EXPECT_FALSE(sale_->Editing());
    EXPECT_EQ(stock(11), 7);

    ASSERT_TRUE(sale_->Edit());
    sale_->SetLineQty(0, 2);
    sale_->SetTender(1, 1000);
    failEveryWrite(watched, [&] { sale_->Complete(); });
    EXPECT_EQ(stock(11), 6);

    // A failed delete says so and keeps the slip.
    const QString before = tables(watched);
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        int seen = 0;
        prompts_.texts.clear();
        zelvar::db::SetWriteFaultForTesting([&](const QString&) { return ++seen == at; });
        const bool deleted = sale_->Delete();
        zelvar::db::SetWriteFaultForTesting({});
        if (deleted) break;
        ASSERT_LT(at, 30);
        EXPECT_EQ(tables(watched), before);
        EXPECT_EQ(prompts_.texts.size(), 1);
    }
    EXPECT_EQ(stock(11), 10);
    EXPECT_EQ(count("RETAILS"), 0);
}

// The slip is stored and its re-read fails (the connection lost just after the commit): the
// completion stands, the slip shows as written, and nothing says it was not saved.
TEST_F(SaleRules, AReReadFailingAfterTheCommitLeavesTheSlipCompleted) {
    signIn();
    ringUp({"G1"});
    prompts_.texts.clear();
    bool committed = false;
    zelvar::db::SetStatementHookForTesting([&](const QString& sql, const QStringList&) {
        if (sql == "COMMIT") committed = true;
        if (committed && sql.contains("FROM RETAILS WHERE SALENO"))
            throw EDatabaseError(dbeConnectionLost,
                                 "與資料庫伺服器的連線中斷，剛才的動作沒有存入。");
    });
    const bool completed = sale_->Complete();
    zelvar::db::SetStatementHookForTesting({});
    EXPECT_TRUE(completed);
    EXPECT_FALSE(sale_->Editing());
    EXPECT_FALSE(prompts_.texts.join(" ").contains("沒有存入"))
        << prompts_.texts.join(" / ").toStdString();
    EXPECT_FALSE(sale_->sale().saleDate.isEmpty());
    EXPECT_EQ(count("RETAILS"), 1);
    EXPECT_EQ(scalar("SELECT SALENO FROM RETAILS").toString(), sale_->sale().no);
    EXPECT_EQ(stock(11), 9);
}

// A number that cannot be drawn or a slip that cannot be deleted says why, in the database
// layer's words; only another form's open transaction is told as such. Nothing is lost.
TEST_F(SaleRules, AFailedDrawOrDeleteTellsTheRealCause) {
    signIn();
    ringUp({"G1"});
    ASSERT_TRUE(sale_->Complete());
    const QString no = sale_->sale().no;
    const std::initializer_list<const char*> watched = {"RETAILS", "RETAILSS", "STOCK"};
    const QString before = tables(watched);
    const auto told = [&](const std::function<bool()>& step) {
        prompts_.texts.clear();
        EXPECT_FALSE(step());
        return prompts_.texts.join(" / ");
    };
    const auto del = [&] { return sale_->Delete(); };

    zelvar::db::SetWriteFaultForTesting([](const QString&) { return true; });
    EXPECT_TRUE(told(del).startsWith("讀寫資料庫檔案時磁碟發生錯誤"))
        << prompts_.texts.join("").toStdString();
    zelvar::db::SetWriteFaultForTesting({});
    // Another form's transaction: a read snapshot, as no form keeps a write transaction open
    // while a box stands.
    db_->StartReadTransaction();
    EXPECT_EQ(told(del), "其它相關表單的交易尚在進行中...\r\n請先完成其它表單交易動作");
    db_->Rollback();
    EXPECT_EQ(tables(watched), before);
    EXPECT_EQ(sale_->sale().no, no);

    // The numbering table gone (as a damaged copy might leave it): the draw names it.
    db_->Execute("DROP TABLE PAPERKEY");
    const QString drawn = told([&] { return sale_->NewSale(); });
    EXPECT_TRUE(drawn.contains("PAPERKEY", Qt::CaseInsensitive)) << drawn.toStdString();
    EXPECT_FALSE(sale_->Editing());
    EXPECT_TRUE(sale_->Delete());
}

// The stock recalculation counts what the slips moved: completed ones, edits once, and nothing
// of an unconfirmed slip; so recalculating changes no quantity.
TEST_F(SaleRules, RecalculatingTheStockAfterSlipsChangesNoQuantity) {
    signIn();
    ringUp({"G1", "B1", "P1"});
    ASSERT_TRUE(sale_->Complete());
    ASSERT_TRUE(sale_->Edit());
    sale_->SetLineQty(0, 3);
    sale_->SetTender(1, 1000);
    ASSERT_TRUE(sale_->Complete());
    ringUp({"G2", "F1"});
    prompts_.Answer(false);
    ASSERT_TRUE(sale_->Complete());  // unconfirmed
    const QString before = rows("SELECT STOREID, GOODSID, STOCKQTY FROM STOCK ORDER BY 1, 2");
    EXPECT_EQ(stock(11), 10 - 3 - 2);
    std::vector<TStockRow> all;
    auto q = OpenBound(*db_, "SELECT STOREID, GOODSID, STARTQTY FROM STOCK");
    for (q->First(); !q->Eof(); q->Next())
        all.push_back(
            {q->Fields()[0]->AsInteger(), q->Fields()[1]->AsInteger(), q->Fields()[2]->AsFloat()});
    RecalcStockQty(*db_, all);
    EXPECT_EQ(rows("SELECT STOREID, GOODSID, STOCKQTY FROM STOCK ORDER BY 1, 2"), before);
}

// A drawer port that cannot be opened sends nothing and says nothing: the sale stays saved, and
// the error record tells the shop why the drawer stayed shut.
TEST_F(SaleRules, ADrawerThatCannotBeOpenedIsRecordedNotShown) {
    signIn();
    ringUp({"G1"});
    ASSERT_TRUE(sale_->Complete());
    prompts_.texts.clear();
    FakeCashDrawer fake;
    sale_->OpenDrawer(fake, "RETAILFORM");
    EXPECT_EQ(fake.opened, 1);
    QtSerialLine line;
    SerialCashDrawer drawer(line, "/dev/no-such-tty");
    sale_->OpenDrawer(drawer, "RETAILFORM");
    EXPECT_TRUE(prompts_.texts.isEmpty());
    EXPECT_EQ(scalar("SELECT SALEDATE FROM RETAILS").toString(), "114/11/05");
    TDravDBErrReg ring;
    EXPECT_EQ(ring.CurrentRecord.FormName, "RETAILFORM");
    EXPECT_TRUE(ring.CurrentRecord.ErrorMsg.startsWith("錢櫃機無法開啟"))
        << ring.CurrentRecord.ErrorMsg.toStdString();
}

// Nine lines print on two pages: seven items, then two and ten empty lines, each page with its
// header, its own count and sum, and its end. No business number, no such line.
TEST(Receipt, NineLinesPrintTwoPagesEachWithItsOwnFooter) {
    TReceipt r;
    r.stamp = "2025/11/05:14:30:05";
    r.storeName = "主倉庫";
    r.saleNo = "114110001";
    r.cashier = "王小明";
    for (int i = 1; i <= 9; ++i)
        r.lines.push_back({QStringLiteral("貨品%1").arg(i), "100", "1", QString::number(100 * i)});
    FakeReceiptPrinter printer;
    ASSERT_TRUE(PrintReceipt(printer, r));
    const QStringList& out = printer.lines;
    const int page = 4 + 14 + 2 + 1;
    ASSERT_EQ(out.size(), 2 * page);
    EXPECT_EQ(out.mid(0, 4),
              (QStringList{"2025/11/05:14:30:05", "店名: 主倉庫", "零售單號: 114110001", ""}));
    EXPECT_EQ(out[4], "貨品1");
    EXPECT_EQ(out[5], "             100 *          1=             100");
    EXPECT_EQ(out[18], "  7 項合計: $2800");
    EXPECT_EQ(out[19], "  收銀員  : 王小明");
    EXPECT_EQ(out[20], "<page end>");
    EXPECT_EQ(out[page + 4], "貨品8");
    for (int i = page + 8; i < page + 18; ++i) EXPECT_EQ(out[i], "") << i;
    EXPECT_EQ(out[page + 18], "  2 項合計: $1700");
    EXPECT_EQ(out.last(), "<page end>");

    r.uniform = "12345678";
    r.lines.resize(1);
    printer.lines.clear();
    ASSERT_TRUE(PrintReceipt(printer, r));
    EXPECT_EQ(printer.lines[3], "統一編號: 12345678");
    EXPECT_EQ(printer.lines.size(), page + 1);
    printer.working = false;
    printer.lines.clear();
    EXPECT_FALSE(PrintReceipt(printer, r));
    EXPECT_EQ(printer.lines.size(), 1);  // nothing after the first line that could not go
}

// The nine-line receipt through the real serial line on a pseudo-terminal: each printed line a
// transmission of its own, two page ends.
TEST(Receipt, NineLinesReachTheSerialPrinterAsTwoPages) {
    PseudoTerminalPair pty;
    ASSERT_FALSE(pty.Name().isEmpty());
    TReceipt r;
    r.stamp = "2025/11/05:14:30:05";
    r.storeName = "主倉庫";
    r.saleNo = "114110001";
    for (int i = 1; i <= 9; ++i) r.lines.push_back({"筆", "10", "1", "10"});
    QtSerialLine line;
    SerialReceiptPrinter printer(line, pty.Name());
    ASSERT_TRUE(PrintReceipt(printer, r));
    const QByteArray got = pty.Received();
    EXPECT_EQ(got.count("\x1b\x1bVB\r"), 2);
    EXPECT_EQ(got.count("\x1b\x1bPB1"), 2 * (4 + 14 + 2));
    EXPECT_EQ(got.count(big5::encode("  7 項合計: $70")), 1);
    EXPECT_EQ(got.count(big5::encode("  2 項合計: $20")), 1);
    EXPECT_FALSE(got.contains(big5::encode("統一編號")));
}

}  // namespace
