// TCodeTableForm: the pattern the code-table forms share: a navigator and "結束", an upper panel
// of edits that are writable only while a row is edited, the record label, a read-only grid of
// all rows, deletes confirmed through ConfirmDelete, and optionally "連續新增" and the record keys.
#pragma once

#include <QList>

#include "core/mdichild.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"

class DBEdit;
class DBNavigator;
class QCheckBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TDBGRIDW;

class TCodeTableForm : public TMDIChild {
    Q_OBJECT
  public:
    TCodeTableForm(const QString& name, const QString& caption, int helpContext,
                   const QString& tableName, QWidget* parent = nullptr);

    TTable Table1;
    TDataSource DataSource1{&Table1};
    DBNavigator* DBNavigator1;
    QPushButton* ExitBtn;
    QLabel* RecordLabel;
    QWidget* Panel1;
    TDBGRIDW* DBGrid1;
    QCheckBox* ContinuousAdd = nullptr;  // "連續新增", on the forms that have it

    void UpdateRecordLabel();

  protected:
    DBEdit* addEdit(const QString& field, const QString& caption);
    // "連續新增": Enter in last posts a modified row and inserts the next one.
    void addContinuousAdd(DBEdit* last, bool focusCheckBoxAfter);
    // Up/Down, Home/End and Page Up/Down move between rows while the row is not modified.
    void useRecordKeys();
    // Runs before the delete confirmation; raise to refuse the delete.
    std::function<void()> DeleteCheck;
    // Edits that stay read-only outside an edit; by default every edit of the panel.
    QList<DBEdit*> protectedEdits_;
    QList<DBEdit*> edits_;
    QFormLayout* fields_;
    QVBoxLayout* body_;
    bool logUse_ = true;
    bool openFailureMessage_ = false;  // report a failure to open the table and stay open

    void FormCreate();
    virtual void EditStateChanged();

  private:
    void formKeyDown(int& key, Qt::KeyboardModifiers shift);
};
