// The screens of the receivable and payable reports, members of the bar frame of the period
// reports: each states its buttons, its conditions, its tabs' columns and the rules it calls, and
// previews, prints or saves the sheets.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "accounts/collectionreport.h"
#include "reports/conditions.h"
#include "reports/periodreportform.h"
#include "reports/reportrows.h"
#include "reports/sheet.h"
#include "reports/sheetoutput.h"

class MaskEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// 應收帳款查詢 and 應付帳款查詢: the documents of each term with their open amounts.
class TMoneyQueryForm : public PeriodReportForm {
    Q_OBJECT
  public:
    TMoneyQueryForm(bool receivable, QWidget* parent = nullptr);

    void PreviewClick();
    void PrintClick();
    void AllCustomersClick();
    void PickClick();

    QRadioButton *DetailRadio = nullptr, *LedgerRadio = nullptr;
    QCheckBox* BriefBox = nullptr;
    QCheckBox* AllVendorsBox = nullptr;
    QLineEdit *CusNoEdit, *CusNameEdit;
    QComboBox* SalesBox = nullptr;
    MaskEdit *Date1, *Date2;
    QRadioButton *ShowYes, *ShowNo;
    // Per tab, the sums of 銷/退貨金額, 稅額, 折讓, 已收金額 and 未收金額 under their columns
    // (receivables only).
    std::vector<std::vector<QLabel*>> TabTotals;
    std::vector<QCheckBox*> SelectAllBoxes;  // "全選" above each tab's grid
    // The six grand totals, a line each (receivables only; payables show one line in Totals).
    std::vector<TotalLine> GrandTotals;
    QVariant CusfacId;

  protected:
    std::vector<ReportRows> query(ReportProgress& progress) override;
    QString totals(const std::vector<ReportRows>& rows) override;
    QWidget* tabPage(int tab, QTableWidget* grid) override;

  private:
    void report(SheetTarget output);
    bool receivable_;
    std::vector<std::function<void()>> placeSums_;  // per tab: lay its sums out again
};

class TINMONEYFORM : public TMoneyQueryForm {
    Q_OBJECT
  public:
    explicit TINMONEYFORM(QWidget* parent = nullptr) : TMoneyQueryForm(true, parent) {}
};
class TOUTMONEYFORM : public TMoneyQueryForm {
    Q_OBJECT
  public:
    explicit TOUTMONEYFORM(QWidget* parent = nullptr) : TMoneyQueryForm(false, parent) {}
};

// 應收帳款帳齡分析表
class TQPI5FORM : public PeriodReportForm {
    Q_OBJECT
  public:
    explicit TQPI5FORM(QWidget* parent = nullptr);
    void PrintClick();
    void SaveClick();
    MaskEdit* DateEdit;
    QTableWidget* Grid;

  protected:
    std::vector<ReportRows> query(ReportProgress& progress) override;
    QString totals(const std::vector<ReportRows>& rows) override;

  private:
    std::unique_ptr<AccountSheet> sheet();
    QStringList titles_;
};

// 未結帳款資料報表
class TZ2FORM : public PeriodReportForm {
    Q_OBJECT
  public:
    explicit TZ2FORM(QWidget* parent = nullptr);
    void PreviewClick();
    void SaveClick();
};

// 客戶帳款資料查詢
class TZ3FORM : public PeriodReportForm {
    Q_OBJECT
  public:
    explicit TZ3FORM(QWidget* parent = nullptr);
    void PrintClick();
    void SaveClick();
    QLineEdit *CusNoEdit, *CusNameEdit;
    QCheckBox* OffsetBox;

  private:
    std::unique_ptr<AccountSheet> sheet();
};

// 月份帳款資料查詢
class TZ4FORM : public PeriodReportForm {
    Q_OBJECT
  public:
    explicit TZ4FORM(QWidget* parent = nullptr);
    void PrintClick();
    void SaveClick();
    MaskEdit *Date1, *Date2;
    QCheckBox* OffsetBox;

  private:
    std::unique_ptr<AccountSheet> sheet(bool requireDates);
};

// 業務應收款查詢
class TQrySalGForm : public PeriodReportForm {
    Q_OBJECT
  public:
    explicit TQrySalGForm(QWidget* parent = nullptr);
    void FormShow();
    void PrintClick();
    QComboBox* SalesBox;
    MaskEdit *Date1, *Date2;
    QCheckBox *HideCostBox, *ShowSettledBox;
    QTableWidget* Grid;

  protected:
    void showEvent(QShowEvent* event) override;
    std::vector<ReportRows> query(ReportProgress& progress) override;
    QString totals(const std::vector<ReportRows>& rows) override;

  private:
    QString salesName_;
};

// 到期支票資料報表
class TQPI4FORM : public PeriodReportForm {
    Q_OBJECT
  public:
    explicit TQPI4FORM(QWidget* parent = nullptr);
    void PreviewClick();
    void PrintClick();
    QComboBox *SideBox, *OrderBox, *KindBox;
    QLabel* DocDateLabel;
    MaskEdit *DocFrom, *DocTo, *DueFrom, *DueTo;
    QLineEdit *CusNoEdit, *CusNameEdit;
    QTableWidget* Grid;
    QLabel* Total;

  protected:
    std::vector<ReportRows> query(ReportProgress& progress) override;
    QString totals(const std::vector<ReportRows>& rows) override;

  private:
    ChequeQuery conditions() const;
    void output(SheetTarget target);
    ChequeQuery last_;
};
