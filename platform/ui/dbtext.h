// DBText: a label showing a field's display text.
#pragma once

#include <QLabel>

#include "platform/ui/fieldboundcontrol.h"

class DBText : public QLabel, public FieldBoundControl {
    Q_OBJECT
  public:
    explicit DBText(QWidget* parent = nullptr);

  private:
};
