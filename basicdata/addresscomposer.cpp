// The new-address box's text rules: insertion at the caret and the postcode in front.
#include "basicdata/addresscomposer.h"

#include <algorithm>

// The caret is clamped into the text first, then the length to what remains after the caret: text
// 'abc', start 5, length 2 gives caret 3, length 0.
AddressComposer::AddressComposer(const QString& text, int selStart, int selLength)
    : text_(text),
      caret_(std::clamp(selStart, 0, int(text.size()))),
      selLength_(std::clamp(selLength, 0, int(text.size()) - caret_)) {}

void AddressComposer::Insert(const QString& t) {
    // Example: 'abcdef', caret 1, length 2, t 'XY' gives 'aXYdef' and caret 3.
    text_ = text_.left(caret_) + t + text_.mid(caret_ + selLength_);
    caret_ += int(t.size());
    selLength_ = 0;
}

bool AddressComposer::StartsWithCode(const QString& text) {
    if (text.size() < 3) return false;
    for (int i = 0; i < 3; ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return false;
    return true;
}

void AddressComposer::PutCode(const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return;
    selLength_ = 0;
    if (StartsWithCode(text_)) {
        // Exactly three characters are replaced, so the text's length changes with the code's; the
        // caret is only capped to the new length.
        text_.replace(0, 3, c);
        caret_ = std::min(caret_, int(text_.size()));
    } else {
        text_.prepend(c);
        caret_ += int(c.size());
    }
}
