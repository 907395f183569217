// The label query and the label sheet.
#include "printing/labels/addresslabels.h"

#include <algorithm>

#include "platform/report/reportband.h"
#include "reports/conditions.h"
#include "reports/sheet.h"

// Each condition adds its clause and named parameter only when it carries a value, and the
// collected clauses of where.text() follow the fixed CUSFACID >= 0 clause; rows come back in
// CUSFACNO order.
ReportStatement LabelStatement(const LabelConditions& c) {
    SqlConditions where;
    where.addRange(QStringLiteral("CUSFACNO"), c.noFrom.trimmed(), c.noTo.trimmed(),
                   QStringLiteral("NO"));
    where.addStartsWith(QStringLiteral("ADDRESS"), QStringLiteral("AREA"), c.address);
    // An empty grade and a null salesperson add no clause, so every grade or salesperson matches.
    if (!c.classNo.isEmpty())
        where.add(QStringLiteral("CLASSNO = :CLASSNO"), QStringLiteral("CLASSNO"), c.classNo);
    if (!c.salesId.isNull())
        where.add(QStringLiteral("SALESID = :SALESID"), QStringLiteral("SALESID"), c.salesId);
    // A partner whose mark was never set is not stopped.
    if (!c.includeStopped) where.addFixed(QStringLiteral("COALESCE(MARKSTOP, '') <> 'True'"));
    return {QStringLiteral("SELECT CORP, NAMEA, ADDRESS, SALEWHAT, TRADDRESS, UNIFORM, BILLCORP, "
                           "BIADDRESS, FAX1, EMAIL, CUSFACNO FROM CUSFAC WHERE CUSFACID >= 0") +
                where.text() + QStringLiteral(" ORDER BY CUSFACNO"),
            where.params()};
}

ReportRows ReadLabelRows(TDatabase& db, const LabelConditions& c) {
    const ReportStatement s = LabelStatement(c);
    return ReadRows(db, s.sql, s.params);
}

// Sorting and dropping duplicates restores grid order and prints a row picked twice only once;
// indices outside the rows are skipped. Example: picks {4, 1, 4, 9} on 5 rows give rows 1 and 4.
ReportRows ChosenRows(const ReportRows& rows, std::vector<int> chosen) {
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    ReportRows out;
    out.fields = rows.fields;
    for (int r : chosen)
        if (r >= 0 && r < rows.size()) out.rows.push_back(rows.rows[size_t(r)]);
    return out;
}

// The first text that is not a whole number above zero returns false before sizes is written, so
// the caller's sizes stay as they were.
bool ReadLabelSizes(const QString& pageLength, const QString& pageWidth, const QString& labelHeight,
                    const QString& labelWidth, LabelSizes& sizes) {
    int read[4];
    const QString* const texts[] = {&pageLength, &pageWidth, &labelHeight, &labelWidth};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        read[i] = texts[i]->trimmed().toInt(&ok);
        // A page or label of no size has nothing to print on.
        if (!ok || read[i] <= 0) return false;
    }
    sizes = {read[0], read[1], read[2], read[3]};
    return true;
}

namespace {

QString slotField(const char* line, int slot) {
    return QString::fromLatin1(line) + QLatin1Char('_') + QString::number(slot);
}

}  // namespace

std::unique_ptr<ReportSheet> LabelSheet(const ReportRows& rows, const LabelLayout& layout) {
    // At least 1, so the slot arithmetic below never takes a remainder by zero.
    const int across = std::max(1, layout.across);
    auto s = std::make_unique<ReportSheet>();
    s->report.caption = QStringLiteral("標籤列印");
    s->report.page = PageSetup::custom(layout.pageWidth, layout.pageLength).withMargins(0, 0, 0, 0);
    // Labels fill a band left to right, then the next band down.
    for (int slot = 0; slot < across; ++slot)
        for (const char* line : {"L1", "L2", "L3", "S1", "S2"})
            s->rows.fields << slotField(line, slot);
    // Row r goes to slot r % across; slot 0 opens a new band and later slots fill the last one.
    // Example with across 3: rows 0 to 2 fill band 0, row 3 opens band 1, and a last partial band
    // leaves its later slots unset.
    for (int r = 0; r < rows.size(); ++r) {
        const int slot = r % across;
        const int band = slot == 0 ? s->rows.append() : s->rows.size() - 1;
        auto text = [&](const LabelLine& l) { return rows.text(r, l.field); };
        s->rows.set(band, slotField("L1", slot), text(layout.name));
        s->rows.set(band, slotField("L2", slot), text(layout.address));
        s->rows.set(band, slotField("L3", slot), text(layout.person) + QStringLiteral("鈞啟　"));
        // The sender lines are the same fixed texts on every label.
        s->rows.set(band, slotField("S1", slot), layout.sender);
        s->rows.set(band, slotField("S2", slot), layout.senderAddress);
    }
    ReportBand& detail = s->report.detail();
    // Every label's items sit in the one detail band of height h, at x = slot * w + pad; inner
    // stays at least 1 when the label is narrower than both pads. Example: w 69.9, slot 2 gives x
    // 141.8 and inner 65.9.
    const double h = layout.labelHeight, w = layout.labelWidth, pad = 2;
    detail.height = h;
    for (int slot = 0; slot < across; ++slot) {
        const double x = slot * w + pad, inner = std::max(1.0, w - 2 * pad);
        detail.addField(x, 2, inner, 6, slotField("L1", slot), {}, SheetFont(layout.name.font))
            .name = slotField("L1", slot);
        ReportItem& address =
            detail.addField(x, 8, inner, 10, slotField("L2", slot), {},
                            SheetFont(layout.address.font), Qt::AlignLeft | Qt::AlignTop);
        address.wordWrap = true;
        address.name = slotField("L2", slot);
        detail
            .addField(x, 18, inner, 6, slotField("L3", slot), {}, SheetFont(layout.person.font),
                      Qt::AlignRight | Qt::AlignVCenter)
            .name = slotField("L3", slot);
        // The two sender lines hang from the label's bottom (h − 12 and h − 7) but never sit above
        // 24 and 29, the spots just under the third line (18 + 6). Example: h 37 puts them at 25
        // and 30.
        detail
            .addField(x, std::max(24.0, h - 12), inner, 5, slotField("S1", slot), {},
                      SheetFont(layout.senderFont))
            .name = slotField("S1", slot);
        detail
            .addField(x, std::max(29.0, h - 7), inner, 5, slotField("S2", slot), {},
                      SheetFont(layout.senderAddressFont))
            .name = slotField("S2", slot);
    }
    s->bind();
    return s;
}
