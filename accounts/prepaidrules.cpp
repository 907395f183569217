// The order deposit and advance vouchers' rules over the company connection.
#include "accounts/prepaidrules.h"

#include <QStringList>

#include "accounts/settlerules.h"
#include "core/boundstatement.h"
#include "core/confirmations.h"
#include "core/deferredtells.h"
#include "core/docno.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/stockupdates.h"
#include "documents/headerlinesdocument.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"

namespace {

const QString kNoNumber = QStringLiteral("錯誤!缺少單據編號!");
const QString kNumberTaken = QStringLiteral("單號重覆!!此單號已經被使用了!!");

// Shows the text, then Abort() ends the action. Because of [[noreturn]], a caller needs no else
// branch after a refusal.
[[noreturn]] void refuse(const CoreContext& ctx, const QString& text) {
    ctx.tell(text);
    Abort();
}

}  // namespace

TPrepaidRules::TPrepaidRules(const CoreContext& ctx, const TPrepaidKind& kind)
    : VoucherBrowsing(ctx, kind) {}

// Switching partner drops any editing state. It then shows the partner's first voucher in
// listOrder, or an empty voucher with no stored number when the partner has none.
void TPrepaidRules::SetPartner(int cusfacId) {
    partner_ = cusfacId;
    state_ = State::Browsing;
    const QStringList all = Vouchers();
    if (all.isEmpty()) {
        v_ = TPrepaid{};
        storedNo_.clear();
    } else {
        Load(all.first());
    }
}

QStringList TPrepaidRules::Vouchers() const {
    // Partner 0 lists every voucher of the kind; any other partner lists only vouchers with that
    // CUSFACID. Table and field names come from the kind, and only the partner is bound.
    const QString where = partner_ != 0 ? QStringLiteral(" WHERE CUSFACID = :C") : QString();
    auto q = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                           .arg(kind_.noField, kind_.header, where, kind_.listOrder),
                       partner_ != 0 ? BoundParams{{"C", partner_}} : BoundParams{});
    QStringList all;
    for (q->First(); !q->Eof(); q->Next()) all << q->FieldByName(kind_.noField)->AsString();
    return all;
}

// Returns false and leaves the current voucher untouched when the number is not in the header
// table. On success it replaces v_ whole, marks it stored and browsing, and clears linesChanged_,
// so a later Save moves NOWMONEY only if lines were changed.
bool TPrepaidRules::Load(const QString& no) {
    TDatabase& db = *ctx_.database;
    // Advances read REMARK and ACCNO; deposits read their kind's order number field.
    const QString extra = kind_.advance ? QStringLiteral(", REMARK, ACCNO")
                                        : QStringLiteral(", %1").arg(kind_.orderField);
    auto h = OpenBound(db,
                       QStringLiteral("SELECT %1, %2, CUSFACID, MONEYA, FREEMONEY, NOTE%3 FROM %4 "
                                      "WHERE %1 = :N")
                           .arg(kind_.noField, kind_.dateField, extra, kind_.header),
                       {{"N", no}});
    if (h->Eof()) return false;
    TPrepaid v;
    v.no = h->FieldByName(kind_.noField)->AsString();
    v.date = h->FieldByName(kind_.dateField)->AsString();
    v.cusfacId = h->FieldByName(QStringLiteral("CUSFACID"))->AsInteger();
    v.moneyA = h->FieldByName(QStringLiteral("MONEYA"))->AsFloat();
    v.freeMoney = h->FieldByName(QStringLiteral("FREEMONEY"))->AsFloat();
    v.note = h->FieldByName(QStringLiteral("NOTE"))->AsString();
    if (kind_.advance) {
        v.remark = h->FieldByName(QStringLiteral("REMARK"))->AsString();
        v.accNo = h->FieldByName(QStringLiteral("ACCNO"))->AsString();
    } else {
        v.order = h->FieldByName(kind_.orderField)->AsString();
    }
    auto l = OpenBound(db,
                       QStringLiteral("SELECT SQNO, MONEYTYPE, MONEYA, BANK, Account, CHECKNO, "
                                      "CHECKDATE FROM %1 WHERE %2 = :N ORDER BY SQNO")
                           .arg(kind_.lines, kind_.noField),
                       {{"N", v.no}});
    // Lines are read in SQNO order and each keeps its SQNO, so write() can insert it again under
    // the same key.
    for (l->First(); !l->Eof(); l->Next()) {
        TPrepaidLine line;
        line.sqno = l->FieldByName(QStringLiteral("SQNO"))->AsLargeInt();
        line.moneyType = l->FieldByName(QStringLiteral("MONEYTYPE"))->AsString();
        line.moneyA = l->FieldByName(QStringLiteral("MONEYA"))->AsFloat();
        line.bank = l->FieldByName(QStringLiteral("BANK"))->AsString();
        line.account = l->FieldByName(QStringLiteral("Account"))->AsString();
        line.checkNo = l->FieldByName(QStringLiteral("CHECKNO"))->AsString();
        line.checkDate = l->FieldByName(QStringLiteral("CHECKDATE"))->AsString();
        v.lines.push_back(line);
    }
    v_ = v;
    storedNo_ = v.no;
    state_ = State::Browsing;
    linesChanged_ = false;
    return true;
}

