// The data grid: editing a row posts it when the row is left, refusals keep the row, column
// events, the "..." button, insert / append / cancel keys, and a million rows opened and scrolled
// without reading them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "typednumbertexts.h"
#include "typing.h"
#include "uidbfixture.h"

namespace {

class GridTest : public UiDbFixture {
  protected:
    void SetUp() override {
        UiDbFixture::SetUp();
        grid = std::make_unique<DBGrid>();
        grid->SetDataSource(source.get());
        grid->AddColumn("GOODSID", "編號", 60).ReadOnly = true;
        grid->AddColumn("GOODSNAME", "產品名稱", 150).ButtonStyle = cbsEllipsis;
        grid->AddColumn("PRICE", "單價", 80).DisplayFormat = "#,##0.00";
        table->Open();
        grid->resize(500, 300);
        grid->show();
        QApplication::setActiveWindow(grid.get());
        grid->setFocus();
    }
    void TearDown() override {
        grid.reset();
        UiDbFixture::TearDown();
    }
    QString cell(int row, int column) {
        return grid->model()->index(row, column).data().toString();
    }
    void editCell(int row, int column, const QString& text) {
        grid->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClick(grid.get(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid.get());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the view commits an editor's Return queued
    }
    std::unique_ptr<DBGrid> grid;
};

TEST_F(GridTest, ShowsColumnsWithTitlesFormatsAndTheCurrentRecord) {
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "產品名稱");
    EXPECT_EQ(cell(1, 1), "橡皮擦");
    EXPECT_EQ(cell(2, 2), "20.00");
    EXPECT_EQ(grid->columnWidth(1), 150);
    table->Last();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    grid->setCurrentIndex(grid->model()->index(0, 1));
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(grid->SelectedField()->FieldName(), "GOODSNAME");
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, EditingACellAndLeavingTheRowPostsIt) {
    editCell(1, 1, "白板擦一二三四五六七八九十一二三四五");  // 36 bytes for a field of 30
    EXPECT_EQ(table->FieldByName("GOODSNAME")->AsString(), "白板擦一二三四五六七八九十一二");
    editCell(1, 1, "白板擦");
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(table->FieldByName("GOODSNAME")->AsString(), "白板擦");
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID=2").toString(), "白板擦");
    EXPECT_EQ(cell(1, 1), "白板擦");
}

TEST_F(GridTest, RefusedPostKeepsTheGridOnTheRecordInEdit) {
    table->BeforePost = [](TDataSet* ds) {
        if (ds->FieldByName("PRICE")->AsFloat() <= 0) {
            MessageBox("單價必須大於零", "Merivo", MB_OK | MB_ICONINFORMATION);
            Abort();
        }
    };
    ScriptedMessageBoxes boxes;
    editCell(0, 2, "0");
    grid->setCurrentIndex(grid->model()->index(2, 2));
    EXPECT_EQ(boxes.Texts(), QStringList{"單價必須大於零"});
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_DOUBLE_EQ(scalar("SELECT PRICE FROM GOODS WHERE GOODSID=1").toDouble(), 10);
}

// Types into whatever has the focus, as a person's keys go: the grid until an editor opens.
void typeKeys(const QString& text) {
    for (QChar c : text) {
        typeText(QApplication::focusWidget(), QString(c));
        QCoreApplication::processEvents();
    }
}

void pressKey(int key) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCoreApplication::processEvents();
}

// Real message boxes, answered with Enter by a person who reads them: the box takes the focus
// as on a desktop, which the scripted boxes do not.
class PersonAtBoxes {
  public:
    PersonAtBoxes() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            texts_ << box->text();
            under_ = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer_.start();
    }
    const QStringList& Texts() const { return texts_; }
    // Until a box has been read and the window under it is active again, as the window manager
    // makes it.
    void WaitForOne() {
        for (int i = 0; i < 100; ++i) {
            if (!texts_.isEmpty() && !QApplication::activeModalWidget()) {
                if (!QApplication::activeWindow() && under_) QApplication::setActiveWindow(under_);
                if (QApplication::activeWindow()) break;
            }
            QTest::qWait(5);
        }
        QCoreApplication::processEvents();
    }

  private:
    QTimer timer_;
    QStringList texts_;
    QPointer<QWidget> under_;
};

TEST_F(GridTest, ANonNumberIsRefusedByItsColumnTitleAndTheKeysAfterItAreKept) {
    PersonAtBoxes boxes;
    grid->setCurrentIndex(grid->model()->index(0, 2));
    typeKeys("abc");
    pressKey(Qt::Key_Return);
    boxes.WaitForOne();
    EXPECT_EQ(boxes.Texts(), QStringList{"「單價」必須是數字，請重新輸入!"});
    EXPECT_DOUBLE_EQ(table->FieldByName("PRICE")->AsFloat(), 10);
    // The editor is still there with what was typed, selected: the next keys replace it.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), "abc");
    typeKeys("12");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_DOUBLE_EQ(table->FieldByName("PRICE")->AsFloat(), 12);
}

