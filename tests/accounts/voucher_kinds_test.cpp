// Both settlement vouchers through the document engine's write: a save and the delete of what it
// saved leave the database as it was, and a write failing at any statement of a save or a delete
// leaves nothing of it, with the voucher still as typed. A kind joins by its traits.
#include <gtest/gtest.h>

#include "platform/db/databaseerror.h"
#include "platform/db/sqlite/sqlitehandle.h"
#include "settlefixture.h"

namespace {

// A typical voucher: money in, a listed return offset against its source, the rest settled
// oldest first, a refund settled against a return, and a deposit taken.
struct ReceivableVoucher {
    static const TSettleKind& Kind() { return TSettleKind::Receivable(); }
    static constexpr int kPartner = 201;
    static void Seed(const std::function<int(const QString&)>& exec) {
        exec(
            "INSERT INTO PREGETT (PREGETTNO, PREGETDATE, CUSFACID, MONEYA, FREEMONEY) VALUES "
            "('D1', '114/10/01', 201, 150, 150)");
        exec(
            "INSERT INTO OUTDATB (OUTBNO, OUTNO, OUTBDATE, CUSFACID, CUSFACNO, PAYWAY, PAYDAY, "
            "TAX, MONEYA, DISCOUNT, TMONEY, OKMONEY, FINISH) VALUES ('R3', 'S3', "
            "'114/10/22', 201, 'C001', 'C', 0, 0, 30, 0, 30, 0, 'Y')");
    }
    static void Type(TSettleRules& r) {
        r.PostMoneyLine(0, -1, CashLine(700));
        TMoneyLine deposit = CashLine(150);
        deposit.moneyType = "R";
        deposit.depositNo = "D1";
        r.PostMoneyLine(0, -1, deposit);
        r.PostMoneyLine(1, -1, CashLine(30));
        r.AutoAllocateReturns();
        r.PostListedReturn(-1, "R1");
        r.OffsetReturns();
        r.AutoAllocateDocs();
    }
};

struct PayableVoucher {
    static const TSettleKind& Kind() { return TSettleKind::Payable(); }
    static constexpr int kPartner = 301;
    static void Seed(const std::function<int(const QString&)>& exec) {
        exec(
            "INSERT INTO PREPAYT (PREPAYTNO, PREPAYDATE, CUSFACID, MONEYA, FREEMONEY) VALUES "
            "('D1', '114/10/01', 301, 80, 80)");
    }
    static void Type(TSettleRules& r) {
        r.PostMoneyLine(0, -1, CashLine(500.3));
        TMoneyLine deposit = CashLine(80);
        deposit.moneyType = "R";
        deposit.depositNo = "D1";
        r.PostMoneyLine(0, -1, deposit);
        r.PostListedReturn(-1, "IB1");
        r.OffsetReturns();
        r.AutoAllocateDocs();
    }
};

template <class Voucher>
class VoucherKinds : public SettleFixture {
  protected:
    void SetUp() override {
        SettleFixture::SetUp();
        Voucher::Seed([this](const QString& sql) { return this->exec(sql); });
        RecalcCusAmount(ctx_, 201);
        rules_ = std::make_unique<TSettleRules>(ctx_, Voucher::Kind());
        rules_->SetPartner(Voucher::kPartner);
    }
    void TearDown() override {
        zelvar::db::SetWriteFaultForTesting({});
        rules_.reset();
        SettleFixture::TearDown();
    }
    // The vouchers, what they settle and the partners' balances. The last settlement date is
    // left out: a save sets it, a delete leaves it (it tells the latest settlement).
    QString everything() {
        QString all;
        for (const char* table :
             {"GMONEY",  "GMONEYG", "GMONEYP", "GMONEYO",  "GMONEYOB", "GMONEYB", "PMONEY",
              "PMONEYG", "PMONEYP", "PMONEYI", "PMONEYIB", "PMONEYB",  "OUTDATA", "OUTDATB",
              "INDATA",  "INDATAB", "PREGETT", "PREPAYT",  "PREGET",   "PREPAY"})
            all += QString::fromLatin1(table) + '\n' +
                   rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        all += rows("SELECT CUSFACID, AMOUNT, NOWMONEY, GETMONEY, PAYMONEY FROM CUSFAC ORDER BY 1");
        return all;
    }
    void typed() {
        rules_->Insert();
        Voucher::Type(*rules_);
    }
    std::unique_ptr<TSettleRules> rules_;
};

using VoucherKindTypes = ::testing::Types<ReceivableVoucher, PayableVoucher>;
TYPED_TEST_SUITE(VoucherKinds, VoucherKindTypes);

TYPED_TEST(VoucherKinds, SaveThenDeleteLeavesTheDatabaseAsBefore) {
    const QString before = this->everything();
    this->typed();
    EXPECT_EQ(this->everything(), before);  // typing writes nothing
    this->rules_->Save();
    const QString saved = this->everything();
    EXPECT_NE(saved, before);
    EXPECT_EQ(this->scalar("SELECT COUNT(*) FROM PREGETT WHERE FREEMONEY = 0").toInt() +
                  this->scalar("SELECT COUNT(*) FROM PREPAYT WHERE FREEMONEY = 0").toInt(),
              1);
    // Edited and saved unchanged, it writes the same again.
    this->rules_->Edit();
    this->rules_->DeleteMoneyLine(0, 0);
    this->rules_->Cancel();
    this->rules_->Edit();
    this->rules_->SetDate(this->rules_->voucher().date);
    this->rules_->Save();
    EXPECT_EQ(this->everything(), saved);
    this->rules_->Delete();
    EXPECT_EQ(this->everything(), before);
    EXPECT_FALSE(this->db_->InTransaction());
}

TYPED_TEST(VoucherKinds, AFailureAtAnyStatementLeavesTheDatabaseAsBefore) {
    const QString before = this->everything();
    this->typed();
    int at = 1;
    for (; this->failingAt(at, [this] { this->rules_->Save(); }); ++at) {
        SCOPED_TRACE(at);
        EXPECT_FALSE(this->db_->InTransaction());
        EXPECT_EQ(this->rules_->state(), TSettleRules::State::Inserting);
        ASSERT_EQ(this->everything(), before);
    }
    EXPECT_GT(at, 10);
    EXPECT_EQ(this->rules_->state(), TSettleRules::State::Browsing);
    const QString saved = this->everything();
    this->rules_->Edit();
    this->rules_->DeleteMoneyLine(0, 0);
    this->rules_->AutoAllocateDocs();
    this->rules_->Cancel();
    for (at = 1; this->failingAt(at, [this] { this->rules_->Delete(); }); ++at) {
        SCOPED_TRACE(at);
        ASSERT_EQ(this->everything(), saved);
    }
    EXPECT_EQ(this->everything(), before);
}

}  // namespace
