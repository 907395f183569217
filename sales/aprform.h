// TAPRForm: the estimate sheet at the counter (估價單): categories on the left, the sheet in the
// middle, the goods of the clicked category on the right, and the header with the hand-over
// buttons that Ctrl+Alt+H shows. Ctrl+Alt+C shows the cost and profit of the rows. TSTForm shows
// one goods' picture, remark and prices. The work is TEstimateSheet's.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "platform/ui/tform.h"

class QButtonGroup;
class ReportDocument;
#include "sales/estimaterules.h"

class TSTForm : public TForm {
    Q_OBJECT
  public:
    explicit TSTForm(QWidget* parent = nullptr);
    // Shows the goods with this id.
    void ShowGoods(int goodsId);

    QLabel* Image1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* lblNo = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblPrice = nullptr;
    QLabel* lblPrice2 = nullptr;
};

class TAPRForm : public TForm {
    Q_OBJECT
  public:
    explicit TAPRForm(QWidget* parent = nullptr);
    ~TAPRForm() override;

    TEstimateSheet& Sheet() { return *sheet_; }

    QTableWidget* sgType = nullptr;   // 產品類別
    QTableWidget* sgSheet = nullptr;  // the estimate
    QTableWidget* sgGoods = nullptr;  // goods of the category
    QLineEdit* edtNo = nullptr;
    QLineEdit* edtDate = nullptr;
    QLineEdit* edtCusNo = nullptr;
    QLineEdit* edtCusName = nullptr;
    QPushButton* btnCus = nullptr;
    QLineEdit* edtValid = nullptr;
    QPlainTextEdit* memRemark = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnToSlip = nullptr;
    QPushButton* btnToQuote = nullptr;
    QGroupBox* rgKind = nullptr;  // the price kind, one radio button each

    // Takes the print preview's document instead of showing it (tests).
    static inline std::function<void(ReportDocument&)> PreviewHook;

    // File dialogs, replaced in tests: the path chosen, empty when cancelled.
    std::function<QString(const QString& title)> AskSavePath;
    std::function<QString(const QString& title)> AskOpenPath;
    // The category choice: the names chosen in order; cancelled when `ok` is false.
    std::function<QStringList(const QStringList& shown, const QStringList& others, bool& ok)>
        AskCategories;

    void FormCreate();
    void ReadCategories();
    void ChooseCategories();
    void CategoryClicked(int row);
    void GoodsDblClick(int row, int column);
    void SheetDblClick(int row);
    void KindChanged(int kind);
    void CustomerClick();
    void btnClearClick();
    void btnNewClick();
    void btnSaveClick();
    void btnLoadClick();
    void btnPrintClick();
    void btnToQuoteClick();
    void btnToSlipClick();
    void ToggleCost();
    void ToggleHandOver();
    // Shows the sheet from the rules.
    void ShowSheet();

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void readHeader();
    std::unique_ptr<TEstimateSheet> sheet_;
    std::vector<TEstimateRow> goods_;
    bool costView_ = false;
    QButtonGroup* kindGroup_ = nullptr;
};
