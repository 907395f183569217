// A goods line of a trading document as it is typed and stored: the defaults of a new line, and at
// its save the goods its number names, its line number and its quantity and price in the small
// unit; the product the grid shows; the lock a returned quantity puts on it.
//
// Invariant: a stored line names the goods of its GOODSNO (GOODSID follows the number, never the
// picker's last choice) and, once converted, holds QTY and PRICE in the small unit from QTYU and
// PRICEU in the unit typed.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "documents/docnames.h"
#include "platform/db/database.h"
#include "platform/db/dataset/table.h"

// The line number after `highest` ("" gives "0"): "0" .. "9", then ":" and on in character order.
QString NextSubNo(const QString& highest);

// Quantity and price as entered, converted to the small unit. A unit factor of 0 (not set on the
// goods) counts as 1, so no goods divides by zero; an unknown unit leaves qty and price as given.
void ConvertToSmallUnit(int unitId, double qtyU, double priceU, double unit12, double unit23,
                        double& qty, double& price);

// SYSTEMS.STOPP "N": stopped goods cannot be entered.
bool StoppedGoodsRefused(TDatabase& db);

// What a document kind reads of a line at its save beside the goods row, in the same statement (on
// a server each statement of a typed line is a round trip): scalar expressions that may name the
// goods row's columns as GOODS.<column>, with the values they bind.
struct LineReads {
    QStringList columns;
    BoundParams params;
};

class LineEntry {
  public:
    LineEntry(const CoreContext& ctx, TTable& lines, const TDocNames& names);

    // The lines keep a returned quantity (QTYT3); a return's own lines do not.
    bool CarriesReturns() const;
    // A new line: the system's store, no discount, nothing returned, one of the large unit.
    void NewLineDefaults() const;
    // A change or delete of a line a return names is refused (told, then aborted).
    void RefuseReturnedLine() const;
    // At the save of a line of the open document `docNo`: its goods (unknown or stopped goods
    // refused with the kind's text), a new line's line number after the highest in
    // `numberFrom` (the table the session's lines stand in; empty: the line keeps its number),
    // and its quantity and price in the small unit. The values of reads, in their order.
    QVariantList Store(const QString& docNo, const QString& numberFrom,
                       const LineReads& reads = {}) const;
    // The product the grid shows (TPRICE): the discount rounded to a whole percent here only, the
    // sums use it unrounded; lines without a discount (an inquiry's) show the plain product.
    void ShowTotal() const;

  private:
    const CoreContext& ctx_;
    TTable& lines_;
    const TDocNames& names_;
};
