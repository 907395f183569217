// The order deposit and advance vouchers on the settlement fixture's installation: their rules for
// all four kinds, and helpers to store a voucher with its lines.
#pragma once

#include <map>

#include "accounts/prepaidrules.h"
#include "settlefixture.h"

// A cash line: money type "M" and the amount, with every other field left at its default.
inline TPrepaidLine PrepaidCash(double amount) {
    TPrepaidLine l;
    l.moneyType = QStringLiteral("M");
    l.moneyA = amount;
    return l;
}

// A cheque line: money type "C" with the amount, and the bank, cheque number and cheque date all
// filled in.
inline TPrepaidLine PrepaidCheque(double amount) {
    TPrepaidLine l;
    l.moneyType = QStringLiteral("C");
    l.moneyA = amount;
    l.bank = QStringLiteral("台銀");
    l.checkNo = QStringLiteral("AB123");
    l.checkDate = QStringLiteral("114/12/01");
    return l;
}

class PrepaidFixture : public SettleFixture {
  protected:
    void SetUp() override {
        SettleFixture::SetUp();
        // One rules object for each of the four kinds, keyed by the address of the kind's shared
        // instance, so rules() finds it only through those same accessors.
        for (const TPrepaidKind* k :
             {&TPrepaidKind::CustomerDeposit(), &TPrepaidKind::VendorDeposit(),
              &TPrepaidKind::CustomerAdvance(), &TPrepaidKind::VendorAdvance()}) {
            auto r = std::make_unique<TPrepaidRules>(ctx_, *k);
            // Receivable kinds take customer 201 and the others vendor 301, the partners
            // SettleFixture inserts.
            r->SetPartner(k->receivable ? 201 : 301);
            prepaid_[k] = std::move(r);
        }
    }
    void TearDown() override {
        // The rules are released before the base fixture tears down.
        prepaid_.clear();
        SettleFixture::TearDown();
    }
    // at() throws std::out_of_range for a kind that is not one of the four instances.
    TPrepaidRules& rules(const TPrepaidKind& k) { return *prepaid_.at(&k); }
    TPrepaidRules& deposit() { return rules(TPrepaidKind::CustomerDeposit()); }
    TPrepaidRules& advance() { return rules(TPrepaidKind::CustomerAdvance()); }

    // A voucher of these lines saved on r; its number.
    QString store(TPrepaidRules& r, const std::vector<TPrepaidLine>& lines) {
        // Each line is posted with -1 in the given order before the save; the number is read after
        // saving.
        r.Insert();
        for (const TPrepaidLine& l : lines) r.PostLine(-1, l);
        r.Save();
        return r.voucher().no;
    }
    double nowMoney(int id) {
        return value("SELECT NOWMONEY FROM CUSFAC WHERE CUSFACID = :C", {{"C", id}});
    }
    double partnerValue(const QString& field, int id) {
        return value(QStringLiteral("SELECT %1 FROM CUSFAC WHERE CUSFACID = :C").arg(field),
                     {{"C", id}});
    }

    std::map<const TPrepaidKind*, std::unique_ptr<TPrepaidRules>> prepaid_;
};
