// The quantity returned of each line of a document (QTYT3), worked out from the returns that
// name it, and the lock it puts on those lines.
//
// Invariant: per goods, the lines' QTYT3 hold the quantity the stored returns naming the document
// return, each line up to its own quantity in line order; a line with a returned quantity is
// neither changed nor deleted, and neither is the document that holds one.
#pragma once

#include <QString>

#include "core/corecontext.h"
#include "documents/docnames.h"
#include "platform/db/database.h"

// Where the returns of a kind of document stand: the document's lines and number field, the
// returns' header, lines and the field naming the document.
struct TReturnLink {
    QString linesTable;        // "INDATAS"
    QString noField;           // "INNO"
    QString returnsTable;      // "INDATAB"
    QString returnLinesTable;  // "INDATABS"
    QString returnNoField;     // "INBNO"
};

// QTYT3 of a stored document's lines from every stored return naming it: the returned total of a
// goods fills its lines in line order, each up to its quantity, rounded half to even. Worked out
// in memory on this connection, so two returns saved at once never share work rows.
void AllocateReturnedQty(TDatabase& db, const TReturnLink& link, const QString& no);

// The refusal of a change or delete of a line (or its document) a return names.
QString ReturnedLineRefusal();

class ReturnedQuantities {
  public:
    ReturnedQuantities(const CoreContext& ctx, const TDocNames& names);

    // QTYT3 of the stored document's lines from the returns that name it. True when the stored
    // lines may have changed; a kind without returns does nothing.
    bool Recount(const QString& no) const;
    // Whether any stored line of the document carries a returned quantity.
    bool AnyReturned(const QString& no) const;

  private:
    const CoreContext& ctx_;
    const TDocNames& names_;
};
