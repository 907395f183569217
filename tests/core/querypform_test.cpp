// The number lookup as a caller uses it: the default range finds current documents newest first,
// the boxes copy forward on leaving, a row is chosen by Enter or double-click, the close box
// chooses nothing, and typed values never become statement text.
#include "core/querypform.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/maskeditw.h"
#include "core/rocdate.h"
#include "coreuifixture.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/scriptedmessageboxes.h"

namespace {

class QueryPFormTest : public CoreUiFixture {
  protected:
    void SetUp() override {
        CoreUiFixture::SetUp();
        form = new TQUERYPFORM;
        form->NoCaption = "採購單號";
        form->DateCaption = "採購日期";
        form->NameCaption = "廠商";
        form->KeyFieldName = "BUYNO";
        form->DateFieldName = "BUYDATE";
        form->NameFieldName = "CORP";
        form->ResultKey = "A00000002";
        form->Query1->Close();
        form->Query1->SQL().Clear();
        form->Query1->SQL().Add(
            "SELECT BUY.BUYNO,BUY.BUYDATE,CUSFAC.CORP,BUY.NOTE FROM BUY,CUSFAC WHERE "
            "BUY.CUSFACID=CUSFAC.CUSFACID ");
    }
    void TearDown() override {
        delete form;
        CoreUiFixture::TearDown();
    }
    // Runs the dialog modally while steps drive it, as the caller's search button does.
    int runModal(std::function<void()> steps) {
        QTimer::singleShot(0, [this, steps] {
            settle();
            steps();
            if (form->Modal()) form->Close();
        });
        return form->ShowModal();
    }
    QStringList listed() {
        QStringList keys;
        TQuery* q = form->Query1;
        for (q->First(); !q->Eof(); q->Next()) keys << q->FieldByName("BUYNO")->AsString();
        return keys;
    }
    TQUERYPFORM* form = nullptr;
};

TEST_F(QueryPFormTest, DefaultRangeReachesTodayAndListsNewestFirst) {
    EXPECT_EQ(TQUERYPFORM::DefaultToDate(QDate(2020, 6, 1)), "109/12/31");
    EXPECT_EQ(TQUERYPFORM::DefaultToDate(QDate(2026, 3, 4)), "115/03/04");
    runModal([&] {
        EXPECT_TRUE(form->EditW1->hasFocus());
        EXPECT_EQ(form->MaskEditW1->Text(), "080/01/01");
        EXPECT_EQ(form->MaskEditW2->Text(), RocToday(QDate::currentDate()));
        EXPECT_FALSE(form->Query1->Active());  // nothing runs before the first search
        form->BitBtn1->click();
        EXPECT_EQ(listed(),
                  (QStringList{"A00000005", "A00000004", "A00000003", "A00000002", "A00000001"}));
        EXPECT_TRUE(form->DBCtrlGrid1->hasFocus());
        EXPECT_EQ(form->DBCtrlGrid1->model()->headerData(0, Qt::Horizontal).toString(), "採購單號");
        EXPECT_EQ(form->DBCtrlGrid1->model()->headerData(3, Qt::Horizontal).toString(), "備    註");
    });
}

TEST_F(QueryPFormTest, EnterInTheGridChoosesTheRow) {
    const int result = runModal([&] {
        form->MaskEditW1->SetText("090/01/01");
        form->MaskEditW2->SetText("109/12/31");
        form->BitBtn1->click();
        EXPECT_EQ(listed(), (QStringList{"A00000003", "A00000002"}));
        form->Query1->First();
        form->Query1->Next();
        QTest::keyClick(form->DBCtrlGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(form->Chosen);
    EXPECT_EQ(form->ResultKey, "A00000002");
}

TEST_F(QueryPFormTest, CloseBoxChoosesNothing) {
    runModal([&] { form->BitBtn1->click(); });
    EXPECT_FALSE(form->Chosen);
    EXPECT_EQ(form->ResultKey, "A00000002");
}

TEST_F(QueryPFormTest, EnterInAnEmptyResultChoosesAnEmptyKey) {
    runModal([&] {
        form->EditW1->SetText("Z");
        form->EditW2->SetText("Z");
        form->BitBtn1->click();
        EXPECT_TRUE(listed().isEmpty());
        QTest::keyClick(form->DBCtrlGrid1, Qt::Key_Return);
    });
    EXPECT_TRUE(form->Chosen);
    EXPECT_EQ(form->ResultKey, "");
}

TEST_F(QueryPFormTest, BoxesCopyForwardAndEnterWalksToTheSearch) {
    runModal([&] {
        QTest::keyClicks(form->EditW1, "A00000004");
        QTest::keyClick(form->EditW1, Qt::Key_Return);
        settle();
        EXPECT_TRUE(form->EditW2->hasFocus());
        EXPECT_EQ(form->EditW2->Text(), "A00000004");
        QTest::keyClick(form->EditW2, Qt::Key_Return);
        settle();
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->BitBtn1));
        QTest::keyClick(form->BitBtn1, Qt::Key_Return);
        EXPECT_EQ(listed(), QStringList{"A00000004"});

        // Both number boxes empty: Enter goes to the dates; leaving the from-date copies it on.
        form->EditW1->SetText("");
        form->EditW2->SetText("");
        form->EditW2->setFocus();
        settle();
        QTest::keyClick(form->EditW2, Qt::Key_Return);
        settle();
        EXPECT_TRUE(form->MaskEditW1->hasFocus());
        QTest::keyClick(form->MaskEditW1, Qt::Key_Return);
        settle();
        EXPECT_TRUE(form->MaskEditW2->hasFocus());
        EXPECT_EQ(form->MaskEditW2->Text(), "080/01/01");

        // "001/01/01" is not copied.
        form->MaskEditW2->SetText("113/12/31");
        form->MaskEditW1->SetText("001/01/01");
        form->MaskEditW1->setFocus();
        settle();
        QTest::keyClick(form->MaskEditW1, Qt::Key_Tab);
        settle();
        EXPECT_EQ(form->MaskEditW2->Text(), "113/12/31");
    });
}

// A blank date box takes a date typed at once: focused by the form, the caret stands at its first
// blank; a click into its blank part, wherever it falls, puts the caret there too.
TEST_F(QueryPFormTest, ADateTypedIntoABlankBoxStartsAtItsFirstBlank) {
    runModal([&] {
        form->MaskEditW1->SetText("");
        form->MaskEditW2->SetText("");
        form->MaskEditW1->setFocus();
        settle();
        QTest::keyClicks(form->MaskEditW1, "1140105");
        EXPECT_EQ(form->MaskEditW1->Text(), "114/01/05");

        const QPoint dayPart(form->MaskEditW2->width() * 3 / 4, form->MaskEditW2->height() / 2);
        QTest::mouseClick(form->MaskEditW2, Qt::LeftButton, {}, dayPart);
        settle();
        form->MaskEditW2->SetText("");  // the from-date copied on as it was left
        QTest::mouseClick(form->MaskEditW2, Qt::LeftButton, {}, dayPart);
        QTest::keyClicks(form->MaskEditW2, "11");
        EXPECT_EQ(form->MaskEditW2->Text(), "11 /  /  ");
        // Partly typed: a click behind what is typed goes on where typing stopped.
        QTest::mouseClick(form->MaskEditW2, Qt::LeftButton, {}, dayPart);
        QTest::keyClicks(form->MaskEditW2, "31231");
        EXPECT_EQ(form->MaskEditW2->Text(), "113/12/31");
    });
}

TEST_F(QueryPFormTest, TypedValuesAreBoundNotPasted) {
    ScriptedMessageBoxes boxes;
    runModal([&] {
        form->EditW1->SetText("A' OR '1'='1");
        form->EditW2->SetText("A' OR '1'='1");
        form->BitBtn1->click();
        EXPECT_TRUE(listed().isEmpty());
        form->EditW1->SetText("A00000001");
        form->EditW2->SetText("A00000001");
        form->MaskEditW1->SetText("085/03/01");
        form->MaskEditW2->SetText("085/03/01");
        form->BitBtn1->click();
        EXPECT_EQ(listed(), QStringList{"A00000001"});
    });
    EXPECT_EQ(boxes.Count(), 0);
    const QString sql = form->Query1->SQL().Text();
    EXPECT_FALSE(sql.contains("A00000001")) << qPrintable(sql);
    EXPECT_TRUE(sql.contains("ORDER BY BUYNO DESC")) << qPrintable(sql);
}

TEST_F(QueryPFormTest, ABaseStatementThatDoesNotFitIsReportedAndTheDialogStays) {
    form->Query1->SQL().Clear();
    form->Query1->SQL().Add("SELECT NOSUCH FROM BUY WHERE 1=1 ");
    ScriptedMessageBoxes boxes;
    runModal([&] {
        form->BitBtn1->click();
        EXPECT_TRUE(form->isVisible());
    });
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_FALSE(form->Chosen);
}

}  // namespace
