// The per-report texts and fonts of REPORTSET (file code, title, signature and company lines,
// list column fonts), keyed by report code and row number, and the common heading of the printed
// lists.
//
// A missing row reads as empty and is made, with its code and number, by the first save; a save
// touches only its own row. Texts reach the table bound, so any quote typed is kept as typed.
#pragma once

#include <QColor>
#include <QFont>
#include <QMap>
#include <QString>

class TDatabase;

// Row numbers every report code shares.
inline constexpr int kReportSetFileCode = 1;     // C2, C3, C6, C7, C8, G4, G5, B1
inline constexpr int kReportSetSignature = 2;    // C*, G4, G5
inline constexpr int kReportSetCompanyLine = 3;  // G4

// SETNM of (rptno, sq), as stored (untrimmed); empty when the row is missing.
QString ReportSetText(TDatabase& db, const QString& rptno, int sq);
// SETNM of the rows of rptno numbered firstSq to firstSq + count - 1 that exist, by number.
QMap<int, QString> ReportSetTexts(TDatabase& db, const QString& rptno, int firstSq, int count);
// Writes text into (rptno, sq), creating the row when missing. Over 100 characters are cut.
void SaveReportSetText(TDatabase& db, const QString& rptno, int sq, const QString& text);
// Creates, with the given texts, the rows of rptno that are missing from firstSq on; existing
// rows keep what they hold.
void EnsureReportSetRows(TDatabase& db, const QString& rptno, int firstSq,
                         const QStringList& texts);

// A list column's font group: four rows from 4k+3 (name, size, colour as a decimal Windows colour
// 0x00BBGGRR, style flags "bold italic underline strike-out" as four "1"/"0").
struct ReportFontGroup {
    QString name;
    int size = 0;  // 0: the row was empty
    bool hasColor = false;
    QColor color;
    QString flags;  // as stored, may be shorter than four

    // Applies name, size and the style flags to font: "1" first sets bold alone, "1" in the
    // others adds italic, underline, strike-out. Empty name or size keeps the font's own.
    void applyTo(QFont& font) const;
};
ReportFontGroup ReadReportFontGroup(TDatabase& db, const QString& rptno, int group);
void SaveReportFontGroup(TDatabase& db, const QString& rptno, int group, const QFont& font,
                         const QColor& color);
int WindowsColorValue(const QColor& color);
QColor ColorFromWindowsValue(int value);

// The list heading: LoginCompName followed by the report name, and the heading line
// "製表日期：<date>　　製表人員：<user>　　檔案名稱：<code>　　" (the short form, for sheets
// without a file code, is "製表日期：<date>").
QString ReportTitleText(const QString& reportName);
QString ReportHeadingLine(const QString& fileCode);
QString ReportHeadingShortLine();
// The page-number caption of the list sheets.
inline const QString kReportPageCaption = QStringLiteral("頁　　次：");
