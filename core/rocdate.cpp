// Conversions between calendar dates and Minguo date text, and the check of the entry form.
#include "core/rocdate.h"

#include <QRegularExpression>

#include "core/econverterror.h"

namespace {

constexpr int kMinguoOffset = 1911;

// Reads an unsigned decimal text; blanks around it are allowed, as the platform's conversion
// allows them.
int toNumber(const QString& text, const QString& whole) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(whole));
    return value;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

bool isLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

}  // namespace

QString DateStrToRoc(const QDate& date) {
    if (!date.isValid()) throw EConvertError(QStringLiteral("invalid date"));
    return QString::number(date.year() - kMinguoOffset) + '/' + twoDigits(date.month()) + '/' +
           twoDigits(date.day());
}

QString DateStrToRoc(const QString& s) {
    static const QRegularExpression shortDate(
        QStringLiteral(R"(^\s*(\d{4})[/\-.](\d{1,2})[/\-.](\d{1,2})(\s.*)?$)"));
    const auto match = shortDate.match(s);
    if (!match.hasMatch()) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    if (!date.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
    return DateStrToRoc(date);
}

QString DateToShortStr(const QDate& date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

QString NormRocDate(const QString& s) {
    // The year runs up to the first "/"; month and day follow as they stand. For the two- and
    // three-digit years of real dates this is the same as cutting at fixed positions.
    const qsizetype slash = s.indexOf('/');
    if (slash < 0) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
    const int year = toNumber(s.left(slash), s);
    return QStringLiteral("%1").arg(year, 3, 10, QChar('0')) + s.mid(slash);
}

QString RocToday(const QDate& today) { return NormRocDate(DateStrToRoc(today)); }

QDate RocStrToDate(const QString& s) {
    const int year = toNumber(s.mid(0, 3), s);
    const int month = toNumber(s.mid(4, 2), s);
    const int day = toNumber(s.mid(7, 2), s);
    const QDate date(year + kMinguoOffset, month, day);
    if (s.size() < 9 || s[3] != '/' || s[6] != '/' || !date.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
    return date;
}

bool IsValidRocDate(const QString& s) {
    if (s.size() != 8 || s.contains(' ') || s[2] != '/' || s[5] != '/') return false;
    bool okY = false, okM = false, okD = false;
    const int yy = s.mid(0, 2).toInt(&okY);
    const int mm = s.mid(3, 2).toInt(&okM);
    const int dd = s.mid(6, 2).toInt(&okD);
    if (!okY || !okM || !okD) return false;
    if (mm < 1 || mm > 12 || dd < 1) return false;
    int last = 31;
    if (mm == 4 || mm == 6 || mm == 9 || mm == 11) last = 30;
    if (mm == 2) last = isLeapYear(yy + kMinguoOffset) ? 29 : 28;
    return dd <= last;
}

bool IsValidLongRocDate(const QString& s) {
    if (s.size() != 9 || s[3] != '/' || s[6] != '/') return false;
    const QString year = s.left(3).trimmed();
    if (year.isEmpty()) return false;
    for (const QChar c : year + s.mid(4, 2) + s.mid(7, 2))
        if (!c.isDigit()) return false;
    // Year 000 is 1911, before the Minguo calendar began: a slip of "000/01/05" is a typing slip.
    if (year.toInt() < 1) return false;
    const QDate date(year.toInt() + kMinguoOffset, s.mid(4, 2).toInt(), s.mid(7, 2).toInt());
    return date.isValid();
}

void MonthCode(const QString& mm, QString& code) {
    bool ok = false;
    const int month = mm.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(mm));
    if (month >= 0 && month <= 9)
        code = QString::number(month);
    else if (month >= 10 && month <= 12)
        code = QString(QChar('A' + month - 10));
}
