// TCustPrint "條件選擇查詢視窗": customers and vendors chosen by number (a range or picked
// numbers) or by a composite of areas, salespeople, trades, collection ways and grades joined
// with OR or AND, narrowed by the bad, stopped and over-limit flags; the rows in a grid, printed
// in up to nine chosen columns kept in "Print01.txt".
//
// Modes: none at creation; the "..." of 客戶編號 opens the number page (number mode), the "..."
// of 複合條件 the composite pages (composite mode); "條件設定確認" keeps what the open pages
// chose, which 執行查詢 turns into the statement. Opening the pages drops what was kept.
#pragma once

#include <vector>

#include "platform/ui/tform.h"
#include "printing/partnerlists/partnerconditions.h"

class DualList;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TCustPrint : public TForm {
    Q_OBJECT
  public:
    explicit TCustPrint(QWidget* parent = nullptr);

    void NumberCheckClick();
    void CompositeCheckClick();
    void NumberPagesClick();     // the "..." of 客戶編號
    void CompositePagesClick();  // the "..." of 複合條件
    void OperatorClick();
    void ConfirmClick();  // 條件設定確認
    void QueryClick();    // 執行查詢
    void ClearClick();    // 清除所有條件
    void ColumnsClick();  // 列印欄位選擇 / 選擇確認
    void PrintClick();    // 列印預覽 and 執行列印

    const ReportRows& Rows() const { return rows_; }
    const PartnerConditions& Kept() const { return kept_; }

    QCheckBox* NumberCheck;
    QPushButton* NumberButton;
    QCheckBox* CompositeCheck;
    QPushButton* CompositeButton;
    QCheckBox* OperatorCheck;
    QCheckBox* BadCheck;        // 列印劣商
    QCheckBox* StoppedCheck;    // 停用客戶
    QCheckBox* OverLimitCheck;  // 超過額度客戶
    QPushButton* ClearButton;

    QLineEdit* RangeFromBox;
    QLineEdit* RangeToBox;
    QLineEdit* NumbersBox;
    QLineEdit* AreaBox;
    QLineEdit* SalesBox;
    QLineEdit* TradeBox;
    QLineEdit* WayBox;
    QLineEdit* GradeBox;
    QLineEdit* LivingBox;  // 居住地區, never filled

    QPushButton* QueryButton;
    QPushButton* PreviewButton;
    QPushButton* PrintButton;
    QPushButton* ExitButton;
    QProgressBar* Progress;
    QPushButton* ConfirmButton;
    QPushButton* ColumnsButton;

    QTabWidget* Pages;
    QListWidget* FromList;
    QListWidget* ToList;
    QCheckBox* MultiCheck;  // 複選
    DualList* NumberPick;
    DualList* AreaPick;
    DualList* SalesPick;
    DualList* TradePick;
    DualList* WayPick;
    DualList* GradePick;
    DualList* ColumnPick;
    QTableWidget* Grid;

  private:
    enum Page { NumberPage, AreaPage, SalesPage, TradePage, WayPage, GradePage, ColumnPage };
    bool pagesShown() const;
    void showPages(std::initializer_list<int> pages);
    void hidePages();
    void clearSummary();
    void setActionsEnabled(bool on);
    void fill(DualList* list, const QStringList& entries);
    void run(const ReportStatement& statement);

    PartnerConditions kept_;
    ReportRows rows_;
};
