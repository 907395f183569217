// The sales order's rules (訂購單): a header in ORDERA and its lines in ORDERS, a kind of the
// document engine without finishing. A stored order is edited at once; while it is typed its
// lines live in the session's work copy and nothing is written, and the save stores header and
// lines in one short write, where the number is taken. Its one piece of bookkeeping is the open
// quantity QTYWAIT of a line, set at the save and afterwards moved only by finishing and
// restoring sales slips.
//
// Invariant: QTYWAIT = QTY - the QTY of the lines of finished slips of kind "O" that name the
// line (same order, warehouse, goods and line letter in SN1), the very key the slip's postings
// move it by.
#pragma once

#include "core/rounding.h"
#include "documents/docrules.h"
#include "documents/salegoodsline.h"

class TOrderaRules : public TDocRules {
  public:
    explicit TOrderaRules(const CoreContext& ctx);
    ~TOrderaRules() override;

    // --- customer
    // A customer chosen in the picker (editing only): number, names and addresses, and the
    // salesperson and payment term where the picker's row has them.
    void PartnerChosen(const QVariant& cusfacId);
    // The write-back button ("請先進入編輯模式方可修改!" outside editing): the order's names and
    // addresses where not empty, its salesperson, and its payment term where one is chosen, into
    // the order's customer; no message after.
    void WriteBackCustomer();

    // --- goods of a line
    // The goods offered in warehouse storeId (stocked there, or a special-sale or gift package
    // valid today) by goods number or by the customer's own code; -1 when none.
    int FindGoodsNo(const QString& goodsNo, int storeId);
    int FindGoodsByCfNo(const QString& cfGoodsNo, int storeId);
    int LineStoreId() const;
    // Numbers, names, cost and the customer's code of the goods; quantity 1 and the price of the
    // small unit (the wholesale price per piece, or the retail price when the goods has no middle
    // unit factor).
    void FillGoodsLine(int goodsId);
    // The line's unit changed: only its name follows.
    void UnitChanged();
    // "未交貨取消": toggles the line's cancel mark ("*" or empty) and saves the line.
    void ToggleCancelMark();

    // The form closes: the order being typed is dropped (nothing of it was written), without a
    // question.
    void Discard();

    // The number typed for a new order (numbering kind "4"), refused with its message when it is
    // empty, too long or used by another order (its header, or lines an earlier program left).
    void CheckTypedNumber();

    // Shipped quantity of an order line: the lines of finished slips of kind "O" naming it.
    static double ShippedQty(TDatabase& db, const QString& orderNo, const QVariant& storeId,
                             const QVariant& goodsId, const QString& subNo);

  protected:
    double TotalM() const override;
    bool DocNoTaken(const QString& no) const override;
    QString DrawDocNo() const override;
    void CancelQuestion() override;
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    void HeaderDeleteConfirmed() override;
    void AfterSaveRecalc() override;
    void LineNewDefaults() override;
    void LineSaveChecks(bool inserting) override;
    void LineConvertedChecks() override;
    void LineBeforeDelete() override;

  private:
    RoundingSettings rounding_;
    bool discarding_ = false;
    SaleGoodsLine goodsLine_{ctx_, Table1, Table2, prices_};
};
