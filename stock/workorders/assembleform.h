// TASSEFORM: the assembly work order form (header, material lines, receipts of the product), and
// the factories of its issue and return slip forms.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/tform.h"
#include "stock/workorders/assemblyrules.h"

class DBNavigator;
class DBMemo;
class TDBEditW;
class TDBGRIDW;
class QTabWidget;
class TWorkSlipForm;

class TASSEFORM : public TForm {
    Q_OBJECT
  public:
    explicit TASSEFORM(QWidget* parent = nullptr);
    ~TASSEFORM() override;

    TAssemblyRules& Rules() { return rules_; }
    TTable Table1;  // ASSE
    TTable Table2;  // ASSES of the order
    TTable Table3;  // ASSEIN of the order
    TDataSource DataSource1{&Table1};
    TDataSource DataSource2{&Table2};
    TDataSource DataSource3{&Table3};

    DBNavigator* DBNavigator1 = nullptr;
    QPushButton* ExitButton = nullptr;
    TDBEditW* NoEdit = nullptr;
    TDBEditW* DateEdit = nullptr;
    TDBEditW* PlanEdit = nullptr;
    TDBEditW* CloseDateEdit = nullptr;
    TDBEditW* GoodsNoEdit = nullptr;
    QPushButton* GoodsButton = nullptr;  // ...
    QLabel* GoodsName = nullptr;
    TDBEditW* QtyEdit = nullptr;
    TDBEditW* FinishQtyEdit = nullptr;
    DBMemo* NoteMemo = nullptr;
    QPushButton* QueryButton = nullptr;  // 執行查詢
    QPushButton* MakeButton = nullptr;   // 產生原料
    QPushButton* GetButton = nullptr;    // 領料單
    QPushButton* BackButton = nullptr;   // 退料單
    QPushButton* CloseButton = nullptr;  // 結案
    QPushButton* PrintButton = nullptr;  // 列　印
    QTabWidget* Pages = nullptr;
    TDBGRIDW* MaterialGrid = nullptr;
    TDBEditW* CostEdit = nullptr;
    TDBGRIDW* ReceiptGrid = nullptr;
    DBNavigator* ReceiptInsert = nullptr;
    DBNavigator* ReceiptDelete = nullptr;
    DBNavigator* ReceiptPost = nullptr;
    DBNavigator* ReceiptCancel = nullptr;

    Q_INVOKABLE QString CurrentOrderNo() const {
        return Table1.FieldValue(QStringLiteral("ASSENO")).toString();
    }
    // The slips changed the order's materials: read them again.
    Q_INVOKABLE void Reread();

    void MakeClick();
    void CloseClick();
    // 領料單 (issue) or 退料單 (return).
    void SlipClick(bool issue);
    // The receipt grid's post and delete: each one write through the rules.
    void PostReceipt();
    void DeleteReceipt();
    // The product picker, restricted to assembled goods.
    void PickProduct();

  public slots:
    // The order's print conditions with the current order number.
    void PrintClick();

  private:
    void UpdateState();
    void productTyped();
    bool closed() const;

    TAssemblyRules rules_;
    TTable stores_;
    TDataSource storesSource_{&stores_};
};

TWorkSlipForm* NewAsseGetForm();
TWorkSlipForm* NewAsseBakForm();
