// The bevelled box label as the forms place it.
#include "core/boxlabel.h"

TBoxLabel::TBoxLabel(QWidget* parent, const QString& name) : TCustomBoxLabel(parent, name) {}
