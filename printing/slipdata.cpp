// The slip data of the slip print dialog: kinds, headers, run selections, lines and the texts the
// sheets print.
#include "printing/slipdata.h"

#include "core/boundstatement.h"
#include "core/rounding.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"

namespace {

// Builds every caption and label of a kind from its one word. For "進貨" that gives caption
// "進貨單列印條件", noLabel "進貨單號：", noRange "進貨單號－進貨單號", dateRange "進貨日期－進貨日期" and partnerDate
// "客戶編號＋進貨日期". Table and field names are taken as Latin-1 and the Chinese texts as UTF-8. The
// brace list must follow SlipKind's member order.
SlipKind MakeKind(SlipKind::Id id, const char* word, const char* header, const char* lines,
                  const char* noField, const char* dateField, const char* title,
                  const char* relatedField, const char* relatedLabel, bool vendor,
                  const char* wayField) {
    const QString w = QString::fromUtf8(word);
    SlipKind k{id,
               w + QStringLiteral("單列印條件"),
               QString::fromLatin1(header),
               QString::fromLatin1(lines),
               QString::fromLatin1(noField),
               QString::fromLatin1(dateField),
               w + QStringLiteral("單號："),
               w + QStringLiteral("單號－") + w + QStringLiteral("單號"),
               w + QStringLiteral("日期－") + w + QStringLiteral("日期"),
               QStringLiteral("客戶編號＋") + w + QStringLiteral("日期"),
               QString::fromUtf8(title),
               w,
               QString::fromLatin1(relatedField),
               QString::fromUtf8(relatedLabel),
               vendor,
               QString::fromLatin1(wayField)};
    return k;
}

}  // namespace

const std::vector<SlipKind>& SlipKinds() {
    // Built once on first call and kept for the program's life, so the pointers that
    // SlipKindByCaption returns stay valid. The entries follow the enum's order. Each order names
    // its own number field as relatedField, so its related label repeats the slip's own number.
    static const std::vector<SlipKind> kinds = {
        MakeKind(SlipKind::Receiving, "進貨", "INDATA", "INDATAS", "INNO", "INDATE",
                 "【 進 貨 單 】", "BUYNO", "採購單號：", true, "PAYWAY"),
        MakeKind(SlipKind::PurchaseReturn, "進退", "INDATAB", "INDATABS", "INBNO", "INBDATE",
                 "【 進 退 單 】", "INNO", "進貨單號：", true, "GETWAY"),
        MakeKind(SlipKind::SalesSlip, "銷貨", "OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE",
                 "【 銷 貨 單 】", "ORDERNO", "訂購單號：", false, "GETWAY"),
        MakeKind(SlipKind::SalesReturn, "銷退", "OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE",
                 "【 銷 退 單 】", "OUTNO", "銷貨單號：", false, "PAYWAY"),
        MakeKind(SlipKind::PurchaseOrder, "採購", "BUY", "BUYS", "BUYNO", "BUYDATE",
                 "【 採 購 單 】", "BUYNO", "採購單號：", true, "PAYWAY"),
        MakeKind(SlipKind::CustomerOrder, "訂購", "ORDERA", "ORDERS", "ORDERNO", "ORDERDATE",
                 "【 訂 購 單 】", "ORDERNO", "訂購單號：", false, "GETWAY"),
    };
    return kinds;
}

// A linear scan with an exact comparison, so a caption with extra spaces or other text finds no
// kind.
const SlipKind* SlipKindByCaption(const QString& caption) {
    for (const SlipKind& k : SlipKinds())
        if (k.caption == caption) return &k;
    return nullptr;
}

// A key that exists in the header map wins even when its value is null; the partner row is read
// only for names the header lacks.
QVariant SlipHeader::value(const QString& field) const {
    const QString f = field.toUpper();
    const auto h = head.constFind(f);
    if (h != head.constEnd()) return *h;
    return partnerRow.value(f);
}

QVariant SlipHeader::partner(const QString& field) const {
    return partnerRow.value(field.toUpper());
}

