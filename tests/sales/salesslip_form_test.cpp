// The sales slip form as a user drives it: F8, the customer picker, a gift package from the goods
// picker and a goods line typed in the grid, F12 with the finish confirmed, "還原" and cancel, the
// close guard; the goods picker limited to the line's warehouse; the stock question on a line; the
// price menu and the tax-inclusive box; the settlement detail and "已沖金額重算"; the rights of a
// viewer and the menu's form name.
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

#include "basicdata/chgoodsform.h"
#include "basicdata/tchcusfac1form.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/messageboxprompts.h"
#include "core/sharedroutines.h"
#include "formdriving.h"
#include "platform/db/engine/handle.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "programcontextfixture.h"
#include "sales/outdataform.h"
#include "sales/qrygetmform.h"
#include "sales/salesforms.h"
#include "salesslipfixture.h"
#include "unseensessionends.h"

namespace {

// Where a key typed in a modal picker goes: the control of the picker that holds its focus.
QWidget* focusIn(QWidget* window) { return window->focusWidget() ? window->focusWidget() : window; }

// The slip fixture of the rules tests, with the form on it and every message, information or
// question, going through the scripted boxes; warehouse 2 gets its name.
class SalesSlipForm : public AsProgramContext<SalesSlipFixture, true> {
  protected:
    void SetUp() override {
        AsProgramContext::SetUp();
        if (::testing::Test::IsSkipped()) return;
        exec("INSERT INTO STORE (STOREID, STORENO, STORENAME) VALUES (2, '002', '第二倉')");
        exec("UPDATE CUSFAC SET MARKSTOP = 'False'");  // the picker lists customers in use
        openForm();
    }
    void TearDown() override {
        if (form_) form_->Free();
        AsProgramContext::TearDown();
    }
    void openForm() {
        form_ = CreateForm<TOUTDATAFORM>();
        form_->resize(1280, 800);
        form_->Show();
        form_->FormActivate();
    }
    // Runs pick on the modal form named name as soon as it shows.
    template <class Dialog>
    void whenShown(const char* name, std::function<void(Dialog*)> pick) {
        QTimer::singleShot(0, [name, pick] {
            auto* dialog = qobject_cast<Dialog*>(TForm::FindForm(QString::fromUtf8(name)));
            ASSERT_NE(dialog, nullptr);
            pick(dialog);
        });
    }
    // Types a value into a grid cell of the current line and leaves the cell, as the user does.
    void typeCell(const char* field, const QVariant& value) {
        const int column = GridColumn(form_, field), qty = GridColumn(form_, "QTYU");
        form_->DBGRIDW1->SetSelectedIndex(column);
        form_->Table2().FieldByName(QString::fromUtf8(field))->SetText(value.toString());
        form_->DBGRIDW1->SetSelectedIndex(qty == column ? GridColumn(form_, "NOTE") : qty);
    }
    // F8 and the customer C001 from the picker.
    void newSlipForC001() {
        PressKey(form_, Qt::Key_F8);
        ASSERT_EQ(form_->Table1().State(), dsInsert);
        whenShown<TCHCUSFAC1FORM>("CHCUSFAC1FORM", [](TCHCUSFAC1FORM* p) {
            p->EditW1->setText("C001");
            p->SearchClick();
            p->Choose();
        });
        form_->SpeedButton1Click();
    }
    // The current line gets the goods the picker finds by number.
    void pickGoods(const char* number) {
        whenShown<TCHGOODSFORM>("CHGOODSFORM", [number](TCHGOODSFORM* p) {
            p->Edit1->setText(QString::fromUtf8(number));
            p->BitBtn1Click();
            p->DBGrid1Choose();
        });
        form_->DBGRIDW1EditButtonClick();
    }
    // The lines of the slip on screen: the work copy while it is typed, else the stored ones.
    QStringList lineColumn(const QString& no, const char* field) {
        QStringList values;
        auto q = OpenBound(*db_,
                           QStringLiteral("SELECT %1 FROM %2 WHERE OUTNO = :N ORDER BY SQ1")
                               .arg(QString::fromUtf8(field), form_->Rules().LinesTable()),
                           {{"N", no}});
        for (q->First(); !q->Eof(); q->Next()) values << q->Fields()[0]->AsString();
        return values;
    }

