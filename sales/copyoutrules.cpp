// The slip copying: the customer search, and each copy typed into the slip's rules and saved
// finished without the slip's questions.
#include "sales/copyoutrules.h"

#include <QScopedValueRollback>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "sales/outdatarules.h"

// The base WHERE is always true for stored customers, and exactly one condition is added.
// Condition 0 is a CUSFACNO range from first to second, inclusive at both ends. Condition 1 is a
// CORP containing first, so an empty first matches every non-null CORP. Any other value matches
// salesId. `second` is used only by condition 0 and `salesId` only by the last case.
// withoutStopped keeps only customers whose MARKSTOP holds the text 'False'.
std::vector<TCopyTarget> FindCopyTargets(TDatabase& db, int condition, const QString& first,
                                         const QString& second, int salesId, bool withoutStopped) {
    QString sql = QStringLiteral(
        "SELECT CUS.CUSFACID, CUS.CUSFACNO, CUS.CORP, CUS.NAME1, CUS.TELNUM1, CUS.ADDRESS, "
        "CUS.TRADDRESS, CUS.BILLCORP, CUS.UNIFORM, CUS.SALESID, CUS.GETWAY, CUS.GETDAY FROM "
        "CUSFAC AS CUS LEFT JOIN SALES ON SALES.SALESID = CUS.SALESID WHERE CUS.CUSFACID IS NOT "
        "NULL");
    BoundParams params;
    if (condition == 0) {
        sql += QStringLiteral(" AND CUS.CUSFACNO BETWEEN :A AND :B");
        params = {{"A", first}, {"B", second}};
    } else if (condition == 1) {
        sql += QStringLiteral(" AND CUS.CORP LIKE :A");
        params = {{"A", QLatin1Char('%') + first + QLatin1Char('%')}};
    } else {
        sql += QStringLiteral(" AND CUS.SALESID = :S");
        params = {{"S", salesId}};
    }
    if (withoutStopped) sql += QStringLiteral(" AND CUS.MARKSTOP = 'False'");
    sql += QStringLiteral(" ORDER BY CUS.CUSFACNO");
    std::vector<TCopyTarget> out;
    auto q = OpenBound(db, sql, params);
    // Each row becomes one target. cusfacId and getDay are kept as variants and later written into
    // the new slip as read.
    for (q->First(); !q->Eof(); q->Next()) {
        TCopyTarget t;
        t.cusfacId = q->FieldByName("CUSFACID")->AsVariant();
        t.cusfacNo = q->FieldByName("CUSFACNO")->AsString();
        t.corp = q->FieldByName("CORP")->AsString();
        t.name1 = q->FieldByName("NAME1")->AsString();
        t.telNum1 = q->FieldByName("TELNUM1")->AsString();
        t.address = q->FieldByName("ADDRESS")->AsString();
        t.trAddress = q->FieldByName("TRADDRESS")->AsString();
        t.billCorp = q->FieldByName("BILLCORP")->AsString();
        t.uniform = q->FieldByName("UNIFORM")->AsString();
        t.salesId = q->FieldByName("SALESID")->AsInteger();
        t.getWay = q->FieldByName("GETWAY")->AsString();
        t.getDay = q->FieldByName("GETDAY")->AsVariant();
        out.push_back(t);
    }
    return out;
}

// No PAPERKEY row for OUTNO allows copying; otherwise copying is refused only when AKIND, trimmed
// of spaces, is 使用者自行輸入.
bool SlipCopyAllowed(TDatabase& db) {
    const auto q = OpenBound(db, QStringLiteral("SELECT AKIND FROM PAPERKEY WHERE KEYNO = :K"),
                             {{"K", QStringLiteral("OUTNO")}});
    return q->IsEmpty() || q->Fields()[0]->AsString().trimmed() != QStringLiteral("使用者自行輸入");
}

