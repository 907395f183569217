// A document's rules on a temporary installation: the member's fixture seeds its rows in
// SeedRows(), then the rules open for ZELVAR on 2025-11-05 with every message box scripted.
#pragma once

#include <memory>

#include "core/messageboxprompts.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "startfixture.h"
#include "testprompts.h"

template <class Rules>
class DocFixture : public StartFixture {
  protected:
    virtual void SeedRows() = 0;

    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        LoginUserID = QStringLiteral("ZELVAR");
        SeedRows();
        ctx_.database = db_.get();
        ctx_.today = [] { return QDate(2025, 11, 5); };
        prompts_.notes = &coreMessages_;
        ctx_.prompts = &prompts_;
        boxes_ = std::make_unique<ScriptedMessageBoxes>();
        rules_ = std::make_unique<Rules>(ctx_);
        rules_->Open(LoginUserID, LoginCompID);
    }
    void TearDown() override {
        rules_.reset();
        boxes_.reset();
        StartFixture::TearDown();
    }

    TTable& header() { return rules_->Table1; }
    TTable& lines() { return rules_->Table2; }

    // A new document for the partner, not yet saved.
    void newDocument(const QString& partner) {
        header().Append();
        header().SetFieldValue("CUSFACNO", partner);
        rules_->PartnerEntered(partner);
    }
    // A line of the goods in a unit (3: the small one), quantity and price as typed.
    void addLine(int goodsId, double qtyU, double priceU, int unitId = 3) {
        lines().Append();
        lines().SetFieldValue("UNITID", unitId);
        rules_->FillGoodsLine(goodsId);
        lines().SetFieldValue("QTYU", qtyU);
        lines().SetFieldValue("PRICEU", priceU);
        lines().Post();
    }
    // Saving the header is refused, and `message` is all the user is told.
    void expectSaveRefused(const QString& message) {
        boxes_->Clear();
        EXPECT_THROW(header().Post(), EAbort);
        EXPECT_EQ(boxes_->Texts(), QStringList{message});
    }
    // Saving a new document is refused with `message`: it stays being typed with no write begun,
    // and cancelling it leaves no transaction open.
    void expectNewRefusedThenCancel(const QString& message) {
        expectSaveRefused(message);
        EXPECT_EQ(header().State(), dsInsert);
        EXPECT_FALSE(db_->InTransaction());
        EXPECT_EQ(rules_->PostIdle, "Y");
        header().Cancel();
        EXPECT_FALSE(db_->InTransaction());
    }
    // Changes a restored document as a settled one may not be changed: "total" adds a line of
    // goods 11 (one at `price`), "partner" types `partner` instead, "number" renumbers `no` in
    // `noField` (its lines follow, so only the number differs).
    void changeRestored(const QString& change, const QString& noField, const QString& no,
                        const QString& partner, double price) {
        if (change == "total") addLine(11, 1, price);
        if (change == "partner") {
            header().SetFieldValue("CUSFACNO", partner);
            rules_->PartnerEntered(partner);
        }
        if (change == "number") {
            header().SetFieldValue(noField, "X" + no.mid(1));
            exec("UPDATE " + rules_->LinesTable() + " SET " + noField + " = :X WHERE " + noField +
                     " = :N",
                 {{"X", "X" + no.mid(1)}, {"N", no}});
        }
    }
    // Saving the header, every question answered Yes, is refused with `message` told last.
    void expectSaveRefusedLast(const QString& message) {
        boxes_->Clear();
        boxes_->Answer(IDYES);
        EXPECT_THROW(header().Post(), EAbort);
        EXPECT_EQ(boxes_->Texts().last(), message);
    }
    // Saves the header answering "是否確定完成？" with Yes.
    void saveFinished() {
        boxes_->Answer(IDYES);
        header().Post();
    }
    // "還原" answered Yes.
    void restore() {
        boxes_->Answer(IDYES);
        rules_->bbtnFinishClick();
    }
    // A finished document through every later step: restored with its first line's quantity
    // changed and saved, restored and cancelled, restored and deleted.
    void restoreEditCancelAndDelete(double firstLineQty) {
        restore();
        lines().First();
        lines().Edit();
        lines().SetFieldValue("QTYU", firstLineQty);
        lines().Post();
        saveFinished();
        restore();
        header().Cancel();
        restore();
        boxes_->Answer(IDYES);  // 確定刪除資料？
        header().Delete();
    }

    CoreContext ctx_;
    QStringList coreMessages_;
    TestPrompts prompts_;
    std::unique_ptr<ScriptedMessageBoxes> boxes_;  // every box of a test is answered or defaulted
    std::unique_ptr<Rules> rules_;
};
