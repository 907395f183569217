// The money of a counter shift: counter cash, settlement, count, transfers and the hand-over row.
#include "retail/shift/shiftcash.h"

#include <cmath>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "documents/headerlinesdocument.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/text/formatfloat.h"
#include "retail/shift/shiftrules.h"

namespace {

// Messages passed to ctx_.refuse or askOkCancel. kShort and kTransferCaptions are indexed by group
// in the order of kGroupTypes.
const QString kNeedsManager = QStringLiteral("金額超過信用額度!請輸入正確的店長ID及密碼!");
const QString kNoMoneyType = QStringLiteral("請選擇金額類別!");
const QString kNotSettled = QStringLiteral("尚未結算,交班動作被迫中止");
const QString kCountFirst = QStringLiteral("尚未進行現金盤點,是否進行現金盤點");
const QString kShort[] = {QStringLiteral("現金金額不足,轉入動作被迫中止"),
                          QStringLiteral("刷卡金額不足,轉入動作被迫中止"),
                          QStringLiteral("支票金額不足,轉入動作被迫中止"),
                          QStringLiteral("其他金額不足,轉入動作被迫中止")};
const QString kBalanceShort = QStringLiteral("金額不足,轉入動作被迫中止");
const QString kTransferCaptions[] = {QStringLiteral("現金金額"), QStringLiteral("刷卡金額"),
                                     QStringLiteral("支票金額"), QStringLiteral("其他金額")};
// MoneyTypeID codes per group, in the index order shared by THandOverFigures' arrays,
// kTransferSubjects, kShort and the panel's cash, card, cheque and other amounts.
const QString kGroupTypes[] = {QStringLiteral("C"), QStringLiteral("V"), QStringLiteral("B"),
                               QStringLiteral("O")};

// The subjects that need no money type: the ones whose money is the drawer's own.
bool typeless(const QString& subject) {
    // The settlement, opening and takings rows, and the first transfer subject, are saved without
    // a money type.
    return subject == kSubjectSettlement || subject == kSubjectOpening ||
           subject == kSubjectTakings || subject == kTransferSubjects[0];
}

}  // namespace

// Reads at most seven texts, and a missing entry counts as no pieces. The total is the sum of
// pieces times kDenominations; the last row's product uses a different format pattern from the
// others.
TCashCount CountCash(const QStringList& pieceTexts) {
    TCashCount c;
    for (int i = 0; i < 7; ++i) {
        const QString text = i < pieceTexts.size() ? pieceTexts[i].trimmed() : QString();
        c.pieces[i] = text.toInt();  // blank or cleared: no pieces
        const double product = c.pieces[i] * kDenominations[i];
        c.products[i] =
            FormatFloat(i == 6 ? QStringLiteral("#,##0") : QStringLiteral("#,###"), product);
        c.total += product;
    }
    c.totalText = QStringLiteral("共計") + FormatFloat(QStringLiteral("#,###"), c.total) +
                  QStringLiteral("元");
    return c;
}

TCountResult CompareCount(double should, double counted) {
    // The difference is counted minus should. For example, should 1,000 and counted 1,050 give 50
    // and the first prefix; a negative difference gets the second prefix, and zero gets the fixed
    // text.
    TCountResult r{should, counted, counted - should, {}};
    if (r.difference > 0)
        r.text = QStringLiteral("多   ") + FormatFloat(QStringLiteral("#,##0"), r.difference) +
                 QStringLiteral("元");
    else if (r.difference < 0)
        r.text = QStringLiteral("少   ") + FormatFloat(QStringLiteral("#,##0"), r.difference) +
                 QStringLiteral("元");
    else
        r.text = QStringLiteral("正確無誤");
    return r;
}

TShiftCash::TShiftCash(const CoreContext& ctx, int counterId, int retailId, bool simple)
    : ctx_(ctx), counter_(counterId), retail_(retailId), simple_(simple) {}