    TOUTDATAFORM* form_ = nullptr;
};

// A slip from F8 to F12 with the keyboard alone: the customer picker opens on what was typed,
// Escape leaves it with nothing chosen, the second time Enter chooses; the goods typed in the
// line the new slip started with; F12 saves and finishes.
TEST_F(SalesSlipForm, ASlipWalkedWithTheKeyboardAloneFromF8ToF12) {
    QApplication::setActiveWindow(form_);
    form_->activateWindow();
    form_->setFocus();
    // The window system gives the slip back its activation once a picker closes; keys go to
    // the control that holds the slip's focus.
    auto focused = [this] {
        QApplication::setActiveWindow(form_);
        return focusIn(form_);
    };
    QTest::keyClick(focused(), Qt::Key_F8);
    ASSERT_EQ(form_->Table1().State(), dsInsert);
    ASSERT_EQ(focused(), form_->DBEditW4);
    QTest::keyClicks(form_->DBEditW4, "C00");

    // Enter leaves the box for the picker, already listing the matches of "C00": Escape first.
    QStringList listed;
    bool pickerCentred = false;
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TCHCUSFAC1FORM*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->EditW1->text(), "C00");
        for (picker->Query1.First(); !picker->Query1.Eof(); picker->Query1.Next())
            listed << picker->Query1.FieldByName("CUSFACNO")->AsString();
        pickerCentred =
            (picker->geometry().center() - form_->frameGeometry().center()).manhattanLength() <= 10;
        QTest::keyClick(focusIn(picker), Qt::Key_Escape);
    });
    QTest::keyClick(form_->DBEditW4, Qt::Key_Return);
    EXPECT_EQ(listed, QStringList({"C001", "C002"}));
    EXPECT_TRUE(pickerCentred);
    EXPECT_TRUE(form_->Table1().FieldValue("CUSFACID").isNull());
    EXPECT_EQ(form_->PartnerName->text(), "");

    // Back into the box; leaving it again opens the picker, where Down and Enter choose C002.
    QTest::keyClick(focused(), Qt::Key_Backtab);
    ASSERT_EQ(focused(), form_->DBEditW4);
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TCHCUSFAC1FORM*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        QWidget* list = focusIn(picker);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    QTest::keyClick(form_->DBEditW4, Qt::Key_Return);
    EXPECT_EQ(form_->Table1().FieldValue("CUSFACNO").toString(), "C002");
    EXPECT_EQ(form_->PartnerName->text(), "客戶乙");

    // Shift+Tab round the form to the line grid, then the goods number and the quantity.
    for (int i = 0; i < 60 && focused() != form_->DBGRIDW1; ++i)
        QTest::keyClick(focused(), Qt::Key_Backtab);
    ASSERT_EQ(focused(), form_->DBGRIDW1);
    ASSERT_EQ(form_->Table2().State(), dsInsert);
    QTest::keyClick(form_->DBGRIDW1, Qt::Key_Home);
    while (form_->DBGRIDW1->SelectedField()->FieldName() != "GOODSNO")
        QTest::keyClick(form_->DBGRIDW1, Qt::Key_Right);
    // The first key opens the cell's editor, the rest are typed in it.
    QTest::keyClicks(form_->DBGRIDW1, "G");
    QTest::keyClicks(focused(), "11");
    QTest::keyClick(focused(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(form_->Table2().FieldValue("GOODSNAME").toString(), "螺絲");
    while (form_->DBGRIDW1->SelectedField()->FieldName() != "QTYU")
        QTest::keyClick(form_->DBGRIDW1, Qt::Key_Right);
    QTest::keyClicks(form_->DBGRIDW1, "2");
    QTest::keyClick(focused(), Qt::Key_Return);
    QCoreApplication::processEvents();

    boxes_->Clear();
    boxes_->Answer(IDYES);
    QTest::keyClick(focused(), Qt::Key_F12);
    EXPECT_TRUE(boxes_->Texts().contains("是否確定完成？"))
        << boxes_->Texts().join(" | ").toStdString();
    ASSERT_EQ(form_->Table1().State(), dsBrowse);
    const QString no = form_->Table1().FieldValue("OUTNO").toString();
    EXPECT_EQ(form_->Table1().FieldValue("FINISH").toString(), "Y");
    EXPECT_EQ(lineColumn(no, "GOODSNO"), QStringList{"G11"});
    EXPECT_EQ(lineColumn(no, "QTY"), QStringList{"2"});
    EXPECT_EQ(stockQty(1, 11), 10);
}

// Down on the last line saves it and starts the next one in the goods number, not in the note
// the last line was left in.
TEST_F(SalesSlipForm, DownStartsTheNextLineInTheGoodsNumber) {
    newSlipForC001();
    typeCell("GOODSNO", "G11");
    ASSERT_EQ(form_->Table2().FieldValue("GOODSNAME").toString(), "螺絲");
    form_->DBGRIDW1->SetSelectedIndex(GridColumn(form_, "NOTE"));
    form_->DBGRIDW1->setFocus();
    QTest::keyClick(form_->DBGRIDW1, Qt::Key_Down);
    ASSERT_EQ(form_->Table2().State(), dsInsert);
    EXPECT_TRUE(form_->Table2().FieldValue("GOODSNO").toString().isEmpty());
    EXPECT_EQ(form_->Table2().RecordCount(), 1);  // G11 saved; the new line is being typed
    EXPECT_EQ(form_->DBGRIDW1->SelectedField()->FieldName(), "GOODSNO");
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

// The add-line button starts the new line in the goods number, whatever column the last line was
// left in, and the typing goes there.
TEST_F(SalesSlipForm, TheAddLineButtonStartsTheNewLineInTheGoodsNumber) {
    newSlipForC001();
    typeCell("GOODSNO", "G11");
    form_->DBGRIDW1->SetSelectedIndex(GridColumn(form_, "NOTE"));
    form_->Table2().Post();
    QApplication::setActiveWindow(form_);
    form_->ToolbarButton972->click();
    ASSERT_EQ(form_->Table2().State(), dsInsert);
    EXPECT_EQ(form_->DBGRIDW1->SelectedField()->FieldName(), "GOODSNO");
    EXPECT_EQ(focusIn(form_), form_->DBGRIDW1);

    // Passing the empty number on to the warehouse opens no picker (a modal one would hang here).
    bool pickerShown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            pickerShown = true;
            modal->close();
        }
    });
    form_->DBGRIDW1->SetSelectedIndex(GridColumn(form_, "STORENM"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(pickerShown);
    EXPECT_EQ(form_->Table2().State(), dsInsert);
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

// The goods picker called from a line opens on the number typed there, its list showing the
// matches; Escape leaves the line as it was.
TEST_F(SalesSlipForm, TheGoodsPickerOpensOnTheTypedNumberAndEscapeKeepsTheLine) {
    newSlipForC001();
    ASSERT_EQ(form_->Table2().State(), dsInsert);
    QStringList listed;
    QString typed;
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TCHGOODSFORM*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        typed = picker->Edit1->text();
        TDataSet* found = picker->DataSource1.DataSet();
        if (found && found->Active())
            for (found->First(); !found->Eof(); found->Next())
                listed << found->FieldByName("GOODSNO")->AsString();
        QTest::keyClick(focusIn(picker), Qt::Key_Escape);
    });
    form_->DBGRIDW1->SetSelectedIndex(GridColumn(form_, "GOODSNO"));
    form_->Table2().FieldByName("GOODSNO")->SetText("G1");
    form_->DBGRIDW1ColExit();
    EXPECT_EQ(typed, "G1");
    EXPECT_EQ(listed, QStringList{"G11"});  // G10 is stocked in warehouse 2 only
    EXPECT_EQ(form_->Table2().FieldValue("GOODSNO").toString(), "G1");
    EXPECT_TRUE(form_->Table2().FieldValue("GOODSID").isNull());
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

// A click that leaves the empty customer box opens the picker; once it closes, the box clicked
// has the focus, as the click meant.
TEST_F(SalesSlipForm, AClickThatOpenedThePartnerPickerIsNotLost) {
    QApplication::setActiveWindow(form_);
    PressKey(form_, Qt::Key_F8);
    form_->DBEditW4->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form_->DBEditW4);
    auto* billNo = form_->findChild<TDBEditW*>("DBEditW6");
    ASSERT_NE(billNo, nullptr);
    bool pickerShown = false;
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TCHCUSFAC1FORM*>(QApplication::activeModalWidget());
        pickerShown = picker;
        if (picker) QTest::keyClick(focusIn(picker), Qt::Key_Escape);
    });
    QTest::mouseClick(billNo, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pickerShown);
    EXPECT_EQ(form_->focusWidget(), billNo);
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

