// Grid columns as the user arranged them, for the text export and the print of the views.
#include "reports/gridsheet.h"

#include <QFileDialog>
#include <QHeaderView>

#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/field.h"
#include "platform/report/report.h"
#include "platform/report/reportitem.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/dbgrid.h"
#include "reports/csvtext.h"

namespace {
// Millimetres per screen pixel at 96 pixels to the inch: 25.4 / 96 ≈ 0.2646, so a 100-pixel column
// becomes about 26.46 mm on paper.
constexpr double kMmPerPixel = 25.4 / 96;
}

// Walks the header in visual order and maps each position to its logical index, so moved columns
// come out where the user dragged them; hidden sections and indexes beyond Columns() are skipped.
std::vector<GridColumnView> GridColumnsOnScreen(DBGrid* grid) {
    std::vector<GridColumnView> out;
    QHeaderView* header = grid->horizontalHeader();
    const auto& columns = grid->Columns();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= static_cast<int>(columns.size())) continue;
        if (header->isSectionHidden(logical)) continue;
        const DBGridColumn& c = columns[static_cast<size_t>(logical)];
        GridColumnView v;
        v.field = c.FieldName;
        // A column without a title is headed by its field name.
        v.title = c.Title.isEmpty() ? c.FieldName : c.Title;
        v.format = c.DisplayFormat;
        v.widthPx = header->sectionSize(logical);
        // Any column with a display format is right-aligned, as is one whose own alignment says
        // right.
        v.right = (c.Alignment & Qt::AlignRight) != 0 || !c.DisplayFormat.isEmpty();
        out.push_back(v);
    }
    return out;
}

QStringList GridTitles(DBGrid* grid) {
    QStringList titles;
    for (const GridColumnView& c : GridColumnsOnScreen(grid)) titles << c.title;
    return titles;
}

std::vector<QStringList> GridTexts(DBGrid* grid, TDataSet& rows) {
    const std::vector<GridColumnView> columns = GridColumnsOnScreen(grid);
    std::vector<QStringList> texts;
    // An inactive data set gives no rows, and its cursor is left untouched.
    if (!rows.Active()) return texts;
    // The loop moves the cursor through every record, so the record number is saved and restored
    // afterwards; a saved number of zero or less is not restored.
    const int current = rows.RecNo();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList line;
        for (const GridColumnView& c : columns) {
            TField* f = rows.FindField(c.field);
            // A field the data set lacks still yields an empty cell, so each line keeps one text
            // per title; with a format and a non-null value the number is formatted, otherwise the
            // field's own display text is used.
            if (!f)
                line << QString();
            else if (!c.format.isEmpty() && !f->IsNull())
                line << FormatFloat(c.format, f->AsFloat());
            else
                line << f->DisplayText();
        }
        texts.push_back(line);
    }
    if (current > 0) rows.SetRecNo(current);
    return texts;
}

void BuildGridReport(Report& report, const std::vector<GridColumnView>& columns,
                     const QString& title, int startPx) {
    report.caption = title;
    report.page = PageSetup::a4().withMargins(6.35, 6.35, 6.35, 6.35);
    ReportBand& head = report.pageHeader();
    head.height = 8;
    ReportBand& detail = report.detail();
    detail.height = 5.5;
    // With startPx 10 and columns of 100 and 50 pixels: x starts at 2.65 mm, the first column is
    // 26.46 wide, the 5-pixel gap adds 1.32, the second starts at 30.43 and is 13.23 wide, and x
    // ends at 44.98.
    double x = startPx * kMmPerPixel;
    for (const GridColumnView& c : columns) {
        const double w = c.widthPx * kMmPerPixel;
        const Qt::Alignment align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        head.addLabel(x, 1, w, 6, c.title, {}, align);
        detail.addField(x, 0, w, 5.5, c.field, c.format, {}, align);
        x += w + 5 * kMmPerPixel;
    }
    // The rule runs from the left edge to x, which includes the gap after the last column.
    head.addLine(0, 7.5, x, 7.5);
}

void ExportGridText(QWidget* parent, DBGrid* grid, TDataSet& rows, const QString& proposed,
                    const std::function<QString(const QString& proposed)>& chooseFile) {
    const QString file = chooseFile ? chooseFile(proposed)
                                    : QFileDialog::getSaveFileName(
                                          parent, QString(), proposed,
                                          QStringLiteral("EXCEL檔 (*.XLS);;文字檔 (*.TXT)"));
    // An empty name means the dialog was cancelled, and nothing is written.
    if (file.isEmpty()) return;
    // On a failed write the user is told and AfterExport is not run.
    if (!WriteCsvText(file, GridTitles(grid), GridTexts(grid, rows), CsvCleanDrop)) {
        ShowMsg(QStringLiteral("無法寫入檔案") + file, kProductName, 1);
        return;
    }
    AfterExport(file);
    ShowMsg(QStringLiteral("已經將資料轉到") + file + QStringLiteral("了"), kProductName, 1);
}
