// The entry controls driven by key presses: Enter as Tab without reaching the default button, the
// two-digit-year date check, integer checks, dataset hot keys, the number edit's typing rules and
// range, and the data grid's Enter walk over editable columns.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "core/controlcolors.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/floatedit.h"
#include "core/maskeditw.h"
#include "coreuifixture.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/scriptedmessageboxes.h"

namespace {

// A dialog with the control under test, a plain edit after it and a default button that counts
// its clicks.
struct EntryDialog {
    QDialog dialog;
    QLineEdit* after = nullptr;
    QPushButton* ok = nullptr;
    int okClicks = 0;

    // The layout reparents the control into the dialog, so the dialog deletes it with itself; that
    // is why tests create controls with a bare new. Focus is set after the dialog is shown and
    // active, so the first simulated key reaches the control.
    explicit EntryDialog(QWidget* control) {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(control);
        after = new QLineEdit(&dialog);
        layout->addWidget(after);
        ok = new QPushButton("確定", &dialog);
        ok->setDefault(true);
        layout->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        showActive(&dialog);
        control->setFocus();
        settle();
    }
};

class EntryControlsTest : public CoreUiFixture {};

// In a QDialog, Return normally clicks the default button. Here each control must instead move
// focus to the next edit, leave okClicks at 0 and keep the dialog open.
TEST_F(EntryControlsTest, EnterMovesOnLikeTabAndNeverFiresTheDefaultButton) {
    table->Open();
    // Makers create a fresh control for each dialog, because each dialog deletes its control when
    // it goes out of scope.
    const std::vector<std::function<QWidget*()>> makers = {
        [] { return new TEditW; },
        [] { return new TMaskEditW; },
        [this] {
            auto* e = new TDBEditW;
            e->SetDataSource(source.get());
            e->SetDataField("NOTE");
            return e;
        },
    };
    for (const auto& make : makers) {
        QWidget* control = make();
        EntryDialog d(control);
        ASSERT_TRUE(control->hasFocus());
        QTest::keyClick(control, Qt::Key_Return);
        settle();
        EXPECT_TRUE(d.after->hasFocus()) << control->metaObject()->className();
        EXPECT_EQ(d.okClicks, 0) << control->metaObject()->className();
        EXPECT_TRUE(d.dialog.isVisible());
    }
}

// While focused, the edit's base colour is clFocusLight. Once focus moves to the other edit, it
// falls back to clWindow.
TEST_F(EntryControlsTest, FocusColourShowsWhileEditingAndYellowBecomesTheLightShade) {
    auto* edit = new TEditW;
    QWidget* other = nullptr;
    {
        EntryDialog d(edit);
        other = d.after;
        EXPECT_EQ(edit->FocusColor(), clFocusLight);
        EXPECT_EQ(edit->palette().color(QPalette::Base), clFocusLight);
        other->setFocus();
        settle();
        EXPECT_EQ(edit->palette().color(QPalette::Base), clWindow);
    }
}

// Switching to AInteger sets the text to "0", and End places the caret after it, so "12" makes
// "012", which reads as 12. Deleting everything is refused at once with the integer message and
// leaves the value at 0.
TEST_F(EntryControlsTest, IntegerEditRefusesATextThatIsNoNumber) {
    auto* edit = new TEditW;
    EntryDialog d(edit);
    edit->SetADataType(AInteger);
    EXPECT_EQ(edit->Text(), "0");
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "12");
    EXPECT_EQ(edit->AsInteger(), 12);

    ScriptedMessageBoxes boxes;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(boxes.Texts(), QStringList{"無效的整數值"});
    EXPECT_EQ(edit->AsInteger(), 0);

    edit->SetADataType(AFloat);
    boxes.Clear();
    edit->selectAll();
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(boxes.Texts(), QStringList{"無效的數值"});
    EXPECT_EQ(edit->AsFloat(), 0.0);
}

// Year 89 is 2000, a leap year, so 02/29 passes and 02/30 fails. Month 13 and a half-typed date
// are refused, while an empty date passes. A refused date keeps the focus in the edit.
TEST_F(EntryControlsTest, TwoDigitYearDateIsCheckedOnLeaving) {
    struct Case {
        const char* typed;  // digits only: the mask keeps the slashes
        bool refused;
    };
    const Case cases[] = {
        {"890230", true}, {"890229", false}, {"", false}, {"891301", true}, {"8902", true}};
    for (const Case& c : cases) {
        auto* edit = new TMaskEditW;
        EntryDialog d(edit);
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, c.typed);
        const QString text = edit->Text();
        ScriptedMessageBoxes boxes;
        QTest::keyClick(edit, Qt::Key_Tab);
        settle();
        if (c.refused) {
            EXPECT_EQ(boxes.Texts(), QStringList{text + "是無效的民國日期"}) << c.typed;
            EXPECT_TRUE(edit->hasFocus()) << c.typed;
        } else {
            EXPECT_EQ(boxes.Count(), 0) << c.typed;
            EXPECT_TRUE(d.after->hasFocus()) << c.typed;
        }
    }
    // The message names the text as typed.
    auto* edit = new TMaskEditW;
    EntryDialog d(edit);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, "890230");
    ScriptedMessageBoxes boxes;
    d.after->setFocus();
    settle();
    EXPECT_EQ(boxes.Texts(), QStringList{"89/02/30是無效的民國日期"});
    EXPECT_TRUE(edit->hasFocus());

    // A three-digit mask is not checked.
    auto* other = new TMaskEditW;
    // A mask with a three-digit year is not checked, so an impossible date leaves without a
    // message.
    other->SetEditMask("!999/99/99;1;_");
    EntryDialog d2(other);
    QTest::keyClicks(other, "0890230");
    ScriptedMessageBoxes none;
    QTest::keyClick(other, Qt::Key_Tab);
    settle();
    EXPECT_EQ(none.Count(), 0);
}

