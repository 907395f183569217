// TPHRASEForm: phrase maintenance on the phrase table the opener hands over: an editable grid, and
// a list and batch delete by text prefix and last-use date.
#pragma once

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/tform.h"

class DBNavigator;
class QPushButton;
class QTabWidget;
class TDBGRIDW;
class TEditW;
class TMaskEditW;
struct PhraseQuery;

class TPHRASEForm : public TForm {
    Q_OBJECT
  public:
    explicit TPHRASEForm(QWidget* parent = nullptr);

    TDataSource DataSource1;  // the phrase table, set by the opener
    TQuery Query1;            // the list of the second tab
    TDataSource DataSource2{&Query1};
    QTabWidget* PageControl1;
    DBNavigator* DBNavigator1;
    TDBGRIDW* DBGrid1;
    TDBGRIDW* DBGrid2;
    TEditW* Edit1;           // "片語": text prefix
    TMaskEditW* MaskEdit1;   // "上次使用日期"
    QPushButton* QueryBtn;   // "查詢"
    QPushButton* DeleteBtn;  // "批次刪除"
    QPushButton* ExitBtn;    // "離開"

    void QueryBtnClick();
    void DeleteBtnClick();

  private:
    PhraseQuery conditions();
    TTable ownTable_;  // design-time default, never opened
};
