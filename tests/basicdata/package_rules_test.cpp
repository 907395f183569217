// Packages and what hangs on them: save checks of a package, its cost sum, stopping a gift
// package, deleting one; the customer-goods rows with their numbering, price suggestions and the
// expansion of a package into its contents; the credit-use detail of a partner.
#include <gtest/gtest.h>

#include "basicdata/creditusedetail.h"
#include "basicdata/cusgoodsrules.h"
#include "basicdata/packagerules.h"
#include "core/rocdate.h"
#include "partnerfixture.h"
#include "platform/db/dataset/abort.h"

namespace {

// Runs PackageRules on a plain GOODS table. boxes_, goods(), exec and scalar come from
// PartnerFixture, whose seed goods A001 has id 1.
class PackageRulesTest : public PartnerFixture {
  protected:
    // Adds a package through the rules; true when it was saved.
    bool addPackage(QChar type, const QString& no, const QString& start, const QString& over) {
        // One rules object per package, of the given type. The table's new-record and before-post
        // events call it as the form would, passing along the number typed.
        PackageRules rules(type, *db_);
        TTable t;
        t.SetDatabaseName(db_->DatabaseName());
        t.SetTableName("GOODS");
        t.OnNewRecord = [&](TDataSet* ds) { rules.Table1NewRecord(ds); };
        t.BeforePost = [&](TDataSet* ds) {
            rules.Table1BeforePost(ds, ds->FieldByName("GOODSNO")->AsString());
        };
        t.Open();
        t.Append();
        t.FieldByName("GOODSNO")->SetAsString(no);
        // A price of 100 gives the member price checked in PackagePeriodAndNumberChecks.
        t.FieldByName("PRICE3")->SetValue(100);
        t.FieldByName("STARTDATE")->SetAsString(start);
        t.FieldByName("OVERDATE")->SetAsString(over);
        // A refusal is an EAbort; Cancel leaves no half-inserted row for the next call.
        try {
            t.Post();
            return true;
        } catch (const EAbort&) {
            t.Cancel();
            return false;
        }
    }
};

TEST_F(PackageRulesTest, PackagePeriodAndNumberChecks) {
    struct Case {
        const char* name;
        QChar type;
        const char* no;
        const char* start;
        const char* over;
        bool saved;
        QStringList messages;
    };
    // The cases run in order on one database, and only equal dates save. G001, refused earlier for
    // its empty end date, wrote nothing, so the number is free for that save.
    const Case cases[] = {
        {"start after end",
         'S',
         "S001",
         "105/03/01",
         "105/02/28",
         false,
         {"S001產品特賣期間錯誤！"}},
        {"end cleared", 'G', "G001", "105/03/01", "", false, {"G001產品特賣期間錯誤！"}},
        {"equal dates", 'G', "G001", "105/03/01", "105/03/01", true, {}},
        {"no number", 'S', "", "105/03/01", "105/03/02", false, {"缺少產品編號!"}},
        {"number of any goods",
         'S',
         "A001",
         "105/03/01",
         "105/03/02",
         false,
         {"A001產品編號已存在！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_->Clear();
        // Each case shows exactly its own boxes, and none for the saved package.
        EXPECT_EQ(addPackage(c.type, c.no, c.start, c.over), c.saved);
        EXPECT_EQ(boxes_->Texts(), c.messages);
    }
    // The seeded goods has id 1; the new package takes the next one, its type and the member
    // price from the settings' discount (95 %).
    auto row = OpenBound(*db_, "SELECT * FROM GOODS WHERE GOODSNO='G001'");
    EXPECT_EQ(row->FieldByName("GOODSID")->AsInteger(), 2);
    EXPECT_EQ(row->FieldByName("GOODSTYPE")->AsString(), "G");
    EXPECT_EQ(row->FieldByName("STOPMARK")->AsString(), "False");
    EXPECT_DOUBLE_EQ(row->FieldByName("PRICE3A")->AsFloat(), 95);
}

TEST_F(PackageRulesTest, NewPackageStartsTodayInThePaddedForm) {
    PackageRules rules('S', *db_);
    // 2016 is year 105 of the ROC calendar (2016 − 1911), written with a two-digit month and day:
    // 105/03/01.
    rules.Today = [] { return QDate(2016, 3, 1); };
    TTable t;
    t.SetDatabaseName(db_->DatabaseName());
    t.SetTableName("GOODS");
    t.Open();
    t.Append();
    // Called directly instead of through OnNewRecord, so only the defaults set by Table1NewRecord
    // are on the row.
    rules.Table1NewRecord(&t);
    EXPECT_EQ(t.FieldByName("STARTDATE")->AsString(), "105/03/01");
    EXPECT_EQ(t.FieldByName("GOODSTYPE")->AsString(), "S");
    t.Cancel();
}

// package10Contents fills package 10. On the G form the sum is 65 and on the S form 60, so its
// gifts add 5 only on the G form. Package 99 has no rows and costs 0.
TEST_F(PackageRulesTest, CostSumsContentsAndOnTheGiftFormGifts) {
    goods(10, "P10", "G");
    package10Contents();
    EXPECT_DOUBLE_EQ(PackageRules('G', *db_).SetCost(10), 65);
    EXPECT_DOUBLE_EQ(PackageRules('S', *db_).SetCost(10), 60);
    EXPECT_DOUBLE_EQ(PackageRules('G', *db_).SetCost(99), 0);
}

TEST_F(PackageRulesTest, ContentRowTakesTheFirstOrdinaryGoodsWithItsRoundedCost) {
    // B200 costs 12.34 and is the first number under B2, ahead of B201; BX is of type S.
    goods(20, "B200", "B", 12.34);
    goods(21, "B201", "N", 1);
    goods(22, "BX", "S", 1);
    PackageRules rules('S', *db_);
    TTable t;
    t.SetDatabaseName(db_->DatabaseName());
    t.SetTableName("GIFTBUY");
    t.Open();
    t.Append();
    EXPECT_TRUE(rules.FillContentByPrefix(&t, "B2", false));
    EXPECT_EQ(t.FieldByName("GOODSID")->AsInteger(), 20);
    EXPECT_EQ(t.FieldByName("GOODSNO")->AsString(), "B200");
    EXPECT_DOUBLE_EQ(t.FieldByName("STOCKCOST")->AsFloat(), 12.3);  // one money decimal
    EXPECT_FALSE(rules.FillContentByPrefix(&t, "BX", false)) << "packages are no contents";
    // A prefix that starts no goods number finds nothing.
    EXPECT_FALSE(rules.AnyGoodsWithPrefix("ZZ"));
    t.Cancel();
}

// A content or gift row saves the goods whose number it shows: the picker left with Escape keeps
// the typed number and no id, or the id of an earlier fill; the ordinary or assembled goods that
// number names is taken, a number naming none (or a package) is refused with "無此產品!" and
// nothing is written, a row whose id and number agree stays as it is.
TEST_F(PackageRulesTest, AContentRowSavesOnlyTheGoodsItsNumberNames) {
    goods(10, "P10", "G");
    goods(20, "B200", "B", 12.34);
    goods(21, "B201", "N", 1);
    PackageRules rules('G', *db_);
    struct Case {
        const char* table;
        const char* number;
        QVariant id;
        int savedId;  // 0: refused
    };
    // Rows without an id are looked up by their whole number: B201 and B200 are found, but the
    // prefix B2 and the package P10 are not. An id that disagrees with the number is replaced by
    // the number's goods (99 or 21 becomes 20). B2 stays refused even with the real id 21, and
    // B201 with 21 agrees and is kept.
    const Case cases[] = {
        {"GIFTBUY", "B201", QVariant(), 21}, {"GIFTS", "B200", QVariant(), 20},
        {"GIFTBUY", "B2", QVariant(), 0},    {"GIFTS", "B2", QVariant(), 0},
        {"GIFTBUY", "P10", QVariant(), 0},   {"GIFTBUY", "B2", 21, 0},
        {"GIFTBUY", "B200", 99, 20},         {"GIFTBUY", "B200", 21, 20},
        {"GIFTS", "B201", 21, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.number);
        // Emptied for each case, so the single scalar read below sees only this case's row.
        exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(c.table)));
        TTable t;
        t.SetDatabaseName(db_->DatabaseName());
        t.SetTableName(QString::fromUtf8(c.table));
        // ContentBeforePost is the only event wired, so the row carries no defaults from a
        // new-record rule.
        t.BeforePost = [&](TDataSet* ds) { rules.ContentBeforePost(ds); };
        t.Open();
        t.Append();
        // Each row hangs on package 10, which is P10.
        t.FieldByName("GIFTID")->SetValue(10);
        t.FieldByName("GOODSNO")->SetAsString(QString::fromUtf8(c.number));
        t.FieldByName("GOODSID")->SetValue(c.id);
        t.FieldByName("QTY")->SetValue(2);
        boxes_->Clear();
        // A savedId of 0 is a refusal, and the box, the EAbort and the empty table are all
        // checked.
        if (c.savedId) {
            t.Post();
            EXPECT_EQ(scalar(QStringLiteral("SELECT GOODSID FROM %1").arg(c.table)).toInt(),
                      c.savedId);
        } else {
            EXPECT_THROW(t.Post(), EAbort);
            EXPECT_EQ(boxes_->Texts(), QStringList{"無此產品!"});
            t.Cancel();
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)).toInt(), 0);
        }
    }
}

