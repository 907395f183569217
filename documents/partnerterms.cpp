// The partner of a trading document and its terms: filling the header from the partner's row,
// the save checks of partner and payment term, the credit question, and the write-back of the
// trading terms. The partner's row changes only in WriteBack, in one write.
#include "documents/partnerterms.h"

#include <cmath>
#include <utility>

#include "core/boundstatement.h"
#include "documents/docsession.h"
#include "documents/headerfields.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"

PartnerTerms::PartnerTerms(const CoreContext& ctx, TTable& header, const TDocNames& names)
    : ctx_(ctx), header_(header), names_(names) {}

QString PartnerTerms::headerString(const QString& field) const {
    return HeaderText(header_, field);
}

double PartnerTerms::headerFloat(const QString& field) const {
    return HeaderNumber(header_, field);
}

QString PartnerTerms::partnerNo() const { return headerString(QStringLiteral("CUSFACNO")); }

// An unknown number gives an invalid QVariant, not an error or abort.
QVariant PartnerTerms::IdOf(const QString& cusfacNo) const {
    // Rows read without a dataset: on a server a plain read, not a cursor of its own.
    const auto p =
        RowBound(*ctx_.database, QStringLiteral("SELECT CUSFACID FROM CUSFAC WHERE CUSFACNO = :NO"),
                 {{"NO", cusfacNo}});
    return p ? p->at(0) : QVariant();
}

// The select list and the lookup share `read`: `value` finds each column by its position there, so
// one row gives the id, number, terms, keys and GETWAY/GETDAY. A partner id with no row leaves the
// header as it was.
void PartnerTerms::Apply(const QVariant& cusfacId, bool overwrite) {
    const QStringList read = QStringList{QStringLiteral("CUSFACID"), QStringLiteral("CUSFACNO")} +
                             names_.partnerTerms + names_.partnerKeys +
                             QStringList{QStringLiteral("GETWAY"), QStringLiteral("GETDAY")};
    const auto p =
        RowBound(*ctx_.database,
                 QStringLiteral("SELECT %1 FROM CUSFAC WHERE CUSFACID = :ID").arg(read.join(u", ")),
                 {{"ID", cusfacId}});
    if (!p) return;
    auto value = [&](const QString& f) { return p->at(read.indexOf(f)); };
    header_.SetFieldValue(QStringLiteral("CUSFACID"), value(QStringLiteral("CUSFACID")));
    // The typed number is kept unless the partner was chosen with `overwrite`.
    if (overwrite)
        header_.SetFieldValue(QStringLiteral("CUSFACNO"), value(QStringLiteral("CUSFACNO")));
    for (const QString& f : names_.partnerTerms)
        if (overwrite || headerString(f).isEmpty()) header_.SetFieldValue(f, value(f));
    const std::pair<QString, QString> pay[] = {{names_.payWayField, QStringLiteral("GETWAY")},
                                               {names_.payDayField, QStringLiteral("GETDAY")}};
    // A partner without a key or pay term leaves the header's value in place rather than clearing
    // it.
    if (overwrite) {
        // The picker's values replace the header's where the partner has them.
        for (const QString& f : names_.partnerKeys)
            if (!value(f).isNull()) header_.SetFieldValue(f, value(f));
        for (const auto& [field, column] : pay)
            if (!value(column).isNull()) header_.SetFieldValue(field, value(column));
        return;
    }
    // Without `overwrite` only blanks are filled: a key only where the header's is null, and the
    // way and day together only when the header has no way, so a day typed without a way is
    // replaced.
    for (const QString& f : names_.partnerKeys)
        if (header_.FieldValue(f).isNull()) header_.SetFieldValue(f, value(f));
    if (headerString(names_.payWayField).isEmpty())
        for (const auto& [field, column] : pay) header_.SetFieldValue(field, value(column));
}

