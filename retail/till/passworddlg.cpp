// The password dialog of the simple point of sale's normal input.
#include "retail/till/passworddlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("確認密碼畫面"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt = new QLabel(this));
    Password = new QLineEdit(this);
    Password->setEchoMode(QLineEdit::Password);
    layout->addWidget(Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // With no Check set, the password counts as wrong. Both outcomes close the dialog, so the
        // caller tells them apart by PasswordOK or by the result of exec.
        PasswordOK = Check && Check(Password->text());
        if (PasswordOK)
            accept();
        else
            reject();
    });
    // Cancel closes the dialog without touching PasswordOK.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TPasswordDlg::SetPrompt(const QString& prompt) { Prompt->setText(prompt); }
