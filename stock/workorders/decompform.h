// TDECOMPFORM: the dismantling work order form (header, part lines, issues and returns of the
// goods taken apart), and the factory of its receipt slip form.
#pragma once

#include <QLabel>
#include <QPushButton>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/tform.h"
#include "stock/workorders/decomprules.h"

class DBNavigator;
class DBMemo;
class DBLookupComboBox;
class TDBEditW;
class TDBGRIDW;
class QTabWidget;
class TWorkSlipForm;

class TDECOMPFORM : public TForm {
    Q_OBJECT
  public:
    explicit TDECOMPFORM(QWidget* parent = nullptr);
    ~TDECOMPFORM() override;

    TDecompRules& Rules() { return rules_; }
    TTable Table1;  // DECOMP
    TTable Table2;  // DECOMPS of the order
    TTable Table3;  // DECGET of the order
    TTable Table4;  // DECBACK of the order
    TDataSource DataSource1{&Table1};
    TDataSource DataSource2{&Table2};
    TDataSource DataSource3{&Table3};
    TDataSource DataSource4{&Table4};

    DBNavigator* DBNavigator1 = nullptr;
    QPushButton* ExitButton = nullptr;
    TDBEditW* NoEdit = nullptr;
    TDBEditW* DateEdit = nullptr;
    TDBEditW* PlanEdit = nullptr;
    TDBEditW* CloseDateEdit = nullptr;
    TDBEditW* GoodsNoEdit = nullptr;
    DBLookupComboBox* GoodsBox = nullptr;
    TDBEditW* QtyEdit = nullptr;
    TDBEditW* TrueQtyEdit = nullptr;
    DBMemo* NoteMemo = nullptr;
    QPushButton* QueryButton = nullptr;    // 執行查詢
    QPushButton* MakeButton = nullptr;     // 產生成品
    QPushButton* ReceiptButton = nullptr;  // 入庫單
    QPushButton* CloseButton = nullptr;    // 結案
    QPushButton* IssueButton = nullptr;    // 領
    QPushButton* ReturnButton = nullptr;   // 退
    QTabWidget* Pages = nullptr;
    TDBGRIDW* PartGrid = nullptr;
    TDBGRIDW* IssueGrid = nullptr;
    TDBGRIDW* ReturnGrid = nullptr;
    DBNavigator* IssueInsert = nullptr;
    DBNavigator* ReturnInsert = nullptr;

    Q_INVOKABLE QString CurrentOrderNo() const {
        return Table1.FieldValue(QStringLiteral("DECOMPNO")).toString();
    }
    Q_INVOKABLE void Reread();

    void MakeClick();
    void CloseClick();
    void ReceiptClick();
    // "領" and "退" on the current row of their grid.
    void ApplyRow(bool issue);

  private:
    void UpdateState();
    void setUpRows(TTable& rows, const QString& noField, const QString& docKey);
    // The row grid's post: a row without quantity or warehouse is dropped.
    bool postRow(TTable& rows);

    TDecompRules rules_;
    TTable stores_;
    TDataSource storesSource_{&stores_};
    TTable goodsB_;
    TDataSource goodsBSource_{&goodsB_};
};

TWorkSlipForm* NewDecinForm();
