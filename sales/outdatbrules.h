// The sales return's rules on top of the shared document rules: a return stands alone or names
// the sales slip it returns against (OUTNO). Finishing raises the stock of every line; the
// customer's totals follow every save and delete; the slip's returned quantities (Qtyt3) follow
// every save and delete of a return against it, and no goods of a slip is returned beyond what
// the slip shipped.
#pragma once

#include <array>

#include "documents/docrules.h"
#include "documents/salegoodsline.h"

class TOutdatbRules : public TDocRules {
  public:
    explicit TOutdatbRules(const CoreContext& ctx);

    // The four suggestions of the line last filled, in the sales slip's order: 0 歷史價, 1 零售價,
    // 2 會員價, 3 批發價.
    std::array<float, 4> PriceSlots{};

    // --- customer
    // A customer chosen in the picker (editing only): the number and contact, and the
    // salesperson and refund way and days where the customer has them.
    void PartnerChosen(const QVariant& cusfacId);

    // --- goods of a line
    // The goods id of a goods number offered in warehouse storeId (a stock row there, or a
    // package valid today); -1 when none.
    int FindGoodsNo(const QString& goodsNo, int storeId);
    // The same by the customer's own code of the goods.
    int FindGoodsByCfNo(const QString& cfGoodsNo, int storeId);
    // Fills the current line from a goods row: numbers, names, cost, the customer's code, the
    // unit name and the suggestions; PRICEU takes the retail one for a package, else the one
    // SYSTEMS.OutPiKind names, rounded to the money decimals. A package brings no content lines.
    void FillGoodsLine(int goodsId);
    // The line's unit changed: the goods is looked up by its number alone and filled anew;
    // "找不到此產品編號或者已經停用!!" and abort when it is gone or stopped.
    void UnitChanged();

    // --- "代入銷貨單"
    // The unreturned quantities of sales slip outNo become the lines of a return (a new one when
    // none is being edited; an edited one loses its lines). False when nothing was imported (the
    // refusal or the question's No has been shown; a return started here is cancelled).
    bool ImportSlip(const QString& outNo);

    // "還原": a finished return is restored; an unfinished one is edited (when browsing) and
    // saved, which finishes it.
    void FinishClick();

    // "已沖金額重算" on the receivable settlement lines of returns.
    void RecountSettled() { RecountOkMoney(QStringLiteral("GMONEYOB"), QStringLiteral("OUTBNO")); }

    // The goods cost of a line: with a slip, that slip's line of the goods (none: -1); without
    // one, the latest sale of exactly that goods on the return day, else in the same ten days,
    // month, year, else ever (never sold: -1).
    double LatestSaleCost(const QString& goodsNo, const QString& outNo, const QString& date) const;

  protected:
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    TPostings Postings(const TDocSnapshot& doc) const override;
    void AfterSaveRecalc() override;
    void AfterDeleteRecalc(const QString& kind, const QString& sourceNo,
                           const QVariant& partnerId) override;
    void LineNewDefaults() override;
    void LineSaveChecks(bool inserting) override;
    void LineSourceLink() override;
    void LineConvertedChecks() override;
    QString SourceKindField() const override { return QStringLiteral("OUTNO"); }
    QString SourceNoField() const override { return QStringLiteral("OUTNO"); }

  private:
    QString slipNo() const { return headerString(QStringLiteral("OUTNO")).trimmed(); }
    // Shipped and returned (every return of the slip, this one as typed, plus `extra` of the
    // current line) of a goods of slip outNo.
    bool overReturned(const QString& outNo, int goodsId, double extra,
                      const QVariant& skipSqno) const;
    // A refused over-return: the message, and the whole return is dropped.
    [[noreturn]] void refuseOverReturn();

    QString storedSlip_;  // the slip the stored return named before this save
    SaleGoodsLine goodsLine_{ctx_, Table1, Table2, prices_};
};

// The returned quantities (Qtyt3) of sales slip outNo's lines from every return that names it:
// the returned total of a goods fills its lines in line order, each up to its quantity.
void AllocateSlipReturns(TDatabase& db, const QString& outNo);
