// The customer and vendor list sheets: exactly the listed rows with their count, page breaks by
// paper length, the 132-column question and the paper dialog, the vendor list's own statement,
// the empty list, and the PDF.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include "basicdata/cusfacform.h"
#include "basicdata/cusfacprinting.h"
#include "basicdata/cuslistsheet.h"
#include "basicdata/tcusfac1form.h"
#include "basicdata/tfrmcusprint.h"
#include "basicdata/tfrmcusprint1.h"
#include "basicdata/tpapersetupform.h"
#include "core/exitbtn.h"
#include "core/floatedit.h"
#include "partnerfixture.h"
#include "platform/report/pdfexporter.h"
#include "platform/report/reportband.h"
#include "platform/report/reportdatasource.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportitem.h"
#include "platform/report/reportsink.h"

namespace {

// What a previewed sheet shows: rows per page, the numbers printed, the head texts.
struct Printed {
    // One entry per page the renderer begins, counting the Detail bands placed on it; placeBand
    // adds to back(), so it relies on beginPage coming before any band.
    std::vector<int> rowsPerPage;
    // Read from the data source at the moment each Detail band is placed, so the source must sit
    // on that band's row during placeBand; the order is the print order.
    QStringList numbers;
    QStringList headTexts;  // title and count of the first page
    // Copied from the report before rendering, so it holds the paper the sheet was prepared with.
    PageSetup page;
    int pages = 0;
};

// Draws nothing: it only fills a Printed. Page headers count only while the first page is open
// (rowsPerPage has one entry), so the title and count are not repeated once per page.
class CollectingSink : public ReportSink {
  public:
    CollectingSink(Printed& out, const ReportDataSource* rows) : out_(out), rows_(rows) {}
    void beginPage(const ReportContext&) override { out_.rowsPerPage.push_back(0); }
    void placeBand(const ReportBand& band, double, const ReportContext&, Layer) override {
        if (band.kind() == ReportBand::Kind::Detail) {
            ++out_.rowsPerPage.back();
            out_.numbers << rows_->value("CUSFACNO").toString();
        } else if (band.kind() == ReportBand::Kind::PageHeader && out_.rowsPerPage.size() == 1) {
            for (const auto& item : band.items()) out_.headTexts << item->text;
        }
    }

  private:
    Printed& out_;
    const ReportDataSource* rows_;
};

// Page count and paper are read before render; the sink reads row numbers from the same source the
// document renders from.
Printed Collect(ReportDocument& document) {
    Printed p;
    p.pages = document.pageCount();
    p.page = document.report().page;
    CollectingSink sink(p, document.report().source());
    document.render(sink);
    return p;
}

// Rows a page holds: what is left under the page head and the column titles, by detail lines.
int RowsPerPage(const PageSetup& page) { return int((page.contentHeight() - 26.0 - 7.0) / 8.5); }

// Each test starts with an empty CUSFAC and a fixed company name. The preview hook is swapped so
// that previewing a list sheet records a Printed instead of showing it. TearDown clears the hook
// before the fixture goes, because the hook captures this.
class PartnerListTest : public PartnerFixture {
  protected:
    void SetUp() override {
        PartnerFixture::SetUp();
        // Without it, rows left in CUSFAC would show up in the counts and numbers.
        exec("DELETE FROM CUSFAC");
        LoginCompName = "測試公司";
        CusListSheet::PreviewHook = [this](ReportDocument& d) { previews_.push_back(Collect(d)); };
    }
    void TearDown() override {
        CusListSheet::PreviewHook = nullptr;
        list_.Close();
        PartnerFixture::TearDown();
    }
    // Numbers are zero-padded to three digits (7 gives "C007"), so ordering by CUSFACNO as text
    // matches numeric order up to 999.
    void customers(int n) {
        for (int i = 1; i <= n; ++i)
            partner(i, QStringLiteral("C%1").arg(i, 3, 10, QChar('0')),
                    QStringLiteral("客戶%1").arg(i));
    }
    // The customer form's list as its last query left it.
    TQuery& list(const QString& where = "CUSFACNO like 'C%'") {
        // The same list_ is reopened on every call, so a reference from an earlier call sees the
        // newest query. Close comes first so the SQL can be replaced.
        list_.Close();
        list_.SetDatabaseName(db_->DatabaseName());
        list_.SQL().Clear();
        // The order by fixes which rows come first and last in the expectations.
        list_.SQL().Add("select * from CUSFAC where " + where + " order by CUSFACNO");
        list_.Open();
        return list_;
    }
    // Answers the paper dialog when it shows: the values to type (empty: leave it as shown), and
    // whether to confirm; the values it showed are kept.
    void answerPaperDialog(const QStringList& typed, bool confirm) {
        // A zero timer runs the answer from the event loop once the modal dialog is open; called
        // directly, it would look for the form before it exists. A failing ASSERT_TRUE leaves only
        // the lambda.
        QTimer::singleShot(0, [this, typed, confirm] {
            auto* f = qobject_cast<TPaperSetUpForm*>(TForm::FindForm("PaperSetUpForm"));
            ASSERT_TRUE(f);
            EXPECT_EQ(f->Caption(), "紙張自訂設定");
            // Typed values match these boxes by index, so {"500.0"} changes only the length and an
            // empty list leaves all five as shown.
            TFloatEdit* boxes[5] = {f->feLength, f->feTop, f->feBottom, f->feLeft, f->feRight};
            // Cleared each time, so it holds what the latest dialog showed.
            shownPaper_.clear();
            for (int i = 0; i < 5; ++i) {
                shownPaper_ << boxes[i]->text();
                if (i < typed.size()) boxes[i]->setText(typed[i]);
            }
            if (confirm)
                f->btnOK->click();
            else
                f->btnExit->click();
        });
    }

