// The store menu opens the full point of sale and the simple one's sign-in, one instance each,
// maximised.
#include <QApplication>

#include "mainformfixture.h"
#include "retail/retailforms.h"

namespace {

using RetailMenu = MainFormFixture;

TEST_F(RetailMenu, TheStoreItemsOpenTheStoreWindows) {
    RegisterRetailForms();
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    for (const auto& [item, form] :
         {std::pair{"miRetailSystem", "RETAILFORM"}, std::pair{"N12", "SRETAIL"}}) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(enabled(item));
        main_->ItemClick(item);
        main_->ItemClick(item);  // found again, not made twice
        int open = 0;
        for (TForm* f : TForm::Forms()) open += f->objectName() == form;
        EXPECT_EQ(open, 1);
        TForm* f = main_->FindChildForm(form);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->WindowState(), wsMaximized);
    }
    for (const char* form : {"RETAILFORM", "SRETAIL"})
        if (TForm* f = main_->FindChildForm(form)) f->Close();  // on the sign-in tab: closes
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main_->FindChildForm("RETAILFORM"), nullptr);
}

}  // namespace