TEST_F(PackageRulesTest, StopSpecialSaleMakesOrdinaryGoodsAndKeepsContents) {
    if (onServer())
        GTEST_SKIP() << "the server stores no NUL in a text: the odd number is the file's";
    goods(10, "P10", "G");
    // A typed number with a quote reaches the statement whole: it matches its own row and no
    // other.
    const QString odd = QStringLiteral("P'11");
    goods(11, odd, "G");
    // P'1 is the start of P'11, so a number compared by prefix or cut off at its quote would reach
    // goods 12 too.
    goods(12, "P'1", "G");
    exec("INSERT INTO GIFTBUY (GIFTID, GOODSID, QTY) VALUES (10, 1, 1)");
    PackageRules('G', *db_).StopSpecialSale(10, "P10");
    PackageRules('G', *db_).StopSpecialSale(11, odd);
    // Id 12 is given with goods 11's number. The id alone changes no row, so 12 stays a package.
    PackageRules('G', *db_).StopSpecialSale(12, odd);
    EXPECT_EQ(scalar("SELECT GOODSTYPE FROM GOODS WHERE GOODSID=10").toString(), "N");
    EXPECT_EQ(scalar("SELECT GOODSTYPE FROM GOODS WHERE GOODSID=11").toString(), "N");
    EXPECT_EQ(scalar("SELECT GOODSTYPE FROM GOODS WHERE GOODSID=12").toString(), "G");
    // The content row of package 10 stays after the sale is stopped.
    EXPECT_EQ(count("GIFTBUY"), 1);
}

