// SQL text as lines.
#include "platform/db/dataset/stringlist.h"

#include <QFile>
#include <QRegularExpression>

#include "platform/text/big5.h"

// A text that ends in a line break splits into a trailing empty string; it is dropped, so "a\nb\n"
// gives two lines, not three.
void TStringList::SetText(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    lines_ = text.split(lineEnd);
    if (!lines_.isEmpty() && lines_.last().isEmpty() && text.endsWith('\n')) lines_.removeLast();
    changed();
}

void TStringList::SaveToFile(const QString& fileName) const {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("cannot write " + fileName).toStdString());
    QString text;
    // Every line gets a line break, the last one included.
    for (const QString& l : lines_) text += l + "\n";
    f.write(big5::encodeCrLf(text));
}
