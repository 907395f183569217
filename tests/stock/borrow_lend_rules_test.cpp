// Borrowing and lending without a window: what is still out on each line through every hand-over
// (typed, bought, returned out, returned in), the finish question of every save, the guards of
// lines already handed over, and the return queries.
#include <gtest/gtest.h>

#include <functional>

#include "borrowfixture.h"
#include "core/stockupdates.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/sqlite/sqlitehandle.h"

namespace {

using BorrowRules = BorrowFixture<TBorrowRules>;

// Append fills the slip number, the date, FINISH "N" and salesperson 7 before anything is typed.
// The rest of the test walks the save's finish question through a No and then a Yes, then the
// finished-slip guard, and then a restore that is cancelled.
TEST_F(BorrowRules, ANewSlipIsNumberedDatedAndFinishedOnlyWhenTheSaveIsConfirmed) {
    header().Append();
    EXPECT_FALSE(header().FieldValue("BORROWNO").toString().trimmed().isEmpty());
    EXPECT_EQ(header().FieldValue("BORROWDATE").toString(), "114/11/05");
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
    EXPECT_EQ(header().FieldValue("SALESID").toInt(), 7);
    header().SetFieldValue("CUSFACNO", "F001");
    addTyped("G11", 2);

    // No leaves the slip in insert, its session open: another form cannot start one.
    boxes_->Answer(IDNO);
    // A No to the finish question makes Post abort. The header stays in dsInsert and no BORROW row
    // is written, so the slip can still be saved later.
    EXPECT_THROW(header().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "是否確定完成？");
    EXPECT_EQ(header().State(), dsInsert);
    EXPECT_EQ(count("BORROW"), 0);
    {
        // A return-out rules object on the same context is refused a new header while this borrow
        // slip is still being inserted.
        TBorrowrRules other(ctx_);
        other.Open(LoginUserID, LoginCompID);
        EXPECT_THROW(other.Table1.Append(), EAbort);
        EXPECT_EQ(boxes_->Texts().last(),
                  "其它相關表單的交易尚在進行中...\r\n請先完成其它表單交易動作");
    }

    saveFinished();
    // Once the slip is saved and finished, the single line's outstanding RETURNQTY equals its
    // quantity of 2, because nothing has yet been bought or returned out against it.
    EXPECT_EQ(scalar("SELECT FINISH FROM BORROW").toString(), "Y");
    EXPECT_DOUBLE_EQ(scalar("SELECT RETURNQTY FROM BORROWS").toDouble(), 2);

    // Finished: edited only after 還原, and a cancel leaves it finished.
    EXPECT_THROW(header().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), kBorrowFinishedEdit);
    boxes_->Answer(IDYES);
    // A restore answered Yes reopens the slip with FINISH back to "N" in the buffer. The Cancel
    // below drops that change, so the stored row keeps "Y".
    rules_->Restore();
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
    header().Cancel();
    EXPECT_EQ(scalar("SELECT FINISH FROM BORROW").toString(), "Y");
}

TEST_F(BorrowRules, LinesAreMarkedInTurnAndCountedInTheSmallUnit) {
    header().Append();
    header().SetFieldValue("CUSFACNO", "F001");
    // Quantities are held in the small unit. With G40 seeded as 4 boxes a case and 6 pieces a box,
    // 2 of unit 1 count as 2×4×6 = 48, 2 of unit 2 count as 2×6 = 12, and 2 of unit 3 stay 2.
    // RETURNQTY starts equal to QTY on every typed line.
    for (const auto& [unit, qty] : {std::pair{1, 48.0}, std::pair{2, 12.0}, std::pair{3, 2.0}}) {
        addTyped("G40", 2, unit);
        EXPECT_DOUBLE_EQ(lines().FieldValue("QTY").toDouble(), qty) << unit;
        EXPECT_DOUBLE_EQ(lines().FieldValue("RETURNQTY").toDouble(), qty) << unit;
    }
    // The three G40 lines took marks '0' to '2'. Eight more lines make eleven, and the eleventh
    // line's mark is ':', the character after '9'. The stored concatenation below confirms this
    // order.
    for (int i = 3; i < 11; ++i) addTyped("G11", 1);
    EXPECT_EQ(lines().FieldValue("SUBNO").toString(), ":");
    saveFinished();
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(SUBNO, '') FROM (SELECT SUBNO FROM BORROWS ORDER BY "
                     "SQNO)")
                  .toString(),
              "0123456789:");
}

