// TShowCalcCostForm: how the last cost recalculation reached one goods' cost (modes 1 fixed,
// 2 latest, 3 weighted average), or the dated movements of one goods in one warehouse with the
// running balance (mode 4); printed and exported as the grid is arranged.
#pragma once

#include <QPushButton>
#include <functional>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/tform.h"

class TDBGRIDW;

class TShowCalcCostForm : public TForm {
    Q_OBJECT
  public:
    explicit TShowCalcCostForm(QWidget* parent = nullptr);

    int ViewMode = 0;
    QString ViewGoodsID;
    QString ViewStoreID;

    TDBGRIDW* DBGrid1;
    QPushButton* btnPrint;
    QPushButton* btnText;
    TQuery Query1;
    TDataSource DataSource1{&Query1};

    // Stand-ins for the dialogs, set by tests: the paper kind and the export file (empty:
    // cancelled); a report about to be previewed.
    std::function<QString()> choosePaper;
    std::function<QString(const QString& proposed)> chooseFile;

    void Build();  // fills the grid for the mode; showing the window runs it
    void btnPrintClick();
    void btnTextClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool built_ = false;
};
