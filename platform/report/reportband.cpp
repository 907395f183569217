// Bands and the items placed on them.
#include "platform/report/reportband.h"

// The kind is fixed for the band's life. The height can be changed later through the public field.
ReportBand::ReportBand(Kind kind, double height) : height(height), kind_(kind) {}

// Each item is held through a unique_ptr, so the returned reference stays valid as more items are
// added, and callers can keep setting fields on it.
ReportItem& ReportBand::add(ReportItem::Kind kind, double x, double y, double w, double h) {
    items_.push_back(std::make_unique<ReportItem>());
    ReportItem& item = *items_.back();
    item.kind = kind;
    item.rect = QRectF(x, y, w, h);
    return item;
}

ReportItem& ReportBand::addLabel(double x, double y, double w, double h, const QString& text,
                                 const ReportFont& font, Qt::Alignment align) {
    ReportItem& item = add(ReportItem::Kind::Label, x, y, w, h);
    item.text = text;
    item.font = font;
    item.alignment = align;
    return item;
}

// The field name is looked up in the band's source when the item prints. The mask is passed to
// ReportItem::formatValue by ReportContext::textOf.
ReportItem& ReportBand::addField(double x, double y, double w, double h, const QString& field,
                                 const QString& mask, const ReportFont& font, Qt::Alignment align) {
    ReportItem& item = add(ReportItem::Kind::Field, x, y, w, h);
    item.field = field;
    item.mask = mask;
    item.font = font;
    item.alignment = align;
    return item;
}

// An expression item is a Field item with no field name. ReportContext::rawValueOf calls the
// expression with the band's source in place of reading a field. Unlike addField, it right-aligns
// by default.
ReportItem& ReportBand::addExpression(double x, double y, double w, double h,
                                      ReportItem::Expression expression, const QString& mask,
                                      const ReportFont& font, Qt::Alignment align) {
    ReportItem& item = add(ReportItem::Kind::Field, x, y, w, h);
    item.expression = std::move(expression);
    item.mask = mask;
    item.font = font;
    item.alignment = align;
    return item;
}

// The prefix is stored in text, which ReportContext::textOf puts before the system value and
// suffix puts after it.
ReportItem& ReportBand::addSystemValue(double x, double y, double w, double h,
                                       ReportItem::System what, const QString& prefix,
                                       const ReportFont& font, Qt::Alignment align) {
    ReportItem& item = add(ReportItem::Kind::SystemValue, x, y, w, h);
    item.system = what;
    item.text = prefix;
    item.font = font;
    item.alignment = align;
    return item;
}

// Only the address of summed is kept, so that band must stay alive while this item is used.
// assignSums keeps a band set here and picks one only when none is given.
ReportItem& ReportBand::addSum(double x, double y, double w, double h, const ReportBand& summed,
                               const QString& field, const QString& mask, const ReportFont& font,
                               Qt::Alignment align) {
    ReportItem& item = add(ReportItem::Kind::Sum, x, y, w, h);
    item.summedBand = &summed;
    item.field = field;
    item.mask = mask;
    item.font = font;
    item.alignment = align;
    return item;
}

// A line is stored as a rect from its first point, with width and height as signed offsets to the
// second point. For example, (10, 5) to (4, 5) gives x 10, width -6 and height 0.
ReportItem& ReportBand::addLine(double x1, double y1, double x2, double y2, Qt::PenStyle style,
                                double width) {
    ReportItem& item = add(ReportItem::Kind::Line, x1, y1, x2 - x1, y2 - y1);
    item.penStyle = style;
    item.penWidth = width;
    return item;
}

// A frame uses its whole rect as given, unlike a line, whose size may be negative.
ReportItem& ReportBand::addFrame(double x, double y, double w, double h, Qt::PenStyle style,
                                 double width) {
    ReportItem& item = add(ReportItem::Kind::Frame, x, y, w, h);
    item.penStyle = style;
    item.penWidth = width;
    return item;
}

ReportItem& ReportBand::addShape(double x, double y, double w, double h,
                                 ReportItem::ShapeKind shape, Qt::PenStyle style, double width) {
    ReportItem& item = add(ReportItem::Kind::Shape, x, y, w, h);
    item.shape = shape;
    item.penStyle = style;
    item.penWidth = width;
    return item;
}

// The image is held in the item and is drawn into the rect w by h.
ReportItem& ReportBand::addImage(double x, double y, double w, double h, const QImage& image) {
    ReportItem& item = add(ReportItem::Kind::Image, x, y, w, h);
    item.image = image;
    return item;
}

// Names match without regard to case, and the first item added wins when several share a name.
ReportItem* ReportBand::item(const QString& name) const {
    for (const auto& item : items_) {
        if (item->name.compare(name, Qt::CaseInsensitive) == 0) return item.get();
    }
    return nullptr;
}
