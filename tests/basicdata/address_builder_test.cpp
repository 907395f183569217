// The address builder as a user composes an address: the text rules at the caret, the postcode in
// front, the lower lists following the city or the district, the dialog's pages and its write-back
// into the customer form's address box.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "basicdata/addresscomposer.h"
#include "basicdata/cusfacform.h"
#include "basicdata/postaltables.h"
#include "basicdata/tzdaddress.h"
#include "basicdata/tzfaddress.h"
#include "core/dbgridw.h"
#include "partnerfixture.h"
#include "platform/ui/dbedit.h"

namespace {

TEST(AddressComposerTest, InsertsAtTheCaretAndPutsThePostcodeInFront) {
    struct Case {
        const char* text;
        int selStart, selLength;
        const char* insert;
        const char* code;  // nullptr: a name of the lower lists or a keypad word
        const char* wantText;
        int wantCaret;
    };
    const Case cases[] = {
        // The acceptance walk: a city, then its district replacing the city's code.
        {"", 0, 0, "台北市", "100", "100台北市", 6},
        {"100台北市", 6, 0, "大同區", "103", "103台北市大同區", 9},
        // A district first gets its code in front.
        {"", 0, 0, "大同區", "103", "103大同區", 6},
        // A hand-typed city: the district's code goes in front of it.
        {"台北市", 3, 0, "大同區", "103", "103台北市大同區", 9},
        // A second city replaces the code and keeps the first city's name.
        {"100台北市", 6, 0, "基隆市", "200", "200台北市基隆市", 9},
        // Not all three first characters digits: the code goes in front, a code later stays.
        {"台100北市", 6, 0, "大同區", "103", "103台100北市大同區", 12},
        {"10", 2, 0, "台北市", "100", "10010台北市", 8},
        {"１２３台北市", 6, 0, "大同區", "103", "103１２３台北市大同區", 12},
        // Replacing the code keeps the caret where the insertion left it, even in the middle.
        {"100台北市大同區", 3, 0, "X", "103", "103X台北市大同區", 4},
        // A blank code leaves the text as inserted.
        {"", 0, 0, "台北市", "   ", "台北市", 3},
        // The selection is replaced.
        {"100台北市XX路", 6, 2, "中山", nullptr, "100台北市中山路", 8},
        {"100台北市", 0, 6, "郵政信箱", nullptr, "郵政信箱", 4},
        // A caret beyond the text ends up at its end.
        {"100", 9, 0, "號", nullptr, "100號", 4},
    };
    for (const Case& c : cases) {
        AddressComposer a(QString::fromUtf8(c.text), c.selStart, c.selLength);
        a.Insert(QString::fromUtf8(c.insert));
        if (c.code) a.PutCode(QString::fromUtf8(c.code));
        EXPECT_EQ(a.Text(), QString::fromUtf8(c.wantText)) << c.text << " + " << c.insert;
        EXPECT_EQ(a.Caret(), c.wantCaret) << c.text << " + " << c.insert;
    }
}

TEST(PostalTablesTest, ShipTheConvertedCountiesAndDistricts) {
    const std::vector<TableDef> tables = PostalTableDefs();
    ASSERT_EQ(tables.size(), 6u);
    EXPECT_EQ(tables[0].seedRows.size(), 22);
    EXPECT_EQ(tables[1].seedRows.size(), 370);
    for (size_t i = 2; i < 6; ++i) EXPECT_TRUE(tables[i].seedRows.isEmpty());
    EXPECT_EQ(tables[0].seedRows.first(), (QVariantList{"1", "台北市", "100"}));
    EXPECT_TRUE(tables[1].seedRows.contains(QVariantList{"1", "B", "大同區", "103"}));
    // 高雄市 runs past Z: its districts a.. are rows of their own.
    int kaohsiung = 0;
    for (const QVariantList& r : tables[1].seedRows) kaohsiung += r[0] == "G";
    EXPECT_EQ(kaohsiung, 40);
}

// A city with two districts (one of them with a lower-case code), a second city, and a few rows
// of the lower lists.
class AddressFixture : public PartnerFixture {
  protected:
    void SetUp() override {
        PartnerFixture::SetUp();
        EXPECT_EQ(count("ADDRESS2"), 370);  // the first run ships the districts
        for (int i = 1; i <= 6; ++i) exec(QStringLiteral("DELETE FROM ADDRESS%1").arg(i));
        exec("INSERT INTO ADDRESS1 (ID1, TheName, TheCode) VALUES ('1', '台北市', '100')");
        exec("INSERT INTO ADDRESS1 (ID1, TheName, TheCode) VALUES ('2', '基隆市', '200')");
        exec(
            "INSERT INTO ADDRESS2 (ID1, ID2, TheName, TheCode) VALUES ('1', 'B', '大同區', '103')");
        exec(
            "INSERT INTO ADDRESS2 (ID1, ID2, TheName, TheCode) VALUES ('1', 'b', '中山區', '104')");
        exec("INSERT INTO ADDRESS3 (ID1, ID2, TheName) VALUES ('1', 'B', '建泰里')");
        exec("INSERT INTO ADDRESS3 (ID1, ID2, TheName) VALUES ('1', 'b', '正守里')");
        exec("INSERT INTO ADDRESS3 (ID1, ID2, TheName) VALUES ('2', 'A', '仁德里')");
        exec("INSERT INTO ADDRESS4 (ID1, ID2, TheName) VALUES ('1', 'B', '重慶北路')");
        exec("INSERT INTO ADDRESS4 (ID1, ID2, TheName) VALUES ('1', 'b', '中山北路')");
        exec("INSERT INTO ADDRESS4 (ID1, ID2, TheName) VALUES ('1', 'b', '林森北路')");
    }
    void TearDown() override {
        if (auto* f = TForm::FindForm("zfAddress")) f->Free();
        delete zdAddress;
        for (TForm* f : TForm::Forms()) f->Free();
        PartnerFixture::TearDown();
    }
    static QStringList names(TTable& t) {
        QStringList out;
        for (int row = 0; row < t.DisplayRowCount(); ++row)
            out << t.ValueAtRow(row, t.FieldByName("TheName")).toString();
        return out;
    }
};

TEST_F(AddressFixture, LowerListsFollowTheCityThenNarrowToTheDistrict) {
    ASSERT_TRUE(TzdAddress::Ensure());
    TzdAddress& m = *zdAddress;
    // Cities by name: 台北市 first; its districts by name in Big5 (stroke) order; the lower lists
    // show the whole city.
    EXPECT_EQ(m.ADDRESS1.FieldByName("TheName")->AsString(), "台北市");
    EXPECT_EQ(names(m.ADDRESS2), (QStringList{"大同區", "中山區"}));
    EXPECT_EQ(m.LowerLink(), TzdAddress::LinkedToCity);
    EXPECT_EQ(names(m.ADDRESS3), (QStringList{"建泰里", "正守里"}));

    // Moving in the district list narrows the lower lists to it; the code compares exactly.
    ASSERT_TRUE(m.ADDRESS2.Locate("ID2", QVariant("b")));
    EXPECT_EQ(m.LowerLink(), TzdAddress::LinkedToDistrict);
    EXPECT_EQ(names(m.ADDRESS3), QStringList{"正守里"});
    EXPECT_EQ(names(m.ADDRESS4), (QStringList{"中山北路", "林森北路"}));
    ASSERT_TRUE(m.ADDRESS2.Locate("ID2", QVariant("B")));
    EXPECT_EQ(names(m.ADDRESS3), QStringList{"建泰里"});
    EXPECT_EQ(names(m.ADDRESS4), QStringList{"重慶北路"});

    // Another city: the lower lists go back to every name of that city, the districts follow.
    m.ADDRESS1.Last();
    EXPECT_EQ(m.ADDRESS1.FieldByName("TheName")->AsString(), "基隆市");
    EXPECT_EQ(m.LowerLink(), TzdAddress::LinkedToCity);
    EXPECT_EQ(names(m.ADDRESS3), QStringList{"仁德里"});
    EXPECT_TRUE(m.ADDRESS2.IsEmpty());

    // Back to the first city: the first move in its district list narrows again at once.
    m.ADDRESS1.First();
    EXPECT_EQ(names(m.ADDRESS3), (QStringList{"建泰里", "正守里"}));
    m.ADDRESS2.Last();
    EXPECT_EQ(m.LowerLink(), TzdAddress::LinkedToDistrict);
    EXPECT_EQ(names(m.ADDRESS3), QStringList{"正守里"});
}

TEST_F(AddressFixture, MissingPostalTablesTellTheUserToUpdate) {
    exec("DROP TABLE ADDRESS6");
    EXPECT_FALSE(TzdAddress::Ensure());
    EXPECT_EQ(zdAddress, nullptr);
    EXPECT_EQ(boxes_->Texts(), QStringList{"資料庫未完成更新動作!\r請退出程式並重新更新!"});
}

class AddressDialogTest : public AddressFixture {
  protected:
    // Double-clicks the row of the page's list whose name is given, as a user does.
    static void doubleClick(TzfAddress* d, int page, const QString& name) {
        d->PCChoose->setCurrentIndex(page);
        QCoreApplication::processEvents();
        TDBGRIDW* grid = d->Lists[static_cast<size_t>(page)];
        auto* t = static_cast<TTable*>(grid->DataSource()->DataSet());
        ASSERT_TRUE(t);
        int row = -1;
        for (int r = 0; r < t->DisplayRowCount(); ++r)
            if (t->ValueAtRow(r, t->FieldByName("TheName")).toString() == name) row = r;
        ASSERT_GE(row, 0) << name.toStdString();
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    TCUSFACFORM* openCustomerForm() {
        auto* form = CreateForm<TCUSFACFORM>();
        form->show();
        QCoreApplication::processEvents();
        return form;
    }
};

TEST_F(AddressDialogTest, ComposesPageByPageAndWritesTheDeliveryAddress) {
    partner(1, "C001", "甲商行");
    TCUSFACFORM* form = openCustomerForm();
    form->EditClick();
    ASSERT_EQ(form->Mode(), TCUSFACFORM::Editing);
    form->Table1.FieldByName("TRADDRESS")->SetAsString("舊地址");

    // The delivery address's "..." button opens the dialog on that box.
    auto button = [form](const char* field) {
        return form->findChild<QToolButton*>(QStringLiteral("AddrBtn") + field);
    };
    ASSERT_TRUE(button("TRADDRESS"));
    EXPECT_EQ(button("TRADDRESS")->toolTip(), "地址輔助輸入");
    button("TRADDRESS")->click();
    auto* d = qobject_cast<TzfAddress*>(TForm::FindForm("zfaddress"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(form->AddrTarget, 2);
    EXPECT_EQ(d->Caption(), "地址輔助輸入");
    EXPECT_EQ(d->edOld->text(), "舊地址");
    EXPECT_EQ(d->edAddress->text(), "");

    doubleClick(d, 0, "台北市");
    EXPECT_EQ(d->edAddress->text(), "100台北市");
    EXPECT_EQ(d->PCChoose->tabText(d->PCChoose->currentIndex()), "鄉鎮區");
    doubleClick(d, 1, "大同區");
    EXPECT_EQ(d->edAddress->text(), "103台北市大同區");
    EXPECT_EQ(d->PCChoose->tabText(d->PCChoose->currentIndex()), "村里");
    // The village list narrowed to the district; a village, then the keypad at the caret.
    doubleClick(d, 2, "建泰里");
    EXPECT_EQ(d->PCChoose->tabText(d->PCChoose->currentIndex()), "路");
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "5" || b->text() == "鄰") b->click();
    EXPECT_EQ(d->edAddress->text(), "103台北市大同區建泰里5鄰");
    EXPECT_EQ(d->edAddress->cursorPosition(), 14);

    // "取消" empties the new address and the dialog stays.
    d->btnClear->click();
    EXPECT_EQ(d->edAddress->text(), "");
    EXPECT_TRUE(d->isVisible());

    // A hand-typed city, then a district: the code goes in front.
    d->edAddress->setText("台北市");
    doubleClick(d, 1, "大同區");
    EXPECT_EQ(d->edAddress->text(), "103台北市大同區");

    // Another address button while the dialog is open re-targets it without clearing it.
    button("ADDRESS")->click();
    EXPECT_EQ(form->AddrTarget, 1);
    EXPECT_EQ(d->edOld->text(), "舊地址");
    EXPECT_EQ(d->edAddress->text(), "103台北市大同區");
    button("TRADDRESS")->click();

    d->btnOK->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(form->Table1.FieldByName("TRADDRESS")->AsString(), "103台北市大同區");
    EXPECT_EQ(form->Table1.FieldByName("ADDRESS")->AsString(), "");

    // Shown again: the old address anew, the new one empty; closing writes nothing.
    TzfAddress* again = TzfAddress::ShowFor(2);
    EXPECT_EQ(again, d);
    EXPECT_EQ(d->edAddress->text(), "");
    doubleClick(d, 0, "基隆市");
    d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(TForm::FindForm("zfaddress"), d);
    EXPECT_EQ(form->Table1.FieldByName("TRADDRESS")->AsString(), "103台北市大同區");
}

TEST_F(AddressDialogTest, OkAfterTheCallerClosedWritesNothing) {
    TCUSFACFORM* form = openCustomerForm();
    ASSERT_TRUE(TzdAddress::Ensure());
    form->AddrTarget = 1;
    TzfAddress* d = TzfAddress::ShowFor(2);
    doubleClick(d, 0, "台北市");
    form->Free();
    ASSERT_EQ(d->Caller(), nullptr);
    d->btnOK->click();
    EXPECT_FALSE(d->isVisible());
    // The vendor form is not the caller of a customer dialog either.
    d->CallerKind = 1;
    EXPECT_EQ(d->Caller(), nullptr);
}

}  // namespace
