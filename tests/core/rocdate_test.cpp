// Minguo dates: conversion both ways, padding, and the check of the entry form.
#include "core/rocdate.h"

#include <gtest/gtest.h>

#include "core/econverterror.h"

// Each row gives one spelling of a calendar date, its short Minguo form and the padded form. The
// year is the calendar year less 1911: 2000 gives 89, padded to 089. 1912 gives 1, padded to 001.
// Dashes and one-digit months or days read like slashes and two digits.
TEST(RocDate, ConvertsCalendarDatesToShortAndPaddedForm) {
    struct Case {
        const char* shortDate;
        const char* roc;
        const char* padded;
    };
    const Case cases[] = {
        {"2000/05/01", "89/05/01", "089/05/01"},  {"2000-05-01", "89/05/01", "089/05/01"},
        {"2000/5/1", "89/05/01", "089/05/01"},    {"2025/11/05", "114/11/05", "114/11/05"},
        {"2011/01/31", "100/01/31", "100/01/31"}, {"1912/12/31", "1/12/31", "001/12/31"},
    };
    for (const auto& c : cases) {
        // Names the input, so a failing row shows which date it was.
        SCOPED_TRACE(c.shortDate);
        EXPECT_EQ(DateStrToRoc(QString::fromUtf8(c.shortDate)), c.roc);
        // Padding only puts zeros before the year. Month and day already come back with two digits
        // from DateStrToRoc.
        EXPECT_EQ(NormRocDate(DateStrToRoc(QString::fromUtf8(c.shortDate))), c.padded);
    }
    // The QDate overload gives the same short form as the text overload.
    EXPECT_EQ(DateStrToRoc(QDate(2000, 5, 1)), "89/05/01");
    // RocToday returns the padded form, not the short one.
    EXPECT_EQ(RocToday(QDate(2000, 5, 1)), "089/05/01");
    EXPECT_EQ(DateStrToRoc(DateToShortStr(QDate(2025, 11, 5))), "114/11/05");
}

TEST(RocDate, NormRocDateKeepsThePaddedForm) {
    EXPECT_EQ(NormRocDate("089/05/01"), "089/05/01");
    EXPECT_EQ(NormRocDate("114/05/01"), "114/05/01");
    EXPECT_EQ(NormRocDate("89/05/01"), "089/05/01");
    EXPECT_EQ(NormRocDate("9/05/01"), "009/05/01");
    // A year that is not digits raises rather than being padded.
    EXPECT_THROW(NormRocDate("ab/05/01"), EConvertError);
}

TEST(RocDate, UnreadableCalendarTextRaises) {
    // "89/05/01" is refused because DateStrToRoc reads calendar text only. "2001/02/29" is refused
    // because 2001 has no 29 February.
    for (const char* s : {"", "2000/13/01", "2001/02/29", "89/05/01", "abc"}) {
        SCOPED_TRACE(s);
        EXPECT_THROW(DateStrToRoc(QString::fromUtf8(s)), EConvertError);
    }
}

TEST(RocDate, RocStrToDateReadsThePaddedForm) {
    EXPECT_EQ(RocStrToDate("089/05/01"), QDate(2000, 5, 1));
    EXPECT_EQ(RocStrToDate("114/11/05"), QDate(2025, 11, 5));
    // 089 is 2000, a leap year, so 29 February reads.
    EXPECT_EQ(RocStrToDate("089/02/29"), QDate(2000, 2, 29));
    // 2025 is no leap year; a two-digit year is not the stored form.
    for (const char* s : {"114/02/29", "89/05/01", "089/13/01", "", "0x9/05/01"}) {
        SCOPED_TRACE(s);
        EXPECT_THROW(RocStrToDate(QString::fromUtf8(s)), EConvertError);
    }
}

// The entry form is a two-digit year and exactly two digits each for month and day, with slashes.
// A three-digit year, dashes, a trailing blank or a one-digit day is refused. Day ranges follow
// the month and the leap year.
TEST(RocDate, IsValidRocDateChecksTheEntryForm) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"89/02/29", true},   // 2000 is a leap year
        {"88/02/29", false},  // 1999 is not
        {"89/02/28", true},  {"89/13/01", false}, {"89/00/10", false},  {"89/04/31", false},
        {"89/04/30", true},  {"89/04/00", false}, {"89/12/31", true},   {"89/01/32", false},
        {"89/4/01 ", false}, {"89/04/1", false},  {"089/04/01", false}, {"89-04-01", false},
        {"ab/04/01", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidRocDate(QString::fromUtf8(c.text)), c.valid);
    }
}

// The long form takes three places for the year. Blanks before or after two digits still count,
// but an all-blank year does not. A bare two-digit year like "89/02/28" is refused. 113 is 2024, a
// leap year.
TEST(RocDate, IsValidLongRocDateChecksTheThreeDigitForm) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"113/02/29", true},  {"114/02/29", false}, {"114/02/30", false}, {"089/02/29", true},
        {" 89/02/29", true},  {"89 /02/29", true},  {"   /02/28", false}, {"114/13/01", false},
        {"114/00/01", false}, {"114/04/31", false}, {"1a4/04/01", false}, {"89/02/28", false},
        {"114-04-01", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidLongRocDate(QString::fromUtf8(c.text)), c.valid);
    }
}

TEST(RocDate, MonthCodeGivesOneCharacter) {
    struct Case {
        const char* mm;
        const char* code;
    };
    const Case cases[] = {{"01", "1"}, {"07", "7"}, {"09", "9"}, {"10", "A"},
                          {"11", "B"}, {"12", "C"}, {"00", "0"}, {"13", "keep"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mm);
        // Preset so the "13" row can show that an unknown month leaves the output untouched.
        QString code = "keep";
        // Months 1 to 9 give their digit, and 10 to 12 give A to C. "00" gives "0".
        MonthCode(c.mm, code);
        EXPECT_EQ(code, c.code);
    }
}
