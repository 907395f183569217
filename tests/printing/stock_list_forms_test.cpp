// The stock list forms driven as a user drives them: the menu items open them, the goods list
// queries, switches a column, keeps its fonts and exports its grid, the unsold goods print, and
// the ledger form refuses, builds, prints and exports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "core/reportset.h"
#include "listsfixture.h"
#include "mainformfixture.h"
#include "platform/report/reportdocument.h"
#include "platform/report/textexporter.h"
#include "platform/text/big5.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "printing/lists/listpickers.h"
#include "printing/lists/qpb10form.h"
#include "printing/lists/qpb1form.h"
#include "printing/lists/qpb4form.h"
#include "printing/printingforms.h"
#include "reports/sheetoutput.h"

namespace {

using ListMenu = MainFormFixture;

TEST_F(ListMenu, TheListItemsOpenTheirForms) {
    // The printing forms are registered first, so the menu items have forms to open.
    RegisterPrintingForms();
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    // Each menu item is paired with the form name it must bring up.
    const struct {
        const char *item, *form;
    } items[] = {{"miStockRpt", "QPB1FORM"},
                 {"miUnsalableRpt", "QPB4FORM"},
                 {"miSaleSysList", "QPB10FORM"},
                 {"miFacCusLabel", "QPA3FORM"},
                 {"PrintShare", "CustPrint"}};
    QStringList forms;
    for (const auto& c : items) {
        SCOPED_TRACE(c.item);
        // Each item goes through clickTwice, which must return the named form; the form must also
        // be maximized.
        TForm* form = clickTwice(c.item, c.form);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->WindowState(), wsMaximized);
        forms << c.form;
    }
    closeForms(forms);
}

// Four stock rows are seeded: goods 1, 2 and 3 in warehouse 1 with quantities 3, 2 and 1, and
// goods 1 in warehouse 2 with 100. Goods 1 also gets buyer 7 and a last sale of 089/03/15.
class ListForms : public ListsFixture {
  protected:
    void SetUp() override {
        ListsFixture::SetUp();
        stock(1, 1, 0, 3, {{"BUYER", 7}, {"OUTDATE", "089/03/15"}, {"STOCKRENUM", 3}});
        stock(1, 2, 0, 2, {{"STOCKRENUM", 2}});
        stock(1, 3, 0, 1);
        stock(2, 1, 0, 100);
        // Each previewed report is turned into text and collected in previews_, instead of being
        // shown, so tests can read what would have been printed.
        SheetOutput::PreviewHook = [this](ReportDocument& d) {
            previews_ << TextExporter::toText(d);
        };
    }
    void TearDown() override {
        // The hooks are static, so each one is cleared here or it would reach the next test.
        SheetOutput::PreviewHook = nullptr;
        SheetOutput::SaveNameHook = nullptr;
        StockListForm::FontChooser = nullptr;
        ListPickerHook = nullptr;
        ListsFixture::TearDown();
    }
    QString read(const QString& file) {
        QFile f(file);
        // The file is decoded from Big5. A file that cannot be opened reads as an empty string.
        return f.open(QIODevice::ReadOnly) ? big5::decode(f.readAll()) : QString();
    }
    QStringList previews_;
};

