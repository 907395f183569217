// The packing and expired-documents items of a signed-in main window: enabled once their forms
// are registered; the packing dialog keeps the shared tables closed while it is open, refuses
// while another window is open, packs otherwise (on a server: says there is nothing to pack), and
// the shared tables work again afterwards.
#include <QCheckBox>
#include <QTimer>

#include "core/exitbtn.h"
#include "core/mainformfixture.h"
#include "core/yesbtn.h"
#include "maintenance/delform.h"
#include "maintenance/maintenanceforms.h"
#include "maintenance/n69update.h"
#include "platform/ui/scriptedmessageboxes.h"

namespace {

class PackingMenuTest : public MainFormFixture {
  protected:
    // Clicks 資料重整, ticks every group and packs; returns the texts shown inside.
    QStringList pack(bool* sharedClosed) {
        QStringList texts;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TN69UPDATE*>(TForm::FindForm("N69UPDATE"));
            if (!d) return;
            *sharedClosed = !data_->GOODS.Active() && !main_->Table1.Active();
            ScriptedMessageBoxes boxes({IDOK, IDOK});
            d->CheckBox6->click();
            d->YesBtn1->click();
            texts = boxes.Texts();
            EXPECT_TRUE(d->isVisible());
            d->ExitBtn1->click();
        });
        main_->ItemClick("miDataPack");
        return texts;
    }
};

TEST_F(PackingMenuTest, PackingClosesAndReopensTheSharedTablesAndRefusesBesideAnotherWindow) {
    RegisterMaintenanceForms();
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    EXPECT_TRUE(enabled("miDataPack"));
    EXPECT_TRUE(enabled("miPrevFormDelete"));

    // On a server there is nothing to pack: the dialog says so, before it looks at the windows.
    const auto after = [](const char* onFile) {
        return QStringList{
            "是否確定要重整 ?",
            StartFixture::onServer()
                ? QStringLiteral(
                      "這個資料庫在資料庫伺服器上，空間由伺服器自行整理，不需要重整資料表。")
                : QString(onFile)};
    };
    bool closed = false;
    EXPECT_EQ(pack(&closed), after("資料已重整完畢!"));
    EXPECT_TRUE(closed);
    ASSERT_TRUE(data_->GOODS.Active());
    EXPECT_TRUE(main_->Table1.Active());
    EXPECT_GT(count("PAPERKEY"), 0);

    main_->ItemClick("miPrevFormDelete");
    EXPECT_NE(TForm::FindForm("DELFORM"), nullptr);
    EXPECT_EQ(pack(&closed), after("請確認是否已將所有表單關閉..."));
    EXPECT_TRUE(data_->GOODS.Active());
}

}  // namespace
