// The frame of the period statistics, on the period-report frame: the date boxes of the
// condition panel, a party row (number, "..." picker, company, contact and telephone), a goods
// row (name box opening the goods picker, "所有產品"), the comma-separated export of the grid,
// and the sheet every member prints (title, conditions, "列印日期：", headings over fields,
// "頁數：" or as the member says, a summary of captioned amounts). A member states its statements,
// columns, titles.
//
// 查詢 runs the member's statements inside one read snapshot, so a document finished meanwhile on
// another workstation never shows in half a report.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "analyses/statrules.h"
#include "reports/csvtext.h"
#include "reports/periodreportform.h"
#include "reports/sheet.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDatabase;

// A party chooser row: number box (typed or picked), "..." and the picked party's boxes.
struct PartyRow {
    QLineEdit* number = nullptr;
    QPushButton* pick = nullptr;
    QLineEdit* corp = nullptr;
    QLineEdit* contact = nullptr;
    QLineEdit* phone = nullptr;
};

// A goods row: the name box (double-click or "..." picks ordinary and assembled goods) and
// "所有產品"; or, for the daily totals, a number box with "..." and a read-only name box.
struct GoodsRow {
    QLineEdit* name = nullptr;
    QCheckBox* all = nullptr;
    QLineEdit* number = nullptr;  // the number-box form only
    QPushButton* pick = nullptr;
    QString goodsNo;  // of the last pick
    // The goods condition: "%" for every goods item (ticked, or nothing chosen), else the number.
    QString condition() const;
};

// One line of a sheet's summary: caption and amount.
struct SummaryLine {
    QString caption;
    double amount = 0;
};

struct StatSheetSpec {
    QString company;  // printed above the title when not empty
    QString title;
    QStringList headerLines;  // condition lines under the title
    std::vector<SheetColumn> columns;
    QString pageCaption = QStringLiteral("頁數：");  // before the page number
    QString summaryTitle;                            // "【合   計】" and the like
    std::vector<SummaryLine> summary;
    double sideMargin = 10;  // millimetres
};
// The sheet over rows (A4 portrait, 10 mm top and bottom).
std::unique_ptr<ReportSheet> BuildStatSheet(const StatSheetSpec& spec, const ReportRows& rows);

// A total of the panel kept as FormatCurr keeps it: the figure rounded to four decimals before
// the mask shows it.
PanelTotal CurrTotal(const QString& caption, std::function<double()> figure,
                     const QString& mask = QStringLiteral("#,##0"));

// Asks for the file (proposed in the home folder), writes the comma-separated export and says
// "已經將資料轉到" + file + "了"; a cancelled dialog writes nothing and says nothing.
void SaveCsvExport(QWidget* parent, const QString& proposed, const QStringList& titles,
                   const std::vector<QStringList>& rows, CsvCleaner clean);

class StatReportForm : public PeriodReportForm {
    Q_OBJECT
  public:
    StatReportForm(const QString& name, const QString& caption,
                   const std::vector<LayoutRow>& conditions, std::vector<ReportTab> tabs,
                   QWidget* parent = nullptr);

    // The typed period of the "DATE" range row, bound with open defaults.
    StatPeriod period(const QString& openEnd = kOpenEnd) const;
    static TDatabase& db();

    // The comma-separated export of the grid of `tab` (titles, then raw values of its fields);
    // proposed: the file name the save dialog offers.
    void exportCsv(int tab, const QString& proposed, bool dropCommas = false);

  protected:
    // Adds the party row under the conditions; customers or vendors. The number reads "客戶" or
    // "廠商" and the name "公司名稱", unless one caption is given for both.
    PartyRow* addPartyRow(bool customers, bool withContact = true, const QString& caption = {});
    // The party whose number is typed (trimmed, exact) fills the row's boxes; false, the boxes
    // untouched, when there is none.
    bool lookUpParty();
    GoodsRow* addGoodsRow(bool withAllBox = true, bool withButton = false);
    // The number-box form of the goods row: number (typed or picked), "...", read-only name.
    GoodsRow* addGoodsNumberRow(const QString& numberName, const QString& nameName);
    // Opens the goods picker; false when nothing was picked.
    bool pickGoods();
    // After the "..." of the goods row: a member moves the focus on.
    virtual void goodsPicked(bool chosen) {}
    // Runs work in one read snapshot of the company database.
    void inSnapshot(const std::function<void()>& work);
    // Enter pressed outside a grid moves the focus to the next control instead.
    void enterMovesFocus();

    std::unique_ptr<PartyRow> party_;
    std::unique_ptr<GoodsRow> goods_;
    bool customers_ = true;

  private:
    void pickParty();
};
