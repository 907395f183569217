// GoodsRules: what holds when goods, their bill of materials and their stock rows are added,
// changed and deleted, over the goods form's datasets and without its widgets. Refusals show
// their text through ShowMsg and end the action with the silent abort.
//
// Invariants kept here: GOODSNO never changes once saved; a goods number is unique; a goods with
// BOM rows is "B" and one without is "N"; every saved goods has its stock row in the default
// warehouse; at most one STOCK row per warehouse and goods is added here.
#pragma once

#include <QString>

#include "basicdata/maxiddraw.h"

class TDataSet;
class TDatabase;

class GoodsRules {
  public:
    // The settings the rules read from SYSTEMS, each time, so a changed setting applies at once.
    struct Settings {
        bool numbersAreBarCodes = false;  // GoodsNo_Is_BarCode "Y"
        QString changeUnit;               // CHANGUNIT: "N" = only the small unit is used
        double memberDiscount = 0;        // DISCOUNT, a percentage of the retail price
        int defaultStore = 0;             // STOREID
    };
    static Settings ReadSettings(TDatabase& db);

    // The EAN-13 form of the first twelve characters of typed; an empty result with the refusal
    // text in error when they are fewer than twelve or not all digits.
    static QString Ean13(const QString& typed, QString* error);

    // --- GOODS (Table1)
    void NewRecord(TDataSet& goods);
    // The save checks in their order; insert draws the id under the write lock kept until
    // AfterPost (or PostFailed).
    void BeforePost(TDataSet& goods, const QString& changeUnit);
    // Appends the stock row in the default warehouse when missing, then ends the id draw.
    void AfterPost(TDataSet& goods);
    void PostFailed();
    // "計算": the member price from the retail price and the member discount.
    void ComputeMemberPrice(TDataSet& goods);
    // Deletes goods no document uses, with its pictures, stock rows, bill of materials and price
    // memory, in one transaction. False when it is in use or the user says No.
    bool Delete(TDataSet& goods);

    // --- BOM (Table2), linked to the current goods
    void BomNewRecord(TDataSet& bom);
    void BomBeforePost(TDataSet& bom);
    // The material picked in the goods picker: chosen holds the chosen GOODS row.
    void BomMaterialChosen(TDataSet& bom, TDataSet& chosen);
    // After a BOM row is saved or deleted: the cost when the current row names an existing
    // material, then the goods type from whether any row is left.
    void BomChanged(TDataSet& goods, TDataSet& bom);

    // --- STOCK (Table3), linked to the current goods
    void StockNewRecord(TDataSet& stock);
    void StockBeforePost(TDataSet& stock);
    // An opening quantity typed into a row whose book quantity is 0 becomes the book quantity.
    void StockStartQtyChanged(TDataSet& stock);

  private:
    MaxIdDraw idDraw_;
};
