// The sales order filled from a quotation ("代入報價單"): the customer with its addresses and
// terms, and every quotation line with its reply quantity and price.
#pragma once

#include <QVariantMap>
#include <vector>

class TDatabase;
class TOrderaRules;

// Copies the quotation header and lines into the order on screen: a new order is started when
// none is being edited, an edited one loses its lines first. Each line is written at once through
// the order's own line save (the quotation's line letters kept).
void CopyQuoteIntoOrder(TDatabase& db, TOrderaRules& order, const QVariantMap& quote,
                        const std::vector<QVariantMap>& lines);
