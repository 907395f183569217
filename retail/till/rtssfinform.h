// TRTSSFINForm "門市零售結帳": the simple point of sale's checkout, shown modally over the entry
// screen. The tenders go into the slip's rules as they are typed; "確定結帳[F12]" and
// "發票[F9]" run the till's checkout (with the receipt for F9), "取消返回" goes back to the
// entry screen with the slip as typed.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/ui/tform.h"
#include "retail/till/salerules.h"

class CashDrawer;
class LayoutPanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReceiptPrinter;
class TSimpleTill;

class TRTSSFINForm : public TForm {
    Q_OBJECT
  public:
    explicit TRTSSFINForm(QWidget* parent = nullptr);
    ~TRTSSFINForm() override;

    // The slip to check out, the salesperson the receipt names and the devices of the shift.
    void Prepare(TSimpleTill* till, const QString& salesperson);
    std::function<std::unique_ptr<ReceiptPrinter>()> MakePrinter;
    std::function<std::unique_ptr<CashDrawer>()> MakeDrawer;

    // The boxes into the slip, the figures back on screen.
    void Recompute();
    // F12 (receipt false) and F9 (receipt true). True when the slip was written.
    bool CheckoutClick(bool receipt);
    bool CheckedOut() const { return checkedOut_; }

    LayoutPanel* Card;     // CARD, SURCHARGE, CARDPLUS
    LayoutPanel* Tenders;  // the tenders T0..T8 but the card's T5
    QLabel *TotalLabel, *ReceivedLabel, *ChangeLabel;
    QPushButton *OkButton, *ReceiptButton, *CancelButton;
    QCheckBox* DrawerBox;
    QLineEdit* Box(const QString& field) const;

  private:
    TSimpleTill* till_ = nullptr;
    QString salesperson_;
    bool checkedOut_ = false;
};
