// The screens of the receivable and payable reports: thin forms that gather the conditions, call
// the report rules and show their rows, and preview, print or save the sheets.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "accounts/collectionreport.h"
#include "platform/ui/tform.h"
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
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

// What the report forms share: a button bar, grids filled from rows, a customer picker.
class TAccountReportForm : public TForm {
    Q_OBJECT
  public:
    explicit TAccountReportForm(const QString& name, const QString& caption,
                                QWidget* parent = nullptr);

    using GridColumn = ::GridColumn;

  protected:
    QPushButton* addButton(const QString& caption, void (TAccountReportForm::*)() = nullptr);
    QTableWidget* newGrid(const std::vector<GridColumn>& columns);
    static void fillGrid(QTableWidget* grid, const std::vector<GridColumn>& columns,
                         const ReportRows& rows);
    MaskEdit* newDate(const QString& mask = QStringLiteral("!999/99/99;1;"));
    // Opens the customer picker; true with id, number and name when one is chosen.
    bool pickCustomer(QVariant& id, QString& no, QString& name);
    // A button that opens the picker and writes the chosen customer's number and name into the
    // edits; they are read when it is clicked, so they may be made after the button.
    QPushButton* customerButton(const QString& caption, QLineEdit* const* no,
                                QLineEdit* const* name);
    static QString money(double v);

    QVBoxLayout* layout_;
    QWidget* bar_;
};

// 應收帳款查詢 and 應付帳款查詢: the documents of each term with their open amounts.
class TMoneyQueryForm : public TAccountReportForm {
    Q_OBJECT
  public:
    TMoneyQueryForm(bool receivable, QWidget* parent = nullptr);

    void QueryClick();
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
    QTabWidget* Tabs;
    std::vector<QTableWidget*> Grids;
    std::vector<QLabel*> TabTotals;
    std::vector<QCheckBox*> SelectAllBoxes;  // "全選" above each tab's grid
    QLabel* GrandTotals;
    QVariant CusfacId;

  private:
    void report(SheetTarget output);
    bool receivable_;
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
class TQPI5FORM : public TAccountReportForm {
    Q_OBJECT
  public:
    explicit TQPI5FORM(QWidget* parent = nullptr);
    void QueryClick();
    void PrintClick();
    void SaveClick();
    MaskEdit* DateEdit;
    QTableWidget* Grid;
    QLabel* Totals;

  private:
    std::unique_ptr<AccountSheet> sheet();
    QStringList titles_;
};

// 未結帳款資料報表
class TZ2FORM : public TAccountReportForm {
    Q_OBJECT
  public:
    explicit TZ2FORM(QWidget* parent = nullptr);
    void PreviewClick();
    void SaveClick();
};

// 客戶帳款資料查詢
class TZ3FORM : public TAccountReportForm {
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
class TZ4FORM : public TAccountReportForm {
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
class TQrySalGForm : public TAccountReportForm {
    Q_OBJECT
  public:
    explicit TQrySalGForm(QWidget* parent = nullptr);
    void FormShow();
    void QueryClick();
    void PrintClick();
    QComboBox* SalesBox;
    MaskEdit *Date1, *Date2;
    QCheckBox *HideCostBox, *ShowSettledBox;
    QTableWidget* Grid;
    QLabel* Totals;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    ReportRows rows_;
    QString salesName_;
};

// 到期支票資料報表
class TQPI4FORM : public TAccountReportForm {
    Q_OBJECT
  public:
    explicit TQPI4FORM(QWidget* parent = nullptr);
    void QueryClick();
    void PreviewClick();
    void PrintClick();
    QComboBox *SideBox, *OrderBox, *KindBox;
    QLabel* DocDateLabel;
    MaskEdit *DocFrom, *DocTo, *DueFrom, *DueTo;
    QLineEdit *CusNoEdit, *CusNameEdit;
    QTableWidget* Grid;
    QLabel* Total;

  private:
    ChequeQuery conditions() const;
    ChequeQuery last_;
    ReportRows rows_;
    bool queried_ = false;
};
