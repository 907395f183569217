// REPORTSET rows read and written by report code and row, and the common heading of the lists.
#include "core/reportset.h"

#include <QDate>
#include <QMap>
#include <QStringList>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"

namespace {

// Two ideographic spaces: the gap that ReportHeadingLine puts after each value.
const QString kIdeographicPair = QStringLiteral("　　");

// First row of font group `group`, plus offset 0 to 3 for name, size, colour and flags: group 1
// covers rows 7 to 10, group 2 rows 11 to 14.
int fontRow(int group, int offset) { return 4 * group + 3 + offset; }

}  // namespace

// SQ is compared as an integer, so a row whose SQ is stored as the text "01" is found for 1; among
// duplicate rows, ORDER BY ROWID LIMIT 1 takes the first inserted.
QString ReportSetText(TDatabase& db, const QString& rptno, int sq) {
    auto q = OpenBound(db,
                       QStringLiteral("SELECT SETNM FROM REPORTSET WHERE RPTNO = :RPTNO AND "
                                      "CAST(SQ AS INTEGER) = :SQ ORDER BY ROWID LIMIT 1"),
                       {{"RPTNO", rptno}, {"SQ", sq}});
    if (q->Eof()) return {};
    return q->FieldByName("SETNM")->AsString();
}

// Asks for SQ from firstSq to firstSq + count - 1: firstSq 7 and count 4 give 7 to 10. A count of
// 0 makes LAST smaller than FIRST, so BETWEEN matches nothing and the map is empty.
QMap<int, QString> ReportSetTexts(TDatabase& db, const QString& rptno, int firstSq, int count) {
    auto q = OpenBound(db,
                       QStringLiteral("SELECT CAST(SQ AS INTEGER) AS N, SETNM FROM REPORTSET WHERE "
                                      "RPTNO = :RPTNO AND CAST(SQ AS INTEGER) BETWEEN :FIRST AND "
                                      ":LAST ORDER BY ROWID"),
                       {{"RPTNO", rptno}, {"FIRST", firstSq}, {"LAST", firstSq + count - 1}});
    QMap<int, QString> texts;
    // The first of any duplicate rows wins, as ReportSetText reads it.
    for (q->First(); !q->Eof(); q->Next()) {
        const int sq = q->FieldByName("N")->AsInteger();
        if (!texts.contains(sq)) texts.insert(sq, q->FieldByName("SETNM")->AsString());
    }
    return texts;
}

void SaveReportSetText(TDatabase& db, const QString& rptno, int sq, const QString& text) {
    // Cut once, so the update and the insert store the same text.
    const QString value = text.left(100);
    WithTransaction(db, [&] {
        const int changed =
            ExecBound(db,
                      QStringLiteral("UPDATE REPORTSET SET SETNM = :SETNM WHERE "
                                     "RPTNO = :RPTNO AND CAST(SQ AS INTEGER) = :SQ"),
                      {{"SETNM", value}, {"RPTNO", rptno}, {"SQ", sq}});
        // No row changed means no row exists for (rptno, sq), so one is inserted; the transaction
        // keeps the check and the insert together.
        if (changed == 0)
            ExecBound(db,
                      QStringLiteral("INSERT INTO REPORTSET (RPTNO, SQ, SETNM) VALUES (:RPTNO, "
                                     ":SQ, :SETNM)"),
                      {{"RPTNO", rptno}, {"SQ", sq}, {"SETNM", value}});
    });
}

void EnsureReportSetRows(TDatabase& db, const QString& rptno, int firstSq,
                         const QStringList& texts) {
    WithTransaction(db, [&] {
        // One read of the rows present, not one per row: a list form calls this as it opens.
        const QMap<int, QString> present = ReportSetTexts(db, rptno, firstSq, texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            const int sq = firstSq + i;
            // Existing rows are skipped whatever they hold, even empty text; only missing numbers
            // get texts.at(i), cut to 100 characters.
            if (!present.contains(sq))
                ExecBound(db,
                          QStringLiteral("INSERT INTO REPORTSET (RPTNO, SQ, SETNM) VALUES "
                                         "(:RPTNO, :SQ, :SETNM)"),
                          {{"RPTNO", rptno}, {"SQ", sq}, {"SETNM", texts.at(i).left(100)}});
        }
    });
}

