// TPriSetF ("盤點單列印"): the consignment count of goods lent to customers, per period; the
// statistics into LENDSTOCK, the typed counted and turned-out quantities, deletion of a period and
// the sheet TQRF ("經銷商寄賣明細表"), one customer a page.
#pragma once

#include <functional>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/tform.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class DBNavigator;
class TDBGRIDW;
class Report;
class ReportDocument;
class MemoryDataSource;
struct TLendSheetData;

class TPriSetF : public TForm {
    Q_OBJECT
  public:
    explicit TPriSetF(QWidget* parent = nullptr);

    QPushButton* btnStat;     // 統計
    QPushButton* btnPreview;  // 預覽
    QPushButton* btnPrint;    // 列印
    QPushButton* btnExit;     // 離開
    QCheckBox* chkAll;        // 所有客戶
    QLineEdit* edtCusfacNo;
    QPushButton* btnPick;
    QLabel* lblLastStop;  // 前次盤點截止日：
    QLineEdit* edtStart;
    QLineEdit* edtEnd;
    QCheckBox* chkHistory;     // 代入歷史資料
    QCheckBox* chkZero;        // 資料為零不顯示
    QPushButton* btnDelete;    // 刪除
    QTableWidget* CusList;     // 客戶編號, 公司名稱
    QTableWidget* PeriodList;  // 開始日期, 截止日期
    DBNavigator* Navigator;
    TDBGRIDW* DBGrid1;
    TQuery Rows;  // the LENDSTOCK rows of the selected customer and period
    TDataSource RowsSource{&Rows};

    QString SelectedCustomer() const;
    void CustomerLeft();
    void PickCustomerClick();
    void StatClick();
    void DeleteClick();
    void SheetClick(bool preview);
    void OpenCustomers();
    void OpenPeriods();
    void OpenRows();
    static void BuildSheet(Report& report, MemoryDataSource& customers, MemoryDataSource& rows,
                           const TLendSheetData& data);
    std::function<void(ReportDocument&)> onSheet;  // tests take the document
};
