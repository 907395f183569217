// The partner form in its four modes as a user drives it, the vendor side of the same form, the
// partner pickers and the credit-use window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "basicdata/basicdataforms.h"
#include "basicdata/chgoodsform.h"
#include "basicdata/codetableform.h"
#include "basicdata/cusamtform.h"
#include "basicdata/cusfacform.h"
#include "basicdata/goodsform.h"
#include "basicdata/partnerforms.h"
#include "basicdata/phraseform.h"
#include "basicdata/tchcusfac1form.h"
#include "basicdata/tcusfac1form.h"
#include "basicdata/tgoodsgform.h"
#include "basicdata/tgoodssform.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/editw.h"
#include "core/menumap.h"
#include "partnerfixture.h"
#include "platform/db/aliasconfig.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"

namespace {

class PartnerFormTest : public PartnerFixture {
  protected:
    void SetUp() override {
        PartnerFixture::SetUp();
        partner(1, "C001", "甲商行");
        partner(2, "C002", "大華文具");
        partner(3, "F001", "供應商");
        partner(4, "C003", "停用客", "True");
    }
    template <class T>
    T* open() {
        T* form = CreateForm<T>();
        form->show();
        // Widgets laid out in a shown form appear once the events are processed.
        QCoreApplication::processEvents();
        return form;
    }
    static void click(TCUSFACFORM* form, const char* action) {
        QAction* a = form->Action(QString::fromLatin1(action));
        ASSERT_TRUE(a) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    static bool enabled(TCUSFACFORM* form, const char* action) {
        return form->Action(QString::fromLatin1(action))->isEnabled();
    }
};

TEST_F(PartnerFormTest, CustomerFormBrowsesEditsAddsAndQueries) {
    auto* form = open<TCUSFACFORM>();
    // Browsing: the customers that are not stopped, the boxes showing the list's row read-only.
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Browsing);
    EXPECT_EQ(form->CountLabel->text(), "筆數：2");
    EXPECT_EQ(form->DataBox("CUSFACNO")->text(), "C001");
    EXPECT_TRUE(form->DataBox("CORP")->ReadOnly());
    EXPECT_TRUE(enabled(form, "AddBtn"));
    EXPECT_FALSE(enabled(form, "nbPost"));
    EXPECT_FALSE(enabled(form, "PasteBtn"));

    // Query mode: a condition box over the data box; running lists the matching rows.
    click(form, "QueryBtn");
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Querying);
    EXPECT_TRUE(form->ConditionBox("CORP")->isVisible());
    EXPECT_FALSE(enabled(form, "AddBtn"));
    form->ConditionBox("CORP")->setText("大華");
    click(form, "RunBtn");
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Browsing);
    EXPECT_EQ(form->CountLabel->text(), "查詢筆數：1");
    EXPECT_EQ(form->Query1.RecordCount(), 1);
    EXPECT_FALSE(form->ConditionBox("CORP")->isVisible());
    click(form, "QueryBtn");
    click(form, "ClearBtn");
    EXPECT_TRUE(form->ConditionBox("CORP")->text().isEmpty());
    QTest::keyClicks(form->ConditionBox("SALESID"), "x1");
    click(form, "RunBtn");
    EXPECT_EQ(boxes_->Texts(), QStringList({"填入資料格式不符 系統發生錯誤 !"}));
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Querying);
    form->ConditionBox("SALESID")->clear();
    click(form, "RunBtn");
    EXPECT_EQ(form->CountLabel->text(), "查詢筆數：2");

    // Editing: the boxes switch to the table; the number stays read-only.
    form->Query1.Locate("CUSFACNO", "C002");
    click(form, "EditBtn");
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Editing);
    EXPECT_EQ(form->DataSource1.DataSet(), &form->Table1);
    EXPECT_FALSE(form->DataBox("CORP")->ReadOnly());
    EXPECT_TRUE(form->DataBox("CUSFACNO")->ReadOnly());
    EXPECT_FALSE(form->ListGrid->isEnabled());
    form->Table1.FieldByName("CORP")->SetAsString("大華文具行");
    click(form, "nbPost");
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Browsing);
    EXPECT_EQ(form->CountLabel->text(), "筆數：2");
    EXPECT_EQ(form->Query1.FieldByName("CORP")->AsString(), "大華文具行");
    EXPECT_TRUE(form->ListGrid->isEnabled());

    // Adding: "C" preset, a refused save stays in adding, a good one lands in the list.
    boxes_->Clear();
    click(form, "AddBtn");
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Adding);
    EXPECT_TRUE(enabled(form, "PasteBtn"));
    EXPECT_FALSE(form->DataBox("CUSFACNO")->ReadOnly());
    EXPECT_EQ(form->DataBox("CUSFACNO")->text(), "C");
    form->Table1.FieldByName("CUSFACNO")->SetAsString("C009");
    click(form, "nbPost");
    EXPECT_EQ(boxes_->Texts(), QStringList({"負責業務未輸入, 請點選一個負責業務!!!"}));
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Adding);
    form->Table1.FieldByName("SALESID")->SetValue(1);
    click(form, "nbPost");
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Browsing);
    EXPECT_EQ(form->CountLabel->text(), "筆數：3");
    EXPECT_EQ(form->Query1.FieldByName("CUSFACNO")->AsString(), "C009");
    EXPECT_EQ(form->Query1.FieldByName("CUSFACID")->AsInteger(), 5);

    // Copy, then paste on a new row: the copied number is a duplicate.
    boxes_->Clear();
    click(form, "CopyBtn");
    click(form, "AddBtn");
    click(form, "PasteBtn");
    click(form, "nbPost");
    EXPECT_EQ(boxes_->Texts(), QStringList({"客戶編號 C009 資料已經重複!"}));
    click(form, "nbCancel");
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Browsing);
    EXPECT_EQ(count("CUSFAC"), 5);

    // Text export of the list.
    form->ExportClick("客戶資料.txt");
    EXPECT_TRUE(QFile::exists("客戶資料.txt"));

    // Delete: No keeps the row, Yes removes it.
    boxes_->Clear();
    form->Query1.Locate("CUSFACNO", "C009");
    boxes_->Answer(IDNO);
    click(form, "DeleteBtn");
    EXPECT_EQ(count("CUSFAC"), 5);
    boxes_->Answer(IDYES);
    click(form, "DeleteBtn");
    EXPECT_EQ(count("CUSFAC"), 4);
    EXPECT_EQ(form->CountLabel->text(), "筆數：2");
    form->Free();
}

