// CounterSignInPanel: the counter sign-in both store screens share: the counter choice, the
// previous shift's figures, the new shift row (cashier, note, warehouse, opening cash) and the
// serial ports with their devices; "執行查詢" and "確定簽入(&O)" run TShiftRules. The full point of
// sale shows it as its first tab with the drawer's port; the simple one as its own screen with the
// printer's too.
#pragma once

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TShiftRules;

class CounterSignInPanel : public QWidget {
    Q_OBJECT
  public:
    CounterSignInPanel(TShiftRules& rules, bool printerPort, QWidget* parent = nullptr);

    // Fills the counter list (the first chosen) and the warehouses; clears the figures.
    void Reset();
    void QueryClick();   // "執行查詢"
    void SignInClick();  // "確定簽入(&O)"
    // "COM1" or "COM2" as chosen; the box beside each shows the device the port stands for on
    // this workstation and keeps a changed one in its settings.
    QString DrawerPort() const;
    QString PrinterPort() const;

    // Runs after a sign-in was written.
    std::function<void()> OnSignedIn;

    QComboBox* CounterCombo;
    QPushButton* QueryButton;
    // The previous shift: number, cashier id and name, date, time, warehouse, opening cash,
    // note, takings, other income, transfers, other expenses and closing balance.
    QLineEdit *PrevShift, *PrevUser, *PrevUserName, *PrevDate, *PrevTime, *PrevStore, *PrevOpening,
        *PrevNote, *PrevTakings, *PrevIncome, *PrevTransfers, *PrevExpenses, *PrevClosing;
    // The new shift.
    QLineEdit *ShiftEdit, *CashierEdit, *NoteEdit, *OpeningEdit;
    QComboBox* StoreCombo;
    QComboBox* DrawerPortCombo;
    QComboBox* PrinterPortCombo = nullptr;
    QLineEdit* DrawerDeviceEdit;
    QLineEdit* PrinterDeviceEdit = nullptr;
    QPushButton* SignInButton;

  private:
    void showFigures();
    void showDevices();
    void deviceEdited(QComboBox* port, QLineEdit* box);
    TShiftRules& rules_;
};
