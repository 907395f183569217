// TQPB4FORM "未銷貨記錄": the stock of one warehouse whose goods have not sold since a date,
// with the days since the last sale and the cost of what is held, printed and exported as
// 滯銷產品分析.
#pragma once

#include "printing/lists/stocklistform.h"
#include "printing/lists/stocklists.h"

class TQPB4FORM : public StockListForm {
    Q_OBJECT
  public:
    explicit TQPB4FORM(QWidget* parent = nullptr);

    void ClearClick();  // 清除條件
    UnsoldConditions Conditions_() const;
    QPushButton* ClearButton;

  protected:
    std::vector<ReportRows> query(ReportProgress& progress) override;
    QString totals(const std::vector<ReportRows>& rows) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;
};
