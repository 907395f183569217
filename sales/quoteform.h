// TQUOTEFORM: the quotation form (報價單): the quoting and the customer's reply as every
// inquiry-shaped form lays them out (AskReplyForm), with its own texts and columns, the
// field-choice query, the price and unit menus of both grids and the cost column. The rules live in
// TQuoteRules.
#pragma once

#include "documents/askreplyform.h"
#include "sales/quoterules.h"
#include "sales/salesdocform.h"

class TQUOTEFORM : public AskReplyForm<SalesDocForm<TQuoteRules>> {
    Q_OBJECT
  public:
    explicit TQUOTEFORM(QWidget* parent = nullptr);
    ~TQUOTEFORM() override;

    void FormCreate();
    void Table2UNITIDChange() override;
    void FormActivate() override;
    void LineMenuKey(TDBGRIDW* grid);
    void LineMenuMouse(TDBGRIDW* grid, const QPoint& at);
    void PriceChosen(int slot);
    // The saved quotation numbered `no` on screen (those saved meanwhile elsewhere found too).
    bool LocateQuote(const QString& no);

  protected:
    double PriceSlot(int slot) override;
    TForm* newOrderForm() override;

  private:
    void openMenu(TDBGRIDW* grid, const QString& column, const QPoint& at, bool unitMenu);

    QString priceTarget_ = QStringLiteral("TMP_PRICEU");
    bool changeUnit_ = true;  // SYSTEMS.CHANGUNIT
};
