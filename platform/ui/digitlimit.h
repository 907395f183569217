// DigitLimit: a box that holds a limited number of digits, either a number box of so many whole
// digits and decimals (the till's amounts, the counter cash) or an input mask of digit positions
// (the finder's amount range). What a person types, pastes, drops or commits through an input
// method fits whole or is refused whole, with the program's words naming the box, and the box
// keeps what it held. Left to the box itself the text is cut without a word: a thirteenth digit
// of an amount dropped leaves a tenth of what was meant.
//
// Characters that are no part of a number (letters, full-width digits) are refused without a
// word, as before: the box shows at once that they did not go in.
#pragma once

#include <QObject>
#include <QString>

class QEvent;
class QLineEdit;

class DigitLimit : public QObject {
    Q_OBJECT
  public:
    // A number box of at most `whole` digits before the point and `decimals` after it (no point
    // when 0); its validator is set here.
    static DigitLimit* Numbers(QLineEdit* edit, const QString& caption, int whole,
                               int decimals = 0);
    // A box whose input mask has digit positions only: the positions are the limit. While the
    // box carries another mask, or none, nothing is checked.
    static DigitLimit* MaskDigits(QLineEdit* edit, const QString& caption);

    void SetCaption(const QString& caption) { caption_ = caption; }

    // The refusals, by the box's caption.
    static QString TooManyDigitsText(const QString& caption, int digits);
    static QString TooManyDecimalsText(const QString& caption, int decimals);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DigitLimit(QLineEdit* edit, const QString& caption, int whole, int decimals, bool mask);
    // What `given` makes of the box put at `start` in place of `replaced` characters: fits, or
    // told and refused.
    bool admit(const QString& given, int start, int replaced);
    // The paste of the box's own menu, through the same door.
    void paste();

    QLineEdit* edit_;
    QString caption_;
    int whole_;
    int decimals_;
    bool mask_;
};
