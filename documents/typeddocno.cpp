// Document numbers: present, short enough and unique.
#include "documents/typeddocno.h"

#include "core/corecontext.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/table.h"

void RefuseMissingDocNo(const CoreContext& ctx, const QString& no) {
    // A number of only whitespace counts as missing.
    if (!no.trimmed().isEmpty()) return;
    ctx.tell(QStringLiteral("錯誤!缺少單據編號!"));
    Abort();
}

QString DocNoTakenText() { return QStringLiteral("單號重覆!!此單號已經被使用了!!"); }

void RefuseTakenDocNo(const CoreContext& ctx) {
    ctx.tell(DocNoTakenText());
    Abort();
}

// The checks run in this order: missing, then too long, then taken, so `taken` sees only a present
// number of at most nine characters.
void CheckTypedDocNo(const CoreContext& ctx, TTable& header, const QString& noField,
                     const std::function<bool(const QString&)>& taken,
                     const std::function<void()>& refused) {
    const QString typed = header.FieldValue(noField).toString();
    const QString no = typed.trimmed();
    // The trimmed number is written back only when trimming changed it.
    if (no != typed) header.SetFieldValue(noField, no);
    RefuseMissingDocNo(ctx, no);
    // Length counts the characters of the trimmed number: "AB12345678" (ten) is refused,
    // "AB1234567" (nine) passes.
    if (no.size() > 9) {
        ctx.tell(QStringLiteral("單號不得超過9個字!"));
        if (refused) refused();
        Abort();
    }
    // `refused` runs before RefuseTakenDocNo, which never returns.
    if (taken(no)) {
        if (refused) refused();
        RefuseTakenDocNo(ctx);
    }
}
