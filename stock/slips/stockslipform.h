// TStockSlipForm: the widget side the stock slip forms share (the transfer, other goods in and
// out, the count and the adjustment): the header navigator and 結束, the header grid of edits that
// follow the slip's state, the button row, the line grid with its one-button navigators, the goods
// picker on the lines, "執行查詢" and the close. A member lays out its own header and columns.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/dataset/table.h"
#include "platform/ui/tform.h"
#include "stock/slips/stockslip.h"

class DBNavigator;
class DBLookupComboBox;
class DBMemo;
class TDBEditW;
class TDBGRIDW;
class QGridLayout;
class QVBoxLayout;
class QHBoxLayout;
class QAbstractButton;

struct TStockFormNames {
    QString formName{};  // "MOVEAFORM"
    QString caption{};   // "調撥單"
    int helpContext = 0;
    QString finishCaption{};     // "調撥完成"; empty: no finish button
    QString restoreCaption{};    // "還原"
    bool confirmCancel = false;  // the navigator's cancel asks "確定要取消嗎？"
    // "執行查詢"
    QString keyField{}, dateField{};  // the slip's number and date
    QString queryNoCaption{}, queryDateCaption{}, queryNameCaption{}, queryNameField{}, querySql{};
};

class TStockSlipForm : public TForm {
    Q_OBJECT
  public:
    TStockSlipForm(QWidget* parent, std::unique_ptr<TStockSlipRules> rules, TStockFormNames names);
    ~TStockSlipForm() override;

    TTable& Table1() { return rules_->Table1; }
    TTable& Table2() { return rules_->Table2; }
    TStockSlipRules& Rules() { return *rules_; }

    DBNavigator* DBNavigator1 = nullptr;  // the header
    QPushButton* ExitButton = nullptr;    // 結束
    QPushButton* FinishButton = nullptr;
    QPushButton* QueryButton = nullptr;  // 執行查詢
    QPushButton* NewLineButton = nullptr;
    DBNavigator* LineDelete = nullptr;
    DBNavigator* LinePost = nullptr;
    DBNavigator* LineCancel = nullptr;
    TDBGRIDW* DBGrid1 = nullptr;
    TDBEditW* NoEdit = nullptr;  // the slip number
    QLabel* LineCountLabel = nullptr;

    // What forms of other folders ask by name: the slip on screen, and a slip to stand on.
    Q_INVOKABLE QString ShownSlipNo() { return Rules().DocNo(); }
    Q_INVOKABLE bool LocateSlip(const QString& no) {
        return !Rules().HeaderEditing() && Table1().Locate(names_.keyField, no);
    }

    // The display rules, on every change of the header or its state.
    virtual void UpdateState();
    void QueryClick();

  protected:
    // The reads of the form: opened after the member's layout (calc fields first).
    void openRules();
    QVBoxLayout* layout() { return layout_; }
    QPushButton* newButton(const char* name, const QString& caption);
    void beginHeader();
    void place(const QString& caption, QWidget* w, int span = 1);
    TDBEditW* headerEdit(const char* name, const char* field);
    DBLookupComboBox* storeLookup(const char* name, const char* field);
    DBMemo* headerMemo();
    // The button row: 執行查詢, the finish button and the member's own buttons.
    void addButtons(const std::vector<QPushButton*>& own);
    // The line grid and its buttons; `withInsert` adds the new-line button.
    void addLines(bool withInsert);
    // A refusal inside a handler ends the click.
    void onClick(QAbstractButton* button, std::function<void()> handler);
    // The header into edit state for a line action (a browsed, unfinished slip); false when it
    // cannot be.
    bool openForLines();
    // Goods picker for the current line: offered goods of the warehouse (-1 all) whose number
    // begins with the text; the line takes the chosen one. False when nothing matched.
    bool pickGoods(const QString& text, int storeId);
    // The goods-number cell left or Enter: the typed number taken, or the picker on a prefix.
    void goodsNumberTyped(int storeId);
    // The lines show a name and the small unit looked up by GOODSID.
    void addGoodsLookups(bool name);
    // The line's warehouse column: chosen by its name from a pick list, the line keeps its id.
    void addStoreColumn(const QString& caption, int width);
    // The goods-number cell's button and its leaving offer the goods of `storeOf()` (-1 all).
    void pickGoodsFrom(std::function<int()> storeOf);

    std::vector<QWidget*> headerEdits_;
    TStockFormNames names_;

  private:
    std::unique_ptr<TStockSlipRules> rules_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* headerPanel_ = nullptr;
    QGridLayout* headerGrid_ = nullptr;
    int headerRow_ = 0, headerCol_ = 0;
    TTable stores_;
    TDataSource storesSource_{&stores_};
};