TEST_F(BorrowRules, ANegativeOutstandingQuantityDropsTheWholeSlip) {
    header().Append();
    header().SetFieldValue("CUSFACNO", "F001");
    addTyped("G11", 4);
    // The -3 line makes the outstanding quantity negative. The whole slip is dropped, not just
    // that line: both tables stay empty and the header leaves editing. The message shows the terms
    // borrowed -3, bought 0 and returned out 0.
    EXPECT_THROW(addTyped("G11", -3), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "借入單借出數量-3－(進貨數量0＋還出數量0)小於零,不合理!!!");
    EXPECT_FALSE(rules_->HeaderEditing());
    EXPECT_EQ(count("BORROW"), 0);
    EXPECT_EQ(count("BORROWS"), 0);
}

TEST_F(BorrowRules, AUnitChangeFollowsOnlyGoodsStillOffered) {
    header().Append();
    header().SetFieldValue("CUSFACNO", "F001");
    lines().Append();
    // The line takes goods 40 in unit 3, and QTYU 2 is typed before the unit is changed.
    rules_->TakeGoods(40);
    lines().SetFieldValue("QTYU", 2);
    // Stopped meanwhile, with stopped goods refused: the unit is not taken over.
    exec("UPDATE GOODS SET STOPMARK = 'True' WHERE GOODSID = 40");
    exec("UPDATE SYSTEMS SET STOPP = 'N'");
    lines().SetFieldValue("UNITID", 1);
    boxes_->Clear();
    // With STOPP "N", stopped goods count as not found. The unit change aborts and UNIT keeps the
    // unit-3 name.
    EXPECT_THROW(rules_->UnitChanged(), EAbort);
    EXPECT_EQ(boxes_->Texts().value(0), "找不到此產品編號或者已經停用!!");
    EXPECT_EQ(lines().FieldValue("UNIT").toString(), "包");
    // With STOPP "Y", the stopped goods is accepted. The change to unit 1 goes through and turns
    // the 2 typed into 2×4×6 = 48 in the small unit.
    exec("UPDATE SYSTEMS SET STOPP = 'Y'");
    rules_->UnitChanged();
    EXPECT_EQ(lines().FieldValue("UNIT").toString(), "箱");
    EXPECT_DOUBLE_EQ(lines().FieldValue("QTY").toDouble(), 48);
    lines().Cancel();
    header().Cancel();
}

TEST_F(BorrowRules, ALineBoughtOnAReceivingIsLocked) {
    // The stored lines are (goods, quantity, outstanding). The receiving I1 of sale type 'L' names
    // B1, and its single line buys 2 of mark '0'. The recount then leaves 5 − 2 = 3 outstanding.
    storedSlip("BORROW", "B1", {{11, 5, 5}, {10, 3, 3}});
    exec(
        "INSERT INTO INDATA (INNO, INDATE, SALETYPE, BUYNO, CUSFACID) VALUES ('I1', "
        "'114/11/03', 'L', 'B1', 100)");
    exec(
        "INSERT INTO INDATAS (INNO, STOREID, GOODSID, SUBNO, QTY, INPUTNO, INPUTTYPE) VALUES "
        "('I1', 1, 11, '0', 2, 'B1', 'L')");
    UpdateBorrowReturnQty(ctx_, "B1");
    EXPECT_DOUBLE_EQ(open("BORROW", "B1", "0"), 3);
    header().Last();
    // A restore answered Yes opens the finished slip again, so that only the bought-line guard can
    // refuse the changes below.
    boxes_->Answer(IDYES);
    rules_->Restore();
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 9);
    EXPECT_THROW(lines().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "此筆明細資料己經轉入進貨單,單號為I1,不得更改!!");
    lines().Cancel();
    EXPECT_THROW(lines().Delete(), EAbort);
    // Nor may the slip go while one of its lines is bought.
    header().Cancel();
    // Both the slip's deletion and the line's deletion are refused, so both BORROWS lines remain.
    EXPECT_THROW(rules_->DeleteSlip(), EAbort);
    EXPECT_EQ(count("BORROWS"), 2);
}

