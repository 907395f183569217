// The report forms as a user drives them: refusals with their own messages, a query filling the
// tabs, every sheet laid out and written as PDF, the cheque grid empty until a query, every form
// on the report frame, and the text export byte by byte.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>
#include <map>
#include <memory>

#include "accounts/accountreportforms.h"
#include "accounts/agingreport.h"
#include "accounts/receivablereport.h"
#include "platform/report/pdfexporter.h"
#include "platform/report/reportdocument.h"
#include "platform/report/textexporter.h"
#include "platform/text/big5.h"
#include "platform/ui/maskedit.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "reportfixture.h"

// Replaces the preview window and the printer with hooks that record what was shown. Tests can
// then count the outputs and check where each one went without opening any UI.
class AccountReportFormsTest : public ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // Each preview or print adds the document's page count and its target to shown_. The
        // lambdas capture this, so they are cleared again in TearDown.
        SheetOutput::PreviewHook = [this](ReportDocument& d) {
            shown_.push_back({d.pageCount(), SheetTarget::Preview});
        };
        SheetOutput::PrintHook = [this](ReportDocument& d) {
            shown_.push_back({d.pageCount(), SheetTarget::Print});
        };
    }
    // All three static hooks are reset before the base teardown, so a later test never calls a
    // lambda that holds a destroyed fixture. SaveNameHook is reset here even though only one test
    // sets it.
    void TearDown() override {
        SheetOutput::PreviewHook = nullptr;
        SheetOutput::PrintHook = nullptr;
        SheetOutput::SaveNameHook = nullptr;
        ReportFixture::TearDown();
    }
    // S1 is partly collected: 1050 in total with 400 received, so 650 stays open. The receiving I1
    // gives the payable sheet a row.
    void book() {
        slip({.no = "S1",
              .date = "094/12/01",
              .moneyA = 1000,
              .tax = 5,
              .tMoney = 1050,
              .okMoney = 400});
        slip({.no = "S2", .date = "095/01/10", .moneyA = 300, .tMoney = 300});
        slip({.no = "S3", .date = "095/01/11", .cus = 202, .way = "M", .moneyA = 70, .tMoney = 70});
        ret({.no = "R1", .date = "095/01/12", .moneyA = 50, .tMoney = 50});
        // These goods lines give the detail sheets something to print for S2 and the return R1.
        line("OUTDATAS", "OUTNO", "S2", "G1", 3, 100);
        line("OUTDATBS", "OUTBNO", "R1", "G1", 1, 50);
        receiving({.no = "I1", .date = "095/01/03", .cus = 301, .moneyA = 200, .tMoney = 210});
    }
    // Every sheet of the account reports over the book, by name.
    std::vector<std::pair<QString, std::unique_ptr<AccountSheet>>> allSheets() {
        // Builds the eleven sheets over the same book and names each one. The names are the keys
        // the caption test looks up.
        std::vector<std::pair<QString, std::unique_ptr<AccountSheet>>> sheets;
        DetailReportInput in;
        in.dateFrom = "095/01/01";
        // The payable input copies the receivable one and differs only in receivable = false.
        DetailReportInput pay = in;
        pay.receivable = false;
        // The aging table is filled before BuildAgingSheet, because that sheet gets its rows from
        // ReadAging.
        RunAging(*db_, AgingMonthsOf("095/01/15"));
        ReportRows cus, month;
        // An empty string means the rows were read. A returned message would be a refusal and
        // would leave the rows empty.
        EXPECT_EQ(CustomerAccountRows(*db_, "C001", true, cus), "");
        EXPECT_EQ(MonthlyAccountRows(*db_, "095/01/01", "095/01/31", true, true, month), "");
        SalesReceivableInput sales;
        sales.salesId = 11;
        sales.dateFrom = "094/01/01";
        ChequeQuery cheques;
        cheques.kind = ChequeQuery::Kind::Other;
        sheets.emplace_back("detail", BuildReceivableDetail(*db_, in, DetailLayout::Full));
        sheets.emplace_back("brief", BuildReceivableDetail(*db_, in, DetailLayout::Brief));
        sheets.emplace_back("ledger", BuildReceivableLedger(*db_, in));
        sheets.emplace_back("payable", BuildPayableDetail(*db_, pay));
        sheets.emplace_back(
            "aging", BuildAgingSheet(*db_, ReadAging(*db_), AgingMonthsOf("095/01/15").titles(),
                                     "095/01/15"));
        sheets.emplace_back("unsettled", BuildUnsettledSheet(*db_, UnsettledRows(*db_), false));
        sheets.emplace_back("unsettledsaved",
                            BuildUnsettledSheet(*db_, UnsettledSavedRows(*db_), true));
        sheets.emplace_back("customer", BuildCustomerAccountSheet(*db_, cus));
        sheets.emplace_back("monthly",
                            BuildMonthlyAccountSheet(*db_, month, "095/01/01", "095/01/31"));
        sheets.emplace_back("sales",
                            BuildSalesReceivableSheet(SalesReceivableRows(*db_, sales), "王業務",
                                                      "094/01/01", "095/01/20", false));
        sheets.emplace_back("cheques",
                            BuildChequeSheet(*db_, cheques, QueryCheques(*db_, cheques)));
        return sheets;
    }
    // One entry per shown document: its page count and whether it was previewed or printed.
    std::vector<std::pair<int, SheetTarget>> shown_;
};

