// The goods picker: the statement its boxes make on the caller's query, and the choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include "basicdata/chgoodsform.h"
#include "basicdata/chgoodtypeform.h"
#include "basicdata/chstoreplaceform.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/maskeditw.h"
#include "planrecorder.h"
#include "startfixture.h"

namespace {

// Where a key typed in a modal picker goes: the control of the picker that holds its focus.
QWidget* focusIn(QWidget* window) {
    QApplication::setActiveWindow(window);
    return window->focusWidget() ? window->focusWidget() : window;
}

class GoodsPickerTest : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        savedToday_ = ProgramContext().today;
        ProgramContext().today = [] { return QDate(2025, 11, 5); };  // 114/11/05
        // A001 (seed, stock in warehouse 1), plus:
        goods(2, "B100", "紅筆", "N", "", "", "False", "大");
        goods(3, "B1%0", "O'Brien 藍筆", "B", "", "", "False", "");
        goods(4, "C200", "停用筆", "N", "", "", "True", "");
        goods(5, "S001", "特賣組", "S", "114/01/01", "114/12/31", "False", "");
        goods(6, "S002", "過期組", "S", "114/01/01", "114/11/04", "False", "");
        exec("INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY) VALUES (2, 2, 1)");
        query_.SetDatabaseName(AliasConfig::BaseAlias());
        picker_ = CreateForm<TCHGOODSFORM>();
        picker_->DataSource1.SetDataSet(&query_);
    }
    void TearDown() override {
        picker_->Free();
        query_.Close();
        ProgramContext().today = savedToday_;
        StartFixture::TearDown();
    }
    void goods(int id, const char* no, const char* name, const char* type, const char* start,
               const char* over, const char* stop, const char* spec) {
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, STARTDATE, OVERDATE, "
            "STOPMARK, FORMATA) VALUES (:ID, :NO, :NAME, :T, :S, :O, :STOP, :SPEC)",
            {{"ID", id},
             {"NO", QString::fromUtf8(no)},
             {"NAME", QString::fromUtf8(name)},
             {"T", QString::fromUtf8(type)},
             {"S", *start ? QVariant(QString::fromUtf8(start)) : QVariant()},
             {"O", *over ? QVariant(QString::fromUtf8(over)) : QVariant()},
             {"STOP", QString::fromUtf8(stop)},
             {"SPEC", QString::fromUtf8(spec)}});
    }
    QStringList found() {
        picker_->BitBtn1Click();
        QStringList numbers;
        for (query_.First(); !query_.Eof(); query_.Next())
            numbers << query_.FieldByName("GOODSNO")->AsString();
        return numbers;
    }

    std::function<QDate()> savedToday_;
    TQuery query_;
    TCHGOODSFORM* picker_ = nullptr;
};

TEST_F(GoodsPickerTest, StartsUnchosenWithTodayAndTheStoppedSetting) {
    EXPECT_FALSE(picker_->Chosen);
    EXPECT_EQ(picker_->MaskEditW1->Text(), "114/11/05");
    EXPECT_EQ(picker_->StoreFilter, -1);
    EXPECT_FALSE(picker_->CheckBox1->isChecked());  // no shared data module: STOPP counts as "N"
}

TEST_F(GoodsPickerTest, EachBoxNarrowsTheSearch) {
    struct Case {
        const char* what;
        std::function<void(TCHGOODSFORM*)> set;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"defaults: stopped and expired hidden",
         [](TCHGOODSFORM*) {},
         {"A001", "B1%0", "B100", "S001"}},
        {"stopped included",
         [](TCHGOODSFORM* p) { p->CheckBox1->setChecked(true); },
         {"A001", "B1%0", "B100", "C200", "S001"}},
        {"blank date removes the date condition",
         [](TCHGOODSFORM* p) { p->MaskEditW1->SetText("   /  /  "); },
         {"A001", "B1%0", "B100", "S001", "S002"}},
        {"number prefix", [](TCHGOODSFORM* p) { p->Edit1->setText("B"); }, {"B1%0", "B100"}},
        {"a % in the prefix matches itself",
         [](TCHGOODSFORM* p) { p->Edit1->setText("B1%"); },
         {"B1%0"}},
        {"name with a quote", [](TCHGOODSFORM* p) { p->Edit2->setText("O'Brien"); }, {"B1%0"}},
        {"first type", [](TCHGOODSFORM* p) { p->EditW3->setText("B"); }, {"B1%0"}},
        {"second type", [](TCHGOODSFORM* p) { p->EditW5->setText("S"); }, {"S001"}},
        {"both types",
         [](TCHGOODSFORM* p) {
             p->EditW3->setText("N");
             p->EditW5->setText("B");
         },
         {"A001", "B1%0", "B100"}},
        {"format", [](TCHGOODSFORM* p) { p->EditW4->setText("大"); }, {"B100"}},
        {"warehouse 2: its stock and packages valid today",
         [](TCHGOODSFORM* p) { p->StoreFilter = 2; },
         {"B100", "S001"}},
        {"warehouse 0 is no filter",
         [](TCHGOODSFORM* p) { p->StoreFilter = 0; },
         {"A001", "B1%0", "B100", "S001"}},
    };
    for (const Case& c : cases) {
        TCHGOODSFORM* fresh = CreateForm<TCHGOODSFORM>();
        fresh->DataSource1.SetDataSet(&query_);
        std::swap(fresh, picker_);
        c.set(picker_);
        EXPECT_EQ(found(), c.expected) << c.what;
        std::swap(fresh, picker_);
        fresh->Free();
    }
}

