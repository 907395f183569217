// The "修改圖片" of the goods and partner forms: a bitmap file into a picture table.
#pragma once

#include <QString>

class QWidget;
class TTable;

// Stores the bitmap file (asked for when no name is given) as the picture of `id` in the
// picture table standing on that id's range: the row is added when missing, replaced otherwise.
// Nothing happens when no file is chosen or it cannot be read.
void LoadPictureFile(QWidget* parent, TTable& pictures, int id, const QString& fileName);
