// TDravDBErrReg: the ring of 13 database-error records under the product key's "SysInfo" in the
// registry. The main program appends to it; the diagnosis program browses it and clears flags.
//
// "Last Error" names the slot written last (0: none yet); slots run 1..13 and wrap to 1. Every
// append takes a lock file beside the registry and reads "Last Error" again under it, so two
// programs recording at the same moment each get a slot of their own.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "core/dberrorrecord.h"

class Registry;

class TDravDBErrReg : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSlots = 13;

    // Reads "Last Error" and the newest record. A missing "Last Error" counts as 0 and is
    // written (the installer normally creates it).
    explicit TDravDBErrReg(QObject* owner = nullptr);
    ~TDravDBErrReg() override;

    static QString SysInfoKey();
    static QString SlotKey(int slot);

    void ReadLastSlot();
    void ReadSlot(int slot, TDBErrorRecord& record);
    void WriteLastSlot(int slot);
    // Writes the record into CurrentSlot (the diagnosis program clears flags this way).
    void WriteSlot(const TDBErrorRecord& record);
    void AddError(const TDBErrorRecord& record);

    // Reading newest first: the constructor stands on the newest record; Prior loads the next
    // older one; Eof tells that the reader has passed the oldest (at once for an empty ring).
    void Prior();
    bool Eof() const { return eof_; }
    // Stores a record into the slot the reader stands on.
    void WriteCurrent(const TDBErrorRecord& record) { WriteSlot(record); }

    Registry& Reg() { return *registry_; }

    TDBErrorRecord CurrentRecord;
    int LastSlot = 0;
    int CurrentSlot = 0;
    int OldestSlot = 1;
    bool IsLast = true;
    bool IsFirst = true;

  private:
    void writeSlotKey(int slot, const TDBErrorRecord& record);
    int readLastErrorValue();

    std::unique_ptr<Registry> registry_;
    bool eof_ = true;
};
