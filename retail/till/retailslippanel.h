// RetailSlipPanel: the "零售單" tab of the full point of sale over TSaleRules: the slip header
// with its tenders, the two large display labels, the line grid and the buttons. A bar-code
// scanner is a keyboard: a number typed or scanned and Enter in the goods column adds the line,
// and the cursor waits in the goods column of the next one. The panel writes nothing itself.
#pragma once

#include <QByteArray>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "retail/till/salerules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class CashDrawer;

// The goods picker on the goods whose number begins with the typed text, searched at once, the
// warehouse's stock shown; the goods chosen, 0 for none.
int PickStoreGoods(int storeId, const QString& typed);

// The line grid, whose column layout the form-layout file keeps.
class RetailLinesGrid : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(QByteArray Columns READ Columns WRITE SetColumns)
  public:
    using QTableWidget::QTableWidget;
    QByteArray Columns() const;
    void SetColumns(const QByteArray& state);
    bool CellEditing() const { return state() == EditingState; }
};

class RetailSlipPanel : public QWidget {
    Q_OBJECT
  public:
    enum Column { cGoodsNo, cName, cPrice, cQty, cUnit, cPercent, cAmount, cCost, cNote, cCount };

    explicit RetailSlipPanel(QWidget* parent = nullptr);
    ~RetailSlipPanel() override;

    // The shift's rules (none while signed out); shows its last slip.
    void SetRules(TSaleRules* rules);
    TSaleRules* Rules() const { return rules_; }
    // The cost column may be shown (the default cashier may see costs).
    void SetCostAllowed(bool allowed);
    // Makes the drawer for a port name ("COM1"); the serial one unless a test gives its own.
    std::function<std::unique_ptr<CashDrawer>()> MakeDrawer;

    // The screen's keys (F7, F8, F10, F11, F12, F2); true when taken.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

    void NewSlipClick();  // F8
    void ReturnClick();   // "退換貨"
    void EditClick();     // F2
    void SaveClick();     // F12: completion
    void CancelClick();
    void DeleteClick();
    void MoveTo(int step);  // -2 first, -1 prior, 1 next, 2 last
    void JumpOld();         // "原零售單"
    void JumpNew();         // "新零售單"
    void SettleClick();     // F11: to the cash box
    void LineAddClick();
    void LineDeleteClick();
    void LinePostClick();
    void LineCancelClick();
    void ToggleCost();  // F10 "顯示成本(&T)"
    void ShowSale();

    QLineEdit *SaleNoEdit, *OldNoEdit, *NewNoEdit, *StoreEdit, *DateEdit, *TimeEdit, *UniformEdit,
        *DiscountEdit, *TaxEdit, *TotalEdit, *ChangeEdit, *NoteEdit;
    std::array<QLineEdit*, kTenders> TenderEdits;
    QComboBox* SalesCombo;
    QCheckBox *MemberBox, *TaxIncludedBox, *ContinuousBox, *DrawerBox;
    QLabel *LeftLabel, *RightLabel;
    RetailLinesGrid* LinesGrid;
    QPushButton *NewButton, *ReturnButton, *EditButton, *DeleteButton, *SaveButton, *CancelButton,
        *SettleButton, *FirstButton, *PriorButton, *NextButton, *LastButton, *OldButton,
        *NewSlipButton;
    QPushButton *LineAdd, *LineDelete, *LinePost, *LineCancel;
    QMenu* PopupMenu;

  private:
    void guarded(const std::function<void()>& work);
    void cellChanged(int row, int column, const QString& text);
    void enterGoods(const QString& typed);
    int pickGoods(const QString& typed);
    void showLines();
    void showChange();
    void showTotal();
    void focusCell(int row, int column, bool edit);
    bool beginLines();
    bool onPendingRow() const;
    void buildPopup();
    // The tender, discount and tax boxes hold numbers (or nothing); the first that does not gets
    // the number message and the focus.
    bool numbersTyped();
    QLineEdit* notANumber() const;
    void refuseNumber(QLineEdit* box);
    // The warehouse's name, read once per warehouse: showing the slip after a failed save reads
    // nothing that could tell the failure a second time.
    QString storeName(int storeId);

    TSaleRules* rules_ = nullptr;
    int namedStore_ = 0;
    QString storeName_;
    bool pending_ = false;   // a blank line waits for its goods at the end of the grid
    bool updating_ = false;  // the grid is being filled: its changes are no user's
    bool costAllowed_ = false;
};
