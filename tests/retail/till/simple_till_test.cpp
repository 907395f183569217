// The simple point of sale without a window: goods found by number, the normal-input password,
// return mode, the card surcharge, the checkout's one write (slip, lines numbered by place,
// stock, the shift's takings row) with nothing left by a failure at any write or at the commit,
// the receipt and the drawer only after the commit, and the shift's one settlement row.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>
#include <cmath>

#include "platform/db/engine/handle.h"
#include "platform/devices/devices.h"
#include "platform/text/big5.h"
#include "retail/till/simpletill.h"
#include "retailfixture.h"
#include "unseensessionends.h"

namespace {

class SimpleTill : public RetailFixture {
  protected:
    void SetUp() override {
        RetailFixture::SetUp();
        LoginUserName = QStringLiteral("陳收銀");
    }
    void TearDown() override {
        till_.reset();
        RetailFixture::TearDown();
    }
    void open() {
        signIn();
        till_ = std::make_unique<TSimpleTill>(
            ctx_, TTillShift{shift_->CounterId(), shift_->RetailId(), shift_->StoreId()});
        till_->SetClock([] { return QTime(14, 30, 5); });
        ASSERT_TRUE(till_->Start());
    }
    // Quick input: each goods once at its price; the salesperson chosen.
    void scan(std::initializer_list<const char*> goods) {
        for (const char* no : goods) {
            const int id = till_->Find(no);
            ASSERT_NE(id, 0) << no;
            ASSERT_GE(till_->AddLine(id, 1, 0, false, 100, QString()), 0) << no;
        }
        till_->Sale().SetSalesperson(7, QStringLiteral("王小明"));
    }
    bool payCash(double cash) {
        till_->Sale().SetTender(1, cash);
        return till_->Checkout(nullptr, nullptr, QStringLiteral("王小明"));
    }
    QString lines() {
        QStringList all;
        for (const TSaleLine& l : till_->sale().lines)
            all << QStringLiteral("%1 %2 %3").arg(l.goodsNo).arg(l.qty).arg(l.moneyA);
        return all.join(", ");
    }
    std::unique_ptr<TSimpleTill> till_;
};

// Packages are offered until their end date whatever their start date; a wrong password
// leaves normal input locked.
TEST_F(SimpleTill, QuickInputFindsGoodsAndThePasswordUnlocksNormalInput) {
    open();
    exec("UPDATE GOODS SET STARTDATE = '114/12/01' WHERE GOODSID = 14");
    for (const auto& [typed, id] :
         {std::pair{"G1", 11}, std::pair{" G2 ", 12}, std::pair{"P1", 14}, std::pair{"G9", 0},
          std::pair{"", 0}, std::pair{"G1' OR '1'='1", 0}})
        EXPECT_EQ(till_->Find(typed), id) << typed;
    exec("UPDATE GOODS SET OVERDATE = '114/11/04' WHERE GOODSID = 14");
    EXPECT_EQ(till_->Find("P1"), 0);

    EXPECT_FALSE(till_->Unlock("1234"));
    EXPECT_FALSE(till_->Unlock(""));
    EXPECT_EQ(prompts_.texts, (QStringList{"密碼錯誤!", "密碼錯誤!"}));
    EXPECT_FALSE(till_->Unlocked());
    EXPECT_TRUE(till_->Unlock("7351"));
    EXPECT_TRUE(till_->Unlocked());

    // Normal input: typed price, percent and remark; quantity 0 counts as 1.
    ASSERT_EQ(till_->AddLine(11, 0, 80, true, 50, "試用"), 0);
    EXPECT_EQ(lines(), "G1 1 40");
    EXPECT_EQ(till_->sale().lines[0].note, "試用");
}

// A line typed with a quantity, price or discount that is no number, or too large for its field
// alone or with the others, is refused before it is added: nothing of it stays on the slip.
TEST_F(SimpleTill, ALineWhoseAmountIsNoNumberOrTooLargeIsNotAdded) {
    open();
    const char* noNumber = "「%1」必須是數字，請重新輸入!";
    const char* tooLarge = "「%1」的數字太大，請重新輸入!";
    const struct {
        double qty, price, percent;
        const char* caption;
        const char* text;
    } cases[] = {
        {std::nan(""), 0, 100, "數量", noNumber}, {HUGE_VAL, 0, 100, "數量", noNumber},
        {1, -HUGE_VAL, 100, "單價", noNumber},    {1, std::nan(""), 100, "單價", noNumber},
        {1, 80, HUGE_VAL, "折扣", noNumber},      {1, 80, std::nan(""), "折扣", noNumber},
        {1e300, 0, 100, "數量", tooLarge},        {-1e302, 0, 100, "數量", tooLarge},
        {1, 1e15, 100, "單價", tooLarge},         {1, 80, -1e300, "折扣", tooLarge},
        {1e13, 1000, 100, "金額", tooLarge},      {1, 9e14, 200, "金額", tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        prompts_.texts.clear();
        EXPECT_EQ(till_->AddLine(11, c.qty, c.price, true, c.percent, QString()), -1);
        EXPECT_EQ(prompts_.texts, QStringList{QString::fromUtf8(c.text).arg(c.caption)});
        EXPECT_TRUE(till_->sale().lines.empty());
    }
    ASSERT_EQ(till_->AddLine(11, 2, 80, true, 50, QString()), 0);
    EXPECT_EQ(lines(), "G1 2 80");
}

// A package's content takes its quantity times the package's as it is: the simple till rounds
// no content quantity.
TEST_F(SimpleTill, ContentQuantitiesAreNotRounded) {
    open();
    exec("UPDATE SYSTEMS SET QFRAC = 0");
    ASSERT_GE(till_->AddLine(14, 1.5, 0, false, 100, QString()), 0);
    EXPECT_EQ(lines(), "P1 1.5 330, G1 3 0, G2 1.5 0");
}

// A return needs the slip it replaces; its lines (and a package's content) go in negative, the
// total is negative and is checked out with no tender, giving the stock back.
TEST_F(SimpleTill, ReturnModeNeedsTheOriginalSlipAndMakesLinesNegative) {
    open();
    scan({"G1", "G1"});
    ASSERT_TRUE(payCash(200));
    const QString first = scalar("SELECT SALENO FROM RETAILS").toString();
    EXPECT_EQ(stock(11), 8);

    till_->SetReturnMode(true);
    ASSERT_GE(till_->AddLine(11, 2, 0, false, 100, QString()), 0);
    ASSERT_GE(till_->AddLine(14, 1, 0, false, 100, QString()), 0);
    EXPECT_EQ(lines(), "G1 -2 -200, P1 -1 -220, G1 -2 0, G2 -1 0");
    till_->Sale().SetSalesperson(7, QStringLiteral("王小明"));
    prompts_.texts.clear();
    EXPECT_FALSE(till_->Checkout(nullptr, nullptr, QString()));
    EXPECT_FALSE(till_->SetReturnSlip("999999999"));
    EXPECT_FALSE(till_->SetReturnSlip("1' OR '1'='1"));
    EXPECT_EQ(prompts_.texts,
              (QStringList{"退換貨單據需有原零售單號!", "無此零售單號!", "無此零售單號!"}));
    EXPECT_EQ(count("RETAILS"), 1);
    ASSERT_TRUE(till_->SetReturnSlip(first));
    EXPECT_EQ(till_->sale().moneyA, -420);
    EXPECT_EQ(till_->Sale().Balance(), 420);  // handed back
    ASSERT_TRUE(till_->Checkout(nullptr, nullptr, QString()));
    EXPECT_EQ(rows("SELECT OLDSALENO, NEWSALENO IS NULL, MONEYA, MONEY9 FROM RETAILS ORDER BY "
                   "SQNO"),
              QStringLiteral("|0|200|0|\n%1|1|-420|420|\n").arg(first));
    EXPECT_EQ(scalar("SELECT NEWSALENO FROM RETAILS WHERE SALENO = :N", {{"N", first}}).toString(),
              scalar("SELECT SALENO FROM RETAILS WHERE OLDSALENO = :N", {{"N", first}}).toString());
    EXPECT_EQ(stock(11), 12);
    EXPECT_EQ(stock(12), 11);
}

// The card is paid with its surcharge (MONEY5) but counts at its amount before it; a cashier
// who must still choose a salesperson is told so before the checkout.
TEST_F(SimpleTill, TheCardSurchargeRaisesTheCardButPaysNothing) {
    open();
    exec("UPDATE GOODS SET PRICE3 = 1000 WHERE GOODSID = 11");
    struct Case {
        double card, surcharge, cash;
        double withSurcharge, received, balance;
        const char* refusal;
    };
    const Case cases[] = {
        {1000, 3, 0, 1030, 1030, 0, nullptr},
        {1000, 0, 0, 1000, 1000, 0, nullptr},
        {500, 3, 600, 515, 1115, 100, nullptr},
        {333, 1.5, 667, 338, 1005, 0, nullptr},  // 337.995 -> 338, the half-even whole
        {970, 3, 0, 999, 999, -30, "錯誤!收入金額少於總金額!"},
    };
    ASSERT_GE(till_->AddLine(11, 1, 0, false, 100, QString()), 0);
    prompts_.texts.clear();
    EXPECT_FALSE(till_->StartCheckout());
    EXPECT_EQ(prompts_.texts, QStringList{"尚未選擇銷售員!\r\n若不需選擇請至參數設定修改"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        if (till_->sale().lines.empty()) scan({"G1"});
        till_->Sale().SetSalesperson(7, QStringLiteral("王小明"));
        till_->Sale().SetTender(5, c.card);
        till_->Sale().SetCardSurcharge(c.surcharge);
        till_->Sale().SetTender(1, c.cash);
        EXPECT_EQ(till_->Sale().CardWithSurcharge(), c.withSurcharge);
        EXPECT_EQ(till_->Sale().Received(), c.received);
        EXPECT_EQ(till_->Sale().Balance(), c.balance);
        prompts_.texts.clear();
        const int before = count("RETAILS");
        EXPECT_EQ(till_->Checkout(nullptr, nullptr, QString()), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(prompts_.texts, QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(count("RETAILS"), before);
            continue;
        }
        EXPECT_EQ(rows("SELECT MONEY5, MONEY1, MONEY9 FROM RETAILS ORDER BY SQNO DESC LIMIT 1"),
                  QStringLiteral("%1|%2|%3|\n")
                      .arg(c.withSurcharge)
                      .arg(c.cash)
                      .arg(std::max(c.balance, 0.0)));
    }
}

// One slip row and one line per grid row numbered by its place (a line deleted in between
// leaves no gap), the stock of every line lowered, and one takings row that follows every slip.
TEST_F(SimpleTill, CheckoutWritesTheSlipItsLinesTheStockAndTheTakingsRow) {
    open();
    const QString firstNo = till_->sale().no;
    scan({"G2", "G1", "P1", "F1"});
    ASSERT_TRUE(till_->Sale().DeleteLine(0));
    ASSERT_TRUE(till_->Sale().SetLineQty(0, 2));
    till_->Sale().SetUniform("12345678");
    ASSERT_TRUE(payCash(1000));
    EXPECT_EQ(rows("SELECT SALENO, SALENAME, SalesID, CUSTOMTYPE, UNIFORM, MONEYA, MONEY1, MONEY9, "
                   "SALEDATE, SALETIME, TIMENO, STOREID, CounterId, RETAILID FROM RETAILS"),
              firstNo + "|陳收銀|7|False|12345678|520|1000|480|114/11/05|14:30:05|14|1|0|1|\n");
    EXPECT_EQ(rows("SELECT GOODSNO, QTY, PRICE, MONEYA, NOTE, SubNo, SQ1, SQ2, GOODSCOST, "
                   "GOODSTYPE FROM RETAILSS ORDER BY SQ1"),
              "G1|2|100|200||1|1|1|60|N|\n"
              "P1|1|220|220||2|2|1|0|S|\n"
              "G1|2|0|0|特賣內容|3|3|0|55|N|\n"
              "G2|1|0|0|特賣內容|4|4|0|25|N|\n"
              "F1|1|100|100||5|5|1|0|G|\n"
              "G1|1|0|0|特賣內容|6|6|0|55|N|\n"
              "G2|1|0|0|贈品內容|7|7|0|28|N|\n");
    EXPECT_EQ(stock(11), 10 - 2 - 2 - 1);
    EXPECT_EQ(stock(12), 10 - 1 - 1);
    EXPECT_EQ(scalar("SELECT OUTDATE FROM STOCK WHERE GOODSID = 12").toString(), "114/11/05");
    auto takings = [this] {
        return rows(
            "SELECT CHANGEID, INMONEY, OUTMONEY, MoneyTypeID, CHANGEDATE, CHANGETIME FROM "
            "CHANGEA WHERE SUBJECT = '零售金轉入'");
    };
    EXPECT_EQ(takings(), "2|520|0|C|114/11/05|14:30:05|\n");

    // The next slip: a new number, an empty list; its checkout rewrites the one takings row.
    EXPECT_NE(till_->sale().no, firstNo);
    EXPECT_TRUE(till_->sale().lines.empty());
    scan({"G2"});
    till_->Sale().SetTender(0, 10);  // an allowance is no takings
    ASSERT_TRUE(payCash(40));
    EXPECT_EQ(takings(), "2|560|0|C|114/11/05|14:30:05|\n");
    EXPECT_EQ(count("RETAILS"), 2);
}

// Cancel at the question writes nothing and keeps the slip as typed.
TEST_F(SimpleTill, CancellingTheQuestionWritesNothing) {
    open();
    scan({"G1"});
    till_->Sale().SetTender(1, 100);
    const QString before = tables({"RETAILS", "RETAILSS", "STOCK", "CHANGEA"});
    prompts_.Answer(false);
    FakeCashDrawer drawer;
    EXPECT_FALSE(till_->Checkout(nullptr, &drawer, QString()));
    EXPECT_EQ(prompts_.texts.last(), "是否確定完成零售單？");
    EXPECT_EQ(tables({"RETAILS", "RETAILSS", "STOCK", "CHANGEA"}), before);
    EXPECT_EQ(drawer.opened, 0);
    EXPECT_EQ(lines(), "G1 1 100");
}

// A write failing at each statement of a checkout, the commit included: nothing of the slip,
// its lines, the stock or the takings row stays, no receipt is printed and the drawer stays shut;
// then the checkout goes through once.
TEST_F(SimpleTill, AFailureAtAnyWriteOrAtTheCommitLeavesNothing) {
    open();
    scan({"G2"});
    ASSERT_TRUE(payCash(50));  // the takings row exists: the next checkout updates it
    scan({"G1", "P1"});
    FakeReceiptPrinter printer;
    FakeCashDrawer drawer;
    const std::initializer_list<const char*> watched = {"RETAILS", "RETAILSS", "STOCK", "CHANGEA"};
    const QString before = tables(watched);
    till_->Sale().SetTender(1, 320);
    zelvar::db::SetWriteFaultForTesting([](const QString& sql) { return sql == "COMMIT"; });
    EXPECT_THROW(till_->Checkout(&printer, &drawer, QStringLiteral("王小明")), EDatabaseError);
    zelvar::db::SetWriteFaultForTesting({});
    EXPECT_EQ(tables(watched), before);
    const int writes = failEveryWrite(watched, [&] {
        EXPECT_EQ(drawer.opened, 0);
        EXPECT_TRUE(printer.lines.isEmpty());
        EXPECT_EQ(lines(), "G1 1 100, P1 1 220, G1 2 0, G2 1 0");
        till_->Sale().SetTender(1, 320);
        till_->Checkout(&printer, &drawer, QStringLiteral("王小明"));
    });
    EXPECT_GE(writes, 10);
    EXPECT_EQ(drawer.opened, 1);
    EXPECT_EQ(printer.lines.count("<page end>"), 1);
    EXPECT_EQ(stock(11), 7);
    EXPECT_EQ(scalar("SELECT INMONEY FROM CHANGEA WHERE SUBJECT = '零售金轉入'").toDouble(), 370);
}

// The server ends the session at each statement after a checkout's COMMIT was answered in turn
// (the stored slip read again, the next slip's number): the checkout stands, with its receipt
// and its drawer, the cashier is told at most that the screen was not refreshed, and the next
// slip is rung up and checked out.
TEST_F(SimpleTill, ACheckoutStoredJustBeforeTheSessionEndedStands) {
    if (!onServer()) GTEST_SKIP() << "ends the program's session on the test server";
    exec("UPDATE STOCK SET STOCKQTY = 1000 WHERE STOREID = 1 AND GOODSID = 11");
    open();
    const auto endSessions = [&] {
        if (!server_->EndOtherSessions()) ADD_FAILURE() << "the sessions did not end";
    };
    const UnseenSessionEnds unseen;
    bool reached = true;
    int at = 1;
    for (; reached; ++at) {
        SCOPED_TRACE(at);
        scan({"G1"});
        const int before = count("RETAILS");
        FakeReceiptPrinter printer;
        FakeCashDrawer drawer;
        till_->Sale().SetTender(1, 100);
        int afterCommit = -1;
        reached = false;
        zelvar::db::SetStatementHookForTesting([&](const QString& sql, const QStringList&) {
            if (afterCommit >= 0 && ++afterCommit == at) {
                reached = true;
                endSessions();
            }
            if (sql == QStringLiteral("COMMIT")) afterCommit = 0;
        });
        prompts_.texts.clear();
        bool done = false;
        EXPECT_NO_THROW(done = till_->Checkout(&printer, &drawer, QStringLiteral("王小明")));
        zelvar::db::SetStatementHookForTesting({});
        EXPECT_TRUE(done);
        EXPECT_EQ(count("RETAILS"), before + 1);
        EXPECT_EQ(printer.lines.count("<page end>"), 1);
        EXPECT_EQ(drawer.opened, 1);
        const QStringList told = prompts_.texts.filter(QRegularExpression("連線|存入"));
        EXPECT_TRUE(told.isEmpty() || told == QStringList{"單據已經存入，但畫面無法更新。"})
            << prompts_.texts.join(" / ").toStdString();
    }
    EXPECT_GT(at, 2) << "no statement after the commit";
    EXPECT_EQ(stock(11), 1000 - (at - 1));
}

// The drawer kick and the receipt reach their serial ports, each at 9600 baud, after the slip
// is written; a printer that cannot be reached loses no sale.
TEST_F(SimpleTill, TheReceiptAndTheDrawerReachTheirPortsAfterTheCommit) {
    open();
    PseudoTerminalPair printerPort, drawerPort;
    ASSERT_FALSE(printerPort.Name().isEmpty());
    scan({"G1", "G2"});
    till_->Sale().SetUniform("12345678");
    QtSerialLine line;
    SerialReceiptPrinter printer(line, printerPort.Name());
    SerialCashDrawer drawer(line, drawerPort.Name(), SerialReceiptPrinter::kBaudRate);
    const QString no = till_->sale().no;
    till_->Sale().SetTender(1, 200);
    ASSERT_TRUE(till_->Checkout(&printer, &drawer, QStringLiteral("王小明")));
    const QByteArray receipt = printerPort.Received();
    for (const QString& text :
         {QStringLiteral("2025/11/05:14:30:05"), QStringLiteral("店名: 主倉庫"),
          QStringLiteral("零售單號: ") + no, QStringLiteral("統一編號: 12345678"),
          QStringLiteral("原子筆"), QStringLiteral("  2 項合計: $150"),
          QStringLiteral("  收銀員  : 王小明")})
        EXPECT_EQ(receipt.count("\x1b\x1bPB1" + big5::encode(text) + "\r"), 1)
            << text.toStdString();
    EXPECT_EQ(receipt.count(QByteArray("             100 *          1=             100")), 1);
    EXPECT_EQ(receipt.count("\x1b\x1bVB\r"), 1);
    EXPECT_EQ(drawerPort.Received(), QByteArray("\x1b\x1b"
                                                "A\r"));

    scan({"G1"});
    till_->Sale().SetTender(1, 100);
    SerialReceiptPrinter gone(line, "/dev/no-such-tty");
    EXPECT_TRUE(till_->Checkout(&gone, nullptr, QString()));
    EXPECT_EQ(count("RETAILS"), 2);
}

// Each close of the entry screen rewrites the shift's one settlement row with the sums of its
// other rows.
TEST_F(SimpleTill, ClosingTheScreenTwiceKeepsOneSettlementRow) {
    open();
    scan({"G1"});
    ASSERT_TRUE(payCash(100));
    till_->CloseShift();
    exec(
        "INSERT INTO CHANGEA (CounterId, RETAILID, CHANGEID, SUBJECT, INMONEY, OUTMONEY, "
        "MoneyTypeID) VALUES (0, 1, 9, '支出現金', 0, 30, 'C')");
    till_->CloseShift();
    EXPECT_EQ(rows("SELECT INMONEY, OUTMONEY, MoneyTypeID FROM CHANGEA WHERE SUBJECT = '結算'"),
              "100|30|C|\n");
}

}  // namespace
