// The stock count: defaults, the fill by ranges, the completion and its guards.
#include "stock/count/recountrules.h"

#include "core/boundstatement.h"
#include "core/rocdate.h"
#include "core/rocdatefield.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "stock/slips/adjustrules.h"

// The names reach the base class fully built through an immediately invoked lambda; the fifth
// constructor argument is left empty, and the finish field is then set to FINISHDATE with
// newFinishValue emptied.
TRecountRules::TRecountRules(const CoreContext& ctx)
    : TStockSlipRules(ctx, [] {
          TStockSlipNames n{QStringLiteral("RECOUNT"), QStringLiteral("RECOUNTS"),
                            QStringLiteral("RECOUNTNO"), QStringLiteral("RECOUNTDATE"), QString()};
          n.finishField = QStringLiteral("FINISHDATE");
          n.newFinishValue.clear();
          return n;
      }()) {}

// Text made only of blanks counts as unfinished, the same test Complete's UPDATE makes with
// TRIM(COALESCE(FINISHDATE, '')).
bool TRecountRules::Finished() const {
    return !headerString(QStringLiteral("FINISHDATE")).trimmed().isEmpty();
}

// Closing is refused only while the header is being typed or added; in every other state it is
// allowed.
bool TRecountRules::CanClose() const {
    if (!HeaderEditing()) return true;
    ctx_.tell(QStringLiteral("單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開"));
    return false;
}

void TRecountRules::Opened() {
    TStockSlipRules::Opened();
    // The planned day is typed as the count's own date is: a day that does not exist is refused.
    UseRocDateEntry(Table1.FieldByName(QStringLiteral("PREOKDATE")));
}

// A new count starts on the database's default warehouse, which Fill later uses as its STOREID
// condition.
void TRecountRules::NewHeaderDefaults() {
    Table1.SetFieldValue(QStringLiteral("STOREID"), DefaultStore(*ctx_.database));
}

// Before saving, STORENAME is copied from the STORE row of the chosen id, so the saved name
// follows STOREID; a null id or an id with no STORE row leaves STORENAME as typed.
void TRecountRules::HeaderSaveChecks() {
    const QVariant store = Table1.FieldValue(QStringLiteral("STOREID"));
    if (store.isNull()) return;
    const auto s =
        OpenBound(*ctx_.database, QStringLiteral("SELECT STORENAME FROM STORE WHERE STOREID = :S"),
                  {{"S", store}});
    if (!s->IsEmpty())
        Table1.SetFieldValue(QStringLiteral("STORENAME"), s->Fields()[0]->AsVariant());
}

// The adjustment check runs before the yes/no question, so a count that any ADJUST row names by
// RECOUNTNO gets its message and Abort first.
void TRecountRules::DeleteQuestion() {
    if (!OpenBound(*ctx_.database,
                   QStringLiteral("SELECT QTYADJNO FROM ADJUST WHERE RECOUNTNO = :NO"),
                   {{"NO", DocNo()}})
             ->IsEmpty()) {
        ctx_.tell(QStringLiteral("!此盤點單號已經在[數量調整單]中使用了不得刪除!!"));
        Abort();
    }
    if (!ctx_.askYesNo(kAdjustDeleteQuestion, kProductName, false)) Abort();
}

// Three guards in turn: the header must be in edit mode, the count must be open (a finished one
// aborts with no message), and no adjustment of this count may hold the current line's GOODSNO;
// lines of other goods in the same count can still go.
void TRecountRules::LineBeforeDelete() {
    if (!HeaderEditing()) {
        ctx_.tell(QStringLiteral("請先進入編輯模式"));
        Abort();
    }
    if (Finished()) Abort();
    if (!OpenBound(*ctx_.database,
                   QStringLiteral("SELECT A.QTYADJNO FROM ADJUST A JOIN ADJUSTS L ON A.QTYADJNO = "
                                  "L.QTYADJNO WHERE A.RECOUNTNO = :NO AND L.GOODSNO = :G"),
                   {{"NO", DocNo()}, {"G", Table2.FieldValue(QStringLiteral("GOODSNO"))}})
             ->IsEmpty()) {
        ctx_.tell(QStringLiteral("!此盤點單號及產品已經在[數量調整單]中使用了不得刪除!!"));
        Abort();
    }
}

