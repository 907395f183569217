// Evaluation of item texts against the current page and row.
#include "platform/report/reportcontext.h"

#include "platform/report/report.h"
#include "platform/report/reportdatasource.h"
#include "platform/text/formatfloat.h"

// The state is held by reference, so the context follows the layout as it advances and must not
// outlive the LayoutState it was given.
ReportContext::ReportContext(const Report& report, const LayoutState& state, int pageCount,
                             int groupPageCount)
    : report_(report), state_(state), pageCount_(pageCount), groupPageCount_(groupPageCount) {}

const ReportDataSource* ReportContext::source() const { return report_.source(); }

const ReportDataSource* ReportContext::subDetailSource() const { return report_.subDetailSource(); }

// This always reads the report's source, whatever band asks. A report printed with no rows reads
// invalid values here, not whatever the source happens to hold.
QVariant ReportContext::value(const QString& field) const {
    const ReportDataSource* source = report_.source();
    if (!source || state_.emptySource || source->eof()) return {};
    return source->value(field);
}

double ReportContext::sum(const ReportItem& item) const {
    // A sum with no slot, because assignSums was not run, or with a slot beyond the collected sums
    // reads 0.
    if (item.sumSlot < 0 || item.sumSlot >= int(state_.sums.size())) return 0.0;
    return state_.sums[item.sumSlot];
}

QVariant ReportContext::rawValueOf(const ReportItem& item, const ReportBand& band) const {
    if (item.kind == ReportItem::Kind::Sum) return sum(item);
    if (item.kind != ReportItem::Kind::Field) return {};
    // A band with no source of its own falls back to the report's source.
    const ReportDataSource* source = band.source ? band.source : report_.source();
    if (!source || source->eof()) return {};
    // Only the report's source is blanked for an empty report. A sub-detail source set on the band
    // is still read.
    if (source == report_.source() && state_.emptySource) return {};
    // An expression takes precedence over the field name.
    return item.expression ? item.expression(*source) : source->value(item.field);
}

QString ReportContext::textOf(const ReportItem& item, const ReportBand& band) const {
    switch (item.kind) {
        case ReportItem::Kind::Label:
            return item.text;
        case ReportItem::Kind::Field:
            // The item's text and suffix wrap the formatted value, so a field's text serves as its
            // caption, as in "INNO" with its label text.
            return item.text + item.formatValue(rawValueOf(item, band)) + item.suffix;
        case ReportItem::Kind::Sum:
            // Sums are formatted with FormatFloat from the mask rather than with formatValue, so
            // they print through the numeric format.
            return item.text + FormatFloat(item.mask, sum(item)) + item.suffix;
        case ReportItem::Kind::SystemValue: {
            QString value;
            switch (item.system) {
                case ReportItem::System::Date:
                    value = report_.printDate;
                    break;
                case ReportItem::System::PageNumber:
                    value = QString::number(state_.pageNumber);
                    break;
                case ReportItem::System::PageCount:
                    // During the first pass pageCount_ is 0, so PageCount prints 0 and PageOfCount
                    // prints, for example, "3/0". The second pass has the real count.
                    value = QString::number(pageCount_);
                    break;
                case ReportItem::System::PageOfCount:
                    value = QStringLiteral("%1/%2").arg(state_.pageNumber).arg(pageCount_);
                    break;
                case ReportItem::System::GroupPageNumber:
                    value = QString::number(state_.groupPageNumber);
                    break;
                case ReportItem::System::GroupPageCount:
                    value = QString::number(groupPageCount_);
                    break;
                case ReportItem::System::GroupPageOfCount:
                    value =
                        QStringLiteral("%1/%2").arg(state_.groupPageNumber).arg(groupPageCount_);
                    break;
                // On the sub-detail band, the row number counts lines within the current master
                // row. On any other band, it counts master rows.
                case ReportItem::System::RowNumber:
                    value = QString::number(band.kind() == ReportBand::Kind::SubDetail
                                                ? state_.subRow
                                                : state_.masterRow);
                    break;
            }
            return item.text + value + item.suffix;
        }
        // Lines, frames, shapes and images have no text.
        default:
            return {};
    }
}
