// The sales slip's own rules on top of the shared document rules: its save checks and the
// customer's credit question, the customer entry and regular goods, the goods lookup in the
// line's warehouse with the price suggestions, package content lines, the stock question of a
// line, the tax-inclusive price conversion, and what finishing and restoring move (stock, stock
// date, the customer's sales amount, sales-order and lend backlogs) with the work after a save,
// cancel and delete.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <utility>

#include "documents/docrules.h"
#include "documents/salegoodsline.h"

// The goods a condition on GOODS (with :K bound to key) names, as offered in warehouse storeId:
// stocked there, or a special-sale or gift package valid today; stopped goods left out when the
// settings say so. -1 when none.
int FindOfferedGoods(TDatabase& db, const QDate& today, const QString& condition,
                     const QVariant& key, int storeId);
// FindOfferedGoods of a goods number, and of a customer's own code for the goods.
int FindOfferedGoodsNo(const CoreContext& ctx, const QString& goodsNo, int storeId);
int FindOfferedGoodsByCfNo(const CoreContext& ctx, int cusfacId, const QString& cfGoodsNo,
                           int storeId);
// Refuses a sales header without a salesperson, or with one SALES does not know.
void CheckSalesPerson(const CoreContext& ctx, TDatabase& db, const QVariant& salesId);
// The header's customer (its id, see PartnerTerms::CheckExists), then its salesperson, checked.
QVariant CheckCustomerAndSalesPerson(const CoreContext& ctx, TDatabase& db, PartnerTerms& partner,
                                     const QVariant& salesId);

class TOutdataRules : public TDocRules {
  public:
    explicit TOutdataRules(const CoreContext& ctx);

    // Set by the slip copying while it drives the form: no credit or stock question, no finishing
    // or restoring. The form clears it on activation.
    bool CopyMode = false;

    // The four suggestions of the line last filled, in menu order: 0 歷史價, 1 零售價, 2 會員價,
    // 3 批發價 (hides the receiving's three).
    std::array<float, 4> PriceSlots{};

    // What the form does for these rules beyond the shared view; unset in tests.
    struct SalesView {
        // A new slip unticks "計算未含稅單價" (without arming the conversion).
        std::function<void(bool checked)> noTaxPriceChanged;
    } salesView;

    // --- customer
    // The customer entry (PartnerEntered) fills CUSFACID and, where the slip's field is empty,
    // NAME1, TRADDRESS, BILLCORP, BIADDRESS, UNIFORM, SALESID, GETWAY/GETDAY; then the regular
    // goods. The trading terms (RecordTradingTerms, "記錄交易狀況") write them back.
    // A customer chosen in the picker (editing only): the slip takes its number, names and
    // addresses, and its SALESID, GETWAY, GETDAY where they are not null; then the regular goods.
    void PartnerChosen(const QVariant& cusfacId);

    // --- goods of a line
    // The goods id of a goods number offered in warehouse storeId: goods with a STOCK row there
    // or special-sale/gift packages valid today (stopped goods excluded when the settings say
    // so); -1 when none (the form then opens the goods picker with StoreFilter = storeId).
    int FindGoodsNo(const QString& goodsNo, int storeId);
    // The same lookup by the customer's own code of the goods; -1 when none (nothing happens).
    int FindGoodsByCfNo(const QString& cfGoodsNo, int storeId);
    // The warehouse of the current line (SYSTEMS.STOREID on a new line).
    int LineStoreId() const;
    // Fills the current line from a goods row: numbers, names, cost, the customer's code, the
    // unit name of the line's unit and the four suggestions; PRICEU takes the retail one for a
    // package and the one SYSTEMS.OutPiKind names otherwise. A package ("S"/"G") then gets its
    // content lines (GIFTBUY, then GIFTS for "G") in the package line's warehouse, each saved at
    // once, unless withContents is false; the package line is saved first and the cursor ends on
    // the last content line.
    void FillGoodsLine(int goodsId, bool withContents = true);
    // The line's unit changed (UNITID): the lookup runs again in the line's warehouse and the line
    // is filled anew for the new unit without appending content lines again. No goods shows
    // "找不到此產品編號或者已經沒有庫存!!" and aborts. Does nothing for a line without goods.
    void UnitChanged();
    // True for a content line of a package (CFGOODSNO "特賣內容" or "贈品內容").
    bool IsContentLine() const;

