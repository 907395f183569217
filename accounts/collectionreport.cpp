// Statements and sheets of the salesperson's receivables and of the maturing cheques.
#include "accounts/collectionreport.h"

#include "core/mainglobals.h"
#include "core/reportset.h"
#include "platform/report/memorydatasource.h"

// Both halves are joined on the sales line tables and grouped by the header's SQNO, so each
// document yields one row. TOTAL gives 0 rather than NULL for a document with no lines. Returns
// are negated throughout, and their TMONEY is built from the lines. For example, one return line
// with QTYU 2, PRICEU 100 and DISCOUNT 90 gives TMONEY -180, whatever the return header holds.
ReportRows SalesReceivableRows(TDatabase& db, const SalesReceivableInput& in) {
    SqlConditions slip, ret;
    // The return half uses the same :SALESID name, so the one binding list passed to ReadRows
    // serves both halves.
    slip.add("OUTDATA.SALESID = :SALESID", "SALESID", in.salesId);
    slip.addPeriod("OUTDATA.OUTDATE", in.dateFrom, in.dateTo);
    ret.add("OUTDATB.SALESID = :SALESID", "SALESID", in.salesId);
    ret.addPeriod("OUTDATB.OUTBDATE", in.dateFrom, in.dateTo);
    // Documents without lines still carry their money: the lines are joined outer.
    const QString sql =
        "SELECT CUSFAC.CUSFACNO AS CUSFACNO, CUSFAC.CORP AS CORP, X.OUTIO AS OUTIO, X.OUTNO AS "
        "OUTNO, X.OUTDATE AS OUTDATE, X.TMONEY AS TMONEY, X.OKMONEY AS OKMONEY, X.TMONEY - "
        "X.OKMONEY AS GMONEY, X.OUTCOST AS OUTCOST, X.SUMVALUE AS SUMVALUE, X.CUSFACID AS "
        "CUSFACID FROM ("
        "SELECT '銷' AS OUTIO, OUTDATA.OUTNO AS OUTNO, OUTDATA.OUTDATE AS OUTDATE, "
        "OUTDATA.CUSFACID AS CUSFACID, COALESCE(OUTDATA.TMONEY, 0) AS TMONEY, "
        "COALESCE(OUTDATA.OKMONEY, 0) AS OKMONEY, TOTAL(OUTDATAS.GOODSCOST * OUTDATAS.QTY) AS "
        "OUTCOST, TOTAL(OUTDATAS.QTYU * OUTDATAS.PRICEU * OUTDATAS.DISCOUNT / 100 - "
        "OUTDATAS.GOODSCOST * OUTDATAS.QTY) AS SUMVALUE FROM OUTDATA LEFT JOIN OUTDATAS ON "
        "OUTDATAS.OUTNO = OUTDATA.OUTNO WHERE OUTDATA.OUTNO IS NOT NULL" +
        slip.text() +
        " GROUP BY OUTDATA.SQNO UNION ALL "
        "SELECT '退', OUTDATB.OUTBNO, OUTDATB.OUTBDATE, OUTDATB.CUSFACID, "
        "-TOTAL(OUTDATBS.QTYU * OUTDATBS.PRICEU * OUTDATBS.DISCOUNT / 100), "
        "-COALESCE(OUTDATB.OKMONEY, 0), -TOTAL(OUTDATBS.GOODSCOST * OUTDATBS.QTY), "
        "-TOTAL(OUTDATBS.QTYU * OUTDATBS.PRICEU * OUTDATBS.DISCOUNT / 100 - OUTDATBS.GOODSCOST * "
        "OUTDATBS.QTY) FROM OUTDATB LEFT JOIN OUTDATBS ON OUTDATBS.OUTBNO = OUTDATB.OUTBNO WHERE "
        "OUTDATB.OUTBNO IS NOT NULL" +
        ret.text() + " GROUP BY OUTDATB.SQNO) X LEFT JOIN CUSFAC ON CUSFAC.CUSFACID = X.CUSFACID" +
        (in.showSettled ? QString() : QStringLiteral(" WHERE X.TMONEY - X.OKMONEY <> 0")) +
        " ORDER BY X.CUSFACID, X.OUTDATE, X.OUTNO";
    return ReadRows(db, sql, slip.params());
}

