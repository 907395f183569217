// The shared pieces of the receivable and payable reports.
#include "accounts/accountreport.h"

#include <QFileDialog>
#include <algorithm>
#include <QFileInfo>

#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/report/textexporter.h"

// Scans the names in order and compares without case, so "moneya" finds "MONEYA". When two names
// differ only in case the first one wins, and no match gives -1.
int ReportRows::column(const QString& field) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant ReportRows::value(int row, const QString& field) const {
    const int c = column(field);
    // An unknown field, or a row outside 0..size()-1, gives a null QVariant instead of failing.
    // number() then reads it as 0 and text() as an empty string.
    if (c < 0 || row < 0 || row >= size()) return {};
    // QVariantList::value also gives null when this row has fewer cells than there are fields.
    return rows[size_t(row)].value(c);
}

double ReportRows::number(int row, const QString& field) const {
    return value(row, field).toDouble();
}

QString ReportRows::text(int row, const QString& field) const {
    return value(row, field).toString();
}

// row must be an existing index, 0..size()-1. Only the field may be new.
void ReportRows::set(int row, const QString& field, const QVariant& v) {
    int c = column(field);
    // A new field goes at the end of fields, and every row gets a null cell for it, so each row
    // keeps one cell per field. Example: with fields A and B, set(0, "C", 1) makes C column 2 and
    // adds a third cell to every row.
    if (c < 0) {
        fields << field;
        c = fields.size() - 1;
        for (QVariantList& r : rows) r.append(QVariant());
    }
    QVariantList& r = rows[size_t(row)];
    while (r.size() < fields.size()) r.append(QVariant());
    r[c] = v;
}

// Each cell goes through number(), so null or non-numeric cells add 0, and an unknown field sums
// to 0.
double ReportRows::sum(const QString& field) const {
    double total = 0;
    for (int i = 0; i < size(); ++i) total += number(i, field);
    return total;
}

std::unique_ptr<MemoryDataSource> ReportRows::source() const {
    auto s = std::make_unique<MemoryDataSource>(fields);
    // Rows reach the source in the same order as rows, so row i here is row i in the report.
    for (const QVariantList& r : rows) s->addRow(r);
    return s;
}

// ReadBound calls the first callback once with the column names, then the second callback once per
// row. Each row is moved into result.rows.
ReportRows ReadRows(TDatabase& db, const QString& sql, const BoundParams& params, int spare) {
    ReportRows result;
    ReadBound(
        db, sql, params, [&](const QStringList& names) { result.fields = names; },
        [&](QVariantList&& row) {
            // The spare slots let later set() calls that add fields grow each row without a
            // reallocation.
            if (spare) row.reserve(row.size() + spare);
            result.rows.push_back(std::move(row));
        });
    return result;
}

// Spaces are stripped first, so the untouched mask "   /  /  " becomes "//" and counts as no
// bound. Any other text is handed to NormRocDate.
QString DateBound(const QString& typed) {
    QString t = typed;
    t.remove(QLatin1Char(' '));
    if (t.isEmpty() || t == QLatin1String("//")) return {};
    return NormRocDate(t);
}

void SqlConditions::add(const QString& condition, const QString& name, const QVariant& value) {
    // A null value drops both the condition and its parameter, so the statement never names a
    // parameter that has no bound value.
    if (value.isNull()) return;
    // The leading " AND " assumes the statement already ends in a WHERE clause it can extend.
    text_ += QStringLiteral(" AND ") + condition + QLatin1Char(' ');
    params_.emplace_back(name, value);
}

void SqlConditions::addFixed(const QString& condition) {
    text_ += QStringLiteral(" AND ") + condition + QLatin1Char(' ');
}

// With the default prefix "D" the parameters are :DFROM and :DTO. A different prefix lets two
// periods share one statement without a name clash. Example: addPeriod("OUTDATE", "095/01/01", "
// /  /  ") adds only OUTDATE >= :DFROM.
void SqlConditions::addPeriod(const QString& field, const QString& from, const QString& to,
                              const QString& prefix) {
    const QString f = DateBound(from), t = DateBound(to);
    if (!f.isEmpty()) add(field + " >= :" + prefix + "FROM", prefix + "FROM", f);
    if (!t.isEmpty()) add(field + " <= :" + prefix + "TO", prefix + "TO", t);
}

void SqlConditions::addStartsWith(const QString& field, const QString& name,
                                  const QString& typed) {
    if (typed.trimmed().isEmpty()) return;
    QString escaped = typed.trimmed();
    // The backslash is escaped first, so the backslashes added next for % and _ are not doubled
    // again.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    // Example: typed "A_1" binds "A\_1%", which matches only values that start with the literal
    // text A_1.
    add(field + " LIKE :" + name + " ESCAPE '\\'", name, escaped + QLatin1Char('%'));
}

QString ReportToday() { return DateStrToRoc(ProgramContext().today()); }

