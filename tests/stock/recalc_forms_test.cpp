// The verification form as a user drives it: ranges refused with their messages, the count, the
// questions above 500 and 200 rows, the runs with their progress and messages, the trace and
// movement views opened from the popup, and the text exports and the sheet.
#include <QFile>
#include <QHeaderView>
#include <QTimer>

#include "core/dbgridw.h"
#include "platform/db/sqlite/sqlitehandle.h"
#include "platform/report/datasetreportsource.h"
#include "platform/report/pdfexporter.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportitem.h"
#include "platform/text/big5.h"
#include "recalcfixture.h"
#include "reports/gridsheet.h"
#include "stock/recalc/recalcform.h"
#include "stock/recalc/showcalccostform.h"

namespace {

// Builds on RecalcFixture with helpers that open the verification form with exports sent to the
// test's temporary directory, read those exports back, grow the list to a chosen length and
// inspect the view the popup opens.
class RecalcForm : public RecalcFixture {
  protected:
    // Replacing chooseFile means no file dialog appears: every export goes into dir_ under the
    // name the form proposes, and that name is kept in proposed_ for the tests to check.
    TRECALCFORM* open() {
        auto* form = CreateForm<TRECALCFORM>();
        form->resize(1000, 700);
        form->chooseFile = [this](const QString& proposed) {
            proposed_ = proposed;
            return dir_.path() + "/" + proposed;
        };
        form->Show();
        return form;
    }
    QString fileText(const QString& name) {
        // Exports are read as Big5 bytes; a file that cannot be opened gives an empty string, so a
        // missing export fails the comparison instead of stopping the test.
        QFile f(dir_.path() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? big5::decode(f.readAll()) : QString();
    }
    // Ordinary goods X10001.. in warehouse 1 until the list holds n rows.
    void listRows(int n) {
        // The fixture's list already holds 4 rows, so only n - 4 goods are added, with IDs from
        // 101 and numbers from X10001; listRows(501), for example, adds 497 goods with IDs 101 to
        // 597.
        exec(
            "WITH RECURSIVE N(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM N WHERE value < "
            ":N) INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, NEWCOST) SELECT 100 + "
            "value, 'X' || (10000 + value), '品', 'N', 2 FROM N",
            {{"N", n - 4}});
        // Each added goods starts at 3 with stock 0 in warehouse 1, so a quantity run that reaches
        // it must raise it to 3, which is what stockQty(1, 150) checks.
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STARTQTY, STOCKQTY) SELECT 1, GOODSID, 3, 0 "
            "FROM GOODS WHERE GOODSID > 100");
    }
    // The view the popup opens, handed to check while it is shown, then closed.
    void whileViewShows(const std::function<void(TShowCalcCostForm*)>& check) {
        // The check is queued on the event loop instead of run now, because the view only exists
        // once the following ShowCostTrace or ShowMovements call has opened it.
        QTimer::singleShot(0, [this, check] {
            auto* view = qobject_cast<TShowCalcCostForm*>(TForm::FindForm("ShowCalcCostForm"));
            // Recorded so the test can assert afterwards that the view appeared; otherwise a view
            // that never opened would skip every check in the callback.
            viewSeen_ = view != nullptr;
            if (view) {
                check(view);
                view->Close();
            }
        });
    }
    // Walks Query1 from its first row to Eof and collects one field as text, leaving the query's
    // cursor at the end.
    static QStringList gridRows(TShowCalcCostForm* view, const char* field) {
        QStringList values;
        for (view->Query1.First(); !view->Query1.Eof(); view->Query1.Next())
            values << view->Query1.FieldByName(field)->AsString();
        return values;
    }

    QString proposed_;
    bool viewSeen_ = false;
};

