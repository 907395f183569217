// Reading and parsing the installer's scripts.
#include "setup/installscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/text/big5.h"

namespace {

// Blank covers whitespace and also every control character below 32, so tabs and stray control
// bytes at a line's ends are trimmed like spaces.
bool Blank(QChar c) { return c.isSpace() || c.unicode() < 32; }

// Walks both ends inward past Blank characters and keeps everything between, so interior blanks
// stay. For example, "\t A 1\x1a" gives "A 1". An all-blank or empty input gives an empty string.
QString TrimControls(const QString& s) {
    int b = 0, e = s.size();
    while (b < e && Blank(s[b])) ++b;
    while (e > b && Blank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// A token: a quoted text without its quotes, or the characters up to the next blank. `rest`
// gets what follows, trimmed. False when a quote is not closed or no blank ends the token.
bool Token(const QString& text, QString* token, QString* rest, bool needBlankAfter) {
    // A quoted token ends at the next quote, with no escaping. For "\"My App\" x" the token is "My
    // App" and the rest is "x". needBlankAfter is not checked here, so "\"a\"b" gives token "a"
    // and rest "b".
    if (text.startsWith(QLatin1Char('"'))) {
        const int close = text.indexOf(QLatin1Char('"'), 1);
        if (close < 0) return false;
        *token = text.mid(1, close - 1);
        *rest = text.mid(close + 1).trimmed();
        return true;
    }
    // Only a space ends an unquoted token; a tab inside the line stays part of the token.
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        // The caller expects another field after this one, so a lone word is an error rather than
        // a token with an empty rest.
        if (needBlankAfter) return false;
        *token = text;
        rest->clear();
        return true;
    }
    *token = text.left(blank);
    *rest = text.mid(blank + 1).trimmed();
    return true;
}

// Removes one pair of enclosing quotes and trims inside them. A lone "\"" stays as it is, because
// the size must be at least 2.
QString Unquote(QString s) {
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2).trimmed();
    return s;
}

}  // namespace

// The folder listing is scanned for a case-insensitive name match, and the first match in listing
// order is read.
QByteArray FolderResources::Load(const QString& name, QString* error) const {
    const QDir dir(folder_);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files)) {
        if (fi.fileName().compare(name, Qt::CaseInsensitive) != 0) continue;
        QFile f(fi.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("取得失敗");
            return {};
        }
        const QByteArray bytes = f.readAll();
        // An empty file still returns, but with the error set. ReadScript judges success only by
        // the error, so it treats the empty file as a failure.
        if (bytes.isEmpty()) *error = QStringLiteral("取得大小失敗");
        return bytes;
    }
    *error = QStringLiteral("不存在");
    return {};
}

QStringList ScriptLines(const QByteArray& bytes) {
    QStringList out;
    // The whole buffer is decoded before splitting, so no multibyte character is cut at a line
    // end.
    const QString text = big5::decode(bytes);
    // With CRLF endings, the empty piece between CR and LF is dropped by the isEmpty check below.
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        const QString line = TrimControls(raw);
        // The comment test runs after trimming, so an indented "'" line is dropped too.
        if (line.isEmpty() || line.startsWith(QLatin1Char('\''))) continue;
        out << line;
    }
    return out;
}

QStringList ReadScript(const SetupResources& resources, const QString& name, QString* error) {
    QString cause;
    const QByteArray bytes = resources.Load(name, &cause);
    // Success is judged by an empty cause, not by the bytes.
    if (!cause.isEmpty()) {
        *error = QStringLiteral("資源[") + name + QStringLiteral("] ") + cause;
        return {};
    }
    return ScriptLines(bytes);
}

