// The goods reports' condition forms: one goods item's lines, its daily totals, and every goods
// item's purchase totals.
#pragma once

#include "analyses/goods/goodsreports.h"
#include "analyses/statform.h"

// 單一產品期間銷退貨明細 / 單一產品期間進貨明細.
class GoodsLinesForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit GoodsLinesForm(GoodsSide side, QWidget* parent = nullptr);
    const GoodsLines& Result() const { return result_; }

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;
    void saveText(int tab) override;

  private:
    GoodsSide side_;
    GoodsLines result_;
};

// 單一產品期間銷退貨統計 / 單一產品期間進退貨統計.
class GoodsDaysForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit GoodsDaysForm(GoodsSide side, QWidget* parent = nullptr);
    const GoodsDays& Result() const { return result_; }
    // Leaving the sales report's number box: the number is looked up; false (and the focus kept)
    // when it is unknown.
    bool GoodsNumberExit();

  protected:
    QString check() override;
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;
    void goodsPicked(bool chosen) override;

  private:
    bool lookUp(const QString& no);
    GoodsSide side_;
    GoodsDays result_;
    QString goodsName_;  // of the last lookup or pick
};

// 全部產品期間進退貨明細.
class GoodsPurchasesForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit GoodsPurchasesForm(QWidget* parent = nullptr);
    const GoodsPurchases& Result() const { return result_; }

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;

  private:
    GoodsPurchases result_;
    QString shareTitle_ = QStringLiteral("數量比率");
};

void RegisterGoodsReportForms();
