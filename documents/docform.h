// TDocForm: the widget side every document form of purchasing and sales shares (the receiving, the
// sales slip and the rest): the navigator bars, the grid with its line buttons, the header edits
// that follow the read-only mode, the partner and goods pickers, the price and unit menus on the
// lines, F8 / F12, the typed-number check and the close guard. It works on the member's TDocRules;
// a member builds its own layout with the helpers below and fills the few hooks.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "documents/docrules.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/tform.h"

class DBNavigator;
class DBComboBox;
class DBLookupComboBox;
class DBMemo;
class TDBEditW;
class TDBGRIDW;
class TCHCUSFACFORM;
class TQryPayMForm;
class TQuery;
class QAbstractButton;
class QGridLayout;
class QLineEdit;
class QHBoxLayout;
class QVBoxLayout;
class QMenu;
struct TDocPrintKind;
struct TDocQueryKind;
class QPoint;

// A navigator showing one button (a line's delete, save or cancel), deleting without a question.
DBNavigator* OneButtonNavigator(QWidget* parent, const char* name, TDataSource* source,
                                TNavigateBtn button);

// Calls up the form of a document's source by name once `question` is answered Yes (No aborts):
// found or made, moved by `locate` to the source, maximised and shown. A form this program does
// not register yet is not called up.
void CallUpForm(const QString& formName, const QString& question,
                const std::function<void(TForm*)>& locate);

// Enter in from (a list box, which has no key handler of its own) moves the focus to `to`.
void EnterMovesTo(QWidget* from, QWidget* to);

// What the "簡易查詢" dialog lists: its captions, the fields it shows and the statement it narrows.
struct TQuickQuery {
    QString noCaption, dateCaption, nameCaption;
    QString keyField, dateField, nameField;
    QString sql;
};
// Shows the dialog standing on the number in `key`; true when one was chosen, its number in `key`.
bool RunQuickQuery(const TQuickQuery& query, QString& key);

// One column of a line grid: goods numbers get the picker's ellipsis, prices and entered
// quantities the money and quantity formats.
struct TLineColumn {
    const char* field;
    const char* title;
    int width;
    bool editable;
};
std::vector<DBGridColumn> LineColumns(std::initializer_list<TLineColumn> list);

// What differs between the members in the shared widget code: names and texts.
struct TDocFormNames {
    QString formName;           // "INDATAFORM"
    QString caption;            // "進貨單"
    QString noField;            // "INNO"
    QString priceMenu;          // object name of the line price menu
    QStringList priceCaptions;  // one item per price slot
    // The button row: the finish button's name and the captions that differ.
    QString finishButton, queryCaption, sourceCopyCaption, lendCopyCaption, printCaption,
        settledCaption;
    // "簡易查詢"
    QString queryNoCaption, queryDateCaption, queryNameCaption, queryDateField, querySql;
};
// The names of a kind whose header table `table` holds its number and date: the quick query
// lists number, date, partner and note, captioned after the kind ("銷貨單": "銷貨單號",
// "銷貨日期") and the partner's side ("客戶", "廠商"). The member states the rest.
TDocFormNames DocFormNames(const char* formName, const char* caption, const char* table,
                           const char* noField, const char* dateField, const char* partnerWord);

class TDocForm : public TForm {
    Q_OBJECT
  public:
    TDocForm(QWidget* parent, std::unique_ptr<TDocRules> rules, TDocFormNames names);
    ~TDocForm() override;

    TTable& Table1() { return rules_->Table1; }
    TTable& Table2() { return rules_->Table2; }

    DBNavigator* DBNavigator971 = nullptr;
    QPushButton* ToolbarButton971 = nullptr;        // 結束
    QPushButton* ToolbarButton972 = nullptr;        // new line
    DBNavigator* DBNavigator978 = nullptr;          // line delete
    DBNavigator* DBNavigator977 = nullptr;          // line post
    DBNavigator* DBNavigator976 = nullptr;          // line cancel
    TDBEditW* DBEditW18 = nullptr;                  // the document number
    TDBEditW* DBEditW1 = nullptr;                   // the source document number
    TDBEditW* DBEditW4 = nullptr;                   // CUSFACNO
    TDBEditW* DBEditW17 = nullptr;                  // days to pay
    DBLookupComboBox* DBLookupComboBox2 = nullptr;  // payment term
    QLabel* PartnerName = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // partner picker
    QPushButton* SpeedButton2 = nullptr;  // trading terms
    QPushButton* BitBtn1 = nullptr;       // 多功查詢
    QPushButton* BitBtn4 = nullptr;       // 簡易查詢
    QPushButton* BitBtn2 = nullptr;       // copy-in of the source document
    QPushButton* BitBtn3 = nullptr;       // copy-in of the lend / borrow note
    QPushButton* BitBtn5 = nullptr;       // print
    QPushButton* BitBtn6 = nullptr;       // old print layout
    QPushButton* bnQryGetM = nullptr;     // settlement detail
    QPushButton* bnCntOKM = nullptr;      // 已沖金額重算
    TDBGRIDW* DBGRIDW1 = nullptr;

