// The sales slip's rules without a window: a new slip, its save refusals, the goods offered in a
// warehouse and the price suggestions, package content lines, the stock and credit questions,
// finishing with every posting, restore, cancel and delete, the guards of a vouchered or settled
// slip, the order and lend backlogs (negative quantities included), a failed post that must leave
// nothing behind, returned quantities, the tax-inclusive conversion and the settled amount.
#include <QThread>

#include "core/boundstatement.h"
#include "core/stockupdates.h"
#include "platform/db/engine/handle.h"
#include "salesslipfixture.h"
#include "unseensessionends.h"

namespace {

using SalesSlip = SalesSlipFixture;

TEST_F(SalesSlip, NewSlipTakesNumberDefaultsAndCustomer) {
    std::vector<bool> boxStates;
    rules_->salesView.noTaxPriceChanged = [&](bool checked) { boxStates.push_back(checked); };
    newSlip();
    EXPECT_EQ(header().FieldValue("OUTNO").toString().size(), 9);
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
    EXPECT_EQ(header().FieldValue("SALETYPE").toString(), "N");
    EXPECT_EQ(header().FieldValue("OUTDATE").toString(), "114/11/05");
    EXPECT_EQ(header().FieldValue("TAX").toDouble(), 5);
    EXPECT_EQ(header().FieldValue("SALESID").toInt(), 1);  // the only salesperson
    EXPECT_EQ(header().FieldValue("CUSFACID").toInt(), 201);
    EXPECT_EQ(header().FieldValue("NAME1").toString(), "陳小姐");
    EXPECT_EQ(header().FieldValue("TRADDRESS").toString(), "台北");
    EXPECT_EQ(header().FieldValue("GETWAY").toString(), "C");
    EXPECT_FALSE(db_->InTransaction());  // typing holds no write lock
    EXPECT_EQ(boxStates, std::vector<bool>{false});
    EXPECT_FALSE(rules_->PartnerEntered("C999"));  // the form opens the picker

    // A customer chosen in the picker overwrites what the slip holds.
    header().SetFieldValue("NAME1", "別人");
    rules_->PartnerChosen(QVariant(202.0));  // the picker hands a float id
    EXPECT_EQ(header().FieldValue("CUSFACNO").toString(), "C002");
    EXPECT_EQ(header().FieldValue("CUSFACID").toInt(), 202);
    EXPECT_TRUE(header().FieldValue("NAME1").toString().isEmpty());
}

TEST_F(SalesSlip, SaveRefusalsKeepTheSlipOpen) {
    struct Case {
        const char* customer;
        const char* getWay;
        int getDay;
        QVariant salesId;
        const char* kind;
        const char* message;
    } cases[] = {
        {"F001", "C", 0, 1, "N", "銷貨單的客戶第一個字必須為 C ,不可以是 F ,!!!!!!"},
        {"C001", "C", 0, QVariant(), "N", "沒有輸入業務員!!!!!!"},
        {"C001", "C", 0, 99, "N", "業務員代號有誤!!!!!!"},
        {"C001", "", 0, 1, "N", "付款條件尚未輸入,請輸入! "},
        {"C001", "A", 0, 1, "N", "請輸入貨到後日數!"},
        {"C001", "M", 0, 1, "N", "請輸入月結日!"},
        {"C001", "C", 0, 1, "X", "請輸入銷貨種類!"},
        {"C999", "C", 0, 1, "N", "沒有此客戶或廠商編號!!!!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        newSlip(QString::fromUtf8(c.customer));
        header().SetFieldValue("GETWAY", QString::fromUtf8(c.getWay));
        header().SetFieldValue("GETDAY", c.getDay);
        header().SetFieldValue("SALESID", c.salesId);
        header().SetFieldValue("SALETYPE", QString::fromUtf8(c.kind));
        addLine(11, 1, 10);
        expectNewRefusedThenCancel(QString::fromUtf8(c.message));
    }
    EXPECT_EQ(count("OUTDATA"), 0);
    EXPECT_EQ(count("OUTDATAS"), 0);
    EXPECT_EQ(stockQty(1, 11), 12);
}

TEST_F(SalesSlip, GoodsOfferedInTheLinesWarehouse) {
    exec(
        "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSTYPE, STARTDATE, OVERDATE, STOPMARK) VALUES "
        "(31, 'P31', 'S', '114/01/01', '114/11/04', 'False')");
    exec(
        "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSTYPE, STARTDATE, OVERDATE, STOPMARK) VALUES "
        "(32, 'P32', 'S', '114/11/05', '114/11/05', 'False')");
    struct Case {
        const char* goodsNo;
        int storeId;
        int found;
    } cases[] = {
        {"G11", 1, 11},
        {"G11", 2, -1},  // stock row only in warehouse 1
        {"G10", 2, 10},
        {"G10", 1, -1},
        {"P30", 2, 30},  // a package valid today anywhere
        {"P31", 1, -1},  // expired yesterday
        {"P32", 1, 32},  // valid today only
        {"X'; DELETE FROM GOODS; --", 1, -1},
    };
    newSlip();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goodsNo);
        EXPECT_EQ(rules_->FindGoodsNo(QString::fromUtf8(c.goodsNo), c.storeId), c.found);
    }
    EXPECT_GT(count("GOODS"), 3);
    // Stopped goods are offered no more when the settings say so.
    exec("UPDATE GOODS SET STOPMARK = 'True' WHERE GOODSID = 11");
    EXPECT_EQ(rules_->FindGoodsNo("G11", 1), 11);
    exec("UPDATE SYSTEMS SET STOPP = 'N'");
    EXPECT_EQ(rules_->FindGoodsNo("G11", 1), -1);
    // By the customer's own code.
    exec("UPDATE GOODS SET STOPMARK = 'False'");
    SaveCfGoodsNo(ctx_, 201, 10, "MY-10");
    EXPECT_EQ(rules_->FindGoodsByCfNo("MY-10", 2), 10);
    EXPECT_EQ(rules_->FindGoodsByCfNo("MY-10", 1), -1);
    EXPECT_EQ(rules_->FindGoodsByCfNo("NONE", 2), -1);
}

