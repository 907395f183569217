// The price memory of partners (HISTORY): what a document's saved lines leave for the next one of
// the same partner and goods, and the suggestions read back from it.
//
// Invariant: a partner has at most one HISTORY row per goods, written only inside a save's write
// (a cancelled document leaves none). The writes held during a save give the same rows as each
// line's own update-or-add would.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

#include "core/boundstatement.h"
#include "core/corecontext.h"

class PriceMemory {
  public:
    // `priceField`: the column of the small unit ("INPRICE"); "L" and "M" name the large and
    // middle units' columns.
    PriceMemory(const CoreContext& ctx, QString priceField);

    const QString& Field() const { return field_; }
    // The column of a unit; empty for a unit that is none of the three.
    QString PriceColumn(int unitId) const;
    // The column of the price a partner was last given for the goods in that unit (the small
    // unit's for an unknown unit).
    QString PartnerPriceColumn(int unitId) const;

    // The memory of a partner and a saved line's goods: the row is added when missing; `set` and
    // `params` are the kind's columns ("COLUMN = :NAME" pairs), the unit's price follows. While
    // held, the write waits for EndSave.
    void Write(const QVariant& cusfacId, const QVariantMap& line, QString set, BoundParams params);

    // A save's writes: between BeginSave and EndSave, the writes made while Hold(true) are held
    // and written grouped at EndSave (goods on one line only; goods on several lines keep the
    // order of their lines' writes).
    void BeginSave();
    void Hold(bool hold) { holding_ = hold; }
    void EndSave();

    // Today as a Minguo date text ("115/1/5"), worked out once a day: every saved line asks.
    const QString& TodayRoc() const;

  private:
    struct HeldWrite {
        QVariant cusfacId, goodsId;
        QString set;
        BoundParams params;  // the key (C, G) first
    };
    void WriteHeld();

    const CoreContext& ctx_;
    QString field_;
    bool holding_ = false;
    std::vector<HeldWrite> held_;
    mutable QDate rocDay_;
    mutable QString rocToday_;
};