// In minus out of the first settlement row of the shift, the row Settle fills with the shift's
// totals.
double TShiftCash::settlementBalance() const {
    return ScalarBound(
        *ctx_.database,
        QStringLiteral("SELECT COALESCE(INMONEY, 0) - COALESCE(OUTMONEY, 0) FROM CHANGEA WHERE "
                       "CounterId = :C AND RETAILID = :R AND SUBJECT = :S ORDER BY CHANGEID "
                       "LIMIT 1"),
        {{"C", counter_}, {"R", retail_}, {"S", kSubjectSettlement}});
}

// Highest CHANGEID of this counter and shift plus one; with rows 1 to 3 the next is 4.
int TShiftCash::nextChangeId() const {
    return static_cast<int>(ScalarBound(*ctx_.database,
                                        QStringLiteral("SELECT MAX(CHANGEID) FROM CHANGEA WHERE "
                                                       "CounterId = :C AND RETAILID = :R"),
                                        {{"C", counter_}, {"R", retail_}})) +
           1;
}

// Checks run in order (amounts, manager approval, money type) and any refusal returns false before
// anything is written. A new row's id is written back into row.
bool TShiftCash::SaveRow(TCashRow& row, const QString& password) {
    TDatabase& db = *ctx_.database;
    if (!TillAmount(ctx_, row.inMoney, QStringLiteral("收入金額")) ||
        !TillAmount(ctx_, row.outMoney, QStringLiteral("支出金額")))
        return false;
    // In the simple mode only the first four reserved subjects skip the approval check.
    const QStringList exempt = simple_ ? ReservedSubjects().mid(0, 4) : ReservedSubjects();
    if (!exempt.contains(row.subject)) {
        // When no manager is needed, agreeId is cleared so no approver is stored with the row.
        if (!NeedsManager(db, row.inMoney, row.outMoney))
            row.agreeId.clear();
        else if (!ManagerApproves(db, LoginCompID, row.agreeId, password)) {
            ctx_.refuse(kNeedsManager);
            return false;
        }
    }
    if (!typeless(row.subject) && row.moneyType.trimmed().isEmpty()) {
        ctx_.refuse(kNoMoneyType);
        return false;
    }
    // changeId 0 marks a new row. Its id is taken inside the same held write that inserts it.
    const bool appended = row.changeId == 0;
    WriteHeldDocument(ctx_, [&] {
        if (appended) {
            row.changeId = nextChangeId();
            ExecBound(db,
                      QStringLiteral("INSERT INTO CHANGEA (CounterId, RETAILID, CHANGEID, "
                                     "CHANGEDATE, CHANGETIME) VALUES (:C, :R, :I, :D, :T)"),
                      {{"C", counter_},
                       {"R", retail_},
                       {"I", row.changeId},
                       {"D", RocToday(ctx_.today())},
                       {"T", now().toString(QStringLiteral("HH:mm:ss"))}});
        }
        // Empty agreeId and moneyType are stored as NULL.
        ExecBound(db,
                  QStringLiteral("UPDATE CHANGEA SET SUBJECT = :S, AGREEID = :A, REMARK = :RM, "
                                 "INMONEY = :I, OUTMONEY = :O, MoneyTypeID = :M WHERE CounterId "
                                 "= :C AND RETAILID = :R AND CHANGEID = :ID"),
                  {{"S", row.subject},
                   {"A", row.agreeId.isEmpty() ? QVariant() : QVariant(row.agreeId)},
                   {"RM", row.remark},
                   {"I", row.inMoney},
                   {"O", row.outMoney},
                   {"M", row.moneyType.isEmpty() ? QVariant() : QVariant(row.moneyType)},
                   {"C", counter_},
                   {"R", retail_},
                   {"ID", row.changeId}});
    });
    // Only an appended row clears settled, so StartHandOver refuses until Settle runs again;
    // editing an existing row leaves both flags as they are.
    if (appended) settled = handOverCounted = false;
    return true;
}

