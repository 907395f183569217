// TQPA3FORM "標籤列印": customers and vendors chosen by number, address, grade, salesperson and
// stopped mark, shown in a grid whose columns switch field and font, printed as address labels
// several across a sheet (all rows, or only those picked in the grid) with the sender at the
// foot of each, or exported as text.
#pragma once

#include <QFont>
#include <functional>

#include "printing/labels/addresslabels.h"
#include "reports/periodreportform.h"

class QLineEdit;

class TQPA3FORM : public PeriodReportForm {
    Q_OBJECT
  public:
    explicit TQPA3FORM(QWidget* parent = nullptr);

    // The right-click menu's choice: column takes the field and title of entry (0 to 9).
    void SwitchColumn(int column, int entry);
    // The font dialog on a column: the chosen font becomes its title and cell font.
    void ChooseColumnFont(int column);
    void ChooseEditFont(QLineEdit* edit);
    LabelConditions Conditions_() const;
    // The grid rows picked, in grid order.
    std::vector<int> ChosenGridRows() const;

    // The ten fields a column may switch to.
    static const std::vector<GridColumn>& ColumnChoices();
    // Tests choose the font here; false is a cancel.
    static inline std::function<bool(QFont&)> FontChooser;

    QLineEdit* PageLengthEdit;   // 紙張規格 長
    QLineEdit* PageWidthEdit;    // 紙張規格 寬
    QLineEdit* LabelHeightEdit;  // 標籤規格 長
    QLineEdit* LabelWidthEdit;   // 標籤規格 寬
    QLineEdit* SenderEdit;       // 寄件人
    QLineEdit* SenderAddressEdit;
    std::vector<QFont> ColumnFonts;

  protected:
    std::vector<ReportRows> query(ReportProgress& progress) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;
    void saveText(int tab) override;
    void gridsFilled() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The label data and the layout from the grid's columns and the sender edits.
    std::unique_ptr<ReportSheet> buildSheet(bool applyOptions);
    std::vector<QString> classNos_;
    std::vector<QVariant> salesIds_;
};
