// The one quoting helper for user values in SQL text.
#include "platform/db/sqlquote.h"

#include "platform/text/formatfloat.h"

QString QuotedStr(const QString& text) {
    QString s = text;
    s.replace('\'', QStringLiteral("''"));
    return '\'' + s + '\'';
}

QString QuotedLike(const QString& prefix, const QString& text, const QString& suffix) {
    return QuotedStr(prefix + text + suffix);
}

QString SqlNumber(double value) { return FloatToStr(value); }
