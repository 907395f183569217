// The goods state form, the count list conditions and the consignment count as a user drives
// them: settings refused and kept between openings, rows evaluated, written back and printed; the
// count list's total, its settings and its sheet; the consignment statistics' refusals, typed
// counts kept over a recomputation and a sheet page per customer; and their menu items.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "borrowfixture.h"
#include "core/dbgridw.h"
#include "mainformfixture.h"
#include "planrecorder.h"
#include "platform/report/pdfexporter.h"
#include "platform/report/reportdocument.h"
#include "platform/report/textexporter.h"
#include "platform/ui/formlayoutstore.h"
#include "stock/borrowlend/prisetf.h"
#include "stock/count/qpb3form.h"
#include "stock/count/recountform.h"
#include "stock/goodsstate/duallistdlg.h"
#include "stock/goodsstate/regoodstateform.h"
#include "stock/slips/moveaform.h"
#include "stock/stockforms.h"
#include "stockformfixture.h"

namespace {

// Where the sheets are left as PDF for a look.
void KeepPdf(ReportDocument& document, const char* name) {
    // The sheet is written only when ZELVAR_SHEET_DIR names a folder; when the variable is unset
    // or empty, nothing is left on disk.
    const QString folder = qEnvironmentVariable("ZELVAR_SHEET_DIR");
    if (!folder.isEmpty()) PdfExporter::write(document, folder + "/" + name);
}

// The forms run on the borrowing fixture's data, with its customers and lendings, plus the form
// fixture's message boxes and its open helper.
class StateForms : public StockFormFixture<BorrowFixture<TLendRules>> {
  protected:
    void SetUp() override {
        StockFormFixture::SetUp();
        // Drops the rules object the base fixture built, since these tests drive the forms
        // themselves.
        rules_.reset();
        // The layout file sits in the fixture's temporary folder, so settings kept from one
        // opening of a form to the next stay within this test.
        FormLayoutStore::SetFileName(dir_.path() + "/Zelvar.INI");
        // The company name set here is printed in sheet titles, as the count list test checks with
        // its heading.
        LoginCompName = "測試公司";
        LoginUserName = "王小明";
    }
    void TearDown() override {
        // Freed forms store their layout: before the layout file goes.
        for (TForm* f : TForm::Forms()) f->Free();
        FormLayoutStore::SetFileName(QString());
        StockFormFixture::TearDown();
    }
    // A cell with no item reads as an empty string rather than dereferencing a null item.
    static QString cell(QTableWidget* t, int r, int c) {
        return t->item(r, c) ? t->item(r, c)->text() : QString();
    }
};

// The goods state form, driven as a user would drive it, with one sale of G11 inside the 30-day
// period.
TEST_F(StateForms, SettingsAreCheckedAndKeptAndRowsAreEvaluatedWrittenBackAndPrinted) {
    exec("INSERT INTO OUTDATA (OUTNO, OUTDATE) VALUES ('S1', '114/11/01')");
    exec("INSERT INTO OUTDATAS (OUTNO, GOODSID, QTY) VALUES ('S1', 11, 45)");
    auto* form = open<TReGoodStateForm>();
    EXPECT_TRUE(form->pnlChoice->isVisibleTo(form));  // today is a valid date
    QStringList states;
    for (int i = 0; i < form->ComboBox5->count(); ++i) states << form->ComboBox5->itemText(i);
    // The state choice lists the all-states entry first and then the five states.
    EXPECT_EQ(states, QStringList({"全部狀態", "呆料", "停用", "普通", "暢銷", "滯銷"}));
    EXPECT_EQ(form->ComboBox6->currentText(), "全部狀態");

    form->btnReQTY->click();
    EXPECT_TRUE(form->GroupBox1->isVisibleTo(form));
    form->btnSetDone->click();
    // The settings box is confirmed with all nine boxes still empty, so the first check, for blank
    // boxes, refuses.
    EXPECT_EQ(boxes_->Texts(), QStringList{"輸入條件不允許空白!!!!"});
    // Typing a lower bound fills the upper bound of the state below.
    const char* texts[] = {"50", "30", "10", "10", "50", "30", "30", "30", "5"};
    // All nine threshold boxes are filled in order: EditW[0] to EditW[8].
    for (int i = 0; i < 9; ++i) form->EditW[i]->setText(texts[i]);
    // setText emits no textEdited signal, so the signal is raised by hand to trigger the fill-in
    // that typing would cause.
    form->EditW[0]->textEdited("50");
    // 60 in the 普通 upper bound is above the 暢銷 lower bound of 50, so the check refuses and the box
    // stays open.
    form->EditW[4]->setText("60");
    boxes_->Clear();
    form->btnSetDone->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"普通條件上限不能超過暢銷條件下限!!!!"});
    EXPECT_TRUE(form->GroupBox1->isVisibleTo(form));
    form->EditW[4]->setText("50");
    boxes_->Clear();
    form->btnSetDone->click();
    EXPECT_EQ(boxes_->Count(), 0);
    EXPECT_FALSE(form->GroupBox1->isVisibleTo(form));
    // A cleared check box and the typed texts must both come back after the form is closed and
    // opened again.
    form->CheckBox[4]->setChecked(false);
    form->Close();
    // Lets the close complete before the form is opened a second time.
    QApplication::processEvents();
    form = open<TReGoodStateForm>();
    EXPECT_EQ(form->EditW[4]->text(), "50");
    EXPECT_EQ(form->EditW[8]->text(), "5");
    EXPECT_FALSE(form->CheckBox[4]->isChecked());
    EXPECT_TRUE(form->CheckBox[3]->isChecked());

    // No name chosen; then the numbers G10 to G12.
    boxes_->Clear();
    // With the default name range and no name chosen, the run is refused and the write-back button
    // stays disabled.
    form->btnReCost->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"產品名稱沒有輸入!"});
    EXPECT_FALSE(form->Button1->isEnabled());
    form->rbGoodsNoRange->setChecked(true);
    // A range from G12 down to G10 is refused as reversed.
    form->ComboBox3->setCurrentText("G12");
    form->ComboBox4->setCurrentText("G10");
    boxes_->Clear();
    form->btnReCost->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"連續編號順序顛倒!"});
    form->ComboBox3->setCurrentText("G10");
    form->ComboBox4->setCurrentText("G12");
    // A stock of seven digits shows whole, not as 1.23457e+06.
    exec("UPDATE STOCK SET STOCKQTY = 1234567.5 WHERE GOODSID = 10 AND STOREID = 1");
    form->btnReCost->click();
    // One grid row for each stock row of G10 to G12: G11 is stocked in both warehouses.
    ASSERT_EQ(form->DBGrid1->rowCount(), 4);
    EXPECT_EQ(cell(form->DBGrid1, 0, 4), "1234567.5");
    EXPECT_EQ(form->lblChoiceCnt->text(), "共有4筆");
    QStringList grid;
    for (int r = 0; r < 4; ++r)
        grid << cell(form->DBGrid1, r, 2) + "@" + cell(form->DBGrid1, r, 0) + ":" +
                    cell(form->DBGrid1, r, 1) + ">" + cell(form->DBGrid1, r, 7) + ">" +
                    cell(form->DBGrid1, r, 8);
    // 45 sold in the 30 days: 普通 in both warehouses; nothing sold and 停用 not computed: the
    // present mark stays.
    EXPECT_EQ(grid.join(' '),
              "G10@主倉庫:False>0.0000>呆料 G11@主倉庫:False>45.0000>普通 "
              "G11@分倉:False>45.0000>普通 G12@主倉庫:False>0.0000>呆料");
    // The write-back button is enabled only after an evaluation has filled the grid.
    EXPECT_TRUE(form->Button1->isEnabled());

    boxes_->Clear();
    // The write-back question is answered yes, so the question and then the completion message
    // appear.
    boxes_->Answer(IDYES);
    form->Button1->click();
    EXPECT_EQ(boxes_->Texts(),
              QStringList({"確定要把重估後的狀態寫回資料庫嗎?", "寫回資料庫動作完成"}));
    // Each evaluated row writes one GOODSTATEEVAL row, dated with the fixture's day.
    EXPECT_EQ(rows("SELECT STOREID, GOODSID, STATENAME, EVALDATE FROM GOODSTATEEVAL ORDER BY "
                   "GOODSID, STOREID"),
              "1|10|呆料|114/11/05|\n1|11|普通|114/11/05|\n2|11|普通|114/11/05|\n"
              "1|12|呆料|114/11/05|\n");
    // Writing states back leaves the goods' STOPMARK untouched.
    EXPECT_EQ(count("GOODS WHERE STOPMARK <> 'False'"), 0);

    // One selected row prints the goods in every warehouse of the range.
    form->btnReCost->click();
    EXPECT_EQ(cell(form->DBGrid1, 1, 1), "普通");  // the written state is now the present one
    // Selecting G11's row narrows the print to that goods in every warehouse, so 分倉 appears and
    // G12 does not.
    form->DBGrid1->selectRow(1);
    QString printed;
    // The hook receives the built document, which is kept as PDF and turned into text to search.
    form->onPrint = [&](ReportDocument& d) {
        KeepPdf(d, "goods-states.pdf");
        printed = TextExporter::toText(d);
    };
    form->Button2->click();
    EXPECT_TRUE(printed.contains("狀態重估單"));
    EXPECT_TRUE(printed.contains("分倉"));
    EXPECT_FALSE(printed.contains("G12"));
}

