// TQUOTEFORM: the quotation form (報價單): the header, the quoted side of the lines above and the
// customer's reply below, the way on to the sales order, restore and the close guard. The rules
// live in TQuoteRules; what every document form shares in TDocForm.
#pragma once

#include <QPushButton>

#include "sales/quoterules.h"
#include "sales/salesdocform.h"

class TQUOTEFORM : public SalesDocForm<TQuoteRules> {
    Q_OBJECT
  public:
    explicit TQUOTEFORM(QWidget* parent = nullptr);
    ~TQUOTEFORM() override;

    TDBGRIDW* DBGRIDW2 = nullptr;       // the reply
    QPushButton* bbtnFinish = nullptr;  // 還    原
    QPushButton* BitBtn7 = nullptr;     // 訂購單

    void FormCreate();
    void SpeedButton2Click() override {}
    void bbtnFinishClick();
    void BitBtn4Click();  // 簡易查詢
    void BitBtn7Click();  // 訂購單
    void Table2UNITIDChange() override;
    void FormActivate() override;
    void LineMenuKey(TDBGRIDW* grid);
    void LineMenuMouse(TDBGRIDW* grid, const QPoint& at);
    void PriceChosen(int slot);
    // The saved quotation numbered `no` on screen (those saved meanwhile elsewhere found too).
    bool LocateQuote(const QString& no);

  protected:
    double PriceSlot(int slot) override;
    void PartnerPicked(TQuery& chosen) override;

  private:
    void buildHeader(QWidget* panel);
    void openMenu(TDBGRIDW* grid, const QString& column, const QPoint& at, bool unitMenu);

    QString priceTarget_ = QStringLiteral("TMP_PRICEU");
    bool changeUnit_ = true;  // SYSTEMS.CHANGUNIT
};
