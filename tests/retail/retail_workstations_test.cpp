// The till beside the back office on one database: a till signs in and completes slips while a
// receiving is typed and finished on another workstation, neither waits for the other, and
// stock holds both. A till killed at any moment of its work leaves no half-written slip and
// stock equal to its opening less every completed slip.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <map>
#include <random>

#include "platform/db/aliasconfig.h"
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
    TDatabase::ReleaseAll();
    std::mt19937 random(20261213);
    for (int round = 0; round < 6; ++round) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            TDatabase db(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
            db.Open();
            RecordingPrompts prompts;
            ctx.database = &db;
            ctx.prompts = &prompts;
            TSaleRules sale(ctx, shift);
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
                } catch (...) {
                    if (sale.Editing()) sale.Cancel();
                }
            }
        }
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(30, 400)(random)) * 1000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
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