// Returns the first row with this subject, creating it with zero amounts when absent (type C in
// the simple mode). Its callers here run it inside WriteHeldDocument.
int TShiftCash::systemRow(const QString& subject) {
    TDatabase& db = *ctx_.database;
    auto q = OpenBound(db,
                       QStringLiteral("SELECT CHANGEID FROM CHANGEA WHERE CounterId = :C AND "
                                      "RETAILID = :R AND SUBJECT = :S ORDER BY CHANGEID LIMIT 1"),
                       {{"C", counter_}, {"R", retail_}, {"S", subject}});
    if (!q->IsEmpty()) return q->Fields()[0]->AsInteger();
    const int id = nextChangeId();
    ExecBound(db,
              QStringLiteral("INSERT INTO CHANGEA (CounterId, RETAILID, CHANGEID, SUBJECT, "
                             "INMONEY, OUTMONEY, MoneyTypeID) VALUES (:C, :R, :I, :S, 0, 0, :M)"),
              {{"C", counter_},
               {"R", retail_},
               {"I", id},
               {"S", subject},
               {"M", simple_ ? QVariant(QStringLiteral("C")) : QVariant()}});
    return id;
}

double TShiftCash::AddTakings() {
    double takings = 0;
    WriteHeldDocument(ctx_, [&] { takings = PutTakings(); });
    return takings;
}

// Overwrites INMONEY with the current takings, so calling it again replaces the amount rather than
// adding to it.
double TShiftCash::PutTakings() {
    TDatabase& db = *ctx_.database;
    const double takings = ShiftTakings(db, counter_, retail_);
    const int id = systemRow(kSubjectTakings);
    ExecBound(db,
              QStringLiteral("UPDATE CHANGEA SET INMONEY = :I, CHANGEDATE = :D, CHANGETIME = :T "
                             "WHERE CounterId = :C AND RETAILID = :R AND CHANGEID = :ID"),
              {{"I", takings},
               {"D", RocToday(ctx_.today())},
               {"T", now().toString(QStringLiteral("HH:mm:ss"))},
               {"C", counter_},
               {"R", retail_},
               {"ID", id}});
    return takings;
}

// Sums every other row of the shift (a NULL subject is compared as '' and counted) into the
// settlement row. For example, in 5,000 plus 12,000 and out 800 give a balance of 16,200.
void TShiftCash::Settle() {
    TDatabase& db = *ctx_.database;
    WriteHeldDocument(ctx_, [&] {
        const int id = systemRow(kSubjectSettlement);
        const BoundParams others = {{"C", counter_}, {"R", retail_}, {"S", kSubjectSettlement}};
        const QString of = QStringLiteral(
            " FROM CHANGEA WHERE CounterId = :C AND RETAILID = :R AND COALESCE(SUBJECT, '') <> "
            ":S");
        const double in = ScalarBound(db, "SELECT SUM(INMONEY)" + of, others);
        const double out = ScalarBound(db, "SELECT SUM(OUTMONEY)" + of, others);
        ExecBound(db,
                  QStringLiteral("UPDATE CHANGEA SET INMONEY = :I, OUTMONEY = :O, CHANGEDATE = "
                                 ":D, CHANGETIME = :T WHERE CounterId = :C AND RETAILID = :R AND "
                                 "CHANGEID = :ID"),
                  {{"I", in},
                   {"O", out},
                   {"D", RocToday(ctx_.today())},
                   {"T", now().toString(QStringLiteral("HH:mm:ss"))},
                   {"C", counter_},
                   {"R", retail_},
                   {"ID", id}});
    });
    settled = true;
}

bool TShiftCash::StartHandOver() {
    if (!settled) {
        ctx_.refuse(kNotSettled);
        return false;
    }
    return true;
}

