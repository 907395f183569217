// TLOGINFORM: the sign-ins of every company and user with the forms each one opened, and the
// clearing of both logs.
#pragma once

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/tform.h"

class DBGrid;
class QPushButton;
class QTabWidget;

class TLOGINFORM : public TForm {
    Q_OBJECT
  public:
    explicit TLOGINFORM(QWidget* parent = nullptr);

    void FormCreate();
    void DBGRIDW1DblClick();
    void Button1Click();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    DBGrid* DBGRIDW1;
    DBGrid* DBGRIDW2;
    QPushButton* Button1;
    TTable Table1;  // LOGIN
    TTable Table2;  // LOGINUSE of the current sign-in
    TDataSource DataSource1{&Table1};
    TDataSource DataSource2{&Table2};
};
