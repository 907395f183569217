// TPasswordDlg "確認密碼畫面": asks for a password and compares it with the one its caller
// expects. A wrong one says "密碼錯誤!" and closes the dialog too, without PasswordOK.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

class TPasswordDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TPasswordDlg(QWidget* parent = nullptr);
    // The caller's check of the typed password; it tells the user when it is wrong.
    std::function<bool(const QString& typed)> Check;
    void SetPrompt(const QString& prompt);
    bool PasswordOK = false;
    QLabel* Prompt;
    QLineEdit* Password;
};
