// The small components: the three preset buttons, the box label's inset and engraved text, the
// tiled wallpaper's copies, the progress window's life cycle, the freed-on-close child form, the
// paper choice and the About box.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "core/aboutbox.h"
#include "core/boxlabel.h"
#include "core/exitbtn.h"
#include "core/frmprogress.h"
#include "core/frmsplash.h"
#include "core/mdichild.h"
#include "core/mprogresswnd.h"
#include "core/nobtn.h"
#include "core/paperselform.h"
#include "core/programversion.h"
#include "core/qvsysinfo.h"
#include "core/tiledwallpaper.h"
#include "core/yesbtn.h"
#include "coreuifixture.h"
#include "platform/ui/formlayoutstore.h"

namespace {

// Runs a modal form while steps drive it; closes it when the steps left it open.
int runModal(TForm* form, std::function<void()> steps) {
    // A zero timer fires once ShowModal's loop runs. settle lets the form show before the steps
    // act on it.
    QTimer::singleShot(0, [form, steps] {
        settle();
        steps();
        // Closes only a form still modal, so ShowModal returns even when the steps did not end it.
        if (form->Modal()) form->Close();
    });
    return form->ShowModal();
}

TEST(PresetButtons, EndTheirFormAsTheirKindSays) {
    {
        TForm form;
        auto* yes = new TYesBtn(&form);
        new TNoBtn(&form);
        EXPECT_EQ(yes->text(), "確定");
        // The yes button ends the modal run with mrYes.
        EXPECT_EQ(runModal(&form, [&] { yes->click(); }), mrYes);
    }
    {
        TForm form;
        new QVBoxLayout(&form);
        auto* no = new TNoBtn(&form);
        form.layout()->addWidget(no);
        EXPECT_EQ(no->text(), "取消");
        // Escape presses the cancel button.
        EXPECT_EQ(runModal(&form, [&] { QTest::keyClick(&form, Qt::Key_Escape); }), mrCancel);
    }
    {
        TForm form;
        auto* exit = new TExitBtn(&form);
        EXPECT_EQ(exit->text(), "離開");
        showActive(&form);
        exit->click();
        // The exit button closes a form that is not modal.
        EXPECT_FALSE(form.isVisible());
    }
}

TEST(BoxLabel, InsetFollowsBevelsAndBorder) {
    TBoxLabel label(nullptr, "BoxLabel1");
    EXPECT_EQ(label.Caption(), "BoxLabel1");
    // The default label is 70 by 20 with an inset of 2. A single border with bevel width 2 makes
    // 5. No bevels and no border make 0.
    EXPECT_EQ(label.size(), QSize(70, 20));
    EXPECT_EQ(label.Inset(), 2);
    label.SetBorderStyle(bsSingle);
    label.SetBevelWidth(2);
    EXPECT_EQ(label.Inset(), 5);
    label.SetBevelOuter(bvNone);
    label.SetBevelInner(bvNone);
    label.SetBorderStyle(bsNone);
    EXPECT_EQ(label.Inset(), 0);
}

// Counts the pixels of one colour inside the label's text area.
int countColour(const QImage& img, const QRect& area, const QColor& colour) {
    int n = 0;
    // QRect's right and bottom are inside the rectangle, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y) == colour) ++n;
    return n;
}

TEST(BoxLabel, DisabledTextIsEngraved) {
    TBoxLabel label;
    label.SetCaption("進貨單");
    label.resize(120, 30);
    // Three pixels in from each side keep the bevels out of the count.
    const QRect inner = label.rect().adjusted(3, 3, -3, -3);  // inside the bevels
    const QImage enabled = label.grab().toImage();
    EXPECT_EQ(countColour(enabled, inner, Qt::white), 0);
    label.setEnabled(false);
    const QImage disabled = label.grab().toImage();
    // Disabled text is drawn as a white copy plus grey text. Enabled text uses no white at all.
    EXPECT_GT(countColour(disabled, inner, Qt::white), 0);
    EXPECT_GT(countColour(disabled, inner, QColor(128, 128, 128)), 0);
}

TEST(TiledWallpaper, CopiesRunFromTheTopLeftAndAreCutAtTheEdges) {
    QWidget parent;
    parent.resize(100, 50);
    TTiledWallpaper wall(&parent);
    // With no bitmap there are no tiles.
    EXPECT_TRUE(wall.Tiles(wall.size()).isEmpty());
    QPixmap tile(30, 20);
    tile.fill(Qt::red);
    wall.SetBitmap(tile);
    const QList<QRect> tiles = wall.Tiles(QSize(100, 50));
    // 30 by 20 tiles over 100 by 50 need 4 columns (0, 30, 60, 90) and 3 rows (0, 20, 40). The
    // last column is 10 wide and the last row 10 high.
    ASSERT_EQ(tiles.size(), 12);  // 4 columns by 3 rows
    EXPECT_EQ(tiles[0], QRect(0, 0, 30, 20));
    EXPECT_EQ(tiles[3], QRect(90, 0, 10, 20));
    EXPECT_EQ(tiles[11], QRect(90, 40, 10, 10));
    // The bottom-right pixel is red, so the cut tiles are painted too.
    EXPECT_EQ(wall.grab().toImage().pixelColor(99, 49), QColor(Qt::red));
    wall.SetBitmap(QPixmap());
    EXPECT_EQ(wall.Bitmap().width(), 0);
}

TEST(ProgressWindow, OpensOverADisabledOwnerAndClosesAgain) {
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    showActive(&owner);
    TmProgressWnd progress(&owner);
    // Before Show there is no window, and the position is dropped.
    progress.SetPosition(50);  // closed: ignored
    EXPECT_EQ(TmProgressWnd::Window(), nullptr);

    int proposedLeft = -1;
    // The handler gets the proposed left and top and may change them. Here top becomes 10.
    progress.OnPositionWindow = [&](int& left, int& top) {
        proposedLeft = left;
        top = 10;
    };
    progress.Show();
    TfrmProgress* w = TmProgressWnd::Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption(), "Progress");
    EXPECT_EQ(w->width(), 256);
    const QRect o = owner.frameGeometry();
    // The 256-wide window is centred on the owner's frame: its left is the middle less 128.
    EXPECT_EQ(proposedLeft, o.left() + o.width() / 2 - 128);
    EXPECT_EQ(w->y(), 10);
    // The owner is disabled while the window is open and enabled again by Close.
    EXPECT_FALSE(owner.isEnabled());
    progress.SetPosition(40);
    EXPECT_EQ(w->ProgressBar->value(), 40);
    // The user cannot close it.
    w->close();
    EXPECT_TRUE(w->isVisible());

