// The settlement voucher's rules: money lines, the balance rule, allocation to documents and
// returns, return offsets, and the one write of a save or a delete.
#include "accounts/settlerules.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/boundstatement.h"
#include "core/confirmations.h"
#include "core/docno.h"
#include "core/rocdate.h"
#include "core/rounding.h"
#include "core/stockupdates.h"
#include "documents/headerlinesdocument.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"

namespace {

// These texts are common to both kinds. kUnbalanced stops a receivable save even though it is
// worded as a warning, kAllZero only warns, and kPayableUnbalanced stops a payable save.
const QString kUnbalanced = QStringLiteral("警告！ 尚有未沖帳款。");
const QString kAllZero = QStringLiteral("警告！ 所有金額為零");
const QString kPayableUnbalanced = QStringLiteral("錯誤!沖帳總金額不為0");
const QString kNoNumber = QStringLiteral("錯誤!缺少單據編號!");
const QString kNumberTaken = QStringLiteral("單號重覆!!此單號已經被使用了!!");
// Sums of doubles are compared with 0 within this.
constexpr double kMillionth = 1e-6;

// Used wherever doubles must be compared with 0: the payable balance rule, the payable open amount
// and the amount check of an unsure save.
bool isZero(double x) { return std::fabs(x) < kMillionth; }

// Shows the text and then aborts. Each caller relies on Abort not returning, so a refused step
// leaves the voucher as it was whenever the check comes before beginChange.
void refuse(const CoreContext& ctx, const QString& text) {
    ctx.tell(text);
    Abort();
}

}  // namespace

// Gives one name to the whole-unit rounding that every total and balance test goes through.
double RoundHalfEven(double x) { return RoundEven(x); }

TSettleRules::TSettleRules(const CoreContext& ctx, const TSettleKind& kind)
    : VoucherBrowsing(ctx, kind) {}

// --- browsing

void TSettleRules::SetPartner(int cusfacId) {
    // Remembers the partner, then shows its last voucher in SQNO order. With none, it shows an
    // empty voucher of that partner in browsing state, with stored_ equal to it so Cancel and
    // Leave find nothing changed.
    partner_ = cusfacId;
    const QStringList all = Vouchers();
    if (all.isEmpty()) {
        v_ = TVoucher{};
        v_.cusfacId = partner_;
        stored_ = v_;
        storedNo_.clear();
        state_ = State::Browsing;
        changed_ = false;
    } else {
        Load(all.last());
    }
}

// Returns the numbers of the partner's vouchers in SQNO order. SetPartner and Cancel take the last
// one as the voucher to show, and Delete does so through SetPartner.
QStringList TSettleRules::Vouchers() const {
    QStringList all;
    auto q = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT %1 FROM %2 WHERE CUSFACID = :C ORDER BY SQNO")
                           .arg(kind_.noField, kind_.header),
                       {{"C", partner_}});
    for (q->First(); !q->Eof(); q->Next()) all << q->Fields()[0]->AsString();
    return all;
}

// Rebuilds a voucher from its header and its five line tables. Without a header it returns a
// voucher with an empty number, which Load and adoptIfStored treat as not stored.
TVoucher TSettleRules::readStored(const QString& no) const {
    TDatabase& db = *ctx_.database;
    TVoucher v;
    auto h = OpenBound(db,
                       QStringLiteral("SELECT %1, %2, CUSFACID, VOUCHERNO FROM %3 WHERE %1 = :NO")
                           .arg(kind_.noField, kind_.dateField, kind_.header),
                       {{"NO", no}});
    if (h->IsEmpty()) return v;
    v.no = h->Fields()[0]->AsString();
    v.date = h->Fields()[1]->AsString();
    v.cusfacId = h->Fields()[2]->AsInteger();
    v.voucherNo = h->Fields()[3]->AsString();
    for (int side = 0; side < 2; ++side) {
        const QString table = side == 0 ? kind_.inTable : kind_.outTable;
        // Refund tables have no deposit column, so the literal '' keeps the select list the same
        // width and puts an empty depositNo at field 7 on both sides.
        const QString deposit = side == 0 ? kind_.depositLineField : QStringLiteral("''");
        auto q = OpenBound(db,
                           QStringLiteral("SELECT SQNO, MONEYTYPE, MONEYA, BANK, Account, CHECKNO, "
                                          "CHECKDATE, %1, %2, NOTE FROM %3 WHERE %4 = :NO "
                                          "ORDER BY SQNO")
                               .arg(deposit, kind_.advanceLineField, table, kind_.noField),
                           {{"NO", no}});
        auto& lines = side == 0 ? v.in : v.out;
        for (q->First(); !q->Eof(); q->Next()) {
            TMoneyLine l;
            l.sqno = q->Fields()[0]->AsInteger();
            l.moneyType = q->Fields()[1]->AsString();
            l.moneyA = q->Fields()[2]->AsFloat();
            l.bank = q->Fields()[3]->AsString();
            l.account = q->Fields()[4]->AsString();
            l.checkNo = q->Fields()[5]->AsString();
            l.checkDate = q->Fields()[6]->AsString();
            l.depositNo = q->Fields()[7]->AsString();
            l.advanceNo = q->Fields()[8]->AsString();
            l.note = q->Fields()[9]->AsString();
            lines.push_back(l);
        }
    }
    for (const bool returns : {false, true}) {
        auto q =
            OpenBound(db,
                      QStringLiteral("SELECT SQNO, %1, MONEYA FROM %2 WHERE %3 = :NO "
                                     "ORDER BY SQNO")
                          .arg(returns ? kind_.retAllocField : kind_.docAllocField,
                               returns ? kind_.retAllocTable : kind_.docAllocTable, kind_.noField),
                      {{"NO", no}});
        auto& lines = returns ? v.returns : v.docs;
        for (q->First(); !q->Eof(); q->Next())
            lines.push_back({q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString(),
                             q->Fields()[2]->AsFloat()});
    }
    auto b = OpenBound(
        db,
        QStringLiteral("SELECT %1, %2, MONEYTYPE, MONEYA, IsBal FROM %3 WHERE %4 = "
                       ":NO ORDER BY %1")
            .arg(kind_.retAllocField, kind_.docAllocField, kind_.listedTable, kind_.noField),
        {{"NO", no}});
    // IsBal stores the offset flag as 'T'; any other value reads as not offset.
    for (b->First(); !b->Eof(); b->Next())
        v.listed.push_back({b->Fields()[0]->AsString(), b->Fields()[1]->AsString(),
                            b->Fields()[2]->AsString(), b->Fields()[3]->AsFloat(),
                            b->Fields()[4]->AsString() == QStringLiteral("T")});
    return v;
}

