// Driving a document form as the user does: keys on the form, cells of its line grid.
#pragma once

#include <QVariant>

#include "core/dbgridw.h"
#include "documents/docform.h"

inline void PressKey(TDocForm* form, int key) {
    int code = key;
    form->FormKeyDown(code, Qt::NoModifier);
}

// The line grid's column of `field`; -1 when the grid has none.
inline int GridColumn(TDocForm* form, const char* field) {
    const auto& cols = form->DBGRIDW1->Columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].FieldName == QString::fromUtf8(field)) return static_cast<int>(i);
    return -1;
}

// Types a value into a cell of the current line and leaves the cell for the note.
inline void TypeCell(TDocForm* form, const char* field, const QVariant& value) {
    form->DBGRIDW1->SetSelectedIndex(GridColumn(form, field));
    form->Table2().FieldByName(QString::fromUtf8(field))->SetText(value.toString());
    form->DBGRIDW1ColExit();
    form->DBGRIDW1->SetSelectedIndex(GridColumn(form, "NOTE"));
}
