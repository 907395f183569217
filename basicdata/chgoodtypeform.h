// TCHGoodTypeForm: the goods-category picker; its clearing button returns Chosen with empty texts.
#pragma once

#include "platform/db/datasource.h"
#include "platform/db/table.h"
#include "platform/ui/tform.h"

class QPushButton;
class TDBGRIDW;

class TCHGoodTypeForm : public TForm {
    Q_OBJECT
  public:
    explicit TCHGoodTypeForm(QWidget* parent = nullptr);

    TTable Table1;  // PHRASE01, opened on show and closed on close
    TDataSource DataSource1{&Table1};
    TDBGRIDW* DBGrid1;
    QPushButton* OkBtn;
    QPushButton* ClearBtn;
    bool Chosen = false;
    QString ChosenTypeName;
    QString ChosenTypeID;

    void OkBtnClick();
    void ClearBtnClick();
};

extern TCHGoodTypeForm* CHGoodTypeForm;
