// The six chart condition forms (GRAPH1FORM..GRAPH6FORM) on one frame, and the chart window
// over a chart's work table (DBGRAPH1FORM..DBGRAPH6FORM). A member differs only by its entry in
// ChartMember: entities, figures, statements.
#pragma once

#include <functional>

#include "analyses/charts/chartdata.h"
#include "platform/ui/tform.h"
#include "reports/chartwindow.h"

class LayoutPanel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The chart of a work table: a line per series, a point per X (the X axis text from Xtxt); the
// bubble style is a scatter whose points grow with their value.
ChartWindow* NewChartTableWindow(int number, const QString& caption, const QString& chartKind,
                                 const ReportRows& table, QWidget* parent = nullptr);

class ChartConditionForm : public TForm {
    Q_OBJECT
  public:
    explicit ChartConditionForm(int number, QWidget* parent = nullptr);

    const ChartMemberDef& Member() const { return member_; }
    PointLayout Layout() const;
    void SetLayout(PointLayout layout);
    // The chart style's ChartKind text: "bar", "line", "pie" or "point".
    QString ChartKindText() const;
    // The chart window's caption.
    QString ChartCaption() const;

    void GenerateClick();  // "產生圖形資料"
    void ShowClick();      // "顯示圖形"
    void YearClick();      // "年"
    void MonthClick();     // "月"
    void EntityClick();    // "增加" or "所有"
    void RankClick();      // the ranking button
    void RemoveClick();
    void MoveClick(int step);  // the arrows: -1 up, +1 down

    LayoutPanel* Dates;  // "DATE", sides 0 and 1
    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QListWidget* ListBox3;
    QRadioButton* RadioButton1;         // "以時間為X軸，固定欄位"
    QRadioButton* RadioButton2;         // "以欄位為X軸，固定時間"
    QRadioButton* RadioButton3;         // "固定" + entity
    std::vector<QRadioButton*> Styles;  // "長條圖", "曲線圖", "餅形圖", "泡泡圖"
    QPushButton* EntityButton;
    QPushButton* RankButton;  // null on the buyer chart
    QPushButton* PeriodClear;
    QPushButton* YearButton;
    QPushButton* MonthButton;
    QTableWidget* DBGRIDW1;
    // Tests look at the chart window here instead of its modal run.
    static inline std::function<void(ChartWindow&)> ChartHook;

  private:
    void layoutChanged();
    void fillPeriods(std::optional<QStringList> (*periods)(const QString&, const QString&));
    void insertEntity(const QString& item);
    void showTable();
    ChartMemberDef member_;
    bool generated_ = false;  // the work table holds this form's last generation
};

void RegisterChartForms();
