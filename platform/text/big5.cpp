// CP950 conversion through glibc iconv, one character at a time where a measure is needed.
#include "platform/text/big5.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace big5 {
namespace {

// iconv descriptors are not thread-safe; a mutex keeps one pair shared by the whole program.
struct Converter {
    iconv_t toBig5 = iconv_open("CP950", "UTF-8");
    iconv_t fromBig5 = iconv_open("UTF-8", "CP950");
    std::mutex lock;
};

Converter& converter() {
    static Converter c;
    return c;
}

// Converts one code point to CP950; empty when it has no CP950 form.
QByteArray encodeOne(iconv_t cd, const QByteArray& utf8) {
    char out[8];
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* outPtr = out;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return {};
    return QByteArray(out, static_cast<int>(outPtr - out));
}

template <typename Fn>
void forEachChar(const QString& text, Fn fn) {
    for (int i = 0; i < text.size();) {
        const int len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        if (!fn(text.mid(i, len))) return;
        i += len;
    }
}

}  // namespace

QByteArray encode(const QString& text) {
    Converter& c = converter();
    std::lock_guard guard(c.lock);
    QByteArray result;
    result.reserve(text.size() * 2);
    forEachChar(text, [&](const QString& ch) {
        if (ch.at(0).unicode() < 0x80) {
            result.append(static_cast<char>(ch.at(0).unicode()));
        } else {
            QByteArray b = encodeOne(c.toBig5, ch.toUtf8());
            result.append(b.isEmpty() ? QByteArray("?") : b);
        }
        return true;
    });
    return result;
}

QString decode(const QByteArray& bytes) {
    Converter& c = converter();
    std::lock_guard guard(c.lock);
    QByteArray out;
    out.reserve(bytes.size() * 2);
    iconv(c.fromBig5, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char buf[256];
        char* outPtr = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(c.fromBig5, &in, &inLeft, &outPtr, &outLeft);
        out.append(buf, static_cast<int>(outPtr - buf));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out.append("\xEF\xBF\xBD");  // U+FFFD for the bad byte, then go on
            ++in;
            --inLeft;
            iconv(c.fromBig5, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return QString::fromUtf8(out);
}

// Every character other than ASCII takes two bytes in Big5; a surrogate pair is one character.
// Measured on the UTF-16 units directly: these run on every alpha value posted.
int byteLength(const QString& text) {
    const qsizetype size = text.size();
    int n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            ++n;
        } else {
            n += 2;
            if (c.isHighSurrogate() && i + 1 < size) ++i;
        }
    }
    return n;
}

QString cut(const QString& text, int maxBytes) {
    if (maxBytes <= 0) return {};
    const qsizetype size = text.size();
    int n = 0;
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        const int w = c.unicode() < 0x80 ? 1 : 2;
        const qsizetype len = (c.isHighSurrogate() && i + 1 < size) ? 2 : 1;
        if (n + w > maxBytes) break;
        n += w;
        i += len;
    }
    return text.left(i);
}

namespace {

// The CP950 code of a code point as one number that orders as its bytes do: ASCII below 0x80,
// two-byte codes from 0x8140 up, and a character without a CP950 form after every one that has
// one, by its code point (a database server orders them so too). Each code point of the basic
// plane is encoded once and remembered: sorting calls this for every character of every
// comparison.
unsigned sortKey(char32_t cp) {
    constexpr unsigned kNoCp950 = 0xFF000000u;
    constexpr std::uint16_t kNoCp950Memo = 0xFFFF;  // no CP950 code ends in 0xFF
    if (cp < 0x80) return cp;
    if (cp > 0xFFFF) return kNoCp950 | cp;
    static std::array<std::atomic<std::uint16_t>, 0x10000> memo{};
    std::uint16_t k = memo[cp].load(std::memory_order_relaxed);
    if (k == 0) {
        const QByteArray b = encode(QString(QChar(static_cast<char16_t>(cp))));
        k = b.size() == 2 ? static_cast<std::uint16_t>((static_cast<unsigned char>(b[0]) << 8) |
                                                       static_cast<unsigned char>(b[1]))
                          : kNoCp950Memo;
        memo[cp].store(k, std::memory_order_relaxed);
    }
    return k == kNoCp950Memo ? kNoCp950 | cp : k;
}

// The code point at p (advanced past it); a malformed byte stands for itself.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char c = *p++;
    if (c < 0x80) return c;
    const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> more);
    for (int i = 0; i < more && p < end && (*p & 0xC0) == 0x80; ++i) cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

}  // namespace

int compareUtf8(const char* a, int aBytes, const char* b, int bBytes) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    const int common = std::min(aBytes, bBytes);
    int i = 0;
    while (i < common && pa[i] == pb[i]) ++i;
    if (i == common) return aBytes == bBytes ? 0 : aBytes < bBytes ? -1 : 1;  // a prefix
    const int binary = int(pa[i]) - int(pb[i]);
    // Equal bytes are equal characters: start at the character where they part.
    while (i > 0 && (pa[i] & 0xC0) == 0x80) --i;
    const unsigned char *ea = pa + aBytes, *eb = pb + bBytes;
    pa += i;
    pb += i;
    while (pa < ea && pb < eb) {
        const unsigned ka = sortKey(nextCodePoint(pa, ea));
        const unsigned kb = sortKey(nextCodePoint(pb, eb));
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    if (pa < ea || pb < eb) return pa < ea ? 1 : -1;
    return binary < 0 ? -1 : 1;
}

int compare(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compareUtf8(ua.constData(), static_cast<int>(ua.size()), ub.constData(),
                       static_cast<int>(ub.size()));
}

QByteArray encodeCrLf(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return encode(t);
}

int replacedCount(const QString& text, const QByteArray& bytes) {
    // A CP950 trail byte is never 0x3F, so every "?" byte is a question mark or a replacement.
    return int(bytes.count('?') - text.count(QLatin1Char('?')));
}

QString replacedNotice(int count) {
    return QStringLiteral("有%1個字無法以Big5碼存檔，檔案中以「?」代替!").arg(count);
}

}  // namespace big5
