// The lend-out slip (LEND/LENDS) and the return-in slip (LENDR/LENDRS). Neither moves stock: a
// lend line's RETURNQTY is what is still out, lent less what return-in slips brought back and
// finished sales slips of kind "L" sold. Both are typed in a document session, finished by every
// save ("確定完成？") and unfinished while edited.
//
// Invariant: LENDS.RETURNQTY of a line = its QTY - the stored return-in lines naming it (by the
// header's LENDNO and the line's warehouse, goods and SN1) - the finished sales slip lines naming
// it. A return-in slip's lines are postings: its save takes back what the stored slip took and
// takes the saved one's, its delete takes them back, all in the one write.
#pragma once

#include "stock/borrowlend/borrowrules.h"

class TLendRules : public TBorrowSlipBase {
  public:
    explicit TLendRules(const CoreContext& ctx);
    // The goods of the line's number that may be lent from its warehouse: with a stock row
    // there, or special-sale or gift goods valid today; -1 if none.
    int LendableGoods(const QString& goodsNo, const QVariant& storeId) const;

  protected:
    bool HeaderEditAllowed() const override { return true; }
    bool DeleteAllowed() const override;
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    void LineNewDefaults() override;
    void LineSaveChecks(bool inserting) override;
    void LineBeforeDelete() override;
    void AfterSaveWrite() override;

  private:
    void lineEditGuard();
};

class TLendrRules : public TBorrowSlipBase {
  public:
    explicit TLendrRules(const CoreContext& ctx);
    // "代入借出單": every line of lend slip `lendNo`, last first, each for what is still out,
    // into the slip being typed (a browsed one starts a new slip). "找不到你所輸入的借出單號"
    // for an unknown number.
    void CopyInLend(const QString& lendNo);

  protected:
    bool HeaderEditAllowed() const override { return true; }
    void HeaderSaveChecks() override;
    void LineNewDefaults() override;
    void LineSaveChecks(bool inserting) override;
    TPostings Postings(const TDocSnapshot& doc) const override;

  private:
    bool copying_ = false;
};

// The statement of the borrow ("借入還貨查詢") or lend ("借出還貨查詢") return query and its
// bound values: the finished slips' lines, of one slip when `no` is not empty, by expected return
// date when the bounds are filled, only those still out when `onlyOpen`; newest first. Each row
// carries "RETURNED" = QTY - RETURNQTY.
QString ReturnQuerySql(bool lend, const QString& no, const QString& from, const QString& to,
                       bool onlyOpen, BoundParams& params);
