// The partner list's columns and its print-column file.
#include "printing/partnerlists/printcolumns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "platform/registry/registry.h"
#include "platform/text/big5.h"

namespace {
// The grid's default column width.
constexpr int kDefaultWidth = 64;
}  // namespace

// Built once on the first call and shared after that. A column's index is its place in this list,
// and that index is what the print-column file stores, so reordering the list changes what
// existing files name.
const std::vector<PartnerColumn>& PartnerColumns() {
    static const std::vector<PartnerColumn> columns = {
        {"CUSFACNO", QStringLiteral("客戶編號"), 70},
        {"CORP", QStringLiteral("公司名稱"), 170},
        {"NAMEA", QStringLiteral("負責人"), kDefaultWidth},
        {"BIRTHDAY", QStringLiteral("生日"), kDefaultWidth},
        {"NAME1", QStringLiteral("聯絡人"), kDefaultWidth},
        {"TITLE1", QStringLiteral("職稱"), kDefaultWidth},
        {"TELNUM1", QStringLiteral("服務聯絡電話"), 150},
        {"NAME2", QStringLiteral("聯絡人（二）"), kDefaultWidth},
        {"TITLE2", QStringLiteral("聯絡電話"), kDefaultWidth},
        {"TELNUM2", QStringLiteral("服務聯絡電話"), 150},
        {"CLASSNO", QStringLiteral("評價等級"), kDefaultWidth},
        {"PROFESS", QStringLiteral("行業別"), kDefaultWidth},
        {"AREA", QStringLiteral("區域"), kDefaultWidth},
        {"FAX1", QStringLiteral("傳真"), kDefaultWidth},
        {"FAX2", QStringLiteral("傳真〔二〕"), kDefaultWidth},
        {"EMAIL", QStringLiteral("電子郵件"), kDefaultWidth},
        {"EMAIL2", QStringLiteral("電子郵件〔二〕"), kDefaultWidth},
        {"ADDRESS", QStringLiteral("地址"), kDefaultWidth},
        {"TRADDRESS", QStringLiteral("送貨地址"), kDefaultWidth},
        {"UNIFORM", QStringLiteral("統一編號"), kDefaultWidth},
        {"BILLCORP", QStringLiteral("行業別"), kDefaultWidth},
        {"BIADDRESS", QStringLiteral("地址"), kDefaultWidth},
        {"AMOUNT", QStringLiteral("交易總額"), kDefaultWidth},
        {"MAXMONEY", QStringLiteral("安全額度"), kDefaultWidth},
        {"NOWMONEY", QStringLiteral("以使用額度"), kDefaultWidth},
        {"GETDAY", QStringLiteral("結帳日"), kDefaultWidth},
        {"GETDATE", QStringLiteral("結帳日期"), kDefaultWidth},
        {"NOTE", QStringLiteral("附註"), kDefaultWidth},
    };
    return columns;
}

// The index is padded to two digits with zeros: 7 gives "07  聯絡人（二）". The index must lie within
// PartnerColumns().
QString PartnerColumnEntry(int index) {
    return QStringLiteral("%1  ").arg(index, 2, 10, QLatin1Char('0')) +
           PartnerColumns()[size_t(index)].title;
}

QString PrintColumnsFileName() {
    return Registry::storageFolder() + QStringLiteral("/Print01.txt");
}

std::vector<int> ReadPrintColumns(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened reads as no columns.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The bytes are taken as UTF-8 first; only when that decoding reports an error are they
    // decoded again as Big5.
    QString text = utf8(bytes);
    if (utf8.hasError()) text = big5::decode(bytes);
    std::vector<int> out;
    // Lines are split on LF alone; the CR that WritePrintColumns puts before it stays at the
    // line's end and does not matter, since only the first two characters are read. Example: "03
    // 生日\r" gives 3; a blank last line or an index of 28 or more is skipped, and a repeated index
    // is kept twice.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        bool ok = false;
        const int index = line.left(2).toInt(&ok);
        if (ok && index >= 0 && index < int(PartnerColumns().size())) out.push_back(index);
    }
    return out;
}

bool WritePrintColumns(const QString& fileName, const std::vector<int>& columns) {
    // The folder is created first, so a fresh storage folder does not make the open fail; an
    // existing file is truncated and fully rewritten, each line ending in CRLF.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QString text;
    for (int c : columns) text += PartnerColumnEntry(c) + QStringLiteral("\r\n");
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // True when the open succeeded and the write reported no error.
    return file.write(text.toUtf8()) >= 0;
}

void EnsurePrintColumns(const QString& fileName) {
    // An existing file is left as it is, even when it names no column.
    if (!QFileInfo::exists(fileName)) WritePrintColumns(fileName, {0, 1, 2});
}

QString CheckAddColumns(int chosenCount, const std::vector<int>& adding) {
    // The count is checked first: 7 chosen plus 3 added is 10, refused as too many. The width sum
    // covers only the columns being added. Example: 170, 150, 150 and 70 with five more at 64 make
    // 860, plus 9 × 5 is 905, over 760.
    if (chosenCount + int(adding.size()) > 9) return kTooManyColumns;
    int width = 0;
    for (int c : adding) width += PartnerColumns()[size_t(c)].widthPx + 5;
    if (width > 760) return kTooWide;
    return {};
}
