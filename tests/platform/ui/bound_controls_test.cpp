// Bound edits and masked edits: typing edits the record through the data source, leaving writes
// the field, refusals keep the record and the focus, Chinese input reaches the field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/maskedit.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "platform/ui/tform.h"
#include "typing.h"
#include "uidbfixture.h"

namespace {

// Two DBEdits are bound through source to GOODSNAME and PRICE before the table opens. The form is
// shown and made active so that focus changes send real focus events. The first row, GOODSID=1,
// holds 鉛筆 at price 10.
class BoundEditTest : public UiDbFixture {
  protected:
    void SetUp() override {
        UiDbFixture::SetUp();
        form = std::make_unique<TForm>();
        auto* layout = new QVBoxLayout(form.get());
        name = new DBEdit(form.get());
        price = new DBEdit(form.get());
        layout->addWidget(name);
        layout->addWidget(price);
        name->SetDataSource(source.get());
        name->SetDataField("GOODSNAME");
        price->SetDataSource(source.get());
        price->SetDataField("PRICE");
        table->Open();
        form->show();
        QApplication::setActiveWindow(form.get());
        name->setFocus();
    }
    void TearDown() override {
        // The form and its bound controls go before the fixture tears down the table and source
        // they point at.
        form.reset();
        UiDbFixture::TearDown();
    }
    std::unique_ptr<TForm> form;
    DBEdit* name = nullptr;
    DBEdit* price = nullptr;
};

TEST_F(BoundEditTest, TypingEditsTheRecordAndPostStoresIt) {
    EXPECT_EQ(name->text(), "鉛筆");
    EXPECT_EQ(table->State(), dsBrowse);
    name->selectAll();
    // Typing alone moves the table from browse into edit.
    typeText(name, "彩色鉛筆");
    EXPECT_EQ(table->State(), dsEdit);
    table->Post();  // the pending text is written before the record is
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID=1").toString(), "彩色鉛筆");

    // Leaving the control writes the field at once.
    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, "12.5");
    name->setFocus();
    // Moving the focus back to name has already written 12.5 into the field, before any Post.
    EXPECT_DOUBLE_EQ(table->FieldByName("PRICE")->AsFloat(), 12.5);
    table->Post();
    EXPECT_DOUBLE_EQ(scalar("SELECT PRICE FROM GOODS WHERE GOODSID=1").toDouble(), 12.5);
}

