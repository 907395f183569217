// The check of a document number the user types (numbering kind "4") on orders and inquiries.
#pragma once

#include <QString>

class TDocRules;
class TTable;

// At save: a typed number is trimmed, present, at most nine characters and used by no other
// document; a stored document whose number was changed may not take another's (their lines would
// merge). Refusals show the system's message and abort.
void CheckTypedDocNo(const TDocRules& rules, TTable& header, const QString& noField,
                     const QString& storedNo, const QString& docNoKind);