// Each non-blank header field adds one condition and its own named value, so params holds exactly
// one value per placeholder; the comma operator makes the append and the bind happen together.
// Example: only TypeIdFrom and STOREID filled gives "... AND PHRASE01.TYPEID >= :T1 AND
// STOCK.STOREID = :S" with params T1 and S.
QString RecountFillSql(const QVariantMap& header, BoundParams& params) {
    auto has = [&](const char* f) {
        return !header.value(QString::fromLatin1(f)).toString().trimmed().isEmpty();
    };
    auto bind = [&](const char* name, const char* f) {
        params.emplace_back(QString::fromLatin1(name), header.value(QString::fromLatin1(f)));
    };
    // Stock rows without a place or goods without a type stay in unless a range asks for one.
    QString sql = QStringLiteral(
        "SELECT STOCK.GOODSID, GOODS.GOODSNO, STOCK.STOREID, GOODS.GOODSNAME, GOODS.UNIT2, "
        "GOODS.UNIT3, GOODS.UNIT23, STOCK.PLACEID, STOCK.STOCKQTY, STOREPLACE.PLACENAME, "
        "PHRASE01.TYPEID, PHRASE01.TYPEA FROM STOCK INNER JOIN GOODS ON STOCK.GOODSID = "
        "GOODS.GOODSID LEFT JOIN STOREPLACE ON STOREPLACE.PLACEID = STOCK.PLACEID LEFT JOIN "
        "PHRASE01 ON PHRASE01.TYPEID = GOODS.TYPEID WHERE (GOODS.GOODSTYPE = 'N' OR "
        "GOODS.GOODSTYPE = 'B')");
    if (has("TypeIdFrom")) sql += " AND PHRASE01.TYPEID >= :T1", bind("T1", "TypeIdFrom");
    if (has("TypeIdTo")) sql += " AND PHRASE01.TYPEID <= :T2", bind("T2", "TypeIdTo");
    if (has("PlaceIdFrom")) sql += " AND STOREPLACE.PLACEID >= :P1", bind("P1", "PlaceIdFrom");
    if (has("PlaceIdTo")) sql += " AND STOREPLACE.PLACEID <= :P2", bind("P2", "PlaceIdTo");
    if (has("GOODSNO1")) sql += " AND GOODS.GOODSNO >= :G1", bind("G1", "GOODSNO1");
    if (has("GOODSNO2")) sql += " AND GOODS.GOODSNO <= :G2", bind("G2", "GOODSNO2");
    // The name matches as a substring: "pen" is bound as "%pen%".
    if (has("GOODSNAME")) {
        sql += QStringLiteral(" AND GOODS.GOODSNAME LIKE :NAME");
        params.emplace_back(QStringLiteral("NAME"),
                            QLatin1Char('%') +
                                header.value(QStringLiteral("GOODSNAME")).toString() +
                                QLatin1Char('%'));
    }
    if (has("STOREID")) sql += " AND STOCK.STOREID = :S", bind("S", "STOREID");
    sql += QStringLiteral(" ORDER BY STOCK.STOREID, GOODS.GOODSNO");
    return sql;
}