TEST_F(SalesSlip, PriceSuggestionsByUnitAndSetting) {
    exec(
        "INSERT INTO HISTORY (CUSFACID, GOODSID, OUTPRICEL, OUTPRICEM, OUTPRICE) VALUES "
        "(201, 10, 290, 29, 2.4)");
    struct Case {
        int unitId;
        std::array<float, 4> suggested;  // history, retail, member, wholesale
        const char* unit;
    } cases[] = {
        {1, {290, 300, 240, 240}, "箱"},  // 2.5 x 12 x 10, 2 x 12 x 10, 24 x 10
        {2, {29, 30, 24, 24}, "盒"},
        {3, {2.4f, 2.5f, 2, 2}, "片"},
    };
    newSlip();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitId);
        lines().Append();
        lines().SetFieldValue("STOREID", 2);
        lines().SetFieldValue("UNITID", c.unitId);
        rules_->FillGoodsLine(10);
        EXPECT_EQ(rules_->PriceSlots, c.suggested);
        EXPECT_EQ(lines().FieldValue("UNIT").toString(), QString::fromUtf8(c.unit));
        EXPECT_FLOAT_EQ(lines().FieldValue("PRICEU").toFloat(), c.suggested[1]);  // OutPiKind 1
        EXPECT_EQ(lines().FieldValue("GOODSCOST").toDouble(), 1);
        lines().Cancel();
    }
    for (int kind = 0; kind <= 3; ++kind) {
        exec("UPDATE SYSTEMS SET OutPiKind = :K", {{"K", QString::number(kind)}});
        lines().Append();
        lines().SetFieldValue("STOREID", 2);
        rules_->FillGoodsLine(10);
        EXPECT_FLOAT_EQ(lines().FieldValue("PRICEU").toFloat(), cases[2].suggested[kind]);
        lines().Cancel();
    }
}

TEST_F(SalesSlip, GiftPackageAppendsItsContentsAndTakesThemAlong) {
    newSlip();
    addLine(11, 1, 10);
    lines().Append();
    lines().SetFieldValue("STOREID", 2);
    rules_->FillGoodsLine(30);
    struct Row {
        QString goodsNo, cf, note;
        double qty, price, sq1, sq2, store;
        QString subNo;
    };
    auto rows = [&] {
        std::vector<Row> out;
        auto q = OpenBound(*db_,
                           "SELECT GOODSNO, CFGOODSNO, NOTE, QTY, PRICE, SQ1, SQ2, STOREID, SUBNO "
                           "FROM " +
                               rules_->LinesTable() + " ORDER BY SQ1");
        for (q->First(); !q->Eof(); q->Next())
            out.push_back(
                {q->Fields()[0]->AsString(), q->Fields()[1]->AsString(), q->Fields()[2]->AsString(),
                 q->Fields()[3]->AsFloat(), q->Fields()[4]->AsFloat(), q->Fields()[5]->AsFloat(),
                 q->Fields()[6]->AsFloat(), q->Fields()[7]->AsFloat(), q->Fields()[8]->AsString()});
        return out;
    };
    auto r = rows();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[1].goodsNo, "P30");
    EXPECT_EQ(r[1].price, 50);  // the retail price, whatever the setting
    EXPECT_EQ(r[1].sq2, 1);
    EXPECT_EQ(r[2].goodsNo, "G11");  // bought part first
    EXPECT_EQ(r[2].cf, "特賣內容");
    EXPECT_EQ(r[2].note, "特賣品");
    EXPECT_EQ(r[2].qty, 2);
    EXPECT_EQ(r[3].goodsNo, "G10");  // then the gift
    EXPECT_EQ(r[3].cf, "贈品內容");
    EXPECT_EQ(r[3].note, "贈品");
    EXPECT_EQ(r[3].qty, 3);
    for (int i : {2, 3}) {
        EXPECT_EQ(r[i].price, 0);
        EXPECT_EQ(r[i].sq2, 0);
        EXPECT_EQ(r[i].store, 2);  // out of the package's warehouse
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].sq1, i + 1);
        EXPECT_EQ(r[i].subNo, QString::number(i));
    }
    EXPECT_EQ(header().FieldValue("MONEYA").toDouble(), 60);

    // A new unit on the package line refills it without a second set of contents.
    ASSERT_TRUE(lines().Locate("GOODSNO", "P30"));
    lines().Edit();
    lines().SetFieldValue("UNITID", 1);
    rules_->UnitChanged();
    lines().Post();
    EXPECT_EQ(count(rules_->LinesTable()), 4);

    // Deleting one content line leaves its sibling; deleting the package takes the rest.
    ASSERT_TRUE(lines().Locate("CFGOODSNO", "特賣內容"));
    lines().Delete();
    EXPECT_EQ(count(rules_->LinesTable()), 3);
    ASSERT_TRUE(lines().Locate("GOODSNO", "P30"));
    lines().Delete();
    r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].goodsNo, "G11");
    EXPECT_EQ(header().FieldValue("MONEYA").toDouble(), 10);
}

TEST_F(SalesSlip, StockQuestionWhenTheLineExceedsTheStock) {
    exec("UPDATE STOCK SET STOCKQTY = 3.5 WHERE STOREID = 2");
    struct Case {
        int goodsId, storeId;
        double qty;
        int answer;  // 0: no question expected
        const char* question;
    } cases[] = {
        {11, 1, 13, IDCANCEL, "庫存量不足！現量為12，仍確定此銷售量？"},
        {11, 1, 13, IDOK, "庫存量不足！現量為12，仍確定此銷售量？"},
        {10, 2, 4, IDOK, "庫存量不足！現量為3.5，仍確定此銷售量？"},
        {11, 1, 12, 0, ""},  // equal stock
        {10, 1, 50, 0, ""},  // no stock row in warehouse 1
    };
    newSlip();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        boxes_->Clear();
        if (c.answer) boxes_->Answer(c.answer);
        lines().Append();
        lines().SetFieldValue("STOREID", c.storeId);
        rules_->FillGoodsLine(c.goodsId);
        lines().SetFieldValue("QTYU", c.qty);
        if (c.answer == IDCANCEL) {
            EXPECT_THROW(lines().Post(), EAbort);
            EXPECT_EQ(boxes_->Texts(),
                      (QStringList{QString::fromUtf8(c.question), "儲存動作被中止!"}));
            EXPECT_EQ(lines().State(), dsInsert);  // the line stays to be corrected
            lines().Cancel();
            continue;
        }
        lines().Post();
        EXPECT_EQ(boxes_->Texts(),
                  c.answer ? QStringList{QString::fromUtf8(c.question)} : QStringList{});
    }
    EXPECT_EQ(count(rules_->LinesTable()), 4);
    // The slip copying asks nothing.
    rules_->CopyMode = true;
    boxes_->Clear();
    addLine(11, 20, 1);
    EXPECT_EQ(boxes_->Count(), 0);
}

