// Edit masks translated to Qt input masks, and the masked text read and written per position.
#include "platform/ui/editmask.h"

#include <QLineEdit>

namespace {
// Characters with a meaning in a Qt input mask; as literals they need a backslash.
bool qtSpecial(QChar c) { return QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c); }

// The mask characters that stand for one typed character, and the Qt input-mask character that
// asks the same of it (required and optional digit, digit or sign, letter, letter or digit, any).
constexpr char16_t kInputChars[][2] = {{u'0', u'9'}, {u'9', u'0'}, {u'#', u'#'},
                                       {u'L', u'A'}, {u'l', u'a'}, {u'A', u'N'},
                                       {u'a', u'n'}, {u'C', u'X'}, {u'c', u'x'}};

// The Qt input-mask character for a mask character that stands for a typed one; 0 for others.
char16_t qtInputChar(QChar c) {
    // A linear search over the pairs, keyed on the first column; for example, 'L' yields 'A' and
    // '9' yields '0'.
    for (const auto& pair : kInputChars)
        if (c.unicode() == pair[0]) return pair[1];
    // Literals and the case or escape characters return 0, so Parse falls through to its switch
    // for them.
    return 0;
}
}  // namespace

// Parse walks the mask body once and builds two outputs side by side: the Qt input mask in q, and
// pattern_, which gets one 'i' or 'l' per display position. Case markers and a leading '!' change
// q but take no position. For example, "!99/99/99;1;" gives q "00/00/00", pattern_ "iiliilii" and
// blank '_'.
EditMask EditMask::Parse(const QString& mask) {
    EditMask m;
    m.source_ = mask;
    // An empty mask leaves qtMask_ empty, which is what IsEmpty tests; TextOf and SetTextOf then
    // pass text through unchanged.
    if (mask.isEmpty()) return m;
    const QStringList parts = mask.split(u';');
    const QString body = parts[0];
    // Literals are dropped only when the second part is exactly "0" after trimming; a missing part
    // or "1" keeps them.
    m.saveLiterals_ = parts.size() < 2 || parts[1].trimmed() != QLatin1String("0");
    // Only the first character of the third part counts; an empty third part, as in
    // "!99/99/99;1;", keeps the default '_'.
    if (parts.size() >= 3 && !parts[2].isEmpty()) m.blank_ = parts[2].at(0);
    QString q;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        // Only a first '!' is skipped; anywhere else it falls to the default branch and becomes an
        // escaped literal.
        if (i == 0 && c == u'!') continue;
        if (const char16_t input = qtInputChar(c)) {
            q += QChar(input);
            m.pattern_ += u'i';
            continue;
        }
        switch (c.unicode()) {
            // "><" becomes Qt's '!' (no case change) and consumes both characters; a lone '>'
            // stays as upper case.
            case '>':
                if (i + 1 < body.size() && body.at(i + 1) == u'<') {
                    q += u'!';
                    ++i;
                } else {
                    q += u'>';
                }
                break;
            case '<':
                q += u'<';
                break;
            case '\\':
                // A backslash at the very end has nothing to escape and adds no display position.
                if (i + 1 < body.size()) {
                    const QChar lit = body.at(++i);
                    // The escaped character is always a literal position; Qt needs its own
                    // backslash only for characters it would otherwise read as mask syntax.
                    if (qtSpecial(lit)) q += u'\\';
                    q += lit;
                    m.pattern_ += u'l';
                }
                break;
            default:
                // Any other character is a literal: '/' passes as it is, while a literal such as
                // 'H' or 'X' is escaped so Qt does not treat it as input.
                if (qtSpecial(c)) q += u'\\';
                q += c;
                m.pattern_ += u'l';
                break;
        }
    }
    // Qt reads the blank character after the ';', so "00/00/00" with '_' becomes "00/00/00;_".
    m.qtMask_ = q + u';' + m.blank_;
    return m;
}

// Walks the source body again, in step with pattern_ through pos, skipping characters that have no
// position. Literal positions give their character only when literals are kept; input positions
// give a space. So ";1;" yields "  /  /  ", and ";0;" yields six spaces.
QString EditMask::EmptyText() const {
    QString out;
    const QString body = source_.split(u';').value(0);
    int pos = 0;
    for (int i = 0; i < body.size() && pos < pattern_.size(); ++i) {
        const QChar c = body.at(i);
        if ((i == 0 && c == u'!') || c == u'>' || c == u'<') continue;
        // The character after the backslash is the literal; i is moved onto it so that it is not
        // read again as mask syntax.
        if (c == u'\\') {
            ++i;
            if (i < body.size() && saveLiterals_) out += body.at(i);
            ++pos;
            continue;
        }
        // pattern_ decides the kind of position, so the body character is copied only for
        // literals.
        if (pattern_.at(pos) == u'l') {
            if (saveLiterals_) out += c;
        } else {
            out += u' ';
        }
        ++pos;
    }
    return out;
}