TEST_F(RecalcForm, RangesAreCheckedAndTheListCounted) {
    TRECALCFORM* form = open();
    EXPECT_EQ(form->lblCostType->text(),
              "目前成本的計算方式：" + scalar("SELECT COSTTYPE FROM SYSTEMS").toString());
    form->btnExeSQL->click();
    // With no range chosen the list holds the fixture's 4 rows, and the name box stays disabled
    // until its radio is chosen.
    EXPECT_EQ(form->lblChoiceCnt->text(), "共有4筆");
    EXPECT_FALSE(form->edtGoodsName->isEnabled());
    // Each case sets the goods type boxes and the store place boxes to the same positions, where
    // -1 means nothing is chosen and the pair 1, 0 puts the second box before the first.
    const struct {
        QRadioButton* radio;
        int first, second;  // list positions of the two range boxes
        const char* refusal;
    } cases[] = {
        {form->rbGoodsName, -1, -1, "產品名稱沒有輸入!"},
        {form->rbGoodsType, 1, 0, "產品類別順序顛倒!"},
        {form->rbGoodsType, -1, 1, "產品類別沒有選擇.....!"},
        {form->rbStorePlace, 1, 0, "存放位置順序顛倒!"},
        {form->rbStorePlace, -1, 0, "存放位置選項沒有輸入!"},
        {form->rbSingleNo, -1, -1, "單一產品編號沒有輸入內容...!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        c.radio->click();
        form->cbGoodsType1->setCurrentIndex(c.first);
        form->cbGoodsType2->setCurrentIndex(c.second);
        form->cbStorePlace1->setCurrentIndex(c.first);
        form->cbStorePlace2->setCurrentIndex(c.second);
        boxes_->Clear();
        form->btnExeSQL->click();
        EXPECT_EQ(boxes_->Texts(), QStringList{c.refusal});
        // Only the refusal appears and the count is unchanged, so a refused range never requeries
        // the list.
        EXPECT_EQ(form->lblChoiceCnt->text(), "共有4筆");  // the list stays as it was
    }
    // An assembled goods may be added, but the list holds ordinary goods only.
    form->edtGoodsNo->setText("B001");
    emit form->edtGoodsNo->returnPressed();
    form->edtGoodsNo->setText("B001");
    boxes_->Clear();
    // The second entry of B001 is refused as a duplicate, and the count label staying at 1 shows
    // the goods was added once.
    emit form->edtGoodsNo->returnPressed();
    EXPECT_EQ(boxes_->Texts(), QStringList{"B001產品編號己重複！"});
    EXPECT_EQ(form->cbGoodsName->currentText(), "螺帽組");
    EXPECT_EQ(form->lblCBCnt->text(), "1");
    form->btnExeSQL->click();
    EXPECT_EQ(form->lblChoiceCnt->text(), "共有0筆");
    form->rbGoodsName->click();
    form->edtGoodsName->setText("螺");  // 螺絲 in two warehouses; 螺帽組 is assembled
    form->btnExeSQL->click();
    EXPECT_EQ(form->lblChoiceCnt->text(), "共有2筆");
}

// 500 rows (200 for costs) run at once; one more asks first, and No leaves everything.
TEST_F(RecalcForm, LongRunsAskFirst) {
    // Under the fixed cost method, 501 rows minus the deleted stock row of goods 597 leaves
    // exactly 500, the quantity limit, so no question is asked.
    exec("UPDATE SYSTEMS SET COSTTYPE = '固定成本'");
    listRows(501);
    exec("DELETE FROM STOCK WHERE GOODSID = 597");
    TRECALCFORM* form = open();
    form->btnExeSQL->click();
    boxes_->Clear();
    form->btnReQTY->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"您所選擇的範圍庫存數量己經重算完成了"});
    EXPECT_DOUBLE_EQ(stockQty(1, 150), 3);
    EXPECT_TRUE(form->btnReQTY->isEnabled());
    EXPECT_TRUE(form->DBGrid1->isEnabled());

    // Keeping goods 101 to 296 leaves 196 added rows plus the fixture's 4, exactly the 200-row
    // limit for costs.
    exec("DELETE FROM STOCK WHERE GOODSID > 296");  // 200 rows
    exec("UPDATE STOCK SET STOCKQTY = 0");
    form->btnExeSQL->click();
    boxes_->Clear();
    form->btnReCost->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"您所選擇的範圍成本己經重算完成了"});

    const char* question = "你所執行的筆數太多,會執行很久,是否真的執行!!";
    for (QPushButton* button : {form->btnReQTY, form->btnReCost}) {
        const int limit = button == form->btnReQTY ? 500 : 200;
        SCOPED_TRACE(limit);
        exec("DELETE FROM STOCK WHERE GOODSID > 100");
        // Stock rows for goods 101 to 100 + limit - 3 plus the 4 fixture rows make limit + 1 rows;
        // for 500 that is 497 + 4 = 501.
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STARTQTY, STOCKQTY) SELECT 1, GOODSID, 3, 0 "
            "FROM GOODS WHERE GOODSID BETWEEN 101 AND :L",
            {{"L", 100 + limit - 3}});
        // Costs are zeroed so that any run, even a refused one, would show in the sum below.
        exec("UPDATE GOODS SET GOODSCOST = 0");
        form->btnExeSQL->click();
        ASSERT_EQ(form->lblChoiceCnt->text(), QStringLiteral("共有%1筆").arg(limit + 1));
        boxes_->Clear();
        button->click();  // unanswered: No, the default
        EXPECT_EQ(boxes_->Texts(), QStringList{question});
        // After No, goods 150 is still at 0 and every cost is still 0, and the button is usable
        // again.
        EXPECT_DOUBLE_EQ(stockQty(1, 150), 0);
        EXPECT_DOUBLE_EQ(scalar("SELECT SUM(GOODSCOST) FROM GOODS").toDouble(), 0);
        EXPECT_TRUE(button->isEnabled());
        boxes_->Clear();
        boxes_->Answer(IDYES);
        button->click();
        EXPECT_EQ(boxes_->Texts().value(0), question);
        // After Yes the run goes ahead: the question comes first, then the completion box, two
        // boxes in all.
        EXPECT_EQ(boxes_->Count(), 2);
    }
    // The cost run that was allowed sets goods 150 to 2, the NEWCOST given to every added goods.
    EXPECT_DOUBLE_EQ(scalar("SELECT GOODSCOST FROM GOODS WHERE GOODSID = 150").toDouble(), 2);
}