// The label is 5 high at y and spans the full width given: 0 to width.
void AddMakerLine(ReportBand& band, double y, double width, const QString& fileCode) {
    band.addLabel(0, y, width, 5,
                  QStringLiteral("製表日期：") + ReportToday() + QStringLiteral("　　製表人員：") +
                      LoginUserName + QStringLiteral("　　檔案名稱：") + fileCode +
                      QStringLiteral("　　"),
                  {}, Qt::AlignRight | Qt::AlignVCenter);
}

// The name is looked up by LoginCompID. When no COMPANY row matches, LoginCompName is used
// instead.
QString CompanyName(TDatabase& db) {
    auto q = OpenBound(db, QStringLiteral("SELECT COMPNAME FROM COMPANY WHERE COMPID = :ID"),
                       {{QStringLiteral("ID"), LoginCompID}});
    if (!q->IsEmpty()) return q->Fields()[0]->AsString();
    return LoginCompName;
}

// Each item is one unit narrower than its column, which leaves a gap between neighbours. Each
// detail field is named after its field so sums and tests can find it. Example: widths 20 and 30
// starting at x=0 put items at 0 and 20 and return 50.
double AddSheetColumns(ReportBand& titles, double titleY, ReportBand& detail, double detailY,
                       const std::vector<SheetColumn>& columns, double x) {
    for (const SheetColumn& c : columns) {
        const bool number = !c.mask.isEmpty();
        const Qt::Alignment align =
            (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        titles.addLabel(x, titleY, c.width - 1, 5, c.title, {}, align);
        // A title-only column still moves x on, so the columns after it stay under their titles.
        if (!c.field.isEmpty()) {
            ReportItem& f = detail.addField(x, detailY, c.width - 1, 5, c.field, c.mask, {}, align);
            f.name = c.field;
        }
        x += c.width;
    }
    return x;
}

void AddSheetSums(ReportBand& band, double y, const ReportBand& detail,
                  const std::vector<SheetColumn>& columns, const QString& caption,
                  const QString& mask, double x) {
    // The caption takes the text columns before the first amount.
    double captionWidth = 0;
    // Adds up widths until the first column that has both a mask and a field. Example: widths 20,
    // 40 and then a 25-wide amount give a caption 60 wide.
    for (const SheetColumn& c : columns) {
        if (!c.mask.isEmpty() && !c.field.isEmpty()) break;
        captionWidth += c.width;
    }
    // When the first column is itself an amount the sum is 0, so the caption takes the first
    // column's width. With no columns at all the width is 0.
    band.addLabel(x, y, std::max(captionWidth, columns.empty() ? 0.0 : columns.front().width), 5,
                  caption);
    for (const SheetColumn& c : columns) {
        // Only a column with both a mask and a field gets a sum, named "SUM_" plus the field (e.g.
        // SUM_MONEYA). It uses this function's mask, not the column's own.
        if (!c.mask.isEmpty() && !c.field.isEmpty())
            band.addSum(x, y, c.width - 1, 5, detail, c.field, mask).name = "SUM_" + c.field;
        x += c.width;
    }
}

ReportItem& AddAmount(ReportBand& band, double x, double y, double w, const QString& caption,
                      double amount, const QString& mask) {
    ReportItem& item = band.addExpression(
        x, y, w, 5, [amount](const ReportDataSource&) { return QVariant(amount); }, mask);
    item.text = caption;
    return item;
}

void ShowSheet(Report& report, SheetOutput output, QWidget* parent) {
    ReportDocument document(report);
    // The document is prepared before any output, so the hook, the printer and the preview all
    // receive laid-out pages.
    document.prepare();
    if (SheetOutputHook) {
        // When a hook is set it takes over completely, and no dialog or window opens.
        SheetOutputHook(document, output);
        return;
    }
    if (output == SheetOutput::Print) {
        ReportPrinter::printWithDialog(document, parent);
        return;
    }
    // Any output other than Print opens the maximized modal preview.
    ReportPreview preview(document, parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

bool ExportSheetText(Report& report, const QString& fileName, QString* error) {
    ReportDocument document(report);
    document.prepare();
    if (!TextExporter::write(document, fileName, error)) return false;
    // Runs only after a successful write; a failed write returns false without AfterExport.
    AfterExport(fileName);
    return true;
}

bool SaveSheetText(Report& report, QWidget* parent) {
    QString name;
    if (SaveFileNameHook) {
        // The hook's name is used exactly as given, with no extension added.
        name = SaveFileNameHook();
    } else {
        QString filter;
        name = QFileDialog::getSaveFileName(parent, QString(), QString(),
                                            QStringLiteral("EXCEL檔 (*.XLS);;文字檔 (*.TXT)"),
                                            &filter);
        // The type chosen names the file only; the contents are plain text either way.
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += filter.startsWith(QStringLiteral("EXCEL")) ? QStringLiteral(".XLS")
                                                               : QStringLiteral(".TXT");
    }
    // An empty name means the dialog was cancelled, or the hook returned empty, so nothing is
    // written.
    if (name.isEmpty()) return false;
    QString error;
    if (!ExportSheetText(report, name, &error)) {
        // Export errors are shown in a message box titled with kProductName, and the caller gets
        // false.
        ShowMsg(error, kProductName, 1);
        return false;
    }
    return true;
}