// A date typed over the one shown (Home, then the digits) is checked as the box is left: one that
// is none is refused by the box's caption, the box keeps the focus and the record its value.
// Number, Enter, name: Enter leaves the number box as it does on the goods form, so the name
// lands in the name box and not after the number.
TEST_F(PartnerFormTest, EnterMovesFromTheNumberToTheNextBox) {
    auto* form = open<TCUSFACFORM>();
    QApplication::setActiveWindow(form);
    click(form, "AddBtn");
    ASSERT_EQ(form->Mode(), TCUSFACFORM::Adding);
    DBEdit* number = form->DataBox("CUSFACNO");
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, "C009");
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), number);
    EXPECT_EQ(QApplication::focusWidget(), form->DataBox("CORP"));
    EXPECT_EQ(number->text(), "C009");
}

TEST_F(PartnerFormTest, TypedDatesAreCheckedBeforeTheyAreStored) {
    auto* form = open<TCUSFACFORM>();
    QApplication::setActiveWindow(form);
    click(form, "EditBtn");
    const struct {
        const char* field;
        const char* typed;
        const char* message;  // empty: taken
        QVariant stored;
    } cases[] = {
        {"BIRTHDAY", "1140230", "「生日」114/02/30是無效的民國日期", {}},
        {"BIRTHDAY", "1130229", "", "113/02/29"},
        {"BIRTHDAY", "0890228", "", "089/02/28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        boxes_->Clear();
        TField* f = form->Table1.FieldByName(c.field);
        const QVariant before = f->AsVariant();
        DBEdit* box = form->DataBox(c.field);
        box->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (!box->inputMask().isEmpty()) QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClicks(box, c.typed);
        form->DataBox("CORP")->setFocus();
        QCoreApplication::processEvents();
        if (*c.message) {
            EXPECT_EQ(boxes_->Texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(f->AsVariant(), before);
            EXPECT_TRUE(box->hasFocus());
        } else {
            EXPECT_EQ(boxes_->Count(), 0) << boxes_->Texts().join("|").toStdString();
            EXPECT_EQ(f->AsVariant(), c.stored);
        }
    }
    click(form, "nbCancel");
    form->Free();
}

TEST_F(PartnerFormTest, PartnerNamedOnASlipIsNotDeleted) {
    exec("INSERT INTO OUTDATA (OUTNO, CUSFACID) VALUES ('O1', 2)");
    exec("INSERT INTO CusGoods (CusfacID, SubNo, GoodsNo) VALUES (2, 1, 'A001')");
    auto* form = open<TCUSFACFORM>();
    ASSERT_TRUE(form->Query1.Locate("CUSFACNO", "C002"));
    boxes_->Answer(IDYES);
    click(form, "DeleteBtn");
    // The refusal only; no delete question, nothing removed.
    ASSERT_EQ(boxes_->Count(), 1);
    EXPECT_TRUE(boxes_->Texts().first().startsWith("此客戶或廠商己經存在於銷貨單"))
        << boxes_->Texts().first().toStdString();
    EXPECT_EQ(count("CUSFAC"), 4);
    EXPECT_EQ(count("CusGoods"), 1);
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Browsing);
    form->Free();
}

TEST_F(PartnerFormTest, CreditUseItemSitsWhereEachSideOffersIt) {
    // Customer: the page background, the advance-receipts account box and the used-credit
    // condition box; vendor: the page background only.
    auto* customers = open<TCUSFACFORM>();
    EXPECT_EQ(customers->DataBox("GETACCNO1")->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(customers->ConditionBox("NOWMONEY")->contextMenuPolicy(), Qt::CustomContextMenu);
    auto* vendors = open<TCUSFAC1FORM>();
    EXPECT_NE(vendors->DataBox("GETACCNO3")->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_NE(vendors->ConditionBox("NOWMONEY")->contextMenuPolicy(), Qt::CustomContextMenu);
    vendors->Free();
    customers->Free();
}

TEST_F(PartnerFormTest, VendorFormIsTheSameFormOnTheVendorSide) {
    auto* form = open<TCUSFAC1FORM>();
    EXPECT_EQ(form->Name(), "CUSFAC1FORM");
    EXPECT_EQ(form->Caption(), "廠商資料維護");
    EXPECT_EQ(form->CountLabel->text(), "筆數：1");
    EXPECT_EQ(form->PageControl1->count(), 4) << "no customer-goods page";
    EXPECT_EQ(form->DataBox("CUSFACNO")->text(), "F001");
    click(form, "AddBtn");
    EXPECT_EQ(form->Table1.FieldByName("CUSFACNO")->AsString(), "F");
    form->Table1.FieldByName("CUSFACNO")->SetAsString("C777");
    click(form, "nbPost");
    EXPECT_EQ(boxes_->Texts(), QStringList({"廠商編號 C777 第一個字元不為F!!"}));
    form->Table1.FieldByName("CUSFACNO")->SetAsString("F002");
    click(form, "nbPost");
    EXPECT_EQ(form->Mode(), TCUSFACFORM::Browsing);
    EXPECT_EQ(form->CountLabel->text(), "筆數：2");
    form->Free();
}

TEST_F(PartnerFormTest, CustomerGoodsFollowThePartnerShown) {
    exec("INSERT INTO CusGoods (CusfacID, SubNo, GoodsNo) VALUES (2, 1, 'A001')");
    auto* form = open<TCUSFACFORM>();
    EXPECT_EQ(form->CusGoods.RecordCount(), 0);
    form->Query1.Locate("CUSFACNO", "C002");
    EXPECT_EQ(form->CusGoods.RecordCount(), 1);
    form->CusGoods.Append();
    EXPECT_EQ(form->CusGoods.FieldByName("SubNo")->AsInteger(), 2);
    EXPECT_EQ(form->CusGoods.FieldByName("CusfacID")->AsInteger(), 2);
    form->CusGoods.Cancel();
    form->Free();
}

// Releases the mouse over the customer-goods cell of the field and answers the pop-up that opens:
// its item texts, after triggering the item that begins with the given text.
QStringList goodsMenu(TCUSFACFORM* form, const char* field, const QString& choose) {
    int column = -1;
    const auto& cols = form->GoodsGrid->Columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].FieldName == QString::fromLatin1(field)) column = int(i);
    if (column < 0) return {"no column"};
    // The menu runs its own loop; the answer polls for it until the click has returned.
    struct State {
        QStringList texts;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    auto answer = std::make_shared<std::function<void()>>();
    *answer = [state, choose, weak = std::weak_ptr<std::function<void()>>(answer)] {
        if (state->done) return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (auto again = weak.lock()) QTimer::singleShot(10, [again] { (*again)(); });
            return;
        }
        for (QAction* a : menu->actions()) state->texts << a->text();
        menu->close();
        for (QAction* a : menu->actions())
            if (a->text().startsWith(choose)) {
                a->trigger();
                break;
            }
    };
    QTimer::singleShot(0, [answer] { (*answer)(); });
    QWidget* viewport = form->GoodsGrid->viewport();
    const QPoint at(form->GoodsGrid->columnViewportPosition(column) + 4,
                    form->GoodsGrid->rowViewportPosition(0) + 4);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    state->done = true;
    return state->texts;
}

TEST_F(PartnerFormTest, CustomerGoodsOfferThePriceAndUnitMenus) {
    exec(
        "UPDATE GOODS SET PRICE3=10, PRICE3A=9, PRICE2=96, UNIT12=2, UNIT23=12, UNIT1='箱', "
        "UNIT2='盒', UNIT3='個' WHERE GOODSID=1");
    setting("OutPiKind", "1");
    auto* form = open<TCUSFACFORM>();
    ASSERT_TRUE(form->Query1.Locate("CUSFACNO", "C002"));
    form->PageControl1->setCurrentIndex(4);
    form->resize(1200, 700);
    QCoreApplication::processEvents();
    form->CusGoods.Append();
    form->GoodsRules()->OpenGoodsByNumber(form->GoodsQuery, "A001", 1);
    ASSERT_FALSE(form->GoodsQuery.IsEmpty());
    form->GoodsRules()->FillGoodsLine(form->GoodsQuery);
    form->CusGoods.Post();
    EXPECT_DOUBLE_EQ(form->CusGoods.FieldByName("PriceU")->AsFloat(), 10);
    QCoreApplication::processEvents();

    // "單價": the four suggestions with their amounts; the member price is taken.
    const QStringList prices = goodsMenu(form, "PriceU", "會員價");
    ASSERT_EQ(prices.size(), 4) << prices.join("|").toStdString();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(prices[i].startsWith(CusGoodsRules::SlotNames()[i]));
    EXPECT_EQ(prices[1], "零售價   " + FormatFloat(MoneyFmt, 10));
    EXPECT_DOUBLE_EQ(form->CusGoods.FieldByName("PriceU")->AsFloat(), 9);

    // "單位": the goods' three units; the medium unit refills the name and the price in it.
    EXPECT_EQ(goodsMenu(form, "Unit", "盒"), (QStringList{"箱", "盒", "個"}));
    EXPECT_EQ(form->CusGoods.FieldByName("UnitID")->AsInteger(), 2);
    EXPECT_EQ(form->CusGoods.FieldByName("Unit")->AsString(), "盒");
    EXPECT_DOUBLE_EQ(form->CusGoods.FieldByName("PriceU")->AsFloat(), 120);

    form->CusGoods.Post();

    // With a second row filled from other goods, the first row's menu shows its own prices.
    goods(30, "N30", "N");
    exec("INSERT INTO STOCK (STOREID, GOODSID) VALUES (1, 30)");
    exec("UPDATE GOODS SET PRICE3=50 WHERE GOODSID=30");
    form->CusGoods.Append();
    form->GoodsRules()->OpenGoodsByNumber(form->GoodsQuery, "N30", 1);
    form->GoodsRules()->FillGoodsLine(form->GoodsQuery);
    form->CusGoods.Post();
    form->CusGoods.First();
    QCoreApplication::processEvents();
    const QStringList first = goodsMenu(form, "PriceU", "零售價");
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[1], "零售價   " + FormatFloat(MoneyFmt, 120));
    EXPECT_DOUBLE_EQ(form->CusGoods.FieldByName("PriceU")->AsFloat(), 120);

    // Another column opens nothing.
    EXPECT_TRUE(goodsMenu(form, "Note", "x").isEmpty());
    if (form->CusGoods.State() != dsBrowse) form->CusGoods.Cancel();
    form->Free();
}

