// The settlement vouchers' rules without a window: the balance rule and its rounding, money lines
// with cheques and deposits, allocation by choice and oldest first, return offsets and their
// undoing, OKMONEY of every document named and the partner's balances after each save, the
// payable voucher's unrounded allocation, and the finder's search.
#include <gtest/gtest.h>

#include "accounts/settlefinder.h"
#include "settlefixture.h"

namespace {

using SettleRules = SettleFixture;

TEST_F(SettleRules, AReceiptIsSettledOldestFirstAndEverySlipFollows) {
    TSettleRules& r = *receivable_;
    r.Insert();
    ASSERT_EQ(r.state(), TSettleRules::State::Inserting);
    r.PostMoneyLine(0, -1, cash(1000));
    EXPECT_THROW(r.Save(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"警告！ 尚有未沖帳款。"});
    EXPECT_EQ(r.state(), TSettleRules::State::Inserting);
    EXPECT_EQ(count("GMONEY"), 0);

    r.AutoAllocateDocs();
    QStringList typed;
    for (const TAllocLine& l : r.voucher().docs) typed << l.docNo + ":" + QString::number(l.moneyA);
    EXPECT_EQ(typed, (QStringList{"S1:300", "S2:500", "S3:200"}));
    // Nothing is written while the voucher is typed.
    EXPECT_EQ(count("GMONEYO"), 0);
    EXPECT_EQ(okMoney("OUTDATA", "OUTNO", "S1"), 0);
    ASSERT_EQ(r.OpenDocs(false).size(), 1u);
    EXPECT_EQ(r.OpenDocs(false)[0].no, "S3");
    EXPECT_EQ(r.OpenDocs(false)[0].open, 200);

    boxes_->Clear();
    r.Save();
    EXPECT_TRUE(boxes_->Texts().isEmpty());
    EXPECT_EQ(r.state(), TSettleRules::State::Browsing);
    EXPECT_EQ(allocations("GMONEYO", "OUTNO"), (QStringList{"S1:300", "S2:500", "S3:200"}));
    EXPECT_EQ(value("SELECT MUSTGET FROM GMONEY"), 1000);
    EXPECT_EQ(value("SELECT GETMONEY FROM GMONEY"), 1000);
    for (const auto& [slip, settled] : {std::pair{"S1", 300}, {"S2", 500}, {"S3", 200}})
        EXPECT_EQ(okMoney("OUTDATA", "OUTNO", slip), settled) << slip;
    // Slips 1200, the finished return 200, received 1000.
    EXPECT_EQ(value("SELECT NOWMONEY FROM CUSFAC WHERE CUSFACID = 201"), 0);
    EXPECT_EQ(scalar("SELECT GETDATE FROM CUSFAC WHERE CUSFACID = 201").toString(), "114/11/05");

    // Deleting the receipt line and a slip's allocation while browsing puts it into editing; the
    // slip's settled amount is 0 again, not empty.
    r.DeleteMoneyLine(0, 0);
    EXPECT_EQ(r.state(), TSettleRules::State::Editing);
    r.DeleteDocAllocation(0);
    r.DeleteDocAllocation(0);
    r.DeleteDocAllocation(0);
    r.Save();
    EXPECT_EQ(count("GMONEYO"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATA WHERE OKMONEY = 0").toInt(), 3);
}

TEST_F(SettleRules, AutomaticAllocationTakesTheOldestSlipsWhileMoneyIsLeft) {
    const struct {
        double received;
        QStringList lines;
    } cases[] = {
        {1000, {"S1:300", "S2:500", "S3:200"}},
        {250, {"S1:250"}},
        {1500, {"S1:300", "S2:500", "S3:400"}},
        {0.4, {}},  // received 0 in whole units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        TSettleRules r(ctx_, TSettleKind::Receivable());
        r.SetPartner(201);
        r.Insert();
        r.PostMoneyLine(0, -1, cash(c.received));
        r.AutoAllocateDocs();
        QStringList typed;
        for (const TAllocLine& l : r.voucher().docs)
            typed << l.docNo + ":" + QString::number(l.moneyA);
        EXPECT_EQ(typed, c.lines);
        r.Cancel();
    }
    // Two slips of one date go by number.
    exec("UPDATE OUTDATA SET OUTDATE = '114/10/05' WHERE OUTNO IN ('S3', 'S2')");
    receivable_->Insert();
    receivable_->PostMoneyLine(0, -1, cash(700));
    receivable_->AutoAllocateDocs();
    ASSERT_EQ(receivable_->voucher().docs.size(), 2u);
    EXPECT_EQ(receivable_->voucher().docs[1].docNo, "S2");
}

TEST_F(SettleRules, DesignatedAllocationTakesTheSmallerOfMoneyAndOpenAmount) {
    TSettleRules& r = *receivable_;
    r.Insert();
    r.PostMoneyLine(0, -1, cash(1000));
    r.AllocateDoc("S2");
    r.AllocateDoc("S3");
    r.AllocateDoc("S1");  // 100 left for an open 300
    QStringList typed;
    for (const TAllocLine& l : r.voucher().docs) typed << l.docNo + ":" + QString::number(l.moneyA);
    EXPECT_EQ(typed, (QStringList{"S2:500", "S3:400", "S1:100"}));
    r.AllocateDoc("S1");  // nothing left
    EXPECT_EQ(r.voucher().docs.size(), 3u);
    // A receipt line taken away leaves the money available negative: the next allocation gives
    // it back.
    r.DeleteMoneyLine(0, 0);
    r.PostMoneyLine(0, -1, cash(600));
    r.AllocateDoc("S1");
    EXPECT_EQ(r.voucher().docs.back().moneyA, -400);
}

TEST_F(SettleRules, TheHeaderTotalsAreWholeNumbersWithHalvesToTheEvenNeighbour) {
    const struct {
        std::vector<double> lines;
        double stored;
    } cases[] = {{{100, 0.5}, 100}, {{101, 0.5}, 102}, {{100.25, 0.25}, 100}, {{0.7}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        exec("DELETE FROM GMONEY");
        exec("DELETE FROM GMONEYG");
        exec("DELETE FROM GMONEYO");
        TSettleRules r(ctx_, TSettleKind::Receivable());
        r.SetPartner(201);
        r.Insert();
        for (double amount : c.lines) r.PostMoneyLine(0, -1, cash(amount));
        r.AutoAllocateDocs();
        r.Save();
        EXPECT_EQ(value("SELECT GETMONEY FROM GMONEY"), c.stored);
        EXPECT_EQ(value("SELECT MUSTGET FROM GMONEY"), c.stored);
    }
}

TEST_F(SettleRules, MoneyLinesAreCheckedBeforeTheyAreKept) {
    receivable_->Insert();
    TMoneyLine cheque = cash(100);
    cheque.moneyType = "C";
    const struct {
        QString bank, checkNo, checkDate, refusal;
    } cases[] = {
        {"", "", "", "收款種類為支票,銀行不允許空白!!"},
        {"台銀", "", "114/12/01", "收款種類為支票,支票號碼不允許空白!!"},
        {"台銀", "AB123", "", "收款種類為支票,兌現日期不允許空白!!"},
    };
    for (const auto& c : cases) {
        cheque.bank = c.bank;
        cheque.checkNo = c.checkNo;
        cheque.checkDate = c.checkDate;
        boxes_->Clear();
        EXPECT_THROW(receivable_->PostMoneyLine(0, -1, cheque), EAbort);
        EXPECT_EQ(boxes_->Texts(), QStringList{c.refusal});
    }
    EXPECT_TRUE(receivable_->voucher().in.empty());
    // A line without an amount is dropped without a word.
    boxes_->Clear();
    EXPECT_THROW(receivable_->PostMoneyLine(1, -1, cash(0)), EAbort);
    EXPECT_TRUE(boxes_->Texts().isEmpty());
    cheque.checkDate = "114/12/01";
    receivable_->PostMoneyLine(0, -1, cheque);
    EXPECT_EQ(receivable_->InTotal(), 100);
}

// A deposit is taken whole by one line of one voucher at a time, marked used once that line is
// stored and given back when no line takes it any more; the advance balance follows the lines.
TEST_F(SettleRules, ADepositIsTakenWholeByOneLineAndGivenBack) {
    exec(
        "INSERT INTO PREGETT (PREGETTNO, PREGETDATE, CUSFACID, MONEYA, FREEMONEY) VALUES "
        "('D1', '114/10/01', 201, 500, 500)");
    exec(
        "INSERT INTO PREGET (PREGETNO, PREGETDATE, CUSFACID, MONEYA, FREEMONEY) VALUES "
        "('A1', '114/10/01', 201, 300, 300), ('A2', '114/10/02', 201, 700, 700)");
    TSettleRules& r = *receivable_;
    r.Insert();
    TMoneyLine deposit = cash(400);
    deposit.moneyType = "R";
    deposit.depositNo = "D1";
    EXPECT_THROW(r.PostMoneyLine(0, -1, deposit), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!此筆金額與訂金單金額不符!"});
    deposit.advanceNo = "A1";
    deposit.moneyA = 500;
    boxes_->Clear();
    EXPECT_THROW(r.PostMoneyLine(0, -1, deposit), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!一筆資料不能同時有訂金單號與預收單號!"});
    deposit.advanceNo.clear();
    r.PostMoneyLine(0, -1, deposit);
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT"), 500);  // not before the line is stored
    boxes_->Clear();
    EXPECT_THROW(r.PostMoneyLine(0, -1, deposit), EAbort);  // held by the first line
    EXPECT_EQ(boxes_->Texts(), QStringList{"此訂金單已沖帳過，不允許修改！！"});
    TMoneyLine advance = cash(300);
    advance.moneyType = "P";
    advance.advanceNo = "A1";
    r.PostMoneyLine(0, -1, advance);
    r.AutoAllocateDocs();
    r.Save();
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT"), 0);
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGET WHERE PREGETNO = 'A1'"), 0);
    EXPECT_EQ(value("SELECT GETMONEY FROM CUSFAC WHERE CUSFACID = 201"), 700);

    // Another voucher cannot name it.
    TSettleRules other(ctx_, TSettleKind::Receivable());
    other.SetPartner(201);
    other.Insert();
    boxes_->Clear();
    EXPECT_THROW(other.PostMoneyLine(0, -1, deposit), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"此訂金單已沖帳過，不允許修改！！"});
    other.Cancel();

    // The line edited to name no deposit gives it back at the save.
    TMoneyLine plain = deposit;
    plain.depositNo.clear();
    plain.moneyType = "M";
    r.PostMoneyLine(0, 0, plain);
    r.Save();
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT"), 500);
    r.DeleteMoneyLine(0, 1);  // the advance line
    r.DeleteDocAllocation(r.voucher().docs.size() - 1);
    r.AutoAllocateDocs();
    r.Save();
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGET WHERE PREGETNO = 'A1'"), 300);
    EXPECT_EQ(value("SELECT GETMONEY FROM CUSFAC WHERE CUSFACID = 201"), 1000);
}

TEST_F(SettleRules, AReturnOffsetAgainstItsSlipIsUndoneFromEitherLine) {
    TSettleRules& r = *receivable_;
    r.Insert();
    boxes_->Clear();
    EXPECT_THROW(r.PostListedReturn(-1, "R2"), EAbort);  // another customer's
    EXPECT_EQ(boxes_->Texts(), QStringList{"該客戶無此筆銷退單,輸入無效"});
    EXPECT_THROW(r.PostListedReturn(-1, "NONE"), EAbort);
    r.PostListedReturn(-1, "R1");
    ASSERT_EQ(r.voucher().listed.size(), 1u);
    EXPECT_EQ(r.voucher().listed[0].sourceNo, "S2");
    EXPECT_EQ(r.ReturnsTotal(), 200);
    boxes_->Clear();
    EXPECT_THROW(r.PostListedReturn(-1, "R1"), EAbort);  // listed once
    // The money for slips is what was received, not the listed returns.
    r.PostMoneyLine(0, -1, cash(1000));
    EXPECT_EQ(r.AvailableForDocs(), 1000);
    r.OffsetReturns();
    EXPECT_EQ(r.AvailableForDocs(), 1000);
    EXPECT_TRUE(r.voucher().listed[0].offset);
    r.DeleteMoneyLine(0, 0);
    r.Save();
    EXPECT_EQ(allocations("GMONEYO", "OUTNO"), QStringList{"S2:200"});
    EXPECT_EQ(allocations("GMONEYOB", "OUTBNO"), QStringList{"R1:200"});
    EXPECT_EQ(scalar("SELECT IsBal FROM GMONEYB").toString(), "T");
    EXPECT_EQ(okMoney("OUTDATA", "OUTNO", "S2"), 200);
    EXPECT_EQ(okMoney("OUTDATB", "OUTBNO", "R1"), 200);
    boxes_->Clear();
    EXPECT_THROW(r.OffsetReturns(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"無未沖銷退單明細資料!"});

    // Deleting the return line removes the slip line of the offset's amount, not another one.
    r.Edit();
    r.PostMoneyLine(0, -1, cash(100));
    r.AllocateDoc("S2");
    r.DeleteReturnAllocation(0);
    QStringList typed;
    for (const TAllocLine& l : r.voucher().docs) typed << l.docNo + ":" + QString::number(l.moneyA);
    EXPECT_EQ(typed, QStringList{"S2:100"});
    EXPECT_FALSE(r.voucher().listed[0].offset);
    r.Save();
    EXPECT_EQ(okMoney("OUTDATB", "OUTBNO", "R1"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATB WHERE OKMONEY IS NULL").toInt(), 0);
    EXPECT_EQ(okMoney("OUTDATA", "OUTNO", "S2"), 100);

    // Offset again, then undone from the slip line.
    r.OffsetReturns();
    r.DeleteDocAllocation(1);
    EXPECT_TRUE(r.voucher().returns.empty());
    EXPECT_FALSE(r.voucher().listed[0].offset);
}

TEST_F(SettleRules, AReturnWhoseSlipIsSettledIsNotOffset) {
    exec("INSERT INTO GMONEYO (GETMONEYNO, OUTNO, MONEYA) VALUES ('X1', 'S2', 500)");
    exec("UPDATE OUTDATA SET OKMONEY = 500 WHERE OUTNO = 'S2'");
    receivable_->Insert();
    receivable_->PostListedReturn(-1, "R1");
    boxes_->Clear();
    receivable_->OffsetReturns();
    EXPECT_EQ(boxes_->Texts(), QStringList{"此待沖銷退單號R1中無銷貨單號,不得沖帳,按任一鍵繼續!!"});
    EXPECT_TRUE(receivable_->voucher().docs.empty());
    EXPECT_TRUE(receivable_->voucher().returns.empty());
}

TEST_F(SettleRules, AVoucherTheAccountingSideTookIsNotChanged) {
    receivable_->Insert();
    receivable_->Save();  // all zero: warned, stored
    EXPECT_EQ(boxes_->Texts(), QStringList{"警告！ 所有金額為零"});
    exec("UPDATE GMONEY SET VOUCHERNO = 'V00000001'");
    receivable_->SetPartner(201);
    boxes_->Clear();
    EXPECT_THROW(receivable_->Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"此沖帳單已沖帳過，不允許修改！！"});
    EXPECT_THROW(receivable_->PostMoneyLine(0, -1, cash(5)), EAbort);
    EXPECT_EQ(receivable_->state(), TSettleRules::State::Browsing);
}

TEST_F(SettleRules, ThePayableVoucherAllocatesUnroundedAndBalancesWithinAMillionth) {
    TSettleRules& p = *payable_;
    std::vector<TOpenDoc> open = p.OpenDocs(false);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].no, "I1");
    EXPECT_DOUBLE_EQ(open[0].open, 100.4);
    p.Insert();
    p.PostMoneyLine(0, -1, cash(100.4));
    EXPECT_EQ(p.InTotal(), 100);
    // Designated allocation to the return with nothing refunded does nothing.
    p.AllocateReturn("IB1");
    EXPECT_TRUE(p.voucher().returns.empty());
    p.PostMoneyLine(1, -1, cash(3));
    boxes_->Clear();
    EXPECT_THROW(p.Save(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!沖帳總金額不為0"});
    p.DeleteMoneyLine(1, 0);
    p.AutoAllocateDocs();
    ASSERT_EQ(p.voucher().docs.size(), 1u);
    EXPECT_EQ(p.voucher().docs[0].moneyA, 100);
    p.Save();
    EXPECT_EQ(value("SELECT PAYMONEY FROM PMONEY"), 100);
    EXPECT_EQ(value("SELECT MUSTPAY FROM PMONEY"), 100);
    EXPECT_EQ(okMoney("INDATA", "INNO", "I1"), 100);
    open = p.OpenDocs(false);
    EXPECT_NEAR(open[0].open, 0.4, 1e-9);
    // Vendor: receivings 1100.4 - the return (251 in whole units) - paid 100.
    EXPECT_NEAR(value("SELECT NOWMONEY FROM CUSFAC WHERE CUSFACID = 301"), 749.4, 1e-9);

    // The purchase return is listed and offset in whole units.
    p.PostListedReturn(-1, "IB1");
    EXPECT_EQ(p.voucher().listed[0].moneyA, 251);
    EXPECT_EQ(p.voucher().listed[0].moneyType, "C");
    p.OffsetReturns();
    p.Save();
    EXPECT_EQ(allocations("PMONEYI", "INNO"), (QStringList{"I1:100", "I2:251"}));
    EXPECT_EQ(allocations("PMONEYIB", "INBNO"), QStringList{"IB1:251"});
    EXPECT_EQ(okMoney("INDATAB", "INBNO", "IB1"), 251);
    // Settled beyond its total, the return is listed again only while the form opens.
    EXPECT_TRUE(p.OpenDocs(true).empty());
    ASSERT_EQ(p.OpenDocs(true, true).size(), 1u);
    EXPECT_NEAR(p.OpenDocs(true, true)[0].open, -0.4, 1e-9);
}

// The payable voucher's designated allocation tests the open amount in whole units but never
// allocates more than the money left: 200.2 left against a receiving open by 200.3.
TEST_F(SettleRules, ThePayableDesignatedAllocationTakesNoMoreThanTheMoneyLeft) {
    exec(
        "INSERT INTO INDATA (INNO, INDATE, CUSFACID, TMONEY, OKMONEY, FINISH) VALUES "
        "('I4', '114/09/01', 301, 100.8, 0, 'Y'), ('I5', '114/09/02', 301, 200.3, 0, 'Y')");
    TSettleRules& p = *payable_;
    p.Insert();
    p.PostMoneyLine(0, -1, cash(301));
    p.AllocateDoc("I4");
    EXPECT_NEAR(p.AvailableForDocs(), 200.2, 1e-9);
    p.AllocateDoc("I5");
    ASSERT_EQ(p.voucher().docs.size(), 2u);
    EXPECT_NEAR(p.voucher().docs[1].moneyA, 200.2, 1e-9);
    p.AllocateDoc("I1");  // nothing left
    EXPECT_EQ(p.voucher().docs.size(), 2u);
    p.Save();
    EXPECT_NEAR(okMoney("INDATA", "INNO", "I5"), 200.2, 1e-9);
}

// Numbers typed by the user (numbering kind "4") are the user's: one already stored is refused
// at the save and nothing is written; a drawn one is simply used.
TEST_F(SettleRules, ATypedVoucherNumberIsRefusedWhenTaken) {
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'GETMONEYNO'");
    exec("INSERT INTO GMONEY (GETMONEYNO, GETMONEYDATE, CUSFACID) VALUES ('X1', '114/11/01', 202)");
    TSettleRules& r = *receivable_;
    r.Insert();
    EXPECT_TRUE(r.NumberTyped());
    EXPECT_TRUE(r.voucher().no.isEmpty());
    boxes_->Clear();
    EXPECT_THROW(r.PostMoneyLine(0, -1, cash(300)), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!缺少單據編號!"});
    r.SetNumber("X1");
    EXPECT_TRUE(r.NumberTaken("X1"));
    r.PostMoneyLine(0, -1, cash(300));
    r.AutoAllocateDocs();
    boxes_->Clear();
    EXPECT_THROW(r.Save(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"單號重覆!!此單號已經被使用了!!"});
    EXPECT_EQ(count("GMONEYG"), 0);
    EXPECT_EQ(okMoney("OUTDATA", "OUTNO", "S1"), 0);
    r.SetNumber("X2");
    r.Save();
    EXPECT_EQ(scalar("SELECT CUSFACID FROM GMONEY WHERE GETMONEYNO = 'X2'").toInt(), 201);
}

// A typed value reaches the statement bound: quotes and LIKE patterns are only text.
TEST_F(SettleRules, TheFinderListsEachMatchingVoucherOnce) {
    exec(
        "INSERT INTO GMONEY (GETMONEYNO, GETMONEYDATE, CUSFACID) VALUES "
        "('141105001', '114/11/05', 201), ('141105002', '114/11/04', 202)");
    exec(
        "INSERT INTO GMONEYG (GETMONEYNO, MONEYTYPE, MONEYA, BANK, NOTE) VALUES "
        "('141105001', 'C', 100, '第一銀行', 'O''Neil'), ('141105001', 'C', 200, '第一銀行', ''), "
        "('141105002', 'M', 0, '', '')");
    const TFinderKind& k = TFinderKind::Receivable();
    ASSERT_EQ(k.fields.size(), 25u);
    ASSERT_EQ(TFinderKind::Payable().fields.size(), 25u);
    auto find = [&](const QString& item, const QString& from, const QString& to = {},
                    const QString& kindCode = {}, int order = 0) {
        int field = -1;
        for (int i = 0; i < static_cast<int>(k.fields.size()); ++i)
            if (k.fields[i].item == item) field = i;
        EXPECT_GE(field, 0) << item.toStdString();
        const TFinderSearch s = BuildFinderSearch(k, field, from, to, kindCode, order);
        auto q = OpenBound(*db_, s.sql, s.params);
        QStringList nos;
        for (q->First(); !q->Eof(); q->Next()) nos << q->FieldByName("GETMONEYNO")->AsString();
        return nos;
    };
    EXPECT_EQ(find("【收款明細】銀行", "一銀"), QStringList{"141105001"});
    EXPECT_EQ(find("【收款明細】備註", "O'Neil"), QStringList{"141105001"});
    EXPECT_EQ(find("【收款明細】備註", "%"), QStringList{});
    EXPECT_EQ(find("【沖帳單主檔】沖帳單號", "1411"), (QStringList{"141105002", "141105001"}));
    EXPECT_EQ(find("【沖帳單主檔】沖帳單號", "1411", {}, {}, 1),
              (QStringList{"141105001", "141105002"}));
    EXPECT_EQ(find("【沖帳單主檔】沖帳單號", "05001"), QStringList{});  // from the start
    EXPECT_EQ(find("【沖帳單主檔】客戶名稱", "乙"), QStringList{"141105002"});
    EXPECT_EQ(find("【收款明細】收款金額", "0", "0"), QStringList{"141105002"});
    EXPECT_EQ(find("【收款明細】收款方式", {}, {}, "C"), QStringList{"141105001"});
    EXPECT_EQ(find("【沖帳單主檔】沖帳日期", "114/11/05", "114/11/05"), QStringList{"141105001"});
}

TEST_F(SettleRules, AnOlderDatabaseGainsTheListedReturnsAndTheDocumentIndexes) {
    if (onServer()) GTEST_SKIP() << "an older program's database is a file";
    // The earlier shapes: allocation lines without the index by document, no listed returns.
    for (const char* name : {"GMONEYO", "GMONEYOB", "PMONEYI", "PMONEYIB", "GMONEYB", "PMONEYB"}) {
        TTable t;
        t.SetDatabaseName(AliasConfig::BaseAlias());
        t.SetTableName(name);
        const TableDef def = *SchemaRegistry::Find(name);
        if (def.indexes.size() == 3)
            t.DeleteIndex(def.indexes.back().name);
        else
            t.DeleteTable();
    }
    exec("INSERT INTO GMONEYO (GETMONEYNO, OUTNO, MONEYA) VALUES ('G1', 'S1', 12)");
    db_.reset();
    TDatabase::ReleaseAll();
    SchemaRegistry::Upgrade(folder());
    db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
    db_->Open();
    ctx_.database = db_.get();
    EXPECT_EQ(value("SELECT SUM(MONEYA) FROM GMONEYO"), 12);
    for (const char* index : {"GMONEYO$GMONEYO_OUTNO", "GMONEYOB$GMONEYOB_OUTBNO",
                              "PMONEYI$PMONEYI_INNO", "PMONEYIB$PMONEYIB_INBNO"})
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :N",
                         {{"N", index}})
                      .toInt(),
                  1)
            << index;
    exec(
        "INSERT INTO GMONEYB (GETMONEYNO, OUTBNO, OUTNO, MONEYA, IsBal) VALUES ('G1', 'R1', "
        "'S2', 200, 'F')");
    EXPECT_THROW(exec("INSERT INTO GMONEYB (GETMONEYNO, OUTBNO) VALUES ('G1', 'R1')"),
                 EDatabaseError);
}

}  // namespace
