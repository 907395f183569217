// The order deposit and advance vouchers' rules over the company connection.
#include "accounts/prepaidrules.h"

#include <QStringList>

#include "accounts/settlerules.h"
#include "core/boundstatement.h"
#include "core/confirmations.h"
#include "core/docno.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/stockupdates.h"
#include "documents/docsession.h"
#include "platform/db/abort.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace {

const QString kNoNumber = QStringLiteral("錯誤!缺少單據編號!");
const QString kNumberTaken = QStringLiteral("單號重覆!!此單號已經被使用了!!");

[[noreturn]] void refuse(const CoreContext& ctx, const QString& text) {
    ctx.tell(text);
    Abort();
}

}  // namespace

TPrepaidRules::TPrepaidRules(const CoreContext& ctx, const TPrepaidKind& kind)
    : ctx_(ctx), kind_(kind) {}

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
    const QString where = partner_ != 0 ? QStringLiteral(" WHERE CUSFACID = :C") : QString();
    auto q = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                           .arg(kind_.noField, kind_.header, where, kind_.listOrder),
                       partner_ != 0 ? BoundParams{{"C", partner_}} : BoundParams{});
    QStringList all;
    for (q->First(); !q->Eof(); q->Next()) all << q->FieldByName(kind_.noField)->AsString();
    return all;
}

bool TPrepaidRules::Load(const QString& no) {
    TDatabase& db = *ctx_.database;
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
    return true;
}

void TPrepaidRules::Activate() {
    if (Editing()) return;
    // The window is activated again after each of its own dialogs too: the voucher shown stays
    // while it exists.
    if (storedNo_.isEmpty() || !Vouchers().contains(storedNo_) || !Load(storedNo_))
        SetPartner(partner_);
}

void TPrepaidRules::Insert() {
    if (Editing()) return;
    QString result;
    GetDocNo(ctx_, kind_.header, kind_.noField, result);
    numberKind_ = result.left(1);
    v_ = TPrepaid{};
    v_.no = result.mid(1, 9);
    // Lines are stored before their header: a drawn number another workstation's unsaved
    // voucher already holds lines under is passed over.
    bool digits = !v_.no.isEmpty();
    for (const QChar c : v_.no) digits = digits && c.isDigit();
    while (!NumberTyped() && digits && NumberTaken(v_.no))
        v_.no = QString::number(v_.no.toLongLong() + 1).rightJustified(v_.no.size(), u'0');
    v_.cusfacId = partner_;
    v_.date = NormRocDate(DateStrToRoc(ctx_.today()));
    storedNo_.clear();
    state_ = State::Inserting;
}

bool TPrepaidRules::NumberTaken(const QString& no) const {
    return ScalarBound(*ctx_.database,
                       QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 WHERE %2 = :N) + "
                                      "(SELECT COUNT(*) FROM %3 WHERE %2 = :N)")
                           .arg(kind_.header, kind_.noField, kind_.lines),
                       {{"N", no.trimmed()}}) > 0;
}

void TPrepaidRules::SetNumber(const QString& typed) {
    if (state_ != State::Inserting || !NumberTyped()) return;
    const QString no = typed.trimmed();
    if (no == v_.no) return;
    if (!no.isEmpty() && NumberTaken(no)) refuse(ctx_, kNumberTaken);
    // Lines already stored follow their header's number.
    if (!v_.lines.empty()) {
        if (no.isEmpty()) refuse(ctx_, kNoNumber);
        TDatabase& db = *ctx_.database;
        WriteTransaction(db, [&] {
            ExecBound(db,
                      QStringLiteral("UPDATE %1 SET %2 = :NEW WHERE %2 = :OLD")
                          .arg(kind_.lines, kind_.noField),
                      {{"NEW", no}, {"OLD", v_.no}});
        });
    }
    v_.no = no;
}

void TPrepaidRules::guardHeld() const {
    if (v_.freeMoney != v_.moneyA) VoucherAbort(ctx_, kind_.subject, 1);
}

void TPrepaidRules::askNotToday() const {
    if (v_.date.trimmed().isEmpty()) return;
    if (v_.date != NormRocDate(DateStrToRoc(ctx_.today())) && !ctx_.askOkCancel(kind_.notToday()))
        Abort();
}

