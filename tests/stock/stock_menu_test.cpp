// The stock menu and the tool button "庫" open the stock forms, one instance each, maximised.
#include <QApplication>

#include "core/menumap.h"
#include "mainformfixture.h"
#include "stock/slips/moveaform.h"
#include "stock/stockforms.h"

namespace {

using StockMenu = MainFormFixture;

// Both tests register the stock forms first, so the menu items and the tool button can create them
// by name, then sign in and open the data module before any form is opened.
TEST_F(StockMenu, ItemsAndTheToolButtonOpenTheStockForms) {
    RegisterStockForms();
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();  // the shared data module, as the sign-in opens it
    // The button is checked enabled before it is triggered, because a disabled action opens
    // nothing.
    ASSERT_TRUE(main_->ToolButton(9)->isEnabled());
    EXPECT_EQ(main_->ToolButton(9)->toolTip(), "產品庫存查詢");  // the button showing "庫"
    main_->ToolButton(9)->trigger();
    // A nullptr here means the button opened no form of that name.
    TForm* query = main_->FindChildForm("QUERYQTYFORM");
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->WindowState(), wsMaximized);
    const struct {
        const char* item;
        const char* form;
    } items[] = {{"miAllocateForm", "MOVEAFORM"},     {"miOtherMagr", "GOODSIOFORM"},
                 {"miCheckInventory", "RECOUNTFORM"}, {"miAdjustStockForm", "ADJUSTFORM"},
                 {"miStockQuery", "QUERYQTYFORM"},    {"miAssembleForm", "ASSEFORM"},
                 {"miApartForm", "DECOMPFORM"},       {"miStockReCalc", "RECALCFORM"}};
    QStringList forms;
    for (const auto& c : items) {
        SCOPED_TRACE(c.item);
        // An ASSERT inside the loop ends the test at the first item whose form is not found, and
        // SCOPED_TRACE puts that item's name in the failure message.
        ASSERT_NE(clickTwice(c.item, c.form), nullptr);
        forms << c.form;
    }
    // The names gathered in the loop let all opened forms be closed together once every item is
    // checked.
    closeForms(forms);
}

TEST_F(StockMenu, TheProcessingPrintItemsOpenTheirConditionForms) {
    RegisterStockForms();
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    const struct {
        const char* item;
        const char* form;
        const char* caption;
    } items[] = {{"miAssembleFrm", "QPC2FORM", "列印條件"},
                 {"miAsseGetMeterialFrm", "QPC3FORM", "生產領料單列印條件"},
                 {"miAsseUseMeterialList", "QPC6FORM", "列印條件"},
                 {"miApartWorkForm", "QPC7FORM", "列印條件"},
                 {"miApartLendMeterial", "QPC8FORM", "拆解領料單列印條件"}};
    QStringList forms;
    for (const auto& c : items) {
        SCOPED_TRACE(c.item);
        TForm* form = clickTwice(c.item, c.form);
        ASSERT_NE(form, nullptr);
        // The expected captions are UTF-8 literals, so they are converted with fromUtf8 before the
        // compare.
        EXPECT_EQ(form->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(form->WindowState(), wsMaximized);
        forms << c.form;
    }
    closeForms(forms);
}

}  // namespace
