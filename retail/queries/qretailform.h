// TQRETAILFORM "門市系統查詢": the shifts of a period and counter range; double-clicking one opens
// its slips, counter cash and hand-over count; "列印" previews the counter cash sheet
// "門市收支單" of every shift listed. Read-only.
#pragma once

#include "reports/periodreportform.h"

class TQRETAILFORM : public PeriodReportForm {
    Q_OBJECT
  public:
    enum Tab { ShiftTab, SlipTab, CashTab, HandOverTab };
    explicit TQRETAILFORM(QWidget* parent = nullptr);

    // Narrows the list to the shift of that row and shows its detail tabs.
    void OpenShift(int row);
    // "結束查詢": back to the whole list after "確定要結束".
    void EndShiftClick();
    // "原零售單" / "新零售單": the slip named by the current slip's link becomes current.
    void JumpSlip(const QString& linkField);
    bool Drilled() const { return counterId_ >= 0; }

    QPushButton* EndShiftButton;

  protected:
    QString check() override;
    std::vector<ReportRows> query(ReportProgress& progress) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;

  private:
    void showDetailTabs(bool shown);
    int counterId_ = -1, retailId_ = -1;
};
