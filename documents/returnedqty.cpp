// The returned quantities of a document's lines from the returns that name it, and the lock of
// those lines. QTYT3 is stored, recounted inside the save's write of the document or its return.
#include "documents/returnedqty.h"

#include <QVariant>
#include <cmath>
#include <map>
#include <vector>

#include "core/boundstatement.h"
#include "documents/docsession.h"
#include "platform/db/dataset/query.h"

void AllocateReturnedQty(TDatabase& db, const TReturnLink& link, const QString& no) {
    // An empty number names no document: nothing is read or written.
    if (no.isEmpty()) return;
    auto lines = OpenBound(db,
                           QStringLiteral("SELECT SQNO, GOODSID, QTY FROM %1 WHERE %2 = :NO "
                                          "ORDER BY SQNO")
                               .arg(link.linesTable, link.noField),
                           {{"NO", no}});
    struct Line {
        QVariant sqno;
        int goodsId;
        double qty;
    };
    // All lines are gathered first, so the UPDATEs below never run while the lines dataset is
    // being walked.
    std::vector<Line> all;
    for (lines->First(); !lines->Eof(); lines->Next())
        all.push_back({lines->FieldByName("SQNO")->AsVariant(),
                       lines->FieldByName("GOODSID")->AsInteger(),
                       lines->FieldByName("QTY")->AsFloat()});
    // Goods id to the quantity every return naming the document gives back; a goods no return
    // holds reads 0 through operator[].
    std::map<int, double> returned;
    auto back = OpenBound(
        db,
        QStringLiteral("SELECT L.GOODSID, SUM(L.QTY) FROM %1 H, %2 L WHERE "
                       "H.%3 = L.%3 AND H.%4 = :NO GROUP BY L.GOODSID")
            .arg(link.returnsTable, link.returnLinesTable, link.returnNoField, link.noField),
        {{"NO", no}});
    for (back->First(); !back->Eof(); back->Next())
        returned[back->Fields()[0]->AsInteger()] = back->Fields()[1]->AsFloat();
    // Example: goods 7 returned 5, its lines in SQNO order hold 3 and 4; the first takes 3 (rest
    // 2), the second takes 2 (rest 0), and any later line takes 0.
    for (const Line& l : all) {
        double& rest = returned[l.goodsId];
        const double take = l.qty >= rest ? rest : l.qty;
        rest -= take;
        // Every line is written, including those taking 0, so a line whose returns were removed
        // goes back to 0; the share is rounded to the nearest integer.
        ExecBound(db,
                  QStringLiteral("UPDATE %1 SET QTYT3 = :Q WHERE SQNO = :S").arg(link.linesTable),
                  {{"Q", static_cast<int>(std::nearbyint(take))}, {"S", l.sqno}});
    }
}

QString ReturnedLineRefusal() { return QStringLiteral("錯誤!此筆資料已退貨過，不允許修改！！!"); }

ReturnedQuantities::ReturnedQuantities(const CoreContext& ctx, const TDocNames& names)
    : ctx_(ctx), names_(names) {}

bool ReturnedQuantities::Recount(const QString& no) const {
    if (names_.returnsTable.isEmpty()) return false;
    TDatabase& db = *ctx_.database;
    const TReturnLink link{names_.linesTable, names_.noField, names_.returnsTable,
                           names_.returnLinesTable, names_.returnNoField};
    // Most documents have no return, and their lines carry none already: one read tells both.
    const auto found =
        RowBound(db,
                 QStringLiteral("SELECT (SELECT 1 FROM %1 WHERE %2 = :NO LIMIT 1), (SELECT 1 FROM "
                                "%3 WHERE %2 = :NO AND QTYT3 <> 0 LIMIT 1)")
                     .arg(names_.returnsTable, names_.noField, names_.linesTable),
                 {{"NO", no}});
    // A missing row or a NULL column counts as absent: column 0 tells whether any return names the
    // document, column 1 whether any line still holds a returned quantity.
    const auto there = [&](int i) { return found && !found->at(i).isNull(); };
    if (!there(0)) {
        // Without returns, only stale quantities are zeroed, and the result is true only when some
        // row changed.
        if (!there(1)) return false;
        return ExecBound(db,
                         QStringLiteral("UPDATE %1 SET QTYT3 = 0 WHERE %2 = :NO AND QTYT3 <> 0")
                             .arg(names_.linesTable, names_.noField),
                         {{"NO", no}}) > 0;
    }
    // With returns, the whole allocation runs in one transaction, so no reader sees the lines half
    // recounted; true is returned without comparing old and new values.
    WithTransaction(db, [&] { AllocateReturnedQty(db, link, no); });
    return true;
}

// Only a positive QTYT3 counts.
bool ReturnedQuantities::AnyReturned(const QString& no) const {
    return ScalarBound(*ctx_.database,
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :NO AND QTYT3 > 0")
                           .arg(names_.linesTable, names_.noField),
                       {{"NO", no}}) > 0;
}
