// Statements and summary of the credit-use detail.
#include "basicdata/creditusedetail.h"

#include "core/boundstatement.h"
#include "platform/text/formatfloat.h"

namespace {

// The table and field names and the texts of one partner side. texts builds these with positional
// initialisers, so the order of the members must match the order of the values there.
struct KindTexts {
    const char* docs;
    const char* docNo;
    const char* returns;
    const char* returnNo;
    const char* voucher;
    const char* voucherNo;
    const char* paid;
    const char* refunded;
    const char* docWord;
    const char* returnWord;
    const char* paidWord;
    const char* refundWord;
    const char* docKind;
    const char* returnKind;
};

// Kind 2 selects the vendor tables and texts; any other kind, not only 1, falls back to the
// customer ones.
const KindTexts& texts(int kind) {
    static const KindTexts customer{"OUTDATA",    "OUTNO",      "OUTDATB",    "OUTBNO",    "GMONEY",
                                    "GETMONEYNO", "GMONEYG",    "GMONEYP",    "銷貨",      "－銷退",
                                    "－應收收款", "＋應收退款", " 銷 貨 單 ", " 銷 退 單 "};
    static const KindTexts vendor{"INDATA",     "INNO",       "INDATAB",    "INBNO",     "PMONEY",
                                  "PAYMONEYNO", "PMONEYG",    "PMONEYP",    "進貨",      "－進退",
                                  "－應付付款", "＋應付收款", " 進 貨 單 ", " 進 退 單 "};
    return kind == 2 ? vendor : customer;
}

// Sums are shown in the form FloatToStr gives, with no money format.
QString number(double v) { return FloatToStr(v); }

}  // namespace

// Four selects, each giving the columns KIND, SLIPNO and MONEYA, joined with UNION ALL so that
// rows found by more than one part are all kept. The id is an int formatted as digits, so it can
// go into the text unquoted.
QString CreditUseDetail::ListSql(int kind, int cusfacId) {
    const KindTexts& t = texts(kind);
    const QString id = QString::number(cusfacId);
    const QString paidKind =
        kind == 2 ? QStringLiteral(" 應付付款 ") : QStringLiteral(" 應收收款 ");
    const QString refundKind =
        kind == 2 ? QStringLiteral(" 應付收款 ") : QStringLiteral(" 應收退款 ");
    // A document or return table: its own number and TMONEY for every row of the partner.
    auto docs = [&](const char* table, const char* no, const char* kindText) {
        return QStringLiteral(
                   "SELECT '%1' KIND, %2 SLIPNO, TMONEY MONEYA FROM %3 WHERE CUSFACID = %4")
            .arg(QString::fromUtf8(kindText), QString::fromLatin1(no), QString::fromLatin1(table),
                 id);
    };
    // A settlement line table joined to the voucher header on the voucher number. The partner
    // filter is on the header V, and the amount is each line's MONEYA.
    auto lines = [&](const char* lineTable, const QString& kindText) {
        return QStringLiteral(
                   "Select '%1' KIND, L.%2 SLIPNO, L.MONEYA MONEYA FROM %3 V JOIN %4 L ON "
                   "V.%2=L.%2 WHERE V.CusfacID = %5")
            .arg(kindText, QString::fromLatin1(t.voucherNo), QString::fromLatin1(t.voucher),
                 QString::fromLatin1(lineTable), id);
    };
    return QStringList{docs(t.docs, t.docNo, t.docKind), docs(t.returns, t.returnNo, t.returnKind),
                       lines(t.paid, paidKind), lines(t.refunded, refundKind)}
        .join(QStringLiteral(" UNION ALL "));
}

// The same four parts as ListSql, summed, with the id bound as a parameter. The order of the
// results is s, r, g, p, matching the member order of Sums.
CreditUseDetail::Sums CreditUseDetail::Compute(TDatabase& db, int kind, int cusfacId) {
    const KindTexts& t = texts(kind);
    const BoundParams id = {{QStringLiteral("ID"), cusfacId}};
    auto docSum = [&](const char* table) {
        return ScalarBound(db,
                           QStringLiteral("SELECT SUM(TMONEY) FROM %1 WHERE CusfacID = :ID")
                               .arg(QString::fromLatin1(table)),
                           id);
    };
    auto lineSum = [&](const char* lineTable) {
        return ScalarBound(db,
                           QStringLiteral("SELECT SUM(L.MONEYA) FROM %1 V JOIN %2 L ON V.%3=L.%3 "
                                          "WHERE V.CusfacID = :ID")
                               .arg(QString::fromLatin1(t.voucher), QString::fromLatin1(lineTable),
                                    QString::fromLatin1(t.voucherNo)),
                           id);
    };
    // docs gives s and returns gives r; the paid lines give g and the refunded lines give p.
    // Used() then takes s − r − g + p.
    return {docSum(t.docs), docSum(t.returns), lineSum(t.paid), lineSum(t.refunded)};
}

// The four sums with their signed words, then the used credit. For example, s 1000, r 100, g 300
// and p 50 end with 650.
QString CreditUseDetail::Summary(int kind, const Sums& sums) {
    const KindTexts& t = texts(kind);
    return QString::fromUtf8(t.docWord) + number(sums.s) + QString::fromUtf8(t.returnWord) +
           number(sums.r) + QString::fromUtf8(t.paidWord) + number(sums.g) +
           QString::fromUtf8(t.refundWord) + number(sums.p) + QStringLiteral("＝目前額度") +
           number(sums.Used());
}