bool ParseInfo(const QStringList& lines, InstallInfo* info, QString* error) {
    bool titled = false;
    for (const QString& line : lines) {
        // Every line must be non-empty, as ScriptLines gives them. The letter is case-sensitive
        // and the argument is trimmed, so "TMy App" and "T My App" set the same title.
        const QChar command = line.at(0);
        const QString arg = line.mid(1).trimmed();
        switch (command.unicode()) {
            case 'T':
                info->title = arg;
                titled = true;
                break;
            // A repeated U or T overwrites the earlier one.
            case 'U':
                info->uninstall = arg;
                break;
            // One trailing separator is chopped, then the name follows the last "\" or "/".
            // "C:\Shop\POS\" gives defaultFolder "C:\Shop\POS" and folderName "POS". With no
            // separator, cut is -1 and folderName is the whole text.
            case 'P': {
                QString folder = arg;
                if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
                    folder.chop(1);
                info->defaultFolder = folder;
                const int cut = std::max(folder.lastIndexOf(QLatin1Char('\\')),
                                         folder.lastIndexOf(QLatin1Char('/')));
                info->folderName = folder.mid(cut + 1);
                break;
            }
            case 'A':
                info->aliases << arg;
                break;
            case 'C':
                info->shortcuts << arg;
                break;
            case 'E':
                info->extras << arg;
                break;
            case 'R':
                info->registry << arg;
                break;
            // Parsing stops at the unknown line, leaving info filled up to that point.
            default:
                *error = QStringLiteral("無效參數");
                return false;
        }
    }
    // A title is required even when every other line parsed.
    if (!titled) {
        *error = QStringLiteral("無效參數");
        return false;
    }
    return true;
}

// Expects three quoted fields: the key, the display name and the uninstaller. On error the fields
// parsed so far stay in the result, so callers must check the error. Like every parser here, it
// leaves the error untouched on success.
UninstallEntry ParseUninstall(const QString& text, QString* error) {
    UninstallEntry u;
    const QString generic = QStringLiteral("反安裝資訊-有誤!");
    if (text.isEmpty()) {
        *error = generic;
        return u;
    }
    QString rest;
    if (!text.startsWith(QLatin1Char('"')) || !Token(text, &u.key, &rest, false)) {
        *error = QStringLiteral("軟體代碼有誤!");
        return u;
    }
    if (rest.isEmpty()) {
        *error = generic;
        return u;
    }
    QString after;
    if (!rest.startsWith(QLatin1Char('"')) || !Token(rest, &u.displayName, &after, false)) {
        *error = QStringLiteral("軟體名稱有誤!");
        return u;
    }
    // Two characters or fewer means nothing or only "\"\"" is left.
    if (after.size() <= 2) {
        *error = generic;
        return u;
    }
    if (!after.startsWith(QLatin1Char('"')) || !after.endsWith(QLatin1Char('"')) ||
        after.mid(1, after.size() - 2).trimmed().isEmpty()) {
        *error = QStringLiteral("移除程式有誤!");
        return u;
    }
    u.uninstaller = after.mid(1, after.size() - 2).trimmed();
    return u;
}

// The name runs up to the first space and the rest is the path. "DB1 \"C:\Data\a.db\"" gives name
// "DB1" and path "C:\Data\a.db".
AliasLine ParseAlias(const QString& line, QString* error) {
    AliasLine a;
    const int blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        *error = QStringLiteral("名稱有誤! ") + line;
        return a;
    }
    a.name = line.left(blank).trimmed();
    a.path = Unquote(line.mid(blank + 1));
    if (a.name.isEmpty())
        *error = QStringLiteral("名稱有誤!");
    else if (a.path.isEmpty())
        *error = QStringLiteral("路徑有誤!");
    return a;
}

RegistryLine ParseRegistry(const QString& line, QString* error) {
    RegistryLine r;
    const int blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        *error = QStringLiteral("註冊資訊-型態錯誤!");
        return r;
    }
    const QString type = line.left(blank);
    // The type must be exactly one of the four letters, for example "S"; "SS" is refused.
    if (type.size() != 1 || !QStringLiteral("PSI2").contains(type)) {
        *error = QStringLiteral("註冊資訊-不支援的型態!");
        return r;
    }
    r.type = type.at(0);
    QString rest = line.mid(blank + 1).trimmed();
    const int rootEnd = rest.indexOf(QLatin1Char(' '));
    if (rootEnd < 0) {
        *error = QStringLiteral("註冊資訊-根碼錯誤!");
        return r;
    }
    r.root = rest.left(rootEnd);
    if (r.root != QStringLiteral("LM") && r.root != QStringLiteral("CU")) {
        *error = QStringLiteral("註冊資訊-不支援的根路徑!");
        return r;
    }
    rest = rest.mid(rootEnd + 1).trimmed();
    QString name;
    // Only an unquoted name of a non-P type must be followed by a value. A P line may end at its
    // key, and a quoted name may end the line, leaving the value empty.
    if (!Token(rest, &name, &r.value, !rest.startsWith(QLatin1Char('"')) && r.type != 'P')) {
        *error = QStringLiteral("註冊資訊-名稱錯誤!");
        return r;
    }
    if (name.isEmpty()) {
        *error = QStringLiteral("註冊資訊-無效名稱");
        return r;
    }
    // Values split at the last backslash, and the key keeps that backslash. "S LM
    // Software\Shop\Port 9100" gives key "Software\Shop\", valueName "Port" and value "9100". With
    // no backslash, the key is empty.
    if (r.type == 'P') {
        r.key = name;
    } else {
        const int cut = name.lastIndexOf(QLatin1Char('\\'));
        r.key = name.left(cut + 1);
        r.valueName = name.mid(cut + 1);
    }
    return r;
}