// Another workstation sells the stock while a line of 5 waits on this slip: the save asks the
// stock question again (Cancel stops it, nothing stored); a shortage already accepted is not asked
// twice; a restored slip counts its own stored quantity as available.
TEST_F(SalesSlip, StockQuestionIsAskedAgainAtTheSave) {
    const QString question = "庫存量不足！現量為3，仍確定此銷售量？";
    newSlip();
    addLine(11, 5, 10);  // 12 in stock: no question
    exec("UPDATE STOCK SET STOCKQTY = 3 WHERE STOREID = 1 AND GOODSID = 11");
    boxes_->Clear();
    boxes_->Answer(IDYES);     // 是否確定完成？
    boxes_->Answer(IDCANCEL);  // the stock question
    EXPECT_THROW(header().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(), (QStringList{"是否確定完成？", question, "儲存動作被中止!"}));
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
    EXPECT_EQ(count("OUTDATA"), 0);
    boxes_->Clear();
    boxes_->Answer(IDYES);
    boxes_->Answer(IDOK);
    header().Post();
    // The stock warning is a box of its own, as in the program.
    EXPECT_EQ(boxes_->Texts(), (QStringList{"是否確定完成？", question, "警告!螺絲低於安全存量!"}));
    EXPECT_EQ(stockQty(1, 11), -2);
    // Restored, the slip's own 5 are available again: 3 + 5 covers the line.
    exec("UPDATE STOCK SET STOCKQTY = 3 WHERE STOREID = 1 AND GOODSID = 11");
    restore();
    boxes_->Clear();
    saveFinished();
    EXPECT_EQ(boxes_->Texts(),
              (QStringList{"是否確定完成？", "警告!螺絲低於安全存量!", "警告!螺絲低於安全存量!"}));
    EXPECT_EQ(stockQty(1, 11), 3);
}

// A line typed or changed on a restored slip counts the slip's own stored quantity as available
// too: 3 in stock and 5 on the slip cover 8, not 9; a changed line and a new one alike.
TEST_F(SalesSlip, RestoredSlipLinesCountTheirStoredQuantity) {
    newSlip();
    addLine(11, 5, 10);
    boxes_->Answer(IDYES);
    header().Post();
    exec("UPDATE STOCK SET STOCKQTY = 3 WHERE STOREID = 1 AND GOODSID = 11");
    restore();
    struct Case {
        bool newLine;
        double qty;
        const char* question;  // empty: none
    } cases[] = {
        {false, 8, ""},
        {false, 9, "庫存量不足！現量為8，仍確定此銷售量？"},
        {true, 8, ""},
        {true, 9, "庫存量不足！現量為8，仍確定此銷售量？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        boxes_->Clear();
        boxes_->Answer(IDCANCEL);
        if (c.newLine) {
            lines().Append();
            lines().SetFieldValue("STOREID", 1);
            lines().SetFieldValue("UNITID", 3);
            rules_->FillGoodsLine(11);
        } else {
            lines().First();
            lines().Edit();
        }
        lines().SetFieldValue("QTYU", c.qty);
        if (*c.question) {
            EXPECT_THROW(lines().Post(), EAbort);
            EXPECT_EQ(boxes_->Texts(), (QStringList{c.question, "儲存動作被中止!"}));
            lines().Cancel();
            continue;
        }
        lines().Post();
        EXPECT_EQ(boxes_->Pending(), 1);
        if (c.newLine) lines().Delete();
    }
}

TEST_F(SalesSlip, FinishLowersStockAndPostsToTheCustomer) {
    newSlip();
    addLine(11, 5, 10);
    addLine(10, 2, 30, 2, 2);  // two packs of 12 in warehouse 2
    boxes_->Clear();
    saveFinished();
    EXPECT_EQ(boxes_->Texts(), (QStringList{"是否確定完成？", "警告!螺絲低於安全存量!"}));
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "Y");
    EXPECT_EQ(rules_->CurFinish, "Y");
    EXPECT_EQ(rules_->PostIdle, "Y");
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(stockQty(1, 11), 7);
    EXPECT_EQ(stockQty(2, 10), 76);
    EXPECT_EQ(coreMessages_, QStringList{"警告!螺絲低於安全存量!"});
    EXPECT_EQ(scalar("SELECT OUTDATE FROM STOCK WHERE STOREID = 1 AND GOODSID = 11").toString(),
              "114/11/05");
    EXPECT_EQ(scalar("SELECT OUTDATE FROM STOCK WHERE STOREID = 2 AND GOODSID = 10").toString(),
              "114/11/05");
    EXPECT_EQ(header().FieldValue("MONEYA").toDouble(), 110);
    EXPECT_EQ(header().FieldValue("TMONEY").toDouble(), 116);  // 115.5 rounded
    EXPECT_EQ(customer("AMOUNT"), 116);
    EXPECT_EQ(customer("NOWMONEY"), 116);
    EXPECT_EQ(scalar("SELECT SELLDATE FROM CUSFAC WHERE CUSFACID = 201").toString(), "114/11/05");
    EXPECT_EQ(
        scalar("SELECT OUTPRICEM FROM HISTORY WHERE CUSFACID = 201 AND GOODSID = 10").toDouble(),
        30);
    EXPECT_EQ(scalar("SELECT QTY FROM OUTDATAS WHERE GOODSID = 10").toDouble(), 24);
    EXPECT_EQ(scalar("SELECT PRICE FROM OUTDATAS WHERE GOODSID = 10").toDouble(), 2.5);
}

