// PackageRules: the rules of special-sale ("S") and gift ("G") packages: defaults of a new
// package, the save checks, the content rows and their goods lookup, the cost and member-price
// sums, stopping a gift package and deleting a package with everything that hangs on it.
#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <functional>

class TDataSet;
class TDatabase;

class PackageRules {
  public:
    PackageRules(QChar type, TDatabase& db) : type_(type), db_(db) {}

    QChar Type() const { return type_; }
    bool IsGift() const { return type_ == QChar('G'); }

    std::function<QDate()> Today = [] { return QDate::currentDate(); };
    // The gift form moves the focus to the start date after the period refusal.
    std::function<void()> OnPeriodRefused;

    void Table1NewRecord(TDataSet* ds);
    // numberText: the text of the number edit. Refusals show their message and abort.
    void Table1BeforePost(TDataSet* ds, const QString& numberText);

    // New content (GIFTBUY) or gift (GIFTS) rows: quantity and cost 0.
    void ContentNewRecord(TDataSet* ds, bool gift) const;
    // The first ordinary or assembled goods whose number starts with prefix goes into the row
    // with its rounded cost; false when none matches.
    bool FillContentByPrefix(TDataSet* row, const QString& prefix, bool gift);
    // Sets the content row from a chosen goods id (number and rounded cost).
    void FillContentFromGoods(TDataSet* row, int goodsId, bool withCost, bool gift);
    // Saving a content or gift row: it saves the goods whose number it shows. A row whose GOODSID
    // names no goods or a goods of another number (the picker left with Escape keeps only the
    // typed number, over an earlier fill) takes the ordinary or assembled goods its number names;
    // a number naming none is refused with "無此產品!", since a package line would otherwise sell
    // without moving any stock, or move another goods' stock.
    void ContentBeforePost(TDataSet* row);
    // The ordinary or assembled goods the number names; 0 when none.
    int ContentGoodsId(const QString& number);
    // Any goods at all whose number starts with prefix.
    bool AnyGoodsWithPrefix(const QString& prefix);

    // Cost of one set: Σ QTY × STOCKCOST of the contents, plus Σ QTY × GOODSCOST of the gifts on
    // the gift form.
    double SetCost(int packageId);
    // RoundMoney(SYSTEMS.DISCOUNT × PRICE3 / 100).
    double MemberPrice(double price3);

    // The gift package becomes an ordinary goods; its contents stay.
    void StopSpecialSale(int goodsId, const QString& goodsNo);
    // Deletes the package row, its pictures, contents, gifts and price memory as one write.
    void DeletePackage(int goodsId);

  private:
    void refuse(const QString& text) const;

    QChar type_;
    TDatabase& db_;
};