TEST_F(RecalcForm, AnUnknownCostMethodStopsBeforeAnythingIsRewritten) {
    // The cost method is one the form does not handle, so the run must stop with one box that
    // names it.
    exec("UPDATE SYSTEMS SET COSTTYPE = '移動平均'");
    exec(
        "INSERT INTO OUTDATAS (OUTNO, STOREID, GOODSID, QTY, GOODSCOST) VALUES ('S1', 1, 1, 1, "
        "0.7)");
    TRECALCFORM* form = open();
    // Inserted after the form opens; the count staying at 1 and the 0.7 cost staying put show the
    // run rewrote nothing.
    exec("INSERT INTO CALCCOST (SQNO, TITLE, GOODSID) VALUES (1, '期初成本', 1)");
    form->btnExeSQL->click();
    boxes_->Clear();
    form->btnReCost->click();
    ASSERT_EQ(boxes_->Count(), 1);
    EXPECT_TRUE(boxes_->Texts()[0].contains("移動平均"));
    EXPECT_DOUBLE_EQ(scalar("SELECT GOODSCOST FROM OUTDATAS").toDouble(), 0.7);
    EXPECT_EQ(count("CALCCOST"), 1);
    EXPECT_TRUE(form->btnReCost->isEnabled());
}

TEST_F(RecalcForm, TheCostTraceShowsTheLastRunAndExportsAsArranged) {
    exec("UPDATE SYSTEMS SET COSTTYPE = '加權平均成本'");
    doc("INDATA", "INDATAS", "INNO", "INDATE", "R1", "114/01/05", "", "", {{1, 1, 10, 7}});
    TRECALCFORM* form = open();
    form->btnExeSQL->click();
    boxes_->Clear();
    form->ShowCostTrace();
    // Before any cost run there is no trace to show, so the view is refused.
    EXPECT_EQ(boxes_->Texts(), QStringList{"你必需按重算成本後，才能看的到其計算方法....."});
    form->btnReCost->click();
    form->Query1.First();  // A001 in warehouse 1
    whileViewShows([&](TShowCalcCostForm* view) {
        EXPECT_EQ(view->ViewMode, 3);
        EXPECT_EQ(gridRows(view, "TITLE"),
                  (QStringList{"期初數量及成本", "進貨單", "最後算出平均成本"}));
        EXPECT_EQ(view->DBGrid1->Columns()[5].Title, "進貨金額");
        EXPECT_EQ(view->DBGrid1->Columns()[7].Title, "這筆平均成本的計算方式");
        // The user puts the average cost first: the export follows.
        view->DBGrid1->horizontalHeader()->moveSection(9, 0);
        boxes_->Clear();
        view->btnText->click();
        // The sheet takes the same order.
        Report report;
        DataSetReportSource source(view->Query1);
        report.setSource(&source);
        BuildGridReport(report, GridColumnsOnScreen(view->DBGrid1), view->Caption());
        EXPECT_EQ(report.detail().items().front()->field, "AVGCOST");
        ReportDocument document(report);
        const QString pdf = dir_.path() + "/trace.pdf";
        EXPECT_TRUE(PdfExporter::write(document, pdf));
        // Setting ZELVAR_KEEP_PDF copies the PDF out of the temporary directory for a look by eye.
        if (qEnvironmentVariableIsSet("ZELVAR_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("ZELVAR_KEEP_PDF") + "/trace.pdf");
    });
    form->ShowCostTrace();
    ASSERT_TRUE(viewSeen_);
    EXPECT_EQ(proposed_, "成本計算方式.txt");
    const QString file = dir_.path() + "/成本計算方式.txt";
    EXPECT_EQ(boxes_->Texts(), QStringList{"已經將資料轉到" + file + "了"});
    // The first two lines of the export are the header, starting with the moved average cost
    // column, and the opening row, separated by CRLF.
    EXPECT_EQ(fileText("成本計算方式.txt").section("\r\n", 0, 1),
              "目前平均成本,序號,計算來源,進貨單號,進貨日期,進貨數量,進貨金額,進貨小計,"
              "這筆平均成本的計算方式,目前庫存\r\n"
              "5,1,期初數量及成本,,,10,5,50,期初數量及成本,10");
}

TEST_F(RecalcForm, TheMovementListEndsAtTheRecalculatedQuantity) {
    // A receipt of 8 dated 114/01/05 and a sale of 1500.25 dated 114/01/03, both finished.
    doc("INDATA", "INDATAS", "INNO", "INDATE", "R1", "114/01/05", ", FINISH", ", 'Y'",
        {{1, 1, 8, 7}});
    doc("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "S1", "114/01/03", ", FINISH", ", 'Y'",
        {{1, 1, 1500.25, 7}});
    TRECALCFORM* form = open();
    boxes_->Clear();
    form->ShowMovements();
    // Without a queried list there is no range to trace, so the movements view is refused.
    EXPECT_EQ(boxes_->Texts(), QStringList{"請先查詢出重算的範圍!!!"});
    form->btnExeSQL->click();
    form->btnReQTY->click();
    form->Query1.First();
    whileViewShows([&](TShowCalcCostForm* view) {
        EXPECT_EQ(gridRows(view, "TITLE"),
                  (QStringList{"期初數量", "銷貨單(－庫存)", "進貨單(＋庫存)"}));
        EXPECT_EQ(gridRows(view, "NOWQTY").last().toDouble(), stockQty(1, 1));
        EXPECT_EQ(view->DBGrid1->Columns()[7].Title, "目前數量");
        view->btnText->click();
    });
    form->ShowMovements();
    ASSERT_TRUE(viewSeen_);
    // 10 opening - 1500.25 sold + 8 received = -1482.25, the last row's quantity in the export.
    EXPECT_DOUBLE_EQ(stockQty(1, 1), -1482.25);
    // Rows follow the document dates, so the sale of 01/03 comes before the receipt of 01/05, and
    // the opening row's empty date is padded with spaces.
    EXPECT_EQ(fileText("成本計算方式.txt"),
              "序號,倉庫名稱,計算來源,單號,單據日期,進項數量,銷項數量,目前數量\r\n"
              "1,主倉庫,期初數量,,        ,10,0,10\r\n"
              "2,主倉庫,銷貨單(－庫存),S1,114/01/03,0,1500.25,-1490.25\r\n"
              "3,主倉庫,進貨單(＋庫存),R1,114/01/05,8,0,-1482.25\r\n");
}

TEST_F(RecalcForm, TheListIsExportedAndPrinted) {
    exec("UPDATE STOCK SET STOCKQTY = 1234.5 WHERE GOODSID = 1 AND STOREID = 1");
    TRECALCFORM* form = open();
    form->btnExeSQL->click();
    boxes_->Clear();
    form->btnText->click();
    EXPECT_EQ(proposed_, "產品庫存及成本明細表.txt");
    EXPECT_EQ(boxes_->Texts(),
              QStringList{"已經將資料轉到" + dir_.path() + "/產品庫存及成本明細表.txt了"});
    // The 不分倉庫量 column shows A001's total over all warehouses, 1234.5 + 0, on both of its
    // warehouse rows.
    EXPECT_EQ(fileText("產品庫存及成本明細表.txt"),
              "倉庫名稱,產品編號,產品名稱,期初數量,期初成本,不分倉庫量,倉庫數量,單位成本\r\n"
              "主倉庫,A001,螺絲,10,5,1234.5,1234.5,0\r\n"
              "分倉,A001,螺絲,0,5,1234.5,0,0\r\n"
              "主倉庫,A002,墊片,1.235,2.5,0,0,0\r\n"
              "主倉庫,C001,膠帶,0,1,0,0,0\r\n");
    // Both paper layouts are built from the same list and written as PDFs.
    for (const char* paper : {"A4", "DOT"}) {
        Report report;
        DataSetReportSource source(form->Query1);
        report.setSource(&source);
        BuildRecalcReport(report, paper, "114/11/05");
        ReportDocument document(report);
        const QString pdf = dir_.path() + "/list-" + paper + ".pdf";
        EXPECT_TRUE(PdfExporter::write(document, pdf));
        if (qEnvironmentVariableIsSet("ZELVAR_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("ZELVAR_KEEP_PDF") + "/recalc-" + paper + ".pdf");
    }
}

}  // namespace

namespace {

// A write refused half way: the rows of the batches before stay, and the controls come back.
TEST_F(RecalcForm, AFailedRunGivesTheControlsBack) {
    exec("UPDATE STOCK SET STOCKQTY = 777");
    TRECALCFORM* form = open();
    form->btnExeSQL->click();
    // Any write whose SQL contains STOCK fails, and the hook is cleared right after the click so
    // that later statements run normally.
    zelvar::db::SetWriteFaultForTesting([](const QString& sql) { return sql.contains("STOCK"); });
    boxes_->Clear();
    form->btnReQTY->click();
    zelvar::db::SetWriteFaultForTesting({});
    EXPECT_EQ(boxes_->Count(), 1);  // the database error, no completion
    EXPECT_NE(boxes_->Texts().value(0), "您所選擇的範圍庫存數量己經重算完成了");
    // Stock stays at 777 and every control is enabled again after the failed run.
    EXPECT_DOUBLE_EQ(stockQty(1, 1), 777);
    for (QWidget* w : std::initializer_list<QWidget*>{form->btnExeSQL, form->btnReQTY,
                                                      form->btnReCost, form->btnPrint,
                                                      form->btnText, form->btnExit, form->DBGrid1})
        EXPECT_TRUE(w->isEnabled());
}

}  // namespace
