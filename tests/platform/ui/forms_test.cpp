// Forms in the main window: one instance per name, freed on close, close queries and actions,
// modal results, key preview, window commands and hints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/db/dataset/abort.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/maskedit.h"
#include "platform/ui/mdimainwindow.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "platform/ui/tform.h"

namespace {

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A child form that frees itself on close unless told to refuse, as most forms do.
class ChildForm : public TForm {
  public:
    ChildForm() {
        setObjectName("CHILDFORM");
        SetCaption("子視窗");
        edit = new QLineEdit(this);
        edit->setObjectName("EditW1");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        OnCreate = [this] { ++created; };
        OnClose = [this](TCloseAction& action) {
            if (refuse) Abort();
            action = caFree;
        };
    }
    QLineEdit* edit;
    int created = 0;
    bool refuse = false;
};

// Another kind of child form, registered under `name`.
void RegisterChildForm(const char* name, const char* objectName) {
    FormRegistry::Register(name, [objectName] {
        auto* f = new ChildForm;
        f->setObjectName(objectName);
        return f;
    });
}

class FormsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FormRegistry::Register("ChildForm", [] { return new ChildForm; });
        main = new MdiMainWindow;
        main->resize(800, 600);
        main->show();
    }
    void TearDown() override {
        delete main;
        flushDeletes();
    }
    MdiMainWindow* main = nullptr;
};

TEST_F(FormsTest, ChildFormOpensOnceMaximisedAndFreesItselfOnClose) {
    TForm* first = main->OpenChildForm("childform");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<ChildForm*>(first)->created, 1);
    EXPECT_EQ(first->WindowState(), wsMaximized);
    EXPECT_EQ(main->OpenChildForm("CHILDFORM"), first);
    EXPECT_EQ(main->ClientArea()->subWindowList().size(), 1);
    EXPECT_EQ(first->FindComponent("editw1"), static_cast<ChildForm*>(first)->edit);

    QPointer<TForm> watch(first);
    first->Close();
    flushDeletes();
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(main->ClientArea()->subWindowList().isEmpty());

    TForm* second = main->OpenChildForm("ChildForm");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<ChildForm*>(second)->created, 1);
}

// A child that says nothing of its closing is freed too: leaving a screen never leaves it
// minimised at the bottom of the main window.
TEST_F(FormsTest, AChildWithoutACloseHandlerIsFreedOnClose) {
    FormRegistry::Register("PlainChild", [] { return new TForm; });
    QPointer<TForm> form(main->OpenChildForm("PlainChild"));
    ASSERT_TRUE(form);
    form->Close();
    flushDeletes();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(main->ClientArea()->subWindowList().isEmpty());
}

TEST_F(FormsTest, AFormOfItsOwnWindowIsShownOutsideAndHiddenOnClose) {
    FormRegistry::Register("QrySalGForm", [] {
        auto* f = new TForm;
        f->SetOwnWindow(true);
        return f;
    });
    TForm* form = main->OpenChildForm("QRYSALGFORM");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(main->ChildForms().isEmpty());
    QPointer<TForm> watch(form);
    form->Close();
    flushDeletes();
    ASSERT_FALSE(watch.isNull());  // hidden, not freed
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(main->OpenChildForm("QrySalGForm"), form);
    EXPECT_TRUE(form->isVisible());
    delete form;
}

// A form whose destroy handler still needs its own members, as FormDestroy handlers do.
class FormWithMember : public TForm {
  public:
    struct Member {
        bool* gone;
        ~Member() { *gone = true; }
    };
    FormWithMember(bool* memberGone, bool* seenGone) : member{memberGone} {
        OnDestroy = [this, seenGone] { *seenGone = *member.gone; };
        OnClose = [](TCloseAction& a) { a = caFree; };
    }
    Member member;
};

TEST_F(FormsTest, DestroyHandlerRunsWhileTheFormsMembersStand) {
    for (int way = 0; way < 3; ++way) {
        bool memberGone = false;
        bool seenGone = true;
        auto* form = new FormWithMember(&memberGone, &seenGone);
        form->setObjectName("MEMBERFORM");
        main->AddChildForm(form);
        if (way == 0) {
            form->Close();  // caFree
            flushDeletes();
        } else if (way == 1) {
            form->Free();
        } else {
            delete main;  // the main window frees its children
            main = new MdiMainWindow;
        }
        flushDeletes();
        SCOPED_TRACE(way);
        EXPECT_TRUE(memberGone);
        EXPECT_FALSE(seenGone);
        EXPECT_TRUE(main->ClientArea()->subWindowList().isEmpty());
    }
}

