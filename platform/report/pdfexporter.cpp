// PDF output through QPdfWriter; the page layout carries the paper, our layout the margins.
#include "platform/report/pdfexporter.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "platform/report/exporterror.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpainter.h"

namespace {
// The writer's resolution and the resolution ReportPainter is given must agree, so both take this
// one constant.
constexpr int kResolution = 600;
}

bool PdfExporter::write(ReportDocument& document, const QString& fileName, QString* error) {
    // Preparing first makes pageCount() known. A document that is already prepared is not laid out
    // again.
    if (!document.prepared()) document.prepare();
    if (document.pageCount() == 0) {
        if (error) *error = QStringLiteral("報表沒有可輸出的頁面");
        return false;
    }
    // QSaveFile writes to a temporary file and replaces fileName only on commit(), so a failed
    // export leaves any earlier file in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = ExportError::cannotWrite(fileName, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(document.report().page.pageLayout());
        writer.setResolution(kResolution);
        writer.setTitle(document.report().documentTitle());
        writer.setCreator(QStringLiteral("Zelvar"));
        QPainter painter(&writer);
        // An inactive painter means the writer could not begin. cancelWriting makes the later
        // commit fail, so nothing replaces fileName, and no system reason is available to report.
        if (!painter.isActive()) {
            file.cancelWriting();
            if (error) *error = ExportError::cannotWrite(fileName);
            return false;
        }
        ReportPainter sink(painter, document.report(), kResolution, &writer);
        document.render(sink);
        painter.end();
    }
    // commit() can still fail when the temporary file cannot take the place of fileName. The
    // message then carries the system's reason.
    if (!file.commit()) {
        if (error) *error = ExportError::cannotWrite(fileName, file.errorString());
        return false;
    }
    return true;
}
