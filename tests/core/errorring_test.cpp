// The database-error record's bytes and the registry ring: rotation over 13 slots, the oldest
// slot, a missing "Last Error", and programs recording at the same moment.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <memory>
#include <vector>

#include "core/dravdberrreg.h"
#include "errorslots.h"
#include "platform/registry/registry.h"
#include "platform/text/big5.h"

namespace {

TEST(DBErrorRecord, BytesStandAtTheirOffsets) {
    TDBErrorRecord r;
    r.FormName = "OUTDATAFORM";
    r.ErrorTime = TDBErrorRecord::ToErrorTime(QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    r.ErrorCode = -10024;
    r.ErrorMsg = "鍵值重複";
    const QByteArray b = r.Encode();
    // The 138 bytes are laid out as: form-name length at 0 with 24 text bytes, the time as a
    // little-endian double at 25, the code as an int32 at 33, message length at 37 with 99 text
    // bytes, and the Locked flag at 137 (1+24=25, 25+8=33, 33+4=37, 38+99=137).
    ASSERT_EQ(b.size(), 138);

    QByteArray expected(138, '\0');
    expected[0] = 11;
    expected.replace(1, 11, "OUTDATAFORM");
    const double day = 36526.5;  // 2000-01-01 noon, days since 1899-12-30
    qToLittleEndian(day, expected.data() + 25);
    qToLittleEndian<qint32>(-10024, expected.data() + 33);
    const QByteArray msg = big5::encode("鍵值重複");
    expected[37] = static_cast<char>(msg.size());
    expected.replace(38, msg.size(), msg);
    // Locked left false encodes as 0 in the last byte.
    expected[137] = 0;
    EXPECT_EQ(b.toHex(' '), expected.toHex(' '));

    const TDBErrorRecord back = TDBErrorRecord::Decode(b);
    EXPECT_EQ(back.FormName, "OUTDATAFORM");
    EXPECT_DOUBLE_EQ(back.ErrorTime, day);
    EXPECT_EQ(back.ErrorCode, -10024);
    EXPECT_EQ(back.ErrorMsg, "鍵值重複");
    EXPECT_FALSE(back.Locked);
    EXPECT_EQ(TDBErrorRecord::FromErrorTime(day), QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
}

TEST(DBErrorRecord, LongTextsAreCutToTheirSlots) {
    struct Case {
        QString name, msg;
        int nameLen, msgLen;
    };
    // Name lengths are cut to 24 bytes and messages to 99. Thirteen Big5 characters take 26 bytes,
    // so 12 fit in 24. Fifty take 100 bytes, so 49 (98 bytes) fit, and the odd 99th byte stays
    // unused rather than holding half a character.
    const std::vector<Case> cases = {
        {QString(30, 'N'), QString(120, 'm'), 24, 99},
        // Big5 characters take two bytes and are never split.
        {QString(13, u'銷'), QString(50, u'錯'), 24, 98},
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        TDBErrorRecord r;
        r.FormName = c.name;
        r.ErrorMsg = c.msg;
        r.Locked = true;
        const QByteArray b = r.Encode();
        ASSERT_EQ(b.size(), 138);
        EXPECT_EQ(static_cast<uint8_t>(b[0]), c.nameLen);
        EXPECT_EQ(static_cast<uint8_t>(b[37]), c.msgLen);
        // Locked true encodes as 1.
        EXPECT_EQ(b[137], 1);
        const TDBErrorRecord back = TDBErrorRecord::Decode(b);
        // Decoding yields the cut text, so only a prefix of the input comes back.
        EXPECT_TRUE(c.name.startsWith(back.FormName));
        EXPECT_TRUE(c.msg.startsWith(back.ErrorMsg));
    }
    // A length byte beyond its slot (a damaged value) does not read into the next field.
    QByteArray bad(138, 'x');
    // A length byte of 200 is capped at the slot size, 24 and 99, so the decoded texts are filled
    // with the 'x' padding.
    bad[0] = char(200);
    bad[37] = char(200);
    const TDBErrorRecord back = TDBErrorRecord::Decode(bad);
    EXPECT_EQ(back.FormName.size(), 24);
    EXPECT_EQ(back.ErrorMsg.size(), 99);
}

class ErrorRingTest : public ::testing::Test {
  protected:
    // Each test keeps its registry values in its own temporary folder, so no ring carries over
    // from another test.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Registry::setStorageFolder(dir_.path());
    }
    void TearDown() override { Registry::setStorageFolder(QString()); }

    // Writes the counter directly, creating the key if needed, so the ring starts from a chosen
    // position.
    static void setLastError(int n) {
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(TDravDBErrReg::SysInfoKey(), true));
        reg.WriteInteger("Last Error", n);
    }
    // The index goes into both the code and the message, so each slot shows which AddError call
    // wrote it.
    static TDBErrorRecord record(int i) {
        TDBErrorRecord r;
        r.FormName = "FORM";
        r.ErrorCode = i;
        r.ErrorMsg = "error " + QString::number(i);
        return r;
    }

    QTemporaryDir dir_;
};

TEST_F(ErrorRingTest, MissingLastErrorCountsAsZeroAndIsCreated) {
    TDravDBErrReg ring;
    EXPECT_EQ(ring.LastSlot, 0);
    // LastErrorNo gives -1 only when the key is absent, so reading 0 shows that constructing the
    // ring wrote the value.
    EXPECT_EQ(LastErrorNo(), 0);
    EXPECT_TRUE(ring.IsFirst);
    ring.AddError(record(1));
    EXPECT_EQ(LastErrorNo(), 1);
    EXPECT_EQ(ErrorSlot(1).ErrorMsg, "error 1");
    EXPECT_EQ(ring.CurrentSlot, 1);
}

TEST_F(ErrorRingTest, SlotsRunOneToThirteenAndWrap) {
    setLastError(0);
    {
        TDravDBErrReg ring;
        for (int i = 1; i <= 14; ++i) {
            ring.AddError(record(i));
            // The 14th write wraps from 13 back to 1.
            EXPECT_EQ(LastErrorNo(), i == 14 ? 1 : i);
        }
    }
    // Only slot 1 was overwritten, by record 14; slots 2 to 13 keep their first records.
    EXPECT_EQ(ErrorSlot(1).ErrorCode, 14);
    EXPECT_EQ(ErrorSlot(2).ErrorCode, 2);
    EXPECT_EQ(ErrorSlot(13).ErrorCode, 13);

    TDravDBErrReg reopened;
    EXPECT_EQ(reopened.LastSlot, 1);
    EXPECT_EQ(reopened.CurrentSlot, 1);
    EXPECT_EQ(reopened.CurrentRecord.ErrorMsg, "error 14");
    // Once the ring has wrapped, the oldest slot is the one after the last written: 1+1=2.
    EXPECT_EQ(reopened.OldestSlot, 2);
    EXPECT_FALSE(reopened.IsFirst);

    // Starting at 13, the next write goes to slot 1, never 14.
    setLastError(13);
    TDravDBErrReg atEnd;
    atEnd.AddError(record(99));
    EXPECT_EQ(LastErrorNo(), 1);
    EXPECT_EQ(ErrorSlot(1).ErrorCode, 99);
}

TEST_F(ErrorRingTest, RingNotYetFullHasSlotOneOldest) {
    TDravDBErrReg ring;
    for (int i = 1; i <= 3; ++i) ring.AddError(record(i));
    TDravDBErrReg reopened;
    // With 3 of 13 slots written, nothing has been overwritten yet, so slot 1 is the oldest.
    EXPECT_EQ(reopened.OldestSlot, 1);
    EXPECT_EQ(reopened.LastSlot, 3);
    EXPECT_FALSE(reopened.IsFirst);
}

TEST_F(ErrorRingTest, WriteSlotClearsAFlagInPlace) {
    TDravDBErrReg ring;
    TDBErrorRecord r = record(5);
    r.Locked = true;
    ring.AddError(r);
    ring.AddError(record(6));
    ring.CurrentSlot = 1;
    ring.ReadSlot(1, ring.CurrentRecord);
    EXPECT_TRUE(ring.CurrentRecord.Locked);
    ring.CurrentRecord.Locked = false;
    ring.WriteSlot(ring.CurrentRecord);
    EXPECT_FALSE(ErrorSlot(1).Locked);
    EXPECT_EQ(ErrorSlot(1).ErrorCode, 5);
    EXPECT_EQ(LastErrorNo(), 2);
}

TEST_F(ErrorRingTest, ReadingAMissingSlotSaysWhichKey) {
    TDravDBErrReg ring;
    TDBErrorRecord r;
    try {
        ring.ReadSlot(7, r);
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        // The message ends with the slot's own key, so the missing slot can be found.
        EXPECT_EQ(e.message(), "無法取得登錄鍵(key)： " + TDravDBErrReg::SlotKey(7));
    }
}

// Several programs recording at once: every record gets a slot of its own, none is mixed.
TEST_F(ErrorRingTest, ProgramsRecordingAtOnceLoseNoRecord) {
    // Three peers each writing 4 records give 12, which fits in 13 slots without wrapping, so
    // every record must still be present.
    setLastError(0);
    const QStringList names = {"PEERA", "PEERB", "PEERC"};
    constexpr int kEach = 4;
    const QString go = dir_.path() + "/go";
    std::vector<std::unique_ptr<QProcess>> peers;
    for (const QString& name : names) {
        auto p = std::make_unique<QProcess>();
        p->start(ERRRING_PEER, {dir_.path(), name, QString::number(kEach), go});
        peers.push_back(std::move(p));
    }
    for (auto& p : peers) ASSERT_TRUE(p->waitForStarted(10000));
    // Peers poll for the go file, which is created next; the pause lets each peer construct its
    // ring before any of them writes.
    QThread::msleep(300);  // every peer has opened the ring and waits
    QFile(go).open(QIODevice::WriteOnly);
    for (auto& p : peers) {
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(LastErrorNo(), 12);
    QSet<QString> seen;
    // Each slot must hold one whole record: its message matches its own form name and code. Twelve
    // distinct messages show that no two writes shared a slot.
    for (int n = 1; n <= 12; ++n) {
        const TDBErrorRecord r = ErrorSlot(n);
        EXPECT_TRUE(names.contains(r.FormName)) << n;
        EXPECT_EQ(r.ErrorMsg, r.FormName + "-" + QString::number(r.ErrorCode));
        seen.insert(r.ErrorMsg);
    }
    EXPECT_EQ(seen.size(), 12);
}

}  // namespace