TEST_F(PackageRulesTest, DeleteRemovesContentsGiftsPictureAndPriceMemory) {
    goods(10, "P10", "G");
    goods(11, "P11", "G");
    // Packages 10 and 11 each get one row in the four tables, and deleting 10 must leave exactly
    // 11's rows.
    for (int id : {10, 11}) {
        exec("INSERT INTO GIFTBUY (GIFTID, GOODSID, QTY) VALUES (:ID, 1, 1)", {{"ID", id}});
        exec("INSERT INTO GIFTS (GIFTID, GOODSID, QTY) VALUES (:ID, 1, 1)", {{"ID", id}});
        exec("INSERT INTO PIC1 (PICID) VALUES (:ID)", {{"ID", id}});
        exec("INSERT INTO HISTORY (CUSFACID, GOODSID) VALUES (1, :ID)", {{"ID", id}});
    }
    PackageRules('G', *db_).DeletePackage(10);
    for (const char* table : {"GIFTBUY", "GIFTS", "PIC1", "HISTORY"})
        EXPECT_EQ(count(table), 1) << table;
    // A missing row gives an invalid value.
    EXPECT_FALSE(scalar("SELECT GOODSID FROM GOODS WHERE GOODSID=10").isValid());
    EXPECT_TRUE(scalar("SELECT GOODSID FROM GOODS WHERE GOODSID=11").isValid());
}

