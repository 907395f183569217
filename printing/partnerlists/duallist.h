// A pair of lists, the values to choose from and those chosen, with buttons that move the
// selected entries from one to the other; both stay sorted.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QListWidget;
class QPushButton;

class DualList : public QWidget {
    Q_OBJECT
  public:
    explicit DualList(QWidget* parent = nullptr);

    // Fills the available list and empties the chosen one.
    void reset(const QStringList& available);
    QStringList chosen() const;
    // Moves the selected entries across; adding asks canAdd first (false refuses).
    void add();
    void remove();
    // Selects the entries of the available list with these texts (tests, and the column page).
    void select(const QStringList& entries);

    QListWidget* Available;
    QListWidget* Chosen;
    QPushButton* AddButton;
    QPushButton* RemoveButton;
    std::function<bool(const QStringList& adding)> canAdd;
};