TEST_F(ListForms, GoodsListQueriesTotalsSwitchesAColumnAndExportsTheGrid) {
    ScriptedMessageBoxes boxes;
    TQPB1FORM form;
    EXPECT_EQ(form.TitleEdit->text(), QStringLiteral("【庫存產品資料表】V2.0"));
    EXPECT_FALSE(form.SaveSettingsButton->isEnabled());
    // Exporting first runs the query.
    const QString file = dir_.path() + "/list.txt";
    // The hook supplies the file name, so no save dialog is shown.
    SheetOutput::SaveNameHook = [&] { return file; };
    form.TextButton->click();
    // Two rows show, because goods 3 is left out. The total is 3 × 10 + 2 × 20.5 = 71.
    ASSERT_EQ(form.Grids[0]->rowCount(), 2);
    EXPECT_EQ(form.Totals->text(), QStringLiteral("金額總計  71"));
    const QStringList written = read(file).split("\r\n");
    EXPECT_EQ(written.value(0), "產品編號,產品名稱,類別,規格,庫存量,成本,金額,存放位置");
    EXPECT_EQ(written.value(1), "G1,綠茶 大,飲料,600ml,3,10,30,");
    EXPECT_EQ(boxes.Texts().value(0), "已經將資料轉到" + file + "了");

    // Column 3 switches to choice 7. Its header becomes 倉管採購, and G1's cell shows the buyer name
    // stored for buyer 7.
    form.SwitchColumn(3, 7);  // 倉管採購
    EXPECT_EQ(form.Grids[0]->horizontalHeaderItem(3)->text(), QStringLiteral("倉管採購"));
    EXPECT_EQ(form.Grids[0]->item(0, 3)->text(), QStringLiteral("王採購"));

    form.PrintButton->click();
    ASSERT_EQ(previews_.size(), 1);
    EXPECT_TRUE(previews_[0].contains("合計庫存金額：71"));
    EXPECT_TRUE(previews_[0].contains("王採購"));
    // Printing is expected to leave these two files in the working directory.
    EXPECT_TRUE(QFile::exists("textsql.txt"));
    EXPECT_TRUE(QFile::exists("qpb10.txt"));

    // The count sheet is the other report of the same conditions.
    form.Conditions->setIndex("REPORT", 1);
    form.PrintButton->click();
    ASSERT_EQ(previews_.size(), 2);
    EXPECT_TRUE(previews_[1].contains("庫存產品盤點單"));
}

TEST_F(ListForms, AColumnsFontIsKeptByTheSaveButton) {
    // A group without a size gives its title 10 points and its cells 8.
    SaveReportSetText(*db_, "B1", 4, QString());
    {
        TQPB1FORM form;
        EXPECT_EQ(form.ColumnFonts[0].pointSize(), 10);
        EXPECT_EQ(form.CellFonts[0].pointSize(), 8);
        EXPECT_EQ(form.ColumnFonts[1].pointSize(), 9);
    }
    TQPB1FORM form;
    // The hook replaces the font dialog. It changes the font in place, and returning true accepts
    // the change.
    StockListForm::FontChooser = [](QFont& f) {
        f.setFamily(QStringLiteral("標楷體"));
        f.setPointSize(12);
        f.setBold(true);
        return true;
    };
    form.ChooseColumnFont(1);
    // A font change alone is enough to enable saving.
    EXPECT_TRUE(form.SaveSettingsButton->isEnabled());
    form.TitleEdit->setText(QStringLiteral("新標題"));
    form.SaveSettingsClick();
    // Saving disables the button again and writes the title and font into the B1 report settings.
    EXPECT_FALSE(form.SaveSettingsButton->isEnabled());
    EXPECT_EQ(ReportSetText(*db_, "B1", 2), QStringLiteral("新標題"));
    EXPECT_EQ(ReportSetText(*db_, "B1", 7), QStringLiteral("標楷體"));
    EXPECT_EQ(ReportSetText(*db_, "B1", 8), "12");
    EXPECT_EQ(ReportSetText(*db_, "B1", 10), "1000");
    // A fresh form reads the saved font and title back.
    TQPB1FORM again;
    EXPECT_EQ(again.ColumnFonts[1].family(), QStringLiteral("標楷體"));
    EXPECT_EQ(again.TitleEdit->text(), QStringLiteral("新標題"));
}

