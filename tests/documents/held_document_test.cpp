// The engine's save of a document held in memory (a voucher typed into plain structs): the number
// of a new document another workstation saved meanwhile is drawn again, or refused when typed,
// with nothing written; a stored document keeps its number.
#include <gtest/gtest.h>

#include "core/messageboxprompts.h"
#include "documents/headerlinesdocument.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "startfixture.h"

namespace {

class HeldDocument : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        ctx_.database = db_.get();
        ctx_.prompts = MessageBoxPrompts::Instance();
        ctx_.today = [] { return QDate(2025, 11, 5); };
        tables_.headerTable = QStringLiteral("ORDERA");
        tables_.noField = QStringLiteral("ORDERNO");
        exec("INSERT INTO ORDERA (ORDERNO, CUSFACID) VALUES ('N1', 1)");
    }
    // Saves a document under `no` that writes its header row (a new one) or changes it.
    QString save(bool isNew, bool typed) {
        return SaveHeldDocument(ctx_, tables_, QStringLiteral("N1"), isNew, typed,
                                [&](const QString& no) {
                                    exec(isNew ? "INSERT INTO ORDERA (ORDERNO, CUSFACID) "
                                                 "VALUES (:N, 2)"
                                               : "UPDATE ORDERA SET CUSFACID = 2 WHERE "
                                                 "ORDERNO = :N",
                                         {{"N", no}});
                                });
    }

    CoreContext ctx_;
    DocumentTables tables_;
    ScriptedMessageBoxes boxes_;
};

TEST_F(HeldDocument, ANumberTakenMeanwhileIsDrawnAgainOrRefused) {
    // A drawn number: drawn again, the document saved under the fresh one.
    const QString fresh = save(true, false);
    EXPECT_NE(fresh, "N1");
    EXPECT_EQ(scalar("SELECT CUSFACID FROM ORDERA WHERE ORDERNO = :N", {{"N", fresh}}).toInt(), 2);

    // A typed one: refused after the rollback, nothing written.
    const QString before = rows("SELECT ORDERNO, CUSFACID FROM ORDERA ORDER BY 1");
    boxes_.Clear();
    EXPECT_THROW(save(true, true), EAbort);
    EXPECT_EQ(boxes_.Texts(), QStringList{"單號重覆!!此單號已經被使用了!!"});
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(rows("SELECT ORDERNO, CUSFACID FROM ORDERA ORDER BY 1"), before);

    // A stored document is saved under its own number.
    EXPECT_EQ(save(false, true), "N1");
    EXPECT_EQ(scalar("SELECT CUSFACID FROM ORDERA WHERE ORDERNO = 'N1'").toInt(), 2);
}

// A write failing at any statement leaves nothing, the number drawn again included.
TEST_F(HeldDocument, AFailedSaveLeavesNothing) {
    EXPECT_GT(failEveryWrite({"ORDERA"}, [&] { save(true, false); }), 0);
}

}  // namespace
