// The program's own comma-separated exports: a first line of column titles, then one line per
// row, each value cleaned of commas and line breaks, in Big5 with CR LF. A value beginning with a
// quote is quoted as CSV readers expect; characters Big5 cannot hold are written as "?" and the
// user is told once, after the file is written.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

using CsvCleaner = QString (*)(const QString&);

// False when the file cannot be written. clean is CsvCleanBlank (commas become blanks) or
// CsvCleanDrop (commas are dropped); the titles are written as they are.
bool WriteCsvText(const QString& fileName, const QStringList& titles,
                  const std::vector<QStringList>& rows, CsvCleaner clean);
