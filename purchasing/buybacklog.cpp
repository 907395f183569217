// Open quantities of purchase-order lines, rebuilt from the orders and the receivings.
#include "purchasing/buybacklog.h"

#include <vector>

#include "core/boundstatement.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"

namespace {

// The shared FROM/WHERE tail of both receiving queries: only receivings of SALETYPE 'O' that have
// an INDATE count, each header joined to its lines by INNO and matched on all four parts of the
// order-line key.
const QString kReceivedLines = QStringLiteral(
    "FROM INDATA, INDATAS WHERE INDATA.INNO = INDATAS.INNO AND SALETYPE = 'O' AND INDATE IS NOT "
    "NULL AND BUYNO = :B AND STOREID = :S AND GOODSID = :G AND SUBNO = :N");

// Binds the key's four parts under the names B, S, G and N, which both the receiving tail and the
// BUYS statements below use.
BoundParams KeyParams(const TBuyLineKey& k) {
    return {{"B", k.buyNo}, {"S", k.storeId}, {"G", k.goodsId}, {"N", k.subNo}};
}

}  // namespace

double BuyLineReceived(TDatabase& db, const TBuyLineKey& key) {
    return ScalarBound(db, QStringLiteral("SELECT SUM(INDATAS.QTY) ") + kReceivedLines,
                       KeyParams(key));
}

QString BuyLineReceivingNo(TDatabase& db, const TBuyLineKey& key) {
    const auto q = OpenBound(
        db, QStringLiteral("SELECT INDATA.INNO ") + kReceivedLines + QStringLiteral(" LIMIT 1"),
        KeyParams(key));
    return q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
}

// Reads the order's line keys first, then rewrites QTYWAIT inside one transaction as the ordered
// sum less the received sum. For example, ordered 10 and received 4 gives 6. Rows that share one
// key all get the same value, because both sums and the UPDATE cover the whole key.
void RecalcBuyBacklog(TDatabase& db, const QString& buyNo) {
    auto lines =
        OpenBound(db, QStringLiteral("SELECT STOREID, GOODSID, SUBNO FROM BUYS WHERE BUYNO = :B"),
                  {{"B", buyNo}});
    std::vector<TBuyLineKey> keys;
    for (lines->First(); !lines->Eof(); lines->Next())
        keys.push_back({buyNo, lines->FieldByName("STOREID")->AsVariant(),
                        lines->FieldByName("GOODSID")->AsVariant(),
                        lines->FieldByName("SUBNO")->AsVariant()});
    WithTransaction(db, [&] {
        for (const TBuyLineKey& k : keys) {
            const BoundParams p = KeyParams(k);
            const double ordered = ScalarBound(
                db,
                QStringLiteral("SELECT SUM(QTY) FROM BUYS WHERE BUYNO = :B AND STOREID = :S AND "
                               "GOODSID = :G AND SUBNO = :N"),
                p);
            BoundParams set = p;
            set.emplace_back("W", ordered - BuyLineReceived(db, k));
            ExecBound(db,
                      QStringLiteral("UPDATE BUYS SET QTYWAIT = :W WHERE BUYNO = :B AND STOREID = "
                                     ":S AND GOODSID = :G AND SUBNO = :N"),
                      set);
        }
    });
}