// Fails without touching anything when the number is unknown or belongs to another partner. On
// success, both the shown and the stored copy become the read voucher and any pending unsure save
// is dropped.
bool TSettleRules::Load(const QString& no) {
    TVoucher v = readStored(no);
    if (v.no.isEmpty() || v.cusfacId != partner_) return false;
    v_ = v;
    stored_ = v;
    storedNo_ = no;
    state_ = State::Browsing;
    changed_ = false;
    docsAllocated_ = false;
    unsure_.reset();
    return true;
}

bool TSettleRules::NumberTaken(const QString& no) const {
    return ScalarBound(*ctx_.database,
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :NO")
                           .arg(kind_.header, kind_.noField),
                       {{"NO", no}}) > 0;
}

// --- header

void TSettleRules::Insert() {
    // Leaving an edit first saves it when changed, else cancels it; a refused save aborts the
    // insert too.
    if (Editing()) Leave();
    QString result;
    GetDocNo(ctx_, kind_.header, kind_.noField, result);
    // The drawn result's first character is kept as numberKind_ and the next nine characters
    // become the number; anything after them is dropped.
    numberKind_ = result.left(1);
    v_ = TVoucher{};
    v_.no = result.mid(1, 9);
    v_.cusfacId = partner_;
    v_.date = NormRocDate(DateStrToRoc(ctx_.today()));
    // An empty stored copy and number mark the voucher as new: write then inserts rather than
    // updates its header, and Cancel falls back to the partner's last voucher.
    stored_ = TVoucher{};
    storedNo_.clear();
    state_ = State::Inserting;
    changed_ = false;
    docsAllocated_ = false;
    unsure_.reset();
}

void TSettleRules::SetNumber(const QString& no) {
    // A number is taken only while inserting and only when NumberTyped() allows it; otherwise the
    // call is ignored without a message.
    if (state_ != State::Inserting || !NumberTyped()) return;
    v_.no = no.trimmed();
    changed_ = true;
}

void TSettleRules::SetDate(const QString& date) {
    // An invalid date is refused before the voucher enters editing, so a voucher that is only
    // shown stays shown.
    if (!IsValidLongRocDate(date)) refuse(ctx_, date + QStringLiteral("是無效的民國日期"));
    if (!Editing()) Edit();
    v_.date = NormRocDate(date.trimmed());
    changed_ = true;
}

// Does nothing when already editing. A voucher never stored is refused, and one carrying a
// VOUCHERNO is refused through VoucherAbort, both before the state changes.
void TSettleRules::Edit() {
    if (Editing()) return;
    if (storedNo_.isEmpty()) refuse(ctx_, kNoNumber);
    if (!v_.voucherNo.trimmed().isEmpty()) VoucherAbort(ctx_, QStringLiteral("沖帳單"), 1);
    state_ = State::Editing;
    changed_ = false;
    docsAllocated_ = false;
}

// Every change of a line while the voucher is only shown puts it into editing first.
void TSettleRules::beginChange() {
    // Lines cannot change before the voucher has a number. Setting changed_ afterwards makes Leave
    // save rather than cancel.
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    if (!Editing()) Edit();
    changed_ = true;
}

void TSettleRules::Cancel() {
    if (!Editing()) return;
    // Cancelling a new voucher gives way to the partner's last stored voucher, which Load puts
    // into browsing; only when there is none does the empty voucher stay. A stored voucher gets
    // its stored copy back.
    if (storedNo_.isEmpty()) {
        v_ = TVoucher{};
        v_.cusfacId = partner_;
        const QStringList all = Vouchers();
        if (!all.isEmpty()) {
            Load(all.last());
            return;
        }
    } else {
        v_ = stored_;
    }
    state_ = State::Browsing;
    changed_ = false;
    docsAllocated_ = false;
}

void TSettleRules::Leave() {
    if (!Editing()) return;
    // Save's refusals pass through, so whatever called Leave, such as Insert, stops with them.
    if (changed_)
        Save();
    else
        Cancel();
}

bool TSettleRules::Save() {
    if (!Editing()) return true;
    // Receivable example: in 1000, refunds 50, documents 1150 and returns 200 give 50 + 1150 -
    // 1000 = 200, so it balances. Payable example: in 1000, refunds 0, documents 1200 and returns
    // 200 give 1000 - 0 - 1200 + 200 = 0.
    if (kind_.receivable) {
        // Each amount in whole units: money in plus returns settled = documents settled plus money
        // back.
        const double in = RoundHalfEven(InTotal()), out = RoundHalfEven(OutTotal());
        const double docs = RoundHalfEven(DocAllocTotal()), rets = RoundHalfEven(RetAllocTotal());
        if (out + docs - in != rets) refuse(ctx_, kUnbalanced);
        // All-zero amounts only warn; the save goes on.
        if (in == 0 && out == 0 && docs == 0 && rets == 0 && ReturnsTotal() == 0)
            ctx_.tell(kAllZero);
    } else if (!isZero(InTotal() - OutTotal() - DocAllocTotal() + RetAllocTotal())) {
        refuse(ctx_, kPayableUnbalanced);
    }
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    // Runs before the write, so a voucher whose earlier commit did land is updated rather than
    // inserted a second time.
    adoptIfStored();
    QString tried = v_.no;
    try {
        write(tried);
    } catch (const EDatabaseError& e) {
        // Under the number the lost COMMIT wrote, which the save may have drawn again.
        if (storedNo_.isEmpty() && e.Code() == dbeOutcomeUnknown) {
            // Only a new voucher is remembered, under the number SaveHeldDocument last tried,
            // which may differ from the screen's after a redraw. The error is rethrown either way.
            unsure_ = v_;
            unsure_->no = tried;
        }
        throw;
    }
    // Stored: a re-read that fails shows the voucher as written, never as unsaved.
    if (RefreshStored(ctx_, [&] { Load(v_.no); })) return true;
    stored_ = v_;
    storedNo_ = v_.no;
    state_ = State::Browsing;
    changed_ = false;
    docsAllocated_ = false;
    return false;
}

