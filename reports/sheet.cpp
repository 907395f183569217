// The shared layout pieces of the list sheets.
#include "reports/sheet.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/report/reportband.h"
#include "platform/report/reportfont.h"
#include "platform/report/reportitem.h"

QString ReportToday() { return DateStrToRoc(ProgramContext().today()); }

ReportFont SheetFont(const QFont& f) {
    // An empty family falls back to the sheets' face, and a size not set in points (pointSizeF()
    // not positive) falls back to 10 points.
    ReportFont r(f.family().isEmpty() ? QStringLiteral("新細明體") : f.family(),
                 f.pointSizeF() > 0 ? f.pointSizeF() : 10, f.bold(), f.italic());
    r.underline = f.underline();
    return r;
}

QString CompanyName(TDatabase& db) {
    auto q = OpenBound(db, QStringLiteral("SELECT COMPNAME FROM COMPANY WHERE COMPID = :ID"),
                       {{QStringLiteral("ID"), LoginCompID}});
    // Returns the first column of the first matching company row; with no row the login's company
    // name is used.
    if (!q->IsEmpty()) return q->Fields()[0]->AsString();
    return LoginCompName;
}

void AddMakerLine(ReportBand& band, double y, double width, const QString& fileCode) {
    // One right-aligned line, 5 high and as wide as the band, at height y.
    band.addLabel(0, y, width, 5,
                  QStringLiteral("製表日期：") + ReportToday() + QStringLiteral("　　製表人員：") +
                      LoginUserName + QStringLiteral("　　檔案名稱：") + fileCode +
                      QStringLiteral("　　"),
                  {}, Qt::AlignRight | Qt::AlignVCenter);
}

double AddListHeading(ReportBand& band, double width, const QString& title,
                      const QString& fileCode) {
    // Without a file code only the date is printed.
    if (fileCode.isEmpty())
        band.addLabel(0, 0, width, 5, QStringLiteral("製表日期：") + ReportToday(), {},
                      Qt::AlignRight | Qt::AlignVCenter);
    else
        AddMakerLine(band, 0, width, fileCode);
    ReportFont big;
    big.pointSize = 14;
    big.bold = true;
    band.addLabel(0, 6, width, 8, title, big, Qt::AlignCenter).name = QStringLiteral("TITLE");
    band.addSystemValue(width - 40, 15, 40, 5, ReportItem::System::PageNumber,
                        QStringLiteral("頁　　次："), {}, Qt::AlignRight | Qt::AlignVCenter);
    return 21;
}

double AddSheetColumns(ReportBand& titles, double titleY, ReportBand& detail, double detailY,
                       const std::vector<SheetColumn>& columns, double x) {
    for (const SheetColumn& c : columns) {
        const bool number = !c.mask.isEmpty();
        // An explicit align wins; otherwise a column with a mask is right-aligned and a text
        // column left-aligned.
        const Qt::Alignment align =
            (c.align ? c.align : (number ? Qt::AlignRight : Qt::AlignLeft)) | Qt::AlignVCenter;
        // Each item is one unit narrower than its column, which leaves a gap: widths 20 and 30
        // from x 0 put items at 0 (19 wide) and 20 (29 wide), and the call returns 50.
        titles.addLabel(x, titleY, c.width - 1, 5, c.title, {}, align);
        // A column without a field prints only its title.
        if (!c.field.isEmpty()) {
            ReportItem& f = detail.addField(x, detailY, c.width - 1, 5, c.field, c.mask, {}, align);
            f.name = c.field;
        }
        x += c.width;
    }
    return x;
}

void AddEqualsRule(ReportBand& band, double y, double width) {
    // As many signs as the sheets' font draws across the width on paper (600 dots an inch, as
    // the PDF and the printer lay it), whatever face stands in for the sheets' Ming.
    static const double sign = [] {
        // The one-pixel image only carries the 600-dpi resolution for the metrics; the sign's
        // advance in dots times 25.4 / 600 gives millimetres, measured once on first use.
        QImage paper(1, 1, QImage::Format_Mono);
        paper.setDotsPerMeterX(int(600 / 0.0254));
        paper.setDotsPerMeterY(int(600 / 0.0254));
        const double mm = QFontMetricsF(ReportFont().toQFont(), &paper)
                              .horizontalAdvance(QString(QChar(0xFF1D))) *
                          25.4 / 600;
        // 3.6 mm is used when the font reports no width.
        return mm > 0 ? mm : 3.6;
    }();
    // At least one sign is drawn; a width of 190 with 3.6 mm signs gives 52.
    const int n = std::max(1, int(width / sign));
    band.addLabel(0, y, width, 4, QString(n, QChar(0xFF1D)));
}

void AddSheetSums(ReportBand& band, double y, const ReportBand& detail,
                  const std::vector<SheetColumn>& columns, const QString& caption,
                  const QString& mask, double x) {
    // The caption takes the text columns before the first amount.
    double captionWidth = 0;
    for (const SheetColumn& c : columns) {
        // Stops at the first column that has both a mask and a field; only such columns get sums.
        if (!c.mask.isEmpty() && !c.field.isEmpty()) break;
        captionWidth += c.width;
    }
    // Widths 20 and 30 before a 25-wide amount give a caption 50 wide and a sum at x + 50 that is
    // 24 wide; the caption is never narrower than the first column.
    band.addLabel(x, y, std::max(captionWidth, columns.empty() ? 0.0 : columns.front().width), 5,
                  caption);
    for (const SheetColumn& c : columns) {
        if (!c.mask.isEmpty() && !c.field.isEmpty())
            band.addSum(x, y, c.width - 1, 5, detail, c.field, mask).name = "SUM_" + c.field;
        x += c.width;
    }
}

ReportItem& AddAmount(ReportBand& band, double x, double y, double w, const QString& caption,
                      double amount, const QString& mask) {
    ReportItem& item = band.addExpression(
        x, y, w, 5, [amount](const ReportDataSource&) { return QVariant(amount); }, mask);
    item.text = caption;
    return item;
}
