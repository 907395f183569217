// The counter's shifts: previous shift and closing balance, sign-in and sign-out.
#include "retail/shift/shiftrules.h"

#include <cmath>

#include "core/boundstatement.h"
#include "core/rocdate.h"
#include "documents/headerlinesdocument.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"

namespace {

const QString kNoCounterName = QStringLiteral("請選擇要登入使用的收銀台!");
const QString kNoSuchCounter = QStringLiteral("無此收銀台!");
const QString kNoStore = QStringLiteral("請選擇所使用之倉庫!");
const QString kNotHandedOver = QStringLiteral("尚未交班,請先交班!簽出動作強迫中止");
// SignIn fills %1 with the number of the counter's last shift that has no hand-over row.
const QString kShiftStillOpen = QStringLiteral("此收銀台第%1班尚未交班,是否繼續該班別?");
// SignOut puts this in front of kSignOutQuestion only when a slip of the shift still has no
// SALEDATE.
const QString kUnconfirmed = QStringLiteral("有未確定之零售單,");
const QString kSignOutQuestion = QStringLiteral("確定要簽出?");

// "SUBJECT IN (...)" over the reserved subjects, as bound parameters.
QString inList(const QStringList& values, const QString& prefix, BoundParams& params) {
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        // Each value gets its own numbered parameter, so the list can grow without building values
        // into the SQL. For example, prefix "S" over three values gives ":S0, :S1, :S2". The
        // prefix keeps these names apart from C and R, which are already in params.
        const QString name = prefix + QString::number(i);
        names << QLatin1Char(':') + name;
        params.emplace_back(name, values[i]);
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace

QStringList ReservedSubjects() {
    // Seven names: the three system subjects followed by the four transfer subjects.
    return QStringList{kSubjectSettlement, kSubjectOpening, kSubjectTakings} + kTransferSubjects;
}

TPreviousShift ReadPreviousShift(TDatabase& db, int counterId) {
    TPreviousShift p;
    auto q =
        OpenBound(db,
                  QStringLiteral("SELECT R.RETAILID, R.USERID, U.NAMEA, R.STARTDATE, R.STARTTIME, "
                                 "R.STOREID, S.STORENAME, R.MONEYA, R.NOTE FROM RETAILU R "
                                 "LEFT JOIN USERA U ON U.USERID = R.USERID "
                                 "LEFT JOIN STORE S ON S.STOREID = R.STOREID "
                                 "WHERE R.CounterId = :C ORDER BY R.RETAILID DESC LIMIT 1"),
                  {{"C", counterId}});
    // With no shift on the counter, p stays unfound and all its figures stay zero, so closing() is
    // 0.
    if (q->IsEmpty()) return p;
    const QVariantMap row = RowByName(*q);
    p.found = true;
    p.retailId = row.value("RETAILID").toInt();
    p.userId = row.value("USERID").toString();
    p.userName = row.value("NAMEA").toString();
    p.startDate = row.value("STARTDATE").toString();
    p.startTime = row.value("STARTTIME").toString();
    p.storeId = row.value("STOREID").toInt();
    p.storeName = row.value("STORENAME").toString();
    p.opening = row.value("MONEYA").toDouble();
    p.note = row.value("NOTE").toString();
    // Takings include unconfirmed slips, because ShiftTakings does not filter on SALEDATE.
    p.takings = ShiftTakings(db, counterId, p.retailId);

    const BoundParams shift = {{"C", counterId}, {"R", p.retailId}};
    // Each query gets its own copy of the shift parameters, so it binds only the names its SQL
    // uses: S0..S6 here and T0..T3 for the transfers.
    BoundParams reserved = shift;
    const QString all = inList(ReservedSubjects(), QStringLiteral("S"), reserved);
    BoundParams transfers = shift;
    const QString tr = inList(kTransferSubjects, QStringLiteral("T"), transfers);
    const QString of = QStringLiteral(" FROM CHANGEA WHERE CounterId = :C AND RETAILID = :R AND ");
    // COALESCE turns a NULL subject into '', so a row without a subject still counts as other
    // income; a bare NULL NOT IN (...) is unknown and would drop the row. The takings, settlement
    // and opening rows fall into none of the three sums.
    p.otherIncome = ScalarBound(
        db, "SELECT SUM(INMONEY)" + of + "COALESCE(SUBJECT, '') NOT IN (" + all + ")", reserved);
    p.otherExpenses = ScalarBound(
        db, "SELECT SUM(OUTMONEY)" + of + "COALESCE(SUBJECT, '') NOT IN (" + all + ")", reserved);
    // Only OUTMONEY of the four transfer subjects counts. For example, opening 1000 + takings 2500
    // + other income 200 - transfers 3000 - other expenses 100 gives a closing of 600.
    p.transfers =
        ScalarBound(db, "SELECT SUM(OUTMONEY)" + of + "SUBJECT IN (" + tr + ")", transfers);
    return p;
}

double ShiftTakings(TDatabase& db, int counterId, int retailId) {
    // Each column is coalesced separately, so a slip with MONEYA 500 and FREEMONEY NULL still adds
    // 500.
    return ScalarBound(db,
                       QStringLiteral("SELECT SUM(COALESCE(MONEYA, 0) - COALESCE(FREEMONEY, 0)) "
                                      "FROM RETAILS WHERE CounterId = :C AND RETAILID = :R"),
                       {{"C", counterId}, {"R", retailId}});
}

bool TillAmount(const CoreContext& ctx, double amount, const QString& caption) {
    // NaN and the infinities are caught here, before the size check, each with its own text.
    if (!std::isfinite(amount)) {
        ctx.refuse(NotANumberText(caption));
        return false;
    }
    // The till's float fields carry no display format: the field layer's plain limit.
    if (BeyondFloatField(amount)) {
        ctx.refuse(TooLargeText(caption));
        return false;
    }
    return true;
}

// Money taken out as a negative income (or put in as a negative expense) is money moved all
// the same: its size is what the trust amount bounds.
bool NeedsManager(TDatabase& db, double inMoney, double outMoney) {
    // The trust amount is read afresh from SYSTEMS on every call.
    const double trust = ScalarBound(db, QStringLiteral("SELECT CHAMONEY FROM SYSTEMS"));
    // fabs makes negative amounts count by size: with a trust of 3000, an income of -5000 needs a
    // manager. NaN fails both isfinite and the comparisons, so it needs one too.
    return !(std::isfinite(inMoney) && std::isfinite(outMoney) && std::fabs(inMoney) <= trust &&
             std::fabs(outMoney) <= trust);
}

bool ManagerApproves(TDatabase& db, const QString& compId, const QString& userId,
                     const QString& password) {
    // The bound password is "a" followed by the typed one. The user must belong to compId and have
    // CANAGREE 'True'.
    return ScalarBound(db,
                       QStringLiteral("SELECT COUNT(*) FROM USERA WHERE COMPID = :C AND USERID = "
                                      ":U AND PASSWD = :P AND CANAGREE = 'True'"),
                       {{"C", compId}, {"U", userId}, {"P", QStringLiteral("a") + password}}) > 0;
}

QString DefaultCashier(TDatabase& db) {
    // This is the newest LOGIN row by SQNO; with no row, the result is empty.
    auto q = OpenBound(db, QStringLiteral("SELECT USERID FROM LOGIN ORDER BY SQNO DESC LIMIT 1"));
    return q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
}

bool UserCanAgree(TDatabase& db, const QString& userId) {
    // Unlike ManagerApproves, this checks neither company nor password.
    return ScalarBound(db,
                       QStringLiteral("SELECT COUNT(*) FROM USERA WHERE USERID = :U AND "
                                      "CANAGREE = 'True'"),
                       {{"U", userId}}) > 0;
}

TShiftRules::TShiftRules(const CoreContext& ctx) : ctx_(ctx) {}

QStringList TShiftRules::CounterNames() const {
    QStringList names;
    auto q =
        OpenBound(*ctx_.database, QStringLiteral("SELECT Name FROM RECEIVECOUNTER ORDER BY Id"));
    for (q->First(); !q->Eof(); q->Next()) names << q->Fields()[0]->AsString();
    return names;
}

bool TShiftRules::QueryCounter(const QString& counterName) {
    TDatabase& db = *ctx_.database;
    // The trimmed name serves both the emptiness test and the lookup, so " A " finds counter "A".
    if (counterName.trimmed().isEmpty()) {
        ctx_.refuse(kNoCounterName);
        return false;
    }
    auto q = OpenBound(db, QStringLiteral("SELECT Id FROM RECEIVECOUNTER WHERE Name = :N"),
                       {{"N", counterName.trimmed()}});
    if (q->IsEmpty()) {
        ctx_.refuse(kNoSuchCounter);
        return false;
    }
    const int counterId = q->Fields()[0]->AsInteger();
    // previous_ is replaced and new_ starts afresh, so a second query drops any warehouse or note
    // chosen after the first.
    previous_ = ReadPreviousShift(db, counterId);
    new_ = TNewShift{};
    new_.counterId = counterId;
    new_.startDate = RocToday(ctx_.today());
    // The time text comes from the now clock, so a test with a fixed clock gets a fixed start
    // time.
    new_.startTime = now().toString(QStringLiteral("HH:mm:ss")).left(10);
    new_.userId = DefaultCashier(db);
    // For example, previous shift 7 with closing 600 prepares shift 8 opening with 600, prevId 7,
    // prevMoney 600 and prevSale set to shift 7's takings.
    if (previous_.found) {
        new_.retailId = previous_.retailId + 1;
        new_.moneyA = previous_.closing();
        new_.hasPrevious = true;
        new_.prevId = previous_.retailId;
        new_.prevMoney = new_.moneyA;
        new_.prevSale = previous_.takings;
    }
    prepared_ = true;
    signedIn_ = false;
    return true;
}

bool TShiftRules::SignIn() {
    // A second call after a successful sign-in returns false without a message.
    if (signedIn_) return false;
    if (!prepared_) {
        ctx_.refuse(kNoCounterName);
        return false;
    }
    // A shift ends at its hand-over: while the counter's last shift (from whichever till) has
    // none, no next one starts; the cashier may go on with it instead, on its own warehouse,
    // and hand it over then. Nothing is written.
    const int last = int(ScalarBound(
        *ctx_.database, QStringLiteral("SELECT MAX(RETAILID) FROM RETAILU WHERE CounterId = :C"),
        {{"C", new_.counterId}}));
    // Only a positive last shift number is checked for a TURNOVER row; a counter whose last shift
    // has one goes on to a new shift.
    if (last > 0 &&
        ScalarBound(
            *ctx_.database,
            QStringLiteral("SELECT COUNT(*) FROM TURNOVER WHERE CounterId = :C AND RETAILID = :R"),
            {{"C", new_.counterId}, {"R", last}}) == 0) {
        // Declining leaves the prepared shift as it was and writes nothing.
        if (!ctx_.askYesNo(kShiftStillOpen.arg(last))) return false;
        auto q = OpenBound(*ctx_.database,
                           QStringLiteral("SELECT STOREID, USERID, MONEYA FROM RETAILU WHERE "
                                          "CounterId = :C AND RETAILID = :R"),
                           {{"C", new_.counterId}, {"R", last}});
        // The new shift takes over the open shift's number, warehouse, cashier and opening. The
        // prepared prev fields stay in memory but are not written, since no insert follows.
        new_.retailId = last;
        new_.storeId = q->FieldByName(QStringLiteral("STOREID"))->AsInteger();
        new_.userId = q->FieldByName(QStringLiteral("USERID"))->AsString();
        new_.moneyA = q->FieldByName(QStringLiteral("MONEYA"))->AsFloat();
        signedIn_ = true;
        return true;
    }
    // This warehouse check comes after the open-shift branch, so going on with an open shift needs
    // no warehouse chosen.
    if (new_.storeId <= 0) {
        ctx_.refuse(kNoStore);
        return false;
    }
    TDatabase& db = *ctx_.database;
    // Both inserts run inside one WriteHeldDocument call.
    WriteHeldDocument(ctx_, [&] {
        // A default QVariant binds NULL: for PREVID, PREVMONEY and PREVSALE on a counter's first
        // shift, and for an empty note.
        const QVariant none;
        ExecBound(
            db,
            QStringLiteral("INSERT INTO RETAILU (RETAILID, STARTDATE, USERID, MONEYA, PREVID, "
                           "PREVMONEY, NOTE, STARTTIME, STOREID, PREVSALE, CounterId) VALUES "
                           "(:R, :D, :U, :M, :PI, :PM, :N, :T, :S, :PS, :C)"),
            {{"R", new_.retailId},
             {"D", new_.startDate},
             {"U", new_.userId},
             {"M", new_.moneyA},
             {"PI", new_.hasPrevious ? QVariant(new_.prevId) : none},
             {"PM", new_.hasPrevious ? QVariant(new_.prevMoney) : none},
             {"N", new_.note.isEmpty() ? none : QVariant(new_.note)},
             {"T", new_.startTime},
             {"S", new_.storeId},
             {"PS", new_.hasPrevious ? QVariant(new_.prevSale) : none},
             {"C", new_.counterId}});
        const BoundParams shift = {{"C", new_.counterId}, {"R", new_.retailId}};
        // The change id is one above the highest CHANGEID of this shift.
        const double changeId =
            ScalarBound(db,
                        QStringLiteral("SELECT MAX(CHANGEID) FROM CHANGEA WHERE CounterId = :C "
                                       "AND RETAILID = :R"),
                        shift) +
            1;
        // The opening row puts moneyA into INMONEY with money type 'C'. This is the "期初" row that
        // carries the closing balance into the new shift.
        ExecBound(db,
                  QStringLiteral("INSERT INTO CHANGEA (RETAILID, CHANGEID, CHANGEDATE, SUBJECT, "
                                 "INMONEY, OUTMONEY, REMARK, CHANGETIME, MoneyTypeID, CounterId) "
                                 "VALUES (:R, :I, :D, :S, :M, 0, :RM, :T, 'C', :C)"),
                  {{"R", new_.retailId},
                   {"I", changeId},
                   {"D", RocToday(ctx_.today())},
                   {"S", kSubjectOpening},
                   {"M", new_.moneyA},
                   {"RM", QStringLiteral("期初金額")},
                   {"T", now().toString(QStringLiteral("HH:mm:ss")).left(10)},
                   {"C", new_.counterId}});
    });
    // signedIn_ is set only after the write has returned.
    signedIn_ = true;
    return true;
}

bool TShiftRules::SignOut(bool handOverCounted) {
    // When nobody is signed in there is nothing to leave, so it returns true without asking.
    if (!signedIn_) return true;
    const bool unconfirmed =
        ScalarBound(*ctx_.database,
                    QStringLiteral("SELECT COUNT(*) FROM RETAILS WHERE CounterId = :C AND "
                                   "RETAILID = :R AND COALESCE(SALEDATE, '') = ''"),
                    {{"C", new_.counterId}, {"R", new_.retailId}}) > 0;
    // The question comes before the hand-over check, so a cashier who answers OK may still be
    // refused next.
    if (!ctx_.askOkCancel((unconfirmed ? kUnconfirmed : QString()) + kSignOutQuestion))
        return false;
    if (!handOverCounted) {
        ctx_.refuse(kNotHandedOver);
        return false;
    }
    // The state is forgotten only when sign-out succeeds; a refusal keeps the shift signed in.
    Reset();
    return true;
}

void TShiftRules::Reset() {
    // Reset touches memory only: no database row is written or removed.
    previous_ = TPreviousShift{};
    new_ = TNewShift{};
    prepared_ = false;
    signedIn_ = false;
}
