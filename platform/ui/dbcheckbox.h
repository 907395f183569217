// DBCheckBox: a check box bound to a logical field, or to a text field holding ValueChecked /
// ValueUnchecked ("True" / "False" unless set). A click writes the field at once.
#pragma once

#include <QCheckBox>

#include "platform/ui/fieldboundcontrol.h"

class DBCheckBox : public QCheckBox, public FieldBoundControl {
    Q_OBJECT
  public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    QString ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const QString& v) { valueChecked_ = v; }
    QString ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const QString& v) { valueUnchecked_ = v; }
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }

  protected:
    void nextCheckState() override;

  private:
    void load();
    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
};
