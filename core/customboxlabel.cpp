// Painting of the bevelled box label.
#include "core/customboxlabel.h"

#include <QEvent>
#include <QPainter>

#include "core/controlcolors.h"

namespace {
// Gray used for the dark edges of the bevels and for the in-place part of engraved text.
const QColor kShadow(128, 128, 128);
}

TCustomBoxLabel::TCustomBoxLabel(QWidget* parent, const QString& name)
    : QWidget(parent), color_(clBtnFace) {
    setObjectName(name);
    resize(70, 20);
    // The name doubles as the first caption; inside the constructor the call reaches this class's
    // SetLabelText, not a descendant's.
    SetLabelText(name);
}

// set() repaints only when the value really changes.
void TCustomBoxLabel::SetCaption(const QString& c) { set(caption_, c); }

QString TCustomBoxLabel::GetLabelText() const { return caption_; }

void TCustomBoxLabel::SetLabelText(const QString& text) { SetCaption(text); }

// With the defaults (raised outer, lowered inner, width 1, no border) this is 2; a single border
// makes it 3, and with bevel width 2 it becomes 5.
int TCustomBoxLabel::Inset() const {
    int inset = 0;
    if (bevelOuter_ != bvNone) inset += bevelWidth_;
    if (borderStyle_ == bsSingle) inset += 1;
    if (bevelInner_ != bvNone) inset += bevelWidth_;
    return inset;
}

void TCustomBoxLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font or a change of enabled state alters how the text is drawn, so the label repaints.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange) update();
}

// BevelWidth nested frames: light at top and left, shadow at bottom and right (swapped when
// lowered); r shrinks by the frames drawn.
void TCustomBoxLabel::drawBevel(QPainter& p, QRect& r, TBevelStyle style) const {
    if (style == bvNone) return;
    const QColor topLeft = style == bvRaised ? QColor(Qt::white) : kShadow;
    const QColor bottomRight = style == bvRaised ? kShadow : QColor(Qt::white);
    for (int i = 0; i < bevelWidth_; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.setPen(bottomRight);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        // Each pass shrinks r by a pixel on every side, so r leaves drawBevel as the area inside
        // the bevel; paintEvent relies on that to nest the border and the inner bevel.
        r.adjust(1, 1, -1, -1);
    }
}

void TCustomBoxLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), color_);
    QRect r = rect();
    drawBevel(p, r, bevelOuter_);
    if (borderStyle_ == bsSingle) {
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    drawBevel(p, r, bevelInner_);

    const int inset = Inset();
    const QString text = GetLabelText();
    p.setFont(font());
    const int wrapFlag = wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine;
    // Without wrapping, a very wide box measures the text as one line; with wrapping, the widget's
    // width bounds the lines.
    const QRect size = p.fontMetrics().boundingRect(
        QRect(0, 0, wordWrap_ ? width() : 100000, 100000), wrapFlag, text);
    int top = inset;
    // Centring ignores the inset: height 20 and text height 14 give top 10 - 7 = 3.
    if (horizontalAlign_ == haCenter) top = qRound(height() / 2.0) - size.height() / 2;
    if (horizontalAlign_ == haBottom) top = height() - inset - size.height();
    // Horizontal placement uses twice the inset. With width 70, inset 2 and text width 30:
    // left-justified text starts at 4, right-justified at 70 - 4 - 1 - 30 = 35, centred at 2 + (70
    // - 4 - 30) / 2 = 20.
    int left = 2 * inset;
    if (alignment_ == taRightJustify) left = width() - 2 * inset - 1 - size.width();
    if (alignment_ == taCenter) left = inset + (width() - 2 * inset - size.width()) / 2;
    const QRect textRect(left, top, size.width(), size.height());
    // Clipping to the inset keeps long text from painting over the bevels and the border.
    p.setClipRect(rect().adjusted(inset, inset, -inset, -inset));
    const int flags = wrapFlag | Qt::AlignLeft | Qt::AlignTop;
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(textRect, flags, text);
    } else {
        // Engraved: white one pixel right and down, gray in place.
        p.setPen(Qt::white);
        p.drawText(textRect.translated(1, 1), flags, text);
        p.setPen(kShadow);
        p.drawText(textRect, flags, text);
    }
}
