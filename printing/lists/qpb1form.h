// TQPB1FORM "列印條件": the stock goods list of one warehouse with its conditions, switchable
// columns, "金額總計", the list and count sheets, and their exports.
#pragma once

#include "printing/lists/stocklistform.h"
#include "printing/lists/stocklists.h"

class QMenu;

class TQPB1FORM : public StockListForm {
    Q_OBJECT
  public:
    explicit TQPB1FORM(QWidget* parent = nullptr);

    // The right-click menu's choice: column takes the field and title of entry (0 to 18).
    void SwitchColumn(int column, int entry);
    StockListConditions Conditions_() const;
    bool CountSheetChosen() const;

    // The 19 titles and fields a column may switch to.
    static const std::vector<GridColumn>& ColumnChoices();

  protected:
    std::vector<ReportRows> query(ReportProgress& progress) override;
    QString totals(const std::vector<ReportRows>& rows) override;
    std::unique_ptr<ReportSheet> sheet(int tab) override;
    void saveText(int tab) override;
};
