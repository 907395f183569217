// Message boxes: Windows-style flags and dialog types turned into one request, shown with
// QMessageBox or answered by the installed hook.
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include "platform/db/database.h"
#include "platform/ui/application.h"

namespace {

// When set, the hook answers every request in place of a shown box. The Windows-style wrappers
// reach it too, because they all go through ShowMessageBox.
MessageBoxHook g_hook;

// The low four bits of the flags choose the button set; MB_YESNO gives {IDYES, IDNO}. Any value
// not listed gives OK alone.
QList<int> buttonsOfFlags(int flags) {
    switch (flags & 0xF) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

// Bits 4 to 7 must equal one icon constant exactly, and any other value shows no icon.
MessageBoxRequest::Icon iconOfFlags(int flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            return MessageBoxRequest::Error;
        case MB_ICONQUESTION:
            return MessageBoxRequest::Question;
        case MB_ICONWARNING:
            return MessageBoxRequest::Warning;
        case MB_ICONINFORMATION:
            return MessageBoxRequest::Information;
        default:
            return MessageBoxRequest::NoIcon;
    }
}

// Each answer has its own standard button, which is what lets the clicked button be mapped back to
// an answer after exec. An unknown answer gives NoButton.
QMessageBox::StandardButton standardButton(int answer) {
    switch (answer) {
        case IDOK:
            return QMessageBox::Ok;
        case IDCANCEL:
            return QMessageBox::Cancel;
        case IDABORT:
            return QMessageBox::Abort;
        case IDRETRY:
            return QMessageBox::Retry;
        case IDIGNORE:
            return QMessageBox::Ignore;
        case IDYES:
            return QMessageBox::Yes;
        case IDNO:
            return QMessageBox::No;
        default:
            return QMessageBox::NoButton;
    }
}

// Button captions in the program's language.
QString buttonText(int answer) {
    switch (answer) {
        case IDOK:
            return QStringLiteral("確定");
        case IDCANCEL:
            return QStringLiteral("取消");
        case IDABORT:
            return QStringLiteral("中止");
        case IDRETRY:
            return QStringLiteral("重試");
        case IDIGNORE:
            return QStringLiteral("略過");
        case IDYES:
            return QStringLiteral("是(&Y)");
        case IDNO:
            return QStringLiteral("否(&N)");
        default:
            return QString();
    }
}

// The return after the switch covers values outside the enum, which then answer OK.
int answerOfButton(TMsgDlgBtn b) {
    switch (b) {
        case mbYes:
            return IDYES;
        case mbNo:
            return IDNO;
        case mbOK:
            return IDOK;
        case mbCancel:
            return IDCANCEL;
        case mbAbort:
            return IDABORT;
        case mbRetry:
            return IDRETRY;
        case mbIgnore:
            return IDIGNORE;
    }
    return IDOK;
}

// The Application's title wins. Qt's application name is used when there is no Application or its
// title is empty.
QString programTitle() {
    if (Application* app = Application::Instance())
        if (!app->Title().isEmpty()) return app->Title();
    return QCoreApplication::applicationName();
}

}  // namespace

// The previous hook is handed back so the caller can put it back later.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    MessageBoxHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

int ShowMessageBox(const MessageBoxRequest& request) {
    // PromptShown hears of every prompt, including those the hook answers.
    TDatabase::PromptShown(request.text);
    if (g_hook) return g_hook(request);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    QString text = request.text;
    // Windows line ends become plain newlines before the text is shown.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    switch (request.icon) {
        case MessageBoxRequest::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageBoxRequest::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageBoxRequest::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageBoxRequest::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageBoxRequest::NoIcon:
            break;
    }
    for (int answer : request.buttons) {
        // The button keeps its standard role, which the answer is read back by, while its caption
        // is replaced by the program's own.
        QPushButton* b = box.addButton(standardButton(answer));
        b->setText(buttonText(answer));
        if (answer == request.defaultButton) box.setDefaultButton(b);
    }
    // Closing the box without a button answers Cancel, or the last button (No of Yes/No).
    const int escape = request.buttons.contains(IDCANCEL) ? IDCANCEL : request.buttons.last();
    box.setEscapeButton(box.button(standardButton(escape)));
    // A window manager elides a title wider than its box ("M... vo"): a short text must not make
    // the box narrower than its caption and the title bar's own buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        constexpr int kTitleBarButtons = 140;
        const int wanted = box.fontMetrics().horizontalAdvance(request.caption) + kTitleBarButtons;
        // The spacer sits in a new bottom row across every column, so it sets only the box's
        // minimum width. A caption 200 pixels wide gives a box at least 340 wide.
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // A box closed without clicking any button answers the escape answer.
    if (!clicked) return escape;
    const int std = box.standardButton(clicked);
    // The clicked standard button maps back to the one answer that gives it.
    for (int answer : request.buttons)
        if (standardButton(answer) == std) return answer;
    return escape;
}

int MessageBox(const QString& text, const QString& caption, int flags) {
    MessageBoxRequest r;
    r.caption = caption;
    r.text = text;
    r.icon = iconOfFlags(flags);
    r.buttons = buttonsOfFlags(flags);
    // Bits 8 to 11 pick the default by position. MB_YESNO with index 1 defaults to IDNO, and an
    // index past the last button falls back to the first.
    const int index = (flags & 0xF00) >> 8;
    r.defaultButton = r.buttons.value(index, r.buttons.first());
    return ShowMessageBox(r);
}

// mtCustom is captioned with the program's title and shows no icon. The buttons follow the set's
// order, an empty set gives OK, and a default not in the set becomes the first button.
int MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
               int defaultButton) {
    MessageBoxRequest r;
    r.text = text;
    switch (type) {
        case mtWarning:
            r.caption = QStringLiteral("警告");
            r.icon = MessageBoxRequest::Warning;
            break;
        case mtError:
            r.caption = QStringLiteral("錯誤");
            r.icon = MessageBoxRequest::Error;
            break;
        case mtInformation:
            r.caption = QStringLiteral("訊息");
            r.icon = MessageBoxRequest::Information;
            break;
        case mtConfirmation:
            r.caption = QStringLiteral("確認");
            r.icon = MessageBoxRequest::Question;
            break;
        case mtCustom:
            r.caption = programTitle();
            break;
    }
    for (TMsgDlgBtn b : buttons) r.buttons << answerOfButton(b);
    if (r.buttons.isEmpty()) r.buttons << IDOK;
    r.defaultButton = r.buttons.contains(defaultButton) ? defaultButton : r.buttons.first();
    return ShowMessageBox(r);
}

// The box has OK only and no icon, under the program's title.
void ShowMessage(const QString& text) { MessageBox(text, programTitle(), MB_OK); }