namespace {

// Appends one header, then posts each line in turn while the header is still being appended, and
// posts the header last. If anything here throws, the caller cancels whatever is still open.
void writeCopy(TOutdataRules& slip, TDatabase& db, const QVariantMap& source,
               const TCopyTarget& target) {
    TTable& head = slip.Table1;
    TTable& rows = slip.Table2;
    head.Append();
    head.SetFieldValue(QStringLiteral("CUSFACID"), target.cusfacId);
    head.SetFieldValue(QStringLiteral("CUSFACNO"), target.cusfacNo);
    head.SetFieldValue(QStringLiteral("TRADDRESS"), target.trAddress);
    head.SetFieldValue(QStringLiteral("UNIFORM"), target.uniform);
    head.SetFieldValue(QStringLiteral("BILLCORP"), target.billCorp);
    head.SetFieldValue(QStringLiteral("NAME1"), target.name1);
    // A customer without a salesperson (id 0 or less) gets salesperson 1.
    head.SetFieldValue(QStringLiteral("SALESID"), target.salesId > 0 ? target.salesId : 1);
    // The customer's payment way and days are used only when the way is not blank; otherwise the
    // way is "C" and GETDAY keeps whatever Append gave it.
    if (!target.getWay.trimmed().isEmpty()) {
        head.SetFieldValue(QStringLiteral("GETWAY"), target.getWay);
        head.SetFieldValue(QStringLiteral("GETDAY"), target.getDay);
    } else {
        head.SetFieldValue(QStringLiteral("GETWAY"), QStringLiteral("C"));
    }
    // Only the tax and the note come from the source header; the discount is reset to 0.
    head.SetFieldValue(QStringLiteral("TAX"), source.value(QStringLiteral("TAX")));
    head.SetFieldValue(QStringLiteral("NOTE"), source.value(QStringLiteral("NOTE")));
    head.SetFieldValue(QStringLiteral("DISCOUNT"), 0);
    // Saved finished: the save applies the slip's postings (copy mode only keeps its questions
    // away).
    head.SetFieldValue(QStringLiteral("FINISH"), QStringLiteral("Y"));
    // Lines of goods that still exist, with the goods' current numbers, names and cost; line
    // discounts, partner codes and content marks are not copied.
    auto lines = OpenBound(
        db,
        QStringLiteral("SELECT L.SUBNO, L.STOREID, L.GOODSID, L.UNITID, L.UNIT, L.QTYU, L.PRICEU, "
                       "L.QTYT1, L.QTYT2, L.NOTE, G.GOODSNO, G.GOODSNAME, G.FORMATA, G.GOODSCOST "
                       "FROM OUTDATAS L INNER JOIN GOODS G ON G.GOODSID = L.GOODSID WHERE L.OUTNO "
                       "= :NO ORDER BY L.SUBNO"),
        {{"NO", source.value(QStringLiteral("OUTNO"))}});
    // Fields are set in the listed order. When every line's goods is gone, the inner join returns
    // no rows and the header is still posted, with no lines.
    for (lines->First(); !lines->Eof(); lines->Next()) {
        rows.Append();
        // The goods before the unit: a form's unit change looks the goods up again.
        for (const char* f : {"STOREID", "GOODSID", "GOODSNO", "GOODSNAME", "FORMATA", "GOODSCOST",
                              "UNITID", "UNIT", "QTYU", "PRICEU", "QTYT1", "QTYT2", "NOTE"})
            rows.SetFieldValue(QString::fromUtf8(f), lines->FieldByName(f)->AsVariant());
        rows.Post();
    }
    head.Post();
}

}  // namespace

// The source header is read once; if it is missing, a message is shown and 0 is returned with
// nothing written. CopyMode stays true for the whole loop and is restored on every return or throw
// by the rollback guard. Targets are copied in order, and the first failure stops the run: with
// three targets and a failure on the second, 1 is returned and the third is never tried.
int CopySlipToCustomers(TDatabase& db, TOutdataRules& slip, const QString& sourceNo,
                        const std::vector<TCopyTarget>& targets) {
    const auto src = OpenBound(
        db,
        QStringLiteral("SELECT O.OUTNO, O.TAX, O.NOTE FROM OUTDATA AS O LEFT JOIN CUSFAC AS C ON "
                       "O.CUSFACID = C.CUSFACID LEFT JOIN SALES AS S ON O.SALESID = S.SALESID "
                       "LEFT JOIN PAYWAYS AS P ON O.GETWAY = P.WAYNO WHERE O.OUTNO = :NO"),
        {{"NO", sourceNo}});
    if (src->IsEmpty()) {
        ProgramContext().tell(QStringLiteral("取讀銷單資料發生錯誤"));
        return 0;
    }
    const QVariantMap source = RowByName(*src);
    const QScopedValueRollback<bool> copying(slip.CopyMode, true);
    int done = 0;
    for (const TCopyTarget& target : targets) {
        QString error;
        bool failed = false;
        try {
            writeCopy(slip, db, source, target);
        } catch (const EAbort&) {
            // An EAbort adds no text of its own to the failure message.
            failed = true;  // the slip's refusal was shown
        } catch (const EDatabaseError& e) {
            failed = true;
            error = e.Message();
        } catch (const std::exception& e) {
            failed = true;
            error = QString::fromUtf8(e.what());
        }
        if (failed) {
            // Open edits are cancelled lines first, then the header. Any error while cancelling is
            // swallowed so the failure message is still shown.
            try {
                if (slip.LineEditing()) slip.Table2.Cancel();
                if (slip.HeaderEditing()) slip.Table1.Cancel();
            } catch (...) {
            }
            ProgramContext().tell(QStringLiteral("資料複製失敗!!") + error);
            return done;
        }
        ++done;
    }
    ProgramContext().tell(QStringLiteral("已複製完成") + QString::number(done) +
                          QStringLiteral(" 筆 至銷貨單"));
    return done;
}
