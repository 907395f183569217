// The shared pieces of the stock print sheets.
#include "stock/prints/stockprint.h"

#include <QRegularExpression>

#include "core/sharedroutines.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/report/datasetreportsource.h"
#include "platform/report/reportpreview.h"
#include "platform/text/formatfloat.h"

// Copies the whole result into memory, with column names in field order and one row per record.
// The returned source no longer needs the query, and an empty result gives the columns with no
// rows.
std::unique_ptr<MemoryDataSource> LoadPrintRows(TDatabase& db, const QString& sql,
                                                const BoundParams& params) {
    auto q = OpenBound(db, sql, params);
    QStringList names;
    for (int i = 0; i < q->FieldCount(); ++i) names << q->Fields()[i]->FieldName();
    auto rows = std::make_unique<MemoryDataSource>(names);
    for (; !q->Eof(); q->Next()) {
        QVariantList values;
        for (int i = 0; i < q->FieldCount(); ++i) values << q->Fields()[i]->Value();
        rows->addRow(values);
    }
    return rows;
}

// Reads only the first row, keyed by upper-cased field name. With no row the map is empty, so any
// key lookup returns an invalid QVariant.
QVariantMap LoadPrintRow(TDatabase& db, const QString& sql, const BoundParams& params) {
    auto q = OpenBound(db, sql, params);
    QVariantMap row;
    if (q->Eof()) return row;
    for (int i = 0; i < q->FieldCount(); ++i)
        row.insert(q->Fields()[i]->FieldName().toUpper(), q->Fields()[i]->Value());
    return row;
}

QString NoteLine(const QString& note, int index) {
    // CRLF is tried first so that it counts as one break. For "a\r\nb", index 1 gives "b", and an
    // index past the last line gives an empty string.
    const QStringList lines = note.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (note.isEmpty() || index < 0 || index >= lines.size()) return {};
    return lines.at(index);
}

QString GeneralText(const QVariant& value) {
    // Null or invalid values print empty. Double, Float, Int and LongLong go through FloatToStr,
    // and every other type uses toString.
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return FloatToStr(value.toDouble());
        default:
            return value.toString();
    }
}

ReportDocument& PrintSheet::document() {
    // Built and prepared on the first call only. Later calls return the same document, so report
    // changes made after the first call do not appear.
    if (!document_) {
        document_ = std::make_unique<ReportDocument>(report);
        document_->prepare();
    }
    return *document_;
}

namespace {

constexpr double kRow = 5.0;  // one line of 9 pt text and its leading

const ReportFont& SheetFont() {
    // The font is built once, on first use, and shared by every sheet.
    static const ReportFont font(QStringLiteral("新細明體"), 9);
    return font;
}

// A header row's cells side by side across width.
void PlaceRow(ReportBand& band, double x, double y, double width, const QStringList& cells,
              const QString& namePrefix, int row) {
    // Cells share the width equally; 120 mm across three cells gives 40 mm each. max(1, …) avoids
    // a division by zero when the list is empty. Names follow prefix, row, then index, as in
    // "L0_2".
    const double cell = width / std::max<qsizetype>(1, cells.size());
    for (int i = 0; i < cells.size(); ++i) {
        ReportItem& label = band.addLabel(x + i * cell, y, cell, kRow, cells[i], SheetFont());
        label.name = QStringLiteral("%1%2_%3").arg(namePrefix).arg(row).arg(i);
    }
}

}  // namespace

