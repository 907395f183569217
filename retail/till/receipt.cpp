// The receipt layout: header, two printed lines per slip line, the page footer and end.
#include "retail/till/receipt.h"

#include <cmath>

#include "platform/devices/devices.h"

bool PrintReceipt(ReceiptPrinter& printer, const TReceipt& r) {
    const int count = static_cast<int>(r.lines.size());
    for (int first = 0; first < count; first += kReceiptItemsPerPage) {
        QStringList page = {r.stamp, QStringLiteral("店名: ") + r.storeName,
                            QStringLiteral("零售單號: ") + r.saleNo};
        // The business-number line appears only when the number is not blank, so the header is
        // three or four lines long.
        if (!r.uniform.trimmed().isEmpty()) page << QStringLiteral("統一編號: ") + r.uniform;
        page << QString();
        const int last = std::min(count, first + kReceiptItemsPerPage);
        qint64 sum = 0;
        int body = 0;
        // body counts printed lines, two for each slip line: the goods name, then price, quantity
        // and amount right-justified to widths 10, 10 and 15.
        for (int i = first; i < last; ++i, body += 2) {
            const TReceiptLine& l = r.lines[i];
            page << l.goodsName;
            page << QString(6, QLatin1Char(' ')) + l.price.rightJustified(10) +
                        QStringLiteral(" * ") + l.qty.rightJustified(10) + QStringLiteral("= ") +
                        l.amount.rightJustified(15);
            // The amounts as whole numbers, as the grid's text reads.
            sum += std::llround(QString(l.amount).remove(QLatin1Char(',')).toDouble());
        }
        // The body is padded to 14 lines, so the footer always sits at the same height. A full
        // page of 7 items fills all 14 lines; 2 items print 4 lines followed by 10 blank ones.
        for (; body < kReceiptBodyLines; ++body) page << QString();
        // The count and the sum belong to this page only. Each amount's commas are removed and it
        // is rounded half away from zero, so "1,234.50" adds 1235 to the sum.
        page << QStringLiteral("  %1 項合計: $%2").arg(last - first).arg(sum);
        page << QStringLiteral("  收銀員  : ") + r.cashier;
        // Sending stops at the first line that fails, and that page never gets its EndPage.
        for (const QString& line : page)
            if (!printer.PrintLine(line)) return false;
        if (!printer.EndPage()) return false;
    }
    return true;
}