void ReportFontGroup::applyTo(QFont& font) const {
    if (!name.trimmed().isEmpty()) font.setFamily(name.trimmed());
    if (size > 0) font.setPointSize(size);
    // A position past the end of flags counts as "0": a stored "1" alone sets bold only.
    auto flag = [this](int i) { return i < flags.size() && flags.at(i) == QLatin1Char('1'); };
    // Bold clears the other three styles so the later flags decide them: "1011" gives bold,
    // underline and strike-out without italic. A leading "0" leaves all four as the font had them,
    // unless a later "1" adds one.
    if (flag(0)) {
        font.setBold(true);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
    }
    if (flag(1)) font.setItalic(true);
    if (flag(2)) font.setUnderline(true);
    if (flag(3)) font.setStrikeOut(true);
}

ReportFontGroup ReadReportFontGroup(TDatabase& db, const QString& rptno, int group) {
    // The group's four rows in one query; a missing row reads as empty text.
    const QMap<int, QString> rows = ReportSetTexts(db, rptno, fontRow(group, 0), 4);
    auto text = [&](int offset) { return rows.value(fontRow(group, offset)).trimmed(); };
    ReportFontGroup g;
    g.name = text(0);
    bool ok = false;
    const int size = text(1).toInt(&ok);
    // Empty, not a number or not positive becomes 0, which applyTo takes as keeping the font's own
    // size.
    g.size = ok && size > 0 ? size : 0;
    const int colorValue = text(2).toInt(&ok);
    // Without a numeric colour row the group has no colour and color is black.
    g.hasColor = ok;
    g.color = ok ? ColorFromWindowsValue(colorValue) : QColor(Qt::black);
    g.flags = text(3);
    return g;
}

void SaveReportFontGroup(TDatabase& db, const QString& rptno, int group, const QFont& font,
                         const QColor& color) {
    // Positions follow applyTo's reading order: a bold italic font gives "1100".
    const QString flags = QString(font.bold() ? u'1' : u'0') + (font.italic() ? u'1' : u'0') +
                          (font.underline() ? u'1' : u'0') + (font.strikeOut() ? u'1' : u'0');
    WithTransaction(db, [&] {
        SaveReportSetText(db, rptno, fontRow(group, 0), font.family());
        // QFont::pointSize is -1 for a font sized in pixels; that stores "-1", which
        // ReadReportFontGroup reads back as size 0.
        SaveReportSetText(db, rptno, fontRow(group, 1), QString::number(font.pointSize()));
        SaveReportSetText(db, rptno, fontRow(group, 2), QString::number(WindowsColorValue(color)));
        SaveReportSetText(db, rptno, fontRow(group, 3), flags);
    });
}

int WindowsColorValue(const QColor& color) {
    // Red in the low byte, blue in the third: QColor(0x12, 0x34, 0x56) gives 0x563412. Alpha is
    // not stored.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor ColorFromWindowsValue(int value) {
    // Inverse of WindowsColorValue; bits above the third byte are ignored, so 0x563412 gives red
    // 0x12, green 0x34, blue 0x56.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// No separator between the company name and the report name.
QString ReportTitleText(const QString& reportName) { return LoginCompName + reportName; }

QString ReportHeadingShortLine() {
    // Today in the short Minguo form: the Gregorian year minus 1911, unpadded, not the three-digit
    // stored form.
    return QStringLiteral("製表日期：") + DateStrToRoc(QDate::currentDate());
}

QString ReportHeadingLine(const QString& fileCode) {
    // Every value, the file code included, is followed by the ideographic pair, so the line ends
    // in two ideographic spaces.
    return ReportHeadingShortLine() + kIdeographicPair + QStringLiteral("製表人員：") +
           LoginUserName + kIdeographicPair + QStringLiteral("檔案名稱：") + fileCode +
           kIdeographicPair;
}