// Runs CusGoodsRules on the CusGoods rows of partner 7, ordered by partner and SubNo. The injected
// today, 2025-11-05, is 114/11/05, inside the periods of the test packages dated in year 114.
class CusGoodsTest : public PartnerFixture {
  protected:
    void SetUp() override {
        PartnerFixture::SetUp();
        partner(7, "C007", "客");
        table_.SetDatabaseName(db_->DatabaseName());
        table_.SetTableName("CusGoods");
        table_.SetIndexFieldNames("CusfacID;SubNo");
        rules_ = std::make_unique<CusGoodsRules>(*db_, table_);
        rules_->CurrentCusfacId = [] { return 7; };
        rules_->Today = [] { return QDate(2025, 11, 5); };
        table_.Open();
    }
    // The table is closed and the rules dropped before PartnerFixture tears down the database.
    void TearDown() override {
        table_.Close();
        rules_.reset();
        PartnerFixture::TearDown();
    }
    // Finds goods by number, as the row's number box does, and fills the current CusGoods row from
    // it. The ASSERT ends only this helper, and the test is then marked failed.
    void pick(const QString& number) {
        TQuery goods;
        goods.SetDatabaseName(db_->DatabaseName());
        rules_->OpenGoodsByNumber(goods, number, 1);
        ASSERT_FALSE(goods.IsEmpty()) << number.toStdString();
        rules_->FillGoodsLine(goods);
    }
    // One line per row in SubNo order, holding the number, goods number, QtyU and PriceU, so that
    // a package's expansion reads as a list.
    QStringList rows() {
        QStringList out;
        auto q =
            OpenBound(*db_, "SELECT SubNo, GoodsNo, QtyU, PriceU FROM CusGoods ORDER BY SubNo");
        for (; !q->Eof(); q->Next())
            out << QString("%1 %2 %3 %4")
                       .arg(q->Fields()[0]->AsInteger())
                       .arg(q->Fields()[1]->AsString())
                       .arg(q->Fields()[2]->AsFloat())
                       .arg(q->Fields()[3]->AsFloat());
        return out;
    }
    TTable table_;
    std::unique_ptr<CusGoodsRules> rules_;
};

// Three rows get SubNo 1 to 3. With row 2 deleted the next is still 4, one above the highest, and
// a partner without rows starts at 1.
TEST_F(CusGoodsTest, NewRowsNumberFromTheHighestAndTakeTheDefaults) {
    table_.Append();
    EXPECT_EQ(table_.FieldByName("SubNo")->AsInteger(), 1);
    EXPECT_EQ(table_.FieldByName("StoreID")->AsInteger(), 1);
    EXPECT_EQ(table_.FieldByName("UnitID")->AsInteger(), 3);
    EXPECT_DOUBLE_EQ(table_.FieldByName("QtyU")->AsFloat(), 1);
    EXPECT_EQ(table_.FieldByName("CusfacID")->AsInteger(), 7);
    table_.Post();
    for (int i = 0; i < 2; ++i) {
        table_.Append();
        table_.Post();
    }
    exec("DELETE FROM CusGoods WHERE SubNo=2");
    EXPECT_EQ(rules_->NextSubNo(7), 4);
    EXPECT_EQ(rules_->NextSubNo(8), 1);
}

