// The period-report frame driven as a user drives it: the condition panel from its layout table,
// refusals, the grids and totals after a query, print and text output running the query first,
// and a cancelled query keeping the last result.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "platform/report/reportdocument.h"
#include "platform/ui/maskedit.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "reports/conditions.h"
#include "reports/periodreportform.h"
#include "reports/sheet.h"
#include "reports/sheetoutput.h"
#include "startfixture.h"

namespace {

// Condition rows of the panel the frame builds: each gives a caption, a control kind and the field
// name its values are read by; the two-sided kinds take one control per side, and Combo rows carry
// their item list.
const std::vector<LayoutRow> kRows = {
    {QStringLiteral("產品編號"), LayoutControl::TextRange, "GOODSNO"},
    {QStringLiteral("產品名稱"), LayoutControl::Edit, "NAME"},
    {QStringLiteral("類別"), LayoutControl::PickerRange, "TYPE"},
    {QStringLiteral("種類"),
     LayoutControl::Combo,
     "KIND",
     1,
     {QStringLiteral("全部"), QStringLiteral("一般")}},
    {QStringLiteral("包含停用"), LayoutControl::Check, "STOP", 2},
    {QStringLiteral("日期"), LayoutControl::DateRange, "DATE"},
};

// A member: goods by number range, two tabs (the goods and their count).
class GoodsReport : public PeriodReportForm {
  public:
    // The report has two tabs: goods numbers with costs shown to one decimal, and their count;
    // each tab gets its own grid, and sheet() receives the tab index.
    explicit GoodsReport(TDatabase& db)
        : PeriodReportForm("GoodsReport", QStringLiteral("產品報表"), kRows, 2,
                           {{QStringLiteral("明細"),
                             {{"GOODSNO", QStringLiteral("編號"), {}},
                              {"COST", QStringLiteral("成本"), "#,##0.0"}}},
                            {QStringLiteral("筆數"), {{"N", QStringLiteral("筆數"), "#,##0"}}}}),
          db_(db) {}
    // Counts calls to query() so tests can tell a refusal or a cancel from a query that ran.
    int queries = 0;
    int steps = 0;

  protected:
    // The frame calls this before any query: a non-empty result is shown as a refusal and nothing
    // is read.
    QString check() override {
        const QString from = Conditions->text("GOODSNO", 0), to = Conditions->text("GOODSNO", 1);
        // Comparison is by text, and only when both sides are typed, so "B" to "A" is refused
        // while "B" to blank is accepted.
        if (!from.isEmpty() && !to.isEmpty() && from > to)
            return QStringLiteral("產品編號順序顛倒!");
        return {};
    }
    int querySteps() override { return 3; }
    // Returns one ReportRows per tab, in tab order; an empty vector stands for a cancelled query.
    std::vector<ReportRows> query(ReportProgress& progress) override {
        ++queries;
        // Each step can be cancelled through the progress object; returning early leaves the
        // frame's previous rows in place.
        for (int i = 0; i < 3; ++i)
            if (!progress.step()) return {};
        SqlConditions c;
        c.addRange("GOODSNO", Conditions->text("GOODSNO", 0), Conditions->text("GOODSNO", 1), "NO");
        c.addStartsWith("GOODSNAME", "NAME", Conditions->text("NAME"));
        // GOODSID > 100 keeps only the goods seeded by the fixture; both statements share the same
        // where text and parameters, so the count tab always matches the detail tab.
        const QString where = " WHERE GOODSID > 100" + c.text();
        return {
            ReadRows(db_,
                     "SELECT GOODSNO, GOODSCOST AS COST FROM GOODS" + where + " ORDER BY GOODSNO",
                     c.params()),
            ReadRows(db_, "SELECT COUNT(*) AS N FROM GOODS" + where, c.params())};
    }
    // Sums COST over the first tab: with "A2" as the lower bound, 1.5 + 2.5 gives "成本合計：4".
    QString totals(const std::vector<ReportRows>& rows) override {
        return QStringLiteral("成本合計：%1").arg(rows[0].sum("COST"));
    }
    // Builds a printable sheet of one field per detail row, the goods number on tab 0 and the
    // count otherwise; printWhenEmpty lets an empty result still print, and bind() comes after the
    // layout is complete.
    std::unique_ptr<ReportSheet> sheet(int tab) override {
        auto s = std::make_unique<ReportSheet>();
        s->rows = Rows(tab);
        s->report.printWhenEmpty = true;
        s->report.detail().height = 5;
        s->report.detail().addField(0, 0, 40, 5, tab == 0 ? "GOODSNO" : "N");
        s->bind();
        return s;
    }

