// What the stock goods list and the unsold-goods report share on top of the period-report
// frame: the report settings of their code (title in "報表名稱", file code, the grid columns'
// fonts, "儲存設定"), a font chosen for a column by double-clicking the grid, and the
// warehouse list.
#pragma once

#include <QColor>
#include <QFont>
#include <functional>
#include <vector>

#include "printing/lists/listsheets.h"
#include "reports/periodreportform.h"

class QLineEdit;
class TDatabase;

struct ListSettingsCode {
    QString rptno;
    int titleSq, fileCodeSq;
    int fontGroups;
    bool colours;  // the stored colours are applied (B1); otherwise the designed ones stay
};

class StockListForm : public PeriodReportForm {
    Q_OBJECT
  public:
    StockListForm(const QString& name, const QString& caption,
                  const std::vector<LayoutRow>& conditions, std::vector<ReportTab> tabs,
                  ListSettingsCode code, QWidget* parent = nullptr);

    // Writes the title and the column fonts to REPORTSET and disables the button again.
    void SaveSettingsClick();
    // The font dialog on the column: its choice becomes the column's title and cell font.
    void ChooseColumnFont(int column);

    QLineEdit* TitleEdit;             // 報表名稱
    QPushButton* SaveSettingsButton;  // 儲存設定
    QString FileCode;
    std::vector<QFont> ColumnFonts;  // one per grid column, its title's
    std::vector<QFont> CellFonts;    // its cells' (smaller where B1 stores no size)
    std::vector<QColor> ColumnColours;

    // Tests choose the font here; false is a cancel.
    static inline std::function<bool(QFont&)> FontChooser;

  protected:
    TDatabase& db() const;
    // The grid's columns as the sheet prints them.
    std::vector<ListColumn> listColumns() const;
    void gridsFilled() override;
    QStringList warehouses() const;

  private:
    ListSettingsCode code_;
};
