// The diagnosis program on hand-made error rings: what the analysis lists, which codes repair,
// and what the window shows and enables.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "core/dravdberrreg.h"
#include "platform/registry/registry.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "utilities/orlimb/diagnosis.h"
#include "utilities/orlimb/solutioncode.h"
#include "utilities/orlimb/tfrmsyssolution.h"

namespace {

// Each test gets its own temporary registry folder; the first test relies on this when it expects
// an empty ring at the start.
class DiagnosisTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Registry::setStorageFolder(dir_.path());
    }
    // Resets the storage folder before dir_ is destroyed, so later code does not keep pointing at
    // the removed folder.
    void TearDown() override { Registry::setStorageFolder(QString()); }

    // Appends records oldest first; `flagged` marks which are flagged for repair.
    void Record(const QString& form, int code, const QString& msg, bool flagged) {
        // A new ring object is made for every record, so records must persist between ring
        // objects; AnalyseRing and the ring read at the end of the repair test both see them.
        TDravDBErrReg ring;
        TDBErrorRecord r;
        r.FormName = form;
        r.ErrorCode = code;
        r.ErrorMsg = msg;
        r.Locked = flagged;
        ring.AddError(r);
    }

    QTemporaryDir dir_;
};

// A code is "@" followed by 16 upper-case hex digits, and it depends on both inputs: the same
// problem and weekday repeat it, and changing either one changes it.
TEST(SolutionCodes, AreOneProblemOnOneWeekday) {
    const QString code = SolutionCode(ProblemNumber(13059), 3);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^@[0-9A-F]{16}$")).match(code).hasMatch())
        << code.toStdString();
    EXPECT_EQ(code, SolutionCode(ProblemNumber(13059), 3));
    EXPECT_NE(code, SolutionCode(ProblemNumber(13059), 4));
    EXPECT_NE(code, SolutionCode(ProblemNumber(13060), 3));
}

// Of the three records, the unflagged one drops out and the other two are listed newest first:
// code 0 is 輕微 and 13059 is 中度. The long row has a 24-character name, ";" and a 120-character
// message, 145 in all, yet it must stay within 124.
TEST_F(DiagnosisTest, AnalysisListsFlaggedRecordsNewestFirstWithTheirSeverity) {
    EXPECT_TRUE(AnalyseRing().empty());  // an empty ring
    Record("OUTDATAFORM", 13059, "鍵值重複", true);
    Record("BUYFORM", 0, "not flagged", false);
    Record("A_VERY_LONG_COMPONENT_NAME_OF_30", 0, QString(120, QChar('x')), true);
    const std::vector<ProblemRow> rows = AnalyseRing();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].status, "$" + QString::number(ProblemNumber(0)));
    EXPECT_EQ(rows[0].severity, "輕微");
    EXPECT_EQ(rows[0].problem.left(25),
              QStringLiteral("A_VERY_LONG_COMPONENT_NA;"));  // name cut to 24
    EXPECT_LE(rows[0].problem.size(), 124);
    EXPECT_EQ(rows[1].status, "$" + QString::number(ProblemNumber(13059)));
    EXPECT_EQ(rows[1].problem, "OUTDATAFORM;鍵值重複");
    EXPECT_EQ(rows[1].severity, "中度");
}

// With 15 records written, 13 come back: 15 first and 3 last, so records 1 and 2 were overwritten.
TEST_F(DiagnosisTest, ARingThatWrappedIsReadOnceDownToItsOldest) {
    for (int i = 1; i <= 15; ++i) Record("F", i, QString::number(i), true);
    const std::vector<ProblemRow> rows = AnalyseRing();
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_TRUE(rows.front().problem.endsWith(";15"));
    EXPECT_TRUE(rows.back().problem.endsWith(";3"));
}

