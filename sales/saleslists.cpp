// Code lists of the sales document forms.
#include "sales/saleslists.h"

#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"

// Only stores is opened here; sales and payWays get their SQL but stay closed. STORENM shows the
// store name for the line's STOREID. Typing a name writes the matching STOREID back, and an
// unknown name or a null id leaves STOREID unchanged.
void SalesLists::Prepare(const QString& dbName, TTable& lines) {
    sales.SetDatabaseName(dbName);
    sales.SQL().Add(QStringLiteral("SELECT SALESID, NAMEA FROM SALES ORDER BY SALESID"));
    payWays.SetDatabaseName(dbName);
    payWays.SQL().Add(QStringLiteral("SELECT WAYNO, WAYNAME FROM PAYWAYS ORDER BY WAYNO"));
    stores.SetDatabaseName(dbName);
    stores.SQL().Add(QStringLiteral("SELECT STOREID, STORENAME FROM STORE ORDER BY STOREID"));
    stores.Open();
    TField* storeName =
        lines.AddLookupField(QStringLiteral("STORENM"), ftString, 20, QStringLiteral("STOREID"),
                             &stores, QStringLiteral("STOREID"), QStringLiteral("STORENAME"));
    storeName->OnSetText = [this, &lines](TField*, const QString& text) {
        const QVariant id =
            stores.Lookup(QStringLiteral("STORENAME"), text.trimmed(), QStringLiteral("STOREID"));
        if (!id.isValid() || id.isNull()) return;
        lines.SetFieldValue(QStringLiteral("STOREID"), id);
    };
}

// Walks stores from the first row, so the cursor ends past the last store. The names come in
// STOREID order.
QStringList SalesLists::StoreNames() {
    QStringList names;
    for (stores.First(); !stores.Eof(); stores.Next())
        names << stores.FieldByName(QStringLiteral("STORENAME"))->AsString();
    return names;
}
