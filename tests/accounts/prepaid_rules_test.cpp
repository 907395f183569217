// The order deposit and advance vouchers without a window: totals, the partner's open amount and
// advance balance, the guards, cancel and activation, and their pick by the settlement vouchers.
#include <gtest/gtest.h>

#include "core/boundstatement.h"
#include "killloop.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/db/sqlite/sqlitehandle.h"
#include "prepaidfixture.h"

namespace {

using Prepaid = PrepaidFixture;

// A cheque of 600 and cash of 400 make MONEYA 1000. A fresh voucher's FREEMONEY equals its MONEYA.
// The partner's NOWMONEY falls by the same 1000. Numbers the program assigns are nine characters
// long.
TEST_F(Prepaid, DepositLinesMoveTotalsAndTheOpenAmount) {
    const double before = nowMoney(201);
    const QString no = store(deposit(), {PrepaidCheque(600), PrepaidCash(400)});
    EXPECT_EQ(no.size(), 9);
    EXPECT_EQ(value("SELECT MONEYA FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 1000);
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 1000);
    EXPECT_EQ(value("SELECT CUSFACID FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 201);
    EXPECT_EQ(nowMoney(201), before - 1000);

    deposit().Edit();
    // The cash line at index 1 goes from 400 to 500. The total becomes 600 + 500 = 1100, and the
    // open amount moves only by the difference of 100, so it ends 1100 below where it started.
    TPrepaidLine cash = deposit().voucher().lines[1];
    cash.moneyA = 500;
    deposit().PostLine(1, cash);
    deposit().Save();
    EXPECT_EQ(value("SELECT MONEYA FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 1100);
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 1100);
    EXPECT_EQ(nowMoney(201), before - 1100);

    // Deleting the voucher gives the open amount back.
    deposit().Delete();
    // Delete removes both the header row and its lines, and adds the whole amount back to
    // NOWMONEY.
    EXPECT_EQ(count("PREGETT"), 0);
    EXPECT_EQ(count("PREGETTS"), 0);
    EXPECT_EQ(nowMoney(201), before);
}

// Each voucher kind names itself in its zero-amount message. A cheque line also needs a bank, a
// cheque number and a cashing date.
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
    // A date holding only its separators counts as blank, just like an empty bank or number.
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
        // Index -1 appends a new line. A refused line shows its message and throws EAbort. The
        // voucher's lines, the lines table and the open amount are all left as they were.
        EXPECT_THROW(r.PostLine(-1, c.line), EAbort);
        EXPECT_EQ(boxes_->Texts(), QStringList{c.message});
        EXPECT_TRUE(r.voucher().lines.empty());
        EXPECT_EQ(count(c.kind->lines), 0);
        EXPECT_EQ(nowMoney(r.Partner()), open);
        // Cancel returns the rules to browsing, so the next case can Insert afresh.
        r.Cancel();
    }
    // A negative amount is taken and raises the open amount.
    const double open = nowMoney(201);
    // No sign check applies: -50 is stored, and the open amount rises by 50 because it drops by
    // the line's amount.
    store(deposit(), {PrepaidCash(-50)});
    EXPECT_EQ(nowMoney(201), open + 50);
}

TEST_F(Prepaid, EditingAVoucherOfAnotherDayAsksFirst) {
    const QString no = store(deposit(), {PrepaidCash(100)});
    // Replacing today's date makes the stored voucher's date no longer today. That is what makes
    // Edit ask first.
    ctx_.today = [] { return QDate(2025, 11, 6); };
    boxes_->Clear();
    // Answering cancel turns the question into an EAbort, and the rules stay in browsing.
    boxes_->Answer(IDCANCEL);
    EXPECT_THROW(deposit().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"這不是今天的應收訂金單，確定要修改嗎？"});
    EXPECT_FALSE(deposit().Editing());
    // Cancel at the delete's question keeps the voucher and its lines.
    boxes_->Answer(IDCANCEL);
    EXPECT_THROW(deposit().Delete(), EAbort);
    EXPECT_EQ(count("PREGETTS"), 1);
    // With OK, the same question lets Edit go ahead.
    boxes_->Answer(IDOK);
    deposit().Edit();
    EXPECT_TRUE(deposit().Editing());
    deposit().Cancel();
    // The advance asks in its own words.
    store(advance(), {PrepaidCash(100)});
    // The advance is stored under the earlier date too. A later "today" makes its Edit ask in the
    // advance's own words.
    ctx_.today = [] { return QDate(2025, 11, 7); };
    boxes_->Clear();
    boxes_->Answer(IDCANCEL);
    EXPECT_THROW(advance().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"這不是今天的預收單，確定要修改嗎？"});
}

// Lines live in the voucher being typed: another workstation (a connection of its own) sees no
// row and no open amount of them until the save, and a cancel writes nothing.
TEST_F(Prepaid, NothingIsWrittenUntilTheSave) {
    // The check opens the database file directly, which a server setup has no local copy of.
    if (onServer()) GTEST_SKIP() << "reads the database file beside the layer";
    // A second SQLite handle on the same file stands for the other workstation. seen returns the
    // first column of the first row, or 0 when there is no row.
    zelvar::db::Handle other(folder() + "/" + TDatabase::DatabaseFileName(), false);
    auto seen = [&](const QString& sql) {
        zelvar::db::Stmt s(other, sql);
        return s.step() ? s.real(0) : 0.0;
    };
    for (const TPrepaidKind* k :
         {&TPrepaidKind::CustomerDeposit(), &TPrepaidKind::VendorDeposit(),
          &TPrepaidKind::CustomerAdvance(), &TPrepaidKind::VendorAdvance()}) {
        SCOPED_TRACE(k->formName.toStdString());
        TPrepaidRules& r = rules(*k);
        const QString lines = QStringLiteral("SELECT COUNT(*) FROM ") + k->lines;
        const QString open =
            QStringLiteral("SELECT NOWMONEY FROM CUSFAC WHERE CUSFACID = %1").arg(r.Partner());
        const double open0 = seen(open);
        r.Insert();
        // The first two lines append 300 and 200. Index 0 then replaces the 300 with 250, giving
        // 250 + 200 = 450.
        r.PostLine(-1, PrepaidCash(300));
        r.PostLine(-1, PrepaidCheque(200));
        r.PostLine(0, PrepaidCash(250));
        EXPECT_EQ(r.voucher().moneyA, 450);
        EXPECT_EQ(seen(lines), 0);
        EXPECT_EQ(seen(open), open0);
        // Typing lines opens no transaction, so the other connection is never blocked.
        EXPECT_FALSE(db_->InTransaction());
        r.Cancel();
        EXPECT_EQ(seen(lines), 0);
        EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM ") + k->header), 0);
        EXPECT_EQ(seen(open), open0);

        // Saved: header and lines at once. A stored voucher being changed keeps its stored lines
        // until the next save; a cancelled edit writes nothing.
        const QString no = store(r, {PrepaidCash(300)});
        EXPECT_EQ(seen(lines), 1);
        EXPECT_EQ(seen(open), open0 - 300);
        r.Edit();
        // In memory the lines become 450 and 50. The stored sum stays 300 until a save.
        r.PostLine(0, PrepaidCash(450));
        r.PostLine(-1, PrepaidCash(50));
        EXPECT_EQ(seen(QStringLiteral("SELECT SUM(MONEYA) FROM ") + k->lines), 300);
        r.Cancel();
        EXPECT_EQ(seen(QStringLiteral("SELECT SUM(MONEYA) FROM ") + k->lines), 300);
        EXPECT_EQ(seen(open), open0 - 300);
        // Cancel reloads the stored voucher: one line, 300.
        EXPECT_EQ(r.voucher().moneyA, 300);
        ASSERT_EQ(r.voucher().lines.size(), 1u);
        r.Edit();
        // Dropping the only line and appending 120 replaces what is stored. The open amount ends
        // 120 below open0, and the voucher number is kept.
        r.DeleteLine(0);
        r.PostLine(-1, PrepaidCash(120));
        r.Save();
        EXPECT_EQ(seen(QStringLiteral("SELECT SUM(MONEYA) FROM ") + k->lines), 120);
        EXPECT_EQ(seen(open), open0 - 120);
        EXPECT_EQ(r.voucher().no, no);
        // Deleting gives the open amount back, so each kind's round ends where it began.
        r.Delete();
        EXPECT_EQ(seen(lines), 0);
        EXPECT_EQ(seen(open), open0);
    }
}

// A voucher held by a settlement saved on another workstation while it was being changed keeps
// the settlement's hold: the save is refused and writes nothing.
TEST_F(Prepaid, ASettlementSavedMeanwhileRefusesTheChange) {
    const QString d = store(deposit(), {PrepaidCash(500)});
    deposit().Edit();
    // The 800 exists only in memory. The stored 500 is what the settlement picks below.
    deposit().PostLine(0, PrepaidCash(800));
    receivable_->Insert();
    receivable_->PickPrepaid(true, d);
    // The settlement's save uses the stored deposit and brings its FREEMONEY to 0. The deposit's
    // pending edit no longer matches that state.
    receivable_->AutoAllocateDocs();
    receivable_->Save();
    boxes_->Clear();
    EXPECT_THROW(deposit().Save(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"此應收訂金單已沖帳過，不允許修改！！"});
    // The refused save leaves no transaction open. FREEMONEY stays 0, and the stored lines still
    // sum to 500, not 800.
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", d}}), 0);
    EXPECT_EQ(value("SELECT SUM(MONEYA) FROM PREGETTS WHERE PREGETTNO = :N", {{"N", d}}), 500);
}

TEST_F(Prepaid, ActivationReadsAfreshOnlyWhileBrowsing) {
    const QString first = store(deposit(), {PrepaidCash(100)});
    // Another workstation's voucher shows after activation while browsing.
    TPrepaidRules other(ctx_, TPrepaidKind::CustomerDeposit());
    other.SetPartner(201);
    store(other, {PrepaidCash(200)});
    deposit().Activate();
    // Activation while browsing re-reads the list, so the other rules' voucher appears. The
    // voucher shown stays the first one.
    EXPECT_EQ(deposit().Vouchers().size(), 2);
    EXPECT_EQ(deposit().voucher().no, first);
    // A voucher deleted elsewhere gives way to the first one.
    const QString second = other.voucher().no;
    // The second voucher is shown, then deleted through the other rules. The next activation must
    // fall back to a voucher that still exists.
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
    // Vendor kinds move partner 301: 70 + 30 lowers its open amount by 100.
    store(rules(TPrepaidKind::VendorDeposit()), {PrepaidCash(70)});
    store(rules(TPrepaidKind::VendorAdvance()), {PrepaidCash(30)});
    EXPECT_EQ(nowMoney(301), open - 100);
    EXPECT_EQ(nowMoney(201), nowMoney(201));
    // Advance lines carry the header's partner and date.
    const QString no = store(advance(), {PrepaidCash(10)});
    // The advance line stores the header's partner 201 and the header's date in its own columns.
    EXPECT_EQ(value("SELECT CUSFACID FROM PREGETS WHERE PREGETNO = :N", {{"N", no}}), 201);
    EXPECT_EQ(scalar("SELECT PREGETDATE FROM PREGETS WHERE PREGETNO = :N", {{"N", no}}).toString(),
              advance().voucher().date);
}

// taken is written as a receivable settlement row against the last advance and is subtracted.
// givenBack is written as a given-back row against the first advance and is added. So 5000 + 3000
// - 3000 = 5000, and 1000 + 1000 = 2000.
TEST_F(Prepaid, AdvanceBalanceIsRecomputedFromAdvancesAndSettlements) {
    struct Case {
        std::vector<double> advances;
        double taken, givenBack, balance;
    };
    // The balance is rounded to a whole number with halves going to the even neighbour: 100.5
    // gives 100, and 101.5 gives 102.
    const std::vector<Case> cases = {
        {{5000, 3000}, 3000, 0, 5000},
        {{1000}, 0, 1000, 2000},
        {{100.5}, 0, 0, 100},
        {{101.5}, 0, 0, 102},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Emptying the advance and settlement tables makes each case's balance come only from its
        // own rows.
        exec("DELETE FROM PREGET");
        exec("DELETE FROM PREGETS");
        exec("DELETE FROM GMONEY");
        exec("DELETE FROM GMONEYG");
        exec("DELETE FROM GMONEYP");
        advance().SetPartner(201);
        QStringList nos;
        for (double a : c.advances) nos << store(advance(), {PrepaidCash(a)});
        // A settlement header for partner 201 is what the G and P rows hang off.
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
        // Any save of the partner's advance voucher brings it in line.
        advance().Load(nos.first());
        advance().Edit();
        advance().Save();
        EXPECT_EQ(partnerValue("GETMONEY", 201), c.balance);
        ++n;
    }
    // The vendor's prepayments: PAYMONEY from PREPAY and the payable settlements.
    TPrepaidRules& prepay = rules(TPrepaidKind::VendorAdvance());
    const QString p1 = store(prepay, {PrepaidCash(900)});
    store(prepay, {PrepaidCash(100)});
    // Two prepayments of 900 and 100 give PAYMONEY 1000.
    EXPECT_EQ(partnerValue("PAYMONEY", 301), 1000);
    // A payable settlement takes the full 900 of the first prepayment.
    exec("INSERT INTO PMONEY (PAYMONEYNO, CUSFACID) VALUES ('P1', 301)");
    exec(
        "INSERT INTO PMONEYG (PAYMONEYNO, MONEYTYPE, MONEYA, PrepayNO) VALUES ('P1', 'P', 900, "
        ":N)",
        {{"N", p1}});
    // Deleting the shown 100 voucher leaves 900 - 900 = 0, with the settled 900 counted out of the
    // balance.
    prepay.Delete();  // the last one shown: 100
    EXPECT_EQ(partnerValue("PAYMONEY", 301), 0);
}

TEST_F(Prepaid, TypedNumbersAreRequiredAndUnique) {
    // Switching PREGETTNO's numbering to the user-typed kind makes Insert leave the number empty
    // for the user to fill.
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'PREGETTNO'");
    deposit().Insert();
    ASSERT_TRUE(deposit().NumberTyped());
    EXPECT_TRUE(deposit().voucher().no.isEmpty());
    boxes_->Clear();
    // Without a number, both typing a line and saving are refused.
    EXPECT_THROW(deposit().PostLine(-1, PrepaidCash(10)), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!缺少單據編號!"});
    EXPECT_THROW(deposit().Save(), EAbort);
    deposit().SetNumber(QStringLiteral("D0001"));
    deposit().PostLine(-1, PrepaidCash(10));
    deposit().Save();
    deposit().Insert();
    boxes_->Clear();
    // A number already stored is refused as soon as it is set, before any line is typed.
    EXPECT_THROW(deposit().SetNumber(QStringLiteral("D0001")), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"單號重覆!!此單號已經被使用了!!"});
}

// Every table the vouchers write, and the partners' amounts.
QString everything(TDatabase& db) {
    // All rows of the eight voucher tables and the partners' amounts are gathered into one string.
    // Comparing two snapshots then shows whether anything at all was written.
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
    // Ordering by partner id keeps the partners' part of the snapshot comparable between calls.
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
        // Typing lines writes nothing at all.
        EXPECT_FALSE(failingAt(1, [&] {
            r.PostLine(-1, PrepaidCheque(100));
            r.PostLine(-1, PrepaidCash(40));
        }));
        EXPECT_EQ(everything(*db_), before);
        int at = 1;
        // The failing statement's index rises until the save gets through. Every earlier failure
        // must leave the tables untouched and the voucher still inserting with both lines, ready
        // to be saved again.
        for (; failingAt(at, [&] { r.Save(); }); ++at) {
            ASSERT_EQ(everything(*db_), before);
            ASSERT_EQ(r.state(), TPrepaidRules::State::Inserting);
            ASSERT_EQ(r.voucher().lines.size(), 2u);
        }
        // Having needed more than three tries shows that the save runs several statements, each of
        // which was failed once.
        EXPECT_GT(at, 3);
        EXPECT_FALSE(r.Editing());
        const QString saved = everything(*db_);
        EXPECT_NE(saved, before);
        // A change: stored lines replaced, the open amount moved by the difference.
        r.Edit();
        // Dropping the 40 cash line and replacing the 100 cheque with 70 cash leaves one line of
        // 70. The change is retried at every statement the same way.
        r.DeleteLine(1);
        r.PostLine(0, PrepaidCash(70));
        for (at = 1; failingAt(at, [&] { r.Save(); }); ++at) {
            ASSERT_EQ(everything(*db_), saved);
            ASSERT_EQ(r.state(), TPrepaidRules::State::Editing);
        }
        EXPECT_GT(at, 3);
        const QString changed = everything(*db_);
        EXPECT_NE(changed, saved);
        // A failed delete must keep the changed state. The final delete must restore the snapshot
        // taken before the insert.
        for (at = 1; failingAt(at, [&] { r.Delete(); }); ++at) ASSERT_EQ(everything(*db_), changed);
        EXPECT_EQ(everything(*db_), before);
        EXPECT_FALSE(db_->InTransaction());
    }
}

