// The number masks of fields and sheets.
#include "platform/text/formatfloat.h"

#include <gtest/gtest.h>

struct MaskCase {
    const char* mask;
    double value;
    const char* expected;
};

TEST(FormatFloat, MasksOfFieldsAndSheets) {
    const MaskCase cases[] = {
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", -1234.567, "-1,234.57"},
        {"#,##0", 1234567.49, "1,234,567"},
        {"#,##0", 0.5, "1"},
        {"#,##0", -0.5, "-1"},
        {"#,###", 0, ""},
        {"#,###", 12, "12"},
        {"#,##0.##", 3.1, "3.1"},
        {"#,##0.##", 3, "3"},
        {"#,##0.##", 3.456, "3.46"},
        {"NT$ #,##0", 15000, "NT$ 15,000"},
        {"##.#%", 12.34, "12.3%"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 2.675, "2.68"},
        {"000", 7, "007"},
        {"#,##0.00;(#,##0.00)", -5, "(5.00)"},
        {"#,##0;-#,##0;零", 0, "零"},
        {"#,##0.00;;\"無\"", 0.001, "無"},
        // Quoted text is copied without its quotes; a placeholder or ';' inside it is text.
        {"\"NT$\"#,##0", 1234, "NT$1,234"},
        {"0' kg'", 3, "3 kg"},
        {"'#'0", 5, "#5"},
        {"\"a;b\"0", 7, "a;b7"},
        {"0;\"(\"0\")\"", -4, "(4)"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"", 0.1 + 0.2, "0.3"},
        {"", 100, "100"},
        {"", -2.5, "-2.5"},
    };
    for (const auto& c : cases) {
        // The cases expect rounding half away from zero on the decimal value: 1.005 gives "1.01"
        // and 2.675 gives "2.68", though neither is exact in binary. 0.5 gives "1" and -0.5 gives
        // "-1".
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value).toStdString(), c.expected)
            << "mask " << c.mask << " value " << c.value;
    }
}