TEST_F(PartnerFormTest, PickerListsByItsStatementAndChoosesOnlyARow) {
    exec("UPDATE CUSFAC SET CUSFACNO='FC01', CORP='O''Neil 公司' WHERE CUSFACID=3");
    std::unique_ptr<TCHCUSFAC1FORM> picker(CreateForm<TCHCUSFAC1FORM>());
    picker->show();
    EXPECT_EQ(picker->Caption(), "客戶選擇");
    EXPECT_EQ(picker->EditW1->text(), "C");
    picker->Choose();
    EXPECT_FALSE(picker->Chosen) << "no row, nothing chosen";

    QTest::mouseClick(picker->SearchButton, Qt::LeftButton);
    QStringList numbers;
    for (picker->Query1.First(); !picker->Query1.Eof(); picker->Query1.Next())
        numbers << picker->Query1.FieldByName("CUSFACNO")->AsString();
    // Anywhere in the number; the stopped customer is left out.
    EXPECT_EQ(numbers, QStringList({"C001", "C002", "FC01"}));

    picker->EditW2->setText("O'Neil");
    picker->SearchClick();
    ASSERT_EQ(picker->Query1.RecordCount(), 1);
    picker->Choose();
    EXPECT_TRUE(picker->Chosen);
    EXPECT_EQ(picker->Query1.FieldByName("CUSFACID")->AsInteger(), 3);

    picker->ClearClick();
    for (QLineEdit* e : {picker->EditW1, picker->EditW2, picker->EditW3, picker->EditW4})
        EXPECT_TRUE(e->text().isEmpty());
}

