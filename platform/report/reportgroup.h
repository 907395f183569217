// A group of consecutive rows sharing a key: its header and footer bands and its paging rules.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "platform/report/reportband.h"

class ReportGroup {
  public:
    explicit ReportGroup(int index);

    // The key: the value of keyField, or of key when set. The rows are taken in the order the
    // source gives them; a group ends where the key changes.
    QString keyField;
    std::function<QVariant(const ReportDataSource&)> key;

    bool newPage = false;             // each group starts on a new page
    bool restartPageNumbers = false;  // page numbers count within the group (implies newPage)
    bool repeatHeader = false;        // the header prints again on each page of the group

    ReportBand header;
    ReportBand footer;

    QVariant keyOf(const ReportDataSource& source) const;
};