// Does nothing while editing or inserting, so typed values survive the window being activated
// again.
void TPrepaidRules::Activate() {
    if (Editing()) return;
    // The window is activated again after each of its own dialogs too: the voucher shown stays
    // while it exists.
    if (storedNo_.isEmpty() || !Vouchers().contains(storedNo_) || !Load(storedNo_))
        SetPartner(partner_);
}

// Draws the next number through GetDocNo. The result's first character goes to numberKind_, and
// its characters 2 to 10 become the voucher number.
void TPrepaidRules::Insert() {
    if (Editing()) return;
    QString result;
    GetDocNo(ctx_, kind_.header, kind_.noField, result);
    numberKind_ = result.left(1);
    v_ = TPrepaid{};
    v_.no = result.mid(1, 9);
    // A drawn number that lines an older version stored without their voucher still hold is
    // passed over, so the new voucher does not take those lines in.
    bool digits = !v_.no.isEmpty();
    // Only a nonempty, all-digit number is stepped, and stepping keeps its width. For example, a
    // taken "000123" becomes "000124", and "000999" becomes "001000". A number made only of nines,
    // such as "999", grows to "1000".
    for (const QChar c : v_.no) digits = digits && c.isDigit();
    while (!NumberTyped() && digits && NumberTaken(v_.no))
        v_.no = QString::number(v_.no.toLongLong() + 1).rightJustified(v_.no.size(), u'0');
    // The new voucher belongs to the current partner and is dated today in normalized ROC form. An
    // empty storedNo_ marks it as never written, which is what makes write() INSERT instead of
    // UPDATE.
    v_.cusfacId = partner_;
    v_.date = NormRocDate(DateStrToRoc(ctx_.today()));
    storedNo_.clear();
    linesChanged_ = false;
    state_ = State::Inserting;
}

// Counts matches in the header and lines tables together, so a number left only on lines still
// counts as taken. The number is trimmed before binding.
bool TPrepaidRules::NumberTaken(const QString& no) const {
    return ScalarBound(*ctx_.database,
                       QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 WHERE %2 = :N) + "
                                      "(SELECT COUNT(*) FROM %3 WHERE %2 = :N)")
                           .arg(kind_.header, kind_.noField, kind_.lines),
                       {{"N", no.trimmed()}}) > 0;
}

// Acts only while inserting with a typed number. Typing the current number again is accepted
// without a lookup.
void TPrepaidRules::SetNumber(const QString& typed) {
    if (state_ != State::Inserting || !NumberTyped()) return;
    const QString no = typed.trimmed();
    if (no == v_.no) return;
    if (!no.isEmpty() && NumberTaken(no)) refuse(ctx_, kNumberTaken);
    // Clearing the number is refused once lines exist, since every line is checked and stored
    // under it.
    if (no.isEmpty() && !v_.lines.empty()) refuse(ctx_, kNoNumber);
    v_.no = no;
}

// A free amount that differs from the total means a settlement holds part of the voucher. Such a
// voucher is refused with VoucherAbort's message 1.
void TPrepaidRules::guardHeld() const {
    if (v_.freeMoney != v_.moneyA) VoucherAbort(ctx_, kind_.subject, 1);
}

