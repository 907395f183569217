// The message of an export that could not write its file, the same for every output kind.
#pragma once

#include <QString>

class ExportError {
  public:
    // reason: what the system said, when it said anything.
    static QString cannotWrite(const QString& fileName, const QString& reason = {});
};
