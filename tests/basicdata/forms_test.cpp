// The forms as a user drives them: typing into the goods form and saving from its navigator, the
// goods list, and the code-table forms' record label, continuous adding, empty grade rows and
// delete refusals.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "basicdata/buyerform.h"
#include "basicdata/cfclassform.h"
#include "basicdata/chphraseform.h"
#include "basicdata/goodsform.h"
#include "basicdata/goodsrptform.h"
#include "basicdata/goodtypeform.h"
#include "basicdata/phraseform.h"
#include "basicdata/salesform.h"
#include "basicdatafixture.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/maskeditw.h"
#include "platform/db/dataset/abort.h"
#include "platform/report/pdfexporter.h"
#include "platform/report/reportdocument.h"
#include "platform/report/textexporter.h"
#include "platform/ui/application.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbnavigator.h"

namespace {

class FormsTest : public BasicDataFixture {
  protected:
    template <class T>
    T* open() {
        // Showing the form, activating it and processing events gets its widgets live before any
        // keys are sent.
        T* form = CreateForm<T>();
        form->show();
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
        return form;
    }
    static DBEdit* edit(TForm* form, const char* field) {
        // Data edits are found by object name, "DBEdit" followed by the field name.
        return form->findChild<DBEdit*>(QStringLiteral("DBEdit") + QString::fromLatin1(field));
    }
    // A navigator click as the user's, through the application's handler path.
    static void click(DBNavigator* nav, TNavigateBtn button) {
        // Guard handles an EAbort from a refused post the way the application does. The test
        // therefore continues, and it can check the message boxes and the table state afterwards.
        Application::Guard([&] { nav->BtnClick(button); });
    }
    static void type(QWidget* w, const QString& text) {
        w->setFocus();
        QTest::keyClicks(w, text);
    }
};

TEST_F(FormsTest, TypedGoodsIsSavedAsBarCodeWithItsStockRow) {
    // With GoodsNo_Is_BarCode set to 'Y', a typed number is saved as both GOODSNO and BARCODE.
    // 400638133393 becomes 4006381333931, and a stock row is created in store 1.
    exec("UPDATE SYSTEMS SET GoodsNo_Is_BarCode = 'Y', STOREID = 1");
    exec("UPDATE GOODS SET GOODSCOST = 12.5");
    auto* form = open<TGOODSFORM>();
    EXPECT_EQ(form->CostLabel->text(), "合計成本：12.5");  // shown from the first goods on
    // The goods number can be edited only while inserting.
    EXPECT_TRUE(form->GoodsNoEdit->ReadOnly());
    click(form->DBNavigator1, nbInsert);
    EXPECT_FALSE(form->GoodsNoEdit->ReadOnly());
    type(form->GoodsNoEdit, "400638133393");
    type(edit(form, "GOODSNAME"), "O'Brien pen");
    click(form->DBNavigator1, nbPost);
    EXPECT_EQ(form->Table1.State(), dsBrowse);
    EXPECT_EQ(scalar("SELECT BARCODE FROM GOODS WHERE GOODSNO = '4006381333931'").toString(),
              "4006381333931");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK S JOIN GOODS G ON S.GOODSID = G.GOODSID "
                     "WHERE G.GOODSNO = '4006381333931' AND S.STOREID = 1")
                  .toInt(),
              1);
    EXPECT_TRUE(form->GoodsNoEdit->ReadOnly());
    EXPECT_EQ(form->TypeLabel->text(), "一般產品");

    // Eleven digits: refused with the message, the row stays in insert.
    ScriptedMessageBoxes boxes;
    click(form->DBNavigator1, nbInsert);
    type(form->GoodsNoEdit, "40063813339");
    // Eleven digits are refused. The number must be twelve digits before the thirteenth is added.
    click(form->DBNavigator1, nbPost);
    EXPECT_EQ(boxes.Texts(), QStringList{"產品編號須為12碼數字 !"});
    EXPECT_EQ(form->Table1.State(), dsInsert);
    click(form->DBNavigator1, nbCancel);
    // Only the fixture's goods and the one saved above remain.
    EXPECT_EQ(count("GOODS"), 2);
    form->Free();
}