TEST_F(SalesSlipForm, PackageSlipThroughThePickersFinishesRestoresAndCancels) {
    newSlipForC001();
    EXPECT_EQ(form_->Table1().FieldValue("CUSFACNO").toString(), "C001");
    EXPECT_EQ(form_->PartnerName->text(), "客戶甲");
    EXPECT_EQ(form_->Table1().FieldValue("SALESID").toInt(), 1);
    EXPECT_EQ(form_->Table1().FieldValue("GETWAY").toString(), "C");
    EXPECT_FALSE(form_->bbtnOutFinish->isEnabled());

    // F8 started the first line: the gift package, then its contents at price 0.
    ASSERT_EQ(form_->Table2().State(), dsInsert);
    pickGoods("P30");
    const QString no = form_->Table1().FieldValue("OUTNO").toString();
    ASSERT_EQ(form_->Table2().RecordCount(), 3);
    EXPECT_EQ(lineColumn(no, "GOODSNO"), QStringList({"P30", "G11", "G10"}));
    EXPECT_EQ(lineColumn(no, "CFGOODSNO"), QStringList({"", "特賣內容", "贈品內容"}));
    EXPECT_EQ(lineColumn(no, "PRICEU"), QStringList({"50", "0", "0"}));
    // The total on screen follows the lines while the slip is entered (tax 5 %).
    auto* total = form_->findChild<TDBEditW*>("DBEditW16");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text(), "53");

    // An ordinary line typed by number in the grid.
    form_->ToolbarButton972->click();
    ASSERT_EQ(form_->Table2().State(), dsInsert);
    typeCell("GOODSNO", "G11");
    EXPECT_EQ(form_->Table2().FieldValue("GOODSNAME").toString(), "螺絲");
    EXPECT_DOUBLE_EQ(form_->Table2().FieldValue("PRICEU").toDouble(), 10);  // retail (OutPiKind 1)
    form_->Table2().SetFieldValue("QTYU", 3);

    boxes_->Clear();
    boxes_->Answer(IDYES);
    PressKey(form_, Qt::Key_F12);
    EXPECT_TRUE(boxes_->Texts().contains("是否確定完成？"))
        << boxes_->Texts().join(" | ").toStdString();
    ASSERT_EQ(form_->Table1().State(), dsBrowse);
    EXPECT_EQ(form_->Table1().FieldValue("FINISH").toString(), "Y");
    EXPECT_EQ(lineColumn(no, "GOODSNO"), QStringList({"P30", "G11", "G10", "G11"}));
    // The package itself keeps no stock; its contents and the line do.
    EXPECT_EQ(stockQty(1, 11), 7);
    const QVariantList finished = postings();
    EXPECT_TRUE(form_->bbtnOutFinish->isEnabled());
    EXPECT_FALSE(form_->ToolbarButton972->isEnabled());
    EXPECT_FALSE(form_->CKBNoTaxPrice->isEnabled());
    EXPECT_FALSE(form_->DBNavigator971->ButtonVisible(nbDelete));  // deleted only once restored

    boxes_->Answer(IDYES);
    form_->bbtnOutFinish->click();
    EXPECT_EQ(form_->Table1().State(), dsEdit);
    EXPECT_EQ(stockQty(1, 11), 7);  // stored as finished until the save
    EXPECT_TRUE(form_->DBNavigator971->ButtonVisible(nbDelete));
    EXPECT_TRUE(form_->CKBNoTaxPrice->isEnabled());

    boxes_->Clear();
    form_->Close();  // refused while editing
    EXPECT_TRUE(form_->isVisible());
    ASSERT_FALSE(boxes_->Texts().isEmpty());
    EXPECT_EQ(boxes_->Texts().last(), "單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開");

    form_->Table1().Cancel();
    EXPECT_EQ(form_->Table1().State(), dsBrowse);
    EXPECT_EQ(form_->Table1().FieldValue("FINISH").toString(), "Y");
    EXPECT_EQ(postings(), finished);

    // Browsing, the form closes.
    form_->Close();
    EXPECT_FALSE(form_->isVisible());
    form_ = nullptr;  // freed from the event loop
}

