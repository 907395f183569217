// EditMask: the edit masks forms and fields are written with ("!99/99/99;1;", "!999/99/99;1;_",
// ">AAAA;0;_") turned into a Qt input mask, and the text of a masked edit read back the way those
// masks define it: unfilled positions are blanks, literals are kept when the mask says so.
//
// Mask characters: 0 digit required, 9 digit optional, # digit or sign optional, L/l letter
// required/optional, A/a letter or digit required/optional, C/c any character required/optional,
// > upper case, < lower case, <> no case change, \ next character literal, ! (leading) ignored.
// After the first ";": 1 keeps literals in the text, 0 drops them; after the second: the blank
// character shown in empty positions (default "_").
#pragma once

#include <QtCore/qnamespace.h>

#include <QChar>
#include <QString>

class QLineEdit;

class EditMask {
  public:
    EditMask() = default;
    static EditMask Parse(const QString& mask);

    bool IsEmpty() const { return qtMask_.isEmpty(); }
    const QString& Source() const { return source_; }
    // The mask for QLineEdit::setInputMask.
    const QString& InputMask() const { return qtMask_; }
    bool SaveLiterals() const { return saveLiterals_; }
    QChar Blank() const { return blank_; }
    // The text of an untouched edit ("  /  /  " for "!99/99/99;1;").
    QString EmptyText() const;
    // The text of an edit carrying this mask.
    QString TextOf(const QLineEdit* edit) const;
    // Puts a stored text into an edit carrying this mask.
    void SetTextOf(QLineEdit* edit, const QString& text) const;

    // The display position of the first input position of `edit` still blank; -1 when all are
    // filled.
    int FirstBlank(const QLineEdit* edit) const;
    // Typing into a masked edit starts where it lands, and past the last filled position it
    // lands nowhere: on focus the caret goes to the first blank position, and after a click
    // into the blank part as well. A click into what is filled keeps its place, to correct it.
    // A menu closing gives the focus back where it was: the caret stays.
    void CaretOnFocus(QLineEdit* edit, Qt::FocusReason reason) const;
    void CaretAfterClick(QLineEdit* edit) const;

  private:
    QString source_;
    QString qtMask_;
    QString pattern_;  // per display position: 'i' input, 'l' literal
    bool saveLiterals_ = true;
    QChar blank_ = u'_';
};
