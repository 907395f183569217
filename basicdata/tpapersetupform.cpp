// The paper dialog of the wide partner list: five number boxes walked with Enter, confirm or
// leave.
#include "basicdata/tpapersetupform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/exitbtn.h"
#include "core/floatedit.h"
#include "platform/ui/application.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/newnamed.h"

// Builds five number boxes in a grid, a unit label, and the confirm and leave buttons. Confirmed
// is set only by OKClick, so leaving through btnExit or closing the window keeps it false.
TPaperSetUpForm::TPaperSetUpForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("PaperSetUpForm"));
    SetCaption(QStringLiteral("紙張自訂設定"));
    SetOwnWindow(true);

    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const QString captions[5] = {QStringLiteral("紙張長度"), QStringLiteral("上 邊 界"),
                                 QStringLiteral("下 邊 界"), QStringLiteral("左 邊 界"),
                                 QStringLiteral("右 邊 界")};
    const QString names[5] = {QStringLiteral("feLength"), QStringLiteral("feTop"),
                              QStringLiteral("feBottom"), QStringLiteral("feLeft"),
                              QStringLiteral("feRight")};
    // These are pointers to the member pointers, so the loop fills feLength through feRight in
    // caption order.
    TFloatEdit** boxes[5] = {&feLength, &feTop, &feBottom, &feLeft, &feRight};
    for (int i = 0; i < 5; ++i) {
        auto* box = new TFloatEdit(this);
        box->setObjectName(names[i]);
        // Each box takes non-negative millimetres with one decimal, up to 99999999.9.
        box->SetDigits(1);
        box->SetMin(0);
        box->SetMax(99999999.9);
        *boxes[i] = box;
        AddCaptioned(grid, i, 0, captions[i], box);
    }
    // The unit label sits in row 5, under the five boxes, in their column.
    grid->addWidget(new QLabel(QStringLiteral("單位：mm"), this), 5, 1);
    root->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    btnOK = NewNamed<QPushButton>("btnOK", QStringLiteral("確       定"), this);
    btnExit = new TExitBtn(this);
    btnExit->setText(QStringLiteral("離　　開"));
    btnExit->setObjectName(QStringLiteral("btnExit"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, Application::Guarded([this] { OKClick(); }));

    // Enter walks length, top, bottom, left, right, then the confirm button.
    QWidget* next[5] = {feTop, feBottom, feLeft, feRight, btnOK};
    // next[i] is where Enter in boxes[i] sends focus; Enter in the right-margin box moves focus to
    // the confirm button.
    for (int i = 0; i < 5; ++i) {
        QWidget* to = next[i];
        connect(*boxes[i], &QLineEdit::returnPressed, to, [to] { to->setFocus(); });
    }
    // The dialog is fixed at its layout's size hint, so it cannot be resized.
    setFixedSize(sizeHint());
}

// Confirmed is set before Close, so a caller reading it after the modal returns sees true.
void TPaperSetUpForm::OKClick() {
    Confirmed = true;
    Close();
}