// Each goods's price memory ends as its lines, each written after the one before, would leave
// it: a row there keeps the columns no line sets, a missing one is added, a goods on two lines
// keeps the later line's values.
TEST_F(SalesSlip, PriceMemoryEndsAsTheLinesWriteIt) {
    exec(
        "INSERT INTO HISTORY (CUSFACID, GOODSID, OUTPRICEL, OUTPRICEM, OUTPRICE, CFGOODSNO) "
        "VALUES (201, 10, 290, 29, 2.4, 'MY-10')");
    exec(
        "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT1, UNIT2, UNIT3, UNIT12, "
        "UNIT23, PRICE2, PRICE3, PRICE3A, GOODSCOST, STOPMARK) VALUES (12, 'G12', '墊片', 'N', "
        "'箱', '打', '個', 10, 12, 3, 4, 4, 1, 'False')");
    newSlip();
    addLine(11, 5, 10);
    addLine(10, 2, 30, 2, 2);
    addLine(12, 4, 6.5);
    addLine(11, 3, 12);
    saveFinished();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM HISTORY WHERE CUSFACID = 201").toInt(), 3);
    struct Case {
        int goodsId;
        const char* column;
        QVariant value;
    };
    const Case cases[] = {
        {10, "OUTPRICEL", 290.0},    {10, "OUTPRICEM", 30.0},    {10, "OUTPRICE", 2.4},
        {10, "QTYBASE", 24.0},       {10, "CFGOODSNO", "MY-10"}, {10, "OUTDATE", "114/11/05"},
        {11, "OUTPRICE", 12.0},      {11, "QTYBASE", 3.0},       {11, "OUTDATE", "114/11/05"},
        {12, "OUTPRICE", 6.5},       {12, "QTYBASE", 4.0},       {12, "DISCOUNT", 100.0},
        {12, "OUTDATE", "114/11/05"}};
    for (const Case& c : cases) {
        const QVariant got = scalar(QStringLiteral("SELECT %1 FROM HISTORY WHERE CUSFACID = 201 "
                                                   "AND GOODSID = :G")
                                        .arg(QString::fromUtf8(c.column)),
                                    {{"G", c.goodsId}});
        if (c.value.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(got.toDouble(), c.value.toDouble()) << c.goodsId << c.column;
        else
            EXPECT_EQ(got.toString(), c.value.toString()) << c.goodsId << c.column;
    }
}

TEST_F(SalesSlip, PackageLinesMoveNoStockTheirContentsDo) {
    newSlip();
    addLine(30, 1, 0, 2);
    saveFinished();
    EXPECT_EQ(stockQty(2, 10), 97);
    EXPECT_EQ(stockQty(2, 11), -2);  // no row there before: appended as moved
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK WHERE GOODSID = 30").toInt(), 0);
}

TEST_F(SalesSlip, OutDateWithATwoDigitYearIsStoredPadded) {
    newSlip();
    header().SetFieldValue("OUTDATE", "99/05/01");
    addLine(11, 1, 10);
    saveFinished();
    EXPECT_EQ(scalar("SELECT OUTDATE FROM OUTDATA").toString(), "099/05/01");
    EXPECT_EQ(scalar("SELECT YM FROM OUTDATA").toString(), "099/05");
}

TEST_F(SalesSlip, DecliningTheFinishKeepsTheSlipInEditing) {
    newSlip();
    addLine(11, 5, 10);
    const QVariantList before = postings();
    boxes_->Answer(IDNO);
    EXPECT_THROW(header().Post(), EAbort);
    EXPECT_EQ(header().State(), dsInsert);
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(rules_->PostIdle, "Y");
    EXPECT_EQ(postings(), before);
}

TEST_F(SalesSlip, CreditQuestion) {
    exec("UPDATE CUSFAC SET MAXMONEY = 52, NOWMONEY = 0 WHERE CUSFACID = 201");
    newSlip();
    addLine(11, 5, 10);  // total 53: above the limit
    boxes_->Clear();
    boxes_->Answer(IDCANCEL);
    EXPECT_THROW(header().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"此客戶的使用額度己超過安全額度,是否繼續？"});
    EXPECT_EQ(header().State(), dsInsert);
    exec("UPDATE CUSFAC SET MAXMONEY = 53 WHERE CUSFACID = 201");  // equal: no question
    boxes_->Clear();
    saveFinished();
    EXPECT_EQ(boxes_->Texts(), (QStringList{"是否確定完成？", "警告!螺絲低於安全存量!"}));
}

TEST_F(SalesSlip, RestoreGivesBackAndCancelLeavesTheFinishedSlip) {
    newSlip();
    addLine(11, 5, 10);
    addLine(10, 24, 2.5, 2);
    saveFinished();
    const QVariantList finished = postings();
    restore();
    EXPECT_EQ(boxes_->Texts().last(), "是否確定還原？");
    EXPECT_EQ(header().State(), dsEdit);
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
    // Nothing is written until the save: other workstations see the slip finished meanwhile.
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(postings(), finished);
    EXPECT_EQ(rules_->SavedTotal, 116);
    header().Cancel();
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "Y");
    EXPECT_EQ(postings(), finished);

    // Restored and saved again: the same postings once, not twice.
    restore();
    saveFinished();
    EXPECT_EQ(postings(), finished);
}

TEST_F(SalesSlip, RestoredSlipSavedForAnotherCustomerRecomputesBoth) {
    newSlip();
    addLine(11, 5, 10);
    saveFinished();
    EXPECT_EQ(customer("AMOUNT"), 53);
    restore();
    header().SetFieldValue("CUSFACNO", "C002");
    rules_->PartnerEntered("C002");
    saveFinished();
    EXPECT_EQ(customer("AMOUNT"), 0);
    EXPECT_EQ(customer("NOWMONEY"), 0);
    EXPECT_EQ(customer("AMOUNT", 202), 53);
    EXPECT_EQ(customer("NOWMONEY", 202), 53);
}

TEST_F(SalesSlip, DeleteOfARestoredSlipGivesEverythingBack) {
    const QVariantList empty = postings();
    newSlip();
    addLine(11, 5, 10);
    saveFinished();
    restore();
    boxes_->Answer(IDYES);  // 確定刪除資料？
    header().Delete();
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(postings(), empty);
}

