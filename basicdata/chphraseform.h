// TCHPHRASEFORM: the phrase picker. The caller's query over a phrase table is in DataSource1, the
// shared table of the same phrases in DataSource2; "片語管理＝＞" opens the maintenance on it.
#pragma once

#include "platform/db/dataset/datasource.h"
#include "platform/ui/tform.h"

class QPushButton;
class TDBGRIDW;

class TCHPHRASEFORM : public TForm {
    Q_OBJECT
  public:
    explicit TCHPHRASEFORM(QWidget* parent = nullptr);

    TDataSource DataSource1;
    TDataSource DataSource2;
    TDBGRIDW* DBGrid1;
    QPushButton* ManageBtn;
    bool Chosen = false;

    void DBGrid1Choose();
    void ManageBtnClick();
};