void TSettleRules::adoptIfStored() {
    if (!unsure_) return;
    const TVoucher v = readStored(unsure_->no);
    // The remembered copy is cleared whatever the outcome, so a voucher is adopted at most once.
    const TVoucher written = *std::exchange(unsure_, std::nullopt);
    // Collects amounts in the order money in, refunds, documents, returns. std::equal with four
    // iterators also demands the same count, so an added or dropped line rejects the match.
    const auto amounts = [](const TVoucher& x) {
        std::vector<double> a;
        for (const auto* lines : {&x.in, &x.out})
            for (const TMoneyLine& l : *lines) a.push_back(l.moneyA);
        for (const auto* lines : {&x.docs, &x.returns})
            for (const TAllocLine& l : *lines) a.push_back(l.moneyA);
        return a;
    };
    // The number alone could be another workstation's since: its partner, date and amounts too.
    const std::vector<double> stored = amounts(v), sent = amounts(written);
    if (v.no.isEmpty() || v.cusfacId != written.cusfacId || v.date != written.date ||
        !std::equal(stored.begin(), stored.end(), sent.begin(), sent.end(),
                    [](double a, double b) { return isZero(a - b); }))
        return;
    // Stored after all: what is on screen now is an edit of it.
    stored_ = v;
    // Adopting points storedNo_ at the found voucher, so write deletes its lines and updates its
    // header; the lines on screen stay as typed.
    storedNo_ = v.no;
    v_.no = v.no;
    state_ = State::Editing;
}

// --- totals

double TSettleRules::lineTotal(const std::vector<TAllocLine>& lines) const {
    // A plain sum without rounding; the allocation totals round it through round0.
    double sum = 0;
    for (const TAllocLine& l : lines) sum += l.moneyA;
    return sum;
}

// Totals round only the sum, not each line: lines of 10.4 and 10.4 give 20.8, stored as 21.
double TSettleRules::InTotal() const {
    double sum = 0;
    for (const TMoneyLine& l : v_.in) sum += l.moneyA;
    return RoundHalfEven(sum);
}

double TSettleRules::OutTotal() const {
    double sum = 0;
    for (const TMoneyLine& l : v_.out) sum += l.moneyA;
    return RoundHalfEven(sum);
}

// The receivable voucher stores its allocation totals in whole units, the payable one as summed.
double TSettleRules::DocAllocTotal() const { return round0(lineTotal(v_.docs)); }
double TSettleRules::RetAllocTotal() const { return round0(lineTotal(v_.returns)); }

double TSettleRules::ReturnsTotal() const {
    double sum = 0;
    for (const TListedReturn& r : v_.listed) sum += r.moneyA;
    return RoundHalfEven(sum);
}

// Counts only the returns still waiting for an offset; ReturnsTotal less this is the amount
// already offset.
double TSettleRules::ReturnsNotOffset() const {
    double sum = 0;
    for (const TListedReturn& r : v_.listed)
        if (!r.offset) sum += r.moneyA;
    return RoundHalfEven(sum);
}

// The money received less what went to documents other than by return offsets (an offset's
// document line counts in the allocated total and comes back through the offset returns).
double TSettleRules::AvailableForDocs() const {
    // Example: in 1000, documents allocated 700 including a 200 offset, listed returns 300 of
    // which 200 are offset. That gives 1000 - 700 + 300 - 100 = 500, as if only the 500 of plain
    // allocations had been paid from money in.
    return round0(InTotal()) - round0(DocAllocTotal()) + ReturnsTotal() - ReturnsNotOffset();
}

double TSettleRules::AvailableForReturns() const {
    // Refunds not yet allocated to returns.
    return round0(OutTotal()) - round0(RetAllocTotal());
}

double TSettleRules::AdvanceBalance() const {
    // Reads the partner's stored balance, which recalcBalances rewrites at each save or delete; it
    // does not count unsaved lines.
    return ScalarBound(
        *ctx_.database,
        QStringLiteral("SELECT %1 FROM CUSFAC WHERE CUSFACID = :C").arg(kind_.advanceBalanceField),
        {{"C", partner_}});
}

double TSettleRules::DepositBalance() const {
    return ScalarBound(
        *ctx_.database,
        QStringLiteral("SELECT SUM(FREEMONEY) FROM %1 WHERE CUSFACID = :C").arg(kind_.depositTable),
        {{"C", partner_}});
}

// --- money lines