  private:
    TDatabase& db_;
};

class ReportFrameTest : public StartFixture {
  protected:
    // Seeds goods 101 to 103 as A1, A2 and B1 with costs id − 100.5, that is 0.5, 1.5 and 2.5; the
    // braced list is evaluated left to right, so the cost sees the incremented id.
    void SetUp() override {
        StartFixture::SetUp();
        // A skipped base setup leaves no database, so nothing is seeded.
        if (::testing::Test::IsSkipped()) return;
        int id = 100;
        for (const char* no : {"A1", "A2", "B1"})
            exec(
                "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSCOST) VALUES "
                "(:ID, :NO, :NAME, :C)",
                {{"ID", ++id},
                 {"NO", QString::fromUtf8(no)},
                 {"NAME", "n" + QString::fromUtf8(no)},
                 {"C", id - 100.5}});
        // Records each previewed document's page count in place of showing a preview window.
        SheetOutput::PreviewHook = [this](ReportDocument& d) { previewed_ << d.pageCount(); };
    }
    // The hooks are static and would leak into later tests if not cleared.
    void TearDown() override {
        SheetOutput::PreviewHook = nullptr;
        SheetOutput::SaveNameHook = nullptr;
        ReportProgress::CancelHook = nullptr;
        StartFixture::TearDown();
    }
    QList<int> previewed_;
};

TEST_F(ReportFrameTest, QueryFillsEachTabAndTheTotalsFromTheConditions) {
    GoodsReport form(*db_);
    auto* from = qobject_cast<QLineEdit*>(form.Conditions->control("GOODSNO", 0));
    ASSERT_NE(from, nullptr);
    from->setText("A2");
    form.QueryButton->click();
    ASSERT_EQ(form.Grids[0]->rowCount(), 2);
    EXPECT_EQ(form.Grids[0]->item(0, 0)->text(), "A2");
    EXPECT_EQ(form.Grids[0]->item(1, 1)->text(), "2.5");
    EXPECT_EQ(form.Grids[0]->horizontalHeaderItem(1)->text(), QStringLiteral("成本"));
    EXPECT_EQ(form.Grids[1]->item(0, 0)->text(), "2");
    EXPECT_EQ(form.Totals->text(), QStringLiteral("成本合計：4"));
    EXPECT_EQ(form.Tabs->count(), 2);
}

// The first query has no conditions and fills all three goods; the reversed range after it must be
// refused without running a query or clearing the grid.
TEST_F(ReportFrameTest, RefusalStopsTheQueryAndKeepsTheGrid) {
    ScriptedMessageBoxes boxes;
    GoodsReport form(*db_);
    form.QueryButton->click();
    ASSERT_EQ(form.Grids[0]->rowCount(), 3);
    form.Conditions->setText("GOODSNO", "B", 0);
    form.Conditions->setText("GOODSNO", "A", 1);
    form.QueryButton->click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("產品編號順序顛倒!")});
    EXPECT_EQ(form.queries, 1);
    EXPECT_EQ(form.Grids[0]->rowCount(), 3);

    // A date that names no day is refused by the frame before the member reads anything.
    form.Conditions->setText("GOODSNO", "", 0);
    // 115/13/40 has no month 13; 114 is 2025, which has no 29 February, while 113 is 2024, a leap
    // year. The goods range was cleared first so check() accepts.
    const struct {
        const char* from;
        const char* to;
        QStringList refusals;
    } dates[] = {
        {"115/13/40", "115/12/31", {QStringLiteral("115/13/40是無效的民國日期")}},
        {"115/01/01", "114/02/29", {QStringLiteral("114/02/29是無效的民國日期")}},
        {"", "113/02/29", {}},  // a leap day; a blank side bounds nothing
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(d.from);
        boxes.Clear();
        const int before = form.queries;
        form.Conditions->setText("DATE", d.from, 0);
        form.Conditions->setText("DATE", d.to, 1);
        form.QueryButton->click();
        EXPECT_EQ(boxes.Texts(), d.refusals);
        EXPECT_EQ(form.queries, before + (d.refusals.isEmpty() ? 1 : 0));
    }
}