TEST_F(SalesSlip, GuardsOfAVoucheredOrSettledSlip) {
    struct Case {
        const char* voucher;
        double okMoney;
        const char* change;  // "total", "discount", "partner", "number" or "delete"
        const char* message;
    } cases[] = {
        {"V1", 0, "total", "會計己經產生傳票編號,不得再修改金額!!!!"},
        {"V1", 0, "partner", "會計己經產生傳票編號,不得再改客戶編號!!!!"},
        {"V1", 0, "number", "會計己經產生傳票編號,不得再改銷貨單號!!!!"},
        {"", 5, "partner", "己經沖過帳,不得再改客戶編號!!!!"},
        {"", 5, "number", "己經沖過帳,不得再改銷貨單號!!!!"},
        {"", 53, "total", "己經沖帳完成,不得再修改金額!!"},
        {"", 30, "discount", "己經沖過帳,金額不得小於已沖金額!!"},  // partly settled, cut below
        {"V1", 0, "delete", "會計己經產生傳票編號,不得再刪除!!!!"},
        {"", 5, "delete", "己經沖過帳,不得再刪除!!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        newSlip();
        addLine(11, 5, 10);
        saveFinished();
        const QString no = header().FieldValue("OUTNO").toString();
        exec("UPDATE OUTDATA SET VOUCHERNO = :V, OKMONEY = :O WHERE OUTNO = :N",
             {{"V", QString::fromUtf8(c.voucher)}, {"O", c.okMoney}, {"N", no}});
        header().Refresh();
        const QVariantList finished = postings();
        restore();
        const QString change = QString::fromUtf8(c.change);
        boxes_->Clear();
        if (change == "delete") {
            EXPECT_THROW(header().Delete(), EAbort);
            EXPECT_EQ(boxes_->Texts(), QStringList{QString::fromUtf8(c.message)});
        } else {
            if (change == "discount") header().SetFieldValue("DISCOUNT", 50);
            changeRestored(change, "OUTNO", no, "C002", 10);
            expectSaveRefusedLast(QString::fromUtf8(c.message));
        }
        EXPECT_EQ(header().State(), dsEdit);
        header().Cancel();
        EXPECT_EQ(postings(), finished);
        exec("DELETE FROM OUTDATAS");
        exec("DELETE FROM OUTDATA");
        exec("UPDATE STOCK SET STOCKQTY = 12 WHERE STOREID = 1");
        RecalcCusAmount(ctx_, 201);
        header().Refresh();
    }
}

// Order and lend slips move the backlog of exactly the source line each slip line came from,
// inside the slip's transaction, with a negative quantity as well as a positive one.
TEST_F(SalesSlip, OrderAndLendBacklogsFollowFinishRestoreAndCancel) {
    struct Case {
        const char* kind;
        const char* source;
        double qty;
        double O1_0, L1;  // after finishing
    } cases[] = {
        {"O", "O1", 4, 6, 5},
        {"O", "O1", -3, 13, 5},
        {"L", "L1", 3, 10, 2},
        {"L", "L1", -2, 10, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.qty));
        const QVariantList before = postings();
        newSlip();
        header().SetFieldValue("SALETYPE", QString::fromUtf8(c.kind));
        header().SetFieldValue("ORDERNO", QString::fromUtf8(c.source));
        addCopiedLine(11, c.qty, 10, "0");
        saveFinished();
        EXPECT_EQ(orderWait("O1", "0"), c.O1_0);
        EXPECT_EQ(lendOut("L1"), c.L1);
        // The other lines of the same or another source stay.
        EXPECT_EQ(orderWait("O1", "1"), 10);
        EXPECT_EQ(orderWait("O2", "0"), 7);
        EXPECT_EQ(lendOut("L2"), 4);
        const QVariantList finished = postings();
        restore();
        EXPECT_EQ(postings(), finished);  // until the restored slip is saved or deleted
        header().Cancel();
        EXPECT_EQ(postings(), finished);
        restore();
        boxes_->Answer(IDYES);
        header().Delete();
        EXPECT_EQ(postings(), before);
    }
}

TEST_F(SalesSlip, TypedLinesOfAnOrderOrLendSlipAreRefused) {
    struct Case {
        const char* kind;
        const char* message;
    } cases[] = {
        {"O", "訂購單必需用(代入訂購單)不得自行輸入,請另外新增一新單號!!"},
        {"L", "借出單必需用(代入借出單)不得自行輸入,請另外新增一新單號!!"},
    };
    newSlip();
    for (const Case& c : cases) {
        header().SetFieldValue("SALETYPE", QString::fromUtf8(c.kind));
        boxes_->Clear();
        EXPECT_THROW(addLine(11, 1, 10), EAbort);
        EXPECT_EQ(boxes_->Texts(), QStringList{QString::fromUtf8(c.message)});
        lines().Cancel();
    }
    EXPECT_EQ(count("OUTDATAS"), 0);
}

// A post that fails at any of the finishing's writes leaves stock, customer, backlogs and the slip
// as they were, with no transaction, and the slip as typed, open for another save or a cancel.
TEST_F(SalesSlip, FailedPostLeavesNoTrace) {
    for (const char* table : {"CUSFAC", "STOCK", "ORDERS"}) {
        SCOPED_TRACE(table);
        const QVariantList before = postings();
        refuseWrites(QStringLiteral("BEFORE UPDATE ON %1").arg(QString::fromUtf8(table)),
                     "write refused");
        newSlip();
        header().SetFieldValue("SALETYPE", "O");
        header().SetFieldValue("ORDERNO", "O1");
        addCopiedLine(11, 4, 10, "0");
        addCopiedLine(11, 2, 10, "1");
        boxes_->Clear();
        boxes_->Answer(IDYES);
        EXPECT_THROW(header().Post(), EDatabaseError);
        // No stock warning of the undone writes: it would tell of stock that did not move.
        const QStringList texts = boxes_->Texts();
        ASSERT_EQ(texts.size(), 3) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts[1].contains("write refused"));
        EXPECT_EQ(texts[2], "資料寫入失敗，系統自動還原！");
        EXPECT_EQ(header().State(), dsInsert);
        EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
        EXPECT_EQ(count(rules_->LinesTable()), 2);
        EXPECT_FALSE(db_->InTransaction());
        allowWrites();
        EXPECT_EQ(postings(), before);
        EXPECT_EQ(count("HISTORY"), 0);
        header().Cancel();
        EXPECT_EQ(postings(), before);
    }
}