// An empty date skips the question. Any other date that is not today asks the user, and choosing
// Cancel aborts the action.
void TPrepaidRules::askNotToday() const {
    if (v_.date.trimmed().isEmpty()) return;
    if (v_.date != NormRocDate(DateStrToRoc(ctx_.today())) && !ctx_.askOkCancel(kind_.notToday()))
        Abort();
}

// Needs a stored voucher. The hold check runs before the date question, so a held voucher is
// refused without asking.
void TPrepaidRules::Edit() {
    if (Editing()) return;
    if (storedNo_.isEmpty()) Abort();
    guardHeld();
    askNotToday();
    state_ = State::Editing;
}

// These setters only take effect while editing or inserting. The order is trimmed and cut to 10
// characters, the remark to 30, and the note is taken as it is.
void TPrepaidRules::SetOrder(const QString& order) {
    if (Editing()) v_.order = order.trimmed().left(10);
}
void TPrepaidRules::SetRemark(const QString& remark) {
    if (Editing()) v_.remark = remark.left(30);
}
void TPrepaidRules::SetNote(const QString& note) {
    if (Editing()) v_.note = note;
}

// Every line needs a voucher number and a nonzero amount. A type "C" line also needs a bank, a
// cheque number and a cheque date that is more than slashes and spaces; "  /  /  ", for example,
// is refused.
void TPrepaidRules::checkLine(const TPrepaidLine& l) const {
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    if (l.moneyA == 0) VoucherAbort(ctx_, kind_.subject, 2);
    if (l.moneyType == QStringLiteral("C")) {
        if (l.bank.trimmed().isEmpty()) VoucherAbort(ctx_, QStringLiteral("銀行"), 3);
        if (l.checkNo.trimmed().isEmpty()) VoucherAbort(ctx_, QStringLiteral("支票號碼"), 3);
        QString date = l.checkDate.trimmed();
        date.remove(QLatin1Char('/'));
        if (date.trimmed().isEmpty()) VoucherAbort(ctx_, QStringLiteral("兌現日期"), 3);
    }
}

// Moves NOWMONEY opposite to the change. A total raised from 100 to 150 passes -50 to AddNowMoney.
// A zero change is skipped only when the kind's nowMoneyOnZero is false.
void TPrepaidRules::addNowMoney(const CoreContext& ctx, int cusfacId, double change) {
    if (change == 0 && !kind_.nowMoneyOnZero) return;
    AddNowMoney(ctx, cusfacId, -change);
}

// The typed lines make the voucher's total; it is free while being typed (no settlement holds it).
void TPrepaidRules::retotal() {
    double total = 0;
    for (const TPrepaidLine& l : v_.lines) total += l.moneyA;
    // Both amounts become the line sum; lines of 100 and 250 give moneyA = freeMoney = 350.
    v_.moneyA = total;
    v_.freeMoney = total;
    linesChanged_ = true;
}

// The line is checked before anything changes. An index outside the list appends the line with
// SQNO 0, so write() lets the store give it one. An index inside the list replaces that line but
// keeps its stored SQNO.
void TPrepaidRules::PostLine(int index, const TPrepaidLine& typed) {
    if (!Editing()) Abort();
    checkLine(typed);
    TPrepaidLine line = typed;
    const bool isNew = index < 0 || index >= static_cast<int>(v_.lines.size());
    line.sqno = isNew ? 0 : v_.lines[index].sqno;
    if (isNew)
        v_.lines.push_back(line);
    else
        v_.lines[index] = line;
    retotal();
}

// An index outside the list is ignored. Deleting from a browsed voucher first enters editing
// through Edit(), with its hold and date guards.
void TPrepaidRules::DeleteLine(int index) {
    if (index < 0 || index >= static_cast<int>(v_.lines.size())) return;
    if (!Editing()) Edit();
    v_.lines.erase(v_.lines.begin() + index);
    retotal();
}

// The header and lines tables, number field and date field that SaveHeldDocument works on for this
// kind.
DocumentTables TPrepaidRules::tables() const {
    DocumentTables t;
    t.headerTable = kind_.header;
    t.linesTable = kind_.lines;
    t.noField = kind_.noField;
    t.dateField = kind_.dateField;
    return t;
}

