// The range rows of the condition grids.
#include "platform/ui/rangerow.h"

#include <QGridLayout>
#include <QLabel>

void AddRangeRow(QGridLayout* grid, int row, QWidget* caption, QWidget* from, QWidget* to,
                 int column) {
    grid->addWidget(caption, row, column);
    grid->addWidget(from, row, column + 1);
    // The four widgets take columns column to column + 3, 0 to 3 by default; the "～" label is
    // created here, parented to the grid's widget.
    grid->addWidget(new QLabel(QStringLiteral("～"), grid->parentWidget()), row, column + 2);
    grid->addWidget(to, row, column + 3);
}
