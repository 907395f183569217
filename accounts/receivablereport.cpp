// Statements and sheets of the receivable and payable queries. Documents join their party and
// salesperson with outer joins: a receivable report never drops money because a name is missing.
#include "accounts/receivablereport.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "core/displayformats.h"
#include "core/rocdate.h"
#include "platform/report/memorydatasource.h"

namespace {

// The tables and fields of one side.
struct Side {
    // Each name has a B twin for the return side. `lines` names the line tables, and `open` names
    // the column that QueryTermTab fills with the open amount.
    QString head, headB, no, noB, date, dateB, way, wayB, day, dayB, lines, linesB, open;
};
const Side& sideOf(bool receivable) {
    // Receivable reads OUTDATA and its returns OUTDATB, and payable reads INDATA and INDATAB. The
    // terms column swaps on returns: GETWAY/PAYWAY on the receivable side, PAYWAY/GETWAY on the
    // payable side.
    static const Side r{"OUTDATA",  "OUTDATB",  "OUTNO",  "OUTBNO", "OUTDATE",
                        "OUTBDATE", "GETWAY",   "PAYWAY", "GETDAY", "PAYDAY",
                        "OUTDATAS", "OUTDATBS", "GMONEY"};
    static const Side p{"INDATA", "INDATAB", "INNO",   "INBNO",   "INDATE",   "INBDATE", "PAYWAY",
                        "GETWAY", "PAYDAY",  "GETDAY", "INDATAS", "INDATABS", "PMONEY"};
    return receivable ? r : p;
}

// Each tab takes one letter of the terms column. Other takes every non-empty letter outside the
// four: 'X' falls in Other, while '' falls in no tab.
QString wayCondition(const QString& field, TermTab tab) {
    switch (tab) {
        case TermTab::Cash:
            return field + " = 'C'";
        case TermTab::Days:
            return field + " = 'A'";
        case TermTab::Monthly:
            return field + " = 'M'";
        case TermTab::LocalLC:
            return field + " = 'L'";
        case TermTab::Other:
            break;
    }
    // An empty letter belongs to no tab.
    return field + " NOT IN ('C','A','M','L') AND " + field + " <> ''";
}

// The customer's salesperson by a lookup, so that neither a missing nor a doubled salesperson row
// changes which documents are listed.
const QString kSalesName =
    QStringLiteral("(SELECT SALES.NAMEA FROM SALES WHERE SALES.SALESID = CUSFAC.SALESID LIMIT 1)");

// Letter paper in millimetres: 8.5 × 25.4 = 215.9 and 11 × 25.4 = 279.4.
constexpr double kLetterWidth = 215.9;
constexpr double kLetterLength = 279.4;

}  // namespace

// Adds each of the seven totals field by field and returns this object, so totals can be chained.
TermTotals& TermTotals::operator+=(const TermTotals& o) {
    moneyA += o.moneyA;
    taxMoney += o.taxMoney;
    gross += o.gross;
    discount += o.discount;
    okMoney += o.okMoney;
    open += o.open;
    tMoney += o.tMoney;
    return *this;
}

ReportRows QueryTermTab(TDatabase& db, const MoneyQueryConditions& c, TermTab tab,
                        const RoundingSettings& rounding, const QDate& today) {
    const Side& s = sideOf(c.receivable);
    // `ret` picks the return table. Its money columns are negated and aliased to the document's
    // column names, so both halves line up in one UNION ALL and returns reduce every sum.
    auto half = [&](bool ret) {
        const QString t = ret ? s.headB : s.head;
        const QString sign = ret ? "-" : "";
        SqlConditions w;
        // The salesperson filter applies to receivable documents only. Their returns and payable
        // documents are never filtered by salesperson.
        if (c.receivable && !ret && !c.salesId.isNull())
            w.add(t + ".SALESID = :SALESID", "SALESID", c.salesId);
        w.add(t + ".CUSFACID = :CUSFACID", "CUSFACID", c.cusfacId);
        w.addPeriod(t + "." + (ret ? s.dateB : s.date), c.dateFrom, c.dateTo);
        // Without showSettled, only documents still open (TMONEY differs from OKMONEY) are read.
        if (!c.showSettled) w.addFixed(t + ".TMONEY <> " + t + ".OKMONEY");
        const QString sql = "SELECT " + t + "." + (ret ? s.noB : s.no) + " AS " + s.no + ", " + t +
                            "." + (ret ? s.dateB : s.date) + " AS " + s.date + ", " + t +
                            ".CUSFACID AS CUSFACID, " + t + "." + (ret ? s.wayB : s.way) + " AS " +
                            s.way + ", " + t + "." + (ret ? s.dayB : s.day) + " AS " + s.day +
                            ", " + t + ".TAX AS TAX, " + sign + t + ".MONEYA AS MONEYA, " + sign +
                            t + ".OKMONEY AS OKMONEY, " + sign + t + ".DISCOUNT AS DISCOUNT, " +
                            sign + t + ".TMONEY AS TMONEY FROM " + t + " WHERE " +
                            wayCondition(t + "." + (ret ? s.wayB : s.way), tab) + w.text();
        return std::make_pair(sql, w.params());
    };
    auto [a, pa] = half(false);
    auto [b, pb] = half(true);
    // Both halves bind the same names, so each name is kept once, with the document half's value.
    // For example, CUSFACID appears in both halves but is bound once; a name only the returns half
    // has is appended.
    BoundParams params = pa;
    for (const auto& p : pb)
        if (std::none_of(params.begin(), params.end(),
                         [&](const auto& q) { return q.first == p.first; }))
            params.push_back(p);
    // Receivable rows come newest first (date, then number, both descending), and payable rows
    // oldest first.
    ReportRows rows = ReadRows(db,
                               a + " UNION ALL " + b + " ORDER BY " + s.date +
                                   (c.receivable ? " DESC, " + s.no + " DESC" : ", " + s.no),
                               params);
    for (int i = 0; i < rows.size(); ++i) {
        // Tax is MONEYA × TAX / 100, e.g. 1000 at 5 gives 50. The receivable side rounds it by the
        // rounding settings, and the payable side by RoundDec(0, ...).
        const double tax = rows.number(i, "MONEYA") * rows.number(i, "TAX") / 100;
        rows.set(i, "TAXMONEY", c.receivable ? RoundMoney(rounding, tax) : RoundDec(0, tax));
        // The open amount is TMONEY − OKMONEY, so a return's open amount comes out negative.
        rows.set(i, s.open, rows.number(i, "TMONEY") - rows.number(i, "OKMONEY"));
        // A date that fails to parse leaves d invalid and marks the document "是". Otherwise "否"
        // only when date plus days lies after today: a document dated 5 days ago on 30 days gives
        // "否", and one dated 40 days ago gives "是".
        if (tab == TermTab::Days) {
            QDate d;
            try {
                d = RocStrToDate(rows.text(i, s.date));
            } catch (...) {
            }
            const bool later = d.isValid() && d.addDays(qint64(rows.number(i, s.day))) > today;
            rows.set(i, c.receivable ? "MUSTGET" : "MUSTPAY",
                     later ? QStringLiteral("否") : QStringLiteral("是"));
        }
    }
    return rows;
}

