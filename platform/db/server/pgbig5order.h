// Internal: the Big5 order of a server statement. On the file a column declared in Big5 order
// carries a collation of ours, so every ORDER BY, range and MIN/MAX of it follows the Big5 bytes
// without a word in the statement; the server cannot be given such a collation in SQL, so the
// statements name the order there: the column and what it is compared with go through
// zelvar_big5key (the text's Big5 bytes, characters outside Big5 after every Big5 one, as the
// file's collation orders them), MIN and MAX through zelvar_big5min / zelvar_big5max. A SELECT
// DISTINCT or a compound SELECT ordered by such a column is ordered outside, as a subquery, since
// the server orders those only by what they select. Its other references are in the "C"
// collation, said in the statement (beside the other text columns, in "C", its mark would leave
// the server no collation to compare by).
#pragma once

#include <utility>
#include <vector>

#include "platform/db/engine/sqllexer.h"
#include "platform/db/server/pgdialect.h"

namespace zelvar::db::pg {

void passBig5Order(sqllex::Toks& t, const Big5Of& big5Of);

// The items of the ORDER BY whose BY is at by: the first and last significant token of each.
std::vector<std::pair<int, int>> orderItems(const sqllex::Toks& t, int by);

}  // namespace zelvar::db::pg