TEST_F(FormsTest, CloseRefusedByAbortKeepsTheForm) {
    auto* form = static_cast<ChildForm*>(main->OpenChildForm("ChildForm"));
    form->refuse = true;
    QPointer<TForm> watch(form);
    ScriptedMessageBoxes boxes;
    main->CloseActive();
    flushDeletes();
    ASSERT_FALSE(watch.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(boxes.Count(), 0);  // the silent abort shows nothing
    form->refuse = false;
}

TEST_F(FormsTest, CloseActionsAndCloseQuery) {
    struct Case {
        TCloseAction action;
        bool canClose;
        bool alive;
        bool visible;
        bool minimised;
    };
    const Case cases[] = {
        {caFree, true, false, false, false}, {caHide, true, true, false, false},
        {caNone, true, true, true, false},   {caMinimize, true, true, true, true},
        {caFree, false, true, true, false},
    };
    for (const Case& c : cases) {
        auto* form = new TForm;
        form->setObjectName("PLAINFORM");
        form->OnCloseQuery = [&](bool& canClose) { canClose = c.canClose; };
        form->OnClose = [&](TCloseAction& a) { a = c.action; };
        main->AddChildForm(form);
        QPointer<TForm> watch(form);
        form->Close();
        flushDeletes();
        SCOPED_TRACE(static_cast<int>(c.action));
        EXPECT_EQ(!watch.isNull(), c.alive);
        if (watch) {
            EXPECT_EQ(form->SubWindow()->isVisible(), c.visible);
            EXPECT_EQ(form->WindowState() == wsMinimized, c.minimised);
            delete form->SubWindow();
        }
    }
}

TEST_F(FormsTest, ModalResultOfButtonEndsShowModal) {
    auto* dialog = CreateForm<TForm>();
    auto* yes = new QPushButton("確定", dialog);
    dialog->SetButtonModalResult(yes, mrYes);
    QTimer::singleShot(0, yes, [yes] { yes->click(); });
    EXPECT_EQ(dialog->ShowModal(), mrYes);
    EXPECT_FALSE(dialog->isVisible());

    // A refusing close query keeps the dialog up; the second try passes.
    int asked = 0;
    dialog->OnCloseQuery = [&](bool& canClose) { canClose = ++asked > 1; };
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->SetModalResult(mrOk);
        EXPECT_EQ(dialog->ModalResult(), mrNone);
        EXPECT_TRUE(dialog->isVisible());
        dialog->SetModalResult(mrNo);
    });
    EXPECT_EQ(dialog->ShowModal(), mrNo);
    EXPECT_EQ(asked, 2);

    // Closing with the close box gives mrCancel.
    dialog->OnCloseQuery = nullptr;
    QTimer::singleShot(0, dialog, [dialog] { dialog->close(); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    delete dialog;
}

TEST_F(FormsTest, AScreenCentredWindowOpensInTheMiddleOfTheScreen) {
    auto* window = CreateForm<TForm>();
    window->resize(300, 200);
    window->SetPosition(poScreenCenter);
    window->Show();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 10);
    delete window;
}

