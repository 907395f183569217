// The record navigator of a data source.
#include "platform/ui/dbnavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/datasource.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"

namespace {
// Button i is cast to TNavigateBtn i, so both tables must follow the enum order.
const char* const kNames[] = {"First",  "Prior", "Next", "Last",   "Insert",
                              "Delete", "Edit",  "Post", "Cancel", "Refresh"};
const char* const kGlyphs[] = {"|◀", "◀", "▶", "▶|", "+", "−", "✎", "✔", "✖", "↻"};
}  // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The count of 10 matches the enum values and the sizes of buttons_ and allowed_.
    for (int i = 0; i < 10; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kNames[i]));
        b->setText(QString::fromUtf8(kGlyphs[i]));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        const auto button = static_cast<TNavigateBtn>(i);
        connect(b, &QToolButton::clicked, this,
                [this, button] { Application::Guard([&] { BtnClick(button); }); });
        layout->addWidget(b);
        buttons_[static_cast<size_t>(i)] = b;
        // Every button starts allowed, so only the dataset state disables it until
        // SetButtonEnabled is called.
        allowed_[static_cast<size_t>(i)] = true;
    }
    layout->addStretch();
    updateButtons();
}

void DBNavigator::SetDataSource(TDataSource* source) {
    TDataLink::SetDataSource(source);
    updateButtons();
}

void DBNavigator::SetVisibleButtons(const QList<TNavigateBtn>& visible) {
    // A button missing from the list is hidden, and an empty list hides every button.
    for (int i = 0; i < 10; ++i)
        buttons_[static_cast<size_t>(i)]->setVisible(
            visible.contains(static_cast<TNavigateBtn>(i)));
}

// isHidden reflects the button's own setting even while the navigator itself is hidden.
bool DBNavigator::ButtonVisible(TNavigateBtn button) const { return !buttons_[button]->isHidden(); }

void DBNavigator::SetButtonEnabled(TNavigateBtn button, bool enabled) {
    allowed_[button] = enabled;
    updateButtons();
}

// The result combines the dataset state with the form's switch, not allowed_ alone.
bool DBNavigator::ButtonEnabled(TNavigateBtn button) const { return buttons_[button]->isEnabled(); }

void DBNavigator::SetHints(const QStringList& hints) {
    // Extra hints are ignored. With fewer hints, the remaining buttons keep their old ones.
    for (int i = 0; i < 10 && i < hints.size(); ++i) {
        buttons_[static_cast<size_t>(i)]->setToolTip(hints[i]);
        buttons_[static_cast<size_t>(i)]->setStatusTip(hints[i]);
    }
}

QStringList DBNavigator::Hints() const {
    QStringList out;
    for (QToolButton* b : buttons_) out << b->toolTip();
    return out;
}

void DBNavigator::updateButtons() {
    // Every button stays off when the link is inactive or has no dataset.
    std::array<bool, 10> on{};
    TDataSet* ds = DataSet();
    if (Active() && ds) {
        const bool canModify = ds->CanModify();
        const bool editing = Editing();
        // A dataset counts as empty only when it is at both Bof and Eof.
        const bool empty = ds->Bof() && ds->Eof();
        // On the first row (Bof, not editing), First and Prior are off. While editing, all four
        // moves stay on.
        on[nbFirst] = on[nbPrior] = !ds->Bof() || editing;
        on[nbNext] = on[nbLast] = !ds->Eof() || editing;
        on[nbInsert] = canModify;
        on[nbDelete] = canModify && !empty;
        on[nbEdit] = canModify && !editing && !empty;
        on[nbPost] = on[nbCancel] = canModify && editing;
        on[nbRefresh] = !editing;
    }
    for (size_t i = 0; i < 10; ++i) buttons_[i]->setEnabled(on[i] && allowed_[i]);
}

void DBNavigator::BtnClick(TNavigateBtn button) {
    TDataSet* ds = DataSet();
    // Without an active dataset the click does nothing, and neither BeforeAction nor OnClick runs.
    if (!ds || !Active()) return;
    // BeforeAction runs before the delete confirmation, and an exception from it stops the action.
    if (BeforeAction) BeforeAction(button);
    switch (button) {
        case nbFirst:
            ds->First();
            break;
        case nbPrior:
            ds->Prior();
            break;
        case nbNext:
            ds->Next();
            break;
        case nbLast:
            ds->Last();
            break;
        case nbInsert:
            ds->Insert();
            break;
        case nbDelete:
            if (confirmDelete_ && MessageDlg(QStringLiteral("刪除此筆資料？"), mtConfirmation,
                                             {mbOK, mbCancel}, mrCancel) != mrOk)
                return;
            ds->Delete();
            break;
        case nbEdit:
            ds->Edit();
            break;
        case nbPost:
            ds->Post();
            break;
        case nbCancel:
            ds->Cancel();
            break;
        case nbRefresh:
            ds->Refresh();
            break;
    }
    // OnClick runs only after the dataset operation returns.
    if (OnClick) OnClick(button);
}