void TSettleRules::checkMoneyLine(int side, int index, const TMoneyLine& l) const {
    if (l.moneyA == 0) Abort();  // a line without an amount is never stored
    // Cheque lines (type C) need a bank, a cheque number and a cash date. "/  /" is the empty date
    // mask and counts as missing.
    if (l.moneyType == QStringLiteral("C")) {
        if (l.bank.trimmed().isEmpty()) VoucherAbort(ctx_, QStringLiteral("銀行"), 3);
        if (l.checkNo.trimmed().isEmpty()) VoucherAbort(ctx_, QStringLiteral("支票號碼"), 3);
        if (l.checkDate.trimmed().isEmpty() || l.checkDate.trimmed() == QStringLiteral("/  /"))
            VoucherAbort(ctx_, QStringLiteral("兌現日期"), 3);
    }
    // Deposit and advance numbers are checked only on the money-in side; PostMoneyLine clears them
    // on refunds.
    if (side != 0) return;
    const QString deposit = l.depositNo.trimmed(), advance = l.advanceNo.trimmed();
    if (!deposit.isEmpty() && !advance.isEmpty()) refuse(ctx_, kind_.bothNumbers);
    struct Taken {
        QString no, table, keyField, lineField, word;
    };
    for (const Taken& t : {Taken{deposit, kind_.depositTable, kind_.depositNo,
                                 kind_.depositLineField, QStringLiteral("訂金單")},
                           Taken{advance, kind_.advanceTable, kind_.advanceNo,
                                 kind_.advanceLineField, kind_.advanceWord}}) {
        if (t.no.isEmpty()) continue;
        // Taken whole: the line's amount is the document's (an unknown number reads as 0).
        const double whole = ScalarBound(
            *ctx_.database,
            QStringLiteral("SELECT MONEYA FROM %1 WHERE %2 = :N").arg(t.table, t.keyField),
            {{"N", t.no}});
        // Example: a deposit of 5000 can only be taken by a line of exactly 5000. An unknown
        // number reads as 0, so any nonzero line naming it is refused.
        if (l.moneyA != whole) VoucherAbort(ctx_, t.word, 4);
        // One line of any voucher holds a deposit or advance at a time.
        bool held = ScalarBound(*ctx_.database,
                                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :N AND %3 <> :V")
                                    .arg(kind_.inTable, t.lineField, kind_.noField),
                                {{"N", t.no}, {"V", storedNo_}}) > 0;
        // Stored lines of other vouchers count as holders. This voucher's stored lines are
        // excluded by number because they may be retyped; this loop then checks its typed lines
        // other than the one being posted.
        for (int i = 0; i < static_cast<int>(v_.in.size()); ++i) {
            const TMoneyLine& other = v_.in[i];
            const QString otherNo =
                t.lineField == kind_.depositLineField ? other.depositNo : other.advanceNo;
            if (i != index && otherNo.trimmed() == t.no) held = true;
        }
        if (held) VoucherAbort(ctx_, t.word, 1);
    }
}

void TSettleRules::PostMoneyLine(int side, int index, const TMoneyLine& line) {
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    // Checks come before beginChange, so a refused line leaves the voucher and its state
    // unchanged.
    checkMoneyLine(side, index, line);
    beginChange();
    auto& lines = side == 0 ? v_.in : v_.out;
    TMoneyLine l = line;
    l.depositNo = l.depositNo.trimmed();
    l.advanceNo = l.advanceNo.trimmed();
    if (side != 0) l.depositNo.clear(), l.advanceNo.clear();
    // An index outside the list appends a line with SQNO 0, which writeLines inserts without SQNO.
    // An index inside the list replaces that line and keeps its SQNO for the rewrite.
    if (index < 0 || index >= static_cast<int>(lines.size())) {
        l.sqno = 0;
        lines.push_back(l);
    } else {
        l.sqno = lines[index].sqno;
        lines[index] = l;
    }
}

void TSettleRules::DeleteMoneyLine(int side, int index) {
    auto& lines = side == 0 ? v_.in : v_.out;
    // An index out of range is ignored before beginChange, so nothing enters editing.
    if (index < 0 || index >= static_cast<int>(lines.size())) return;
    beginChange();
    lines.erase(lines.begin() + index);
}

void TSettleRules::PickPrepaid(bool deposit, const QString& no) {
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    const QString key = no.trimmed();
    if (key.isEmpty()) return;
    // The voucher, state and changed flag are saved first, so a refusal of any generated line
    // restores all three and a partial pick never stays.
    const TVoucher before = v_;
    const State state = state_;
    const bool changed = changed_;
    try {
        beginChange();
        // Lines already taking this number are removed first; otherwise the held check in
        // checkMoneyLine would find them and refuse the new ones.
        std::erase_if(v_.in, [&](const TMoneyLine& l) {
            return (deposit ? l.depositNo : l.advanceNo).trimmed() == key;
        });
        const QString table = deposit ? kind_.depositTable : kind_.advanceTable;
        const QString field = deposit ? kind_.depositNo : kind_.advanceNo;
        // Rows come from the detail table named by the document table plus S, one money-in line
        // each, typed R for a deposit and P for an advance.
        auto q = OpenBound(*ctx_.database,
                           QStringLiteral("SELECT MONEYA, BANK, Account, CHECKNO, CHECKDATE FROM "
                                          "%1S WHERE %2 = :N ORDER BY SQNO")
                               .arg(table, field),
                           {{"N", key}});
        for (q->First(); !q->Eof(); q->Next()) {
            TMoneyLine l;
            l.moneyType = deposit ? QStringLiteral("R") : QStringLiteral("P");
            l.moneyA = q->FieldByName(QStringLiteral("MONEYA"))->AsFloat();
            l.bank = q->FieldByName(QStringLiteral("BANK"))->AsString();
            l.account = q->FieldByName(QStringLiteral("Account"))->AsString();
            l.checkNo = q->FieldByName(QStringLiteral("CHECKNO"))->AsString();
            l.checkDate = q->FieldByName(QStringLiteral("CHECKDATE"))->AsString();
            (deposit ? l.depositNo : l.advanceNo) = key;
            PostMoneyLine(0, -1, l);
        }
    } catch (...) {
        v_ = before;
        state_ = state;
        changed_ = changed;
        throw;
    }
}

// --- listed returns

bool TSettleRules::LookUpReturn(const QString& returnNo, TListedReturn& row) const {
    auto q =
        OpenBound(*ctx_.database,
                  QStringLiteral("SELECT %1, %2, TAX, MONEYA, DISCOUNT, CUSFACID FROM %3 "
                                 "WHERE %4 = :N")
                      .arg(kind_.docAllocField, kind_.retWay, kind_.retTable, kind_.retAllocField),
                  {{"N", returnNo}});
    if (q->IsEmpty()) return false;
    row.returnNo = returnNo;
    row.sourceNo = q->Fields()[0]->AsString();
    row.moneyType = q->Fields()[1]->AsString();
    // The amount is with tax less discount, rounded to no decimals: TAX 5, MONEYA 1000 and
    // DISCOUNT 30 give 1.05 × 1000 - 30 = 1020. moneyType takes the return's payment way.
    row.moneyA = RoundDec(0, (1 + q->Fields()[2]->AsFloat() / 100) * q->Fields()[3]->AsFloat() -
                                 q->Fields()[4]->AsFloat());
    return true;
}

