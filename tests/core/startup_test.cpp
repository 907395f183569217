// Start-up through the real sign-in dialog: the company switch, the caption and the granted
// items, a cancelled sign-in with the clean-up statements, the close with its sign-out stamp, the
// shared data module's rules, the settings form and the sign-in log window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/displayformats.h"
#include "core/econverterror.h"
#include "core/editw.h"
#include "core/loginform.h"
#include "core/mainform.h"
#include "core/nonsharedata.h"
#include "core/signin.h"
#include "core/systemsform.h"
#include "core/userlogin.h"
#include "mainformfixture.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/scriptedmessageboxes.h"

namespace {

// StartupTest adds nothing to MainFormFixture. Each test builds the main form through create(),
// which takes scripted sign-in dialog steps. Its result is asserted true for a completed start and
// false in the unopenable-database test below.
class StartupTest : public MainFormFixture {};

TEST_F(StartupTest, SigningInSwitchesToTheCompanyAndEnablesTheGrantedItems) {
    // One Type step signs in at the first try. The user's company "001" gives alias ZELVAR1 under
    // CompanyAlias's leading-zero rule, which is what the next checks read back.
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Merivo─(範例公司)"));
    EXPECT_EQ(main_->Database1->AliasName(), "ZELVAR1");
    EXPECT_TRUE(main_->Table1.Active());
    EXPECT_TRUE(main_->Table2.Active());
    // LoginID is set from the new LOGIN row. With no earlier sign-in it is 1, and the closing test
    // shows that one earlier sign-in makes it 2.
    EXPECT_EQ(LoginID, 1);
    EXPECT_EQ(scalar("SELECT COMPID FROM LOGIN WHERE LOGINID=1").toString(), "001");
    // Granted and built: enabled. Granted but the form belongs to later work: disabled.
    EXPECT_TRUE(enabled("miParamSetup"));
    EXPECT_TRUE(enabled("miLoginQuery"));
    EXPECT_TRUE(enabled("miProductIn"));
    EXPECT_TRUE(enabled("N7"));
    EXPECT_FALSE(enabled("miCustomerMngr"));
    EXPECT_FALSE(main_->ToolButton(1)->isEnabled());
    EXPECT_TRUE(enabled("miBaseData"));
    // Buttons 14 to 16 are enabled here and also after a cancelled sign-in, so no grant governs
    // them.
    for (int n : {14, 15, 16}) EXPECT_TRUE(main_->ToolButton(n)->isEnabled());
}

TEST_F(StartupTest, AWrongPasswordKeepsTheDialogOpen) {
    // With no answers scripted, the boxes are only recorded. The two refused tries give two
    // records and the third try succeeds.
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "865"},
                        {DialogStep::Type, "ZELVAR", "864' OR 'a'='a"},
                        {DialogStep::Type, "ZELVAR", "864"}}));
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("使用者代碼或密碼錯誤!!"),
                                          QStringLiteral("使用者代碼或密碼錯誤!!")}));
    EXPECT_EQ(LoginID, 1);
    // Only the successful try writes a LOGIN row; the refused ones leave none.
    EXPECT_EQ(count("LOGIN"), 1);
}

