// Numbering schemes: prefix, serial width and suffix per kind, and the next serial.
#include "core/docnoscheme.h"

#include "core/rocdate.h"

namespace {

// Pairs a pick-list text with its kind digit; DocNoKind compares the stored AKIND with the text
// exactly.
struct SchemeText {
    const char* text;
    char kind;
};

// The seven texts of the settings' pick list.
constexpr SchemeText kSchemes[] = {
    {"年2碼月日+流水號", '1'},
    {"年月+流水號", '2'},
    {"月日+流水號", '3'},
    {"使用者自行輸入", '4'},
    {"自訂1碼+年2碼+月1碼+日+流水號", '5'},
    {"自訂1碼+年2碼+流水號", '6'},
    {"年2碼月日+流水號+自訂1碼", '7'},
};

}  // namespace

QString DocNoScheme::likePattern() const {
    // Kind 7 ends in a suffix, so its pattern fixes the length: the prefix, two single-character
    // wildcards for the two-digit serial, then the suffix. The other kinds take anything after the
    // prefix, and DocNoSerial drops the numbers that do not fit.
    if (kind == '7') return prefix + QStringLiteral("__") + suffix;
    return prefix + '%';
}

QChar DocNoKind(const QString& akind) {
    for (const auto& s : kSchemes)
        if (akind == QString::fromUtf8(s.text)) return QChar(s.kind);
    // An unmatched text falls to the default case of DocNoSchemeOf and is numbered like kind 1.
    return '0';
}

DocNoScheme DocNoSchemeOf(const QString& akind, const QString& custom, const QDate& today) {
    DocNoScheme scheme;
    scheme.kind = DocNoKind(akind);
    const QString padded = RocToday(today);  // YYY/MM/DD
    // The day comes padded as YYY/MM/DD, so mid(1, 2) is the last two digits of the year, mid(4,
    // 2) the month and mid(7, 2) the day.
    const QString yy = padded.mid(1, 2), mm = padded.mid(4, 2), dd = padded.mid(7, 2);
    switch (scheme.kind.toLatin1()) {
        case '2':
            scheme.prefix = yy + mm;
            scheme.serialWidth = 5;
            break;
        case '3':
            scheme.prefix = mm + dd;
            scheme.serialWidth = 5;
            break;
        case '4':
            // Kind 4 has no prefix and no serial; callers check typedByUser before they build
            // anything from it.
            scheme.serialWidth = 0;
            break;
        case '5': {
            QString m;
            MonthCode(mm, m);
            scheme.prefix = custom + yy + m + dd;
            scheme.serialWidth = 3;
            break;
        }
        case '6':
            scheme.prefix = custom + yy;
            scheme.serialWidth = 6;
            break;
        case '7':
            scheme.prefix = yy + mm + dd;
            scheme.serialWidth = 2;
            scheme.suffix = custom;
            break;
        default:  // '0' and '1'
            scheme.prefix = yy + mm + dd;
            scheme.serialWidth = 3;
            break;
    }
    return scheme;
}

std::optional<int> DocNoSerial(const DocNoScheme& scheme, const QString& stored) {
    // Fixed-length text fields may come back padded with blanks.
    const QString no = stored.trimmed();
    // The length check comes first, so the prefix, suffix and serial slices below only ever see
    // numbers of exactly the scheme's shape.
    if (no.size() != scheme.prefix.size() + scheme.serialWidth + scheme.suffix.size())
        return std::nullopt;
    if (!no.startsWith(scheme.prefix) || !no.endsWith(scheme.suffix)) return std::nullopt;
    const QString serial = no.mid(scheme.prefix.size(), scheme.serialWidth);
    int value = 0;
    for (QChar c : serial) {
        // Any non-digit refuses the number, and serials are at most six digits here, so value fits
        // an int.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

DocNoResult NextDocNo(const DocNoScheme& scheme, const QStringList& stored) {
    if (scheme.typedByUser()) return {QStringLiteral("4"), {}};
    int last = 0;
    for (const QString& no : stored)
        if (auto serial = DocNoSerial(scheme, no); serial && *serial > last) last = *serial;
    int limit = 1;
    // limit is 10 to the serialWidth: for width 3 it is 1000, so 999 is the last serial and a
    // stored 999 gives kDocNoExhausted.
    for (int i = 0; i < scheme.serialWidth; ++i) limit *= 10;
    // Wrapping to 000 would hand out a number that already exists.
    if (last + 1 >= limit) return {{}, kDocNoExhausted};
    // The serial is zero-padded to its width. For example, kind '1' with last 41 gives the kind
    // digit, the prefix and "042".
    const QString serial = QStringLiteral("%1").arg(last + 1, scheme.serialWidth, 10, QChar('0'));
    return {QString(scheme.kind) + scheme.prefix + serial + scheme.suffix, {}};
}
