// AddressComposer: the text rules of the address builder's new-address box, apart from the
// widget: inserting a name or keypad word at the caret, and putting a postcode at the front.
#pragma once

#include <QString>

class AddressComposer {
  public:
    // The box's text with its selection (length 0: just the caret at selStart).
    AddressComposer(const QString& text, int selStart, int selLength = 0);

    const QString& Text() const { return text_; }
    int Caret() const { return caret_; }

    // The selection is replaced by t and the caret ends after it.
    void Insert(const QString& t);
    // A city's or district's postcode: it takes the place of a code already at the front (the
    // caret stays), or goes in front of the text (the caret moves along with the text). A blank
    // code does nothing.
    void PutCode(const QString& code);

    // The first three characters are the digits 0 to 9.
    static bool StartsWithCode(const QString& text);

  private:
    QString text_;
    int caret_;
    int selLength_;
};