// The names chooser changes the form's name list only when OK is clicked; Cancel leaves the one
// name in place.
TEST_F(StateForms, TheChooserReplacesTheNamesOnlyWhenConfirmed) {
    auto* form = open<TReGoodStateForm>();
    form->ComboBox2->addItem("螺絲");
    bool confirm = false;
    // Called with the dialog, so the test can act as the user inside it.
    form->runChooser = [&](TDualListDlg* dlg) {
        EXPECT_EQ(dlg->DstItems(), QStringList{"螺絲"});
        dlg->SrcList->clearSelection();
        // With nothing selected, include moves nothing, and the destination keeps its one name.
        dlg->IncludeBtnClick();  // nothing chosen moves nothing
        EXPECT_EQ(dlg->DstList->count(), 1);
        dlg->IncAllBtnClick();
        // Once everything has been moved over, there is nothing left to include, so the button is
        // disabled.
        EXPECT_FALSE(dlg->IncludeBtn->isEnabled());
        dlg->DstList->item(0)->setSelected(true);
        // Excluding the first selected name, 螺絲, sends it back to the source list.
        dlg->ExcludeBtnClick();
        if (confirm)
            dlg->OKBtn->click();
        else
            dlg->CancelBtn->click();
    };
    boxes_->Answer(IDYES);
    form->btnNames->click();
    EXPECT_EQ(form->ComboBox2->count(), 1);
    confirm = true;
    boxes_->Answer(IDYES);
    form->btnNames->click();
    EXPECT_EQ(form->ComboBox2->count(), 3);  // G10, G12, G40 names; 螺絲 moved back
    EXPECT_EQ(form->ComboBox2->findText("螺絲"), -1);
}