// Every text of the one table of typed numbers, in a float column and an integer one: a number
// is written (the integer rounded), anything else is refused by the column's title and the
// record keeps its value.
TEST_F(GridTest, EveryTypedNumberTextIsReadOrRefusedByItsColumnTitle) {
    grid->Column(0)->ReadOnly = false;
    PersonAtBoxes boxes;
    for (const auto& [column, title] : {std::pair{2, "單價"}, std::pair{0, "編號"}}) {
        for (const TypedNumberText& t : TypedNumberTexts()) {
            SCOPED_TRACE(t.typed.toStdString() + " in " + title);
            const QString field = column == 0 ? "GOODSID" : "PRICE";
            grid->setCurrentIndex(grid->model()->index(0, column));
            const double before = table->FieldByName(field)->AsFloat();
            const int shown = boxes.Texts().size();
            editCell(0, column, t.typed);
            if (t.number) {
                const double expected = column == 0 ? std::nearbyint(*t.number) : *t.number;
                EXPECT_DOUBLE_EQ(table->FieldByName(field)->AsFloat(), expected);
                EXPECT_EQ(boxes.Texts().size(), shown);
                table->Post();
            } else {
                boxes.WaitForOne();
                ASSERT_EQ(boxes.Texts().size(), shown + 1);
                EXPECT_EQ(boxes.Texts().last(), NotANumberText(QString::fromUtf8(title)));
                pressKey(Qt::Key_Escape);  // the editor with what was typed
                pressKey(Qt::Key_Escape);  // the edit of the record
                EXPECT_DOUBLE_EQ(table->FieldByName(field)->AsFloat(), before);
            }
            EXPECT_EQ(table->State(), dsBrowse);
        }
    }
}

// A line appended by Down starts where typing starts: the first column that can be typed in, or
// the column the form names, not the column the last line was left in.
TEST_F(GridTest, ALineAppendedByDownStartsInItsEntryColumn) {
    struct Case {
        const char* entryField;
        int leftIn, expected;
    } cases[] = {{"", 2, 1}, {"PRICE", 1, 2}, {"NOSUCH", 2, 1}};
    for (const Case& c : cases) {
        grid->SetEntryField(QString::fromUtf8(c.entryField));
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, c.leftIn));
        QTest::keyClick(grid.get(), Qt::Key_Down);
        ASSERT_EQ(table->State(), dsInsert) << c.entryField;
        EXPECT_EQ(grid->SelectedIndex(), c.expected) << c.entryField;
        EXPECT_EQ(grid->currentIndex().row(), grid->model()->rowCount() - 1) << c.entryField;
        table->Cancel();
    }
}

// Lines are appended at the end and typed there; saved, each sorts to its place by its number
// (here before the rows already there). A save that comes while a price is still in the editor
// (the form's save key) must write it into the line it was typed on.
TEST_F(GridTest, TwoLinesTypedThroughTheGridLandOnTheirOwnRecords) {
    int next = 0;
    table->OnNewRecord = [&](TDataSet* ds) { ds->FieldByName("GOODSID")->SetAsInteger(next--); };
    for (const char* price : {"22", "33"}) {
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 2));
        pressKey(Qt::Key_Down);
        ASSERT_EQ(table->State(), dsInsert);
        grid->SetSelectedIndex(2);  // the new line starts at the name: on to the price
        typeKeys(price);
        table->Post();
        QCoreApplication::processEvents();
    }
    EXPECT_DOUBLE_EQ(scalar("SELECT PRICE FROM GOODS WHERE GOODSID=0").toDouble(), 22);
    EXPECT_DOUBLE_EQ(scalar("SELECT PRICE FROM GOODS WHERE GOODSID=-1").toDouble(), 33);
    EXPECT_DOUBLE_EQ(scalar("SELECT PRICE FROM GOODS WHERE GOODSID=1").toDouble(), 10);
    EXPECT_DOUBLE_EQ(scalar("SELECT PRICE FROM GOODS WHERE GOODSID=2").toDouble(), 5);
    EXPECT_EQ(table->State(), dsBrowse);

    // A price being typed when the form moves to the first line (a hot key) goes with its own
    // line, and the grid follows the move.
    table->Last();
    grid->setCurrentIndex(grid->model()->index(table->RecNo() - 1, 2));
    const int lastId = table->FieldByName("GOODSID")->AsInteger();
    typeKeys("44");
    table->First();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(
        scalar("SELECT PRICE FROM GOODS WHERE GOODSID=" + QString::number(lastId)).toDouble(), 44);
    EXPECT_DOUBLE_EQ(scalar("SELECT PRICE FROM GOODS WHERE GOODSID=1").toDouble(), 10);
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(table->State(), dsBrowse);
}

