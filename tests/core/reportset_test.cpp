// The per-report settings: shipped rows, reads of missing rows, saves that make their own row and
// touch no other, font groups and the list heading.
#include "core/reportset.h"

#include <gtest/gtest.h>

#include <QDate>

#include "core/coretables.h"
#include "core/mainglobals.h"
#include "startfixture.h"

namespace {

// The fixture database starts with the shipped REPORTSET rows.
class ReportSetTest : public StartFixture {};

TEST_F(ReportSetTest, ANewDatabaseShipsTheSeedRows) {
    EXPECT_EQ(count("REPORTSET"), 99);
    // B4's row 35 holds its own report code.
    EXPECT_EQ(ReportSetText(*db_, "B4", 35), "B4");
    EXPECT_EQ(ReportSetText(*db_, "B3", 2), QStringLiteral("【倉庫盤點清冊】V2.0"));
    EXPECT_TRUE(ReportSetText(*db_, "B3", 1).endsWith(QStringLiteral("助理：　　")));
    EXPECT_EQ(ReportSetText(*db_, "B4", 1).count(QLatin1Char(' ')), 36);
    EXPECT_EQ(ReportSetText(*db_, "B1", 9), "8421376");  // second group's colour
    // G4's row 3 reads as a null QString. Since a later save to it adds no row, the row exists but
    // has no text.
    EXPECT_EQ(ReportSetText(*db_, "G4", 3), QString());
}

TEST_F(ReportSetTest, AMissingRowReadsEmptyAndIsMadeByItsFirstSave) {
    // A read never inserts, so the count stays at 99.
    EXPECT_EQ(ReportSetText(*db_, "C3", 2), QString());
    EXPECT_EQ(count("REPORTSET"), 99);

    // Quotes, a percent sign and underscores must come back unchanged.
    const QString quoted = QStringLiteral("經理：'O''Neil' 100% _x_");
    SaveReportSetText(*db_, "C3", 2, quoted);
    // The first save inserts and the second updates the same row, so the count rises by one only.
    SaveReportSetText(*db_, "C3", 2, quoted + "!");
    EXPECT_EQ(ReportSetText(*db_, "C3", 2), quoted + "!");
    EXPECT_EQ(count("REPORTSET"), 100);

    // The company line of G4 exists: saving it leaves the signature row alone.
    const QString signature = ReportSetText(*db_, "G4", 2);
    SaveReportSetText(*db_, "G4", 3, QStringLiteral("統一編號：12345678"));
    EXPECT_EQ(ReportSetText(*db_, "G4", 2), signature);
    EXPECT_EQ(ReportSetText(*db_, "G4", 3), QStringLiteral("統一編號：12345678"));
    EXPECT_EQ(count("REPORTSET"), 100);
}

TEST_F(ReportSetTest, EnsureMakesOnlyTheMissingRows) {
    exec("DELETE FROM REPORTSET WHERE RPTNO = 'B3' AND SQ > 2");
    SaveReportSetText(*db_, "B3", 2, QStringLiteral("我的清冊"));
    // Only rows missing from SQ 1 upward are seeded. The customised row 2 survives, and B3 ends
    // with 27 rows, its last holding the code.
    EnsureReportSetRows(*db_, "B3", 1, ReportSetSeedTexts("B3"));
    EXPECT_EQ(ReportSetText(*db_, "B3", 2), QStringLiteral("我的清冊"));
    EXPECT_EQ(ReportSetText(*db_, "B3", 27), "B3");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM REPORTSET WHERE RPTNO = 'B3'").toInt(), 27);
}

TEST_F(ReportSetTest, FontGroupsRoundTripAndApplyTheirFlags) {
    QFont font(QStringLiteral("Noto Sans CJK TC"), 12);
    font.setItalic(true);
    font.setUnderline(true);
    // Group n takes SQ 3+4n to 6+4n for name, size, colour and flags. Group 2 therefore uses 11 to
    // 14, and group 1's colour sits at 9.
    SaveReportFontGroup(*db_, "B4", 2, font, QColor(255, 0, 0));
    EXPECT_EQ(ReportSetText(*db_, "B4", 11), "Noto Sans CJK TC");
    EXPECT_EQ(ReportSetText(*db_, "B4", 12), "12");
    EXPECT_EQ(ReportSetText(*db_, "B4", 13), "255");
    // The flags are four characters. The first is bold, the second italic and the third underline.
    EXPECT_EQ(ReportSetText(*db_, "B4", 14), "0110");

    const ReportFontGroup group = ReadReportFontGroup(*db_, "B4", 2);
    EXPECT_EQ(group.size, 12);
    EXPECT_EQ(group.color, QColor(255, 0, 0));

    // Flags are applied over the designed font. A "0" leaves a designed bold on, as "0100" shows.
    struct Case {
        const char* flags;
        bool designedBold, bold, italic, underline;
    };
    for (const Case& c :
         {Case{"1100", false, true, true, false}, Case{"0100", true, true, true, false},
          Case{"1000", false, true, false, false}, Case{"0010", false, false, false, true}}) {
        ReportFontGroup g;
        g.flags = QString::fromLatin1(c.flags);
        QFont f;
        f.setBold(c.designedBold);
        f.setUnderline(false);
        g.applyTo(f);
        EXPECT_EQ(f.bold(), c.bold) << c.flags;
        EXPECT_EQ(f.italic(), c.italic) << c.flags;
        EXPECT_EQ(f.underline(), c.underline) << c.flags;
    }

    // Group 0's size and colour rows are blanked. They read as size 0, no colour and black.
    exec("UPDATE REPORTSET SET SETNM = '' WHERE RPTNO = 'B1' AND SQ IN (4, 5)");
    const ReportFontGroup empty = ReadReportFontGroup(*db_, "B1", 0);
    EXPECT_EQ(empty.size, 0);
    EXPECT_FALSE(empty.hasColor);
    EXPECT_EQ(empty.color, QColor(Qt::black));
}

TEST_F(ReportSetTest, TheHeadingLineNamesDateUserAndFileCode) {
    LoginUserName = QStringLiteral("王小明");
    LoginCompName = QStringLiteral("大同行");
    const QDate today = QDate::currentDate();
    // The year is the Minguo year, for example 2025 − 1911 = 114, followed by /MM/dd.
    const QString date = QString::number(today.year() - 1911) + today.toString("/MM/dd");
    EXPECT_EQ(ReportHeadingLine("B4"),
              QStringLiteral("製表日期：") + date +
                  QStringLiteral("　　製表人員：王小明　　檔案名稱：B4　　"));
    EXPECT_EQ(ReportHeadingShortLine(), QStringLiteral("製表日期：") + date);
    // The title is prefixed with LoginCompName.
    EXPECT_EQ(ReportTitleText(QStringLiteral("【滯銷產品分析】V2.0")),
              QStringLiteral("大同行【滯銷產品分析】V2.0"));
}

}  // namespace