TEST_F(SalesSlipForm, DeletingThePackageLineTakesItsContentsAlong) {
    newSlipForC001();
    pickGoods("P30");
    ASSERT_EQ(form_->Table2().RecordCount(), 3);
    form_->Table2().First();
    EXPECT_EQ(form_->Table2().FieldValue("GOODSNO").toString(), "P30");
    form_->DBNavigator978->BtnClick(nbDelete);
    EXPECT_EQ(form_->Table2().RecordCount(), 0);
    form_->Table1().Cancel();
}

TEST_F(SalesSlipForm, GoodsNotStockedInTheLinesWarehouseOpensThePickerLimitedToIt) {
    newSlipForC001();
    // The warehouse is chosen by its name in the grid.
    typeCell("STORENM", "第二倉");
    EXPECT_EQ(form_->Table2().FieldValue("STOREID").toInt(), 2);

    int filter = 0;
    QStringList offered;
    whenShown<TCHGOODSFORM>("CHGOODSFORM", [&](TCHGOODSFORM* p) {
        filter = p->StoreFilter;
        p->Edit1->setText("G");
        p->BitBtn1Click();
        TDataSet* found = p->DataSource1.DataSet();
        for (found->First(); !found->Eof(); found->Next())
            offered << found->FieldByName("GOODSNO")->AsString();
        found->First();
        p->DBGrid1Choose();
    });
    typeCell("GOODSNO", "G11");  // stocked in warehouse 1 only
    EXPECT_EQ(filter, 2);
    EXPECT_EQ(offered, QStringList({"G10"}));
    EXPECT_EQ(form_->Table2().FieldValue("GOODSNO").toString(), "G10");

    // A number stocked there needs no picker.
    form_->Table2().Cancel();
    form_->ToolbarButton972->click();
    typeCell("STORENM", "第二倉");
    typeCell("GOODSNO", "G10");
    EXPECT_EQ(form_->Table2().FieldValue("GOODSNAME").toString(), "墊片");

    // A unit change fills the line anew, also after the lines were read again.
    form_->Table2().SetFieldValue("UNITID", 1);
    EXPECT_EQ(form_->Table2().FieldValue("UNIT").toString(), "箱");
    EXPECT_DOUBLE_EQ(form_->Table2().FieldValue("PRICEU").toDouble(), 300);  // 2.5 x 12 x 10
    form_->Table2().Post();
    form_->Table2().Close();
    form_->Table2().Open();
    form_->Table2().Last();
    form_->Table2().Edit();
    form_->Table2().SetFieldValue("UNITID", 2);
    EXPECT_EQ(form_->Table2().FieldValue("UNIT").toString(), "盒");
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

// A save at the moment the server goes (its session ends inside the save's transaction, or the
// server refuses every session): the lost connection is told once, in the program's words with
// at most libpq's reason as the last line, and the slip stays as typed with nothing stored.
TEST_F(SalesSlipForm, ASaveAtAnOutageTellsTheLostConnectionOnce) {
    if (!onServer()) GTEST_SKIP() << "ends the program's session on the test server";
    const auto admin = [](const QString& sql) {
        PGconn* c = PQconnectdb(qgetenv("ZELVAR_TEST_PG").constData());
        PQclear(PQexec(c, sql.toUtf8().constData()));
        PQfinish(c);
    };
    const QString name = server_->name();
    const struct {
        const char* what;
        std::function<void()> begin, end;
    } outages[] = {
        {"the session ends inside the save",
         [&] {
             server_->Exec(
                 "CREATE OR REPLACE FUNCTION ends() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                 "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN "
                 "NEW; END$$");
             server_->Exec(
                 "CREATE TRIGGER ends BEFORE UPDATE ON stock FOR EACH ROW EXECUTE FUNCTION ends()");
         },
         [&] { server_->Exec("DROP TRIGGER ends ON stock"); }},
        {"the server refuses every session",
         [&] {
             admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(name));
             admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                  "datname = '%1'")
                       .arg(name));
         },
         [&] { admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(name)); }},
    };
    for (const auto& outage : outages) {
        SCOPED_TRACE(outage.what);
        newSlipForC001();
        typeCell("GOODSNO", "G11");
        form_->Table2().SetFieldValue("QTYU", 2);
        form_->DBNavigator977->BtnClick(nbPost);
        outage.begin();
        boxes_->Clear();
        boxes_->Answer(IDYES);
        EXPECT_FALSE(Application::Guard([this] { form_->Rules().SaveAll(); }));
        const QStringList told = boxes_->Texts();
        outage.end();
        const QStringList lost = told.filter(QStringLiteral("與資料庫伺服器的連線中斷"));
        ASSERT_EQ(lost.size(), 1) << told.join(" | ").toStdString();
        EXPECT_TRUE(told.filter(QStringLiteral("其它相關表單")).isEmpty());
        QStringList lines = lost.first().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), 3) << lost.first().toStdString();
        lines.removeLast();
        EXPECT_FALSE(lines.join(QString()).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << lost.first().toStdString();
        EXPECT_EQ(form_->Table1().State(), dsInsert);
        EXPECT_EQ(count("OUTDATA"), 0);
        form_->Table1().Cancel();
    }
}