// A row saves the goods whose number it shows: a number typed over an earlier fill (the picker
// left with Escape) takes its own goods, a number naming none is refused and nothing is written.
TEST_F(CusGoodsTest, ARowSavesTheGoodsWhoseNumberItShows) {
    goods(30, "N30", "N");
    goods(31, "N31", "N");
    exec("INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY) VALUES (1, 30, 0)");
    struct Case {
        const char* typed;
        int savedId;  // 0: refused
        const char* savedName;
    };
    // Each case first fills the row from N30 and then types its own number over it, as a picker
    // left with Escape would. N30 keeps 30, N31 takes 31 and its name, and the prefix N3 is
    // refused.
    const Case cases[] = {{"N30", 30, "N30名"}, {"N31", 31, "N31名"}, {"N3", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        exec("DELETE FROM CusGoods");
        table_.Append();
        pick("N30");
        table_.FieldByName("GoodsNo")->SetAsString(QString::fromUtf8(c.typed));
        boxes_->Clear();
        if (c.savedId) {
            table_.Post();
            EXPECT_EQ(scalar("SELECT GoodsID FROM CusGoods").toInt(), c.savedId);
            EXPECT_EQ(scalar("SELECT GoodsName FROM CusGoods").toString(), c.savedName);
        } else {
            EXPECT_THROW(table_.Post(), EAbort);
            EXPECT_EQ(boxes_->Texts(), QStringList{"無此產品!"});
            table_.Cancel();
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM CusGoods").toInt(), 0);
        }
    }
}

// G40's period covers today, 114/11/05. Its content N30 and gift N31 follow it as rows 2 and 3,
// each at QtyU 1 and PriceU 0 whatever QTY their package rows hold. The fill posts them, so the
// table is back in browse.
TEST_F(CusGoodsTest, GiftPackageAddsItselfThenContentsThenGifts) {
    goods(30, "N30", "N");
    goods(31, "N31", "N");
    goods(40, "G40", "G", 0, "114/01/01", "114/12/31");
    exec("UPDATE GOODS SET PRICE3=250 WHERE GOODSID=40");
    exec(
        "INSERT INTO GIFTBUY (GIFTID, GOODSID, GOODSNO, QTY, STOCKCOST) VALUES (40, 30, 'N30', 2, "
        "9)");
    exec(
        "INSERT INTO GIFTS (GIFTID, GOODSID, GOODSNO, QTY, GOODSCOST) VALUES (40, 31, 'N31', 3, "
        "1)");
    table_.Append();
    pick("G40");
    EXPECT_EQ(table_.State(), dsBrowse);
    EXPECT_EQ(rows(), QStringList({"1 G40 1 250", "2 N30 1 0", "3 N31 1 0"}));
    EXPECT_EQ(scalar("SELECT GoodsName FROM CusGoods WHERE SubNo=3").toString(), "N31名");
}

TEST_F(CusGoodsTest, ChangingTheUnitRefillsNameAndPriceOnly) {
    goods(30, "N30", "N");
    goods(40, "G40", "G", 0, "114/01/01", "114/12/31");
    // UNIT23 0 on the package, and PRICE2 96 with factors 2 and 12 on N30, feed the two unit
    // changes below.
    exec("UPDATE GOODS SET PRICE3=250, UNIT23=0 WHERE GOODSID=40");
    exec("UPDATE GOODS SET PRICE2=96, UNIT12=2, UNIT23=12 WHERE GOODSID=30");
    exec(
        "INSERT INTO GIFTBUY (GIFTID, GOODSID, GOODSNO, QTY, STOCKCOST) VALUES (40, 30, 'N30', 2, "
        "9)");
    // OutPiKind 3 picks the wholesale slot, as PriceSlotFollowsTheSetting shows.
    setting("OutPiKind", "3");
    table_.Append();
    pick("G40");
    ASSERT_EQ(rows().size(), 2);

    // The package row in its medium unit: no second copy of its contents.
    ASSERT_TRUE(table_.Locate("SubNo", 1));
    // The package row changes unit without adding a second copy of its contents.
    rules_->ChangeUnit(2);
    table_.Post();
    EXPECT_EQ(rows(), QStringList({"1 G40 1 250", "2 N30 1 0"}));  // UNIT23 0 counts as 1
    EXPECT_EQ(scalar("SELECT Unit FROM CusGoods WHERE SubNo=1").toString(), "盒");

    // Ordinary goods: the wholesale slot of the settings, converted to the large unit.
    ASSERT_TRUE(table_.Locate("SubNo", 2));
    rules_->ChangeUnit(1);
    table_.Post();
    EXPECT_EQ(scalar("SELECT Unit FROM CusGoods WHERE SubNo=2").toString(), "箱");
    // The wholesale 96 is per middle unit, and the large unit holds UNIT12 = 2 of them, giving
    // 192.
    EXPECT_DOUBLE_EQ(scalar("SELECT PriceU FROM CusGoods WHERE SubNo=2").toDouble(), 192);
    EXPECT_EQ(count("CusGoods"), 2);
}

TEST_F(CusGoodsTest, ExpiredPackageIsNotFoundByNumber) {
    // The whole period lies in year 113, before today in year 114.
    goods(40, "G40", "G", 0, "113/01/01", "113/12/31");
    TQuery goods;
    goods.SetDatabaseName(db_->DatabaseName());
    rules_->OpenGoodsByNumber(goods, "G40", 1);
    EXPECT_TRUE(goods.IsEmpty());
}

TEST_F(CusGoodsTest, PriceSlotFollowsTheSetting) {
    goods(30, "N30", "N");
    exec("INSERT INTO STOCK (STOREID, GOODSID) VALUES (1, 30)");
    // Wholesale 96 per middle unit over UNIT23 = 12 small units gives 8 per 個. The 8.5 is partner
    // 7's history price for goods 30.
    exec(
        "UPDATE GOODS SET PRICE3=10, PRICE3A=9, PRICE2=96, UNIT12=2, UNIT23=12, UNIT3='個' "
        "WHERE GOODSID=30");
    exec("INSERT INTO HISTORY (CUSFACID, GOODSID, OUTPRICE) VALUES (7, 30, 8.5)");
    const double expected[] = {8.5, 10, 9, 8};  // history, retail, member, wholesale per piece
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        setting("OutPiKind", QString::number(kind));
        table_.Append();
        pick("N30");
        EXPECT_DOUBLE_EQ(table_.FieldByName("PriceU")->AsFloat(), expected[kind]);
        EXPECT_EQ(table_.FieldByName("Unit")->AsString(), "個");
        table_.Cancel();
    }
}

