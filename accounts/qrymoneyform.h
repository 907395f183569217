// TQryGmoneyForm and TQryPmoneyForm: the settlement voucher finders. The user picks one of the
// fields of a voucher and its details, types a value (a text, a date or amount range, or a money
// kind), and sees the matching vouchers with their details; a double-click or Enter on a voucher
// hands it back in the four results and closes.
#pragma once

#include <QString>
#include <QStringList>

#include "accounts/settlefinder.h"
#include "platform/ui/tform.h"

class QComboBox;
class DigitLimit;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TQrySettleForm : public TForm {
    Q_OBJECT
  public:
    TQrySettleForm(const TFinderKind& kind, QWidget* parent = nullptr);

    // Results, empty when nothing was chosen.
    QString ResultNo, ResultCusfacID, ResultCusfacNo, ResultCorp;

    void FormShow();
    // Prepares the value entry for the chosen field.
    void FieldChanged();
    void SearchClick();  // "查詢"
    void ExitClick();    // "離開"
    // Double-click or Enter on the voucher list.
    void Choose();
    // The details of the voucher at this row of the list.
    void ShowDetails(int row);

    QComboBox* FieldBox;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QComboBox* KindBox;
    QComboBox* OrderBox;
    QPushButton* SearchButton;
    QPushButton* ExitButton;
    QTableWidget* VoucherGrid;
    // Money in, documents settled, return offsets, money back, returns settled.
    QTableWidget *InGrid, *DocGrid, *OffsetGrid, *OutGrid, *ReturnGrid;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const TFinderKind& kind_;
    QStringList kindCodes_;
    // The amount range's nine digits: more is refused with a word, not cut.
    DigitLimit* amountLimits_[2] = {nullptr, nullptr};
};

class TQryGmoneyForm : public TQrySettleForm {
    Q_OBJECT
  public:
    explicit TQryGmoneyForm(QWidget* parent = nullptr)
        : TQrySettleForm(TFinderKind::Receivable(), parent) {
        SetName(QStringLiteral("QryGmoneyForm"));
    }
};

class TQryPmoneyForm : public TQrySettleForm {
    Q_OBJECT
  public:
    explicit TQryPmoneyForm(QWidget* parent = nullptr)
        : TQrySettleForm(TFinderKind::Payable(), parent) {
        SetName(QStringLiteral("QryPmoneyForm"));
    }
};
