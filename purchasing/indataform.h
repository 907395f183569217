// TINDATAFORM: the receiving form (進貨單): the header in bound edits, its lines in the grid, the
// navigator bars, the vendor and goods pickers, finish and restore, the settled-amount buttons and
// the close guard. The rules live in TIndataRules; this file only wires the widgets to them.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "platform/ui/tform.h"
#include "purchasing/indatarules.h"

class DBNavigator;
class DBComboBox;
class DBLookupComboBox;
class DBMemo;
class TDBEditW;
class TDBGRIDW;
class QWidget;
class QMenu;
class QPoint;

class TINDATAFORM : public TForm {
    Q_OBJECT
  public:
    explicit TINDATAFORM(QWidget* parent = nullptr);
    ~TINDATAFORM() override;

    TIndataRules& Rules() { return *rules_; }
    TTable& Table1() { return rules_->Table1; }
    TTable& Table2() { return rules_->Table2; }

    DBNavigator* DBNavigator971 = nullptr;
    QPushButton* ToolbarButton971 = nullptr;        // 結束
    QPushButton* ToolbarButton972 = nullptr;        // new line
    DBNavigator* DBNavigator978 = nullptr;          // line delete
    DBNavigator* DBNavigator977 = nullptr;          // line post
    DBNavigator* DBNavigator976 = nullptr;          // line cancel
    TDBEditW* DBEditW18 = nullptr;                  // INNO
    TDBEditW* DBEditW1 = nullptr;                   // BUYNO
    TDBEditW* DBEditW4 = nullptr;                   // CUSFACNO
    TDBEditW* DBEditW17 = nullptr;                  // PAYDAY
    DBLookupComboBox* DBLookupComboBox2 = nullptr;  // PAYWAY by its WAYNAME
    DBComboBox* SaleTypeBox = nullptr;
    QLabel* PartnerName = nullptr;
    QLineEdit* TotalM = nullptr;          // 總金額, TOTALM shown "#,##0"
    QPushButton* SpeedButton1 = nullptr;  // vendor picker
    QPushButton* SpeedButton2 = nullptr;  // 紀錄交易狀況
    QPushButton* BitBtn1 = nullptr;       // 多功查詢
    QPushButton* BitBtn4 = nullptr;       // 簡易查詢
    QPushButton* BitBtn2 = nullptr;       // 代入採購單
    QPushButton* BitBtn3 = nullptr;       // 代入借入單
    QPushButton* bbtnInFinish = nullptr;  // 還原
    QPushButton* BitBtn5 = nullptr;       // 列印 (&P)
    QPushButton* BitBtn6 = nullptr;       // 舊式列印格式
    QPushButton* bnQryGetM = nullptr;     // 應付已沖查詢
    QPushButton* bnCntOKM = nullptr;      // 已沖金額重算
    TDBGRIDW* DBGRIDW1 = nullptr;

    void FormCreate();
    void FormClose(TCloseAction& action);
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    void SetReadOnlyMode(bool readOnly);
    void DBEditW4Exit();
    void DBEditW18Exit();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void DBGRIDW1ColExit();
    void DBGRIDW1EditButtonClick();
    void bbtnInFinishClick();
    void BitBtn4Click();
    void bnQryGetMClick();
    void bnCntOKMClick();
    void ToolbarButton972Click();
    void FormActivate();
    void DBGRIDW1MouseUp(int x, int y);
    void DBGRIDW1KeyUp(int key);
    void pmPrice1Popup();
    void pmiHistoryClick(int slot);
    void Table2UNITIDChange();

  private:
    void setUpLookups();
    void buildHeader(QWidget* panel);
    void updateLineButtons();
    void showPartnerName();
    void pickGoods();
    bool lineHasGoods();
    void openLineMenu(const QString& column, const QPoint& at);

    std::unique_ptr<TIndataRules> rules_;
    // The payment terms and warehouses of the shared data module, or the form's own when it runs
    // without one.
    TTable ownPayWays_, ownStores_;
    TDataSource ownPayWaysSource_{&ownPayWays_};
    TDataSource* payWaysSource_ = nullptr;
    TDataSet* stores_ = nullptr;
    std::vector<QWidget*> headerEdits_;
    bool readOnly_ = true;
    bool pickingPartner_ = false;
    bool unitMenuOn_ = true;
    QMenu* pmPrice1 = nullptr;
};

// Registers the purchasing forms with the form registry (the menu opens them by name).
void RegisterPurchasingForms();
