// The sales order's rules (訂購單): a header in ORDERA and its lines in ORDERS, each post written
// at once. Unlike the other document kinds it holds no document session: a line is stored when it
// is posted, the header when it is saved, so an order can be typed while another document form
// has its own open. Its one piece of bookkeeping is the open quantity QTYWAIT of a line, set here
// at the line's save and afterwards moved only by finishing and restoring sales slips.
//
// Invariant: QTYWAIT = QTY - the QTY of the lines of finished slips of kind "O" that name the
// line (same order, warehouse, goods and line letter in SN1), the very key the slip's postings
// move it by.
#pragma once

#include "core/rounding.h"
#include "documents/docrules.h"

class TOrderaRules : public TDocRules {
  public:
    explicit TOrderaRules(const CoreContext& ctx);
    ~TOrderaRules() override;

    // Reads the rights and opens both tables (lines read-only without "增修細項") on the last
    // order.
    void Open(const QString& userId, const QString& compId);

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

    // The form closes: a new order goes with the lines it had posted; unsaved changes of a saved
    // one are dropped (its posted lines stay). No question is asked.
    void Discard();

    // The number typed for a new order (numbering kind "4"), refused with its message when it is
    // empty, too long or used by another order.
    void CheckTypedNumber();

    // Shipped quantity of an order line: the lines of finished slips of kind "O" naming it.
    static double ShippedQty(TDatabase& db, const QString& orderNo, const QVariant& storeId,
                             const QVariant& goodsId, const QString& subNo);

  private:
    void headerBeforeInsert();
    void headerNewRecord();
    void headerBeforeEdit();
    void headerBeforePost();
    void headerAfterPost();
    void headerBeforeCancel();
    void headerAfterCancel();
    void headerBeforeDelete();
    void headerAfterDelete();
    void lineNewRecord();
    void lineBeforeEdit(bool inserting);
    void lineBeforePost();
    void lineAfterPost();
    void lineBeforeDelete();
    void lineAfterChange();
    void recalcMoneyA();
    double linesSum(const QString& no) const;
    // The number is used by another order: its header, or lines another workstation is typing.
    bool numberTaken(const QString& no) const;
    // The next drawn number, beyond those of saved orders and of orders being typed.
    QString drawNumber();
    void write(const std::function<void()>& work);

    RoundingSettings rounding_;
    bool discarding_ = false;
    // The new order's number holds lines of this form (the number is then its own).
    bool numberOwned_ = false;
    // A line post that stores the first line of a new order, inside its own short write.
    bool reservingNumber_ = false;
    // The number and state of the header a cancel started from.
    QString cancelledNo_;
    bool cancelledInsert_ = false;
    bool deleting_ = false;
};