// Runs inside SaveHeldDocument with the final number. For a stored voucher it checks the hold
// again, sums the old lines and deletes them. It then writes the header and inserts every line
// anew.
void TPrepaidRules::write(const CoreContext& ctx, const QString& no) {
    TDatabase& db = *ctx.database;
    double storedTotal = 0;
    if (!storedNo_.isEmpty()) {
        // A settlement saved on another workstation since the edit began holds the voucher now.
        auto held = OpenBound(db,
                              QStringLiteral("SELECT MONEYA, FREEMONEY FROM %1 WHERE %2 = :N")
                                  .arg(kind_.header, kind_.noField),
                              {{"N", storedNo_}});
        // Rolls the transaction back first, then refuses the save with the held message.
        if (!held->Eof() && held->FieldByName(QStringLiteral("MONEYA"))->AsFloat() !=
                                held->FieldByName(QStringLiteral("FREEMONEY"))->AsFloat()) {
            db.Rollback();
            VoucherAbort(ctx_, kind_.subject, 1);
        }
        // The old line sum is read before the lines are deleted, so the NOWMONEY move below is
        // only the net difference.
        storedTotal = ScalarBound(db,
                                  QStringLiteral("SELECT SUM(MONEYA) FROM %1 WHERE %2 = :N")
                                      .arg(kind_.lines, kind_.noField),
                                  {{"N", storedNo_}});
        ExecBound(db,
                  QStringLiteral("DELETE FROM %1 WHERE %2 = :N").arg(kind_.lines, kind_.noField),
                  {{"N", storedNo_}});
    }
    BoundParams p = {{"NO", no},
                     {"D", v_.date},
                     {"C", v_.cusfacId},
                     {"A", v_.moneyA},
                     {"F", v_.freeMoney},
                     {"NT", v_.note},
                     {"X", kind_.advance ? v_.remark : v_.order}};
    const QString extra = kind_.advance ? QStringLiteral("REMARK") : kind_.orderField;
    // A new voucher is inserted. A stored one is updated where its old number matches, so a
    // renumbered voucher keeps a single header row.
    if (storedNo_.isEmpty()) {
        ExecBound(db,
                  QStringLiteral("INSERT INTO %1 (%2, %3, CUSFACID, MONEYA, FREEMONEY, NOTE, "
                                 "%4) VALUES (:NO, :D, :C, :A, :F, :NT, :X)")
                      .arg(kind_.header, kind_.noField, kind_.dateField, extra),
                  p);
    } else {
        p.emplace_back("OLD", storedNo_);
        ExecBound(db,
                  QStringLiteral("UPDATE %1 SET %2 = :NO, %3 = :D, CUSFACID = :C, MONEYA = :A, "
                                 "FREEMONEY = :F, NOTE = :NT, %4 = :X WHERE %2 = :OLD")
                      .arg(kind_.header, kind_.noField, kind_.dateField, extra),
                  p);
    }
    // The advances' lines carry their partner and date, filled from the header; a stored line
    // keeps its SQNO.
    const bool dated = kind_.advance;
    for (const TPrepaidLine& line : v_.lines) {
        BoundParams l = {
            {"NO", no},           {"T", line.moneyType}, {"A", line.moneyA},    {"B", line.bank},
            {"AC", line.account}, {"CN", line.checkNo},  {"CD", line.checkDate}};
        QString cols = QStringLiteral("%1, MONEYTYPE, MONEYA, BANK, Account, CHECKNO, CHECKDATE")
                           .arg(kind_.noField);
        QString values = QStringLiteral(":NO, :T, :A, :B, :AC, :CN, :CD");
        if (dated) {
            cols += QStringLiteral(", CUSFACID, ") + kind_.dateField;
            values += QStringLiteral(", :C, :D");
            l.insert(l.end(), {{"C", v_.cusfacId}, {"D", v_.date}});
        }
        // Lines with SQNO 0 leave the column out and get their SQNO from the store.
        if (line.sqno > 0) {
            cols += QStringLiteral(", SQNO");
            values += QStringLiteral(", :S");
            l.emplace_back("S", line.sqno);
        }
        ExecBound(db,
                  QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kind_.lines, cols, values),
                  l);
    }
    // NOWMONEY moves by what the lines changed against what the store held.
    if (linesChanged_) addNowMoney(ctx, v_.cusfacId, v_.moneyA - storedTotal);
    // After each write of an advance, its partner's advance balance in CUSFAC is recomputed.
    if (kind_.advance) RecalcBalance(v_.cusfacId);
}

