// TSettleForm: the settlement voucher's screen, the same for receivables (TGMONEYFORM) and
// payables (TPMONEYFORM): the partner, the header with its navigator, the five tabs of lines and
// allocations with the open documents beside them. Every handler calls TSettleRules and shows
// what it holds afterwards; the form itself writes nothing.
#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "accounts/settlerules.h"
#include "platform/ui/tform.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

class TSettleForm : public TForm {
    Q_OBJECT
  public:
    TSettleForm(const TSettleKind& kind, QWidget* parent = nullptr);
    ~TSettleForm() override;

    TSettleRules& rules() { return *rules_; }

    void FormCreate();
    // Header navigator.
    void MoveTo(int step);  // -2 first, -1 prior, 1 next, 2 last
    void InsertClick();
    void EditClick();
    void PostClick();
    void RefreshClick();
    void PartnerClick();  // "客戶選擇" / "廠商選擇"
    void FinderClick();   // "多功查詢"
    void LookupClick();   // "簡易查詢"
    // The partner chosen by the picker or the finder.
    void ChoosePartner(int cusfacId, const QString& no, const QString& name);
    // Line navigator over the active tab.
    void LineInsertClick();
    void LineDeleteClick();
    void LinePostClick();
    void LineCancelClick();
    // The ellipsis of the deposit (advance) column: the partner's deposits (advances) still free.
    void PickPrepaidClick(bool deposit);
    // Allocation buttons.
    void OffsetClick();
    void AllocateDocClick();
    void AutoDocsClick();
    void AllocateReturnClick();
    void AutoReturnsClick();
    // Shows what the rules hold; without readDatabase, nothing the database would have to tell.
    void ShowVoucher(bool readDatabase = true);

    QLineEdit* PartnerNo;
    QLineEdit* PartnerName;
    QPushButton* PartnerButton;
    QPushButton *FirstButton, *PriorButton, *NextButton, *LastButton, *InsertButton, *EditButton,
        *PostButton, *RefreshButton, *ExitButton;
    QLineEdit* NumberEdit;
    QLineEdit* DateEdit;
    QLineEdit* VoucherNoEdit;
    QLineEdit *InTotalEdit, *OutTotalEdit, *ReturnsTotalEdit, *DocAllocEdit, *RetAllocEdit,
        *AdvanceEdit, *DepositEdit;
    QPushButton *FinderButton, *LookupButton;
    QPushButton *LineInsert, *LineDelete, *LinePost, *LineCancel;
    QTabWidget* PageControl1;
    // Tabs in order: listed returns, money in, refunds, document allocations, return allocations.
    QTableWidget *ListedGrid, *InGrid, *OutGrid, *DocAllocGrid, *RetAllocGrid;
    QTableWidget *OpenDocsGrid, *OpenReturnsGrid;
    QPushButton *OffsetButton, *AllocateDocButton, *AutoDocsButton, *AllocateReturnButton,
        *AutoReturnsButton;

  private:
    // Runs a handler: a refusal (EAbort) has shown its message; a failed write shows the engine's.
    void guarded(const std::function<void()>& work);
    // The kind's partner picker (customers typed ahead with "C" where `typeAhead`); the chosen
    // partner is shown.
    void pickPartner(bool typeAhead);
    QWidget* buildMoneyTab(QTableWidget*& grid, bool depositColumns);
    void showMoneyLines(QTableWidget* grid, const std::vector<TMoneyLine>& lines, bool deposits);
    TMoneyLine readMoneyLine(QTableWidget* grid, int row, bool deposits) const;
    void showOpenLists(bool opening = false);
    bool listOpenReturnsForOffset();
    void tellNoReturnAllocation(size_t linesBefore);
    void lineButtons();
    QTableWidget* activeGrid() const;
    // The name of a payment way, read once (without readDatabase only when read before).
    QString wayName(const QString& code, bool readDatabase);
    // A line typed on the active tab and not yet posted (a new row, or a row whose cells were
    // changed) is posted before the voucher is left, as the voucher's post posts its lines.
    void postTypedLine();
    void markEdited(QTableWidget* grid, int row);
    bool lineTyped() const { return pendingRow_ || editedRow_ >= 0; }

    const TSettleKind& kind_;
    std::unique_ptr<TSettleRules> rules_;
    QString partnerNo_, partnerName_;
    QStringList kindCodes_, kindNames_;
    QHash<QString, QString> wayNames_;
    bool pendingRow_ = false;  // an inserted grid row not yet posted
    int editedRow_ = -1;       // a shown row of the active grid changed by typing, not yet posted
    bool showing_ = false;     // the grids are being filled, not typed into
    bool storedNotShown_ = false;  // the click stored a voucher it could not read back, and said so
    int shownTab_ = 0;
};
