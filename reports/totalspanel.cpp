// The totals panel of the report screens.
#include "reports/totalspanel.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

TotalsPanel::TotalsPanel(const QString& title, const QStringList& captions, int perLine,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("TotalsPanel"));
    perLine = std::max(1, perLine);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    if (!title.isEmpty()) {
        title_ = new QLabel(title, this);
        grid->addWidget(title_, 0, 0, Qt::AlignTop);
    }
    for (int i = 0; i < captions.size(); ++i) {
        auto* caption = new QLabel(captions[i], this);
        auto* value = new QLabel(this);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for a large amount, so the figures of one column line up under each other.
        value->setMinimumWidth(120);
        const int column = 1 + 2 * (i % perLine);
        grid->addWidget(caption, i / perLine, column);
        grid->addWidget(value, i / perLine, column + 1);
        lines_.push_back({caption, value});
    }
    grid->setColumnStretch(1 + 2 * perLine, 1);
}

void TotalsPanel::setValues(const QStringList& values) {
    for (size_t i = 0; i < lines_.size(); ++i) lines_[i].value->setText(values.value(int(i)));
}

void TotalsPanel::clear() { setValues({}); }
