// The permission dialog: filling the chooser from the user's rows and saving them back.
#include "core/cpassform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "core/mainglobals.h"
#include "core/nobtn.h"
#include "core/permissions.h"
#include "core/sharedroutines.h"
#include "core/tchoice.h"
#include "core/yesbtn.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"

TCPASSFORM::TCPASSFORM(const QString& compId, const QString& userId, const QString& userName,
                       QWidget* parent)
    : TForm(parent), compId_(compId), userId_(userId) {
    SetName(QStringLiteral("CPASSFORM"));
    SetCaption(QStringLiteral("使用者權限"));
    SetPosition(poScreenCenter);
    auto* grid = new QGridLayout(this);
    auto* label1 = NewNamed<QLabel>("Label1", QStringLiteral("使用者代碼："), this);
    auto* label3 = NewNamed<QLabel>("Label3", QStringLiteral("使用者姓名："), this);
    DBEditW1 = NewNamed<QLineEdit>("DBEditW1", userId, this);
    DBEditW1->setEnabled(false);
    DBEditW2 = NewNamed<QLineEdit>("DBEditW2", userName, this);
    DBEditW2->setEnabled(false);
    TCHOICE1 = new TTCHOICE(this);
    TCHOICE1->setMinimumSize(480, 320);
    YesBtn1 = NewNamed<TYesBtn>("YesBtn1", this);
    noBtn1 = NewNamed<TNoBtn>("noBtn1", this);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(DBEditW1, 0, 1);
    grid->addWidget(label3, 1, 0);
    grid->addWidget(DBEditW2, 1, 1);
    grid->addWidget(TCHOICE1, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(YesBtn1);
    buttons->addWidget(noBtn1);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // 確定 closes only after the rows are saved: a failed save keeps the dialog and its lists, so
    // the choice is not lost with the error.
    disconnect(YesBtn1, &QPushButton::clicked, YesBtn1, nullptr);
    connect(YesBtn1, &QPushButton::clicked, this, [this] {
        // Application::Guard reports whether YesBtn1Click ran through, so an exception from the
        // save leaves the modal result unset and the dialog open.
        if (Application::Guard([this] { YesBtn1Click(); })) SetModalResult(mrYes);
    });
    OnCreate = [this] { FormCreate(); };
    OnActivate = [this] { FormActivate(); };
    // Both activation and showing call FormActivate; the filled_ flag makes every call after the
    // first return at once, so moves the user makes between the lists survive refocusing the
    // dialog.
    OnShow = [this] { FormActivate(); };
}

void TCPASSFORM::FormCreate() { LogFormUse(Caption()); }

// Result order follows functions, not rows. An entry whose parsed right is blank or only spaces
// matches any row of its form id; one with a right R needs a row whose right is exactly R,
// compared untrimmed.
QStringList TCPASSFORM::GrantedEntries(const QStringList& functions,
                                       const std::vector<PowerRow>& rows) {
    QStringList granted;
    for (const QString& entry : functions) {
        const PowerRow wanted = ParseFunctionEntry(entry);
        for (const PowerRow& row : rows) {
            const bool match = row.formId == wanted.formId &&
                               (wanted.right.trimmed().isEmpty() || row.right == wanted.right);
            if (match) {
                // The break adds each entry at most once, even when several stored rows match it.
                granted << entry;
                break;
            }
        }
    }
    return granted;
}

void TCPASSFORM::FormActivate() {
    if (filled_) return;
    filled_ = true;
    WaitCursor wait;
    TCHOICE1->text1->setText(QStringLiteral("可選用功能"));
    TCHOICE1->text2->setText(QStringLiteral("已選用功能"));
    // Every grantable function starts on the source side; the granted ones are then picked out of
    // it by selection.
    TCHOICE1->SetSourceItems(FunctionList);
    TDatabase& shared = *TDatabase::ForName(AliasConfig::SharedAlias());
    const QStringList granted =
        GrantedEntries(FunctionList, ReadPowerRows(shared, compId_, userId_));
    QListWidget* source = TCHOICE1->source;
    // Selection goes by exact item text, so an entry counts as granted only if its text equals an
    // entry returned by GrantedEntries; all other items are deselected.
    for (int i = 0; i < source->count(); ++i)
        source->item(i)->setSelected(granted.contains(source->item(i)->text()));
    // Acts on the selection made just above, so that the user's granted entries end up on the
    // chosen side.
    TCHOICE1->SpeedButton2Click();
}

void TCPASSFORM::YesBtn1Click() {
    WaitCursor wait;
    // The chooser's current chosen items are passed as they stand; an exception from the save
    // reaches the Guard in the constructor, which keeps the dialog open.
    SavePowerRows(*TDatabase::ForName(AliasConfig::SharedAlias()), compId_, userId_,
                  TCHOICE1->ChoiceItems());
}
