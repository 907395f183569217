// The settings row read by the shared routines: rounding of amounts and quantities, the cost
// method and the other switches. Read once and kept until the file changes (the settings form's
// save, another workstation's write), so a rule may ask per line and a changed setting applies at
// the next statement.
#pragma once

#include <QString>
#include <QVariant>

#include "core/rounding.h"

class TDatabase;
struct CoreContext;

// The three cost methods of COSTTYPE.
inline const QString kFixedCost = QStringLiteral("固定成本");
inline const QString kWeightedAverageCost = QStringLiteral("加權平均成本");
inline const QString kLatestCost = QStringLiteral("最新成本");

// MFRAC, MROUND, QFRAC, QROUND of the settings row; the defaults when the table has no row.
RoundingSettings ReadRoundingSettings(TDatabase& db);
// One text column of the settings row; empty when there is no row.
QString ReadSystemsText(TDatabase& db, const QString& column);
// One column of the settings row as stored; null when there is no row.
QVariant ReadSystemsValue(TDatabase& db, const QString& column);
// COSTTYPE of the settings row; empty when there is no row.
QString ReadCostType(TDatabase& db);

// Rounding by the settings of the company connection.
double RoundMoney(const CoreContext& ctx, double x);
double RoundQty(const CoreContext& ctx, double x);
