// The estimate sheet's rules (估價單) without widgets: goods rows clicked in with their four
// prices, the total by price kind, the estimate files, and the hand-over to a quotation (written
// here in one short write) or to a sales slip (typed into the slip's rules).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/corecontext.h"
#include "sales/estimatefiles.h"

class TOutdataRules;

class TEstimateSheet {
  public:
    explicit TEstimateSheet(const CoreContext& ctx);

    // The price kinds in order: 零售價, 會員價, 批發價, 歷史價.
    static QStringList KindNames();

    std::vector<TEstimateRow> Rows;
    // The categories shown, in order, as kept in the goods-type file.
    std::vector<TGoodsType> Categories;
    int Kind = 0;
    QString Number, NumberKind, Date, ValidDate, Remark;
    QString CustomerId, CustomerNo, CustomerName;

    // Today's date and the number the next quotation would get (not reserved).
    void NewNumber();
    void SetKind(int kind) { Kind = kind; }
    // A goods double-clicked: its row's quantity rises by one, or a new row of quantity 1.
    void AddGoods(int goodsId);
    // A sheet row double-clicked: its quantity drops by one; at one the row goes.
    void Lower(int row);
    QString PriceText(int row) const;
    double Total() const;
    // The total row's price cell: the kind's name, "合計：" and the sum.
    QString TotalText() const;
    void Clear() { Rows.clear(); }

    // Writes the rows to an estimate file; an empty sheet empties the file and says so.
    bool SaveFile(const QString& path);
    // Reads an estimate file into the sheet; a missing or damaged file is told, the sheet kept.
    bool LoadFile(const QString& path);

    // Reads the goods-type file; false when there is none (the choice opens) or it is damaged
    // (told).
    bool LoadCategories();
    // Every category of the phrase table, in id order.
    std::vector<TGoodsType> AllCategories() const;
    // The categories chosen by name, in order, written to the goods-type file; an empty choice is
    // refused with its message.
    bool ChooseCategories(const QStringList& names);
    // The goods of a category shown on the right: id, name and retail price.
    std::vector<TEstimateRow> CategoryGoods(int typeId) const;

    // The rows whose goods no warehouse holds as much of as the row's quantity, one line each;
    // empty when none is short.
    QString ShortStockMessage() const;

    // The estimate as a new quotation with its lines and remark, in one write; the number of the
    // quotation, empty when refused (its message shown).
    QString ToQuotation();
    // The estimate as the lines of the slip on screen (a new one started when none is edited; an
    // edited one loses its lines). False when refused.
    bool ToSalesSlip(TOutdataRules& slip);

  private:
    const CoreContext& ctx_;
};
