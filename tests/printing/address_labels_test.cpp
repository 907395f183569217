// The address labels: which partners the conditions list, the print options as typed, where
// the labels fall on the sheet, and the label form driven as a user drives it (picked rows,
// a switched column, a bad option, a new activation).
#include <gtest/gtest.h>

#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "partnersfixture.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportsink.h"
#include "platform/report/textexporter.h"
#include "platform/text/big5.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "printing/labels/addresslabels.h"
#include "printing/labels/qpa3form.h"
#include "reports/sheetoutput.h"

namespace {

// Every text of a laid-out sheet with its page and its place on the page (millimetres).
struct Placed {
    // The page number comes from the sink's page count when the text is placed. beginPage raises
    // it first, so pages count from 1.
    int page;
    double x, y;
    QString name, text;
};

// A sink that records each visible text item instead of drawing it.
class PlacedSink : public ReportSink {
  public:
    std::vector<Placed> placed;
    int pages = 0;
    void beginPage(const ReportContext&) override { ++pages; }
    void placeBand(const ReportBand& band, double top, const ReportContext& c,
                   Layer layer) override {
        // Only texts are wanted, so the drawings layer is skipped. Each text's place is the band's
        // top plus the item's own offset.
        if (layer == Layer::Drawings) return;
        for (const auto& item : band.items())
            if (item->isText() && item->visible)
                placed.push_back({pages, item->rect.x(), top + item->rect.y(), item->name,
                                  c.textOf(*item, band)});
    }
    // The labels' first lines that print something.
    std::vector<Placed> firstLines() const {
        std::vector<Placed> out;
        for (const Placed& p : placed)
            if (p.name.startsWith("L1_") && !p.text.isEmpty()) out.push_back(p);
        return out;
    }
};

PlacedSink Render(ReportDocument& d) {
    PlacedSink sink;
    d.render(sink);
    return sink;
}

QStringList Numbers(const ReportRows& rows) {
    QStringList out;
    // The partner numbers are taken in row order, which is the order the cases expect.
    for (int r = 0; r < rows.size(); ++r) out << rows.text(r, "CUSFACNO");
    return out;
}

using Labels = PartnersFixture;

TEST_F(Labels, TheConditionsChooseThePartners) {
    LabelConditions all;
    // Each case lists its LabelConditions in field order: number from, number to, address prefix,
    // grade, salesperson, and whether stopped partners are included. A default-built one includes
    // everyone.
    const struct {
        const char* name;
        LabelConditions c;
        QStringList expected;
    } cases[] = {
        {"everyone, stopped too", all, {"C001", "C002", "C003", "F001", "F002"}},
        // A partner whose stop mark was never set is not stopped.
        {"stopped hidden", {{}, {}, {}, {}, {}, false}, {"C001", "C003", "F001"}},
        // Only the address's start counts: 台中市台北路 and 高雄市台北街 do not match.
        {"address prefix", {{}, {}, QStringLiteral("台北"), {}, {}, true}, {"C001", "F001"}},
        {"longer prefix", {{}, {}, QStringLiteral("台北市中"), {}, {}, true}, {"F001"}},
        {"a quote in the address", {{}, {}, "O'Hare", {}, {}, true}, {"C003"}},
        {"a wildcard is only a character", {{}, {}, "%", {}, {}, true}, {}},
        {"grade", {{}, {}, {}, "B", {}, true}, {"C002", "F002"}},
        {"salesperson", {{}, {}, {}, {}, 2, true}, {"C002", "F001"}},
        {"number range", {"C002", "F001", {}, {}, {}, true}, {"C002", "C003", "F001"}},
        {"all together", {"C001", "F002", QStringLiteral("台北"), "A", 2, false}, {"F001"}},
    };
    for (const auto& c : cases) {
        // The trace names the failing case in the test output.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Numbers(ReadLabelRows(*db_, c.c)), c.expected);
    }
}

TEST_F(Labels, PrintOptionsMustBeWholePositiveNumbers) {
    const struct {
        const char *length, *width, *height, *labelWidth;
        bool ok;
    } cases[] = {
        {"296", "210", "37", "69", true},    {" 300 ", "210", "40", "70", true},
        {"296", "210", "37.5", "69", false}, {"296", "abc", "37", "69", false},
        {"", "210", "37", "69", false},      {"296", "210", "37", "0", false},
        {"-296", "210", "37", "69", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                         .arg(c.length, c.width, c.height, c.labelWidth)
                         .toStdString());
        LabelSizes s;
        EXPECT_EQ(ReadLabelSizes(c.length, c.width, c.height, c.labelWidth, s), c.ok);
    }
    LabelSizes s;
    ASSERT_TRUE(ReadLabelSizes(" 300 ", "200", "40", "70", s));
    // The padded " 300 " is read as 300.
    EXPECT_EQ(s.pageLength, 300);
    EXPECT_EQ(s.pageWidth, 200);
    EXPECT_EQ(s.labelHeight, 40);
    EXPECT_EQ(s.labelWidth, 70);
}

TEST_F(Labels, LabelsRunAcrossThenDownAndEightRowsFillASheet) {
    ReportRows rows;
    rows.fields = {"CORP", "NAMEA", "ADDRESS"};
    for (int i = 1; i <= 25; ++i) {
        const int r = rows.append();
        rows.set(r, "CORP", QStringLiteral("公司%1").arg(i));
        rows.set(r, "NAMEA", QStringLiteral("人%1").arg(i));
        rows.set(r, "ADDRESS", QStringLiteral("地址%1").arg(i));
    }
    LabelLayout layout;
    layout.name.field = "CORP";
    layout.person.field = "NAMEA";
    layout.address.field = "ADDRESS";
    layout.sender = QStringLiteral("範例公司");
    layout.senderAddress = QStringLiteral("新竹市");
    layout.pageLength = 296;
    layout.pageWidth = 210;
    layout.labelHeight = 37;
    layout.labelWidth = 69;
    // A 296 mm sheet holds 296 / 37 = 8 rows exactly, and 210 mm fits 3 labels of 69 mm (207 mm),
    // so 24 labels make a page.
    auto sheet = LabelSheet(rows, layout);
    ReportDocument d(sheet->report);
    d.prepare();
    // Three across and eight down: 24 labels a sheet, the 25th on a second one.
    EXPECT_EQ(d.pageCount(), 2);
    PlacedSink sink = Render(d);
    const auto first = sink.firstLines();
    ASSERT_EQ(first.size(), 25u);
    EXPECT_EQ(first[0].text, QStringLiteral("公司1"));
    EXPECT_DOUBLE_EQ(first[0].x, 2);
    // The first label starts 2 mm in from both edges.
    EXPECT_DOUBLE_EQ(first[0].y, 2);
    EXPECT_EQ(first[1].text, QStringLiteral("公司2"));
    // The next label across starts one label width further: 2 + 69 = 71.
    EXPECT_DOUBLE_EQ(first[1].x, 71);
    EXPECT_DOUBLE_EQ(first[1].y, 2);
    EXPECT_EQ(first[3].text, QStringLiteral("公司4"));
    EXPECT_DOUBLE_EQ(first[3].x, 2);
    // The fourth label begins the second row at 2 + 37 = 39.
    EXPECT_DOUBLE_EQ(first[3].y, 39);
    EXPECT_EQ(first[23].page, 1);
    // The 24th label, last on page 1, sits on row 8 at 7 × 37 + 2 = 261.
    EXPECT_DOUBLE_EQ(first[23].y, 7 * 37 + 2);
    EXPECT_EQ(first[24].page, 2);

    // Each label: the person right after its name, the sender at its foot; an empty place of
    // the last row prints nothing.
    QStringList firstLabel, lastPlace;
    for (const Placed& p : sink.placed) {
        // The items whose names end in "_0" and whose y is below 37 belong to the first row's
        // first place.
        if (p.page == 1 && p.name.endsWith("_0") && p.y < 37) firstLabel << p.text;
        // The 25th label fills only the first place on page 2, so the texts of its third place are
        // all empty.
        if (p.page == 2 && p.name.endsWith("_2")) lastPlace << p.text;
    }
    EXPECT_EQ(firstLabel, (QStringList{QStringLiteral("公司1"), QStringLiteral("地址1"),
                                       QStringLiteral("人1鈞啟　"), QStringLiteral("範例公司"),
                                       QStringLiteral("新竹市")}));
    EXPECT_EQ(lastPlace.join(QString()), QString());
}

class LabelForm : public PartnersFixture {
  protected:
    void SetUp() override {
        PartnersFixture::SetUp();
        // Each preview is rendered into a PlacedSink and kept, so nothing opens on screen.
        SheetOutput::PreviewHook = [this](ReportDocument& d) { printed_.push_back(Render(d)); };
    }
    void TearDown() override {
        // These hooks are static, so they are cleared here to keep them from reaching later tests.
        SheetOutput::PreviewHook = nullptr;
        SheetOutput::SaveNameHook = nullptr;
        TQPA3FORM::FontChooser = nullptr;
        PartnersFixture::TearDown();
    }
    void pick(TQPA3FORM& form, std::initializer_list<int> rows) {
        for (int r : rows)
            form.Grids[0]->selectionModel()->select(
                form.Grids[0]->model()->index(r, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QStringList firstLines(int print) {
        QStringList out;
        for (const Placed& p : printed_[size_t(print)].firstLines()) out << p.text;
        return out;
    }
    std::vector<PlacedSink> printed_;
};

TEST_F(LabelForm, PickedRowsPrintInGridOrderUnderASwitchedColumn) {
    ScriptedMessageBoxes boxes;
    TQPA3FORM form;
    EXPECT_EQ(form.SenderEdit->text(), QStringLiteral("範例公司"));
    EXPECT_EQ(form.SenderAddressEdit->text(), QStringLiteral("新竹市光復路9號"));
    // Activation runs the query, and the grid shows the fixture's five partners.
    form.DoActivate();
    ASSERT_EQ(form.Grids[0]->rowCount(), 5);

    // All rows, three across.
    form.PrintButton->click();
    ASSERT_EQ(printed_.size(), 1u);
    EXPECT_EQ(firstLines(0), (QStringList{QStringLiteral("大華公司"), QStringLiteral("小林商行"),
                                          QStringLiteral("孤兒行"), QStringLiteral("永興"),
                                          QStringLiteral("遠東")}));

    // Rows 5 and 2 picked (in that order) print two labels, row 2 first.
    form.Conditions->setIndex("WHICH", 1);
    pick(form, {4, 1});
    form.PrintButton->click();
    ASSERT_EQ(printed_.size(), 2u);
    // Rows 4 and 1 were picked in that order, yet they print in grid order: row 1 (小林商行) first.
    EXPECT_EQ(firstLines(1), (QStringList{QStringLiteral("小林商行"), QStringLiteral("遠東")}));
    // The second picked label takes the second place across, leaving no gap for the unpicked rows.
    EXPECT_DOUBLE_EQ(printed_[1].firstLines()[1].x, 71);

    // The first column switched to the tax number prints it, the picked rows kept.
    form.SwitchColumn(0, 5);
    EXPECT_EQ(form.Grids[0]->horizontalHeaderItem(0)->text(), QStringLiteral("統一編號"));
    form.PrintButton->click();
    ASSERT_EQ(printed_.size(), 3u);
    EXPECT_EQ(firstLines(2), (QStringList{"12345672", "12345675"}));

    // Nothing picked prints an empty sheet.
    form.Grids[0]->clearSelection();
    form.PrintButton->click();
    ASSERT_EQ(printed_.size(), 4u);
    EXPECT_TRUE(firstLines(3).isEmpty());
    // None of these prints raised a box.
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(LabelForm, ABadOptionPrintsNothingAndANewActivationDropsThePick) {
    ScriptedMessageBoxes boxes;
    TQPA3FORM form;
    form.DoActivate();
    form.LabelHeightEdit->setText("37.5");
    form.PrintButton->click();
    EXPECT_TRUE(printed_.empty());
    // A non-integer label height stops the print and raises one box with kNotIntegerMessage.
    EXPECT_EQ(boxes.Texts(), QStringList{kNotIntegerMessage});

    // The sizes shape the sheet: one label across a 100 mm sheet of 50 mm labels.
    form.LabelHeightEdit->setText("50");
    form.PageLengthEdit->setText("100");
    form.LabelWidthEdit->setText("100");
    form.Conditions->setIndex("ACROSS", 0);
    form.PrintButton->click();
    ASSERT_EQ(printed_.size(), 1u);
    // A 100 mm page holds 100 / 50 = 2 rows of one label each, so the five partners need 2 + 2 + 1
    // = 3 pages.
    EXPECT_EQ(printed_[0].pages, 3);
    // The second label starts the second row at 50 + 2 = 52.
    EXPECT_DOUBLE_EQ(printed_[0].firstLines()[1].y, 52);

    // Switching windows runs the query again and drops the rows picked.
    pick(form, {0, 1});
    ASSERT_EQ(form.ChosenGridRows().size(), 2u);
    // An AREA of 台北 matches two partners, as in the address-prefix case above.
    form.Conditions->setText("AREA", QStringLiteral("台北"));
    form.DoActivate();
    EXPECT_EQ(form.Grids[0]->rowCount(), 2);
    // The new activation clears the two rows picked before it.
    EXPECT_TRUE(form.ChosenGridRows().empty());

    // The export keeps the designed sheet whatever the options say.
    const QString file = dir_.path() + "/labels.txt";
    // The hook supplies the export's file name, so no save dialog opens.
    SheetOutput::SaveNameHook = [&] { return file; };
    // A bad height is set on purpose, and the export runs anyway.
    form.LabelHeightEdit->setText("x");
    form.TextButton->click();
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The exported text is Big5, so it is decoded before searching.
    const QString text = big5::decode(exported.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("大華公司")));
    EXPECT_TRUE(text.contains(QStringLiteral("永興")));
    // The export holds the two rows of the 台北 query, so 遠東, which is not among them, is absent.
    EXPECT_FALSE(text.contains(QStringLiteral("遠東")));
    // The count is still 1, from the earlier bad option, so the export raised no box.
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(LabelForm, FontsChosenForAColumnAndTheSenderPrint) {
    TQPA3FORM form;
    form.DoActivate();
    TQPA3FORM::FontChooser = [](QFont& f) {
        f.setPointSize(16);
        f.setBold(true);
        return true;
    };
    form.ChooseColumnFont(0);
    form.ChooseEditFont(form.SenderEdit);
    // The column's font shows in the grid cells as well as on the labels.
    EXPECT_EQ(form.Grids[0]->item(0, 0)->font().pointSize(), 16);
    std::unique_ptr<ReportSheet> captured;
    // The hook is replaced to inspect the document's detail band before it is rendered.
    SheetOutput::PreviewHook = [&](ReportDocument& d) {
        const ReportBand& detail = *d.report().activeBand(ReportBand::Kind::Detail);
        EXPECT_EQ(detail.item("L1_0")->font.pointSize, 16);
        EXPECT_TRUE(detail.item("L1_0")->font.bold);
        EXPECT_TRUE(detail.item("S1_0")->font.bold);
        // The second line (L2_0) keeps its normal weight, so only the column the font was chosen
        // for and the sender change.
        EXPECT_FALSE(detail.item("L2_0")->font.bold);
        printed_.push_back(Render(d));
    };
    form.PrintButton->click();
    EXPECT_EQ(printed_.size(), 1u);
}

}  // namespace
