// Reading the rounding and cost settings of the one settings row.
#include "core/systemsettings.h"

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "platform/db/query.h"

RoundingSettings ReadRoundingSettings(TDatabase& db) {
    RoundingSettings s;
    auto q = OpenBound(db, QStringLiteral("SELECT MFRAC, MROUND, QFRAC, QROUND FROM SYSTEMS"));
    if (q->IsEmpty()) return s;
    s.moneyDecimals = q->FieldByName("MFRAC")->AsInteger();
    s.moneyMethod = q->FieldByName("MROUND")->AsString();
    s.qtyDecimals = q->FieldByName("QFRAC")->AsInteger();
    s.qtyMethod = q->FieldByName("QROUND")->AsString();
    return s;
}

QString ReadSystemsText(TDatabase& db, const QString& column) {
    const auto q = OpenBound(db, QStringLiteral("SELECT %1 FROM SYSTEMS").arg(column));
    return q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
}

QString ReadCostType(TDatabase& db) { return ReadSystemsText(db, QStringLiteral("COSTTYPE")); }

double RoundMoney(const CoreContext& ctx, double x) {
    return RoundMoney(ReadRoundingSettings(*ctx.database), x);
}

double RoundQty(const CoreContext& ctx, double x) {
    return RoundQty(ReadRoundingSettings(*ctx.database), x);
}