// The partner pickers open in the number box; Enter in a filter box searches and, where one
// partner is found, chooses it and leaves the picker; several stay listed for a second Enter.
TEST_F(PartnerFormTest, EnterInAPickersFilterChoosesTheOnlyPartnerFound) {
    struct Case {
        const char* box;
        const char* typed;  // after what the box holds
        int enters;
        const char* chosen;
    };
    const Case cases[] = {
        {"EditW1", "002", 1, "C002"}, {"EditW2", "大華", 1, "C002"}, {"EditW1", "", 2, "C001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + c.typed);
        std::unique_ptr<TCHCUSFAC1FORM> picker(CreateForm<TCHCUSFAC1FORM>());
        int enters = 0;
        QTimer::singleShot(0, [&] {
            QApplication::setActiveWindow(picker.get());
            EXPECT_EQ(QApplication::focusWidget(), picker->EditW1);
            auto* box = picker->findChild<QLineEdit*>(c.box);
            box->setFocus();
            box->end(false);
            box->insert(QString::fromUtf8(c.typed));  // as typed, Chinese included
            for (; enters < 3 && picker->ModalResult() == mrNone; ++enters)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (picker->ModalResult() == mrNone) picker->SetModalResult(mrCancel);
        });
        picker->ShowModal();
        EXPECT_TRUE(picker->Chosen);
        EXPECT_EQ(enters, c.enters);
        EXPECT_EQ(picker->Query1.FieldByName("CUSFACNO")->AsString(), c.chosen);
    }
}

TEST_F(PartnerFormTest, VendorPickerIncludesStoppedWhenTheSettingSaysSo) {
    setting("STOPF", "Y");
    exec("UPDATE CUSFAC SET MARKSTOP='True' WHERE CUSFACID=3");
    std::unique_ptr<TCHCUSFACFORM> picker(CreateForm<TCHCUSFACFORM>());
    EXPECT_EQ(picker->Caption(), "廠商選擇");
    picker->SearchClick();
    EXPECT_EQ(picker->Query1.RecordCount(), 1);
    picker->ClearClick();
    picker->EditW1->setText("F");
    picker->SearchClick();
    EXPECT_EQ(picker->Query1.RecordCount(), 0);
}

TEST_F(PartnerFormTest, CreditUseWindowOfAPartnerWithoutDocuments) {
    std::unique_ptr<TCusAmtForm> detail(CreateForm<TCusAmtForm>());
    detail->AmtKind = 1;
    detail->AmtCusfacID = "2";
    detail->show();
    EXPECT_EQ(detail->Query1.RecordCount(), 0);
    EXPECT_EQ(detail->Label1->text(), "銷貨0－銷退0－應收收款0＋應收退款0＝目前額度0");
}

TEST_F(PartnerFormTest, GiftFormSumsTheCostAndStopsTheSale) {
    goods(10, "G10", "G", 0, "114/01/01", "114/12/31");
    goods(11, "S11", "S", 0, "114/01/01", "114/12/31");
    package10Contents();
    auto* gift = CreateForm<TGOODSGFORM>();
    EXPECT_EQ(gift->Name(), "GOODSGFORM");
    EXPECT_EQ(gift->PageControl1->count(), 3);
    ASSERT_EQ(gift->Table1.RecordCount(), 1) << "only the gift packages";
    EXPECT_EQ(gift->Giftbuy.RecordCount(), 1);
    gift->CostCalcClick();
    EXPECT_EQ(gift->Table1.State(), dsEdit) << "put into edit, not saved";
    EXPECT_DOUBLE_EQ(gift->Table1.FieldByName("GOODSCOST")->AsFloat(), 65);
    gift->Table1.Post();
    gift->StopSaleClick();
    EXPECT_EQ(gift->Table1.RecordCount(), 0);
    EXPECT_EQ(scalar("SELECT GOODSTYPE FROM GOODS WHERE GOODSID=10").toString(), "N");
    EXPECT_DOUBLE_EQ(scalar("SELECT GOODSCOST FROM GOODS WHERE GOODSID=10").toDouble(), 65);
    gift->Free();

    auto* sale = CreateForm<TGOODSSFORM>();
    EXPECT_EQ(sale->Name(), "GOODSSFORM");
    EXPECT_EQ(sale->PageControl1->count(), 2);
    EXPECT_EQ(sale->StopButton, nullptr);
    EXPECT_EQ(sale->Table1.FieldByName("GOODSNO")->AsString(), "S11");
    sale->Free();
}

// The package list of both package forms, shown at a maximised child's size, cuts none of its
// headings: every column is as wide as its heading needs in the header's own font.
TEST_F(PartnerFormTest, ThePackageListShowsItsHeadingsWhole) {
    goods(11, "S11", "S", 0, "114/01/01", "114/12/31");
    for (const bool gift : {false, true}) {
        SCOPED_TRACE(gift ? "贈品管理" : "特價管理");
        TGOODSGFORM* form = gift ? static_cast<TGOODSGFORM*>(open<TGOODSGFORM>())
                                 : static_cast<TGOODSGFORM*>(open<TGOODSSFORM>());
        form->resize(1280, 800);
        QCoreApplication::processEvents();
        QHeaderView* header = form->ListGrid->horizontalHeader();
        ASSERT_EQ(header->count(), 9);
        for (int i = 0; i < header->count(); ++i) {
            const QString title = form->ListGrid->model()->headerData(i, Qt::Horizontal).toString();
            SCOPED_TRACE(title.toStdString());
            // As the header draws it: the text within the section less its margins.
            const int room =
                header->sectionSize(i) - 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
            EXPECT_EQ(header->fontMetrics().elidedText(title, Qt::ElideRight, room), title);
            EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i));
        }
        form->Free();
    }
}

