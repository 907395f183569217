// Group keys.
#include "platform/report/reportgroup.h"

#include "platform/report/reportdatasource.h"

ReportGroup::ReportGroup(int index)
    : header(ReportBand::Kind::GroupHeader, 0.0), footer(ReportBand::Kind::GroupFooter, 0.0) {
    header.groupIndex = index;
    footer.groupIndex = index;
}

// A set key function wins over keyField, even when keyField is filled in as well.
QVariant ReportGroup::keyOf(const ReportDataSource& source) const {
    return key ? key(source) : source.value(keyField);
}