// The field's edit mask puts the short-date check on the data edit. Key_8 starts the edit and
// reloads the record's text, so typing begins again from Home.
TEST_F(EntryControlsTest, DataEditChecksAShortDateFieldOnLeaving) {
    table->Open();
    table->FieldByName("SHORTDATE")->SetEditMask(TMaskEditW::kShortRocMask);
    auto* edit = new TDBEditW;
    edit->SetDataSource(source.get());
    edit->SetDataField("SHORTDATE");
    EntryDialog d(edit);
    QTest::keyClick(edit, Qt::Key_8);  // starts the edit; the record's text is loaded again
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, "890230");
    ScriptedMessageBoxes boxes;
    QTest::keyClick(edit, Qt::Key_Tab);
    settle();
    EXPECT_EQ(boxes.Texts(), QStringList{"89/02/30是無效的民國日期"});
    EXPECT_TRUE(edit->hasFocus());
}

// Down moves to record 2, and F8 jumps to record 5.
TEST_F(EntryControlsTest, DataEditHotKeysMoveThroughTheDataset) {
    table->Open();
    auto* edit = new TDBEditW;
    edit->SetDataSource(source.get());
    edit->SetDataField("NOTE");
    edit->NextKey = kDOWN;
    edit->PriorKey = kUP;
    edit->LastKey = kF8;
    EntryDialog d(edit);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(table->RecNo(), 2);
    QTest::keyClick(edit, Qt::Key_F8);
    EXPECT_EQ(table->RecNo(), 5);
    // At the last record nothing moves, nothing is appended, and the key goes no further.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(table->RecNo(), 5);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->RecordCount(), 5);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(table->RecNo(), 4);
    EXPECT_EQ(edit->text(), "備註A00000004");
    // A field's width limits the typing.
    EXPECT_EQ(edit->maxLength(), table->FieldByName("NOTE")->DisplayWidth());
}

// Members are built in declaration order, so edit exists before d takes it into the dialog.
class FloatEditTest : public CoreUiFixture {
  protected:
    TFloatEdit* edit = new TFloatEdit;
    EntryDialog d{edit};
    // Clears the box before typing, so each case starts from empty text.
    void type(const QString& keys) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, keys);
    }
};

TEST_F(FloatEditTest, TypingRulesFollowDigitsAndMin) {
    edit->SetDigits(2);
    struct Case {
        const char* keys;
        const char* text;
    };
    // With two digits and the default Min of 0, a third decimal, a sign, letters and a second
    // separator are refused key by key.
    const Case cases[] = {
        {"45.678", "45.67"},  // a third decimal is refused
        {"-5", "5"},          // no sign with Min 0
        {"4a5", "45"},        // no letters
        {"1.2.3", "1.23"},    // one separator
        {"12-", "12"},
    };
    for (const Case& c : cases) {
        type(c.keys);
        EXPECT_EQ(edit->text(), c.text) << c.keys;
    }
    // The separator into an empty box gives 0.0 with the last 0 selected.
    type(".");
    EXPECT_EQ(edit->text(), "0.0");
    EXPECT_EQ(edit->selectedText(), "0");
    EXPECT_EQ(edit->selectionStart(), 2);
    QTest::keyClick(edit, Qt::Key_5);
    EXPECT_EQ(edit->text(), "0.5");

    // A negative Min allows the sign. "-" alone shows "-0" with the 0 selected, so typing 3 gives
    // "-3".
    edit->SetMin(-10);
    type("-");
    EXPECT_EQ(edit->text(), "-0");
    EXPECT_EQ(edit->selectedText(), "0");
    QTest::keyClick(edit, Qt::Key_3);
    EXPECT_EQ(edit->text(), "-3");

    // With zero digits the separator is refused.
    edit->SetDigits(0);
    type("7.");
    EXPECT_EQ(edit->text(), "7");
}

