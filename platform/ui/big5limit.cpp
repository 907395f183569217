// Big5 byte limits of edits.
#include "platform/ui/big5limit.h"

#include <QLineEdit>

#include "platform/text/big5.h"

bool FitBig5(QLineEdit* edit, int maxBytes) {
    const QString typed = edit->text();
    const QString fits = big5::cut(typed, maxBytes);
    // Text already within the limit is not reset.
    if (fits == typed) return false;
    const int pos = edit->cursorPosition();
    edit->setText(fits);
    // The cut text is shorter: a cursor at 12 in a text cut to 10 characters ends at 10.
    edit->setCursorPosition(qMin(pos, static_cast<int>(fits.size())));
    return true;
}

void LimitBig5(QLineEdit* edit, int maxBytes) {
    // Only user edits emit textEdited, so FitBig5's own setText does not trigger it again.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [edit, maxBytes] { FitBig5(edit, maxBytes); });
}