// Every update runs inside one WriteTransaction. Blank terms are skipped so the partner keeps its
// stored value, keys are written even when null, and the way and day are written together only
// when a way is set. The done text is told only after the transaction returns.
void PartnerTerms::WriteBack() {
    TDatabase& db = *ctx_.database;
    const QVariant id = header_.FieldValue(QStringLiteral("CUSFACID"));
    WriteTransaction(db, [&] {
        for (const QString& f : names_.partnerTerms) {
            const QString v = headerString(f);
            if (!v.isEmpty())
                ExecBound(db,
                          QStringLiteral("UPDATE CUSFAC SET %1 = :V WHERE CUSFACID = :ID").arg(f),
                          {{"V", v}, {"ID", id}});
        }
        for (const QString& f : names_.partnerKeys)
            ExecBound(db, QStringLiteral("UPDATE CUSFAC SET %1 = :V WHERE CUSFACID = :ID").arg(f),
                      {{"V", header_.FieldValue(f)}, {"ID", id}});
        const QString payWay = headerString(names_.payWayField);
        if (!payWay.isEmpty())
            ExecBound(
                db,
                QStringLiteral("UPDATE CUSFAC SET GETWAY = :W, GETDAY = :D WHERE CUSFACID = :ID"),
                {{"W", payWay}, {"D", header_.FieldValue(names_.payDayField)}, {"ID", id}});
    });
    if (!names_.texts.tradingTermsDone.isEmpty()) ctx_.tell(names_.texts.tradingTermsDone);
}

// A way of blanks only counts as missing. Focus moves before Abort so the user lands on the field;
// the callback may be empty.
void PartnerTerms::CheckPayWay(const std::function<void()>& focusPayWay) const {
    if (headerString(names_.payWayField).trimmed().isEmpty()) {
        ctx_.tell(names_.texts.payWayRefusal);
        if (focusPayWay) focusPayWay();
        Abort();
    }
}

// The day count is truncated before the test, so 0.9 with way "A" or "M" is refused; other ways
// take any day count.
void PartnerTerms::CheckPayDays() const {
    const QString way = headerString(names_.payWayField);
    const double days = std::trunc(headerFloat(names_.payDayField));
    if (way == QStringLiteral("A") && days < 1) {
        ctx_.tell(QStringLiteral("請輸入貨到後日數!"));
        Abort();
    }
    if (way == QStringLiteral("M") && days < 1) {
        ctx_.tell(QStringLiteral("請輸入月結日!"));
        Abort();
    }
}

// With a credit question the same read brings NOWMONEY and MAXMONEY and keeps them in balance_,
// keyed by the partner number, for CreditCheck. An unknown number is told and aborts the save.
QVariant PartnerTerms::CheckExists() const {
    // One read for both: on a server each read is a round trip of the save.
    const bool credit = !names_.texts.creditQuestion.isEmpty();
    const QString no = partnerNo();
    const auto found = RowBound(
        *ctx_.database,
        credit
            ? QStringLiteral("SELECT CUSFACID, NOWMONEY, MAXMONEY FROM CUSFAC WHERE CUSFACNO = :NO")
            : QStringLiteral("SELECT CUSFACID FROM CUSFAC WHERE CUSFACNO = :NO"),
        {{"NO", no}});
    if (!found) {
        ctx_.tell(QStringLiteral("沒有此客戶或廠商編號!!!!!!"));
        Abort();
    }
    if (credit) balance_ = Balance{no, found->at(1).toDouble(), found->at(2).toDouble()};
    return found->at(0);
}

void PartnerTerms::CheckLetter() const {
    // Kinds with no partnerLetter accept any number.
    if (names_.partnerLetter.isEmpty() || partnerNo().startsWith(names_.partnerLetter)) return;
    ctx_.tell(names_.texts.partnerLetterRefusal);
    Abort();
}

// Kinds with no credit question skip the check. std::exchange takes the kept balance once, so a
// later call reads again. The kept balance is used only while the number is unchanged, and a
// partner no longer found skips the check.
void PartnerTerms::CreditCheck(double savedTotal) const {
    if (names_.texts.creditQuestion.isEmpty()) return;
    const std::optional<Balance> checked = std::exchange(balance_, std::nullopt);
    double now = 0, max = 0;
    if (checked && checked->partnerNo == partnerNo()) {
        now = checked->now;
        max = checked->max;
    } else {
        const auto partner =
            RowBound(*ctx_.database,
                     QStringLiteral("SELECT NOWMONEY, MAXMONEY FROM CUSFAC WHERE CUSFACNO = :NO"),
                     {{"NO", partnerNo()}});
        if (!partner) return;
        now = partner->at(0).toDouble();
        max = partner->at(1).toDouble();
    }
    const double total = headerFloat(QStringLiteral("TMONEY"));
    // An edited document's total is still in the balance from before its restore.
    const double after = header_.State() == dsInsert ? now + total : now - savedTotal + total;
    // Edited document: now 5000, saved total 1000, new total 1500 gives 5500; with MAXMONEY 5400
    // the user is asked, and Cancel aborts. A new document would give 6500.
    if (after > max && !ctx_.askOkCancel(names_.texts.creditQuestion)) Abort();
}