// The start of a number, typed in either case, is found through an index on either engine: a
// shop's goods are not read whole at every search.
TEST_F(GoodsPickerTest, ANumbersStartIsFoundThroughAnIndexInEitherCase) {
    PlanRecorder recorder(PlanRecorder::Values::Bound);
    picker_->Edit1->setText("b1");
    EXPECT_EQ(found(), (QStringList{"B1%0", "B100"}));
    EXPECT_EQ(recorder.FullScans(), QStringList());
    EXPECT_GT(recorder.Count(), 0u);
}

TEST_F(GoodsPickerTest, EnterInTheGridChoosesTheCurrentRow) {
    picker_->Edit1->setText("B10");
    picker_->BitBtn1Click();
    picker_->show();
    QTest::keyClick(picker_->DBGrid1, Qt::Key_Return);
    EXPECT_TRUE(picker_->Chosen);
    EXPECT_EQ(query_.FieldByName("GOODSID")->AsInteger(), 2);
}

// The picker shown as its callers show it, walked with the keyboard alone: it opens in the number
// box; a number typed and Enter choose the only goods found and leave the picker. An empty number
// box sends Enter on to the name box, where Enter lists every goods and a third Enter chooses the
// current row.
TEST_F(GoodsPickerTest, TheKeyboardAloneSearchesAndChoosesARow) {
    struct Case {
        const char* typed;
        int enters;  // to leave the picker
        const char* chosen;
    };
    const Case cases[] = {{"B10", 1, "B100"}, {"", 3, "A001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TCHGOODSFORM* picker = CreateForm<TCHGOODSFORM>();
        picker->DataSource1.SetDataSet(&query_);
        int enters = 0;
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(focusIn(picker), picker->Edit1);
            QTest::keyClicks(focusIn(picker), QString::fromUtf8(c.typed));
            for (; enters < 4 && picker->ModalResult() == mrNone; ++enters)
                QTest::keyClick(focusIn(picker), Qt::Key_Return);
            if (picker->ModalResult() == mrNone) picker->SetModalResult(mrCancel);
        });
        picker->ShowModal();
        EXPECT_TRUE(picker->Chosen);
        EXPECT_EQ(enters, c.enters);
        EXPECT_EQ(query_.FieldByName("GOODSNO")->AsString(), c.chosen);
        picker->Free();
    }
}

TEST_F(GoodsPickerTest, AnEmptyResultChoosesNothing) {
    picker_->Edit1->setText("ZZZ");
    picker_->BitBtn1Click();
    picker_->DBGrid1Choose();
    EXPECT_FALSE(picker_->Chosen);
}

}  // namespace

// The goods-category and storage-place pickers: a choice hands over the row's id and name as
// text, the clear hands over empty texts.
TEST_F(StartFixture, CodePickersHandOverTheChosenRowOrEmptyTexts) {
    exec("INSERT INTO PHRASE01 (TYPEA, TypeID) VALUES ('文具', 7)");
    exec("INSERT INTO STOREPLACE (PlaceID, PlaceName) VALUES (3, '二樓')");
    auto* type = CreateForm<TCHGoodTypeForm>();
    auto* place = CreateForm<TChstoreplaceForm>();
    EXPECT_EQ(CHGoodTypeForm, type);
    EXPECT_EQ(ChstoreplaceForm, place);
    type->show();
    place->show();
    type->OkBtnClick();
    place->OkBtnClick();
    EXPECT_TRUE(type->Chosen);
    EXPECT_EQ(type->ChosenTypeID, "7");
    EXPECT_EQ(type->ChosenTypeName, QStringLiteral("文具"));
    EXPECT_EQ(place->ChosenPlaceID, "3");
    EXPECT_EQ(place->ChosenPlaceName, QStringLiteral("二樓"));
    // Enter on the list chooses its current row, as a double-click does.
    exec("INSERT INTO PHRASE01 (TYPEA, TypeID) VALUES ('雜項', 8)");
    QTimer::singleShot(0, [type] {
        QTest::keyClick(focusIn(type), Qt::Key_Down);
        QTest::keyClick(focusIn(type), Qt::Key_Return);
        if (type->ModalResult() == mrNone) type->SetModalResult(mrCancel);
    });
    EXPECT_EQ(type->ShowModal(), mrOk);
    EXPECT_EQ(type->ChosenTypeID, "8");
    EXPECT_EQ(type->ChosenTypeName, QStringLiteral("雜項"));
    type->show();
    place->show();
    type->ClearBtnClick();
    place->ClearBtnClick();
    EXPECT_TRUE(type->Chosen);
    EXPECT_TRUE(type->ChosenTypeID.isEmpty() && type->ChosenTypeName.isEmpty());
    EXPECT_TRUE(place->ChosenPlaceID.isEmpty() && place->ChosenPlaceName.isEmpty());
    type->Free();
    place->Free();
}