std::unique_ptr<AccountSheet> BuildSalesReceivableSheet(const ReportRows& rows,
                                                        const QString& salesName,
                                                        const QString& from, const QString& to,
                                                        bool hideCost) {
    // Subtotals come from one group per customer, and the grand totals from the summary band.
    auto s = NewAccountSheet(rows, QStringLiteral("業務應收款統計表"),
                             PageSetup::custom(215.9, 279.4).withMargins(6.35, 6.35, 6.35, 6.35));
    Report& r = s->report;
    const double w = r.page.contentWidth();
    ReportBand& h = r.pageHeader();
    h.height = 25;
    h.addLabel(0, 0, w, 8, r.caption, ReportFont(QStringLiteral("新細明體"), 14, true),
               Qt::AlignCenter);
    h.addLabel(0, 9, 60, 5, QStringLiteral("業務員：") + salesName);
    h.addLabel(60, 9, 80, 5, QStringLiteral(" 期  間： ") + from + QStringLiteral("～") + to);
    // The print date and time are right-aligned at the right edge of the header.
    h.addLabel(
        w - 62, 9, 62, 5,
        QStringLiteral("製表日期：") + ReportToday() + " " + QTime::currentTime().toString("HH:mm"),
        {}, Qt::AlignRight | Qt::AlignVCenter);
    h.addSystemValue(w - 40, 14, 40, 5, ReportItem::System::PageOfCount, QStringLiteral("頁  次："),
                     {}, Qt::AlignRight | Qt::AlignVCenter);
    // The headings and the values use separate width lists: the 18 and 30 of the customer number
    // and name headings match the single blank 48 value column. The customer's own number and name
    // print once in the group header instead.
    const std::vector<SheetColumn> titles = {
        {QStringLiteral("客戶編號"), {}, 18, {}},  {QStringLiteral("客 戶 名 稱"), {}, 30, {}},
        {QStringLiteral("種類"), {}, 9, {}},       {QStringLiteral("銷/退單號"), {}, 22, {}},
        {QStringLiteral("銷貨日期"), {}, 19, {}},  {QStringLiteral("單據總額"), {}, 21, "#"},
        {QStringLiteral("單據已收"), {}, 21, "#"}, {QStringLiteral("單據未收"), {}, 21, "#"},
        {QStringLiteral("單據成本"), {}, 21, "#"}, {QStringLiteral("單據毛利"), {}, 21, "#"}};
    // The headings carry no field, so the detail band this call would fill is a throwaway.
    ReportBand none(ReportBand::Kind::Detail, 0);
    AddSheetColumns(h, 19.5, none, 0, titles);
    h.addLine(0, 24.8, w, 24.8);
    ReportGroup& g = r.addGroup("CUSFACNO");
    g.header.height = 5;
    g.header.addField(0, 0, 18, 5, "CUSFACNO");
    g.header.addField(18, 0, 60, 5, "CORP");
    const std::vector<SheetColumn> cols = {{{}, {}, 48, {}},
                                           {{}, "OUTIO", 9, {}},
                                           {{}, "OUTNO", 22, {}},
                                           {{}, "OUTDATE", 19, {}},
                                           {{}, "TMONEY", 21, "#,##0"},
                                           {{}, "OKMONEY", 21, "#,##0"},
                                           {{}, "GMONEY", 21, "#,##0"},
                                           {{}, "OUTCOST", 21, "#,##0"},
                                           {{}, "SUMVALUE", 21, "#,##0"}};
    ReportBand& d = r.detail();
    d.height = 5;
    // The value columns have no headings, so the header side of this call goes to a throwaway
    // band.
    ReportBand unused(ReportBand::Kind::Detail, 0);
    AddSheetColumns(unused, 0, d, 0, cols);
    g.footer.height = 6;
    // The group footer gets, per customer, the subtotals of the detail columns laid out by cols.
    AddSheetSums(g.footer, 0.5, d, cols, QStringLiteral("【小     計】"));
    // The headings stay; only the values of cost and profit go.
    for (ReportBand* b : {&d, &g.footer})
        for (const auto& item : b->items())
            if (item->field == "OUTCOST" || item->field == "SUMVALUE") item->visible = !hideCost;
    ReportBand& sm = r.summary();
    sm.height = 7;
    sm.addLine(0, 0.5, w, 0.5);
    sm.addLabel(0, 1.5, 40, 5, QStringLiteral("【合    計】"));
    // addSum hands back the sum item, and its text is set to serve as the caption in front of the
    // value.
    sm.addSum(50, 1.5, 60, 5, d, "TMONEY", "#,##0").text = QStringLiteral("銷貨總額：");
    sm.addSum(120, 1.5, 60, 5, d, "GMONEY", "#,##0").text = QStringLiteral("銷貨總未收：");
    return s;
}

