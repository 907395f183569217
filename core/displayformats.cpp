// The fixed and optional-decimal display formats and the four format globals.
#include "core/displayformats.h"

#include <algorithm>

QString MoneyFmt = QStringLiteral("#,##0.0");
QString QtyFmt = QStringLiteral("#,##0");
QString MoneyFmtOpt = QStringLiteral("#,##0.#");
QString QtyFmtOpt = QStringLiteral("#,##0");

namespace {

QString cutMask(const QString& full, int n) {
    // "#,##0" is five characters and the point one more; n = 0 drops the point too.
    if (n <= 0) return full.left(5);
    return full.left(std::min<qsizetype>(n + 6, full.size()));
}

}  // namespace

QString FixedDecFormat(int n) { return cutMask(QStringLiteral("#,##0.000000"), n); }

QString OptDecFormat(int n) { return cutMask(QStringLiteral("#,##0.######"), n); }

void BuildDisplayFormats(int moneyDecimals, int qtyDecimals) {
    MoneyFmt = FixedDecFormat(moneyDecimals);
    QtyFmt = FixedDecFormat(qtyDecimals);
    MoneyFmtOpt = OptDecFormat(moneyDecimals);
    QtyFmtOpt = OptDecFormat(qtyDecimals);
}