// Three refusals in order: Z3 printing with no customer number, Z3 saving an unknown number, and
// Z4 printing with only Date2 filled. Each refusal raises one warning box and builds no document.
TEST_F(AccountReportFormsTest, CustomerAndMonthlyFormsRefuseWithTheirOwnMessages) {
    ScriptedMessageBoxes boxes;
    TZ3FORM z3;
    z3.PrintClick();
    z3.CusNoEdit->setText("C999");
    z3.SaveClick();
    TZ4FORM z4;
    z4.Date2->SetText("095/01/31");
    z4.PrintClick();
    EXPECT_EQ(boxes.Texts(),
              QStringList({"需有客戶編號", "查無此客戶編號", "請先輸入月份及結帳日"}));
    EXPECT_EQ(boxes.Captions(), QStringList({"警告", "警告", "警告"}));
    // A refused form never reaches the preview or print hooks.
    EXPECT_TRUE(shown_.empty());
}

TEST_F(AccountReportFormsTest, ReceivableQueryFillsEachTabAndPreviewsTheChosenReport) {
    book();
    TINMONEYFORM form;
    // The query fills every tab's grid from the book. The checks below also need the page layouts
    // it creates.
    form.QueryClick();
    for (int i = 0; i < form.Tabs->count(); ++i) {  // a disabled "全選" above each grid
        QWidget* page = form.Tabs->widget(i);
        const auto boxes = page->findChildren<QCheckBox*>();
        ASSERT_EQ(boxes.size(), 1) << i;
        EXPECT_EQ(boxes[0]->text(), "全選");
        EXPECT_FALSE(boxes[0]->isEnabled());
        // In the page's layout the check box comes before its grid.
        EXPECT_LT(page->layout()->indexOf(boxes[0]),
                  page->layout()->indexOf(form.Grids[size_t(i)]));
    }
    EXPECT_EQ(form.Grids[0]->rowCount(), 3);  // R1, S2 and the partly open S1 on 現金
    EXPECT_EQ(form.Grids[0]->item(0, 1)->text(), "R1");
    // A return shows negated: R1's 50 appears as -50 in column 7.
    EXPECT_EQ(form.Grids[0]->item(0, 7)->text(), "-50");
    // Tab 2 holds only S3, the one slip with way "M".
    EXPECT_EQ(form.Grids[2]->rowCount(), 1);
    form.PreviewClick();  // the ledger at start
    // Print with the detail radio checked goes to the print hook.
    form.DetailRadio->setChecked(true);
    form.PrintClick();
    form.BriefBox->setChecked(true);
    form.PrintClick();  // the brief layout only previews
    // Three outputs: a preview of the ledger, a print of the detail and a preview of the brief
    // layout.
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_EQ(shown_[1].second, SheetTarget::Print);
    EXPECT_EQ(shown_[2].second, SheetTarget::Preview);
    // A new document shows at the next preview: nothing is kept from the first run.
    slip({.no = "S9", .date = "095/01/15", .cus = 203, .moneyA = 5, .tMoney = 5});
    form.BriefBox->setChecked(false);
    form.PreviewClick();
    EXPECT_EQ(shown_[3].first, 3);  // C001, C002 and C003 each on a page
}

