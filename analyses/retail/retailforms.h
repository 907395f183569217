// The condition forms of the store's hour-slot (QPD3FORM) and weekday (QPD4FORM) analyses on
// the statistics frame: "執行查詢" fills the grid, "列　　印" previews the sheet, "存　　檔" writes
// its text.
#pragma once

#include "analyses/statform.h"

class QSpinBox;

class TQPD3FORM : public StatReportForm {
    Q_OBJECT
  public:
    explicit TQPD3FORM(QWidget* parent = nullptr);
    QSpinBox* SpinEdit1;
    QSpinBox* SpinEdit2;

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int) override;
    void gridsFilled() override;
};

class TQPD4FORM : public StatReportForm {
    Q_OBJECT
  public:
    explicit TQPD4FORM(QWidget* parent = nullptr);
    QStringList Titles() const;

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int) override;

  private:
    void setTitles(const QStringList& titles);
};

void RegisterRetailAnalysisForms();
