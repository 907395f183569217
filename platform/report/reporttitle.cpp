// The shared report page head.
#include "platform/report/reporttitle.h"

#include <algorithm>

#include "platform/report/reportband.h"

QString ReportTitle::title(const QString& companyName, const QString& reportName) {
    return companyName + QStringLiteral("【 ") + reportName + QStringLiteral(" 】");
}

QString ReportTitle::headLine(const QString& date, const QString& userName,
                              const QString& fileCode) {
    return QStringLiteral("製表日期：") + date + QStringLiteral("　　製表人員：") + userName +
           QStringLiteral("　　檔案名稱：") + fileCode;
}

// The title takes 0 to 7 mm, and the second line takes 8 to 13 mm. The page number takes the
// rightmost 40 mm of that line and the head line takes the rest, so all of it fits the 14 mm
// returned.
double ReportTitle::addTo(ReportBand& band, double width, const QString& companyName,
                          const QString& reportName, const QString& date, const QString& userName,
                          const QString& fileCode) {
    const double height = 14.0;
    band.addLabel(0, 0, width, 7, title(companyName, reportName),
                  ReportFont(QStringLiteral("標楷體"), 14, true),
                  Qt::AlignHCenter | Qt::AlignVCenter)
        .name = QStringLiteral("TITLE");
    band.addLabel(0, 8, width - 40, 5, headLine(date, userName, fileCode),
                  ReportFont(QStringLiteral("新細明體"), 9))
        .name = QStringLiteral("PAGEHEAD");
    band.addSystemValue(width - 40, 8, 40, 5, ReportItem::System::PageNumber,
                        QStringLiteral("頁　　次："), ReportFont(QStringLiteral("新細明體"), 9),
                        Qt::AlignRight | Qt::AlignVCenter)
        .name = QStringLiteral("PAGENO");
    // A band already taller than 14 mm keeps its height. The return value is still 14.
    band.height = std::max(band.height, height);
    return height;
}
