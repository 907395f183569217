// A title made into the name of a file that can be saved: a report or chart title such as
// "產品統計表(115/01/01～115/12/31)" holds slashes, which a save dialog takes for folders that do
// not exist.
#pragma once

#include <QString>

// The title with each character a file name cannot hold on Linux or Windows (/ \ : * ? " < > |
// and control characters) made "-", and the spaces and dots at its ends dropped; "" when nothing
// is left. The extension is the caller's.
QString TitleAsFileName(const QString& title);
