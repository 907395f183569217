// DBRadioGroup: a box of radio buttons bound to a field: the button whose value equals the field
// is checked; choosing one writes its value (Values, or the item text when no values are given).
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

#include "platform/ui/fieldboundcontrol.h"

class DBRadioGroup : public QGroupBox, public FieldBoundControl {
    Q_OBJECT
  public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    void SetItems(const QStringList& items);
    QStringList Items() const { return items_; }
    void SetValues(const QStringList& values);
    int ItemIndex() const { return group_->checkedId(); }
    // The value of the checked button; empty when none.
    QString Value() const;
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }

  private:
    void load();
    void clicked(int id);
    QButtonGroup* group_;
    QStringList items_;
    QStringList values_;
};