// A picker or dialog stands over the window that called it, wherever that window is, and Escape
// closes it as a cancel: whatever was typed in it, nothing is chosen.
TEST_F(FormsTest, AModalDialogOpensOverItsCallerAndEscapeCancelsIt) {
    main->setGeometry(40, 30, 500, 400);
    QApplication::setActiveWindow(main);
    for (const TPosition position : {poDesigned, poScreenCenter}) {
        auto* dialog = CreateForm<TForm>();
        dialog->resize(300, 200);
        dialog->SetPosition(position);
        auto* edit = new QLineEdit(dialog);
        QPoint centre;
        QTimer::singleShot(0, dialog, [&] {
            centre = dialog->geometry().center();
            edit->setFocus();
            QTest::keyClicks(edit, "C01");
            QTest::keyClick(edit, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog->ShowModal(), mrCancel) << position;
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_LE((centre - main->frameGeometry().center()).manhattanLength(), 10) << position;
        delete dialog;
    }
}

// An exit check runs when the focus moves to another control of the form, not when the user turns
// to another child window: the control keeps its place there until the user comes back.
TEST_F(FormsTest, AnExitCheckRunsOnlyWhenTheFocusStaysInItsForm) {
    RegisterChildForm("OtherForm", "OTHERFORM");
    QApplication::setActiveWindow(main);
    auto* first = static_cast<ChildForm*>(main->OpenChildForm("ChildForm"));
    auto* number = new MaskEdit(first);
    first->layout()->addWidget(number);
    int exits = 0;
    number->OnExit = [&] { ++exits; };
    number->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(number->hasFocus());

    // Opening another child puts the first behind it.
    auto* second = static_cast<ChildForm*>(main->OpenChildForm("OtherForm"));
    QCoreApplication::processEvents();
    EXPECT_EQ(exits, 0);

    // Side by side, the user clicks from one into the other.
    first->SetWindowState(wsNormal);
    second->SetWindowState(wsNormal);
    main->ClientArea()->tileSubWindows();
    first->BringToFront();
    number->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(number->hasFocus());
    second->edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(second->edit->hasFocus());
    EXPECT_EQ(exits, 0);

    first->BringToFront();
    number->setFocus();
    first->edit->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(exits, 1);
}

TEST_F(FormsTest, KeyPreviewSeesKeysBeforeTheFocusedControl) {
    auto* form = static_cast<ChildForm*>(main->OpenChildForm("ChildForm"));
    main->activateWindow();
    form->edit->setFocus();
    QList<int> seen;
    form->OnKeyDown = [&](int& key, Qt::KeyboardModifiers) {
        seen << key;
        if (key == Qt::Key_F8) key = 0;
    };
    QTest::keyClick(form->edit, Qt::Key_F8);
    QTest::keyClicks(form->edit, "ab");
    EXPECT_EQ(seen, QList<int>{});  // off until KeyPreview is set
    form->SetKeyPreview(true);
    form->OnKeyPress = [](QChar& c) {
        if (c == u'x') c = QChar();
    };
    QTest::keyClicks(form->edit, "cxd");
    QTest::keyClick(form->edit, Qt::Key_F8);
    EXPECT_EQ(seen, (QList<int>{Qt::Key_C, Qt::Key_X, Qt::Key_D, Qt::Key_F8}));
    EXPECT_EQ(form->edit->text(), "abcd");
}

TEST_F(FormsTest, AChildJustOpenedFromTheToolBarHearsItsKeys) {
    // Its only control is disabled, as a document form's edits are until a document is added.
    FormRegistry::Register("ReadOnlyForm", [] {
        auto* f = new ChildForm;
        f->setObjectName("READONLYFORM");
        f->edit->setEnabled(false);
        return f;
    });
    QApplication::setActiveWindow(main);
    TForm* form = main->OpenChildForm("ReadOnlyForm");
    form->SetKeyPreview(true);
    int f8 = 0;
    form->OnKeyDown = [&](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F8) ++f8;
    };
    QCoreApplication::processEvents();
    // No control of the form can take the focus: the key goes to whatever holds it, or to the
    // main window.
    QWidget* holder = QApplication::focusWidget();
    QTest::keyClick(holder ? holder : main, Qt::Key_F8);
    EXPECT_EQ(f8, 1);
}

TEST_F(FormsTest, WindowCommandsWorkFromTheLastChild) {
    QStringList closed;
    for (const char* name : {"A1", "A2", "A3"}) {
        auto* form = new TForm;
        form->setObjectName(name);
        form->OnClose = [&closed, form](TCloseAction& a) {
            closed << form->objectName();
            a = caFree;
        };
        main->AddChildForm(form);
    }
    EXPECT_EQ(main->ActiveChildForm()->objectName(), "A3");
    main->MinimizeAll();
    for (TForm* f : main->ChildForms()) EXPECT_EQ(f->WindowState(), wsMinimized);
    main->Cascade();
    main->Tile();
    main->CloseAll();
    flushDeletes();
    EXPECT_EQ(closed, (QStringList{"A3", "A2", "A1"}));
    EXPECT_TRUE(main->ChildForms().isEmpty());
}

TEST_F(FormsTest, ActivationEventsFollowTheActiveChild) {
    QStringList log;
    for (const char* name : {"B1", "B2"}) {
        auto* form = new TForm;
        form->setObjectName(name);
        form->OnActivate = [&log, form] { log << "+" + form->objectName(); };
        form->OnDeactivate = [&log, form] { log << "-" + form->objectName(); };
        main->AddChildForm(form);
    }
    main->FindChildForm("b1")->BringToFront();
    EXPECT_EQ(log, (QStringList{"+B1", "-B1", "+B2", "-B2", "+B1"}));
    for (TForm* f : main->ChildForms()) delete f->SubWindow();
}

TEST_F(FormsTest, HintsReachTheStatusBar) {
    QAction* action = NewAction(main, "ToolAction", "銷貨單", {}, "銷貨單");
    AddToolButton(main->ToolBar(), "ToolButton5", action);
    QStatusTipEvent tip(action->statusTip());
    QCoreApplication::sendEvent(main, &tip);
    EXPECT_EQ(Application::Instance()->Hint(), "銷貨單");
    EXPECT_EQ(main->statusBar()->currentMessage(), "銷貨單");
}

TEST_F(FormsTest, ErrorInCreationFreesTheFormAndReachesTheHandler) {
    static bool destroyed = false;
    destroyed = false;
    FormRegistry::Register("BadForm", [] {
        auto* f = new TForm;
        f->OnCreate = [] { throw std::runtime_error("資料表無法開啟"); };
        f->OnDestroy = [] { destroyed = true; };
        return f;
    });
    ScriptedMessageBoxes boxes;
    QAction* item =
        NewAction(main, "miBad", "壞(&B)", {}, {}, 0, [this] { main->OpenChildForm("BadForm"); });
    item->trigger();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(main->ChildForms().isEmpty());
    EXPECT_EQ(boxes.Texts(), QStringList{"資料表無法開啟"});
    EXPECT_EQ(boxes.Captions(), QStringList{"Merivo"});
}

}  // namespace

