// The numbering schemes of document numbers: the nine characters a scheme builds for a day and
// how the next serial follows from the numbers already stored. No database here.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The scheme of one number field on one day.
struct DocNoScheme {
    QChar kind = '1';  // '0'..'7'; '4' = typed by the user
    QString prefix;    // everything before the serial, the custom code included for kinds 5, 6
    int serialWidth = 3;
    QString suffix;  // the custom code after the serial (kind 7)

    bool typedByUser() const { return kind == '4'; }
    // The LIKE pattern that finds the stored numbers of this prefix.
    QString likePattern() const;
};

// The refusal when a serial would outgrow its width.
inline const QString kDocNoExhausted =
    QStringLiteral("單據編號的流水號已用完,無法再產生新的單號!\r請改用其他編號方式或自行輸入單號.");

// Kind digit of a scheme text ("年2碼月日+流水號" is '1'); an unknown text gives '0'.
QChar DocNoKind(const QString& akind);

// The scheme of a PAPERKEY row (AKIND, Custom) on the given day.
DocNoScheme DocNoSchemeOf(const QString& akind, const QString& custom, const QDate& today);

// The serial of a stored number under the scheme; none when the number has another length, does
// not carry the scheme's prefix and suffix, or its serial positions are not all digits (a number
// typed by hand or made under another scheme).
std::optional<int> DocNoSerial(const DocNoScheme& scheme, const QString& stored);

struct DocNoResult {
    QString result;  // kind digit + number, "4" alone for kind 4; empty on error
    QString error;   // the message when no number can be given
    bool ok() const { return error.isEmpty(); }
};

// The next number after the highest serial among `stored` (numbers that do not fit the scheme
// are skipped). A serial that would exceed its width gives kDocNoExhausted and no number.
DocNoResult NextDocNo(const DocNoScheme& scheme, const QStringList& stored);