// Each tab's sums stand right-aligned under the columns they sum, also after a column is widened,
// and the grand totals stand a line each.
TEST_F(AccountReportFormsTest, ReceivableQueryShowsItsSumsUnderTheirColumns) {
    // The form is shown so that the labels and grid are laid out and isVisible can hold.
    book();
    TINMONEYFORM form;
    form.show();
    form.QueryClick();
    // The summed columns are found by their header text, so the check does not depend on column
    // order.
    const QStringList summed = {"銷/退貨金額", "銷/退貨稅額", "銷/退貨折讓", "已收金額",
                                "未收金額"};
    const struct {
        int tab;
        QStringList sums;
    } tabs[] = {{0, {"1,250", "50", "0", "400", "900"}}, {2, {"70", "0", "0", "0", "70"}}};
    // Maps an x in a widget to a screen x, so edges in different widgets can be compared.
    auto rightOf = [](QWidget* w, int x) { return w->mapToGlobal(QPoint(x, 0)).x(); };
    for (const auto& t : tabs) {
        form.Tabs->setCurrentIndex(t.tab);
        QTableWidget* grid = form.Grids[size_t(t.tab)];
        const auto& labels = form.TabTotals[size_t(t.tab)];
        ASSERT_EQ(labels.size(), 5u);
        // The first pass keeps the initial widths. The second widens column 0 by 60, which pushes
        // every later column right, and the labels must follow.
        for (int widen : {0, 60}) {
            grid->setColumnWidth(0, grid->columnWidth(0) + widen);
            // Lets the form react to the resize before any position is read.
            QApplication::processEvents();
            for (int k = 0; k < 5; ++k) {
                int column = -1;
                for (int c = 0; c < grid->columnCount(); ++c)
                    if (grid->horizontalHeaderItem(c)->text() == summed[k]) column = c;
                ASSERT_GE(column, 0) << summed[k].toStdString();
                QLabel* sum = labels[size_t(k)];
                EXPECT_EQ(sum->text(), t.sums[k]) << t.tab << " " << k;
                EXPECT_TRUE(sum->isVisible()) << t.tab << " " << k;
                EXPECT_TRUE(sum->alignment() & Qt::AlignRight);
                // The label's right edge on screen must equal its column's right edge: the
                // viewport position plus the column width.
                EXPECT_EQ(rightOf(sum, sum->width()),
                          rightOf(grid->viewport(),
                                  grid->columnViewportPosition(column) + grid->columnWidth(column)))
                    << t.tab << " " << k << " widened " << widen;
                // Each sum sits at or below the bottom of its grid.
                EXPECT_GE(sum->mapToGlobal(QPoint(0, 0)).y(),
                          grid->mapToGlobal(QPoint(0, grid->height())).y());
            }
        }
    }
    const QStringList captions = {"銷貨總淨額：", "銷貨總稅額：", "銷貨總金額：",
                                  "折讓總金額：", "已收總金額：", "未收總金額："};
    // Across the tabs: net 1250 + 70 = 1320, with the 50 of tax 1370, and open 900 + 70 = 970.
    const QStringList values = {"1,320", "50", "1,370", "0", "400", "970"};
    ASSERT_EQ(form.GrandTotals.size(), 6u);
    int lastY = -1;
    for (int k = 0; k < 6; ++k) {
        const auto& line = form.GrandTotals[size_t(k)];
        EXPECT_EQ(line.caption->text(), captions[k]);
        EXPECT_EQ(line.value->text(), values[k]);
        // Each caption is lower than the one before it and level with its value.
        const int y = line.caption->mapToGlobal(QPoint(0, 0)).y();
        EXPECT_GT(y, lastY) << k;  // a line of its own
        EXPECT_EQ(line.value->mapToGlobal(QPoint(0, 0)).y(), y) << k;
        lastY = y;
    }
}