TEST(CusGoodsSlots, UnitConversions) {
    CusGoodsRules::PriceSlots s{};
    // Large unit: 12 middle per large, 10 small per middle.
    CusGoodsRules::ComputeSlots(s, 1, 2, 1.5, 30, 12, 10, 7, 6, 5);
    EXPECT_EQ(s, (CusGoodsRules::PriceSlots{7, 240, 180, 360}));
    // In the middle unit the same two prices are multiplied by 10, and the fourth is kept.
    CusGoodsRules::ComputeSlots(s, 2, 2, 1.5, 30, 12, 10, 7, 6, 5);
    EXPECT_EQ(s, (CusGoodsRules::PriceSlots{6, 20, 15, 30}));
    // In the small unit the two prices are kept, and the fourth is divided by 10, giving 3.
    CusGoodsRules::ComputeSlots(s, 3, 2, 1.5, 30, 12, 10, 7, 6, 5);
    EXPECT_EQ(s, (CusGoodsRules::PriceSlots{5, 2, 1.5, 3}));
    // No small units per middle: the wholesale price itself.
    CusGoodsRules::ComputeSlots(s, 3, 2, 1.5, 30, 12, 0, 7, 6, 5);
    EXPECT_EQ(s[3], 30.0f);
    // Factors of 0 count as 1 in every unit: no price is zeroed or divided by them.
    CusGoodsRules::ComputeSlots(s, 1, 2, 1.5, 30, 0, 0, 7, 6, 5);
    EXPECT_EQ(s, (CusGoodsRules::PriceSlots{7, 2, 1.5, 30}));
    CusGoodsRules::ComputeSlots(s, 2, 2, 1.5, 30, 12, 0, 7, 6, 5);
    EXPECT_EQ(s, (CusGoodsRules::PriceSlots{6, 2, 1.5, 30}));
    // An unknown unit leaves the slots.
    CusGoodsRules::ComputeSlots(s, 4, 99, 99, 99, 1, 1, 99, 99, 99);
    EXPECT_EQ(s[1], 2.0f);
}

TEST_F(PackageRulesTest, CreditUseDetailOfAPartnerWithoutDocumentsIsEmpty) {
    partner(5, "C005", "無單據");
    // Partner 5 has no documents of either kind, so the list is empty and each term is 0 in both
    // summaries.
    auto list = OpenBound(*db_, CreditUseDetail::ListSql(1, 5));
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(CreditUseDetail::Summary(1, CreditUseDetail::Compute(*db_, 1, 5)),
              "銷貨0－銷退0－應收收款0＋應收退款0＝目前額度0");
    EXPECT_EQ(CreditUseDetail::Summary(2, CreditUseDetail::Compute(*db_, 2, 5)),
              "進貨0－進退0－應付付款0＋應付收款0＝目前額度0");
}

TEST_F(PackageRulesTest, CreditUseDetailListsAndSumsEveryDocumentOfThePartner) {
    exec("INSERT INTO OUTDATA (OUTNO, CUSFACID, TMONEY) VALUES ('A1', 5, 1000.5)");
    // A2 belongs to partner 6 and is left out. G1 counts twice, once from each of its detail
    // tables: 1000.5 − 100 − 300 + 20 = 620.5.
    exec("INSERT INTO OUTDATA (OUTNO, CUSFACID, TMONEY) VALUES ('A2', 6, 999)");
    exec("INSERT INTO OUTDATB (OUTBNO, CUSFACID, TMONEY) VALUES ('B1', 5, 100)");
    exec("INSERT INTO GMONEY (GETMONEYNO, CUSFACID) VALUES ('G1', 5)");
    exec("INSERT INTO GMONEYG (GETMONEYNO, MONEYA) VALUES ('G1', 300)");
    exec("INSERT INTO GMONEYP (GETMONEYNO, MONEYA) VALUES ('G1', 20)");
    auto list = OpenBound(*db_, CreditUseDetail::ListSql(1, 5));
    QStringList kinds;
    for (; !list->Eof(); list->Next())
        kinds << list->FieldByName("KIND")->AsString() + list->FieldByName("SLIPNO")->AsString();
    // Sorted because the order of the list is not part of the check.
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({" 應收收款 G1", " 應收退款 G1", " 銷 貨 單 A1", " 銷 退 單 B1"}));
    EXPECT_EQ(CreditUseDetail::Summary(1, CreditUseDetail::Compute(*db_, 1, 5)),
              "銷貨1000.5－銷退100－應收收款300＋應收退款20＝目前額度620.5");
}

}  // namespace
