// TQUERYQTYFORM: the stock quantity query ("產品查詢"): conditions and a read-only list of the
// stock rows. It only reads.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/tform.h"

class TDBGRIDW;

class TQUERYQTYFORM : public TForm {
    Q_OBJECT
  public:
    explicit TQUERYQTYFORM(QWidget* parent = nullptr);

    QComboBox* StoreBox;       // 倉庫
    QLineEdit* GoodsNoEdit;    // 產品編號
    QLineEdit* GoodsNameEdit;  // 產品名稱
    QLabel* TypeName;          // 產品類別
    QLabel* PlaceName;         // 存放位置
    QPushButton* TypeButton;
    QPushButton* PlaceButton;
    QPushButton* QueryButton;  // 執行查詢
    TDBGRIDW* DBGrid1;
    TQuery Query1;
    TDataSource DataSource1{&Query1};
    QVariant TypeId, PlaceId;  // the chosen ids, out of sight

    void QueryButtonClick();
    void TypeButtonClick();
    void PlaceButtonClick();
};
