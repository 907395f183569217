// A label bound to a field.
#include "platform/ui/dbtext.h"

#include "platform/db/dataset/field.h"

DBText::DBText(QWidget* parent) : QLabel(parent) {
    link_.OnDataChange = [this] {
        TField* f = Field();
        setText(f ? f->DisplayText() : QString());
    };
}
