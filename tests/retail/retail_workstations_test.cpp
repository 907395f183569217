// The till beside the back office on one database: a till signs in and completes slips while a
// receiving is typed and finished on another workstation, neither waits for the other, and
// stock holds both. A till killed at any moment of its work leaves no half-written slip and
// stock equal to its opening less every completed slip.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <map>
#include <memory>

#include "killloop.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "receivingfixture.h"
#include "retailfixture.h"

namespace {

using TillBesideBackOffice = ReceivingFixture;

TEST_F(TillBesideBackOffice, ATillCompletesSlipsWhileAReceivingIsTypedAndFinished) {
    exec("UPDATE GOODS SET PRICE3 = 10, PRICE3A = 9 WHERE GOODSID = 11");
    const double opening = stockQty(11);
    AliasConfig::Save();  // the till reads the folder from the alias file
    auto till = [&](QProcess& p, int slips) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(ZELVAR_TILL_WORKSTATION),
                {AliasConfig::ConfigFile(), "11", QString::number(slips), "2000"});
    };
    // The receiving is being typed: the till signs in and sells meanwhile.
    newReceiving();
    addLine(11, 10, 8);
    QProcess first;
    till(first, 3);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << QString::fromUtf8(first.readAll()).toStdString();
    saveFinished();
    exec("INSERT INTO TURNOVER (CounterId, RETAILID, TurnId) VALUES (0, 1, 1)");  // handed over

    // The till sells while the receiving is finished.
    QProcess second;
    till(second, 5);
    ASSERT_TRUE(second.waitForStarted(10000));
    newReceiving();
    addLine(11, 20, 8);
    saveFinished();
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0) << QString::fromUtf8(second.readAll()).toStdString();

    EXPECT_EQ(stockQty(11), opening + 10 + 20 - 3 - 5);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RETAILS WHERE SALEDATE IS NOT NULL").toInt(), 8);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RETAILU").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM INDATA WHERE FINISH = 'Y'").toInt(), 2);
}

using KilledTill = RetailFixture;

// The till completes, edits, saves unconfirmed and deletes slips until it is killed.
TEST_F(KilledTill, LeavesEitherTheSlipCompletedWithItsStockOrNeither) {
    exec("UPDATE STOCK SET STOCKQTY = 100000, STARTQTY = 100000");
    signIn();
    const TTillShift shift{shift_->CounterId(), shift_->RetailId(), shift_->StoreId()};
    CoreContext ctx = ctx_;
    sale_.reset();
    shift_.reset();
    db_.reset();
    KillWhileWorkingOnTestDatabase(6, 20261213, 30, 400, 1, ctx, [&](KillClock& clock) {
        RecordingPrompts prompts;
        ctx.prompts = &prompts;
        TSaleRules sale(ctx, shift);
        clock.Started();
        for (int i = 0;; ++i) {
            try {
                if (!sale.NewSale()) continue;
                sale.AddGoods(11);
                sale.AddGoods(14);
                sale.SetSalesperson(7, QStringLiteral("王小明"));
                sale.SetTender(1, 100000);
                sale.Complete();
                if (i % 3 == 1 && sale.Edit()) {
                    sale.SetLineQty(0, 1 + i % 4);
                    sale.Complete();
                }
                if (i % 5 == 2) sale.Delete();
                clock.Saved();
            } catch (...) {
                if (sale.Editing()) sale.Cancel();
            }
        }
    });
    db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
    db_->Open();
    EXPECT_GT(count("RETAILS"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RETAILSS WHERE SALENO NOT IN (SELECT SALENO FROM "
                     "RETAILS)")
                  .toInt(),
              0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RETAILS WHERE SALENO NOT IN (SELECT SALENO FROM "
                     "RETAILSS)")
                  .toInt(),
              0);
    // Stock: the opening quantity less the lines of every completed slip (goods that keep it).
    for (const int goods : {11, 12, 13})
        EXPECT_DOUBLE_EQ(
            stock(goods),
            100000 - scalar("SELECT SUM(L.QTY) FROM RETAILSS L JOIN RETAILS H ON H.SALENO = "
                            "L.SALENO WHERE H.SALEDATE IS NOT NULL AND L.GOODSID = :G",
                            {{"G", goods}})
                         .toDouble())
            << goods;
}

}  // namespace

