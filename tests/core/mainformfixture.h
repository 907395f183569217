// The main window made through its real creation, with the steps a person plays into the
// sign-in dialog; the fixture of the start-up and menu tests.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/editw.h"
#include "core/mainform.h"
#include "core/nonsharedata.h"
#include "core/userlogin.h"
#include "startfixture.h"

inline TUSERLOGIN* openDialog() {
    for (TForm* f : TForm::Forms())
        if (auto* d = qobject_cast<TUSERLOGIN*>(f); d && d->isVisible()) return d;
    return nullptr;
}

// What a person does in the dialog, one step per shown dialog: type the id and the password and
// press 確定, press 取消, or close the window.
struct DialogStep {
    enum Kind { Type, Cancel, CloseBox } kind = Type;
    QString user, password;
};

class MainFormFixture : public StartFixture {
  protected:
    void TearDown() override {
        data_.reset();
        main_.reset();
        StartFixture::TearDown();
    }

    // Runs the main window's creation while the steps are played into the dialog.
    bool create(QList<DialogStep> steps) {
        main_.reset();
        main_ = std::make_unique<TMainForm>();
        auto play = std::make_shared<std::function<void()>>();
        auto pending = std::make_shared<QList<DialogStep>>(std::move(steps));
        // The timer copies the function it runs: the steps are shared so each copy sees what is
        // left.
        *play = [this, pending, play] {
            QList<DialogStep>& steps = *pending;
            TUSERLOGIN* d = openDialog();
            if (!d) {
                QTimer::singleShot(5, *play);
                return;
            }
            if (steps.isEmpty()) {
                d->BitBtn2->click();
                return;
            }
            const DialogStep step = steps.takeFirst();
            if (step.kind == DialogStep::Cancel) {
                d->BitBtn2->click();
                return;
            }
            if (step.kind == DialogStep::CloseBox) {
                d->close();
                return;
            }
            d->EditW1->clear();
            d->EditW2->clear();
            QTest::keyClicks(d->EditW1, step.user);
            QTest::keyClicks(d->EditW2, step.password);
            d->BitBtn1->click();
            dialogStillOpen_ = openDialog() != nullptr;
            if (dialogStillOpen_) QTimer::singleShot(0, *play);
        };
        QTimer::singleShot(0, *play);
        return main_->FormCreate();
    }

    void openData() { data_ = std::make_unique<TNonShareData>(main_->Database1.get()); }

    bool enabled(const QString& item) { return main_->MenuItem(item)->isEnabled(); }
    // Clicks the enabled menu item twice: the second click finds its form again rather than
    // making another. The form as the main window holds it.
    TForm* clickTwice(const QString& item, const QString& form) {
        EXPECT_TRUE(enabled(item));
        main_->ItemClick(item);
        main_->ItemClick(item);
        int open = 0;
        for (TForm* f : TForm::Forms()) open += f->objectName() == form;
        EXPECT_EQ(open, 1);
        return main_->FindChildForm(form);
    }
    // Closes the open forms of these names and lets their deletion run.
    void closeForms(const QStringList& forms) {
        for (const QString& name : forms)
            if (TForm* f = main_->FindChildForm(name)) f->Close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<TMainForm> main_;
    std::unique_ptr<TNonShareData> data_;
    bool dialogStillOpen_ = false;
};