// A print before any query must run it once; three rows of height 5 fit on one previewed page.
TEST_F(ReportFrameTest, PrintAndTextBeforeAQueryRunTheQueryFirst) {
    GoodsReport form(*db_);
    form.PrintButton->click();
    EXPECT_EQ(form.queries, 1);
    EXPECT_EQ(previewed_, QList<int>{1});
    EXPECT_EQ(form.Grids[0]->rowCount(), 3);

    GoodsReport other(*db_);
    const QString file = dir_.path() + "/goods.txt";
    SheetOutput::SaveNameHook = [&] { return file; };
    other.TextButton->click();
    EXPECT_EQ(other.queries, 1);
    EXPECT_TRUE(QFile::exists(file));
}

// The second query would show only B1, but the cancel at step 2 makes query() return nothing, so
// the grid and Rows(0) keep the three goods of the first query.
TEST_F(ReportFrameTest, CancelledQueryKeepsTheLastCompleteResult) {
    GoodsReport form(*db_);
    form.QueryButton->click();
    form.Conditions->setText("GOODSNO", "B", 0);
    ReportProgress::CancelHook = [](int step) { return step == 2; };
    form.QueryButton->click();
    EXPECT_EQ(form.Grids[0]->rowCount(), 3);
    EXPECT_EQ(form.Rows(0).size(), 3);
}

// Pick buttons are named by field and side, so "TYPE1Pick" asks for side 1 of TYPE; the picked
// value lives only as long as its shown name.
TEST_F(ReportFrameTest, PanelReadsItsControlsAndPickersLoseTheirValueWithTheirName) {
    GoodsReport form(*db_);
    LayoutPanel& p = *form.Conditions;
    QStringList picked;
    p.onPick = [&](const QString& field, int side) {
        picked << field + QString::number(side);
        p.setPicked(field, side, QStringLiteral("飲料"), 7);
    };
    form.findChild<QPushButton*>("TYPE1Pick")->click();
    EXPECT_EQ(picked, QStringList{"TYPE1"});
    EXPECT_EQ(p.value("TYPE", 1), 7);
    EXPECT_TRUE(p.value("TYPE", 0).isNull());
    qobject_cast<QLineEdit*>(p.control("TYPE", 1))->clear();
    EXPECT_TRUE(p.value("TYPE", 1).isNull());

    // A combo starts on its first item, a check box reads as "False" when unticked, new items
    // reset the index to 0, and clear() empties the edits.
    EXPECT_EQ(p.text("KIND"), QStringLiteral("全部"));
    p.setIndex("KIND", 1);
    EXPECT_EQ(p.text("KIND"), QStringLiteral("一般"));
    EXPECT_EQ(p.text("STOP"), "False");
    p.setItems("KIND", {"x"});
    EXPECT_EQ(p.index("KIND"), 0);
    p.setText("NAME", "abc");
    p.clear();
    EXPECT_EQ(p.text("NAME"), QString());
    EXPECT_EQ(p.control("NONE"), nullptr);
}

