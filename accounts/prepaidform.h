// TPrepaidForm: the screen of the order deposit and advance vouchers over TPrepaidRules: the
// partner, the header with its navigator, the money lines with their own buttons. The four forms
// differ only by their TPrepaidKind; the form itself writes nothing.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "accounts/prepaidrules.h"
#include "platform/ui/tform.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

class TPrepaidForm : public TForm {
    Q_OBJECT
  public:
    TPrepaidForm(const TPrepaidKind& kind, QWidget* parent = nullptr);
    ~TPrepaidForm() override;

    TPrepaidRules& rules() { return *rules_; }

    void FormCreate();
    void PartnerClick();
    void ChoosePartner(int cusfacId, const QString& no, const QString& name);
    void MoveTo(int step);  // -2 first, -1 prior, 1 next, 2 last
    void InsertClick();
    void DeleteClick();
    void EditClick();
    void PostClick();
    void CancelClick();
    void RefreshClick();
    void LookupClick();  // "執行查詢"
    void OrderJump();    // double-click on the order number
    void PhraseClick();  // "..." beside the reason
    void LineInsertClick();
    void LineDeleteClick();
    void LinePostClick();
    void LineCancelClick();
    void ShowVoucher();
    // The kinds a line may take: cash, cheque, bank deposit, L/C, other (never deposit or advance).
    const QStringList& KindNames() const { return kindNames_; }

    QLineEdit *PartnerNo, *PartnerName;
    QPushButton* PartnerButton;
    QPushButton *FirstButton, *PriorButton, *NextButton, *LastButton, *InsertButton, *DeleteButton,
        *EditButton, *PostButton, *CancelButton, *RefreshButton, *ExitButton;
    QLineEdit *NumberEdit, *DateEdit, *TotalEdit, *FreeEdit, *NoteEdit;
    QLineEdit* OrderEdit = nullptr;   // deposits
    QLineEdit* AccNoEdit = nullptr;   // advances
    QLineEdit* RemarkEdit = nullptr;  // advances
    QPushButton* PhraseButton = nullptr;
    QPushButton* LookupButton;
    QTableWidget* LinesGrid;
    QPushButton *LineInsert, *LineDelete, *LinePost, *LineCancel;

  private:
    void guarded(const std::function<void()>& work);
    TPrepaidLine readLine(int row) const;
    void headerToRules();

    const TPrepaidKind& kind_;
    std::unique_ptr<TPrepaidRules> rules_;
    QStringList kindCodes_, kindNames_;
    bool pendingRow_ = false;
};

class TPREGETTFORM : public TPrepaidForm {
    Q_OBJECT
  public:
    explicit TPREGETTFORM(QWidget* parent = nullptr)
        : TPrepaidForm(TPrepaidKind::CustomerDeposit(), parent) {}
};
class TPREPAYTFORM : public TPrepaidForm {
    Q_OBJECT
  public:
    explicit TPREPAYTFORM(QWidget* parent = nullptr)
        : TPrepaidForm(TPrepaidKind::VendorDeposit(), parent) {}
};
class TPREGETSFORM : public TPrepaidForm {
    Q_OBJECT
  public:
    explicit TPREGETSFORM(QWidget* parent = nullptr)
        : TPrepaidForm(TPrepaidKind::CustomerAdvance(), parent) {}
};
class TPREPAYSFORM : public TPrepaidForm {
    Q_OBJECT
  public:
    explicit TPREPAYSFORM(QWidget* parent = nullptr)
        : TPrepaidForm(TPrepaidKind::VendorAdvance(), parent) {}
};