// A bound number box shows the stored value in the field's format, whole, whether it has the
// focus (the edit text) or not: never an exponent.
TEST_F(BoundEditTest, ANumberShowsWholeInItsFieldsFormat) {
    // Each case stores the value by SQL, rereads the row, sets the display format, then compares
    // the text unfocused and focused. Qt's default six-digit conversion would write
    // 1000000000000.5 as 1e+12.
    const struct {
        const char* stored;
        const char* format;
        const char* shown;
    } cases[] = {
        {"999999999999", "", "999999999999"},
        {"999999999999", "#,##0", "999,999,999,999"},
        {"1000000000000.5", "", "1000000000000.5"},
        {"1000000000000.5", "#,##0.00", "1,000,000,000,000.50"},
        {"-5", "#,##0.00", "-5.00"},
        {"-5", "", "-5"},
        {"0", "#,##0.00", "0.00"},
        {"0", "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " as " + c.format);
        exec(QStringLiteral("UPDATE GOODS SET PRICE = %1 WHERE GOODSID = 1").arg(c.stored));
        table->Refresh();
        table->FieldByName("PRICE")->SetDisplayFormat(QString::fromLatin1(c.format));
        name->setFocus();
        EXPECT_EQ(price->text(), QString::fromLatin1(c.shown));
        price->setFocus();
        EXPECT_EQ(price->text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(BoundEditTest, TypingStopsAtTheFieldsSizeInBig5Bytes) {
    name->selectAll();
    typeText(name, "一二三四五六七八九十一二三四五六七八");     // 18 characters, 36 bytes
    EXPECT_EQ(name->text(), "一二三四五六七八九十一二三四五");  // 30 bytes
    // At 30 bytes the field is full, so even the one-byte "a" is refused and the text stays at 15
    // characters.
    typeText(name, "a");
    EXPECT_EQ(name->text().size(), 15);
    table->Post();
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID=1").toString(),
              "一二三四五六七八九十一二三四五");
}

// A memo and an editable combo box bound to the same alpha field stop there too, while typing;
// the key that starts the combo's edit is kept.
TEST_F(BoundEditTest, MemoAndComboStopAtTheFieldsSizeToo) {
    auto* memo = new DBMemo(form.get());
    auto* combo = new DBComboBox(form.get());
    combo->setEditable(true);
    form->layout()->addWidget(memo);
    form->layout()->addWidget(combo);
    memo->SetDataSource(source.get());
    memo->SetDataField("GOODSNAME");
    combo->SetDataSource(source.get());
    combo->SetDataField("GOODSNAME");
    memo->setFocus();
    memo->selectAll();
    // 36 single-byte keys, cut at the field's 30 bytes.
    QTest::keyClicks(memo, "abcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_EQ(memo->toPlainText(), "abcdefghijklmnopqrstuvwxyz0123");
    // Cancel drops the memo's edit, so the combo starts from the stored name.
    table->Cancel();
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "abcdefghijklmnopqrstuvwxyz0123456789");
    // The leading "a" shows that the key which put the record into edit was kept.
    EXPECT_EQ(combo->currentText(), "abcdefghijklmnopqrstuvwxyz0123");
    table->Post();
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID=1").toString(),
              "abcdefghijklmnopqrstuvwxyz0123");
}

TEST_F(BoundEditTest, ComposedChineseReachesTheField) {
    name->selectAll();
    // A commit-only input method event, as sent when a composition ends, must start the edit just
    // as a key does.
    QInputMethodEvent compose;
    compose.setCommitString("毛筆");
    QCoreApplication::sendEvent(name, &compose);
    EXPECT_EQ(table->State(), dsEdit);
    table->Post();
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID=1").toString(), "毛筆");
}

TEST_F(BoundEditTest, WithoutAutoEditTypingIsRefusedUntilEditStarts) {
    // With AutoEdit off, the key is refused: the state stays browse and the text unchanged until
    // Edit is called.
    source->SetAutoEdit(false);
    name->setFocus();
    QTest::keyClicks(name, "x");
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(name->text(), "鉛筆");
    table->Edit();
    // end(false) puts the cursor at the end without selecting, so 盒 is appended to give 鉛筆盒.
    name->end(false);
    typeText(name, "盒");
    EXPECT_EQ(name->text(), "鉛筆盒");
}

TEST_F(BoundEditTest, BeforePostRefusalShowsItsMessageAndKeepsTheRecordInEdit) {
    // The check shows its box, then aborts. Guard turns the Abort into false, the record stays in
    // edit and the stored name is unchanged, so the user can type again and Post once more.
    table->BeforePost = [](TDataSet* ds) {
        if (ds->FieldByName("GOODSNAME")->AsString().isEmpty()) {
            MessageBox("產品名稱不可空白", "Merivo", MB_OK | MB_ICONINFORMATION);
            Abort();
        }
    };
    ScriptedMessageBoxes boxes;
    name->selectAll();
    // Delete on the whole selection empties the name, which the check refuses.
    QTest::keyClick(name, Qt::Key_Delete);
    const bool posted = Application::Guard([&] { table->Post(); });
    EXPECT_FALSE(posted);
    EXPECT_EQ(boxes.Texts(), QStringList{"產品名稱不可空白"});
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID=1").toString(), "鉛筆");
    typeText(name, "鋼筆");
    table->Post();
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID=1").toString(), "鋼筆");
}

TEST_F(BoundEditTest, ValueTheFieldRefusesKeepsTheFocusAndTheRecord) {
    ScriptedMessageBoxes boxes;
    price->setFocus();
    price->selectAll();
    // "abc" cannot become a number, so leaving must fail: one conversion-error box, and the focus
    // back on price.
    QTest::keyClicks(price, "abc");
    name->setFocus();
    // Queued events run before the focus is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(price->hasFocus());
    EXPECT_EQ(boxes.Count(), 1);  // the conversion error
    EXPECT_EQ(table->State(), dsEdit);
    // Escape drops the typed text, so the next step starts from the stored value.
    QTest::keyClick(price, Qt::Key_Escape);

    // Named by the label of the box, without its key letter.
    const std::pair<const char*, const char*> cases[] = {
        {"單價(&P)：", "「單價」必須是數字，請重新輸入!"},
        {"單&價", "「單價」必須是數字，請重新輸入!"},
        {"單價:", "「單價」必須是數字，請重新輸入!"},
    };
    // Each label is made price's buddy. The message names the field by the label text with "(&P)",
    // "&" and a trailing colon, full- or half-width, removed.
    for (const auto& [caption, expected] : cases) {
        SCOPED_TRACE(caption);
        auto* label = new QLabel(QString::fromUtf8(caption), form.get());
        label->setBuddy(price);
        boxes.Clear();
        price->setFocus();
        price->selectAll();
        QTest::keyClicks(price, "abc");
        name->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromUtf8(expected)});
        QTest::keyClick(price, Qt::Key_Escape);
        // Deleting each label leaves price with one buddy label at a time.
        delete label;
    }
    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, "abc");
    QTest::keyClick(price, Qt::Key_Escape);  // Escape drops the pending text
    // "10" is the stored price, shown again once Escape drops the text.
    EXPECT_EQ(price->text(), "10");
}