// The server session ends with a save's COMMIT sent and its answer lost. A save the server
// committed is the slip stored and shown, with no word of a lost connection; one it did not (the
// session ended inside the COMMIT) is told not saved, once, stores nothing and stays as typed, and
// saved again it is stored once.
TEST_F(SalesSlip, ASaveWhoseCommitAnswerIsLostIsToldAsTheServerEndedIt) {
    if (!onServer()) GTEST_SKIP() << "ends the program's session on the test server";
    const double opening = stockQty(1, 11);
    newSlip();
    addLine(11, 5, 10);
    int commits = 0;
    zelvar::db::SetCommitAnswerLostForTesting([&] { return ++commits == 1; });
    boxes_->Clear();
    saveFinished();
    zelvar::db::SetCommitAnswerLostForTesting({});
    EXPECT_EQ(commits, 1);
    EXPECT_FALSE(boxes_->Texts().join(" ").contains(QStringLiteral("連線")))
        << boxes_->Texts().join(" / ").toStdString();
    EXPECT_EQ(header().State(), dsBrowse);
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "Y");
    const QString no = header().FieldValue("OUTNO").toString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATAS WHERE OUTNO = :N", {{"N", no}}).toInt(), 1);
    EXPECT_EQ(count("OUTDATA"), 1);
    EXPECT_EQ(stockQty(1, 11), opening - 5);

    server_->Exec(
        "CREATE FUNCTION ends() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM "
        "pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NULL; END$$");
    server_->Exec(
        "CREATE CONSTRAINT TRIGGER ends AFTER INSERT ON outdata DEFERRABLE INITIALLY DEFERRED "
        "FOR EACH ROW EXECUTE FUNCTION ends()");
    newSlip();
    addLine(11, 2, 10);
    boxes_->Clear();
    boxes_->Answer(IDYES);
    EXPECT_THROW(header().Post(), EDatabaseError);
    const QStringList told = boxes_->Texts();
    EXPECT_EQ(told.filter(QStringLiteral("剛才的動作沒有存入")).size(), 1)
        << told.join(" / ").toStdString();
    EXPECT_EQ(header().State(), dsInsert);
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(count("OUTDATA"), 1);
    EXPECT_EQ(stockQty(1, 11), opening - 5);
    server_->Exec("DROP TRIGGER ends ON outdata");
    // The lines typed came back with the session: saved again as typed, it is stored once.
    saveFinished();
    EXPECT_EQ(header().State(), dsBrowse);
    EXPECT_EQ(count("OUTDATA"), 2);
    const QString again = header().FieldValue("OUTNO").toString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATAS WHERE OUTNO = :N", {{"N", again}}).toInt(), 1);
    EXPECT_EQ(stockQty(1, 11), opening - 7);
}

// The server ends the session at each statement of a save in turn: while it checks, inside its
// write, at its COMMIT, and after the COMMIT was answered (the stored slip read again, the end
// of its work copy). The clerk is told "saved" exactly when the slip is stored, with at most a
// word that the screen was not refreshed; a slip not saved keeps its line and is saved again,
// once; and another form's slip starts and is saved right after it, the first one on screen.
TEST_F(SalesSlip, ASessionEndingAnywhereInASaveIsToldAsItEndedAndSavesAgainOnce) {
    if (!onServer()) GTEST_SKIP() << "ends the program's session on the test server";
    exec("UPDATE STOCK SET STOCKQTY = 1000, STOCKSAFE = 0 WHERE STOREID = 1 AND GOODSID = 11");
    exec("UPDATE CUSFAC SET MAXMONEY = 100000000 WHERE CUSFACNO = 'C001'");
    const auto endSessions = [&] {
        if (!server_->EndOtherSessions()) ADD_FAILURE() << "the sessions did not end";
    };
    // The end is met by the next statement sent, as on a loaded machine.
    const UnseenSessionEnds unseen;
    TOutdataRules other(ctx_);
    other.Open(LoginUserID, LoginCompID);
    int stored = count("OUTDATA");
    bool reached = true;
    for (int at = 1; reached; ++at) {
        SCOPED_TRACE(at);
        newSlip();
        addLine(11, 1, 10);
        int seen = 0;
        reached = false;
        zelvar::db::SetStatementHookForTesting([&](const QString&, const QStringList&) {
            if (++seen != at) return;
            reached = true;
            endSessions();
        });
        boxes_->Clear();
        bool saved = false;
        try {
            saveFinished();
            saved = true;
        } catch (const EDatabaseError&) {
        }
        zelvar::db::SetStatementHookForTesting({});
        const QStringList told = boxes_->Texts();
        const int now = count("OUTDATA");
        EXPECT_EQ(now, stored + (saved ? 1 : 0)) << told.join(" / ").toStdString();
        stored = now;
        EXPECT_EQ(header().State(), saved ? dsBrowse : dsInsert);
        EXPECT_EQ(told.filter(QStringLiteral("連線")).size(), saved ? 0 : 1)
            << told.join(" / ").toStdString();
        EXPECT_FALSE(db_->InTransaction());
        if (!saved) {
            boxes_->Clear();
            EXPECT_NO_THROW(saveFinished()) << boxes_->Texts().join(" / ").toStdString();
            EXPECT_EQ(header().State(), dsBrowse);
            EXPECT_EQ(count("OUTDATA"), stored + 1);
            stored = count("OUTDATA");
        }

        // Another form's slip, the first one still on screen.
        boxes_->Clear();
        other.Table1.Append();
        other.Table1.SetFieldValue("CUSFACNO", "C001");
        other.PartnerEntered(QStringLiteral("C001"));
        other.Table2.Append();
        other.Table2.SetFieldValue("STOREID", 1);
        other.Table2.SetFieldValue("UNITID", 3);
        other.FillGoodsLine(11);
        other.Table2.SetFieldValue("QTYU", 1);
        other.Table2.SetFieldValue("PRICEU", 10);
        other.Table2.Post();
        boxes_->Answer(IDYES);
        EXPECT_NO_THROW(other.Table1.Post()) << boxes_->Texts().join(" / ").toStdString();
        EXPECT_EQ(other.Table1.State(), dsBrowse);
        EXPECT_EQ(count("OUTDATA"), stored + 1);
        stored = count("OUTDATA");
        if (other.Table1.State() == dsInsert) other.Table1.Cancel();
        if (header().State() == dsInsert) header().Cancel();
    }
    EXPECT_GT(stored, 2);
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 1000 - stored);
}

