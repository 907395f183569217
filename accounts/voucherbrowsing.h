// What the settlement and the prepaid voucher rules keep alike: their kind, the voucher on screen
// and the state it is in, the number it is stored under, the partner whose vouchers are browsed,
// and whether the user types the number of a new one.
#pragma once

#include <QString>

#include "core/corecontext.h"

template <class Kind, class Voucher>
class VoucherBrowsing {
  public:
    enum class State { Browsing, Inserting, Editing };

    const Kind& kind() const { return kind_; }
    State state() const { return state_; }
    bool Editing() const { return state_ != State::Browsing; }
    int Partner() const { return partner_; }
    const Voucher& voucher() const { return v_; }
    // A new voucher's number is typed by the user under numbering kind "4".
    bool NumberTyped() const { return numberKind_ == QStringLiteral("4"); }

  protected:
    VoucherBrowsing(const CoreContext& ctx, const Kind& kind) : ctx_(ctx), kind_(kind) {}

    const CoreContext& ctx_;
    const Kind& kind_;
    int partner_ = 0;
    Voucher v_;
    QString storedNo_;  // the number the shown header is stored under (empty: not stored)
    QString numberKind_;
    State state_ = State::Browsing;
};