std::unique_ptr<PrintSheet> BuildAssemblySheet(const AssemblySheetContent& c,
                                               std::unique_ptr<MemoryDataSource> lines) {
    auto sheet = std::make_unique<PrintSheet>();
    Report& r = sheet->report;
    r.caption = c.caption;
    r.page = PageSetup::a4().withMargins(10, 10, 10, 10);
    r.pageHeaderOnFirstPage = true;
    r.pageFooterOnLastPage = true;
    r.printWhenEmpty = false;  // a document without lines prints no page
    sheet->lines = std::move(lines);
    // The sheet owns the lines and the report points at them, so the source lives exactly as long
    // as the sheet.
    r.setSource(sheet->lines.get());
    const double width = r.page.contentWidth();

    ReportBand& head = r.pageHeader();
    ReportItem& pageHead =
        head.addLabel(0, 0, width, 4, c.pageHead, ReportFont(QStringLiteral("新細明體"), 8),
                      Qt::AlignRight | Qt::AlignVCenter);
    pageHead.name = QStringLiteral("PAGEHEAD");
    ReportItem& company = head.addLabel(
        0, 4, width, 6, c.company, ReportFont(QStringLiteral("新細明體"), 12), Qt::AlignCenter);
    company.name = QStringLiteral("RPTNM");
    head.addLabel(0, 10, width, 5, c.title, SheetFont(), Qt::AlignCenter).name =
        QStringLiteral("TITLE");
    const double top = 16;
    // The left header rows take 62% of the content width; the right rows and the page number take
    // the rest.
    const double leftWidth = width * 0.62;
    for (size_t i = 0; i < c.left.size(); ++i)
        PlaceRow(head, 0, top + i * kRow, leftWidth, c.left[i], QStringLiteral("L"), int(i));
    size_t rightRows = c.right.size();
    // The loop has one slot more than there are right rows, for the page number at pageNumberRow;
    // later rows shift down one index. With two right rows and pageNumberRow 0, the page number is
    // at top and right[0] and right[1] follow 5 mm and 10 mm lower.
    for (size_t i = 0, row = 0; i < c.right.size() + 1; ++i, ++row) {
        const double y = top + row * kRow;
        if (int(i) == c.pageNumberRow) {
            head.addSystemValue(leftWidth, y, width - leftWidth, kRow,
                                ReportItem::System::PageNumber, QStringLiteral("頁　　次："),
                                SheetFont())
                .name = QStringLiteral("PAGENO");
            continue;
        }
        const size_t index = int(i) > c.pageNumberRow ? i - 1 : i;
        if (index < c.right.size())
            PlaceRow(head, leftWidth, y, width - leftWidth, c.right[index], QStringLiteral("R"),
                     int(index));
    }
    // The right side counts its page-number row. For example, 3 left rows and 2 right rows give 3
    // rows and a height of 16 + 15 + 1.5 = 32.5 mm.
    const double rows = double(std::max(c.left.size(), rightRows + 1));
    head.height = top + rows * kRow + 1.5;
    head.addLine(0, head.height - 0.5, width, head.height - 0.5);

    ReportBand& titles = r.columnHeader();
    // Two lines per title: the caption, then a row of full-width equals signs under it.
    titles.height = 2 * kRow + 1;
    ReportBand& detail = r.detail();
    detail.height = kRow + 1;
    double x = 0;
    for (const SheetColumn& col : c.columns) {
        const Qt::Alignment align =
            col.number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        // Text columns start a little in, so that they never run into a number on their left.
        const double in = col.number ? 0 : 1;
        titles.addLabel(x + in, 0.5, col.width - 1 - in, kRow, col.caption, SheetFont(), align);
        // Roughly one mark per 3.2 mm of usable width, at least one; a 20 mm column gives int(19 /
        // 3.2) = 5.
        const int marks = std::max(1, int((col.width - 1) / 3.2));
        titles.addLabel(x, kRow + 0.5, col.width - 1, kRow, QString(marks, QChar(0xFF1D)),
                        SheetFont());
        ReportItem& value = detail.addField(x + in, 0.5, col.width - 1 - in, kRow, col.field,
                                            col.number ? col.mask : QString(), SheetFont(), align);
        value.name = col.field;
        // Hidden cost fields keep their place, so the other columns do not move when costs are
        // off.
        value.visible = !col.cost || c.printCost;
        x += col.width;
    }
    detail.addLine(0, detail.height - 0.2, width, detail.height - 0.2);

    ReportBand& foot = r.pageFooter();
    foot.addLine(0, 0.5, width, 0.5, Qt::DashLine);
    // Without totals the notes take the whole width; otherwise the notes take 30% and the totals
    // share the rest.
    const double noteWidth = c.totals.empty() ? width : width * 0.30;
    foot.addLabel(0, 1.5, 12, kRow, QStringLiteral("備註："), SheetFont());
    foot.addLabel(12, 1.5, noteWidth - 12, kRow, c.note1, SheetFont()).name =
        QStringLiteral("NOTE1");
    foot.addLabel(12, 1.5 + kRow, noteWidth - 12, kRow, c.note2, SheetFont()).name =
        QStringLiteral("NOTE2");
    size_t totalRows = 2;
    for (size_t i = 0; i < c.totals.size(); ++i) {
        const auto& cells = c.totals[i];
        // Each totals row is split into three equal cells; 190 mm with 57 mm of notes gives about
        // 44.3 mm per cell.
        const double cellWidth = (width - noteWidth) / 3;
        for (size_t j = 0; j < cells.size(); ++j) {
            const SheetTotal& t = cells[j];
            const double cx = noteWidth + j * cellWidth;
            const double y = 1.5 + i * kRow;
            // Room for a caption of seven characters, then the value up to the next cell's gap.
            const double captionWidth = std::min(24.0, cellWidth * 0.6);
            foot.addLabel(cx + 1, y, captionWidth, kRow, t.caption, SheetFont());
            ReportItem& value =
                foot.addLabel(cx + 1 + captionWidth, y, cellWidth - captionWidth - 3, kRow, t.value,
                              SheetFont(), Qt::AlignRight | Qt::AlignVCenter);
            value.name = t.name;
            value.visible = !t.cost || c.printCost;
        }
        // totalRows starts at 2 for the two note lines, so the signature line sits below whichever
        // of notes or totals is taller.
        totalRows = std::max(totalRows, i + 1);
    }
    // With three totals rows, signTop is 2.5 + 15 = 17.5 and the footer is 17.5 + 1 + 5 + 1 = 24.5
    // mm high.
    const double signTop = 2.5 + totalRows * kRow;
    foot.addLine(0, signTop, width, signTop);
    foot.addLabel(0, signTop + 1, width, kRow, c.signature, SheetFont()).name =
        QStringLiteral("SIGNTXT");
    foot.height = signTop + 1 + kRow + 1;
    return sheet;
}

