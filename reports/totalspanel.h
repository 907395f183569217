// The totals under a report's grids as its screens lay them: a caption label and a value label
// for each total, the value right aligned in a column of its own, a number of totals to a line,
// after an optional title at the top left ("總計：").
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;

struct TotalLine {
    QLabel* caption;
    QLabel* value;
};

class TotalsPanel : public QWidget {
  public:
    TotalsPanel(const QString& title, const QStringList& captions, int perLine,
                QWidget* parent = nullptr);
    // The values in the order of the captions; missing ones are left blank.
    void setValues(const QStringList& values);
    void clear();
    const std::vector<TotalLine>& Lines() const { return lines_; }
    QLabel* Title() const { return title_; }

  private:
    std::vector<TotalLine> lines_;
    QLabel* title_ = nullptr;
};
