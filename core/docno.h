// GetDocNo: the next document number of a header table from its PAPERKEY row and the numbers
// already stored; and the save that draws a fresh number once when another workstation saved the
// same number first.
#pragma once

#include <QString>
#include <functional>

#include "core/corecontext.h"

class TDataSet;

// Result = kind digit + nine-character number, or "4" alone when the user types the number.
// Without a PAPERKEY row for keyField, result stays as passed. A serial that would outgrow its
// width shows the message and ends the action with the silent abort (no number is given).
// table and keyField are names of the program's own tables, never user text; anything but a
// plain name is refused with EDatabaseError.
void GetDocNo(const CoreContext& ctx, const QString& table, const QString& keyField,
              QString& result);

// Runs save(number). When the unique index on the number field refuses it (EDatabaseError
// dbeKeyViolation: another workstation saved that number meanwhile), draws the next number with
// GetDocNo and runs save once more with it; a second refusal propagates. Numbers typed by the user
// (kind 4) are not redrawn. Returns the number saved.
QString SaveWithDocNo(const CoreContext& ctx, const QString& table, const QString& keyField,
                      const QString& number, const std::function<void(const QString&)>& save);

// The same for a header record in insert or edit state: posts it, and on a clash writes the
// fresh number into keyField and posts again.
void PostWithDocNo(const CoreContext& ctx, TDataSet& header, const QString& table,
                   const QString& keyField);
