// Message-box prompts for the rules of the running program.
#include "core/messageboxprompts.h"

#include "platform/ui/messagebox.h"

// The three notice methods differ only in icon (information, warning, error); each shows just an
// OK button.
void MessageBoxPrompts::Tell(const QString& text, const QString& caption) {
    MessageBox(text, caption, MB_OK | MB_ICONINFORMATION);
}

void MessageBoxPrompts::Refuse(const QString& text, const QString& caption) {
    MessageBox(text, caption, MB_OK | MB_ICONWARNING);
}

void MessageBoxPrompts::RefuseAsError(const QString& text, const QString& caption) {
    MessageBox(text, caption, MB_OK | MB_ICONERROR);
}

bool MessageBoxPrompts::AskYesNo(const QString& text, const QString& caption, bool defaultYes) {
    // defaultYes picks the button Enter presses: Yes (first) or No (second).
    const int flags = MB_YESNO | MB_ICONQUESTION | (defaultYes ? MB_DEFBUTTON1 : MB_DEFBUTTON2);
    return MessageBox(text, caption, flags) == IDYES;
}

bool MessageBoxPrompts::AskOkCancel(const QString& text, const QString& caption) {
    // Any result but IDOK gives false.
    return MessageBox(text, caption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// One prompt object for the whole program, made on first call; the pointer stays valid until exit.
MessageBoxPrompts* MessageBoxPrompts::Instance() {
    static MessageBoxPrompts prompts;
    return &prompts;
}
