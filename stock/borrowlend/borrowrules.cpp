// The borrow-in and return-out slips: their checks, the outstanding quantities they keep, and the
// return-out slip's copy-in of a borrow slip.
#include "stock/borrowlend/borrowrules.h"

#include <QScopedValueRollback>

#include "core/boundstatement.h"
#include "core/confirmations.h"
#include "core/mainglobals.h"
#include "core/stockupdates.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "platform/text/formatfloat.h"

// HeaderEditAllowed shows this text when a finished slip would be edited without going through
// Restore.
const QString kBorrowFinishedEdit =
    QStringLiteral("單據已完成結算，必須先行\r\n還原後方可修改資料！");

namespace {

QVariantMap CurrentRow(TTable& t) {
    QVariantMap row;
    // Field names are upper-cased, so keys such as "STOREID" and "QTY" match whatever case the
    // table uses.
    for (TField* f : t.Fields()) row.insert(f->FieldName().toUpper(), f->AsVariant());
    return row;
}

}  // namespace

// --- shared by both slips

bool TBorrowSlipBase::HeaderEditAllowed() const {
    // restoring_ lets the Edit inside Restore through even though the slip is still finished.
    if (restoring_ || !Finished()) return true;
    ctx_.tell(kBorrowFinishedEdit);
    return false;
}

void TBorrowSlipBase::Restore() {
    // A restore needs the finish right, a stored header that is not being edited, and FINISH set;
    // it is then confirmed by the user.
    if (!rights.finish || HeaderEditing() || Table1.IsEmpty() || !Finished()) return;
    if (!ask(names_.restoreQuestion)) return;
    {
        // restoring_ is set only for the Edit call; by the time FINISH is set to "N", it is false
        // again, and the header stays in edit until it is saved or cancelled.
        const QScopedValueRollback<bool> r(restoring_, true);
        Table1.Edit();
    }
    Table1.SetFieldValue(QStringLiteral("FINISH"), QStringLiteral("N"));
    stateChanged();
}

void TBorrowSlipBase::TakeGoods(int goodsId) {
    // The base fills the line from the goods first; FORMATA and the unit conversion follow only
    // while the line is in edit.
    TStockSlipRules::TakeGoods(goodsId);
    const auto g =
        OpenBound(*ctx_.database, QStringLiteral("SELECT FORMATA FROM GOODS WHERE GOODSID = :G"),
                  {{"G", goodsId}});
    if (!g->IsEmpty() && LineEditing())
        Table2.SetFieldValue(QStringLiteral("FORMATA"), g->Fields()[0]->AsVariant());
    if (LineEditing()) convertQty();
}

bool TBorrowSlipBase::PartnerEntered(const QString& cusfacNo) {
    // Outside editing, it returns true, so PartnerLeft opens no picker; false means only that no
    // partner has this number.
    if (!HeaderEditing()) return true;
    const auto p = OpenBound(*ctx_.database,
                             QStringLiteral("SELECT CUSFACID, SALESID, NAME1, TRADDRESS FROM "
                                            "CUSFAC WHERE CUSFACNO = :NO"),
                             {{"NO", cusfacNo.trimmed()}});
    if (p->IsEmpty()) return false;
    // CUSFACID is always replaced on a match; SALESID, NAME1 and TRADDRESS are filled only when
    // blank and the partner has a value, so a contact already typed is kept.
    Table1.SetFieldValue(QStringLiteral("CUSFACID"),
                         p->FieldByName(QStringLiteral("CUSFACID"))->AsVariant());
    QStringList fill = {QStringLiteral("SALESID"), QStringLiteral("NAME1")};
    if (Table1.FindField(QStringLiteral("TRADDRESS"))) fill << QStringLiteral("TRADDRESS");
    for (const QString& f : fill) {
        const QVariant mine = Table1.FieldValue(f);
        const QVariant theirs = p->FieldByName(f)->AsVariant();
        if ((mine.isNull() || mine.toString().trimmed().isEmpty()) && !theirs.isNull())
            Table1.SetFieldValue(f, theirs);
    }
    stateChanged();
    return true;
}

