// TRECALCFORM: the verification form "產品重算數量及成本畫面": stock rows of a chosen range,
// the stock quantity and goods cost recalculations, the list's print and text export, and the
// popup that opens the cost trace and the movement list of a row.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <functional>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/tform.h"
#include "stock/recalc/recalcrules.h"

class QMenu;
class Report;
class TDBGRIDW;

class TRECALCFORM : public TForm {
    Q_OBJECT
  public:
    explicit TRECALCFORM(QWidget* parent = nullptr);

    QComboBox* cbStoreChoice;
    QLabel* lblCostType;
    QRadioButton* rbAllGoods;    // 全部產品
    QRadioButton* rbGoodsName;   // 產品名稱
    QRadioButton* rbGoodsType;   // 產品類別
    QRadioButton* rbStorePlace;  // 存放位置
    QRadioButton* rbLikeNo;      // 產品編號
    QRadioButton* rbSingleNo;    // 單一產品編號
    QLineEdit* edtGoodsName;
    QComboBox* cbGoodsType1;
    QComboBox* cbGoodsType2;
    QComboBox* cbStorePlace1;
    QComboBox* cbStorePlace2;
    QLineEdit* edtLikeNo;
    QLineEdit* edtGoodsNo;
    QComboBox* cbGoodsNo;
    QComboBox* cbGoodsName;
    QLabel* lblCBCnt;
    QPushButton* btnExeSQL;
    QPushButton* btnReQTY;
    QPushButton* btnReCost;
    QPushButton* btnPrint;
    QPushButton* btnText;
    QPushButton* btnExit;
    QLabel* lblChoiceCnt;
    TDBGRIDW* DBGrid1;
    QMenu* pmSubMenu;
    TQuery Query1;
    TDataSource DataSource1{&Query1};

    QString CostType;  // SYSTEMS.CostType as read when the form was made

    // Stand-ins for the dialogs, set by tests: the paper kind, and the file of the text export
    // (empty: cancelled).
    std::function<QString()> choosePaper;
    std::function<QString(const QString& proposed)> chooseFile;

    void btnExeSQLClick();
    void AddSingleGoodsNo();
    void btnReQTYClick();
    void btnReCostClick();
    void btnPrintClick();
    void btnTextClick();
    void ShowCostTrace();  // 這個產品的成本計算方法
    void ShowMovements();  // 在指定倉庫的出入庫情形

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool runQuery();  // false when a check refused
    std::vector<TStockRow> listRows();
    void setControlsEnabled(bool on);
    void rangeClicked();
    bool confirmMany(int limit);
    QStringList storeIds_, typeIds_, placeIds_;
};

// The list's sheet "產品庫存成本明細表" over the list's fields, on "A4" or "DOT" paper.
void BuildRecalcReport(Report& report, const QString& paperKind, const QString& printDate);