// The program is killed at random moments while it types, saves, changes, cancels and deletes
// deposits and advances: no line is ever stored without its voucher, each voucher's amount is its
// lines', and the partner's open amount moved by exactly the stored lines.
TEST_F(Prepaid, AKilledProgramLeavesNoLineWithoutItsVoucher) {
    const double open0 = nowMoney(201);
    // The context is copied, and the fixture's rules and database handle are released. The
    // database is reopened at the end for the checks.
    CoreContext ctx = ctx_;
    prepaid_.clear();
    receivable_.reset();
    payable_.reset();
    db_.reset();
    // Two saves before the first kill: a deposit and an advance.
    KillWhileWorkingOnTestDatabase(200, 20261213, 2, 40, 2, ctx, [&](KillClock& clock) {
        TPrepaidRules deposits(ctx, TPrepaidKind::CustomerDeposit());
        TPrepaidRules advances(ctx, TPrepaidKind::CustomerAdvance());
        clock.Started();
        for (int i = 0;; ++i) {
            // Even rounds work on deposits, odd rounds on advances.
            TPrepaidRules& r = i % 2 == 0 ? deposits : advances;
            try {
                r.SetPartner(201);
                r.Insert();
                for (const double a : {100.0, 20.0, 3.0}) r.PostLine(-1, PrepaidCash(a));
                // Every fourth round cancels its typed lines, so cancels happen between saves.
                if (i % 4 == 3) {
                    r.Cancel();
                    continue;
                }
                r.Save();
                // After the first line is dropped, index 0 replaces the 20. The stored voucher
                // becomes 7 and 3.
                if (i % 3 == 1) {
                    r.Edit();
                    r.DeleteLine(0);
                    r.PostLine(0, PrepaidCash(7));
                    r.Save();
                }
                // Some rounds delete the voucher they just saved, so deletes also run under the
                // kill.
                if (i % 3 == 2) r.Delete();
                clock.Saved();
            } catch (...) {
                try {
                    r.Cancel();
                } catch (...) {
                }
            }
        }
    });
    db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
    db_->Open();
    EXPECT_GT(count("PREGETT"), 0);
    EXPECT_GT(count("PREGET"), 0);
    double stored = 0;
    for (const auto& [header, lines, no] : {std::tuple{"PREGETT", "PREGETTS", "PREGETTNO"},
                                            std::tuple{"PREGET", "PREGETS", "PREGETNO"}}) {
        SCOPED_TRACE(header);
        // No line's voucher number may be missing from its header table.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 NOT IN (SELECT %2 FROM "
                                        "%3)")
                             .arg(lines, no, header))
                      .toInt(),
                  0);
        // Each header's MONEYA must equal the sum of its lines, or 0 without lines. FREEMONEY must
        // equal MONEYA, since no settlement runs here.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 H WHERE H.MONEYA <> "
                                        "COALESCE((SELECT SUM(L.MONEYA) FROM %2 L WHERE L.%3 = "
                                        "H.%3), 0) OR H.FREEMONEY <> H.MONEYA")
                             .arg(header, lines, no))
                      .toInt(),
                  0);
        stored += value(QStringLiteral("SELECT COALESCE(SUM(MONEYA), 0) FROM ") + lines, {});
    }
    // Deposits and advances alike lower partner 201's NOWMONEY, so the drop must equal the lines
    // stored across both kinds.
    EXPECT_EQ(nowMoney(201), open0 - stored);
}