// The server ends the session at each statement after a save's COMMIT was answered in turn (the
// posted slip shown again, its lines read from the stored table): the form shows the stored
// slip, and the clerk is told at most that the screen was not refreshed, never that it failed.
TEST_F(SalesSlipForm, ASlipStoredJustBeforeTheSessionEndedShowsStored) {
    if (!onServer()) GTEST_SKIP() << "ends the program's session on the test server";
    exec("UPDATE STOCK SET STOCKQTY = 1000, STOCKSAFE = 0 WHERE STOREID = 1 AND GOODSID = 11");
    exec("UPDATE CUSFAC SET MAXMONEY = 100000000 WHERE CUSFACNO = 'C001'");
    const auto endSessions = [&] {
        if (!server_->EndOtherSessions()) ADD_FAILURE() << "the sessions did not end";
    };
    const UnseenSessionEnds unseen;
    bool reached = true;
    int at = 1;
    for (; reached; ++at) {
        SCOPED_TRACE(at);
        newSlipForC001();
        typeCell("GOODSNO", "G11");
        form_->Table2().SetFieldValue("QTYU", 1);
        const int before = count("OUTDATA");
        int afterCommit = -1;
        reached = false;
        zelvar::db::SetStatementHookForTesting([&](const QString& sql, const QStringList&) {
            if (afterCommit >= 0 && ++afterCommit == at) {
                reached = true;
                endSessions();
            }
            if (sql == QStringLiteral("COMMIT")) afterCommit = 0;
        });
        boxes_->Clear();
        boxes_->Answer(IDYES);
        EXPECT_TRUE(Application::Guard([this] { form_->Rules().SaveAll(); }));
        zelvar::db::SetStatementHookForTesting({});
        const QStringList told = boxes_->Texts().filter(QStringLiteral("存入"));
        EXPECT_TRUE(told.isEmpty() ||
                    told == QStringList{QStringLiteral("單據已經存入，但畫面無法更新。")})
            << boxes_->Texts().join(" | ").toStdString();
        EXPECT_TRUE(boxes_->Texts().filter(QStringLiteral("連線")).isEmpty())
            << boxes_->Texts().join(" | ").toStdString();
        EXPECT_EQ(form_->Table1().State(), dsBrowse);
        EXPECT_EQ(count("OUTDATA"), before + 1);
        if (form_->Table1().State() != dsBrowse) form_->Table1().Cancel();
    }
    EXPECT_GT(at, 2) << "no statement after the commit";
}

