// One thing printed on a band: a text (label, data field, system value, sum) or a drawing
// (line, frame, shape, image). Positions and sizes are millimetres from the band's top-left.
// Callers may show, hide, move and retext items before output and from a band's beforePrint
// handler, which runs for every band printed, so a change made there applies per page.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/report/reportfont.h"

class ReportDataSource;
class ReportBand;

class ReportItem {
  public:
    enum class Kind { Label, Field, SystemValue, Sum, Line, Frame, Shape, Image };
    enum class System {
        Date,              // the print date as the caller gave it to the report
        PageNumber,        // page within the report
        PageCount,         // pages of the report
        PageOfCount,       // "n/m" of the report
        GroupPageNumber,   // page within the group that restarts page numbers
        GroupPageCount,    // pages of that group
        GroupPageOfCount,  // "n/m" of that group
        RowNumber,         // number of the current row of the band's source
    };
    // Auto: per group in a group's band, per master row in the sub-detail header and footer,
    // otherwise over the whole report.
    enum class Scope { Auto, Report, Group, MasterRow, Page };
    enum class ShapeKind { Rectangle, Ellipse, RoundedRectangle };

    using Expression = std::function<QVariant(const ReportDataSource&)>;

    Kind kind = Kind::Label;
    QString name;
    QRectF rect;
    bool visible = true;

    // Texts. For a label the text itself; for the other text kinds a prefix printed before the
    // value (as "頁　　次：" before the page number).
    QString text;
    QString suffix;
    QString field;          // a data field, or the summed field
    Expression expression;  // a calculated value; replaces field when set
    QString mask;           // number display mask; empty gives the general number form
    System system = System::PageNumber;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    QColor color = Qt::black;

    // Sums: the band whose printed rows are added up, and when the sum starts again.
    const ReportBand* summedBand = nullptr;
    Scope scope = Scope::Auto;
    int resetGroup = -1;  // for Scope::Group: the group (index) whose header restarts it
    int sumSlot = -1;     // assigned by the report when it is prepared

    // Drawings.
    Qt::PenStyle penStyle = Qt::SolidLine;
    double penWidth = 0.2;  // millimetres
    Qt::Edges edges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    ShapeKind shape = ShapeKind::Rectangle;
    QColor fill;  // invalid: not filled
    QImage image;
    bool keepAspect = true;

    bool isText() const {
        return kind == Kind::Label || kind == Kind::Field || kind == Kind::SystemValue ||
               kind == Kind::Sum;
    }
    // A number item whose value a spreadsheet keeps as a number.
    bool isNumeric() const { return kind == Kind::Field || kind == Kind::Sum; }

    // The text of a value under the item's mask: numbers through the mask, anything else as
    // text; null prints nothing.
    QString formatValue(const QVariant& value) const;
};