    progress.SetCaption("重算成本");
    EXPECT_EQ(w->Caption(), "重算成本");
    progress.Close();
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(TmProgressWnd::Window(), nullptr);
    progress.Show();
    // Each Show starts with the caption "Progress", dropping any set earlier.
    EXPECT_EQ(TmProgressWnd::Window()->Caption(), "Progress");  // the open-time caption is gone
    progress.Close();
}

TEST(MDIChild, ClosingFreesIt) {
    QPointer<TMDIChild> child = new TMDIChild;
    EXPECT_EQ(child->Caption(), "MDI Child");
    child->Show();
    child->Close();
    // Closing frees the child later. Running the deferred deletes lets the QPointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
}

TEST(PaperSelForm, PreviewTellsThePaperAndTheCloseBoxNone) {
    QTemporaryDir dir;
    // A temporary INI keeps the remembered paper choice away from other tests.
    FormLayoutStore::SetFileName(dir.filePath("Zelvar.INI"));
    {
        TPaperSelForm form;
        EXPECT_TRUE(form.rbA4->isChecked());
        runModal(&form, [&] {
            form.rbDot->setChecked(true);
            form.Button1->click();
        });
        EXPECT_EQ(form.PaperKind, "DOT");
    }
    {
        TPaperSelForm form;
        bool dotOffered = false;
        // Leaving by the close box sets PaperKind to empty. The DOT choice of the first form is
        // offered again.
        runModal(&form, [&] { dotOffered = form.rbDot->isChecked(); });  // the close box
        EXPECT_TRUE(dotOffered);  // the last choice is offered again
        EXPECT_EQ(form.PaperKind, "");
        runModal(&form, [&] {
            form.rbA4->setChecked(true);
            form.Button1->click();
        });
        EXPECT_EQ(form.PaperKind, "A4");
    }
    // Restores the default store.
    FormLayoutStore::SetFileName(QString());
}

TEST(AboutBox, ShowsNameVersionAndTheProgramDate) {
    const QString program = QCoreApplication::applicationFilePath();
    // Gives the running program the version texts the box reads.
    TqvSysInfo::SetVersionResource(program, ProgramVersionTexts());
    std::unique_ptr<TAboutBox> box(CreateForm<TAboutBox>());
    EXPECT_EQ(box->Caption(), "Merivo");
    EXPECT_EQ(box->Version->text(), "版本：Ver 5.22");
    // The date is the program file's modification date in the system locale's long format.
    const QString date = QLocale::system().toString(
        QFileInfo(program).lastModified().toLocalTime().date(), QLocale::LongFormat);
    EXPECT_EQ(box->LastWriteTime->text(), "主程式更新日期:" + date);
    EXPECT_EQ(runModal(box.get(), [&] { box->OKButton->click(); }), mrOk);

    // Without version texts only the fixed prefixes remain.
    TqvSysInfo::SetVersionResource(program, {});
    std::unique_ptr<TAboutBox> bare(CreateForm<TAboutBox>());
    EXPECT_EQ(bare->Version->text(), "版本：");
    // Restores the texts so later tests see them.
    TqvSysInfo::SetVersionResource(program, ProgramVersionTexts());
}

TEST(SysInfo, DriveLettersOfAMask) {
    // Bit 0 is A: 0b1101 sets bits 0, 2 and 3, giving A, C and D. Bit 25 gives Z. A file that does
    // not exist gives an empty version.
    EXPECT_EQ(TqvSysInfo::DrivesOfMask(0b1101), "ACD");
    EXPECT_EQ(TqvSysInfo::DrivesOfMask(1u << 25), "Z");
    EXPECT_EQ(TqvSysInfo::GetVersionString("/no/such/file", "ProductVersion"), "");
}

// Times read as digits whatever the locale's own pattern (Taiwan's holds a day-period letter
// that would print as "B").
TEST(SysInfo, TimesAreDigitsOnly) {
    // A four-digit year, two-digit month and day, then hours and minutes.
    const QRegularExpression digits(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d$"));
    TqvSysInfo info;
    EXPECT_TRUE(digits.match(info.LocalTime()).hasMatch()) << info.LocalTime().toStdString();
    EXPECT_TRUE(digits.match(info.SystemTime()).hasMatch()) << info.SystemTime().toStdString();
}

TEST(Splash, IsABorderlessPictureOfItsSize) {
    TfrmSplash splash;
    // The splash screen is fixed at 384 by 257 with no frame. ShowNow makes it visible at once.
    EXPECT_EQ(splash.size(), QSize(384, 257));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    splash.ShowNow();
    EXPECT_TRUE(splash.isVisible());
}

}  // namespace