TEST_F(StartupTest, CancellingLeavesEverythingControlledDisabledAndStillCleansUp) {
    // NULL TAX, DISCOUNT and STARTQTY are seeded so the clean-up, which runs even when sign-in is
    // cancelled, has values to turn into 0.
    exec("INSERT INTO INDATA (INNO, TAX, DISCOUNT) VALUES ('A1', NULL, NULL)");
    exec("INSERT INTO OUTDATB (OUTBNO, TAX) VALUES ('B1', NULL)");
    exec("UPDATE STOCK SET STARTQTY=NULL");
    // The expiry pass runs too: a special-sale package whose end date passed stops, one without an
    // end date does not.
    exec(
        "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSTYPE, OVERDATE, STOPMARK) "
        "VALUES (81, 'S81', 'S', '090/01/01', 'False')");
    exec(
        "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSTYPE, STOPMARK) VALUES (82, 'S82', 'S', "
        "'False')");
    // Both ways out of the dialog, its Cancel button and its close box, must end the same. create
    // runs once per way, and the second run sees data the first already cleaned.
    for (DialogStep::Kind how : {DialogStep::Cancel, DialogStep::CloseBox}) {
        ASSERT_TRUE(create({{how, {}, {}}}));
        EXPECT_EQ(main_->windowTitle(), "Merivo");
        EXPECT_EQ(LoginID, -1);
        EXPECT_EQ(main_->Database1->AliasName(), "Zelvar");
        EXPECT_FALSE(main_->Table1.Active());
        // With nobody signed in, an item is enabled exactly when its tag is -1 and ItemAvailable
        // accepts it. The streamed name marks which item failed.
        for (const MenuItemDef& item : AllMenuItems())
            EXPECT_EQ(enabled(item.Name()), item.tag == -1 && TMainForm::ItemAvailable(item))
                << item.name;
        for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 11, 12})
            EXPECT_FALSE(main_->ToolButton(n)->isEnabled());
        for (int n : {14, 15, 16}) EXPECT_TRUE(main_->ToolButton(n)->isEnabled());
    }
    // The NULLs seeded above now read as 0 in all three tables, though nobody signed in.
    EXPECT_EQ(scalar("SELECT TAX FROM INDATA").toDouble(), 0.0);
    EXPECT_EQ(scalar("SELECT DISCOUNT FROM INDATA").toDouble(), 0.0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATB WHERE TAX IS NULL").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK WHERE STARTQTY IS NULL").toInt(), 0);
    // Goods 81 has an OVERDATE and is stopped by the expiry pass; goods 82 has none and keeps
    // 'False'.
    EXPECT_EQ(scalar("SELECT STOPMARK FROM GOODS WHERE GOODSID=81").toString(), "True");
    EXPECT_EQ(scalar("SELECT STOPMARK FROM GOODS WHERE GOODSID=82").toString(), "False");
    // Neither cancelled run wrote a LOGIN row.
    EXPECT_EQ(count("LOGIN"), 0);
    // The shared data module opens on the base alias.
    EXPECT_TRUE(main_->Database1->Connected());
    openData();
    EXPECT_TRUE(data_->SYSTEMS.Active());
    // Nobody signed in: closing asks but stamps nothing.
    ScriptedMessageBoxes boxes({IDYES});
    // FormClose with Yes shows only the exit question and returns true. There is no LOGIN row for
    // a sign-out stamp to land on.
    EXPECT_TRUE(main_->FormClose());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("確定要離開？")});
}

TEST_F(StartupTest, ClosingAsksAndYesStampsTheSignOutOfThisSignIn) {
    // SignIn outside the dialog takes LOGIN row 1, so the dialog's sign-in gets row 2. The close
    // must stamp row 2 and leave row 1 untouched.
    ASSERT_TRUE(SignIn("ZELVAR", "864"));  // an earlier sign-in
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    ASSERT_EQ(LoginID, 2);
    main_->show();
    {
        // The window's own close asks; No keeps it open.
        ScriptedMessageBoxes boxes({IDNO});
        // No keeps the window and returns false. The question also offers No as its default
        // button.
        EXPECT_FALSE(main_->close());
        EXPECT_TRUE(main_->isVisible());
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("確定要離開？")});
        EXPECT_EQ(boxes.Shown().at(0).defaultButton, IDNO);
    }
    EXPECT_TRUE(scalar("SELECT LOGOUTDATE FROM LOGIN WHERE LOGINID=2").toString().isEmpty());
    ScriptedMessageBoxes boxes({IDYES});
    EXPECT_TRUE(main_->close());
    EXPECT_FALSE(main_->isVisible());
    // Yes writes a 19-character LOGOUTDATE on this sign-in's row only.
    EXPECT_EQ(scalar("SELECT LOGOUTDATE FROM LOGIN WHERE LOGINID=2").toString().size(), 19);
    EXPECT_TRUE(scalar("SELECT LOGOUTDATE FROM LOGIN WHERE LOGINID=1").toString().isEmpty());
}

// A document form in small: while a document is typed its close says so and refuses.
class TypingForm : public TForm {
  public:
    TypingForm() {
        OnClose = [this](TCloseAction& action) {
            if (typing) ShowMessage(QStringLiteral("單據尚在編輯或新增狀態中"));
            action = typing ? caNone : caFree;
        };
    }
    bool typing = true;
};