    TQuery list_;
    std::vector<Printed> previews_;
    QStringList shownPaper_;
};

// C005 is filtered out and F001 does not match 'C%', which leaves 29 of the 31 rows. The current
// row is moved to C010 to show that printing does not move it.
TEST_F(PartnerListTest, PlainListPrintsExactlyTheListedRowsWithTheirCount) {
    customers(30);
    partner(31, "F001", "供應商");
    TQuery& q = list("CUSFACNO like 'C%' and CUSFACNO <> 'C005'");
    q.Locate("CUSFACNO", QVariant("C010"));
    // Declining the 132-column question gives the letter sheet of 215.9 by 279.4.
    boxes_->Answer(IDNO);
    CusfacPrinting::CustomerPrint(q);

    ASSERT_EQ(boxes_->Count(), 1);
    const MessageBoxRequest& ask = boxes_->Shown()[0];
    EXPECT_EQ(ask.text, "列印132行加長報表?");
    EXPECT_EQ(ask.caption, "Merivo");
    EXPECT_EQ(ask.defaultButton, IDNO);

    ASSERT_EQ(previews_.size(), 1u);
    const Printed& p = previews_[0];
    EXPECT_DOUBLE_EQ(p.page.paperWidth, 215.9);
    EXPECT_DOUBLE_EQ(p.page.paperLength, 279.4);
    EXPECT_EQ(p.numbers.size(), 29);
    EXPECT_FALSE(p.numbers.contains("C005"));
    EXPECT_FALSE(p.numbers.contains("F001"));
    EXPECT_EQ(p.numbers.first(), "C001");
    EXPECT_EQ(p.numbers.last(), "C030");
    EXPECT_TRUE(p.headTexts.contains("測試公司"));
    EXPECT_TRUE(p.headTexts.contains("【 客  戶  名  單 】"));
    EXPECT_TRUE(p.headTexts.contains("筆數：29"));
    // Page breaks: full pages of the letter sheet, the rest on the last.
    const int perPage = RowsPerPage(p.page);
    ASSERT_GT(perPage, 0);
    // Ceiling division: a partial last page still counts as a page.
    EXPECT_EQ(p.pages, (29 + perPage - 1) / perPage);
    // Every page except the last must be full.
    for (size_t i = 0; i + 1 < p.rowsPerPage.size(); ++i) EXPECT_EQ(p.rowsPerPage[i], perPage);
    // The form's list keeps its current row.
    EXPECT_EQ(q.FieldByName("CUSFACNO")->AsString(), "C010");
}

// A short paper, one a little longer than letter and a long one, each with 60 rows, check that the
// break follows the paper's content height and not a fixed count.
TEST_F(PartnerListTest, PageBreaksFollowThePaperLength) {
    customers(60);
    struct Case {
        double length, top, bottom;
    };
    for (const Case c : {Case{279.5, 10, 10}, Case{140, 5, 5}, Case{400, 20, 10}}) {
        previews_.clear();
        // Built directly so its Page can be changed before SetDataSet and Prepare.
        TfrmCusPrint1 sheet;
        sheet.Page().paperLength = c.length;
        sheet.Page().withMargins(c.top, c.bottom, 5, 5);
        sheet.SetDataSet(&list());
        Printed p = Collect(sheet.Prepare());
        const int perPage = RowsPerPage(sheet.Page());
        EXPECT_EQ(p.pages, (60 + perPage - 1) / perPage) << c.length;
        EXPECT_EQ(p.rowsPerPage.front(), perPage) << c.length;
        // The sum shows that no row is lost or repeated at a page break.
        int total = 0;
        for (int n : p.rowsPerPage) total += n;
        EXPECT_EQ(total, 60);
    }
}

// Each time the dialog starts from the sheet's design paper (279.5 long, margins 10, 10, 5, 5),
// not from the values last confirmed.
TEST_F(PartnerListTest, WideListTakesThePaperDialogsValuesEachTimeFromTheDesign) {
    customers(3);
    TQuery& q = list();

    // Confirmed with other values: the wide sheet on that paper.
    boxes_->Answer(IDYES);
    // Length 300, top 15, bottom 12, left 8, right 6. The width of 350 does not come from the
    // dialog.
    answerPaperDialog({"300.0", "15.0", "12.0", "8.0", "6.0"}, true);
    CusfacPrinting::CustomerPrint(q);
    EXPECT_EQ(shownPaper_, (QStringList{"279.5", "10.0", "10.0", "5.0", "5.0"}));
    ASSERT_EQ(previews_.size(), 1u);
    EXPECT_DOUBLE_EQ(previews_[0].page.paperWidth, 350);
    EXPECT_DOUBLE_EQ(previews_[0].page.paperLength, 300);
    EXPECT_DOUBLE_EQ(previews_[0].page.topMargin, 15);
    EXPECT_DOUBLE_EQ(previews_[0].page.bottomMargin, 12);
    EXPECT_DOUBLE_EQ(previews_[0].page.leftMargin, 8);
    EXPECT_DOUBLE_EQ(previews_[0].page.rightMargin, 6);
    EXPECT_TRUE(previews_[0].headTexts.contains("筆數：3"));
    EXPECT_EQ(previews_[0].numbers, (QStringList{"C001", "C002", "C003"}));

    // The next time starts again from the design; leaving the dialog keeps the design values.
    boxes_->Answer(IDYES);
    // Leaving with Exit drops the typed 500, but the preview still happens, on the design paper.
    answerPaperDialog({"500.0"}, false);
    CusfacPrinting::CustomerPrint(q);
    EXPECT_EQ(shownPaper_, (QStringList{"279.5", "10.0", "10.0", "5.0", "5.0"}));
    ASSERT_EQ(previews_.size(), 2u);
    EXPECT_DOUBLE_EQ(previews_[1].page.paperLength, 279.5);
    EXPECT_DOUBLE_EQ(previews_[1].page.topMargin, 10);
    EXPECT_DOUBLE_EQ(previews_[1].page.leftMargin, 5);

    // Confirmed unchanged: the design values.
    boxes_->Answer(IDYES);
    // An empty list types nothing, so OK confirms the shown design values.
    answerPaperDialog({}, true);
    CusfacPrinting::CustomerPrint(q);
    ASSERT_EQ(previews_.size(), 3u);
    EXPECT_DOUBLE_EQ(previews_[2].page.paperLength, 279.5);
    EXPECT_DOUBLE_EQ(previews_[2].page.bottomMargin, 10);
    // No paper dialog remains after the print.
    EXPECT_EQ(TForm::FindForm("PaperSetUpForm"), nullptr);
}

// CHOICEC "Y" adds the customer C001 and STOPF "Y" adds the stopped F003. The "@" row with no name
// appears in no case. F001 comes before F002 although it was inserted later.
TEST_F(PartnerListTest, VendorListTakesEveryVendorTheSettingsAdmit) {
    partner(1, "C001", "客戶");
    partner(2, "F002", "乙廠商");
    partner(3, "F001", "甲廠商");
    partner(4, "F003", "停用廠商", "True");
    partner(5, "@", "");
    struct Case {
        const char* choice;
        const char* stop;
        QStringList want;
    };
    const Case cases[] = {
        {"N", "N", {"F001", "F002"}},
        {"Y", "N", {"C001", "F001", "F002"}},
        {"N", "Y", {"F001", "F002", "F003"}},
    };
    for (const Case& c : cases) {
        // setting refreshes the shared SYSTEMS dataset, so VendorPrint sees the new value.
        setting("CHOICEC", c.choice);
        setting("STOPF", c.stop);
        previews_.clear();
        CusfacPrinting::VendorPrint();
        ASSERT_EQ(previews_.size(), 1u);
        EXPECT_EQ(previews_[0].numbers, c.want) << c.choice << c.stop;
        EXPECT_TRUE(previews_[0].headTexts.contains("【 廠  商  名  單 】"));
        EXPECT_TRUE(previews_[0].headTexts.contains(QStringLiteral("筆數：%1").arg(c.want.size())));
    }
}

// CUSFAC stays empty from SetUp. Both lists still give one page carrying the company name and a
// count of 0.
TEST_F(PartnerListTest, EmptyListPrintsItsHeadersAndCountZero) {
    boxes_->Answer(IDNO);
    CusfacPrinting::CustomerPrint(list());
    setting("CHOICEC", "N");
    CusfacPrinting::VendorPrint();
    ASSERT_EQ(previews_.size(), 2u);
    for (const Printed& p : previews_) {
        EXPECT_EQ(p.pages, 1);
        EXPECT_TRUE(p.numbers.isEmpty());
        EXPECT_TRUE(p.headTexts.contains("筆數：0"));
        EXPECT_TRUE(p.headTexts.contains("測試公司"));
    }
}

// Only one answer is scripted, and it is used by the customer form's 132-column question. The
// forms are freed in the reverse order of their creation.
TEST_F(PartnerListTest, FormsPrintButtonsPrintTheirLists) {
    customers(3);
    partner(4, "F001", "甲廠商");
    auto* customersForm = CreateForm<TCUSFACFORM>();
    boxes_->Answer(IDNO);
    customersForm->Action("PrintBtn")->trigger();
    auto* vendorsForm = CreateForm<TCUSFAC1FORM>();
    vendorsForm->Action("PrintBtn")->trigger();
    ASSERT_EQ(previews_.size(), 2u);
    EXPECT_EQ(previews_[0].numbers, (QStringList{"C001", "C002", "C003"}));
    EXPECT_TRUE(previews_[0].headTexts.contains("【 客  戶  名  單 】"));
    EXPECT_TRUE(previews_[0].headTexts.contains("筆數：3"));
    EXPECT_EQ(previews_[1].numbers, QStringList{"F001"});
    EXPECT_TRUE(previews_[1].headTexts.contains("【 廠  商  名  單 】"));
    vendorsForm->Free();
    customersForm->Free();
}

// Built without the preview hook, so the company name and count are set by hand. The check reads
// only the first five bytes, the PDF header.
TEST_F(PartnerListTest, SheetSavesAsPdf) {
    customers(40);
    TfrmCusPrint sheet;
    sheet.RPTNM->text = LoginCompName;
    sheet.SetCount(40);
    sheet.SetDataSet(&list());
    const QString file = dir_.path() + "/list.pdf";
    QString error;
    // On failure, error carries the exporter's message into the test output.
    ASSERT_TRUE(PdfExporter::write(sheet.Prepare(), file, &error)) << error.toStdString();
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

}  // namespace