// The count list: its total of differences at cost, a report name and a column font saved and
// reloaded, the sheet, and an XLS export.
TEST_F(StateForms, CountListTotalsSettingsAndSheet) {
    exec("UPDATE GOODS SET GOODSCOST = 12.5 WHERE GOODSID = 11");
    exec("UPDATE GOODS SET GOODSCOST = 1000 WHERE GOODSID = 10");
    exec(
        "INSERT INTO RECOUNT (RECOUNTNO, STOREID, STORENAME) VALUES ('R1', 1, '主倉庫'), "
        "('R2', 1, '主倉庫')");
    exec(
        "INSERT INTO RECOUNTS (RECOUNTNO, GOODSID, GOODSNO, GOODSNAME, STOCKQTY, RECOUNTQTY) "
        "VALUES ('R1', 11, 'G11', '螺絲', 10, 7.5), ('R1', 10, 'G10', '墊片', 5, NULL), "
        "('R2', 10, 'G10', '墊片', 5, 8)");
    exec("DELETE FROM REPORTSET WHERE RPTNO = 'B3' AND SQ IN (2, 27)");  // made again on opening
    auto* form = open<TQPB3FORM>();
    EXPECT_EQ(form->edtReportName->text(), "【倉庫盤點清冊】V2.0");
    // The save button stays disabled until a setting is edited.
    EXPECT_FALSE(form->btnSaveSet->isEnabled());
    form->btnQuery->click();
    // R1's G11 counts 7.5 of 10 at a cost of 12.5; R2's G10 counts 8 of 5 at a cost of 1000;
    // together that is 2968.75, shown rounded with a thousands separator.
    ASSERT_EQ(form->DBGrid1->rowCount(), 3);
    EXPECT_EQ(form->lblTotal->text(), "2,969");  // -31.25 + 3000; the uncounted line adds nothing
    // The line never counted shows an empty difference, not a zero.
    EXPECT_EQ(cell(form->DBGrid1, 0, 6), "");

    form->edtReportName->setText("盤點清冊");
    // The edited signal is what enables saving, so it is raised as typing would raise it.
    form->edtReportName->textEdited("盤點清冊");
    EXPECT_TRUE(form->btnSaveSet->isEnabled());
    QFont font("標楷體", 12);
    font.setBold(true);
    font.setUnderline(true);
    // The hook answers the font choice with the prepared font and true, as though the choice was
    // accepted.
    form->chooseFont = [&](QFont& f) {
        f = font;
        return true;
    };
    // Double-clicking a header section asks for a font for that column, here column 1.
    form->DBGrid1->horizontalHeader()->sectionDoubleClicked(1);
    form->btnSaveSet->click();
    EXPECT_FALSE(form->btnSaveSet->isEnabled());
    form->Close();
    QApplication::processEvents();
    form = open<TQPB3FORM>();
    EXPECT_EQ(form->edtReportName->text(), "盤點清冊");
    // After reopening, column 1 keeps every chosen font attribute, while column 0 keeps the
    // default 9 points.
    const QFont kept = form->ColumnFont(1);
    EXPECT_EQ(kept.family(), font.family());
    EXPECT_EQ(kept.pointSize(), 12);
    EXPECT_TRUE(kept.bold());
    EXPECT_TRUE(kept.underline());
    EXPECT_FALSE(kept.italic());
    EXPECT_EQ(form->ColumnFont(0).pointSize(), 9);
    // The colours are kept as stored, not applied.
    EXPECT_EQ(
        scalar("SELECT SETNM FROM REPORTSET WHERE RPTNO = 'B3' AND SQ = 9").toString().trimmed(),
        "255");

    QString printed;
    // The format check adds the specification column to the sheet, as the 產品規格 check below shows.
    form->chkFormat->setChecked(true);
    form->onPrint = [&](ReportDocument& d) {
        KeepPdf(d, "count-list.pdf");
        printed = TextExporter::toText(d);
    };
    form->btnPrint->click();
    EXPECT_TRUE(printed.contains("測試公司盤點清冊"));
    EXPECT_TRUE(printed.contains("檔案名稱：B3"));
    EXPECT_TRUE(printed.contains("產品規格"));
    EXPECT_TRUE(printed.contains("NT$ 2,969"));
    const QString file = dir_.path() + "/list.XLS";
    // The export writes the XLS file to the given path.
    form->ExportClick(file);
    EXPECT_TRUE(QFile::exists(file));
}

