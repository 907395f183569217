// CusfacExport: the partner list written to a comma-separated text file in Big5 with CR LF, values
// as stored, and the message that says how it went.
#pragma once

#include <QString>

#include "basicdata/partnerkind.h"

class TDataSet;

class CusfacExport {
  public:
    // The whole text: the title line and one line per row of list, from its first row (the list
    // is left on its last row).
    static QString Text(const PartnerKind& kind, TDataSet* list);
    // Writes the file and shows "已經將資料轉到" + file + "了" when it was written, or only the
    // error after a failed write. True when the file was written.
    static bool Export(const PartnerKind& kind, TDataSet* list, const QString& fileName);
};
