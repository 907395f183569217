// The tiled background picture.
#include "core/tiledwallpaper.h"

#include <QEvent>
#include <QPainter>

TTiledWallpaper::TTiledWallpaper(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(100, 100);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void TTiledWallpaper::SetBitmap(const QPixmap& picture) {
    bitmap_ = picture.isNull() ? QPixmap() : picture.copy();
    update();
}

QList<QRect> TTiledWallpaper::Tiles(const QSize& size) const {
    QList<QRect> tiles;
    if (bitmap_.width() <= 0 || bitmap_.height() <= 0) return tiles;
    for (int y = 0; y < size.height(); y += bitmap_.height())
        for (int x = 0; x < size.width(); x += bitmap_.width())
            tiles.append(QRect(QPoint(x, y), bitmap_.size()).intersected(QRect(QPoint(), size)));
    return tiles;
}

void TTiledWallpaper::paintEvent(QPaintEvent*) {
    if (bitmap_.width() <= 0) return;
    // Drawn off-screen first and copied in one go, so the tiles do not flicker in one by one.
    QPixmap buffer(size());
    {
        QPainter b(&buffer);
        for (const QRect& tile : Tiles(size()))
            b.drawPixmap(tile.topLeft(), bitmap_, QRect(QPoint(), tile.size()));
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

// Aligned to the whole client area of its parent.
bool TTiledWallpaper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