// Refuses an empty number, then a typed number already in the header table, before any write
// begins.
void TPrepaidRules::Save() {
    if (!Editing()) return;
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    const bool inserting = state_ == State::Inserting;
    // A typed number is refused before the write begins, so no message waits inside it.
    if (inserting && NumberTyped() &&
        DocNoInTable(*ctx_.database, kind_.header, kind_.noField, v_.no))
        refuse(ctx_, kNumberTaken);
    // Messages raised inside the write are held back and cleared at the start of each call of the
    // callback. Only the last attempt's messages are shown, after the save.
    DeferredTells tells(ctx_);
    // The number SaveHeldDocument returns is the one reloaded, or recorded as stored when the
    // reload fails.
    const QString saved =
        SaveHeldDocument(ctx_, tables(), v_.no, inserting, NumberTyped(), [&](const QString& no) {
            tells.Clear();
            write(tells.Quiet(), no);
        });
    // Stored: a re-read that fails shows the voucher as written, never as unsaved.
    if (!RefreshStored(ctx_, [&] { Load(saved); })) {
        v_.no = saved;
        storedNo_ = saved;
        state_ = State::Browsing;
        linesChanged_ = false;
    }
    tells.Show();
}

// Cancelling an insert discards the unsaved voucher and shows the partner's first voucher.
// Cancelling an edit reloads the stored voucher, dropping all typed changes.
void TPrepaidRules::Cancel() {
    if (!Editing()) return;
    // Nothing was written while the voucher was typed.
    if (state_ == State::Inserting) {
        state_ = State::Browsing;
        SetPartner(partner_);
        return;
    }
    Load(storedNo_);
}

// Only a stored voucher that is not being edited can be deleted, and the hold check runs first.
void TPrepaidRules::Delete() {
    if (Editing() || storedNo_.isEmpty()) return;
    guardHeld();
    // The first line's removal puts the voucher into editing, with its not-today question.
    if (!v_.lines.empty()) askNotToday();
    TDatabase& db = *ctx_.database;
    // The lambda works on a copy. Each line is deleted by its SQNO, and its amount is given back
    // through addNowMoney with the negated amount, so AddNowMoney receives +amount.
    const TPrepaid gone = v_;
    DeferredTells tells(ctx_);
    WriteHeldDocument(ctx_, [&] {
        tells.Clear();
        for (const TPrepaidLine& l : gone.lines) {
            ExecBound(db, QStringLiteral("DELETE FROM %1 WHERE SQNO = :S").arg(kind_.lines),
                      {{"S", l.sqno}});
            addNowMoney(tells.Quiet(), gone.cusfacId, -l.moneyA);
        }
        // The header row is deleted only after all its lines.
        ExecBound(db,
                  QStringLiteral("DELETE FROM %1 WHERE %2 = :N").arg(kind_.header, kind_.noField),
                  {{"N", storedNo_}});
        if (kind_.advance) RecalcBalance(gone.cusfacId);
    });
    // Afterwards the partner's first remaining voucher is shown, then any held-back messages.
    SetPartner(partner_);
    tells.Show();
}

// Only advances keep a balance. It comes from PartnerAdvanceBalance over the same side's
// settlement kind and is stored cut to a whole number through qint64, so 1234.9 is stored as 1234.
void TPrepaidRules::RecalcBalance(int cusfacId) {
    if (!kind_.advance) return;
    TDatabase& db = *ctx_.database;
    // The settlement vouchers of the same side take and give back these advances.
    const TSettleKind& settle =
        kind_.receivable ? TSettleKind::Receivable() : TSettleKind::Payable();
    const double balance = PartnerAdvanceBalance(db, cusfacId, settle);
    ExecBound(db,
              QStringLiteral("UPDATE CUSFAC SET %1 = :B WHERE CUSFACID = :C")
                  .arg(settle.advanceBalanceField),
              {{"B", static_cast<qint64>(balance)}, {"C", cusfacId}});
}
