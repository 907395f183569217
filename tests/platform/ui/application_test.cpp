// The exception path of event handlers and the message boxes with their scripted answers.
#include "platform/ui/application.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/actions.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/scriptedmessageboxes.h"

namespace {

// Guard returns false for every thrown exception, but the three kinds take different paths. Abort
// shows nothing. EDatabaseError calls OnDatabaseError and then shows its message. Any other
// exception shows only its text.
TEST(ExceptionPath, AbortIsSilentDatabaseErrorPassesTheHookOtherErrorsShow) {
    Application* app = Application::Instance();
    QStringList recorded;
    // The hook records code and message, so the test can tell it ran once, for the database error
    // only.
    app->OnDatabaseError = [&](const EDatabaseError& e) {
        recorded << QString::number(e.Code()) + ":" + e.Message();
    };
    // Boxes are recorded and answered here rather than waited on; with no scripted answer, the
    // default button comes back.
    ScriptedMessageBoxes boxes;

    EXPECT_FALSE(Application::Guard([] { Abort(); }));
    EXPECT_EQ(boxes.Count(), 0);

    // dbeKeyViolation reaches the hook as code 6, so the recorded line reads "6:索引重複"; the box
    // carries the error icon.
    EXPECT_FALSE(Application::Guard([] { throw EDatabaseError(dbeKeyViolation, "索引重複"); }));
    EXPECT_EQ(recorded, QStringList{"6:索引重複"});
    EXPECT_EQ(boxes.Texts(), QStringList{"索引重複"});
    EXPECT_EQ(boxes.Shown().back().icon, MessageBoxRequest::Error);

    EXPECT_FALSE(Application::Guard([] { throw std::runtime_error("無效的數值"); }));
    EXPECT_EQ(recorded.size(), 1);
    EXPECT_EQ(boxes.Texts().last(), "無效的數值");
    // Neither call named a caption, yet both boxes carry "Merivo".
    EXPECT_EQ(boxes.Captions(), (QStringList{"Merivo", "Merivo"}));

    // A hook that fails itself does not stop the message.
    app->OnDatabaseError = [](const EDatabaseError&) { throw std::runtime_error("recorder"); };
    // The result of Guard is ignored here; only the message shown after the failing hook matters.
    Application::Guard([] { throw EDatabaseError("鎖定"); });
    EXPECT_EQ(boxes.Texts().last(), "鎖定");
    // The hook captures `recorded` by reference on the shared Application instance, so it is
    // cleared before that local goes out of scope.
    app->OnDatabaseError = nullptr;
}

// A control whose key handler raises, as a form handler would.
class ThrowingEdit : public QLineEdit {
  protected:
    // F2 throws from inside Qt's event delivery; any other key goes on to QLineEdit, so typing
    // still works after a failure.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_F2) throw std::runtime_error("按鍵錯誤");
        QLineEdit::keyPressEvent(e);
    }
};

// A thrown handler error must not end anything. The action runs twice, each failure shows its own
// box, and after the F2 failure the edit still takes "a".
TEST(ExceptionPath, ErrorsOfHandlersAndEventsReachThePathAndTheProgramGoesOn) {
    ScriptedMessageBoxes boxes;
    QAction action(nullptr);
    int runs = 0;
    SetOnClick(&action, [&] {
        ++runs;
        throw std::runtime_error("處理錯誤");
    });
    action.trigger();
    action.trigger();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(boxes.Texts(), (QStringList{"處理錯誤", "處理錯誤"}));

    ThrowingEdit edit;
    // sendEvent delivers at once, so the box text can be checked on the next line.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &f2);
    EXPECT_EQ(boxes.Texts().last(), "按鍵錯誤");
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&edit, &a);
    EXPECT_EQ(edit.text(), "a");
}

// Each flags word picks a button set, a default button and an icon. The default is the first
// button unless MB_DEFBUTTON2 or 3 is set, and MB_ICONSTOP becomes Error. With nothing scripted,
// MessageBox returns that default.
TEST(MessageBoxes, FlagsBecomeButtonsDefaultAndIcon) {
    struct Case {
        int flags;
        QList<int> buttons;
        int defaultButton;
        MessageBoxRequest::Icon icon;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK, MessageBoxRequest::NoIcon},
        {MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2,
         {IDYES, IDNO},
         IDNO,
         MessageBoxRequest::Information},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES, MessageBoxRequest::Question},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3,
         {IDYES, IDNO, IDCANCEL},
         IDCANCEL,
         MessageBoxRequest::Warning},
        {MB_OKCANCEL | MB_ICONSTOP, {IDOK, IDCANCEL}, IDOK, MessageBoxRequest::Error},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, MessageBoxRequest::NoIcon},
    };
    for (const Case& c : cases) {
        // A fresh script for each case, so Count and Unanswered start from zero every time.
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(MessageBox("確定要離開？", "Merivo", c.flags), c.defaultButton);
        ASSERT_EQ(boxes.Count(), 1);
        const MessageBoxRequest& r = boxes.Shown().front();
        EXPECT_EQ(r.buttons, c.buttons) << c.flags;
        EXPECT_EQ(r.defaultButton, c.defaultButton) << c.flags;
        EXPECT_EQ(r.icon, c.icon) << c.flags;
        EXPECT_EQ(boxes.Unanswered(), 1);
    }
}

