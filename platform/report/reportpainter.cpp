// Painting of bands and items.
#include "platform/report/reportpainter.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "platform/report/report.h"
#include "platform/report/reportcontext.h"

// origin_ is the top-left corner inside the margins, in millimetres; every item is offset by it
// and by its band's top.
ReportPainter::ReportPainter(QPainter& painter, const Report& report, double dpi,
                             QPagedPaintDevice* device)
    : painter_(painter),
      report_(report),
      dpi_(dpi),
      device_(device),
      origin_(report.page.leftMargin, report.page.topMargin) {}

void ReportPainter::beginPage(const ReportContext&) {
    // A new page is asked for before every page but the first, since the device is already on a
    // page when painting begins; without a device every page is drawn on the same surface.
    if (device_ && pages_ > 0) device_->newPage();
    ++pages_;
}

// Millimetres to device units through px: x = margin + item x, y = margin + band top + item y.
// Example: top margin 10, band at 25, item at 3 gives px(38).
QRectF ReportPainter::toDevice(const QRectF& mm, double top) const {
    return QRectF(px(origin_.x() + mm.x()), px(origin_.y() + top + mm.y()), px(mm.width()),
                  px(mm.height()));
}

void ReportPainter::placeBand(const ReportBand& band, double top, const ReportContext& context,
                              Layer layer) {
    for (const auto& item : band.items()) {
        if (!item->visible) continue;
        // Drawings keeps only non-text items and Texts only text items; All draws both. layoutPage
        // uses the split to put a background's drawings under the page and its texts over it.
        if (layer == Layer::Drawings && item->isText()) continue;
        if (layer == Layer::Texts && !item->isText()) continue;
        drawItem(*item, band, top, context);
    }
}

void ReportPainter::drawItem(const ReportItem& item, const ReportBand& band, double top,
                             const ReportContext& context) {
    const QRectF rect = toDevice(item.rect, top);
    if (item.isText()) {
        const QString text = context.textOf(item, band);
        // An empty text draws nothing and leaves font and pen as they were.
        if (text.isEmpty()) return;
        const ReportFont& font = item.font;
        // The font is rebuilt only when a field differs from the one last set, which spares a
        // QFont build and family lookup per item; fontSet_ covers the first text.
        if (!fontSet_ || font.name != currentFont_.name ||
            font.pointSize != currentFont_.pointSize || font.bold != currentFont_.bold ||
            font.italic != currentFont_.italic || font.underline != currentFont_.underline) {
            painter_.setFont(font.toQFont());
            currentFont_ = font;
            fontSet_ = true;
        }
        painter_.setPen(item.color);
        // Text that is not wrapped stays on one line.
        int flags = int(item.alignment) | (item.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        if (item.wordWrap) {
            // Wrapped text taller than its place runs down from the top, never up out of it,
            // and whole: a clip at the item's bottom would cut a line through the middle.
            const QRectF needed = painter_.boundingRect(rect, flags, text);
            if (needed.height() > rect.height())
                flags = (flags & ~int(Qt::AlignVertical_Mask)) | Qt::AlignTop | Qt::TextDontClip;
        }
        painter_.drawText(rect, flags, text);
        return;
    }

    // The pen is at least one device unit wide, so thin lines stay visible at low resolutions.
    QPen pen(item.color, std::max(1.0, px(item.penWidth)), item.penStyle);
    painter_.setPen(item.penStyle == Qt::NoPen ? QPen(Qt::NoPen) : pen);
    painter_.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
    switch (item.kind) {
        case ReportItem::Kind::Line:
            // From the top-left to the bottom-right corner, so a rect with zero height gives a
            // horizontal line.
            painter_.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case ReportItem::Kind::Frame:
            // The fill goes through fillRect because drawLine uses no brush; only the edges asked
            // for are then drawn.
            if (item.fill.isValid()) painter_.fillRect(rect, item.fill);
            if (item.edges & Qt::TopEdge) painter_.drawLine(rect.topLeft(), rect.topRight());
            if (item.edges & Qt::BottomEdge)
                painter_.drawLine(rect.bottomLeft(), rect.bottomRight());
            if (item.edges & Qt::LeftEdge) painter_.drawLine(rect.topLeft(), rect.bottomLeft());
            if (item.edges & Qt::RightEdge) painter_.drawLine(rect.topRight(), rect.bottomRight());
            break;
        case ReportItem::Kind::Shape:
            switch (item.shape) {
                case ReportItem::ShapeKind::Rectangle:
                    painter_.drawRect(rect);
                    break;
                case ReportItem::ShapeKind::Ellipse:
                    painter_.drawEllipse(rect);
                    break;
                case ReportItem::ShapeKind::RoundedRectangle:
                    // Corners of 2 millimetres.
                    painter_.drawRoundedRect(rect, px(2.0), px(2.0));
                    break;
            }
            break;
        case ReportItem::Kind::Image: {
            if (item.image.isNull()) break;
            QRectF target = rect;
            if (item.keepAspect) {
                // The image is scaled to fit inside rect with its proportions kept and is anchored
                // at the top-left, not centred.
                QSizeF size = QSizeF(item.image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                target = QRectF(rect.topLeft(), size);
            }
            painter_.drawImage(target, item.image);
            break;
        }
        default:
            break;
    }
}
