// The statements a settlement voucher runs while a user waits (opening a partner, typing money
// lines, offsetting, settling oldest first, saving, editing, deleting) read no more rows than
// the partner's own: no full scan of a table that grows with the shop's data. And the per-report
// settings the prints rely on are shipped.
#include <gtest/gtest.h>

#include <map>

#include "platform/db/sqlite/sqlitehandle.h"
#include "settlefixture.h"

namespace {

using SettlePlans = SettleFixture;

TEST_F(SettlePlans, NoStatementOfAVoucherScansAGrownTable) {
    exec(
        "INSERT INTO PREGETT (PREGETTNO, PREGETDATE, CUSFACID, MONEYA, FREEMONEY) VALUES "
        "('D1', '114/10/01', 201, 100, 100)");
    std::map<QString, QStringList> plans;
    zelvar::db::SetStatementHookForTesting(
        [&](const QString& sql, const QStringList& plan) { plans[sql] = plan; });
    for (TSettleRules* r : {receivable_.get(), payable_.get()}) {
        r->SetPartner(r->Partner());
        r->Insert();
        TMoneyLine deposit = cash(100);
        deposit.depositNo = "D1";
        if (r == receivable_.get()) {
            r->PostMoneyLine(0, -1, deposit);
            r->PostListedReturn(-1, "R1");
        } else {
            r->PostListedReturn(-1, "IB1");
        }
        r->PostMoneyLine(0, -1, cash(500));
        r->OffsetReturns();
        r->AutoAllocateDocs();
        r->AutoAllocateReturns();
        r->Save();
        r->Edit();
        r->DeleteMoneyLine(0, 0);
        r->Cancel();
        r->DepositBalance();
        r->AdvanceBalance();
        r->Delete();
    }
    zelvar::db::SetStatementHookForTesting({});
    // The one-row and code tables may be read whole.
    const QStringList scans =
        grownScans(plans, {"SYSTEMS", "PAPERKEY", "PAYWAYS", "PAYWAYS1", "PAYWAYS2",
                           "SQLITE_MASTER", "SQLITE_SCHEMA", "PRAGMA_TABLE_INFO"});
    EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
    EXPECT_GT(plans.size(), 20u);
}

TEST_F(SettlePlans, ThePrintSettingsAreShipped) {
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM REPORTSET WHERE RPTNO IN ('C2', 'C6', 'G4')").toInt(),
              7);
    EXPECT_EQ(scalar("SELECT SETNM FROM REPORTSET WHERE RPTNO = 'C6' AND SQ = 1").toString(), "C6");
    EXPECT_TRUE(scalar("SELECT SETNM FROM REPORTSET WHERE RPTNO = 'G4' AND SQ = 2")
                    .toString()
                    .endsWith(QStringLiteral("客戶：")));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM REPORTSET WHERE RPTNO IN ('C3', 'C7', 'C8')").toInt(),
              0);
}

}  // namespace
