// The menu after a restricted sign-in, one instance per form, the company form with its users and
// passwords, and the permission dialog driven through its keypad.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>

#include "core/companyform.h"
#include "core/cpassform.h"
#include "core/helpviewer.h"
#include "core/keyinnumform.h"
#include "core/nobtn.h"
#include "core/programversion.h"
#include "core/signin.h"
#include "core/tchoice.h"
#include "core/yesbtn.h"
#include "mainformfixture.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "printing/printingforms.h"
#include "printing/qpg4form.h"

namespace {

// A stand-in for the sales slip form of later work: a child form that frees itself when closed.
class SlipStandIn : public TForm {
  public:
    SlipStandIn() {
        SetName(QStringLiteral("OUTDATAFORM"));
        SetCaption(QStringLiteral("銷貨單"));
        OnClose = [](TCloseAction& action) { action = caFree; };
    }
};

class MenuTest : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        FormRegistry::Register(QStringLiteral("OUTDATAFORM"), [] { return new SlipStandIn; });
        exec(
            "INSERT INTO USERA (COMPID, USERID, NAMEA, PASSWD) VALUES ('001', 'CLERK', '小陳', "
            "'a1')");
        exec(
            "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES ('001', 'CLERK', "
            "'銷貨單(&S)', '新增')");
    }

    int openInstances(const QString& name) {
        int n = 0;
        for (TForm* f : TForm::Forms())
            if (f->Name().compare(name, Qt::CaseInsensitive) == 0) ++n;
        return n;
    }

    TCOMPANYFORM* openCompanyForm() {
        main_->ItemClick("miCompany");
        return qobject_cast<TCOMPANYFORM*>(main_->FindChildForm("COMPANYFORM"));
    }
};

TEST_F(MenuTest, ARestrictedUserSeesOnlyTheGrantedItemAndItsButton) {
    ASSERT_TRUE(create({{DialogStep::Type, "CLERK", "1"}}));
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Merivo─小陳(範例公司)"));
    for (const MenuItemDef& item : AllMenuItems()) {
        const bool expected =
            (item.tag == -1 && TMainForm::ItemAvailable(item)) || item.Name() == "miSaleSiip";
        EXPECT_EQ(main_->MenuItem(item.Name())->isEnabled(), expected) << item.name;
    }
    // The header is not granted: only the tool button reaches the slip.
    EXPECT_FALSE(main_->MenuItem("miProductOut")->isEnabled());
    for (int n : {1, 2, 3, 4, 7, 8, 9, 11, 12})
        EXPECT_FALSE(main_->ToolButton(n)->isEnabled()) << n;
    ASSERT_TRUE(main_->ToolButton(5)->isEnabled());

    main_->ToolButton(5)->trigger();
    main_->ItemClick("miSaleSiip");
    EXPECT_EQ(openInstances("OUTDATAFORM"), 1);
    TForm* slip = main_->FindChildForm("OUTDATAFORM");
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(slip->WindowState(), wsMaximized);
    slip->Close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openInstances("OUTDATAFORM"), 0);
    main_->ItemClick("miSaleSiip");
    EXPECT_EQ(openInstances("OUTDATAFORM"), 1);
}

// Items of forms that later work brings stay in the menu, disabled, even for a user holding
// every right; they open no stand-in window. 產品狀態重估 is never controlled: it stays enabled and
// opens nothing until its form exists.
TEST_F(MenuTest, ItemsWhoseFormIsNotBuiltStayDisabledAndOpenNothing) {
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    const struct {
        const char* item;
        bool enabled;
    } cases[] = {
        {"miCompany", true},
        {"miParamSetup", true},
        {"miSaleSiip", true},
        {"miProductOut", true},
        {"miStatistics", true},
        {"miPrintSetup", true},
        {"miAbout", true},
        {"miExitItem", true},
        {"miStockQuery", false},
        {"miGetCash", false},
        {"N12", false},
        {"N11", false},  // not permission-controlled, but its form is not built
        {"miPayBalanceForm", false},
        {"miCustomerOutStat", false},
    };
    for (const auto& c : cases) EXPECT_EQ(enabled(c.item), c.enabled) << c.item;
    EXPECT_TRUE(main_->ToolButton(5)->isEnabled());
    for (int n : {9, 11, 12}) EXPECT_FALSE(main_->ToolButton(n)->isEnabled()) << n;

    const int before = TForm::Forms().size();
    for (const char* item : {"miStockQuery", "miGetCash", "N11", "miCustomerOutStat"})
        main_->ItemClick(item);
    QApplication::processEvents();
    EXPECT_EQ(TForm::Forms().size(), before);
}

