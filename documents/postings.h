// Postings: what finishing a document moves, as data. A document kind lists its postings from
// the stored document; the engine applies them in order when the document is finished and their
// exact inverse, in reverse order, when it is restored or deleted.
//
// Invariants kept by applying every finished document's postings once and nothing else:
//   - STOCK.STOCKQTY of a warehouse and goods = its opening quantity + every finished movement;
//   - a partner's AMOUNT = the amounts of its finished documents (rebuilt by the Recalc routines
//     inside the same write);
//   - an order's or a lend's backlog = ordered (lent) less what finished documents took.
// The stock date is set by finishing and left by its inverse: it tells the latest movement.
// A goods cost by latest price is not undone either (the price is gone); a weighted average cost
// takes the receipt out again.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "core/boundstatement.h"
#include "core/corecontext.h"

struct TPosting {
    enum Kind {
        StockQty,    // STOCK.STOCKQTY of (storeId, goodsId) += qty
        StockDate,   // STOCK.<dateField> of (storeId, goodsId) := date
        GoodsCost,   // GOODS.GOODSCOST weighed with a receipt of qty at price (small unit)
        BuyAmount,   // the vendor's purchase amount += amount
        SellAmount,  // the customer's sales amount += amount
        Backlog,     // an additive update: sql adds :Q (qty) to a column of the row that key names
    };
    explicit TPosting(Kind k) : kind(k) {}
    Kind kind;
    int storeId = 0;
    int goodsId = 0;
    int cusfacId = 0;
    double qty = 0;
    double amount = 0;
    double price = 0;
    QString dateField;
    QString date;
    QString sql;
    BoundParams key;
};
using TPostings = std::vector<TPosting>;

// A stored document as its postings are made from: the header row and its lines in SQNO order.
struct TDocSnapshot {
    QVariantMap header;
    std::vector<QVariantMap> lines;
    bool exists() const { return !header.isEmpty(); }
};
TDocSnapshot ReadSnapshot(TDatabase& db, const QString& headerTable, const QString& linesTable,
                          const QString& noField, const QString& no);

// Finishing: every posting in order.
void ApplyPostings(const CoreContext& ctx, const TPostings& postings);
// Restoring: the exact inverse of ApplyPostings, last posting first.
void RevertPostings(const CoreContext& ctx, const TPostings& postings);