    virtual void FormActivate();
    virtual void SetReadOnlyMode(bool readOnly);
    void FormClose(TCloseAction& action);
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    void DBEditW4Exit();
    void DBEditW18Exit();
    void SpeedButton1Click();
    virtual void SpeedButton2Click() = 0;
    void DBGRIDW1ColExit();
    void DBGRIDW1EditButtonClick();
    void DBGRIDW1MouseUp(int x, int y);
    void DBGRIDW1KeyUp(int key);
    void pmiHistoryClick(int slot);
    // "舊式列印格式": the slip print dialog of this kind, standing on the document shown.
    void BitBtn6Click();
    void ToolbarButton972Click();
    // A new unit on a line refills the line from its goods; goods no longer found refuse it.
    virtual void Table2UNITIDChange() { refillLineGoods(kGoodsGone); }
    // Two-grid forms: the space key or a mouse click on a line of either grid opens the unit menu
    // on the unit and the quantity of that side, the price menu on its price; a price chosen goes
    // to that side.
    void LineMenuKey(TDBGRIDW* grid);
    void LineMenuMouse(TDBGRIDW* grid, const QPoint& at);
    void PriceChosen(int slot);

    static inline const QString kGoodsGone = QStringLiteral("找不到此產品編號或者已經停用!!");

  protected:
    // --- hooks of the members
    // The price behind a slot of the price menu.
    virtual double PriceSlot(int slot) { return rules_->PriceSlots[static_cast<size_t>(slot)]; }
    // The goods id a code typed in the GOODSNO or CFGOODSNO column names, or -1.
    virtual int FindLineGoods(const QString& column, const QString& code) = 0;
    // The warehouse the goods picker offers goods of; -1 offers all.
    virtual int LineStore() const { return -1; }
    // Fills the current line from a goods row.
    virtual void FillLine(int goodsId) = 0;
    // The partner number typed in the header; false when no partner has it.
    virtual bool PartnerEntered(const QString& cusfacNo) = 0;
    virtual TCHCUSFACFORM* NewPartnerPicker() = 0;
    // The partner chosen in the picker's current row.
    virtual void PartnerPicked(TQuery& chosen) = 0;

