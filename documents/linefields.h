// The goods line tables' columns as parts: every kind's lines open with the goods they name and
// close with the unit and serial-number columns the line grid types; a kind states only the
// columns of its own between them. The parts keep stored order, so a table built from them is the
// table its kind has always had.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/db/schema/tabledef.h"

namespace linefields {

using Fields = std::vector<FieldDef>;

// SQNO, the document's number, the warehouse (where the lines name one) and the goods: number,
// sub-number, customer or vendor code, name, format and quantity.
Fields Goods(const char* noField, bool withStore = true);
// The quantities typed in the first and second unit and the price of the first.
Fields Typed();
// The unit the line was typed in, its quantity (and price where `priced`) and the serial numbers.
Fields Units(bool priced = true);
// The source document a line was copied from.
Fields Source();
// The reply a line of an inquiry or a quotation carries: the quantities and price offered (and
// the cost where `withCost`), the delivery, the billing, the payment term and the line's state.
Fields Offer(const char* wayField, const char* dayField, bool withCost);
// An order line's backlog: the quantity still awaited and the mark of a cancelled rest.
Fields Backlog();
// What the inquiry or quotation asked, in the unit it was asked in.
Fields Asked();
// The line's short note.
FieldDef Note();

// The parts one after another.
Fields Join(std::initializer_list<Fields> parts);

}  // namespace linefields