// A package's content line saves the goods whose number it shows: a full number typed over an
// earlier prefix and Enter fill the line from that number, not from the prefix's first match.
TEST_F(PartnerFormTest, APackageLineSavesTheGoodsWhoseNumberItShows) {
    goods(11, "S11", "S", 0, "114/01/01", "114/12/31");
    goods(21, "P001", "N", 10);
    goods(22, "P002", "N", 20);
    auto* sale = open<TGOODSSFORM>();
    QApplication::setActiveWindow(sale);
    sale->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    TDBGRIDW* grid = sale->ContentGrid;
    sale->Giftbuy.Append();
    sale->Giftbuy.FieldByName("GOODSNO")->SetAsString("P00");  // the earlier prefix, left typed

    int escaped = 0;
    QTimer escaper;
    QObject::connect(&escaper, &QTimer::timeout, [&] {
        QWidget* picker = QApplication::activeModalWidget();
        if (!picker || picker->objectName() != "CHGOODSFORM") return;
        ++escaped;
        QApplication::setActiveWindow(picker);
        QWidget* at = picker->focusWidget() ? picker->focusWidget() : picker;
        QTest::keyClick(at, Qt::Key_Escape);
    });
    escaper.start(20);
    grid->setCurrentIndex(grid->model()->index(grid->Model()->CurrentRow(), 0));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "P002");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits the editor queued
    escaper.stop();
    EXPECT_EQ(escaped, 0) << "the number names a goods: no picker";
    EXPECT_EQ(sale->Giftbuy.FieldByName("GOODSNO")->AsString(), "P002");
    EXPECT_EQ(sale->Giftbuy.FieldByName("GOODSID")->AsInteger(), 22);
    EXPECT_DOUBLE_EQ(sale->Giftbuy.FieldByName("STOCKCOST")->AsFloat(), 20);
    sale->Giftbuy.Post();
    EXPECT_EQ(scalar("SELECT GOODSID FROM GIFTBUY WHERE GIFTID=11").toInt(), 22);
    EXPECT_EQ(scalar("SELECT GOODSNO FROM GIFTBUY WHERE GIFTID=11").toString(), "P002");
    sale->Free();
}