TEST_F(MenuTest, AboutBoxShowsTheProductAndIsFreedAfterwards) {
    RegisterProgramVersion();
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    QString caption, version;
    QTimer::singleShot(0, [&] {
        TForm* box = TForm::FindForm("AboutBox");
        ASSERT_NE(box, nullptr);
        caption = box->Caption();
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("版本："))) version = l->text();
        box->SetModalResult(mrOk);
    });
    main_->ItemClick("miAbout");
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(caption, QStringLiteral("Merivo"));
    EXPECT_EQ(version, QStringLiteral("版本：Ver 5.22"));
    EXPECT_EQ(TForm::FindForm("AboutBox"), nullptr);
}

TEST_F(MenuTest, HelpOpensEachFormsTopic) {
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    main_->ItemClick("miParamSetup");
    main_->ItemClick("miContext");
    EXPECT_TRUE(THelpViewer::Instance()->Browser()->source().toString().endsWith("topic-1.html"));
    EXPECT_NE(THelpViewer::Instance()->Browser()->toPlainText().indexOf(QStringLiteral("參數設定")),
              -1);
    main_->ItemClick("miIndex");
    EXPECT_TRUE(THelpViewer::Instance()->Browser()->source().toString().endsWith("keywords.html"));
    THelpViewer::Instance()->close();
}

TEST_F(MenuTest, TheCompanyFormShowsOnlyTheOwnCompanyAndStoresPasswordsEncodedOnce) {
    exec("INSERT INTO COMPANY (COMPID, COMPNAME) VALUES ('002', '別家公司')");
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    TCOMPANYFORM* form = openCompanyForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->VisibleNavigatorButtons(),
              (QStringList{"nbEdit", "nbPost", "nbCancel", "nbRefresh"}));
    form->Navigate("nbNext");
    form->Navigate("nbLast");
    EXPECT_EQ(data_->COMPANY.FieldByName("COMPID")->AsString(), "001");

    form->PageControl1->setCurrentWidget(form->TabSheet2);
    EXPECT_EQ(form->VisibleNavigatorButtons().size(), 10);
    EXPECT_EQ(form->PasswordEdit->maxLength(), 9);

    // A new user with an empty password is stored "a" and signs in with an empty password.
    form->Navigate("nbInsert");
    form->Table1.FieldByName("USERID")->SetAsString("NEWU");
    form->Navigate("nbPost");
    EXPECT_EQ(scalar("SELECT PASSWD FROM USERA WHERE USERID='NEWU'").toString(), "a");
    EXPECT_EQ(scalar("SELECT CANAGREE FROM USERA WHERE USERID='NEWU'").toString(), "False");
    EXPECT_EQ(scalar("SELECT COMPID FROM USERA WHERE USERID='NEWU'").toString(), "001");
    EXPECT_TRUE(SignIn("NEWU", ""));

    // A failed post and a second one store the password encoded once.
    ASSERT_TRUE(form->Table1.Locate("USERID", "NEWU"));
    form->Navigate("nbEdit");
    EXPECT_EQ(form->PasswordEdit->text(), "");
    form->PasswordEdit->setText("12345");
    auto ownBeforePost = form->Table1.BeforePost;
    bool failOnce = true;
    form->Table1.BeforePost = [&](TDataSet* ds) {
        ownBeforePost(ds);
        if (failOnce) {
            failOnce = false;
            throw EDatabaseError(dbeLocked, "locked");
        }
    };
    EXPECT_THROW(form->Navigate("nbPost"), EDatabaseError);
    form->Navigate("nbPost");
    form->Table1.BeforePost = ownBeforePost;
    EXPECT_EQ(scalar("SELECT PASSWD FROM USERA WHERE USERID='NEWU'").toString(), "a12345");
    // Editing and posting without touching the password keeps it.
    form->Navigate("nbEdit");
    form->Navigate("nbPost");
    EXPECT_EQ(scalar("SELECT PASSWD FROM USERA WHERE USERID='NEWU'").toString(), "a12345");

    // Leaving mid-edit is refused.
    form->Navigate("nbEdit");
    {
        ScriptedMessageBoxes boxes;
        form->Close();
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("抱歉，請完成資料儲存程序 !")});
    }
    QApplication::processEvents();
    EXPECT_NE(main_->FindChildForm("COMPANYFORM"), nullptr);
    form->Navigate("nbCancel");

    // Deleting asks; the user's permissions go with the user.
    SavePowerRows(*db_, "001", "NEWU", {"(124)客戶管理(&C)"});
    {
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_THROW(form->Navigate("nbDelete"), EAbort);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERA WHERE USERID='NEWU'").toInt(), 1);
    {
        ScriptedMessageBoxes boxes({IDYES});
        form->Navigate("nbDelete");
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERA WHERE USERID='NEWU'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM POWERA WHERE USERID='NEWU'").toInt(), 0);
    EXPECT_GT(scalar("SELECT COUNT(*) FROM POWERA WHERE USERID='ZELVAR'").toInt(), 0);
}

// The shared management company "000" browses every company row; a row named 共用公司管理 keeps
// its name.
TEST_F(MenuTest, CompanyZeroBrowsesEveryCompanyAndTheSharedNameStaysFixed) {
    exec("INSERT INTO COMPANY (COMPID, COMPNAME) VALUES ('000', '共用公司管理')");
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    LoginCompID = "000";
    TCOMPANYFORM* form = openCompanyForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->VisibleNavigatorButtons(),
              (QStringList{"nbFirst", "nbPrior", "nbNext", "nbLast", "nbEdit", "nbPost", "nbCancel",
                           "nbRefresh"}));
    EXPECT_EQ(data_->COMPANY.FieldByName("COMPID")->AsString(), "000");
    EXPECT_FALSE(form->CompanyNameEdit->isEnabled());
    // Rows run in key order: the seeded "001" first.
    form->Navigate("nbFirst");
    EXPECT_EQ(data_->COMPANY.FieldByName("COMPID")->AsString(), "001");
    EXPECT_TRUE(form->CompanyNameEdit->isEnabled());
    form->Navigate("nbNext");
    EXPECT_EQ(data_->COMPANY.FieldByName("COMPID")->AsString(), "000");
    EXPECT_FALSE(form->CompanyNameEdit->isEnabled());
}

