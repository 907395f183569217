// The masked edit with the two-digit-year Minguo date check on exit.
#include "core/maskeditw.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "core/controlcolors.h"
#include "core/entrykeys.h"
#include "core/rocdate.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/refocus.h"

// Starts with the two-digit-year date mask; a form that sets another mask also turns off the exit
// check.
TMaskEditW::TMaskEditW(QWidget* parent) : MaskEdit(parent), FocusColors(this) {
    SetEditMask(kShortRocMask);
}

void TMaskEditW::keyPressEvent(QKeyEvent* event) {
    // HandleEntryKey gets the key first; the masked edit's own handling runs only when it returns
    // false.
    if (!HandleEntryKey(this, event, OnKeyDown, OnKeyPress)) MaskEdit::keyPressEvent(event);
}

void TMaskEditW::focusInEvent(QFocusEvent* event) {
    showFocusColor();
    MaskEdit::focusInEvent(event);
}

void TMaskEditW::focusOutEvent(QFocusEvent* event) {
    // An ignored exit runs only the plain QLineEdit handling, skipping MaskEdit's, the colour
    // change and the date check.
    if (Refocus::ExitIgnored(this, event)) return QLineEdit::focusOutEvent(event);
    showDefColor();
    // Only the two-digit-year mask is checked; the three-digit masks of most forms are not.
    if (EditMaskText() == kShortRocMask && NamesNoShortRocDate(Text(), Mask().EmptyText())) {
        QLineEdit::focusOutEvent(event);
        RefuseRocDate(this, Text());
        return;
    }
    MaskEdit::focusOutEvent(event);
}

bool NamesNoShortRocDate(const QString& text, const QString& emptyText) {
    // Text equal to the mask's empty text counts as no entry and passes; anything else must be a
    // valid date.
    return text != emptyText && !IsValidRocDate(text);
}

void RefuseRocDate(QWidget* edit, const QString& text) {
    ShowMessage(text + QStringLiteral("是無效的民國日期"));
    Refocus::Later(edit);
}
