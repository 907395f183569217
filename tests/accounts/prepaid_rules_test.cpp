// The order deposit and advance vouchers without a window: totals, the partner's open amount and
// advance balance, the guards, cancel and activation, and their pick by the settlement vouchers.
#include <gtest/gtest.h>

#include "core/boundstatement.h"
#include "platform/db/abort.h"
#include "platform/db/databaseerror.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sqlitehandle.h"
#include "prepaidfixture.h"

namespace {

using Prepaid = PrepaidFixture;

TEST_F(Prepaid, DepositLinesMoveTotalsAndTheOpenAmount) {
    const double before = nowMoney(201);
    const QString no = store(deposit(), {PrepaidCheque(600), PrepaidCash(400)});
    EXPECT_EQ(no.size(), 9);
    EXPECT_EQ(value("SELECT MONEYA FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 1000);
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 1000);
    EXPECT_EQ(value("SELECT CUSFACID FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 201);
    EXPECT_EQ(nowMoney(201), before - 1000);

    deposit().Edit();
    TPrepaidLine cash = deposit().voucher().lines[1];
    cash.moneyA = 500;
    deposit().PostLine(1, cash);
    deposit().Save();
    EXPECT_EQ(value("SELECT MONEYA FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 1100);
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 1100);
    EXPECT_EQ(nowMoney(201), before - 1100);

    // Deleting the voucher gives the open amount back.
    deposit().Delete();
    EXPECT_EQ(count("PREGETT"), 0);
    EXPECT_EQ(count("PREGETTS"), 0);
    EXPECT_EQ(nowMoney(201), before);
}

TEST_F(Prepaid, BadLinesAreRefusedWithTheirMessage) {
    struct Case {
        const TPrepaidKind* kind;
        TPrepaidLine line;
        QString message;
    };
    TPrepaidLine noBank = PrepaidCheque(100), noNumber = PrepaidCheque(100),
                 noDate = PrepaidCheque(100);
    noBank.bank.clear();
    noNumber.checkNo.clear();
    noDate.checkDate = QStringLiteral("   /  /  ");
    const std::vector<Case> cases = {
        {&TPrepaidKind::CustomerDeposit(), PrepaidCash(0), "應收訂金單金額不允許為零!!"},
        {&TPrepaidKind::VendorDeposit(), PrepaidCash(0), "應付訂金單金額不允許為零!!"},
        {&TPrepaidKind::CustomerAdvance(), PrepaidCash(0), "預收單金額不允許為零!!"},
        {&TPrepaidKind::VendorAdvance(), PrepaidCash(0), "預付單金額不允許為零!!"},
        {&TPrepaidKind::CustomerDeposit(), noBank, "收款種類為支票,銀行不允許空白!!"},
        {&TPrepaidKind::CustomerDeposit(), noNumber, "收款種類為支票,支票號碼不允許空白!!"},
        {&TPrepaidKind::CustomerDeposit(), noDate, "收款種類為支票,兌現日期不允許空白!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TPrepaidRules& r = rules(*c.kind);
        const double open = nowMoney(r.Partner());
        r.Insert();
        boxes_->Clear();
        EXPECT_THROW(r.PostLine(-1, c.line), EAbort);
        EXPECT_EQ(boxes_->Texts(), QStringList{c.message});
        EXPECT_TRUE(r.voucher().lines.empty());
        EXPECT_EQ(count(c.kind->lines), 0);
        EXPECT_EQ(nowMoney(r.Partner()), open);
        r.Cancel();
    }
    // A negative amount is taken and raises the open amount.
    const double open = nowMoney(201);
    store(deposit(), {PrepaidCash(-50)});
    EXPECT_EQ(nowMoney(201), open + 50);
}

TEST_F(Prepaid, EditingAVoucherOfAnotherDayAsksFirst) {
    const QString no = store(deposit(), {PrepaidCash(100)});
    ctx_.today = [] { return QDate(2025, 11, 6); };
    boxes_->Clear();
    boxes_->Answer(IDCANCEL);
    EXPECT_THROW(deposit().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"這不是今天的應收訂金單，確定要修改嗎？"});
    EXPECT_FALSE(deposit().Editing());
    // Cancel at the delete's question keeps the voucher and its lines.
    boxes_->Answer(IDCANCEL);
    EXPECT_THROW(deposit().Delete(), EAbort);
    EXPECT_EQ(count("PREGETTS"), 1);
    boxes_->Answer(IDOK);
    deposit().Edit();
    EXPECT_TRUE(deposit().Editing());
    deposit().Cancel();
    // The advance asks in its own words.
    store(advance(), {PrepaidCash(100)});
    ctx_.today = [] { return QDate(2025, 11, 7); };
    boxes_->Clear();
    boxes_->Answer(IDCANCEL);
    EXPECT_THROW(advance().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"這不是今天的預收單，確定要修改嗎？"});
}

TEST_F(Prepaid, CancelLeavesHeaderTotalsEqualToTheStoredLines) {
    const double open = nowMoney(201);
    // A new voucher cancelled: its stored lines and their effect go.
    deposit().Insert();
    deposit().PostLine(-1, PrepaidCash(300));
    deposit().PostLine(-1, PrepaidCheque(200));
    EXPECT_EQ(nowMoney(201), open - 500);
    deposit().Cancel();
    EXPECT_EQ(count("PREGETTS"), 0);
    EXPECT_EQ(count("PREGETT"), 0);
    EXPECT_EQ(nowMoney(201), open);

    // An edit cancelled after a line changed: the header follows the stored line.
    const QString no = store(deposit(), {PrepaidCash(300)});
    deposit().Edit();
    TPrepaidLine l = deposit().voucher().lines[0];
    l.moneyA = 450;
    deposit().PostLine(0, l);
    deposit().PostLine(-1, PrepaidCash(50));
    deposit().Cancel();
    EXPECT_EQ(value("SELECT MONEYA FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 500);
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 500);
    EXPECT_EQ(value("SELECT SUM(MONEYA) FROM PREGETTS WHERE PREGETTNO = :N", {{"N", no}}), 500);
    EXPECT_EQ(nowMoney(201), open - 500);
    EXPECT_EQ(deposit().voucher().moneyA, 500);
}

TEST_F(Prepaid, ActivationReadsAfreshOnlyWhileBrowsing) {
    const QString first = store(deposit(), {PrepaidCash(100)});
    // Another workstation's voucher shows after activation while browsing.
    TPrepaidRules other(ctx_, TPrepaidKind::CustomerDeposit());
    other.SetPartner(201);
    store(other, {PrepaidCash(200)});
    deposit().Activate();
    EXPECT_EQ(deposit().Vouchers().size(), 2);
    EXPECT_EQ(deposit().voucher().no, first);
    // A voucher deleted elsewhere gives way to the first one.
    const QString second = other.voucher().no;
    deposit().Load(second);
    other.Delete();
    deposit().Activate();
    EXPECT_EQ(deposit().voucher().no, first);
    EXPECT_EQ(deposit().Vouchers(), QStringList{first});
    // A header edit in progress survives activation.
    deposit().Edit();
    deposit().SetOrder(QStringLiteral("O123"));
    deposit().Activate();
    EXPECT_TRUE(deposit().Editing());
    deposit().Save();
    EXPECT_EQ(scalar("SELECT ORDERNO FROM PREGETT WHERE PREGETTNO = :N", {{"N", first}}).toString(),
              "O123");
}

TEST_F(Prepaid, TheHeadersPartnerMovesAndLinesCarryHeaderFields) {
    // Vendor deposits and advances lower the vendor's open amount by what was paid.
    const double open = nowMoney(301);
    store(rules(TPrepaidKind::VendorDeposit()), {PrepaidCash(70)});
    store(rules(TPrepaidKind::VendorAdvance()), {PrepaidCash(30)});
    EXPECT_EQ(nowMoney(301), open - 100);
    EXPECT_EQ(nowMoney(201), nowMoney(201));
    // Advance lines carry the header's partner and date.
    const QString no = store(advance(), {PrepaidCash(10)});
    EXPECT_EQ(value("SELECT CUSFACID FROM PREGETS WHERE PREGETNO = :N", {{"N", no}}), 201);
    EXPECT_EQ(scalar("SELECT PREGETDATE FROM PREGETS WHERE PREGETNO = :N", {{"N", no}}).toString(),
              advance().voucher().date);
}

TEST_F(Prepaid, AdvanceBalanceIsRecomputedFromAdvancesAndSettlements) {
    struct Case {
        std::vector<double> advances;
        double taken, givenBack, balance;
    };
    const std::vector<Case> cases = {
        {{5000, 3000}, 3000, 0, 5000},
        {{1000}, 0, 1000, 2000},
        {{100.5}, 0, 0, 100},
        {{101.5}, 0, 0, 102},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        exec("DELETE FROM PREGET");
        exec("DELETE FROM PREGETS");
        exec("DELETE FROM GMONEY");
        exec("DELETE FROM GMONEYG");
        exec("DELETE FROM GMONEYP");
        advance().SetPartner(201);
        QStringList nos;
        for (double a : c.advances) nos << store(advance(), {PrepaidCash(a)});
        exec("INSERT INTO GMONEY (GETMONEYNO, CUSFACID) VALUES ('G1', 201)");
        if (c.taken != 0)
            exec(
                "INSERT INTO GMONEYG (GETMONEYNO, MONEYTYPE, MONEYA, PregetNO) VALUES ('G1', 'P', "
                ":A, :N)",
                {{"A", c.taken}, {"N", nos.last()}});
        if (c.givenBack != 0)
            exec(
                "INSERT INTO GMONEYP (GETMONEYNO, MONEYTYPE, MONEYA, PregetNO) VALUES ('G1', 'P', "
                ":A, :N)",
                {{"A", c.givenBack}, {"N", nos.first()}});
        // Any save (here a cancelled edit) of the partner's advance voucher brings it in line.
        advance().Load(nos.first());
        advance().Edit();
        advance().Cancel();
        EXPECT_EQ(partnerValue("GETMONEY", 201), c.balance);
        ++n;
    }
    // The vendor's prepayments: PAYMONEY from PREPAY and the payable settlements.
    TPrepaidRules& prepay = rules(TPrepaidKind::VendorAdvance());
    const QString p1 = store(prepay, {PrepaidCash(900)});
    store(prepay, {PrepaidCash(100)});
    EXPECT_EQ(partnerValue("PAYMONEY", 301), 1000);
    exec("INSERT INTO PMONEY (PAYMONEYNO, CUSFACID) VALUES ('P1', 301)");
    exec(
        "INSERT INTO PMONEYG (PAYMONEYNO, MONEYTYPE, MONEYA, PrepayNO) VALUES ('P1', 'P', 900, "
        ":N)",
        {{"N", p1}});
    prepay.Delete();  // the last one shown: 100
    EXPECT_EQ(partnerValue("PAYMONEY", 301), 0);
}

TEST_F(Prepaid, TypedNumbersAreRequiredAndUnique) {
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'PREGETTNO'");
    deposit().Insert();
    ASSERT_TRUE(deposit().NumberTyped());
    EXPECT_TRUE(deposit().voucher().no.isEmpty());
    boxes_->Clear();
    EXPECT_THROW(deposit().PostLine(-1, PrepaidCash(10)), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!缺少單據編號!"});
    EXPECT_THROW(deposit().Save(), EAbort);
    deposit().SetNumber(QStringLiteral("D0001"));
    deposit().PostLine(-1, PrepaidCash(10));
    deposit().Save();
    deposit().Insert();
    boxes_->Clear();
    EXPECT_THROW(deposit().SetNumber(QStringLiteral("D0001")), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"單號重覆!!此單號已經被使用了!!"});
}

// Every table the vouchers write, and the partners' amounts.
QString everything(TDatabase& db) {
    QString all;
    for (const char* table :
         {"PREGETT", "PREGETTS", "PREPAYT", "PREPAYTS", "PREGET", "PREGETS", "PREPAY", "PREPAYS"}) {
        auto q = OpenBound(db, QStringLiteral("SELECT * FROM ") + table);
        all += QString::fromLatin1(table) + '\n';
        for (q->First(); !q->Eof(); q->Next()) {
            for (int i = 0; i < q->FieldCount(); ++i) all += q->Fields()[i]->AsString() + '|';
            all += '\n';
        }
    }
    auto p = OpenBound(db, "SELECT CUSFACID, NOWMONEY, GETMONEY, PAYMONEY FROM CUSFAC ORDER BY 1");
    for (p->First(); !p->Eof(); p->Next())
        for (int i = 0; i < p->FieldCount(); ++i) all += p->Fields()[i]->AsString() + '|';
    return all;
}

TEST_F(Prepaid, AFailureAtAnyStatementLeavesNothingHalfWritten) {
    for (const TPrepaidKind* k :
         {&TPrepaidKind::CustomerDeposit(), &TPrepaidKind::VendorDeposit(),
          &TPrepaidKind::CustomerAdvance(), &TPrepaidKind::VendorAdvance()}) {
        SCOPED_TRACE(k->formName.toStdString());
        TPrepaidRules& r = rules(*k);
        const QString before = everything(*db_);
        r.Insert();
        int at = 1;
        for (; failingAt(at, [&] { r.PostLine(-1, PrepaidCheque(100)); }); ++at) {
            ASSERT_EQ(everything(*db_), before);
            ASSERT_TRUE(r.voucher().lines.empty());
        }
        EXPECT_GT(at, 1);
        const QString typed = everything(*db_);
        for (at = 1; failingAt(at, [&] { r.Save(); }); ++at) {
            ASSERT_EQ(everything(*db_), typed);
            ASSERT_EQ(r.state(), TPrepaidRules::State::Inserting);
        }
        EXPECT_FALSE(r.Editing());
        const QString saved = everything(*db_);
        for (at = 1; failingAt(at, [&] { r.Delete(); }); ++at) ASSERT_EQ(everything(*db_), saved);
        EXPECT_EQ(everything(*db_), before);
        EXPECT_FALSE(db_->InTransaction());
    }
}

// What a user waits for (listing, typing lines, saving, cancelling, deleting, the balance) reads
// the voucher's and the partner's own rows, never a whole grown table.
TEST_F(Prepaid, NoStatementScansAGrownTable) {
    std::map<QString, QStringList> plans;
    zelvar::db::SetStatementHookForTesting(
        [&](const QString& sql, const QStringList& plan) { plans[sql] = plan; });
    for (auto& [kind, r] : prepaid_) {
        r->SetPartner(r->Partner());
        r->Insert();
        r->PostLine(-1, PrepaidCash(100));
        r->PostLine(0, PrepaidCash(150));
        r->Save();
        r->Edit();
        r->PostLine(-1, PrepaidCash(5));
        r->DeleteLine(0);
        r->Cancel();
        r->Activate();
        r->Delete();
    }
    const QString d = store(deposit(), {PrepaidCash(500)});
    receivable_->Insert();
    receivable_->PickPrepaid(true, d);
    zelvar::db::SetStatementHookForTesting({});
    // The code tables may be read whole; "SCAN CONSTANT ROW" reads no table.
    const QStringList scans =
        grownScans(plans, {"SYSTEMS", "PAPERKEY", "PAYWAYS", "PAYWAYS1", "PAYWAYS2",
                           "SQLITE_MASTER", "SQLITE_SCHEMA", "PRAGMA_TABLE_INFO", "CONSTANT"});
    EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
    EXPECT_GT(plans.size(), 20u);
}

// --- picked by the settlement vouchers

TEST_F(Prepaid, ADepositPickedBySettlementIsHeldUntilGivenBack) {
    const QString d = store(deposit(), {PrepaidCash(500)});
    receivable_->Insert();
    receivable_->PickPrepaid(true, d);
    ASSERT_EQ(receivable_->voucher().in.size(), 1u);
    EXPECT_EQ(receivable_->voucher().in[0].moneyType, "R");
    EXPECT_EQ(receivable_->voucher().in[0].moneyA, 500);
    EXPECT_EQ(receivable_->voucher().in[0].depositNo, d);
    // Picking it again replaces the line instead of adding one.
    receivable_->PickPrepaid(true, d);
    EXPECT_EQ(receivable_->voucher().in.size(), 1u);
    receivable_->AutoAllocateDocs();
    receivable_->Save();
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", d}}), 0);

    deposit().Load(d);
    boxes_->Clear();
    EXPECT_THROW(deposit().Edit(), EAbort);
    EXPECT_THROW(deposit().Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts(), (QStringList{"此應收訂金單已沖帳過，不允許修改！！",
                                            "此應收訂金單已沖帳過，不允許修改！！"}));
    EXPECT_EQ(count("PREGETTS"), 1);

    receivable_->Edit();
    receivable_->DeleteMoneyLine(0, 0);
    while (!receivable_->voucher().docs.empty()) receivable_->DeleteDocAllocation(0);
    receivable_->Save();
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", d}}), 500);
    deposit().Load(d);
    deposit().Edit();
    EXPECT_TRUE(deposit().Editing());
}

TEST_F(Prepaid, APickWhoseLinesDifferFromTheWholeIsRefused) {
    const QString d = store(deposit(), {PrepaidCash(300), PrepaidCash(200)});
    receivable_->Insert();
    receivable_->PostMoneyLine(0, -1, cash(50));
    boxes_->Clear();
    EXPECT_THROW(receivable_->PickPrepaid(true, d), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!此筆金額與訂金單金額不符!"});
    // The voucher is as it was.
    ASSERT_EQ(receivable_->voucher().in.size(), 1u);
    EXPECT_EQ(receivable_->voucher().in[0].moneyA, 50);
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", d}}), 500);
}

TEST_F(Prepaid, AnAdvancePickedByThePayableVoucherLowersTheBalance) {
    TPrepaidRules& prepay = rules(TPrepaidKind::VendorAdvance());
    const QString a = store(prepay, {PrepaidCash(100.4)});
    payable_->Insert();
    payable_->PickPrepaid(false, a);
    ASSERT_EQ(payable_->voucher().in.size(), 1u);
    EXPECT_EQ(payable_->voucher().in[0].moneyType, "P");
    payable_->AllocateDoc(QStringLiteral("I1"));
    payable_->Save();
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREPAY WHERE PREPAYNO = :N", {{"N", a}}), 0);
    EXPECT_EQ(partnerValue("PAYMONEY", 301), 0);
}

}  // namespace