// The user row and the rights under its id go in one transaction: a failure after the row was
// deleted brings the row back and keeps the rights.
TEST_F(MenuTest, AUserDeleteThatFailsKeepsTheUserAndTheRights) {
    exec("INSERT INTO USERA (COMPID, USERID, NAMEA, PASSWD) VALUES ('001', 'GONE', '', 'a')");
    SavePowerRows(*db_, "001", "GONE", {"(124)客戶管理(&C)", "(167-1)銷貨單(&S)--查看"});
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    TCOMPANYFORM* form = openCompanyForm();
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    ASSERT_TRUE(form->Table1.Locate("USERID", "GONE"));
    auto ownAfterDelete = form->Table1.AfterDelete;
    form->Table1.AfterDelete = [&](TDataSet* ds) {
        ownAfterDelete(ds);
        throw EDatabaseError(dbeGeneral, "磁碟已滿");
    };
    {
        ScriptedMessageBoxes boxes({IDYES});
        EXPECT_THROW(form->Navigate("nbDelete"), EDatabaseError);
    }
    form->Table1.AfterDelete = ownAfterDelete;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERA WHERE USERID='GONE'").toInt(), 1);
    EXPECT_EQ(ReadPowerRows(*db_, "001", "GONE").size(), 2u);
    EXPECT_TRUE(form->Table1.Locate("USERID", "GONE"));
}