// counterFigure is the settlement balance minus takings; for example, 16,200 minus 12,000 gives
// 4,200. Movements exclude the settlement and takings rows and count only rows whose MoneyTypeID
// matches a group. Each held amount is sales plus movements.
THandOverFigures TShiftCash::Figures() const {
    TDatabase& db = *ctx_.database;
    THandOverFigures f;
    const BoundParams shift = {{"C", counter_}, {"R", retail_}};
    f.takings = ShiftTakings(db, counter_, retail_);
    const double balance = settlementBalance();
    f.counterFigure = balance - f.takings;
    auto q = OpenBound(
        db,
        QStringLiteral("SELECT SUM(COALESCE(MONEY1, 0) - COALESCE(MONEY9, 0)), SUM(MONEY5), "
                       "SUM(MONEY4), SUM(COALESCE(MONEY3, 0) + COALESCE(MONEY6, 0) + "
                       "COALESCE(MONEY2, 0) + COALESCE(MONEY7, 0) + COALESCE(MONEY8, 0)) FROM "
                       "RETAILS WHERE CounterId = :C AND RETAILID = :R"),
        shift);
    for (int i = 0; i < 4; ++i) {
        f.sales[i] = q->Fields()[i]->AsFloat();
        f.movements[i] = ScalarBound(
            db,
            QStringLiteral("SELECT SUM(COALESCE(INMONEY, 0) - COALESCE(OUTMONEY, 0)) FROM CHANGEA "
                           "WHERE CounterId = :C AND RETAILID = :R AND COALESCE(SUBJECT, '') NOT "
                           "IN (:S, :T) AND MoneyTypeID = :M"),
            {{"C", counter_},
             {"R", retail_},
             {"S", kSubjectSettlement},
             {"T", kSubjectTakings},
             {"M", kGroupTypes[i]}});
        f.held[i] = f.sales[i] + f.movements[i];
    }
    return f;
}

bool TShiftCash::Confirm(const TCashCount* cash, double card, double cheque, double other,
                         TCountResult& result) {
    const double typed[] = {card, cheque, other};
    // kTransferCaptions is read from index 1, since index 0 is cash and cash is not typed here.
    for (int i = 0; i < 3; ++i)
        if (!TillAmount(ctx_, typed[i], kTransferCaptions[i + 1])) return false;
    const double should = Figures().total();
    double counted = should;
    // Without a cash count, answering OK to the question returns false so the count can be made.
    // Cancel takes counted as should, which gives a zero difference.
    if (cash)
        counted = card + cash->total + cheque + other;
    else if (ctx_.askOkCancel(kCountFirst))
        return false;
    result = CompareCount(should, counted);
    handOverCounted = true;
    return true;
}

bool TShiftCash::Transfer(const std::array<double, 4>& amounts,
                          const std::array<double, 4>& counted) {
    for (int i = 0; i < 4; ++i)
        if (!TillAmount(ctx_, amounts[i], kTransferCaptions[i])) return false;
    // A count that is no number counted nothing.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(counted[i]) || amounts[i] > counted[i]) {
            ctx_.refuse(kShort[i]);
            return false;
        }
    const double total = amounts[0] + amounts[1] + amounts[2] + amounts[3];
    TDatabase& db = *ctx_.database;
    const double balance = settlementBalance();
    if (balance - total < 0) {
        ctx_.refuse(kBalanceShort);
        return false;
    }
    WriteHeldDocument(ctx_, [&] {
        for (int i = 0; i < 4; ++i) {
            // One system row per transfer subject with its OUTMONEY overwritten, so a later
            // Transfer replaces the earlier amounts.
            const int id = systemRow(kTransferSubjects[i]);
            ExecBound(db,
                      QStringLiteral("UPDATE CHANGEA SET OUTMONEY = :O, CHANGEDATE = :D, "
                                     "CHANGETIME = :T, MoneyTypeID = :M WHERE CounterId = :C AND "
                                     "RETAILID = :R AND CHANGEID = :ID"),
                      {{"O", amounts[i]},
                       {"D", RocToday(ctx_.today())},
                       {"T", now().toString(QStringLiteral("HH:mm:ss"))},
                       {"M", kGroupTypes[i]},
                       {"C", counter_},
                       {"R", retail_},
                       {"ID", id}});
        }
    });
    return true;
}

