// The entry mask and check of Minguo date fields.
#include "core/rocdatefield.h"

#include "core/rocdate.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/field.h"

void UseRocDateEntry(TField* field) {
    field->SetEditMask(kRocDateMask);
    field->OnSetText = [previous = field->OnSetText](TField* f, const QString& typed) {
        QString text = typed;
        if (QString(text).remove(u'/').trimmed().isEmpty()) {
            text.clear();  // the untouched mask
        } else if (IsValidLongRocDate(text)) {
            text = QStringLiteral("%1").arg(text.left(3).trimmed().toInt(), 3, 10, QChar(u'0')) +
                   text.mid(3);
        } else {
            // The typed text goes into the message as it is, never read as a placeholder.
            const QString shown = text.trimmed().replace(u'%', QChar(0xFF05));
            throw EFieldValueError(
                QStringLiteral("「%1」") + shown + QStringLiteral("是無效的民國日期"),
                f->DisplayLabel());
        }
        if (previous)
            previous(f, text);
        else
            f->SetAsString(text);
    };
}
