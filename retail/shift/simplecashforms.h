// The simple point of sale after its entry screen: TCHANGEAForm "CHANGEAForm" (the shift's
// counter cash) and TRTTURNFORM "櫃台交班作業" (count, transfer and hand-over). Each takes the
// shift from the properties CounterId, RetailId, StoreId, PrinterPort and DrawerPort that its
// opener sets before showing it, as the sign-in hands them to the entry screen.
#pragma once

#include <memory>

#include "platform/ui/tform.h"

class CashMovesPanel;
class HandOverPanel;
class QLabel;
class QPushButton;
class TShiftCash;

// Sets the shift properties of a store screen from another's.
void PassShift(const QObject& from, QObject& to);
// The store screen by name, found open or created when the program has it.
TForm* OpenByName(const QString& name);

class TCHANGEAForm : public TForm {
    Q_OBJECT
  public:
    explicit TCHANGEAForm(QWidget* parent = nullptr);
    ~TCHANGEAForm() override;
    void Start();  // reads the shift properties
    CashMovesPanel* CashPanel;
    QPushButton* EndButton;

  private:
    std::unique_ptr<TShiftCash> cash_;
};

class TRTTURNFORM : public TForm {
    Q_OBJECT
  public:
    explicit TRTTURNFORM(QWidget* parent = nullptr);
    ~TRTTURNFORM() override;
    void Start();  // reads the shift properties, computes the figures, resets the count
    TShiftCash* Cash() { return cash_.get(); }
    QLabel *CashierId, *CashierName;
    HandOverPanel* TurnPanel;

  private:
    std::unique_ptr<TShiftCash> cash_;
};