TEST_F(StartupTest, ClosingWhileADocumentIsTypedKeepsTheProgramAndStampsNothing) {
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    main_->show();
    // OTHERFORM is added before DOCFORM to show that a refusal by a later child also keeps an
    // earlier child alive.
    QPointer<TForm> other = new TForm;
    other->setObjectName("OTHERFORM");
    main_->AddChildForm(other);
    QPointer<TypingForm> doc = new TypingForm;
    doc->setObjectName("DOCFORM");
    main_->AddChildForm(doc);
    bool destroyed = false;
    {
        ScriptedMessageBoxes boxes({IDYES});
        // The typed document refuses, and close returns false before the exit question is asked.
        // That is why the single box recorded is the editing message, even though Yes was
        // scripted.
        EXPECT_FALSE(main_->close());
        // The refusal comes before the exit question, and the form opened before it stays too.
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("單據尚在編輯或新增狀態中")});
        EXPECT_TRUE(main_->isVisible());
        ASSERT_TRUE(doc && other);
        EXPECT_EQ(main_->ChildForms().size(), 2);
        // A refused close writes no sign-out stamp.
        EXPECT_TRUE(scalar("SELECT LOGOUTDATE FROM LOGIN WHERE LOGINID=1").toString().isEmpty());
    }
    doc->typing = false;
    // The hook captures the raw database pointer. It records whether the connection was still up
    // when the form was destroyed, which makes the teardown order observable.
    doc->OnDestroy = [&, db = main_->Database1.get()] { destroyed = db->Connected(); };
    ScriptedMessageBoxes boxes({IDYES});
    EXPECT_TRUE(main_->close());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("確定要離開？")});
    // Both children went while the connection still stood.
    EXPECT_TRUE(destroyed);
    // QPointer becomes null once its object is deleted, so both children were freed by the
    // accepted close.
    EXPECT_TRUE(!doc && !other);
    EXPECT_EQ(scalar("SELECT LOGOUTDATE FROM LOGIN WHERE LOGINID=1").toString().size(), 19);
}

TEST_F(StartupTest, AChildStillOpenWhenTheMainWindowGoesIsFreedBeforeItsConnection) {
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    main_->show();
    // Here main_ is destroyed by reset rather than closed. The hook records whether Database1 was
    // still connected when the child was freed.
    auto* doc = new TypingForm;
    main_->AddChildForm(doc);
    bool sawConnection = false;
    doc->OnDestroy = [&, db = main_->Database1.get()] { sawConnection = db->Connected(); };
    main_.reset();
    EXPECT_TRUE(sawConnection);
}

TEST_F(StartupTest, ACompanyDatabaseThatCannotBeOpenedEndsTheStartCleanly) {
    // The company's own alias names a folder that is gone.
    AliasConfig::Add("ZELVAR1", dir_.path() + "/missing");
    ScriptedMessageBoxes boxes;
    // create returns false and exactly one box names the alias. Only the start of its text is
    // fixed.
    EXPECT_FALSE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Texts().first().startsWith(QStringLiteral("無法開啟公司資料庫 ZELVAR1")));
}

TEST_F(StartupTest, ACompanyNumberThatIsNoNumberStaysOnTheBaseAliasWithNothingEnabled) {
    // Company '0A1' makes CompanyAlias throw EConvertError, as its own test shows. The grant and
    // the NULL TAX row then reveal that the permission and clean-up steps were skipped.
    exec(QStringLiteral("INSERT INTO COMPANY (COMPID, COMPNAME) VALUES ('0A1', '試驗公司')"));
    exec("INSERT INTO USERA (COMPID, USERID, PASSWD) VALUES ('0A1', 'ODD', 'a1')");
    exec("INSERT INTO POWERA (COMPID, USERID, FORMID) VALUES ('0A1', 'ODD', '參數設定(&A)')");
    exec("INSERT INTO INDATA (INNO, TAX) VALUES ('A1', NULL)");
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(create({{DialogStep::Type, "ODD", "1"}}));
    // The conversion error is reported once; the connection and the log tables come back on the
    // base alias, and the caption, permission, tool-button and clean-up steps are skipped.
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(main_->Database1->AliasName(), "Zelvar");
    EXPECT_TRUE(main_->Database1->Connected());
    EXPECT_TRUE(main_->Table1.Active());
    EXPECT_EQ(main_->windowTitle(), "Merivo");
    EXPECT_FALSE(enabled("miParamSetup"));
    EXPECT_FALSE(main_->ToolButton(15)->isEnabled());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM INDATA WHERE TAX IS NULL").toInt(), 1);
    // The LOGIN row is still written, carrying the unconvertible company id.
    EXPECT_EQ(scalar("SELECT COMPID FROM LOGIN WHERE LOGINID=1").toString(), "0A1");
}

