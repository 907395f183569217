// TRTSSForm "門市零售": the simple point of sale's entry screen. The cashier scans goods into the
// line list (quick input: a goods found is a line at once; normal input, behind a password:
// price, discount and remark typed), and F11 opens the checkout. The lines live in TSimpleTill
// until the checkout writes them. It takes the shift from the properties CounterId, RetailId,
// StoreId, PrinterPort and DrawerPort set by its opener; closing it settles the shift and goes
// on to the counter cash or the hand-over screen.
#pragma once

#include <QTableWidget>
#include <functional>
#include <memory>

#include "platform/ui/tform.h"

class CashDrawer;
class LayoutPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReceiptPrinter;
class TSimpleTill;

class TRTSSForm : public TForm {
    Q_OBJECT
  public:
    enum Column { cGoodsNo, cName, cUnit, cQty, cPrice, cPercent, cAmount, cNote, cCount };

    explicit TRTSSForm(QWidget* parent = nullptr);
    ~TRTSSForm() override;

    // Reads the shift properties and starts the first slip.
    void Start();
    TSimpleTill* Till() { return till_.get(); }
    // The devices of the shift's ports; a test gives its own.
    std::function<std::unique_ptr<ReceiptPrinter>()> MakePrinter;
    std::function<std::unique_ptr<CashDrawer>()> MakeDrawer;

    void QuickClick();          // F2
    void NormalClick();         // F3
    void HideNormalClick();     // F4
    void ReturnClick(bool on);  // "退換貨"
    void CheckoutClick();       // F11
    void DeleteClick();
    bool QuickInput() const { return quick_; }

    LayoutPanel*
        Header;  // SALENO, OLDSALENO, SALEDATE, UNIFORM, DISCOUNT, TAX, MEMBER, TAXIN, SALES
    LayoutPanel* Goods;  // GOODSNO, GOODSNAME, QTY, PRICE, PERCENT, NOTE
    QLineEdit* Box(LayoutPanel* panel, const QString& field) const;
    QLabel *NameLabel, *PriceLabel, *Clock;
    QPushButton *QuickButton, *NormalButton, *ReturnButton, *CheckoutButton, *DeleteButton,
        *EndButton;
    QTableWidget* LinesGrid;

  private:
    void goodsEnter(const QString& field);
    void headerEnter(const QString& field);
    void headerChanged(const QString& field);
    void addLine(int goodsId);
    void missed();  // a goods number that finds nothing
    int pick(const QString& typed);
    void showGoods(int goodsId);
    void showLines();
    void resetGoods();
    void resetSlip();
    void rowClicked(int row);
    void setMode(bool quick);
    bool closeQuery();
    void goOn();

    std::unique_ptr<TSimpleTill> till_;
    QVariantList salesIds_;
    bool quick_ = true;
    bool updating_ = false;
    int found_ = 0;  // the goods the number box found, 0 for none
};