void TSettleRules::PostListedReturn(int index, const QString& typed) {
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    const QString returnNo = typed.trimmed();
    TListedReturn row;
    row.returnNo = returnNo;
    // An unknown return, or one of zero amount, aborts without a message; a return of another
    // partner is refused with the kind's text.
    if (!LookUpReturn(returnNo, row) || RoundHalfEven(row.moneyA) == 0) Abort();
    const bool ours =
        ScalarBound(*ctx_.database,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :N AND CUSFACID = :C")
                        .arg(kind_.retTable, kind_.retAllocField),
                    {{"N", returnNo}, {"C", partner_}}) > 0;
    if (!ours) refuse(ctx_, kind_.unknownReturn);
    // A return is listed once per voucher.
    for (int i = 0; i < static_cast<int>(v_.listed.size()); ++i)
        if (i != index && v_.listed[i].returnNo == returnNo) refuse(ctx_, kNumberTaken);
    beginChange();
    if (index < 0 || index >= static_cast<int>(v_.listed.size())) {
        v_.listed.push_back(row);
    } else {
        // Replacing a row keeps its offset flag, so retyping an offset return does not undo the
        // offset.
        row.offset = v_.listed[index].offset;
        v_.listed[index] = row;
    }
}

// Deleting a listed return leaves an offset made from it.
void TSettleRules::DeleteListedReturn(int index) {
    if (index < 0 || index >= static_cast<int>(v_.listed.size())) return;
    beginChange();
    v_.listed.erase(v_.listed.begin() + index);
}

// --- allocation

double TSettleRules::openAmount(double total, double settled) const {
    // Example: total 1000.4 and settled 999.6 give the receivable 1000 - 1000 = 0 and the payable
    // 0.8. A payable difference within a millionth counts as 0.
    if (kind_.receivable) return RoundHalfEven(total) - RoundHalfEven(settled);
    const double open = total - settled;
    return isZero(open) ? 0 : open;
}

std::vector<TOpenDoc> TSettleRules::OpenDocs(bool returns, bool opening) const {
    const QString table = returns ? kind_.retTable : kind_.docTable;
    const QString no = returns ? kind_.retAllocField : kind_.docAllocField;
    const QString date = returns ? kind_.retDate : kind_.docDate;
    const QString way = returns ? kind_.retWay : kind_.docWay;
    const QString days = returns ? kind_.retDays : kind_.docDays;
    const QString alloc = returns ? kind_.retAllocTable : kind_.docAllocTable;
    // Settled by the other vouchers as stored; this voucher's lines as typed are added below.
    // A document is read when the store holds it open, or when this voucher names it. The
    // partner's index finds them (the date sorts them after: "+" keeps the planner from walking
    // every document in date order instead).
    const auto& mine = returns ? v_.returns : v_.docs;
    std::vector<TOpenDoc> list;
    // Read row by row as the engine returns them (no dataset): a customer may have thousands.
    ReadBound(
        *ctx_.database,
        QStringLiteral(
            "SELECT D.%1, D.%2, D.%3, PAYWAYS.WAYNAME, D.%4, D.TMONEY, "
            "(SELECT SUM(A.MONEYA) FROM %5 A WHERE A.%1 = D.%1 AND A.%6 <> :V) "
            "FROM %7 D LEFT JOIN PAYWAYS ON PAYWAYS.WAYNO = D.%3 "
            "WHERE D.CUSFACID = :C AND D.FINISH = 'Y' AND ((D.TMONEY - COALESCE(D.OKMONEY, 0)) "
            "<> 0 OR D.%1 IN (SELECT %1 FROM %5 WHERE %6 = :V)) ORDER BY +D.%2, D.%1")
            .arg(no, date, way, days, alloc, kind_.noField, table),
        {{"C", partner_}, {"V", storedNo_}}, [](const QStringList&) {},
        [&](QVariantList&& r) {
            TOpenDoc d;
            d.no = r[0].toString();
            d.date = r[1].toString();
            d.way = r[2].toString();
            d.wayName = r[3].toString();
            d.days = r[4].toDouble();
            d.total = r[5].toDouble();
            // A NULL sum from the subselect, meaning no other voucher settles the document,
            // converts to 0; this voucher's typed lines are then added.
            d.settled = r[6].toDouble();
            for (const TAllocLine& l : mine)
                if (l.docNo == d.no) d.settled += l.moneyA;
            d.open = openAmount(d.total, d.settled);
            // Only positive open amounts are offered; with opening, negative ones too. Example:
            // total 800, other vouchers 300 and this voucher 500 leave 0 open, so the document
            // drops out.
            if (d.open > 0 || (opening && d.open != 0)) list.push_back(d);
        });
    return list;
}

void TSettleRules::postAllocation(bool returns, const QString& no, double amount, bool dated) {
    // Zero aborts without a message. dated records that documents were allocated, which makes a
    // receivable save stamp the customer's GETDATE.
    if (amount == 0) Abort();
    beginChange();
    (returns ? v_.returns : v_.docs).push_back({0, no, amount});
    if (dated) docsAllocated_ = true;
}

void TSettleRules::AllocateDoc(const QString& docNo) {
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    const double a = AvailableForDocs();
    double p = 0;
    // A document not found in the open list leaves p at 0, so nothing is allocated.
    for (const TOpenDoc& d : OpenDocs(false))
        if (d.no == docNo) p = d.open;
    double amount = 0;
    if (kind_.receivable) {
        // Receivable: takes the smaller of the money available and the open amount, so a = 500 and
        // p = 800 allocate 500.
        if (a > p)
            amount = p;
        else
            amount = a;
    } else {
        // Tested in whole units of the open amount, allocated as it is: never more than the
        // money available.
        const double whole = RoundHalfEven(p);
        // Payable examples: p = 0.4 and a = 100 round p to 0, below a, so nothing is allocated. p
        // = 120.3 and a = 100 allocate 100. p = 80.3 and a = 100 allocate 80.3.
        const bool nothing = whole >= a ? a == 0 : whole == 0;
        amount = nothing ? 0 : (p >= a ? a : p);
    }
    if (amount == 0) return;
    postAllocation(false, docNo, amount, true);
}

