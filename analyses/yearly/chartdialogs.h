// The chart-type dialog "選擇圖型" (bar, line or pie, and the figure on the y axis) and the
// print-choice dialog "列印選擇" (the figures or the chart).
#pragma once

#include <QStringList>

#include "platform/ui/tform.h"

class QButtonGroup;
class QGroupBox;

class TChpictureForm : public TForm {
    Q_OBJECT
  public:
    explicit TChpictureForm(QWidget* parent = nullptr);
    // Figures of the y axis; none hides the choice.
    void SetFigures(const QStringList& figures);
    int ChartType() const;  // 0 bar, 1 line, 2 pie
    int Figure() const;     // -1: nothing chosen (or nothing to choose); 確定 chooses the first
    void SetChartType(int type);
    void SetFigure(int figure);
    void OkClick();
    void AbortClick();
    bool Chosen = false;

    QGroupBox* RadioGroup1;
    QGroupBox* RadioGroup2;

  private:
    QButtonGroup* types_;
    QButtonGroup* figures_;
};

class TChprintForm : public TForm {
    Q_OBJECT
  public:
    explicit TChprintForm(QWidget* parent = nullptr);
    int Choice() const;  // 0 統計資料, 1 統計圖表
    void SetChoice(int choice);
    bool Chosen = false;

  private:
    QButtonGroup* choices_;
};
