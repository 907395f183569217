// Spreadsheet export with libxlsxwriter. Columns come from the text items of the row band (the
// sub-detail when there is one, otherwise the detail): an item of any band goes to the column
// whose span holds its middle, or else to the nearest column on its left.
#include "platform/report/xlsxexporter.h"

#include <sys/stat.h>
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
#include "platform/text/formatfloat.h"

namespace {

// The process's umask, read without changing it (umask() sets it, for a moment that another
// thread creating a file would see); on a kernel that does not tell it, the usual 022.
mode_t currentUmask() {
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned int value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = mode_t(value);
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

struct Column {
    double left;
    double right;
};

// A literal in a spreadsheet number format: quoted, a double quote escaped on its own.
QString FormatLiteral(const QString& text) {
    QString out;
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty()) out += QLatin1Char('"') + run + QLatin1Char('"');
        run.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            flush();
            out += QStringLiteral("\\\"");
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

}  // namespace

// The masks' own digits, grouping, decimal point, exponent and sections read alike in a
// spreadsheet; everything else (a "%" included, which the masks print as it stands and a
// spreadsheet would multiply by) becomes quoted text.
QString XlsxExporter::numberFormat(const QString& mask, const QString& prefix,
                                   const QString& suffix, std::optional<double> value) {
    if (mask.isEmpty() && prefix.isEmpty() && suffix.isEmpty()) return {};
    QStringList sections;
    QString section;
    QString literal;
    bool point = false;  // the section's decimal point is behind
    const auto endLiteral = [&] {
        section += FormatLiteral(literal);
        literal.clear();
    };
    // Optional decimals the value does not show under the mask (the page prints no point then):
    // their point and digits, from i, are left out; 0 when they stay.
    const auto hiddenDecimals = [&](int i) {
        if (!value || point) return 0;
        int end = i + 1;
        while (end < mask.size() && mask.at(end) == QLatin1Char('#')) ++end;
        const bool required =
            end < mask.size() &&
            (mask.at(end) == QLatin1Char('0') ||
             ((mask.at(end) == QLatin1Char('E') || mask.at(end) == QLatin1Char('e')) &&
              end + 1 < mask.size() &&
              (mask.at(end + 1) == QLatin1Char('+') || mask.at(end + 1) == QLatin1Char('-'))));
        if (required) return 0;
        const QString decimals = QStringLiteral("0.") + QString(end - i - 1, QLatin1Char('#'));
        return FormatFloat(decimals, *value).contains(QLatin1Char('.')) ? 0 : end - i;
    };
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int close = mask.indexOf(c, i + 1);
            const int end = close < 0 ? int(mask.size()) : close;
            literal += mask.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == QLatin1Char(';')) {
            endLiteral();
            sections << section;
            section.clear();
            point = false;
        } else if (const int hidden = c == QLatin1Char('.') ? hiddenDecimals(i) : 0; hidden > 0) {
            i += hidden - 1;
            point = true;
        } else if (QStringLiteral("#0,.").contains(c)) {
            endLiteral();
            section += c;
            point = point || c == QLatin1Char('.');
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < mask.size() &&
                   (mask.at(i + 1) == QLatin1Char('+') || mask.at(i + 1) == QLatin1Char('-'))) {
            endLiteral();
            section += QStringLiteral("E") + mask.at(i + 1);
            ++i;
        } else {
            literal += c;
        }
    }
    endLiteral();
    sections << section;
    // A mask of one section without digits (or none) shows the number in its general form; a
    // later section left empty shows nothing, alike in both.
    if (sections.size() == 1 && !section.contains(QLatin1Char('#')) &&
        !section.contains(QLatin1Char('0')))
        sections.front() += QStringLiteral("General");
    for (QString& s : sections) s = FormatLiteral(prefix) + s + FormatLiteral(suffix);
    return sections.join(QLatin1Char(';'));
}

namespace {

struct Cell {
    double top;
    double left;
    double width;
    QString text;
    QVariant number;  // valid when the cell is a number
    QString format;   // the number's spreadsheet format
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
            if (item->isNumeric()) {
                const QVariant raw = context.rawValueOf(*item, band);
                bool ok = false;
                raw.toDouble(&ok);
                const bool numeric = raw.typeId() != QMetaType::QString && ok;
                // A caption printed before a sum stays in the cell's format, so the total
                // is still a number to the spreadsheet.
                if (numeric) {
                    cell.number = raw;
                    cell.format = XlsxExporter::numberFormat(item->mask, item->text, item->suffix,
                                                             raw.toDouble());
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

    lxw_format* formatOf(const QString& numberFormat) {
        if (numberFormat.isEmpty()) return nullptr;
        auto it = formats_.constFind(numberFormat);
        if (it != formats_.constEnd()) return *it;
        lxw_format* format = workbook_add_format(workbook_);
        format_set_num_format(format, numberFormat.toUtf8().constData());
        formats_.insert(numberFormat, format);
        return format;
    }

    void writeCell(int column, std::vector<Cell>& cells) {
        std::sort(cells.begin(), cells.end(),
                  [](const Cell& a, const Cell& b) { return a.left < b.left; });
        if (cells.size() == 1 && cells.front().number.isValid()) {
            worksheet_write_number(sheet_, row_, column, cells.front().number.toDouble(),
                                   formatOf(cells.front().format));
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

// A sheet's name holds at most 31 characters and none of []:*?/\\.
QString SheetName(const QString& title) {
    QString name = title;
    name.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    name = name.trimmed().left(31).trimmed();
    return name;
}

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
    // The sheet and the document take the report's name, as the page shows it.
    const QString title = document.report().documentTitle();
    const QByteArray titleBytes = title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(titleBytes.constData());
    workbook_set_properties(workbook, &properties);
    const QByteArray sheetName = SheetName(title).toUtf8();
    lxw_worksheet* sheet =
        workbook_add_worksheet(workbook, sheetName.isEmpty() ? nullptr : sheetName.constData());
    XlsxSink sink(workbook, sheet, columnsOf(document.report()));
    document.render(sink);
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = ExportError::cannotWrite(fileName, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    // The temporary file is private to its owner; the export gets the permissions of the file
    // it replaces, or those the user's umask gives a new file, as the other exports do.
    if (target.exists())
        QFile::setPermissions(temporaryName, QFile::permissions(fileName));
    else
        ::chmod(QFile::encodeName(temporaryName).constData(), 0666 & ~currentUmask());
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
