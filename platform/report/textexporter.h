// The plain-text rendering of a report: the texts of each page as lines, in page order, columns
// taken from their positions. Written in Big5 with CR LF like every text file of the system,
// whatever extension the file has.
#pragma once

#include <QString>

class ReportDocument;

class TextExporter {
  public:
    // Millimetres per character column; a Chinese character takes two columns, as in Big5.
    static constexpr double kColumnWidth = 1.8;
    // Texts whose tops lie within this distance share a line.
    static constexpr double kLineTolerance = 2.0;

    static QString toText(ReportDocument& document);
    // A report without pages writes an empty file. The file appears only once complete.
    static bool write(ReportDocument& document, const QString& fileName, QString* error = nullptr);
    // replaced: how many characters Big5 could not hold and were written as "?".
    static bool write(ReportDocument& document, const QString& fileName, QString* error,
                      int* replaced);
};
