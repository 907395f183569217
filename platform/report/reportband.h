// A band of a report: a strip of fixed height holding items, printed once, per page, per group
// or per row depending on its kind.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/report/reportitem.h"

class ReportContext;
class ReportDataSource;

class ReportBand {
  public:
    enum class Kind {
        Background,  // drawn behind every page, over the whole printable area
        PageHeader,
        Title,  // once, at the top of the first page
        ColumnHeader,
        GroupHeader,
        Detail,  // once per row of the report's source
        SubDetailHeader,
        SubDetail,  // once per line of the current row's sub-detail source
        SubDetailFooter,
        GroupFooter,
        Summary,  // once, after the last row
        PageFooter,
    };

    ReportBand(Kind kind, double height);
    ReportBand(const ReportBand&) = delete;
    ReportBand& operator=(const ReportBand&) = delete;

    Kind kind() const { return kind_; }
    double height = 0.0;
    bool enabled = true;

    // Runs before the band prints, with the page and the row it prints on; false skips the
    // band. It may change the band's items; whatever it sets stays until it is set again, so
    // it sets what it needs every time. Whether a body band prints must not depend on the page
    // counts, which the first pass does not know yet; what it shows may.
    std::function<bool(const ReportContext&)> beforePrint;

    // The source the band's fields read: the report's source, or the sub-detail source for
    // the sub-detail bands. Set by the report.
    ReportDataSource* source = nullptr;
    int groupIndex = -1;

    ReportItem& addLabel(double x, double y, double w, double h, const QString& text,
                         const ReportFont& font = {},
                         Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    ReportItem& addField(double x, double y, double w, double h, const QString& field,
                         const QString& mask = {}, const ReportFont& font = {},
                         Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    ReportItem& addExpression(double x, double y, double w, double h,
                              ReportItem::Expression expression, const QString& mask = {},
                              const ReportFont& font = {},
                              Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter);
    ReportItem& addSystemValue(double x, double y, double w, double h, ReportItem::System what,
                               const QString& prefix = {}, const ReportFont& font = {},
                               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    // The sum of field over the printed rows of summed (a detail or sub-detail band).
    ReportItem& addSum(double x, double y, double w, double h, const ReportBand& summed,
                       const QString& field, const QString& mask = {}, const ReportFont& font = {},
                       Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter);
    ReportItem& addLine(double x1, double y1, double x2, double y2,
                        Qt::PenStyle style = Qt::SolidLine, double width = 0.2);
    ReportItem& addFrame(double x, double y, double w, double h, Qt::PenStyle style = Qt::SolidLine,
                         double width = 0.2);
    ReportItem& addShape(double x, double y, double w, double h, ReportItem::ShapeKind shape,
                         Qt::PenStyle style = Qt::SolidLine, double width = 0.2);
    ReportItem& addImage(double x, double y, double w, double h, const QImage& image);

    const std::vector<std::unique_ptr<ReportItem>>& items() const { return items_; }
    ReportItem* item(const QString& name) const;

  private:
    ReportItem& add(ReportItem::Kind kind, double x, double y, double w, double h);

    Kind kind_;
    std::vector<std::unique_ptr<ReportItem>> items_;
};
