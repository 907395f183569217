// The estimate sheet's form as a user drives it: the first category choice, goods clicked in and
// out, the goods window, saving over a file and loading a missing one, and the hand-overs to the
// quotation and sales slip forms.
#include <QApplication>
#include <QGridLayout>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "basicdata/tchcusfac1form.h"
#include "core/mainglobals.h"
#include "core/messageboxprompts.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/ui/formregistry.h"
#include "printedpages.h"
#include "programcontextfixture.h"
#include "sales/aprform.h"
#include "sales/outdataform.h"
#include "sales/quoteform.h"
#include "sales/salesforms.h"
#include "salesslipfixture.h"

namespace {

class EstimateForm : public AsProgramContext<SalesSlipFixture, true> {
  protected:
    void SetUp() override {
        AsProgramContext::SetUp();
        exec("INSERT INTO PHRASE01 (TYPEA, TypeID) VALUES ('五金', 1), ('禮品', 2)");
        exec("UPDATE GOODS SET TypeID = 1 WHERE GOODSID IN (10, 11)");
        savedFolder_ = TDatabase::WorkFolder();
        TDatabase::SetWorkFolder(dir_.path());
        RegisterSalesForms();
    }
    void TearDown() override {
        for (const char* name : {"APRForm", "QUOTEFORM", "OUTDATAFORM", "STForm"})
            if (TForm* f = TForm::FindForm(QString::fromUtf8(name))) f->Free();
        TDatabase::SetWorkFolder(savedFolder_);
        AsProgramContext::TearDown();
    }
    // The form made as the menu makes it, the category choice answered by `choices` in turn, the
    // customer picker its opening shows answered with `customer` (none: closed unchosen).
    TAPRForm* open(std::vector<QStringList> choices, const QString& customer = QString()) {
        pickerShown_ = false;
        QTimer::singleShot(0, [this, customer] {
            auto* picker = qobject_cast<TCHCUSFAC1FORM*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            pickerShown_ = true;
            if (customer.isEmpty()) {
                picker->Close();
                return;
            }
            picker->EditW1->setText(customer);
            picker->SearchClick();
            picker->Choose();
        });
        auto* form = new TAPRForm;
        form->AskCategories = [this, choices](const QStringList&, const QStringList& others,
                                              bool& ok) {
            offered_ = others;
            ok = asked_ < static_cast<int>(choices.size());
            return ok ? choices[static_cast<size_t>(asked_++)] : QStringList();
        };
        form->DoCreate();
        form->Show();
        return form;
    }
    QString cell(TAPRForm* f, int row, int col) {
        QTableWidgetItem* item = f->sgSheet->item(row, col);
        return item ? item->text() : QString();
    }
    bool told(const QString& text) const { return boxes_->Texts().contains(text); }

    QTemporaryDir dir_;
    QString savedFolder_;
    QStringList offered_;
    int asked_ = 0;
    bool pickerShown_ = false;
};

// Opening asks for the customer at once; the price kinds are radio buttons in two columns.
TEST_F(EstimateForm, OpeningAsksForTheCustomerAndOffersTheKindsSideBySide) {
    TAPRForm* f = open({{"五金"}}, "C001");
    EXPECT_TRUE(pickerShown_);

    const QList<QRadioButton*> kinds = f->rgKind->findChildren<QRadioButton*>();
    ASSERT_EQ(kinds.size(), 4);
    QStringList names;
    for (QRadioButton* k : kinds) names << k->text();
    EXPECT_EQ(names, QStringList({"零售價", "會員價", "批發價", "歷史價"}));
    EXPECT_TRUE(kinds[0]->isChecked());
    // Two columns: the first two side by side, the next two under them.
    auto* grid = qobject_cast<QGridLayout*>(f->rgKind->layout());
    ASSERT_NE(grid, nullptr);
    for (int k = 0; k < 4; ++k) {
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(kinds[k]), &row, &column, &rows, &columns);
        EXPECT_EQ(std::pair(row, column), std::pair(k / 2, k % 2)) << k;
    }
    kinds[2]->click();
    EXPECT_EQ(cell(f, 0, 3), "批發價");
    EXPECT_EQ(cell(f, 1, 3), "批發價合計：0");

