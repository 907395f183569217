// Display masks of data fields as the sheets use them, from the values a dataset hands over.
#include <gtest/gtest.h>

#include "platform/report/reportitem.h"

namespace {

struct MaskCase {
    QVariant value;
    const char* mask;
    const char* expected;
};

}  // namespace

TEST(ReportMasks, FieldValuesUnderTheSheetsMasks) {
    const MaskCase cases[] = {
        {1234567.0, "#,##0", "1,234,567"},
        {0.0, "#,###", ""},  // blank for 0
        {1200, "#,###", "1,200"},
        {qlonglong(5), "#,##0", "5"},
        {3.0, "#,##0.##", "3"},
        {2.5, "#,##0.##", "2.5"},
        {15000.0, "NT$ #,##0", "NT$ 15,000"},
        {12.34, "##.#%", "12.3%"},  // the percent sign is a literal
        {95.0, "0%", "95%"},
        {1234.5, "#,##0.00", "1,234.50"},  // MoneyFmt with two decimals
        {1234.5, "#,##0", "1,235"},        // MoneyFmt without decimals
        {2.25, "#,##0.######", "2.25"},    // QtyFmtOpt
        {0.5, "#,##.#0", ".50"},           // the unit cost mask of the issue slips
        {2.5, "", "2.5"},                  // the general number form
        {1234567.0, "", "1234567"},        // no separators in the general form
        {0.1 + 0.2, "", "0.3"},
        {QVariant(), "#,##0", ""},           // null prints nothing
        {QString("A001"), "#,##0", "A001"},  // texts are never masked
        {QString("099/01/05"), "", "099/01/05"},
    };
    for (const MaskCase& c : cases) {
        ReportItem item;
        item.kind = ReportItem::Kind::Field;
        item.mask = QString::fromUtf8(c.mask);
        EXPECT_EQ(item.formatValue(c.value).toStdString(), c.expected)
            << "mask '" << c.mask << "' value " << c.value.toString().toStdString();
    }
}
