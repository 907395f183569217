// Two workstations on one database folder: one types a receiving and stays in it while the other
// enters, finishes and restores a sales slip without waiting; then the receiving is saved and
// every posting of both is right.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QProcess>

#include "platform/db/aliasconfig.h"
#include "receivingfixture.h"
#include "stock/count/recountrules.h"
#include "stock/slips/movearules.h"

namespace {

using TwoWorkstations = ReceivingFixture;

TEST_F(TwoWorkstations, OneTypesWhileTheOtherFinishesAndRestores) {
    exec("UPDATE CUSFAC SET SALESID = 1, GETWAY = 'C', GETDAY = 0 WHERE CUSFACNO = 'C001'");
    newReceiving();
    addLine(11, 10, 8);
    addLine(10, 2, 120, 1);  // 240 pieces
    ASSERT_TRUE(rules_->HeaderEditing());

    AliasConfig::Save();  // the other workstation reads the folder from the alias file
    QProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(QStringLiteral(ZELVAR_SLIP_WORKSTATION),
                {AliasConfig::ConfigFile(), "C001", "11", "3", "1000"});
    ASSERT_TRUE(other.waitForFinished(30000));
    const QString said = QString::fromUtf8(other.readAll());
    EXPECT_EQ(other.exitCode(), 0) << said.toStdString();  // each step within a second

    saveFinished();
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(stockQty(11), 10 + 10 - 3);
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK WHERE STOREID = 1 AND GOODSID = 10").toDouble(),
              240);
    EXPECT_EQ(vendor("AMOUNT").toDouble(), 336);  // (80 + 240) * 1.05
    EXPECT_EQ(scalar("SELECT AMOUNT FROM CUSFAC WHERE CUSFACNO = 'C001'").toDouble(), 30);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATA WHERE FINISH = 'Y'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATAS").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM INDATAS").toInt(), 2);
}

// The same with twenty slips: a receiving typed here the whole time makes none of them wait, and
// every posting of both is right.
TEST_F(TwoWorkstations, OneTypesWhileTheOtherFinishesTwenty) {
    exec("UPDATE CUSFAC SET SALESID = 1, GETWAY = 'C', GETDAY = 0 WHERE CUSFACNO = 'C001'");
    newReceiving();
    addLine(11, 10, 8);
    ASSERT_TRUE(rules_->HeaderEditing());
    AliasConfig::Save();
    QProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(QStringLiteral(ZELVAR_SLIP_WORKSTATION),
                {AliasConfig::ConfigFile(), "C001", "11", "1", "1000", "20"});
    ASSERT_TRUE(other.waitForFinished(60000));
    const QString said = QString::fromUtf8(other.readAll());
    EXPECT_EQ(other.exitCode(), 0) << said.toStdString();
    EXPECT_EQ(said.count(QStringLiteral("finish ")), 20) << said.toStdString();
    EXPECT_TRUE(rules_->HeaderEditing());  // still being typed
    saveFinished();
    EXPECT_EQ(stockQty(11), 10 + 10 - 20);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATA WHERE FINISH = 'Y'").toInt(), 20);
    EXPECT_EQ(scalar("SELECT AMOUNT FROM CUSFAC WHERE CUSFACNO = 'C001'").toDouble(), 200);
    EXPECT_EQ(vendor("AMOUNT").toDouble(), 84);  // 80 * 1.05
}

