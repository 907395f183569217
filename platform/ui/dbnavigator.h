// DBNavigator: the ten record buttons of a data source (first, prior, next, last, insert, delete,
// edit, post, cancel, refresh), each enabled by the dataset's state and by the form (a button the
// form disables stays disabled whatever the state), with hints.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

#include "platform/db/dataset/datalink.h"
#include "platform/ui/dataawarecontrol.h"

class QToolButton;

enum TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};

class DBNavigator : public QWidget, public DataAwareControl, private TDataLink {
    Q_OBJECT
  public:
    explicit DBNavigator(QWidget* parent = nullptr);

    TDataSource* BoundSource() const override { return TDataLink::DataSource(); }
    TDataSource* DataSource() const { return TDataLink::DataSource(); }
    void SetDataSource(TDataSource* source);

    QToolButton* Button(TNavigateBtn button) const { return buttons_[button]; }
    void SetVisibleButtons(const QList<TNavigateBtn>& visible);
    bool ButtonVisible(TNavigateBtn button) const;
    // The form's own switch; the state of the dataset decides as well.
    void SetButtonEnabled(TNavigateBtn button, bool enabled);
    bool ButtonEnabled(TNavigateBtn button) const;
    // One hint per button, in button order.
    void SetHints(const QStringList& hints);
    QStringList Hints() const;
    // Asks before deleting (off where forms ask themselves).
    bool ConfirmDelete() const { return confirmDelete_; }
    void SetConfirmDelete(bool v) { confirmDelete_ = v; }

    // Acts as a click on the button (BeforeAction, the dataset operation, OnClick); errors go to
    // the caller.
    void BtnClick(TNavigateBtn button);

    std::function<void(TNavigateBtn button)> BeforeAction;  // raise to stop the action
    std::function<void(TNavigateBtn button)> OnClick;

  private:
    void ActiveChanged() override { updateButtons(); }
    void DataSetChanged() override { updateButtons(); }
    void DataSetScrolled(int) override { updateButtons(); }
    void EditingChanged() override { updateButtons(); }
    void StateChanged() override { updateButtons(); }
    void updateButtons();

    std::array<QToolButton*, 10> buttons_{};
    std::array<bool, 10> allowed_{};
    bool confirmDelete_ = true;
};