TEST_F(SalesSlip, CancelledNewSlipLeavesNoTrace) {
    exec("INSERT INTO OUTDATAS (OUTNO, GOODSID, QTY) VALUES ('GONE', 11, 1)");
    const QVariantList before = postings();
    newSlip();
    addLine(11, 5, 10);
    addLine(30, 1, 0);
    header().Cancel();
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(count("OUTDATAS"), 1);  // nothing of it was written; another slip's line stays
    EXPECT_EQ(count("HISTORY"), 0);
    EXPECT_EQ(postings()[0], before[0]);
}

TEST_F(SalesSlip, ReturnedQuantitiesFillTheLinesInOrder) {
    newSlip();
    addLine(11, 5, 10);
    addLine(11, 3, 10);
    saveFinished();
    const QString no = header().FieldValue("OUTNO").toString();
    struct Case {
        double returned, first, second;
    } cases[] = {{6, 5, 1}, {10, 5, 3}, {2.5, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returned);
        exec("DELETE FROM OUTDATBS");
        exec("DELETE FROM OUTDATB");
        exec("INSERT INTO OUTDATB (OUTBNO, OUTNO) VALUES ('R1', :N)", {{"N", no}});
        exec("INSERT INTO OUTDATBS (OUTBNO, GOODSID, QTY) VALUES ('R1', 11, :Q)",
             {{"Q", c.returned}});
        exec("UPDATE OUTDATAS SET QTYT3 = 0");
        restore();
        saveFinished();
        auto q = OpenBound(*db_, "SELECT QTYT3 FROM OUTDATAS ORDER BY SQ1");
        q->First();
        EXPECT_EQ(q->Fields()[0]->AsFloat(), c.first);
        q->Next();
        EXPECT_EQ(q->Fields()[0]->AsFloat(), c.second);
    }
    // The return gone, the next save clears what the lines carried of it.
    exec("DELETE FROM OUTDATBS");
    exec("DELETE FROM OUTDATB");
    restore();
    saveFinished();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATAS WHERE QTYT3 <> 0").toInt(), 0);
}

TEST_F(SalesSlip, TaxInclusiveConversion) {
    newSlip();
    addLine(11, 1, 105);
    addLine(10, 2, 21, 2);
    // A new slip unticked the box without arming the conversion.
    rules_->TaxEditExit();
    EXPECT_EQ(scalar("SELECT SUM(PRICEU) FROM " + rules_->LinesTable()).toDouble(), 126);
    rules_->NoTaxPriceClick(true);
    EXPECT_TRUE(rules_->TaxEditReadOnly());
    EXPECT_EQ(
        scalar("SELECT PRICEU FROM " + rules_->LinesTable() + " WHERE GOODSID = 11").toDouble(),
        100);
    EXPECT_EQ(
        scalar("SELECT PRICEU FROM " + rules_->LinesTable() + " WHERE GOODSID = 10").toDouble(),
        20);
    EXPECT_EQ(header().FieldValue("MONEYA").toDouble(), 140);
    rules_->TaxEditExit();  // nothing pending: no second conversion
    EXPECT_EQ(
        scalar("SELECT PRICEU FROM " + rules_->LinesTable() + " WHERE GOODSID = 11").toDouble(),
        100);
    rules_->NoTaxPriceClick(false);
    EXPECT_FALSE(rules_->TaxEditReadOnly());
    EXPECT_EQ(
        scalar("SELECT PRICEU FROM " + rules_->LinesTable() + " WHERE GOODSID = 11").toDouble(),
        105);
    // A rate of 0 converts nothing and keeps the click pending for the tax edit's exit.
    header().SetFieldValue("TAX", 0);
    rules_->NoTaxPriceClick(true);
    EXPECT_EQ(
        scalar("SELECT PRICEU FROM " + rules_->LinesTable() + " WHERE GOODSID = 11").toDouble(),
        105);
    header().SetFieldValue("TAX", 5);
    rules_->TaxEditExit();
    EXPECT_EQ(
        scalar("SELECT PRICEU FROM " + rules_->LinesTable() + " WHERE GOODSID = 11").toDouble(),
        100);
}

TEST_F(SalesSlip, RecountSettledSumsTheReceivableLines) {
    newSlip();
    addLine(11, 5, 10);
    saveFinished();
    const QString no = header().FieldValue("OUTNO").toString();
    exec(
        "INSERT INTO GMONEYO (GETMONEYNO, OUTNO, MONEYA) VALUES ('G1', :N, 30), ('G2', :N2, 20), "
        "('G3', 'OTHER', 99)",
        {{"N", no}, {"N2", no}});
    boxes_->Answer(IDYES);
    rules_->RecountSettled();
    EXPECT_EQ(scalar("SELECT OKMONEY FROM OUTDATA").toDouble(), 50);
}

TEST_F(SalesSlip, RegularGoodsOfTheCustomerBecomeLines) {
    exec("UPDATE SYSTEMS SET CusGd = 'Y'");
    exec(
        "INSERT INTO CusGoods (CusfacID, StoreID, GoodsID, GoodsNo, GoodsName, UnitID, Unit, "
        "QtyU, PriceU) VALUES (201, 1, 11, 'G11', '螺絲', 3, '個', 2, 9)");
    newSlip();
    const QString lines = rules_->LinesTable();
    EXPECT_EQ(count(lines), 1);
    EXPECT_EQ(scalar("SELECT QTY * PRICE FROM " + lines).toDouble(), 18);
    EXPECT_EQ(scalar("SELECT GOODSCOST FROM " + lines).toDouble(), 5);
    rules_->PartnerEntered("C001");  // only while the slip has no lines
    EXPECT_EQ(count(lines), 1);
}

}  // namespace

