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
class QGroupBox;

struct ChartFigure {
    QString name;   // the dialog's item
    QString field;  // the grid's field charted
    QString axis;   // the left-axis title
};

// Where the chart area stands: "圖型顯示區" beside the grid, behind a splitter (the yearly
// tables), or "圖表顯示區" above it with the conditions and buttons in a group "查詢條件" on the
// grid's right (the company's yearly figures and the cost analysis).
enum class ChartPlace { BesideGrid, AboveGrid };

// The frame of the chart forms: a chart area that shows its caption until a chart is built.
class YearlyChartForm : public StatReportForm {
    Q_OBJECT
  public:
    YearlyChartForm(const QString& name, const QString& caption,
                    const std::vector<LayoutRow>& conditions, std::vector<ReportTab> tabs,
                    const QString& chartCaption, ChartPlace place, QWidget* parent = nullptr);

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
    // Hides the chart and drops its series.
    void hideChart();
    // Shows the chart area's chart, or its caption in its place.
    void setChartShown(bool shown);
    // The figures sheet or the chart on the printer, as chosen in "列印選擇".
    std::unique_ptr<ReportSheet> printChoice(
        const std::function<std::unique_ptr<ReportSheet>()>& figures);

    QChartView* chartView_;
    QWidget* chartCaption_;                 // what the chart area shows without a chart
    QGroupBox* conditionsGroup_ = nullptr;  // "查詢條件" (chart above the grid only)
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
