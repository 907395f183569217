// The receiving's copy-in of a borrow slip ("代入借入單"): what is still out on the borrow slip
// is bought. Read by SQL: the borrow slip's tables belong to the stock operations.
#include <QScopedValueRollback>
#include <cmath>

#include "core/boundstatement.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "purchasing/indatarules.h"

void TIndataRules::CopyInBorrow(const QString& borrowNo) {
    TDatabase& db = *ctx_.database;
    const QString no = borrowNo.trimmed();
    const auto borrow = OpenBound(db,
                                  QStringLiteral("SELECT CUSFACID, CUSFACNO, ADDRESS2, NAME1 FROM "
                                                 "BORROW WHERE BORROWNO = :NO"),
                                  {{"NO", no}});
    if (no.isEmpty() || borrow->IsEmpty()) {
        ctx_.tell(QStringLiteral("找不到你所輸入的借入單單號"));
        Abort();
    }
    const QScopedValueRollback<bool> copying(CopyingIn, true);
    dropAllLines();
    for (int i = 0; i < borrow->FieldCount(); ++i)
        Table1.SetFieldValue(borrow->Fields()[i]->FieldName(), borrow->Fields()[i]->AsVariant());
    Table1.SetFieldValue(QStringLiteral("SALETYPE"), QStringLiteral("L"));
    Table1.SetFieldValue(QStringLiteral("BUYNO"), no);
    // The borrow slip keeps no terms: the vendor's own fill what the receiving lacks.
    partner_.Apply(Table1.FieldValue(QStringLiteral("CUSFACID")), false);
    // What this receiving bought as stored is out again for it when it is copied anew.
    auto lines = OpenBound(
        db,
        QStringLiteral(
            "SELECT B.STOREID, B.SUBNO, B.GOODSID, B.GOODSNO, B.CFGOODSNO, B.GOODSNAME, "
            "B.FORMATA, B.NOTE, B.RETURNQTY + COALESCE((SELECT SUM(L.QTY) FROM INDATAS L WHERE "
            "L.INNO = :OWN AND L.INPUTTYPE = 'L' AND L.INPUTNO = B.BORROWNO AND L.STOREID = "
            "B.STOREID AND L.GOODSID = B.GOODSID AND L.SUBNO = B.SUBNO), 0) AS OPENQTY FROM "
            "BORROWS B WHERE B.BORROWNO = :NO ORDER BY B.SQNO"),
        {{"NO", no}, {"OWN", session_.StoredNo()}});
    for (lines->First(); !lines->Eof(); lines->Next()) {
        auto v = [&](const char* f) {
            return lines->FieldByName(QString::fromUtf8(f))->AsVariant();
        };
        // Whole pieces are bought: an exact half goes to the even neighbour.
        const double open = std::nearbyint(v("OPENQTY").toDouble());
        if (open <= 0) continue;
        Table2.Append();
        for (const char* f :
             {"STOREID", "SUBNO", "GOODSID", "GOODSNO", "CFGOODSNO", "GOODSNAME", "FORMATA"})
            Table2.SetFieldValue(QString::fromUtf8(f), v(f));
        Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
        FillGoodsLine(v("GOODSID").toInt());
        Table2.SetFieldValue(QStringLiteral("QTYU"), open);
        Table2.SetFieldValue(QStringLiteral("NOTE"), v("NOTE"));
        Table2.SetFieldValue(QStringLiteral("SN1"), v("SUBNO"));
        Table2.Post();
    }
}
