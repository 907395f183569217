// The comma-separated text exports.
#include "reports/csvtext.h"

#include <QFile>

#include "platform/text/big5.h"

bool WriteCsvText(const QString& fileName, const QStringList& titles,
                  const std::vector<QStringList>& rows, CsvCleaner clean) {
    QString text = titles.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const QStringList& row : rows) {
        QStringList cleaned;
        for (const QString& cell : row) cleaned << clean(cell);
        text += cleaned.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(big5::encodeCrLf(text)) >= 0;
}
