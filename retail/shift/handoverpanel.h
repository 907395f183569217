// The hand-over tab "櫃台交班作業" of the store window: the shift's figures, the cash count by
// denomination, its confirmation, the transfer of takings and "員工簽入". The money rules are
// TShiftCash's; the panel only shows them.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "retail/shift/shiftcash.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class HandOverPanel : public QWidget {
    Q_OBJECT
  public:
    explicit HandOverPanel(QWidget* parent = nullptr);

    // Shows the figures of the shift and resets the count; the panel works on cash until Stop.
    void Start(TShiftCash* cash);
    void Stop();
    // "計算金額".
    void ComputeClick();
    // "正確盤點額".
    void ConfirmClick();
    // "轉入會計": asks for the four amounts (false when cancelled).
    void TransferClick();
    // Writes the shift's hand-over row from what is shown.
    void WriteHandOver();
    bool CashCounted() const { return cashCounted_; }

    // The four amounts to transfer; the program shows the dialog, tests answer it.
    std::function<bool(std::array<double, 4>&)> AskTransfer;
    // "修       正" and "員工簽入".
    std::function<void()> OnFix, OnSignIn;

    QLabel *Takings, *CounterFigure, *Total;
    std::array<std::array<QLabel*, 3>, 4> Groups;  // sales, movements, held
    std::array<QLabel*, 3> GroupHeadings;
    std::array<QLineEdit*, 7> Pieces;
    std::array<QLabel*, 7> Products;
    QLabel* CashTotal;
    QLineEdit *CardEdit, *ChequeEdit, *OtherEdit;
    QLabel *Should, *Counted, *Difference;
    QLabel *Transferred, *Held;
    QGroupBox *CountBox, *ResultBox, *TransferBox;
    QPushButton *CountButton, *ComputeButton, *ConfirmButton, *TransferButton, *FixButton,
        *SignInButton;

  private:
    TShiftCash* cash_ = nullptr;
    THandOverFigures figures_;
    TCashCount count_;
    TCountResult result_;
    bool cashCounted_ = false;
};