namespace {

struct ChequeSource {
    QString lines, head, no, date, freeCondition;
    QString typeField, moneyField, bankField, checkNoField, checkDateField;
};

}  // namespace

// Other and any value outside the three cases fall through to the same "其他".
QString ChequeKindText(ChequeQuery::Kind kind) {
    switch (kind) {
        case ChequeQuery::Kind::Cheque:
            return QStringLiteral("支票");
        case ChequeQuery::Kind::Cash:
            return QStringLiteral("現金");
        case ChequeQuery::Kind::Other:
            break;
    }
    return QStringLiteral("其他");
}

ReportRows QueryCheques(TDatabase& db, const ChequeQuery& q) {
    const bool r = q.receivable;
    // Settlement lines; deposit lines and advance lines only while no settlement holds them.
    const std::vector<std::pair<QString, QString>> sources = {
        {r ? "GMONEYG" : "PMONEYG", r ? "GMONEY" : "PMONEY"},
        {r ? "PREGETTS" : "PREPAYTS", r ? "PREGETT" : "PREPAYT"},
        {r ? "PREGETS" : "PREPAYS", r ? "PREGET" : "PREPAY"}};
    // Each source joins its lines to its header on this number field. The deposit-line and advance
    // headers both take their date from the same date field name.
    const QString nos[] = {r ? "GETMONEYNO" : "PAYMONEYNO", r ? "PREGETTNO" : "PREPAYTNO",
                           r ? "PREGETNO" : "PREPAYNO"};
    const QString dates[] = {r ? "GETMONEYDATE" : "PAYMONEYDATE", r ? "PREGETDATE" : "PREPAYDATE",
                             r ? "PREGETDATE" : "PREPAYDATE"};
    QStringList parts;
    BoundParams params;
    // Three SELECTs are built, one per source in the order of sources, and UNION ALL joins them,
    // so identical rows from different sources all stay.
    for (int i = 0; i < 3; ++i) {
        const QString l = sources[size_t(i)].first, h = sources[size_t(i)].second;
        QString kind;
        switch (q.kind) {
            case ChequeQuery::Kind::Cheque:
                kind = l + ".MONEYTYPE = 'C'";
                break;
            case ChequeQuery::Kind::Cash:
                kind = l + ".MONEYTYPE = 'M'";
                break;
            case ChequeQuery::Kind::Other:
                // The COALESCE lets a line with no money type count as other. NOT IN on NULL is
                // never true, so without it such lines would drop out.
                kind = "COALESCE(" + l + ".MONEYTYPE, '') NOT IN ('C','M')";
                break;
        }
        SqlConditions w;
        // Only deposit and advance lines are filtered on FREEMONEY. A settlement line is taken
        // whatever its header's free money.
        if (i > 0) w.addFixed(h + ".FREEMONEY <> 0");
        // The two periods get the names DOC and DUE, so their bounds don't share parameter names
        // in one statement.
        w.addPeriod(h + "." + dates[i], q.docFrom, q.docTo, "DOC");
        w.addPeriod(l + ".CHECKDATE", q.dueFrom, q.dueTo, "DUE");
        w.addStartsWith("CUSFAC.CUSFACNO", "PARTYNO", q.partyNo);
        w.addStartsWith("CUSFAC.CORP", "PARTYNAME", q.partyName);
        // Every part binds the same names and the same values from q, so the list from the last
        // part binds the whole union.
        params = w.params();
        // The sort keys as expressions: a date index then serves the period, not the order.
        parts << "SELECT +" + h + "." + dates[i] + " AS DATE1, +" + l +
                     ".CHECKDATE AS CHECKDATE, " + l + ".CHECKNO AS CHECKNO, " + l +
                     ".BANK AS BANK, " + l + ".MONEYA AS MONEYA, CUSFAC.CORP AS CORP FROM " + l +
                     " INNER JOIN " + h + " ON " + h + "." + nos[i] + " = " + l + "." + nos[i] +
                     " INNER JOIN CUSFAC ON CUSFAC.CUSFACID = " + h + ".CUSFACID WHERE " + kind +
                     w.text();
    }
    // ORDER BY uses the output aliases of the first SELECT, which name the columns of the whole
    // union.
    return ReadRows(db,
                    parts.join(" UNION ALL ") +
                        (q.byDueDate ? " ORDER BY CHECKDATE, DATE1" : " ORDER BY DATE1, CHECKDATE"),
                    params);
}