// Clicking the count form's list button twice opens the count list only once.
TEST_F(StateForms, CountFormOpensTheCountList) {
    auto* count = open<TRECOUNTFORM>();
    count->ListButton->click();
    TForm* list = TForm::FindForm("QPB3FORM");
    ASSERT_NE(list, nullptr);
    count->ListButton->click();
    int open = 0;
    for (TForm* f : TForm::Forms()) open += f->objectName() == "QPB3FORM";
    EXPECT_EQ(open, 1);
}

// Consignment statistics: the refusals in order, typed counts surviving a recomputation, and one
// sheet page per customer.
TEST_F(StateForms, ConsignmentStatisticsRefusalsTypedCountsAndOnePagePerCustomer) {
    // The fixture's lendings are removed, so the customer list holds only the rows added below.
    exec("DELETE FROM LEND");
    auto* form = open<TPriSetF>();
    form->btnStat->click();
    // With no customer chosen and all customers unchecked, the first refusal is given.
    EXPECT_EQ(boxes_->Texts(), QStringList{"請選擇客戶或勾選所有客戶！"});
    exec(
        "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, NAME1) VALUES (300, 'C002', '二號店', "
        "'張先生')");
    exec(
        "INSERT INTO LEND (LENDNO, LENDDATE, CUSFACNO) VALUES ('L1', '114/10/05', 'C001'), "
        "('L2', '114/10/06', 'C002')");
    exec(
        "INSERT INTO LENDS (LENDNO, GOODSNO, GOODSNAME, QTY) VALUES ('L1', 'G11', '螺絲', 10), "
        "('L2', 'G10', '墊片', 4)");
    exec("UPDATE GOODS SET PRICE2 = 8, PRICE3 = 12.5 WHERE GOODSID = 11");
    // Reloads the customer list now that C001 and C002 both have lendings.
    form->OpenCustomers();
    ASSERT_EQ(form->CusList->rowCount(), 2);
    boxes_->Clear();
    form->btnStat->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"請輸入開始日期！"});
    form->edtStart->setText("114/10/01");
    boxes_->Clear();
    form->btnStat->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"請輸入截止日期！"});
    form->chkAll->setChecked(true);
    form->edtStart->setText("114/10/01");
    form->edtEnd->setText("114/10/31");
    boxes_->Clear();
    form->btnStat->click();
    EXPECT_EQ(boxes_->Count(), 0);
    EXPECT_TRUE(form->edtStart->text().remove('/').trimmed().isEmpty());  // cleared after
    // Nothing is carried in a first period (LOWERQTY 0); THISQTY is what each customer was lent:
    // 10 and 4.
    EXPECT_EQ(rows("SELECT CUSFACNO, GOODSNO, LOWERQTY, THISQTY, LENDTOTAL FROM LENDSTOCK ORDER "
                   "BY CUSFACNO"),
              "C001|G11|0|10|10|\nC002|G10|0|4|4|\n");

    // The count typed into the grid of C001's period, then the period computed again.
    form->CusList->setCurrentCell(0, 0);
    ASSERT_EQ(form->Rows.RecordCount(), 1);
    form->Rows.Edit();
    // The counted quantity and the turned-out quantity are typed into C001's row, as a user would
    // type them.
    form->Rows.SetFieldValue("STOCKTCKING", 9);
    form->Rows.SetFieldValue("TURNOUT", 1);
    form->Rows.Post();
    form->chkAll->setChecked(false);
    form->btnStat->click();  // no customer number and no dates: the selected customer's period
    EXPECT_EQ(boxes_->Count(), 0);
    // The typed 9 and 1 stay after the recomputation, while LENDTOTAL is computed again as 10.
    EXPECT_EQ(rows("SELECT STOCKTCKING, TURNOUT, LENDTOTAL FROM LENDSTOCK WHERE CUSFACNO = 'C001'"),
              "9|1|10|\n");
    form->edtCusfacNo->setText("C001");
    // Leaving the customer box shows the customer's last period end.
    form->CustomerLeft();
    EXPECT_EQ(form->lblLastStop->text(), "114/10/31");

    form->chkAll->setChecked(true);
    QString text;
    int pages = 0;
    form->onSheet = [&](ReportDocument& d) {
        KeepPdf(d, "consignment.pdf");
        text = TextExporter::toText(d);
        pages = d.pageCount();
    };
    form->btnPreview->click();
    EXPECT_EQ(pages, 2);  // every customer after the first on a new page
    EXPECT_TRUE(text.contains("經銷商寄賣明細表"));
    EXPECT_TRUE(text.contains("二號店"));
    EXPECT_TRUE(text.contains("12.5"));  // 建議售價 is PRICE3
    EXPECT_TRUE(text.contains("114/10/01～114/10/31"));

    form->chkAll->setChecked(false);
    form->CusList->setCurrentCell(1, 0);
    // Deleting the selected C002 period removes its one row, leaves C001's row, and empties the
    // period list.
    form->btnDelete->click();
    EXPECT_EQ(count("LENDSTOCK"), 1);
    EXPECT_EQ(form->PeriodList->rowCount(), 0);
}

