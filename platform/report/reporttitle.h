// The page head every printed report carries: the company name followed by the report name in
// "【 " and " 】", and the line with the print date, the user and the report's file code.
#pragma once

#include <QString>

class ReportBand;

class ReportTitle {
  public:
    static QString title(const QString& companyName, const QString& reportName);
    static QString headLine(const QString& date, const QString& userName, const QString& fileCode);

    // Puts the head on band across width millimetres: the title centred on the first line
    // (item "TITLE"), then the head line at the left (item "PAGEHEAD") and the page number
    // after "頁　　次：" at the right (item "PAGENO"). Returns the height it takes, which the
    // band is grown to when it is lower.
    static double addTo(ReportBand& band, double width, const QString& companyName,
                        const QString& reportName, const QString& date, const QString& userName,
                        const QString& fileCode);
};
