// TPrepaidRules: the rules of the order deposit and advance vouchers (by their TPrepaidKind),
// apart from the widgets.
//
// A voucher's money lines are stored one by one, each in its own short write transaction that
// also moves the partner's open amount (CUSFAC.NOWMONEY) by the line's change; the header keeps
// its totals in memory until it is saved. Cancelling a new voucher takes its stored lines back out
// (and their effect on the open amount); cancelling an edit writes the totals of the stored
// lines, so a stored header's MONEYA always is the sum of its stored lines. FREEMONEY equals
// MONEYA while no settlement voucher holds the voucher and is 0 while one does; such a voucher
// can be neither changed nor deleted. Advance vouchers also recompute the partner's advance
// balance after every save, cancel and delete.
//
// States: browsing -> inserting / editing (Insert, Edit) -> browsing by Save, Cancel or Delete.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "accounts/prepaidkind.h"
#include "core/corecontext.h"

struct TPrepaidLine {
    qint64 sqno = 0;  // 0: not yet stored
    QString moneyType;
    double moneyA = 0;
    QString bank, account, checkNo, checkDate;
};

struct TPrepaid {
    QString no, date, order, remark, accNo, note;
    int cusfacId = 0;
    double moneyA = 0, freeMoney = 0;
    std::vector<TPrepaidLine> lines;
};

class TPrepaidRules {
  public:
    TPrepaidRules(const CoreContext& ctx, const TPrepaidKind& kind);

    const TPrepaidKind& kind() const { return kind_; }
    enum class State { Browsing, Inserting, Editing };
    State state() const { return state_; }
    bool Editing() const { return state_ != State::Browsing; }

    // The partner whose vouchers are listed (0: every partner's); shows the first of them.
    void SetPartner(int cusfacId);
    int Partner() const { return partner_; }
    QStringList Vouchers() const;
    bool Load(const QString& no);
    const TPrepaid& voucher() const { return v_; }
    // The window became active again: the stored vouchers are read afresh, only while browsing
    // (the voucher shown stays when it still exists, else the first one shows).
    void Activate();

    // A new voucher: a drawn number (typed under numbering kind "4"), today's date, the partner.
    void Insert();
    bool NumberTyped() const { return numberKind_ == QStringLiteral("4"); }
    // The number typed under kind "4": required and unique.
    void SetNumber(const QString& no);
    bool NumberTaken(const QString& no) const;
    // Refused for a voucher a settlement holds; asks before changing one not dated today.
    void Edit();
    void SetOrder(const QString& order);
    void SetRemark(const QString& remark);
    void SetNote(const QString& note);
    void Save();
    void Cancel();
    // Deletes the voucher shown with its lines (the caller has confirmed).
    void Delete();

    // Stores a line (index -1: a new one) and moves the open amount by its change.
    void PostLine(int index, const TPrepaidLine& line);
    void DeleteLine(int index);

    // The partner's advance balance from the advances and the settlement lines naming them.
    void RecalcBalance(int cusfacId);

  private:
    void guardHeld() const;
    void askNotToday() const;
    void checkLine(const TPrepaidLine& line) const;
    void addNowMoney(int cusfacId, double change);
    double storedAmount(qint64 sqno) const;
    void writeTotals();

    const CoreContext& ctx_;
    const TPrepaidKind& kind_;
    int partner_ = 0;
    TPrepaid v_;
    QString storedNo_;  // the number the shown header is stored under (empty: not stored)
    QString numberKind_;
    State state_ = State::Browsing;
};