bool TBorrowSlipBase::CanClose() const {
    if (!HeaderEditing()) return true;
    // With askOnClose_ set, closing during an edit is put to the user; otherwise the close is
    // refused with a message.
    if (askOnClose_) return ctx_.askYesNo(QStringLiteral("確定要取消嗎？"), kProductName, false);
    ctx_.tell(QStringLiteral("單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開"));
    return false;
}

void TBorrowSlipBase::checkPartnerAndSales() {
    TDatabase& db = *ctx_.database;
    const auto partner =
        OpenBound(db, QStringLiteral("SELECT CUSFACID FROM CUSFAC WHERE CUSFACNO = :NO"),
                  {{"NO", headerString(QStringLiteral("CUSFACNO"))}});
    if (partner->IsEmpty()) {
        ctx_.tell(QStringLiteral("沒有此客戶或廠商編號!!!!!!"));
        Abort();
    }
    // CUSFACID is set again from the typed CUSFACNO, so the number in the box wins over an id
    // chosen earlier.
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), partner->Fields()[0]->AsVariant());
    const QVariant salesId = Table1.FieldValue(QStringLiteral("SALESID"));
    // A null or all-blank salesperson is refused before the SALES lookup; each failure shows its
    // message and aborts the save.
    if (salesId.isNull() || salesId.toString().trimmed().isEmpty()) {
        ctx_.tell(QStringLiteral("沒有輸入業務員!!!!!!"));
        Abort();
    }
    if (OpenBound(db, QStringLiteral("SELECT SALESID FROM SALES WHERE SALESID = :S"),
                  {{"S", salesId}})
            ->IsEmpty()) {
        ctx_.tell(QStringLiteral("業務員代號有誤!!!!!!"));
        Abort();
    }
}

void TBorrowSlipBase::askFinish() {
    // Declining aborts the save, so a header passes HeaderSaveChecks only with FINISH set to "Y".
    if (!ask(names_.finishQuestion)) Abort();
    Table1.SetFieldValue(QStringLiteral("FINISH"), QStringLiteral("Y"));
}

