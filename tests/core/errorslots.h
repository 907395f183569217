// What the database-error record left in the registry: the number of the last error written
// (-1 before any) and the record in a slot of the ring (empty when the slot was never written).
#pragma once

#include "core/dberrorrecord.h"
#include "core/dravdberrreg.h"
#include "platform/registry/registry.h"

inline int LastErrorNo() {
    Registry reg;
    if (!reg.OpenKey(TDravDBErrReg::SysInfoKey(), false)) return -1;
    return reg.ReadInteger("Last Error");
}

inline TDBErrorRecord ErrorSlot(int n) {
    Registry reg;
    if (!reg.OpenKey(TDravDBErrReg::SlotKey(n), false)) return {};
    return TDBErrorRecord::Decode(reg.ReadBinaryData("Err"));
}