TEST_F(SalesSlipForm, LineAboveStockAsksAndCancelKeepsTheLineInEdit) {
    newSlipForC001();
    typeCell("GOODSNO", "G11");
    form_->Table2().SetFieldValue("QTYU", 13);
    boxes_->Clear();
    boxes_->Answer(IDCANCEL);
    // The refusal ends the click as the event loop ends it: silently.
    EXPECT_FALSE(Application::Guard([this] { form_->DBNavigator977->BtnClick(nbPost); }));
    EXPECT_EQ(boxes_->Texts(),
              QStringList({"庫存量不足！現量為12，仍確定此銷售量？", "儲存動作被中止!"}));
    EXPECT_EQ(form_->Table2().State(), dsInsert);

    // Equal to the stock: no question.
    boxes_->Clear();
    form_->Table2().SetFieldValue("QTYU", 12);
    form_->DBNavigator977->BtnClick(nbPost);
    EXPECT_TRUE(boxes_->Texts().isEmpty()) << boxes_->Texts().join(" | ").toStdString();
    EXPECT_EQ(form_->Table2().State(), dsBrowse);
    form_->Table1().Cancel();
}

TEST_F(SalesSlipForm, PriceMenuOffersTheFourSuggestionsAndTheTaxBoxConvertsPrices) {
    newSlipForC001();
    typeCell("GOODSNO", "G11");
    form_->pmPricePopup();
    const QList<QAction*> items = form_->pmPrice->actions();
    ASSERT_EQ(items.size(), 4);
    const char* captions[] = {"歷史價   ", "零售價   ", "會員價   ", "批發價   "};
    const double prices[] = {0, 10, 9, 8};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(items[i]->text(),
                  QString::fromUtf8(captions[i]) + FormatFloat(MoneyFmt, prices[i]));
    items[3]->trigger();
    EXPECT_DOUBLE_EQ(form_->Table2().FieldValue("PRICEU").toDouble(), 8);

    form_->Table2().SetFieldValue("PRICEU", 105);
    form_->Table2().Post();
    // Ticking the box takes the 5 % tax out of every line price and locks the rate.
    form_->CKBNoTaxPrice->click();
    EXPECT_TRUE(form_->CKBNoTaxPrice->isChecked());
    form_->Table2().First();
    EXPECT_DOUBLE_EQ(form_->Table2().FieldValue("PRICEU").toDouble(), 100);
    EXPECT_TRUE(form_->DBEditW13->isReadOnly());
    form_->CKBNoTaxPrice->click();
    form_->Table2().First();
    EXPECT_DOUBLE_EQ(form_->Table2().FieldValue("PRICEU").toDouble(), 105);
    EXPECT_FALSE(form_->DBEditW13->isReadOnly());
    form_->Table1().Cancel();

    // A new slip starts with the box clear.
    form_->CKBNoTaxPrice->setChecked(true);
    PressKey(form_, Qt::Key_F8);
    EXPECT_FALSE(form_->CKBNoTaxPrice->isChecked());
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

TEST_F(SalesSlipForm, SettlementDetailListsTheVouchersAndRecountSetsTheSettledAmount) {
    newSlipForC001();
    typeCell("GOODSNO", "G11");
    form_->Table2().SetFieldValue("PRICEU", 100);
    boxes_->Answer(IDYES);
    PressKey(form_, Qt::Key_F12);
    ASSERT_EQ(form_->Table1().State(), dsBrowse);
    const QString no = form_->Table1().FieldValue("OUTNO").toString();
    exec("INSERT INTO GMONEYO (GETMONEYNO, OUTNO, MONEYA) VALUES ('R1', :N, 30)", {{"N", no}});
    exec("INSERT INTO GMONEYO (GETMONEYNO, OUTNO, MONEYA) VALUES ('R2', :N, 45.5)", {{"N", no}});
    exec("INSERT INTO GMONEYO (GETMONEYNO, OUTNO, MONEYA) VALUES ('R3', 'OTHER', 99)");

    QStringList vouchers, titles;
    whenShown<TQryGetMForm>("QryGetMForm", [&](TQryGetMForm* d) {
        EXPECT_EQ(d->Caption(), "應收沖帳明細查詢");
        for (const DBGridColumn& c : d->DBGrid1->Columns()) titles << c.Title;
        for (d->qryData.First(); !d->qryData.Eof(); d->qryData.Next())
            vouchers << d->qryData.FieldByName("GETMONEYNO")->AsString();
        d->Close();
    });
    form_->bnQryGetM->click();
    EXPECT_EQ(titles, QStringList({"應收沖帳單號", "銷貨單號", "沖帳金額"}));
    EXPECT_EQ(vouchers, QStringList({"R1", "R2"}));

    boxes_->Clear();
    boxes_->Answer(IDYES);
    form_->bnCntOKM->click();
    EXPECT_EQ(boxes_->Texts(), QStringList({"確定要重算已沖金額？"}));
    EXPECT_DOUBLE_EQ(scalar("SELECT OKMONEY FROM OUTDATA WHERE OUTNO = :N", {{"N", no}}).toDouble(),
                     75.5);
}

TEST_F(SalesSlipForm, SettlementDetailOfAnUnsettledOrOddlyNumberedSlipIsEmptyOrFound) {
    exec("INSERT INTO GMONEYO (GETMONEYNO, OUTNO, MONEYA) VALUES ('R9', 'A''B', 12)");
    struct Case {
        QString docNo;
        int isReturn;
        int rows;
    } cases[] = {{"NONE", 0, 0}, {"A'B", 0, 1}, {"A'B", 2, 0}};
    for (const Case& c : cases) {
        auto* d = new TQryGetMForm;
        d->DocNo = c.docNo;
        d->IsReturn = c.isReturn;
        d->FormShow();
        EXPECT_EQ(d->qryData.Active() ? d->qryData.RecordCount() : 0, c.rows)
            << c.docNo.toStdString() << " " << c.isReturn;
        d->Free();
    }

    // A table that cannot be read: the error is told and the list stays empty.
    exec("DROP TABLE GMONEYO");
    boxes_->Clear();
    auto* d = new TQryGetMForm;
    d->DocNo = "A'B";
    d->FormShow();
    EXPECT_FALSE(d->qryData.Active());
    ASSERT_EQ(boxes_->Count(), 1);
    EXPECT_TRUE(boxes_->Texts()[0].startsWith("讀取應收沖帳資料發生錯誤!"))
        << boxes_->Texts()[0].toStdString();
    d->Free();
}

// Numbers typed by the user: F8 gives an empty number (so its new line is refused), the number
// edit opens, a number already used is refused as the edit is left, and the first saved line
// closes the edit again.
TEST_F(SalesSlipForm, TypedNumberIsCheckedAsItIsLeft) {
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'OUTNO'");
    exec("INSERT INTO OUTDATA (OUTNO, FINISH) VALUES ('USED00001', 'Y')");
    boxes_->Clear();
    EXPECT_ANY_THROW(PressKey(form_, Qt::Key_F8));
    ASSERT_EQ(form_->Table1().State(), dsInsert);
    EXPECT_EQ(form_->Table1().FieldValue("OUTNO").toString(), "");
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!缺少單據編號!"});
    EXPECT_FALSE(form_->DBEditW18->ReadOnly());

    form_->Table1().SetFieldValue("OUTNO", "USED00001");
    EXPECT_THROW(form_->DBEditW18Exit(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "單號重覆!!此單號已經被使用了!!");
    form_->Table1().SetFieldValue("OUTNO", "NEW000001");
    form_->DBEditW18Exit();
    form_->ToolbarButton972->click();
    typeCell("GOODSNO", "G11");
    form_->Table2().Post();
    EXPECT_TRUE(form_->DBEditW18->ReadOnly());
    form_->Table1().Cancel();
}

TEST_F(SalesSlipForm, ViewerHasNoButtonThatChangesASlip) {
    form_->Free();
    form_ = nullptr;
    exec(
        "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES ('001', 'VIEWER', "
        "'銷貨單(&S)', '查看')");
    LoginUserID = "VIEWER";
    openForm();
    EXPECT_FALSE(form_->DBNavigator971->ButtonEnabled(nbInsert));
    EXPECT_FALSE(form_->DBNavigator971->ButtonEnabled(nbEdit));
    EXPECT_FALSE(form_->DBNavigator971->ButtonEnabled(nbDelete));
    EXPECT_FALSE(form_->bbtnOutFinish->isVisibleTo(form_));
    EXPECT_FALSE(form_->BitBtn2->isVisibleTo(form_));
    EXPECT_FALSE(form_->BitBtn5->isVisibleTo(form_));  // no "銷貨單列印(&G)" row
}

TEST_F(SalesSlipForm, MenuFormNameOpensTheSlipWithItsQueryAndPrintButtons) {
    RegisterSalesForms();
    form_->Free();
    form_ = nullptr;
    TForm* created = FormRegistry::Create("OUTDATAFORM");
    form_ = qobject_cast<TOUTDATAFORM*>(created);
    ASSERT_NE(form_, nullptr);
    EXPECT_EQ(form_->Caption(), "銷貨單");
    for (QPushButton* b : {form_->BitBtn3, form_->BitBtn6})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(form_->BitBtn1->isEnabled());         // 多功查詢
    EXPECT_TRUE(form_->BitBtn5->isEnabled());         // 列印
    EXPECT_TRUE(form_->BitBtn2->isEnabled());         // 代入訂購單: the sales order exists
    EXPECT_TRUE(form_->bnCopyOut->isEnabled());       // 銷單複製 with drawn numbers
    EXPECT_TRUE(form_->BitBtn5->isVisibleTo(form_));  // ZELVAR holds the print right
}

}  // namespace