void TPrepaidRules::Edit() {
    if (Editing()) return;
    if (storedNo_.isEmpty()) Abort();
    guardHeld();
    askNotToday();
    state_ = State::Editing;
}

void TPrepaidRules::SetOrder(const QString& order) {
    if (Editing()) v_.order = order.trimmed().left(10);
}
void TPrepaidRules::SetRemark(const QString& remark) {
    if (Editing()) v_.remark = remark.left(30);
}
void TPrepaidRules::SetNote(const QString& note) {
    if (Editing()) v_.note = note;
}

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

void TPrepaidRules::addNowMoney(int cusfacId, double change) {
    if (change == 0 && !kind_.nowMoneyOnZero) return;
    AddNowMoney(ctx_, cusfacId, -change);
}

double TPrepaidRules::storedAmount(qint64 sqno) const {
    if (sqno == 0) return 0;
    return ScalarBound(*ctx_.database,
                       QStringLiteral("SELECT MONEYA FROM %1 WHERE SQNO = :S").arg(kind_.lines),
                       {{"S", sqno}});
}

void TPrepaidRules::PostLine(int index, const TPrepaidLine& typed) {
    if (!Editing()) Abort();
    checkLine(typed);
    TPrepaidLine line = typed;
    const bool isNew = index < 0 || index >= static_cast<int>(v_.lines.size());
    line.sqno = isNew ? 0 : v_.lines[index].sqno;
    // The previous amount is what the store holds: the change moves the totals.
    const double previous = storedAmount(line.sqno);
    const double change = line.moneyA - previous;
    TDatabase& db = *ctx_.database;
    WriteTransaction(db, [&] {
        BoundParams p = {{"NO", v_.no},         {"T", line.moneyType}, {"A", line.moneyA},
                         {"B", line.bank},      {"AC", line.account},  {"CN", line.checkNo},
                         {"CD", line.checkDate}};
        // The advances' lines carry their partner and date, filled from the header.
        const bool dated = kind_.advance;
        if (dated) p.insert(p.end(), {{"C", v_.cusfacId}, {"D", v_.date}});
        if (line.sqno == 0) {
            line.sqno =
                InsertBound(db,
                            QStringLiteral("INSERT INTO %1 (%2, MONEYTYPE, MONEYA, BANK, Account, "
                                           "CHECKNO, CHECKDATE%3) VALUES (:NO, :T, :A, :B, :AC, "
                                           ":CN, :CD%4) RETURNING SQNO")
                                .arg(kind_.lines, kind_.noField,
                                     dated ? QStringLiteral(", CUSFACID, %1").arg(kind_.dateField)
                                           : QString(),
                                     dated ? QStringLiteral(", :C, :D") : QString()),
                            p)
                    .toLongLong();
        } else {
            p.emplace_back("S", line.sqno);
            ExecBound(
                db,
                QStringLiteral("UPDATE %1 SET %2 = :NO, MONEYTYPE = :T, MONEYA = :A, BANK = "
                               ":B, Account = :AC, CHECKNO = :CN, CHECKDATE = :CD%3 WHERE "
                               "SQNO = :S")
                    .arg(kind_.lines, kind_.noField,
                         dated ? QStringLiteral(", CUSFACID = :C, %1 = :D").arg(kind_.dateField)
                               : QString()),
                p);
        }
        addNowMoney(v_.cusfacId, change);
    });
    if (isNew)
        v_.lines.push_back(line);
    else
        v_.lines[index] = line;
    v_.moneyA += change;
    v_.freeMoney = v_.moneyA;
}

void TPrepaidRules::DeleteLine(int index) {
    if (index < 0 || index >= static_cast<int>(v_.lines.size())) return;
    if (!Editing()) Edit();
    const TPrepaidLine line = v_.lines[index];
    const double previous = storedAmount(line.sqno);
    TDatabase& db = *ctx_.database;
    WriteTransaction(db, [&] {
        ExecBound(db, QStringLiteral("DELETE FROM %1 WHERE SQNO = :S").arg(kind_.lines),
                  {{"S", line.sqno}});
        addNowMoney(v_.cusfacId, -previous);
    });
    v_.lines.erase(v_.lines.begin() + index);
    v_.moneyA -= previous;
    v_.freeMoney = v_.moneyA;
}

