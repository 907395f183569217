// Statements and sheets of the month-based receivable reports.
#include "accounts/agingreport.h"

#include "core/mainglobals.h"
#include "core/reportset.h"
#include "core/rocdate.h"
#include "platform/db/database.h"
#include "platform/report/memorydatasource.h"

namespace {

// Takes a month written as a three-digit year, a slash and a two-digit month, and returns the
// month before it in the same form. January rolls back to December of the year before: "113/01"
// gives "112/12", and "113/05" gives "113/04".
QString monthBefore(const QString& ym) {
    int y = ym.left(3).toInt(), m = ym.mid(4, 2).toInt() - 1;
    if (m < 1) {
        m = 12;
        --y;
    }
    // Pads the year back to three digits and the month to two. This keeps the result the same
    // width as the stored dates, so they compare as text: year 99 becomes "099".
    return QStringLiteral("%1/%2").arg(y, 3, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

// The head of the month reports: company and report name in brackets, the date, the page.
void addBracketHead(Report& r, const QString& name, bool pageOfCount) {
    const double w = r.page.contentWidth();
    ReportBand& h = r.pageHeader();
    h.height = 14;
    // Without a login company name the title is the report name alone; otherwise the company name
    // is put in front of it.
    h.addLabel(0, 0, w, 7, LoginCompName.isEmpty() ? name : LoginCompName + name,
               ReportFont(QStringLiteral("新細明體"), 13, true), Qt::AlignCenter);
    h.addLabel(0, 8, 80, 5, QStringLiteral("製表日期：") + ReportToday());
    // pageOfCount picks the page-of-count value over the bare page number. The unsettled and
    // monthly sheets pass true; the customer sheet passes false.
    h.addSystemValue(w - 50, 8, 50, 5,
                     pageOfCount ? ReportItem::System::PageOfCount : ReportItem::System::PageNumber,
                     kReportPageCaption, {}, Qt::AlignRight | Qt::AlignVCenter);
}

// The head of the saved unsettled accounts: the date at the top right, the company and report
// name at the left under it, the page at the right.
void addSavedHead(Report& r, const QString& name) {
    const double w = r.page.contentWidth();
    ReportBand& h = r.pageHeader();
    h.height = 14;
    h.addLabel(w - 80, 0, 80, 5, QStringLiteral("製表日期：") + ReportToday(), {},
               Qt::AlignRight | Qt::AlignVCenter);
    // Unlike the bracket head, this prefixes LoginCompName without checking whether it is empty.
    h.addLabel(0, 7, w - 50, 7, LoginCompName + name,
               ReportFont(QStringLiteral("新細明體"), 13, true));
    h.addSystemValue(w - 50, 8, 50, 5, ReportItem::System::PageNumber, kReportPageCaption, {},
                     Qt::AlignRight | Qt::AlignVCenter);
}

void addRule(ReportBand& band, double y, double width) {
    band.addLine(0, y, width, y, Qt::SolidLine, 0.5);
}

// Builds the four amount columns shared by the unsettled, customer and monthly sheets, all with
// the same mask. NOT_RECI is never read from the database: it is filled in after the query, and
// callers may retitle it.
std::vector<SheetColumn> amountColumns(const QString& mask) {
    return {{QStringLiteral("本期金額"), "SUM_TMONEY", 27, mask},
            {QStringLiteral("折讓金額"), "SUM_DISCOUNT", 25, mask},
            {QStringLiteral("已沖金額"), "SUM_OKMONEY", 25, mask},
            {QStringLiteral("總未收金額"), "NOT_RECI", 27, mask}};
}

// Sets each row's NOT_RECI to SUM_TMONEY − SUM_DISCOUNT − SUM_OKMONEY. The queries put TMONEY +
// DISCOUNT into SUM_TMONEY, so this nets to TMONEY − OKMONEY: 1,000 + 50 − 50 − 300 = 700.
void computeNotReceived(ReportRows& rows) {
    for (int i = 0; i < rows.size(); ++i)
        rows.set(i, "NOT_RECI",
                 rows.number(i, "SUM_TMONEY") - rows.number(i, "SUM_DISCOUNT") -
                     rows.number(i, "SUM_OKMONEY"));
}

}  // namespace

// Titles run oldest first: everything before month c, then c, b and a. They line up with M1 to M4
// in BuildAgingSheet.
QStringList AgingMonths::titles() const { return {c + QStringLiteral("前"), c, b, a}; }

// Takes the analysis month a as the first six characters of the bound date, and b and c as the one
// and two months before it. A date of "113/02/15" gives a = "113/02", b = "113/01", c = "112/12".
// If DateBound returns empty, the months stay empty and AgingStatements skips its insert.
AgingMonths AgingMonthsOf(const QString& date) {
    const QString d = DateBound(date);
    if (d.isEmpty()) return {};
    AgingMonths m;
    m.a = d.left(6);
    m.b = monthBefore(m.a);
    m.c = monthBefore(m.b);
    return m;
}

namespace {
// The table is temporary. IF NOT EXISTS lets every run and ReadAging issue this again; the DELETE
// in AgingStatements empties it before each refill. M1 to M4 hold the buckets and M5 holds their
// sum.
const QString kAgingTable = QStringLiteral(
    "CREATE TEMP TABLE IF NOT EXISTS I5TEMP (CUSFACID INTEGER, SALESID INTEGER, M1 REAL, M2 REAL, "
    "M3 REAL, M4 REAL, M5 REAL, CUSFACNO VARCHAR(9))");
// The LEFT JOIN keeps rows whose customer has no CUSFAC row, with CORP null. The salesperson's
// name comes from one matching SALES row, or null if there is none.
const QString kAgingRows = QStringLiteral(
    "SELECT I5TEMP.CUSFACNO AS CUSFACNO, CUSFAC.CORP AS CORP, (SELECT SALES.NAMEA FROM SALES "
    "WHERE SALES.SALESID = I5TEMP.SALESID LIMIT 1) AS NAMEA, I5TEMP.M1 AS M1, I5TEMP.M2 AS M2, "
    "I5TEMP.M3 AS M3, I5TEMP.M4 AS M4, I5TEMP.M5 AS M5, I5TEMP.CUSFACID AS CUSFACID, "
    "I5TEMP.SALESID AS SALESID FROM I5TEMP LEFT JOIN CUSFAC ON CUSFAC.CUSFACID = I5TEMP.CUSFACID "
    "ORDER BY I5TEMP.CUSFACNO, I5TEMP.SALESID");
}  // namespace

// Returns the statements in run order: create, clear, the optional insert, and last the select.
// RunAging executes all but the last; ReadAging runs the last.
std::vector<ReportStatement> AgingStatements(const AgingMonths& m) {
    std::vector<ReportStatement> list = {{kAgingTable, {}},
                                         {QStringLiteral("DELETE FROM I5TEMP"), {}}};
    if (!m.a.isEmpty()) {
        // Builds one leg of the union for table t. Its open amount TMONEY − OKMONEY, negated for
        // returns, lands in one bucket by date. Documents dated after the end of month a are left
        // out.
        auto part = [](const QString& t, const QString& date, bool ret) {
            const QString open = QString(ret ? "-" : "") + "(COALESCE(" + t +
                                 ".TMONEY, 0) - COALESCE(" + t + ".OKMONEY, 0))";
            // Dates are compared as text, so "/01" to "/31" covers every day of any month. With a
            // = "113/02", a document dated 112/11/20 goes to M1, and one dated 113/01/05 goes to
            // M3.
            auto bucket = [&](const QString& from, const QString& to) {
                return "CASE WHEN " + date + " >= :" + from + " AND " + date + " <= :" + to +
                       " THEN " + open + " ELSE 0 END";
            };
            // A null SALESID becomes 0, so documents without a salesperson are grouped together
            // under 0.
            return "SELECT CAST(" + t + ".CUSFACID AS INTEGER) AS CUSFACID, CAST(COALESCE(" + t +
                   ".SALESID, 0) AS INTEGER) AS SALESID, " + t +
                   ".CUSFACNO AS CUSFACNO, CASE WHEN " + date + " < :C01 THEN " + open +
                   " ELSE 0 END AS M1, " + bucket("C01", "C31") + " AS M2, " +
                   bucket("B01", "B31") + " AS M3, " + bucket("A01", "A31") + " AS M4 FROM " + t +
                   " WHERE " + date + " <= :A31";
        };
        // TOTAL gives 0.0 rather than null for the sums. Each customer and salesperson gets one
        // row, and M5 is the sum of the four buckets, which is the open balance up to the end of
        // month a.
        list.push_back(
            {"INSERT INTO I5TEMP (CUSFACID, SALESID, CUSFACNO, M1, M2, M3, M4, M5) "
             "SELECT CUSFACID, SALESID, CUSFACNO, TOTAL(M1), TOTAL(M2), TOTAL(M3), TOTAL(M4), "
             "TOTAL(M1 + M2 + M3 + M4) FROM (" +
                 part("OUTDATA", "OUTDATA.OUTDATE", false) + " UNION ALL " +
                 part("OUTDATB", "OUTDATB.OUTBDATE", true) +
                 ") GROUP BY CUSFACID, CUSFACNO, SALESID",
             {{"C01", m.c + "/01"},
              {"C31", m.c + "/31"},
              {"B01", m.b + "/01"},
              {"B31", m.b + "/31"},
              {"A01", m.a + "/01"},
              {"A31", m.a + "/31"}}});
    }
    // The read goes last even when the months are empty. In that case the table has just been
    // cleared, so the result is empty.
    list.push_back({kAgingRows, {}});
    return list;
}

// Runs the create on its own. The statements between the first and the last run in one
// transaction; the final select is left to ReadAging.
void RunAging(TDatabase& db, const AgingMonths& m) {
    const std::vector<ReportStatement> st = AgingStatements(m);
    ExecBound(db, st[0].sql);
    WithTransaction(db, [&] {
        for (size_t i = 1; i + 1 < st.size(); ++i) ExecBound(db, st[i].sql, st[i].params);
    });
}

// Issues the create first, so reading before any run finds an empty table rather than a missing
// one.
ReportRows ReadAging(TDatabase& db) {
    ExecBound(db, kAgingTable);
    return ReadRows(db, kAgingRows);
}

std::unique_ptr<AccountSheet> BuildAgingSheet(TDatabase& db, const ReportRows& rows,
                                              const QStringList& titles,
                                              const QString& analysisDate) {
    auto s = NewAccountSheet(rows, QStringLiteral("應收帳款帳齡分析表"),
                             PageSetup::a4().withMargins(10, 10, 10, 10));
    Report& r = s->report;
    const double w = r.page.contentWidth();
    ReportBand& h = r.pageHeader();
    h.height = 30;
    AddMakerLine(h, 0, w, QStringLiteral("I5"));
    h.addLabel(0, 5, 100, 5, CompanyName(db));
    h.addLabel(0, 10, w, 7, r.caption, ReportFont(QStringLiteral("新細明體"), 14, true),
               Qt::AlignCenter);
    h.addSystemValue(w - 40, 12, 40, 5, ReportItem::System::PageNumber, kReportPageCaption);
    h.addLabel(0, 17, 80, 5, QStringLiteral("分析日期：") + analysisDate);
    h.addLabel(w - 40, 17, 40, 5, QStringLiteral("單位:新台幣(元)"), {},
               Qt::AlignRight | Qt::AlignVCenter);
    std::vector<SheetColumn> cols = {{QStringLiteral("客戶代碼"), "CUSFACNO", 20, {}},
                                     {QStringLiteral("客戶名稱"), "CORP", 38, {}},
                                     {QStringLiteral("負責業務"), "NAMEA", 18, {}}};
    const QStringList fields = {"M1", "M2", "M3", "M4"};
    // titles.value gives an empty title when fewer than four titles are passed, instead of
    // indexing past the end.
    for (int i = 0; i < 4; ++i) cols.push_back({titles.value(i), fields[i], 21, "#,##0"});
    cols.push_back({QStringLiteral("合計金額"), "M5", 22, "#,##0"});
    r.detail().height = 5;
    // The column titles sit at 23 in the header band and the rule at 29, both inside its height of
    // 30.
    AddSheetColumns(h, 23, r.detail(), 0, cols);
    addRule(h, 29, w);
    ReportBand& sm = r.summary();
    sm.height = 14;
    addRule(sm, 0.5, w);
    AddSheetSums(sm, 1.5, r.detail(), cols, QStringLiteral("總計金額："));
    sm.addLabel(0, 8, w, 5,
                QStringLiteral("業務經理:                                            業務:        "
                               "                             業務助理:                          "
                               "         製表:"),
                ReportFont(QStringLiteral("新細明體"), 7.5));
    return s;
}

// Copies into Z2TEMP each return whose TMONEY differs from OKMONEY, with its customer name and a
// year-month cut from the first six characters of its date. The inner join drops returns whose
// CUSFACNO has no CUSFAC row. The clear and the insert share one transaction.
void SnapshotOpenReturns(TDatabase& db) {
    ExecBound(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS Z2TEMP (SQNO INTEGER PRIMARY "
                                 "KEY AUTOINCREMENT, CUSFACNO VARCHAR(9), CORP VARCHAR(30), YM "
                                 "VARCHAR(6), TMONEY REAL, DISCOUNT REAL, OKMONEY REAL)"));
    WithTransaction(db, [&] {
        ExecBound(db, QStringLiteral("DELETE FROM Z2TEMP"));
        ExecBound(db, QStringLiteral(
                          "INSERT INTO Z2TEMP (CUSFACNO, CORP, YM, TMONEY, DISCOUNT, OKMONEY) "
                          "SELECT CUSFAC.CUSFACNO, CUSFAC.CORP, SUBSTR(OUTDATB.OUTBDATE, 1, 6), "
                          "OUTDATB.TMONEY, OUTDATB.DISCOUNT, OUTDATB.OKMONEY FROM OUTDATB INNER "
                          "JOIN CUSFAC ON CUSFAC.CUSFACNO = OUTDATB.CUSFACNO WHERE OUTDATB.TMONEY "
                          "<> OUTDATB.OKMONEY"));
    });
}

// Reads open slips per month and customer, then open returns with each total negated. With no
// outer grouping, a month with 1,000 open on slips and 200 on a return gives two rows, +1,000 and
// −200. The second leg's columns take the names of the first.
ReportRows UnsettledRows(TDatabase& db) {
    SnapshotOpenReturns(db);
    ReportRows rows = ReadRows(
        db, QStringLiteral(
                "SELECT OUTDATA.YM AS YM, CUSFAC.CUSFACNO AS CUSFACNO, CUSFAC.CORP AS CORP, "
                "TOTAL(OUTDATA.TMONEY + OUTDATA.DISCOUNT) AS SUM_TMONEY, TOTAL(OUTDATA.DISCOUNT) "
                "AS SUM_DISCOUNT, TOTAL(OUTDATA.OKMONEY) AS SUM_OKMONEY FROM OUTDATA INNER JOIN "
                "CUSFAC ON OUTDATA.CUSFACNO = CUSFAC.CUSFACNO WHERE OUTDATA.TMONEY <> "
                "OUTDATA.OKMONEY GROUP BY OUTDATA.YM, CUSFAC.CUSFACNO, CUSFAC.CORP "
                "UNION ALL "
                "SELECT Z2TEMP.YM AS YM, CUSFAC.CUSFACNO AS CUSFACNO, CUSFAC.CORP AS CORP, "
                "-TOTAL(Z2TEMP.TMONEY + Z2TEMP.DISCOUNT), -TOTAL(Z2TEMP.DISCOUNT), "
                "-TOTAL(Z2TEMP.OKMONEY) FROM Z2TEMP INNER JOIN CUSFAC ON Z2TEMP.CUSFACNO = "
                "CUSFAC.CUSFACNO GROUP BY Z2TEMP.YM, CUSFAC.CUSFACNO, CUSFAC.CORP "
                "ORDER BY YM, CUSFACNO, CORP"));
    computeNotReceived(rows);
    return rows;
}

// Reads only finished slips (FINISH = 'Y'), grouped by month and company name, with no returns.
ReportRows UnsettledSavedRows(TDatabase& db) {
    ReportRows all = ReadRows(
        db, QStringLiteral(
                "SELECT OUTDATA.YM AS YM, CUSFAC.CORP AS CORP, TOTAL(OUTDATA.TMONEY + "
                "OUTDATA.DISCOUNT) AS SUM_TMONEY, TOTAL(OUTDATA.DISCOUNT) AS SUM_DISCOUNT, "
                "TOTAL(OUTDATA.OKMONEY) AS SUM_OKMONEY FROM OUTDATA INNER JOIN CUSFAC ON "
                "CUSFAC.CUSFACID = OUTDATA.CUSFACID WHERE OUTDATA.FINISH = 'Y' AND OUTDATA.TMONEY "
                "<> OUTDATA.OKMONEY GROUP BY OUTDATA.YM, CUSFAC.CORP ORDER BY OUTDATA.YM, "
                "CUSFAC.CORP"));
    computeNotReceived(all);
    ReportRows kept;
    // Copies the field list, so the kept rows keep their column positions.
    kept.fields = all.fields;
    for (int i = 0; i < all.size(); ++i)
        if (RoundDec(0, all.number(i, "NOT_RECI")) != 0) kept.rows.push_back(all.rows[size_t(i)]);
    return kept;
}

// saved switches to the saved head, drops the customer-number column, widens the name column to 60
// and uses a whole-number mask. It also retitles NOT_RECI as 未收金額.
std::unique_ptr<AccountSheet> BuildUnsettledSheet(TDatabase&, const ReportRows& rows, bool saved) {
    auto s = NewAccountSheet(rows, QStringLiteral("未結帳款資料報表"),
                             PageSetup::a4().withMargins(10, 10, 10, 10));
    Report& r = s->report;
    const double w = r.page.contentWidth();
    if (saved)
        addSavedHead(r, QStringLiteral("【 未結帳款資料報表 】"));
    else
        addBracketHead(r, QStringLiteral("【 未結帳款資料報表 】"), true);
    std::vector<SheetColumn> cols = {{QStringLiteral("月份"), "YM", 16, {}}};
    if (!saved) cols.push_back({QStringLiteral("客戶編號"), "CUSFACNO", 22, {}});
    cols.push_back({saved ? QStringLiteral("客戶名稱") : QStringLiteral("客   戶  名   稱"),
                    "CORP",
                    saved ? 60.0 : 48.0,
                    {}});
    // c is a copy, so the retitle touches only the column pushed here.
    for (SheetColumn c : amountColumns(saved ? "#,##0" : "#,##0.###")) {
        if (saved && c.field == "NOT_RECI") c.title = QStringLiteral("未收金額");
        cols.push_back(c);
    }
    ReportBand& t = r.columnHeader();
    t.height = 7;
    r.detail().height = 5;
    AddSheetColumns(t, 0.5, r.detail(), 0, cols);
    // The saved file is the sheet's text, which keeps no drawing: its rule is of characters.
    if (saved) {
        AddEqualsRule(t, 6, w);
        // The band grows to 10.5 to hold the character rule placed at 6.
        t.height = 10.5;
    } else {
        addRule(t, 6, w);
    }
    ReportBand& sm = r.summary();
    sm.height = 7;
    addRule(sm, 0.5, w);
    AddSheetSums(sm, 1.5, r.detail(), cols,
                 saved ? QStringLiteral("合計") : QStringLiteral("【合             計】"));
    return s;
}

// Returns an error message, or an empty string on success. rows is cleared first, so on any
// failure it stays empty. The customer number is trimmed before the lookup, and the first match
// supplies CUSFACID.
QString CustomerAccountRows(TDatabase& db, const QString& cusfacNo, bool offsetReturns,
                            ReportRows& rows) {
    rows = {};
    if (cusfacNo.trimmed().isEmpty()) return QStringLiteral("需有客戶編號");
    auto q = ReadRows(db,
                      QStringLiteral("SELECT CUSFAC.CUSFACID FROM CUSFAC WHERE "
                                     "CUSFAC.CUSFACNO = :CUSFACNO"),
                      {{"CUSFACNO", cusfacNo.trimmed()}});
    if (q.size() == 0) return QStringLiteral("查無此客戶編號");
    QString sql =
        "SELECT CUSFAC.CORP AS CORP, SUBSTR(OUTDATA.OUTDATE, 1, 6) AS THEDAY, CUSFAC.CUSFACNO AS "
        "CUSFACNO, OUTDATA.TMONEY + OUTDATA.DISCOUNT AS SUM_TMONEY, OUTDATA.DISCOUNT AS "
        "SUM_DISCOUNT, OUTDATA.OKMONEY AS SUM_OKMONEY FROM OUTDATA INNER JOIN CUSFAC ON "
        "CUSFAC.CUSFACID = OUTDATA.CUSFACID WHERE OUTDATA.FINISH = 'Y' AND OUTDATA.CUSFACID = "
        ":CUSFACID";
    // With offsetReturns, finished returns join as negated legs before grouping by month. Take a
    // slip with TMONEY 1,000, no discount and OKMONEY 400, and a return of 100 in the same month.
    // The result is SUM_TMONEY 900, SUM_OKMONEY 400 and NOT_RECI 500.
    if (offsetReturns)
        sql +=
            " UNION ALL SELECT CUSFAC.CORP, SUBSTR(OUTDATB.OUTBDATE, 1, 6), CUSFAC.CUSFACNO, "
            "0 - (OUTDATB.TMONEY + OUTDATB.DISCOUNT), 0 - OUTDATB.DISCOUNT, 0 - "
            "OUTDATB.OKMONEY FROM OUTDATB INNER JOIN CUSFAC ON CUSFAC.CUSFACID = "
            "OUTDATB.CUSFACID WHERE OUTDATB.FINISH = 'Y' AND OUTDATB.CUSFACID = :CUSFACID";
    rows =
        ReadRows(db,
                 "SELECT CORP, THEDAY, CUSFACNO, TOTAL(SUM_TMONEY) AS SUM_TMONEY, "
                 "TOTAL(SUM_DISCOUNT) AS SUM_DISCOUNT, TOTAL(SUM_OKMONEY) AS SUM_OKMONEY FROM (" +
                     sql + ") GROUP BY CORP, THEDAY, CUSFACNO ORDER BY THEDAY",
                 {{"CUSFACID", q.value(0, "CUSFACID")}});
    computeNotReceived(rows);
    return {};
}

std::unique_ptr<AccountSheet> BuildCustomerAccountSheet(TDatabase&, const ReportRows& rows) {
    // Uses a custom 215.9 × 279.4 mm page. The customer sheet is grouped by CUSFACNO. Rows from
    // CustomerAccountRows hold one customer, so the 合計 footer and the 總計 summary show the same
    // sums.
    auto s = NewAccountSheet(rows, QStringLiteral("客戶帳款資料報表"),
                             PageSetup::custom(215.9, 279.4).withMargins(10, 10, 10, 10));
    Report& r = s->report;
    const double w = r.page.contentWidth();
    addBracketHead(r, QStringLiteral("【 客戶帳款資料報表 】"), false);
    ReportGroup& g = r.addGroup("CUSFACNO");
    ReportBand& h = g.header;
    h.height = 14;
    h.addField(0, 1, 60, 5, "CUSFACNO").text = QStringLiteral("客戶編號  ");
    h.addField(60, 1, 120, 5, "CORP").text = QStringLiteral("客戶名稱  ");
    std::vector<SheetColumn> cols = {{QStringLiteral("帳款月份"), "THEDAY", 25, {}}};
    for (SheetColumn c : amountColumns("#,##0")) {
        if (c.field == "NOT_RECI") c.title = QStringLiteral("未收金額");
        cols.push_back(c);
    }
    r.detail().height = 5;
    AddSheetColumns(h, 7.5, r.detail(), 0, cols);
    addRule(h, 13.5, w);
    g.footer.height = 7;
    addRule(g.footer, 0.5, w);
    AddSheetSums(g.footer, 1.5, r.detail(), cols, QStringLiteral("合計"));
    r.summary().height = 7;
    AddSheetSums(r.summary(), 1.5, r.detail(), cols, QStringLiteral("總計"));
    return s;
}

QString MonthlyAccountRows(TDatabase& db, const QString& from, const QString& to,
                           bool offsetReturns, bool requireDates, ReportRows& rows) {
    rows = {};
    const QString f = DateBound(from), t = DateBound(to);
    // The dates are required only when requireDates is set. Otherwise an empty bound leaves that
    // side of the period open.
    if (requireDates && (f.isEmpty() || t.isEmpty())) return QStringLiteral("請先輸入月份及結帳日");
    SqlConditions slip, ret;
    slip.addPeriod("OUTDATA.OUTDATE", f, t, "P");
    ret.addPeriod("OUTDATB.OUTBDATE", f, t, "P");
    // Both condition sets use the prefix "P" and the same bounds, but only the slip set's
    // parameters are passed. The earlier-balance legs also read :PFROM.
    BoundParams params = slip.params();
    QStringList parts;
    parts << "SELECT CUSFAC.CUSFACNO AS CUSFACNO, CUSFAC.CORP AS CORP, OUTDATA.TMONEY + "
             "OUTDATA.DISCOUNT AS SUM_TMONEY, OUTDATA.DISCOUNT AS SUM_DISCOUNT, OUTDATA.OKMONEY "
             "AS SUM_OKMONEY, 0 AS SUM_BEMONEY FROM OUTDATA INNER JOIN CUSFAC ON CUSFAC.CUSFACID "
             "= OUTDATA.CUSFACID WHERE OUTDATA.FINISH = 'Y'" +
                 slip.text();
    // The opening balance goes into SUM_BEMONEY only, as TMONEY − OKMONEY of slips dated before
    // the period, minus the same for returns.
    if (!f.isEmpty()) {
        // Everything before the period, returns included whatever the offset box says.
        parts << "SELECT CUSFAC.CUSFACNO, CUSFAC.CORP, 0, 0, 0, OUTDATA.TMONEY - OUTDATA.OKMONEY "
                 "FROM OUTDATA INNER JOIN CUSFAC ON CUSFAC.CUSFACID = OUTDATA.CUSFACID WHERE "
                 "OUTDATA.FINISH = 'Y' AND OUTDATA.OUTDATE < :PFROM";
        parts << "SELECT CUSFAC.CUSFACNO, CUSFAC.CORP, 0, 0, 0, (OUTDATB.TMONEY - "
                 "OUTDATB.OKMONEY) * -1 FROM OUTDATB INNER JOIN CUSFAC ON CUSFAC.CUSFACID = "
                 "OUTDATB.CUSFACID WHERE OUTDATB.FINISH = 'Y' AND OUTDATB.OUTBDATE < :PFROM";
    }
    // The return leg is priced as MONEYA × (1 + TAX / 100), not TMONEY, and negated. MONEYA 1,000
    // with TAX 5 gives −1,050.
    if (offsetReturns)
        parts << "SELECT CUSFAC.CUSFACNO, CUSFAC.CORP, OUTDATB.MONEYA * (1 + OUTDATB.TAX / 100) * "
                 "-1, OUTDATB.DISCOUNT * -1, OUTDATB.OKMONEY * -1, 0 FROM OUTDATB INNER JOIN "
                 "CUSFAC ON CUSFAC.CUSFACID = OUTDATB.CUSFACID WHERE OUTDATB.FINISH = 'Y'" +
                     ret.text();
    ReportRows grouped =
        ReadRows(db,
                 "SELECT CUSFACNO, CORP, TOTAL(SUM_TMONEY) AS SUM_TMONEY, TOTAL(SUM_DISCOUNT) AS "
                 "SUM_DISCOUNT, TOTAL(SUM_OKMONEY) AS SUM_OKMONEY, TOTAL(SUM_BEMONEY) AS "
                 "SUM_BEMONEY FROM (" +
                     parts.join(" UNION ALL ") + ") GROUP BY CUSFACNO, CORP ORDER BY CUSFACNO",
                 params);
    // The message is given only when the grouped query is empty. If every row is skipped below,
    // the call still succeeds, with rows empty.
    if (grouped.size() == 0) return QStringLiteral("查無資料可供列印");
    rows.fields = grouped.fields;
    for (int i = 0; i < grouped.size(); ++i) {
        const double be = RoundDec(0, grouped.number(i, "SUM_BEMONEY"));
        const double tm = grouped.number(i, "SUM_TMONEY"), di = grouped.number(i, "SUM_DISCOUNT"),
                     ok = grouped.number(i, "SUM_OKMONEY");
        // Skips customers whose four sums are all zero. The rounded opening balance is stored back
        // into SUM_BEMONEY.
        if (tm == 0 && di == 0 && ok == 0 && be == 0) continue;
        rows.rows.push_back(grouped.rows[size_t(i)]);
        const int n = rows.size() - 1;
        rows.set(n, "SUM_BEMONEY", be);
        // The unpaid amount includes the opening balance. With an opening balance of 300,
        // SUM_TMONEY 1,050, discount 50 and 600 settled, the unpaid amount is 700.
        rows.set(n, "NOT_RECI", be + tm - di - ok);
    }
    return {};
}

std::unique_ptr<AccountSheet> BuildMonthlyAccountSheet(TDatabase&, const ReportRows& rows,
                                                       const QString& from, const QString& to) {
    auto s = NewAccountSheet(rows, QStringLiteral("月份帳款資料報表"),
                             PageSetup::a4().withMargins(10, 10, 10, 10));
    Report& r = s->report;
    const double w = r.page.contentWidth();
    addBracketHead(r, QStringLiteral("【 月份帳款資料報表 】"), true);
    // Puts the period, as passed in, centred on the same line as the date and page number of the
    // bracket head.
    r.pageHeader().addLabel(0, 8, w, 5,
                            QStringLiteral("帳款月份 ") + from + QStringLiteral(" ~ ") + to, {},
                            Qt::AlignCenter);
    std::vector<SheetColumn> cols = {{QStringLiteral("客  戶 編  號"), "CUSFACNO", 26, {}},
                                     {QStringLiteral("客   戶  名   稱"), "CORP", 40, {}},
                                     {QStringLiteral("前期未收金額"), "SUM_BEMONEY", 22, "#,##0"}};
    for (const SheetColumn& c : amountColumns("#,##0")) cols.push_back(c);
    ReportBand& t = r.columnHeader();
    t.height = 7;
    r.detail().height = 5;
    AddSheetColumns(t, 0.5, r.detail(), 0, cols);
    addRule(t, 6, w);
    r.summary().height = 7;
    addRule(r.summary(), 0.5, w);
    AddSheetSums(r.summary(), 1.5, r.detail(), cols, QStringLiteral("【合             計】"));
    return s;
}
