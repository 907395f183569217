// Titles made into file names.
#include "platform/text/filenametext.h"

QString TitleAsFileName(const QString& title) {
    QString name;
    name.reserve(title.size());
    for (const QChar c : title) {
        const bool forbidden =
            c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c);
        name += forbidden ? QLatin1Char('-') : c;
    }
    // A trailing dot or space is dropped by Windows, a leading dot hides the file on Linux.
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front().isSpace()))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
        name.chop(1);
    return name;
}
