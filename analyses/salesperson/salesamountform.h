// The four salesperson statistics forms: one salesperson's sales per date, goods item or
// customer, and every salesperson's sales and gross profit; each prints its grid.
#pragma once

#include <functional>
#include <optional>

#include "analyses/salesperson/salesamounts.h"
#include "analyses/statform.h"

class QLineEdit;
class QPushButton;
class TCHSalesFORM;

class SalesAmountForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit SalesAmountForm(SalesAmountKind kind, QWidget* parent = nullptr);

    const SalesAmounts& Result() const { return result_; }
    // The salesperson edit and its "..." (null on the form of every salesperson).
    QLineEdit* SalesName = nullptr;
    QPushButton* SalesPick = nullptr;
    void PickSalesperson();
    // Tests answer the salesperson picker here instead of showing it.
    static inline std::function<void(TCHSalesFORM&)> PickHook;

  protected:
    QString check() override;
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int) override;

  private:
    SalesAmountKind kind_;
    SalesAmounts result_;
    StatPeriod period_;          // bound by the last query
    std::optional<int> picked_;  // the id the picker gave for the name in the edit
    int salesId_ = 0;            // the id the query runs for
};

void RegisterSalesAmountForms();
