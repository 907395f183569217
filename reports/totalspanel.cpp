// The totals panel of the report screens.
#include "reports/totalspanel.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

#include "platform/text/formatfloat.h"

TotalsPanel::TotalsPanel(const QString& title, std::vector<PanelTotal> totals, int perLine,
                         QWidget* parent)
    : QWidget(parent), totals_(std::move(totals)) {
    setObjectName(QStringLiteral("TotalsPanel"));
    // Clamping perLine to at least 1 keeps the division and modulo below from dividing by zero.
    perLine = std::max(1, perLine);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    if (!title.isEmpty()) {
        title_ = new QLabel(title, this);
        grid->addWidget(title_, 0, 0, Qt::AlignTop);
    }
    for (size_t i = 0; i < totals_.size(); ++i) {
        auto* caption = new QLabel(totals_[i].caption, this);
        auto* value = new QLabel(this);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for a large amount, so the figures of one column line up under each other.
        value->setMinimumWidth(120);
        const int line = int(i) / perLine, column = 1 + 2 * (int(i) % perLine);
        grid->addWidget(caption, line, column);
        grid->addWidget(value, line, column + 1);
        lines_.push_back({caption, value});
    }
    // The stretch column after the last value column absorbs spare width, so the caption-value
    // pairs stay packed to the left.
    grid->setColumnStretch(1 + 2 * perLine, 1);
}

void TotalsPanel::setValues(const QStringList& values) {
    // values.value gives an empty string past the end of the list, so extra labels are blanked;
    // clear uses this with an empty list.
    for (size_t i = 0; i < lines_.size(); ++i) lines_[i].value->setText(values.value(int(i)));
}

void TotalsPanel::refresh() {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const PanelTotal& t = totals_[i];
        // Totals without a figure function keep whatever text setValues last gave them.
        if (t.figure) lines_[i].value->setText(FormatFloat(t.mask, t.figure()));
    }
}

void TotalsPanel::clear() { setValues({}); }
