// Goods look-ups of the purchase lines.
#include "purchasing/purchasegoods.h"

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/stockupdates.h"
#include "documents/docrules.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"

// Appends the stop-mark condition only when StoppedGoodsRefused says so, so with that setting off
// a stopped goods is still found. The typed number is bound as :NO. The result is the first row's
// GOODSID, or -1 when no row matches.
int FindPurchaseGoodsNo(const CoreContext& ctx, const QString& goodsNo) {
    QString sql = QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO = :NO");
    if (StoppedGoodsRefused(*ctx.database)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    const auto g = OpenBound(*ctx.database, sql, {{"NO", goodsNo}});
    return g->IsEmpty() ? -1 : g->Fields()[0]->AsInteger();
}

// Works in two steps. FindGoodsByCfNo maps this vendor's code to a goods id, and a second query
// keeps that id only when GOODSTYPE is 'N' and, where the settings refuse stopped goods, STOPMARK
// is 'False'.
int FindPurchaseGoodsByVendorCode(const CoreContext& ctx, int cusfacId, const QString& cfGoodsNo) {
    const int goodsId = FindGoodsByCfNo(ctx, cusfacId, cfGoodsNo);
    if (goodsId < 0) return -1;
    QString sql =
        QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSID = :G AND GOODSTYPE = 'N'");
    if (StoppedGoodsRefused(*ctx.database)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    return OpenBound(*ctx.database, sql, {{"G", goodsId}})->IsEmpty() ? -1 : goodsId;
}

void FillBuyingCompany(TDatabase& db, TTable& header) {
    const auto company = OpenBound(
        db,
        QStringLiteral("SELECT ADDRESS2, BILLCORP, BIADDRESS, UNIFORM, NAME1 FROM COMPANY "
                       "WHERE COMPID = :C"),
        {{"C", LoginCompID}});
    // With no COMPANY row for LoginCompID the header keeps whatever values it already had.
    if (company->IsEmpty()) return;
    // These four columns have the same names in COMPANY and in the header. The company's NAME1
    // goes to BUYNAME1 instead.
    for (const char* f : {"ADDRESS2", "BILLCORP", "BIADDRESS", "UNIFORM"})
        header.SetFieldValue(QString::fromUtf8(f),
                             company->FieldByName(QString::fromUtf8(f))->AsVariant());
    header.SetFieldValue(QStringLiteral("BUYNAME1"), company->FieldByName("NAME1")->AsVariant());
}