// Types text over the current row's cell of field in grid and leaves it with key, as the user
// does; pickers that open meanwhile are left with Escape, their number box kept in boxes.
void typeInGrid(TDBGRIDW* grid, const char* field, const char* text, Qt::Key key,
                QStringList& boxes) {
    int column = -1;
    const auto& cols = grid->Columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].FieldName.compare(QString::fromLatin1(field), Qt::CaseInsensitive) == 0)
            column = int(i);
    ASSERT_GE(column, 0) << field;
    QTimer escaper;
    QObject::connect(&escaper, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<TCHGOODSFORM*>(QApplication::activeModalWidget());
        if (!picker) return;
        boxes << picker->Edit1->text();
        QApplication::setActiveWindow(picker);
        QWidget* at = picker->focusWidget() ? picker->focusWidget() : picker;
        QTest::keyClick(at, Qt::Key_Escape);
    });
    escaper.start(20);
    QApplication::setActiveWindow(grid->window());
    grid->setCurrentIndex(grid->model()->index(grid->Model()->CurrentRow(), column));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QString::fromUtf8(text));
    QTest::keyClick(editor, key);
    QCoreApplication::processEvents();
    escaper.stop();
}

// The text a grid shows in the current row's cell of field.
QString shown(TDBGRIDW* grid, const char* field) {
    const auto& cols = grid->Columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].FieldName.compare(QString::fromLatin1(field), Qt::CaseInsensitive) == 0)
            return grid->model()
                ->index(grid->Model()->CurrentRow(), int(i))
                .data(Qt::DisplayRole)
                .toString();
    return QStringLiteral("no column");
}