TEST_F(AccountReportFormsTest, ChequeFormOpensEmptyAndPrintsNothingBeforeAQuery) {
    // A collection G1 with one line of type 'M' for 80.
    exec("INSERT INTO GMONEY (GETMONEYNO, GETMONEYDATE, CUSFACID) VALUES ('G1', '095/01/05', 201)");
    exec("INSERT INTO GMONEYG (GETMONEYNO, MONEYTYPE, MONEYA) VALUES ('G1', 'M', 80)");
    TQPI4FORM form;
    // Nothing is queried when the form is built.
    EXPECT_EQ(form.Grid->rowCount(), 0);
    // Before a query both buttons do nothing that reaches the hooks.
    form.PrintClick();
    form.PreviewClick();
    EXPECT_TRUE(shown_.empty());
    // Index 1 picks the kind under which this collection line is listed.
    form.KindBox->setCurrentIndex(1);
    form.QueryClick();
    EXPECT_EQ(form.Grid->rowCount(), 1);
    form.PreviewClick();
    EXPECT_EQ(shown_.size(), 1u);
}

TEST_F(AccountReportFormsTest, EverySheetLaysOutAndWritesPdf) {
    book();
    auto sheets = allSheets();
    // Where the developer asks for them, the PDFs stay to be looked at.
    const QString keep = qEnvironmentVariable("ACCOUNT_REPORT_PDFS");
    for (auto& [name, sheet] : sheets) {
        // Without this flag a sheet with no rows could give no page and no file.
        sheet->report.printWhenEmpty = true;
        ReportDocument d(sheet->report);
        d.prepare();
        EXPECT_GE(d.pageCount(), 1) << name.toStdString();
        // Files go to the fixture's folder unless the environment variable names another one.
        const QString file = (keep.isEmpty() ? folder() : keep) + "/" + name + ".pdf";
        QString error;
        // On failure, write fills error, which is printed with the sheet's name.
        EXPECT_TRUE(PdfExporter::write(d, file, &error))
            << name.toStdString() << error.toStdString();
    }
}

// Each sheet prints the page number after the caption of its own: the detail reports of the
// receivables and of the payables differ there.
TEST_F(AccountReportFormsTest, EachSheetPrintsItsOwnPageCaption) {
    book();
    const std::map<QString, QString> captions = {
        {"detail", "頁    次 :"},         {"brief", "頁次："},
        {"ledger", "頁　　次："},         {"payable", "頁次 :"},
        {"aging", "頁　　次："},          {"unsettled", "頁　　次："},
        {"unsettledsaved", "頁　　次："}, {"customer", "頁　　次："},
        {"monthly", "頁　　次："},        {"sales", "頁  次："},
        {"cheques", "頁　　次："}};
    auto sheets = allSheets();
    // Sizes must match, so a sheet added to allSheets without a caption fails here.
    ASSERT_EQ(sheets.size(), captions.size());
    for (auto& [name, sheet] : sheets) {
        sheet->report.printWhenEmpty = true;
        ReportDocument d(sheet->report);
        const QString text = TextExporter::toText(d);
        // The caption must be followed directly by page number 1. Half-width and full-width spaces
        // inside the caption must match exactly.
        EXPECT_TRUE(text.contains(captions.at(name) + "1")) << name.toStdString() << "\n"
                                                            << text.toStdString();
    }
}

