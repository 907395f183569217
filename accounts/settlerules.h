// TSettleRules: the rules of one settlement voucher (receivable or payable, by its TSettleKind),
// kept apart from the widgets. The voucher being typed lives here, in memory: its money lines,
// its allocations to documents and returns and its returns listed for offset. Nothing is written
// while it is typed; a save is one short write transaction of the document engine that stores
// the header and every line, marks the deposits and advances its lines take (and gives back those
// they no longer take), recomputes OKMONEY of every document the voucher named before or names
// now, and rebuilds the partner's balances.
//
// Invariant: OKMONEY of a document = the sum of the allocation lines of all vouchers naming it
// (0 without one). The open lists read it the same way, with this voucher's lines as typed.
//
// States: browsing (a stored voucher or none) -> inserting / editing (Insert, Edit, or any line
// change while browsing) -> browsing by Save (only when the balance rule holds) or Cancel of an
// unchanged voucher.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "accounts/settlekind.h"
#include "accounts/voucherbrowsing.h"
#include "core/corecontext.h"
#include "documents/headerlinesdocument.h"

// One receipt, payment or refund line.
struct TMoneyLine {
    qint64 sqno = 0;  // 0: typed, not yet stored
    QString moneyType;
    double moneyA = 0;
    QString bank, account, checkNo, checkDate;
    QString depositNo, advanceNo;
    QString note;
};

// One allocation to a document or a return.
struct TAllocLine {
    qint64 sqno = 0;
    QString docNo;
    double moneyA = 0;
};

// A return listed for offset against its source document.
struct TListedReturn {
    QString returnNo, sourceNo, moneyType;
    double moneyA = 0;
    bool offset = false;  // IsBal "T"
};

// A finished document of the partner with money still open.
struct TOpenDoc {
    QString no, date, way, wayName;
    double days = 0, total = 0, settled = 0, open = 0;
};

struct TVoucher {
    QString no, date, voucherNo;
    int cusfacId = 0;
    std::vector<TMoneyLine> in, out;  // receipts (payments), refunds
    std::vector<TAllocLine> docs, returns;
    std::vector<TListedReturn> listed;
};

// Whole units, a half to the even neighbour; noise of the sums of doubles is taken out first.
double RoundHalfEven(double x);

class TDatabase;

// The partner's advance balance in whole units: what it paid ahead, less what the money-in lines
// of the kind's settlements took from an advance, plus what their refund lines gave back.
double PartnerAdvanceBalance(TDatabase& db, int cusfacId, const TSettleKind& kind);

class TSettleRules : public VoucherBrowsing<TSettleKind, TVoucher> {
  public:
    TSettleRules(const CoreContext& ctx, const TSettleKind& kind);

    // The partner whose vouchers are browsed; shows its last voucher (none: an empty one).
    void SetPartner(int cusfacId);
    // The partner's voucher numbers in stored order.
    QStringList Vouchers() const;
    // Shows a stored voucher of the partner; false when there is none of that number.
    bool Load(const QString& no);

    // Header Insert: a number from the numbering rows, today's date, every amount 0. The number
    // is typed by the user when its numbering kind is "4" (NumberTyped()).
    void Insert();
    // The typed number (kind "4") or date of the voucher being inserted or edited; a date that
    // is none is refused.
    void SetNumber(const QString& no);
    void SetDate(const QString& date);
    // A stored voucher holds this number.
    bool NumberTaken(const QString& no) const;
    // Header Edit: refused with the voucher guard once the accounting side has filled VOUCHERNO.
    void Edit();
    // Header Post: the balance rule, then the one write. An abort leaves the voucher as typed;
    // a failed write (EDatabaseError) too, after its rollback. Once stored, false when the
    // voucher could not be read again (told as such; it shows as written). A new voucher whose
    // last write may have been stored (the COMMIT's answer lost) is looked for first: found, it
    // is written again as an edit of the stored one, never stored a second time.
    bool Save();
    // Leaving a voucher (another one shown, refresh, close): an unchanged insert or edit is
    // cancelled, a changed one saved (so the balance rule holds).
    void Leave();
    // Cancels the voucher being typed: nothing was written.
    void Cancel();
    // Deletes the stored voucher shown with everything it moved, in one write.
    void Delete();
    bool Changed() const { return changed_; }

