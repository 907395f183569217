// The totals under a report's grids as its screens lay them: a caption label and a value label
// for each total, the value right aligned in a column of its own, a number of totals to a line,
// after an optional title at the top left ("總計：").
//
// A member states each total as data (PanelTotal: its caption, the figure it reads after a
// query, the mask it shows in) and the frame fills the values after every query; a member whose
// figures come out of a computation of its own fills them with setValues instead.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

struct TotalLine {
    QLabel* caption;
    QLabel* value;
};

struct PanelTotal {
    QString caption;
    std::function<double()> figure;          // read after each query
    QString mask = QStringLiteral("#,##0");  // FormatFloat's
};

class TotalsPanel : public QWidget {
  public:
    TotalsPanel(const QString& title, std::vector<PanelTotal> totals, int perLine,
                QWidget* parent = nullptr);
    // The values in the order of the captions; missing ones are left blank (the figures a member
    // computes itself, where it stated none).
    void setValues(const QStringList& values);
    // Each stated figure read again and shown under its mask.
    void refresh();
    void clear();
    const std::vector<TotalLine>& Lines() const { return lines_; }
    QLabel* Title() const { return title_; }

  private:
    std::vector<TotalLine> lines_;
    std::vector<PanelTotal> totals_;
    QLabel* title_ = nullptr;
};
