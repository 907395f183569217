// The checks of a document number: present, and for one the user types (numbering kind "4")
// short enough and used by no other document. Every refusal shows the system's text and aborts.
#pragma once

#include <QString>
#include <functional>

#include "core/corecontext.h"

class TTable;

// Refuses a blank number ("錯誤!缺少單據編號!").
void RefuseMissingDocNo(const CoreContext& ctx, const QString& no);
// "單號重覆!!此單號已經被使用了!!"
QString DocNoTakenText();
// Shows DocNoTakenText() and aborts.
[[noreturn]] void RefuseTakenDocNo(const CoreContext& ctx);
// A typed number: trimmed back into the header, then refused when missing, longer than nine
// characters or when `taken` says another document holds it (the caller knows which count).
// `refused` runs before the abort of a long or taken number (the form focuses the field).
void CheckTypedDocNo(const CoreContext& ctx, TTable& header, const QString& noField,
                     const std::function<bool(const QString&)>& taken,
                     const std::function<void()>& refused = {});