// In the special-sale contents, a number typed over another and left with Tab shows the name of
// the goods it names at once; a prefix opens the picker on it, and left unchosen no other goods'
// name stays beside it.
TEST_F(PartnerFormTest, AContentNumberTypedOverAnotherShowsItsOwnGoodsName) {
    goods(11, "S11", "S", 0, "114/01/01", "114/12/31");
    goods(21, "P001", "N", 10);
    goods(22, "P002", "N", 20);
    exec(
        "INSERT INTO GIFTBUY (GIFTID, GOODSID, GOODSNO, QTY, STOCKCOST) VALUES "
        "(11, 21, 'P001', 1, 10)");
    auto* sale = open<TGOODSSFORM>();
    sale->resize(1000, 700);
    sale->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    TDBGRIDW* grid = sale->ContentGrid;
    ASSERT_EQ(shown(grid, "GOODSNAME"), "P001名");

    QStringList pickers;
    typeInGrid(grid, "GOODSNO", "P002", Qt::Key_Tab, pickers);
    EXPECT_TRUE(pickers.isEmpty());
    EXPECT_EQ(shown(grid, "GOODSNO"), "P002");
    EXPECT_EQ(shown(grid, "GOODSNAME"), "P002名");
    EXPECT_EQ(sale->Giftbuy.FieldByName("GOODSID")->AsInteger(), 22);

    typeInGrid(grid, "GOODSNO", "P00", Qt::Key_Tab, pickers);
    EXPECT_EQ(pickers, QStringList{"P00"});
    EXPECT_EQ(shown(grid, "GOODSNAME"), "");
    sale->Giftbuy.Cancel();
    EXPECT_EQ(scalar("SELECT GOODSID FROM GIFTBUY WHERE GIFTID=11").toInt(), 21);
    sale->Free();
}

// In a customer's regular goods, a prefix typed and left with Tab opens the picker on it, listing
// its goods, as on a document's line.
TEST_F(PartnerFormTest, ACustomerGoodsPrefixOpensThePickerOnIt) {
    goods(21, "P001", "N", 10, "100/01/01", "199/12/31");
    goods(22, "P002", "N", 20, "100/01/01", "199/12/31");
    exec("INSERT INTO STOCK (STOREID, GOODSID) VALUES (1, 21), (1, 22)");
    auto* form = open<TCUSFACFORM>();
    ASSERT_TRUE(form->Query1.Locate("CUSFACNO", "C002"));
    form->PageControl1->setCurrentIndex(4);
    form->resize(1200, 700);
    QCoreApplication::processEvents();
    form->CusGoods.Append();
    form->CusGoods.FieldByName("StoreID")->SetValue(1);
    QCoreApplication::processEvents();

    int listed = -1;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] {
        if (auto* picker = qobject_cast<TCHGOODSFORM*>(QApplication::activeModalWidget()))
            if (TDataSet* rows = picker->DataSource1.DataSet(); rows && rows->Active())
                listed = rows->RecordCount();
    });
    counter.start(5);
    QStringList pickers;
    typeInGrid(form->GoodsGrid, "GoodsNo", "P00", Qt::Key_Tab, pickers);
    counter.stop();
    EXPECT_EQ(pickers, QStringList{"P00"});
    EXPECT_EQ(listed, 2);
    form->CusGoods.Cancel();
    form->Free();
}

TEST_F(PartnerFormTest, EveryBasicDataMenuItemOpensItsForm) {
    RegisterBasicDataForms();
    RegisterPartnerForms();
    struct Case {
        const char* menuItem;
        const char* caption;
    };
    const Case cases[] = {
        {"miCustomerMngr", "客戶資料維護"},
        {"miFactoryMngr", "廠商資料維護"},
        {"miClassLevel", "客戶廠商等級表"},
        {"miGoodsMngr", "產品管理"},
        {"miSpecialMngr", "特價管理"},
        {"miGiftMngr", "贈品管理"},
        {"miGoodType", "產品類別維護"},
        {"miStorePlace", "存放位置維護"},
        {"miSaler", "業務員"},
        {"miBuyer", "倉管採購員"},
        {"miStoreHouse", "倉庫資料"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuItem);
        QString formName;
        for (const MenuItemDef& item : MainMenuItems())
            if (item.Name() == QString::fromLatin1(c.menuItem)) formName = item.Form();
        ASSERT_FALSE(formName.isEmpty());
        ASSERT_TRUE(FormRegistry::Registered(formName));
        // The menu finds an open form by this name, so the form must carry it.
        TForm* form = FormRegistry::Create(formName);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->Name(), formName);
        EXPECT_EQ(form->Caption(), QString::fromUtf8(c.caption));
        form->Free();
    }
}

