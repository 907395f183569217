// TSimpleTill: the simple point of sale's entry and checkout without a window. The slip is
// TSaleRules' under the simple till's policy; this adds what the keyboard-driven screen decides:
// the normal-input password, return mode with its replaced slip, the lines as the screen types
// them (quantities negative in return mode), the checks before the checkout, the checkout with
// its receipt and drawer, and the shift's settlement when the screen closes.
//
// Order of a checkout: the one write (slip, lines, stock, the shift's takings row) commits
// first; only then the receipt is printed and the drawer kicked, so a device that fails never
// undoes a sale and a sale that fails never opens the drawer.
#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>

#include "core/corecontext.h"
#include "retail/till/receipt.h"
#include "retail/till/salerules.h"

class CashDrawer;
class ReceiptPrinter;

// The four-digit password that unlocks normal input.
inline const QString kNormalInputPassword = QStringLiteral("7351");

// A line's texts as the entry grid shows them: number, name, unit, quantity, price, percent,
// amount, remark.
QStringList SimpleLineTexts(const TSaleLine& line);

class TSimpleTill {
  public:
    TSimpleTill(const CoreContext& ctx, const TTillShift& shift);
    ~TSimpleTill();

    // The clock of the slip's time and of the takings row; tests set a fixed one.
    void SetClock(std::function<QTime()> now);
    TSaleRules& Sale() { return *sale_; }
    const TSale& sale() const { return sale_->sale(); }

    // A new slip: the number drawn, the defaults set. False when no number could be drawn.
    bool Start();

    // "一般輸入[F3]" behind its password: "密碼錯誤!" and false when wrong.
    bool Unlock(const QString& typed);
    bool Unlocked() const { return unlocked_; }

    // "退換貨": on, a return slip needs the slip it replaces; off, the slip is a sale again.
    void SetReturnMode(bool on);
    bool ReturnMode() const { return returnMode_; }
    // The replaced slip typed: "無此零售單號!" and false (the number is dropped) when there is
    // no such slip.
    bool SetReturnSlip(const QString& no);

    // The goods of the typed number the warehouse stocks (packages until their end date).
    int Find(const QString& typed) const;
    // A line of the goods as typed: quantity (0 or empty: 1; negative in return mode), price
    // (below 0: 0; the goods' retail or member price when priceTyped is false), discount percent
    // (0 or below: 100) and remark; its content lines follow. The line's index, -1 for none and
    // for a value that is no number (told, nothing added).
    int AddLine(int goodsId, double qty, double price, bool priceTyped, double percent,
                const QString& note);

    // "結帳[F11]": a return needs its replaced slip, and a salesperson must be chosen. False,
    // with the message, when refused.
    bool StartCheckout();

    // "確定結帳[F12]" / "發票[F9]": the payment check, the question and the one write; then the
    // receipt (when a printer is given) and the drawer (when given), then a new slip. False
    // when refused or cancelled (the slip stays as typed). A write that fails throws, with
    // nothing written. Once the slip is stored nothing fails the checkout: the receipt is made
    // of what was read before the write, and a next slip that cannot start is told as a screen
    // not refreshed.
    bool Checkout(ReceiptPrinter* printer, CashDrawer* drawer, const QString& salesperson);
    // The receipt of the slip as it stands.
    TReceipt Receipt(const QString& salesperson) const;

    // "結束": the shift's one settlement row sums its other counter-cash rows.
    void CloseShift();

  private:
    // The shift's store's name, read once.
    QString storeName() const;

    const CoreContext& ctx_;
    TTillShift shift_;
    std::unique_ptr<TSaleRules> sale_;
    std::function<QTime()> now_ = [] { return QTime::currentTime(); };
    bool unlocked_ = false;
    bool returnMode_ = false;
    mutable QString storeName_;
    mutable bool storeNameRead_ = false;
};
