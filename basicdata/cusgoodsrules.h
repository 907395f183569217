// CusGoodsRules: the goods a customer regularly buys (CusGoods): numbering and defaults of a new
// row, the goods lookups by number and for the picker, and filling a row from a chosen goods with
// its unit name, the four price suggestions and, for a package, its content rows.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class TDataSet;
class TDatabase;
class TQuery;

class CusGoodsRules {
  public:
    // Slots 0 history, 1 retail, 2 member, 3 wholesale, in the row's unit, single precision as the
    // price menu keeps them.
    using PriceSlots = std::array<float, 4>;
    static const QStringList& SlotNames();

    // Wires itself as the OnNewRecord and BeforePost of cusGoods.
    CusGoodsRules(TDatabase& db, TDataSet& cusGoods);

    // The partner the rows belong to (the list's current CUSFACID).
    std::function<int()> CurrentCusfacId;
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    void CusGoodsNewRecord(TDataSet* ds);
    // A row saves the goods whose number it shows: a goods id left from an earlier fill gives way
    // to the goods of the number; a number naming none is refused with "無此產品!".
    void CusGoodsBeforePost(TDataSet* ds);
    // Highest SubNo of the customer plus one; 1 when none is above 0.
    int NextSubNo(int cusfacId);

    // The goods of that exact number stocked in the warehouse or a package valid today; opened.
    void OpenGoodsByNumber(TQuery& goods, const QString& number, int storeId);
    // The goods stocked in the warehouse and valid today, for the picker; opened.
    void OpenGoodsForPicker(TQuery& goods, int storeId);

    // Fills the current row from the goods query's current row; a package adds its content rows
    // after it.
    void FillGoodsLine(TDataSet& goods);

    // Small-unit prices converted to the unit (1 large, 2 middle, 3 small); a unit outside 1 to 3
    // leaves the prices as they were.
    static void ComputeSlots(PriceSlots& prices, int unitId, double price3, double price3a,
                             double price2, double unit12, double unit23, double historyL,
                             double historyM, double historyS);

    const PriceSlots& Slots() const { return slots_; }
    // Recomputes the slots for the current row's goods, unit and customer, so that the price
    // pop-up shows the row the user is on rather than the last one filled.
    void RefreshSlots();
    // The unit pop-up: the current row takes the unit (1 to 3), its name and the suggested
    // price in it; nothing else changes.
    void ChangeUnit(int unitId);
    // Sets PriceU of the current row to a slot (the price pop-up).
    void ApplySlot(int slot);

  private:
    void computeSlots(int goodsId, int unitId, double price3, double price3a, double price2,
                      double unit12, double unit23);
    static bool isPackage(const QString& goodsType);
    void setSuggestedPrice(const QString& goodsType);
    QString stopLine() const;
    QString today() const;

    TDatabase& db_;
    TDataSet& cusGoods_;
    PriceSlots slots_{};
};