// Leaving the box writes the value with two decimals. A value above Max puts back the value held
// on entry and keeps the focus. The refusal is silent until an error message is set, and after
// that the same refusal shows that message.
TEST_F(FloatEditTest, LeavingWritesFixedDecimalsOrRestoresTheValueOnEntry) {
    edit->SetDigits(2);
    edit->SetMax(999999.999);
    edit->SetValue(12.5);
    d.after->setFocus();
    edit->setFocus();
    settle();
    type("45.6");
    ScriptedMessageBoxes boxes;
    QTest::keyClick(edit, Qt::Key_Tab);
    settle();
    EXPECT_EQ(edit->text(), "45.60");
    EXPECT_DOUBLE_EQ(edit->Value(), 45.6);
    EXPECT_TRUE(d.after->hasFocus());

    edit->setFocus();
    settle();
    type("1000000");
    QTest::keyClick(edit, Qt::Key_Tab);
    settle();
    EXPECT_EQ(edit->text(), "45.60");  // back to the value on entry, without a message
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(edit->hasFocus());

    edit->SetErrorMessage("超出範圍");
    type("1000000");
    QTest::keyClick(edit, Qt::Key_Tab);
    settle();
    EXPECT_EQ(boxes.Texts(), QStringList{"超出範圍"});
    EXPECT_EQ(edit->text(), "45.60");

    // Escape puts the value on entry back.
    type("3");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "45.60");
}

// With one digit, a value above the range is cut to 99999999.9 without a message. A lone sign or
// text that is not a number reads as 0.0.
TEST_F(FloatEditTest, ValueIsClampedAndRangeChangesKeepMinBelowMax) {
    edit->SetDigits(1);
    ScriptedMessageBoxes boxes;
    edit->SetValue(123456789.0);
    EXPECT_EQ(edit->text(), "99999999.9");
    EXPECT_EQ(boxes.Count(), 0);
    edit->setText("-");
    EXPECT_EQ(edit->Value(), 0.0);
    edit->setText("abc");
    EXPECT_EQ(edit->Value(), 0.0);  // Min
    // A Min above Max is refused with a message, Min becomes 50 (the Max) and the text follows it.
    // A Max below Min is likewise refused and stays at 50. Digits are capped at 18.
    edit->SetMax(50);
    edit->SetMin(80);
    EXPECT_EQ(boxes.Texts(), QStringList{"Min-Value has to be less than or equal to Max-Value !"});
    EXPECT_EQ(edit->Min(), 50.0);
    EXPECT_EQ(edit->text(), "50.0");
    boxes.Clear();
    edit->SetMax(10);
    EXPECT_EQ(boxes.Texts(),
              QStringList{"Max-Value has to be greater than or equal to Min-Value !"});
    EXPECT_EQ(edit->Max(), 50.0);
    edit->SetDigits(30);
    EXPECT_EQ(edit->Digits(), 18);
}

class GridWTest : public CoreUiFixture {
  protected:
    // Five columns, two of them read-only. The grid starts focused on row 0, column 0.
    void SetUp() override {
        CoreUiFixture::SetUp();
        grid = std::make_unique<TDBGRIDW>();
        grid->SetDataSource(source.get());
        grid->AddColumn("BUYNO", "單號", 90);
        grid->AddColumn("BUYDATE", "日期", 90).ReadOnly = true;
        grid->AddColumn("CUSFACID", "廠商", 60).ReadOnly = true;
        grid->AddColumn("QTY", "數量", 60);
        grid->AddColumn("PRICE", "單價", 60);
        grid->ApplyColumns();
        table->Open();
        grid->resize(500, 300);
        showActive(grid.get());
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
    }
    void TearDown() override {
        grid.reset();
        CoreUiFixture::TearDown();
    }
    std::unique_ptr<TDBGRIDW> grid;
};

// From column 0, Return skips read-only columns 1 and 2 to land on 3, then moves to 4. From the
// last column it wraps to column 0 of the next row, and the dataset follows to record 2.
TEST_F(GridWTest, EnterSkipsReadOnlyColumnsAndWrapsToTheNextRow) {
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), 3);  // both read-only columns skipped
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), 4);
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(table->RecNo(), 2);
}

// F2 opens an editor on QTY, Ctrl+A selects its text and 7 replaces it. Return commits 7 to the
// field and moves on to column 4.
TEST_F(GridWTest, EnterInACellEditorCommitsAndWalksOn) {
    grid->setCurrentIndex(grid->model()->index(0, 3));
    QTest::keyClick(grid.get(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid.get());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "7");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(table->FieldByName("QTY")->AsFloat(), 7.0);
    EXPECT_EQ(grid->SelectedIndex(), 4);
}

// Colours are read after grab() has painted the grid. The red set on column 0 is not used,
// read-only columns default to clGray, and SetReadOnlyColor changes that colour.
TEST_F(GridWTest, ReadOnlyColumnsAreDrawnInTheirColour) {
    grid->Columns()[0].Color = QColor(Qt::red);  // set elsewhere: overridden
    grid->grab();
    const auto background = [&](int column) {
        return grid->model()->index(0, column).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(background(0), clWindow);
    EXPECT_EQ(background(1), clGray);
    EXPECT_EQ(background(2), clGray);
    EXPECT_EQ(background(3), clWindow);
    grid->SetReadOnlyColor(QColor(200, 200, 200));
    grid->grab();
    EXPECT_EQ(background(1), QColor(200, 200, 200));
}

}  // namespace
