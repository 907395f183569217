// A picture bound to a binary field.
#include "platform/ui/dbimage.h"

#include <QBuffer>
#include <QImage>

#include "platform/db/dataset/field.h"

// Any data change of the bound field reloads the picture. The unscaled original is kept in
// picture_, so each resize scales from it rather than from a copy that was already shrunk.
DBImage::DBImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    link_.OnDataChange = [this] { load(); };
}

void DBImage::load() {
    picture_ = QPixmap();
    // A missing or null field, or bytes that QPixmap cannot read, leave picture_ null, and
    // showScaled then clears the label.
    if (TField* f = Field(); f && !f->IsNull()) picture_.loadFromData(f->AsBytes());
    showScaled();
}

void DBImage::showScaled() {
    if (picture_.isNull()) {
        clear();
        return;
    }
    setPixmap(picture_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DBImage::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showScaled();
}

void DBImage::LoadPicture(const QImage& image) {
    // When the record cannot be put into edit, nothing is encoded or written.
    if (!link_.Edit()) return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    if (TField* f = Field()) f->SetAsBytes(bytes);
}
