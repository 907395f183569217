// DBImage: a picture stored in a binary field, shown scaled to the control.
#pragma once

#include <QLabel>

#include "platform/ui/fieldboundcontrol.h"

class DBImage : public QLabel, public FieldBoundControl {
    Q_OBJECT
  public:
    explicit DBImage(QWidget* parent = nullptr);
    bool HasPicture() const { return !picture_.isNull(); }
    // Stores a picture (PNG bytes) into the field through an edit of the record.
    void LoadPicture(const QImage& image);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void load();
    void showScaled();
    QPixmap picture_;
};
