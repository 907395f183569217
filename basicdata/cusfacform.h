// TCUSFACFORM: the partner form, driven by a partner kind: the customer form (CUSFACFORM) and the
// vendor form (CUSFAC1FORM) are this one class. Four modes: browsing the list, editing or adding a
// row of CUSFAC, and query mode with a condition box over every data box.
#pragma once

#include <QMap>
#include <memory>

#include "basicdata/cusfaclistquery.h"
#include "basicdata/cusfacrules.h"
#include "basicdata/cusgoodsrules.h"
#include "basicdata/partnerkind.h"
#include "core/mdichild.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"

class DBEdit;
class DBImage;
class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QWidget;
class TDBGRIDW;

class TCUSFACFORM : public TMDIChild {
    Q_OBJECT
  public:
    enum TMode { Browsing, Editing, Adding, Querying };

    explicit TCUSFACFORM(const PartnerKind& kind = PartnerKind::Customer(),
                         QWidget* parent = nullptr);
    ~TCUSFACFORM() override;

    const PartnerKind& Kind() const { return kind_; }
    TMode Mode() const { return mode_; }

    void FormCreate();
    void FormActivate();
    // The buttons, by what they do.
    void AddClick();
    void EditClick();
    void SaveClick();
    void CancelClick();
    void DeleteClick();
    void QueryModeClick();
    void ClearConditionsClick();
    void RunQueryClick();
    void CopyClick();
    void PasteClick();
    // The text export; an empty name asks with the save dialog.
    void ExportClick(const QString& fileName = {});
    void CreditUseClick();
    void LoadPictureClick(const QString& fileName = {});
    void ClearPictureClick();
    // The double-click on the list: the left panel takes nearly the whole form, or goes back.
    void PanelToggle();
    // "列印": the customer list plain or wide, or the vendor list.
    void PrintClick();
    // The "..." button beside an address box (ADDRESS, TRADDRESS or BIADDRESS).
    void AddressClick(const QString& field);

    // Read by the address builder.
    int AddrTarget = 0;
    QString OldAddress;

    QAction* Action(const QString& name) const;
    DBEdit* DataBox(const QString& field) const { return dataBoxes_.value(field); }
    QLineEdit* ConditionBox(const QString& field) const { return conditionBoxes_.value(field); }
    QLabel* CountLabel = nullptr;
    TDBGRIDW* ListGrid = nullptr;
    TDBGRIDW* GoodsGrid = nullptr;
    QTabWidget* PageControl1 = nullptr;

    TQuery Query1;                     // the list; the list sheets print it
    TQuery CountQuery;                 // its count statement
    TTable Table1;                     // CUSFAC while editing or adding
    TTable PicTable;                   // PIC2 of the partner shown
    TTable CusGoods;                   // the customer's regular goods
    TQuery GoodsQuery;                 // goods lookups of the customer-goods rows
    TDataSource DataSource1{&Query1};  // what the data boxes show
    TDataSource ListSource{&Query1};
    TDataSource PicSource{&PicTable};
    TDataSource GoodsSource{&CusGoods};
    CusGoodsRules* GoodsRules() const { return goodsRules_.get(); }

  private:
    void buildPages();
    void buildGoodsPage(QWidget* page);
    // Puts a widget (a hint, a name list) beside the data box of the field, in its grid cell.
    void besideBox(QGridLayout* grid, const QString& field, QWidget* extra);
    QWidget* box(const QString& field, const QString& caption, QWidget* parent,
                 bool editable = true, bool date = false);
    void setMode(TMode mode);
    void runList(const CusfacListQuery* query, bool queried);
    void afterSaveOrCancel(int cusfacId);
    void switchToTable();
    void switchToList();
    int currentCusfacId();
    void partnerChanged();
    void goodsColExit();
    void goodsEditButton();
    void goodsMouseUp(int x, int y);
    void fillConditionLists();
    bool setting(const QString& field);

    const PartnerKind& kind_;
    TMode mode_ = Browsing;
    std::unique_ptr<CusfacRules> rules_;
    std::unique_ptr<CusGoodsRules> goodsRules_;
    QMap<QString, QAction*> actions_;
    QMap<QString, DBEdit*> dataBoxes_;
    QMap<QString, QLineEdit*> conditionBoxes_;
    QMap<QString, QWidget*> codeLists_;         // data-mode name lists by code field
    QMap<QString, QComboBox*> conditionLists_;  // query-mode name lists by code field
    QWidget* badMark_ = nullptr;
    QMenu* creditMenu_ = nullptr;
    DBImage* picture_ = nullptr;
    QStringList conditionFields_;
    QSplitter* splitter_ = nullptr;
    int rememberedWidth_ = 0;
    int shownCusfacId_ = -1;
};