double TShiftCash::TransferTotal() const {
    BoundParams p = {{"C", counter_}, {"R", retail_}};
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        // Placeholders :S0 to :S3 are built in the loop and bound to the four transfer subjects.
        names << QStringLiteral(":S%1").arg(i);
        p.emplace_back(QStringLiteral("S%1").arg(i), kTransferSubjects[i]);
    }
    return ScalarBound(*ctx_.database,
                       QStringLiteral("SELECT SUM(OUTMONEY) FROM CHANGEA WHERE CounterId = :C AND "
                                      "RETAILID = :R AND SUBJECT IN (") +
                           names.join(QStringLiteral(", ")) + QStringLiteral(")"),
                       p);
}

void TShiftCash::WriteHandOver(const THandOverFigures& f, const TCountResult& r,
                               const TCashCount& cash, double card, double cheque, double other) {
    TDatabase& db = *ctx_.database;
    const BoundParams shift = {{"C", counter_}, {"R", retail_}};
    const double transfers = TransferTotal();
    auto user = OpenBound(
        db, QStringLiteral("SELECT USERID FROM RETAILU WHERE CounterId = :C AND RETAILID = :R"),
        shift);
    // The cashier is left empty when RETAILU has no row for this shift.
    const QString cashier = user->IsEmpty() ? QString() : user->Fields()[0]->AsString();
    WriteHeldDocument(ctx_, [&] {
        const bool exists =
            ScalarBound(db,
                        QStringLiteral("SELECT COUNT(*) FROM TURNOVER WHERE CounterId = :C AND "
                                       "RETAILID = :R"),
                        shift) > 0;
        // One TURNOVER row per counter and shift: it is inserted when missing, then every column
        // is updated, so writing again replaces the earlier figures.
        if (!exists)
            ExecBound(db,
                      QStringLiteral("INSERT INTO TURNOVER (CounterId, RETAILID, TurnId, TurnDate, "
                                     "TurnTime) VALUES (:C, :R, :I, :D, :T)"),
                      {{"C", counter_},
                       {"R", retail_},
                       {"I", ScalarBound(db,
                                         QStringLiteral("SELECT MAX(TurnId) FROM TURNOVER WHERE "
                                                        "CounterId = :C AND RETAILID = :R"),
                                         shift) +
                                 1},
                       {"D", RocToday(ctx_.today())},
                       {"T", now().toString(QStringLiteral("HH:mm:ss"))}});
        // HoldMoney is should minus the transfers already written, not the counted amount.
        BoundParams p = {{"SH", r.should},
                         {"RE", r.counted},
                         {"BA", r.difference},
                         {"TR", transfers},
                         {"HO", r.should - transfers},
                         {"SA", f.takings},
                         {"MO", f.counterFigure},
                         {"CM", f.held[0]},
                         {"VM", f.held[1]},
                         {"BM", f.held[2]},
                         {"OM", f.held[3]},
                         {"CV", card},
                         {"CB", cheque},
                         {"CO", other},
                         {"TN", cashier},
                         {"C", counter_},
                         {"R", retail_}};
        QString pieces;
        // CheckC1 to CheckC7 receive the piece counts, in denomination order.
        for (int i = 0; i < 7; ++i) {
            pieces += QStringLiteral(", CheckC%1 = :P%1").arg(i + 1);
            p.emplace_back(QStringLiteral("P%1").arg(i + 1), cash.pieces[i]);
        }
        ExecBound(db,
                  QStringLiteral("UPDATE TURNOVER SET ShouldMoney = :SH, RealMoney = :RE, "
                                 "BalMoney = :BA, TraMoney = :TR, HoldMoney = :HO, SaMoney = :SA, "
                                 "MoMoney = :MO, CMoney = :CM, VMoney = :VM, BMoney = :BM, OMoney "
                                 "= :OM, CheckVisa = :CV, CheckBill = :CB, CheckOther = :CO, "
                                 "TurnName = :TN") +
                      pieces + QStringLiteral(" WHERE CounterId = :C AND RETAILID = :R"),
                  p);
    });
}