std::optional<SlipHeader> ReadSlipHeader(TDatabase& db, const SlipKind& kind, const QString& no) {
    // A header without lines gives no row, as the joined query of the sheets does.
    const auto head = OpenBound(
        db,
        QStringLiteral("SELECT * FROM %1 H WHERE H.%2 = :NO AND EXISTS (SELECT 1 FROM %3 L "
                       "WHERE L.%2 = H.%2)")
            .arg(kind.header, kind.noField, kind.lines),
        {{QStringLiteral("NO"), no}});
    // There is no row when the number is unknown or when the slip has no line rows.
    if (head->IsEmpty()) return std::nullopt;
    SlipHeader h;
    h.head = RowByName(*head);
    // Reads the partner through the header's CUSFACID. A missing partner also yields none, the
    // same as the sheets' inner join.
    const auto partner = OpenBound(db, QStringLiteral("SELECT * FROM CUSFAC WHERE CUSFACID = :ID"),
                                   {{QStringLiteral("ID"), h.head.value("CUSFACID")}});
    if (partner->IsEmpty()) return std::nullopt;
    h.partnerRow = RowByName(*partner);
    return h;
}

QStringList SlipRunNumbers(TDatabase& db, const SlipKind& kind, const SlipRunSelection& s) {
    // The text of an untouched date mask, treated like an empty date.
    static const QString kEmptyDate = QStringLiteral("   /  /  ");
    // "1 = 1" lets every condition be appended with " AND ". The join drops slips whose partner
    // row is gone. Slips without lines are still listed here, and ReadSlipHeader yields none for
    // them.
    QString sql = QStringLiteral(
                      "SELECT H.%1 FROM %2 H JOIN CUSFAC C ON C.CUSFACID = H.CUSFACID "
                      "WHERE 1 = 1")
                      .arg(kind.noField, kind.header);
    BoundParams params;
    // For example, add("H.INNO >=", "FROMNO", "A001") appends " AND H.INNO >= :FROMNO" and binds
    // "A001". Only SlipKind's field names are spliced into the text.
    auto add = [&](const QString& condition, const QString& name, const QString& value) {
        sql += QStringLiteral(" AND ") + condition + QStringLiteral(" :") + name;
        params.emplace_back(name, value);
    };
    auto filledDate = [](const QString& d) { return !d.isEmpty() && d != kEmptyDate; };
    const QString no = QStringLiteral("H.") + kind.noField;
    const QString date = QStringLiteral("H.") + kind.dateField;
    // Each mode reads only its own fields. When every field of the mode is empty, all slips of the
    // kind are returned.
    switch (s.mode) {
        case SlipRunSelection::Numbers:
            if (!s.fromNo.isEmpty())
                add(no + QStringLiteral(" >="), QStringLiteral("FROMNO"), s.fromNo);
            if (!s.toNo.isEmpty()) add(no + QStringLiteral(" <="), QStringLiteral("TONO"), s.toNo);
            break;
        case SlipRunSelection::Dates:
            if (filledDate(s.fromDate))
                add(date + QStringLiteral(" >="), QStringLiteral("FROMDATE"), s.fromDate);
            if (filledDate(s.toDate))
                add(date + QStringLiteral(" <="), QStringLiteral("TODATE"), s.toDate);
            break;
        case SlipRunSelection::PartnerAndDate:
            if (!s.partnerNo.isEmpty())
                add(QStringLiteral("H.CUSFACNO ="), QStringLiteral("PARTNER"), s.partnerNo);
            if (filledDate(s.date))
                add(date + QStringLiteral(" ="), QStringLiteral("ONDATE"), s.date);
            break;
    }
    // The numbers are sorted as the column sorts, which for text columns is string order.
    sql += QStringLiteral(" ORDER BY ") + no;
    const auto q = OpenBound(db, sql, params);
    QStringList numbers;
    for (q->First(); !q->Eof(); q->Next()) numbers << q->Fields()[0]->AsString();
    return numbers;
}

