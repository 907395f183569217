// TTCHOICE: the dual-list chooser: entries not chosen on the left, chosen ones on the right, both
// sorted; entries move by the four buttons, by double-click, by drag and drop between the lists,
// and by typing an entry's code on the numeric keypad.
#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QToolButton;

class TTCHOICE : public QWidget {
    Q_OBJECT
  public:
    explicit TTCHOICE(QWidget* parent = nullptr);

    QLabel* text1;
    QLabel* text2;
    QListWidget* source;
    QListWidget* choice;
    QToolButton* SpeedButton1;  // all to the right
    QToolButton* SpeedButton2;  // selected to the right
    QToolButton* SpeedButton3;  // selected to the left
    QToolButton* SpeedButton4;  // all to the left

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

    QStringList SourceItems() const;
    QStringList ChoiceItems() const;  // in list order
    void SetSourceItems(const QStringList& items);
    // Moves the entry of a code typed on the keypad from list to the other one; false (after the
    // message) when no entry starts with the code.
    bool MoveByCode(QListWidget* list, const QString& code);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void moveSelected(QListWidget* from, QListWidget* to);
    void moveAll(QListWidget* from, QListWidget* to);
    QListWidget* other(QListWidget* list) const { return list == source ? choice : source; }
};
