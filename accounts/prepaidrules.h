// TPrepaidRules: the rules of the order deposit and advance vouchers (by their TPrepaidKind),
// apart from the widgets.
//
// The voucher being typed lives here, in memory: its header and money lines. Nothing is written
// while it is typed; a save is one short write of the document engine that stores the header and
// every line under the number (a drawn one another workstation saved meanwhile is drawn again),
// moves the partner's open amount (CUSFAC.NOWMONEY) by the change of the voucher's total and, for
// advances, recomputes the partner's advance balance. A cancel writes nothing; a delete is one
// write as well.
//
// Invariant: a stored header's MONEYA is the sum of its stored lines, and NOWMONEY holds minus
// the sum of every stored voucher's lines (besides what other documents move). FREEMONEY equals
// MONEYA while no settlement voucher holds the voucher and is 0 while one does; such a voucher
// can be neither changed nor deleted.
//
// States: browsing -> inserting / editing (Insert, Edit) -> browsing by Save, Cancel or Delete.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "accounts/prepaidkind.h"
#include "accounts/voucherbrowsing.h"
#include "core/corecontext.h"
#include "documents/headerlinesdocument.h"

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

class TPrepaidRules : public VoucherBrowsing<TPrepaidKind, TPrepaid> {
  public:
    TPrepaidRules(const CoreContext& ctx, const TPrepaidKind& kind);

    // The partner whose vouchers are listed (0: every partner's); shows the first of them.
    void SetPartner(int cusfacId);
    QStringList Vouchers() const;
    bool Load(const QString& no);
    // The window became active again: the stored vouchers are read afresh, only while browsing
    // (the voucher shown stays when it still exists, else the first one shows).
    void Activate();

    // A new voucher: a drawn number (typed under numbering kind "4"), today's date, the partner.
    void Insert();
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

    // A line typed into the voucher (index -1: a new one); the totals follow.
    void PostLine(int index, const TPrepaidLine& line);
    void DeleteLine(int index);

    // The partner's advance balance from the advances and the settlement lines naming them.
    void RecalcBalance(int cusfacId);

  private:
    void guardHeld() const;
    void askNotToday() const;
    void checkLine(const TPrepaidLine& line) const;
    void addNowMoney(const CoreContext& ctx, int cusfacId, double change);
    void retotal();
    DocumentTables tables() const;
    // The voucher saved whole under `no`, inside the save's write.
    void write(const CoreContext& ctx, const QString& no);

    bool linesChanged_ = false;  // a line was posted or deleted since the voucher was shown
};
