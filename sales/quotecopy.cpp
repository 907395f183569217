// The sales order's copy-in of a quotation.
#include "sales/quotecopy.h"

#include <QScopedValueRollback>
#include <cmath>

#include "core/boundstatement.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "sales/orderarules.h"

void CopyQuoteIntoOrder(TDatabase& db, TOrderaRules& order, const QVariantMap& quote,
                        const std::vector<QVariantMap>& lines) {
    TTable& head = order.Table1;
    TTable& rows = order.Table2;
    // A header that is not being edited gets a fresh Append. An edited one first drops a pending
    // line edit, and only a header in dsEdit (a saved order being changed) loses its lines,
    // deleted from the first until the lines table is empty; a header still in insert keeps the
    // lines it has.
    if (!order.HeaderEditing()) {
        head.Append();
    } else {
        if (order.LineEditing()) rows.Cancel();
        if (head.State() == dsEdit)
            for (rows.First(); !rows.IsEmpty();) rows.Delete();
    }
    head.SetFieldValue(QStringLiteral("CUSFACID"), quote.value(QStringLiteral("CUSFACID")));
    head.SetFieldValue(QStringLiteral("CUSFACNO"), quote.value(QStringLiteral("CUSFACNO")));
    const auto customer = OpenBound(
        db,
        QStringLiteral("SELECT CUSFACID, NAME1, TRADDRESS, BILLCORP, BIADDRESS, UNIFORM, SALESID, "
                       "GETWAY, GETDAY FROM CUSFAC WHERE CUSFACNO = :NO"),
        {{"NO", quote.value(QStringLiteral("CUSFACNO"))}});
    // Customer fields come from CUSFAC only when the number is found. GETDAY is taken only for the
    // ways A and M; any other way leaves the order's day as it was.
    if (!customer->IsEmpty()) {
        for (const char* f : {"CUSFACID", "NAME1", "TRADDRESS", "BILLCORP", "BIADDRESS", "UNIFORM",
                              "SALESID", "GETWAY"})
            head.SetFieldValue(QString::fromUtf8(f), customer->FieldByName(f)->AsVariant());
        const QString way = customer->FieldByName("GETWAY")->AsString();
        if (way == QStringLiteral("A") || way == QStringLiteral("M"))
            head.SetFieldValue(QStringLiteral("GETDAY"),
                               customer->FieldByName("GETDAY")->AsVariant());
    }
    // A quotation with its own nonblank payment way overrides the customer's way and day, and its
    // GETDAY is written even when empty.
    if (!quote.value(QStringLiteral("GETWAY")).toString().trimmed().isEmpty()) {
        head.SetFieldValue(QStringLiteral("GETWAY"), quote.value(QStringLiteral("GETWAY")));
        head.SetFieldValue(QStringLiteral("GETDAY"), quote.value(QStringLiteral("GETDAY")));
    }
    // CopyingIn stays true for the whole line loop. It returns to its previous value on return or
    // when a Post throws.
    const QScopedValueRollback<bool> copying(order.CopyingIn, true);
    // Lines are copied in the order given. The reply quantity QTYU goes through std::nearbyint, so
    // under the default rounding mode 2.5 becomes 2, 3.5 becomes 4 and 2.4 becomes 2.
    for (const QVariantMap& l : lines) {
        rows.Append();
        // Only the reply price PRICEU and these descriptive fields are copied; the quoted TMP_
        // columns are left behind.
        for (const char* f : {"SUBNO", "GOODSID", "GOODSNO", "CFGOODSNO", "GOODSNAME", "FORMATA",
                              "UNITID", "UNIT", "NOTE", "GOODSCOST", "PRICEU"})
            rows.SetFieldValue(QString::fromUtf8(f), l.value(QString::fromUtf8(f)));
        // The reply quantity in whole units, halves to the even number.
        rows.SetFieldValue(QStringLiteral("QTYU"),
                           std::nearbyint(l.value(QStringLiteral("QTYU")).toDouble()));
        // Each line is posted before the next Append, so the lines are saved one at a time.
        rows.Post();
    }
}