void TSettleRules::AutoAllocateDocs() {
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    double a = AvailableForDocs();
    // Each round re-reads the open list, which includes this voucher's new lines, so a document
    // just paid in full drops out and the oldest still open comes first. Example: a = 1500 with
    // 1000 and then 800 open puts 1000 on the first and 500 on the second, and a ends at 0.
    while (a > 0) {
        const std::vector<TOpenDoc> list = OpenDocs(false);
        if (list.empty()) break;
        const double p = list.front().open;
        const double amount = p < a ? p : a;
        if (amount == 0) break;  // a listed document open by less than a unit ends the round
        postAllocation(false, list.front().no, amount, true);
        a = p < a ? a - p : 0;
    }
}

void TSettleRules::AllocateReturn(const QString& returnNo) {
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    const double b = AvailableForReturns();
    double p = 0;
    for (const TOpenDoc& d : OpenDocs(true))
        if (d.no == returnNo) p = d.open;
    // Takes the smaller of the refunds available and the return's open amount; an unknown return
    // gives 0, so nothing is allocated.
    const double amount = p < b ? p : b;
    if (amount == 0) return;
    postAllocation(true, returnNo, amount, false);
}

void TSettleRules::AutoAllocateReturns() {
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    double b = AvailableForReturns();
    // Runs the same rounds as AutoAllocateDocs over the open returns, spending the refunds still
    // available.
    while (b > 0) {
        const std::vector<TOpenDoc> list = OpenDocs(true);
        if (list.empty()) break;
        const double p = list.front().open;
        const double amount = p < b ? p : b;
        if (amount == 0) break;
        postAllocation(true, list.front().no, amount, false);
        b = p < b ? b - p : 0;
    }
}

void TSettleRules::OffsetReturns() {
    if (v_.no.trimmed().isEmpty()) refuse(ctx_, kNoNumber);
    std::vector<int> rows;
    for (int i = 0; i < static_cast<int>(v_.listed.size()); ++i)
        if (!v_.listed[i].offset) rows.push_back(i);
    if (rows.empty()) refuse(ctx_, kind_.noReturns);
    // Returns waiting for an offset are taken in return-number order, compared as strings.
    std::sort(rows.begin(), rows.end(),
              [this](int a, int b) { return v_.listed[a].returnNo < v_.listed[b].returnNo; });
    for (int i : rows) {
        const TListedReturn row = v_.listed[i];
        bool open = false;
        // The source document must be open. The list is re-read for each row, so an earlier offset
        // against the same source is counted.
        for (const TOpenDoc& d : OpenDocs(false))
            if (d.no == row.sourceNo) open = true;
        // A closed source gets the kind's message with the return number and is skipped; the
        // remaining rows still run.
        if (!open) {
            ctx_.tell(kind_.offsetRefusal.arg(row.returnNo));
            continue;
        }
        // The return's whole amount on both sides: the balance is unchanged by an offset.
        const double amount = RoundHalfEven(row.moneyA);
        // Example: return R of 300 from document D adds D 300 and R 300. In the receivable rule
        // out + docs - in = rets, both sides grow by 300.
        postAllocation(false, row.sourceNo, amount, false);
        postAllocation(true, row.returnNo, amount, false);
        // Marked offset only after both lines are posted; IsBal stores the flag.
        v_.listed[i].offset = true;
    }
}

void TSettleRules::PostAllocation(bool returns, int index, double amount) {
    auto& lines = returns ? v_.returns : v_.docs;
    // Changes only an existing line's amount; an index out of range is ignored and zero aborts.
    if (index < 0 || index >= static_cast<int>(lines.size())) return;
    if (amount == 0) Abort();
    beginChange();
    lines[index].moneyA = amount;
}

void TSettleRules::DeleteDocAllocation(int index) { deleteDocAllocation(index, true); }
void TSettleRules::DeleteReturnAllocation(int index) { deleteReturnAllocation(index, true); }

// An offset is undone from either of its lines: the document line of the offset's amount and
// the return line go together, and the listed return is no longer offset.
void TSettleRules::deleteDocAllocation(int index, bool cascade) {
    if (index < 0 || index >= static_cast<int>(v_.docs.size())) return;
    beginChange();
    const TAllocLine gone = v_.docs[index];
    v_.docs.erase(v_.docs.begin() + index);
    if (!cascade) return;
    // Only the first offset row matching by source and rounded amount is undone, so a plain
    // allocation of another amount to the same document leaves offsets alone. Passing cascade
    // false keeps the return side from undoing back.
    for (TListedReturn& row : v_.listed) {
        if (!row.offset || row.sourceNo != gone.docNo ||
            RoundHalfEven(row.moneyA) != RoundHalfEven(gone.moneyA))
            continue;
        row.offset = false;
        for (int i = 0; i < static_cast<int>(v_.returns.size()); ++i)
            if (v_.returns[i].docNo == row.returnNo &&
                RoundHalfEven(v_.returns[i].moneyA) == RoundHalfEven(row.moneyA)) {
                deleteReturnAllocation(i, false);
                break;
            }
        break;
    }
}

void TSettleRules::deleteReturnAllocation(int index, bool cascade) {
    if (index < 0 || index >= static_cast<int>(v_.returns.size())) return;
    beginChange();
    const TAllocLine gone = v_.returns[index];
    v_.returns.erase(v_.returns.begin() + index);
    if (!cascade) return;
    for (TListedReturn& row : v_.listed) {
        // The listed row is found by return number alone; the document line must then match its
        // source and the deleted line's rounded amount.
        if (row.returnNo != gone.docNo || !row.offset) continue;
        row.offset = false;
        for (int i = 0; i < static_cast<int>(v_.docs.size()); ++i)
            if (v_.docs[i].docNo == row.sourceNo &&
                RoundHalfEven(v_.docs[i].moneyA) == RoundHalfEven(gone.moneyA)) {
                deleteDocAllocation(i, false);
                break;
            }
        break;
    }
}

