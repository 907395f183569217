// The permission list built from the menu, the rows its entries stand for, which items rows
// enable, the seed rows of the default user and the rewrite of a user's rows.
#include "core/permissions.h"

#include <gtest/gtest.h>

#include "startfixture.h"

namespace {

// The list has two forms of entry: "(code)caption" for an item without rights, and
// "(code-n)caption--right" for each right of an item that has them. Separators appear as "(128)-".
// The first and last checks show the list runs from code 124 to 359.
TEST(FunctionList, HoldsTheMenuCodesAndRightsAsTheUserSeesThem) {
    const QStringList list = BuildFunctionList(AllMenuItems());
    for (const char* entry : {"(124)客戶管理(&C)",
                              "(128)-",
                              "(145)參數設定(&A)",
                              "(167-1)銷貨單(&S)--查看",
                              "(167-2)銷貨單(&S)--新增",
                              "(167-3)銷貨單(&S)--修改",
                              "(167-4)銷貨單(&S)--刪除",
                              "(167-5)銷貨單(&S)--增修細項",
                              "(167-6)銷貨單(&S)--完成及還原",
                              "(161-5)詢價單(&V)--增修細項",
                              "(179)銷貨單列印(&G)",
                              "(209)門市簡易系統",
                              "(285)門市銷售員統計(&R)",
                              "(296)-",
                              "(313)複製(&C)",
                              "(318)上一筆(&P)",
                              "(328)資料更新(&R)",
                              "(357)大",
                              "(358)中",
                              "(359)小"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(entry))) << entry;
    // Level -1 items, whole-function entries of items with rights, and rights a level lacks.
    for (const char* absent :
         {"(123)基本檔案(&F)", "(156)離開(&X)", "(167)銷貨單(&S)", "(161-6)詢價單(&V)--完成及還原",
          "(167-7)銷貨單(&S)--顯示成本", "(299)關於(&A)", "(136)產品狀態重估"})
        EXPECT_FALSE(list.contains(QString::fromUtf8(absent))) << absent;
    EXPECT_EQ(list.first(), QStringLiteral("(124)客戶管理(&C)"));
    EXPECT_EQ(list.last(), QStringLiteral("(359)小"));
    // The sales-slip item yields exactly six right entries, 167-1 to 167-6. Its seventh right is
    // left out, so this count fixes the whole set.
    EXPECT_EQ(list.filter(QStringLiteral("銷貨單(&S)--")).size(), 6);
}

// The cases cover an item without a right, the first and last rights of one item, a separator and
// a long caption. The code is everything inside the leading parentheses, including any "-n".
TEST(FunctionList, EntriesStandForTheirCaptionAndRight) {
    const struct {
        const char* entry;
        const char* caption;
        const char* right;
        const char* code;
    } cases[] = {
        {"(124)客戶管理(&C)", "客戶管理(&C)", "", "124"},
        {"(167-1)銷貨單(&S)--查看", "銷貨單(&S)", "查看", "167-1"},
        {"(167-6)銷貨單(&S)--完成及還原", "銷貨單(&S)", "完成及還原", "167-6"},
        {"(128)-", "-", "", "128"},
        {"(234)單一客戶期間銷退貨明細(&I)", "單一客戶期間銷退貨明細(&I)", "", "234"},
    };
    for (const auto& c : cases) {
        // The caption before "--" becomes formId and the text after it becomes right. Without
        // "--", right is empty.
        const PowerRow row = ParseFunctionEntry(QString::fromUtf8(c.entry));
        EXPECT_EQ(row.formId, QString::fromUtf8(c.caption));
        EXPECT_EQ(row.right, QString::fromUtf8(c.right));
        EXPECT_EQ(FunctionEntryCode(QString::fromUtf8(c.entry)), QString::fromUtf8(c.code));
    }
}

// GrantedItemNames matches each row's formId against item captions, and the predicate decides
// which items may open.
TEST(EnablingRules, RowsEnableEveryItemOfTheirCaptionThatCanOpen) {
    const auto items = AllMenuItems();
    auto everything = [](const MenuItemDef&) { return true; };
    auto onlyBuilt = [](const MenuItemDef& item) {
        // An empty form string passes, as does SYSTEMSFORM. Any other form counts as unable to
        // open.
        return !*item.form || QString::fromLatin1(item.form) == "SYSTEMSFORM";
    };
    const struct {
        std::vector<PowerRow> rows;
        bool built;
        QStringList names;
    } cases[] = {
        {{{"銷貨單(&S)", "新增"}}, false, {"miSaleSiip"}},
        {{{"銷貨單(&S)", "新增"}}, true, {}},
        {{{"進貨(&I)", ""}}, true, {"miProductIn"}},
        {{{"銷貨單(&S)", " "}}, false, {}},
        {{{"沒有這個功能", ""}}, false, {}},
        {{{"複製(&C)", ""}, {"小", ""}}, true, {"miCopy", "MenuItem3"}},
        {{{"參數設定(&A)", ""}, {"系統(&S)", ""}}, true, {"miParamSetup"}},
        {{{"離開(&X)", ""}}, false, {}},
    };
    // The cases show several rules. A right row enables its item only when it may open. A right of
    // a single space, or an unknown caption, enables nothing. Two rows give two names in item
    // order. 離開(&X), left out of the list, enables nothing even when every item may open.
    for (const auto& c : cases) {
        const QStringList names = c.built ? GrantedItemNames(items, c.rows, onlyBuilt)
                                          : GrantedItemNames(items, c.rows, everything);
        // The first row's caption identifies the failing case.
        EXPECT_EQ(names, c.names) << c.rows.front().formId.toStdString();
    }
}

class PowerRowsTest : public StartFixture {};

TEST_F(PowerRowsTest, TheDefaultUserHoldsEveryFunction) {
    const QStringList list = BuildFunctionList(AllMenuItems());
    // The seed gives ZELVAR of company 001 one row per list entry.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM POWERA WHERE COMPID='001' AND USERID='ZELVAR'").toInt(),
              list.size());
    // Each right is its own row, with the right text in POWERA.
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM POWERA WHERE FORMID='銷貨單(&S)' AND POWERA='完成及還原'")
            .toInt(),
        1);
    // An entry without a right is stored with POWERA NULL.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM POWERA WHERE FORMID='客戶管理(&C)' AND POWERA IS NULL")
                  .toInt(),
              1);
}