TermTotals SumTermTab(const ReportRows& rows, TermTab tab, bool receivable) {
    // Only the receivable cash and monthly tabs round each row's money and tax before adding. The
    // gross is then the sum of the rounded parts.
    const bool rounded = receivable && (tab == TermTab::Cash || tab == TermTab::Monthly);
    TermTotals t;
    for (int i = 0; i < rows.size(); ++i) {
        double m = rows.number(i, "MONEYA"), x = rows.number(i, "TAXMONEY");
        if (rounded) {
            m = RoundDec(0, m);
            x = RoundDec(0, x);
        }
        t.moneyA += m;
        t.taxMoney += x;
        t.gross += m + x;
        t.discount += rows.number(i, "DISCOUNT");
        t.okMoney += rows.number(i, "OKMONEY");
        // The open total is taken again from TMONEY − OKMONEY, not read from the open column.
        t.open += rows.number(i, "TMONEY") - rows.number(i, "OKMONEY");
        t.tMoney += rows.number(i, "TMONEY");
    }
    return t;
}

std::unique_ptr<AccountSheet> NewAccountSheet(const ReportRows& rows, const QString& caption,
                                              const PageSetup& page) {
    auto s = std::make_unique<AccountSheet>();
    s->rows = rows;
    // Binding needs the rows in place, because the report's sources are built from them.
    s->bind();
    s->report.caption = caption;
    s->report.page = page;
    return s;
}

// The sheet owns the sources, and the report only points at them, so they must live as long as the
// report. Lines become a sub-detail linked by DOCKEY only when they have fields.
void AccountSheet::bind() {
    source = rows.source();
    report.setSource(source.get());
    if (!lines.fields.isEmpty()) {
        lineSource = lines.source();
        lineSource->linkTo(source.get(), "DOCKEY", "DOCKEY");
        report.setSubDetailSource(lineSource.get());
    }
}

