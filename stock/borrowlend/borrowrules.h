// The borrow-in slip (BORROW/BORROWS) and the return-out slip (BORROWR/BORROWRS). Neither moves
// stock: a line's RETURNQTY is what is still out on loan, borrowed less what receivings of kind
// "L" bought and return-out slips gave back. Both are typed in a document session and every save
// finishes the slip; a finished slip is edited only after "還原", which a cancel takes back.
//
// Invariant: BORROWS.RETURNQTY of a line = its QTY - the receiving lines (INPUTTYPE "L") and the
// return-out lines naming the slip with the line's warehouse, goods and mark; every save and
// delete of either slip recomputes it in its own write.
#pragma once

#include "stock/slips/stockslip.h"

// "借入單借出數量"... and the other texts of the borrow slips.
extern const QString kBorrowFinishedEdit;

class TBorrowSlipBase : public TStockSlipRules {
  public:
    using TStockSlipRules::TStockSlipRules;
    // "還原": a finished slip into edit with FINISH "N" after "確定還原？"; the stored slip stays
    // finished until it is saved again, and a cancel leaves it as it was.
    void Restore();
    // The partner number left while the header is typed: CUSFACID, and the salesperson and
    // contact (the lend slips also the delivery address) where the slip has none. False when no
    // partner has that number.
    bool PartnerEntered(const QString& cusfacNo);
    // The current line takes the goods: numbers, name, format text (規格) and the unit's name.
    void TakeGoods(int goodsId) override;
    // Closing the form: the borrow slips refuse while a slip is typed; the lend slips ask
    // "確定要取消嗎？" and drop it.
    bool CanClose() const override;
    // The partner picker's choice: its id and number, the contact (the lend slips also the
    // delivery address), and its salesperson when it has one.
    void PartnerChosen(const QVariant& cusfacId);
    // "記錄交易狀況": the slip's contact and salesperson (lend: also the address) written back
    // to its partner; only while the slip is typed.
    void RecordTradingTerms();
    // The unit of entry changed on a line with goods: its unit name and QTY follow.
    void UnitChanged();

  protected:
    bool HeaderEditAllowed() const override;
    bool DeleteAllowed() const override { return true; }
    TPostings Postings(const TDocSnapshot&) const override { return {}; }
    // The finish question at every save: Yes finishes, anything else stays in edit.
    void askFinish();
    // The header save's partner number (to CUSFACID) and its salesperson, refused when unknown.
    void checkPartnerAndSales();
    // The goods check of a line save: the goods id of the line's number (stopped goods refused
    // when the settings say so), "無此產品或己經停用!" otherwise.
    void checkGoods();
    // QTY from QTYU by the unit of entry, and the unit's name.
    void convertQty();
    void newSubNo();
    bool restoring_ = false;
    bool askOnClose_ = false;
};

// Whether the user has any permission row for the function `formId` in the company.
bool AnyPermissionRow(TDatabase& db, const QString& userId, const QString& compId,
                      const QString& formId);

class TBorrowRules : public TBorrowSlipBase {
  public:
    explicit TBorrowRules(const CoreContext& ctx);
    // The receiving that bought this line, or the return-out slip that gave it back (empty:
    // none), matched by the line's warehouse, goods and mark as being saved.
    QString BoughtOn(const QVariantMap& line) const;
    QString ReturnedOn(const QVariantMap& line) const;

  protected:
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    void LineNewDefaults() override;
    void LineSaveChecks(bool inserting) override;
    void LineBeforeDelete() override;
    void DeleteQuestion() override;
    void AfterSaveWrite() override;

  private:
    void lineGuards(const QVariantMap& line) const;
    // The first number `sql` finds for this slip's number and the line's warehouse, goods and mark.
    QString lineFoundIn(const QString& sql, const QVariantMap& line) const;
};

class TBorrowrRules : public TBorrowSlipBase {
  public:
    explicit TBorrowrRules(const CoreContext& ctx);
    // "代入借入單": the lines of borrow slip `borrowNo` still out, each for what is out, into
    // the slip being typed (a browsed one starts a new slip; an edited one loses its lines first
    // and is offered again what it took). "找不到你所輸入的借入單單號" for an unknown number.
    void CopyInBorrow(const QString& borrowNo);
    bool CopyingIn() const { return copying_; }

  protected:
    void HeaderDateChecks() override;
    void HeaderSaveChecks() override;
    void LineNewDefaults() override;
    void LineSaveChecks(bool inserting) override;
    void LineBeforeDelete() override;
    void AfterSaveWrite() override;
    void AfterDeleteWrite(const TDocSnapshot& deleted) override;

  private:
    bool copying_ = false;
    QString storedBorrowNo_;
};
