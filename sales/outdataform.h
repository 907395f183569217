// TOUTDATAFORM: the sales slip form (銷貨單): the header in bound edits, its lines in the grid, the
// navigator bars, the customer and goods pickers, the price and unit menus, finish and restore,
// the tax-inclusive price box, the settlement buttons and the close guard. The rules live in
// TOutdataRules; this file only wires the widgets to them.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/tform.h"
#include "sales/outdatarules.h"

class DBNavigator;
class DBComboBox;
class DBLookupComboBox;
class DBMemo;
class TDBEditW;
class TDBGRIDW;
class QWidget;
class QMenu;
class QPoint;

class TOUTDATAFORM : public TForm {
    Q_OBJECT
  public:
    explicit TOUTDATAFORM(QWidget* parent = nullptr);
    ~TOUTDATAFORM() override;

    TOutdataRules& Rules() { return *rules_; }
    TTable& Table1() { return rules_->Table1; }
    TTable& Table2() { return rules_->Table2; }

    DBNavigator* DBNavigator971 = nullptr;
    QPushButton* ToolbarButton971 = nullptr;        // 結束
    QPushButton* ToolbarButton972 = nullptr;        // new line
    DBNavigator* DBNavigator978 = nullptr;          // line delete
    DBNavigator* DBNavigator977 = nullptr;          // line post
    DBNavigator* DBNavigator976 = nullptr;          // line cancel
    TDBEditW* DBEditW18 = nullptr;                  // OUTNO
    TDBEditW* DBEditW1 = nullptr;                   // ORDERNO
    TDBEditW* DBEditW2 = nullptr;                   // OUTDATE
    TDBEditW* DBEditW4 = nullptr;                   // CUSFACNO
    TDBEditW* DBEditW13 = nullptr;                  // TAX
    TDBEditW* DBEditW17 = nullptr;                  // GETDAY
    DBComboBox* DBComboBox1 = nullptr;              // SALETYPE
    DBLookupComboBox* DBLookupComboBox1 = nullptr;  // SALESID
    DBLookupComboBox* DBLookupComboBox2 = nullptr;  // GETWAY
    QLabel* PartnerName = nullptr;                  // CUSFACNM
    QPushButton* SpeedButton1 = nullptr;            // customer picker
    QPushButton* SpeedButton2 = nullptr;            // 記錄交易狀況
    QPushButton* BitBtn1 = nullptr;                 // 多功查詢
    QPushButton* BitBtn4 = nullptr;                 // 簡易查詢
    QPushButton* BitBtn2 = nullptr;                 // 代入訂購單
    QPushButton* BitBtn3 = nullptr;                 // 代入借出單
    QPushButton* bbtnOutFinish = nullptr;           // 還原
    QPushButton* bnCopyOut = nullptr;               // 銷單複製
    QPushButton* BitBtn5 = nullptr;                 // 列印
    QPushButton* BitBtn6 = nullptr;                 // 舊式列印格式
    QPushButton* bnQryGetM = nullptr;               // 應收已沖查詢
    QPushButton* bnCntOKM = nullptr;                // 已沖金額重算
    QCheckBox* CKBNoTaxPrice = nullptr;             // 計算未含稅單價
    TDBGRIDW* DBGRIDW1 = nullptr;
    QMenu* pmPrice = nullptr;

    void FormCreate();
    void FormActivate();
    void FormClose(TCloseAction& action);
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    void SetReadOnlyMode(bool readOnly);
    void DBEditW4Exit();
    void DBEditW18Exit();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void DBGRIDW1ColExit();
    void DBGRIDW1EditButtonClick();
    void DBGRIDW1MouseUp(int x, int y);
    void DBGRIDW1KeyUp(int key);
    void pmPricePopup();
    void pmiHistoryClick(int slot);
    void Table2UNITIDChange();
    void CKBNoTaxPriceClick();
    void DBEditW13Enter();
    void DBEditW13Exit();
    void DBEditW1DblClick();
    void bbtnOutFinishClick();
    void BitBtn4Click();
    void bnQryGetMClick();
    void bnCntOKMClick();
    void ToolbarButton972Click();

  private:
    void buildHeader(QWidget* panel);
    void buildGrid();
    void updateLineButtons();
    void showPartnerName();
    void pickGoods(int storeId);
    bool lineHasGoods();
    void openLineMenu(const QString& column, const QPoint& at);
    void bindLineFields();

    std::unique_ptr<TOutdataRules> rules_;
    // The lists behind the salesperson and payment-term boxes and the warehouse names of the grid.
    TQuery salesList_, payWayList_, storeList_;
    TDataSource salesSource_{&salesList_}, payWaySource_{&payWayList_};
    std::vector<QWidget*> headerEdits_;
    bool readOnly_ = true;
    bool pickingPartner_ = false;
    bool unitMenuOn_ = true;
};