namespace {

// The statement of the documents, the two of their lines (returns first) and the opening of the
// detail reports.
struct DetailStatements {
    // lines[0] holds the returns' lines and lines[1] the documents' lines. opening is empty of use
    // without a start date.
    QString documents, lines[2], opening;
    BoundParams params, openingParams;
};

// Builds the document, line and opening statements for documents (ret 0) and returns (ret 1).
// Return money is negated so that a partner's sums net them off.
DetailStatements detailStatements(const DetailReportInput& in) {
    const Side& s = sideOf(in.receivable);
    DetailStatements st;
    QString docs[2], lines[2], opens[2];
    for (int ret = 0; ret < 2; ++ret) {
        const QString t = ret ? s.headB : s.head;
        const QString no = t + "." + (ret ? s.noB : s.no);
        const QString date = t + "." + (ret ? s.dateB : s.date);
        const QString sign = ret ? "-" : "";
        // The 'S' and 'R' prefixes keep a document and a return with the same number apart: 'S' ||
        // A001 and 'R' || A001 are different keys for the line link.
        const QString key = QString(ret ? "'R' || " : "'S' || ") + no;
        SqlConditions w;
        w.addPeriod(date, in.dateFrom, in.dateTo);
        w.add("CUSFAC.CUSFACID = :CUSFACID", "CUSFACID", in.cusfacId);
        // Named on the document's own column too, so its partner index serves one partner
        // rather than the date index the whole period.
        if (!in.cusfacId.isNull()) w.addFixed(t + ".CUSFACID = :CUSFACID");
        if (!in.showSettled) w.addFixed(t + ".TMONEY <> " + t + ".OKMONEY");
        // Both halves add the same conditions under the same names, so the document half's
        // parameters bind the whole union and both line statements.
        if (ret == 0) st.params = w.params();
        // Documents join their partner by CUSFACNO with an inner join, so only documents whose
        // partner row exists are listed. The line statements reuse this clause to pick their
        // documents.
        const QString from = " FROM CUSFAC INNER JOIN " + t + " ON " + t +
                             ".CUSFACNO = CUSFAC.CUSFACNO" + " WHERE " + no + " IS NOT NULL" +
                             w.text();
        // NOTAXMONEY holds MONEYA × TAX / 100 and NOGETM holds TMONEY − OKMONEY, both negated for
        // returns.
        docs[ret] =
            "SELECT CUSFAC.CUSFACID AS CUSFACID, CUSFAC.CUSFACNO AS CUSFACNO, CUSFAC.CORP AS CORP, "
            "CUSFAC.TELNUM1 AS TELNUM1, CUSFAC.ADDRESS AS ADDRESS, CUSFAC.UNIFORM AS UNIFORM, "
            "CUSFAC.BIADDRESS AS BIADDRESS, " +
            key + " AS DOCKEY, " + no + " AS OUTID, " + date + " AS OUTDATE, " + t +
            ".BILLNO AS BILLNO, " + t + ".NOTE AS ONOTE, " +
            (in.receivable ? kSalesName : t + ".BUYNAME1") + " AS SALESNAME, " + t +
            ".TAX AS TAX, " + sign + t + ".MONEYA AS MONEYA, " + sign + t +
            ".OKMONEY AS OKMONEY, " + sign + t + ".DISCOUNT AS DISCOUNT, " + sign + t +
            ".TMONEY AS TMONEY, " + sign + "(" + t + ".MONEYA * " + t +
            ".TAX / 100) AS NOTAXMONEY, " + sign + "(" + t + ".TMONEY - " + t +
            ".OKMONEY) AS NOGETM" + from;
        // AMOUNT is QTY × PRICE × DISCOUNT / 100, e.g. 10 × 20 × 90 / 100 = 180. It is negated for
        // returns, and lines priced 0 are left out.
        const QString l = ret ? s.linesB : s.lines;
        const QString lno = l + "." + (ret ? s.noB : s.no);
        // The payable lines take their format from the goods, as the vendor's sheet prints it.
        const QString format = in.receivable ? l + ".FORMATA" : "GOODS.FORMATA";
        // An inner join, so a payable line is listed only when its goods number has a GOODS row.
        const QString goodsJoin =
            in.receivable ? "" : " INNER JOIN GOODS ON GOODS.GOODSNO = " + l + ".GOODSNO";
        // Ordered by the line table's own number index (SQNO is its row id), so the lines come
        // in order without a sort: DOCKEY's one-letter prefix does not change that order.
        lines[ret] =
            "SELECT " + QString(ret ? "'R' || " : "'S' || ") + lno + " AS DOCKEY, " + l +
            ".SQNO AS SQNO, " + l + ".GOODSNO AS GOODSNO, " + l + ".GOODSNAME AS GOODSNAME, " +
            format + " AS FORMATA, " + l + ".UNIT AS UNIT, " + sign + l + ".QTY AS QTY, " + l +
            ".PRICE AS PRICE, " + sign + l + ".QTYU AS QTYU, " + l + ".PRICEU AS PRICEU, " + l +
            ".DISCOUNT AS DISCOUNT, " + sign + l + ".QTY * " + l + ".PRICE * " + l +
            ".DISCOUNT / 100 AS AMOUNT FROM " + l + goodsJoin + " WHERE " + l + ".PRICE <> 0 AND " +
            lno + " IN (SELECT " + no + from + ") ORDER BY " + lno + ", " + l + ".SQNO";
        // The opening counts every document before the start date for the partner, settled or not,
        // without the partner join. Without a start date the value is null.
        SqlConditions o;
        o.add(date + " < :DFROM", "DFROM",
              DateBound(in.dateFrom).isEmpty() ? QVariant() : DateBound(in.dateFrom));
        o.add(t + ".CUSFACID = :CUSFACID", "CUSFACID", in.cusfacId);
        if (ret == 0) st.openingParams = o.params();
        opens[ret] = "SELECT " + t + ".CUSFACNO AS CUSFACNO, " + sign + "(" + t + ".TMONEY - " + t +
                     ".OKMONEY) AS OPEN FROM " + t + " WHERE " + t + ".CUSFACNO IS NOT NULL" +
                     o.text();
    }
    // DOCKEY breaks ties between a document and a return with the same number: 'R' sorts before
    // 'S'.
    st.documents = docs[0] + " UNION ALL " + docs[1] + " ORDER BY CUSFACNO, OUTID, DOCKEY";
    // Swapped so that the returns' lines come first.
    st.lines[0] = lines[1];
    st.lines[1] = lines[0];
    // Sums each partner's earlier open amounts. COALESCE gives 0 when SUM finds only nulls.
    st.opening = "SELECT CUSFACNO, COALESCE(SUM(OPEN), 0) AS OPENING FROM (" + opens[0] +
                 " UNION ALL " + opens[1] + ") GROUP BY CUSFACNO";
    return st;
}

}  // namespace

std::vector<ReportStatement> DetailReportStatements(const DetailReportInput& in) {
    // The texts depend only on which conditions are given: built once per shape, then bound.
    const QVariant from = DateBound(in.dateFrom).isEmpty() ? QVariant() : DateBound(in.dateFrom);
    const QVariant to = DateBound(in.dateTo).isEmpty() ? QVariant() : DateBound(in.dateTo);
    // One bit for each condition that is given. For example, a receivable report for one partner
    // with a start date, no end date and settled documents hidden gives 1 | 2 | 4 = 7.
    const int shape = (in.receivable ? 1 : 0) | (in.cusfacId.isNull() ? 0 : 2) |
                      (from.isNull() ? 0 : 4) | (to.isNull() ? 0 : 8) | (in.showSettled ? 16 : 0);
    // Statement texts are kept for the program's life, keyed by shape, and each shape is built on
    // first use.
    static QHash<int, DetailStatements> built;
    auto it = built.constFind(shape);
    if (it == built.constEnd()) {
        DetailReportInput model = in;
        // The model carries placeholder values only to mark each condition as given or absent. The
        // real values are bound by name below.
        model.cusfacId = in.cusfacId.isNull() ? QVariant() : QVariant(0);
        model.dateFrom = from.isNull() ? QString() : QStringLiteral("001/01/01");
        model.dateTo = to.isNull() ? QString() : QStringLiteral("001/01/01");
        it = built.insert(shape, detailStatements(model));
    }
    const DetailStatements& st = *it;
    // A parameter named CUSFACID, DFROM or DTO takes the caller's value. Any other parameter keeps
    // the model's value.
    auto bound = [&](BoundParams params) {
        for (auto& [name, value] : params) {
            if (name == QLatin1String("CUSFACID")) value = in.cusfacId;
            if (name == QLatin1String("DFROM")) value = from;
            if (name == QLatin1String("DTO")) value = to;
        }
        return params;
    };
    // The documents and both line statements share the same conditions, so one bound list serves
    // all three.
    const BoundParams params = bound(st.params);
    std::vector<ReportStatement> list = {
        {st.documents, params}, {st.lines[0], params}, {st.lines[1], params}};
    // Every earlier document counts toward the opening, settled or not; without a start date
    // there is none.
    if (!from.isNull()) list.push_back({st.opening, bound(st.openingParams)});
    // The list order is documents, returns' lines, documents' lines, then the opening when there
    // is a start date.
    return list;
}