// Marks follow row order, newest first. The BUYFORM row stays 未完成 in both runs. The OUTDATAFORM
// row is marked 完成 only when the code was made for the same weekday.
TEST_F(DiagnosisTest, TheRightCodeRepairsItsProblemOnlyAndWrongOnesAreRefusedOrMarked) {
    Record("OUTDATAFORM", 13059, "a", true);
    Record("BUYFORM", 9729, "b", true);
    EXPECT_EQ(RepairRing("", 2).refusal, "請輸入問題及解決方案的代碼於文字方塊中！");
    EXPECT_EQ(RepairRing("1234", 2).refusal, "輸入的問題及解決方案的代碼錯誤！");

    const QString code = SolutionCode(ProblemNumber(13059), 2);
    const RepairOutcome wrongDay = RepairRing(code, 3);
    EXPECT_EQ(wrongDay.marks, (std::vector<QString>{"未完成", "未完成"}));
    const RepairOutcome out = RepairRing(code, 2);
    EXPECT_TRUE(out.refusal.isEmpty());
    EXPECT_EQ(out.marks, (std::vector<QString>{"未完成", "完成"}));
    const std::vector<ProblemRow> left = AnalyseRing();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].problem, "BUYFORM;b");
    // The repaired record keeps its fields; only its flag changed.
    TDravDBErrReg ring;
    // One step back from a fresh ring lands on the first record written, which is the repaired
    // one.
    ring.Prior();
    EXPECT_EQ(ring.CurrentRecord.ErrorMsg, "a");
    EXPECT_FALSE(ring.CurrentRecord.Locked);
}

TEST_F(DiagnosisTest, TheWindowAnalysesRepairsAndEnablesAsTheRunGoes) {
    TfrmSysSolution* form = CreateForm<TfrmSysSolution>();
    // Pins the weekday so the code built for day 5 below is accepted on whatever day the test
    // runs.
    form->weekday = [] { return 5; };
    EXPECT_EQ(form->Caption(), "系統診斷及修護");
    EXPECT_EQ(form->statusText->text(), "選擇診斷分析按鈕以分析系統");
    EXPECT_FALSE(form->tbFixed->isEnabled());
    EXPECT_FALSE(form->tbAdvFixed->isEnabled());

    // With an empty ring the analysis finds nothing, so the fix button stays disabled.
    form->tbAnalysis->click();
    EXPECT_EQ(form->statusText->text(), "診斷完成，沒有發現問題點");
    EXPECT_FALSE(form->tbFixed->isEnabled());

    Record("OUTDATAFORM", 13059, "鍵值重複", true);
    form->tbAnalysis->click();
    EXPECT_EQ(form->statusText->text(), "診斷完成，共發現 1 個問題點");
    ASSERT_EQ(form->lvProblem->topLevelItemCount(), 1);
    EXPECT_EQ(form->lvProblem->topLevelItem(0)->text(2), "中度");
    EXPECT_TRUE(form->tbFixed->isEnabled());

    {
        // The scripted boxes capture only the refusal inside this block; a wrong code leaves the
        // button enabled so the user can retry.
        ScriptedMessageBoxes boxes;
        form->edSolution->setText("ABC");
        form->tbFixed->click();
        EXPECT_EQ(boxes.Texts(), QStringList{"輸入的問題及解決方案的代碼錯誤！"});
        EXPECT_TRUE(form->tbFixed->isEnabled());
    }
    form->edSolution->setText(SolutionCode(ProblemNumber(13059), 5));
    form->tbFixed->click();
    EXPECT_EQ(form->lvProblem->topLevelItem(0)->text(3), "完成");
    EXPECT_EQ(form->statusText->text(), "完成");
    EXPECT_FALSE(form->tbFixed->isEnabled());
    EXPECT_TRUE(form->pgProcess->isHidden());

    // The repair cleared the record's flag, so a fresh analysis lists nothing.
    form->tbAnalysis->click();
    EXPECT_EQ(form->lvProblem->topLevelItemCount(), 0);
    form->Free();
}

}  // namespace