    // "新增單據" asks again; a picker closed unchosen leaves no customer.
    QTimer::singleShot(0, [] {
        if (auto* p = qobject_cast<TForm*>(QApplication::activeModalWidget())) p->Close();
    });
    f->btnNew->click();
    EXPECT_EQ(f->edtCusNo->text(), "");
}

TEST_F(EstimateForm, GoodsAreClickedInByCategoryAndKeptInFiles) {
    TAPRForm* f = open({{}, {"五金"}});
    EXPECT_TRUE(told("您沒選擇觀看的類別!!!"));  // the empty choice is asked again
    EXPECT_EQ(asked_, 2);
    EXPECT_EQ(offered_, QStringList({"五金", "禮品"}));
    EXPECT_EQ(QFileInfo(dir_.filePath("goodStype.ini")).size(), 24);
    ASSERT_EQ(f->sgType->rowCount(), 1);
    EXPECT_EQ(f->sgType->item(0, 0)->text(), "五金");
    EXPECT_EQ(cell(f, 1, 3), "零售價合計：0");

    f->CategoryClicked(0);
    ASSERT_EQ(f->sgGoods->rowCount(), 2);
    const int g11 = f->sgGoods->item(0, 1)->text() == "螺絲" ? 0 : 1;
    for (int i = 0; i < 3; ++i) f->GoodsDblClick(g11, 1);
    f->GoodsDblClick(g11, 0);  // the 規格 column shows the goods window, adds nothing
    auto* st = qobject_cast<TSTForm*>(TForm::FindForm("STForm"));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->lblNo->text(), "產品編號：G11");
    ASSERT_EQ(f->sgSheet->rowCount(), 3);
    EXPECT_EQ(cell(f, 1, 2), "3");
    EXPECT_EQ(cell(f, 2, 3), "零售價合計：30");
    f->rgKind->findChildren<QRadioButton*>()[1]->click();
    EXPECT_EQ(cell(f, 0, 3), "會員價");
    EXPECT_EQ(cell(f, 2, 3), "會員價合計：27");
    f->GoodsDblClick(1 - g11, 1);

    const QString path = dir_.filePath("a.god");
    f->AskSavePath = [&](const QString&) { return path; };
    f->btnSaveClick();
    EXPECT_EQ(QFileInfo(path).size(), 234);
    f->SheetDblClick(2);  // the second row goes
    boxes_->Answer(IDNO);
    f->btnSaveClick();
    EXPECT_TRUE(told("檔案已經存在,\r\n確定要覆蓋嗎?"));
    EXPECT_EQ(QFileInfo(path).size(), 234);

    f->AskOpenPath = [&](const QString&) { return dir_.filePath("none.god"); };
    f->btnLoadClick();
    EXPECT_TRUE(told("檔案不存在!!!!!"));
    f->AskOpenPath = [&](const QString&) { return path; };
    f->btnLoadClick();
    EXPECT_EQ(f->sgSheet->rowCount(), 4);
    EXPECT_EQ(cell(f, 1, 3), "9");  // loaded with the current kind

    f->ToggleCost();
    EXPECT_EQ(f->sgSheet->columnCount(), 6);
    EXPECT_FALSE(f->sgGoods->isVisible());
    f->ToggleHandOver();  // leaves the cost view, shows the hand-over buttons
    EXPECT_EQ(f->sgSheet->columnCount(), 4);
    EXPECT_TRUE(f->btnToQuote->isVisible());

    // A second opening reads the categories from the file and asks nothing.
    f->Free();
    asked_ = 0;
    TAPRForm* again = open({});
    EXPECT_EQ(asked_, 0);
    EXPECT_EQ(again->sgType->rowCount(), 1);
}