// A NumberRange row offers several ways, each with its own two editors; the second way's second
// editor is a date, so it shows a masked edit holding the empty date text.
TEST_F(ReportFrameTest, ANumberRangeShowsTheChosenWaysEditsAndBindsWhatWasTyped) {
    const std::vector<RangeChoice> choices = {
        {QStringLiteral("產品編號－產品編號"), false, false, "GOODSNO >= :V", "GOODSNO <= :V"},
        {QStringLiteral("產品名稱＋建檔日期"), false, true, "GOODSNAME LIKE :V || '%'",
         "GOODSNO = :V"},
    };
    // No tabs are given, so the form has no grids.
    PeriodReportForm form(
        "PrintConditions", QStringLiteral("列印條件"),
        {{QStringLiteral("單號："), LayoutControl::Edit, "NO"},
         {QString(),
          LayoutControl::NumberRange,
          "RANGE",
          1,
          {choices[0].caption, choices[1].caption},
          {LayoutControl::Edit, LayoutControl::Edit, LayoutControl::Edit, LayoutControl::Date}}},
        {});
    LayoutPanel& p = *form.Conditions;
    EXPECT_EQ(form.Grids.size(), 0u);
    EXPECT_EQ(p.index("RANGE"), 0);
    QWidget* firstTo = p.control("RANGE", 1);
    p.setIndex("RANGE", 1);
    EXPECT_EQ(p.index("RANGE"), 1);
    EXPECT_FALSE(firstTo->isVisibleTo(&form));  // only the chosen way's edits show
    EXPECT_TRUE(p.control("RANGE", 1)->isVisibleTo(&form));
    EXPECT_NE(qobject_cast<MaskEdit*>(p.control("RANGE", 1)), nullptr);
    EXPECT_EQ(p.text("RANGE", 1), kEmptyDateText);
    QStringList joiners;
    // Each way's caption joins its two names with － or ＋, and exactly one label of each appears on
    // the panel.
    for (QLabel* l : form.findChildren<QLabel*>())
        if (l->text() == QStringLiteral("－") || l->text() == QStringLiteral("＋"))
            joiners << l->text();
    EXPECT_EQ(joiners, (QStringList{QStringLiteral("－"), QStringLiteral("＋")}));

    // Applies one range choice to the seeded goods and returns the matching numbers in order.
    const auto numbers = [&](const RangeChoice& choice, const QString& first, const QString& second,
                             bool everySide) {
        SqlConditions c;
        c.addRangeChoice(choice, first, second, everySide);
        QStringList out;
        const ReportRows rows = ReadRows(
            *db_, "SELECT GOODSNO FROM GOODS WHERE GOODSID > 100" + c.text() + " ORDER BY GOODSNO",
            c.params());
        for (int r = 0; r < rows.size(); ++r) out << rows.rows[size_t(r)].value(0).toString();
        return out;
    };
    // With everySide false the blank "to" is skipped: GOODSNO >= 'A2' gives A2 and B1.
    EXPECT_EQ(numbers(choices[0], "A2", "", false), (QStringList{"A2", "B1"}));
    // With everySide true the blank side is bound as well, and GOODSNO <= '' matches nothing.
    EXPECT_EQ(numbers(choices[0], "A2", "", true), QStringList{});  // an empty "to" takes part
    // A typed quote is a value: it neither breaks nor widens the statement, and a blank date
    // is a side left empty.
    EXPECT_EQ(numbers(choices[1], "n' OR '1'='1", kEmptyDateText, false), QStringList{});
    // "nA" is a name prefix matching nA1 and nA2, and the blank date adds no condition.
    EXPECT_EQ(numbers(choices[1], "nA", kEmptyDateText, false), (QStringList{"A1", "A2"}));

    p.setRowVisible("NO", false);
    EXPECT_FALSE(p.control("NO")->isVisibleTo(&form));
    // clear() puts the range back on its first way, so that way's editors show again.
    p.clear();
    EXPECT_EQ(p.index("RANGE"), 0);
    EXPECT_TRUE(firstTo->isVisibleTo(&form));
}

}  // namespace
