// The sales slip's copy-in of a lend slip ("代入借出單"): what is still out on the lend slip is
// sold. Read by SQL: the lend slip's tables belong to the stock operations.
#include <QScopedValueRollback>
#include <cmath>

#include "core/boundstatement.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "sales/outdatarules.h"

bool TOutdataRules::CopyInLend(const std::function<QString()>& source) {
    return copyIn(source, [this](const QString& no) { return CopyLend(no); });
}

bool TOutdataRules::CopyLend(const QString& no) {
    TDatabase& db = *ctx_.database;
    const auto lend = copySource(QStringLiteral("SELECT CUSFACID, CUSFACNO, TRADDRESS, NAME1, "
                                                "SALESID FROM LEND WHERE LENDNO = :N"),
                                 no, QStringLiteral("找不到你所輸入的借出單號"));
    if (!lend) return false;

    const QScopedValueRollback<bool> copying(CopyingIn, true);
    takeCopiedHeader(*lend, no, QStringLiteral("L"));
    // The lend slip keeps no terms: the customer's own fill what the slip lacks.
    partner_.Apply(Table1.FieldValue(QStringLiteral("CUSFACID")), false);

    // A restored slip of this lend already gave back what it sold: RETURNQTY is what is out.
    auto lines = OpenBound(db,
                           QStringLiteral("SELECT L.STOREID, L.SUBNO, L.GOODSID, L.GOODSNO, "
                                          "L.CFGOODSNO, L.GOODSNAME, L.FORMATA, L.NOTE, "
                                          "L.RETURNQTY, G.GOODSCOST AS COST FROM LENDS L LEFT "
                                          "JOIN GOODS G ON G.GOODSID = L.GOODSID WHERE L.LENDNO "
                                          "= :N ORDER BY L.SQNO"),
                           {{"N", no}});
    for (lines->First(); !lines->Eof(); lines->Next()) {
        auto value = [&](const char* f) {
            return lines->FieldByName(QString::fromUtf8(f))->AsVariant();
        };
        // Halves to the even number; nothing out, nothing to sell.
        const double open = std::nearbyint(value("RETURNQTY").toDouble());
        if (open <= 0) continue;
        Table2.Append();
        Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
        for (const char* f :
             {"STOREID", "SUBNO", "GOODSID", "GOODSNO", "CFGOODSNO", "GOODSNAME", "FORMATA"})
            Table2.SetFieldValue(QString::fromUtf8(f), value(f));
        FillGoodsLine(value("GOODSID").toInt(), false);
        Table2.SetFieldValue(QStringLiteral("QTYU"), open);
        Table2.SetFieldValue(QStringLiteral("NOTE"), value("NOTE"));
        Table2.SetFieldValue(QStringLiteral("SN1"), value("SUBNO"));
        if (!value("COST").isNull())
            Table2.SetFieldValue(QStringLiteral("GOODSCOST"), value("COST"));
        Table2.Post();
    }
    reopenLines();
    return true;
}