void ReadDetailReport(TDatabase& db, const DetailReportInput& in, AccountSheet& sheet) {
    const std::vector<ReportStatement> st = DetailReportStatements(in);
    // The caller's document rows, read first so the partner runs below can be walked.
    sheet.rows = ReadRows(db, st[0].sql, st[0].params, 3);
    sheet.lines = ReadRows(db, st[1].sql, st[1].params);
    ReportRows slipLines = ReadRows(db, st[2].sql, st[2].params);
    // The documents' lines follow the returns' lines in one list. The report links them to their
    // documents by DOCKEY.
    std::move(slipLines.rows.begin(), slipLines.rows.end(), std::back_inserter(sheet.lines.rows));
    // Opening by partner number. A partner missing from the map opens at 0.
    std::map<QString, double> opening;
    if (st.size() > 3) {
        const ReportRows o = ReadRows(db, st[3].sql, st[3].params);
        for (int i = 0; i < o.size(); ++i) opening[o.text(i, "CUSFACNO")] = o.number(i, "OPENING");
    }
    // Rows come by party number: each party's unpaid sum is the run of its rows.
    const int noColumn = sheet.rows.column("CUSFACNO");
    const int openColumn = sheet.rows.column("NOGETM");
    // The three columns are appended to the fields here, and appended to every row in the same
    // order further down.
    sheet.rows.fields << "OPENING"
                      << "UNPAID"
                      << "PARTYTOTAL";
    sheet.openingTotal = sheet.unpaidTotal = 0;
    auto& rows = sheet.rows.rows;
    // Walks each partner's run. For example, rows A, A, B with NOGETM 100, −30 and 50, and opening
    // A = 20, give A's rows 20, 70, 90 and B's row 0, 50, 50, with openingTotal 20 and unpaidTotal
    // 120. A partner with an opening but no rows adds nothing.
    for (size_t start = 0; start < rows.size();) {
        const QString no = rows[start].at(noColumn).toString();
        size_t end = start;
        double unpaid = 0;
        while (end < rows.size() && rows[end].at(noColumn).toString() == no)
            unpaid += rows[end++].at(openColumn).toDouble();
        const auto found = opening.find(no);
        const double open = found == opening.end() ? 0 : found->second;
        sheet.openingTotal += open;
        sheet.unpaidTotal += unpaid;
        for (size_t i = start; i < end; ++i) rows[i] << open << unpaid << open + unpaid;
        start = end;
    }
}