    // --- tax-inclusive price conversion ("計算未含稅單價")
    // The box as the rules know it; the form shows it.
    bool NoTaxPrice() const { return noTaxPrice_; }
    // The user's click on the box (checked: its new state).
    void NoTaxPriceClick(bool checked);
    // Leaving the tax edit (after its value reached TAX): the conversion step.
    void TaxEditExit();
    // Whether the tax edit is read-only now (entering it, and after the conversion step): while
    // the header is edited, the box is ticked and the rate is not 0.
    bool TaxEditReadOnly() const;

    // --- "代入訂購單"
    // A sales order becomes the slip's source (kind "O"): its customer, addresses, salesperson,
    // terms, tax and amounts, and one line per order line (the open quantity rounded to a whole
    // number, in the small unit at the order's small-unit price, the order line's letter in SUBNO
    // and SN1). Asked first; a new slip is started when none is being edited, an edited one loses
    // its lines. `source` names the order after that start (empty: none, its refusal shown; a slip
    // started here is then cancelled). False when nothing was copied.
    bool CopyInOrder(const std::function<QString()>& source);
    // "代入借出單": the same questions; the lend slip's customer with kind "L", and each of its
    // lines still out (rounded to a whole number above 0) in the small unit at the goods' price,
    // keeping the lend line's warehouse and mark. False when nothing was copied.
    bool CopyInLend(const std::function<QString()>& source);
    // The copy of lend slip `no` into the slip being typed, without the questions; false after
    // "找不到你所輸入的借出單號".
    bool CopyLend(const QString& no);

    // "已沖金額重算" on the slip's receivable settlement lines.
    void RecountSettled() { RecountOkMoney(QStringLiteral("GMONEYO"), QStringLiteral("OUTNO")); }

  protected:
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    void CreditCheck() override;
    // The customer's regular goods become the lines of a slip that has none yet.
    void PartnerApplied() override;
    bool FinishSuppressed() const override { return CopyMode; }
    TPostings Postings(const TDocSnapshot& doc) const override;
    void Finished() override { justRestored_ = false; }
    void Restored() override;
    void SessionEnded() override;
    void AfterSaveRecalc() override;
    void AfterDeleteRecalc(const QString& kind, const QString& sourceNo,
                           const QVariant& partnerId) override;
    void SavedLine(const QVariantMap& line) override;
    void LineNewDefaults() override;
    LineReads LineReadsAtSave(bool inserting) const override;
    void LineSourceLink() override;
    void LineConvertedChecks() override;
    void LinesChecksAtSave() override;
    void LineBeforeDelete() override;
    void LineAfterDelete() override;
    QString SourceNoField() const override { return QStringLiteral("ORDERNO"); }

  private:
    // A copy-in's questions: asks, starts a new slip when none is edited, then copies the source
    // named; a slip started here is cancelled when nothing was copied.
    bool copyIn(const std::function<QString()>& source,
                const std::function<bool(const QString&)>& copy);
    bool copyOrder(const QString& no);
    // A copy-in replaces the slip's lines and takes the source header's columns as they are.
    // The copied document's header row (statement `sql` by number :N); told `missing` and none
    // when there is no such document.
    std::unique_ptr<TQuery> copySource(const QString& sql, const QString& no,
                                       const QString& missing);
    // Takes the source's header fields, and its number and kind into ORDERNO and SALETYPE.
    void takeCopiedHeader(TQuery& source, const QString& no, const QString& saleType);
    void appendContentLines(int packageId, const QString& type);
    void convertPrices(bool toNet, double rate);

    bool noTaxPrice_ = false;
    bool taxConversionPending_ = false;
    bool justRestored_ = false;
    // The warehouses and goods whose shortage the user accepted for this slip.
    std::set<std::pair<int, int>> acceptedShortage_;
    // The stock the line being saved may take, read with its goods (LineReadsAtSave): what is
    // stored, with this slip's own stored quantity given back when the save reverts it. hasRow
    // false: the goods has no stock row in the line's warehouse.
    double availableStock(bool& hasRow) const;
    // The stock question; false when the user stops the save.
    bool askShortage(double have) const;
    double deletedSq1_ = 0;
    bool deletedMain_ = false;  // the line deleted last was a package or ordinary line
    bool deletingContents_ = false;
    QVariant restoredPartner_;  // customer of the slip when it was restored
    SaleGoodsLine goodsLine_{ctx_, Table1, Table2, prices_};
};
