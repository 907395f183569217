// The standard action list: copy, cut and paste on the focused edit, and the dataset actions
// (first, prior, next, last, insert, delete, edit, post, cancel, refresh) on the dataset of the
// focused data-aware control, or of a fixed data source when one is set. Menu items and tool
// buttons show them; Update() sets their enabled state from the target (menus call it when they
// open).
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;
class TDataSet;
class TDataSource;

class StandardActions : public QObject {
    Q_OBJECT
  public:
    explicit StandardActions(QObject* owner);

    QAction* EditCopy;
    QAction* EditCut;
    QAction* EditPaste;
    QAction* DataFirst;
    QAction* DataPrior;
    QAction* DataNext;
    QAction* DataLast;
    QAction* DataInsert;
    QAction* DataDelete;
    QAction* DataEdit;
    QAction* DataPost;
    QAction* DataCancel;
    QAction* DataRefresh;

    // A fixed target instead of the focused control's.
    void SetDataSource(TDataSource* source) { fixed_ = source; }
    // The dataset the actions work on now; nullptr when none.
    TDataSet* TargetDataSet() const;
    void Update();
    // Updates the actions whenever menu opens.
    void UpdateOnShow(QMenu* menu);

  private:
    QAction* make(const char* name, const QString& caption, const QKeySequence& key,
                  std::function<void()> run);
    QWidget* focusedEdit() const;
    TDataSource* fixed_ = nullptr;
};
