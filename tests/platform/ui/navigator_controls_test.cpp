// The navigator's buttons follow the dataset and the form's switches; the other bound controls
// show their field and write it through an edit of the record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "platform/db/dataset/field.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/dbradiogroup.h"
#include "platform/ui/dbtext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "typing.h"
#include "uidbfixture.h"

namespace {

using NavigatorTest = UiDbFixture;

// Letter i stands for button i of TNavigateBtn. The letters are joined in that order, so "NLIDER"
// reads as six enabled buttons and "" means none.
QString enabledButtons(const DBNavigator& nav) {
    static const char* names[] = {"F", "P", "N", "L", "I", "D", "E", "S", "C", "R"};
    QString out;
    for (int i = 0; i < 10; ++i)
        if (nav.ButtonEnabled(static_cast<TNavigateBtn>(i))) out += names[i];
    return out;
}

TEST_F(NavigatorTest, ButtonsFollowTheStateAndTheFormsSwitches) {
    DBNavigator nav;
    nav.SetDataSource(source.get());
    // While the dataset is closed, no button is enabled.
    EXPECT_EQ(enabledButtons(nav), "");
    table->Open();
    // On the first record the first two buttons are off and the rest are on, except the two that
    // act only while editing (S, C).
    EXPECT_EQ(enabledButtons(nav), "NLIDER");  // on the first record
    table->Last();
    // On the last record the pattern turns around: F and P come on, and N and L go off.
    EXPECT_EQ(enabledButtons(nav), "FPIDER");
    table->Edit();
    // In edit state S and C come on, while E and R go off.
    EXPECT_EQ(enabledButtons(nav), "FPNLIDSC");
    table->Cancel();
    nav.SetButtonEnabled(nbDelete, false);
    nav.SetButtonEnabled(nbInsert, false);
    table->Edit();
    table->Cancel();
    EXPECT_EQ(enabledButtons(nav), "FPER");
    table->Close();
    table->SetReadOnly(true);
    table->Open();
    // A read-only table loses I, D and E even on the first record, leaving only N, L and R.
    EXPECT_EQ(enabledButtons(nav), "NLR");
}

TEST_F(NavigatorTest, ClicksActOnTheDatasetAndDeleteAsksWhenConfigured) {
    DBNavigator nav;
    nav.SetDataSource(source.get());
    // Hints are given in button order, so the eighth one, "確定(F12)", goes to nbPost.
    nav.SetHints({"第一筆(Ctrl+F)", "上一筆(Ctrl+P)", "下一筆(Ctrl+N)", "尾筆(Ctrl+L)", "新增(F8)",
                  "刪除", "編輯", "確定(F12)", "取消", "更新"});
    EXPECT_EQ(nav.Button(nbPost)->toolTip(), "確定(F12)");
    table->Open();
    QStringList log;
    nav.BeforeAction = [&](TNavigateBtn b) { log << QString("before %1").arg(b); };
    nav.OnClick = [&](TNavigateBtn b) { log << QString("click %1").arg(b); };
    nav.Button(nbNext)->click();
    EXPECT_EQ(table->FieldByName("GOODSID")->AsInteger(), 2);
    // BeforeAction runs before the move and OnClick after it. Each receives the button as its enum
    // value, which is 2 for nbNext here.
    EXPECT_EQ(log, (QStringList{"before 2", "click 2"}));

    // The scripted answers are used in order: the first delete is answered Cancel and the second
    // OK.
    ScriptedMessageBoxes boxes({IDCANCEL, IDOK});
    nav.Button(nbDelete)->click();
    // The cancelled delete leaves all three rows in place.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 3);
    nav.Button(nbDelete)->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 2);
    EXPECT_EQ(boxes.Count(), 2);
    nav.SetConfirmDelete(false);
    nav.Button(nbDelete)->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 1);
    // With confirmation off the row goes without a box, so the box count stays at 2.
    EXPECT_EQ(boxes.Count(), 2);

    // Only the listed buttons stay visible.
    nav.SetVisibleButtons({nbDelete});
    EXPECT_FALSE(nav.ButtonVisible(nbFirst));
    EXPECT_TRUE(nav.ButtonVisible(nbDelete));
}