// --- the write

void TSettleRules::writeLines(const QString& no) {
    // Inserts every line under no. write has already deleted the stored lines, so nothing is
    // updated in place.
    TDatabase& db = *ctx_.database;
    for (int side = 0; side < 2; ++side) {
        const QString table = side == 0 ? kind_.inTable : kind_.outTable;
        for (const TMoneyLine& l : side == 0 ? v_.in : v_.out) {
            BoundParams p = {{"NO", no},          {"T", l.moneyType},  {"A", l.moneyA},
                             {"B", l.bank},       {"AC", l.account},   {"CN", l.checkNo},
                             {"CD", l.checkDate}, {"AD", l.advanceNo}, {"NT", l.note}};
            QString cols = QStringLiteral(
                               "%1, MONEYTYPE, MONEYA, BANK, Account, CHECKNO, "
                               "CHECKDATE, %2, NOTE")
                               .arg(kind_.noField, kind_.advanceLineField);
            QString values = QStringLiteral(":NO, :T, :A, :B, :AC, :CN, :CD, :AD, :NT");
            if (side == 0) {
                cols += QStringLiteral(", ") + kind_.depositLineField;
                values += QStringLiteral(", :DP");
                p.push_back({"DP", l.depositNo});
            }
            // A line read from the store keeps its SQNO; a new one, with 0, leaves the column out
            // of the insert.
            if (l.sqno > 0) {
                cols += QStringLiteral(", SQNO");
                values += QStringLiteral(", :SQ");
                p.push_back({"SQ", l.sqno});
            }
            ExecBound(
                db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols, values), p);
        }
    }
    for (const bool returns : {false, true}) {
        for (const TAllocLine& l : returns ? v_.returns : v_.docs) {
            const QString table = returns ? kind_.retAllocTable : kind_.docAllocTable;
            const QString field = returns ? kind_.retAllocField : kind_.docAllocField;
            if (l.sqno > 0)
                ExecBound(db,
                          QStringLiteral("INSERT INTO %1 (SQNO, %2, %3, MONEYA) VALUES (:SQ, :NO, "
                                         ":D, :A)")
                              .arg(table, kind_.noField, field),
                          {{"SQ", l.sqno}, {"NO", no}, {"D", l.docNo}, {"A", l.moneyA}});
            else
                ExecBound(db,
                          QStringLiteral("INSERT INTO %1 (%2, %3, MONEYA) VALUES (:NO, :D, :A)")
                              .arg(table, kind_.noField, field),
                          {{"NO", no}, {"D", l.docNo}, {"A", l.moneyA}});
        }
    }
    // Listed returns are written without SQNO; readStored orders them by return number.
    for (const TListedReturn& r : v_.listed)
        ExecBound(
            db,
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, MONEYTYPE, MONEYA, IsBal) VALUES "
                           "(:NO, :R, :S, :T, :A, :B)")
                .arg(kind_.listedTable, kind_.noField, kind_.retAllocField, kind_.docAllocField),
            {{"NO", no},
             {"R", r.returnNo},
             {"S", r.sourceNo},
             {"T", r.moneyType},
             {"A", r.moneyA},
             {"B", r.offset ? QStringLiteral("T") : QStringLiteral("F")}});
}

// OKMONEY := the sum of every voucher's lines naming the document, 0 without one.
void TSettleRules::recountSettled(const QStringList& docs, const QStringList& returns) {
    // Documents named by either the stored or the new lines are recounted, so a document dropped
    // from the voucher loses this voucher's share too. The sum reads every voucher's lines as they
    // now stand, the new ones included.
    for (const bool isReturn : {false, true}) {
        const QString table = isReturn ? kind_.retTable : kind_.docTable;
        const QString field = isReturn ? kind_.retAllocField : kind_.docAllocField;
        const QString alloc = isReturn ? kind_.retAllocTable : kind_.docAllocTable;
        for (const QString& no : isReturn ? returns : docs)
            ExecBound(*ctx_.database,
                      QStringLiteral("UPDATE %1 SET OKMONEY = COALESCE((SELECT SUM(MONEYA) FROM "
                                     "%2 WHERE %3 = :N), 0) WHERE %3 = :N")
                          .arg(table, alloc, field),
                      {{"N", no}});
    }
}

double PartnerAdvanceBalance(TDatabase& db, int cusfacId, const TSettleKind& kind) {
    // Example: advances 5000, money-in lines naming an advance 3000 and refund lines naming one
    // 500 give 5000 - 3000 + 500 = 2500. Lines are found through their header's partner, and an
    // empty or NULL advance column is left out.
    const double advances = RoundHalfEven(ScalarBound(
        db, QStringLiteral("SELECT SUM(MONEYA) FROM %1 WHERE CUSFACID = :C").arg(kind.advanceTable),
        {{"C", cusfacId}}));
    auto used = [&](const QString& table) {
        return RoundHalfEven(ScalarBound(
            db,
            QStringLiteral("SELECT SUM(L.MONEYA) FROM %1 L JOIN %2 H ON H.%3 = L.%3 WHERE "
                           "H.CUSFACID = :C AND COALESCE(L.%4, '') <> ''")
                .arg(table, kind.header, kind.noField, kind.advanceLineField),
            {{"C", cusfacId}}));
    };
    return advances - used(kind.inTable) + used(kind.outTable);
}

// The partner's remaining advances := advances - money-in lines naming one + refund lines naming
// one, each sum in whole units; then its open balance from documents and money lines.
void TSettleRules::recalcBalances(int cusfacId) {
    TDatabase& db = *ctx_.database;
    const double balance = PartnerAdvanceBalance(db, cusfacId, kind_);
    ExecBound(db,
              QStringLiteral("UPDATE CUSFAC SET %1 = :B WHERE CUSFACID = :C")
                  .arg(kind_.advanceBalanceField),
              {{"B", balance}, {"C", cusfacId}});
    if (kind_.receivable)
        RecalcCusAmount(ctx_, cusfacId);
    else
        RecalcFacAmount(ctx_, cusfacId);
}