// The results fit converting the id to an integer: "010" gives 10, not 1, and any non-digit throws
// EConvertError.
TEST(CompanyAlias, DropsLeadingZerosAndRefusesNonNumbers) {
    EXPECT_EQ(TMainForm::CompanyAlias("001"), "ZELVAR1");
    EXPECT_EQ(TMainForm::CompanyAlias("010"), "ZELVAR10");
    EXPECT_EQ(TMainForm::CompanyAlias("012"), "ZELVAR12");
    EXPECT_THROW(TMainForm::CompanyAlias("0A1"), EConvertError);
}

TEST_F(StartupTest, TheDataModuleRefusesCompanyRowsAndCodelessNumbering) {
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    ScriptedMessageBoxes boxes;
    TTable& company = data_->COMPANY;
    // Insert is refused with EAbort after a box and leaves COMPANY in dsBrowse. Delete is refused
    // the same way, so the row count stays 1.
    EXPECT_THROW(company.Insert(), EAbort);
    EXPECT_EQ(company.State(), dsBrowse);
    EXPECT_THROW(company.Delete(), EAbort);
    EXPECT_EQ(count("COMPANY"), 1);
    EXPECT_EQ(boxes.Texts(),
              (QStringList{QStringLiteral("公司檔資料只允許修改,不允許新增!!!......"),
                           QStringLiteral("公司檔資料只允許修改,不允許刪除!!!......")}));
    boxes.Clear();

    TTable& paper = data_->PAPERKEY;
    // The three refused schemes contain 自訂 and come with an empty code. The fourth posts because
    // its code is "A". The last has no 自訂 part, so an empty code is accepted.
    const struct {
        const char* scheme;
        const char* custom;
        bool posts;
    } cases[] = {
        {"自訂1碼+年2碼+流水號", "", false},     {"自訂1碼+年2碼+月1碼+日+流水號", "", false},
        {"年2碼月日+流水號+自訂1碼", "", false}, {"自訂1碼+年2碼+流水號", "A", true},
        {"年2碼月日+流水號", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        // Each case edits the first PAPERKEY row. A refused Post leaves the row in dsEdit, so
        // Cancel must run before the next Edit. Passing cases really post, so the fifth case
        // starts from Custom "A".
        paper.First();
        paper.Edit();
        paper.FieldByName("AKIND")->SetAsString(QString::fromUtf8(c.scheme));
        paper.FieldByName("Custom")->SetAsString(QString::fromUtf8(c.custom));
        if (c.posts) {
            EXPECT_NO_THROW(paper.Post());
        } else {
            EXPECT_THROW(paper.Post(), EAbort);
            EXPECT_EQ(paper.State(), dsEdit);
            paper.Cancel();
        }
    }
    // Three refusals give three identical boxes; the two posts give none.
    EXPECT_EQ(boxes.Texts(), QStringList(3, QStringLiteral("選擇此種編碼方式必須輸入代碼!")));

    exec("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSTYPE) VALUES (2, 'B001', 'B')");
    data_->GOODS.Refresh();
    data_->GOODS_N.Refresh();
    data_->GOODS_B.Refresh();
    // Only a B row is added to the one already in GOODS. GOODS counts both rows, while GOODS_N and
    // GOODS_B each count one.
    EXPECT_EQ(data_->GOODS.RecordCount(), 2);
    EXPECT_EQ(data_->GOODS_N.RecordCount(), 1);
    EXPECT_EQ(data_->GOODS_B.RecordCount(), 1);
}

TEST_F(StartupTest, ClosingTheSettingsFormRebuildsTheFormatsFromTheStoredRow) {
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    TForm* form = main_->OpenChildForm("SYSTEMSFORM");
    ASSERT_NE(form, nullptr);
    // The cast relies on the registry building a TSYSTEMSFORM for that name; the next lines use it
    // unchecked.
    auto* settings = qobject_cast<TSYSTEMSFORM*>(form);
    settings->NavEdit();
    data_->SYSTEMS.FieldByName("MFRAC")->SetAsInteger(2);
    settings->NavPost();
    form->Close();
    // processEvents lets the close finish. After that the formats reflect MFRAC 2 (two fixed and
    // two optional decimals) and the form is gone from the child list.
    QApplication::processEvents();
    EXPECT_EQ(MoneyFmt, "#,##0.00");
    EXPECT_EQ(MoneyFmtOpt, "#,##0.##");
    EXPECT_EQ(main_->FindChildForm("SYSTEMSFORM"), nullptr);

    // A change left pending is dropped on close, so the formats follow what is stored.
    settings = qobject_cast<TSYSTEMSFORM*>(main_->OpenChildForm("SYSTEMSFORM"));
    settings->NavEdit();
    data_->SYSTEMS.FieldByName("MFRAC")->SetAsInteger(3);
    // Closing with the change still pending cancels it: SYSTEMS returns to browse, the stored
    // MFRAC stays 2, and so does MoneyFmt.
    settings->Close();
    QApplication::processEvents();
    EXPECT_EQ(data_->SYSTEMS.State(), dsBrowse);
    EXPECT_EQ(scalar("SELECT MFRAC FROM SYSTEMS").toInt(), 2);
    EXPECT_EQ(MoneyFmt, "#,##0.00");
    // Each of the two openings so far logged one LOGINUSE row under this sign-in.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOGINUSE WHERE FORMID='參數設定' AND LOGINID=1").toInt(),
              2);

    // On the numbering tab the navigator posts the scheme rows; a scheme that needs a custom code
    // is refused without one and stays in edit.
    settings = qobject_cast<TSYSTEMSFORM*>(main_->OpenChildForm("SYSTEMSFORM"));
    settings->PageControl1->setCurrentWidget(settings->TabSheet2);
    // On TabSheet2 the navigator moves to DataSource2, so NavEdit and NavPost below act on
    // PAPERKEY instead of SYSTEMS.
    ASSERT_EQ(settings->NavigatorSource(), &settings->DataSource2);
    ScriptedMessageBoxes boxes;
    settings->NavEdit();
    data_->PAPERKEY.FieldByName("AKIND")->SetAsString(QStringLiteral("自訂1碼+年2碼+流水號"));
    EXPECT_THROW(settings->NavPost(), EAbort);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("選擇此種編碼方式必須輸入代碼!")});
    EXPECT_EQ(data_->PAPERKEY.State(), dsEdit);
    // Supplying the code lets the same pending edit post, and exactly one row then holds Custom
    // 'A'.
    data_->PAPERKEY.FieldByName("Custom")->SetAsString("A");
    settings->NavPost();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAPERKEY WHERE Custom='A'").toInt(), 1);
    settings->Close();
    QApplication::processEvents();
}

TEST_F(StartupTest, TheLogWindowShowsTheUsageRowsAndClearsBothLogs) {
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    // ItemClick opens the log window the way the menu does. Opening it is itself logged, which
    // gives Table2 its one usage row.
    main_->ItemClick("miLoginQuery");
    auto* log = qobject_cast<TLOGINFORM*>(main_->FindChildForm("LOGINFORM"));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->Table1.RecordCount(), 1);
    log->Table2.Refresh();
    ASSERT_EQ(log->Table2.RecordCount(), 1);
    EXPECT_EQ(log->Table2.FieldByName("FORMID")->AsString(), QStringLiteral("簽入記錄查詢"));
    {
        ScriptedMessageBoxes boxes({IDNO});
        // Answering No clears nothing.
        log->Button1Click();
        EXPECT_EQ(count("LOGIN"), 1);
    }
    ScriptedMessageBoxes boxes({IDYES});
    // Yes empties LOGIN and LOGINUSE, and Table1 reads empty afterwards.
    log->Button1Click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("確定要清除資料?")});
    EXPECT_EQ(count("LOGIN"), 0);
    EXPECT_EQ(count("LOGINUSE"), 0);
    EXPECT_TRUE(log->Table1.IsEmpty());
}

}  // namespace
