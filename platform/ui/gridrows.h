// Rows of the condition and entry grids: a caption with its field beside it, and a range row.
#pragma once

class QGridLayout;
class QString;
class QWidget;

// The caption's label in `column`, the field in the column after it.
void AddCaptioned(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field);

// The caption (a label or a choice button) in `column`, then the first bound, "～" and the
// second bound in the columns after it.
void AddRangeRow(QGridLayout* grid, int row, QWidget* caption, QWidget* from, QWidget* to,
                 int column = 0);