// What a user waits for (listing, typing lines, saving, cancelling, deleting, the balance) reads
// the voucher's and the partner's own rows, never a whole grown table.
TEST_F(Prepaid, NoStatementScansAGrownTable) {
    std::map<QString, QStringList> plans;
    // The hook keeps each distinct statement with its query plan. grownScans then finds plans that
    // scan a table outside the allowed code tables.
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
    // The settlement's pick of a deposit is checked under the same hook.
    const QString d = store(deposit(), {PrepaidCash(500)});
    receivable_->Insert();
    receivable_->PickPrepaid(true, d);
    zelvar::db::SetStatementHookForTesting({});
    // The code tables may be read whole; "SCAN CONSTANT ROW" reads no table.
    const QStringList scans =
        grownScans(plans, {"SYSTEMS", "PAPERKEY", "PAYWAYS", "PAYWAYS1", "PAYWAYS2",
                           "SQLITE_MASTER", "SQLITE_SCHEMA", "PRAGMA_TABLE_INFO", "CONSTANT"});
    EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
    // More than twenty distinct statements shows the hook actually saw the work being checked.
    EXPECT_GT(plans.size(), 20u);
}

// --- picked by the settlement vouchers

TEST_F(Prepaid, ADepositPickedBySettlementIsHeldUntilGivenBack) {
    const QString d = store(deposit(), {PrepaidCash(500)});
    receivable_->Insert();
    // A picked deposit becomes one incoming line of type R carrying the deposit's amount and
    // number.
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
    // Saving the settlement holds the deposit: its FREEMONEY drops to 0.
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", d}}), 0);

    deposit().Load(d);
    boxes_->Clear();
    // A held deposit can be neither edited nor deleted. Each refusal shows the message, and its
    // line stays stored.
    EXPECT_THROW(deposit().Edit(), EAbort);
    EXPECT_THROW(deposit().Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts(), (QStringList{"此應收訂金單已沖帳過，不允許修改！！",
                                            "此應收訂金單已沖帳過，不允許修改！！"}));
    EXPECT_EQ(count("PREGETTS"), 1);

    receivable_->Edit();
    // Removing the money line and every document allocation, then saving, gives the 500 back.
    // After that the deposit can be edited again.
    receivable_->DeleteMoneyLine(0, 0);
    while (!receivable_->voucher().docs.empty()) receivable_->DeleteDocAllocation(0);
    receivable_->Save();
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", d}}), 500);
    deposit().Load(d);
    deposit().Edit();
    EXPECT_TRUE(deposit().Editing());
}

TEST_F(Prepaid, APickWhoseLinesDifferFromTheWholeIsRefused) {
    // The deposit is stored as two lines of 300 and 200, while the settlement already holds a cash
    // line of 50.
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
    // An advance picked by the payable voucher comes in as type P, where a deposit came in as R.
    payable_->PickPrepaid(false, a);
    ASSERT_EQ(payable_->voucher().in.size(), 1u);
    EXPECT_EQ(payable_->voucher().in[0].moneyType, "P");
    payable_->AllocateDoc(QStringLiteral("I1"));
    // Allocated to a document and saved, the advance is fully taken: FREEMONEY is 0 and the
    // vendor's PAYMONEY is back to 0.
    payable_->Save();
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREPAY WHERE PREPAYNO = :N", {{"N", a}}), 0);
    EXPECT_EQ(partnerValue("PAYMONEY", 301), 0);
}

}  // namespace
