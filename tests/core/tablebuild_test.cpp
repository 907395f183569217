// The column lists the tables files write their fields with: every type, size and required mark
// reads as the field it stands for, and a list that does not read stops the program.
#include "core/tablebuild.h"

#include <gtest/gtest.h>

using namespace tablebuild;

TEST(TableColumns, EachColumnReadsAsItsField) {
    const std::vector<FieldDef> f = Columns(
        "SQNO autoinc, NO string(10) required,Flag boolean ,  At datetime, Q float, "
        "Pic graphic, N integer, NOTE memo, S smallint, Plain string");
    struct Want {
        const char* name;
        TFieldType type;
        int size;
        bool required;
    } const want[] = {{"SQNO", ftAutoInc, 0, false}, {"NO", ftString, 10, true},
                      {"Flag", ftBoolean, 0, false}, {"At", ftDateTime, 0, false},
                      {"Q", ftFloat, 0, false},      {"Pic", ftGraphic, 0, false},
                      {"N", ftInteger, 0, false},    {"NOTE", ftMemo, 0, false},
                      {"S", ftSmallint, 0, false},   {"Plain", ftString, 0, false}};
    ASSERT_EQ(f.size(), std::size(want));
    for (size_t i = 0; i < f.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(f[i].name, QString::fromUtf8(want[i].name));
        EXPECT_EQ(f[i].type, want[i].type);
        EXPECT_EQ(f[i].size, want[i].size);
        EXPECT_EQ(f[i].required, want[i].required);
        EXPECT_FALSE(f[i].big5Order);
    }
}

TEST(TableColumnsDeathTest, AListThatDoesNotReadStops) {
    for (const char* bad : {"NAME", "NAME text", "NAME string(x)", "NAME string(10) optional",
                            "A float,", "A float B float"})
        EXPECT_DEATH(Columns(bad), "does not read") << bad;
}
