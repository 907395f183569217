// TCodePickerForm: a small picker over a code table (an id and a name column) with "確定" and a
// clearing "清除"; the members say what a choice and a clear leave in their public fields.
#pragma once

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/tform.h"

class QPushButton;
class TDBGRIDW;

struct TCodePickerNames {
    QString formName, caption, table, indexFields;
    QString idField, idTitle, nameField, nameTitle;
};

class TCodePickerForm : public TForm {
    Q_OBJECT
  public:
    TCodePickerForm(QWidget* parent, TCodePickerNames names);

    TTable Table1;  // opened on show and closed on close
    TDataSource DataSource1{&Table1};
    TDBGRIDW* DBGrid1;
    QPushButton* OkBtn;
    QPushButton* ClearBtn;

    void OkBtnClick();
    void ClearBtnClick();

  protected:
    // The row chosen, or empty texts after the clear.
    virtual void Picked(const QString& id, const QString& name) = 0;

  private:
    TCodePickerNames names_;
};
