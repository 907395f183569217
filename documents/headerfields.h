// A document header's field read where the header may be closed or the kind may not have the
// field: an empty text or zero then, so the rules and their members ask without checking first.
#pragma once

#include <QString>

#include "platform/db/dataset/table.h"

inline QString HeaderText(const TTable& header, const QString& field) {
    return header.Active() && header.FindField(field) ? header.FieldValue(field).toString()
                                                      : QString();
}

inline double HeaderNumber(const TTable& header, const QString& field) {
    return header.Active() && header.FindField(field) ? header.FieldValue(field).toDouble() : 0;
}
