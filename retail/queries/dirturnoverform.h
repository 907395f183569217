// TDirTurnOverForm "查詢門市交班作業": the hand-overs of a period, both dates required.
#pragma once

#include "reports/periodreportform.h"

class TDirTurnOverForm : public PeriodReportForm {
    Q_OBJECT
  public:
    explicit TDirTurnOverForm(QWidget* parent = nullptr);

  protected:
    QString check() override;
    std::vector<ReportRows> query(ReportProgress& progress) override;
    std::unique_ptr<ReportSheet> sheet(int) override { return nullptr; }
};