// The server ends the program's sessions under a running till and office, as a restart, a network
// drop or an idle timeout does: the next sale and the next receiving save without a restart, a
// save whose transaction the end broke is told plainly and leaves nothing, and a document typed
// across the end is saved as typed once it is saved again. Only the server has sessions to end.
class ServerSessionsEnded : public ReceivingFixture {
  protected:
    // The till signed in on counter 0 beside the office, its texts in tillPrompts_.
    TSaleRules& signedInTill() {
        tillCtx_.database = db_.get();
        tillCtx_.prompts = &tillPrompts_;
        shift_ = std::make_unique<TShiftRules>(tillCtx_);
        EXPECT_TRUE(shift_->QueryCounter(QStringLiteral("收銀台")));
        shift_->NewShift().storeId = 1;
        EXPECT_TRUE(shift_->SignIn());
        sale_ = std::make_unique<TSaleRules>(
            tillCtx_, TTillShift{shift_->CounterId(), shift_->RetailId(), shift_->StoreId()});
        return *sale_;
    }
    void TearDown() override {
        sale_.reset();
        shift_.reset();
        ReceivingFixture::TearDown();
    }

    RecordingPrompts tillPrompts_;
    CoreContext tillCtx_;
    std::unique_ptr<TShiftRules> shift_;
    std::unique_ptr<TSaleRules> sale_;
};

TEST_F(ServerSessionsEnded, TheNextSaleAndReceivingSaveAndABrokenSaveLeavesNothing) {
    if (!onServer()) GTEST_SKIP() << "ends the program's sessions on the test server";
    // However busy the machine, never seen ended between actions: the end is met by what is sent.
    zelvar::db::SetSessionEndUnseenForTesting(true);
    const std::shared_ptr<void> seenAgain(
        nullptr, [](void*) { zelvar::db::SetSessionEndUnseenForTesting(false); });
    exec("UPDATE GOODS SET PRICE3 = 10, PRICE3A = 9 WHERE GOODSID = 11");
    const double opening = stockQty(11);
    RecordingPrompts& prompts = tillPrompts_;
    TSaleRules& sale = signedInTill();
    ASSERT_FALSE(HasFailure());
    auto sell = [&] {
        if (!sale.NewSale() || sale.AddGoods(11) < 0) return false;
        sale.SetSalesperson(1, QStringLiteral("111"));
        sale.SetTender(1, sale.sale().moneyA);
        return sale.Complete();
    };
    const auto endSessions = [&] {
        if (!server_->EndOtherSessions()) ADD_FAILURE() << "the sessions did not end";
    };
    ASSERT_TRUE(sell()) << prompts.texts.join(" / ").toStdString();
    // A work table of the connection, as a report makes one and fills it again later.
    db_->ExecuteNative("CREATE TEMP TABLE D3TEMP (TIMENO FLOAT, MONEYA FLOAT)");

    endSessions();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(sell()) << prompts.texts.join(" / ").toStdString();
    endSessions();
    newReceiving();
    addLine(11, 10, 8);
    saveFinished();
    EXPECT_EQ(stockQty(11), opening + 10 - 6);
    EXPECT_EQ(exec("INSERT INTO temp.D3TEMP (TIMENO, MONEYA) VALUES (9, 10)"), 1);

    // The session ends half-way through a receiving's save (its first stock write ends it).
    server_->Exec(
        "CREATE FUNCTION ends() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM "
        "pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NEW; END$$");
    server_->Exec(
        "CREATE TRIGGER ends BEFORE UPDATE ON stock FOR EACH ROW EXECUTE FUNCTION ends()");
    const QString before = snapshot();
    newReceiving();
    addLine(11, 20, 8);
    boxes_->Answer(IDYES);
    EXPECT_ANY_THROW(header().Post());
    EXPECT_TRUE(boxes_->Texts().join(" ").contains(QStringLiteral("與資料庫伺服器的連線中斷")))
        << boxes_->Texts().join(" / ").toStdString();
    EXPECT_FALSE(db_->InTransaction());
    server_->Exec("DROP TRIGGER ends ON stock");
    EXPECT_EQ(snapshot(), before);
    // Saved again as typed, after the connection was made anew: the lines typed came back with
    // it, and the receiving is stored once with them.
    boxes_->Clear();
    saveFinished();
    EXPECT_TRUE(boxes_->Texts().filter(QStringLiteral("連線")).isEmpty())
        << boxes_->Texts().join(" / ").toStdString();
    EXPECT_EQ(header().State(), dsBrowse);
    EXPECT_EQ(stockQty(11), opening + 10 - 6 + 20);
    EXPECT_TRUE(sell()) << prompts.texts.join(" / ").toStdString();
    EXPECT_EQ(stockQty(11), opening + 10 - 7 + 20);

    // A stored receiving restored for a change when the session ends: its save replaces the
    // stored lines by the ones shown, not by none.
    const QString no = finishedReceiving(11, 3, 8);
    const auto storedQty = [&] {
        return scalar("SELECT SUM(QTY) FROM INDATAS WHERE INNO = :NO", {{"NO", no}}).toDouble();
    };
    restore();
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 4);
    lines().Post();
    endSessions();
    saveFinished();
    EXPECT_EQ(header().State(), dsBrowse);
    EXPECT_EQ(storedQty(), 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM INDATAS WHERE INNO = :NO", {{"NO", no}}).toInt(), 1);
    EXPECT_EQ(stockQty(11), opening + 10 - 7 + 20 + 4);
}

