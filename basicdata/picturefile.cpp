// A bitmap file into a picture table row.
#include "basicdata/picturefile.h"

#include <QFile>
#include <QFileDialog>

#include "platform/db/dataset/table.h"

void LoadPictureFile(QWidget* parent, TTable& pictures, int id, const QString& fileName) {
    QString name = fileName;
    if (name.isEmpty())
        name = QFileDialog::getOpenFileName(parent, QString(), QString(),
                                            QStringLiteral("Bitmaps (*.bmp)"));
    // A cancelled dialog leaves the name empty, and the function returns without touching the
    // table.
    if (name.isEmpty()) return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return;
    // An empty table means this id has no picture yet, so a row is appended with PICID set.
    // Otherwise the current row is edited and its PIC is overwritten with the file's bytes.
    if (pictures.IsEmpty()) {
        pictures.Append();
        pictures.FieldByName(QStringLiteral("PICID"))->SetValue(id);
    } else {
        pictures.Edit();
    }
    pictures.FieldByName(QStringLiteral("PIC"))->SetValue(file.readAll());
    pictures.Post();
}