// A record being added or edited keeps its form open: 結束 is refused with the program's message
// and nothing typed is lost; once saved or cancelled the form closes. Every basic-data form of the
// menu, and the phrase form.
TEST_F(PartnerFormTest, AFormWithARecordTypedAndNotSavedRefusesToClose) {
    RegisterBasicDataForms();
    RegisterPartnerForms();
    const char* const forms[] = {"CUSFACFORM", "CUSFAC1FORM", "CFCLASSFORM",  "GOODSFORM",
                                 "GOODSSFORM", "GOODSGFORM",  "GoodTypeForm", "StorePlaceForm",
                                 "SALESFORM",  "BUYERFORM",   "STOREFORM"};
    const QString refusal = QStringLiteral("抱歉，請完成資料儲存程序 !");
    // The exit button's click, or the partner form's 結束 action.
    auto exit = [](TForm* form) {
        if (auto* partnerForm = qobject_cast<TCUSFACFORM*>(form))
            click(partnerForm, "ExitBtn");
        else
            form->findChild<QPushButton*>(QStringLiteral("ExitBtn"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const char* name : forms) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(FormRegistry::Registered(QString::fromLatin1(name)));
        QPointer<TForm> form = FormRegistry::Create(QString::fromLatin1(name));
        ASSERT_TRUE(form);
        form->show();
        QCoreApplication::processEvents();
        // + as the user adds a record, and a number typed.
        auto* partnerForm = qobject_cast<TCUSFACFORM*>(form.data());
        DBNavigator* nav = nullptr;
        if (partnerForm) {
            click(partnerForm, "AddBtn");
        } else {
            if (auto* goods = qobject_cast<TGOODSFORM*>(form.data()))
                nav = goods->DBNavigator1;
            else if (auto* package = qobject_cast<TGOODSGFORM*>(form.data()))
                nav = package->Navigator;
            else if (auto* code = qobject_cast<TCodeTableForm*>(form.data()))
                nav = code->DBNavigator1;
            ASSERT_NE(nav, nullptr);
            nav->Button(nbInsert)->click();
        }
        boxes_->Clear();
        exit(form);
        ASSERT_TRUE(form) << "closed with a record being added";
        EXPECT_EQ(boxes_->Texts(), QStringList{refusal});
        // Cancelled, it closes.
        if (partnerForm)
            click(partnerForm, "nbCancel");
        else
            nav->Button(nbCancel)->click();
        boxes_->Clear();
        exit(form);
        EXPECT_FALSE(form) << boxes_->Texts().join('|').toStdString();
        if (form) form->Free();
    }

    // The goods typed are kept and saved after the refusal.
    QPointer<TForm> goodsForm = FormRegistry::Create(QStringLiteral("GOODSFORM"));
    auto* goods = qobject_cast<TGOODSFORM*>(goodsForm.data());
    ASSERT_NE(goods, nullptr);
    goods->show();
    goods->DBNavigator1->Button(nbInsert)->click();
    goods->Table1.FieldByName("GOODSNO")->SetAsString("P099");
    goods->Table1.FieldByName("GOODSNAME")->SetAsString("烏龍");
    exit(goods);
    ASSERT_TRUE(goodsForm);
    EXPECT_EQ(goods->Table1.State(), dsInsert);
    EXPECT_EQ(goods->Table1.FieldByName("GOODSNAME")->AsString(), "烏龍");
    goods->DBNavigator1->Button(nbPost)->click();
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSNO = 'P099'").toString(), "烏龍");
    exit(goods);
    EXPECT_FALSE(goodsForm);

    // The phrase form, on the table its opener hands over.
    TTable phrases;
    phrases.SetDatabaseName(AliasConfig::BaseAlias());
    phrases.SetTableName(QStringLiteral("PHRASE02"));
    phrases.Open();
    QPointer<TPHRASEForm> phraseForm = CreateForm<TPHRASEForm>();
    phraseForm->DataSource1.SetDataSet(&phrases);
    phraseForm->show();
    phrases.Append();
    phrases.FieldByName("REMARK")->SetAsString("送貨到府");
    boxes_->Clear();
    phraseForm->ExitBtn->click();
    ASSERT_TRUE(phraseForm);
    EXPECT_EQ(boxes_->Texts(), QStringList{refusal});
    phrases.Post();
    phraseForm->ExitBtn->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (phraseForm) {
        EXPECT_FALSE(phraseForm->isVisible());
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PHRASE02 WHERE REMARK = '送貨到府'").toInt(), 1);
}

}  // namespace