TEST_F(GridTest, ColumnEventsAndTheEllipsisButton) {
    QStringList log;
    bool refuse = false;
    grid->OnColExit = [&] {
        log << "exit " + grid->SelectedField()->FieldName();
        if (refuse) Abort();
    };
    grid->OnColEnter = [&] { log << "enter " + grid->SelectedField()->FieldName(); };
    grid->OnEditButtonClick = [&] {
        log << "button " + table->FieldByName("GOODSNAME")->AsString();
    };
    grid->setCurrentIndex(grid->model()->index(0, 1));
    log.clear();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    EXPECT_EQ(log, (QStringList{"exit GOODSNAME", "enter PRICE"}));
    refuse = true;
    log.clear();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    EXPECT_EQ(log, QStringList{"exit PRICE"});
    EXPECT_EQ(grid->SelectedIndex(), 2);
    refuse = false;

    grid->setCurrentIndex(grid->model()->index(0, 1));
    log.clear();
    grid->edit(grid->currentIndex());
    auto* button = grid->findChild<QAction*>("EllipsisAction");
    ASSERT_NE(button, nullptr);
    button->trigger();
    QTest::keyClick(grid.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(log, (QStringList{"button 鉛筆", "button 鉛筆"}));
}

TEST_F(GridTest, PickListOffersItsValuesAndWritesTheChoice) {
    grid->Columns()[1].PickList = QStringList{"鉛筆", "鋼筆", "毛筆"};
    grid->Columns()[1].ButtonStyle = cbsAuto;
    grid->setCurrentIndex(grid->model()->index(0, 1));
    grid->edit(grid->currentIndex());
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "鉛筆");
    combo->setCurrentIndex(2);
    grid->setCurrentIndex(grid->model()->index(1, 1));  // leaving the row commits and posts
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID=1").toString(), "毛筆");
}

TEST_F(GridTest, InsertAppendAndCancelKeys) {
    grid->setCurrentIndex(grid->model()->index(2, 1));
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(table->State(), dsInsert);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    QTest::keyClick(grid.get(), Qt::Key_Escape);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(grid->model()->rowCount(), 3);

    table->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("GOODSID")->SetAsInteger(9); };
    QTest::keyClick(grid.get(), Qt::Key_Insert);
    EXPECT_EQ(table->State(), dsInsert);
    editCell(grid->currentIndex().row(), 1, "圓規");
    table->Post();
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID=9").toString(), "圓規");
    EXPECT_EQ(grid->model()->rowCount(), 4);
    table->Delete();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), table->RecNo() - 1);
}

TEST_F(GridTest, ReadOnlyGridAndAutoEditOffRefuseEditing) {
    grid->SetReadOnly(true);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);
    QTest::keyClick(grid.get(), Qt::Key_Insert);
    EXPECT_EQ(table->State(), dsBrowse);
    grid->SetReadOnly(false);
    source->SetAutoEdit(false);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);
    table->Edit();
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, ColumnLayoutRoundTrips) {
    grid->setColumnWidth(2, 111);
    const QString layout = grid->ColumnsLayout();
    EXPECT_EQ(layout, "GOODSID,60,1;GOODSNAME,150,1;PRICE,111,1");
    grid->SetColumnsLayout("PRICE,90,1;GOODSID,40,0");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "單價");
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_EQ(grid->columnWidth(0), 90);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "產品名稱");
}

// How fast is bench/ui (grid_1m); here that the rows are right all the way down.
TEST_F(GridTest, AMillionRowsOpenAndScrollToTheEnd) {
    grid.reset();
    table->Close();
    exec("CREATE TABLE DIGITS (D INTEGER)");
    for (int d = 0; d < 10; ++d) exec(QString("INSERT INTO DIGITS (D) VALUES (%1)").arg(d));
    exec("CREATE TABLE BIG (ID INTEGER, NAME CHAR(20), PRIMARY KEY (ID))");
    exec(
        "INSERT INTO BIG (ID, NAME) SELECT a.D + 10*b.D + 100*c.D + 1000*d.D + 10000*e.D + "
        "100000*f.D, 'N' FROM DIGITS a, DIGITS b, DIGITS c, DIGITS d, DIGITS e, DIGITS f");
    TTable big;
    big.SetDatabaseName("ZELVAR");
    big.SetTableName("BIG");
    TDataSource bigSource(&big);
    DBGrid view;
    view.resize(600, 400);
    view.SetDataSource(&bigSource);

    big.Open();
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.model()->rowCount(), 1000000);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    view.setCurrentIndex(view.model()->index(999999, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(big.FieldByName("ID")->AsInteger(), 999999);
    view.setCurrentIndex(view.model()->index(500000, 0));
    EXPECT_EQ(big.FieldByName("ID")->AsInteger(), 500000);
}

}  // namespace