// Draws a framed title row and a boxed detail row. Columns without a field get a title only, and
// the mask applies to every field, text or number.
void AddBoxedColumns(Report& r, const std::vector<BoxedColumn>& columns,
                     const ReportFont& titleFont, const ReportFont& lineFont, const QString& mask) {
    const double width = r.page.contentWidth();
    ReportBand& titles = r.columnHeader();
    titles.height = 7;
    titles.addFrame(0, 0, width, 7);
    ReportBand& detail = r.detail();
    detail.height = 6.5;
    double x = 0;
    for (const BoxedColumn& c : columns) {
        // A width of 0 or less takes whatever is left. Widths 30, 40, 0 on 190 mm give the last
        // column 120 mm.
        const double w = c.width > 0 ? c.width : width - x;
        titles.addLabel(x + 0.5, 0.5, w - 1, 6, QString::fromUtf8(c.caption), titleFont,
                        Qt::AlignCenter);
        if (c.field) {
            detail
                .addField(
                    x + 0.5, 0.2, w - 1, 6, QString::fromLatin1(c.field), mask, lineFont,
                    c.number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter)
                .name = QString::fromLatin1(c.field);
        }
        // No inner line at x = 0, because the frame and the detail's left line already draw that
        // edge.
        if (x > 0) {
            titles.addLine(x, 0, x, 7);
            detail.addLine(x, 0, x, detail.height);
        }
        x += w;
    }
    detail.addLine(0, 0, 0, detail.height);
    detail.addLine(width, 0, width, detail.height);
    detail.addLine(0, detail.height, width, detail.height);
}

// Everything here is local, and exec blocks until the preview closes, so data must stay open for
// the whole call. build runs after the source is set, so it can add fields bound to data's
// columns.
void PreviewDataSetReport(TDataSet& data, const std::function<void(Report&)>& build,
                          QWidget* parent, const QString& name) {
    Report report;
    DataSetReportSource source(data);
    report.setSource(&source);
    build(report);
    ReportDocument document(report);
    ReportPreview preview(document, parent);
    preview.setObjectName(name);
    preview.exec();
}

void AddListColumns(ReportBand& head, double titleY, ReportBand& detail,
                    const std::vector<ListColumn>& columns, const QString& numberFormat) {
    // Each column sets its own x and width, and text uses the default font. Only number columns
    // get numberFormat. Field height is taken from detail.height, which must be set before this
    // call.
    for (const ListColumn& c : columns) {
        const Qt::Alignment align = (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        head.addLabel(c.x, titleY, c.w, 6, QString::fromUtf8(c.title), {}, align);
        detail.addField(c.x, 0, c.w, detail.height, QString::fromLatin1(c.field),
                        c.number ? numberFormat : QString(), {}, align);
    }
}
