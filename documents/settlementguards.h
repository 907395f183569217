// What a voucher and a settlement forbid a trading document: once the accounting made a voucher
// of it (VOUCHERNO) or payment lines settled part of it (OKMONEY), its amount, partner and number
// belong to them, and it can no longer be deleted; and the settled amount recounted from the
// payment lines.
//
// Invariant: a document with a voucher keeps the total, partner and number the voucher was made
// from; a settled one keeps its partner and number and a total not below what was settled.
#pragma once

#include <QString>
#include <QVariant>

#include "core/corecontext.h"

// A document's total, partner and number: as restored, and as typed since.
struct DocSettledFacts {
    double total = 0;
    QString partnerNo;
    QString docNo;
};

// The refusal of a finish of the document as typed, against the facts from before its restore
// (a total of 0: none known); `docWord` names the document in the texts. Empty: none.
QString SettlementRefusal(const DocSettledFacts& restored, const DocSettledFacts& typed,
                          const QString& voucher, double okMoney, const QString& docWord);

// The refusal of a delete of a document with a voucher or a settled amount; empty: none.
QString SettledDeleteRefusal(const QString& voucher, double okMoney);

class SettlementGuards {
  public:
    // The document's header table and number field ("INDATA", "INNO").
    SettlementGuards(const CoreContext& ctx, QString headerTable, QString noField);

    // The voucher number and settled amount stored for the document: another workstation's
    // voucher may have written them since the document was opened. False when none is stored.
    bool ReadStored(const QString& docNo, QVariant& voucher, QVariant& okMoney) const;
    // OKMONEY := the sum of MONEYA of the settling lines (`settledTable` naming the document in
    // `settledNoField`), in one write; a failure is told.
    void RecountOkMoney(const QString& docNo, const QString& settledTable,
                        const QString& settledNoField) const;

  private:
    const CoreContext& ctx_;
    QString headerTable_, noField_;
};
