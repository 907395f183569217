// The partner of a trading document and its terms: the header fields the partner's row fills
// (name and terms, ids, the payment term), their save checks, the credit question, and the
// trading terms written back to the partner.
//
// Invariant: the partner's row fills only what the header lacks, except for a partner chosen in
// the picker, whose values replace the header's; the partner's row itself changes only through
// the trading terms, in one write.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/corecontext.h"
#include "documents/docnames.h"
#include "platform/db/dataset/table.h"

class PartnerTerms {
  public:
    PartnerTerms(const CoreContext& ctx, TTable& header, const TDocNames& names);

    // The id of the partner with that number; null when there is none.
    QVariant IdOf(const QString& cusfacNo) const;
    // The header's partner from its row: CUSFACID, and the terms, ids and payment term where the
    // header lacks them; with overwrite the number and terms always, ids and payment term where
    // the partner has them.
    void Apply(const QVariant& cusfacId, bool overwrite);
    // The header's terms (where not empty), ids and payment term (where the way is not empty)
    // written to the header's own partner, then names.texts.tradingTermsDone told.
    void WriteBack();

    // Save checks. A missing payment term is told and `focusPayWay` (when set) runs first.
    void CheckPayWay(const std::function<void()>& focusPayWay) const;
    // Way "A" or "M" wants at least one day.
    void CheckPayDays() const;
    // The id of the header's partner number; refuses an unknown number. Where the kind asks the
    // credit question, the partner's balance comes in the same read, for the credit question of
    // the same save checks.
    QVariant CheckExists() const;
    // Refuses a partner number without the document's letter.
    void CheckLetter() const;
    // The credit question (names.texts.creditQuestion) on the partner's balance after this
    // document; `savedTotal` is the edited document's total still in the balance.
    void CreditCheck(double savedTotal) const;
    // A round of save checks begins: a balance read before it is not used.
    void ForgetBalance() const { balance_.reset(); }

  private:
    QString partnerNo() const;
    // A field the kind's header lacks reads empty (0).
    QString headerString(const QString& field) const;
    double headerFloat(const QString& field) const;

    const CoreContext& ctx_;
    TTable& header_;
    const TDocNames& names_;
    // The balance CheckExists read with the id, kept until the credit question uses it.
    struct Balance {
        QString partnerNo;
        double now = 0;
        double max = 0;
    };
    mutable std::optional<Balance> balance_;
};