namespace {

using SalesSlipMore = SalesSlipFixture;

// A restored slip whose save fails at a write gives the error, rolls back and leaves the slip
// finished with everything it posted; the restored edit stays open, and a cancel keeps it so.
TEST_F(SalesSlipMore, FailedRestoreLeavesTheSlipFinished) {
    newSlip();
    addLine(11, 5, 10);
    saveFinished();
    const QVariantList finished = postings();
    restore();
    addLine(11, 1, 10);
    refuseWrites("BEFORE UPDATE ON STOCK", "write refused");
    boxes_->Clear();
    boxes_->Answer(IDYES);
    EXPECT_THROW(header().Post(), EDatabaseError);
    ASSERT_EQ(boxes_->Count(), 3);
    EXPECT_TRUE(boxes_->Texts()[1].contains("write refused"));
    EXPECT_EQ(boxes_->Texts()[2], "資料寫入失敗，系統自動還原！");
    EXPECT_EQ(header().State(), dsEdit);
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(postings(), finished);
    header().Cancel();
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "Y");
    allowWrites();
    EXPECT_EQ(postings(), finished);
}

TEST_F(SalesSlipMore, FinishedSlipIsEditedOnlyThroughRestore) {
    newSlip();
    addLine(11, 5, 10);
    saveFinished();
    boxes_->Clear();
    EXPECT_THROW(header().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"銷售單已完成結算，必須先行\r\n還原後方可修改資料!!"});
    EXPECT_FALSE(db_->InTransaction());
    // Declining the restore changes nothing.
    const QVariantList finished = postings();
    boxes_->Answer(IDNO);
    rules_->bbtnFinishClick();
    EXPECT_EQ(header().State(), dsBrowse);
    EXPECT_EQ(postings(), finished);
}

// While the slip copying drives the rules, a save asks nothing and posts nothing.
TEST_F(SalesSlipMore, CopyModeSavesWithoutQuestionsOrPostings) {
    const QVariantList before = postings();
    rules_->CopyMode = true;
    newSlip();
    addLine(11, 20, 10);
    boxes_->Clear();
    header().Post();
    EXPECT_EQ(boxes_->Count(), 0);
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(stockQty(1, 11), before[0].toDouble());
    EXPECT_EQ(rules_->PostIdle, "Y");
}

// Right after a restore, a click on the box only clears the restore mark; the conversion waits
// for the tax edit.
TEST_F(SalesSlipMore, ClickRightAfterRestoreWaitsForTheTaxEdit) {
    newSlip();
    addLine(11, 1, 105);
    saveFinished();
    restore();
    rules_->NoTaxPriceClick(true);
    EXPECT_EQ(scalar("SELECT PRICEU FROM " + rules_->LinesTable()).toDouble(), 105);
    rules_->TaxEditExit();
    EXPECT_EQ(scalar("SELECT PRICEU FROM " + rules_->LinesTable()).toDouble(), 100);
}

TEST_F(SalesSlipMore, TradingTermsAreWrittenToTheSlipsCustomer) {
    boxes_->Clear();
    EXPECT_THROW(rules_->RecordTradingTerms(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"請先進入編輯模式方可修改!"});
    newSlip();
    header().SetFieldValue("BILLCORP", "甲公司");
    header().SetFieldValue("NAME1", "");
    header().SetFieldValue("GETWAY", "M");
    header().SetFieldValue("GETDAY", 25);
    boxes_->Clear();
    rules_->RecordTradingTerms();
    EXPECT_EQ(boxes_->Texts(), QStringList{"資料更新完成!"});
    EXPECT_EQ(scalar("SELECT BILLCORP FROM CUSFAC WHERE CUSFACID = 201").toString(), "甲公司");
    EXPECT_EQ(scalar("SELECT NAME1 FROM CUSFAC WHERE CUSFACID = 201").toString(), "陳小姐");
    EXPECT_EQ(scalar("SELECT GETWAY FROM CUSFAC WHERE CUSFACID = 201").toString(), "M");
    EXPECT_EQ(customer("GETDAY"), 25);
}

}  // namespace

// A line finer than the quantity decimals of the settings (none here): the stock moves by what
// the line holds, as the stock recalculation counts it, and a restore gives back exactly that.
// Rounding the stock after each move left a sale of half a piece out and let its restore add one.
TEST_F(SalesSlip, HalfASmallUnitMovesTheStockByHalfBothWays) {
    const QVariantList before = postings();
    newSlip();
    addLine(10, 0.5, 10, 2);
    addLine(11, 2.25, 10);
    saveFinished();
    EXPECT_DOUBLE_EQ(stockQty(2, 10), 99.5);
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 9.75);
    restore();
    saveFinished();
    EXPECT_DOUBLE_EQ(stockQty(2, 10), 99.5);
    restore();
    boxes_->Answer(IDYES);  // 確定刪除資料？
    header().Delete();
    EXPECT_EQ(postings(), before);
}

// A line's text longer than its field (備註 holds 12 Big5 bytes), written into the typed lines by
// a statement (a grid cuts what is typed), is refused with the field's name when the slip is
// saved, whether the slip is new or a stored one being edited: nothing of that save is written
// and the stored slip stays as it was.
TEST_F(SalesSlip, TooLongLineTextIsRefusedOnANewAndOnAnEditedSlip) {
    const QString tooLong = QStringLiteral("七個中文字備註");  // 14 bytes
    const auto refused = [&] {
        exec(QStringLiteral("UPDATE %1 SET NOTE = :T WHERE GOODSID = 11").arg(rules_->LinesTable()),
             {{"T", tooLong}});
        boxes_->Clear();
        boxes_->Answer(IDYES);
        try {
            header().Post();
            ADD_FAILURE() << "saved";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeValueTooLong);
            EXPECT_EQ(e.Message(), "欄位 NOTE 的值太長 (value too long for field NOTE)");
        }
        EXPECT_FALSE(db_->InTransaction());
        header().Cancel();
    };
    const QVariantList empty = postings();
    newSlip();
    addLine(11, 5, 10);
    refused();
    EXPECT_EQ(postings(), empty);

    newSlip();
    addLine(11, 5, 10);
    addLine(10, 24, 2.5, 2);
    saveFinished();
    const QVariantList finished = postings();
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a typed line" : "a stored line");
        restore();
        if (typed) addLine(11, 1, 10);
        refused();
        EXPECT_EQ(postings(), finished);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATAS WHERE NOTE IS NOT NULL").toInt(), 0);
    }
}
