// The renumbering of counter shifts that repeat a number, which an older program let happen and
// the unique index on (counter, shift) refuses. Run inside the structure update's transaction,
// before that index is made.
//
// A counter whose shifts repeat a number has its shifts numbered 1, 2, ... in SQNO order, each
// PREVID the number before it (the first shift keeps its own). Every retail slip, counter cash
// row and hand-over that names a shift of that counter goes to the shift it was made in: of the
// shifts that carried its number, the last (by start date) that started on or before the row's
// date, else the first; slip lines follow their slip. Counters without a repeat, and tables
// without the shift or its date, are left alone.
#pragma once

class TDatabase;

// Returns whether anything was renumbered. oneCounter takes every row as the cash register's,
// as they are about to be when the counter list is reseeded: the shifts are then numbered over
// the whole table.
bool RenumberRepeatedShifts(TDatabase& db, bool oneCounter = false);
