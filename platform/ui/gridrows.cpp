// The caption and range rows of the grids.
#include "platform/ui/gridrows.h"

#include <QGridLayout>
#include <QLabel>

// The label is parented to the grid's widget, sits in column, and the field sits in column + 1.
void AddCaptioned(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field) {
    grid->addWidget(new QLabel(caption, grid->parentWidget()), row, column);
    grid->addWidget(field, row, column + 1);
}

void AddRangeRow(QGridLayout* grid, int row, QWidget* caption, QWidget* from, QWidget* to,
                 int column) {
    grid->addWidget(caption, row, column);
    grid->addWidget(from, row, column + 1);
    // The joiner takes column + 2, so a range row spans four columns starting at column.
    grid->addWidget(new QLabel(QStringLiteral("～"), grid->parentWidget()), row, column + 2);
    grid->addWidget(to, row, column + 3);
}
