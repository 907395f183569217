// The small routines nearly every form calls: the statement runners with their echo files, the
// usage log, the in-use checks before deleting goods or partners, the message box helper and the
// standard confirmations and refusals, the stored form of passwords, the cleaners of the text
// exports, a few text helpers and the registry accessors of the print margins.
//
// The runners work on the main window's shared-alias query and usage-log table
// (SharedDataSets(), mainglobals.h).
#pragma once

#include <QDateTime>
#include <QString>

class TQuery;

// Runs a query on query; the text is first written to "ERRORSQL.TXT" in the current folder
// (a failed write is ignored).
void OpenSQL(TQuery& query, const QString& sqlText);
// Runs a statement on the shared-alias query; echoed to "ERREXCOM.TXT".
void ExecSQLText(const QString& sqlText);

// 0 for empty text or text that is no number.
double StrToFloatZero(const QString& s);

// True (after saying where) when a document or package still uses the goods or the partner.
bool GoodsInUse(int goodsId);
bool CusfacInUse(int cusfacId);

// Appends a usage row for the sign-in under way; nothing while the usage log is closed (no
// sign-in).
void LogFormUse(const QString& formCaption);

// The text form of a moment in the sign-in and usage tables: "yyyy/MM/dd HH:mm:ss", 19
// characters, so it always fits the 22 of the fields.
QString LogTimeText(const QDateTime& moment = QDateTime::currentDateTime());

// Yes/No with No preselected; No ends the caller's action with the silent abort.
void ConfirmCancel();
void ConfirmDelete();
// The refusals of the settlement vouchers; always ends with the silent abort.
[[noreturn]] void VoucherAbort(const QString& subject, int kind);
// An information box (kind 2: Yes and No, either just closes it).
void ShowMsg(const QString& text, const QString& caption, int kind);

QString EncodePassword(const QString& password);
QString DecodePassword(const QString& stored);

// Values of comma-separated exports: every CR and LF dropped, commas blanked or dropped.
QString CsvCleanBlank(const QString& s);
QString CsvCleanDrop(const QString& s);
// Called after every report export; nothing to do.
void AfterExport(const QString& fileName);

// Text helpers of the lists on custom paper; positions are 1-based and inclusive.
QString CopyTrim(const QString& s, int from, int to);
QString CopyPadBlank(const QString& s, int from, int to);
QString IntToStrPad(int n, int width, QChar pad);
QString CopyPadUnderscore(const QString& s, int from, int count);
QString HexToIPStr(const QString& hex);
QString IntToHexDigits(quint32 value, int digits);

// The local host's IPv4 addresses, eight hex digits each in network order, one after the other.
QString GetMyIP();

// Print margins under the product key's "UserInfo", as 8-byte doubles. Read stores the caller's
// default when the value is missing; both do nothing when the key is missing.
void ReadRegFloat(const QString& name, double& value);
void WriteRegFloat(const QString& name, double value);