TEST_F(ListForms, UnsoldGoodsPrintTheirDelayAndClearTheirConditions) {
    TQPB4FORM form;
    // Every picker is answered at once: the place picker with "B架", any other with "G2", and both
    // with id 2.
    ListPickerHook = [](ListPicker kind, Picked& p) {
        p.shown = kind == ListPicker::Place ? QStringLiteral("B架") : QStringLiteral("G2");
        p.id = 2;
        return true;
    };
    form.findChild<QPushButton*>("GOODSNO0Pick")->click();
    EXPECT_EQ(form.Conditions->text("GOODSNO", 0), "G2");
    form.ClearClick();
    EXPECT_EQ(form.Conditions->text("GOODSNO", 0), QString());
    {
        ScriptedMessageBoxes boxes;
        // Three malformed ROC dates are tried: a blank year, month 13 and 30 February. Each is
        // refused with its own message and no query runs.
        for (const char* bad : {"  /01/  ", "089/13/01", "089/02/30"}) {
            form.Conditions->setText("SINCE", bad);
            form.QueryButton->click();
        }
        EXPECT_EQ(boxes.Count(), 3);
        EXPECT_TRUE(boxes.Texts().value(1).endsWith(QStringLiteral("是無效的民國日期")));
        EXPECT_FALSE(form.Queried());
        // An empty since date places no date limit on the query.
        form.Conditions->setText("SINCE", QString());
    }
    form.QueryButton->click();
    ASSERT_EQ(form.Grids[0]->rowCount(), 2);
    // Column 4 holds the delay in days since G1's last sale.
    EXPECT_EQ(form.Grids[0]->item(0, 4)->text(), "55");
    EXPECT_EQ(form.Totals->text(), QStringLiteral("累計總成本  71"));
    form.PrintButton->click();
    ASSERT_EQ(previews_.size(), 1);
    // The sheet names its file B4 and leaves out the 售價 column.
    EXPECT_TRUE(previews_[0].contains("檔案名稱：B4"));
    EXPECT_FALSE(previews_[0].contains(QStringLiteral("售價")));
}

TEST_F(ListForms, LedgerFormRefusesThenBuildsPrintsAndExports) {
    ScriptedMessageBoxes boxes;
    // A kind 1 movement of 5 on the first day of the period is what the ledger will list.
    movement(1, "I1", "089/02/01", 5);
    TQPB10FORM form;
    // The conditions and the goods names beside them stand in their captioned group.
    auto* group = qobject_cast<QGroupBox*>(form.Conditions->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("查詢‧列印條件"));
    EXPECT_TRUE(group->isAncestorOf(form.FromName));
    // The goods boxes must open only the goods picker, which fills the code and the name shown
    // beside it.
    ListPickerHook = [&](ListPicker kind, Picked& p) {
        EXPECT_EQ(kind, ListPicker::Goods);
        p.shown = "G1";
        p.name = QStringLiteral("綠茶,大");
        return true;
    };
    // Double-clicking the from-goods box opens the picker.
    QTest::mouseDClick(form.Conditions->control("GOODS", 0), Qt::LeftButton);
    EXPECT_EQ(form.Conditions->text("GOODS", 0), "G1");
    EXPECT_EQ(form.FromName->text(), QStringLiteral("綠茶,大"));
    form.RunButton->click();
    // With the month boxes empty the run is refused and nothing is previewed.
    EXPECT_EQ(boxes.Texts(), QStringList{"請輸入月份!"});
    EXPECT_TRUE(previews_.isEmpty());

    form.Conditions->setText("MONTH", "089/02", 0);
    form.Conditions->setText("MONTH", "089/02", 1);
    form.RunButton->click();
    ASSERT_EQ(previews_.size(), 1);
    EXPECT_TRUE(previews_[0].contains("期末存量"));
    EXPECT_TRUE(previews_[0].contains("I1"));
    // B10TEMP holds 5 rows: an opening and a closing for each of the two warehouses holding G1,
    // plus the I1 line.
    EXPECT_EQ(count("B10TEMP"), 5);  // two warehouses' openings and closings

    // The monthly kind resets the from-month, hides the to-month box and shows a second goods box
    // for a range.
    form.ChooseKind(StockReportKind::Monthly);
    EXPECT_EQ(form.Conditions->text("MONTH", 0), "089/05");
    EXPECT_FALSE(form.Conditions->control("MONTH", 1)->isVisibleTo(&form));
    EXPECT_TRUE(form.Conditions->control("GOODS", 1)->isVisibleTo(&form));
    form.Conditions->setText("GOODS", "G3", 1);
    const QString file = dir_.path() + "/month.XLS";
    SheetOutput::SaveNameHook = [&] { return file; };
    // Saving builds B13TEMP with one row for each of the three goods from G1 to G3 and writes the
    // sheet to the hooked file.
    form.SaveClick();
    EXPECT_EQ(count("B13TEMP"), 3);
    EXPECT_TRUE(read(file).contains("【進產銷存月報表】"));
}

}  // namespace
