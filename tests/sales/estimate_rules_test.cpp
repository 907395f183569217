// The estimate sheet without a window: its record files byte by byte against the system's CP950
// conversion, the rows clicked in and out, the total by price kind, and the hand-overs to a
// quotation and to a sales slip.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "sales/estimaterules.h"
#include "salesslipfixture.h"

namespace {

// The text in CP950 as iconv writes it.
QByteArray Iconv950(const QString& text) {
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt");
    QFile f(in);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    f.close();
    const QByteArray cmd = ("iconv -f UTF-8 -t CP950 " + in).toUtf8();
    QByteArray out;
    if (FILE* p = popen(cmd.constData(), "r")) {
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, static_cast<int>(n));
        pclose(p);
    }
    return out;
}

TEST(EstimateFiles, RecordsAreFixedBig5FieldsWithTheirLengths) {
    TEstimateRow row{"11", "G11", "不鏽鋼螺絲釘組合包裝大型工業用十六件二十三", 3, "10", "9", "8",
                     "0",  "5"};
    const QByteArray bytes = EncodeEstimate({row, row});
    ASSERT_EQ(bytes.size(), 234);
    // The name is cut to its 30 bytes, never inside a character.
    const QByteArray name = Iconv950(row.goodsName).left(30);
    EXPECT_EQ(static_cast<unsigned char>(bytes[25]), 30);
    EXPECT_EQ(bytes.mid(26, 30), name);
    EXPECT_EQ(bytes.mid(0, 3), QByteArray("\x02"
                                          "11",
                                          3));
    EXPECT_EQ(bytes.mid(56, 2), QByteArray("\x01"
                                           "3",
                                           2));
    EXPECT_EQ(bytes.mid(117 + 106, 2), QByteArray("\x01"
                                                  "5",
                                                  2));
    std::vector<TEstimateRow> back;
    ASSERT_TRUE(DecodeEstimate(bytes, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].goodsName, row.goodsName.left(15));
    EXPECT_EQ(back[1].qty, 3);
    EXPECT_EQ(back[1].cost, "5");
    EXPECT_FALSE(DecodeEstimate(bytes.left(200), back));  // a short file is no estimate

    const QByteArray types = EncodeGoodsTypes({{258, "螺絲五金工具類別名稱長"}, {-1, "A"}});
    ASSERT_EQ(types.size(), 48);
    EXPECT_EQ(types.left(4), QByteArray("\x02\x01\x00\x00", 4));  // little-endian
    EXPECT_EQ(static_cast<unsigned char>(types[4]), 16);
    EXPECT_EQ(types.mid(5, 16), Iconv950("螺絲五金工具類別"));
    EXPECT_EQ(types.mid(21, 3), QByteArray(3, '\0'));
    EXPECT_EQ(types.mid(24, 4), QByteArray("\xff\xff\xff\xff", 4));
    std::vector<TGoodsType> typesBack;
    ASSERT_TRUE(DecodeGoodsTypes(types, typesBack));
    EXPECT_EQ(typesBack[0].typeId, 258);
    EXPECT_EQ(typesBack[0].name, "螺絲五金工具類別");
    EXPECT_EQ(typesBack[1].typeId, -1);
    EXPECT_FALSE(DecodeGoodsTypes(types.left(30), typesBack));
}

class Estimate : public SalesSlipFixture {
  protected:
    void SetUp() override {
        SalesSlipFixture::SetUp();
        sheet_ = std::make_unique<TEstimateSheet>(ctx_);
        sheet_->NewNumber();
    }
    void chooseCustomer() {
        sheet_->CustomerId = "201";
        sheet_->CustomerNo = "C001";
    }
    bool told(const QString& text) const {
        for (const QString& t : boxes_->Texts())
            if (t.contains(text)) return true;
        return coreMessages_.contains(text);
    }
    std::unique_ptr<TEstimateSheet> sheet_;
};

