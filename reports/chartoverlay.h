// What a chart shows beyond Qt Charts, which has no 3D view, no caption per pie and no marks that
// make way for one another: the depth of a 3D chart, drawn as an extrusion of the flat chart (each
// bar, line and point given a side going back and up to the right, standing on a floor; a pie
// tilted, with its rim below the front), the name of each pie under it when several stand side by
// side, and the value marks of bars, lines, points and slices. All are graphics items of the chart
// itself, so the screen, the picture and the printed sheet draw them alike, and they follow the
// chart's layout.
//
// Qt Charts writes a line's value on its marker, a stacked bar's zeros at its foot and a pie's
// labels over one another; a series whose labels are visible has its marks drawn here instead,
// Qt's own labels made transparent. Each mark is a box placed where nothing covers it and it
// covers nothing: above its bar, marker or bubble when that place is free, else beside or further
// off with a line back to what it marks; a slice's outside its rim. Placed marks, markers,
// bubbles, bars, pies, the title, the legend and the axes' texts are what a mark keeps clear of.
#pragma once

#include <QFont>
#include <QPointF>

class QChart;
class QPieSeries;

// The height a value mark in the font takes above what it marks, its gap included.
double ValueMarkHeight(const QFont& font);

// Adds the overlay to a built chart. depthPercent: 0 draws the chart flat; 1 to 100 give its
// depth in percent of a third of the chart's smaller side (20, the usual, is a fifteenth).
void AddChartOverlay(QChart* chart, int depthPercent);

// Where a pie is drawn in the chart's layout: flat, the circle Qt Charts draws; in 3D, a tilted
// disc whose top face is the ellipse and whose rim stands thickness below its front.
struct PieShape {
    QPointF centre;  // of the top face
    double rx = 0, ry = 0;
    double thickness = 0;
    // The point at fraction of the radius from the centre towards degrees (clockwise from twelve
    // o'clock, as Qt Charts measures a slice's angles) on the top face.
    QPointF at(double degrees, double fraction = 1) const;
};
PieShape DrawnPie(QChart* chart, QPieSeries* pie);

// How far the value marks of bars, lines and points, placed clear of one another and of the
// markers, reach above the top and below the bottom of the plot in the chart's current layout:
// the room in pixels the value axis must add for them to stand inside it.
struct MarkReach {
    double above = 0, below = 0;
};
MarkReach ValueMarkReach(QChart* chart);
