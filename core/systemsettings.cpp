// Reading the rounding and cost settings of the one settings row.
#include "core/systemsettings.h"

#include <QHash>

#include "core/corecontext.h"
#include "platform/db/database.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/store.h"

namespace {

// The settings row of one store as last read, and what it was read at: a rule asks for a
// setting per line, and the row changes only when the settings form (or another workstation)
// writes the file. Keyed by the store's serial, as a released store's address may come again.
struct SettingsRow {
    std::uint64_t serial = 0;
    std::uint64_t tableVersion = 0;
    std::uint64_t dataVersion = 0;
    bool exists = false;
    QHash<QString, QVariant> values;  // by column name in capitals
};

const SettingsRow& settingsRow(TDatabase& db) {
    static QHash<const void*, SettingsRow> rows;
    zelvar::db::Store* store = db.ensureStore();
    const std::uint64_t tableVersion = store->version(QStringLiteral("SYSTEMS"));
    const std::uint64_t dataVersion = store->dataVersion();
    SettingsRow& r = rows[store];
    if (r.serial == store->serial() && r.tableVersion == tableVersion &&
        r.dataVersion == dataVersion)
        return r;
    SettingsRow fresh;
    fresh.serial = store->serial();
    fresh.tableVersion = tableVersion;
    fresh.dataVersion = dataVersion;
    zelvar::db::LightStatement s(db, QStringLiteral("SELECT * FROM SYSTEMS"));
    if (s.next()) {
        fresh.exists = true;
        for (int c = 0; c < s.columnCount(); ++c)
            fresh.values.insert(s.columnName(c).toUpper(), s.value(c));
    }
    r = std::move(fresh);
    return r;
}

}  // namespace

RoundingSettings ReadRoundingSettings(TDatabase& db) {
    RoundingSettings s;
    const SettingsRow& row = settingsRow(db);
    if (!row.exists) return s;
    s.moneyDecimals = row.values.value(QStringLiteral("MFRAC")).toInt();
    s.moneyMethod = row.values.value(QStringLiteral("MROUND")).toString();
    s.qtyDecimals = row.values.value(QStringLiteral("QFRAC")).toInt();
    s.qtyMethod = row.values.value(QStringLiteral("QROUND")).toString();
    return s;
}

QString ReadSystemsText(TDatabase& db, const QString& column) {
    return settingsRow(db).values.value(column.toUpper()).toString();
}

QVariant ReadSystemsValue(TDatabase& db, const QString& column) {
    return settingsRow(db).values.value(column.toUpper());
}

QString ReadCostType(TDatabase& db) { return ReadSystemsText(db, QStringLiteral("COSTTYPE")); }

double RoundMoney(const CoreContext& ctx, double x) {
    return RoundMoney(ReadRoundingSettings(*ctx.database), x);
}

double RoundQty(const CoreContext& ctx, double x) {
    return RoundQty(ReadRoundingSettings(*ctx.database), x);
}