TEST_F(Estimate, RowsAreClickedInAndOutAndTotalledByKind) {
    exec("INSERT INTO HISTORY (CUSFACID, GOODSID, OUTPRICE) VALUES (201, 10, 2.2)");
    chooseCustomer();
    for (int i = 0; i < 3; ++i) sheet_->AddGoods(11);
    sheet_->AddGoods(10);
    ASSERT_EQ(sheet_->Rows.size(), 2u);
    EXPECT_EQ(sheet_->Rows[0].qty, 3);
    EXPECT_EQ(sheet_->TotalText(), "零售價合計：32.5");  // 3 × 10 + 2.5
    const std::pair<int, const char*> kinds[] = {
        {1, "會員價合計：29"}, {2, "批發價合計：26"}, {3, "歷史價合計：2.2"}};
    for (const auto& [kind, text] : kinds) {
        sheet_->SetKind(kind);
        EXPECT_EQ(sheet_->TotalText(), QString::fromUtf8(text));
    }
    for (int i = 0; i < 3; ++i) sheet_->Lower(0);
    ASSERT_EQ(sheet_->Rows.size(), 1u);
    EXPECT_EQ(sheet_->Rows[0].goodsNo, "G10");
    sheet_->Clear();
    sheet_->SetKind(0);
    EXPECT_EQ(sheet_->TotalText(), "零售價合計：0");
}

TEST_F(Estimate, ASavedEstimateLoadsBackAndBadFilesAreTold) {
    QTemporaryDir dir;
    sheet_->AddGoods(11);
    sheet_->AddGoods(10);
    const QString path = dir.filePath("default.god");
    ASSERT_TRUE(sheet_->SaveFile(path));
    EXPECT_EQ(QFileInfo(path).size(), 234);
    sheet_->Clear();
    sheet_->SetKind(1);
    ASSERT_TRUE(sheet_->LoadFile(path));
    ASSERT_EQ(sheet_->Rows.size(), 2u);
    EXPECT_EQ(sheet_->PriceText(0), "9");  // the member price of the current kind

    EXPECT_FALSE(sheet_->LoadFile(dir.filePath("none.god")));
    EXPECT_TRUE(told("檔案不存在!!!!!"));
    QFile bad(dir.filePath("bad.god"));
    bad.open(QIODevice::WriteOnly);
    bad.write("short");
    bad.close();
    EXPECT_FALSE(sheet_->LoadFile(bad.fileName()));
    EXPECT_EQ(sheet_->Rows.size(), 2u);  // the sheet stays
    sheet_->Clear();
    ASSERT_TRUE(sheet_->SaveFile(path));  // an empty sheet empties the file
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_TRUE(told("沒有產品資料!!!!"));
}

