// The number edit: typing rules, range and fixed decimals.
#include "core/floatedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

#include "core/controlcolors.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/refocus.h"

TFloatEdit::TFloatEdit(QWidget* parent) : QLineEdit(parent) {
    const QString sep = QLocale::system().decimalPoint();
    // An empty locale decimal point falls back to '.', and only the first character of a longer
    // one is kept as the separator.
    separator_ = sep.isEmpty() ? QChar(u'.') : sep.at(0);
    // Shows 0 in the default format: one decimal, so "0.0" with a '.' separator.
    SetValue(0);
}

bool TFloatEdit::parse(const QString& text, double& value) const {
    QString t = text.trimmed();
    // The partial texts that typing allows read as 0, so Value gives 0, clamped to the bounds,
    // instead of treating them as unparsable.
    if (t.isEmpty() || t == QStringLiteral("-") || t == QString(separator_))
        t = QStringLiteral("0");
    t.replace(separator_, u'.');
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

QString TFloatEdit::format(double value) const {
    // Always exactly digits_ places: 3 with two digits gives "3.00", and 0 digits gives no
    // separator at all.
    QString t = QString::number(value, 'f', digits_);
    if (separator_ != u'.') t.replace(u'.', separator_);
    return t;
}

void TFloatEdit::showError() const {
    if (errorMessage_ != kNoText) ShowMessage(errorMessage_);
}

double TFloatEdit::Value() const {
    double v = 0;
    // Unparsable text reads as the lower bound rather than 0.
    if (!parse(text(), v)) return min_;
    return qBound(min_, v, max_);
}

void TFloatEdit::SetValue(double value) {
    // Out-of-range values are shown clamped, after the optional error message: with Max 100,
    // SetValue(150) shows "100.0".
    if (value > max_) {
        showError();
        value = max_;
    } else if (value < min_) {
        showError();
        value = min_;
    }
    setText(format(value));
}

void TFloatEdit::SetDigits(int digits) {
    // Clamped to 0..18 places. The value is read with the old digit count and written again with
    // the new one, so the text is reformatted rather than reparsed.
    digits = qBound(0, digits, 18);
    if (digits == digits_) return;
    const double v = Value();
    digits_ = digits;
    SetValue(v);
}

void TFloatEdit::SetMin(double v) {
    setBound(min_, v, max_, true,
             QStringLiteral("Min-Value has to be less than or equal to Max-Value !"));
}

void TFloatEdit::SetMax(double v) {
    setBound(max_, v, min_, false,
             QStringLiteral("Max-Value has to be greater than or equal to Min-Value !"));
}

// A bound set past the other one is told `crossed` and set to the other; the value shown is kept
// within the bounds either way.
void TFloatEdit::setBound(double& bound, double v, double other, bool lower,
                          const QString& crossed) {
    if (v == bound) return;
    // The value is read under the old bounds and set again after the change, so what is shown is
    // re-clamped: raising Min to 5 turns a shown 2.0 into 5.0, with the error message.
    const double current = Value();
    bound = v;
    // lower picks the side: a new minimum above the maximum, or a new maximum below the minimum,
    // counts as crossed.
    if (lower ? bound > other : bound < other) {
        ShowMessage(crossed);
        bound = other;
    }
    SetValue(current);
}

QString TFloatEdit::withoutSelection() const {
    QString t = text();
    if (hasSelectedText()) t.remove(selectionStart(), selectedText().size());
    return t;
}

// The text as it reads once c is typed: over the selection, else at the cursor.
QString TFloatEdit::typedIn(QChar c) const {
    return withoutSelection().insert(hasSelectedText() ? selectionStart() : cursorPosition(), c);
}

bool TFloatEdit::refused(QChar c) const {
    const bool isSep = c == separator_;
    const bool isMinus = c == u'-';
    // Only digits, the separator and '-' can be typed; control keys and Ctrl/Alt shortcuts never
    // reach here because keyPressEvent passes them on first.
    if (!c.isDigit() && !isSep && !isMinus) return true;
    const QString t = withoutSelection();
    const QString n = typedIn(c);
    // At most one separator, and none when no decimals are allowed.
    if (isSep && (t.contains(separator_) || digits_ == 0)) return true;
    // A minus only once, and only when the range reaches below zero.
    if (isMinus && (t.contains(u'-') || min_ >= 0)) return true;
    // Decimals past digits_ are refused: with two digits, a digit typed at the end of "1.25" would
    // leave three after the separator.
    if (const int p = n.indexOf(separator_); p >= 0 && n.size() - p - 1 > digits_) return true;
    // The minus must land at the start: typed after "12" it would give "12-".
    if (isMinus && n.indexOf(u'-') != 0) return true;
    return false;
}

void TFloatEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // Escape puts back the value the edit had on entry, selected, and still lets QLineEdit see the
    // key.
    if (event->key() == Qt::Key_Escape) {
        setText(format(entryValue_));
        selectAll();
        return QLineEdit::keyPressEvent(event);
    }
    if (typed.isEmpty() || typed.at(0).category() == QChar::Other_Control ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QLineEdit::keyPressEvent(event);
    QChar c = typed.at(0);
    // The handler may replace the character; setting it to null swallows the key.
    if (OnKeyPress) {
        Application::Guard([&] { OnKeyPress(c); });
        if (c.isNull()) return;
    }
    if (refused(c)) return;
    const QString n = typedIn(c);
    // A lone "-" becomes "-0" with the 0 selected, so the next digit replaces it; a lone separator
    // becomes "0", separator, "0" with the last 0 selected.
    if (n == QStringLiteral("-")) {
        setText(QStringLiteral("-0"));
        setSelection(1, 1);
        return;
    }
    if (n == QString(separator_)) {
        setText(QStringLiteral("0") + separator_ + QStringLiteral("0"));
        setSelection(2, 1);
        return;
    }
    // The event is sent again with c as its text, so QLineEdit inserts the character the handler
    // left rather than the one typed.
    QKeyEvent same(QEvent::KeyPress, event->key(), event->modifiers(), QString(c));
    QLineEdit::keyPressEvent(&same);
}

void TFloatEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Coming back from another window or a popup menu is no new entry.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason ||
        Refocus::Pending(this))
        return;
    // entryValue_ is what Escape and a rejected exit go back to.
    entryValue_ = Value();
    if (OnEnter) Application::Guard(OnEnter);
}

void TFloatEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // An exit Refocus::ExitIgnored reports for this event is not checked.
    if (Refocus::ExitIgnored(this, event)) return;
    // Unlike Value, leaving demands a real number: "", "-" and the separator alone are none.
    QString t = text().trimmed();
    t.replace(separator_, u'.');
    bool number = false;
    const double v = t.toDouble(&number);
    // Unlike SetValue, a bad or out-of-range text is not clamped: the entry value comes back,
    // selected, and the edit is handed to Refocus::Later.
    if (!number || v < min_ || v > max_) {
        showError();
        setText(format(entryValue_));
        selectAll();
        Refocus::Later(this);
        return;
    }
    // A valid text is written back in the fixed format: "3" becomes "3.0" with one digit.
    setText(format(v));
    if (OnExit) Application::Guard(OnExit);
}