void TPrepaidRules::Save() {
    if (!Editing()) return;
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    TDatabase& db = *ctx_.database;
    const bool inserting = state_ == State::Inserting;
    auto headerTaken = [&] {
        return ScalarBound(db,
                           QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :N")
                               .arg(kind_.header, kind_.noField),
                           {{"N", v_.no}}) > 0;
    };
    // A typed number is refused before the write begins, so no message waits inside it.
    if (inserting && NumberTyped() && headerTaken()) refuse(ctx_, kNumberTaken);
    WriteTransaction(db, [&] {
        if (inserting && headerTaken()) {
            // Another workstation saved this number since it was drawn: draw again, and the
            // lines stored meanwhile follow.
            QString result;
            GetDocNo(ctx_, kind_.header, kind_.noField, result);
            const QString fresh = result.mid(1, 9);
            ExecBound(db,
                      QStringLiteral("UPDATE %1 SET %2 = :NEW WHERE %2 = :OLD")
                          .arg(kind_.lines, kind_.noField),
                      {{"NEW", fresh}, {"OLD", v_.no}});
            v_.no = fresh;
        }
        BoundParams p = {{"NO", v_.no},
                         {"D", v_.date},
                         {"C", v_.cusfacId},
                         {"A", v_.moneyA},
                         {"F", v_.freeMoney},
                         {"NT", v_.note},
                         {"X", kind_.advance ? v_.remark : v_.order}};
        const QString extra = kind_.advance ? QStringLiteral("REMARK") : kind_.orderField;
        if (inserting) {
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
        if (kind_.advance) RecalcBalance(v_.cusfacId);
    });
    Load(v_.no);
}

void TPrepaidRules::writeTotals() {
    TDatabase& db = *ctx_.database;
    const double total = ScalarBound(
        db,
        QStringLiteral("SELECT SUM(MONEYA) FROM %1 WHERE %2 = :N").arg(kind_.lines, kind_.noField),
        {{"N", storedNo_}});
    ExecBound(db,
              QStringLiteral("UPDATE %1 SET MONEYA = :A, FREEMONEY = :A WHERE %2 = :N")
                  .arg(kind_.header, kind_.noField),
              {{"A", total}, {"N", storedNo_}});
}

void TPrepaidRules::Cancel() {
    if (!Editing()) return;
    TDatabase& db = *ctx_.database;
    if (state_ == State::Inserting) {
        // The lines stored under the new number go, and with them their effect on the open amount.
        const QString no = v_.no;
        if (!no.trimmed().isEmpty())
            WriteTransaction(db, [&] {
                auto q = OpenBound(db,
                                   QStringLiteral("SELECT MONEYA FROM %1 WHERE %2 = :N")
                                       .arg(kind_.lines, kind_.noField),
                                   {{"N", no}});
                double total = 0;
                for (q->First(); !q->Eof(); q->Next())
                    total += q->FieldByName(QStringLiteral("MONEYA"))->AsFloat();
                ExecBound(
                    db,
                    QStringLiteral("DELETE FROM %1 WHERE %2 = :N").arg(kind_.lines, kind_.noField),
                    {{"N", no}});
                addNowMoney(v_.cusfacId, -total);
                if (kind_.advance) RecalcBalance(v_.cusfacId);
            });
        state_ = State::Browsing;
        SetPartner(partner_);
        return;
    }
    WriteTransaction(db, [&] {
        writeTotals();
        if (kind_.advance) RecalcBalance(v_.cusfacId);
    });
    Load(storedNo_);
}

void TPrepaidRules::Delete() {
    if (Editing() || storedNo_.isEmpty()) return;
    guardHeld();
    // The first line's removal puts the voucher into editing, with its not-today question.
    if (!v_.lines.empty()) askNotToday();
    TDatabase& db = *ctx_.database;
    const TPrepaid gone = v_;
    WriteTransaction(db, [&] {
        for (const TPrepaidLine& l : gone.lines) {
            ExecBound(db, QStringLiteral("DELETE FROM %1 WHERE SQNO = :S").arg(kind_.lines),
                      {{"S", l.sqno}});
            addNowMoney(gone.cusfacId, -l.moneyA);
        }
        ExecBound(db,
                  QStringLiteral("DELETE FROM %1 WHERE %2 = :N").arg(kind_.header, kind_.noField),
                  {{"N", storedNo_}});
        if (kind_.advance) RecalcBalance(gone.cusfacId);
    });
    SetPartner(partner_);
}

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