// Each byte is exactly three characters, so "065066" gives bytes 65 and 66, while "65" is refused.
// An empty value gives no bytes and no error.
QByteArray ParseBinaryValue(const QString& value, QString* error) {
    QByteArray bytes;
    if (value.size() % 3 != 0) {
        *error = QStringLiteral("註冊資訊-二進制值有誤! ") + value;
        return {};
    }
    for (int i = 0; i < value.size(); i += 3) {
        bool ok = false;
        const int b = value.mid(i, 3).toInt(&ok);
        if (!ok || b < 0 || b > 255) {
            *error = QStringLiteral("註冊資訊-二進制值有誤! ") + value;
            return {};
        }
        bytes.append(static_cast<char>(b));
    }
    return bytes;
}

// The subfolder and the name must each be followed by more text. The kind word is checked last, by
// its first letter uppercased, so "desk" counts as D.
ShortcutLine ParseShortcut(const QString& line, QString* error) {
    ShortcutLine c;
    const int blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        *error = QStringLiteral("捷徑-無效根碼! ") + line;
        return c;
    }
    const QString kind = line.left(blank);
    QString rest = line.mid(blank + 1).trimmed();
    QString after;
    if (!Token(rest, &c.subFolder, &after, true)) {
        *error = QStringLiteral("捷徑-無效路徑! ") + rest;
        return c;
    }
    rest = after;
    if (!Token(rest, &c.name, &after, true)) {
        *error = QStringLiteral("捷徑-無效捷徑名! ") + rest;
        return c;
    }
    c.target = Unquote(after);
    if (c.target.isEmpty()) {
        *error = QStringLiteral("捷徑-空的目標!");
        return c;
    }
    c.kind = kind.at(0).toUpper();
    if (!QStringLiteral("SDFPT").contains(c.kind)) *error = QStringLiteral("捷徑-無效的根!");
    return c;
}

// The target is checked before the code's range, so "9" with no target reports the missing target.
ExtraLine ParseExtra(const QString& line, QString* error) {
    ExtraLine e;
    const int blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        *error = QStringLiteral("其他-無效動作碼! ") + line;
        return e;
    }
    const QString code = line.left(blank);
    if (code.size() != 1) {
        *error = QStringLiteral("其他-無效動作碼! ") + code;
        return e;
    }
    e.target = Unquote(line.mid(blank + 1));
    if (e.target.isEmpty()) {
        *error = QStringLiteral("其他-未指定執行目標");
        return e;
    }
    if (code.at(0) < QLatin1Char('1') || code.at(0) > QLatin1Char('5')) {
        *error = QStringLiteral("其他-無效動作碼 ") + code;
        return e;
    }
    e.code = code.toInt();
    return e;
}

// blank <= 0 also refuses a line that starts with a space. The target keeps its inner spaces and
// any quotes, since Unquote is not applied.
ListLine ParseListLine(const QString& line, QString* error) {
    ListLine l;
    const int blank = line.indexOf(QLatin1Char(' '));
    if (blank <= 0) {
        *error = QStringLiteral("檔案複製-無效的資訊!");
        return l;
    }
    l.resource = line.left(blank).trimmed();
    l.target = line.mid(blank + 1).trimmed();
    if (l.target.isEmpty()) *error = QStringLiteral("檔案複製-無效的檔案名!");
    return l;
}

// A macro counts only at the start, so "x[I]" stays unchanged. "[S]\tool" with system folder
// "/opt/shop/bin" gives "/opt/shop/bin/tool". Every backslash is replaced after expansion,
// including any in the folders themselves.
QString ExpandMacros(const QString& text, const QString& installFolder,
                     const QString& systemFolder) {
    QString out = text;
    if (out.startsWith(QStringLiteral("[I]")))
        out = installFolder + out.mid(3);
    else if (out.startsWith(QStringLiteral("[S]")))
        out = systemFolder + out.mid(3);
    return out.replace(QLatin1Char('\\'), QLatin1Char('/'));
}
