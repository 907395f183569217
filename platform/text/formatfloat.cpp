// Mask-driven number formatting: '0' a digit always shown, '#' a digit shown when significant,
// ',' in the integer part turns on thousands grouping, '.' the decimal point, "E+"/"E-" the
// exponent form, '"' or '\'' quote literal text; anything else is copied as it stands.
#include "platform/text/formatfloat.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// What a mask's character is, read in order: a quote opening or closing literal text, a
// character inside such text, or one of the mask itself.
enum class MaskChar { Quote, Quoted, Plain };
struct MaskReader {
    QChar quote;  // the open quote, null outside quoted text
    MaskChar next(QChar c) {
        if (!quote.isNull()) {
            if (c != quote) return MaskChar::Quoted;
            quote = QChar();
            return MaskChar::Quote;
        }
        if (c != '"' && c != '\'') return MaskChar::Plain;
        quote = c;
        return MaskChar::Quote;
    }
};

// Splits a mask into its sections, ignoring ';' inside quotes.
QStringList splitSections(const QString& mask) {
    QStringList sections;
    QString current;
    MaskReader reader;
    for (QChar c : mask) {
        if (reader.next(c) == MaskChar::Plain && c == ';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

struct Layout {
    int intZeros = 0;    // '0' placeholders before the point
    int intDigits = 0;   // all placeholders before the point
    int fracZeros = 0;   // '0' placeholders after the point (leading run counts)
    int fracDigits = 0;  // all placeholders after the point
    bool grouping = false;
    bool hasPoint = false;
    bool exponent = false;
    bool expPlus = false;
    int expDigits = 0;
    int firstPlaceholder = -1;  // index in the mask
    int lastPlaceholder = -1;
};

Layout analyse(const QString& mask) {
    Layout l;
    MaskReader reader;
    bool afterPoint = false;
    for (int i = 0; i < mask.size(); ++i) {
        QChar c = mask.at(i);
        if (reader.next(c) != MaskChar::Plain) continue;
        if (l.exponent) {
            if (c == '0') {
                ++l.expDigits;
                l.lastPlaceholder = i;
            }
            continue;
        }
        if (c == '0' || c == '#') {
            if (l.firstPlaceholder < 0) l.firstPlaceholder = i;
            l.lastPlaceholder = i;
            if (afterPoint) {
                ++l.fracDigits;
                if (c == '0') l.fracZeros = l.fracDigits;
            } else {
                ++l.intDigits;
                if (c == '0' || l.intZeros > 0) ++l.intZeros;
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            l.hasPoint = true;
            if (l.firstPlaceholder < 0) l.firstPlaceholder = i;
            l.lastPlaceholder = i;
        } else if (c == ',' && !afterPoint && l.firstPlaceholder >= 0) {
            l.grouping = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < mask.size() &&
                   (mask.at(i + 1) == '+' || mask.at(i + 1) == '-') && l.firstPlaceholder >= 0) {
            l.exponent = true;
            l.expPlus = mask.at(i + 1) == '+';
            ++i;
        }
    }
    return l;
}

// Digits of |value| rounded half away from zero to `decimals` places: integer part and fraction.
void roundedDigits(double value, int decimals, QString& intPart, QString& fracPart) {
    char buf[400];
    // Round on the shortest decimal representation so 0.125 -> 0.13 and 2.675 -> 2.68.
    std::snprintf(buf, sizeof buf, "%.15g", std::fabs(value));
    double v = std::strtod(buf, nullptr);
    // Rounded on the decimal text, so 1.005 gives 1.01 although 1.005*100 is 100.4999...
    std::snprintf(buf, sizeof buf, "%.*f", decimals + 3, v);
    QString exact = QString::fromLatin1(buf);
    int dot = exact.indexOf('.');
    QString digits = exact.left(dot) + exact.mid(dot + 1, decimals);
    int next = dot + 1 + decimals < exact.size() ? exact.at(dot + 1 + decimals).digitValue() : 0;
    QString all = digits;
    if (next >= 5) {
        int i = all.size() - 1;
        while (i >= 0) {
            if (all[i] == '9') {
                all[i] = '0';
                --i;
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) all.prepend('1');
    }
    intPart = all.left(all.size() - decimals);
    fracPart = all.right(decimals);
    while (intPart.size() > 1 && intPart.at(0) == '0') intPart.remove(0, 1);
    if (intPart.isEmpty()) intPart = "0";
}

QString groupThousands(const QString& digits) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        out += digits.at(i);
        const int left = n - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

QString formatSection(const QString& mask, double value) {
    const Layout l = analyse(mask);
    if (l.firstPlaceholder < 0) {
        // No placeholders: the mask is literal text.
        QString out;
        MaskReader reader;
        for (QChar c : mask)
            if (reader.next(c) != MaskChar::Quote) out += c;
        return out;
    }

    QString number;
    if (l.exponent) {
        const int sig = std::max(1, l.intDigits) + l.fracDigits;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*e", sig - 1, std::fabs(value));
        QString s = QString::fromLatin1(buf);
        const int e = s.indexOf('e');
        QString mant = s.left(e);
        int exp = s.mid(e + 1).toInt();
        QString expText = QString::number(std::abs(exp)).rightJustified(l.expDigits, '0');
        QString sign = exp < 0 ? "-" : (l.expPlus ? "+" : "");
        number = mant + "E" + sign + expText;
    } else {
        QString intPart, fracPart;
        roundedDigits(value, l.fracDigits, intPart, fracPart);
        while (fracPart.size() > l.fracZeros && fracPart.endsWith('0')) fracPart.chop(1);
        if (intPart == "0" && l.intZeros == 0) intPart.clear();
        if (intPart.size() < l.intZeros) intPart = intPart.rightJustified(l.intZeros, '0');
        if (l.grouping) intPart = groupThousands(intPart);
        number = intPart;
        if (!fracPart.isEmpty()) number += "." + fracPart;
    }

    // Literals before the first placeholder, the number, literals after the last one.
    QString out;
    MaskReader reader;
    for (int i = 0; i < mask.size(); ++i) {
        QChar c = mask.at(i);
        if (i == l.firstPlaceholder) {
            out += number;
            i = l.lastPlaceholder;
            continue;
        }
        const MaskChar kind = reader.next(c);
        if (kind == MaskChar::Quoted ||
            (kind == MaskChar::Plain && (i < l.firstPlaceholder || i > l.lastPlaceholder)))
            out += c;
    }
    return out;
}

bool roundsToZero(const QString& mask, double value) {
    const Layout l = analyse(mask);
    if (l.exponent) return value == 0.0;
    QString i, f;
    roundedDigits(value, l.fracDigits, i, f);
    return i == "0" && f.count('0') == f.size();
}

}  // namespace

QString FloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString s = QString::fromLatin1(buf);
    if (s == "-0") s = "0";
    return s;
}

double FormatFloatLimit(const QString& mask) {
    // %.15g keeps 15 significant digits; the mask's decimals take their share of them.
    const int decimals = mask.isEmpty() ? 0 : analyse(splitSections(mask).at(0)).fracDigits;
    return std::pow(10.0, std::max(1, 15 - decimals));
}

QString FormatFloat(const QString& mask, double value) {
    if (mask.isEmpty()) return FloatToStr(value);
    const QStringList sections = splitSections(mask);
    const QString& positive = sections.at(0);
    if (value == 0.0 || roundsToZero(positive, value)) {
        if (sections.size() >= 3 && !sections.at(2).isEmpty())
            return formatSection(sections.at(2), 0.0);
        return formatSection(positive, 0.0);
    }
    if (value < 0) {
        if (sections.size() >= 2 && !sections.at(1).isEmpty())
            return formatSection(sections.at(1), value);
        return "-" + formatSection(positive, value);
    }
    return formatSection(positive, value);
}
