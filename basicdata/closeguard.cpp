// The close refusal of the basic-data forms while a record is typed and not saved.
#include "basicdata/closeguard.h"

#include "core/corecontext.h"
#include "core/sharedroutines.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/dataset.h"
#include "platform/ui/tform.h"

void RefuseCloseWhileEditing(TForm& form, std::function<bool()> editing) {
    // The form's earlier OnClose moves into the new handler and still runs afterwards. Calling
    // this therefore wraps the existing close handling instead of replacing it.
    form.OnClose = [before = std::move(form.OnClose),
                    editing = std::move(editing)](TCloseAction& action) {
        if (editing()) {
            ShowMsg(QStringLiteral("抱歉，請完成資料儲存程序 !"), kProductName, 1);
            // After the message, Abort ends the handler, so the earlier handler is never reached
            // while editing.
            Abort();
        }
        if (before) before(action);
    };
}

bool AnyEditing(std::initializer_list<const TDataSet*> sets) {
    // Null entries are skipped, and only the insert and edit states count.
    for (const TDataSet* s : sets)
        if (s && (s->State() == dsEdit || s->State() == dsInsert)) return true;
    return false;
}
