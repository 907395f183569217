// DBComboBox: a combo box bound to a text field, offering Items; editable (any text) or a fixed
// list. A choice writes the field at once, typed text when the box is left.
#pragma once

#include <QComboBox>

#include "platform/ui/fieldboundcontrol.h"

class DBComboBox : public QComboBox, public FieldBoundControl {
    Q_OBJECT
  public:
    explicit DBComboBox(QWidget* parent = nullptr);
    void SetItems(const QStringList& items);
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void load();
    void chosen();
    bool loading_ = false;
};