// The session ends with a slip's COMMIT sent and its answer lost. One the server committed is the
// slip stored and shown, told nothing; one it did not (the session ended inside the COMMIT) is
// told not saved, stored nowhere, and stored once when the cashier completes it again.
TEST_F(ServerSessionsEnded, ASaleWhoseCommitAnswerIsLostIsToldAsTheServerEndedIt) {
    if (!onServer()) GTEST_SKIP() << "ends the program's sessions on the test server";
    exec("UPDATE GOODS SET PRICE3 = 10, PRICE3A = 9 WHERE GOODSID = 11");
    const double opening = stockQty(11);
    RecordingPrompts& prompts = tillPrompts_;
    TSaleRules& sale = signedInTill();
    ASSERT_FALSE(HasFailure());
    const auto ringUp = [&] {
        ASSERT_TRUE(sale.NewSale());
        ASSERT_GE(sale.AddGoods(11), 0);
        sale.SetSalesperson(1, QStringLiteral("111"));
        sale.SetTender(1, sale.sale().moneyA);
        prompts.texts.clear();
    };
    const auto completed = [&] {
        return scalar("SELECT COUNT(*) FROM RETAILS WHERE SALEDATE IS NOT NULL").toInt();
    };

    ringUp();
    int commits = 0;
    zelvar::db::SetCommitAnswerLostForTesting([&] { return ++commits == 1; });
    const bool sold = sale.Complete();
    zelvar::db::SetCommitAnswerLostForTesting({});
    EXPECT_TRUE(sold);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(prompts.texts, QStringList{QStringLiteral("是否確定完成零售單？")});
    EXPECT_FALSE(sale.Editing());
    EXPECT_EQ(sale.sale().lines.size(), 1u);
    EXPECT_FALSE(sale.sale().saleDate.isEmpty());
    EXPECT_EQ(completed(), 1);
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM RETAILSS WHERE SALENO = :N", {{"N", sale.sale().no}}).toInt(),
        1);
    EXPECT_EQ(stockQty(11), opening - 1);

    server_->Exec(
        "CREATE FUNCTION ends() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM "
        "pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NULL; END$$");
    server_->Exec(
        "CREATE CONSTRAINT TRIGGER ends AFTER INSERT ON retails DEFERRABLE INITIALLY DEFERRED "
        "FOR EACH ROW EXECUTE FUNCTION ends()");
    ringUp();
    try {
        sale.Complete();
        ADD_FAILURE() << "completed";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("剛才的動作沒有存入")))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_TRUE(sale.Editing());
    EXPECT_EQ(completed(), 1);
    EXPECT_EQ(stockQty(11), opening - 1);
    server_->Exec("DROP TRIGGER ends ON retails");
    EXPECT_TRUE(sale.Complete()) << prompts.texts.join(" / ").toStdString();
    EXPECT_EQ(completed(), 2);
    EXPECT_EQ(stockQty(11), opening - 2);
}