TEST_F(FormsTest, GoodsListHasOneGroupPerGoodsWithItsStockSum) {
    exec("INSERT INTO STORE (STOREID, STORENO, STORENAME) VALUES (2, '002', '二倉')");
    exec("INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY) VALUES (2, 1, 5)");
    exec("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME) VALUES (2, 'B1', '無庫存')");
    auto* report = CreateForm<TGoodsRptForm>();
    const QString text = TextExporter::toText(report->Prepare());
    // There is one summary line for the single goods that has stock. The goods without stock is
    // left out, and both warehouses appear with their sum.
    EXPECT_EQ(text.count(QStringLiteral("總庫存量：")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("主倉庫"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("二倉"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("25"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("無庫存"))) << text.toStdString();
    QString error;
    ASSERT_TRUE(PdfExporter::write(report->Prepare(), dir_.path() + "/goods.pdf", &error))
        << error.toStdString();
    QFile pdf(dir_.path() + "/goods.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A written PDF starts with its "%PDF-" header.
    EXPECT_EQ(pdf.read(5), "%PDF-");
    report->Free();
}

TEST_F(FormsTest, GradeFormAddsContinuouslyAndDropsAnEmptyRow) {
    auto* form = open<TCFCLASSFORM>();
    // The label shows the current position over the total; the fixture has 9 grades.
    EXPECT_EQ(form->RecordLabel->text(), "目前筆數/所有筆數：1/9");
    form->ContinuousAdd->setChecked(true);
    click(form->DBNavigator1, nbInsert);
    type(edit(form, "CLASSNO"), "Z");
    type(edit(form, "CLASSNAME"), "NEW");
    // With continuous adding on, Return in the last edit saves the row and opens the next empty
    // row at once.
    QTest::keyClick(edit(form, "CLASSNAME"), Qt::Key_Return);
    EXPECT_EQ(count("CFCLASS"), 10);
    EXPECT_EQ(form->Table1.State(), dsInsert);  // the next empty row is open
    // An untouched new row is dropped on post instead of being refused or saved.
    click(form->DBNavigator1, nbPost);          // left empty: dropped without a message
    EXPECT_EQ(form->Table1.State(), dsBrowse);
    EXPECT_EQ(count("CFCLASS"), 10);
    form->Free();
}

TEST_F(FormsTest, KeeperFormAddsContinuouslyWithIdsFromOne) {
    auto* form = open<TBUYERFORM>();
    ASSERT_TRUE(form->ContinuousAdd);
    form->ContinuousAdd->setChecked(true);
    click(form->DBNavigator1, nbInsert);
    for (const char* name : {"O'Brien", "Lin"}) {
        type(edit(form, "NAMEA"), QString::fromUtf8(name));
        QTest::keyClick(edit(form, "NAMEA"), Qt::Key_Return);
        EXPECT_EQ(form->Table1.State(), dsInsert);  // the next row is open at once
    }
    click(form->DBNavigator1, nbCancel);
    // Ids are drawn from 1 in the order the rows were saved, and O'Brien's quote is stored as
    // typed.
    EXPECT_EQ(scalar("SELECT BUYERID FROM BUYER WHERE NAMEA = 'O''Brien'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT BUYERID FROM BUYER WHERE NAMEA = 'Lin'").toInt(), 2);
    EXPECT_EQ(count("BUYER"), 2);
    form->Free();
}

TEST_F(FormsTest, CategoryFormProposesTheNextIdAndRefusesADeleteInUse) {
    exec("INSERT INTO PHRASE01 (TypeID, TYPEA) VALUES (7, '文具')");
    exec("UPDATE GOODS SET TypeID = 7");
    auto* form = open<TGoodTypeForm>();
    click(form->DBNavigator1, nbInsert);
    // On insert the form proposes the highest TypeID plus one, 7 + 1 = 8, in an enabled edit.
    EXPECT_EQ(form->TypeIdEdit->text(), "8");
    EXPECT_TRUE(form->TypeIdEdit->isEnabled());
    type(edit(form, "TYPEA"), "O'Brien");
    click(form->DBNavigator1, nbPost);
    EXPECT_EQ(scalar("SELECT TYPEA FROM PHRASE01 WHERE TypeID = 8").toString(), "O'Brien");

    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(form->Table1.Locate("TypeID", 7));
    // Category 7 is used by GOODS. The delete shows the in-use message and removes nothing.
    click(form->DBNavigator1, nbDelete);
    EXPECT_EQ(boxes.Texts(), QStringList{"這個的類別代號在產品檔己經使用了,不得刪除!!"});
    EXPECT_EQ(count("PHRASE01"), 2);
    form->Free();
}

TEST_F(FormsTest, SalespersonUsedByACustomerIsNotDeleted) {
    exec("INSERT INTO CUSFAC (CUSFACID, CUSFACNO, SALESID) VALUES (1, 'C001', 1)");
    auto* form = open<TSALESFORM>();
    ScriptedMessageBoxes boxes;
    // The delete check names the customer that uses salesperson 1. The guard catches the abort and
    // the row stays.
    click(form->DBNavigator1, nbDelete);
    EXPECT_EQ(boxes.Texts(),
              QStringList{"此業務員在(客戶檔)客戶編號為：C001有使用到,不得刪除！！"});
    EXPECT_EQ(count("SALES"), 1);

    // A new salesperson gets the next id, shown while typed and drawn again on save.
    click(form->DBNavigator1, nbInsert);
    // The next id, 2, is shown as soon as the insert starts. Return saves it with that id.
    EXPECT_EQ(edit(form, "SALESID")->text(), "2");
    type(form->NameEdit, "O'Brien");
    QTest::keyClick(form->NameEdit, Qt::Key_Return);
    EXPECT_EQ(scalar("SELECT SALESID FROM SALES WHERE NAMEA = 'O''Brien'").toInt(), 2);
    form->Free();
}

TEST_F(FormsTest, PhrasePickerMaintenanceListsAndBatchDeletesThenRequeries) {
    const char* rows[][2] = {{"送貨到府", "105/12/31"},
                             {"送貨上門", "106/01/02"},
                             {"送件", "99/12/31"},
                             {"自取", "100/01/01"}};
    for (auto& r : rows)
        exec("INSERT INTO PHRASE02 (REMARK, LASTDATE) VALUES (:R, :D)",
             {{"R", QString::fromUtf8(r[0])}, {"D", QString::fromUtf8(r[1])}});
    TTable shared;
    openTable(shared, "PHRASE02");
    TQuery typed;
    typed.SetDatabaseName(AliasConfig::BaseAlias());
    // typed stands for the picker's list and shared for the table the maintenance form edits. The
    // % value lists every phrase.
    typed.SQL().Add("SELECT * FROM PHRASE02 WHERE REMARK LIKE :REMARK ORDER BY REMARK");
    typed.ParamByName("REMARK")->SetAsString("%");
    typed.Open();
    auto* picker = CreateForm<TCHPHRASEFORM>();
    picker->DataSource1.SetDataSet(&typed);
    picker->DataSource2.SetDataSet(&shared);
    EXPECT_EQ(picker->Caption(), "片語選擇");
    EXPECT_FALSE(picker->Chosen);

    // In the maintenance form: a phrase added on the first tab, then the prefix and date list
    // and the batch delete takes exactly the listed rows.
    int listed = -1;
    bool deleteBeforeQuery = true;
    // ManageBtn runs the maintenance form modally. This timer fires inside that modal loop and
    // drives the form until ExitBtn closes it.
    QTimer::singleShot(0, [&] {
        auto* m = qobject_cast<TPHRASEForm*>(TForm::FindForm("PHRASEForm"));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Caption(), "片語管理");
        // The delete button stays disabled until a query has listed rows.
        deleteBeforeQuery = m->DeleteBtn->isEnabled();
        // The phrase added on the first tab has no date, so the date condition leaves it out of
        // the listing.
        shared.Append();
        shared.FieldByName("REMARK")->SetAsString("送新片語");
        shared.Post();
        m->Edit1->setText("送");
        m->MaskEdit1->SetText("105/12/31");
        m->QueryBtn->click();
        EXPECT_EQ(m->PageControl1->currentIndex(), 1);
        listed = m->Query1.RecordCount();
        ASSERT_TRUE(m->DeleteBtn->isEnabled());
        // Deleting the listed rows removes 送貨到府 only.
        m->DeleteBtn->click();
        m->ExitBtn->click();
    });
    picker->ManageBtn->click();
    EXPECT_FALSE(deleteBeforeQuery);
    EXPECT_EQ(listed, 1);  // 送貨到府; 99/12/31 sorts after 105/12/31, a new phrase has no date
    QStringList left;
    // After the maintenance form closes, the picker's list is requeried and shows the new phrase
    // without the deleted one.
    for (typed.First(); !typed.Eof(); typed.Next()) left << typed.FieldByName("REMARK")->AsString();
    EXPECT_EQ(left, (QStringList{"自取", "送件", "送新片語", "送貨上門"}));

    // Enter in the grid chooses the phrase the list stands on.
    picker->show();
    ASSERT_TRUE(typed.Locate("REMARK", "送件"));
    // Return in the grid marks the picker chosen on the current row.
    QTest::keyClick(picker->DBGrid1, Qt::Key_Return);
    EXPECT_TRUE(picker->Chosen);
    EXPECT_EQ(typed.FieldByName("REMARK")->AsString(), "送件");
    picker->Free();
}

}  // namespace

// "修改圖片" on the goods form: the file becomes the goods' picture, a second file replaces it,
// an unreadable name changes nothing.
TEST_F(FormsTest, GoodsPictureIsAddedThenReplacedFromAFile) {
    QTemporaryDir dir;
    // file writes the given bytes to a file in the temporary directory and returns its path.
    const auto file = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    auto* form = open<TGOODSFORM>();
    const int id = form->Table1.FieldByName("GOODSID")->AsInteger();
    const auto stored = [&] {
        // The picture is stored in PIC1 under the goods' own GOODSID.
        return scalar("SELECT PIC FROM PIC1 WHERE PICID = :ID", {{"ID", id}}).toByteArray();
    };
    form->LoadPictureClick(file("a.bmp", "BM-first"));
    EXPECT_EQ(stored(), QByteArray("BM-first"));
    form->LoadPictureClick(file("b.bmp", "BM-second"));
    EXPECT_EQ(stored(), QByteArray("BM-second"));
    // A file that cannot be read leaves the stored picture as it was. Each goods keeps a single
    // PIC1 row.
    form->LoadPictureClick(dir.filePath("missing.bmp"));
    EXPECT_EQ(stored(), QByteArray("BM-second"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PIC1").toInt(), 1);
    form->Free();
}

// Typing the opening quantity of a stock row whose book quantity is 0 fills the book quantity
// too; a row with stock keeps it.
TEST_F(FormsTest, OpeningQuantityTypedOnTheStockPageFillsAnEmptyBookQuantity) {
    auto* form = open<TGOODSFORM>();
    ASSERT_FALSE(form->Table3.IsEmpty());
    // Setting STARTQTY copies it into STOCKQTY only when STOCKQTY is 0. A book quantity of 0 with
    // opening 7 gives 7, while 20 with opening 9 stays 20.
    const struct { double book, opening, expected; } cases[] = {{0, 7, 7}, {20, 9, 20}};
    for (const auto& c : cases) {
        form->Table3.Edit();
        form->Table3.SetFieldValue("STOCKQTY", c.book);
        form->Table3.SetFieldValue("STARTQTY", c.opening);
        EXPECT_EQ(form->Table3.FieldValue("STOCKQTY").toDouble(), c.expected) << c.book;
        // Cancel discards the change, so the next case edits the same unchanged stock row.
        form->Table3.Cancel();
    }
    form->Free();
}
