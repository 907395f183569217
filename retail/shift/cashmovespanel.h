// The counter-cash rows of a shift: a read-only grid, the entry boxes and a navigator without
// delete. Rows are edited only from the navigator; TShiftCash decides what may be saved.
#pragma once

#include <QList>
#include <QWidget>

#include "retail/shift/shiftcash.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CashMovesPanel : public QWidget {
    Q_OBJECT
  public:
    explicit CashMovesPanel(QWidget* parent = nullptr);

    // The shift's rows (nullptr: none).
    void SetRules(TShiftCash* cash);
    void Reload();
    void InsertClick();
    void EditClick();
    bool SaveClick();
    void CancelClick();
    bool Editing() const { return editing_; }
    // Called after a row was saved.
    std::function<void()> OnSaved;

    QTableWidget* Grid;
    QLineEdit *ChangeIdEdit, *DateEdit, *TimeEdit, *AgreeEdit, *PasswordEdit, *InEdit, *OutEdit;
    QComboBox *SubjectCombo, *RemarkCombo, *TypeCombo;
    QPushButton *FirstButton, *PriorButton, *NextButton, *LastButton, *InsertButton, *EditButton,
        *SaveButton, *CancelButton;

  private:
    void show(int index);
    void setEditing(bool on);
    TShiftCash* cash_ = nullptr;
    QList<TCashRow> rows_;
    QStringList dates_, times_;
    int current_ = -1;
    bool editing_ = false;
    TCashRow edited_;
};