TEST_F(NavigatorTest, CheckBoxComboRadioAndTextWriteTheirField) {
    table->Open();
    DBCheckBox stop;
    stop.SetDataSource(source.get());
    stop.SetDataField("STOPMARK");
    DBComboBox type;
    type.SetDataSource(source.get());
    type.SetDataField("GOODSTYPE");
    // The combo's items are the field values themselves. The radio group instead pairs captions
    // with values by index: 一般 gives N and 組合 gives B.
    type.SetItems({"N", "B", "S", "G"});
    DBRadioGroup kind;
    kind.SetItems({"一般", "組合"});
    kind.SetValues({"N", "B"});
    kind.SetDataSource(source.get());
    kind.SetDataField("GOODSTYPE");
    DBText name;
    name.SetDataSource(source.get());
    name.SetDataField("GOODSNAME");

    EXPECT_FALSE(stop.isChecked());
    // The first record's GOODSTYPE is 'N'.
    EXPECT_EQ(type.currentText(), "N");
    // A choice made in browse state survives the edit it starts.
    kind.findChildren<QRadioButton*>()[1]->click();
    // The click puts the table into edit through AutoEdit and writes the second value, "B".
    EXPECT_EQ(table->FieldByName("GOODSTYPE")->AsString(), "B");
    table->Cancel();
    // Cancel restores the stored "N", and the radio group follows it.
    EXPECT_EQ(kind.Value(), "N");
    EXPECT_EQ(name.text(), "鉛筆");

    stop.click();
    EXPECT_EQ(table->State(), dsEdit);
    // A checked box writes the text "True" into the string field STOPMARK.
    EXPECT_EQ(table->FieldByName("STOPMARK")->AsString(), "True");
    kind.findChildren<QRadioButton*>()[1]->click();
    EXPECT_EQ(table->FieldByName("GOODSTYPE")->AsString(), "B");
    EXPECT_EQ(type.currentText(), "B");  // the other control on the field follows
    type.setCurrentIndex(3);
    // setCurrentIndex alone does not emit activated, and the write is tied to activated, so the
    // signal is emitted by hand as a user's pick would emit it.
    emit type.activated(3);
    EXPECT_EQ(table->FieldByName("GOODSTYPE")->AsString(), "G");
    // A field value that matches none of the group's values leaves no button selected.
    EXPECT_EQ(kind.ItemIndex(), -1);  // "G" is none of its values
    table->Post();
    // The posted row joins "True" and "G" into "TrueG".
    EXPECT_EQ(scalar("SELECT STOPMARK || GOODSTYPE FROM GOODS WHERE GOODSID=1").toString(),
              "TrueG");

    // Without AutoEdit in browse state a click changes nothing.
    source->SetAutoEdit(false);
    stop.click();
    // The click neither starts an edit nor changes the box, which still shows the posted "True".
    EXPECT_TRUE(stop.isChecked());
    EXPECT_EQ(table->State(), dsBrowse);
    table->Next();
    EXPECT_EQ(name.text(), "橡皮擦");
    // Moving to the next record refreshes every bound control. STOPMARK was never set on record 2,
    // so the box is unchecked.
    EXPECT_FALSE(stop.isChecked());
}

