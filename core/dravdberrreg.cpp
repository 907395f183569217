// The registry ring of database-error records.
#include "core/dravdberrreg.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "platform/registry/registry.h"

namespace {

const QString kLastError = QStringLiteral("Last Error");
const QString kErr = QStringLiteral("Err");

QString cannotCreate(const QString& key) {
    return QStringLiteral("無法建立登錄鍵(key)： %1").arg(key);
}
QString cannotOpen(const QString& key) {
    return QStringLiteral("無法取得登錄鍵(key)： %1").arg(key);
}

// Held around every read-modify-write of the ring. The registry's own lock covers one value at a
// time only; the ring needs "Last Error", the slot and "Last Error" again as one step.
class RingLock {
  public:
    // The lock file is named after the current-user registry file. Its folder is created first so
    // the lock can be taken even before that folder exists.
    RingLock() : lock_(Registry::rootFile(Registry::Root::CurrentUser) + ".errring.lock") {
        QDir().mkpath(QFileInfo(lock_.fileName()).absolutePath());
        // A lock older than 30 s counts as stale and can be taken over. If the lock is not won
        // within 15 s, the constructor throws, so the guarded read or write never starts.
        lock_.setStaleLockTime(30000);
        if (!lock_.tryLock(15000))
            throw ERegistryException(cannotCreate(TDravDBErrReg::SysInfoKey()));
    }
    // Unlocking in the destructor releases the lock when a registry call inside the guarded scope
    // throws as well.
    ~RingLock() { lock_.unlock(); }

  private:
    QLockFile lock_;
};

}  // namespace

QString TDravDBErrReg::SysInfoKey() {
    return QString::fromLatin1(Registry::ProductKey) + QStringLiteral("\\SysInfo");
}

QString TDravDBErrReg::SlotKey(int slot) {
    return SysInfoKey() + QStringLiteral("\\Last Error\\") + QString::number(slot);
}

TDravDBErrReg::TDravDBErrReg(QObject* owner)
    : QObject(owner), registry_(std::make_unique<Registry>(Registry::Root::CurrentUser)) {
    {
        // The lock covers only the creation of "Last Error"; the inner scope releases it before
        // the reads below.
        RingLock lock;
        if (!registry_->OpenKey(SysInfoKey(), true))
            throw ERegistryException(cannotCreate(SysInfoKey()));
        if (!registry_->ValueExists(kLastError)) registry_->WriteInteger(kLastError, 0);
        registry_->CloseKey();
    }
    ReadLastSlot();
    CurrentSlot = LastSlot;
    if (CurrentSlot != 0) ReadSlot(LastSlot, CurrentRecord);
    IsLast = true;
    // A slot 13 key means the ring has wrapped, so the oldest record is the one after the last.
    // LastSlot 5 gives 6, and LastSlot 13 gives 1. Before the ring wraps, slot 1 is the oldest.
    OldestSlot = registry_->KeyExists(SlotKey(kSlots)) ? (LastSlot % kSlots) + 1 : 1;
    // An empty ring, or a reader already on the oldest slot, stands on the first record.
    IsFirst = CurrentSlot == 0 || CurrentSlot == OldestSlot;
    eof_ = CurrentSlot == 0;
}

void TDravDBErrReg::Prior() {
    if (eof_) return;
    if (CurrentSlot == OldestSlot) {
        eof_ = true;
        return;
    }
    // Stepping back wraps from slot 1 to slot 13. Reaching OldestSlot on a later call sets eof_
    // and leaves the slot as it is.
    CurrentSlot = CurrentSlot == 1 ? kSlots : CurrentSlot - 1;
    IsLast = false;
    IsFirst = CurrentSlot == OldestSlot;
    ReadSlot(CurrentSlot, CurrentRecord);
}

TDravDBErrReg::~TDravDBErrReg() = default;

int TDravDBErrReg::readLastErrorValue() {
    if (!registry_->OpenKeyReadOnly(SysInfoKey()))
        throw ERegistryException(cannotOpen(SysInfoKey()));
    // Missing counts as 0; a value outside the ring (edited by hand) starts it again.
    const int n = registry_->ValueExists(kLastError) ? registry_->ReadInteger(kLastError) : 0;
    registry_->CloseKey();
    // Only 0..13 are taken; any other value reads as 0, an empty ring.
    return n >= 0 && n <= kSlots ? n : 0;
}

void TDravDBErrReg::ReadLastSlot() { LastSlot = readLastErrorValue(); }

void TDravDBErrReg::ReadSlot(int slot, TDBErrorRecord& record) {
    const QString key = SlotKey(slot);
    if (!registry_->OpenKeyReadOnly(key)) throw ERegistryException(cannotOpen(key));
    QByteArray bytes;
    if (registry_->ValueExists(kErr)) bytes = registry_->ReadBinaryData(kErr);
    registry_->CloseKey();
    // A missing or empty Err value throws instead of decoding nothing into the record.
    if (bytes.isEmpty())
        throw ERegistryException(QStringLiteral("無法取得鍵值(Value)： %1").arg(kErr));
    record = TDBErrorRecord::Decode(bytes);
}

void TDravDBErrReg::WriteLastSlot(int slot) {
    if (!registry_->OpenKey(SysInfoKey(), false))
        throw ERegistryException(cannotOpen(SysInfoKey()));
    registry_->WriteInteger(kLastError, slot);
    registry_->CloseKey();
    // LastSlot changes only after the registry write has gone through.
    LastSlot = slot;
}

void TDravDBErrReg::writeSlotKey(int slot, const TDBErrorRecord& record) {
    const QString key = SlotKey(slot);
    if (!registry_->OpenKey(key, true)) throw ERegistryException(cannotCreate(key));
    registry_->WriteBinaryData(kErr, record.Encode());
    registry_->CloseKey();
}

void TDravDBErrReg::WriteSlot(const TDBErrorRecord& record) {
    RingLock lock;
    writeSlotKey(CurrentSlot, record);
}

void TDravDBErrReg::AddError(const TDBErrorRecord& record) {
    RingLock lock;
    // Another program may have appended since this one last looked: continue after its record.
    const int last = readLastErrorValue();
    // The next slot is last + 1, with 14 folded back to 1: last 0 gives 1, last 5 gives 6, last 13
    // gives 1.
    int n = (last + 1) % (kSlots + 1);
    if (n == 0) n = 1;
    writeSlotKey(n, record);
    // The slot is written before "Last Error" moves, so a failed slot write throws and leaves
    // "Last Error" on the previous record.
    WriteLastSlot(n);
    CurrentSlot = n;
    IsLast = true;
    CurrentRecord = record;
    // Once slot 13 exists, the oldest record is the one after n, so n = 13 gives 1. Before that,
    // OldestSlot keeps its value.
    if (registry_->KeyExists(SlotKey(kSlots))) OldestSlot = (n % kSlots) + 1;
    IsFirst = CurrentSlot == OldestSlot;
}
