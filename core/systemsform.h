// TSYSTEMSFORM: the settings row and the numbering schemes of the company, edited through the
// shared data module; closing it rebuilds the money and quantity display formats.
#pragma once

#include "platform/db/dataset/datasource.h"
#include "platform/ui/tform.h"

class DBChoice;
class DBEdit;
class DBGrid;
class QTabWidget;
class QToolButton;

class TSYSTEMSFORM : public TForm {
    Q_OBJECT
  public:
    explicit TSYSTEMSFORM(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate();
    void PageControl1Change();
    void FormClose(TCloseAction& action);

    // The navigator's buttons, on the data source of the active tab.
    void NavEdit();
    void NavPost();
    void NavCancel();
    void NavRefresh();
    TDataSource* NavigatorSource() const { return navSource_; }

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    DBGrid* DBGrid1;
    DBChoice* StoreChoice;
    TDataSource DataSource1;  // NonShareData.SYSTEMS
    TDataSource DataSource2;  // NonShareData.PAPERKEY

  private:
    void buildSettingsTab();
    void buildNumberingTab();
    void fillStoreChoice();

    TDataSource* navSource_ = nullptr;
};
