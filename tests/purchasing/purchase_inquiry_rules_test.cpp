// The purchase inquiry's rules without a window: the asked side followed by the reply on a new
// line only, the reply in the small unit, the save checks and a cancel that asks nothing.
#include "orderfixture.h"

namespace {

class PurchaseInquiry : public OrderFixture {
  protected:
    void SetUp() override {
        OrderFixture::SetUp();
        inquiry_ = std::make_unique<TQueryaRules>(ctx_);
        inquiry_->Open(LoginUserID, LoginCompID);
    }
    void TearDown() override {
        // Drops the rules before the fixture's own teardown, the reverse of SetUp, since they were
        // built on ctx_.
        inquiry_.reset();
        OrderFixture::TearDown();
    }
    TTable& head() { return inquiry_->Table1; }
    TTable& rows() { return inquiry_->Table2; }
    // PartnerEntered fills the header from vendor F001, giving the PAYWAY "M" and MUSTBILL "N" the
    // first test checks.
    void newInquiry() {
        head().Append();
        head().SetFieldValue("CUSFACNO", "F001");
        inquiry_->PartnerEntered("F001");
    }
    std::unique_ptr<TQueryaRules> inquiry_;
};

TEST_F(PurchaseInquiry, TheReplyFollowsWhatIsAskedUntilTheLineIsStored) {
    exec("UPDATE SYSTEMS SET InPiKind = '1'");  // the wholesale price suggested
    newInquiry();
    EXPECT_EQ(head().FieldValue("MUSTBILL").toString(), "N");
    EXPECT_EQ(head().FieldValue("PAYWAY").toString(), "M");
    rows().Append();
    EXPECT_EQ(rows().FieldValue("TMP_QTYU").toDouble(), 1);
    EXPECT_EQ(rows().FieldValue("QTYU").toDouble(), 1);
    rows().SetFieldValue("UNITID", 3);
    inquiry_->FillGoodsLine(11);
    EXPECT_EQ(rows().FieldValue("TMP_PRICEU").toDouble(), 9);  // the wholesale suggestion
    EXPECT_EQ(rows().FieldValue("PRICEU").toDouble(), 9);
    // While the line is unposted, TMP_QTYU is copied into QTYU; once posted and edited again,
    // changes to the asked side stay there, as the checks after the second Post show.
    rows().SetFieldValue("TMP_QTYU", 20);
    EXPECT_EQ(rows().FieldValue("QTYU").toDouble(), 20);
    rows().Post();
    rows().Edit();
    rows().SetFieldValue("TMP_QTYU", 30);
    rows().SetFieldValue("TMP_PRICEU", 11);
    rows().Post();
    EXPECT_EQ(rows().FieldValue("QTYU").toDouble(), 20);
    EXPECT_EQ(rows().FieldValue("PRICEU").toDouble(), 9);
    EXPECT_EQ(rows().FieldValue("TMP_QTYU").toDouble(), 30);
}

// UNITID 2 counts 12 small units here: 3 × 12 gives QTY 36, and 240 ÷ 12 gives PRICE 20.
TEST_F(PurchaseInquiry, TheReplyIsStoredInTheSmallUnit) {
    newInquiry();
    rows().Append();
    rows().SetFieldValue("UNITID", 2);
    inquiry_->FillGoodsLine(10);
    rows().SetFieldValue("QTYU", 3);
    rows().SetFieldValue("PRICEU", 240);
    rows().Post();
    boxes_->Answer(IDYES);
    head().Post();
    EXPECT_DOUBLE_EQ(scalar("SELECT QTY FROM QUERYS").toDouble(), 36);
    EXPECT_DOUBLE_EQ(scalar("SELECT PRICE FROM QUERYS").toDouble(), 20);
    // CurrentLines still gives the quantity as typed in the chosen unit, and numbers the first
    // line "0".
    const std::vector<QVariantMap> copied = inquiry_->CurrentLines();
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].value("QTYU").toDouble(), 3);
    EXPECT_EQ(copied[0].value("SUBNO").toString(), "0");
}

// PAYWAY "M" with PAYDAY 0 is refused before any question; with PAYWAY empty, the post reaches the
// completion question, where IDNO aborts and IDYES saves.
TEST_F(PurchaseInquiry, SaveChecksAndACancelThatAsksNothing) {
    newInquiry();
    head().SetFieldValue("PAYWAY", "M");
    head().SetFieldValue("PAYDAY", 0);
    EXPECT_THROW(head().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"請輸入月結日!"});
    head().SetFieldValue("PAYWAY", "");
    boxes_->Clear();
    boxes_->Answer(IDNO);  // 是否確定完成？
    EXPECT_THROW(head().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"是否確定完成？"});
    boxes_->Answer(IDYES);
    head().Post();
    EXPECT_EQ(count("QUERYA"), 1);
    // A saved inquiry is restored to be changed; a new one is cancelled without a question.
    boxes_->Clear();
    // After saving, the inquiry refuses Edit with the restore message.
    EXPECT_THROW(head().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"單據已完成結算，必須先行\r\n還原後方可修改資料！"});
    newInquiry();
    rows().Append();
    inquiry_->FillGoodsLine(11);
    rows().Post();
    boxes_->Clear();
    // Nothing is saved from the new inquiry: the counts below stay at the one earlier inquiry,
    // which had no lines.
    head().Cancel();
    EXPECT_TRUE(boxes_->Texts().isEmpty());
    EXPECT_EQ(count("QUERYA"), 1);
    EXPECT_EQ(count("QUERYS"), 0);
}

}  // namespace
