// What a chart shows beyond Qt Charts, which has no 3D view and no caption per pie: the depth of
// a 3D chart, drawn as an extrusion of the flat chart (each bar, line, point and pie given a side
// going back and up to the right, standing on a floor), the name of each pie under it when
// several stand side by side, and the value marks of bars, lines and points. All are graphics
// items of the chart itself, so the screen, the picture and the printed sheet draw them alike,
// and they follow the chart's layout.
//
// Qt Charts writes a line's value on its marker and a stacked bar's zeros at its foot; a series
// whose labels are visible has its marks drawn here instead, each in a box of its own above its
// bar, marker or bubble (below a negative bar), Qt's own labels made transparent.
#pragma once

#include <QFont>

class QChart;

// The height a value mark in the font takes above what it marks, its gap included.
double ValueMarkHeight(const QFont& font);

// Adds the overlay to a built chart. depthPercent: 0 draws the chart flat; 1 to 100 give its
// depth in percent of a third of the chart's smaller side (20, the usual, is a fifteenth).
void AddChartOverlay(QChart* chart, int depthPercent);
