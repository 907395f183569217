// The conditional customer and vendor list form driven as a user drives it, and the menu items
// that open it and the label form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "mainformfixture.h"
#include "partnersfixture.h"
#include "platform/report/reportdocument.h"
#include "platform/report/textexporter.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "printing/partnerlists/custprint.h"
#include "printing/partnerlists/duallist.h"
#include "printing/partnerlists/printcolumns.h"
#include "printing/printingforms.h"
#include "reports/sheetoutput.h"

namespace {

using PartnerMenu = MainFormFixture;

// The menu items open them as every list form (the stock lists' menu test); closing frees them.
TEST_F(PartnerMenu, ClosingTheLabelAndListFormsFreesThem) {
    // The printing forms are registered before the main form is created and its items are clicked.
    RegisterPrintingForms();
    // The main form must exist before any item is clicked, so a failed create stops the test here.
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    // Each menu item is paired with the name of the form it opens.
    for (const auto& [item, name] :
         {std::pair{"miFacCusLabel", "QPA3FORM"}, {"PrintShare", "CustPrint"}}) {
        SCOPED_TRACE(item);
        main_->ItemClick(item);
        TForm* form = main_->FindChildForm(name);
        ASSERT_NE(form, nullptr);
        form->Close();
        // Events are processed first, and then the deferred deletions are sent explicitly.
        // processEvents does not carry out deferred deletions outside a running event loop, so
        // without the second call the form would still exist.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The static lookup finds nothing only after the form has really been destroyed.
        EXPECT_EQ(TForm::FindForm(name), nullptr);
    }
}

class ListForm : public PartnersFixture {
  protected:
    void SetUp() override {
        PartnersFixture::SetUp();
        // Each report that is previewed is captured as text, so the printing tests can read
        // previews_ instead of showing a window.
        SheetOutput::PreviewHook = [this](ReportDocument& d) {
            previews_ << TextExporter::toText(d);
        };
    }
    void TearDown() override {
        // The hook captures this, so it is cleared before the fixture goes away.
        SheetOutput::PreviewHook = nullptr;
        PartnersFixture::TearDown();
    }
    // Returns the CUSFACNO column of the form's rows in grid order.
    QStringList listed(const TCustPrint& form) {
        QStringList out;
        for (int r = 0; r < form.Rows().size(); ++r) out << form.Rows().text(r, "CUSFACNO");
        return out;
    }
    // Selecting the entries alone moves nothing; add moves the selection into the chosen side.
    static void choose(DualList* list, const QStringList& entries) {
        list->select(entries);
        list->add();
    }
    QStringList previews_;
};

TEST_F(ListForm, CompositeConditionsJoinWithOrThenWithAnd) {
    ScriptedMessageBoxes boxes;
    TCustPrint form;
    // A new form lists all five partners before any condition is set.
    EXPECT_EQ(listed(form), (QStringList{"C001", "C002", "C003", "F001", "F002"}));
    EXPECT_FALSE(form.QueryButton->isEnabled());
    EXPECT_FALSE(form.CompositeButton->isEnabled());

    // Checking composite turns off the number mode and the column choice, because the modes
    // exclude each other.
    form.CompositeCheck->click();
    EXPECT_FALSE(form.NumberCheck->isEnabled());
    EXPECT_FALSE(form.ColumnsButton->isEnabled());
    form.CompositeButton->click();
    EXPECT_FALSE(form.Pages->isHidden());
    EXPECT_FALSE(form.OperatorCheck->isHidden());
    // The pages open on the area picker, with the first tab hidden.
    EXPECT_EQ(form.Pages->currentWidget(), form.AreaPick);
    EXPECT_FALSE(form.Pages->isTabVisible(0));
    choose(form.AreaPick, {"A", "B"});
    choose(form.SalesPick, {QStringLiteral("李業務")});
    // Confirming closes the pages, writes the choices into the boxes joined with ", ", clears the
    // composite check and enables the query.
    form.ConfirmButton->click();
    EXPECT_TRUE(form.Pages->isHidden());
    EXPECT_EQ(form.AreaBox->text(), "A, B");
    EXPECT_EQ(form.SalesBox->text(), QStringLiteral("李業務"));
    EXPECT_FALSE(form.CompositeCheck->isChecked());
    EXPECT_FALSE(form.CompositeButton->isEnabled());
    ASSERT_TRUE(form.QueryButton->isEnabled());
    form.QueryButton->click();
    // Under OR, F001 is listed through its salesperson 李業務 even though its area is O'Hare.
    EXPECT_EQ(listed(form), (QStringList{"C001", "C002", "C003", "F001", "F002"}));

    // Under AND, every chosen value becomes its own condition, and no partner is in both area A
    // and area B.
    form.OperatorCheck->click();
    EXPECT_EQ(form.OperatorCheck->text(), QStringLiteral("條件使用（且）"));
    form.QueryButton->click();
    EXPECT_TRUE(listed(form).isEmpty());
    EXPECT_EQ(form.Grid->rowCount(), 0);

    // 清除所有條件 lists everyone again; the stopped flag alone lists exactly the stopped.
    form.ClearButton->click();
    // Clearing also runs the query again, which refills the grid with all five partners.
    EXPECT_TRUE(form.AreaBox->text().isEmpty());
    EXPECT_EQ(form.Grid->rowCount(), 5);
    form.StoppedCheck->click();
    form.QueryButton->click();
    // F001's stop mark is null, so only the two marked True are listed.
    EXPECT_EQ(listed(form), (QStringList{"C002", "F002"}));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ListForm, ARangeChosenBackwardsIsPutInOrderAndPickedNumbersList) {
    TCustPrint form;
    // The number mode disables the composite check, just as the composite mode disables the number
    // check.
    form.NumberCheck->click();
    EXPECT_FALSE(form.CompositeCheck->isEnabled());
    form.NumberButton->click();
    // Customers are chosen here: the vendors F001 and F002 are offered in none of the lists.
    auto numbers = [](const QListWidget* list) {
        QStringList out;
        // Each list entry shows a number followed by a name; NumberOfEntry keeps only the number.
        for (int i = 0; i < list->count(); ++i) out << NumberOfEntry(list->item(i)->text());
        return out;
    };
    const QStringList customers = {"C001", "C002", "C003"};
    EXPECT_EQ(numbers(form.FromList), customers);
    EXPECT_EQ(numbers(form.ToList), customers);
    EXPECT_EQ(numbers(form.NumberPick->Available), customers);
    EXPECT_FALSE(form.PreviewButton->isEnabled());
    // The chosen range runs backwards, from C003 down to C002.
    form.FromList->setCurrentRow(2);  // C003
    form.ToList->setCurrentRow(1);    // C002
    form.ConfirmButton->click();
    // Confirming puts the two ends in order.
    EXPECT_EQ(form.RangeFromBox->text(), "C002");
    EXPECT_EQ(form.RangeToBox->text(), "C003");
    form.QueryButton->click();
    EXPECT_EQ(listed(form), (QStringList{"C002", "C003"}));  // C003 though its salesperson is gone

    // Opened again, the earlier range is dropped; picked numbers go when no range is chosen.
    form.NumberCheck->click();
    form.NumberButton->click();
    EXPECT_TRUE(form.RangeFromBox->text().isEmpty());
    form.MultiCheck->click();
    // C002 is picked before C001, yet the box lists them in number order.
    choose(form.NumberPick, {form.FromList->item(1)->text(), form.FromList->item(0)->text()});
    form.ConfirmButton->click();
    EXPECT_EQ(form.NumbersBox->text(), "C001, C002");
    form.QueryButton->click();
    EXPECT_EQ(listed(form), (QStringList{"C001", "C002"}));

    // The "..." pressed again closes the pages and drops the choice.
    form.NumberCheck->click();
    form.NumberButton->click();
    // The second press acts as a cancel rather than reopening the pages.
    form.NumberButton->click();
    EXPECT_TRUE(form.Pages->isHidden());
    EXPECT_FALSE(form.NumberCheck->isChecked());
}

TEST_F(ListForm, PrintColumnsAreChosenUpToNineAndKeptOnlyWhenConfirmed) {
    ScriptedMessageBoxes boxes;
    const QString file = PrintColumnsFileName();
    {
        // Constructing the first form writes the default column file with columns 0, 1 and 2.
        TCustPrint first;
        EXPECT_EQ(ReadPrintColumns(file), (std::vector<int>{0, 1, 2}));
    }
    TCustPrint form;
    // Printing goes through the preview hook. The default columns show the number heading, the
    // company and the responsible person, whose value is 負責 followed by the partner's id.
    form.PrintButton->click();
    ASSERT_EQ(previews_.size(), 1);
    EXPECT_TRUE(previews_[0].contains(QStringLiteral("客戶編號")));
    EXPECT_TRUE(previews_[0].contains(QStringLiteral("大華公司")));
    EXPECT_TRUE(previews_[0].contains(QStringLiteral("負責1")));

    // While columns are being chosen, the button becomes the confirmation and the number mode is
    // locked.
    form.ColumnsButton->click();
    EXPECT_EQ(form.ColumnsButton->text(), QStringLiteral("選擇確認"));
    EXPECT_FALSE(form.NumberCheck->isEnabled());
    ASSERT_EQ(form.ColumnPick->Chosen->count(), 3);
    // Seven more would make ten.
    QStringList seven;
    // Three columns already chosen plus these seven would make ten, one more than the limit of
    // nine.
    for (int i : {3, 4, 5, 7, 8, 10, 11}) seven << PartnerColumnEntry(i);
    choose(form.ColumnPick, seven);
    EXPECT_EQ(boxes.Texts(), QStringList{kTooManyColumns});
    // A refused add leaves the chosen list unchanged.
    EXPECT_EQ(form.ColumnPick->Chosen->count(), 3);
    // Six more make nine; the file stays as it was until the choice is confirmed.
    seven.removeLast();
    choose(form.ColumnPick, seven);
    EXPECT_EQ(form.ColumnPick->Chosen->count(), 9);
    form.ColumnPick->Chosen->clearSelection();
    form.ColumnPick->Chosen->item(2)->setSelected(true);  // 負責人 back
    form.ColumnPick->remove();
    // Column 2 has been removed, leaving eight, but the file still holds the old choice.
    EXPECT_EQ(ReadPrintColumns(file), (std::vector<int>{0, 1, 2}));
    form.ColumnsButton->click();
    // On confirmation the kept columns 0 and 1 are followed by the added ones in the order they
    // were added.
    EXPECT_EQ(ReadPrintColumns(file), (std::vector<int>{0, 1, 3, 4, 5, 7, 8, 10}));
    EXPECT_TRUE(form.NumberCheck->isEnabled());

    form.PrintButton->click();
    ASSERT_EQ(previews_.size(), 2);
    EXPECT_TRUE(previews_[1].contains(QStringLiteral("評價等級")));
    // With column 2 gone, the responsible person no longer prints.
    EXPECT_FALSE(previews_[1].contains(QStringLiteral("負責1")));

    // Without the file nothing prints.
    QFile::remove(file);
    // With the file gone, the preview produces nothing and the second message asks for columns.
    form.PreviewButton->click();
    EXPECT_EQ(previews_.size(), 2);
    EXPECT_EQ(boxes.Texts().value(1), QStringLiteral("上無列印欄位! 請選擇列印欄位"));
}

TEST_F(ListForm, ARefusedStatementIsToldAndLeavesTheGridEmpty) {
    ScriptedMessageBoxes boxes;
    TCustPrint form;
    ASSERT_EQ(form.Grid->rowCount(), 5);
    // The list statement reads SALES, so dropping that table makes the statement fail.
    exec("DROP TABLE SALES");
    // Clearing reruns the query; the failure is shown in a message box and the grid is emptied.
    form.ClearButton->click();
    EXPECT_EQ(boxes.Texts(),
              QStringList{QStringLiteral("查詢系統出現問題 !! 請重新執行系統或索引重建")});
    EXPECT_EQ(form.Grid->rowCount(), 0);
}

}  // namespace
