// DBMemo: a multi-line text bound to a (memo) field; typing starts an edit through the data
// source, leaving writes the field.
#pragma once

#include <QPlainTextEdit>

#include "platform/ui/fieldboundcontrol.h"

class DBMemo : public QPlainTextEdit, public FieldBoundControl {
    Q_OBJECT
  public:
    explicit DBMemo(QWidget* parent = nullptr);
    void SetReadOnly(bool v);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void load();
    void fitField();
    void updateReadOnly();
    bool loading_ = false;
};
