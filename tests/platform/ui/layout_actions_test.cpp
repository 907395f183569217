// The form-layout store keeps grid columns and check states between runs; the standard actions
// act on the dataset of the focused control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "platform/db/dataset/field.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formlayoutstore.h"
#include "platform/ui/layouttable.h"
#include "platform/ui/standardactions.h"
#include "platform/ui/tform.h"
#include "uidbfixture.h"

namespace {

// A form with a grid, a check box and an edit whose settings are kept.
class StoredForm : public TForm {
  public:
    // The key list names settings by child object name and property; no child of this form is
    // named Missing, so that key has no widget behind it.
    explicit StoredForm(TDataSource* source)
        : store(this, {"DBGRIDW3.Columns", "CheckBox1.Checked", "EditW1.Text", "Missing.Text"}) {
        setObjectName("TESTLAYOUTFORM");
        auto* layout = new QVBoxLayout(this);
        grid = new DBGrid(this);
        grid->setObjectName("DBGRIDW3");
        grid->SetDataSource(source);
        grid->AddColumn("GOODSID", "編號", 50);
        grid->AddColumn("GOODSNAME", "名稱", 120);
        check = new QCheckBox(this);
        check->setObjectName("CheckBox1");
        edit = new QLineEdit(this);
        edit->setObjectName("EditW1");
        layout->addWidget(grid);
        layout->addWidget(check);
        layout->addWidget(edit);
        // caFree lets close() free the form, which is why the first test flushes deferred deletes
        // rather than deleting it itself.
        OnClose = [](TCloseAction& a) { a = caFree; };
        // Attach comes last, once every child named in the key list has been created and given its
        // object name.
        store.Attach();
    }
    FormLayoutStore store;
    DBGrid* grid;
    QCheckBox* check;
    QLineEdit* edit;
};

class LayoutTest : public UiDbFixture {
  protected:
    void SetUp() override {
        UiDbFixture::SetUp();
        // Settings go to a file under the fixture's temporary directory, so each test starts with
        // no saved layout from elsewhere.
        FormLayoutStore::SetFileName(tmp.path() + "/Zelvar.INI");
        table->Open();
    }
    void TearDown() override {
        // The file name is cleared before the fixture tears down, so no later store keeps pointing
        // into this test's directory.
        FormLayoutStore::SetFileName(QString());
        UiDbFixture::TearDown();
    }
};

TEST_F(LayoutTest, SettingsSurviveClosingAndReopeningTheForm) {
    auto* form = new StoredForm(source.get());
    form->show();
    // The column width, check state and text are all changed while the form is shown, so closing
    // it has non-default values to keep.
    form->grid->setColumnWidth(1, 200);
    form->check->setChecked(true);
    form->edit->setText("080/01/01");
    form->close();
    // Runs the deletion that caFree scheduled, so the first form is gone before the second one
    // reads the settings.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* again = new StoredForm(source.get());
    EXPECT_FALSE(again->check->isChecked());  // restored on the first show
    again->show();
    EXPECT_TRUE(again->check->isChecked());
    EXPECT_EQ(again->edit->text(), "080/01/01");
    EXPECT_EQ(again->grid->columnWidth(1), 200);
    delete again;

    // With the saved settings removed, a new form shows the constructor's own values: column 1 at
    // 120 and the box unchecked.
    FormLayoutStore::DeleteFile();
    StoredForm fresh(source.get());
    fresh.show();
    EXPECT_FALSE(fresh.check->isChecked());
    EXPECT_EQ(fresh.grid->columnWidth(1), 120);
}

TEST_F(LayoutTest, DatasetActionsFollowTheFocusedControl) {
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new DBEdit(&form);
    auto* plain = new QLineEdit(&form);
    layout->addWidget(edit);
    layout->addWidget(plain);
    edit->SetDataSource(source.get());
    edit->SetDataField("GOODSNAME");
    StandardActions actions(&form);
    form.show();
    QApplication::setActiveWindow(&form);

    plain->setFocus();
    // A plain line edit has no data source, so no dataset is targeted and the navigation actions
    // are disabled.
    EXPECT_EQ(actions.TargetDataSet(), nullptr);
    actions.Update();
    EXPECT_FALSE(actions.DataNext->isEnabled());

    edit->setFocus();
    // The bound edit resolves through its data source to the fixture's table.
    EXPECT_EQ(actions.TargetDataSet(), table.get());
    actions.Update();
    EXPECT_TRUE(actions.DataNext->isEnabled());
    // Post stays disabled while the record is only being browsed.
    EXPECT_FALSE(actions.DataPost->isEnabled());
    actions.DataLast->trigger();
    // The last of the three records has GOODSID 3, and Next is then disabled because there is no
    // record after it.
    EXPECT_EQ(table->FieldByName("GOODSID")->AsInteger(), 3);
    EXPECT_FALSE(actions.DataNext->isEnabled());

    // Paste into a bound edit starts the edit of the record.
    QApplication::clipboard()->setText("量角器");
    // Selecting everything first makes the paste replace the whole name instead of inserting into
    // it.
    edit->selectAll();
    actions.EditPaste->trigger();
    EXPECT_EQ(table->State(), dsEdit);
    actions.Update();  // as a menu does when it opens
    EXPECT_TRUE(actions.DataPost->isEnabled());
    actions.DataPost->trigger();
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID=3").toString(), "量角器");
}

// A caption's "&" is the Alt key of its control: the label hides it and the key moves the focus.
TEST(LayoutTable, ACaptionsMnemonicLeadsToItsControl) {
    TForm form;
    auto* panel = new LayoutPanel({{"統一編號(&U)", LayoutControl::Edit, "UNIFORM"},
                                   {"稅率(&R)", LayoutControl::Combo, "TAX", 1, {"0", "5"}},
                                   {"日期", LayoutControl::DateRange, "DATE"}},
                                  2, &form);
    (new QVBoxLayout(&form))->addWidget(panel);
    form.show();
    QApplication::setActiveWindow(&form);
    // The Alt keys below are only delivered once the window is really active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (const auto& [field, key] :
         {std::pair{"UNIFORM", Qt::Key_U}, std::pair{"TAX", Qt::Key_R}}) {
        QLabel* caption = nullptr;
        // The caption whose buddy is the field's control is the one whose mnemonic moves the focus
        // there.
        for (QLabel* l : panel->findChildren<QLabel*>())
            if (l->buddy() == panel->control(field)) caption = l;
        ASSERT_NE(caption, nullptr) << field;
        // Focus starts on the date range each time, so landing on the field's control can only
        // come from the Alt key.
        panel->control("DATE")->setFocus();
        QTest::keyClick(&form, key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), panel->control(field)) << field;
    }
}

}  // namespace
