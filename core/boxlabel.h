// TBoxLabel: the bevelled box label as the forms place it.
#pragma once

#include "core/customboxlabel.h"

class TBoxLabel : public TCustomBoxLabel {
    Q_OBJECT
  public:
    explicit TBoxLabel(QWidget* parent = nullptr, const QString& name = QString());
};