using StateMenu = MainFormFixture;

// Each menu item is clicked twice, yet each form opens only once, maximized, as a child of the
// main form.
TEST_F(StateMenu, TheGoodsAndLendMenusOpenTheirForms) {
    RegisterStockForms();
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    for (const char* item : {"N11", "S1"}) {
        SCOPED_TRACE(item);
        // The second click of the same item must not open a second form.
        main_->ItemClick(item);
        main_->ItemClick(item);
    }
    for (const char* form : {"ReGoodStateForm", "PriSetF"}) {
        int open = 0;
        for (TForm* f : TForm::Forms()) open += f->objectName() == form;
        EXPECT_EQ(open, 1) << form;
        TForm* f = main_->FindChildForm(form);
        ASSERT_NE(f, nullptr) << form;
        EXPECT_EQ(f->WindowState(), wsMaximized);
        f->Close();
    }
    QApplication::processEvents();
    // Flushes deferred deletes, so the closed forms are freed before teardown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The count list of one count and the lend-out stock of one customer as a user runs them read
// the rows they name by an index.
TEST_F(StateForms, TheCountListAndTheLendOutStockOfOneReadByIndex) {
    // One count and one customer's lending, so that the count list queried by number and the
    // statistics for C001 touch only the rows they name.
    exec("INSERT INTO RECOUNT (RECOUNTNO, STOREID, STORENAME) VALUES ('R1', 1, '主倉庫')");
    exec(
        "INSERT INTO RECOUNTS (RECOUNTNO, GOODSID, GOODSNO, GOODSNAME, STOCKQTY, RECOUNTQTY) "
        "VALUES ('R1', 11, 'G11', '螺絲', 10, 7.5)");
    exec("INSERT INTO LEND (LENDNO, LENDDATE, CUSFACNO) VALUES ('L1', '114/10/05', 'C001')");
    exec("INSERT INTO LENDS (LENDNO, GOODSNO, GOODSNAME, QTY) VALUES ('L1', 'G11', '螺絲', 10)");
    PlanRecorder recorder;
    auto* count = open<TQPB3FORM>();
    count->edtNoFrom->setText("R1");
    count->edtNoTo->setText("R1");
    count->btnQuery->click();
    auto* lend = open<TPriSetF>();
    lend->edtCusfacNo->setText("C001");
    lend->CustomerLeft();
    lend->edtStart->setText("114/10/01");
    lend->edtEnd->setText("114/10/31");
    lend->btnStat->click();
    EXPECT_EQ(boxes_->Count(), 0) << boxes_->Texts().join(" ").toStdString();
    // The dialog's list of every customer with lend-outs reads them all, as it should.
    const QStringList scans =
        recorder.FullScans({"STORE", "PHRASE01", "STOREPLACE", "REPORTSET", "PAPERKEY"})
            .filter(QRegularExpression(QStringLiteral("^(?!LEND scanned by: SELECT DISTINCT "
                                                      "L.CUSFACNO, C.CORP FROM LEND L JOIN "
                                                      "CUSFAC C ON C.CUSFACNO = L.CUSFACNO "
                                                      "ORDER BY)")));
    // The test fails if any full scan remains after dropping the listed tables and the
    // customer-list query, and it prints those scans.
    EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
}

}  // namespace