    // --- layout helpers, called by the member's constructor in the order of its layout
    static QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption);
    // The document navigator and 結束; `extra` sits between them and the key hint.
    void addTopBar(QVBoxLayout* layout, QWidget* extra = nullptr);
    // The form's layout opened with the top bar (`barExtra` on it) and the header that
    // `buildHeader` lays out.
    QVBoxLayout* addBarAndHeader(const std::function<void(QWidget* header)>& buildHeader,
                                 QWidget* barExtra = nullptr);
    // 多功查詢, 簡易查詢, the two copy-ins, the finish button, the member's own button (when
    // `ownName` is given: it is returned), the two prints and the two settlement buttons.
    QPushButton* addButtonRow(QVBoxLayout* layout, const char* ownName = nullptr,
                              const QString& ownCaption = QString());
    // The grid and its line buttons.
    void addLines(QVBoxLayout* layout);
    TDBEditW* addFooterEdit(QHBoxLayout* row, const QString& caption, const char* name,
                            const char* field, bool enabled);
    // The grid's columns in this order, with their captions, widths, formats, which are editable
    // and the warehouse names to pick from.
    void setLineColumns(const QStringList& fields, int storeWidth, const QStringList& storeNames);
    // The header grid: eight cells a row; with `fitSpans` a wide cell that does not fit starts a
    // new row, without it the row is closed only once full.
    QGridLayout* beginHeader(QWidget* panel, bool fitSpans);
    void place(const QString& caption, QWidget* w, int span = 1);
    // A header edit; one not `changeable` is disabled and stays out of the read-only mode.
    TDBEditW* headerEdit(const char* name, const char* field, bool changeable = true);
    // Header edits placed one after another, each under its caption; a cell without a name is one
    // the user does not change.
    struct HeaderCell {
        const char* caption;
        const char* name;
        const char* field;
        int span = 1;
    };
    void placeEdits(std::initializer_list<HeaderCell> cells);
    DBLookupComboBox* headerLookup(const char* name, const char* field, TDataSource* list,
                                   const char* key, const char* shown);
    DBComboBox* headerSaleType(const QStringList& items, const QString& hint);
    DBMemo* headerMemo(const char* name, int maxHeight);
    // "付款方式" (the term's code beside its list, DBLookupComboBox2) and its days (DBEditW17).
    void placePayTerms(QWidget* panel, TDataSource* ways, const char* wayField,
                       const char* daysField);
    // DBEditW4, the picker button, the partner's name and the trading-terms button in one cell.
    QWidget* partnerCell(const QString& termsCaption);
    // Wires what every member wires alike; after the widgets exist.
    void connectCommon();
    // Two-grid forms (an inquiry, a quotation): the reply grid on DataSource2 under a "回覆"
    // caption, with the payment term and its days beside it; `moreTerms` adds a form's own
    // fields to that panel before it goes in.
    TDBGRIDW* addReplySide(QVBoxLayout* layout, std::vector<DBGridColumn> columns,
                           const char* wayField, const char* dayField, const QString& dayCaption,
                           const std::function<void(QWidget* terms)>& moreTerms = {});
    // connectCommon for a two-grid form: each grid opens its own line menus, a price chosen
    // goes to `priceChosen`, and the reply is editable only while the header is. Without the
    // handlers the shared LineMenuKey, LineMenuMouse and PriceChosen answer.
    void connectTwoGrids(TDBGRIDW* reply, std::function<void(TDBGRIDW*)> menuKey = {},
                         std::function<void(TDBGRIDW*, const QPoint&)> menuMouse = {},
                         std::function<void(int)> priceChosen = {});
    // A refusal inside a handler ends the click, as it ends any event.
    void onClick(QAbstractButton* button, std::function<void()> handler);
    // 多功查詢 (BitBtn1) runs the kind's search dialog and shows the document chosen there.
    void connectDocQuery(TDocQueryKind (*kind)());
    // The print button (BitBtn5) runs the kind's print screen on the document shown.
    void connectDocPrint(TDocPrintKind (*kind)());

    // The pay ways and warehouses of the shared data module (or the form's own when it is not
    // there), and the lines' warehouse chosen by its name (STORENM) while the line keeps its id.
    // Lines without a warehouse (an inquiry's) take the pay ways only.
    void setUpPayWaysAndStores(bool linesHaveStore = true);
    TDataSource* payWaysSource_ = nullptr;
    TDataSet* stores_ = nullptr;

    // --- handler helpers
    // Shows the navigator buttons and the finish button the user's rights leave.
    void applyRights();
    void updateLineButtons();
    void showPartnerName();
    // TOTALM as "#,##0" in the box while there is a document to show; empty otherwise.
    void showTotal(QLineEdit* box);
    // Enter in the payment term goes on to its days; leaving the days goes back to DBEditW1.
    void chainPayTermFocus();
    bool lineHasGoods();
    // Some line, the one being typed included, names a goods: the empty line a new document
    // starts with does not count.
    bool linesHoldGoods();
    // The current line's goods found again by its number and the line refilled from them;
    // `notFound` shown and the change refused when the goods are gone.
    void refillLineGoods(const QString& notFound);
    void bindLineFields();
    void pricePopup();
    // "簡易查詢": true with the chosen number in `key`.
    bool showQuickQuery(QString& key);
    // The main window's unit menu at `at`, reading the three unit names of the line's goods.
    void popupUnitMenu(const QPoint& at);
    // isReturn: 0 the document, 1 its return.
    void showSettlement(TQryPayMForm* detail, const QString& docNo, int isReturn = 0);

    TDocRules& docRules() { return *rules_; }
    const TDocRules& docRules() const { return *rules_; }
    const TDocFormNames& names() const { return names_; }

    QMenu* priceMenu_ = nullptr;
    QPushButton* finishButton_ = nullptr;
    std::vector<QWidget*> headerEdits_;
    bool readOnly_ = true;

  private:
    TTable ownPayWays_, ownStores_;
    TDataSource ownPayWaysSource_{&ownPayWays_};

    void pickGoods();
    void openLineMenu(const QString& column, const QPoint& at);
    void openTwoGridMenu(TDBGRIDW* grid, const QString& column, const QPoint& at, bool unitMenu);

    std::unique_ptr<TDocRules> rules_;
    TDocFormNames names_;
    QWidget* headerPanel_ = nullptr;
    QGridLayout* headerGrid_ = nullptr;
    bool fitSpans_ = false;
    int headerRow_ = 0, headerCol_ = 0;
    bool pickingPartner_ = false;
    bool partnerNameShown_ = false;
    QVariant shownPartnerId_;
    bool unitMenuOn_ = true;  // SYSTEMS.CHANGUNIT
    QString twoGridPriceTarget_ = QStringLiteral("TMP_PRICEU");
};

// True when the user holds any permission row for the menu caption: a button that opens another
// kind's form shows only for those who may use it.
bool HoldsAnyRight(const QString& caption);
