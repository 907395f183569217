// TGOODSGFORM: the package form. With type "G" it is the gift form (contents and gifts,
// "停止特賣"); TGOODSSFORM is the same form with type "S" (contents only). The package list on the
// right, the package's edits, contents and gifts on the tabs on the left.
#pragma once

#include <QList>
#include <memory>

#include "basicdata/packagerules.h"
#include "core/mdichild.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"

class DBEdit;
class DBNavigator;
class QPushButton;
class QTabWidget;
class TDBGRIDW;

class TGOODSGFORM : public TMDIChild {
    Q_OBJECT
  public:
    explicit TGOODSGFORM(QChar type = QChar('G'), QWidget* parent = nullptr);
    ~TGOODSGFORM() override;

    void FormCreate();
    void DeleteClick();
    void CostCalcClick();
    void PriceCalcClick();
    void StopSaleClick();
    void ClearPictureClick();
    // An empty name asks with the open dialog.
    void LoadPictureClick(const QString& fileName = {});
    void GoodsQueryClick();  // "產品查詢"

    PackageRules* Rules() const { return rules_.get(); }
    DBEdit* Edit(const QString& field) const;

    QTabWidget* PageControl1 = nullptr;
    DBNavigator* Navigator = nullptr;
    TDBGRIDW* ListGrid = nullptr;
    TDBGRIDW* ContentGrid = nullptr;
    TDBGRIDW* GiftGrid = nullptr;
    QPushButton* StopButton = nullptr;  // gift form only

    TTable Table1;   // GOODS of the form's type
    TTable Giftbuy;  // contents of the package
    TTable Gifts;    // gifts of the package
    TTable GiftCost;
    TQuery GoodsQuery;  // the goods picker's rows
    TTable PicTable;    // PIC1 of the package shown
    TDataSource PicSource{&PicTable};
    TDataSource DataSource1{&Table1};
    TDataSource ContentSource{&Giftbuy};
    TDataSource GiftSource{&Gifts};
    TDataSource GiftCostSource{&GiftCost};

  private:
    TDBGRIDW* contentGrid(QWidget* page, TTable& table, TDataSource& source, bool gift);
    void contentKey(TTable& table, TDBGRIDW* grid, int& key, bool gift);
    // The goods picker over GoodsQuery; types: the locked type filters. The chosen GOODSID or 0.
    int pickGoods(const QString& prefix, const QString& type1, const QString& type2);
    void contentEditButton(TTable& table, TDBGRIDW* grid, bool gift);
    void contentColExit(TTable& table, TDBGRIDW* grid);
    void updateReadOnly();
    void showPicture();

    QChar type_;
    std::unique_ptr<PackageRules> rules_;
    QList<DBEdit*> edits_;
};
