// Statement runners, usage log, in-use checks, messages, passwords, export cleaners, text helpers
// and the margin accessors.
#include "core/sharedroutines.h"

#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>

#include "core/confirmations.h"
#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/messageboxprompts.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"

namespace {

// Overwrites fileName (relative, so in the current folder) with the statement about to run; after
// a failed statement the file holds its text.
void echo(const TStringList& lines, const QString& fileName) {
    try {
        lines.SaveToFile(fileName);
    } catch (...) {
        // The echo is a diagnosis aid only; a read-only folder must not stop the statement.
    }
}

// query1 of the shared data sets serves ExecSQLText and the in-use checks; without it an
// EDatabaseError is thrown before any statement runs.
TQuery& sharedQuery() {
    TQuery* q = SharedDataSets().query1;
    if (!q) throw EDatabaseError(dbeNotActive, QStringLiteral("共用查詢尚未建立"));
    return *q;
}

// A table to search and the document name shown when the id is found there.
struct UseTable {
    const char* table;
    const char* document;
};

// Searches the tables in order, one statement each on the shared query, and stops at the first
// that holds the id: it shows messageHead, that document name and the closing text, then returns
// true. Goods id 5 found only in Buys shows "此產品己經存在於採購單中,不可刪除！". False when no table holds the
// id.
bool firstUse(const char* idField, int id, const UseTable* tables, size_t count,
              const QString& messageHead) {
    TQuery& q = sharedQuery();
    for (size_t i = 0; i < count; ++i) {
        OpenSQL(q, QStringLiteral("Select %1 From %2 Where %1 =%3 ")
                       .arg(QString::fromLatin1(idField), QString::fromLatin1(tables[i].table))
                       .arg(id));
        const bool used = !q.IsEmpty();
        // Closed on every pass, found or not, so the shared query is not left open.
        q.Close();
        if (used) {
            ShowMsg(messageHead + QString::fromUtf8(tables[i].document) +
                        QStringLiteral("中,不可刪除！"),
                    kProductName, 1);
            return true;
        }
    }
    return false;
}

QString userInfoKey() {
    return QString::fromLatin1(Registry::ProductKey) + QStringLiteral("\\UserInfo");
}

}  // namespace

// Closing first lets the SQL be replaced; the echo is written before Prepare and Open, so
// ERRORSQL.TXT holds the statement even when either throws.
void OpenSQL(TQuery& query, const QString& sqlText) {
    query.Close();
    query.SQL().Clear();
    query.SQL().Add(sqlText);
    echo(query.SQL(), QStringLiteral("ERRORSQL.TXT"));
    query.Prepare();
    query.Open();
}

// For statements that return no rows, on the shared query; ERREXCOM.TXT gets the text before
// ExecSQL runs.
void ExecSQLText(const QString& sqlText) {
    TQuery& q = sharedQuery();
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(sqlText);
    echo(q.SQL(), QStringLiteral("ERREXCOM.TXT"));
    q.ExecSQL();
}

