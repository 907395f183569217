// The period lists (sales with retail, purchases, purchase orders), the amounts per date and
// one salesperson's lines.
#pragma once

#include "analyses/period/periodreports.h"
#include "analyses/statform.h"

class QComboBox;

// 銷退貨明細: sales lines and retail lines in two grids, each with its own sheet.
class SalesPeriodForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit SalesPeriodForm(QWidget* parent = nullptr);
    const SalesPeriodLines& Result() const { return result_; }
    QPushButton* SalesButton;
    QPushButton* RetailButton;

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;
    void saveText(int) override;

  private:
    SalesPeriodLines result_;
    QString start_, end_;
};

// 進退貨明細 (purchases) and 採購期間進貨明細 (purchase orders).
class PurchasePeriodForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit PurchasePeriodForm(bool orders, QWidget* parent = nullptr);

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;
    void saveText(int) override;

  private:
    bool orders_;
    PurchasePeriodLines purchases_;
    OrderPeriodLines ordersResult_;
    QString start_, end_;
};

// 銷退金額統計 (sales side by side with retail per date) and 期間進退貨日期統計.
class AmountsByDateForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit AmountsByDateForm(bool sales, QWidget* parent = nullptr);

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;

  private:
    bool sales_;
    PurchasesByDate purchases_;
    QString start_, end_;
};

// 業務期間銷售明細.
class SalespersonLinesForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit SalespersonLinesForm(QWidget* parent = nullptr);
    QComboBox* cbSalesName;
    QComboBox* cbOrder;

  protected:
    QString check() override;
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;

  private:
    QList<int> salesIds_;
    SalespersonLines result_;
};

void RegisterPeriodForms();
