// The party reports' condition forms: one customer's or vendor's period lines (with or without a
// goods condition), one party's goods totals, and every party's totals.
#pragma once

#include "analyses/party/partyreports.h"
#include "analyses/statform.h"

// 單一客戶期間銷退貨明細 / 單一廠商期間進退貨明細: lines of one party with its way.
class PartyLinesForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit PartyLinesForm(PartySide side, QWidget* parent = nullptr);
    const PartyLines& Result() const { return result_; }

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;
    void saveText(int tab) override;

  private:
    PartySide side_;
    QStringList wayNos_;
    PartyLines result_;
};

// 單一客戶期間產品銷退貨明細 / 單一廠商期間產品進退貨明細: lines of one party and goods.
class PartyGoodsLinesForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit PartyGoodsLinesForm(PartySide side, QWidget* parent = nullptr);
    const PartyLines& Result() const { return result_; }
    // The vendor form's number box, left: looks the number up, or opens the picker.
    void VendorNumberExit();
    // Tests answer the vendor picker's opening here instead of showing it.
    std::function<void()> OpenPicker;

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;

  private:
    PartySide side_;
    PartyLines result_;
};

// 單一客戶期間產品銷退貨統計 / 單一廠商期間產品進退貨統計: one party's goods totals.
class PartyGoodsTotalsForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit PartyGoodsTotalsForm(PartySide side, QWidget* parent = nullptr);
    const PartyGoods& Result() const { return result_; }

  protected:
    QString check() override;
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;

  private:
    PartySide side_;
    PartyGoods result_;
    StatPeriod bound_;
};

// 全部客戶期間銷貨毛利統計 / 全部廠商期間進貨統計: every party of the period.
class AllPartiesForm : public StatReportForm {
    Q_OBJECT
  public:
    explicit AllPartiesForm(PartySide side, QWidget* parent = nullptr);
    const AllParties& Result() const { return result_; }
    // "S" or "M": the ordering of the last 查詢 (empty before one).
    QString OrderMark() const { return mark_; }

  protected:
    std::vector<ReportRows> query(ReportProgress&) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;

  private:
    PartySide side_;
    AllParties result_;
    QString mark_;
};

void RegisterPartyReportForms();
