// The chart window: bar, line, pie or scatter series over Qt Charts, fed from ReportRows, with
// its title and axis titles, a check box per series to show or hide it, an optional 3D view,
// and print and PNG export. Printing puts the chart as a picture under its title on a landscape
// sheet and sends it through SheetOutput like every sheet (preview, printer, PDF).
//
//   ChartSpec spec{"客戶銷貨統計", "客戶", "金額", ChartKind::Bar, "CORP",
//                  {{"SALES", "銷貨"}, {"RETURNS", "銷退"}}};
//   auto* w = new ChartWindow(spec, rows);   // rows: one category per row
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/tform.h"
#include "reports/reportrows.h"
#include "reports/reportsheet.h"

class QCheckBox;
class QChart;
class QChartView;
class QPushButton;

enum class ChartKind { Bar, Line, Pie, Scatter };

struct ChartSeries {
    QString field;  // the numbers of the series, one per row
    QString name;   // the legend's text
};

struct ChartSpec {
    QString title;
    QString xTitle, yTitle;  // axis titles (none on a pie)
    ChartKind kind = ChartKind::Bar;
    // The rows' labels on the category axis (bar, line) or the slices' names (pie); the x
    // values of a scatter.
    QString categoryField;
    std::vector<ChartSeries> series;  // a pie draws a pie per visible one, side by side
    // A chart of a single line: each of its bars, points or bubbles in a colour of its own (a
    // pie always colours its slices so).
    bool colourEach = false;
    // A scatter's names of its x values, under each value on its axis (empty: the numbers).
    QString labelField;
    // The value marks of every series: a bar's, line's or point's value, a slice's name and
    // share of its pie.
    bool marks = false;
};

// The colour of the n-th point of a chart that colours each point.
QColor PointColour(int n);

// A chart of the rows as spec describes it; hidden series (by index) are left out. The caller
// owns it.
QChart* BuildChart(const ChartSpec& spec, const ReportRows& rows,
                   const std::vector<bool>& visible = {});

class ChartWindow : public TForm {
    Q_OBJECT
  public:
    ChartWindow(ChartSpec spec, ReportRows rows, QWidget* parent = nullptr);

    void SetSeriesVisible(int series, bool visible);
    void SetMarks(bool shown);
    // What a caller draws over the built chart (value marks, bubble sizes): applied on screen, in
    // the picture and on the printed sheet alike. Setting it draws the chart again.
    void SetDecorator(std::function<void(QChart*)> decorate);
    void Redraw() { rebuild(); }
    // The 3D view: depth in percent (1 to 100) drawn as an extrusion of the flat chart; 0 draws
    // it flat, as it opens.
    void SetDepth(int percent);
    int Depth() const { return depth_; }
    // The chart drawn at size, white behind it; scale > 1 draws it with that many pixels per
    // point of size (the same picture, sharper).
    QImage Render(const QSize& size = QSize(1000, 640), qreal scale = 1) const;
    // The chart the picture of that size draws, laid out as it is drawn (a point at
    // mapToPosition stands at that pixel of the picture). The caller owns it.
    QChart* PictureChart(const QSize& size) const;
    // The chart under its title on an A4 landscape sheet. Its picture is drawn at the size it
    // has on the paper (PrintedSize, in pixels of 1/96 inch), three times as sharp, so that its
    // texts print as large as they stand on screen.
    std::unique_ptr<ReportSheet> Sheet() const;
    static QSize PrintedSize();
    // The name 存圖檔 proposes: the title, made a name a file can have.
    QString PictureFileName() const;
    bool SavePng(const QString& fileName) const;

    void PrintClick();
    void PngClick();

    QChartView* View;
    std::vector<QCheckBox*> SeriesBoxes;
    QPushButton* PrintButton;
    QPushButton* PngButton;
    QPushButton* ExitButton;

  private:
    void rebuild();
    // The chart as it is drawn on screen, in the picture and on the sheet.
    QChart* makeChart() const;
    ChartSpec spec_;
    ReportRows rows_;
    std::vector<bool> visible_;
    std::function<void(QChart*)> decorate_;
    int depth_ = 0;
};
