// The program's icon as a picture: the application's window icon when one is set, otherwise a
// drawn badge with the product's initial.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "core/corecontext.h"

inline QPixmap ProgramLogo(int size) {
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) return icon.pixmap(size, size);
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 70, 160));
    p.setPen(QPen(Qt::white, size / 16.0));
    p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 6.0, size / 6.0);
    QFont f = QApplication::font();
    f.setPixelSize(size * 5 / 8);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, kProductName.left(1));
    return pm;
}
