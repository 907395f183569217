// TDirRetailDateListForm "門市期間明細": the slip lines of a sale-date period with their tax,
// the net, tax and total of the period, and their sheet.
#pragma once

#include "reports/periodreportform.h"

class TDirRetailDateListForm : public PeriodReportForm {
    Q_OBJECT
  public:
    explicit TDirRetailDateListForm(QWidget* parent = nullptr);

  protected:
    std::vector<ReportRows> query(ReportProgress& progress) override;
    QString totals(const std::vector<ReportRows>& rows) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;

  private:
    // An empty date box takes today before the query.
    void fillEmptyDates();
};