// Presses a key of the numeric keypad in a list; the code entry it opens is answered by typing
// rest and Enter.
void keypadSearch(QListWidget* list, QChar first, const QString& rest) {
    QTimer::singleShot(0, [rest] {
        TForm* entry = TForm::FindForm("KEYINNUMFORM");
        ASSERT_NE(entry, nullptr);
        auto* edit = qobject_cast<TKEYINNUMFORM*>(entry)->Editw1;
        QTest::keyClicks(edit, rest);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    list->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (first.unicode() - '0'), Qt::KeypadModifier,
                    QString(first));
    QApplication::sendEvent(list, &press);
}

TEST_F(MenuTest, ThePermissionDialogMovesEntriesByKeypadCodeAndSavesThem) {
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    std::unique_ptr<TCPASSFORM> dialog(
        CreateForm<TCPASSFORM>("001", "CLERK", QStringLiteral("小陳")));
    dialog->FormActivate();
    TTCHOICE* chooser = dialog->TCHOICE1;
    EXPECT_EQ(chooser->text1->text(), QStringLiteral("可選用功能"));
    // The stored row is on the right.
    EXPECT_EQ(chooser->ChoiceItems(), QStringList{QStringLiteral("(167-2)銷貨單(&S)--新增")});
    EXPECT_EQ(chooser->SourceItems().size(), FunctionList.size() - 1);

    keypadSearch(chooser->source, '1', "24");
    EXPECT_EQ(KeyInCode, "124");
    EXPECT_TRUE(chooser->ChoiceItems().contains(QStringLiteral("(124)客戶管理(&C)")));
    EXPECT_FALSE(chooser->SourceItems().contains(QStringLiteral("(124)客戶管理(&C)")));
    {
        ScriptedMessageBoxes boxes;
        keypadSearch(chooser->source, '9', "99");
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("無符合之代碼！")});
        EXPECT_EQ(chooser->SourceItems().size(), FunctionList.size() - 2);
    }
    // A code matches as a prefix: 13 takes the first entry from 130 on.
    keypadSearch(chooser->source, '1', "3");
    EXPECT_TRUE(chooser->ChoiceItems().contains(QStringLiteral("(130)產品管理(&O)")));
    // A code cleared before Enter is empty and takes the first entry of the list.
    const QString first = chooser->SourceItems().first();
    QTimer::singleShot(0, [] {
        auto* entry = qobject_cast<TKEYINNUMFORM*>(TForm::FindForm("KEYINNUMFORM"));
        ASSERT_NE(entry, nullptr);
        QTest::keyClick(entry->Editw1, Qt::Key_Backspace);
        QTest::keyClick(entry->Editw1, Qt::Key_Return);
    });
    chooser->source->setFocus();
    QTest::keyClick(chooser->source, Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(KeyInCode, "");
    EXPECT_TRUE(chooser->ChoiceItems().contains(first));
    EXPECT_FALSE(chooser->SourceItems().contains(first));
    // A digit of the main keyboard starts no search.
    QKeyEvent mainDigit(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
    QApplication::sendEvent(chooser->source, &mainDigit);
    EXPECT_EQ(KeyInCode, "!@#$");

    // Everything back to the left, then only the slip's view right.
    chooser->SpeedButton4Click();
    EXPECT_TRUE(chooser->ChoiceItems().isEmpty());
    keypadSearch(chooser->source, '1', "67-1");
    EXPECT_EQ(chooser->ChoiceItems(), QStringList{QStringLiteral("(167-1)銷貨單(&S)--查看")});
    dialog->YesBtn1->click();
    const auto rows = ReadPowerRows(*db_, "001", "CLERK");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (PowerRow{QStringLiteral("銷貨單(&S)"), QStringLiteral("查看")}));
}

// 使用權限 on the users tab opens the dialog for the current user row: 取消 leaves the rows,
// 確定 stores what the right list holds.
TEST_F(MenuTest, TheUsersTabOpensThePermissionDialogForTheCurrentUser) {
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    TCOMPANYFORM* form = openCompanyForm();
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    ASSERT_TRUE(form->Table1.Locate("USERID", "CLERK"));

    auto answer = [](bool grantAll, QString* shownUser, QStringList* shownGrants) {
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<TCPASSFORM*>(TForm::FindForm("CPASSFORM"));
            ASSERT_NE(dialog, nullptr);
            *shownUser = dialog->DBEditW1->text();
            *shownGrants = dialog->TCHOICE1->ChoiceItems();
            if (grantAll) {
                dialog->TCHOICE1->SpeedButton1->click();
                dialog->YesBtn1->click();
            } else {
                dialog->noBtn1->click();
            }
        });
    };
    QString user;
    QStringList grants;
    answer(true, &user, &grants);
    form->BitBtn1->click();
    EXPECT_EQ(user, "CLERK");
    EXPECT_EQ(grants, QStringList{QStringLiteral("(167-2)銷貨單(&S)--新增")});
    EXPECT_EQ(ReadPowerRows(*db_, "001", "CLERK").size(), static_cast<size_t>(FunctionList.size()));

    SavePowerRows(*db_, "001", "CLERK", {"(124)客戶管理(&C)"});
    answer(false, &user, &grants);
    form->BitBtn1->click();
    EXPECT_EQ(grants, QStringList{QStringLiteral("(124)客戶管理(&C)")});
    EXPECT_EQ(ReadPowerRows(*db_, "001", "CLERK"),
              (std::vector<PowerRow>{{QStringLiteral("客戶管理(&C)"), QString()}}));
}