namespace {

QStringList named(const std::vector<TAllocLine>& a, const std::vector<TAllocLine>& b) {
    QStringList all;
    // Returns the union of both lists' document numbers, each once, in order of first appearance.
    for (const auto* lines : {&a, &b})
        for (const TAllocLine& l : *lines)
            if (!all.contains(l.docNo)) all << l.docNo;
    return all;
}

}  // namespace

// The deposits and advances the money-in lines of v take: used up (FREEMONEY 0), or given back
// their whole amount.
void TSettleRules::markTaken(const TVoucher& v, bool used) {
    // write calls this with the stored copy and false, then with the new copy and true, so a
    // number kept on both ends up used. A freed deposit gets back the line's amount, which
    // checkMoneyLine made equal to the document's.
    for (const TMoneyLine& l : v.in)
        for (const auto& [no, table, key] :
             {std::tuple{l.depositNo, kind_.depositTable, kind_.depositNo},
              std::tuple{l.advanceNo, kind_.advanceTable, kind_.advanceNo}})
            if (!no.isEmpty())
                ExecBound(
                    *ctx_.database,
                    QStringLiteral("UPDATE %1 SET FREEMONEY = :A WHERE %2 = :N").arg(table, key),
                    {{"A", used ? 0.0 : l.moneyA}, {"N", no}});
}

DocumentTables TSettleRules::tables() const {
    DocumentTables t;
    // Only the header table and the number field are filled; the rest of DocumentTables stays
    // default.
    t.headerTable = kind_.header;
    t.noField = kind_.noField;
    return t;
}

void TSettleRules::write(QString& tried) {
    TDatabase& db = *ctx_.database;
    // Another workstation may have saved the number since it was drawn: a drawn one is drawn
    // again, a typed one is the user's to change.
    v_.no = SaveHeldDocument(
        ctx_, tables(), v_.no, storedNo_.isEmpty(), NumberTyped(), [&](const QString& no) {
            // tried follows the number this attempt writes under, which SaveHeldDocument may have
            // drawn again; Save keeps it if the outcome is unknown.
            tried = no;
            // Stored lines are deleted under the old number before all lines are reinserted; a new
            // voucher has none to delete.
            if (!storedNo_.isEmpty())
                for (const QString& table : {kind_.inTable, kind_.outTable, kind_.docAllocTable,
                                             kind_.retAllocTable, kind_.listedTable})
                    ExecBound(
                        db,
                        QStringLiteral("DELETE FROM %1 WHERE %2 = :NO").arg(table, kind_.noField),
                        {{"NO", storedNo_}});
            // Header totals come from the current lines: InTotal and OutTotal rounded, and the
            // allocation totals through round0.
            const BoundParams header = {{"NO", no},
                                        {"D", v_.date},
                                        {"C", v_.cusfacId},
                                        {"I", InTotal()},
                                        {"O", OutTotal()},
                                        {"DA", DocAllocTotal()},
                                        {"RA", RetAllocTotal()}};
            const QString set =
                QStringLiteral("%1 = :D, CUSFACID = :C, %2 = :I, %3 = :O, %4 = :DA, %5 = :RA")
                    .arg(kind_.dateField, kind_.inTotal, kind_.outTotal, kind_.docAllocTotal,
                         kind_.retAllocTotal);
            if (storedNo_.isEmpty())
                ExecBound(db,
                          QStringLiteral("INSERT INTO %1 (%2, %3, CUSFACID, %4, %5, %6, %7) VALUES "
                                         "(:NO, :D, :C, :I, :O, :DA, :RA)")
                              .arg(kind_.header, kind_.noField, kind_.dateField, kind_.inTotal,
                                   kind_.outTotal, kind_.docAllocTotal, kind_.retAllocTotal),
                          header);
            else
                ExecBound(db,
                          QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :NO")
                              .arg(kind_.header, set, kind_.noField),
                          header);
            writeLines(no);
            // Deposits and advances no longer taken get their amount back; those taken now are used
            // up. A deposit is marked only here, once its line is stored.
            markTaken(stored_, false);
            markTaken(v_, true);
            recountSettled(named(stored_.docs, v_.docs), named(stored_.returns, v_.returns));
            // The customer's last settlement date follows the vouchers that settle slips.
            if (kind_.receivable && docsAllocated_)
                ExecBound(db, QStringLiteral("UPDATE CUSFAC SET GETDATE = :D WHERE CUSFACID = :C"),
                          {{"D", v_.date}, {"C", v_.cusfacId}});
            recalcBalances(v_.cusfacId);
            // A former partner is recalculated too when the voucher changed hands; a stored
            // partner of 0 is skipped.
            if (stored_.cusfacId != 0 && stored_.cusfacId != v_.cusfacId)
                recalcBalances(stored_.cusfacId);
        });
}

void TSettleRules::Delete() {
    // Only a stored voucher can be deleted, and one carrying a VOUCHERNO is refused.
    if (storedNo_.isEmpty()) return;
    if (!v_.voucherNo.trimmed().isEmpty()) VoucherAbort(ctx_, QStringLiteral("沖帳單"), 1);
    TDatabase& db = *ctx_.database;
    // The stored copy, not the screen's, decides which deposits, documents and partner are
    // restored.
    const TVoucher gone = readStored(storedNo_);
    WriteHeldDocument(ctx_, [&] {
        // Lines are deleted before the header. Then deposits and advances are freed, their
        // documents recounted without this voucher and the partner's balances recalculated, all
        // inside one held write.
        for (const QString& table : {kind_.inTable, kind_.outTable, kind_.docAllocTable,
                                     kind_.retAllocTable, kind_.listedTable, kind_.header})
            ExecBound(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :NO").arg(table, kind_.noField),
                      {{"NO", storedNo_}});
        markTaken(gone, false);
        recountSettled(named(gone.docs, {}), named(gone.returns, {}));
        recalcBalances(gone.cusfacId);
    });
    // Afterwards the partner's last remaining voucher is shown, or an empty one.
    SetPartner(partner_);
}
