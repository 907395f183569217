// The frame of the period reports: a condition panel built from a layout table, grids in tabs
// filled from ReportRows, the buttons 查詢 / 列印 / 轉文字檔 / 離開, a totals panel and a
// progress window with a cancel button for long queries. A member states its conditions, its
// tabs' columns, its statements (query) and its sheet; the frame does the rest:
//
//   class TQPB4FORM : public PeriodReportForm {
//       QString check() override;                        // a refusal, or empty
//       std::vector<ReportRows> query(ReportProgress&) override;   // one ReportRows per tab
//       QString totals(const std::vector<ReportRows>&) override;   // the totals line's text
//       std::unique_ptr<ReportSheet> sheet(int tab) override;      // what 列印 and 轉文字檔 output
//   };
//
// 列印 and 轉文字檔 run the query first when none has run, so they never print an empty result
// that only looks like one.
//
// A member whose screen lays its totals as caption and value labels states them to placeTotals
// (caption, figure, mask each) in place of totals(): the frame shows them after every query.
//
// Forms whose screens place their own buttons and conditions (the receivable and payable
// reports) take the bar constructor: a button bar along the top that the member fills with its
// own captions (addButton), the member's condition rows below it (addRow), then the grids and the
// totals line where the member calls placeGrids. The member creates its widgets in the order a
// user tabs through them. query, totals and sheet work as above; a member that prints or saves
// sheets of its own keeps those buttons' actions to itself.
//
// The print-condition forms (which documents to print, and how) take the conditions frame: the
// member's layout table in one column, a button bar below it that the member fills (addButton,
// addButtonBox), and lines of text below the bar (addNote); no grids. A number-range row
// (LayoutControl::NumberRange) offers the ways of choosing documents, and
// SqlConditions::addRangeChoice turns the chosen one into bound conditions.
//
// A new report goes here: a subclass in its own folder's forms, stating its layout table (or its
// rows on the bar frame), its tabs' columns, its statements through SqlConditions and its sheet;
// a new print-condition form likewise states its rows and its outputs on the conditions frame
// (as stock/prints/printcondform.h does for every stock slip and work order). Copying this
// frame's code into a member, or building a window beside it, is a parameter this frame is
// missing.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/layouttable.h"
#include "platform/ui/tform.h"
#include "reports/reportrows.h"
#include "reports/reportsheet.h"
#include "reports/totalspanel.h"

class QHBoxLayout;
class QLabel;
class QProgressDialog;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

struct GridColumn {
    QString field, title, mask;  // mask: number format, right aligned; empty: text
};
struct ReportTab {
    QString title;
    std::vector<GridColumn> columns;
};

// A read-only grid of whole-row selection with the columns' titles.
QTableWidget* NewReportGrid(QWidget* parent, const std::vector<GridColumn>& columns);
// The rows shown in grid, one line per row, each column's field under its mask.
void FillGrid(QTableWidget* grid, const std::vector<GridColumn>& columns, const ReportRows& rows);

// The progress of a long query, with a cancel button; shown only when the work takes a while.
class ReportProgress {
  public:
    ReportProgress(QWidget* parent, const QString& text, int steps);
    ~ReportProgress();
    // Moves one step on; false once the user pressed cancel (the member stops and returns).
    bool step();
    bool cancelled() const { return cancelled_; }
    // Tests cancel here: called at every step with its number, true cancels.
    static inline std::function<bool(int step)> CancelHook;

  private:
    QProgressDialog* dialog_ = nullptr;
    int done_ = 0;
    bool cancelled_ = false;
};

class PeriodReportForm : public TForm {
    Q_OBJECT
  public:
    PeriodReportForm(const QString& name, const QString& caption,
                     const std::vector<LayoutRow>& conditions, int conditionColumns,
                     std::vector<ReportTab> tabs, QWidget* parent = nullptr);
    // The bar frame: no conditions panel and no buttons of the frame's own (their pointers stay
    // null); the member adds them, and its tabs with placeGrids.
    PeriodReportForm(const QString& name, const QString& caption, QWidget* parent = nullptr);
    // The conditions frame: the conditions in one column, their edits as wide as the window,
    // over a button bar; no grids and no buttons of the frame's own. newEdit makes the line
    // edits (LayoutPanel).
    PeriodReportForm(const QString& name, const QString& caption,
                     const std::vector<LayoutRow>& conditions,
                     const LayoutPanel::EditFactory& newEdit, QWidget* parent = nullptr);