std::vector<SlipLine> ReadSlipLines(TDatabase& db, const SlipKind& kind, const QString& no) {
    // The join to GOODS drops lines whose goods row is gone. SQNO keeps the order in which the
    // lines were entered.
    const auto q = OpenBound(
        db,
        QStringLiteral("SELECT L.GOODSNO, L.GOODSNAME, L.FORMATA, L.UNIT, L.QTYU, L.PRICEU, "
                       "L.DISCOUNT, L.NOTE FROM %1 L JOIN %2 H ON H.%3 = L.%3 JOIN GOODS G ON "
                       "G.GOODSID = L.GOODSID WHERE L.%3 = :NO ORDER BY L.SQNO")
            .arg(kind.lines, kind.header, kind.noField),
        {{QStringLiteral("NO"), no}});
    std::vector<SlipLine> lines;
    for (q->First(); !q->Eof(); q->Next()) {
        SlipLine l;
        l.goodsNo = q->Fields()[0]->AsString();
        l.goodsName = q->Fields()[1]->AsString();
        l.format = q->Fields()[2]->AsString();
        l.unit = q->Fields()[3]->AsString();
        l.qty = q->Fields()[4]->AsVariant().toDouble();
        l.price = q->Fields()[5]->AsVariant().toDouble();
        l.discount = q->Fields()[6]->AsVariant().toDouble();
        l.note = q->Fields()[7]->AsString();
        lines.push_back(l);
    }
    return lines;
}

QString PayWayText(const QString& way, double days) {
    // Trimmed and upper-cased first, so " a" matches "A". The days are rounded to a whole number:
    // 29.6 gives "貨到 30日".
    const QString w = way.trimmed().toUpper();
    if (w == QStringLiteral("C")) return QStringLiteral("現金");
    if (w == QStringLiteral("A"))
        return QStringLiteral("貨到 ") + QString::number(qRound64(days)) + QStringLiteral("日");
    if (w == QStringLiteral("M")) return QStringLiteral("月結");
    if (w == QStringLiteral("O")) return QStringLiteral("其他");
    return QStringLiteral("Local L/C");
}

QString SlipNoteText(const QString& note) {
    QString n = note;
    // Line ends are normalised before the split: "a\r\nb\rc" becomes "a\nb\nc", and the result is
    // "ab". A one-line or empty note comes back unchanged.
    n.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = n.split(QLatin1Char('\n'));
    return lines.mid(0, 2).join(QString());
}

QString SalespersonName(TDatabase& db, const QVariant& salesId) {
    // A null or invalid id skips the query and gives an empty name.
    if (salesId.isNull() || !salesId.isValid()) return {};
    const auto q = OpenBound(db, QStringLiteral("SELECT NAMEA FROM SALES WHERE SALESID = :ID"),
                             {{QStringLiteral("ID"), salesId}});
    return q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
}

SlipTotals ComputeSlipTotals(const SlipKind& kind, const SlipHeader& header,
                             const std::vector<SlipLine>& lines) {
    SlipTotals t;
    const double rate = header.number(QStringLiteral("TAX"));
    // A stored document uses its own MONEYA and TMONEY and recomputes only the tax. With TAX 5 and
    // MONEYA 1234, RoundDec(0, …) receives 61.7. withTax is the stored TMONEY, not tax plus
    // beforeTax.
    if (!kind.isOrder()) {
        t.beforeTax = header.number(QStringLiteral("MONEYA"));
        t.tax = RoundDec(0, rate * t.beforeTax / 100.0);
        t.withTax = header.number(QStringLiteral("TMONEY"));
        return t;
    }
    // An order keeps no total: the lines' rounded amounts add up to it, and its tax is taken
    // from the unrounded sum.
    double sum = 0;
    // Each line's amount is rounded before it is added to beforeTax, while the tax uses the
    // unrounded sum. With two lines of 10.4, beforeTax adds two rounded values and the tax is
    // computed from 20.8.
    for (const SlipLine& l : lines) {
        t.beforeTax += RoundDec(0, l.amount());
        sum += l.amount();
    }
    t.tax = RoundDec(0, rate * sum / 100.0);
    t.withTax = t.tax + t.beforeTax;
    return t;
}
