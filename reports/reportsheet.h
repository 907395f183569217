// A sheet with the rows it prints: the report and its rows live and die together, so a sheet
// can be handed from the member that builds it to the frame that outputs it.
#pragma once

#include <memory>

#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "reports/reportrows.h"

struct ReportSheet {
    Report report;
    ReportRows rows;
    std::unique_ptr<MemoryDataSource> source;
    // Makes the source from rows and gives it to the report; call again after changing rows.
    void bind() {
        source = rows.source();
        report.setSource(source.get());
    }
};