    void QueryClick();
    void PrintClick();
    void TextClick();

    // The rows of a tab since the last query (empty before one).
    const ReportRows& Rows(int tab) const;
    bool Queried() const { return queried_; }

    LayoutPanel* Conditions = nullptr;
    QTabWidget* Tabs = nullptr;
    std::vector<QTableWidget*> Grids;
    QLabel* Totals = nullptr;
    // The totals as caption and value labels, where the member placed them (placeTotals).
    TotalsPanel* TotalsBox = nullptr;
    QPushButton* QueryButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* TextButton = nullptr;
    QPushButton* ExitButton = nullptr;

  protected:
    // A refusal shown to the user instead of querying; empty lets the query run.
    virtual QString check() { return {}; }
    // The rows of every tab; an empty vector when the progress was cancelled.
    virtual std::vector<ReportRows> query(ReportProgress&) { return {}; }
    virtual QString totals(const std::vector<ReportRows>& rows) { return {}; }
    // The sheet of the tab shown; null prints nothing.
    virtual std::unique_ptr<ReportSheet> sheet(int) { return nullptr; }
    // Steps of the progress (its maximum), known before the query runs.
    virtual int querySteps() { return 0; }
    // What 轉文字檔 writes once the query ran: by default the sheet's text, to the file the
    // save dialog gives.
    virtual void saveText(int tab);
    // After the grids were filled (a member styles its columns here).
    virtual void gridsFilled() {}
    // A button of the member's own, below the frame's (on the bar frame: next on the bar).
    QPushButton* addButton(const QString& caption);
    QPushButton* addButton(const QString& caption, std::function<void()> clicked);
    // A titled box on the bar, and a button in it.
    QWidget* addButtonBox(const QString& title);
    QPushButton* addButton(QWidget* box, const QString& caption, std::function<void()> clicked);
    // A line of text below the bar (the conditions frame).
    QLabel* addNote(const QString& text);
    // A bar button that closes the window.
    QPushButton* addExitButton(const QString& caption);
    // A new row of conditions below the bar and the rows before it.
    QHBoxLayout* addRow();
    // The bar frame's tabs (one tab shows no tab bar) and its totals line, starting with totals,
    // below what the member placed so far.
    void placeGrids(std::vector<ReportTab> tabs, const QString& totals = {});
    // The totals panel in place of the totals line, its figures read after every query.
    TotalsPanel* placeTotals(const QString& title, std::vector<PanelTotal> totals, int perLine = 1);
    // The same with captions only: totals() fills the panel's values and returns nothing.
    TotalsPanel* placeTotals(const QString& title, const QStringList& captions, int perLine = 1);
    // What a tab shows around its grid: by default the grid alone.
    virtual QWidget* tabPage(int tab, QTableWidget* grid);
    // Forgets the last query: empty grids and totals, as before the first.
    void resetRows();
    // Fills the grids again from the last rows (after a member changed tabs_).
    void showRows();
    // The right-click menu of the tab's grid offers choices; picking one calls
    // chosen(column clicked, entry picked).
    void offerColumnChoices(int tab, const std::vector<GridColumn>& choices,
                            std::function<void(int column, int entry)> chosen);
    // The tab's column takes the field and title of choices[entry] and the grid shows the same
    // rows again; false when the column or the entry is out of range.
    bool replaceColumn(int tab, int column, const std::vector<GridColumn>& choices, int entry);
    // The tab's grid columns, changed by a member that switches columns.
    std::vector<ReportTab> tabs_;
    QVBoxLayout* layout_;

    // The query first when none has run; false when it was refused or cancelled.
    bool ensureQueried();

    // The bar frame's button bar (null on the panel frame).
    QWidget* bar_ = nullptr;

  private:
    void addTabs();
    QVBoxLayout* buttons_ = nullptr;
    std::vector<ReportRows> rows_;
    bool queried_ = false;
};