    // Totals of the voucher as typed: money in, money back, allocated to documents, to returns.
    double InTotal() const;
    double OutTotal() const;
    double DocAllocTotal() const;
    double RetAllocTotal() const;
    // The listed returns: all, and those not yet offset (whole numbers).
    double ReturnsTotal() const;
    double ReturnsNotOffset() const;
    double AvailableForDocs() const;
    double AvailableForReturns() const;
    // The partner's remaining advances and deposits, as stored.
    double AdvanceBalance() const;
    double DepositBalance() const;

    // --- money lines (side 0: money in, 1: refunds); index -1 appends.
    void PostMoneyLine(int side, int index, const TMoneyLine& line);
    void DeleteMoneyLine(int side, int index);
    // A deposit (or advance) taken by the money-in lines: the lines naming it go, then each of
    // its money lines comes in as a line of kind "R" ("P") naming it. A refused line leaves the
    // voucher as it was.
    void PickPrepaid(bool deposit, const QString& no);

    // --- returns listed for offset
    // The return typed on a listed row: its source, term and whole amount; false when unknown.
    bool LookUpReturn(const QString& returnNo, TListedReturn& row) const;
    void PostListedReturn(int index, const QString& returnNo);
    void DeleteListedReturn(int index);

    // --- allocation
    // The open documents (returns) of the partner, oldest first; `opening` also lists those
    // settled beyond their total.
    std::vector<TOpenDoc> OpenDocs(bool returns, bool opening = false) const;
    // "指定沖帳" on the selected document or return.
    void AllocateDoc(const QString& docNo);
    void AllocateReturn(const QString& returnNo);
    // "自動沖帳": oldest first while money is left.
    void AutoAllocateDocs();
    void AutoAllocateReturns();
    // "退單沖帳": each listed return not yet offset against its open source document.
    void OffsetReturns();
    // A return allocation edited in its grid (the payable voucher edits both kinds).
    void PostAllocation(bool returns, int index, double amount);
    void DeleteDocAllocation(int index);
    void DeleteReturnAllocation(int index);

  private:
    void beginChange();
    // dated: a slip allocation by the buttons, after which the settlement date follows.
    void postAllocation(bool returns, const QString& no, double amount, bool dated);
    void deleteDocAllocation(int index, bool cascade);
    void deleteReturnAllocation(int index, bool cascade);
    double round0(double x) const { return kind_.receivable ? RoundHalfEven(x) : x; }
    double openAmount(double total, double settled) const;
    double lineTotal(const std::vector<TAllocLine>& lines) const;
    // The voucher saved whole through the document engine, in one write.
    // tried: the number the last try wrote under.
    void write(QString& tried);
    DocumentTables tables() const;
    void markTaken(const TVoucher& v, bool used);
    void writeLines(const QString& no);
    void recountSettled(const QStringList& docs, const QStringList& returns);
    void recalcBalances(int cusfacId);
    TVoucher readStored(const QString& no) const;
    // After a write of a new voucher whose outcome is unknown: found stored as it was written,
    // the voucher on screen becomes an edit of the stored one.
    void adoptIfStored();
    void checkMoneyLine(int side, int index, const TMoneyLine& line) const;

    TVoucher stored_;  // as the store holds the voucher shown (empty for a new one)
    bool changed_ = false;
    bool docsAllocated_ = false;      // a document allocation was made: the settlement date follows
    std::optional<TVoucher> unsure_;  // a new voucher's write that may have been stored
};
