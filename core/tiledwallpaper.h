// TTiledWallpaper: a picture repeated over the whole control from its top-left corner, the last
// copies cut at the edges. Fills its parent.
#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class TTiledWallpaper : public QWidget {
    Q_OBJECT
  public:
    explicit TTiledWallpaper(QWidget* parent = nullptr);

    const QPixmap& Bitmap() const { return bitmap_; }
    // Copies the picture; a null one empties the wallpaper.
    void SetBitmap(const QPixmap& picture);

    // Where the copies go on a control of the given size (empty without a picture).
    QList<QRect> Tiles(const QSize& size) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPixmap bitmap_;
};