namespace {

// The page number's and the date's captions differ between the three sheets.
struct HeadCaptions {
    QString page, date;
    // When set, the page shows as a number within the party's count rather than a running page
    // number.
    bool pageCount = false;  // "n/m" within the party
};
// The four caption sets differ only in spacing and colon width. Only the brief one counts pages
// within the party.
const HeadCaptions kDetailHead{QStringLiteral("頁    次 :"), QStringLiteral("製表日期 :")};
const HeadCaptions kBriefHead{QStringLiteral("頁次："), QStringLiteral("製表日期："), true};
const HeadCaptions kLedgerHead{QStringLiteral("頁　　次："), QStringLiteral("製表日期：")};
const HeadCaptions kPayableHead{QStringLiteral("頁次 :"), QStringLiteral("製表日期 :")};

// A 17 mm page header: company name, title, page caption at the left and today's date at the right
// on the same line, then a rule.
void addHead(Report& r, TDatabase& db, const QString& title, const HeadCaptions& captions) {
    const double w = r.page.contentWidth();
    ReportBand& h = r.pageHeader();
    h.height = 17;
    h.addLabel(0, 0, w, 7, CompanyName(db), ReportFont(QStringLiteral("新細明體"), 14, true),
               Qt::AlignCenter);
    h.addLabel(0, 7, w, 6, title, ReportFont(QStringLiteral("新細明體"), 12), Qt::AlignCenter);
    h.addSystemValue(
        0, 12, 50, 5,
        captions.pageCount ? ReportItem::System::GroupPageOfCount : ReportItem::System::PageNumber,
        captions.page);
    h.addLabel(w - 60, 12, 60, 5, captions.date + ReportToday(), {},
               Qt::AlignRight | Qt::AlignVCenter);
    h.addLine(0, 16.8, w, 16.8);
}

// A column of the brief layout: its title over its line field.
struct BriefColumn {
    QString title;
    const char* field;
    double x, w;
    QString mask;
};

// The largest size up to 10 points at which text fits w millimetres. The brief layout's titles
// are spaced out for a face with narrow spaces; the faces here space them wider.
double fittingPointSize(const QString& text, double w) {
    // A 1 × 1 image at 72 dots per inch (72 / 0.0254 dots per metre) makes the metrics come out in
    // points, and × 25.4 / 72 turns them into millimetres.
    QImage points(1, 1, QImage::Format_Mono);
    points.setDotsPerMeterX(int(72 / 0.0254));
    points.setDotsPerMeterY(int(72 / 0.0254));
    double size = 10;
    // Steps down from 10 in half points while the text is wider than w, and stops at 6 even when
    // it still does not fit.
    while (size > 6 &&
           QFontMetricsF(ReportFont(QStringLiteral("新細明體"), size).toQFont(), &points)
                       .horizontalAdvance(text) *
                   25.4 / 72 >
               w)
        size -= 0.5;
    return size;
}

// A data field with its caption. Masked numbers align right and text aligns left, and the item is
// named after its field.
ReportItem& field(ReportBand& b, double x, double y, double w, const QString& caption,
                  const QString& f, const QString& mask = {}) {
    ReportItem& i =
        b.addField(x, y, w, 5, f, mask, {},
                   (mask.isEmpty() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    i.text = caption;
    i.name = f;
    return i;
}

// A sum of field f over the summed band, named SUM_ followed by the field, left aligned after its
// caption, with #,##0 unless another mask is given.
ReportItem& sum(ReportBand& b, double x, double y, double w, const ReportBand& summed,
                const QString& caption, const QString& f, const QString& mask = "#,##0") {
    ReportItem& i = b.addSum(x, y, w, 5, summed, f, mask);
    i.text = caption;
    i.name = "SUM_" + f;
    i.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return i;
}

void addPartyHeader(ReportBand& h, bool receivable) {
    h.height = 18;
    field(h, 0, 1, 60, QStringLiteral("客戶代號："), "CUSFACNO").font.bold = true;
    // Relabels the partner number just added, which is the band's last item at this point.
    if (!receivable) h.items().back()->text = QStringLiteral("廠商代號：");
    field(h, 60, 1, 130, QStringLiteral("公司名稱："), "CORP");
    field(h, 0, 6, 100, QStringLiteral("公司地址："), "ADDRESS");
    field(h, 100, 6, 95, QStringLiteral("發票地址："), "BIADDRESS");
    field(h, 0, 11, 60, receivable ? QStringLiteral("電 話：") : QStringLiteral("電話："),
          "TELNUM1");
    field(h, 60, 11, 60, QStringLiteral("統一編號："), "UNIFORM");
    field(h, 120, 11, 75, receivable ? QStringLiteral("負責業務：") : QStringLiteral("負責採購："),
          "SALESNAME");
    h.addLine(0, 17, 195, 17);
}

void addOpeningLines(ReportBand& f, double y) {
    // These read the three columns that ReadDetailReport appends, so the rows must come from it.
    field(f, 0, y, 62, QStringLiteral("前期未付款："), "OPENING", "#,##0");
    field(f, 65, y, 62, QStringLiteral("本期未付款："), "UNPAID", "#,##0");
    field(f, 130, y, 62, QStringLiteral("總金額："), "PARTYTOTAL", "#,##0");
}

// The run's totals are fixed numbers taken from openingTotal and unpaidTotal, so this must follow
// ReadDetailReport. With one partner the band is disabled and takes no height.
void addRunSummary(AccountSheet& s, bool allParties) {
    ReportBand& sum = s.report.summary();
    sum.enabled = allParties;
    sum.height = allParties ? 8 : 0;
    if (!allParties) return;
    sum.addLine(0, 0.5, 195, 0.5);
    AddAmount(sum, 0, 2, 62, QStringLiteral("前期未付款："), s.openingTotal).alignment =
        Qt::AlignLeft | Qt::AlignVCenter;
    AddAmount(sum, 65, 2, 62, QStringLiteral("本期未付款："), s.unpaidTotal).alignment =
        Qt::AlignLeft | Qt::AlignVCenter;
    AddAmount(sum, 130, 2, 62, QStringLiteral("總金額："), s.openingTotal + s.unpaidTotal)
        .alignment = Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

std::unique_ptr<AccountSheet> BuildReceivableDetail(TDatabase& db, const DetailReportInput& in,
                                                    DetailLayout layout) {
    auto s = std::make_unique<AccountSheet>();
    // The rows are read before bind, and bind before the layout.
    ReadDetailReport(db, in, *s);
    s->bind();
    Report& r = s->report;
    const bool brief = layout == DetailLayout::Brief;
    r.caption = brief ? QStringLiteral("客戶應收明細表") : QStringLiteral("客戶應收帳款明細表");
    // The brief layout uses 216 × 279 mm with 6.35 mm margins, and the full layout uses letter
    // size with 10 mm margins.
    r.page = brief ? PageSetup::custom(216, 279).withMargins(6.35, 6.35, 6.35, 6.35)
                   : PageSetup::custom(kLetterWidth, kLetterLength).withMargins(10, 10, 10, 10);
    addHead(r, db, r.caption, brief ? kBriefHead : kDetailHead);
    ReportGroup& g = r.addGroup("CUSFACNO");
    g.newPage = true;  // the layout keeps the first group on the first page
    // The brief layout numbers pages from 1 again for each party, which its n/m page caption
    // counts within.
    g.restartPageNumbers = brief;
    ReportBand& d = r.detail();
    if (brief) {
        // The party and the column titles head every page of the party.
        g.repeatHeader = true;
        ReportBand& h = g.header;
        h.height = 23;
        field(h, 0, 1, 60, QStringLiteral("客戶編號："), "CUSFACNO");
        field(h, 60, 1, 90, QStringLiteral("客戶名稱："), "CORP");
        field(h, 150, 1, 53, QStringLiteral("統一編號："), "UNIFORM");
        field(h, 0, 6, 150, QStringLiteral("公司地址："), "ADDRESS");
        field(h, 150, 6, 53, QStringLiteral("業務員："), "SALESNAME");
        field(h, 0, 11, 150, QStringLiteral("發票地址："), "BIADDRESS");
        field(h, 150, 11, 53, QStringLiteral("電話："), "TELNUM1");
        h.addLine(0, 16.5, 203, 16.5);
        const BriefColumn cols[] = {
            {QStringLiteral("品              號"), "GOODSNO", 3, 28, {}},
            {QStringLiteral("品                                            名"),
             "GOODSNAME",
             31,
             74,
             {}},
            {QStringLiteral("數          量"), "QTYU", 105, 22, QStringLiteral("#,##0.###")},
            {QStringLiteral("單                價"), "PRICEU", 127, 30,
             QStringLiteral("#,##0.###")},
            {QStringLiteral("折扣(%)"), "DISCOUNT", 157, 12, QStringLiteral("#,##0")},
            {QStringLiteral("金                   額"), "AMOUNT", 169, 34,
             QStringLiteral("#,##0.###")}};
        double size = 10;
        // One size serves all titles: the smallest that fits each column, less 3 mm. A title that
        // would need less than 6 points still gets 6.
        for (const BriefColumn& c : cols) size = std::min(size, fittingPointSize(c.title, c.w - 3));
        ReportBand& l = r.subDetail();
        l.height = 5;
        for (const BriefColumn& c : cols) {
            h.addLabel(c.x, 17, c.w, 5, c.title, ReportFont(QStringLiteral("新細明體"), size),
                       Qt::AlignCenter);
            // Each line field sits under its title at the same x and width, with masked numbers
            // aligned right.
            l.addField(c.x, 0, c.w, 5, c.field, c.mask, {},
                       (c.mask.isEmpty() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        }
        h.addLine(0, 22.5, 203, 22.5);
        d.height = 6;
        d.addLabel(0, 0.5, 4, 5, QStringLiteral("＃"));
        field(d, 5, 0.5, 45, QStringLiteral("銷貨單號："), "OUTID");
        field(d, 50, 0.5, 40, QStringLiteral("銷貨日期："), "OUTDATE");
        field(d, 90, 0.5, 38, QStringLiteral("單據金額："), "TMONEY", "#,##0").alignment =
            Qt::AlignLeft | Qt::AlignVCenter;
        field(d, 128, 0.5, 32, QStringLiteral("已收："), "OKMONEY", "#,##0").alignment =
            Qt::AlignLeft | Qt::AlignVCenter;
        field(d, 160, 0.5, 40, QStringLiteral("未收："), "NOGETM", "#,##0").alignment =
            Qt::AlignLeft | Qt::AlignVCenter;
    } else {
        d.height = 23;
        d.addLine(0, 0.3, 195, 0.3, Qt::DotLine);
        d.addLabel(0, 1, 4, 5, QStringLiteral("#"));
        field(d, 5, 1, 50, QStringLiteral("銷貨單號："), "OUTID");
        field(d, 55, 1, 45, QStringLiteral("銷貨日期："), "OUTDATE");
        field(d, 100, 1, 45, QStringLiteral("單據已收："), "OKMONEY", "#,##0").alignment =
            Qt::AlignLeft | Qt::AlignVCenter;
        field(d, 145, 1, 50, QStringLiteral("單據未收："), "NOGETM", "#,##0").alignment =
            Qt::AlignLeft | Qt::AlignVCenter;
        field(d, 5, 6, 50, QStringLiteral("發票號碼："), "BILLNO");
        field(d, 55, 6, 140, QStringLiteral("備註："), "ONOTE");
        field(d, 5, 11, 45, QStringLiteral("未稅額："), "MONEYA", "#,##0.###").alignment =
            Qt::AlignLeft | Qt::AlignVCenter;
        // Tax is shown truncated toward zero: 52.9 gives 52, and a return's −52.9 gives −52.
        ReportItem& tax = d.addExpression(
            55, 11, 40, 5,
            [](const ReportDataSource& src) {
                return QVariant(std::trunc(src.value("NOTAXMONEY").toDouble()));
            },
            "#,##0", {}, Qt::AlignLeft | Qt::AlignVCenter);
        tax.text = QStringLiteral("稅額：");
        field(d, 100, 11, 45, QStringLiteral("折讓："), "DISCOUNT", "#,##0").alignment =
            Qt::AlignLeft | Qt::AlignVCenter;
        field(d, 145, 11, 50, QStringLiteral("單據總額："), "TMONEY", "#,##0").alignment =
            Qt::AlignLeft | Qt::AlignVCenter;
        const std::vector<SheetColumn> cols = {
            {QStringLiteral("品號"), "GOODSNO", 30, {}},
            {QStringLiteral("品名"), "GOODSNAME", 50, {}},
            {QStringLiteral("規格"), "FORMATA", 35, {}},
            {QStringLiteral("單位"), "UNIT", 12, {}},
            {QStringLiteral("數量"), "QTYU", 18, QtyFmt},
            {QStringLiteral("單價"), "PRICEU", 18, MoneyFmt},
            {QStringLiteral("折讓"), "DISCOUNT", 12, QStringLiteral("0%")},
            {QStringLiteral("合計金額"), "AMOUNT", 20, MoneyFmt}};
        r.subDetail().height = 5;
        AddSheetColumns(d, 17, r.subDetail(), 0, cols);
        d.addLine(0, 22.5, 195, 22.5);
        addPartyHeader(g.header, true);
    }
    ReportBand& f = g.footer;
    f.height = 19;
    f.addLine(0, 0.5, 195, 0.5);
    const QString net = QStringLiteral("出貨淨額："), taxC = QStringLiteral("出貨稅額："),
                  disc = QStringLiteral("出貨折讓："), tot = QStringLiteral("出貨總額："),
                  ok = brief ? QStringLiteral("已收金額：") : QStringLiteral("出貨已收："),
                  open = brief ? QStringLiteral("未收金額：") : QStringLiteral("未付金額：");
    sum(f, 0, 2, 62, d, net, "MONEYA");
    // NOTAXMONEY is the tax amount, so this sum is the period's tax and not a net amount.
    sum(f, 65, 2, 62, d, taxC, "NOTAXMONEY");
    sum(f, 130, 2, 62, d, disc, "DISCOUNT");
    sum(f, 0, 7, 62, d, tot, "TMONEY");
    sum(f, 65, 7, 62, d, ok, "OKMONEY");
    sum(f, 130, 7, 62, d, open, "NOGETM");
    addOpeningLines(f, 12.5);
    // Renames the party total, which addOpeningLines added last.
    if (brief) f.items().back()->text = QStringLiteral("總未付款：");
    // The run summary appears only in the full layout over all partners.
    addRunSummary(*s, !brief && in.cusfacId.isNull());
    return s;
}

// Lists receivable documents and returns with no lines and no opening; return money is negated as
// in the detail.
std::unique_ptr<AccountSheet> BuildReceivableLedger(TDatabase& db, const DetailReportInput& in) {
    auto s = std::make_unique<AccountSheet>();
    QString halves[2];
    BoundParams params;
    for (int ret = 0; ret < 2; ++ret) {
        const QString t = ret ? "OUTDATB" : "OUTDATA";
        const QString date = t + (ret ? ".OUTBDATE" : ".OUTDATE");
        const QString way = t + (ret ? ".PAYWAY" : ".GETWAY");
        const QString sign = ret ? "-" : "";
        SqlConditions w;
        w.add("CUSFAC.CUSFACID = :CUSFACID", "CUSFACID", in.cusfacId);
        if (!in.cusfacId.isNull()) w.addFixed(t + ".CUSFACID = :CUSFACID");  // its index
        w.addPeriod(date, in.dateFrom, in.dateTo);
        if (!in.showSettled) w.addFixed(t + ".TMONEY <> " + t + ".OKMONEY");
        // Both halves build the same names, so the returns half's parameters bind the whole union.
        params = w.params();
        halves[ret] =
            "SELECT CUSFAC.CUSFACNO AS CUSFACNO, CUSFAC.CORP AS CORP, CUSFAC.TELNUM1 AS TELNUM1, "
            "CUSFAC.ADDRESS AS ADDRESS, CUSFAC.TRADDRESS AS TRADDRESS, CUSFAC.UNIFORM AS UNIFORM, "
            "CUSFAC.BILLCORP AS BILLCORP, CUSFAC.NOTE AS CNOTE, " +
            kSalesName + " AS SALESNAME, " + t + (ret ? ".OUTBNO" : ".OUTNO") + " AS OUTNO, " +
            date + " AS OUTDATE, " + way + " AS GETWAY, " + t + (ret ? ".PAYDAY" : ".GETDAY") +
            " AS GETDAY, " + t + ".TAX AS TAX, " + sign + t + ".MONEYA AS MONEYA, " + sign + "(" +
            t + ".MONEYA * " + t + ".TAX / 100) AS TAXMONEY, " + sign + t +
            ".DISCOUNT AS DISCOUNT, " + sign + t + ".TMONEY AS TMONEY, " + sign + t +
            ".OKMONEY AS OKMONEY, " + sign + "(" + t + ".TMONEY - " + t +
            ".OKMONEY) AS NOGETM, (SELECT PAYWAYS.WAYNAME FROM PAYWAYS WHERE PAYWAYS.WAYNO = " +
            way + " LIMIT 1) AS WAYNAME FROM CUSFAC INNER JOIN " + t + " ON " + t +
            ".CUSFACNO = CUSFAC.CUSFACNO WHERE " + t + (ret ? ".OUTBNO" : ".OUTNO") +
            " IS NOT NULL" + w.text();
    }
    s->rows =
        ReadRows(db, halves[0] + " UNION ALL " + halves[1] + " ORDER BY CUSFACNO, OUTNO", params);
    // The total nets returns against documents, e.g. 500 open and a −120 return give 380.
    double unpaid = 0;
    for (int i = 0; i < s->rows.size(); ++i) unpaid += s->rows.number(i, "NOGETM");
    s->unpaidTotal = unpaid;
    s->bind();
    Report& r = s->report;
    r.caption = QStringLiteral("客戶應收帳款總帳報表");
    r.page = PageSetup::custom(kLetterWidth, kLetterLength).withMargins(10, 10, 10, 10);
    addHead(r, db, r.caption, kLedgerHead);
    // The cut-off caption shows the end date, or today when none is given.
    const QString end = DateBound(in.dateTo);
    r.pageHeader().addLabel(60, 12, 80, 5,
                            QStringLiteral("截止日期：") + (end.isEmpty() ? ReportToday() : end),
                            {}, Qt::AlignCenter);
    ReportGroup& g = r.addGroup("CUSFACNO");
    g.newPage = true;
    ReportBand& h = g.header;
    h.height = 23;
    field(h, 0, 1, 60, QStringLiteral("客戶代號 "), "CUSFACNO");
    field(h, 60, 1, 60, QStringLiteral("電    話 "), "TELNUM1");
    field(h, 120, 1, 75, QStringLiteral("統一編號 "), "UNIFORM");
    field(h, 0, 6, 60, QStringLiteral("負責業務 "), "SALESNAME");
    field(h, 60, 6, 135, QStringLiteral("公司名稱 "), "CORP");
    field(h, 0, 11, 195, QStringLiteral("發票抬頭 "), "BILLCORP");
    field(h, 0, 16, 98, QStringLiteral("公司地址 "), "ADDRESS");
    field(h, 98, 16, 97, QStringLiteral("送貨地址 "), "TRADDRESS");
    const std::vector<SheetColumn> cols = {
        {QStringLiteral("銷貨日期"), "OUTDATE", 20, {}},
        {QStringLiteral("單號"), "OUTNO", 22, {}},
        {QStringLiteral("銷貨金額"), "MONEYA", 22, QStringLiteral("#,##0")},
        {QStringLiteral("稅額"), "TAXMONEY", 18, QStringLiteral("#,##0")},
        {QStringLiteral("折讓"), "DISCOUNT", 18, QStringLiteral("#,##0")},
        {QStringLiteral("銷貨總額"), "TMONEY", 22, QStringLiteral("#,##0")},
        {QStringLiteral("銷貨已收"), "OKMONEY", 22, QStringLiteral("#,##0")},
        {QStringLiteral("未收金額"), "NOGETM", 22, QStringLiteral("#,##0")},
        {QStringLiteral("收款條件"), "WAYNAME", 29, {}}};
    r.detail().height = 5;
    // Raised after the fields so the column titles placed at 22 mm fit below the party rows.
    g.header.height = 28;
    AddSheetColumns(g.header, 22, r.detail(), 0, cols);
    ReportBand& f = g.footer;
    f.height = 12;
    f.addLine(0, 0.5, 195, 0.5);
    AddSheetSums(f, 1, r.detail(), cols, QStringLiteral("合    計"));
    field(f, 0, 6.5, 195, QStringLiteral("備            註 "), "CNOTE");
    ReportBand& sm = r.summary();
    sm.height = 7;
    // The total unpaid is printed even when the report covers one partner.
    AddAmount(sm, 0, 1, 80, QStringLiteral("總計未收 :"), unpaid).alignment =
        Qt::AlignLeft | Qt::AlignVCenter;
    return s;
}

std::unique_ptr<AccountSheet> BuildPayableDetail(TDatabase& db, const DetailReportInput& in) {
    auto s = std::make_unique<AccountSheet>();
    DetailReportInput p = in;
    // Forced to the payable side so ReadDetailReport reads INDATA and its returns whatever the
    // caller passed.
    p.receivable = false;
    ReadDetailReport(db, p, *s);
    s->bind();
    Report& r = s->report;
    r.caption = QStringLiteral("廠商應付帳款明細表");
    r.page = PageSetup::custom(210, 279).withMargins(10, 10, 5, 3);
    addHead(r, db, r.caption, kPayableHead);
    ReportGroup& g = r.addGroup("CUSFACNO");
    g.newPage = true;
    addPartyHeader(g.header, false);
    const std::vector<SheetColumn> cols = {
        {QStringLiteral("產品編號"), "GOODSNO", 30, {}},
        {QStringLiteral("產品名稱"), "GOODSNAME", 50, {}},
        {QStringLiteral("規        格"), "FORMATA", 40, {}},
        {QStringLiteral("數量"), "QTY", 18, QStringLiteral("#,##0")},
        {QStringLiteral("單價"), "PRICE", 18, QStringLiteral("#,##0.##")},
        {QStringLiteral("折扣"), "DISCOUNT", 14, QStringLiteral("0%")},
        {QStringLiteral("金額"), "AMOUNT", 22, QStringLiteral("#,##0")}};
    // Made tall enough for the column titles placed at 18 mm under the 18 mm party header.
    g.header.height = 24;
    AddSheetColumns(g.header, 18, r.subDetail(), 0, cols);
    r.subDetail().height = 5;
    ReportBand& d = r.detail();
    d.height = 6;
    field(d, 0, 0.5, 60, QStringLiteral("單    號："), "OUTID");
    field(d, 60, 0.5, 60, QStringLiteral("進貨日期："), "OUTDATE");
    ReportBand& f = g.footer;
    f.addLine(0, 0.5, 195, 0.5);
    // Only the net sum keeps up to five decimals. Paid and unpaid use #,### and so show nothing
    // for 0.
    sum(f, 0, 2, 62, d, QStringLiteral("進貨淨額："), "MONEYA", "#,##0.#####");
    sum(f, 65, 2, 62, d, QStringLiteral("進貨稅額："), "NOTAXMONEY");
    sum(f, 130, 2, 62, d, QStringLiteral("進貨折讓："), "DISCOUNT");
    sum(f, 0, 7, 62, d, QStringLiteral("進貨總額："), "TMONEY");
    sum(f, 65, 7, 62, d, QStringLiteral("進貨已付："), "OKMONEY", "#,###");
    sum(f, 130, 7, 62, d, QStringLiteral("未付金額："), "NOGETM", "#,###");
    // The blank settlement voucher filled in by hand under each vendor.
    const double y = 14;
    f.addLabel(0, y, 195, 6, CompanyName(db) + QStringLiteral("　原料進貨結帳"),
               ReportFont(QStringLiteral("新細明體"), 12, true), Qt::AlignCenter);
    ReportItem& corp = f.addExpression(
        0, y + 7, 195, 5,
        [](const ReportDataSource& src) {
            return QVariant(src.value("CUSFACNO").toString() + "  " + src.value("CORP").toString());
        },
        {}, {}, Qt::AlignLeft | Qt::AlignVCenter);
    corp.text = QStringLiteral("廠商寶號：");
    f.addFrame(0, y + 13, 180, 24);
    f.addLabel(2, y + 14, 25, 5, QStringLiteral("開支金額"));
    f.addLabel(28, y + 14, 20, 5, QStringLiteral("新台幣"));
    f.addLabel(50, y + 14, 128, 5,
               QStringLiteral("拾         萬         仟         佰          拾         元正"));
    f.addLabel(2, y + 20, 25, 5, QStringLiteral("發票金額"));
    f.addLabel(2, y + 26, 25, 5, QStringLiteral("支票日期"));
    f.addLabel(30, y + 26, 90, 5, QStringLiteral("年               月               日"));
    f.addLabel(2, y + 31, 25, 5, QStringLiteral("發票號碼"));
    f.addLabel(90, y + 31, 25, 5, QStringLiteral("支票號碼"));
    f.addLabel(90, y + 20, 25, 5, QStringLiteral("銀行名稱"));
    const QString payee = QStringLiteral("收款人：");
    // The payee caption runs vertically, one character every 5 mm, beside the frame.
    for (int i = 0; i < payee.size(); ++i) f.addLabel(185, y + 13 + i * 5, 6, 5, payee.mid(i, 1));
    const QStringList signers = {QStringLiteral("董事長"), QStringLiteral("總經理"),
                                 QStringLiteral("經理"),   QStringLiteral("會計"),
                                 QStringLiteral("主管"),   QStringLiteral("製表")};
    // Six 30 mm boxes run from x 0 to 180, e.g. k = 5 at x 150, each with its title written
    // vertically.
    for (int k = 0; k < signers.size(); ++k) {
        const double x = k * 30.0;
        f.addFrame(x, y + 40, 30, 18);
        for (int i = 0; i < signers[k].size(); ++i)
            f.addLabel(x + 1, y + 41 + i * 5, 5, 5, signers[k].mid(i, 1));
    }
    f.height = y + 60;
    // The run's totals print only over all partners.
    addRunSummary(*s, in.cusfacId.isNull());
    return s;
}