TEST_F(AccountReportFormsTest, SavedFileIsThePlainTextOfTheSheetInBig5WhateverItsName) {
    // S1 is the only slip, so the file has a single month row.
    slip({.no = "S1", .date = "095/01/02", .discount = 50, .tMoney = 1050, .okMoney = 600});
    // The company name opens the title line checked below.
    LoginCompName = "範例公司";
    // The .XLS name is used on purpose: the content stays Big5 text whatever the name.
    const QString file = folder() + "/z2.XLS";
    // Stands in for the save dialog by returning the chosen path.
    SheetOutput::SaveNameHook = [&] { return file; };
    TZ2FORM form;
    form.SaveClick();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Keeps a copy of the exported bytes next to the PDFs when the variable is set.
    if (!qEnvironmentVariable("ACCOUNT_REPORT_PDFS").isEmpty()) {
        QFile out(qEnvironmentVariable("ACCOUNT_REPORT_PDFS") + "/unsettled.txt");
        if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    }
    // The date at the top right, the title at the left under it, a rule of "＝" under the
    // column titles, as far as the amounts reach.
    const QStringList lines = big5::decode(bytes).split("\r\n");
    ASSERT_GE(lines.size(), 5);
    // Widths are compared in Big5 bytes because a full-width character counts as two, unlike in
    // QString sizes.
    const int width = big5::byteLength(lines[2]);
    EXPECT_TRUE(lines[0].trimmed().startsWith("製表日期：95/01/20")) << lines[0].toStdString();
    EXPECT_GE(big5::byteLength(lines[0]), width);
    // Leading spaces of at least half the header width push the date to the right.
    EXPECT_TRUE(lines[0].startsWith(QString(width / 2, ' ')));
    EXPECT_TRUE(lines[1].startsWith("範例公司【 未結帳款資料報表 】")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("月份")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("＝＝＝")) << lines[3].toStdString();
    // The rule line consists of nothing but the full-width equals sign.
    EXPECT_EQ(lines[3].count(QChar(0xFF1D)), lines[3].size());
    EXPECT_GE(big5::byteLength(lines[3]), width);
    EXPECT_TRUE(lines[4].startsWith("095/01")) << lines[4].toStdString();
    QFile expected(QStringLiteral(ACCOUNT_REPORTS_EXPECTED "/unsettled.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // The whole file must match the stored expected export byte for byte.
    EXPECT_EQ(bytes, expected.readAll());
    // A cancelled dialog writes nothing.
    QFile::remove(file);
    // An empty name is what a cancelled dialog returns.
    SheetOutput::SaveNameHook = [] { return QString(); };
    form.SaveClick();
    EXPECT_FALSE(QFile::exists(file));
}

// Every report form stands on the report frame: a query there keeps the rows each grid shows,
// and the frame's own buttons, which these screens caption themselves, are not made.
TEST_F(AccountReportFormsTest, EveryFormStandsOnTheReportFrame) {
    book();
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> forms = {
        {"INMONEYFORM", [] { return new TINMONEYFORM; }},
        {"OUTMONEYFORM", [] { return new TOUTMONEYFORM; }},
        {"QPI5FORM", [] { return new TQPI5FORM; }},
        {"Z2FORM", [] { return new TZ2FORM; }},
        {"Z3FORM", [] { return new TZ3FORM; }},
        {"Z4FORM", [] { return new TZ4FORM; }},
        {"QrySalGForm", [] { return new TQrySalGForm; }},
        {"QPI4FORM", [] { return new TQPI4FORM; }},
    };
    for (const auto& [name, make] : forms) {
        // Each form is owned for one iteration and deleted before the next one is built.
        std::unique_ptr<QWidget> widget(make());
        // Each form must derive from PeriodReportForm; otherwise the cast gives null and this
        // form's checks stop.
        auto* form = qobject_cast<PeriodReportForm*>(widget.get());
        ASSERT_NE(form, nullptr) << name;
        EXPECT_EQ(form->objectName(), name);
        // The frame's own query button and conditions panel are left unmade on these screens.
        EXPECT_EQ(form->QueryButton, nullptr) << name;
        EXPECT_EQ(form->Conditions, nullptr) << name;
        // Forms without grids have no rows to compare and skip the query.
        if (form->Grids.empty()) continue;
        form->QueryClick();
        EXPECT_TRUE(form->Queried()) << name;
        for (size_t i = 0; i < form->Grids.size(); ++i)
            EXPECT_EQ(form->Grids[i]->rowCount(), form->Rows(int(i)).size()) << name << " " << i;
    }
}