// A picker or a question over a maximised document leaves the documents where they were: the
// one in front stays in front, maximised, whether the picker was made as a child window and
// taken out of the main window to be shown modally, or made and freed without being shown.
TEST_F(FormsTest, APickerOrAQuestionLeavesTheMaximisedDocumentInFront) {
    RegisterChildForm("SecondChild", "SECONDCHILD");
    FormRegistry::Register("PickerForm", [] {
        auto* f = new TForm;
        f->setObjectName("PICKERFORM");
        f->resize(300, 200);
        return f;
    });
    QApplication::setActiveWindow(main);
    main->OpenChildForm("ChildForm");
    TForm* document = main->OpenChildForm("SecondChild");
    const QRect place = document->SubWindow()->geometry();
    const auto inFront = [&](const char* after) {
        SCOPED_TRACE(after);
        QApplication::setActiveWindow(main);
        QCoreApplication::processEvents();
        EXPECT_EQ(main->ActiveChildForm(), document);
        EXPECT_EQ(document->WindowState(), wsMaximized);
        EXPECT_EQ(document->SubWindow()->geometry(), place);
    };
    inFront("opened");
    for (const bool adopted : {true, false}) {
        TForm* picker = FormRegistry::Create("PickerForm", adopted);
        QTimer::singleShot(0, picker, [picker] { picker->Close(); });
        picker->ShowModal();
        picker->Free();
        flushDeletes();
        inFront(adopted ? "a picker made as a child window" : "a picker of its own window");
    }
    FormRegistry::Create("PickerForm")->Free();
    flushDeletes();
    inFront("a form made and freed unseen");
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
    });
    MessageBox("確定刪除資料？", "Zelvar", MB_YESNO | MB_ICONQUESTION);
    inFront("a question");
}

// The toolkit restores the child behind when a maximised one comes in front; when that one
// closes, the one behind is maximised again (not left small with its keys' buttons cut), and
// windows the user arranged stay as arranged.
TEST_F(FormsTest, ClosingTheMaximisedChildInFrontLeavesTheOneBehindMaximised) {
    RegisterChildForm("SecondChild", "SECONDCHILD");
    QApplication::setActiveWindow(main);
    TForm* behind = main->OpenChildForm("ChildForm");
    QCoreApplication::processEvents();
    const QRect whole = behind->SubWindow()->geometry();
    for (const bool arranged : {false, true}) {
        SCOPED_TRACE(arranged ? "cascaded before the close" : "both maximised");
        TForm* front = main->OpenChildForm("SecondChild");
        QCoreApplication::processEvents();
        ASSERT_EQ(main->ActiveChildForm(), front);
        if (arranged) main->Cascade();
        front->Close();
        flushDeletes();
        QCoreApplication::processEvents();
        if (arranged) {
            EXPECT_EQ(behind->WindowState(), wsNormal);
        } else {
            EXPECT_EQ(main->ActiveChildForm(), behind);
            EXPECT_EQ(behind->WindowState(), wsMaximized);
            EXPECT_EQ(behind->SubWindow()->geometry(), whole);
        }
    }
}