// A short text with a long caption: the box is wide enough for the caption, so a window manager
// shows it whole.
TEST(MessageBoxes, ABoxIsAtLeastAsWideAsItsCaption) {
    // No script is alive here, so a real box appears. The long caption, not the one-character
    // text, must set the width, with 100 pixels to spare beyond the caption's advance.
    for (const QString& caption :
         {QStringLiteral("Merivo"), QStringLiteral("安裝程式 - 版本 1.0.0 (2023a)")}) {
        int width = 0, needed = 0;
        // The zero timer fires inside the modal box's event loop; it measures the box and closes
        // it, so MessageBox returns.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            width = box->width();
            needed = box->fontMetrics().horizontalAdvance(caption);
            box->done(0);
        });
        MessageBox("好", caption, MB_OK);
        EXPECT_GT(width, needed + 100) << caption.toStdString();
    }
}

// A read-only box takes the window's background; made editable again, the white of a typed box.
TEST(ReadOnlyBoxes, LookReadOnlyAndBackWhenEditable) {
    QLineEdit edit;
    const QColor typed = QApplication::palette(&edit).color(QPalette::Base);
    const QColor window = QApplication::palette(&edit).color(QPalette::Window);
    // The colours must differ, or the two checks below would pass without showing anything.
    ASSERT_NE(typed, window);
    edit.setReadOnly(true);
    EXPECT_EQ(edit.palette().color(QPalette::Base), window);
    edit.setReadOnly(false);
    EXPECT_EQ(edit.palette().color(QPalette::Base), typed);
}

TEST(MessageBoxes, ScriptAnswersInOrderAndRecordsCaptionAndText) {
    // Answers are used in order: IDNO for the first question, IDYES for the second. The
    // ShowMessage box finds the script empty.
    ScriptedMessageBoxes boxes({IDNO, IDYES});
    // The branch a form takes follows the scripted answer.
    auto confirmDelete = [] {
        return MessageDlg("確定刪除資料？", mtConfirmation, {mbYes, mbNo}, mrNo) == mrYes;
    };
    EXPECT_FALSE(confirmDelete());
    EXPECT_TRUE(confirmDelete());
    ShowMessage("單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開");
    EXPECT_EQ(boxes.Texts(),
              (QStringList{"確定刪除資料？", "確定刪除資料？",
                           "單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開"}));
    // The mrNo default given to MessageDlg is recorded as IDNO.
    EXPECT_EQ(boxes.Shown()[0].defaultButton, IDNO);
    EXPECT_EQ(boxes.Captions().last(), "Merivo");
    EXPECT_EQ(boxes.Unanswered(), 1);  // the OK box had no scripted answer
    // Both scripted answers were used, so none is left pending.
    EXPECT_EQ(boxes.Pending(), 0);
}

// Scripts nest like a stack. The inner one answers and records only while it lives; afterwards the
// outer one answers again and has seen only "c".
TEST(MessageBoxes, NestedScriptsRestoreTheOuterOne) {
    ScriptedMessageBoxes outer({IDYES});
    {
        ScriptedMessageBoxes inner({IDNO});
        EXPECT_EQ(MessageBox("a", "b", MB_YESNO), IDNO);
    }
    EXPECT_EQ(MessageBox("c", "d", MB_YESNO), IDYES);
    EXPECT_EQ(outer.Texts(), QStringList{"c"});
}

// The toolkit's own dialogs (save file, print, page set-up, font, colour) speak Traditional
// Chinese: their buttons are the toolkit's translated texts, not its English ones.
TEST(ToolkitDialogs, TheStandardDialogsSpeakTraditionalChinese) {
    QFileDialog save(nullptr, QStringLiteral("存儲備份檔至"));
    // Without the native dialog, the button box exists as a child widget and can be found and
    // read.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = save.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QStringList texts;
    for (QAbstractButton* b : buttons->buttons()) texts << b->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("取消"))) << texts.join("|").toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Cancel"))) << texts.join("|").toStdString();
}

}  // namespace
