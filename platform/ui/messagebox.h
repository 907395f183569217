// Message boxes as forms use them. The one API for the whole program:
//
//   int  MessageBox(text, caption, flags)  flags: buttons | icon | default button (MB_YESNO |
//                                          MB_ICONINFORMATION | MB_DEFBUTTON2 = No preselected);
//                                          returns IDYES, IDNO, IDOK, ...
//   int  MessageDlg(text, type, buttons, defaultButton)   returns mrYes, mrNo, ... (same numbers)
//   void ShowMessage(text)                 the program's title as caption, OK only
//
// Texts keep the "\r\n" line breaks of the callers; they show as line breaks. A hook answers the
// boxes instead of a person (ScriptedMessageBoxes for tests). Every box, hooked or not, first
// passes its text to TDatabase::PromptShown: no box stands while a write transaction is open.
#pragma once

#include <QList>
#include <QString>
#include <functional>

// Buttons.
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_ABORTRETRYIGNORE = 0x2;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_RETRYCANCEL = 0x5;
// Icons.
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONSTOP = MB_ICONERROR;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr int MB_ICONINFORMATION = 0x40;
// Default button.
constexpr int MB_DEFBUTTON1 = 0x000;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;

// Answers; equal to the modal results of the same name (mrOk == IDOK ...).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Modal results of forms and MessageDlg.
constexpr int mrNone = 0;
constexpr int mrOk = IDOK;
constexpr int mrCancel = IDCANCEL;
constexpr int mrAbort = IDABORT;
constexpr int mrRetry = IDRETRY;
constexpr int mrIgnore = IDIGNORE;
constexpr int mrYes = IDYES;
constexpr int mrNo = IDNO;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };
using TMsgDlgButtons = QList<TMsgDlgBtn>;

// One box as asked for: what a person (or the hook) sees.
struct MessageBoxRequest {
    enum Icon { NoIcon, Information, Question, Warning, Error };
    QString caption;
    QString text;  // as the caller wrote it, "\r\n" included
    Icon icon = NoIcon;
    QList<int> buttons;     // answers in button order (IDYES, IDNO, ...)
    int defaultButton = 0;  // the answer of the preselected button
};

using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
// Installs a hook that answers every box; returns the one it replaces.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Shows a box (or asks the hook) and returns the answer; closing the box without a button gives
// IDCANCEL when there is a Cancel button, otherwise the last button's answer (No of Yes/No).
int ShowMessageBox(const MessageBoxRequest& request);

int MessageBox(const QString& text, const QString& caption, int flags = MB_OK);
int MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
               int defaultButton = 0);
void ShowMessage(const QString& text);
