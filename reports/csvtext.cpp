// The comma-separated text exports.
#include "reports/csvtext.h"

#include <QFile>

#include "core/mainglobals.h"
#include "platform/text/big5.h"

namespace {

// A value beginning with a quote is read by CSV readers as a quoted one, which eats that quote:
// such a value goes in quotes, its own quotes doubled. Cleaned values hold no comma or line
// break, so no other value needs them.
QString csvField(const QString& value) {
    if (!value.startsWith(QLatin1Char('"'))) return value;
    QString quoted = value;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList& values, CsvCleaner clean) {
    QStringList fields;
    for (const QString& value : values) fields << csvField(clean ? clean(value) : value);
    return fields.join(QLatin1Char(',')) + QLatin1Char('\n');
}

}  // namespace

bool WriteCsvText(const QString& fileName, const QStringList& titles,
                  const std::vector<QStringList>& rows, CsvCleaner clean) {
    QString text = csvLine(titles, nullptr);
    for (const QStringList& row : rows) text += csvLine(row, clean);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = big5::encodeCrLf(text);
    if (file.write(bytes) != bytes.size()) return false;
    file.close();
    TellBig5Replaced(big5::replacedCount(text, bytes));
    return true;
}