// A transfer and a stock count being typed hold no lock either: the other workstation finishes
// and restores its sales slip meanwhile, and both are saved afterwards.
TEST_F(TwoWorkstations, ATransferOrCountBeingTypedLetsTheOtherFinishASalesSlip) {
    exec("UPDATE CUSFAC SET SALESID = 1, GETWAY = 'C', GETDAY = 0 WHERE CUSFACNO = 'C001'");
    exec("UPDATE STOCK SET STOCKQTY = 100");
    AliasConfig::Save();
    auto otherWorkstation = [&] {
        QProcess other;
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(QStringLiteral(ZELVAR_SLIP_WORKSTATION),
                    {AliasConfig::ConfigFile(), "C001", "11", "3", "1000"});
        ASSERT_TRUE(other.waitForFinished(30000));
        EXPECT_EQ(other.exitCode(), 0) << QString::fromUtf8(other.readAll()).toStdString();
    };
    rules_.reset();
    {
        TMoveaRules transfer(ctx_);
        transfer.Open(LoginUserID, LoginCompID);
        transfer.Table1.Append();
        transfer.Table1.SetFieldValue("TARGET", 2);
        transfer.Table2.Append();
        transfer.Table2.SetFieldValue("GOODSNO", "G11");
        transfer.Table2.SetFieldValue("QTY", 5);
        transfer.Table2.Post();
        otherWorkstation();
        boxes_->Answer(IDOK);
        transfer.bbtnFinishClick();
        EXPECT_FALSE(transfer.HeaderEditing());
    }
    EXPECT_EQ(stockQty(11), 100 - 3 - 5);
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK WHERE STOREID = 2 AND GOODSID = 11").toDouble(),
              5);
    {
        TRecountRules count(ctx_);
        count.Open(LoginUserID, LoginCompID);
        count.Table1.Append();
        count.Table1.SetFieldValue("GOODSNO1", "G11");
        count.Table1.SetFieldValue("GOODSNO2", "G11");
        boxes_->Answer(IDOK);
        count.Fill();
        otherWorkstation();
        count.Table1.Post();
        EXPECT_EQ(count.LineCount(), 1);
    }
    EXPECT_EQ(stockQty(11), 100 - 3 - 5 - 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATA WHERE FINISH = 'Y'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM RECOUNTS").toDouble(), 100 - 3 - 5);
}

// Another workstation holds the database in a write longer than the busy wait: the save says so,
// nothing is written, and the receiving stays as typed for the next try.
TEST_F(TwoWorkstations, ASaveWhileAnotherWorkstationWritesIsToldAndKept) {
    newReceiving();
    addLine(11, 10, 8);
    auto other = holdWriteLockAsAnotherWorkstation();
    const int wait = TDatabase::BusyTimeout();
    TDatabase::SetBusyTimeout(200);
    boxes_->Clear();
    boxes_->Answer(IDYES);
    EXPECT_THROW(header().Post(), EDatabaseError);
    EXPECT_EQ(boxes_->Texts().last(), "其他工作站正在寫入資料，請稍後再試!");
    EXPECT_FALSE(
        boxes_->Texts().contains("其它相關表單的交易尚在進行中...\r\n請先完成其它表單交易動作"));
    EXPECT_EQ(header().State(), dsInsert);
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
    other.reset();
    TDatabase::SetBusyTimeout(wait);
    saveFinished();
    EXPECT_EQ(stockQty(11), 20);
}

// Lines are typed here while another workstation holds the database in a write longer than the
// busy wait: a document's lines go to this workstation's own work copy, which waits for nobody.
TEST_F(TwoWorkstations, LinesAreTypedWhileAnotherWorkstationWrites) {
    newReceiving();
    auto other = holdWriteLockAsAnotherWorkstation();
    const int wait = TDatabase::BusyTimeout();
    TDatabase::SetBusyTimeout(200);
    addLine(11, 10, 8);
    addLine(10, 2, 120, 1);
    TDatabase::SetBusyTimeout(wait);
    other.reset();
    saveFinished();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM INDATAS").toInt(), 2);
    EXPECT_EQ(stockQty(11), 20);
}

// A payable voucher settles the receiving on another workstation while it is restored here: the
// save keeps the settled amount the voucher wrote and its guard refuses a change of vendor.
TEST_F(TwoWorkstations, AVoucherSavedMeanwhileIsKeptAndGuardsTheSave) {
    exec("INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, MAXMONEY) VALUES (102, 'F002', 'B', 1000)");
    for (const bool changeVendor : {false, true}) {
        SCOPED_TRACE(changeVendor ? "vendor changed" : "unchanged");
        const QString no = finishedReceiving(11, 10, 8);
        restore();
        exec("UPDATE INDATA SET OKMONEY = 50 WHERE INNO = :N", {{"N", no}});  // the voucher
        if (changeVendor) {
            header().SetFieldValue("CUSFACNO", "F002");
            rules_->PartnerEntered("F002");
            boxes_->Clear();
            boxes_->Answer(IDYES);
            EXPECT_THROW(header().Post(), EAbort);
            EXPECT_EQ(boxes_->Texts().last(), "己經沖過帳,不得再改客戶編號!!!!");
            EXPECT_FALSE(db_->InTransaction());
            header().Cancel();
        } else {
            saveFinished();
        }
        EXPECT_EQ(scalar("SELECT OKMONEY FROM INDATA WHERE INNO = :N", {{"N", no}}).toDouble(), 50);
        EXPECT_EQ(scalar("SELECT CUSFACNO FROM INDATA WHERE INNO = :N", {{"N", no}}).toString(),
                  "F001");
    }
}

}  // namespace