// Reads displayText, where blanks and literals sit at fixed positions, and maps it position by
// position through pattern_. For example, "12/0_/__" under "!99/99/99;1;" yields "12/0 /  ".
QString EditMask::TextOf(const QLineEdit* edit) const {
    // An edit without a mask simply gives its text.
    if (IsEmpty()) return edit->text();
    const QString shown = edit->displayText();
    QString out;
    for (int i = 0; i < pattern_.size() && i < shown.size(); ++i) {
        if (pattern_.at(i) == u'l') {
            if (saveLiterals_) out += shown.at(i);
        } else {
            // A shown blank becomes a space, matching the spaces that EmptyText uses for unfilled
            // positions.
            out += shown.at(i) == blank_ ? QChar(u' ') : shown.at(i);
        }
    }
    return out;
}

// Only input positions are compared with the blank, so literals are passed over; "12/__/__" yields
// 3.
int EditMask::FirstBlank(const QLineEdit* edit) const {
    const QString shown = edit->displayText();
    for (int i = 0; i < pattern_.size() && i < shown.size(); ++i)
        if (pattern_.at(i) == u'i' && shown.at(i) == blank_) return i;
    return -1;
}

void EditMask::CaretOnFocus(QLineEdit* edit, Qt::FocusReason reason) const {
    // A popup closing returns focus where it was, and an existing selection (such as a select-all)
    // is left alone.
    if (IsEmpty() || reason == Qt::PopupFocusReason || edit->hasSelectedText()) return;
    if (const int blank = FirstBlank(edit); blank >= 0) edit->setCursorPosition(blank);
}

// Finds the last input position that shows something other than the blank, then compares the caret
// with it.
void EditMask::CaretAfterClick(QLineEdit* edit) const {
    if (IsEmpty() || edit->hasSelectedText()) return;
    const QString shown = edit->displayText();
    int lastFilled = -1;
    // lastFilled stays -1 when every input position is blank, so any caret position counts as past
    // it.
    for (int i = 0; i < pattern_.size() && i < shown.size(); ++i)
        if (pattern_.at(i) == u'i' && shown.at(i) != blank_) lastFilled = i;
    const int blank = FirstBlank(edit);
    // Only a caret beyond every filled position moves. With "12/3_/__", lastFilled is 3: a click
    // at 6 goes to 4, while a click at 1 stays.
    if (blank >= 0 && edit->cursorPosition() > lastFilled) edit->setCursorPosition(blank);
}

// Builds full with one character per input position from the stored text. src steps over literal
// positions only when stored texts carry literals, so "12/34/56" under ";1;" and "123456" under
// ";0;" fill the same inputs.
void EditMask::SetTextOf(QLineEdit* edit, const QString& text) const {
    if (IsEmpty()) {
        edit->setText(text);
        return;
    }
    // Position by position, so that blanks stay in their places instead of shifting the digits.
    QString full;
    // A stored text shorter than the inputs is padded with spaces, which later become blanks.
    int src = 0;
    for (int i = 0; i < pattern_.size(); ++i) {
        if (pattern_.at(i) == u'l') {
            if (saveLiterals_) ++src;
            continue;
        }
        full += src < text.size() ? text.at(src) : QChar(u' ');
        ++src;
    }
    // Emptying the edit first makes displayText show just the literals and blanks, which supply
    // the literal positions below.
    edit->setText(QString());
    int inputIndex = 0;
    QString display;
    const QString shownEmpty = edit->displayText();
    for (int i = 0; i < pattern_.size(); ++i) {
        if (pattern_.at(i) == u'l') {
            display += i < shownEmpty.size() ? shownEmpty.at(i) : QChar(u' ');
        } else {
            // Input characters are taken from full in order; a space becomes the blank character
            // so the position reads as unfilled.
            const QChar c = full.at(inputIndex++);
            display += c == u' ' ? blank_ : c;
        }
    }
    // The whole display string, literals included, is set at once; stored "12/ 4/56" becomes
    // "12/_4/56".
    edit->setText(display);
}