// The cost view's sums of seven digits (rounded as quantities are) show whole, not as 1.2e+06.
TEST_F(EstimateForm, TheCostViewsSumsShowEveryDigit) {
    exec("UPDATE GOODS SET GOODSCOST = 400000.25 WHERE GOODSID = 11");
    TAPRForm* f = open({{"五金"}});
    f->CategoryClicked(0);
    const int g11 = f->sgGoods->item(0, 1)->text() == "螺絲" ? 0 : 1;
    for (int i = 0; i < 3; ++i) f->GoodsDblClick(g11, 1);
    f->ToggleCost();
    ASSERT_EQ(f->sgSheet->rowCount(), 3);
    EXPECT_EQ(cell(f, 2, 4), "合計：1200001");
    EXPECT_EQ(cell(f, 2, 5), "合計：-1199971");
}

// "報表列印" prints the sheet as shown: the heads, one row a goods and the total in the price
// column under the current kind's name.
TEST_F(EstimateForm, ThePrintShowsTheSheetWithItsTotal) {
    TAPRForm* f = open({{"五金"}});
    EXPECT_TRUE(f->btnPrint->isEnabled());
    f->CategoryClicked(0);
    const int g11 = f->sgGoods->item(0, 1)->text() == "螺絲" ? 0 : 1;
    for (int i = 0; i < 2; ++i) f->GoodsDblClick(g11, 1);
    f->rgKind->findChildren<QRadioButton*>()[1]->click();
    f->edtValid->setText("114/12/31");
    std::vector<PrintedPage> pages;
    TAPRForm::PreviewHook = [&](ReportDocument& d) { pages = Pages(d, LineBands::AlsoDetail); };
    f->btnPrint->click();
    TAPRForm::PreviewHook = nullptr;
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines, 2);  // the goods row and the total row
    const QStringList& t = pages[0].texts;
    for (const char* expected : {"估價單", "有效日期：114/12/31", "產品編號", "產品名稱", "數量",
                                 "會員價", "G11", "螺絲", "2", "會員價合計：18"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                             << t.join('|').toStdString();
}

TEST_F(EstimateForm, TheEstimateIsHandedOverToAQuotationAndASalesSlip) {
    TAPRForm* f = open({{"五金"}});
    f->CategoryClicked(0);
    const int g11 = f->sgGoods->item(0, 1)->text() == "螺絲" ? 0 : 1;  // stocked in warehouse 1
    f->GoodsDblClick(g11, 1);
    f->GoodsDblClick(g11, 1);
    f->btnToSlipClick();
    EXPECT_TRUE(told("沒有選擇客戶!!!!"));
    f->btnToQuoteClick();
    EXPECT_EQ(count("QUOTE"), 0);

    f->Sheet().CustomerId = "201";
    f->Sheet().CustomerNo = "C001";
    f->memRemark->setPlainText("急件");
    try {
        f->btnToQuoteClick();
    } catch (...) {
        ADD_FAILURE() << boxes_->Texts().join("|").toStdString();
    }
    auto* quote = qobject_cast<TQUOTEFORM*>(TForm::FindForm("QUOTEFORM"));
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(quote->Table1().FieldValue("NOTE").toString(), "急件");
    EXPECT_EQ(quote->Table1().FieldValue("QUOTENO").toString(), f->edtNo->text());
    EXPECT_EQ(quote->Table2().RecordCount(), 1);
    EXPECT_EQ(quote->Table2().FieldValue("TMP_QTYU").toDouble(), 2);

    boxes_->Answer(IDYES);  // a short stock, if any, is accepted
    try {
        f->btnToSlipClick();
    } catch (...) {
        ADD_FAILURE() << boxes_->Texts().join("|").toStdString();
    }
    auto* slip = qobject_cast<TOUTDATAFORM*>(TForm::FindForm("OUTDATAFORM"));
    ASSERT_NE(slip, nullptr);
    EXPECT_TRUE(slip->Rules().HeaderEditing());
    EXPECT_EQ(slip->Table1().FieldValue("CUSFACNO").toString(), "C001");
    EXPECT_EQ(slip->Table2().RecordCount(), 1);
    EXPECT_EQ(slip->Table2().FieldValue("QTY").toDouble(), 2);
}

}  // namespace
