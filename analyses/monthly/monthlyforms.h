// The monthly sales and purchase statistics: one grid row per month and a sheet of the months.
#pragma once

#include "analyses/monthly/monthlyreports.h"
#include "analyses/statform.h"

class QSpinBox;

// 月份銷售統計: twelve months from the year and month chosen in "選取資料起始年月".
class TTimeOutmonthFORM : public StatReportForm {
    Q_OBJECT
  public:
    explicit TTimeOutmonthFORM(QWidget* parent = nullptr);

    QSpinBox* YearChose;
    QSpinBox* MonthChose;

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int) override;

  private:
    // The start and end labels of the last query.
    QString startLabel_, endLabel_;
};

// 月份進貨統計: receivings and purchase returns per month over a yearly table's thirteen months.
class TTimeInmonthFORM : public StatReportForm {
    Q_OBJECT
  public:
    explicit TTimeInmonthFORM(QWidget* parent = nullptr);
    const MonthlyPurchases& Result() const { return result_; }

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int) override;

  private:
    MonthlyPurchases result_;
    YearRange range_;  // of the last query; empty after a blank one
};

void RegisterMonthlyForms();