// Blanks around the number are allowed; empty or unreadable text gives 0 rather than an error: "
// 3.5 " gives 3.5, "abc" gives 0.
double StrToFloatZero(const QString& s) {
    if (s.isEmpty()) return 0;
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

bool GoodsInUse(int goodsId) {
    // Searched in this order; the first table holding the goods id names the document in the
    // message.
    static const UseTable tables[] = {
        {"Adjusts", "數量調整單"},  {"Asse", "組合加工單"},    {"AsseBaks", "組合退料單"},
        {"AsseGets", "組合領料單"}, {"Asses", "組合加工單"},   {"Borrowrs", "還出單"},
        {"Borrows", "借入單"},      {"Buys", "採購單"},        {"Decins", "拆解入庫單"},
        {"Decomps", "拆解加工單"},  {"GiftBuy", "特賣條件檔"}, {"Gifts", "贈品檔"},
        {"Goodsios", "其他收發單"}, {"InDatabs", "進退單"},    {"InDatas", "進貨單"},
        {"Lendrs", "還入單"},       {"Lends", "借出單"},       {"Moves", "調撥單"},
        {"Orders", "訂購單"},       {"OutDatas", "銷貨單"},    {"OutDatbs", "銷退單"},
        {"Querys", "詢價單"},       {"Quotes", "報價單"},      {"Recounts", "盤點單"},
    };
    return firstUse("GoodsID", goodsId, tables, std::size(tables),
                    QStringLiteral("此產品己經存在於"));
}

bool CusfacInUse(int cusfacId) {
    static const UseTable tables[] = {
        {"Borrow", "借入單"},
        {"Buy", "採購單"},
        {"Gmoney", "應收沖帳單"},
        {"InData", "進貨單"},
        {"InDatab", "進退單"},
        {"LEND", "借出單"},
        {"ORDERA", "訂購單"},
        {"OUTDATA", "銷貨單"},
        {"OUTDATB", "銷退單"},
        {"PMONEY", "應付沖帳單"},
        {"PREGET", "預收款收支單"},
        {"PREGETS", "預收款收支單的明細檔"},
        {"PREGETT", "應收帳款訂金單"},
        {"PREPAY", "預付款收支單"},
        {"PREPAYS", "預付款收支單的明細檔"},
        {"PREPAYT", "應付帳款訂金單"},
        {"QUERYA", "詢價單"},
        {"QUOTE", "報價單"},
    };
    return firstUse("CusfacID", cusfacId, tables, std::size(tables),
                    QStringLiteral("此客戶或廠商己經存在於"));
}

QString LogTimeText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// Does nothing when the log table is missing or closed. Otherwise appends one row of login id,
// form caption and time text and posts it at once; the wait cursor lasts until return.
void LogFormUse(const QString& formCaption) {
    TTable* t = SharedDataSets().loginUse;
    if (!t || !t->Active()) return;
    WaitCursor wait(Application::crSQLWait);
    t->Append();
    t->FieldByName("LOGINID")->SetAsInteger(LoginID);
    t->FieldByName("FORMID")->SetAsString(formCaption);
    t->FieldByName("RUNTIME")->SetAsString(LogTimeText());
    t->Post();
}

namespace {

// The form layer asks through message boxes.
CoreContext boxContext() {
    // A fresh context on each call, carrying only the message-box prompts.
    CoreContext ctx;
    ctx.prompts = MessageBoxPrompts::Instance();
    return ctx;
}

}  // namespace

void ConfirmCancel() { ConfirmCancel(boxContext()); }

void ConfirmDelete() { ConfirmDelete(boxContext()); }

void VoucherAbort(const QString& subject, int kind) { VoucherAbort(boxContext(), subject, kind); }

// Kind 2 asks yes or no, with the second button as default; any other kind shows OK only. The
// answer is not returned.
void ShowMsg(const QString& text, const QString& caption, int kind) {
    if (kind == 2)
        MessageBox(text, caption, MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2);
    else
        MessageBox(text, caption, MB_OK | MB_ICONINFORMATION);
}

// Prefixes "a"; DecodePassword drops that first character and keeps the next 10, so "secret" is
// stored as "asecret" and reads back as "secret".
QString EncodePassword(const QString& password) { return QStringLiteral("a") + password; }

QString DecodePassword(const QString& stored) { return stored.mid(1, 10); }

namespace {

// Drops every CR and LF; a comma becomes a blank or is dropped: "a,b" then CR LF then "c" gives "a
// bc" with blankCommas and "abc" without.
QString csvClean(const QString& s, bool blankCommas) {
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A lone CR or LF ends a line in most readers as surely as a pair: every one goes.
        if (c == '\r' || c == '\n') continue;
        if (c == ',') {
            if (blankCommas) out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

QString CsvCleanBlank(const QString& s) { return csvClean(s, true); }

QString CsvCleanDrop(const QString& s) { return csvClean(s, false); }

void AfterExport(const QString&) {}

// from and to are 1-based and inclusive on the trimmed text and are clamped to it; NUL characters
// are skipped and the result is trimmed again. "  abcdef " from 2 to 4 gives "bcd"; blank text
// gives empty.
QString CopyTrim(const QString& s, int from, int to) {
    const QString t = s.trimmed();
    if (t.isEmpty()) return {};
    QString out;
    for (int i = std::max(from, 1); i <= std::min<int>(to, t.size()); ++i)
        if (t[i - 1] != QChar(0)) out += t[i - 1];
    return out.trimmed();
}

// Positions are not clamped: those outside the text become blanks, so the result has to - from + 1
// characters when to >= from. "ab" from 1 to 4 gives "ab  "; blank text still gives empty.
QString CopyPadBlank(const QString& s, int from, int to) {
    const QString t = s.trimmed();
    if (t.isEmpty()) return {};
    QString out;
    for (int i = from; i <= to; ++i) out += (i >= 1 && i <= t.size()) ? t[i - 1] : QChar(' ');
    return out;
}

// Pads on the left up to width and never cuts: 7, 3, '0' gives "007"; 1234 with width 3 stays
// "1234".
QString IntToStrPad(int n, int width, QChar pad) {
    QString text = QString::number(n);
    while (text.size() < width) text.prepend(pad);
    return text;
}

// Unlike the two above, s is not trimmed and gaps fill with '_': "ab" from 0 with count 4 gives
// "_ab_".
QString CopyPadUnderscore(const QString& s, int from, int count) {
    QString out;
    for (int i = from; i < from + count; ++i)
        out += (i >= 1 && i <= s.size()) ? s[i - 1] : QChar('_');
    return out;
}

QString HexToIPStr(const QString& hex) {
    QStringList parts;
    for (int i = 0; i + 1 < hex.size(); i += 2)
        parts << QString::number(hex.mid(i, 2).toInt(nullptr, 16));
    return parts.join('.');
}

// Upper case, padded on the left with zeros to digits, never cut.
QString IntToHexDigits(quint32 value, int digits) {
    return QString::number(value, 16).toUpper().rightJustified(digits, '0');
}

QString GetMyIP() {
    try {
        // gethostname gets 64 of the 65 bytes, so the zeroed last byte ends the name even when it
        // is cut.
        char host[65] = {};
        if (gethostname(host, 64) != 0) throw std::runtime_error("GetHostByName失敗");
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
            throw std::runtime_error("GetHostByName失敗");
        QString result;
        for (addrinfo* a = found; a; a = a->ai_next) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            result += IntToHexDigits(ntohl(in->sin_addr.s_addr), 8);
        }
        freeaddrinfo(found);
        return result;
    } catch (const std::exception& e) {
        throw std::runtime_error(("(GetMyIP)" + QString::fromUtf8(e.what())).toStdString());
    }
}

// When OpenKey fails, value keeps its argument. A stored value of exactly eight bytes is copied
// into value; any other size leaves it. A missing value is written with value's current bytes, so
// the argument serves as the default and the name then exists for WriteRegFloat.
void ReadRegFloat(const QString& name, double& value) {
    Registry reg;
    if (!reg.OpenKey(userInfoKey(), false)) return;
    if (reg.ValueExists(name)) {
        const QByteArray bytes = reg.ReadBinaryData(name);
        if (bytes.size() == sizeof(double)) std::memcpy(&value, bytes.constData(), sizeof(double));
        return;
    }
    reg.WriteBinaryData(name, QByteArray(reinterpret_cast<const char*>(&value), sizeof(double)));
}

// Writes only when the key opens and the name already exists, as ReadRegFloat leaves it; otherwise
// nothing is stored.
void WriteRegFloat(const QString& name, double value) {
    Registry reg;
    if (!reg.OpenKey(userInfoKey(), false) || !reg.ValueExists(name)) return;
    reg.WriteBinaryData(name, QByteArray(reinterpret_cast<const char*>(&value), sizeof(double)));
}
