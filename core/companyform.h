// TCOMPANYFORM: the row of the signed-in company and the users of that company with their
// passwords and store-manager mark; opens the permission dialog of a user.
#pragma once

#include <QList>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/tform.h"

class DBChoice;
class DBEdit;
class DBMemo;
class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class TDBGRIDW;

class TCOMPANYFORM : public TForm {
    Q_OBJECT
  public:
    explicit TCOMPANYFORM(QWidget* parent = nullptr);

    void FormCreate();
    void FormClose(TCloseAction& action);
    void PageControl1Change();
    void DataSource1DataChange();
    void ToolbarButton971Click() { Close(); }
    void BitBtn1Click();

    void Table1NewRecord(TDataSet* ds);
    void Table1BeforeEdit();
    void Table1BeforePost(TDataSet* ds);
    void Table1BeforeDelete(TDataSet* ds);
    void Table1AfterDelete(TDataSet* ds);

    // The navigator buttons visible now, by their names (nbFirst ... nbRefresh).
    QStringList VisibleNavigatorButtons() const;
    // Runs a navigator button as a click does.
    void Navigate(const QString& button);
    TDataSource* NavigatorSource() const { return navSource_; }

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QToolBar* DBNavigator971;
    QLineEdit* PasswordEdit;  // the plain password while a user row is edited (at most nine)
    DBChoice* CANAGREE;
    QPushButton* BitBtn1;
    TDBGRIDW* DBGRIDW1;
    DBEdit* CompanyNameEdit;
    DBMemo* NoteMemo;
    TTable Table1;  // USERA of the shown company
    TDataSource DataSource1;
    TDataSource DataSource2{&Table1};

  private:
    void showNavigator(bool allButtons);
    void loadPassword();
    void deleteRow(TDataSet* ds);

    QList<DBEdit*> edits_;
    QList<QAction*> navButtons_;
    TDataSource* navSource_ = nullptr;
    QString deletingUser_;
    QString deletingCompany_;
};
