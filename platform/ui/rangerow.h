// A range row of a condition grid: its caption (a label or a choice button) in `column`, then the
// first bound, "～" and the second bound in the columns after it.
#pragma once

class QGridLayout;
class QWidget;

void AddRangeRow(QGridLayout* grid, int row, QWidget* caption, QWidget* from, QWidget* to,
                 int column = 0);
