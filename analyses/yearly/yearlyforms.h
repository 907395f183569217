// The yearly tables and the two chart forms of the company statistics: figures per month in a
// grid, a chart of one figure chosen in "選擇圖型", and (yearly tables) a print of the figures or
// of the chart chosen in "列印選擇".
#pragma once

#include <functional>

#include "analyses/statform.h"
#include "analyses/yearly/chartdialogs.h"
#include "analyses/yearly/yearlyreports.h"
#include "reports/chartwindow.h"

class QChartView;

struct ChartFigure {
    QString name;   // the dialog's item
    QString field;  // the grid's field charted
    QString axis;   // the left-axis title
};

// The frame of the chart forms: a chart area under the grid, hidden until a chart is built.
class YearlyChartForm : public StatReportForm {
    Q_OBJECT
  public:
    YearlyChartForm(const QString& name, const QString& caption,
                    const std::vector<LayoutRow>& conditions, std::vector<ReportTab> tabs,
                    const QString& chartCaption, QWidget* parent = nullptr);

    void ChartClick();
    // The chart shown, or null when hidden.
    QChart* Chart() const;
    QPushButton* ChartButton;
    // Tests answer the dialogs here instead of showing them.
    static inline std::function<void(TChpictureForm&)> PictureHook;
    static inline std::function<void(TChprintForm&)> PrintChoiceHook;

  protected:
    virtual std::vector<ChartFigure> figures() const = 0;
    virtual QString xTitle() const = 0;
    void hideChart();
    // The figures sheet or the chart on the printer, as chosen in "列印選擇".
    std::unique_ptr<ReportSheet> printChoice(
        const std::function<std::unique_ptr<ReportSheet>()>& figures);

    QChartView* chartView_;
    ChartSpec lastSpec_;
};

class YearlyTableForm : public YearlyChartForm {
    Q_OBJECT
  public:
    explicit YearlyTableForm(YearlyKind kind, QWidget* parent = nullptr);
    const YearlyFigures& Result() const { return result_; }

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    QString totals(const std::vector<ReportRows>&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;
    std::vector<ChartFigure> figures() const override;
    QString xTitle() const override;

  private:
    QString entityText() const;
    YearlyKind kind_;
    YearlyFigures result_;
};

class CompanyYearForm : public YearlyChartForm {
    Q_OBJECT
  public:
    explicit CompanyYearForm(QWidget* parent = nullptr);
    const CompanyYear& Result() const { return result_; }

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    QString totals(const std::vector<ReportRows>&) override;
    std::unique_ptr<ReportSheet> sheet(int) override { return nullptr; }
    std::vector<ChartFigure> figures() const override;
    QString xTitle() const override { return QStringLiteral("期間"); }

  private:
    CompanyYear result_;
};

class BuyCostForm : public YearlyChartForm {
    Q_OBJECT
  public:
    explicit BuyCostForm(QWidget* parent = nullptr);

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int) override { return nullptr; }
    std::vector<ChartFigure> figures() const override;
    QString xTitle() const override { return QStringLiteral("日期"); }
};

void RegisterYearlyForms();
