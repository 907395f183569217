// TCHSalesFORM: the salesperson picker; every activation runs the search by name prefix.
#pragma once

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/tform.h"

class QPushButton;
class TDBGRIDW;
class TEditW;

class TCHSalesFORM : public TForm {
    Q_OBJECT
  public:
    explicit TCHSalesFORM(QWidget* parent = nullptr);

    TQuery Query1;
    TDataSource DataSource1{&Query1};
    TEditW* EditW2;  // "名稱"
    QPushButton* BitBtn1;
    TDBGRIDW* DBGrid1;
    bool Chosen = false;

    void BitBtn1Click();
    void DBGrid1Choose();
};

extern TCHSalesFORM* CHSalesFORM;
