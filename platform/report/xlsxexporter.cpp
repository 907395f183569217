// Spreadsheet export with libxlsxwriter. Columns come from the text items of the row band (the
// sub-detail when there is one, otherwise the detail): an item of any band goes to the column
// whose span holds its middle, or else to the nearest column on its left.
#include "platform/report/xlsxexporter.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/report/exporterror.h"
#include "platform/report/report.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportsink.h"
#include "platform/report/textexporter.h"

namespace {

struct Column {
    double left;
    double right;
};

struct Cell {
    double top;
    double left;
    double width;
    QString text;
    QVariant number;  // valid when the cell is a number
    QString mask;
};

class XlsxSink : public ReportSink {
  public:
    XlsxSink(lxw_workbook* workbook, lxw_worksheet* sheet, std::vector<Column> columns)
        : workbook_(workbook), sheet_(sheet), columns_(std::move(columns)) {}

    void placeBand(const ReportBand& band, double, const ReportContext& context,
                   Layer layer) override {
        using Kind = ReportBand::Kind;
        if (band.kind() == Kind::Background) return;
        // The page footer once, at the end, where its sums are those of the whole report.
        if (band.kind() == Kind::PageFooter && !context.isLastPage()) return;
        if (band.kind() == Kind::PageHeader || band.kind() == Kind::ColumnHeader) {
            if (seen_.contains(int(band.kind()))) return;
            seen_.insert(int(band.kind()), true);
        }
        if (layer == Layer::Drawings) return;
        // A group header repeated on the next page of the same row is written once.
        if (band.kind() == Kind::GroupHeader) {
            auto it = groupRows_.constFind(band.groupIndex);
            if (it != groupRows_.constEnd() && *it == context.row()) return;
            groupRows_.insert(band.groupIndex, context.row());
        }

        std::vector<Cell> cells;
        for (const auto& item : band.items()) {
            if (!item->visible || !item->isText()) continue;
            Cell cell{item->rect.y(),
                      item->rect.x(),
                      item->rect.width(),
                      context.textOf(*item, band),
                      {},
                      {}};
            if (cell.text.trimmed().isEmpty()) continue;
            if (item->isNumeric() && item->text.isEmpty() && item->suffix.isEmpty()) {
                const QVariant raw = context.rawValueOf(*item, band);
                bool ok = false;
                raw.toDouble(&ok);
                const bool numeric = raw.typeId() != QMetaType::QString && ok;
                if (numeric) {
                    cell.number = raw;
                    cell.mask = item->mask;
                }
            }
            cells.push_back(cell);
        }
        // One spreadsheet row per line of texts, the lines found as the text export finds them.
        std::stable_sort(cells.begin(), cells.end(),
                         [](const Cell& a, const Cell& b) { return a.top < b.top; });
        size_t i = 0;
        while (i < cells.size()) {
            const double lineTop = cells[i].top;
            std::map<int, std::vector<Cell>> byColumn;
            for (; i < cells.size() && cells[i].top < lineTop + TextExporter::kLineTolerance; ++i)
                byColumn[columnOf(cells[i])].push_back(cells[i]);
            for (auto& [column, inColumn] : byColumn) writeCell(column, inColumn);
            ++row_;
        }
    }

  private:
    int columnOf(const Cell& cell) const {
        const double middle = cell.left + cell.width / 2;
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (middle >= columns_[i].left && middle < columns_[i].right) return int(i);
        }
        int best = 0;
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i].left <= cell.left + 0.5) best = int(i);
        }
        return best;
    }

    lxw_format* numberFormat(const QString& mask) {
        // Only plain digit masks read the same in a spreadsheet; the others show as numbers.
        static const QRegularExpression plain(QStringLiteral("^[#,0]+(\\.0+)?$"));
        if (!plain.match(mask).hasMatch()) return nullptr;
        auto it = formats_.constFind(mask);
        if (it != formats_.constEnd()) return *it;
        lxw_format* format = workbook_add_format(workbook_);
        format_set_num_format(format, mask.toUtf8().constData());
        formats_.insert(mask, format);
        return format;
    }

    void writeCell(int column, std::vector<Cell>& cells) {
        std::sort(cells.begin(), cells.end(),
                  [](const Cell& a, const Cell& b) { return a.left < b.left; });
        if (cells.size() == 1 && cells.front().number.isValid()) {
            worksheet_write_number(sheet_, row_, column, cells.front().number.toDouble(),
                                   numberFormat(cells.front().mask));
            return;
        }
        QStringList texts;
        for (const Cell& cell : cells) texts << cell.text.trimmed();
        worksheet_write_string(sheet_, row_, column,
                               texts.join(QLatin1Char(' ')).toUtf8().constData(), nullptr);
    }

    lxw_workbook* workbook_;
    lxw_worksheet* sheet_;
    std::vector<Column> columns_;
    QHash<int, bool> seen_;
    QHash<int, int> groupRows_;  // the row each group's header was last written for
    QHash<QString, lxw_format*> formats_;
    lxw_row_t row_ = 0;
};

std::vector<Column> columnsOf(const Report& report) {
    const ReportBand* rows = report.activeBand(ReportBand::Kind::SubDetail);
    if (!rows) rows = report.activeBand(ReportBand::Kind::Detail);
    std::vector<Column> columns;
    if (rows) {
        for (const auto& item : rows->items()) {
            if (item->isText())
                columns.push_back({item->rect.x(), item->rect.x() + item->rect.width()});
        }
    }
    std::sort(columns.begin(), columns.end(),
              [](const Column& a, const Column& b) { return a.left < b.left; });
    if (columns.empty()) columns.push_back({0.0, 1e9});
    return columns;
}

}  // namespace

bool XlsxExporter::write(ReportDocument& document, const QString& fileName, QString* error) {
    // libxlsxwriter writes the file itself; it is written beside the target and renamed into
    // place only when complete.
    const QFileInfo target(fileName);
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.XXXXXX.xlsx"));
    if (!temporary.open()) {
        if (error) *error = ExportError::cannotWrite(fileName, temporary.errorString());
        return false;
    }
    const QString temporaryName = temporary.fileName();
    temporary.close();

    lxw_workbook* workbook = workbook_new(QFile::encodeName(temporaryName).constData());
    if (!workbook) {
        if (error) *error = ExportError::cannotWrite(fileName);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    XlsxSink sink(workbook, sheet, columnsOf(document.report()));
    document.render(sink);
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = ExportError::cannotWrite(fileName, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    // The temporary file is private to its owner; the export gets the permissions of the file
    // it replaces, or those of a new file, as the other exports do.
    QFile::setPermissions(temporaryName, target.exists() ? QFile::permissions(fileName)
                                                         : QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces an existing file in one step, so the old file stays until the new one
    // is whole.
    if (std::rename(QFile::encodeName(temporaryName).constData(),
                    QFile::encodeName(fileName).constData()) != 0) {
        if (error)
            *error =
                ExportError::cannotWrite(fileName, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    temporary.setAutoRemove(false);
    return true;
}
