// TGOODSFORM: goods with their picture, bill of materials and per-warehouse stock rows. The rules
// live in GoodsRules; this form binds the datasets, keeps the edits read-only outside an edit and
// opens the goods picker and the goods list.
#pragma once

#include <QList>

#include "basicdata/goodsrules.h"
#include "core/mdichild.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"

class DBChoice;
class DBEdit;
class DBImage;
class DBLookupComboBox;
class DBNavigator;
class QLabel;
class QPushButton;
class QTabWidget;
class TDBGRIDW;

class TGOODSFORM : public TMDIChild {
    Q_OBJECT
  public:
    explicit TGOODSFORM(QWidget* parent = nullptr);

    void FormCreate();
    void Table1NewRecord();
    void Table1BeforePost();
    void Table1AfterPost();
    void Table1AfterScroll();
    void DataSource1StateChange();
    void Table2AfterChange();
    void DBGrid2EditButtonClick();  // the material column's ellipsis
    void DBGrid2DblClick();         // toggles the consumable mark
    void Table3STARTQTYChange();
    void DeleteBtnClick();  // "刪除"
    void ListBtnClick();    // the goods list
    void FindBtnClick();    // "產品查詢"
    void CalcBtnClick();    // "計算"
    // "修改圖片" with a chosen file (the dialog asks for it when fileName is empty).
    void LoadPictureClick(const QString& fileName = {});
    void ClearPictureClick();  // "清除圖片"

    TTable Table1;  // GOODS in goods-number order
    TTable Table2;  // BOM of the current goods
    TTable Table3;  // STOCK of the current goods
    TTable Table4;  // PIC1 of the current goods
    TTable PHRASE01, STOREPLACE, STORE, BUYER, GoodsLookup;
    TQuery Query1;  // the goods picker's query
    TDataSource DataSource1{&Table1}, DataSource2{&Table2}, DataSource3{&Table3},
        DataSource4{&Table4}, PhraseSource{&PHRASE01};

    QTabWidget* PageControl1;
    DBNavigator* DBNavigator1;
    DBNavigator* DBNavigator2;  // BOM
    DBNavigator* DBNavigator3;  // STOCK
    TDBGRIDW* DBGrid1;          // all goods
    TDBGRIDW* DBGrid2;          // BOM
    TDBGRIDW* DBGrid3;          // STOCK
    DBEdit* GoodsNoEdit;
    DBChoice* StopCheck;
    DBLookupComboBox* TypeCombo;
    QLabel* TypeLabel;
    QLabel* CostLabel;
    DBImage* Picture;
    QPushButton *DeleteBtn, *ListBtn, *ExitBtn, *FindBtn, *CalcBtn, *LoadPictureBtn,
        *ClearPictureBtn;
    QString ChangeUnit;  // SYSTEMS.CHANGUNIT at creation

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setEditsWritable(bool writable);
    void refreshShared();
    void postGoodsFirst();
    void showCost();
    bool pickGoods(const QString& type1, const QString& type2, bool lock);

    GoodsRules rules_;
    QList<DBEdit*> edits_;
    DBEdit* unit1_ = nullptr;
    DBEdit* unit2_ = nullptr;
    DBEdit* unit12_ = nullptr;
    DBEdit* unit23_ = nullptr;
    QWidget* panels_[3] = {};
};
