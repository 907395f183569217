// Digit limits of boxes: what would not fit is refused whole, with a word.
#include "platform/ui/digitlimit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QValidator>
#include <memory>

#include "platform/ui/messagebox.h"

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The whole digits and decimals of a text shaped as a number of the box (digits, and one point
// when decimals are allowed); false for any other shape. Leading zeros hold no digit of the
// amount: the "0" a box starts with does not count against it.
bool numberShape(const QString& text, bool point, int* whole, int* decimals) {
    *whole = *decimals = 0;
    bool afterPoint = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            if (afterPoint)
                ++*decimals;
            else if (*whole > 0 || c != u'0')
                ++*whole;
        } else if (c == u'.' && point && !afterPoint) {
            afterPoint = true;
        } else {
            return false;
        }
    }
    return true;
}

// Digits only, within the limits; a text beyond them is no text of the box.
class NumberValidator : public QValidator {
  public:
    NumberValidator(int whole, int decimals, QObject* parent)
        : QValidator(parent), whole_(whole), decimals_(decimals) {}
    State validate(QString& input, int&) const override {
        int whole = 0, decimals = 0;
        if (!numberShape(input, decimals_ > 0, &whole, &decimals)) return Invalid;
        return whole <= whole_ && decimals <= decimals_ ? Acceptable : Invalid;
    }

  private:
    int whole_, decimals_;
};

// The number of positions of an input mask made of digit positions only ("999999999;_"); 0 for
// any other mask (a date's, with its slashes) or none.
int digitPositions(const QString& inputMask) {
    const QString mask = inputMask.section(u';', 0, 0);
    for (const QChar c : mask)
        if (c != u'9' && c != u'0' && c != u'#') return 0;
    return static_cast<int>(mask.size());
}

// The paste of an edit's standard menu: by its name, or by its key shown after its text.
QAction* pasteAction(QMenu* menu) {
    if (auto* a = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) return a;
    const QString key = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* a : menu->actions())
        if (!key.isEmpty() && a->text().endsWith(u'\t' + key)) return a;
    return nullptr;
}

}  // namespace

DigitLimit::DigitLimit(QLineEdit* edit, const QString& caption, int whole, int decimals, bool mask)
    : QObject(edit),
      edit_(edit),
      caption_(caption),
      whole_(whole),
      decimals_(decimals),
      mask_(mask) {
    edit->installEventFilter(this);
}

DigitLimit* DigitLimit::Numbers(QLineEdit* edit, const QString& caption, int whole, int decimals) {
    edit->setValidator(new NumberValidator(whole, decimals, edit));
    return new DigitLimit(edit, caption, whole, decimals, false);
}

DigitLimit* DigitLimit::MaskDigits(QLineEdit* edit, const QString& caption) {
    return new DigitLimit(edit, caption, 0, 0, true);
}

QString DigitLimit::TooManyDigitsText(const QString& caption, int digits) {
    return QStringLiteral("「%1」最多只能輸入%2位數字，請重新輸入!").arg(caption).arg(digits);
}

QString DigitLimit::TooManyDecimalsText(const QString& caption, int decimals) {
    return QStringLiteral("「%1」最多只能輸入%2位小數，請重新輸入!").arg(caption).arg(decimals);
}

bool DigitLimit::admit(const QString& given, int start, int replaced) {
    QString refusal;
    if (mask_) {
        // A masked box writes over its positions from the caret on; digits beyond its last
        // position would be dropped.
        const int positions = digitPositions(edit_->inputMask());
        if (positions == 0) return true;
        int digits = 0;
        for (const QChar c : given) digits += isDigit(c) ? 1 : 0;
        if (digits > positions - start) refusal = TooManyDigitsText(caption_, positions);
    } else {
        QString after = edit_->text();
        after.replace(start, replaced, given);
        int whole = 0, decimals = 0;
        // Another shape is the validator's to refuse, silently.
        if (!numberShape(after, decimals_ > 0, &whole, &decimals)) return true;
        if (whole > whole_)
            refusal = TooManyDigitsText(caption_, whole_);
        else if (decimals > decimals_)
            refusal = TooManyDecimalsText(caption_, decimals_);
    }
    if (refusal.isEmpty()) return true;
    ShowMessage(refusal);
    return false;
}

void DigitLimit::paste() {
    const QString given = QApplication::clipboard()->text();
    const int start = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
    const int replaced =
        edit_->hasSelectedText() ? static_cast<int>(edit_->selectedText().size()) : 0;
    if (admit(given, start, replaced)) edit_->paste();
}

bool DigitLimit::eventFilter(QObject* watched, QEvent* event) {
    // Only what brings text in is looked at: the box is not asked anything while it is being
    // taken down (its own part already gone, its last events still pass here).
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::ContextMenu:
            break;
        default:
            return false;
    }
    if (watched != edit_ || edit_->isReadOnly() || !edit_->isEnabled()) return false;
    const int start = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
    const int replaced =
        edit_->hasSelectedText() ? static_cast<int>(edit_->selectedText().size()) : 0;
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                paste();
                return true;
            }
            const QString text = key->text();
            if (text.isEmpty() || !text.at(0).isPrint() ||
                (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return false;
            return !admit(text, start, replaced);
        }
        case QEvent::InputMethod: {
            const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
            return !text.isEmpty() && !admit(text, start, replaced);
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // A move within the box takes nothing in.
            if (drop->source() == edit_ || !drop->mimeData()->hasText()) return false;
            const int at = edit_->cursorPositionAt(drop->position().toPoint());
            if (admit(drop->mimeData()->text(), at, 0)) return false;
            drop->ignore();
            return true;
        }
        case QEvent::ContextMenu: {
            // The box's own menu, its paste through the same door.
            std::unique_ptr<QMenu> menu(edit_->createStandardContextMenu());
            if (QAction* paste = pasteAction(menu.get())) {
                disconnect(paste, &QAction::triggered, nullptr, nullptr);
                connect(paste, &QAction::triggered, this, [this] { this->paste(); });
            }
            menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        default:
            return false;
    }
}