// A row the table refuses midway through the save (a caption too long for FORMID) rolls back the
// whole rewrite: the old rows stay, the error is shown and the dialog stays open with its lists.
TEST_F(MenuTest, APermissionSaveThatFailsMidwayKeepsTheOldRowsAndTheDialog) {
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    SavePowerRows(*db_, "001", "CLERK", {"(124)客戶管理(&C)", "(167-2)銷貨單(&S)--新增"});
    const auto before = ReadPowerRows(*db_, "001", "CLERK");
    std::unique_ptr<TCPASSFORM> dialog(
        CreateForm<TCPASSFORM>("001", "CLERK", QStringLiteral("小陳")));
    const QString tooLong = "(999)" + QString(40, u'長') + "--查看";
    QStringList shown;
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        TTCHOICE* chooser = dialog->TCHOICE1;
        chooser->SpeedButton1->click();
        chooser->choice->addItem(tooLong);  // sorts last: the rows before it are written first
        {
            ScriptedMessageBoxes boxes;
            dialog->YesBtn1->click();
            shown = boxes.Texts();
        }
        stillOpen = dialog->isVisible();
        dialog->noBtn1->click();
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("FORMID")) << shown[0].toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ReadPowerRows(*db_, "001", "CLERK"), before);
}

// Stand-ins for the dialogs of later work behind the special handlers.
class DialogStandIn : public TForm {
  public:
    explicit DialogStandIn(const QString& name, bool pages = false) {
        SetName(name);
        if (!pages) return;
        auto* tabs = new QTabWidget(this);
        tabs->setObjectName("pcBackupTask");
        for (const char* tab : {"tbsBackup", "tbsRestore"}) {
            auto* page = new QWidget;
            page->setObjectName(tab);
            tabs->addTab(page, tab);
        }
    }
};