std::unique_ptr<AccountSheet> BuildChequeSheet(TDatabase&, const ChequeQuery& q,
                                               const ReportRows& rows) {
    auto s = NewAccountSheet(rows, QStringLiteral("到期支票資料報表"),
                             PageSetup::a4().withMargins(10, 10, 10, 10));
    Report& r = s->report;
    const double w = r.page.contentWidth();
    ReportBand& h = r.pageHeader();
    h.height = 31;
    AddMakerLine(h, 0, w, QStringLiteral("I4"));
    h.addSystemValue(w - 40, 5, 40, 5, ReportItem::System::PageNumber, kReportPageCaption, {},
                     Qt::AlignRight | Qt::AlignVCenter);
    h.addLabel(0, 10, w, 7,
               LoginCompName + QStringLiteral("【到期") + ChequeKindText(q.kind) +
                   QStringLiteral("資料報表】"),
               ReportFont(QStringLiteral("新細明體"), 14, true), Qt::AlignCenter);
    // The same caption serves both the header's period line and the first column heading, so the
    // two always match the receivable or payable side.
    const QString dateCaption =
        q.receivable ? QStringLiteral("票收日期") : QStringLiteral("票付日期");
    h.addLabel(0, 18, w, 5,
               dateCaption + QStringLiteral("：") + q.docFrom + QStringLiteral("～") + q.docTo +
                   QStringLiteral("  到期日：") + q.dueFrom + QStringLiteral("～") + q.dueTo);
    const std::vector<SheetColumn> cols = {{dateCaption, "DATE1", 25, {}},
                                           {QStringLiteral("到期日"), "CHECKDATE", 25, {}},
                                           {QStringLiteral("支票號碼"), "CHECKNO", 28, {}},
                                           {QStringLiteral("銀行"), "BANK", 40, {}},
                                           {QStringLiteral("支票金額"), "MONEYA", 27, "#,##0"},
                                           {QStringLiteral("公司名稱"), "CORP", 45, {}}};
    r.detail().height = 5;
    // The headings go into the page header at 24 mm and the values into the detail band, so every
    // column keeps one width in both.
    AddSheetColumns(h, 24, r.detail(), 0, cols);
    h.addLine(0, 30, w, 30, Qt::SolidLine, 0.5);
    ReportBand& sm = r.summary();
    sm.height = 7;
    sm.addLine(0, 0.5, w, 0.5);
    // The summary gets the grand totals of the detail columns laid out by cols, under "總計：".
    AddSheetSums(sm, 1.5, r.detail(), cols, QStringLiteral("總計："));
    return s;
}
