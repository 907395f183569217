// The sign-in dialog: lookup through SignIn, the wrong-password message, the fill-in shortcuts.
#include "core/userlogin.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "core/corecontext.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "core/signin.h"
#include "platform/ui/application.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"

// Builds the grid of labels, read-only clock and two edits, then wires the buttons: 確定 goes
// through BitBtn1Click, 取消 closes with mrNo, and FormCreate runs as OnCreate.
TUSERLOGIN::TUSERLOGIN(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("USERLOGIN"));
    SetCaption(QStringLiteral("使用者登錄"));
    SetPosition(poScreenCenter);
    // No title-bar buttons: the dialog ends by its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* grid = new QGridLayout(this);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label3 = label("Label3", QStringLiteral("目前日期："));
    Label4 = label("Label4", QStringLiteral("目前時間："));
    Label1 = label("Label1", QStringLiteral("使用者代號："));
    Label2 = label("Label2", QStringLiteral("密碼："));
    DateTimePicker1 = NewNamed<QDateEdit>("DateTimePicker1", this);
    // The date and time pickers only display the moment FormCreate reads, so the user cannot
    // change them.
    DateTimePicker1->setEnabled(false);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    DateTimePicker2 = NewNamed<QTimeEdit>("DateTimePicker2", this);
    DateTimePicker2->setEnabled(false);
    // The Taiwanese locale's own short time pattern holds a day-period letter the toolkit shows
    // as a literal "B"; the clock reads as 24-hour time.
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    EditW1 = NewNamed<TEditW>("EditW1", this);
    EditW2 = NewNamed<TEditW>("EditW2", this);
    EditW2->setEchoMode(QLineEdit::Password);
    BitBtn1 = NewNamed<QPushButton>("BitBtn1", QStringLiteral("確定"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = NewNamed<QPushButton>("BitBtn2", QStringLiteral("取消"), this);

    grid->addWidget(Label3, 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(DateTimePicker2, 1, 1);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(EditW1, 2, 1);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(EditW2, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 4, 0, 1, 2);
    // The height follows the layout, and the width is at least 320 pixels; the dialog cannot be
    // resized afterwards.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));

    // Both edits route their mouse events through eventFilter below, which turns a double-click
    // into the matching handler.
    EditW1->installEventFilter(this);
    EditW2->installEventFilter(this);
    // Enter walks the edits as Tab does; on a button it presses that button.
    BitBtn1->setAutoDefault(true);
    BitBtn2->setAutoDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { BitBtn1Click(); }); });
    // 取消 ends the dialog with mrNo and leaves signedIn_ false.
    SetButtonModalResult(BitBtn2, mrNo);
    OnCreate = [this] { FormCreate(); };
}

// Each caption change is followed by ProcessMessages, so the title repaints while the wait cursor
// is still shown.
void TUSERLOGIN::FormCreate() {
    {
        WaitCursor wait;
        Application::ProcessMessages();
        SetCaption(QStringLiteral("資料庫開啟中,請稍後..."));
        Application::ProcessMessages();
        SetCaption(QStringLiteral("使用者登錄"));
        Application::ProcessMessages();
    }
    const QDateTime now = QDateTime::currentDateTime();
    DateTimePicker1->setDate(now.date());
    DateTimePicker2->setTime(now.time());
    // LoginID is set to -1 every time the dialog is created; the clock shows the time of that
    // moment and does not tick.
    LoginID = -1;
    EditW1->setFocus();
}

// A sign-in ends the dialog with mrCancel, the same result as some other closes, so callers must
// ask SignedIn() rather than the modal result; a failed sign-in shows the message and keeps the
// dialog open with the focus on the user id.
void TUSERLOGIN::BitBtn1Click() {
    bool ok = false;
    {
        WaitCursor wait;
        ok = SignIn(EditW1->text(), EditW2->text());
    }
    if (!ok) {
        ShowMsg(QStringLiteral("使用者代碼或密碼錯誤!!"), kProductName, 1);
        EditW1->setFocus();
        return;
    }
    signedIn_ = true;
    SetModalResult(mrCancel);
}

void TUSERLOGIN::EditW1DblClick() { EditW1->setText(QStringLiteral("ZELVAR")); }

void TUSERLOGIN::EditW2DblClick() { EditW2->setText(QStringLiteral("864")); }

// The double-click is handled and then still passed to TForm::eventFilter, so the edits also
// receive it.
bool TUSERLOGIN::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == EditW1) EditW1DblClick();
        if (watched == EditW2) EditW2DblClick();
    }
    return TForm::eventFilter(watched, event);
}