// The list shows WAYNAME from the PAYWAYS rows, while the bound field receives the matching WAYNO.
TEST_F(NavigatorTest, LookupComboWritesTheKeyOfTheChosenRow) {
    exec("CREATE TABLE PAYWAYS (WAYNO CHAR(1), WAYNAME CHAR(10), PRIMARY KEY (WAYNO))");
    exec("INSERT INTO PAYWAYS (WAYNO, WAYNAME) VALUES ('A', '貨到付款')");
    exec("INSERT INTO PAYWAYS (WAYNO, WAYNAME) VALUES ('M', '月結')");
    TTable ways;
    ways.SetDatabaseName("ZELVAR");
    ways.SetTableName("PAYWAYS");
    TDataSource waysSource(&ways);
    ways.Open();
    table->Open();
    DBLookupComboBox box;
    box.SetListSource(&waysSource);
    box.SetKeyField("WAYNO");
    box.SetListField("WAYNAME");
    box.SetDataSource(source.get());
    box.SetDataField("GOODSTYPE");
    EXPECT_EQ(box.count(), 2);
    // The list's keys are only A and M, so the stored "N" selects no row.
    EXPECT_EQ(box.currentIndex(), -1);  // "N" is not a key of the list
    box.setCurrentIndex(1);
    emit box.activated(1);
    // Row 1 is 月結, so its key "M" is written into GOODSTYPE.
    EXPECT_EQ(table->FieldByName("GOODSTYPE")->AsString(), "M");
    EXPECT_EQ(box.currentText(), "月結");
    table->Cancel();
    // After Cancel the field holds "N" again, which matches no key.
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(NavigatorTest, MemoTypingEditsAndLeavingWrites) {
    table->Open();
    DBMemo memo;
    memo.SetDataSource(source.get());
    memo.SetDataField("GOODSNAME");
    memo.show();
    QApplication::setActiveWindow(&memo);
    // The memo is shown, made active and focused so that the key events reach it as a user's
    // typing would.
    memo.setFocus();
    EXPECT_EQ(memo.toPlainText(), "鉛筆");
    memo.moveCursor(QTextCursor::End);
    // typeText sends non-ASCII characters as key events. The cursor was moved to the end first, so
    // the character is appended.
    typeText(&memo, "盒");
    // The first typed key puts the table into edit.
    EXPECT_EQ(table->State(), dsEdit);
    table->Post();
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID=1").toString(), "鉛筆盒");
}

TEST_F(NavigatorTest, ImageStoresItsPictureAndFollowsTheRecord) {
    exec("CREATE TABLE PICS (PICNO INTEGER, PICTURE BLOB, PRIMARY KEY (PICNO))");
    exec("INSERT INTO PICS (PICNO) VALUES (1)");
    exec("INSERT INTO PICS (PICNO) VALUES (2)");
    TTable pics;
    pics.SetDatabaseName("ZELVAR");
    pics.SetTableName("PICS");
    TDataSource picsSource(&pics);
    pics.Open();
    DBImage image;
    // The control is 40×20 and the picture 80×40, so both are 2:1 and the scaled picture fills the
    // control exactly.
    image.resize(40, 20);
    image.SetDataSource(&picsSource);
    image.SetDataField("PICTURE");
    EXPECT_FALSE(image.HasPicture());

    QImage red(80, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    image.LoadPicture(red);
    // Loading a picture starts an edit through AutoEdit.
    EXPECT_EQ(pics.State(), dsEdit);
    EXPECT_TRUE(image.HasPicture());
    pics.Post();
    // Shown scaled to the control, keeping its proportions.
    EXPECT_EQ(image.pixmap().size(), QSize(40, 20));

    pics.Next();
    // Record 2 has no picture, so the control clears when it moves there.
    EXPECT_FALSE(image.HasPicture());
    pics.First();
    ASSERT_TRUE(image.HasPicture());
    // Returning to record 1 reloads the stored picture, and a pixel inside it is still red.
    EXPECT_EQ(image.pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    QImage stored;
    ASSERT_TRUE(
        stored.loadFromData(scalar("SELECT PICTURE FROM PICS WHERE PICNO=1").toByteArray()));
    // The blob keeps the full 80×40 image, not the 40×20 copy shown on screen.
    EXPECT_EQ(stored.size(), QSize(80, 40));

    // Without AutoEdit in browse state nothing is stored.
    picsSource.SetAutoEdit(false);
    pics.Next();
    image.LoadPicture(red);
    EXPECT_EQ(pics.State(), dsBrowse);
    // With AutoEdit off in browse state the load is dropped: the table stays in browse and the
    // control stays empty.
    EXPECT_FALSE(image.HasPicture());
}

}  // namespace