TEST_F(PowerRowsTest, SavingRewritesTheUsersRowsOrLeavesTheOldOnesWhole) {
    SavePowerRows(*db_, "001", "CLERK", {"(124)客戶管理(&C)", "(167-2)銷貨單(&S)--新增"});
    // The second save replaces the first list rather than adding to it.
    SavePowerRows(*db_, "001", "CLERK", {"(167-1)銷貨單(&S)--查看"});
    const auto rows = ReadPowerRows(*db_, "001", "CLERK");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (PowerRow{"銷貨單(&S)", "查看"}));

    // A failure after the old rows were deleted and one new row written undoes all of it.
    EXPECT_THROW(SavePowerRows(*db_, "001", "CLERK", {"(124)客戶管理(&C)", "(128)-"},
                               [](int written) {
                                   // The hook gets the number of rows written so far. Throwing at
                                   // 1 stops the save between the list's two rows.
                                   if (written == 1) throw EDatabaseError(dbeGeneral, "磁碟已滿");
                               }),
                 EDatabaseError);
    // The rows match the earlier read, so the delete was undone as well.
    EXPECT_EQ(ReadPowerRows(*db_, "001", "CLERK"), rows);
    // Other users keep theirs.
    EXPECT_GT(scalar("SELECT COUNT(*) FROM POWERA WHERE USERID='ZELVAR'").toInt(), 100);
    // An empty list deletes the user's rows and writes none.
    SavePowerRows(*db_, "001", "CLERK", {});
    EXPECT_TRUE(ReadPowerRows(*db_, "001", "CLERK").empty());
}

}  // namespace
