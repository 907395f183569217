// Rounding of amounts and quantities under the three methods, and the display formats.
#include "core/rounding.h"

#include <gtest/gtest.h>

#include "core/displayformats.h"

namespace {

// Holds a reference to the method name, which is valid only because each row names one of the
// kRound constants.
struct RoundCase {
    const QString& method;
    int decimals;
    double x;
    double expected;
};

}  // namespace

// EXPECT_DOUBLE_EQ allows a few units in the last place, so an expected 1.3 matches the double
// nearest to it.
TEST(Rounding, ThreeMethodsOnPositiveAndNegativeValues) {
    const RoundCase cases[] = {
        // half up: a fraction of at least one half goes toward +infinity
        {kRoundHalfUp, 1, 1.25, 1.3},
        {kRoundHalfUp, 1, 1.24, 1.2},
        {kRoundHalfUp, 1, -1.25, -1.2},
        {kRoundHalfUp, 1, -1.26, -1.3},
        {kRoundHalfUp, 1, -1.29, -1.3},
        {kRoundHalfUp, 1, -1.21, -1.2},
        {kRoundHalfUp, 2, 2.675, 2.68},  // 267.49999999999997 in double precision
        {kRoundHalfUp, 2, 1.005, 1.01},
        {kRoundHalfUp, 0, 2.5, 3},
        {kRoundHalfUp, 0, 0.4999, 0},
        // round up: away from zero, whole values stay
        {kRoundUp, 1, 1.21, 1.3},
        {kRoundUp, 1, 1.2, 1.2},
        {kRoundUp, 2, 1.1, 1.1},  // 110.00000000000001 counts as whole
        {kRoundUp, 0, 2.7, 3},
        {kRoundUp, 0, -2.7, -3},
        {kRoundUp, 0, -2.0, -2},
        {kRoundUp, 1, -1.21, -1.3},
        {kRoundUp, 1, 0.3 - 0.1, 0.2},  // 0.19999999999999998
        // cut off: toward zero
        {kRoundDown, 1, 1.29, 1.2},
        {kRoundDown, 1, -1.29, -1.2},
        {kRoundDown, 2, 0.29, 0.29},  // 28.999999999999996 counts as whole
        {kRoundDown, 0, 9.99, 9},
    };
    for (const auto& c : cases) {
        // Joins method, decimals and input, so a failing row can be found in the table.
        SCOPED_TRACE(c.method.toStdString() + " " + std::to_string(c.decimals) + " " +
                     std::to_string(c.x));
        EXPECT_DOUBLE_EQ(RoundByMethod(c.method, c.decimals, c.x), c.expected);
    }
}

TEST(Rounding, UnknownMethodLeavesTheValue) {
    // A method name that matches none of the three returns x as given, including an empty name and
    // one with a trailing blank.
    EXPECT_DOUBLE_EQ(RoundByMethod("", 1, 1.29), 1.29);
    EXPECT_DOUBLE_EQ(RoundByMethod("四捨五入 ", 1, 1.29), 1.29);
}

// Negative decimals act like zero: -2 still rounds 12.5 to 13 rather than to hundreds, and -1 cuts
// 12.9 to 12.
TEST(Rounding, NoDecimalsOrNegativeDecimalsRoundToWholeUnits) {
    EXPECT_DOUBLE_EQ(RoundByMethod(kRoundHalfUp, 0, 12.5), 13);
    EXPECT_DOUBLE_EQ(RoundByMethod(kRoundHalfUp, -2, 12.5), 13);
    EXPECT_DOUBLE_EQ(RoundByMethod(kRoundDown, -1, 12.9), 12);
}

// RoundMoney and RoundQty each take their own decimals and method: money rounds 1.21 up to 1.3,
// quantity cuts 1.99 to 1.
TEST(Rounding, MoneyAndQuantityFollowTheirOwnSettings) {
    RoundingSettings s;
    s.moneyDecimals = 1;
    s.moneyMethod = kRoundUp;
    s.qtyDecimals = 0;
    s.qtyMethod = kRoundDown;
    EXPECT_DOUBLE_EQ(RoundMoney(s, 1.21), 1.3);
    EXPECT_DOUBLE_EQ(RoundQty(s, 1.99), 1);
}

TEST(Rounding, RoundDecIsHalfUpToSixDecimals) {
    // 6.5 already has fewer than six decimals, so it stays.
    EXPECT_DOUBLE_EQ(RoundDec(6, 6.5), 6.5);
    EXPECT_DOUBLE_EQ(RoundDec(6, 2.0 / 3.0), 0.666667);
    EXPECT_DOUBLE_EQ(RoundDec(0, 1234.5), 1235);
    // 10.00005 still rounds up to 10.0001, although the double is not exactly 10.00005.
    EXPECT_DOUBLE_EQ(RoundDec(4, 10.00005), 10.0001);
    EXPECT_DOUBLE_EQ(RoundDec(0, -0.4), 0);
    // -0.4 gives plus zero, not minus zero, which would print with a sign.
    EXPECT_FALSE(std::signbit(RoundDec(0, -0.4)));
}

// FixedDecFormat shows no more than six decimals, so 9 gives six zeros. OptDecFormat uses '#' for
// decimals shown only when not zero.
TEST(DisplayFormats, FixedAndOptionalDecimals) {
    EXPECT_EQ(FixedDecFormat(0), "#,##0");
    EXPECT_EQ(FixedDecFormat(2), "#,##0.00");
    EXPECT_EQ(FixedDecFormat(3), "#,##0.000");
    EXPECT_EQ(FixedDecFormat(9), "#,##0.000000");
    EXPECT_EQ(OptDecFormat(0), "#,##0");
    EXPECT_EQ(OptDecFormat(2), "#,##0.##");
    EXPECT_EQ(OptDecFormat(9), "#,##0.######");
    // Money with two decimals and quantity with none fill the four global formats below.
    BuildDisplayFormats(2, 0);
    EXPECT_EQ(MoneyFmt, "#,##0.00");
    EXPECT_EQ(MoneyFmtOpt, "#,##0.##");
    EXPECT_EQ(QtyFmt, "#,##0");
    EXPECT_EQ(QtyFmtOpt, "#,##0");
}
