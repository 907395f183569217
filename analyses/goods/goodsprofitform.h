// 產品期間金額毛利統計 and its drill-down window (TShowGoodsForm): each figure of a chosen row
// explained from the lines behind it, printed in the order and widths of the grid on screen.
#pragma once

#include "analyses/goods/goodsprofit.h"
#include "analyses/statform.h"

class QLabel;
class QMenu;
class QTableWidget;

class GoodsProfitForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit GoodsProfitForm(QWidget* parent = nullptr);
    const GoodsProfit& Result() const { return result_; }
    // The pop-up menu of the grid as it shows for the current row.
    QMenu* PopupMenu();
    // Opens the drill-down of the current row in a mode (1 to 6); tests catch the window here.
    void Explain(int mode);
    static inline std::function<void(class TShowGoodsForm&)> ShowHook;

  protected:
    QString check() override;
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;
    void saveText(int tab) override;

  private:
    ProfitOrder order() const;
    GoodsProfit result_;
    ProfitOrder lastOrder_ = ProfitOrder::Quantity;
    QMenu* menu_ = nullptr;
};

class TShowGoodsForm : public TForm {
    Q_OBJECT
  public:
    explicit TShowGoodsForm(QWidget* parent = nullptr);

    // Set by the caller before showing.
    int Mode = 1;
    QString GoodsNo, GoodsName;
    StatPeriod Period;

    QLabel* GoodsNoLine;
    QLabel* GoodsNameLine;
    QTableWidget* Grid;
    QLabel* TotalsLine;
    QLabel* FormulaLine;

    // Builds the list of the mode and fills the lines (on show).
    void Fill();
    // The printed columns: the grid's columns in their order and widths on screen.
    std::vector<SheetColumn> PrintColumns() const;
    void PrintClick();
    void TextClick();

  private:
    GoodsDrill drill_;
};

void RegisterGoodsProfitForms();