TEST_F(BoundEditTest, ScrollingReloadsAndEnterMovesOnWhenAsked) {
    // Moving to the next row reloads every bound edit.
    table->Next();
    EXPECT_EQ(name->text(), "橡皮擦");
    name->SetEnterAsTab(true);
    name->setFocus();
    // Return moves the focus on like Tab only because of SetEnterAsTab(true).
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(price->hasFocus());
    table->Close();
    // After Close, a bound edit shows nothing and refuses typing.
    EXPECT_EQ(name->text(), "");
    EXPECT_TRUE(name->isReadOnly());
}

TEST(MaskEditTest, TwoDigitYearDateMaskTextAndExitCheck) {
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* date = new MaskEdit(&form);
    auto* other = new MaskEdit(&form);
    layout->addWidget(date);
    layout->addWidget(other);
    // The second section "1" keeps the slashes in Text, and empty positions read as spaces.
    date->SetEditMask("!99/99/99;1;");
    EXPECT_EQ(date->Text(), "  /  /  ");
    EXPECT_EQ(date->Mask().EmptyText(), "  /  /  ");
    form.show();
    QApplication::setActiveWindow(&form);
    date->setFocus();
    date->home(false);
    // Digits fill only the digit positions: "890230" becomes "89/02/30".
    QTest::keyClicks(date, "890230");
    EXPECT_EQ(date->Text(), "89/02/30");

    // A check that refuses (as the date check does) keeps the focus on the control.
    ScriptedMessageBoxes boxes;
    // Calling Abort in OnExit refuses the exit: 89/02/30 keeps the focus on date, while 89/02/29
    // lets it move.
    date->OnExit = [date] {
        if (date->Text() == "89/02/30") {
            ShowMessage(date->Text() + "是無效的民國日期");
            Abort();
        }
    };
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(date->hasFocus());
    EXPECT_EQ(boxes.Texts(), QStringList{"89/02/30是無效的民國日期"});
    date->SetText("89/02/29");
    EXPECT_EQ(date->Text(), "89/02/29");
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(other->hasFocus());
}

TEST(MaskEditTest, MasksOfTheFormsTranslate) {
    struct Case {
        const char* mask;
        const char* empty;
        const char* set;
        const char* text;
    };
    // Even with '_' as the blank character, Text gives spaces for empty positions. A second
    // section of 0 drops the literal "-", and '>' turns letters to upper case.
    const Case cases[] = {
        {"!999/99/99;1;_", "   /  /  ", "089/01/01", "089/01/01"},
        {"!999/99/00;1;_", "   /  /  ", "109/12/31", "109/12/31"},
        {"!99/99/99;1;", "  /  /  ", "  /  /  ", "  /  /  "},
        {"000-0000;0;_", "       ", "1234567", "1234567"},
        {">LLL;1;_", "   ", "abc", "ABC"},
    };
    for (const Case& c : cases) {
        MaskEdit edit;
        edit.SetEditMask(c.mask);
        // Right after SetEditMask, Text is the mask's empty text.
        EXPECT_EQ(edit.Text(), c.empty) << c.mask;
        edit.SetText(c.set);
        EXPECT_EQ(edit.Text(), c.text) << c.mask;
    }
}

}  // namespace