using ReturnOutRules = BorrowFixture<TBorrowrRules>;

TEST_F(ReturnOutRules, ACopiedBorrowSlipIsReturnedOutWhateverIsStillOut) {
    // Line '1' has nothing outstanding, so the copy-in takes only lines '0' and '2'. Each copied
    // line's QTY is the outstanding amount (5 and 2), and both SUBNO and SN1 keep the borrow
    // line's mark, so the second copied line is '2', not '1'.
    storedSlip("BORROW", "B1", {{11, 5, 5}, {10, 4, 0}, {40, 2, 2}});
    rules_->CopyInBorrow("B1");
    EXPECT_EQ(count(rules_->LinesTable()), 2);
    EXPECT_EQ(this->rows(QStringLiteral("SELECT QTY, SUBNO, SN1 FROM %1 ORDER BY SQNO")
                             .arg(rules_->LinesTable())),
              "5|0|0|\n2|2|2|\n");
    // Lines come only by the copy-in once a borrow slip is named.
    EXPECT_THROW(addTyped("G11", 1), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "還出單必需用(代入借入單)不得自行輸入!!");
    lines().Cancel();
    saveFinished();
    // Saving the return-out takes every copied quantity off the borrow lines it names, leaving 0
    // outstanding on both. Each copied line is stored with INPUTNO B1.
    EXPECT_DOUBLE_EQ(open("BORROW", "B1", "0"), 0);
    EXPECT_DOUBLE_EQ(open("BORROW", "B1", "2"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BORROWRS WHERE INPUTNO = 'B1'").toInt(), 2);

    // A deleted line gives its quantity back.
    boxes_->Answer(IDYES);
    rules_->Restore();
    lines().First();
    boxes_->Answer(IDYES);  // 確定刪除資料？
    // This deletes the line of 5 taken from mark '0'. After the save, 5 is outstanding there again
    // while mark '2' stays at 0, so the sum is 5.
    lines().Delete();
    saveFinished();
    EXPECT_DOUBLE_EQ(open("BORROW", "B1", "0") + open("BORROW", "B1", "2"), 5);

    // Deleting the slip gives back the rest.
    boxes_->Answer(IDYES);
    // Deleting the whole slip returns the remaining 2 to mark '2' and removes every BORROWRS row.
    rules_->DeleteSlip();
    EXPECT_DOUBLE_EQ(open("BORROW", "B1", "0"), 5);
    EXPECT_DOUBLE_EQ(open("BORROW", "B1", "2"), 2);
    EXPECT_EQ(count("BORROWRS"), 0);
}

TEST_F(ReturnOutRules, AnUnknownBorrowNumberCopiesNothing) {
    // The quote is read as part of the number, so no slip matches. The header is left out of
    // editing and nothing is copied.
    EXPECT_THROW(rules_->CopyInBorrow("NOPE'1"), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "找不到你所輸入的借入單單號");
    EXPECT_FALSE(rules_->HeaderEditing());
}

// A refused header write of a borrow-in or return-out slip tells the slip's own text, not the
// database's error; nothing is stored and the slip stays as typed for another save.
template <class Rules>
class SlipWriteFailure : public BorrowFixture<Rules> {
  protected:
    // The fixture makes inserts into the table fail with the database text "disk full". The post
    // must abort with the slip's own message, and that database text must never reach a message
    // box. The header must stay in insert with no transaction open and no row stored. Once writes
    // are allowed again, the same buffered slip posts and stores exactly one row.
    void expectFailedWriteIsTold(const char* table, const std::function<void()>& type) {
        const QString t = QString::fromUtf8(table);
        this->refuseWrites(QStringLiteral("BEFORE INSERT ON %1").arg(t), "disk full");
        this->header().Append();
        type();
        this->boxes_->Clear();
        // Yes answers the finish question, so the save gets as far as the write that fails.
        this->boxes_->Answer(IDYES);
        EXPECT_THROW(this->header().Post(), EAbort);
        EXPECT_EQ(this->boxes_->Texts().last(), "資料寫入失敗，系統將自動還原！");
        EXPECT_FALSE(this->boxes_->Texts().join('|').contains("disk full"));
        EXPECT_EQ(this->header().State(), dsInsert);
        EXPECT_FALSE(this->db_->InTransaction());
        EXPECT_EQ(this->count(t), 0);
        this->allowWrites();
        // The retry needs its own answer, because the first Yes was used up by the failed save.
        this->boxes_->Answer(IDYES);
        this->header().Post();
        EXPECT_EQ(this->count(t), 1);
    }
};

using BorrowWriteFailure = SlipWriteFailure<TBorrowRules>;
TEST_F(BorrowWriteFailure, IsToldInTheSlipsWords) {
    expectFailedWriteIsTold("BORROW", [this] {
        header().SetFieldValue("CUSFACNO", "F001");
        addTyped("G11", 2);
    });
}

using ReturnOutWriteFailure = SlipWriteFailure<TBorrowrRules>;
TEST_F(ReturnOutWriteFailure, IsToldInTheSlipsWords) {
    storedSlip("BORROW", "B1", {{11, 5, 5}});
    // A return-out slip gets its lines only by copy-in, so CopyInBorrow both fills the header and
    // adds the one line.
    expectFailedWriteIsTold("BORROWR", [this] { rules_->CopyInBorrow("B1"); });
}

using LendRules = BorrowFixture<TLendRules>;

TEST_F(LendRules, GoodsWithoutStockInTheWarehouseAreRefused) {
    header().Append();
    header().SetFieldValue("CUSFACNO", "C001");
    lines().Append();
    lines().SetFieldValue("STOREID", 2);
    lines().SetFieldValue("GOODSNO", "G10");
    // Warehouse 2 has no stock row of G10, so the line is refused. The same goods in warehouse 1
    // is accepted.
    EXPECT_THROW(lines().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "在指定的倉庫中沒有這種產品或己經停用.........");
    lines().SetFieldValue("STOREID", 1);
    lines().SetFieldValue("QTYU", 3);
    lines().Post();
    EXPECT_DOUBLE_EQ(lines().FieldValue("RETURNQTY").toDouble(), 3);
    // The lend slip's finish question is answered with IDOK, and its text differs from the borrow
    // slip's.
    boxes_->Answer(IDOK);
    header().Post();
    EXPECT_EQ(boxes_->Texts().last(), "確定完成？");
    EXPECT_EQ(scalar("SELECT FINISH FROM LEND").toString(), "Y");
}

TEST_F(LendRules, APartlyReturnedLineIsNeitherEditedNorDeletedNorIsItsSlip) {
    // Line '0' still has all 5 out and can be edited. Line '1' has 1 of 3 out, meaning 2 are
    // already returned, so it cannot be edited or deleted, and neither can the whole slip.
    storedSlip("LEND", "L1", {{11, 5, 5}, {10, 3, 1}});
    header().Last();
    header().Edit();
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
    lines().First();
    lines().Edit();  // 5 of 5 still out
    lines().Cancel();
    lines().Last();
    EXPECT_THROW(lines().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "此借出單已有還貨過，不允許修改！！");
    EXPECT_THROW(lines().Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "此借出單已有還貨或銷貨過，不允許刪除！！");
    header().Cancel();
    boxes_->Answer(IDYES);
    EXPECT_THROW(rules_->DeleteSlip(), EAbort);
    EXPECT_EQ(count("LENDS"), 2);
    EXPECT_EQ(count("LEND"), 1);
}

TEST_F(LendRules, SavingAnEditedSlipKeepsWhatWasReturnedMeanwhile) {
    storedSlip("LEND", "L1", {{11, 5, 5}, {10, 3, 3}});
    header().Last();
    header().Edit();
    // Another workstation returns 2 of the first line while this one edits the slip.
    exec(
        "INSERT INTO LENDR (LENDRNO, LENDNO, LENDBDATE, FINISH) VALUES ('R1', 'L1', "
        "'114/11/05', 'Y')");
    // These direct inserts and the update act as a return-in made elsewhere: 2 of line '0' come
    // back, so its outstanding falls from 5 to 3 while this form has the slip open.
    exec(
        "INSERT INTO LENDRS (LENDRNO, STOREID, GOODSID, SUBNO, SN1, QTY) VALUES ('R1', 1, 11, "
        "'0', '0', 2)");
    exec("UPDATE LENDS SET RETURNQTY = 3 WHERE LENDNO = 'L1' AND SUBNO = '0'");
    lines().Last();
    lines().Edit();
    lines().SetFieldValue("QTYU", 4);
    // Line '1' gets a new quantity of 4 in unit 3. Nothing of it has been returned, so its
    // outstanding follows to 4.
    lines().Post();
    boxes_->Answer(IDOK);
    header().Post();
    // The save keeps the 3 written meanwhile and does not restore the 5 this form read when it
    // opened.
    EXPECT_DOUBLE_EQ(open("LEND", "L1", "0"), 3);
    EXPECT_DOUBLE_EQ(open("LEND", "L1", "1"), 4);
}

using ReturnInRules = BorrowFixture<TLendrRules>;

TEST_F(ReturnInRules, ReturnsInTakeWhatIsOutAndGiveItBackWhenChangedOrDeleted) {
    storedSlip("LEND", "L1", {{11, 5, 5}, {10, 3, 3}});
    // The copy-in lists the line of 3 before the line of 5 in SQNO order. Nothing is taken off the
    // lend until the header is posted.
    rules_->CopyInLend("L1");
    EXPECT_EQ(
        this->rows(QStringLiteral("SELECT QTY FROM %1 ORDER BY SQNO").arg(rules_->LinesTable())),
        "3|\n5|\n");
    EXPECT_DOUBLE_EQ(open("LEND", "L1", "0"), 5);  // nothing moves before the save
    boxes_->Answer(IDOK);                          // 確定完成？
    header().Post();
    // Posting the return-in takes each full quantity off, leaving 0 outstanding on both lend
    // lines.
    EXPECT_DOUBLE_EQ(open("LEND", "L1", "0"), 0);
    EXPECT_DOUBLE_EQ(open("LEND", "L1", "1"), 0);

    header().Edit();
    lines().Last();
    lines().Edit();
    // The last copied line is the one of 5 on mark '0'. Changing it to 2 gives 3 back, so 5 − 2 =
    // 3 is outstanding after the save.
    lines().SetFieldValue("QTYU", 2);
    lines().Post();
    boxes_->Answer(IDOK);  // 確定完成？
    header().Post();
    EXPECT_DOUBLE_EQ(open("LEND", "L1", "0"), 3);

    boxes_->Answer(IDYES);
    // Deleting the return-in restores both lines in full, 5 and 3.
    rules_->DeleteSlip();
    EXPECT_DOUBLE_EQ(open("LEND", "L1", "0"), 5);
    EXPECT_DOUBLE_EQ(open("LEND", "L1", "1"), 3);
}

TEST_F(ReturnInRules, ACancelledNewSlipLeavesTheLendAsItWas) {
    storedSlip("LEND", "L1", {{11, 5, 5}});
    rules_->CopyInLend("L1");
    boxes_->Answer(IDYES);
    // A new return-in cancelled after copy-in writes nothing, so the lend keeps its 5 outstanding.
    header().Cancel();
    EXPECT_DOUBLE_EQ(open("LEND", "L1", "0"), 5);
    EXPECT_EQ(count("LENDRS"), 0);
}

TEST_F(ReturnInRules, TheReturnQueryListsWhatIsStillOutOfFinishedSlips) {
    // B1's G11 line has 5 with 2 outstanding, so 3 are returned. Its G10 line has 3 with none
    // outstanding. B2 is set unfinished.
    storedSlip("BORROW", "B1", {{11, 5, 2}, {10, 3, 0}});
    storedSlip("BORROW", "B2", {{11, 1, 1}});
    exec("UPDATE BORROW SET FINISH = 'N' WHERE BORROWNO = 'B2'");
    exec("UPDATE CUSFAC SET NAMEA = '大同' WHERE CUSFACID = 100");  // the name shown, not CORP
    auto rowsOf = [&](bool onlyOpen, const QString& no) {
        BoundParams p;
        // The first argument false picks borrow slips, and a date of blanks and slashes sets no
        // date limit. The RETURNED column shows the quantity minus what is outstanding, as in 5 −
        // 2 = 3 for G11.
        auto q = OpenBound(*db_, ReturnQuerySql(false, no, "   /  /  ", "", onlyOpen, p), p);
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName("NAMEA")->AsString() + " " +
                       q->FieldByName("GOODSNO")->AsString() + ":" +
                       q->FieldByName("RETURNED")->AsString() + "/" +
                       q->FieldByName("RETURNQTY")->AsString();
        return out;
    };
    EXPECT_EQ(rowsOf(true, "B1"), QStringList{"大同 G11:3/2"});
    // Without the open-only filter, the fully returned G10 line of B1 is listed too.
    EXPECT_EQ(rowsOf(false, "B1"), (QStringList{"大同 G11:3/2", "大同 G10:3/0"}));
    EXPECT_EQ(rowsOf(true, ""), QStringList{"大同 G11:3/2"});  // B2 is not finished
}

// The whole list, newest first, walks the date index: its first screen shows before every line
// is sorted (only the lines of one date are).
TEST_F(ReturnInRules, TheReturnQueryWalksTheDateIndex) {
    if (onServer()) GTEST_SKIP() << "the plans read are the embedded engine's";
    for (const bool lend : {true, false}) {
        SCOPED_TRACE(lend);
        QStringList plan;
        // The hook sees every statement together with a string list. The list of the statement
        // whose SQL mentions RETURNQTY is kept and read as its plan.
        zelvar::db::SetStatementHookForTesting([&](const QString& sql, const QStringList& p) {
            if (sql.contains("RETURNQTY")) plan = p;
        });
        BoundParams params;
        OpenBound(*db_, ReturnQuerySql(lend, "", "", "", true, params), params);
        // An empty hook stops the capture, so statements run later in the test are not recorded.
        zelvar::db::SetStatementHookForTesting({});
        const QString text = plan.join(" / ");
        EXPECT_TRUE(text.contains(lend ? "PX_LENDDATE" : "PX_BORROWDATE")) << text.toStdString();
        // A temporary B-tree for ORDER BY would mean every row is sorted before the first one is
        // returned.
        EXPECT_FALSE(text.contains("TEMP B-TREE FOR ORDER BY")) << text.toStdString();
    }
}

}  // namespace