// Does nothing unless the count is being typed, is still open and the user confirms; a line still
// being typed is cancelled first, because the lines are rewritten by SQL and then reopened.
void TRecountRules::Fill() {
    if (!HeaderEditing() || Finished()) return;
    if (!ctx_.askOkCancel(QStringLiteral("確定要代入？"))) return;
    if (LineEditing()) Table2.Cancel();
    // The ranges are copied out of the header into a map, so RecountFillSql reads no table.
    QVariantMap header;
    for (const char* f : {"TypeIdFrom", "TypeIdTo", "PlaceIdFrom", "PlaceIdTo", "GOODSNO1",
                          "GOODSNO2", "GOODSNAME", "STOREID"})
        header.insert(QString::fromLatin1(f), Table1.FieldValue(QString::fromLatin1(f)));
    BoundParams params;
    const QString select = RecountFillSql(header, params);
    TDatabase& db = *ctx_.database;
    // The lines live in the session's work copy until the count is saved.
    ExecBound(db, QStringLiteral("DELETE FROM %1 WHERE RECOUNTNO = :NO").arg(LinesTable()),
              {{"NO", DocNo()}});
    // NO is appended after the range values; the INSERT takes the range statement as a derived
    // table, and its column order sends PLACENAME into WHEREA and the book STOCKQTY into STOCKQTY.
    params.emplace_back(QStringLiteral("NO"), DocNo());
    ExecBound(db,
              QStringLiteral("INSERT INTO %1 (RECOUNTNO, GOODSID, GOODSNO, GOODSNAME, UNIT2, "
                             "UNIT3, UNIT23, WHEREA, STOCKQTY, TypeId, TypeA, PlaceId) SELECT :NO, "
                             "GOODSID, GOODSNO, GOODSNAME, UNIT2, UNIT3, UNIT23, PLACENAME, "
                             "STOCKQTY, TYPEID, TYPEA, PLACEID FROM (%2)")
                  .arg(LinesTable(), select),
              params);
    // Closing and reopening makes the grid show the rows written by SQL, with the cursor on the
    // first.
    Table2.Close();
    Table2.Open();
    Table2.First();
}

// Returns with no change when there is no count, when it is already finished or when the user
// cancels; a typed header is posted first so the UPDATE below works on the saved row.
void TRecountRules::Complete() {
    if (Table1.IsEmpty() && !HeaderEditing()) return;
    if (Finished()) return;
    if (!ctx_.askOkCancel(QStringLiteral("確定完成？"))) return;
    if (HeaderEditing()) Table1.Post();
    TDatabase& db = *ctx_.database;
    const QString no = DocNo();
    const QString today = NormRocDate(DateStrToRoc(ctx_.today()));
    // The UPDATE stamps only a count whose FINISHDATE is still blank, so of two completions only
    // one touches stock; zero rows affected ends the write with STOCK unchanged.
    writeStored([&] {
        if (ExecBound(db,
                      QStringLiteral("UPDATE RECOUNT SET FINISHDATE = :D WHERE RECOUNTNO = :NO "
                                     "AND TRIM(COALESCE(FINISHDATE, '')) = ''"),
                      {{"D", today}, {"NO", no}}) == 0)
            return;  // completed meanwhile elsewhere
        // The warehouse is read back from the saved header, not taken from Table1.
        const QVariant store = ScalarBound(
            db, QStringLiteral("SELECT STOREID FROM RECOUNT WHERE RECOUNTNO = :NO"), {{"NO", no}});
        // Lines from the last to the first: the first line of a goods has the last word.
        auto lines = OpenBound(db,
                               QStringLiteral("SELECT GOODSID, RECOUNTQTY FROM RECOUNTS WHERE "
                                              "RECOUNTNO = :NO ORDER BY SQNO DESC"),
                               {{"NO", no}});
        // Each line overwrites STOCKDATE and STOCKRENUM of its goods in that warehouse and never
        // STOCKQTY. Example: goods G at SQNO 2 with 5 and at SQNO 7 with 3: SQNO 7 writes 3 first,
        // then SQNO 2 writes 5, so the row keeps 5. Goods with no stock row in the warehouse
        // update nothing.
        for (lines->First(); !lines->Eof(); lines->Next())
            ExecBound(db,
                      QStringLiteral("UPDATE STOCK SET STOCKDATE = :D, STOCKRENUM = :Q WHERE "
                                     "STOREID = :S AND GOODSID = :G"),
                      {{"D", today},
                       {"Q", lines->FieldByName("RECOUNTQTY")->AsVariant()},
                       {"S", store},
                       {"G", lines->FieldByName("GOODSID")->AsVariant()}});
    });
    // The lines are refreshed and stateChanged is called only after the write has run.
    Table2.Refresh();
    stateChanged();
}
