// The rules' prompts and write transactions: every kind of prompt shown inside one fails the test,
// and what a write tells waits until its transaction has ended.
#include <gtest/gtest-spi.h>

#include "core/boundstatement.h"
#include "core/deferredtells.h"
#include "core/messageboxprompts.h"
#include "coredbfixture.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/scriptedmessageboxes.h"

namespace {

using PromptsInWriteTransactions = CoreDbTest;

// The guard every test program turns on catches a box, a rule's tell through the boxes and a
// recorded tell alike, with the prompt's text.
TEST_F(PromptsInWriteTransactions, EveryKindOfPromptInsideOneFailsTheTest) {
    ScriptedMessageBoxes boxes;
    db_->StartTransaction();
    EXPECT_NONFATAL_FAILURE(ShowMessage(QStringLiteral("一個方塊")),
                            "a prompt shown while a write transaction is open: 一個方塊");
    EXPECT_NONFATAL_FAILURE(
        MessageBoxPrompts::Instance()->AskYesNo(QStringLiteral("確定?"), kProductName, false),
        "a prompt shown while a write transaction is open: 確定?");
    EXPECT_NONFATAL_FAILURE(RecordingPrompts().Tell(QStringLiteral("記下"), kProductName),
                            "a prompt shown while a write transaction is open: 記下");
    db_->Rollback();
    ShowMessage(QStringLiteral("交易之後"));
    EXPECT_EQ(boxes.Count(), 3);
}

// Held in order with their kinds until the transaction ends; inside a caller's transaction they
// wait for its commit, and its rollback drops them.
TEST_F(PromptsInWriteTransactions, DeferredTellsWaitForTheEndOfTheWrite) {
    ScriptedMessageBoxes boxes;
    prompts_.notes = nullptr;  // every tell a box
    DeferredTells tells(ctx_);
    WithTransaction(*db_, [&] {
        tells.Quiet().tell(QStringLiteral("告知"));
        tells.Quiet().refuse(QStringLiteral("拒絕"));
        exec("UPDATE STOCK SET STOCKQTY = 1");
    });
    EXPECT_EQ(boxes.Count(), 0);
    tells.Show();
    EXPECT_EQ(boxes.Texts(), (QStringList{"告知", "拒絕"}));
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxRequest::Information);
    EXPECT_EQ(boxes.Shown()[1].icon, MessageBoxRequest::Warning);
    boxes.Clear();

    db_->StartTransaction();
    tells.Quiet().tell(QStringLiteral("回復後不說"));
    tells.Show();
    db_->Rollback();
    db_->StartTransaction();
    tells.Quiet().tell(QStringLiteral("存入後才說"));
    tells.Show();
    EXPECT_EQ(boxes.Count(), 0);
    db_->Commit();
    EXPECT_EQ(boxes.Texts(), QStringList{"存入後才說"});
}

}  // namespace