// What the records cannot hold is told: characters Big5 lacks, written as "?" as every export
// writes them, and a quantity longer than its five characters, which would load back as another
// quantity and so is not written at all.
TEST_F(Estimate, WhatTheFileCannotHoldIsTold) {
    QTemporaryDir dir;
    const QString path = dir.filePath("default.god");
    sheet_->AddGoods(11);
    sheet_->AddGoods(10);
    sheet_->Rows[0].goodsName = QStringLiteral("螺絲们釘");  // 们 is no Big5 character
    ASSERT_TRUE(sheet_->SaveFile(path));
    EXPECT_TRUE(told(QStringLiteral("有1個字無法以Big5碼存檔，檔案中以「?」代替!")));
    ASSERT_TRUE(sheet_->LoadFile(path));
    EXPECT_EQ(sheet_->Rows[0].goodsName, QStringLiteral("螺絲?釘"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    sheet_->Rows[1].qty = 123456;
    boxes_->Clear();
    EXPECT_FALSE(sheet_->SaveFile(path));
    EXPECT_TRUE(told(QStringLiteral("數量超過5位數，估價檔存不下，未存檔!\r\n產品編號：G10")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // The longest quantity that fits is kept whole.
    sheet_->Rows[1].qty = 99999;
    ASSERT_TRUE(sheet_->SaveFile(path));
    ASSERT_TRUE(sheet_->LoadFile(path));
    EXPECT_EQ(sheet_->Rows[1].qty, 99999);
}

TEST_F(Estimate, AQuotationIsWrittenWithItsRemarkAndAFreshNumber) {
    sheet_->AddGoods(11);
    sheet_->AddGoods(11);
    EXPECT_TRUE(sheet_->ToQuotation().isEmpty());
    EXPECT_TRUE(told("沒有選擇客戶!!!!"));
    EXPECT_EQ(count("QUOTE"), 0);
    chooseCustomer();
    sheet_->Remark = "三日內有效";
    sheet_->ValidDate = "114/11/30";
    // Another workstation took the number meanwhile: it is drawn again.
    exec("INSERT INTO QUOTE (QUOTENO, CUSFACID) VALUES (:N, 201)", {{"N", sheet_->Number}});
    const QString no = sheet_->ToQuotation();
    ASSERT_FALSE(no.isEmpty());
    EXPECT_NE(no, sheet_->Number);
    EXPECT_EQ(scalar("SELECT NOTE FROM QUOTE WHERE QUOTENO = :N", {{"N", no}}).toString(),
              "三日內有效");
    EXPECT_EQ(scalar("SELECT SUBNO || UNITID || UNIT || CAST(QTYU AS INTEGER) || "
                     "CAST(TMP_QTYU AS INTEGER) || CAST(PRICEU AS INTEGER) || "
                     "CAST(TMP_PRICEU AS INTEGER) || SGID || CAST(QTY AS INTEGER) FROM QUOTES "
                     "WHERE QUOTENO = :N",
                     {{"N", no}})
                  .toString(),
              "03個22101002");
    // A typed number taken meanwhile is refused; nothing more is written.
    sheet_->NumberKind = "4";
    sheet_->Number = no;
    EXPECT_THROW(sheet_->ToQuotation(), EAbort);
    EXPECT_TRUE(told("單號重覆!!此單號已經被使用了!!"));
    EXPECT_EQ(count("QUOTE"), 2);
}

TEST_F(Estimate, ASalesSlipGetsTheLinesInTheSmallUnitAfterTheStockQuestion) {
    exec("INSERT INTO STORE (STOREID, STORENO, STORENAME) VALUES (2, '002', '第二倉')");
    sheet_->AddGoods(11);
    EXPECT_FALSE(sheet_->ToSalesSlip(*rules_));
    EXPECT_TRUE(told("沒有選擇客戶!!!!"));
    chooseCustomer();
    for (int i = 0; i < 12; ++i) sheet_->AddGoods(11);  // 13 of G11: warehouse 1 holds 12
    sheet_->AddGoods(10);
    boxes_->Answer(IDNO);
    EXPECT_FALSE(sheet_->ToSalesSlip(*rules_));
    EXPECT_TRUE(told("螺絲  庫存量不足！"));
    EXPECT_FALSE(told("墊片  庫存量不足！"));
    EXPECT_FALSE(rules_->HeaderEditing());
    boxes_->Answer(IDYES);
    ASSERT_TRUE(sheet_->ToSalesSlip(*rules_));
    EXPECT_FALSE(rules_->CopyingIn);
    EXPECT_EQ(header().FieldValue("CUSFACNO").toString(), "C001");
    lines().First();
    EXPECT_EQ(lines().FieldValue("SUBNO").toString(), "0");
    EXPECT_EQ(lines().FieldValue("UNITID").toInt(), 3);
    EXPECT_EQ(lines().FieldValue("QTY").toDouble(), 13);
    EXPECT_EQ(lines().FieldValue("PRICE").toDouble(), 10);
    lines().Next();
    EXPECT_EQ(lines().FieldValue("SUBNO").toString(), "1");
    EXPECT_EQ(lines().FieldValue("QTY").toDouble(), 1);
    EXPECT_EQ(lines().FieldValue("PRICE").toDouble(), 2.5);
}

// A warehouse holding just the quantity estimated is enough; one piece more is short. The other
// warehouse's stock does not add to it.
TEST_F(Estimate, StockIsShortOnlyWhenNoWarehouseHoldsTheQuantity) {
    exec("INSERT INTO STORE (STOREID, STORENO, STORENAME) VALUES (2, '002', '第二倉')");
    exec(
        "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) VALUES "
        "(2, 11, 5, 0, 0)");
    const std::pair<int, bool> cases[] = {{11, false}, {12, false}, {13, true}};
    for (const auto& [qty, isShort] : cases) {
        sheet_->Clear();
        for (int i = 0; i < qty; ++i) sheet_->AddGoods(11);  // warehouse 1 holds 12 of G11
        EXPECT_EQ(sheet_->ShortStockMessage(),
                  isShort ? QStringLiteral("螺絲  庫存量不足！\r\n") : QString())
            << qty;
    }
}

}  // namespace