// Backup, restore and packing close the sign-in tables (and for backup and restore the shared
// tables) around their modal dialog and put everything back afterwards, even after an error.
TEST_F(MenuTest, ModalDataDialogsRunWithTheirTablesClosedAndReopenThemAfterwards) {
    FormRegistry::Register("frmBackupTask",
                           [] { return new DialogStandIn("frmBackupTask", true); });
    FormRegistry::Register("N69UPDATE", [] { return new DialogStandIn("N69UPDATE"); });
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();
    const struct {
        const char* item;
        bool sharedClosed;
        const char* tab;
        bool fail;
    } cases[] = {
        {"miBackup", true, "tbsBackup", false},
        {"miRestore", true, "tbsRestore", false},
        {"miDataPack", false, "", false},
        {"miRestore", true, "tbsRestore", true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(enabled(c.item)) << c.item;
        bool loginOpen = true, companyOpen = !c.sharedClosed, seen = false;
        QString tab;
        if (c.fail) {
            // The dialog cannot be made: the tables still come back.
            FormRegistry::Register("frmBackupTask",
                                   []() -> TForm* { throw EDatabaseError(dbeGeneral, "壞了"); });
            EXPECT_THROW(main_->ItemClick(c.item), EDatabaseError);
            QApplication::processEvents();
        } else {
            QTimer::singleShot(0, [&] {
                TForm* dialog = TForm::FindForm(c.item == QString("miDataPack") ? "N69UPDATE"
                                                                                : "frmBackupTask");
                ASSERT_NE(dialog, nullptr);
                seen = true;
                loginOpen = main_->Table1.Active() || main_->Table2.Active();
                companyOpen = data_->COMPANY.Active() && data_->GOODS.Active();
                if (auto* pages = dialog->findChild<QTabWidget*>("pcBackupTask"))
                    tab = pages->currentWidget()->objectName();
                dialog->SetModalResult(mrOk);
            });
            main_->ItemClick(c.item);
            EXPECT_TRUE(seen) << c.item;
            EXPECT_FALSE(loginOpen) << c.item;
            EXPECT_EQ(companyOpen, !c.sharedClosed) << c.item;
            EXPECT_EQ(tab, QString(c.tab)) << c.item;
        }
        EXPECT_TRUE(main_->Table1.Active()) << c.item;
        EXPECT_TRUE(main_->Table2.Active()) << c.item;
        EXPECT_TRUE(data_->COMPANY.Active()) << c.item;
        EXPECT_TRUE(data_->GOODS.Active()) << c.item;
        EXPECT_EQ(TForm::FindForm("frmBackupTask"), nullptr);
        EXPECT_EQ(TForm::FindForm("N69UPDATE"), nullptr);
    }
    // The usage log keeps working afterwards.
    const int logged = count("LOGINUSE");
    main_->ItemClick("miParamSetup");
    EXPECT_EQ(count("LOGINUSE"), logged + 1);
}

// The slip print dialog is made once with the caption that selects the sales slip and no number;
// later clicks bring the same dialog forward without touching its caption.
TEST_F(MenuTest, SlipPrintDialogIsMadeOnceWithTheSalesCaption) {
    RegisterPrintingForms();
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    openData();  // the company connection the dialog reads its settings on
    ASSERT_TRUE(enabled("miSaleSilpPrn"));
    main_->ItemClick("miSaleSilpPrn");
    TForm* dialog = main_->FindChildForm("QPG4FORM");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption(), QStringLiteral("銷貨單列印條件"));
    EXPECT_EQ(dialog->WindowState(), wsMaximized);
    auto* slipDialog = qobject_cast<TQPG4FORM*>(dialog);
    ASSERT_NE(slipDialog, nullptr);
    EXPECT_EQ(slipDialog->Label3->text(), QStringLiteral("銷貨單號："));
    EXPECT_EQ(slipDialog->EditW6->text(), QString());
    dialog->SetCaption("進貨單列印條件");
    main_->ItemClick("miSaleSilpPrn");
    EXPECT_EQ(openInstances("QPG4FORM"), 1);
    EXPECT_EQ(dialog->Caption(), QStringLiteral("進貨單列印條件"));
}

// 業務應收款查詢 is a window of its own, not a child: closing hides it and the next click shows
// the same one again.
TEST_F(MenuTest, TheSalesReceivablesQueryIsANormalWindowHiddenOnClose) {
    FormRegistry::Register("QrySalGForm", [] { return new DialogStandIn("QrySalGForm"); });
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    main_->ItemClick("miSalSalesGetForm");
    QPointer<TForm> form = TForm::FindForm("QrySalGForm");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(main_->FindChildForm("QrySalGForm"), nullptr);
    EXPECT_TRUE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->WindowState(), wsMaximized);
    form->Close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisible());
    main_->ItemClick("miSalSalesGetForm");
    EXPECT_EQ(TForm::FindForm("QrySalGForm"), form.data());
    EXPECT_TRUE(form->isVisible());
    form->Free();
}

TEST_F(MenuTest, AFormOneFolderOpensForAnotherIsAChildOfTheMainWindow) {
    FormRegistry::Register("ChildStandIn", [] { return new DialogStandIn("ChildStandIn"); });
    FormRegistry::Register("OwnStandIn", [] {
        auto* form = new DialogStandIn("OwnStandIn");
        form->SetOwnWindow(true);
        return form;
    });
    ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
    TForm* child = FormRegistry::Create("ChildStandIn");
    child->SetWindowState(wsMaximized);
    child->Show();
    EXPECT_EQ(main_->FindChildForm("ChildStandIn"), child);
    EXPECT_TRUE(child->IsMdiChild());
    TForm* own = FormRegistry::Create("OwnStandIn");
    TForm* kept = FormRegistry::Create("ChildStandIn", false);
    EXPECT_FALSE(own->IsMdiChild());
    EXPECT_FALSE(kept->IsMdiChild());
    for (TForm* f : {child, own, kept}) f->Free();
}

}  // namespace
