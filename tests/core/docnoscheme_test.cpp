// Numbering schemes on a fixed day: the form of each scheme, the next serial, and the numbers
// that must not stop or repeat the numbering.
#include "core/docnoscheme.h"

#include <gtest/gtest.h>

namespace {

const QDate kDay(2025, 11, 5);  // Minguo 114/11/05

// Builds the scheme from the pick-list name, the custom code and the day, then computes the next
// number against the stored numbers, which default to none.
DocNoResult next(const char* akind, const char* custom, const QStringList& stored = {},
                 QDate day = kDay) {
    return NextDocNo(DocNoSchemeOf(QString::fromUtf8(akind), custom, day), stored);
}

}  // namespace

TEST(DocNoScheme, EverySchemeOfThePickListGivesItsForm) {
    struct Case {
        const char* akind;
        const char* custom;
        QDate day;
        const char* first;
    };
    // The first character is the scheme's digit. An empty name and a name with a trailing blank
    // both give 0, so names are matched exactly. The year 2000 gives 89, hence 189…. In the
    // one-character-month scheme, month 11 shows as B and month 7 as 7.
    const Case cases[] = {
        {"年2碼月日+流水號", "", kDay, "1141105001"},
        {"年月+流水號", "", kDay, "2141100001"},
        {"月日+流水號", "", kDay, "3110500001"},
        {"使用者自行輸入", "", kDay, "4"},
        {"自訂1碼+年2碼+月1碼+日+流水號", "K", kDay, "5K14B05001"},
        {"自訂1碼+年2碼+流水號", "A", kDay, "6A14000001"},
        {"年2碼月日+流水號+自訂1碼", "X", QDate(2025, 5, 1), "714050101X"},
        {"", "", kDay, "0141105001"},
        {"年2碼月日+流水號 ", "", kDay, "0141105001"},
        {"年2碼月日+流水號", "", QDate(2000, 5, 1), "1890501001"},
        {"自訂1碼+年2碼+月1碼+日+流水號", "K", QDate(2025, 7, 9), "5K14709001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.akind);
        const auto r = next(c.akind, c.custom, {}, c.day);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.result, c.first);
    }
}

TEST(DocNoScheme, NextSerialFollowsTheHighestStored) {
    struct Case {
        const char* akind;
        const char* custom;
        QStringList stored;
        const char* expected;
    };
    // The highest fitting serial wins, whatever the order of the list. Numbers with letters in the
    // serial, a longer number, another custom code (B…) and other days are ignored. A stored
    // number padded with a trailing blank still counts.
    const Case cases[] = {
        {"年2碼月日+流水號", "", {"141105001"}, "1141105002"},
        {"年2碼月日+流水號", "", {"141105001", "141105007", "141105003"}, "1141105008"},
        // a hand-typed number with the same prefix does not stop the day's numbering
        {"年2碼月日+流水號", "", {"141105002", "141105ABC", "1411059999"}, "1141105003"},
        {"年2碼月日+流水號", "", {"141105A01"}, "1141105001"},
        // fixed-length fields come back padded with blanks
        {"年2碼月日+流水號", "", {"141105004 "}, "1141105005"},
        {"年月+流水號", "", {"141100041"}, "2141100042"},
        {"月日+流水號", "", {"110500009"}, "3110500010"},
        {"自訂1碼+年2碼+流水號", "A", {"A14000099", "B14000500"}, "6A14000100"},
        {"自訂1碼+年2碼+月1碼+日+流水號", "K", {"K14B05012"}, "5K14B05013"},
        {"年2碼月日+流水號+自訂1碼", "X", {"14110509X", "14110550Y"}, "714110510X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.akind);
        const auto r = next(c.akind, c.custom, c.stored);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.result, c.expected);
    }
}

TEST(DocNoScheme, ASerialBeyondItsWidthGivesNoNumber) {
    struct Case {
        const char* akind;
        const char* custom;
        const char* last;
    };
    // Each last number holds the widest serial of its scheme. That is three digits for the daily
    // forms, five for the year-month and month-day forms, six for custom-plus-year, and two when a
    // custom code follows the serial.
    const Case cases[] = {
        {"年2碼月日+流水號", "", "141105999"},
        {"", "", "141105999"},
        {"年月+流水號", "", "141199999"},
        {"月日+流水號", "", "110599999"},
        {"自訂1碼+年2碼+月1碼+日+流水號", "K", "K14B05999"},
        {"自訂1碼+年2碼+流水號", "A", "A14999999"},
        {"年2碼月日+流水號+自訂1碼", "X", "14110599X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.akind);
        const auto r = next(c.akind, c.custom, {c.last});
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, kDocNoExhausted);
        EXPECT_TRUE(r.result.isEmpty());
    }
    // One below the limit still gives a number: 998 is followed by 999.
    EXPECT_EQ(next("年2碼月日+流水號", "", {"141105998"}).result, "1141105999");
}

TEST(DocNoScheme, LikePatternFindsTheStoredNumbersOfThePrefix) {
    // Where the serial ends the number, the pattern ends in %. Where a custom code follows the
    // serial, each serial digit becomes _, so only numbers of the exact width match.
    EXPECT_EQ(DocNoSchemeOf("年2碼月日+流水號", "", kDay).likePattern(), "141105%");
    EXPECT_EQ(DocNoSchemeOf("自訂1碼+年2碼+流水號", "A", kDay).likePattern(), "A14%");
    EXPECT_EQ(DocNoSchemeOf("年2碼月日+流水號+自訂1碼", "X", kDay).likePattern(), "141105__X");
    EXPECT_EQ(DocNoSchemeOf("月日+流水號", "", kDay).likePattern(), "1105%");
}

// The custom code is kept whole, so a two-character code makes the number one character longer.
TEST(DocNoScheme, ALongerCustomCodeLengthensTheNumber) {
    const auto r = next("自訂1碼+年2碼+流水號", "AB", {"AB14000003"});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.result, "6AB14000004");
}
