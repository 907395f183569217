// TQPB10FORM "進銷存明細表&月報表": the stock movement ledger of one goods over months and the
// monthly stock report of a goods range: checks, build into the work table, print and export.
#pragma once

#include <QLabel>
#include <memory>

#include "platform/ui/layouttable.h"
#include "platform/ui/tform.h"
#include "printing/lists/listsheets.h"
#include "printing/lists/stockledger.h"

class QPushButton;

class TQPB10FORM : public TForm {
    Q_OBJECT
  public:
    explicit TQPB10FORM(QWidget* parent = nullptr);

    void RunClick();   // 查詢‧列印
    void SaveClick();  // 存　　檔
    void ChooseKind(StockReportKind kind);
    // The double-click on a goods edit (side 0 from, 1 to).
    void PickGoods(int side);

    StockReportKind Kind() const;
    StockReportInput Input() const;

    LayoutPanel* Conditions;
    QLabel* FromName;
    QLabel* ToName;
    QPushButton* RunButton;
    QPushButton* SaveButton;
    QPushButton* ExitButton;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Checks and builds; false after a refusal (told to the user).
    bool build();
    std::unique_ptr<ReportSheet> sheetOfWorkTable();
    bool built_[2] = {false, false};  // by report kind, in this form
    StockReportGoods goods_;
};