void TBorrowSlipBase::checkGoods() {
    QString sql = QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO = :NO");
    // When StoppedGoodsRefused holds, goods marked as stopped are treated as unknown.
    if (StoppedGoodsRefused(*ctx_.database)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    const auto g = OpenBound(*ctx_.database, sql,
                             {{"NO", Table2.FieldValue(QStringLiteral("GOODSNO")).toString()}});
    if (g->IsEmpty()) {
        ctx_.tell(QStringLiteral("無此產品或己經停用!"));
        Abort();
    }
    // GOODSID always follows GOODSNO, replacing any id the line had.
    Table2.SetFieldValue(QStringLiteral("GOODSID"), g->Fields()[0]->AsVariant());
}

// QTY is kept in unit 3, the smallest unit: with UNIT12 10 and UNIT23 12, a QTYU of 2 gives 240 in
// unit 1, 24 in unit 2 and 2 in unit 3.
void TBorrowSlipBase::convertQty() {
    const auto g = OpenBound(*ctx_.database,
                             QStringLiteral("SELECT UNIT1, UNIT2, UNIT3, UNIT12, UNIT23 FROM GOODS "
                                            "WHERE GOODSID = :G"),
                             {{"G", Table2.FieldValue(QStringLiteral("GOODSID"))}});
    // Goods with no GOODS row leave QTY and UNIT untouched.
    if (g->IsEmpty()) return;
    const int unitId = Table2.FieldValue(QStringLiteral("UNITID")).toInt();
    const double qtyU = Table2.FieldValue(QStringLiteral("QTYU")).toDouble();
    const double unit12 = g->FieldByName(QStringLiteral("UNIT12"))->AsFloat();
    const double unit23 = g->FieldByName(QStringLiteral("UNIT23"))->AsFloat();
    // Any other unit leaves QTY as it was.
    if (unitId == 1) Table2.SetFieldValue(QStringLiteral("QTY"), qtyU * unit23 * unit12);
    if (unitId == 2) Table2.SetFieldValue(QStringLiteral("QTY"), qtyU * unit23);
    if (unitId == 3) Table2.SetFieldValue(QStringLiteral("QTY"), qtyU);
    // The unit's text comes from the matching UNIT1, UNIT2 or UNIT3 column, and only for unit ids
    // 1 to 3.
    if (unitId >= 1 && unitId <= 3)
        Table2.SetFieldValue(QStringLiteral("UNIT"),
                             g->FieldByName(QStringLiteral("UNIT%1").arg(unitId))->AsVariant());
}

void TBorrowSlipBase::newSubNo() {
    // The next number follows the highest stored SUBNO for this slip in its lines table; a slip
    // with no stored lines hands NextSubNo an empty string.
    const auto top = OpenBound(*ctx_.database,
                               QStringLiteral("SELECT SUBNO FROM %1 WHERE %2 = :NO ORDER BY SUBNO "
                                              "DESC LIMIT 1")
                                   .arg(LinesTable(), names_.noField),
                               {{"NO", DocNo()}});
    Table2.SetFieldValue(QStringLiteral("SUBNO"),
                         NextSubNo(top->IsEmpty() ? QString() : top->Fields()[0]->AsString()));
}

// --- borrow-in

TBorrowRules::TBorrowRules(const CoreContext& ctx)
    : TBorrowSlipBase(ctx, [] {
          // The names give the header and lines tables, the number and date fields, and the menu
          // caption "借入單(&B)".
          TStockSlipNames n{QStringLiteral("BORROW"), QStringLiteral("BORROWS"),
                            QStringLiteral("BORROWNO"), QStringLiteral("BORROWDATE"),
                            QStringLiteral("借入單(&B)")};
          n.finishQuestion = QStringLiteral("是否確定完成？");
          n.failedWriteText = QStringLiteral("資料寫入失敗，系統將自動還原！");
          n.yesNoQuestions = true;
          return n;
      }()) {}

void TBorrowRules::NewHeaderDefaults() {
    TDatabase& db = *ctx_.database;
    // A new borrow slip takes its delivery address from the login company's ADDRESS2, when that
    // company has a row.
    const auto company = OpenBound(
        db, QStringLiteral("SELECT ADDRESS2 FROM COMPANY WHERE COMPID = :C"), {{"C", LoginCompID}});
    if (!company->IsEmpty())
        Table1.SetFieldValue(QStringLiteral("ADDRESS2"), company->Fields()[0]->AsVariant());
    defaultOnlySalesperson();
}

void TBorrowRules::HeaderSaveChecks() {
    // The partner and salesperson are checked before the finish question, so a bad partner aborts
    // without asking.
    checkPartnerAndSales();
    askFinish();
}

void TBorrowRules::LineNewDefaults() {
    // A new line starts in the default warehouse with a quantity of 1 in unit 3.
    Table2.SetFieldValue(QStringLiteral("STOREID"), DefaultStore(*ctx_.database));
    Table2.SetFieldValue(QStringLiteral("QTYU"), 1);
    Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
}

QString TBorrowRules::lineFoundIn(const QString& sql, const QVariantMap& line) const {
    // The key is the slip number with the line's store, goods and SUBNO; the result is the first
    // column of the first row, or empty when nothing matches.
    const auto q = OpenBound(*ctx_.database, sql,
                             {{"NO", DocNo()},
                              {"S", line.value(QStringLiteral("STOREID"))},
                              {"G", line.value(QStringLiteral("GOODSID"))},
                              {"U", line.value(QStringLiteral("SUBNO"))}});
    return q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
}

QString TBorrowRules::BoughtOn(const QVariantMap& line) const {
    // Only dated INDATA slips of SALETYPE 'L' whose BUYNO is this borrow number count as
    // receivings of the line.
    return lineFoundIn(
        QStringLiteral("SELECT H.INNO FROM INDATA H, INDATAS L WHERE H.INNO = L.INNO AND "
                       "H.SALETYPE = 'L' AND H.INDATE IS NOT NULL AND H.BUYNO = :NO AND "
                       "L.STOREID = :S AND L.GOODSID = :G AND L.SUBNO = :U LIMIT 1"),
        line);
}

QString TBorrowRules::ReturnedOn(const QVariantMap& line) const {
    // Only dated return-out slips naming this borrow number count.
    return lineFoundIn(
        QStringLiteral("SELECT H.BORROWRNO FROM BORROWR H, BORROWRS L WHERE H.BORROWRNO = "
                       "L.BORROWRNO AND H.BORROWRDATE IS NOT NULL AND H.BORROWNO = :NO AND "
                       "L.STOREID = :S AND L.GOODSID = :G AND L.SUBNO = :U LIMIT 1"),
        line);
}

void TBorrowRules::lineGuards(const QVariantMap& line) const {
    // A line already received or returned is locked: its message is shown and the change aborted,
    // with receivings tested first.
    if (const QString in = BoughtOn(line); !in.isEmpty()) {
        ctx_.tell(QStringLiteral("此筆明細資料己經轉入進貨單,單號為") + in +
                  QStringLiteral(",不得更改!!"));
        Abort();
    }
    if (const QString r = ReturnedOn(line); !r.isEmpty()) {
        ctx_.tell(QStringLiteral("此筆明細資料己經存在於還出單,單號為") + r +
                  QStringLiteral(",不得更改!!"));
        Abort();
    }
}

void TBorrowRules::LineSaveChecks(bool inserting) {
    // The order matters: goods are resolved first, a new line gets its SUBNO, QTY is converted,
    // and only then are the guards and the sums run on the converted row.
    checkGoods();
    if (inserting) newSubNo();
    convertQty();
    const QVariantMap line = CurrentRow(Table2);
    lineGuards(line);
    // What is out: this line less the dated receivings and return-out slips that took from it.
    TDatabase& db = *ctx_.database;
    const BoundParams key = {{"NO", DocNo()},
                             {"S", line.value(QStringLiteral("STOREID"))},
                             {"G", line.value(QStringLiteral("GOODSID"))},
                             {"U", line.value(QStringLiteral("SUBNO"))}};
    // a sums the dated receivings of this line and h the dated return-outs, both in QTY, with 0
    // when there are none.
    const double a = ScalarBound(
        db,
        QStringLiteral("SELECT COALESCE(SUM(L.QTY), 0) FROM INDATA H, INDATAS L WHERE H.INNO = "
                       "L.INNO AND H.SALETYPE = 'L' AND H.INDATE IS NOT NULL AND H.BUYNO = :NO "
                       "AND L.STOREID = :S AND L.GOODSID = :G AND L.SUBNO = :U"),
        key);
    const double h = ScalarBound(
        db,
        QStringLiteral("SELECT COALESCE(SUM(L.QTY), 0) FROM BORROWR H, BORROWRS L WHERE "
                       "H.BORROWRNO = L.BORROWRNO AND H.BORROWRDATE IS NOT NULL AND H.BORROWNO = "
                       ":NO AND L.STOREID = :S AND L.GOODSID = :G AND L.SUBNO = :U"),
        key);
    const double u = line.value(QStringLiteral("QTY")).toDouble();
    // For a line of QTY 10 with 4 received and 3 returned, v is 3; with 8 returned instead, v is
    // -2 and the save is refused.
    const double v = u - a - h;
    if (v < 0) {
        ctx_.tell(QStringLiteral("借入單借出數量") + FloatToStr(u) + QStringLiteral("－(進貨數量") +
                  FloatToStr(a) + QStringLiteral("＋還出數量") + FloatToStr(h) +
                  QStringLiteral(")小於零,不合理!!!"));
        // The whole slip goes: nothing of it was written.
        Table2.Cancel();
        // The header is cancelled along with the line, so the edit is lost and Abort stops the
        // save.
        Table1.Cancel();
        Abort();
    }
    // RETURNQTY holds what is still out, not what has come back.
    Table2.SetFieldValue(QStringLiteral("RETURNQTY"), v);
}

void TBorrowRules::LineBeforeDelete() {
    TStockSlipRules::LineBeforeDelete();
    // A stored line already received or returned cannot be deleted, and any other line is deleted
    // only after ConfirmDelete.
    lineGuards(CurrentRow(Table2));
    ConfirmDelete(ctx_);
}

// Every line is tested before anything goes: a slip is deleted whole or not at all.
void TBorrowRules::DeleteQuestion() {
    const auto lines = OpenBound(*ctx_.database,
                                 QStringLiteral("SELECT STOREID, GOODSID, SUBNO FROM BORROWS WHERE "
                                                "BORROWNO = :NO ORDER BY SQNO"),
                                 {{"NO", DocNo()}});
    // The first locked line aborts the deletion, before ConfirmDelete is reached.
    for (lines->First(); !lines->Eof(); lines->Next()) {
        QVariantMap line;
        for (const char* f : {"STOREID", "GOODSID", "SUBNO"})
            line.insert(QString::fromUtf8(f),
                        lines->FieldByName(QString::fromUtf8(f))->AsVariant());
        lineGuards(line);
    }
    ConfirmDelete(ctx_);
}

// After each write, UpdateBorrowReturnQty recomputes for this slip's number.
void TBorrowRules::AfterSaveWrite() { UpdateBorrowReturnQty(ctx_, DocNo()); }

// --- return-out

TBorrowrRules::TBorrowrRules(const CoreContext& ctx)
    : TBorrowSlipBase(ctx, [] {
          TStockSlipNames n{QStringLiteral("BORROWR"), QStringLiteral("BORROWRS"),
                            QStringLiteral("BORROWRNO"), QStringLiteral("BORROWRDATE"),
                            QStringLiteral("還出單(&R)")};
          n.finishQuestion = QStringLiteral("是否確定完成？");
          n.failedWriteText = QStringLiteral("資料寫入失敗，系統將自動還原！");
          n.yesNoQuestions = true;
          return n;
      }()) {
    // The borrow slip the stored return named gets its quantities back when it names another.
    auto edit = Table1.AfterEdit;
    Table1.AfterEdit = [this, edit](TDataSet* d) {
        // storedBorrowNo_ holds the borrow number as it stood when the edit began, and is cleared
        // for a new slip.
        storedBorrowNo_ = headerString(QStringLiteral("BORROWNO"));
        if (edit) edit(d);
    };
    auto insert = Table1.AfterInsert;
    Table1.AfterInsert = [this, insert](TDataSet* d) {
        storedBorrowNo_.clear();
        if (insert) insert(d);
    };
}

// A return-out has no partner or salesperson to check; saving only asks the finish question.
void TBorrowrRules::HeaderSaveChecks() { askFinish(); }

void TBorrowrRules::LineNewDefaults() {
    Table2.SetFieldValue(QStringLiteral("STOREID"), DefaultStore(*ctx_.database));
    Table2.SetFieldValue(QStringLiteral("QTYU"), 1);
    Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
}

void TBorrowrRules::LineSaveChecks(bool inserting) {
    const QString borrowNo = headerString(QStringLiteral("BORROWNO")).trimmed();
    // A return-out naming a borrow slip accepts new lines only from the copy-in; one with a blank
    // BORROWNO accepts typed lines.
    if (inserting && !copying_ && !borrowNo.isEmpty()) {
        ctx_.tell(QStringLiteral("還出單必需用(代入借入單)不得自行輸入!!"));
        Abort();
    }
    // Every line's InputNo gets the header's borrow number, blank included.
    Table2.SetFieldValue(QStringLiteral("InputNo"), borrowNo);
    checkGoods();
    // Copied lines keep the borrow line's SUBNO; only typed lines get a new one.
    if (inserting && !copying_) newSubNo();
    convertQty();
}

void TBorrowrRules::LineBeforeDelete() {
    TStockSlipRules::LineBeforeDelete();
    // Lines removed by the copy-in are deleted without a question.
    if (!copying_) ConfirmDelete(ctx_);
}

void TBorrowrRules::CopyInBorrow(const QString& borrowNo) {
    TDatabase& db = *ctx_.database;
    const QString no = borrowNo.trimmed();
    if (no.isEmpty() ||
        OpenBound(db, QStringLiteral("SELECT BORROWNO FROM BORROW WHERE BORROWNO = :NO"),
                  {{"NO", no}})
            ->IsEmpty()) {
        ctx_.tell(QStringLiteral("找不到你所輸入的借入單單號"));
        Abort();
    }
    // Outside editing, a new header is appended first, so the copy always lands in a slip being
    // edited.
    if (!HeaderEditing()) Table1.Append();
    // Both flags are restored when the method leaves, including through Abort; while copying_ is
    // set, LineSaveChecks lets inserted lines through and keeps their SUBNO.
    const QScopedValueRollback<bool> copying(copying_, true);
    const QScopedValueRollback<bool> loading(loading_, true);
    if (LineEditing()) Table2.Cancel();
    // Only a stored slip being edited has its lines removed one by one, from the first, before the
    // copy.
    if (Table1.State() == dsEdit)
        while (!Table2.IsEmpty()) {
            Table2.First();
            Table2.Delete();
        }
    Table1.SetFieldValue(QStringLiteral("BORROWNO"), no);
    // What this slip took as stored is out again for it when it is copied anew.
    const auto lines = OpenBound(
        db,
        QStringLiteral(
            "SELECT B.STOREID, B.SUBNO, B.GOODSID, B.GOODSNO, B.GOODSNAME, B.FORMATA, B.NOTE, "
            "G.UNIT3, B.RETURNQTY + COALESCE((SELECT SUM(R.QTY) FROM BORROWRS R WHERE "
            "R.BORROWRNO = :OWN AND R.INPUTNO = B.BORROWNO AND R.STOREID = B.STOREID AND "
            "R.GOODSID = B.GOODSID AND R.SN1 = B.SUBNO), 0) AS OPENQTY FROM BORROWS B LEFT JOIN "
            "GOODS G ON G.GOODSID = B.GOODSID WHERE B.BORROWNO = :NO ORDER BY B.SQNO"),
        {{"NO", no}, {"OWN", Table1.State() == dsEdit ? session_.StoredNo() : QString()}});
    // OPENQTY adds back what this stored slip itself took, matched by InputNo, store, goods and
    // SN1, because RETURNQTY already subtracts it: with 3 outstanding after this slip took 5, 8 is
    // offered again. A new slip passes an empty :OWN.
    for (lines->First(); !lines->Eof(); lines->Next()) {
        auto v = [&](const char* f) {
            return lines->FieldByName(QString::fromUtf8(f))->AsVariant();
        };
        const double open = v("OPENQTY").toDouble();
        // Lines with nothing outstanding are skipped.
        if (open <= 0) continue;
        Table2.Append();
        for (const char* f :
             {"STOREID", "SUBNO", "GOODSID", "GOODSNO", "GOODSNAME", "FORMATA", "NOTE"})
            Table2.SetFieldValue(QString::fromUtf8(f), v(f));
        // The open quantity is entered in unit 3 with UNIT3's text, and SN1 keeps the borrow
        // line's SUBNO, which later recounts match on.
        Table2.SetFieldValue(QStringLiteral("QTYU"), open);
        Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
        Table2.SetFieldValue(QStringLiteral("UNIT"), v("UNIT3"));
        Table2.SetFieldValue(QStringLiteral("SN1"), v("SUBNO"));
        Table2.Post();
    }
    // stateChanged runs only after every line is posted.
    stateChanged();
}

void TBorrowrRules::AfterSaveWrite() {
    // The borrow slip named now is recounted, and so is the one named when the edit began if it
    // differs, so that its quantities come back.
    const QString no = headerString(QStringLiteral("BORROWNO")).trimmed();
    if (!no.isEmpty()) UpdateBorrowReturnQty(ctx_, no);
    if (!storedBorrowNo_.isEmpty() && storedBorrowNo_ != no)
        UpdateBorrowReturnQty(ctx_, storedBorrowNo_);
}

void TBorrowrRules::AfterDeleteWrite(const TDocSnapshot& deleted) {
    // The number is taken from the deleted slip's snapshot, so the borrow slip it named gets its
    // quantities back.
    const QString no = deleted.header.value(QStringLiteral("BORROWNO")).toString().trimmed();
    if (!no.isEmpty()) UpdateBorrowReturnQty(ctx_, no);
}

// --- partner, trading terms and unit of entry

bool AnyPermissionRow(TDatabase& db, const QString& userId, const QString& compId,
                      const QString& formId) {
    // True when at least one POWERA row exists for the user, the company and the form id; the
    // row's contents are not read.
    return !OpenBound(db,
                      QStringLiteral("SELECT 1 FROM POWERA WHERE USERID = :U AND COMPID = :C AND "
                                     "FORMID = :F"),
                      {{"U", userId}, {"C", compId}, {"F", formId}})
                ->IsEmpty();
}

// Unlike PartnerEntered, a pick overwrites CUSFACNO, NAME1 and TRADDRESS even when they are
// filled; SALESID is replaced only when the partner has one.
void TBorrowSlipBase::PartnerChosen(const QVariant& cusfacId) {
    if (!HeaderEditing()) return;
    const auto p = OpenBound(*ctx_.database,
                             QStringLiteral("SELECT CUSFACID, CUSFACNO, NAME1, TRADDRESS, SALESID "
                                            "FROM CUSFAC WHERE CUSFACID = :ID"),
                             {{"ID", cusfacId}});
    if (p->IsEmpty()) return;
    QStringList copy = {QStringLiteral("CUSFACID"), QStringLiteral("CUSFACNO"),
                        QStringLiteral("NAME1")};
    if (Table1.FindField(QStringLiteral("TRADDRESS"))) copy << QStringLiteral("TRADDRESS");
    for (const QString& f : copy) Table1.SetFieldValue(f, p->FieldByName(f)->AsVariant());
    const QVariant sales = p->FieldByName(QStringLiteral("SALESID"))->AsVariant();
    if (!sales.isNull() && !sales.toString().trimmed().isEmpty())
        Table1.SetFieldValue(QStringLiteral("SALESID"), sales);
    stateChanged();
}

void TBorrowSlipBase::RecordTradingTerms() {
    if (!HeaderEditing()) {
        ctx_.tell(QStringLiteral("請先進入編輯模式方可修改!"));
        Abort();
    }
    const QVariant id = Table1.FieldValue(QStringLiteral("CUSFACID"));
    // A header with no partner returns without a message or an update.
    if (id.isNull()) return;
    // Empty texts leave the partner's own; an empty salesperson is written as none (0).
    QString sql = QStringLiteral("UPDATE CUSFAC SET SALESID = :S");
    const QVariant sales = Table1.FieldValue(QStringLiteral("SALESID"));
    BoundParams values{
        {"ID", id},
        {"S", sales.isNull() || sales.toString().trimmed().isEmpty() ? QVariant(0) : sales}};
    QStringList texts = {QStringLiteral("NAME1")};
    if (Table1.FindField(QStringLiteral("TRADDRESS"))) texts << QStringLiteral("TRADDRESS");
    for (const QString& f : texts) {
        // Blank header texts are left out of the SET, so the partner keeps its own; with NAME1
        // blank and SALESID 7, only SALESID = 7 is written.
        const QString v = headerString(f);
        if (v.trimmed().isEmpty()) continue;
        sql += QStringLiteral(", %1 = :%1").arg(f);
        values.emplace_back(f, v);
    }
    ExecBound(*ctx_.database, sql + QStringLiteral(" WHERE CUSFACID = :ID"), values);
    ctx_.tell(QStringLiteral("資料更新完成!"));
}

void TBorrowSlipBase::UnitChanged() {
    // Only a line in edit with goods is converted; stopped or unknown goods abort with a message.
    if (!LineEditing()) return;
    const QVariant goods = Table2.FieldValue(QStringLiteral("GOODSID"));
    if (goods.isNull() || goods.toInt() == 0) return;
    QString sql = QStringLiteral("SELECT 1 FROM GOODS WHERE GOODSID = :G");
    if (StoppedGoodsRefused(*ctx_.database)) sql += QStringLiteral(" AND STOPMARK = 'False'");
    if (OpenBound(*ctx_.database, sql, {{"G", goods}})->IsEmpty()) {
        ctx_.tell(QStringLiteral("找不到此產品編號或者已經停用!!"));
        Abort();
    }
    convertQty();
}

// --- the return-out date as typed

void TBorrowrRules::HeaderDateChecks() {
    // A two-digit year would be read as another century by the normalising.
    if (Table1.FieldValue(QStringLiteral("BORROWRDATE")).toString().trimmed().size() < 9) {
        // Dates with fewer than 9 characters after trimming are refused; an 8-character text such
        // as "96/01/05" is one of them.
        ctx_.tell(QStringLiteral("日期碼數不夠 ,請檢查輸入資料!"));
        Abort();
    }
}
