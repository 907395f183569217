// TINDATAFORM: the receiving form (進貨單): the header in bound edits, its lines in the grid, the
// navigator bars, the vendor and goods pickers, finish and restore, the settled-amount buttons and
// the close guard. The rules live in TIndataRules and what every document form shares in
// TDocForm; this file only lays out the receiving's widgets and wires its own handlers.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

#include "purchasing/indatarules.h"
#include "purchasing/purchasedocform.h"

class TINDATAFORM : public PurchaseDocForm<TIndataRules> {
    Q_OBJECT
  public:
    explicit TINDATAFORM(QWidget* parent = nullptr);
    ~TINDATAFORM() override;

    DBComboBox* SaleTypeBox = nullptr;
    QLineEdit* TotalM = nullptr;          // 總金額, TOTALM shown "#,##0"
    QPushButton* bbtnInFinish = nullptr;  // 還原

    void FormCreate();
    void SpeedButton2Click() override;
    void bbtnInFinishClick();
    void BitBtn4Click();
    void bnQryGetMClick();
    void bnCntOKMClick();
    void BitBtn2Click();      // 代入採購單
    void BitBtn3Click();      // 代入借入單
    void DBEditW1DblClick();  // to the order
    void pmPrice1Popup();

  protected:
    void PartnerPicked(TQuery& chosen) override;

  private:
    // Asks before a copy-in and starts a new slip when none is edited; the number typed in BUYNO,
    // else the one `shown` in the source's own form (none: refused with `missing`). Nothing when
    // the user says no.
    std::optional<QString> copyInNo(bool editing,
                                    const std::function<std::optional<QString>()>& shown,
                                    const QString& missing);
    void buildHeader(QWidget* panel);

    // The payment terms and warehouses of the shared data module, or the form's own when it runs
    // without one.
};

// Registers the purchasing forms with the form registry (the menu opens them by name).
