// Typed document numbers: present, short enough and unique.
#include "purchasing/typeddocno.h"

#include "core/sharedroutines.h"
#include "documents/docrules.h"
#include "platform/db/abort.h"
#include "platform/db/table.h"
#include "platform/ui/messagebox.h"

void CheckTypedDocNo(const TDocRules& rules, TTable& header, const QString& noField,
                     const QString& storedNo, const QString& docNoKind) {
    // A new document with a numbering kind other than "4" gets its number from the numbering and
    // is not checked.
    const bool inserting = header.State() == dsInsert;
    if (inserting && docNoKind != QStringLiteral("4")) return;  // the numbering's own
    const QString typed = header.FieldValue(noField).toString();
    const QString no = typed.trimmed();
    // The trimmed number is written back, so the saved number carries no surrounding spaces.
    if (no != typed) header.SetFieldValue(noField, no);
    if (no.isEmpty()) {
        ShowMsg(QStringLiteral("錯誤!缺少單據編號!"), kProductName, 1);
        Abort();
    }
    if (no.size() > 9) {
        ShowMessage(QStringLiteral("單號不可超過9個字!!"));
        Abort();
    }
    // A stored document keeping its number skips the lookup, which would otherwise find itself and
    // refuse.
    if ((inserting || no != storedNo) && rules.DocNoTaken(no)) {
        ShowMessage(QStringLiteral("單號重覆!!此單號已經被使用了!!"));
        Abort();
    }
}
